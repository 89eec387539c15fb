#include "map_renderer/tiles/cache_tile_layer.h"

#include <cmath>
#include <new>
#include <stdexcept>
#include <string>

#include "common/exception.h"
#include "common/mutex.h"
#include "common/string_utils.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/spatial_reference_factory.h"
#include "map_renderer/tiles/bundles/tile_reader.h"
#include "map_renderer/tiles/cache/tile_cache_stream_provider.h"
#include "map_renderer/tiles/cache/tile_package_description.h"
#include "map_renderer/tiles/cache/xml_string_reader.h"
#include "map_renderer/values/property_set.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char* const cache_tile_layer_create_where =
    "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Cache_tile_layer> "
    "Kaldo_pelltide::Map_renderer::Cache_tile_layer::create(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer::Spatial_reference_status_callback>&)";
const char* const initialize_where =
    "void Kaldo_pelltide::Map_renderer::Cache_tile_layer::initialize(const std::string&)";

const char* const tile_cache_info = "/CacheInfo/TileCacheInfo/";
const char* const lod_info = "/CacheInfo/TileCacheInfo/LODInfos/LODInfo/";
const char* const compact_storage = "kaldoMapCacheStorageModeCompact";

bool equals_ignoring_case_(const std::string& text, const char* word) {
  const std::size_t length = std::char_traits<char>::length(word);
  return text.size() == length &&
         Common::String_utils::compare(text.c_str(), word, static_cast<unsigned>(length), true) == 0;
}

int integer_(const Property_set& properties, const std::string& name) {
  return properties.property(name).value_as_number<int>();
}

double number_(const Property_set& properties, const std::string& name) {
  return properties.property(name).value_as_number<double>();
}

// The cache's file name parsed by the XML reader (whose result is not
// looked at: what it read stays); false when the file cannot be read.
bool read_xml_file_(const Stream_provider& provider, const char* name, Property_set& properties) {
  std::vector<unsigned char> bytes;
  if (!provider.read_file(bytes, name)) return false;
  Xml_string_reader().parse_xml(std::string(bytes.begin(), bytes.end()), properties);
  return true;
}

}  // namespace

Cache_tile_layer::Cache_tile_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::tile), Tile_layer(callback) {
  // Local tiles arrive fast: requests are not held back while the view moves.
  request_deferral_ = false;
}

Cache_tile_layer::~Cache_tile_layer() {
  tile_reader_.reset();
  stream_provider_.reset();
}

std::shared_ptr<Cache_tile_layer> Cache_tile_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  try {
    return std::make_shared<Cache_tile_layer>(Private_key(), callback);
  } catch (const std::bad_alloc&) {
    Common::throw_exception("Out of memory.", cache_tile_layer_create_where);
  }
}

void Cache_tile_layer::initialize(const std::string& path) {
  check_initialized_();
  if (path.empty()) Common::throw_exception("Path is empty!", initialize_where);
  Common::Mutex_lock lock(scheme_mutex_);
  // A failed attempt before may have filled part of the scheme.
  scheme_ = Scache_info();
  stream_provider_ = std::make_unique<Tile_cache_stream_provider>(path);
  std::vector<unsigned char> bytes;
  if (stream_provider_->read_service_description(bytes)) parse_service_description_(bytes);
  if (stream_provider_->read_thumbnail(bytes)) create_thumbnail_image_(bytes);
  if (!read_xml_cache_config_file_()) Common::throw_exception("Error reading cache configuration!", initialize_where);
  if (!read_xml_cache_extent_()) Common::throw_exception("Error reading cache extent!", initialize_where);
  tile_reader_ = std::make_unique<Tile_reader>(stream_provider_->append_path("_alllayers"), scheme_.packet_size);
  initialized_ = true;
}

bool Cache_tile_layer::read_xml_cache_config_file_() {
  Property_set properties;
  if (!read_xml_file_(*stream_provider_, "conf.xml", properties)) return false;
  try {
    return read_xml_cache_info_(properties);
  } catch (const std::runtime_error&) {
    // A number element holding text that is no number ("<TileCols>wide").
    return false;
  }
}

bool Cache_tile_layer::read_xml_cache_info_(const Property_set& properties) {
  return read_xml_tile_cache_info_(properties) && read_xml_image_info_(properties) &&
         read_xml_storage_info_(properties);
}

bool Cache_tile_layer::read_xml_tile_cache_info_(const Property_set& properties) {
  const std::string prefix = tile_cache_info;
  const int width = integer_(properties, prefix + "TileCols");
  const int height = integer_(properties, prefix + "TileRows");
  // Tiles of no size would make every span divide by zero.
  if (width < 1 || height < 1) return false;
  scheme_.tile_width = width;
  scheme_.inverse_tile_width = 1.0 / width;
  scheme_.tile_height = height;
  scheme_.inverse_tile_height = 1.0 / height;
  scheme_.dpi = integer_(properties, prefix + "DPI");
  return read_xml_spatial_reference_(prefix + "SpatialReference/", properties) && read_xml_cache_origin_(properties) &&
         read_xml_lodinfos_(properties);
}

bool Cache_tile_layer::read_xml_spatial_reference_(const std::string& prefix, const Property_set& properties) {
  std::shared_ptr<Geometry::Spatial_reference> reference;
  try {
    if (properties.exists(prefix + "WKID")) {
      reference = Spatial_reference_factory::create(integer_(properties, prefix + "WKID"));
    } else {
      const std::string text = properties.property(prefix + "WKT").value_as_string();
      if (!text.empty()) reference = Spatial_reference_factory::create(text.c_str());
    }
  } catch (const std::invalid_argument&) {
    // An identifier or text no coordinate system answers to: the file is bad,
    // like one that names no spatial reference.
    return false;
  }
  if (reference == nullptr) return false;
  set_spatial_reference_(reference, nullptr);
  return true;
}

bool Cache_tile_layer::read_xml_cache_origin_(const Property_set& properties) {
  const std::string prefix = std::string(tile_cache_info) + "TileOrigin/";
  scheme_.origin = Geometry::Point_2D(number_(properties, prefix + "x"), number_(properties, prefix + "y"));
  return true;
}

bool Cache_tile_layer::read_xml_lodinfos_(const Property_set& properties) {
  std::vector<Slod> levels;
  // One LODInfo is named plainly, several are numbered (the XML reader's
  // sibling numbering).
  if (!read_xml_lodinfo_(lod_info, properties, levels)) {
    while (read_xml_lodinfo_(lod_info + std::to_string(levels.size()) + "/", properties, levels)) {
    }
  }
  if (levels.empty()) return false;
  // A resolution that is not positive makes tiles of no size.
  for (const Slod& lod : levels)
    if (!(lod.resolution_x > 0) || !std::isfinite(lod.resolution_x)) return false;
  scheme_.levels.reserve(levels.size());
  scheme_.levels.insert(scheme_.levels.end(), levels.begin(), levels.end());
  return true;
}

bool Cache_tile_layer::read_xml_lodinfo_(const std::string& prefix, const Property_set& properties,
                                         std::vector<Slod>& levels) {
  if (!properties.exists(prefix + "LevelID")) return false;
  Slod lod;
  lod.level = integer_(properties, prefix + "LevelID");
  lod.scale = number_(properties, prefix + "scale");
  const double resolution = number_(properties, prefix + "Resolution");
  lod.resolution_x = lod.resolution_y = resolution;
  lod.inverse_resolution = 1.0 / resolution;
  lod.tile_width_units = scheme_.tile_width * resolution;
  lod.tile_height_units = scheme_.tile_height * resolution;
  levels.push_back(lod);
  return true;
}

bool Cache_tile_layer::read_xml_image_info_(const Property_set& properties) {
  const std::string format = properties.property("/CacheInfo/TileImageInfo/CacheTileFormat").value_as_string();
  scheme_.tile_format_extension = equals_ignoring_case_(format, "JPEG") ? ".jpg" : ".png";
  return true;
}

bool Cache_tile_layer::read_xml_storage_info_(const Property_set& properties) {
  const std::string storage = properties.property("/CacheInfo/CacheStorageInfo/StorageFormat").value_as_string();
  if (!equals_ignoring_case_(storage, compact_storage)) return false;
  scheme_.packet_size = integer_(properties, "/CacheInfo/CacheStorageInfo/PacketSize");
  // The bundle reader divides rows and columns by the packet size.
  return scheme_.packet_size >= 1;
}

bool Cache_tile_layer::read_xml_cache_extent_() {
  Property_set properties;
  if (!read_xml_file_(*stream_provider_, "conf.cdi", properties)) return false;
  try {
    if (spatial_reference() == nullptr && !read_xml_spatial_reference_("/EnvelopeN/SpatialReference/", properties))
      return false;
    scheme_.full_extent.set_coords(number_(properties, "/EnvelopeN/XMin"), number_(properties, "/EnvelopeN/YMin"),
                                   number_(properties, "/EnvelopeN/XMax"), number_(properties, "/EnvelopeN/YMax"));
  } catch (const std::runtime_error&) {
    return false;
  }
  return true;
}

bool Cache_tile_layer::parse_service_description_(const std::vector<unsigned char>& bytes) {
  const Tile_package_description description = read_tile_package_description(bytes);
  if (description.has_initial_extent)
    set_initial_extent(Geometry::Envelope_2D(description.xmin, description.ymin, description.xmax, description.ymax));
  if (description.has_legend) set_legend_json(description.legend_json);
  set_maximum_scale(description.max_scale);
  set_minimum_scale(description.min_scale);
  return true;
}

bool Cache_tile_layer::create_thumbnail_image_(const std::vector<unsigned char>& bytes) {
  const std::shared_ptr<HAL::Image_ARGB_32> image = HAL::Image_ARGB_32::create(bytes.data(), bytes.size());
  if (image != nullptr && image->has_data()) set_thumbnail(image);
  return true;
}

void Cache_tile_layer::process_message_(const std::shared_ptr<Layer_2D::Message>& message) {
  const std::shared_ptr<Tile_request_message> request = std::dynamic_pointer_cast<Tile_request_message>(message);
  if (request == nullptr) return;
  request->status = Tile_request_message::failed;
  if (tile_reader_ != nullptr) {
    std::vector<unsigned char> bytes;
    bool found = false;
    // Keys count levels from 0 in the scheme's order; the bundles' folders
    // are named by the level identifiers of conf.xml, which need not.
    const std::size_t index = static_cast<std::size_t>(request->key.level);
    if (request->key.level >= 0 && index < scheme_.levels.size()) {
      Common::Mutex_lock lock(reader_mutex_);
      found = tile_reader_->get_tile(bytes, scheme_.levels[index].level, request->key.row, request->key.wrap_column);
    }
    if (found) {
      request->image = decode_bitmap_(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()));
      if (request->image != nullptr) request->status = Tile_request_message::loaded;
    }
  }
  Tile_layer::process_message_(message);
}

void Cache_tile_layer::on_unbind_from_map_() {
  Tile_layer::on_unbind_from_map_();
  // A request already handed to a worker may still be reading.
  Common::Mutex_lock lock(reader_mutex_);
  if (tile_reader_ != nullptr) tile_reader_->close_vfile();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
