/*
 * Runs the reshape operator on polylines, polygons and a polyline with z values, and compares the
 * result with paths, areas and heights worked out by hand. The tests go through one helper that
 * builds the reshaper from plain coordinates. A null result means that nothing was reshaped, so it
 * is ruled out before a result is read.
 */
#include "geometry/operators/reshape/operator_reshape.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;
using Testing::paths_of;

std::shared_ptr<Multi_path> reshape(const Multi_path& shape, const Paths& reshaper) {
  return Operator_reshape::local()->execute(shape, Testing::polyline_of(reshaper), nullptr, nullptr);
}

TEST(Operator_reshape, polylines) {
  EXPECT_EQ(10006,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_reshape)->get_operator_type()));
  const Polyline line = Testing::polyline_of({{{0, 0}, {10, 0}}});
  const Polyline two = Testing::polyline_of({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 9}, {1, 9}}});
  struct Case {
    const char* name;
    const Multi_path& shape;
    Paths reshaper;
    Paths expected;
  } const cases[] = {
      {"crossed twice",
       line,
       {{{2, -1}, {2, 1}, {8, 1}, {8, -1}}},
       {{{0, 0}, {2, 0}, {2, 1}, {8, 1}, {8, 0}, {10, 0}}}},
      {"drawn against the path",
       line,
       {{{8, -1}, {8, 1}, {2, 1}, {2, -1}}},
       {{{0, 0}, {2, 0}, {2, 1}, {8, 1}, {8, 0}, {10, 0}}}},
      {"two paths joined", two, {{{5, -1}, {5, 6}}}, {{{0, 0}, {5, 0}, {5, 5}, {10, 5}}, {{0, 9}, {1, 9}}}},
  };
  for (const Case& c : cases) {
    const auto got = reshape(c.shape, c.reshaper);
    ASSERT_NE(nullptr, got) << c.name;
    EXPECT_EQ(c.expected, paths_of(*got)) << c.name;
  }
  // One place only, also at a vertex of the reshaper met from both sides.
  EXPECT_EQ(nullptr, reshape(line, {{{5, -5}, {5, 5}}}));
  // Both segments meet the line at (5, 0), which still counts as one place.
  EXPECT_EQ(nullptr, reshape(line, {{{3, -5}, {5, 0}, {7, -5}}}));
  EXPECT_EQ(nullptr, reshape(line, {{{3, 5}, {7, 5}}}));
  EXPECT_EQ(nullptr, reshape(Polyline(), {{{3, 5}, {7, 5}}}));
  try {
    // A reshaper of two paths must throw; returning at all is the failure.
    reshape(line, {{{2, -1}, {2, 1}, {8, 1}, {8, -1}}, {{0, 3}, {1, 3}}});
    ADD_FAILURE();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::not_implemented, e.reason);
  }
}

TEST(Operator_reshape, polygons_keep_the_larger_ring) {
  const Polygon square = Testing::polygon_of({Testing::rect(0, 0, 10, 10)});
  const auto cut = reshape(square, {{{-1, 3}, {4, 3}, {4, 12}}});
  ASSERT_NE(nullptr, cut);
  // The cut runs from (0, 3) by (4, 3) to (4, 10), taking off a 4 by 7 corner: 100 - 28 = 72.
  EXPECT_EQ(72, cut->calculate_area_2D());
  // The first crossing on another ring: tried from the reshaper's end.
  const Polygon squares = Testing::polygon_of({Testing::rect(0, 0, 10, 10), Testing::rect(20, 0, 30, 10)});
  const auto other = reshape(squares, {{{5, 5}, {25, 5}, {25, 12}}});
  ASSERT_NE(nullptr, other);
  // From the end, the crossings (25, 10) and (20, 5) cut a 5 by 5 corner from the second square:
  // 100 + 75.
  EXPECT_EQ(175, other->calculate_area_2D());
  EXPECT_EQ(nullptr, reshape(square, {{{5, 5}, {5, 15}}}));
}

TEST(Operator_reshape, attributes_follow_the_shape) {
  Polyline line;
  line.add_attribute(Vertex_description::Semantics::z);
  line.start_path(Point_3D(0, 0, 0));
  line.line_to(Point_3D(10, 0, 10));
  const auto got = reshape(line, {{{2, -1}, {2, 1}, {8, 1}, {8, -1}}});
  ASSERT_NE(nullptr, got);
  // The ends at x = 2 and 8 take z from the line; between them z grows with length, 6 over 1 + 6 +
  // 1, so the first corner has 2 + 6/8 = 2.75.
  const double z[] = {0, 2, 2.75, 7.25, 8, 10};
  ASSERT_EQ(6, got->get_point_count());
  for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(z[i], got->get_xyz(i).z) << i;
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
