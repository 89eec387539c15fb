// The predicates and the simplicity test against GEOS on the planar layouts
// whose cost depends on more than the vertex count (bench/inputs/
// planar_layouts.h), side by side in one process through the operator
// factory, at 10^3 to 10^5 vertices: contains, touches and relate of the
// same pair (a polygon and the half of it that shares its boundary; two
// toothed rings crossing at every tooth; two thin strips), touches of the
// strips read from WKB with and without import_non_trusted (GEOS reading the
// same records), and the forced feature simplicity test beside GEOSisValid
// (a toothed ring, a strip, a fractal coast, a square with star holes, a
// random walk as a polyline). The relate rows ask the matrix GEOS computes;
// none of the operands is accelerated or prepared. Counters: engine_ns,
// peer_ns and ratio = engine / peer (bench/peers/side_by_side.h).
#include <geos_c.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/inputs/geometry_inputs.h"
#include "bench/inputs/planar_layouts.h"
#include "bench/peers/geos_peer.h"
#include "bench/peers/side_by_side.h"
#include "geometry/formats/ogc_flags.h"
#include "geometry/formats/wkb/operator_export_to_wkb.h"
#include "geometry/formats/wkb/operator_import_from_wkb.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide::Geometry;
namespace Bench = Kaldo_pelltide::Bench;
using Bench::geos;
using Bench::Geos_geometry;

enum class Layout { half_shared, crossing, strips };

// The two operands of a layout, n vertices in all of the first.
std::pair<std::vector<Point_2D>, std::vector<Point_2D>> operands(Layout layout, int n) {
  switch (layout) {
    case Layout::half_shared: {
      auto pair = Bench::half_shared_pair(n / 2);
      return pair;
    }
    case Layout::crossing:
      return {Bench::overlay_operand(n, 0), Bench::overlay_operand(n, 1)};
    case Layout::strips:
      return {Bench::strip_operand(n, 0, false), Bench::strip_operand(n, 1, false)};
  }
  return {};
}

enum class Question { contains, touches, relate };

struct Pair {
  Pair(Layout layout, int n) {
    const auto rings = operands(layout, n);
    a = Bench::make_polygon(rings.first);
    b = Bench::make_polygon(rings.second);
    ga = Bench::geos_polygon(rings.first);
    gb = Bench::geos_polygon(rings.second);
    char* m = GEOSRelate_r(geos(), ga.get(), gb.get());
    matrix = m;
    GEOSFree_r(geos(), m);
  }
  std::shared_ptr<Polygon> a, b;
  Geos_geometry ga, gb;
  std::string matrix;
};

void predicate(benchmark::State& state, Layout layout, Question question) {
  const Pair pair(layout, int(state.range(0)));
  const Geometry &a = *pair.a, &b = *pair.b;
  const GEOSGeometry *ga = pair.ga.get(), *gb = pair.gb.get();
  std::function<bool()> engine;
  std::function<char()> peer;
  if (question == Question::contains) {
    engine = [&] { return Operator_contains::local()->execute(a, b, nullptr, nullptr); };
    peer = [&] { return GEOSContains_r(geos(), ga, gb); };
  } else if (question == Question::touches) {
    engine = [&] { return Operator_touches::local()->execute(a, b, nullptr, nullptr); };
    peer = [&] { return GEOSTouches_r(geos(), ga, gb); };
  } else {
    engine = [&] { return Operator_relate::local()->execute(a, b, nullptr, pair.matrix, nullptr); };
    peer = [&] { return GEOSRelatePattern_r(geos(), ga, gb, pair.matrix.c_str()); };
  }
  bool engine_answer = false;
  char peer_answer = 0;
  Bench::side_by_side(
      state, [&] { benchmark::DoNotOptimize(engine_answer = engine()); },
      [&] { benchmark::DoNotOptimize(peer_answer = peer()); });
  if (engine_answer != (peer_answer == 1)) state.SkipWithError("the engine and GEOS disagree");
  state.SetLabel(pair.matrix);
}

void contains_half_shared(benchmark::State& s) { predicate(s, Layout::half_shared, Question::contains); }
void relate_half_shared(benchmark::State& s) { predicate(s, Layout::half_shared, Question::relate); }
void touches_half_shared(benchmark::State& s) { predicate(s, Layout::half_shared, Question::touches); }
void touches_crossing(benchmark::State& s) { predicate(s, Layout::crossing, Question::touches); }
void relate_crossing(benchmark::State& s) { predicate(s, Layout::crossing, Question::relate); }
void touches_strips(benchmark::State& s) { predicate(s, Layout::strips, Question::touches); }
void relate_strips(benchmark::State& s) { predicate(s, Layout::strips, Question::relate); }

// Touches of the strips as a caller holding WKB records asks it: both read
// (the engine with the given import flags), then the predicate.
void touches_strips_read(benchmark::State& state, int import_flags) {
  const int n = int(state.range(0));
  const std::shared_ptr<Polygon> a = Bench::make_polygon(Bench::strip_operand(n, 0, false));
  const std::shared_ptr<Polygon> b = Bench::make_polygon(Bench::strip_operand(n, 1, false));
  const std::shared_ptr<Byte_buffer> wa = Operator_export_to_WKB::local()->execute(0, *a, nullptr);
  const std::shared_ptr<Byte_buffer> wb = Operator_export_to_WKB::local()->execute(0, *b, nullptr);
  GEOSWKBReader* reader = GEOSWKBReader_create_r(geos());
  const auto geos_read = [&](const Byte_buffer& w) {
    return Geos_geometry(GEOSWKBReader_read_r(geos(), reader, reinterpret_cast<const unsigned char*>(w.data()),
                                              static_cast<size_t>(w.size())));
  };
  const auto import = Operator_import_from_WKB::local();
  const auto any_type = static_cast<Geometry::Geometry_type>(0);
  bool engine_answer = false;
  char peer_answer = 0;
  Bench::side_by_side(
      state,
      [&] {
        const std::shared_ptr<Geometry> ra = import->execute(import_flags, any_type, *wa, nullptr);
        const std::shared_ptr<Geometry> rb = import->execute(import_flags, any_type, *wb, nullptr);
        engine_answer = Operator_touches::local()->execute(*ra, *rb, nullptr, nullptr);
        benchmark::DoNotOptimize(engine_answer);
      },
      [&] {
        const Geos_geometry ra = geos_read(*wa), rb = geos_read(*wb);
        peer_answer = GEOSTouches_r(geos(), ra.get(), rb.get());
        benchmark::DoNotOptimize(peer_answer);
      });
  GEOSWKBReader_destroy_r(geos(), reader);
  if (engine_answer != (peer_answer == 1)) state.SkipWithError("the engine and GEOS disagree");
}

void touches_strips_read_trusted(benchmark::State& s) { touches_strips_read(s, 0); }
void touches_strips_read_non_trusted(benchmark::State& s) { touches_strips_read(s, int(import_non_trusted)); }

enum class Shape { toothed_ring, strip, fractal_coast, star_holes, random_walk };

// The forced feature simplicity test of a shape of about n vertices against
// GEOSisValid of it.
void simplicity(benchmark::State& state, Shape shape) {
  const int n = int(state.range(0));
  std::shared_ptr<Geometry> g;
  Geos_geometry peer;
  const auto ring = [&](const std::vector<Point_2D>& r) {
    g = Bench::make_polygon(r);
    peer = Bench::geos_polygon(r);
  };
  switch (shape) {
    case Shape::toothed_ring:
      ring(Bench::overlay_operand(n, 0));
      break;
    case Shape::strip:
      ring(Bench::strip_operand(n, 0, false));
      break;
    case Shape::fractal_coast:
      ring(Bench::fractal_coast(n));
      break;
    case Shape::star_holes: {
      // Stars of 12 vertices: n / 12 holes in the square.
      const Bench::Rings rings = Bench::stars_on_a_grid(std::max(1, n / 12), true);
      g = Bench::make_polygon_of(rings);
      std::vector<GEOSGeometry*> holes;
      for (size_t i = 1; i < rings.size(); ++i)
        holes.push_back(GEOSGeom_createLinearRing_r(geos(), Bench::geos_sequence(rings[i], true)));
      peer.reset(GEOSGeom_createPolygon_r(geos(),
                                          GEOSGeom_createLinearRing_r(geos(), Bench::geos_sequence(rings[0], true)),
                                          holes.data(), unsigned(holes.size())));
      break;
    }
    case Shape::random_walk: {
      const std::vector<Point_2D> walk = Bench::random_walk(n);
      g = Bench::make_polyline(walk);
      peer = Bench::geos_line_string(walk);
      break;
    }
  }
  const auto simplify = Operator_simplify::local();
  bool engine_answer = false;
  char peer_answer = 0;
  Bench::side_by_side(
      state,
      [&] {
        engine_answer = simplify->is_simple_as_feature(*g, nullptr, true, nullptr, nullptr);
        benchmark::DoNotOptimize(engine_answer);
      },
      [&] {
        peer_answer = GEOSisValid_r(geos(), peer.get());
        benchmark::DoNotOptimize(peer_answer);
      });
  if (engine_answer != (peer_answer == 1)) state.SkipWithError("the engine and GEOS disagree");
}

void simple_toothed_ring(benchmark::State& s) { simplicity(s, Shape::toothed_ring); }
void simple_strip(benchmark::State& s) { simplicity(s, Shape::strip); }
void simple_fractal_coast(benchmark::State& s) { simplicity(s, Shape::fractal_coast); }
void simple_star_holes(benchmark::State& s) { simplicity(s, Shape::star_holes); }
void simple_random_walk(benchmark::State& s) { simplicity(s, Shape::random_walk); }

#define PELLTIDE_LAYOUT_SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)
BENCHMARK(contains_half_shared) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(relate_half_shared) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(touches_half_shared) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(touches_crossing) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(relate_crossing) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(touches_strips) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(relate_strips) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(touches_strips_read_trusted) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(touches_strips_read_non_trusted) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(simple_toothed_ring) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(simple_strip) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(simple_fractal_coast) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(simple_star_holes) PELLTIDE_LAYOUT_SIZES;
BENCHMARK(simple_random_walk) PELLTIDE_LAYOUT_SIZES;

}  // namespace
