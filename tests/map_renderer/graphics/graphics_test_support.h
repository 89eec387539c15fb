// Test support of the graphics layers: a fill symbol that builds one solid
// area sequence per polygon with the buffer's own tessellator (and can be
// told to fail, to wait or to be scale dependent), a map shown at one map
// unit per pixel over a small frame, the pulse loop that runs a map until
// its graphics layers have nothing pending, a callback that records the
// announcements, and the fixture that draws such a map on headless GL.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/multi_sequence.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/symbol.h"
#include "tests/map_renderer/pipeline/draw_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Graphics_test {

using Color = Cim_rasterizer::Color_RGBA;

// Colours read back from the frame.
const Test_support::Rgba k_white{255, 255, 255, 255};
const Test_support::Rgba k_red{255, 0, 0, 255};
const Test_support::Rgba k_green{0, 255, 0, 255};
const Test_support::Rgba k_blue{0, 0, 255, 255};
inline bool not_white(const Test_support::Rgba& c) { return c != k_white; }

// One solid area sequence over the graphic's polygon in the symbol's colour,
// in the drawing order of the graphic's draw index and identifier.
class Fill_test_symbol : public Symbol_2D {
 public:
  explicit Fill_test_symbol(const Color& color) : Symbol_2D(Symbol_type::simple_fill_symbol, color) {}
  Fill_test_symbol(const Fill_test_symbol& other) : Symbol_2D(other) {}
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Fill_test_symbol>(*this); }

  bool register_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>&) override { return true; }
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double, float angle, const Geometry::Point_2D&,
                                                   const std::shared_ptr<Graphic>& graphic) const override {
    ++builds;
    built_angle = angle;
    if (on_build) on_build();
    if (fail) throw std::runtime_error("no fill");
    if (build_pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(build_pause_ms));
    const auto* area = dynamic_cast<const Geometry::Multi_path*>(graphic->geometry().get());
    if (area == nullptr) return nullptr;
    const auto mosaic = solid_mosaic_(buffer);
    auto sequence = Area_sequence::create(mosaic, Geometry::Point_2D(0, 0), world_width > 0 ? world_width : 0,
                                          Sequence::Z_order(graphic->draw_index(), graphic->id(), 0), color(),
                                          static_cast<unsigned>(graphic->id()),
                                          static_cast<unsigned>(area->get_point_count()));
    sequence->set_use_index_buffer(buffer->uses_index_buffer());
    sequence->add_fill(buffer->tessellator(), *area, glyph_, 0, color(), 1, 1);
    if (scale_dependent) sequence->set_scale_dependent(true);
    auto set = Multi_sequence::create();
    set->add_or_replace(Sequence_name("fill"), sequence);
    // As the symbols do: the new sequences start as the graphic is shown.
    const auto* graphic_2D = dynamic_cast<const Graphic_2D*>(graphic.get());
    set->set_visible(graphic->visible() && (graphic_2D == nullptr || graphic_2D->in_time_extent()));
    return set;
  }
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&, std::shared_ptr<Multi_sequence>,
                                         double, double units_per_pixel, float, const Geometry::Point_2D&,
                                         const std::shared_ptr<Graphic>&) const override {
    ++refreshes;
    refreshed_at = units_per_pixel;
  }

  // Counted by the const builds.
  mutable std::atomic<int> builds{0};
  mutable std::atomic<int> refreshes{0};
  mutable std::atomic<double> refreshed_at{0};
  mutable std::atomic<float> built_angle{0};
  std::atomic<bool> fail{false};
  int build_pause_ms = 0;
  std::function<void()> on_build;  // runs at the start of every build
  bool scale_dependent = false;

 private:
  // A white tile in the buffer's textures manager, made once per pipeline.
  std::shared_ptr<Texture_mosaic> solid_mosaic_(const std::shared_ptr<Graphic_buffer>& buffer) const {
    std::lock_guard<std::mutex> guard(mosaic_mutex_);
    const auto pipeline = buffer->vector_pipeline().lock();
    if (!mosaic_ || pipeline != pipeline_.lock()) {
      glyph_ = Texture_glyph::create("solid", 16, 16);
      mosaic_ = Texture_mosaic::create(glyph_, Pipeline_test::white_image(16, 16),
                                       Graphics_abstraction::Texture_wrap_mode::repeat);
      if (pipeline) pipeline->textures_manager()->adopt_mosaic(mosaic_);
      pipeline_ = pipeline;
    }
    return mosaic_;
  }

  // Made on the first build in a pipeline.
  mutable std::mutex mosaic_mutex_;
  mutable std::shared_ptr<Texture_glyph> glyph_;
  mutable std::shared_ptr<Texture_mosaic> mosaic_;
  mutable std::weak_ptr<Vector_pipeline> pipeline_;
};

// A closed ring around (x, y) with n vertices of radius r (n = 4: the square
// [x − r, x + r] × [y − r, y + r]).
inline std::shared_ptr<Geometry::Polygon> ring(double x, double y, double r, int n = 4) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  if (n == 4) {
    polygon->start_path(x - r, y - r);
    polygon->line_to(x + r, y - r);
    polygon->line_to(x + r, y + r);
    polygon->line_to(x - r, y + r);
    return polygon;
  }
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    if (i == 0) {
      polygon->start_path(x + r * std::cos(a), y + r * std::sin(a));
    } else {
      polygon->line_to(x + r * std::cos(a), y + r * std::sin(a));
    }
  }
  return polygon;
}

inline std::shared_ptr<Geometry::Polygon> box(double xmin, double ymin, double xmax, double ymax) {
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->start_path(xmin, ymin);
  polygon->line_to(xmax, ymin);
  polygon->line_to(xmax, ymax);
  polygon->line_to(xmin, ymax);
  return polygon;
}

inline std::shared_ptr<Graphic_2D> graphic(const std::shared_ptr<Symbol>& symbol,
                                           const std::shared_ptr<Geometry::Geometry>& geometry) {
  return Graphic_2D::create(symbol, geometry);
}

// A map without a pulse thread on Web Mercator, window width × height
// showing the map units 0…width × 0…height (one unit per pixel), cleared to
// white, with the layer added.
inline std::shared_ptr<Map> make_map(int width, int height) {
  auto map = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                         Color(0, 0, 0, 0));
  {
    std::lock_guard<std::mutex> lock(map->map_lock());
    map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
    map->set_extent_(Geometry::Envelope_2D(0, 0, width, height));
  }
  map->set_size(width, height);
  map->set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
  return map;
}

inline std::shared_ptr<Graphics_layer> make_layer() {
  auto layer = Graphics_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  return layer;
}

// Pulses the map, drawing each published frame, until the layers report no
// pending work before and after a pulse that publishes nothing (a pulse may
// queue builds, and a layer asks for no frame while it builds). False when
// that never happens within the limit.
inline bool settle(Map& map, const std::vector<Graphics_layer*>& layers, const std::function<void()>& draw,
                   int limit = 100000) {
  for (int i = 0; i < limit; ++i) {
    bool busy = false;
    for (auto* layer : layers) busy = layer->processing_() || busy;
    const bool published = map.on_pulse_();
    for (auto* layer : layers) busy = layer->processing_() || busy;
    if (published && draw) draw();
    if (!busy && !published) return true;
    if (busy) std::this_thread::yield();
  }
  return false;
}

// Counts announcements per kind.
class Recording_callback : public Graphics_container::Content_changed_callback {
 public:
  void on_graphics_added(const std::vector<int>& ids) override { record("added", ids); }
  void on_graphics_updated(const std::vector<int>& ids) override { record("updated", ids); }
  void on_graphics_removed(const std::vector<int>& ids) override { record("removed", ids); }
  std::vector<std::pair<std::string, std::vector<int>>> calls;

 private:
  void record(const char* what, const std::vector<int>& ids) { calls.emplace_back(what, ids); }
};

// A 64 × 48 map (see make_map) drawn into a frame buffer of a surfaceless
// GL context and read back.
class Layer_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_width = 64;
  static constexpr int k_height = 48;

  Layer_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }

  // Adds the layer to the map; its buffer refreshes without the interval.
  template <typename Layer_class>
  std::shared_ptr<Layer_class> show(std::shared_ptr<Layer_class> layer) {
    map_->add_layer(layer);
    unthrottle(*layer);
    layers_.push_back(layer.get());
    return layer;
  }
  static void unthrottle(Graphics_layer& layer) {
    if (auto buffer = layer.graphic_buffer()) buffer->set_update_interval_ms(0);
  }
  Test_support::Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // Pulses (drawing what is published) until nothing is pending, then draws.
  Test_support::Rgba_image settle_and_draw() {
    EXPECT_TRUE(settle(*map_, layers_, [this] {
      for (auto* layer : layers_) unthrottle(*layer);
      draw();
    }));
    return draw();
  }
  std::shared_ptr<Fill_test_symbol> fill(const Color& color) { return std::make_shared<Fill_test_symbol>(color); }

  std::shared_ptr<Map> map_ = make_map(k_width, k_height);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::vector<Graphics_layer*> layers_;
};

}  // namespace Graphics_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
