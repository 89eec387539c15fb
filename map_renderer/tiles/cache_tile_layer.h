// Cache_tile_layer: the tiled layer drawn from a local compact cache, a
// folder or a tile package (".tpk"). initialize reads the cache's conf.xml
// (tiling scheme) and conf.cdi (full extent) and, from a package, its
// service description (legend, scales, initial extent) and thumbnail; tile
// requests are answered on dispatch workers out of the compact bundles.
// Made by create, held by std::shared_ptr. initialize on a host thread,
// before the layer joins a map; process_message_ on dispatch workers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/tiles/tile_layer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Property_set;
class Tile_cache_stream_provider;
class Tile_reader;

class Cache_tile_layer : public Tile_layer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Throws std::shared_ptr<Common::Exception> "Out of memory." when the layer
  // cannot be allocated.
  static std::shared_ptr<Cache_tile_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Cache_tile_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Cache_tile_layer() override;

  // Reads the cache at path (a folder, or a package when it ends in ".tpk"
  // in any case) and makes the layer ready. Throws std::shared_ptr<Common::
  // Exception>: "Layer has already been initialized!", "Path is empty!",
  // "Error reading cache configuration!" (conf.xml missing or unreadable,
  // its spatial reference unusable, no level, a storage format other than
  // compact, a tile size or packet size below 1, a number that is no number,
  // a resolution that is not positive), "Error reading cache extent!"
  // (conf.cdi missing, or no spatial reference for it), and the package
  // reader's texts. A package's description and thumbnail are applied
  // before conf.xml is read; a bad description throws the JSON parser's
  // exception.
  void initialize(const std::string& path);

 protected:
  // Dispatch worker: the requested tile out of its bundle (status loaded), or
  // failed; then the base files it.
  void process_message_(const std::shared_ptr<Layer_2D::Message>& message) override;
  // Also closes the bundle the reader holds open.
  void on_unbind_from_map_() override;

 private:
  bool read_xml_cache_config_file_();
  bool read_xml_cache_info_(const Property_set& properties);
  bool read_xml_tile_cache_info_(const Property_set& properties);
  bool read_xml_spatial_reference_(const std::string& prefix, const Property_set& properties);
  bool read_xml_cache_origin_(const Property_set& properties);
  bool read_xml_lodinfos_(const Property_set& properties);
  bool read_xml_lodinfo_(const std::string& prefix, const Property_set& properties, std::vector<Slod>& levels);
  bool read_xml_image_info_(const Property_set& properties);
  bool read_xml_storage_info_(const Property_set& properties);
  bool read_xml_cache_extent_();
  bool parse_service_description_(const std::vector<unsigned char>& bytes);
  bool create_thumbnail_image_(const std::vector<unsigned char>& bytes);

  // Serialises every read through the tile reader.
  Common::Mutex reader_mutex_;
  // Made by initialize (under the scheme mutex), null before.
  std::unique_ptr<Tile_reader> tile_reader_;
  std::unique_ptr<Tile_cache_stream_provider> stream_provider_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
