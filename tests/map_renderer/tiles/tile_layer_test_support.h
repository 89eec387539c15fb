// Test support of the tile layer base: Memory_tile_layer, a tile layer over
// in-memory solid-colour tiles (a tile without a colour fails), which records
// the requests it has filed and the withdrawals it is told; and Holding_queue, a
// dispatch queue that only collects what is posted, so a test reads the
// posting order and completes requests itself on its own thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "common/queued_thread.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/tiles/tile_layer.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Tile_test {

// 0xAARRGGBB.
using Argb = std::uint32_t;

class Memory_tile_layer : public Tile_layer {
 public:
  // The colour of a tile, none for a tile whose request fails.
  using Source = std::function<std::optional<Argb>(const Tile_key& key)>;

  // Square tiles of tile_size pixels; one level per resolution, coarsest
  // first; the scheme's dpi is 96, the spatial reference Web Mercator.
  Memory_tile_layer(int tile_size, const std::vector<double>& resolutions, const Geometry::Point_2D& origin,
                    const Geometry::Envelope_2D& full_extent)
      : Layer(Type::tile), Tile_layer(nullptr) {
    std::lock_guard<std::mutex> lock(scheme_mutex_);
    scheme_.tile_width = scheme_.tile_height = tile_size;
    scheme_.inverse_tile_width = scheme_.inverse_tile_height = 1.0 / tile_size;
    scheme_.dpi = 96;
    scheme_.origin = origin;
    scheme_.full_extent = full_extent;
    for (const double r : resolutions) {
      Slod level;
      level.level = static_cast<std::int32_t>(scheme_.levels.size());
      level.scale = r * 96 / 0.0254;
      level.resolution_x = level.resolution_y = r;
      level.inverse_resolution = 1 / r;
      level.tile_width_units = level.tile_height_units = tile_size * r;
      scheme_.levels.push_back(level);
    }
    set_spatial_reference_(Geometry::Spatial_reference::create(3857), nullptr);
    initialized_ = true;
  }

  // The arithmetic, open to the tests.
  using Tile_layer::create_render_properties_;
  using Tile_layer::find_intersecting_tiles_;
  using Tile_layer::get_world_span_;
  using Tile_layer::get_wrap_column_;
  using Tile_layer::process_message_;
  using Tile_layer::query_tile_extent_;
  using Tile_layer::query_tile_span_within_;
  using Tile_layer::request_deferral_;
  using Tile_layer::set_world_;

  // An image of its own for a tile; null leaves the tile to the colour source.
  using Image_source = std::function<std::shared_ptr<SkBitmap>(const Tile_key& key)>;
  void set_image_source(Image_source source) {
    std::lock_guard<std::mutex> lock(mutex_);
    image_source_ = std::move(source);
  }
  void set_source(Source source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = std::move(source);
  }
  // The keys loaded so far, in loading order.
  std::vector<Tile_key> loaded() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return loaded_;
  }
  // Each on_cancel_requests_ call: its keys and whether all were cleared.
  struct Cancel {
    std::vector<Tile_key> keys;
    bool cleared = false;
  };
  std::vector<Cancel> cancels() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancels_;
  }

  // A solid tile of the scheme's size.
  std::shared_ptr<SkBitmap> solid(Argb colour) const {
    auto bitmap = std::make_shared<SkBitmap>();
    bitmap->setConfig(SkBitmap::kARGB_8888_Config, scheme_.tile_width, scheme_.tile_height);
    bitmap->allocPixels();
    bitmap->eraseColor(colour);
    return bitmap;
  }

 protected:
  void process_message_(const std::shared_ptr<Layer_2D::Message>& message) override {
    auto request = std::dynamic_pointer_cast<Tile_request_message>(message);
    if (!request) return;
    std::optional<Argb> colour;
    Image_source image_source;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (source_) colour = source_(request->key);
      image_source = image_source_;
    }
    if (image_source) request->image = image_source(request->key);
    if (!request->image && colour) request->image = solid(*colour);
    request->status = request->image ? Tile_request_message::loaded : Tile_request_message::failed;
    Tile_layer::process_message_(message);
    // Recorded once the tile is filed (its fade started), so a test that
    // saw the record may move the clock.
    std::lock_guard<std::mutex> lock(mutex_);
    loaded_.push_back(request->key);
  }
  void on_cancel_requests_(const std::vector<Tile_key>& keys, bool cleared) override {
    std::lock_guard<std::mutex> lock(mutex_);
    cancels_.push_back({keys, cleared});
  }

 private:
  mutable std::mutex mutex_;
  Source source_;
  Image_source image_source_;
  std::vector<Tile_key> loaded_;
  std::vector<Cancel> cancels_;
};

// A queue that runs nothing: what is posted stays until the test takes it.
class Holding_queue : public Common::Queued_thread {
 public:
  Holding_queue() : Common::Queued_thread("Holding") {}
  ~Holding_queue() override { stop_(); }

  // The tile requests waiting, oldest first.
  std::vector<std::shared_ptr<Tile_layer::Tile_request_message>> pending() {
    std::vector<std::shared_ptr<Tile_layer::Tile_request_message>> out;
    Common::Message_queue::Queue_iterator it(*this);
    for (; !it.at_end(); it.next()) {
      if (auto m = std::dynamic_pointer_cast<Tile_layer::Tile_request_message>(it.current())) out.push_back(m);
    }
    return out;
  }
  // Runs every waiting message on this thread, oldest first.
  void run_all() {
    while (auto message = get_message(false)) {
      if (auto* work = dynamic_cast<Queued_thread_message*>(message.get())) {
        work->on_process_();
        work->signal_finished_();
      }
    }
  }

 protected:
  void on_queue_post_() override {}
  void on_queue_empty_() override {}
};

}  // namespace Tile_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
