/*
 * Checks the operator that cuts a piece out of a polyline or polygon between two distances along
 * it, and the one that chains two cursors. Distances run on through the paths in order, and the
 * gaps between paths add no length. Results are compared exactly, either as coordinate lists
 * through paths_of or by pointer where the very same object is expected back.
 */
#include "geometry/operators/sub_curve/operator_sub_curve.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/sub_curve/operator_append_cursors.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;
using Testing::paths_of;

TEST(Operator_sub_curve, pieces_between_two_distances) {
  EXPECT_EQ(10600,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_sub_curve)->get_operator_type()));
  const auto line = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}}}));
  const auto two = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}}, {{0, 5}, {10, 5}}}));
  // Three paths of length 10, so 30 in all. Distance 25 uses up the first two paths and ends 5
  // into the third, at (5, 9); 29.5 ends at (9.5, 9).
  const auto three = std::make_shared<Polyline>(
      Testing::polyline_of({{{0, 0}, {4, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 9}, {3, 9}, {10, 9}}}));
  struct Case {
    const char* name;
    std::shared_ptr<Multi_path> input;
    // Distances along the input or, with as_ratio, fractions of its whole length: 0.2 and 0.5 of a
    // length of 10 are the distances 2 and 5.
    double from, to;
    bool as_ratio;
    Paths expected;
  } const cases[] = {
      {"inside one segment", line, 2, 5, false, {{{2, 0}, {5, 0}}}},
      {"as ratios", line, 0.2, 0.5, true, {{{2, 0}, {5, 0}}}},
      {"from before the start", line, -3, 5, false, {{{0, 0}, {5, 0}}}},
      {"a point", line, 3, 3, false, {{{3, 0}, {3, 0}}}},
      {"beyond the end", line, 11, 12, false, {}},
      {"across two paths", two, 5, 15, false, {{{5, 0}, {10, 0}}, {{0, 5}, {5, 5}}}},
      {"whole paths and segments between",
       three,
       2,
       25,
       false,
       {{{2, 0}, {4, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 9}, {3, 9}, {5, 9}}}},
      {"to the end of the input",
       three,
       2,
       29.5,
       false,
       {{{2, 0}, {4, 0}, {10, 0}}, {{0, 5}, {10, 5}}, {{0, 9}, {3, 9}, {9.5, 9}}}},
  };
  for (const Case& c : cases) {
    // Ends outside the input are cut back to it, so -3 to 5 gives the piece from 0 to 5. Equal
    // ends give a path of two equal vertices, and a range wholly past the end gives a polyline
    // without paths, not null.
    const auto got = Operator_sub_curve::local()->get_sub_curve(c.input, c.from, c.to, c.as_ratio);
    EXPECT_EQ(Geometry::polyline, got->get_geometry_type()) << c.name;
    EXPECT_EQ(c.expected, paths_of(*got)) << c.name;
  }
}

TEST(Operator_sub_curve, whole_curves_and_errors) {
  const auto line = std::make_shared<Polyline>(Testing::polyline_of({{{0, 0}, {10, 0}}}));
  // Pointer comparison: a range that covers the whole polyline returns the input itself, not a
  // copy.
  EXPECT_EQ(line, Operator_sub_curve::local()->get_sub_curve(line, 0, 10, false));
  EXPECT_EQ(line, Operator_sub_curve::local()->get_sub_curve(line, -1, 11, false));
  // The ring runs (0, 0), (0, 10), (10, 10), (10, 0), so its perimeter is 40 and distance 30 is at
  // (10, 0), where the closing segment starts.
  const auto square = std::make_shared<Polygon>(Testing::polygon_of({Testing::rect(0, 0, 10, 10)}));
  // A polygon is converted even when the whole of it is asked for: the polyline repeats the first
  // vertex at its end, as an open path has no implied closing segment.
  const auto ring = Operator_sub_curve::local()->get_sub_curve(square, 0, 40, false);
  EXPECT_EQ(Geometry::polyline, ring->get_geometry_type());
  EXPECT_EQ((Paths{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}}), paths_of(*ring));
  // The closing segment of a ring counts.
  EXPECT_EQ((Paths{{{10, 0}, {5, 0}}}), paths_of(*Operator_sub_curve::local()->get_sub_curve(square, 30, 35, false)));
  // Caught by hand because the message is compared too; ADD_FAILURE covers a call that returns.
  try {
    Operator_sub_curve::local()->get_sub_curve(line, 5, 2, false);
    ADD_FAILURE();
  } catch (const std::invalid_argument& e) {
    EXPECT_EQ(std::string("fromDistance is greater than toDistance"), e.what());
  }
}

TEST(Operator_append_cursors, first_then_second_with_their_IDs) {
  EXPECT_EQ(
      1000,
      int(Operator_factory_local::get_instance()->get_operator(Operator::type_append_cursors)->get_operator_type()));
  using Vector = Simple_geometry_cursor::Geometry_vector;
  std::vector<std::shared_ptr<Geometry>> points;
  for (int i = 0; i < 5; ++i) points.push_back(std::make_shared<Point>(i, 0));
  const auto cursor = Operator_append_cursors::local()->execute(
      std::make_shared<Simple_geometry_cursor>(Vector{points[0], points[1]}),
      std::make_shared<Simple_geometry_cursor>(Vector{points[2], points[3], points[4]}), nullptr);
  EXPECT_EQ(-1, cursor->get_geometry_ID());
  // The IDs are those of the cursor being read, so they start again at 0 with the second one and
  // do not identify a geometry in the joined sequence.
  const int ids[] = {0, 1, 0, 1, 2};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(points[i], cursor->next());
    EXPECT_EQ(ids[i], cursor->get_geometry_ID());
  }
  EXPECT_EQ(nullptr, cursor->next());
  // Once both inputs are used up the ID goes back to -1 instead of staying at 2.
  EXPECT_EQ(-1, cursor->get_geometry_ID());
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
