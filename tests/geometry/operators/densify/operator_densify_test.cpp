/*
 * Splits segments that are longer than a limit into equal pieces, with two planar operators that
 * are run side by side on the same input. The tests fix the number and exact place of the new
 * points, the treatment of closed paths, envelopes and segments, and the interpolation of
 * attributes. They also fix where the two differ: on a limit of 0 and on a segment that needs no
 * split. Input that would need too many points, or has coordinates that are not finite, must be
 * refused up front. A final run compares both operators with GEOS.
 */
#include "geometry/operators/densify/operator_densify.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/index/internal_utils.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Shared = std::shared_ptr<Geometry>;
using Testing::Paths;
using Testing::paths_of;

// The two zeros switch on no other limit, so the length alone decides where points go.
Shared densify(const Shared& g, double max_length) {
  return Operator_densify::local()->execute(g, max_length, 0, 0, nullptr);
}
// Differs from densify in that it rejects a length of 0 and returns an unsplit segment as it is.
Shared by_length(const Shared& g, double max_length) {
  return Operator_densify_by_length::local()->execute(g, max_length, nullptr);
}

Shared line_of(const Paths& p) { return std::make_shared<Polyline>(Testing::polyline_of(p)); }

TEST(Operator_densify, registered_and_pass_through) {
  const auto factory = Operator_factory_local::get_instance();
  EXPECT_EQ(10202, int(factory->get_operator(Operator::type_densify)->get_operator_type()));
  EXPECT_EQ(10201, int(factory->get_operator(Operator::type_densify_by_length)->get_operator_type()));
  const Shared same[] = {std::make_shared<Point>(1, 2), std::make_shared<Multi_point>(), std::make_shared<Polyline>(),
                         std::make_shared<Polygon>()};
  for (const Shared& g : same) {
    // Pointer equality: points, and geometries without vertices, are passed through and not
    // copied.
    EXPECT_EQ(g, densify(g, 1));
    EXPECT_EQ(g, by_length(g, 1));
  }
  // The one-geometry densify without a length limit splits nothing.
  const Shared line = line_of({{{0, 0}, {10, 0}}});
  EXPECT_EQ(line, densify(line, 0));
}

TEST(Operator_densify, rejects_a_length_of_zero_or_less) {
  const auto input = std::make_shared<Simple_geometry_cursor>(line_of({{{0, 0}, {10, 0}}}));
  // NaN is listed because it compares false with everything, so a check for a length of at most 0
  // would let it pass.
  for (const double bad : {0.0, -1.0, std::nan("")}) {
    // The error has to come from execute itself. A cursor that checked the length on its first
    // next would not throw here.
    EXPECT_THROW(Operator_densify::local()->execute(input, bad, 0, 0, nullptr), std::invalid_argument);
    EXPECT_THROW(Operator_densify_by_length::local()->execute(input, bad, nullptr), std::invalid_argument);
    EXPECT_THROW(by_length(line_of({{{0, 0}, {10, 0}}}), bad), std::invalid_argument);
  }
}

TEST(Operator_densify, paths_both_operators) {
  struct Case {
    const char* name;
    Paths input;
    double max_length;
    // Each segment gets the smallest number of equal pieces that are no longer than the limit. For
    // 10 and a limit of 3 that is 4 pieces of 2.5, not three of 3 and a rest of 1. A length of 4
    // with a limit of 2 divides exactly and gets no extra piece.
    Paths expected;
  } const cases[] = {
      {"n = 4 pieces", {{{0, 0}, {10, 0}}}, 3, {{{0, 0}, {2.5, 0}, {5, 0}, {7.5, 0}, {10, 0}}}},
      {"a downward segment", {{{10, 0}, {0, 0}}}, 3, {{{10, 0}, {7.5, 0}, {5, 0}, {2.5, 0}, {0, 0}}}},
      {"short segments stay", {{{0, 0}, {1, 1}, {2, 0}}}, 3, {{{0, 0}, {1, 1}, {2, 0}}}},
      {"a length that divides exactly", {{{0, 0}, {0, 4}}}, 2, {{{0, 0}, {0, 2}, {0, 4}}}},
      {"several paths", {{{0, 0}, {0, 3}}, {{5, 5}, {5, 6}}}, 2, {{{0, 0}, {0, 1.5}, {0, 3}}, {{5, 5}, {5, 6}}}},
      // At the coordinate limit, where the squares of the lengths are the
      // largest the operators meet.
      {"a far segment",
       {{{0, 0}, {0x1p510, 0}}},
       0x1p508,
       {{{0, 0}, {0x1p508, 0}, {0x1p509, 0}, {0x3p508, 0}, {0x1p510, 0}}}},
      {"a far segment shorter than the length",
       {{{0, 0}, {0x1p510, 0x1p510}}},
       0x1p511,
       {{{0, 0}, {0x1p510, 0x1p510}}}},
  };
  for (const Case& c : cases) {
    const Shared input = line_of(c.input);
    // Compared without a tolerance, which works because the expected coordinates are exact in
    // binary, such as 2.5 or powers of two.
    EXPECT_EQ(c.expected, paths_of(densify(input, c.max_length))) << c.name;
    EXPECT_EQ(c.expected, paths_of(by_length(input, c.max_length))) << c.name;
  }
}

TEST(Operator_densify, a_segment_and_its_reverse_get_the_same_points) {
  // 1/3 steps where a + (b - a) t and b + (a - b)(1 - t) round differently.
  const Shared up = line_of({{{0.1, 0.3}, {7.7, 9.1}}}), down = line_of({{{7.7, 9.1}, {0.1, 0.3}}});
  // The segment is about 11.63 long, the root of 7.6 squared plus 8.8 squared, so a limit of 1
  // gives 12 pieces and 13 points.
  Paths forward = paths_of(densify(up, 1)), backward = paths_of(densify(down, 1));
  ASSERT_EQ(1u, backward.size());
  std::reverse(backward[0].begin(), backward[0].end());
  // Exact equality is the point here: two polygons sharing an edge in opposite directions would
  // otherwise get slightly different points along it.
  EXPECT_EQ(forward, backward);
  EXPECT_EQ(13u, forward[0].size());
}

TEST(Operator_densify, closed_paths_envelopes_and_segments) {
  // A closed polyline path with a long closing segment: its new points, no
  // duplicate of the first point, still closed.
  auto closed = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {0, 4}, {3, 4}}}));
  // The closing segment from (3, 4) to (0, 0) has length 5 and no end vertex of its own. With a
  // limit of 2.5 it gets one new point, (1.5, 2), which becomes the last vertex of the path.
  closed->close_path_with_line();
  for (const Shared& r : {densify(closed, 2.5), by_length(closed, 2.5)}) {
    EXPECT_EQ((Paths{{{0, 0}, {0, 2}, {0, 4}, {1.5, 4}, {3, 4}, {1.5, 2}}}), paths_of(r));
    EXPECT_TRUE(static_cast<const Multi_path&>(*r).is_closed_path(0));
  }
  const Shared envelope = std::make_shared<Envelope>(0, 0, 10, 4);
  // A limit longer than any side adds no points, but the envelope still turns into a polygon with
  // its four corners in clockwise order.
  for (const Shared& r : {densify(envelope, 20), by_length(envelope, 20)}) {
    EXPECT_EQ(Geometry::polygon, r->get_geometry_type());
    EXPECT_EQ((Paths{{{0, 0}, {0, 4}, {10, 4}, {10, 0}}}), paths_of(r));
  }
  // Sides from the left on in 2, 4, 2 and 4 pieces.
  for (const Shared& r : {densify(envelope, 3), by_length(envelope, 3)})
    EXPECT_EQ((Paths{{{0, 0},
                      {0, 2},
                      {0, 4},
                      {2.5, 4},
                      {5, 4},
                      {7.5, 4},
                      {10, 4},
                      {10, 2},
                      {10, 0},
                      {7.5, 0},
                      {5, 0},
                      {2.5, 0}}}),
              paths_of(r));
  const Shared segment = std::make_shared<Line>(0, 0, 2, 0);
  // The two operators differ on a segment that is short enough: densify makes a polyline of it
  // anyway, while by_length returns the same Line object.
  EXPECT_EQ(Geometry::polyline, densify(segment, 5)->get_geometry_type());
  EXPECT_EQ((Paths{{{0, 0}, {2, 0}}}), paths_of(densify(segment, 5)));
  EXPECT_EQ(segment, by_length(segment, 5));
  EXPECT_EQ((Paths{{{0, 0}, {1, 0}, {2, 0}}}), paths_of(by_length(segment, 1)));
}

TEST(Operator_densify, attributes_are_interpolated) {
  auto line = std::make_shared<Polyline>();
  line->add_attribute(Vertex_description::Semantics::z);
  line->start_path(Point_3D(0, 0, 10));
  line->line_to(Point_3D(0, 4, 20));
  line->line_to(Point_3D(4, 4, 20));
  for (const Shared& r : {densify(line, 2), by_length(line, 2)}) {
    const auto& m = static_cast<const Multi_path&>(*r);
    // Three vertices and one new point in each of the two segments of length 4. Checked first, so
    // that the indices used below exist.
    ASSERT_EQ(5, m.get_point_count());
    // Halfway between z = 10 and z = 20. The second segment has 20 at both ends, so its new point
    // keeps 20.
    EXPECT_EQ(15, m.get_xyz(1).z);
    EXPECT_EQ(2, m.get_xy(1).y);
    EXPECT_EQ(20, m.get_xyz(3).z);
    EXPECT_EQ(2, m.get_xy(3).x);
  }
  // The reversed copy carries the attributes too.
  auto down = std::make_shared<Polyline>();
  down->add_attribute(Vertex_description::Semantics::z);
  down->start_path(Point_3D(0, 4, 20));
  down->line_to(Point_3D(0, 0, 10));
  // The length 4 with a limit of 3 gives two pieces, so vertex 1 is the middle, with z = 15 as in
  // the upward direction.
  EXPECT_EQ(15, static_cast<const Multi_path&>(*densify(down, 3)).get_xyz(1).z);
}

TEST(Operator_densify, cursor_keeps_the_geometry_IDs) {
  const Shared a = line_of({{{0, 0}, {4, 0}}}), b = std::make_shared<Point>(1, 1);
  const auto cursor = Operator_densify::local()->execute(
      std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{a, b}), 1, 0, 7, nullptr);
  // No geometry has been delivered yet, hence -1. After each next the ID is the position of the
  // input just read.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // A length of 4 in steps of 1 makes four pieces and so five points.
  EXPECT_EQ(5, static_cast<const Multi_path&>(*cursor->next()).get_point_count());
  EXPECT_EQ(0, cursor->get_geometry_ID());
  // The point passes through the cursor as the same object and still takes up its own ID, 1.
  EXPECT_EQ(b, cursor->next());
  EXPECT_EQ(1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());
}

// A vertex that is not finite has no length to split: an infinite one asked
// for without bound (2^31 - 1 pieces, or a loop that never ended). A finite
// segment too long for the step, or many long ones together, would need
// more points than a geometry holds. Both planar operators refuse both
// before they allocate, in each of their routines: bad input, and a failed
// growth. The geodetic one refuses the count too.
TEST(Operator_densify, non_finite_vertex_or_too_many_points_is_refused_before_allocating) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  // Both operators sit behind one signature, so that each input below is tried on each of them,
  // with the names used in the failure messages.
  const std::vector<std::pair<std::string, std::function<Shared(const Shared&, double)>>> operators = {
      {"densify", [](const Shared& g, double d) { return densify(g, d); }},
      {"densify by length", [](const Shared& g, double d) { return by_length(g, d); }},
  };
  // The general routines take a line with z.
  auto with_z = [](const Paths& paths) {
    const Shared line = line_of(paths);
    // Adding z after the path is built changes the vertex description, not the coordinates, so
    // these lines equal their planar counterparts in x and y.
    line->add_attribute(Vertex_description::Semantics::z);
    return line;
  };
  // The bad coordinate appears in different places, in x or y, at the start, in a later vertex or
  // next to a polygon's closing segment, and in types that are not paths. A check in a single loop
  // over segments would not cover them all.
  const std::vector<std::pair<std::string, Shared>> non_finite = {
      {"infinite x", line_of({{{0, 0}, {inf, 0}}})},
      {"infinite y, at the start", line_of({{{0, -inf}, {0, 10}, {10, 10}}})},
      {"NaN x", line_of({{{0, 0}, {nan, 10}, {10, 10}}})},
      {"infinite x with z", with_z({{{0, 0}, {inf, 0}}})},
      {"infinite closing segment", std::make_shared<Polygon>(Testing::polygon_of({{{0, 0}, {0, 10}, {inf, 0}}}))},
      {"infinite segment", std::make_shared<Line>(0, 0, inf, 0)},
      {"NaN segment", std::make_shared<Line>(0, 0, 1, nan)},
      {"infinite envelope", std::make_shared<Envelope>(0, 0, inf, 1)},
  };
  // 1e150 pieces; 1.2e9 points, more than the 2^30 an xy stream holds though
  // each half fits.
  const std::vector<std::pair<std::string, Shared>> too_many = {
      {"long line", line_of({{{0, 0}, {1e150, 0}}})},
      {"two lines that fit alone", line_of({{{0, 0}, {6e8, 0}, {6e8, 6e8}}})},
      {"long line with z", with_z({{{0, 0}, {1e150, 0}}})},
      {"long segment", std::make_shared<Line>(0, 0, 0, 1e150)},
      {"long envelope", std::make_shared<Envelope>(0, 0, 1e150, 1e150)},
  };
  for (const auto& op : operators) {
    for (const auto& input : non_finite) {
      SCOPED_TRACE(op.first + ", " + input.first);
      // The message is compared as well as the type, because a bad length throws
      // std::invalid_argument too and would otherwise pass for the refusal of the vertex.
      Test_support::expect_throw_with_message<std::invalid_argument>([&] { op.second(input.second, 0.5); },
                                                                     Internal_utils::nan_xy_message);
    }
    // A limit of 1 makes the number of pieces equal to the length. These lengths are finite, and
    // so is the square of 1e150, so the refusal must come from the count and not from the check
    // for finite coordinates.
    for (const auto& input : too_many)
      EXPECT_THROW(op.second(input.second, 1), std::bad_alloc) << op.first << ", " << input.first;
    // Without a length to split by too: as every operator on lines, densify
    // refuses such a vertex before it looks at the length.
    if (op.first == "densify") {
      // The same call with a finite line returns the line unchanged, so what is refused here is
      // the infinite vertex.
      Test_support::expect_throw_with_message<std::invalid_argument>([&] { op.second(non_finite[0].second, 0); },
                                                                     Internal_utils::nan_xy_message);
    }
  }
  // 10,000 km in pieces of 1e-6 m.
  EXPECT_THROW(Operator_geodetic_densify_by_length::local()->execute(line_of({{{10, -45}, {10, 45}}}), 1e-6,
                                                                     Spatial_reference::create(4326),
                                                                     Geodetic_curve::geodesic, nullptr),
               std::bad_alloc);
}

// GEOS densifies each segment into ceil(length / tolerance) equal pieces too.
TEST(Operator_densify, agrees_with_GEOS_on_random_polylines) {
  Testing::Geos_oracle geos;
  Testing::Random_geometries random(17);
  for (int round = 0; round < 200; ++round) {
    // Off the grid and on it in turn. The limits repeat every 7 rounds and the grid every 2, so
    // each limit from 0.3 to 3.3 meets both kinds of line.
    random.set_grid(round % 2 == 0);
    const Shared line = random.polyline();
    const double max_length = 0.3 + round % 7 * 0.5;
    const Testing::Geos_oracle::Geos_geometry expected =
        geos.own_(GEOSDensify_r(geos.context(), geos.convert(*line).get(), max_length));
    for (const Shared& r : {densify(line, max_length), by_length(line, max_length)}) {
      const Paths got = paths_of(r);
      // The number of paths has to agree before they are fetched by index from the GEOS result.
      ASSERT_EQ(int(got.size()), GEOSGetNumGeometries_r(geos.context(), expected.get()));
      for (size_t path = 0; path < got.size(); ++path) {
        // GEOS hands out a sequence that still belongs to the geometry in expected. It must not be
        // destroyed here, and expected has to live as long as it is read.
        const GEOSCoordSequence* s =
            GEOSGeom_getCoordSeq_r(geos.context(), GEOSGetGeometryN_r(geos.context(), expected.get(), int(path)));
        unsigned size = 0;
        GEOSCoordSeq_getSize_r(geos.context(), s, &size);
        // A wrong number of pieces shows up here, and the loop below can then index both sides
        // with the same i.
        ASSERT_EQ(got[path].size(), size) << "round " << round;
        for (unsigned i = 0; i < size; ++i) {
          double x = 0, y = 0;
          GEOSCoordSeq_getXY_r(geos.context(), s, i, &x, &y);
          // A small tolerance is needed, since the two sides may round the interpolated
          // coordinates differently; the vertices of the input go through the same check.
          EXPECT_NEAR(x, got[path][i].first, 1e-12) << "round " << round;
          EXPECT_NEAR(y, got[path][i].second, 1e-12) << "round " << round;
        }
      }
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
