/*
 * Joins the pieces of a clipped ring, given as the paths of a polyline, back into closed polygon
 * rings over a box from (0, 0) to (10, 10). The table test goes through rebuild, which runs the
 * whole creation, and compares the vertices exactly. The second test calls the boundary walk by
 * itself, to pin which corners and split points it adds between two boundary points. The last one
 * gives a piece whose inner end meets no other piece.
 */
#include "geometry/operators/clip/polygon_from_polyline_helper.h"

#include <gtest/gtest.h>

#include <memory>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;
using Testing::paths_of;

// With the default orientation of -1 the gaps between pieces are closed clockwise along the box,
// and the expected rings in the table rely on it.
std::shared_ptr<Polygon> rebuild(const Paths& pieces, bool begin_with_envelope = false, double densify = 0,
                                 int orientation = -1) {
  const auto input = std::make_shared<Polyline>(Testing::polyline_of(pieces));
  return Polygon_from_polyline_helper::create_polygon_from_polyline(input, Envelope_2D(0, 0, 10, 10),
                                                                    begin_with_envelope, 0, densify, orientation);
}

TEST(Polygon_from_polyline_helper, rebuilds_rings) {
  struct Case {
    const char* name;
    Paths pieces;
    bool begin_with_envelope;
    double densify;
    // Vertices in ring order without a repeated first point. In the densified case the run from
    // (10, 8) to (10, 2) is 6 long; with a step of 3 it gets three parts of 2, hence (10, 6) and
    // (10, 4), while the 10 long piece across the box stays unsplit.
    Paths expected;
  } const cases[] = {
      {"rings inside",
       {{{2, 2}, {2, 3}, {3, 3}, {2, 2}}, {{5, 5}, {5, 6}, {6, 6}, {5, 5}}},
       false,
       0,
       {{{2, 2}, {2, 3}, {3, 3}}, {{5, 5}, {5, 6}, {6, 6}}}},
      {"after the envelope",
       {{{2, 2}, {2, 3}, {3, 3}, {2, 2}}},
       true,
       0,
       {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {{2, 2}, {2, 3}, {3, 3}}}},
      {"both ends at one boundary point", {{{0, 5}, {3, 6}, {3, 4}, {0, 5}}}, false, 0, {{{0, 5}, {3, 6}, {3, 4}}}},
      {"a band across", {{{0, 8}, {10, 8}}, {{10, 2}, {0, 2}}}, false, 0, {{{0, 8}, {10, 8}, {10, 2}, {0, 2}}}},
      {"a piece continued inside",
       {{{0, 8}, {5, 8}}, {{10, 2}, {0, 2}}, {{5, 8}, {10, 8}}},
       false,
       0,
       {{{0, 8}, {5, 8}, {10, 8}, {10, 2}, {0, 2}}}},
      {"a chain of three pieces",
       {{{0, 8}, {4, 8}}, {{4, 8}, {6, 8}}, {{6, 8}, {10, 8}}, {{10, 2}, {0, 2}}},
       false,
       0,
       {{{0, 8}, {4, 8}, {6, 8}, {10, 8}, {10, 2}, {0, 2}}}},
      {"one piece closed round the corners",
       {{{5, 10}, {5, 5}, {10, 5}}},
       false,
       0,
       {{{5, 10}, {5, 5}, {10, 5}, {10, 0}, {0, 0}, {0, 10}}}},
      {"densified runs",
       {{{0, 8}, {10, 8}}, {{10, 2}, {0, 2}}},
       false,
       3,
       {{{0, 8}, {10, 8}, {10, 6}, {10, 4}, {10, 2}, {0, 2}, {0, 4}, {0, 6}}}},
  };
  for (const Case& c : cases) {
    const auto got = rebuild(c.pieces, c.begin_with_envelope, c.densify);
    EXPECT_EQ(c.expected, paths_of(*got)) << c.name;
  }
  // The piece cuts the 5 by 5 upper right corner off the box, so the ring round the other three
  // corners holds 100 - 25 = 75.
  EXPECT_EQ(75, rebuild({{{5, 10}, {5, 5}, {10, 5}}})->calculate_area_2D());
  // Walking towards the next entry gives the band's ring too.
  EXPECT_EQ((Paths{{{0, 8}, {10, 8}, {10, 2}, {0, 2}}}),
            paths_of(*rebuild({{{0, 8}, {10, 8}}, {{10, 2}, {0, 2}}}, false, 0, 0)));
}

TEST(Polygon_from_polyline_helper, boundary_runs) {
  const Envelope_2D box(0, 0, 10, 10);
  const auto run = [&](Point_2D from, Point_2D to, bool clockwise, double densify) {
    auto polygon = std::make_shared<Polygon>();
    polygon->start_path(-1, -1);  // two points so that the path exists
    polygon->line_to(-2, -2);
    Polygon_from_polyline_helper::add_boundary_points_(from, to, polygon, box, clockwise, densify);
    Testing::Path got = paths_of(*polygon)[0];
    // Drops the two seed points, leaving what the walk itself appended.
    return Testing::Path(got.begin() + 2, got.end());
  };
  using P = Testing::Path;
  EXPECT_EQ((P{{0, 2.5}, {0, 5}, {0, 7.5}}), run({0, 0}, {0, 10}, true, 3));
  // Neither end of the run is added, so a run along one side without densifying adds nothing.
  EXPECT_EQ((P{}), run({0, 0}, {0, 10}, true, 0));
  EXPECT_EQ((P{{10, 10}, {10, 0}}), run({5, 10}, {5, 0}, true, 0));
  // Counter-clockwise: the start of the first side, on to the corner after
  // the last; the corner at the boundary's origin is reached too.
  EXPECT_EQ((P{{0, 10}, {0, 0}}), run({5, 10}, {5, 0}, false, 0));
  // The 6 units down the left side become three parts of 2, the last one ending on the corner (0,
  // 0); the 5 units along the bottom become two parts of 2.5, and the end (5, 0) is left out.
  EXPECT_EQ((P{{0, 4}, {0, 2}, {0, 0}, {2.5, 0}}), run({0, 6}, {5, 0}, false, 3));
}

TEST(Polygon_from_polyline_helper, a_piece_without_a_continuation_fails) {
  try {
    // The first piece stops inside the box at (5, 8) and the second starts at (7, 8), so nothing
    // continues the first one.
    rebuild({{{0, 8}, {5, 8}}, {{7, 8}, {10, 8}}});
    ADD_FAILURE();
  } catch (const Geometry_exception& e) {
    EXPECT_EQ(Geometry_exception::internal_error, e.reason);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
