// Test support of the map renderer: a drawable 2D layer that records what the
// map does with it (binding hooks, prepares, draws, the flags it was prepared
// with) and can be told to report work in progress or to want render
// properties; helpers to make maps and spatial references.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/graphics_hardware_resource.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Map_test {

// Shared record of the order hooks ran in, across layers.
struct Hook_log {
  std::mutex mutex;
  std::vector<std::string> entries;
  void add(const std::string& entry) {
    std::lock_guard<std::mutex> guard(mutex);
    entries.push_back(entry);
  }
};

// A canvas layer with nothing to draw: it posts only the end of items.
class Empty_canvas_layer : public Canvas_layer {
 public:
  static std::shared_ptr<Empty_canvas_layer> create() {
    return std::shared_ptr<Empty_canvas_layer>(new Empty_canvas_layer());
  }
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>&) override {
    Item::Queue::Signal end(queue);
  }

 private:
  Empty_canvas_layer() : Layer(Type::canvas), Canvas_layer(nullptr) {}
};

// A graphics layer, so the map draws it as one.
class Recording_layer : public Graphics_layer {
 public:
  struct Properties : Drawable::Render_properties {
    std::shared_ptr<HAL::Graphics_hardware_resource> resource;  // a GPU object the frame draws with
  };

  static std::shared_ptr<Recording_layer> create(const std::string& name, int wkid = 3857,
                                                 std::shared_ptr<Hook_log> log = nullptr) {
    auto layer = std::shared_ptr<Recording_layer>(new Recording_layer(std::move(log)));
    layer->set_name(name);
    // A map takes its first view from the first layer's initial extent.
    const Geometry::Envelope_2D extent(-1000, -1000, 1000, 1000);
    layer->initialize(wkid > 0 ? Geometry::Spatial_reference::create(wkid) : nullptr, nullptr, &extent);
    return layer;
  }

  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch,
               const std::shared_ptr<Display_properties>& display) override {
    ++prepares;
    dispatch_seen = dispatch;
    if (display->unchanged_view_pass()) ++unchanged_view_prepares;
    if (post_work && !work && dispatch != nullptr) {
      // Long work goes to the dispatch thread; its result is a new frame.
      work = std::make_shared<Layer_2D::Message>(std::static_pointer_cast<Layer_2D>(shared_from_this()));
      dispatch->post_message(work);
    }
    if (produce_render_properties) {
      auto properties = std::make_shared<Properties>();
      properties->resource = frame_resource;
      render_properties = std::move(properties);
    }
    const bool changed = Drawable_layer_2D::prepare(render_properties, dispatch, display);
    return changed || content_changes.exchange(false);
  }
  void draw(const std::shared_ptr<HAL::Device>&, const std::shared_ptr<Render_properties>&,
            const std::shared_ptr<Display_properties>&) override {
    ++draws;
  }
  bool render_properties_required() const override { return wants_render_properties; }
  bool processing_() override {
    if (work && !work->is_finished()) return true;
    return busy_pulses > 0 && busy_pulses-- > 0;
  }
  bool supports_wrap_around() const override { return wraps; }

  // Test controls and records (the pulsing thread only, unless atomic).
  std::atomic<int> prepares{0};
  std::atomic<int> draws{0};
  int unchanged_view_prepares = 0;
  Common::Queued_thread* dispatch_seen = nullptr;
  bool post_work = false;                    // post one message at the first prepare
  std::shared_ptr<Layer_2D::Message> work;   // that message, once posted
  std::atomic<int> worker_runs{0};
  bool produce_render_properties = false;
  std::shared_ptr<HAL::Graphics_hardware_resource> frame_resource;
  bool wants_render_properties = false;
  std::atomic<bool> content_changes{false};
  int busy_pulses = 0;
  bool wraps = true;
  std::atomic<int> binds{0};

 protected:
  bool on_bind_to_map_() override {
    ++binds;
    if (log_) log_->add("bind " + name());
    return true;
  }
  void process_message_(const std::shared_ptr<Message>&) override {
    ++worker_runs;
    content_changes = true;
  }
  void on_unbind_from_map_() override {
    if (log_) log_->add("unbind " + name());
  }

 private:
  explicit Recording_layer(std::shared_ptr<Hook_log> log)
      : Layer(Type::graphics), Graphics_layer(Private_key(), nullptr), log_(std::move(log)) {}

  std::shared_ptr<Hook_log> log_;
};

// A map without a pulse thread, at 96 pixels per inch.
inline std::shared_ptr<Map> make_map(
    const std::shared_ptr<Map::Spatial_reference_initialized_callback>& sr_initialized = nullptr,
    const std::shared_ptr<Map::Draw_request_callback>& draw_request = nullptr,
    const std::shared_ptr<Map::Track_drawing_callback>& track = nullptr, bool with_pulse_thread = false) {
  auto map = Map::create(sr_initialized, draw_request, 96, 72, false, with_pulse_thread,
                         HAL::Frame_buffer::Color_byte_order::rgba, track, Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
  // The location display's graphics wait in the location layer for a GL draw
  // to upload them, which most of these maps never get: hidden, the layer
  // lets their frames settle.
  map->GPS_layer()->set_visible(false);
  return map;
}

// Pulses until a pulse publishes nothing (at most limit pulses); the number of
// published frames.
inline int pulse_until_settled(Map& map, int limit = 100) {
  int published = 0;
  for (int i = 0; i < limit && map.on_pulse_(); ++i) ++published;
  return published;
}

}  // namespace Map_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
