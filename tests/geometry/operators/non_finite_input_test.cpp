// The operators given a polyline or polygon with a vertex that is not
// finite, or finite but beyond the range the topology engine computes with:
// each call that failed as an internal error now names the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/operators/auto_complete/operator_auto_complete.h"
#include "geometry/operators/boundary/operator_boundary.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/convex_hull/operator_convex_hull.h"
#include "geometry/operators/cut/operator_cut.h"
#include "geometry/operators/densify/operator_densify.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/operators/extend/operator_extend.h"
#include "geometry/operators/generalize/operator_generalize.h"
#include "geometry/operators/geodetic/buffer/operator_geodesic_buffer.h"
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"
#include "geometry/operators/label_point/operator_label_point.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_relate.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/operators/reshape/operator_reshape.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/operators/sub_curve/operator_sub_curve.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using Shared = std::shared_ptr<Geometry>;
using Call = std::function<void(const Shared&)>;

// The refusal of a vertex beyond the range, word for word.
constexpr const char* beyond_the_limit =
    "Geometry_exception 2 bad_argument: a vertex lies beyond the coordinate limit: |x| and |y| of lines and areas "
    "may not exceed 2^510 (about 3.35e153)";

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

// Each operator's call on its input g, by name, with a square and a cutter
// across the star as the other operand.
std::map<std::string, Call> operator_calls() {
  auto square = std::make_shared<Polygon>();
  square->add_envelope(Envelope_2D(-5, -5, 5, 5), false);
  auto cutter = std::make_shared<Polyline>();
  cutter->start_path(-20, 0.1);
  cutter->line_to(20, 0.1);
  const auto accelerate = [](Geometry_acceleration_degree degree) {
    return [degree](const Shared& g) {
      const std::unique_ptr<Geometry> copy(g->clone());
      Operator_contains::local()->accelerate_geometry(*copy, nullptr, degree);
    };
  };
  return {
      {"buffer", [](const Shared& g) { Operator_buffer::local()->execute(g, nullptr, 1.0, nullptr); }},
      {"buffer inwards", [](const Shared& g) { Operator_buffer::local()->execute(g, nullptr, -1.0, nullptr); }},
      {"accelerate medium", accelerate(acceleration_medium)},
      {"accelerate high", accelerate(acceleration_high)},
      {"union", [=](const Shared& g) { Operator_union::local()->execute(g, square, nullptr, nullptr); }},
      {"intersection", [=](const Shared& g) { Operator_intersection::local()->execute(g, g, nullptr, nullptr); }},
      {"difference", [=](const Shared& g) { Operator_difference::local()->execute(g, square, nullptr, nullptr); }},
      {"symmetric difference",
       [=](const Shared& g) { Operator_symmetric_difference::local()->execute(square, g, nullptr, nullptr); }},
      {"overlaps", [=](const Shared& g) { Operator_overlaps::local()->execute(*g, *square, nullptr, nullptr); }},
      {"touches", [=](const Shared& g) { Operator_touches::local()->execute(*g, *square, nullptr, nullptr); }},
      {"cut",
       [=](const Shared& g) {
         const auto parts = Operator_cut::local()->execute(false, *g, *cutter, nullptr, nullptr);
         while (parts->next()) {
         }
       }},
      {"reshape",
       [=](const Shared& g) {
         Operator_reshape::local()->execute(static_cast<const Multi_path&>(*g), *cutter, nullptr, nullptr);
       }},
      {"simplify", [](const Shared& g) { Operator_simplify::local()->execute(g, nullptr, true, nullptr); }},
      {"simplify OGC", [](const Shared& g) { Operator_simplify_OGC::local()->execute(g, nullptr, true, nullptr); }},
  };
}

TEST(Operators, non_finite_vertex_fails_as_bad_input_not_internal_error) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Shared polygon_x = star<Polygon>(1, false, nan), polygon_y = star<Polygon>(12, true, nan);
  const Shared polyline_x = star<Polyline>(1, false, nan);
  const auto calls = operator_calls();
  const struct {
    const char* call;
    Shared input;
  } cases[] = {
      {"buffer", polygon_x},
      {"buffer inwards", polygon_y},
      {"accelerate medium", polygon_x},
      {"accelerate high", polygon_x},
      {"difference", polygon_x},
      {"difference", polyline_x},
      {"overlaps", polygon_x},
      {"cut", polygon_x},
      {"cut", polyline_x},
      {"simplify", polygon_y},
      {"simplify OGC", polygon_y},
      {"simplify OGC", polyline_x},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + (c.input == polyline_x ? " of a polyline" : ""));
    expect_throw_with_message<std::invalid_argument>([&] { calls.at(c.call)(c.input); },
                                                     "NAN xy coordinates are not allowed");
  }
}

// Coordinates near ±1e308 are finite, but their differences, squared lengths
// and cross products are not: cracking found no point where its test said
// two segments meet and failed as an internal error. Every operator that
// cracks its input refuses them as a bad argument. The ring is the one of
// military control points "…;-1e308,1e308;…" (0, -1e308 to 1e308, 88 to
// -1e308, 0); the stars' far vertices keep the buffer's extent within the
// area it computes, so that its topology refuses them, not its own check.
TEST(Operators, vertex_beyond_the_computable_range_fails_as_bad_argument) {
  const std::vector<Point_2D> ring = {{200, 0}, {-1, 1000}, {0, -1e308}, {1e308, 88}, {-1e308, 0}};
  const auto path_of = [&](std::shared_ptr<Multi_path> path) {
    path->start_path(ring[0]);
    for (size_t i = 1; i < ring.size(); ++i) path->line_to(ring[i]);
    return Shared(path);
  };
  const Shared polygon = path_of(std::make_shared<Polygon>()), polyline = path_of(std::make_shared<Polyline>());
  const double beyond = std::nextafter(Internal_utils::max_xy_magnitude, 1e308);
  const Shared far_x = star<Polygon>(1, false, 1e300), far_y = star<Polyline>(12, true, -beyond);
  const auto calls = operator_calls();
  const struct {
    const char* call;
    Shared input;
    const char* what;
  } cases[] = {
      {"simplify", polygon, "the control points' ring"},
      {"simplify OGC", polygon, "the control points' ring"},
      {"simplify OGC", polyline, "the control points' path"},
      {"intersection", polyline, "the control points' path"},
      {"difference", polygon, "the control points' ring"},
      {"symmetric difference", polygon, "the control points' ring"},
      {"overlaps", polygon, "the control points' ring"},
      {"touches", polyline, "the control points' path"},
      {"cut", polygon, "the control points' ring"},
      {"buffer", far_x, "a star with x = 1e300"},
      {"buffer inwards", far_x, "a star with x = 1e300"},
      {"simplify OGC", far_y, "a star polyline just beyond the range"},
      {"difference", far_y, "a star polyline just beyond the range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.call) + " of " + c.what);
    try {
      calls.at(c.call)(c.input);
      ADD_FAILURE() << "no exception";
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(Geometry_exception::bad_argument, e.reason) << e.what();
      EXPECT_STREQ(beyond_the_limit, e.what());
    }
  }
  // At the largest magnitude it takes, a bow tie from corner to corner is
  // cracked where its edges cross: two triangles of area L^2 meeting at 0, 0.
  const double l = Internal_utils::max_xy_magnitude;
  auto bow_tie = std::make_shared<Polygon>();
  bow_tie->start_path(-l, -l);
  for (const Point_2D& p : {Point_2D(l, l), Point_2D(l, -l), Point_2D(-l, l)}) bow_tie->line_to(p);
  const auto simplified = Operator_simplify::local()->execute(bow_tie, nullptr, true, nullptr);
  const auto& triangles = static_cast<const Polygon&>(*simplified);
  ASSERT_EQ(2, triangles.get_path_count());
  EXPECT_EQ(2 * l * l, triangles.calculate_area_2D());
  for (int i = 0; i < triangles.get_point_count(); ++i) {
    const Point_2D p = triangles.get_xy(i);
    EXPECT_TRUE((std::fabs(p.x) == l && std::fabs(p.y) == l) || (p.x == 0 && p.y == 0)) << p.x << " " << p.y;
  }
}

// The bow tie (-s, -s), (s, s), (s, -s), (-s, s) against the square (0, 0) to
// (10, 10) in Web Mercator: from s = 8e307 the tolerance of their envelope is
// infinite and contains answered true; between 2^510 and there the paths
// that crack refused and the envelope and raster paths answered. Every
// relation refuses a segment, polyline, polygon or envelope beyond the range
// before it takes any path; points and multipoints are only compared, and
// keep far coordinates.
TEST(Operators, relations_refuse_a_vertex_beyond_the_range_on_every_path) {
  const auto bow_tie = [](double s) {
    auto g = std::make_shared<Polygon>();
    g->start_path(-s, -s);
    for (const Point_2D& p : {Point_2D(s, s), Point_2D(s, -s), Point_2D(-s, s)}) g->line_to(p);
    return g;
  };
  const double limit = Internal_utils::max_xy_magnitude, inf = std::numeric_limits<double>::infinity();
  auto square = std::make_shared<Polygon>(), accelerated = std::make_shared<Polygon>();
  square->add_envelope(Envelope_2D(0, 0, 10, 10), false);
  accelerated->add_envelope(Envelope_2D(0, 0, 10, 10), false);
  const auto sr = Spatial_reference::create(3857);
  ASSERT_TRUE(Operator_contains::local()->accelerate_geometry(*accelerated, sr, acceleration_high));
  auto reaching = std::make_shared<Polyline>();
  reaching->start_path(5, 5);
  reaching->line_to(1e200, 5);
  auto far_points = std::make_shared<Multi_point>();
  far_points->add(5, 5);
  far_points->add(1e300, -1e300);

  const std::function<bool(const Geometry&, const Geometry&)> calls[] = {
      [&](const Geometry& a, const Geometry& b) { return Operator_contains::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_within::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_equals::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_disjoint::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_intersects::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_touches::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_crosses::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) { return Operator_overlaps::local()->execute(a, b, sr, nullptr); },
      [&](const Geometry& a, const Geometry& b) {
        return Operator_relate::local()->execute(a, b, sr, "T*****FF*", nullptr);
      },
      [&](const Geometry& a, const Geometry& b) {
        return Operator_relate::local()->execute(a, b, sr, "T*T******", nullptr);
      },
  };
  const char* const nan_xy = "NAN xy coordinates are not allowed";
  const struct {
    const char* what;
    Shared a, b;
    const char* refusal;  // null: answered
    bool disjoint;
  } cases[] = {
      {"the bow tie at 8e307, the square", bow_tie(8e307), square, beyond_the_limit, false},
      {"the square, the bow tie at 8e307", square, bow_tie(8e307), beyond_the_limit, false},
      {"the bow tie at 1e200, the square", bow_tie(1e200), square, beyond_the_limit, false},
      {"the bow tie just beyond the limit, the square", bow_tie(std::nextafter(limit, inf)), square, beyond_the_limit,
       false},
      {"a far segment, the square", std::make_shared<Line>(1e200, 0, 1e200, 1), square, beyond_the_limit, false},
      {"a polyline reaching far, the accelerated square", reaching, accelerated, beyond_the_limit, false},
      {"the square, a polygon with an infinite vertex", square, star<Polygon>(3, true, -inf), nan_xy, false},
      {"the bow tie at the limit, the square", bow_tie(limit), square, nullptr, false},
      {"a far point, the square", std::make_shared<Point>(1e300, 0), square, nullptr, true},
      {"far points, the square", far_points, square, nullptr, false},
      {"a far envelope, the square", std::make_shared<Envelope>(1e300, 1e300, 2e300, 2e300), square, beyond_the_limit,
       false},
      {"a far point, a far envelope", std::make_shared<Point>(1e300, 0),
       std::make_shared<Envelope>(1e300, 1e300, 2e300, 2e300), beyond_the_limit, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < std::size(calls); ++i) {
      SCOPED_TRACE("call " + std::to_string(i));
      std::string refusal;
      bool answer = false;
      try {
        answer = calls[i](*c.a, *c.b);
      } catch (const Geometry_exception& e) {
        refusal = e.what();
      } catch (const std::invalid_argument& e) {
        refusal = e.what();
      }
      EXPECT_EQ(c.refusal ? c.refusal : "", refusal);
      if (!c.refusal && i == 3) {
        EXPECT_EQ(c.disjoint, answer);
      }
    }
  }
  EXPECT_FALSE(Operator_contains::local()->execute(*bow_tie(1e6), *square, sr, nullptr));
}

// The bow tie's four kinds at scale s: the polygon (-s, -s), (s, s), (s, -s),
// (-s, s), the same path as a closed polyline, the envelope and the segment
// from (-s, -s) to (s, s).
Shared far_operand_of_kind(int kind, double s) {
  if (kind == 2) return std::make_shared<Envelope>(-s, -s, s, s);
  if (kind == 3) return std::make_shared<Line>(-s, -s, s, s);
  std::shared_ptr<Multi_path> g;
  if (kind == 0)
    g = std::make_shared<Polygon>();
  else
    g = std::make_shared<Polyline>();
  g->start_path(-s, -s);
  for (const Point_2D& p : {Point_2D(s, s), Point_2D(s, -s), Point_2D(-s, s)}) g->line_to(p);
  if (kind == 1) g->line_to(-s, -s);
  return g;
}

// The outline of any of the kinds as a polyline (closed rings closed), or as
// a polygon, for the operators that take only those.
std::shared_ptr<Multi_path> far_operand_outline(const Shared& g, bool polyline) {
  std::shared_ptr<Multi_path> outline;
  if (polyline)
    outline = std::make_shared<Polyline>();
  else
    outline = std::make_shared<Polygon>();
  const int type = g->get_geometry_type();
  if (type == Geometry::envelope) {
    outline->add_envelope(static_cast<const Envelope&>(*g), false);
  } else if (Geometry::is_segment(type)) {
    outline->add_segment(static_cast<const Segment&>(*g), true);
  } else {
    outline->add(static_cast<const Multi_path&>(*g), false);
  }
  if (polyline) static_cast<Multi_path_impl*>(outline->get_impl_())->open_all_paths_and_duplicate_start_vertex();
  return outline;
}

using Binary = std::function<Shared(const Shared&, const Shared&)>;
using Unary = std::function<Shared(const Shared&, double)>;

std::shared_ptr<Polyline> outline_polyline_of(const Shared& g) {
  return std::static_pointer_cast<Polyline>(far_operand_outline(g, true));
}
std::shared_ptr<Simple_geometry_cursor> cursor_over(const Shared& g) {
  return std::make_shared<Simple_geometry_cursor>(g);
}

// The operators that build or change lines and areas from two operands, by
// name, each with the spatial reference sr; the operands are turned into the
// kinds each takes (a polyline cutter, the outline to reshape …).

std::vector<std::pair<const char*, Binary>> binary_operators(const std::shared_ptr<Spatial_reference>& sr) {
  return std::vector<std::pair<const char*, Binary>>{
      {"union", [sr](const Shared& a, const Shared& b) { return Operator_union::local()->execute(a, b, sr, nullptr); }},
      {"intersection",
       [sr](const Shared& a, const Shared& b) { return Operator_intersection::local()->execute(a, b, sr, nullptr); }},
      {"difference",
       [sr](const Shared& a, const Shared& b) { return Operator_difference::local()->execute(a, b, sr, nullptr); }},
      {"symmetric difference",
       [sr](const Shared& a, const Shared& b) {
         return Operator_symmetric_difference::local()->execute(a, b, sr, nullptr);
       }},
      {"clip",
       [sr](const Shared& a, const Shared& b) {
         Envelope_2D box;
         b->query_envelope(box);
         return Operator_clip::local()->execute(a, box, sr, nullptr);
       }},
      {"cut",
       [sr](const Shared& a, const Shared& b) {
         return Operator_cut::local()->execute(false, *a, *outline_polyline_of(b), sr, nullptr)->next();
       }},
      {"reshape",
       [sr](const Shared& a, const Shared& b) {
         return Shared(Operator_reshape::local()->execute(*far_operand_outline(a, a->get_dimension() == 1),
                                                          *outline_polyline_of(b), sr, nullptr));
       }},
      {"extend",
       [sr](const Shared& a, const Shared& b) {
         return Operator_extend::local()->execute(*outline_polyline_of(a), *outline_polyline_of(b), sr, 0, nullptr);
       }},
      {"auto complete",
       [sr](const Shared& a, const Shared& b) {
         return Operator_auto_complete::local()
             ->execute(cursor_over(far_operand_outline(a, false)), cursor_over(outline_polyline_of(b)), sr, nullptr)
             ->next();
       }},
  };
}

// The same from one operand and a scale s (the length of a sub-curve, the
// densification step), and the proximity queries from the point (1, 1).
std::vector<std::pair<const char*, Unary>> unary_operators(const std::shared_ptr<Spatial_reference>& sr) {
  return std::vector<std::pair<const char*, Unary>>{
      {"buffer", [sr](const Shared& g, double) { return Operator_buffer::local()->execute(g, sr, 1.0, nullptr); }},
      {"offset",
       [sr](const Shared& g, double) {
         return Operator_offset::local()->execute(g, sr, 1.0, Operator_offset::join_round, 2, 0, nullptr);
       }},
      {"convex hull", [](const Shared& g, double) { return Operator_convex_hull::local()->execute(g, nullptr); }},
      {"simplify", [sr](const Shared& g, double) { return Operator_simplify::local()->execute(g, sr, true, nullptr); }},
      {"is simple",
       [sr](const Shared& g, double) {
         Operator_simplify::local()->is_simple_as_feature(*g, sr, true, nullptr, nullptr);
         return g;
       }},
      {"is simple OGC",
       [sr](const Shared& g, double) {
         Operator_simplify_OGC::local()->is_simple(*g, sr, true, nullptr, nullptr);
         return g;
       }},
      {"simplify OGC",
       [sr](const Shared& g, double) { return Operator_simplify_OGC::local()->execute(g, sr, true, nullptr); }},
      {"generalize",
       [](const Shared& g, double) { return Operator_generalize::local()->execute(g, 1.0, true, nullptr); }},
      {"densify", [](const Shared& g, double s) { return Operator_densify::local()->execute(g, s, 0, 0, nullptr); }},
      {"densify by length",
       [](const Shared& g, double s) { return Operator_densify_by_length::local()->execute(g, s, nullptr); }},
      {"boundary", [](const Shared& g, double) { return Operator_boundary::local()->execute(g, nullptr); }},
      {"label point", [](const Shared& g, double) { return Operator_label_point::local()->execute(g, nullptr); }},
      {"sub-curve",
       [](const Shared& g, double s) {
         return Shared(
             Operator_sub_curve::local()->get_sub_curve(far_operand_outline(g, g->get_dimension() == 1), 0, s, false));
       }},
      {"geodesic buffer",
       [sr](const Shared& g, double) {
         return Operator_geodesic_buffer::local()->execute(g, sr, Geodetic_curve::geodesic, 1000.0, NAN, false,
                                                           nullptr);
       }},
      {"geodetic densify",
       [sr](const Shared& g, double) {
         return Operator_geodetic_densify_by_length::local()->execute(g, 1e6, sr, Geodetic_curve::geodesic, nullptr);
       }},
      {"shape-preserving densify",
       [sr](const Shared& g, double) {
         return Operator_shape_preserving_densify::local()->execute(g, sr, 1e6, 0, 0, nullptr);
       }},
      {"nearest coordinate",
       [](const Shared& g, double) {
         Operator_proximity_2D::local()->get_nearest_coordinate(*g, Point_2D(1, 1), true, true);
         return g;
       }},
      {"nearest vertex",
       [](const Shared& g, double) {
         Operator_proximity_2D::local()->get_nearest_vertex(*g, Point_2D(1, 1));
         return g;
       }},
      {"nearest vertices",
       [](const Shared& g, double) {
         Operator_proximity_2D::local()->get_nearest_vertices(*g, Point_2D(1, 1), 10, 3);
         return g;
       }},
  };
}

// What a call gives: "" when it answers, else the refusal's text.
std::string refusal_text_of(const std::function<Shared()>& call) {
  try {
    call();
    return "";
  } catch (const Geometry_exception& e) {
    return e.what();
  } catch (const std::invalid_argument& e) {
    return e.what();
  }
}

// The four kinds beyond 2^510 answered wrongly: intersection with the square
// (0, 0)-(10, 10) the whole square, the polyline's buffer an empty polygon or
// "not_implemented", the union null without a word, the hull at 1e308 a
// polygon of two points. Every operator that builds or changes a line or an
// area refuses an operand beyond the limit, in either order, before any fast
// path, with the text of the relations; the limit itself and 10^6 answer as
// before, and distance answers at every scale.
TEST(Operators, every_operator_on_lines_and_areas_refuses_a_vertex_beyond_the_range) {
  const double limit = Internal_utils::max_xy_magnitude;
  const double scales[] = {1e6, limit, std::nextafter(limit, 1e308), 1e200, 8e307, 1e308};
  const auto sr = Spatial_reference::create(3857);
  const Shared square = std::make_shared<Polygon>();
  static_cast<Polygon&>(*square).add_envelope(Envelope_2D(0, 0, 10, 10), false);
  const auto unaries = unary_operators(sr);
  const auto binaries = binary_operators(sr);
  const char* const kinds[] = {"the bow tie", "its closed path", "the envelope", "the segment"};
  const std::string no_proximity = Geometry_exception(Geometry_exception::not_implemented).what();
  for (const double s : scales) {
    const bool beyond = s > limit;
    for (int kind = 0; kind < 4; ++kind) {
      SCOPED_TRACE(std::string(kinds[kind]) + " at " + std::to_string(s));
      const Shared far = far_operand_of_kind(kind, s);
      for (const auto& u : unaries) {
        SCOPED_TRACE(u.first);
        // A segment has no label point at any scale, an envelope or a segment
        // no nearest coordinate or vertex.
        const std::string name = u.first;
        std::string control = kind == 3 && name == "label point" ? "geometry is not supported" : "";
        if (kind >= 2 && name.compare(0, 7, "nearest") == 0) control = no_proximity;
        EXPECT_EQ(beyond ? beyond_the_limit : control, refusal_text_of([&] { return u.second(far, s); }));
      }
      for (const auto& b : binaries) {
        SCOPED_TRACE(b.first);
        EXPECT_EQ(beyond ? beyond_the_limit : "", refusal_text_of([&] { return b.second(far, square); }));
        EXPECT_EQ(beyond ? beyond_the_limit : "", refusal_text_of([&] { return b.second(square, far); }));
      }
      EXPECT_EQ(0.0, Operator_distance::local()->execute(*far, *square, nullptr));
      EXPECT_EQ(0.0, Operator_distance::local()->execute(*square, *far, nullptr));
    }
  }
  // The controls' answers stand: at 10^6 the bow tie meets the square in the
  // triangle below the diagonal.
  const Shared triangle = Operator_intersection::local()->execute(far_operand_of_kind(0, 1e6), square, sr, nullptr);
  EXPECT_NEAR(50.0, triangle->calculate_area_2D(), 1e-6);
  // Points and multipoints keep far coordinates where they are only
  // compared or moved; the buffer and the hull, which build an area around or
  // through every vertex, and the proximity queries, which square their
  // distances, refuse them too.
  auto far_points = std::make_shared<Multi_point>();
  far_points->add(5, 5);
  far_points->add(1e300, -1e300);
  EXPECT_EQ(100.0, Operator_union::local()->execute(far_points, square, sr, nullptr)->calculate_area_2D());
  EXPECT_EQ(1,
            static_cast<const Multi_point&>(*Operator_intersection::local()->execute(far_points, square, sr, nullptr))
                .get_point_count());
  EXPECT_EQ(beyond_the_limit,
            refusal_text_of([&] { return Operator_buffer::local()->execute(far_points, sr, 1, nullptr); }));
  EXPECT_EQ(beyond_the_limit,
            refusal_text_of([&] { return Operator_convex_hull::local()->execute(far_points, nullptr); }));
  for (const auto& u : unaries) {
    if (std::string(u.first).compare(0, 7, "nearest") != 0) continue;
    EXPECT_EQ(beyond_the_limit, refusal_text_of([&] { return u.second(far_points, 1); })) << u.first;
  }
}

// A vertex whose x or y is NaN: the union gave null (and "internal_error" to
// Java), the relations answered from boxes and rasters, offset converted it
// to an integer, distance and the nearest coordinate answered NaN, where
// buffer and simplify refused it. Every operator that takes the coordinates
// of a line or an area refuses such a vertex with one text, in either order,
// on every path: those of the limit's test, the relations (against a plain
// and an accelerated square), distance, the proximity queries and the
// accelerators. A point with a NaN coordinate is empty, of a multipoint too
// (the buffer skips it), and so is an envelope with a NaN bound: they are
// answered as such.
TEST(Operators, every_operator_that_takes_coordinates_refuses_a_nan_vertex) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const auto sr = Spatial_reference::create(3857);
  const Shared square = std::make_shared<Polygon>(), accelerated = std::make_shared<Polygon>();
  static_cast<Polygon&>(*square).add_envelope(Envelope_2D(0, 0, 10, 10), false);
  static_cast<Polygon&>(*accelerated).add_envelope(Envelope_2D(0, 0, 10, 10), false);
  ASSERT_TRUE(Operator_contains::local()->accelerate_geometry(*accelerated, sr, acceleration_high));
  // The box, and with it the finiteness, read while every vertex was finite.
  const auto turned_nan_after_its_box = [nan] {
    const std::shared_ptr<Polygon> g = star<Polygon>(3, false, 7.0);
    Envelope_2D box;
    g->query_envelope(box);
    g->set_xy(3, Point_2D(nan, 1));
    return g;
  };
  const struct {
    const char* what;
    Shared g;
  } lines_and_areas[] = {
      {"a polygon with the vertex (NaN, 1e6), which offset converted to an integer",
       Testing::polygon({{{0, 0}, {nan, 1e6}, {10, 10}, {10, 0}}})},
      {"a polygon, the x of a later vertex", star<Polygon>(5, false, nan)},
      {"a polygon, the y of its first vertex", star<Polygon>(0, true, nan)},
      {"a polygon, the x of its first vertex", star<Polygon>(0, false, nan)},
      {"a polygon whose vertex turned NaN after its box was read", turned_nan_after_its_box()},
      {"a polygon, an infinite x", star<Polygon>(9, false, -inf)},
      {"a polyline", star<Polyline>(7, true, nan)},
      {"a segment", std::make_shared<Line>(1, 1, nan, 5)},
  };
  const auto binaries = binary_operators(sr);
  const auto unaries = unary_operators(sr);
  // The predicates, relate with a predicate's pattern and with another, and
  // distance.
  using Relation = std::function<void(const Geometry&, const Geometry&)>;
  std::vector<std::pair<std::string, Relation>> relations;
  const std::pair<const char*, std::shared_ptr<Operator_simple_relation>> predicates[] = {
      {"contains", Operator_contains::local()},     {"within", Operator_within::local()},
      {"equals", Operator_equals::local()},         {"disjoint", Operator_disjoint::local()},
      {"intersects", Operator_intersects::local()}, {"touches", Operator_touches::local()},
      {"crosses", Operator_crosses::local()},       {"overlaps", Operator_overlaps::local()}};
  for (const auto& p : predicates) {
    const auto op = p.second;
    relations.emplace_back(p.first, [op, sr](const Geometry& a, const Geometry& b) { op->execute(a, b, sr, nullptr); });
  }
  for (const char* pattern : {"T*****FF*", "FF*FF***2"})
    relations.emplace_back(std::string("relate ") + pattern, [pattern, sr](const Geometry& a, const Geometry& b) {
      Operator_relate::local()->execute(a, b, sr, pattern, nullptr);
    });
  relations.emplace_back(
      "distance", [](const Geometry& a, const Geometry& b) { Operator_distance::local()->execute(a, b, nullptr); });
  const std::string refused = Internal_utils::nan_xy_message;
  // The operators that take only multipaths, made here of a segment by
  // adding it to one, which refuses a NaN end itself.
  const std::string multipaths_only[] = {"cut", "reshape", "extend", "auto complete", "sub-curve"};
  const auto takes_segments = [&](const std::string& name) {
    return std::find(std::begin(multipaths_only), std::end(multipaths_only), name) == std::end(multipaths_only);
  };
  for (const auto& c : lines_and_areas) {
    const Shared& g = c.g;
    const bool segment = Geometry::is_segment(g->get_geometry_type());
    SCOPED_TRACE(c.what);
    for (const auto& b : binaries) {
      if (segment && !takes_segments(b.first)) continue;
      SCOPED_TRACE(b.first);
      EXPECT_EQ(refused, refusal_text_of([&] { return b.second(g, square); }));
      // The clip takes only the box of its second operand.
      if (std::string(b.first) != "clip") {
        EXPECT_EQ(refused, refusal_text_of([&] { return b.second(square, g); }));
      }
    }
    for (const auto& u : unaries) {
      if (segment && !takes_segments(u.first)) continue;
      SCOPED_TRACE(u.first);
      EXPECT_EQ(refused, refusal_text_of([&] { return u.second(g, 1.0); }));
    }
    for (const auto& r : relations) {
      for (const Shared& other : {square, accelerated}) {
        SCOPED_TRACE(r.first + (other == accelerated ? ", accelerated" : ""));
        EXPECT_EQ(refused, refusal_text_of([&] {
                    r.second(*g, *other);
                    return Shared();
                  }));
        EXPECT_EQ(refused, refusal_text_of([&] {
                    r.second(*other, *g);
                    return Shared();
                  }));
      }
    }
    if (Operator_contains::local()->can_accelerate_geometry(*g)) {
      EXPECT_EQ(refused, refusal_text_of([&] {
                  const std::unique_ptr<Geometry> copy(g->clone());
                  Operator_contains::local()->accelerate_geometry(*copy, nullptr, acceleration_mild);
                  return nullptr;
                }));
    }
  }
  // A NaN point or envelope is empty.
  EXPECT_TRUE(Operator_disjoint::local()->execute(Point(nan, 1), *square, sr, nullptr));
  EXPECT_TRUE(Operator_disjoint::local()->execute(*square, Envelope(), sr, nullptr));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
