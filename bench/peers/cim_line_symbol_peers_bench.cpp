// A dashed line symbol with markers along the line over a polyline of 10^6
// vertices, against a hand-written floor: a loop that sums the line's length
// (the along-line placement fits its template to it), then walks the same
// vertices once and writes the same dash end points and marker
// transformations into preallocated arrays. The engine side draws through the
// traversal (Symbol_draw_helper::draw with a helper whose primitives write the
// same arrays), and, beside it, pulls the two operators' cursors directly.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/polyline.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Geo = Kaldo_pelltide::Geometry;
using namespace Kaldo_pelltide::Cim_rasterizer;

constexpr int k_vertices = 1000000;
constexpr double k_dash = 6, k_gap = 3, k_marker_step = 20;

// A zigzag of unit steps in x with pseudo-random heights below 1.
std::shared_ptr<Geo::Polyline> long_line() {
  std::vector<Geo::Point_2D> points(k_vertices);
  unsigned state = 12345;
  for (int i = 0; i < k_vertices; ++i) {
    state = state * 1103515245u + 12345u;
    points[i] = Geo::Point_2D(i, double(state >> 16 & 0x3FF) / 1024.0);
  }
  auto line = std::make_shared<Geo::Polyline>();
  line->add_path(points.data(), k_vertices, true);
  return line;
}

// Where both sides write: two points per dash, six numbers per marker.
struct Output {
  std::vector<Geo::Point_2D> dash_ends;
  std::vector<double> markers;
  size_t dash_count = 0, marker_count = 0;
  explicit Output(double length)
      : dash_ends(2 * size_t(length / (k_dash + k_gap) + 4)), markers(6 * size_t(length / k_marker_step * 1.1 + 4)) {}
  void dash(const Geo::Point_2D& from, const Geo::Point_2D& to) {
    dash_ends[2 * dash_count] = from;
    dash_ends[2 * dash_count + 1] = to;
    ++dash_count;
  }
  void marker(double xx, double xy, double xd, double yx, double yy, double yd) {
    double* m = &markers[6 * marker_count++];
    m[0] = xx, m[1] = xy, m[2] = xd, m[3] = yx, m[4] = yy, m[5] = yd;
  }
};

std::shared_ptr<Geometric_effect> dashes() {
  auto effect = std::make_shared<Geometric_effect>();
  effect->set_type(14);
  effect->set_as_double_array(0, {k_dash, k_gap});
  effect->set_as_integer(1, 0);  // NoConstraint
  return effect;
}

std::shared_ptr<Marker_placement> along_line() {
  auto placement = std::make_shared<Marker_placement>();
  placement->set_type(100);
  placement->set_as_double_array(0, {k_marker_step});
  placement->set_as_integer(1, 3);  // NoConstraint
  placement->set_as_boolean(3, true);
  return placement;
}

std::shared_ptr<Symbol> line_symbol() {
  auto stroke = std::make_shared<Stroke_layer>();
  stroke->set_stroke(std::make_shared<Stroke>(1.5, Color_RGBA(0, 0, 0, 255), Cap_type::butt, Join_type::miter));
  stroke->add_effect(dashes());
  auto markers = std::make_shared<Marker_layer>();
  markers->set_marker(std::make_shared<Simple_marker>());
  markers->set_marker_placement(along_line());
  auto symbol = std::make_shared<Symbol>();
  symbol->add_layer(stroke);
  symbol->add_layer(markers);
  return symbol;
}

// Writes the first and last point of every stroke and the placement of
// every marker; draws nothing else.
class Writing_helper final : public Symbol_draw_helper {
 public:
  explicit Writing_helper(Output& out) : out_(out) {}
  void draw_solid_fill(const Geo::Multi_path&, Color_RGBA) override {}
  void draw_stroke(const Geo::Multi_path& path, double, Cap_type, Join_type, Color_RGBA) override {
    out_.dash(path.get_xy(0), path.get_xy(path.get_path_end(0) - 1));
  }
  void draw_text(const std::string&, const Font_info&, const Text_info&, const Placement&) override {}
  void draw_image(const std::shared_ptr<Image>&, const Placement&) override {}
  void draw_marker(const std::shared_ptr<Marker>&, const Geo::Point_2D& p, const Geo::Transformation_2D& t) override {
    out_.marker(t.xx, t.xy, p.x + t.xd, t.yx, t.yy, p.y + t.yd);
  }

 private:
  Output& out_;
};

// The floor: the same dashes (pattern from the start, unfitted) and markers
// (every step × the fitting ratio, turned to the segment) in one walk.
void floor_loop(const std::vector<Geo::Point_2D>& v, Output& out) {
  double length = 0;
  for (size_t i = 1; i < v.size(); ++i) {
    const double dx = v[i].x - v[i - 1].x, dy = v[i].y - v[i - 1].y;
    length += std::sqrt(dx * dx + dy * dy);
  }
  const double repeats = std::floor(length / k_marker_step + 0.5);
  const double step = length / (repeats * k_marker_step);
  out.dash_count = out.marker_count = 0;
  double accumulated = 0, next_dash = k_dash, next_marker = 0;
  bool in_dash = true;
  Geo::Point_2D dash_start = v[0];
  for (size_t i = 1; i < v.size(); ++i) {
    const Geo::Point_2D a = v[i - 1], b = v[i];
    const double dx = b.x - a.x, dy = b.y - a.y, l = std::sqrt(dx * dx + dy * dy), end = accumulated + l;
    while (next_dash <= end) {
      const double t = (next_dash - accumulated) / l;
      const Geo::Point_2D p(a.x + dx * t, a.y + dy * t);
      if (in_dash) out.dash(dash_start, p);
      else dash_start = p;
      next_dash += in_dash ? k_gap : k_dash;
      in_dash = !in_dash;
    }
    const double c = dx / l, s = dy / l;
    while (next_marker <= end + 1e-4) {
      const double t = (next_marker - accumulated) / l;
      out.marker(c, -s, a.x + dx * t, s, c, a.y + dy * t);
      next_marker += k_marker_step * step;
    }
    accumulated = end;
  }
  if (in_dash) out.dash(dash_start, v.back());
}

void BM_dashed_line_with_markers(benchmark::State& state) {
  const std::shared_ptr<Geo::Polyline> line = long_line();
  const std::vector<Geo::Point_2D> vertices = line->get_coordinates_2D();
  const std::shared_ptr<Symbol> symbol = line_symbol();
  Output engine_out(line->calculate_length_2D()), floor_out(line->calculate_length_2D());
  Writing_helper helper(engine_out);
  Bench::side_by_side(
      state,
      [&] {
        engine_out.dash_count = engine_out.marker_count = 0;
        helper.draw(symbol, line);
        benchmark::DoNotOptimize(engine_out.markers.data());
      },
      [&] {
        floor_loop(vertices, floor_out);
        benchmark::DoNotOptimize(floor_out.markers.data());
      });
  state.counters["dashes"] = double(engine_out.dash_count);
  state.counters["markers"] = double(engine_out.marker_count);
  if (engine_out.dash_count != floor_out.dash_count || engine_out.marker_count != floor_out.marker_count)
    state.SkipWithError("the engine and the floor disagree");
}
BENCHMARK(BM_dashed_line_with_markers)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The two operators alone, pulled through their cursors as execute returns them.
void BM_dash_and_along_line_operators(benchmark::State& state) {
  const std::shared_ptr<Geo::Polyline> line = long_line();
  const std::vector<Geo::Point_2D> vertices = line->get_coordinates_2D();
  const std::shared_ptr<Geometric_effect> effect = dashes();
  const std::shared_ptr<Marker_placement> placement = along_line();
  Output engine_out(line->calculate_length_2D()), floor_out(line->calculate_length_2D());
  Bench::side_by_side(
      state,
      [&] {
        engine_out.dash_count = engine_out.marker_count = 0;
        const std::shared_ptr<Geo::Geometry_cursor> dashed = effect->execute(line, 1.0);
        while (const std::shared_ptr<Geo::Geometry> g = dashed->next()) {
          const auto& path = static_cast<const Geo::Multi_path&>(*g);
          engine_out.dash(path.get_xy(0), path.get_xy(path.get_path_end(0) - 1));
        }
        const std::shared_ptr<Transformation_cursor> placed = placement->execute(line, 1.0);
        while (const std::shared_ptr<Geo::Transformation_2D> t = placed->next())
          engine_out.marker(t->xx, t->xy, t->xd, t->yx, t->yy, t->yd);
        benchmark::DoNotOptimize(engine_out.markers.data());
      },
      [&] {
        floor_loop(vertices, floor_out);
        benchmark::DoNotOptimize(floor_out.markers.data());
      });
  if (engine_out.dash_count != floor_out.dash_count || engine_out.marker_count != floor_out.marker_count)
    state.SkipWithError("the engine and the floor disagree");
}
BENCHMARK(BM_dash_and_along_line_operators)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
