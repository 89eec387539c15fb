// Fill tessellation of 10^4 polygons with a hole each (60 + 40 vertices,
// 10^6 in all), each filled as a producer fills it: a new area sequence and
// Area_sequence::add_fill through a graphic buffer's Sequence_tessellator;
// against GLU's tessellator called directly on the same rings (odd rule,
// double coordinates, combined vertices from a pool), its vertex callback
// keeping the triangle vertices' x and y. One call is one polygon; a round
// is all of them. Counters: engine_ns and peer_ns per polygon, ratio =
// engine / peer.
#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geometry/model/polygon.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Map_renderer;

constexpr int polygon_count = 10000;
constexpr int outer_vertices = 60;
constexpr int hole_vertices = 40;

// A wobbly ring (not convex, so GLU takes its general path) about a centre.
std::vector<Geometry::Point_2D> ring(double cx, double cy, double radius, int n, bool clockwise) {
  std::vector<Geometry::Point_2D> points;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -2 : 2) * M_PI * i / n;
    const double r = radius * (1 + 0.15 * std::sin(7 * a));
    points.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  return points;
}

// GLU called directly.
class Direct_glu {
 public:
  Direct_glu() : tess_(gluNewTess()) {
    gluTessCallback(tess_, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&begin_));
    gluTessCallback(tess_, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&vertex_));
    gluTessCallback(tess_, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&end_));
    gluTessCallback(tess_, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&combine_));
    gluTessCallback(tess_, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&error_));
    gluTessProperty(tess_, GLU_TESS_BOUNDARY_ONLY, GL_FALSE);
    gluTessProperty(tess_, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
  }
  ~Direct_glu() { gluDeleteTess(tess_); }

  // Requires: coordinates holds the rings' points, three doubles each.
  std::size_t tessellate(std::vector<std::vector<GLdouble>>& coordinates) {
    out_.clear();
    combined_.clear();
    gluTessBeginPolygon(tess_, this);
    for (auto& path : coordinates) {
      gluTessBeginContour(tess_);
      for (std::size_t i = 0; i < path.size(); i += 3) gluTessVertex(tess_, &path[i], &path[i]);
      gluTessEndContour(tess_);
    }
    gluTessEndPolygon(tess_);
    return out_.size();
  }

 private:
  static void begin_(GLenum, void*) {}
  static void end_(void*) {}
  static void error_(GLenum, void*) {}
  static void vertex_(void* vertex, void* data) {
    auto* self = static_cast<Direct_glu*>(data);
    const GLdouble* p = static_cast<const GLdouble*>(vertex);
    self->out_.push_back(float(p[0]));
    self->out_.push_back(float(p[1]));
  }
  static void combine_(GLdouble coordinates[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* self = static_cast<Direct_glu*>(data);
    self->combined_.push_back({coordinates[0], coordinates[1], coordinates[2]});
    *out = self->combined_.back().data();
  }

  GLUtesselator* tess_;
  std::vector<float> out_;
  std::deque<std::array<GLdouble, 3>> combined_;
};

void BM_fill_tessellation(benchmark::State& state) {
  std::vector<Geometry::Polygon> polygons;
  std::vector<std::vector<std::vector<GLdouble>>> coordinates;
  for (int i = 0; i < polygon_count; ++i) {
    const double cx = 1000.0 * (i % 100), cy = 1000.0 * (i / 100);
    const std::vector<Geometry::Point_2D> rings[] = {ring(cx, cy, 400, outer_vertices, false),
                                                     ring(cx + 50, cy, 150, hole_vertices, true)};
    Geometry::Polygon polygon;
    std::vector<std::vector<GLdouble>> paths;
    for (const auto& path : rings) {
      polygon.start_path(path[0].x, path[0].y);
      for (std::size_t k = 1; k < path.size(); ++k) polygon.line_to(path[k].x, path[k].y);
      std::vector<GLdouble> xyz;
      for (const auto& p : path) xyz.insert(xyz.end(), {p.x, p.y, 0.0});
      paths.push_back(std::move(xyz));
    }
    polygons.push_back(std::move(polygon));
    coordinates.push_back(std::move(paths));
  }
  auto buffer = Graphic_buffer::create(nullptr, HAL::Buffer_type::index_32, Graphic_buffer_update_mode::deferred);
  auto pattern = Texture_glyph::create("pattern", 8, 8);
  pattern->width = 8;
  pattern->height = 8;
  const Cim_rasterizer::Color_RGBA color(10, 20, 30, 255);
  Direct_glu peer;

  int engine_index = 0, peer_index = 0;
  std::size_t sink = 0;
  Bench::side_by_side(
      state,
      [&] {
        const Geometry::Polygon& polygon = polygons[std::size_t(engine_index)];
        const double cx = 1000.0 * (engine_index % 100), cy = 1000.0 * (engine_index / 100);
        auto area = Area_sequence::create(nullptr, Geometry::Point_2D(cx, cy), -1, Sequence::Z_order(0, engine_index, 0),
                                          color, unsigned(engine_index), outer_vertices + hole_vertices);
        area->set_use_index_buffer(true);
        area->add_fill(buffer->tessellator(), polygon, pattern, 0, color, 1, 1);
        sink += area->vertex_list().m_indices.size();
        engine_index = (engine_index + 1) % polygon_count;
      },
      [&] {
        sink += peer.tessellate(coordinates[std::size_t(peer_index)]);
        peer_index = (peer_index + 1) % polygon_count;
      },
      polygon_count);
  benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_fill_tessellation)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
