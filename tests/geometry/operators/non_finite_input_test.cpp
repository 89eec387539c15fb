// The operators given a polyline or polygon with a vertex that is not
// finite: each call that failed as an internal error now names the input.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/cut/operator_cut.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Shared = std::shared_ptr<Geometry>;

// A star of 24 vertices around the origin (radii 6 and 10), enough for the
// quad tree of an accelerated polygon, with the x or y of one vertex
// replaced.
template <class Multipath>
std::shared_ptr<Multipath> star(int vertex, bool y, double value) {
  auto g = std::make_shared<Multipath>();
  for (int i = 0; i < 24; ++i) {
    const double a = 2 * 3.141592653589793 * i / 24, r = i % 2 ? 10 : 6;
    if (i == 0)
      g->start_path(r * std::cos(a), r * std::sin(a));
    else
      g->line_to(r * std::cos(a), r * std::sin(a));
  }
  Point_2D p = g->get_xy(vertex);
  (y ? p.y : p.x) = value;
  g->set_xy(vertex, p);
  return g;
}

TEST(Operators, non_finite_vertex_fails_as_bad_input_not_internal_error) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Shared polygon_x = star<Polygon>(1, false, nan), polygon_y = star<Polygon>(12, true, nan);
  const Shared polyline_x = star<Polyline>(1, false, nan);
  auto square = std::make_shared<Polygon>();
  square->add_envelope(Envelope_2D(-5, -5, 5, 5), false);
  auto cutter = std::make_shared<Polyline>();
  cutter->start_path(-20, 0.1);
  cutter->line_to(20, 0.1);

  const std::function<void(const Shared&)> buffer = [](const Shared& g) {
    Operator_buffer::local()->execute(g, nullptr, 1.0, nullptr);
  };
  const std::function<void(const Shared&)> shrink = [](const Shared& g) {
    Operator_buffer::local()->execute(g, nullptr, -1.0, nullptr);
  };
  const auto accelerate = [&](Geometry_acceleration_degree degree) {
    return std::function<void(const Shared&)>([degree](const Shared& g) {
      const std::unique_ptr<Geometry> copy(g->clone());
      Operator_contains::local()->accelerate_geometry(*copy, nullptr, degree);
    });
  };
  const std::function<void(const Shared&)> difference = [&](const Shared& g) {
    Operator_difference::local()->execute(g, square, nullptr, nullptr);
  };
  const std::function<void(const Shared&)> overlaps = [&](const Shared& g) {
    Operator_overlaps::local()->execute(*g, *square, nullptr, nullptr);
  };
  const std::function<void(const Shared&)> cut = [&](const Shared& g) {
    const auto parts = Operator_cut::local()->execute(false, *g, *cutter, nullptr, nullptr);
    while (parts->next()) {
    }
  };
  const std::function<void(const Shared&)> simplify = [](const Shared& g) {
    Operator_simplify::local()->execute(g, nullptr, true, nullptr);
  };
  const std::function<void(const Shared&)> simplify_OGC = [](const Shared& g) {
    Operator_simplify_OGC::local()->execute(g, nullptr, true, nullptr);
  };

  const struct {
    const char* what;
    std::function<void(const Shared&)> call;
    Shared input;
  } cases[] = {
      {"buffer", buffer, polygon_x},
      {"buffer inwards", shrink, polygon_y},
      {"accelerate medium", accelerate(acceleration_medium), polygon_x},
      {"accelerate high", accelerate(acceleration_high), polygon_x},
      {"difference", difference, polygon_x},
      {"difference of a polyline", difference, polyline_x},
      {"overlaps", overlaps, polygon_x},
      {"cut", cut, polygon_x},
      {"cut of a polyline", cut, polyline_x},
      {"simplify", simplify, polygon_y},
      {"simplify OGC", simplify_OGC, polygon_y},
      {"simplify OGC of a polyline", simplify_OGC, polyline_x},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expect_throw_with_message<std::invalid_argument>([&] { c.call(c.input); }, "NAN xy coordinates are not allowed");
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
