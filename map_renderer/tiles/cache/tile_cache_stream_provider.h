// Tile_cache_stream_provider: the Stream_provider of a compact cache in a
// folder, or in a tile package (a ".tpk" archive of stored entries) whose
// cache lies in the folder holding its conf.xml. Copies share the archive,
// which stays open while any copy or open entry lives. Immutable once made:
// any thread may open files through it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "map_renderer/tiles/cache/stream_provider.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Uncompressed_zip_reader;

class Tile_cache_stream_provider : public Stream_provider {
 public:
  // An empty root in folder mode.
  Tile_cache_stream_provider();
  // A path ending in ".tpk" (any case, longer than those 4 characters) is a
  // package; anything else a folder. Throws Common::Exception "Failed to open
  // file. May not be a valid tile package." when the package cannot be read
  // and "File is not a valid tile package" when no folder holds a conf.xml.
  explicit Tile_cache_stream_provider(const std::string& path);
  Tile_cache_stream_provider(const Tile_cache_stream_provider& other);
  Tile_cache_stream_provider& operator=(const Tile_cache_stream_provider& other);
  ~Tile_cache_stream_provider() override;

  // A provider for the sub-folder sub, owned by the caller, sharing the archive.
  std::unique_ptr<Tile_cache_stream_provider> append_path(const std::string& sub) const;

  // Names are confined to the cache: a name with a ".." part is refused (not
  // found, no stream, false).
  bool file_exists(const std::string& name) const override;
  std::unique_ptr<Common::Stream> open_file(const std::string& name) const override;
  bool read_file(std::vector<unsigned char>& bytes, const std::string& name) const override;

  // "mapserver.json" and "thumbnail.png" of a package, found anywhere in the
  // archive; false at once for a folder.
  bool read_service_description(std::vector<unsigned char>& bytes) const;
  bool read_thumbnail(std::vector<unsigned char>& bytes) const;

  bool is_package() const { return package_; }
  const std::string& inner_folder() const { return inner_folder_; }

 private:
  bool read_package_file_(std::vector<unsigned char>& bytes, const std::string& name) const;

  bool package_ = false;
  std::string inner_folder_;
  std::shared_ptr<Uncompressed_zip_reader> archive_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
