// 10^4 polygon graphics of one solid simple fill in a graphics layer of a map
// drawn into a 512 x 512 frame buffer, against a hand-written path that
// tessellates the same polygons with GLU into one vertex buffer and draws it
// once with a one-colour program.
//   first_frame: from adding the graphics to the first frame drawn (the
//     sequences built on a dispatch worker, the map pulsed and drawn as a host
//     without a pulse thread does, glFinish), against tessellating, uploading
//     and drawing by hand; wall time, since the engine builds on a worker.
//   steady_frame: one more frame of the same layer (pulse, draw, glFinish)
//     against one more draw of the vertex buffer; the calling thread's CPU
//     time (llvmpipe draws on it, LP_NUM_THREADS=0).
// Counters: engine and peer per frame, ratio = engine / peer. Both report an
// error while the symbol factory makes no simple fill symbol.
#include <benchmark/benchmark.h>

#include <GL/glu.h>
#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/symbol.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int frame_size = 512;
constexpr int grid = 100;  // grid x grid polygons
constexpr double cell = double(frame_size) / grid;
constexpr int ring_vertices = 6;

// The rings, as the flat x, y, 0 triples GLU reads.
std::vector<std::vector<double>> make_rings() {
  std::vector<std::vector<double>> rings;
  for (int row = 0; row < grid; ++row) {
    for (int column = 0; column < grid; ++column) {
      const double cx = (column + 0.5) * cell, cy = (row + 0.5) * cell, r = 0.4 * cell;
      std::vector<double> ring;
      for (int i = 0; i < ring_vertices; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / ring_vertices;
        ring.insert(ring.end(), {cx + r * std::cos(a), cy + r * std::sin(a), 0.0});
      }
      rings.push_back(std::move(ring));
    }
  }
  return rings;
}

// The hand-written path: GLU triangles of every ring in one vertex buffer,
// drawn with a one-colour program in map units.
class Hand_path {
 public:
  Hand_path() : tess_(gluNewTess()) {
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&begin_));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex_));
    gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&end_));
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine_));
    // An edge-flag callback makes GLU emit separate triangles only.
    gluTessCallback(tess_, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&edge_flag_));
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    program_ = Test_support::build_program(
        "attribute vec2 position; uniform vec2 scale; uniform vec2 offset;"
        "void main() { gl_Position = vec4(position * scale + offset, 0.0, 1.0); }",
        "precision mediump float; uniform vec4 colour; void main() { gl_FragColor = colour; }", {"position"});
  }
  ~Hand_path() {
    if (vbo_ != 0) glDeleteBuffers(1, &vbo_);
    glDeleteProgram(program_);
    gluDeleteTess(tess_);
  }

  void tessellate_and_upload(std::vector<std::vector<double>>& rings) {
    triangles_.clear();
    for (auto& ring : rings) {
      gluTessBeginPolygon(tess_, this);
      gluTessBeginContour(tess_);
      for (std::size_t i = 0; i < ring.size(); i += 3) gluTessVertex(tess_, &ring[i], &ring[i]);
      gluTessEndContour(tess_);
      gluTessEndPolygon(tess_);
    }
    if (vbo_ == 0) glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(triangles_.size() * sizeof(float)), triangles_.data(), GL_STATIC_DRAW);
    count_ = GLsizei(triangles_.size() / 2);
  }
  void draw() const {
    glViewport(0, 0, frame_size, frame_size);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glUseProgram(program_);
    glUniform2f(glGetUniformLocation(program_, "scale"), 2.0f / frame_size, 2.0f / frame_size);
    glUniform2f(glGetUniformLocation(program_, "offset"), -1.0f, -1.0f);
    glUniform4f(glGetUniformLocation(program_, "colour"), 1, 0, 0, 1);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glDrawArrays(GL_TRIANGLES, 0, count_);
    glDisableVertexAttribArray(0);
    glFinish();
  }

 private:
  static void begin_(GLenum, void*) {}
  static void end_(void*) {}
  static void edge_flag_(GLboolean, void*) {}
  static void vertex_(void* vertex, void* data) {
    const auto* v = static_cast<const double*>(vertex);
    auto& out = static_cast<Hand_path*>(data)->triangles_;
    out.push_back(float(v[0]));
    out.push_back(float(v[1]));
  }
  static void combine_(GLdouble coordinates[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* self = static_cast<Hand_path*>(data);
    self->combined_.emplace_back(coordinates, coordinates + 3);
    *out = self->combined_.back().data();
  }

  GLUtesselator* tess_;
  unsigned program_ = 0;
  GLuint vbo_ = 0;
  GLsizei count_ = 0;
  std::vector<float> triangles_;
  std::vector<std::vector<double>> combined_;
};

struct Scene {
  Test_support::Gl_context context;
  Test_support::Gl_frame frame{frame_size, frame_size};
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<Map_renderer::Map> map =
      Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                                nullptr, Cim_rasterizer::Color_RGBA());
  std::vector<std::vector<double>> rings = make_rings();
  std::shared_ptr<Map_renderer::Symbol> fill;
  std::shared_ptr<Map_renderer::Graphics_layer> layer;
  Hand_path hand;

  Scene() {
    frame.bind();
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, frame_size, frame_size));
    }
    map->set_size(frame_size, frame_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0,
                        0, true);
    // The factory's solid simple fill, made as a user makes one.
    fill = Map_renderer::Symbol_2D::create(Map_renderer::Symbol_type::simple_fill_symbol);
    if (fill) fill->set_color(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
    // The map's first frames (its pipeline's programs) come before any timing.
    settle();
  }

  std::vector<std::shared_ptr<Map_renderer::Graphic>> graphics() const {
    std::vector<std::shared_ptr<Map_renderer::Graphic>> made;
    made.reserve(rings.size());
    for (const auto& ring : rings) {
      auto polygon = std::make_shared<Geometry::Polygon>();
      polygon->start_path(ring[0], ring[1]);
      for (std::size_t i = 3; i < ring.size(); i += 3) polygon->line_to(ring[i], ring[i + 1]);
      made.push_back(Map_renderer::Graphic_2D::create(fill, polygon));
    }
    return made;
  }
  // Pulses as a host does, drawing every published frame, until the layer
  // has nothing pending (before or after the pulse, which may queue builds)
  // and nothing more is published.
  void settle() {
    for (;;) {
      bool busy = layer && layer->processing_();
      const bool published = map->on_pulse_();
      busy = (layer && layer->processing_()) || busy;
      if (published) map->draw(device);
      if (!busy && !published) break;
      if (busy) std::this_thread::yield();
    }
    glFinish();
  }
  void new_layer() {
    if (layer) map->remove_layer(0);
    layer = Map_renderer::Graphics_layer::create(nullptr);
    layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map->add_layer(layer);
  }
  void engine_first_frame(const std::vector<std::shared_ptr<Map_renderer::Graphic>>& made) {
    int first = 0, last = 0;
    layer->add_graphics(made, first, last);
    settle();
  }
  void engine_frame() {
    map->force_redraw();
    map->on_pulse_();
    map->draw(device);
    glFinish();
  }
};

void BM_graphics_layer_first_frame_10k_polygons(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Scene scene;
  if (!scene.fill) {
    state.SkipWithError("the symbol factory makes no simple fill symbol");
    return;
  }
  double engine = 0, peer = 0;
  bool engine_first = true;
  for (auto _ : state) {
    state.PauseTiming();
    scene.new_layer();
    // The previous round's layer is let go of on the next pulse: that is
    // not part of this round's first frame.
    scene.settle();
    const auto made = scene.graphics();
    state.ResumeTiming();
    auto run_engine = [&] {
      const double w0 = Bench::wall_seconds();
      scene.engine_first_frame(made);
      engine += Bench::wall_seconds() - w0;
    };
    auto run_peer = [&] {
      const double w0 = Bench::wall_seconds();
      scene.hand.tessellate_and_upload(scene.rings);
      scene.hand.draw();
      peer += Bench::wall_seconds() - w0;
    };
    if (engine_first) {
      run_engine();
      run_peer();
    } else {
      run_peer();
      run_engine();
    }
    engine_first = !engine_first;
  }
  const double n = double(state.iterations());
  state.counters["engine_ms"] = engine / n * 1e3;
  state.counters["peer_ms"] = peer / n * 1e3;
  state.counters["ratio"] = engine / peer;
}
BENCHMARK(BM_graphics_layer_first_frame_10k_polygons)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_graphics_layer_steady_frame_10k_polygons(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);
  Scene scene;
  if (!scene.fill) {
    state.SkipWithError("the symbol factory makes no simple fill symbol");
    return;
  }
  scene.new_layer();
  scene.engine_first_frame(scene.graphics());
  scene.hand.tessellate_and_upload(scene.rings);
  Bench::side_by_side_frames(state, [&] { scene.engine_frame(); }, [&] { scene.hand.draw(); });
}
BENCHMARK(BM_graphics_layer_steady_frame_10k_polygons)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
