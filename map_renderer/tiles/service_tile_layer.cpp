#include "map_renderer/tiles/service_tile_layer.h"

#include <cmath>
#include <limits>
#include <new>

#include "common/exception.h"
#include "common/mutex.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char* const create_where =
    "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Service_tile_layer> "
    "Kaldo_pelltide::Map_renderer::Service_tile_layer::create(const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer::Spatial_reference_status_callback>&, const "
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Service_tile_layer::Tile_request_callback>&)";

// A transparent tile of the scheme's size (an empty answer); null when it
// cannot be allocated.
std::shared_ptr<SkBitmap> transparent_tile_(int width, int height) {
  auto image = std::make_shared<SkBitmap>();
  image->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  if (!image->allocPixels()) return nullptr;
  return image;
}

}  // namespace

Service_tile_layer::Service_tile_layer(Private_key,
                                       const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                                       const std::shared_ptr<Tile_request_callback>& request_callback)
    : Layer(Type::tile), Tile_layer(status_callback), request_callback_(request_callback) {}

Service_tile_layer::~Service_tile_layer() = default;

std::shared_ptr<Service_tile_layer> Service_tile_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
    const std::shared_ptr<Tile_request_callback>& request_callback) {
  try {
    return std::make_shared<Service_tile_layer>(Private_key(), status_callback, request_callback);
  } catch (const std::bad_alloc&) {
    Common::throw_exception("Out of mermory.", create_where);
  }
}

bool Service_tile_layer::initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                    const Geometry::Point_2D& origin, const Geometry::Envelope_2D& full_extent,
                                    const double* scales, const double* resolutions, int count, int dpi,
                                    int tile_width, int tile_height) {
  check_initialized_();
  if (spatial_reference == nullptr) return false;
  set_spatial_reference_(spatial_reference, nullptr);
  if (scales == nullptr || resolutions == nullptr || count < 1 || dpi < 1 || tile_width < 1 || tile_height < 1)
    return false;
  // A resolution of 0 (or NaN) would make tiles of no size, which every span
  // divides by.
  for (int i = 0; i < count; ++i)
    if (!(resolutions[i] > 0) || !std::isfinite(resolutions[i])) return false;

  Common::Mutex_lock scheme_lock(scheme_mutex_);
  scheme_.levels.reserve(static_cast<std::size_t>(count));
  scheme_.origin = origin;
  scheme_.full_extent = full_extent;
  scheme_.tile_width = tile_width;
  scheme_.inverse_tile_width = 1.0 / tile_width;
  scheme_.tile_height = tile_height;
  scheme_.inverse_tile_height = 1.0 / tile_height;
  scheme_.dpi = dpi;
  for (int i = 0; i < count; ++i) {
    Slod lod;
    lod.level = i;
    lod.scale = scales[i];
    lod.resolution_x = lod.resolution_y = resolutions[i];
    lod.inverse_resolution = 1.0 / resolutions[i];
    lod.tile_width_units = tile_width * resolutions[i];
    lod.tile_height_units = tile_height * resolutions[i];
    scheme_.levels.push_back(lod);
  }
  Common::Mutex_lock cache_lock(cache_mutex_);
  initialize_cache_();
  initialized_ = true;
  return true;
}

void Service_tile_layer::set_cache_path(const std::string& path) {
  Common::Mutex_lock lock(cache_mutex_);
  if (path == cache_path_) return;
  cache_.close();
  cache_path_ = path;
  initialize_cache_();
}

bool Service_tile_layer::initialize_cache_() {
  return cache_.open(cache_path_, static_cast<int>(scheme_.levels.size()));
}

bool Service_tile_layer::get_tile_from_cache_(std::vector<unsigned char>& bytes, std::int32_t level,
                                              std::int32_t column, std::int32_t row) {
  Common::Mutex_lock lock(cache_mutex_);
  return cache_.get_tile(bytes, level, column, row);
}

bool Service_tile_layer::store_tile_in_cache_(std::int32_t level, std::int32_t column, std::int32_t row,
                                              const unsigned char* data, std::int32_t length) {
  Common::Mutex_lock lock(cache_mutex_);
  return cache_.store_tile(level, column, row, data, length);
}

void Service_tile_layer::process_message_(const std::shared_ptr<Layer_2D::Message>& message) {
  const Message_ptr request = std::dynamic_pointer_cast<Tile_request_message>(message);
  if (request == nullptr) return;
  std::vector<unsigned char> bytes;
  if (get_tile_from_cache_(bytes, request->key.level, request->key.wrap_column, request->key.row)) {
    request->image = decode_bitmap_(bytes.data(), static_cast<std::ptrdiff_t>(bytes.size()));
    request->status = request->image != nullptr ? Tile_request_message::loaded : Tile_request_message::failed;
    Tile_layer::process_message_(message);
    return;
  }
  send_tile_request_(request);
}

void Service_tile_layer::send_tile_request_(const Message_ptr& message) {
  if (request_callback_ == nullptr) return;
  {
    Common::Mutex_lock lock(request_mutex_);
    if (!pending_requests_.emplace(message->key, message).second) return;
  }
  request_callback_->request_tile(message->key.level, message->key.wrap_column, message->key.row);
}

void Service_tile_layer::set_tile(std::int32_t level, std::int32_t column, std::int32_t row,
                                  const unsigned char* data, std::int32_t length) {
  Message_ptr message;
  {
    // The host knows only the folded column: the first pending request of
    // that level, row and wrap column in key order is the one answered.
    Common::Mutex_lock lock(request_mutex_);
    const int lowest = std::numeric_limits<std::int32_t>::min();
    for (auto it = pending_requests_.lower_bound(Tile_key(level, row, lowest, lowest));
         it != pending_requests_.end() && it->first.level == level && it->first.row == row; ++it) {
      if (it->first.wrap_column != column) continue;
      message = it->second;
      pending_requests_.erase(it);
      break;
    }
  }
  if (message == nullptr) return;
  message->image = length >= 1 && data != nullptr ? decode_bitmap_(data, length) : nullptr;
  if (message->image != nullptr) {
    store_tile_in_cache_(level, column, row, data, length);
    message->status = Tile_request_message::loaded;
  } else if (length < 0) {
    message->image = transparent_tile_(scheme_.tile_width, scheme_.tile_height);
    message->status = message->image != nullptr ? Tile_request_message::loaded : Tile_request_message::failed;
  } else {
    message->status = Tile_request_message::failed;
  }
  Tile_layer::process_message_(message);
}

void Service_tile_layer::cancel_tile_request_(const Tile_key& key) {
  if (request_callback_ == nullptr) return;
  Message_ptr message;
  {
    Common::Mutex_lock lock(request_mutex_);
    const auto found = pending_requests_.find(key);
    if (found == pending_requests_.end()) return;
    message = found->second;
    pending_requests_.erase(found);
  }
  request_callback_->cancel_request(message->key.level, message->key.wrap_column, message->key.row);
}

void Service_tile_layer::on_cancel_requests_(const std::vector<Tile_key>& keys, bool cleared) {
  for (const Tile_key& key : keys) cancel_tile_request_(key);
  if (!cleared) return;
  Common::Mutex_lock lock(cache_mutex_);
  cache_.close();
  initialize_cache_();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
