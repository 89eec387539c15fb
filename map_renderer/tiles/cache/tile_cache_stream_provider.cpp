/*
 * Resolves a cache-relative name against a disk folder or an archive and hands back a stream or
 * the bytes. The constructor picks the mode once from the path; afterwards package_ decides
 * whether a name is joined to inner_folder_ and asked of the shared archive, or joined to
 * root_path_ and asked of the file system. read_file goes through open_file and so inherits its
 * name check. The service description and thumbnail take another route, searching the archive for
 * the folder that holds them.
 */
#include "map_renderer/tiles/cache/tile_cache_stream_provider.h"

#include <cctype>
#include <climits>

#include "common/exception.h"
#include "common/file_stream.h"
#include "map_renderer/tiles/zip/uncompressed_zip_reader.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Stream_provider::~Stream_provider() = default;

namespace {

bool is_package_path_(const std::string& path) {
  static constexpr char suffix[] = ".tpk";
  // Keeps the index below from wrapping on short paths: "a.TPK" passes, a bare ".tpk" does not.
  if (path.size() <= 4) return false;
  for (std::size_t i = 0; i < 4; ++i) {
    if (std::tolower(static_cast<unsigned char>(path[path.size() - 4 + i])) != suffix[i]) return false;
  }
  return true;
}

// Whether a relative name stays inside the cache: no ".." part.
bool is_confined_(const std::string& name) {
  // Parts are cut at both separators: "a/../b" gives "a" and then "..", which is refused, while
  // "..a" has length 3 and passes.
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = name.find_first_of("/\\", start);
    const std::size_t length = (end == std::string::npos ? name.size() : end) - start;
    if (length == 2 && name.compare(start, 2, "..") == 0) return false;
    // An embedded zero is refused because code taking the name as a C string would stop there:
    // "..", a zero and "x" make a part of length 4, which the test above lets through.
    if (end == std::string::npos) return name.find('\0') == std::string::npos;
    start = end + 1;
  }
}

// Reads a whole stream; the vector keeps the full length on a short read.
bool read_stream_(Common::Stream& stream, std::vector<unsigned char>& bytes) {
  const long long length = stream.length();
  // read_data takes an int count, so a longer stream is refused before the cast; bytes is still
  // untouched here.
  if (length < 0 || length > INT_MAX) return false;
  bytes.resize(static_cast<std::size_t>(length));
  if (length == 0) return true;
  return stream.read_data(bytes.data(), static_cast<int>(length)) == length;
}

}  // namespace

Tile_cache_stream_provider::Tile_cache_stream_provider() = default;

Tile_cache_stream_provider::Tile_cache_stream_provider(const std::string& path) : Stream_provider(path) {
  if (!is_package_path_(path)) return;
  auto archive = Uncompressed_zip_reader::create();
  if (!archive->open(path)) {
    Common::throw_exception("Failed to open file. May not be a valid tile package.",
                            "Kaldo_pelltide::Map_renderer::Tile_cache_stream_provider::Tile_cache_stream_provider("
                            "const std::string&)");
  }
  // Fills inner_folder_, the base to which file_exists and open_file join their names.
  if (!archive->find_folder_containing("conf.xml", inner_folder_)) {
    Common::throw_exception("File is not a valid tile package",
                            "Kaldo_pelltide::Map_renderer::Tile_cache_stream_provider::Tile_cache_stream_provider("
                            "const std::string&)");
  }
  // Set last and together: the other methods dereference archive_ whenever package_ is true.
  archive_ = std::move(archive);
  package_ = true;
}

Tile_cache_stream_provider::Tile_cache_stream_provider(const Tile_cache_stream_provider& other) = default;
Tile_cache_stream_provider& Tile_cache_stream_provider::operator=(const Tile_cache_stream_provider& other) = default;
Tile_cache_stream_provider::~Tile_cache_stream_provider() = default;

std::unique_ptr<Tile_cache_stream_provider> Tile_cache_stream_provider::append_path(const std::string& sub) const {
  // The copy shares archive_, so the package is neither opened nor searched again; only the base
  // paths change.
  auto copy = std::make_unique<Tile_cache_stream_provider>(*this);
  copy->root_path_ = Common::File_stream::combine_path(root_path_, sub);
  if (package_) copy->inner_folder_ = Common::File_stream::combine_path(inner_folder_, sub);
  return copy;
}

bool Tile_cache_stream_provider::file_exists(const std::string& name) const {
  if (!is_confined_(name)) return false;
  if (package_) return archive_->file_exists(Common::File_stream::combine_path(inner_folder_, name));
  return Common::File_stream::file_exists(Common::File_stream::combine_path(root_path_, name));
}

std::unique_ptr<Common::Stream> Tile_cache_stream_provider::open_file(const std::string& name) const {
  if (!is_confined_(name)) return nullptr;
  if (package_) return archive_->open_file(Common::File_stream::combine_path(inner_folder_, name));
  const std::string path = Common::File_stream::combine_path(root_path_, name);
  if (!Common::File_stream::file_exists(path)) return nullptr;
  auto stream = std::make_unique<Common::File_stream>(path, Common::File_stream::mode_read);
  // A stream without a valid length is dropped, so the caller gets null instead.
  if (stream->length() < 0) return nullptr;
  return stream;
}

bool Tile_cache_stream_provider::read_file(std::vector<unsigned char>& bytes, const std::string& name) const {
  std::unique_ptr<Common::Stream> stream = open_file(name);
  return stream != nullptr && read_stream_(*stream, bytes);
}

bool Tile_cache_stream_provider::read_package_file_(std::vector<unsigned char>& bytes, const std::string& name) const {
  if (!package_) return false;
  std::string folder;
  // Searches from the archive, not from inner_folder_, so a provider made by append_path finds the
  // same file.
  if (!archive_->find_folder_containing(name, folder)) return false;
  std::unique_ptr<Common::Stream> stream = archive_->open_file(Common::File_stream::combine_path(folder, name));
  return stream != nullptr && read_stream_(*stream, bytes);
}

bool Tile_cache_stream_provider::read_service_description(std::vector<unsigned char>& bytes) const {
  return read_package_file_(bytes, "mapserver.json");
}

bool Tile_cache_stream_provider::read_thumbnail(std::vector<unsigned char>& bytes) const {
  return read_package_file_(bytes, "thumbnail.png");
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
