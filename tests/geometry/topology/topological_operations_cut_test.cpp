/*
 * Checks how Topological_operations cuts a polygon along a polyline, and how it fills the gaps a
 * polyline closes off between polygons, against areas worked out by hand. Inputs go into one
 * Edit_shape and are named from then on by the integer handles it returns. For a cut, every
 * geometry is added before the shape is cracked and clustered, since the tolerance comes from the
 * envelope of the whole shape; the cut then fills an array of handles, which are turned back into
 * geometries and measured. Auto-complete takes the shape directly and hands its polygons back
 * through a cursor.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "geometry/topology/topological_operations.h"
#include "tests/geometry/test_multi_path.h"
#include "tests/geometry/test_rings.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Clockwise, so an exterior ring.
Test_ring topological_operations_cut_rect(double x0, double y0, double x1, double y1) {
  return test_rect(x0, y0, x1, y1, true);
}
// The opposite direction makes the ring take area away: a 4 by 4 rectangle with hole(1, 1, 3, 3)
// has area 16 - 4 = 12.
Test_ring hole(double x0, double y0, double x1, double y1) { return test_rect(x0, y0, x1, y1, false); }

bool topological_operations_cut_is_simple_planar(const Geometry& g) {
  Non_simple_result why;
  // Any verdict other than 2 counts as a failure. The reason written to `why` is dropped, so a
  // failing check shows no more than the piece it was made on.
  return OperatorSimplifyLocalHelper::is_simple_planar(g, nullptr, true, &why, nullptr) == 2;
}

// The envelope covers all geometries in the shape, so this has to be called after the last one is
// added; a later addition could call for a larger tolerance.
double topological_operations_cut_tolerance_of(const Edit_shape& shape) {
  return Internal_utils::calculate_tolerance_from_geometry(nullptr, shape.get_envelope_2D(), true);
}

struct Piece {
  double area;
  int side;  // -1 when the cut was asked for no side codes
};

// A polygon and a cutter put into one shape and set up as the cut operator
// does it before it cuts.
struct Cut {
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  Topological_operations ops;
  // Handles into `shape`; they mean nothing in another Edit_shape.
  int cuttee, cutter;
  // Filled by run and kept as a member, so that a test can go on to ask the shape about the pieces
  // by handle.
  Dynamic_array<int, 10> cuts;

  Cut(const Test_paths& polygon, const Test_paths& polyline) {
    cuttee = shape->add_geometry(make_multi_path<Polygon>(polygon));
    cutter = shape->add_geometry(make_multi_path<Polyline>(polyline));
    ops.set_edit_shape_crack_and_cluster(shape, topological_operations_cut_tolerance_of(*shape), nullptr);
  }

  // Cuts and measures the pieces in the order the cut lists them. A side_index of -1 asks for no
  // side codes; any other value must be a user index already created on `shape`, because the codes
  // are read back through it. `cuts` is not cleared here, and each test calls this once per Cut.
  std::vector<Piece> run(int side_index) {
    ops.cut(side_index, cuttee, cutter, cuts);
    std::vector<Piece> pieces;
    for (int g : cuts) {
      const std::shared_ptr<Geometry> piece = shape->get_geometry(g);
      EXPECT_EQ(piece->get_geometry_type(), Geometry::polygon);
      EXPECT_EQ(static_cast<const Polygon&>(*piece).get_path_count(), 1);
      EXPECT_TRUE(topological_operations_cut_is_simple_planar(*piece));
      pieces.push_back(
          {piece->calculate_area_2D(), side_index == -1 ? -1 : shape->get_geometry_user_index(g, side_index)});
    }
    return pieces;
  }
};

TEST(Topological_operations, cut_gives_the_faces_the_cutter_bounds_inside_the_polygon_with_their_sides) {
  struct Case {
    const char* what;
    Test_paths polygon, cutter;
    // Areas ascend, because the cut lists its pieces from the smallest to the largest.
    std::vector<double> areas;  // in the order of the pieces
    // A 0 here leaves the side unchecked: the diagonal cut gives two pieces of area 8, and equal
    // areas do not settle which comes first.
    std::vector<int> sides;     // 1 right of the cutter, 2 left, 3 both
  };
  const Test_paths square = {topological_operations_cut_rect(0, 0, 4, 4)};
  // Cutting the square eastwards at y = 1 leaves 4 * 1 = 4 on the right and 4 * 3 = 12 on the
  // left; running westwards swaps the sides but not the order. Two passes at y = 1 and y = 3.5
  // give strips of 4, 10 and 0.5 * 4 = 2, listed as 2, 4, 10. Across the hole at y = 1.5, the
  // lower piece is 6 - 1 = 5 and the upper one 10 - 3 = 7. Past the hole at y = 0.5, the upper
  // piece counts its full 14.
  const Case cases[] = {
      {"crossing once eastwards", square, {{{-1, 1}, {5, 1}}}, {4, 12}, {1, 2}},
      {"crossing once westwards", square, {{{5, 1}, {-1, 1}}}, {4, 12}, {2, 1}},
      {"crossing through a vertex", square, {{{-1, -1}, {5, 5}}}, {8, 8}, {0, 0}},
      {"stopping inside", square, {{{-1, 2}, {2, 2}}}, {}, {}},
      {"starting and stopping inside", square, {{{1, 1}, {2, 2}, {3, 1}}}, {}, {}},
      {"missing", square, {{{5, 0}, {6, 6}}}, {}, {}},
      {"running along the boundary", square, {{{0, -1}, {0, 5}}}, {16}, {1}},
      // Between two passes in the same direction a piece has the cutter on
      // both hands; inside a U-turn it is left of both passes.
      {"crossing twice the same way",
       square,
       {{{-1, 1}, {5, 1}, {6, 1}, {6, 6}, {-2, 6}, {-2, 3.5}, {5, 3.5}}},
       {2, 4, 10},
       {2, 1, 3}},
      {"turning back outside", square, {{{-1, 1}, {5, 1}, {5, 3}, {-1, 3}}}, {4, 4, 8}, {1, 1, 2}},
      {"turning back inside", square, {{{-1, 1}, {3, 1}, {3, 3}, {-1, 3}}}, {6, 10}, {2, 1}},
      // Dead ends inside, a branch and a path of its own, cut nothing.
      {"with a dangling branch",
       square,
       {{{-1, 1}, {5, 1}}, {{2, 1}, {2, 2.5}, {3, 3}}, {{1, 3}, {1.5, 3.5}, {2, 3}}},
       {4, 12},
       {1, 2}},
      {"across a hole",
       {topological_operations_cut_rect(0, 0, 4, 4), hole(1, 1, 3, 3)},
       {{{-1, 1.5}, {5, 1.5}}},
       {5, 7},
       {1, 2}},
      // Pieces are single rings: a hole the cutter misses is left out.
      {"past a hole",
       {topological_operations_cut_rect(0, 0, 4, 4), hole(1, 1, 3, 3)},
       {{{-1, 0.5}, {5, 0.5}}},
       {2, 14},
       {1, 2}},
      {"closed loop inside", square, {{{1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}}}, {4}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Cut cut(c.polygon, c.cutter);
    // The index must exist before the cut, which writes the side codes into it.
    const int sides = cut.shape->create_geometry_user_index();
    const std::vector<Piece> pieces = cut.run(sides);
    // A wrong count ends this case alone. Going on would index `areas` and `sides` past their end,
    // and an ASSERT would skip the remaining cases.
    if (pieces.size() != c.areas.size()) {
      ADD_FAILURE() << pieces.size() << " pieces";
      continue;
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_DOUBLE_EQ(pieces[i].area, c.areas[i]) << "piece " << i;
      if (c.sides[i] != 0) {
        EXPECT_EQ(pieces[i].side, c.sides[i]) << "piece " << i;
      }
    }
  }
}

TEST(Topological_operations, cut_pieces_of_a_crossing_cutter_make_up_the_polygon) {
  // A cutter wandering across an irregular polygon with a hole, crossing the
  // boundary, itself and the hole.
  const Test_paths polygon = {{{0, 0}, {1, 7}, {4, 9}, {9, 8}, {10, 2}, {6, -1}}, hole(3, 3, 5, 5)};
  // Both paths cross the hole. That matters for the sum below: a hole the cutter misses is left
  // out of its piece, and the pieces would then add up to 4 more than the polygon.
  const Test_paths cutter = {{{-1, 4}, {11, 5}, {7, 10}, {2, -2}}, {{4, 10}, {4, -2}}};
  Cut cut(polygon, cutter);
  // Measured on a fresh copy of the input, so the total does not depend on what cracking and
  // cutting do to the shape.
  const double whole = make_multi_path<Polygon>(polygon).calculate_area_2D();
  const std::vector<Piece> pieces = cut.run(-1);
  // A lower bound and not the exact count; it keeps the sum from passing on a cut that left the
  // polygon nearly whole.
  ASSERT_GE(pieces.size(), 6u);
  double sum = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_GT(pieces[i].area, 0);
    if (i > 0) {
      EXPECT_LE(pieces[i - 1].area, pieces[i].area) << "pieces ordered by area";
    }
    sum += pieces[i].area;
  }
  // The slack is relative, since crossing points are rounded and each piece carries a little of
  // that error.
  EXPECT_NEAR(sum, whole, 1e-9 * whole);
}

TEST(Topological_operations, cut_without_side_index_writes_no_side_codes) {
  Cut cut({topological_operations_cut_rect(0, 0, 4, 4)}, {{{-1, 1}, {5, 1}}});
  // Created but never handed to the cut, so both pieces must still show -1, the value of a user
  // index nobody has written.
  const int other = cut.shape->create_geometry_user_index();
  const std::vector<Piece> pieces = cut.run(-1);
  ASSERT_EQ(pieces.size(), 2u);
  for (int g : cut.cuts) EXPECT_EQ(cut.shape->get_geometry_user_index(g, other), -1);
}

TEST(Topological_operations, cut_lists_other_geometries_of_the_shape_with_the_pieces) {
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  const int cuttee = shape->add_geometry(make_multi_path<Polygon>({topological_operations_cut_rect(0, 0, 4, 4)}));
  const int cutter = shape->add_geometry(make_multi_path<Polyline>({{{-1, 1}, {5, 1}}}));
  const int big = shape->add_geometry(make_multi_path<Polygon>({topological_operations_cut_rect(10, 10, 20, 20)}));
  // A polygon geometry without any path, to see where something of no area is placed.
  const int empty = shape->create_geometry(Edit_shape::Geometry_type(Geometry::polygon));
  Topological_operations ops;
  ops.set_edit_shape_crack_and_cluster(shape, topological_operations_cut_tolerance_of(*shape), nullptr);
  Dynamic_array<int, 10> cuts;
  ops.cut(-1, cuttee, cutter, cuts);
  // The empty polygon, the two pieces and the big square, by area: 0, 4, 12, 100. A caller that
  // wants the pieces alone has to filter out the handles it already knows.
  ASSERT_EQ(cuts.size(), 4);
  EXPECT_EQ(cuts[0], empty);  // no ring: area 0
  EXPECT_EQ(cuts[3], big);
  EXPECT_DOUBLE_EQ(shape->get_geometry(cuts[1])->calculate_area_2D(), 4);
}

TEST(Topological_operations, cut_refuses_a_cuttee_or_cutter_of_the_wrong_kind) {
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  const int polygon = shape->add_geometry(make_multi_path<Polygon>({topological_operations_cut_rect(0, 0, 4, 4)}));
  const int polyline = shape->add_geometry(make_multi_path<Polyline>({{{-1, 1}, {5, 1}}}));
  const int other_polygon =
      shape->add_geometry(make_multi_path<Polygon>({topological_operations_cut_rect(10, 10, 12, 12)}));
  Topological_operations ops;
  ops.set_edit_shape_crack_and_cluster(shape, topological_operations_cut_tolerance_of(*shape), nullptr);
  // The first pair has a cuttee that is no polygon, the second a cutter that is no polyline, and
  // the third has both roles swapped.
  const std::pair<int, int> wrong[] = {{polyline, polyline}, {polygon, other_polygon}, {polyline, polygon}};
  for (const auto& w : wrong) {
    Dynamic_array<int, 10> cuts;
    try {
      ops.cut(-1, w.first, w.second, cuts);
      ADD_FAILURE() << "no exception";
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(e.reason, Geometry_exception::internal_error);
    }
    // A refused cut leaves the output array empty.
    EXPECT_EQ(cuts.size(), 0);
  }
  // Nothing was changed: a proper cut still finds both pieces.
  Dynamic_array<int, 10> cuts;
  ops.cut(-1, polygon, polyline, cuts);
  int pieces = 0;
  // The other polygon is listed along with the pieces, so it is left out of the count.
  for (int g : cuts) pieces += g != other_polygon;
  EXPECT_EQ(pieces, 2);
}

// --- auto-complete ---------------------------------------------------------

struct Completed {
  // The number of polygons the cursor returned; `areas` and `rings` hold one entry for each, in
  // the same order.
  int polygons = 0;
  std::vector<double> areas;
  std::vector<int> rings;
};

// Puts the polygons and the line into one shape and drains the cursor. Unlike the cut, nothing is
// cracked beforehand: the static call is given the shape and a tolerance. The line goes in before
// the tolerance is computed, so its extent counts too.
Completed auto_complete(const std::vector<Test_paths>& polygons, const Test_paths& polyline) {
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  for (const Test_paths& p : polygons) shape->add_geometry(make_multi_path<Polygon>(p));
  const int line = shape->add_geometry(make_multi_path<Polyline>(polyline));
  std::shared_ptr<Geometry_cursor> cursor =
      Topological_operations::auto_complete(shape, line, topological_operations_cut_tolerance_of(*shape), nullptr);
  Completed out;
  // A null pointer marks the end of the results.
  while (std::shared_ptr<Geometry> g = cursor->next()) {
    EXPECT_EQ(g->get_geometry_type(), Geometry::polygon);
    EXPECT_TRUE(topological_operations_cut_is_simple_planar(*g));
    ++out.polygons;
    out.areas.push_back(g->calculate_area_2D());
    out.rings.push_back(static_cast<const Polygon&>(*g).get_path_count());
  }
  return out;
}

TEST(Topological_operations, auto_complete_returns_the_areas_a_polyline_closes_off) {
  // A tall block and an L beside it leave a notch open at the top.
  const Test_paths block = {topological_operations_cut_rect(0, 0, 1, 3)};
  // Its left edge lies on the block's right edge up to y = 1, so the notch spans x from 1 to 2 and
  // y from 1 to 3, an area of 2.
  const Test_paths ell = {{{1, 0}, {1, 1}, {2, 1}, {2, 3}, {3, 3}, {3, 0}}};
  const Test_paths island = {topological_operations_cut_rect(1.25, 1.5, 1.75, 2.5)};
  const Test_paths lid = {{{1, 3}, {2, 3}}};
  struct Case {
    const char* what;
    std::vector<Test_paths> polygons;
    Test_paths polyline;
    std::vector<double> areas;
    std::vector<int> rings;
  };
  // The lid closes off the notch's 2. The line from outside adds a trapezoid above it, (1 + 2) / 2
  // * 1 = 1.5, for 3.5 in all. The island takes 0.5 * 1 = 0.5 away and adds a second ring, leaving
  // 1.5. A lid that stops at x = 1.5 encloses nothing.
  const Case cases[] = {
      {"closing the notch", {block, ell}, lid, {2}, {1}},
      {"closing the notch from outside",
       {block, ell},
       {{{0.5, 4}, {1, 3}}, {{2, 3}, {2.5, 4}}, {{0.5, 4}, {2.5, 4}}},
       {3.5},
       {1}},
      {"closing the notch around an island", {block, ell, island}, lid, {1.5}, {2}},
      // The loop is an island of the notch; its inside is closed off too.
      {"closing the notch and a loop inside",
       {block, ell},
       {{{1, 3}, {2, 3}}, {{1.25, 1.5}, {1.25, 2.5}, {1.75, 2.5}, {1.75, 1.5}, {1.25, 1.5}}},
       {0.5, 1.5},
       {1, 2}},
      {"across a polygon's inside", {{topological_operations_cut_rect(0, 0, 4, 4)}}, {{{-1, 2}, {5, 2}}}, {}, {}},
      {"across the notch's mouth half way", {block, ell}, {{{1, 3}, {1.5, 3}}}, {}, {}},
      {"far from the polygons", {block, ell}, {{{5, 5}, {6, 6}, {7, 5}}}, {}, {}},
      {"touching one polygon", {block, ell}, {{{3, 3}, {4, 4}, {5, 3}}}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Completed got = auto_complete(c.polygons, c.polyline);
    if (got.polygons != int(c.areas.size())) {
      ADD_FAILURE() << got.polygons << " polygons";
      continue;
    }
    for (size_t i = 0; i < c.areas.size(); ++i) {
      EXPECT_DOUBLE_EQ(got.areas[i], c.areas[i]) << "polygon " << i;
      EXPECT_EQ(got.rings[i], c.rings[i]) << "polygon " << i;
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
