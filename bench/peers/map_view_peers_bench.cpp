// Map-to-screen and screen-to-map conversion of 10^6 points through the
// world transform of a rotated view against a hand-written 2x3 affine loop
// whose coefficients are worked out from the same centre, anchor, resolution
// and rotation. Both sides write to their own output array. Counters: engine_ns
// and peer_ns per call (all 10^6 points), ratio = engine / peer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/numeric_constants.h"
#include "map_renderer/view/display_properties.h"

namespace {

using namespace Kaldo_pelltide;
using Geometry::Point_2D;

constexpr int point_count = 1000000;

// A 1280 x 720 window on a view centred on (4.2e5, 5.1e6) at 1:25 000 (96 dpi,
// metres), turned by 33 degrees.
const Point_2D center(420000.0, 5100000.0);
constexpr double scale = 25000.0;
constexpr double rotation = 33.0;
constexpr int width = 1280, height = 720;
constexpr int pixels_per_inch = 96;
constexpr double inches_per_unit = 39.37;

struct Affine {
  double xx, xy, xd, yx, yy, yd;
};

// pixel = R(rotation) (p - centre) / u + anchor, written out by hand.
Affine hand_map_to_display() {
  const double u = scale / (inches_per_unit * pixels_per_inch);
  const double c = std::cos(rotation * Common::radians_per_degree), s = std::sin(rotation * Common::radians_per_degree);
  const double ax = width * 0.5, ay = height * 0.5;
  return {c / u, -s / u, ax - (c * center.x - s * center.y) / u, s / u, c / u, ay - (s * center.x + c * center.y) / u};
}

// p = R(-rotation) (pixel - anchor) u + centre.
Affine hand_display_to_map() {
  const double u = scale / (inches_per_unit * pixels_per_inch);
  const double c = std::cos(rotation * Common::radians_per_degree), s = std::sin(rotation * Common::radians_per_degree);
  const double ax = width * 0.5, ay = height * 0.5;
  return {c * u, s * u, center.x - (c * ax + s * ay) * u, -s * u, c * u, center.y - (-s * ax + c * ay) * u};
}

void apply(const Affine& t, const std::vector<Point_2D>& in, std::vector<Point_2D>& out) {
  for (std::size_t i = 0; i < in.size(); ++i) {
    out[i].x = t.xx * in[i].x + t.xy * in[i].y + t.xd;
    out[i].y = t.yx * in[i].x + t.yy * in[i].y + t.yd;
  }
}

std::vector<Point_2D> random_points(double x0, double y0, double w, double h) {
  std::mt19937_64 random(46);
  std::uniform_real_distribution<double> ux(x0, x0 + w), uy(y0, y0 + h);
  std::vector<Point_2D> points(point_count);
  for (Point_2D& p : points) p = Point_2D(ux(random), uy(random));
  return points;
}

// Both sides must agree before they are timed.
void check_same(const std::vector<Point_2D>& a, const std::vector<Point_2D>& b, double tolerance) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::fabs(a[i].x - b[i].x) > tolerance || std::fabs(a[i].y - b[i].y) > tolerance) {
      std::fprintf(stderr, "point %zu differs: (%.17g, %.17g) against (%.17g, %.17g)\n", i, a[i].x, a[i].y, b[i].x,
                   b[i].y);
      std::abort();
    }
  }
}

std::shared_ptr<Map_renderer::Display_properties> make_view() {
  return Map_renderer::Display_properties::create(inches_per_unit, center, scale, rotation, width, height,
                                                  pixels_per_inch);
}

// One direction of the view's conversion against the hand-written affine map
// of the same direction, on the same points; the results are compared first.
template <class Convert>
void convert_side_by_side(benchmark::State& state, const std::vector<Point_2D>& in, const Affine& peer,
                          Convert&& convert) {
  std::vector<Point_2D> engine_out(point_count), peer_out(point_count);
  convert(in.data(), engine_out.data());
  apply(peer, in, peer_out);
  check_same(engine_out, peer_out, 1e-6);
  Bench::side_by_side(
      state,
      [&] {
        convert(in.data(), engine_out.data());
        benchmark::DoNotOptimize(engine_out.data());
        benchmark::ClobberMemory();
      },
      [&] {
        apply(peer, in, peer_out);
        benchmark::DoNotOptimize(peer_out.data());
        benchmark::ClobberMemory();
      });
}

void BM_map_to_display(benchmark::State& state) {
  const auto view = make_view();
  convert_side_by_side(state, random_points(center.x - 5000, center.y - 3000, 10000, 6000), hand_map_to_display(),
                       [&](const Point_2D* in, Point_2D* out) { view->map_to_display(in, out, point_count); });
}
BENCHMARK(BM_map_to_display)->Unit(benchmark::kMillisecond);

void BM_display_to_map(benchmark::State& state) {
  const auto view = make_view();
  convert_side_by_side(state, random_points(0, 0, width, height), hand_display_to_map(),
                       [&](const Point_2D* in, Point_2D* out) { view->display_to_map(in, out, point_count); });
}
BENCHMARK(BM_display_to_map)->Unit(benchmark::kMillisecond);

}  // namespace
