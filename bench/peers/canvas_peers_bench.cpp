// A canvas graphics layer of 10^4 polygons and 10^4 lines drawn by the map
// at 1024 x 1024: the pass planned on the pulse, drawn on the dispatch
// workers with the items made on a loader, cut into chunks and uploaded
// and drawn on the GL thread; against Cairo drawing the same shapes into
// one image that a hand-written GL loop uploads as one texture and draws.
//   full_pass: the whole view redrawn (the layer's area updated), until the
//     frame shows it, glFinish.
//   one_chunk: one 256-pixel chunk redrawn, against Cairo drawing the shapes
//     meeting it clipped to it and the loop uploading that part alone.
// The engine draws on other threads: wall_ratio (wall time) is the measure;
// ratio (the calling thread's CPU time) is reported beside it.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int canvas_size = 1024;
constexpr int shape_count = 10000;  // of each kind

// One shape in map units (= pixels, y up): a triangle or a two-segment line.
struct Shape {
  double x[3];
  double y[3];
  bool polygon;
  double xmin() const { return std::min({x[0], x[1], x[2]}); }
  double xmax() const { return std::max({x[0], x[1], x[2]}); }
  double ymin() const { return std::min({y[0], y[1], y[2]}); }
  double ymax() const { return std::max({y[0], y[1], y[2]}); }
};

std::vector<Shape> make_shapes() {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> place(0, canvas_size);
  std::uniform_real_distribution<double> offset(-12, 12);
  std::vector<Shape> shapes;
  for (int i = 0; i < 2 * shape_count; ++i) {
    Shape s;
    const double cx = place(random), cy = place(random);
    for (int k = 0; k < 3; ++k) {
      s.x[k] = cx + offset(random);
      s.y[k] = cy + offset(random);
    }
    s.polygon = i < shape_count;
    shapes.push_back(s);
  }
  return shapes;
}

// Cairo into one image, uploaded whole (or the redrawn part) as one texture
// and drawn as one quad.
class Cairo_loop {
 public:
  explicit Cairo_loop(const std::vector<Shape>& shapes) : shapes_(shapes) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, canvas_size, canvas_size);
    program_ = Test_support::build_program(
        "attribute vec2 position; varying vec2 v_uv;"
        "void main() { v_uv = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }",
        "precision mediump float; uniform sampler2D image; varying vec2 v_uv;"
        "void main() { gl_FragColor = texture2D(image, vec2(v_uv.x, 1.0 - v_uv.y)); }",
        {"position"});
    const float quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(quad), quad, GL_STATIC_DRAW);
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, canvas_size, canvas_size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  }
  ~Cairo_loop() {
    glDeleteTextures(1, &texture_);
    glDeleteBuffers(1, &vbo_);
    glDeleteProgram(program_);
    cairo_surface_destroy(surface_);
  }

  // Draws the shapes meeting the pixel rectangle, clipped to it, and uploads it.
  void frame(int left, int top, int size) {
    cairo_t* cr = cairo_create(surface_);
    cairo_rectangle(cr, left, top, size, size);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_line_width(cr, 2.0);
    const double right = left + size, bottom_y = canvas_size - top - size, top_y = canvas_size - top;
    for (const Shape& s : shapes_) {
      if (s.xmax() + 2 < left || s.xmin() - 2 > right || s.ymax() + 2 < bottom_y || s.ymin() - 2 > top_y) continue;
      cairo_move_to(cr, s.x[0], canvas_size - s.y[0]);
      cairo_line_to(cr, s.x[1], canvas_size - s.y[1]);
      cairo_line_to(cr, s.x[2], canvas_size - s.y[2]);
      if (s.polygon) {
        cairo_close_path(cr);
        cairo_set_source_rgba(cr, 1, 0, 0, 1);
        cairo_fill(cr);
      } else {
        cairo_set_source_rgba(cr, 0, 0, 1, 1);
        cairo_stroke(cr);
      }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    const unsigned char* pixels = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    if (size == canvas_size) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, canvas_size, canvas_size, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
      part_.resize(std::size_t(size) * size * 4);
      for (int y = 0; y < size; ++y) {
        std::copy(pixels + std::size_t(top + y) * stride + std::size_t(left) * 4,
                  pixels + std::size_t(top + y) * stride + std::size_t(left + size) * 4, part_.data() + std::size_t(y) * size * 4);
      }
      glTexSubImage2D(GL_TEXTURE_2D, 0, left, top, size, size, GL_RGBA, GL_UNSIGNED_BYTE, part_.data());
    }
    glViewport(0, 0, canvas_size, canvas_size);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray(0);
    glFinish();
  }

 private:
  const std::vector<Shape>& shapes_;
  cairo_surface_t* surface_ = nullptr;
  GLuint program_ = 0;
  GLuint vbo_ = 0;
  GLuint texture_ = 0;
  std::vector<unsigned char> part_;
};

struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{canvas_size, canvas_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());
  std::shared_ptr<Map_renderer::Graphics_canvas_layer> layer = Map_renderer::Graphics_canvas_layer::create(nullptr);
  std::vector<Shape> shapes = make_shapes();
  Cairo_loop cairo{shapes};

  Scene() {
    frame.bind();
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, canvas_size, canvas_size));
    }
    map->set_size(canvas_size, canvas_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0,
                        0, true);
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    auto fill = Map_renderer::Simple_fill_symbol::create();
    fill->set_color(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
    auto stroke = Map_renderer::Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(0, 0, 255, 255), 1.5f,
                                                           Map_renderer::Simple_line_symbol_style::solid);
    for (const Shape& s : shapes) {
      std::shared_ptr<Geometry::Geometry> geometry;
      if (s.polygon) {
        auto polygon = std::make_shared<Geometry::Polygon>();
        polygon->start_path(s.x[0], s.y[0]);
        polygon->line_to(s.x[1], s.y[1]);
        polygon->line_to(s.x[2], s.y[2]);
        geometry = polygon;
      } else {
        auto polyline = std::make_shared<Geometry::Polyline>();
        polyline->start_path(s.x[0], s.y[0]);
        polyline->line_to(s.x[1], s.y[1]);
        polyline->line_to(s.x[2], s.y[2]);
        geometry = polyline;
      }
      layer->add_graphic(Map_renderer::Graphic_2D::create(s.polygon ? std::shared_ptr<Map_renderer::Symbol>(fill)
                                                                    : std::shared_ptr<Map_renderer::Symbol>(stroke),
                                                          geometry));
    }
    map->add_layer(layer);
    settle();
  }
  std::shared_ptr<Map_renderer::Canvas_drawable> drawable() const {
    for (const auto& item : map->layer_manager()->drawables()) {
      if (auto canvas = std::dynamic_pointer_cast<Map_renderer::Canvas_drawable>(item.drawable)) return canvas;
    }
    return nullptr;
  }
  // Pulses and draws until no pass is in flight and two pulses in a row
  // publish nothing (the pass may end between a pulse and the check).
  void settle() {
    int quiet = 0;
    for (int i = 0; i < 1000000 && quiet < 2; ++i) {
      const bool published = map->on_pulse_();
      if (published) {
        frame.bind();
        map->draw(device);
      }
      const auto canvas = drawable();
      const bool busy = canvas && canvas->processing_();
      quiet = !published && !busy && i > 2 ? quiet + 1 : 0;
      if (busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    glFinish();
  }
  bool drawn() const {
    const auto canvas = drawable();
    return canvas && canvas->current_container() && canvas->current_container()->chunks().size() == 16;
  }
  void redraw(const Geometry::Envelope_2D& area) {
    layer->update(area);
    settle();
  }
};

void BM_canvas_full_pass_10k_polygons_10k_lines(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  if (!scene.drawn()) {
    state.SkipWithError("the canvas layer was not drawn");
    return;
  }
  Bench::side_by_side_frames(
      state, [&] { scene.redraw(Geometry::Envelope_2D(0, 0, canvas_size, canvas_size)); },
      [&] { scene.cairo.frame(0, 0, canvas_size); });
}
BENCHMARK(BM_canvas_full_pass_10k_polygons_10k_lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_canvas_one_chunk_of_10k_polygons_10k_lines(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);
  Scene scene;
  if (!scene.drawn()) {
    state.SkipWithError("the canvas layer was not drawn");
    return;
  }
  // The chunk of map x 256…512, y 512…768: pixel rows 256…512 from the top.
  Bench::side_by_side_frames(
      state, [&] { scene.redraw(Geometry::Envelope_2D(300, 560, 400, 700)); },
      [&] { scene.cairo.frame(256, 256, 256); });
}
BENCHMARK(BM_canvas_one_chunk_of_10k_polygons_10k_lines)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
