// Test support of the canvas tests: a canvas layer whose loads wait at a
// gate the test opens, and a dispatch stand-in that keeps the messages
// posted to it instead of running them.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "common/queued_thread.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Canvas_test {

inline std::shared_ptr<Symbol> fill_of(const Cim_rasterizer::Color_RGBA& colour) {
  auto symbol = Simple_fill_symbol::create();
  symbol->set_color(colour);
  return symbol;
}

// A canvas layer whose loads wait at a gate the test opens, with one fill
// over the whole map.
class Gated_layer : public Canvas_layer {
 public:
  static std::shared_ptr<Gated_layer> create() { return std::shared_ptr<Gated_layer>(new Gated_layer()); }
  // One load and one draw message a pass, as the tests count them.
  Banding banding_() const override { return Banding::none; }
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>& pass) override {
    Item::Queue::Signal end(queue);
    Symbol::Symbol_overrides symbols;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      ++loads_;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
      symbols = symbols_;
    }
    for (const auto& piece : pass->pieces()) {
      auto item = queue.cache().get_next_available_item();
      item->origin = piece.second;
      item->clip_envelope = piece.first;
      item->geometry = Graphics_test::box(-1e6, -1e6, 1e6, 1e6);
      item->symbols = symbols;
      queue.post_message(item);
    }
  }
  void set_open(bool open) {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = open;
    changed_.notify_all();
  }
  int loads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return loads_;
  }
  void wait_for_loads(int count) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return loads_ >= count; });
  }
  void set_colour(const Cim_rasterizer::Color_RGBA& colour) {
    Symbol::Symbol_overrides symbols = symbols_of(colour);
    std::lock_guard<std::mutex> lock(mutex_);
    symbols_ = std::move(symbols);
  }

 private:
  Gated_layer() : Layer(Type::canvas), Canvas_layer(nullptr) {
    initialized_ = true;
    set_spatial_reference_(Geometry::Spatial_reference::create(3857), nullptr);
  }
  // The CIM symbols of a fill, built here once: loaders only copy them.
  static Symbol::Symbol_overrides symbols_of(const Cim_rasterizer::Color_RGBA& colour) {
    Symbol::Symbol_overrides symbols;
    fill_of(colour)->as_symbol_2d()->push_symbols(symbols, 0);
    return symbols;
  }
  Symbol::Symbol_overrides symbols_ = symbols_of(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = true;
  int loads_ = 0;
};

// Keeps every message posted to it; runs none.
class Holding_thread : public Common::Queued_thread {
 public:
  Holding_thread() : Common::Queued_thread("Holding") {}
  ~Holding_thread() override { stop_(); }
  // What was posted so far, once the thread has taken it.
  std::vector<std::shared_ptr<Common::Message_queue::Message>> taken() {
    wait_idle_();
    std::lock_guard<std::mutex> lock(mutex_);
    return taken_;
  }

 protected:
  void process_message_(const std::shared_ptr<Common::Message_queue::Message>& message) override {
    std::lock_guard<std::mutex> lock(mutex_);
    taken_.push_back(message);
  }

 private:
  std::mutex mutex_;
  std::vector<std::shared_ptr<Common::Message_queue::Message>> taken_;
};

}  // namespace Canvas_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
