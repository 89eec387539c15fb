// The path-editing effects, each run through its geometric effect on small
// open and closed lines: control points marked at sharp turns, cuts at both
// ends (and their inversion), reversal, rotation about the envelope centre,
// and parallel copies through the geometry offset.
#include "cim_rasterizer/carto/path_editing_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;
using Geometries = std::vector<std::shared_ptr<Geo::Geometry>>;

// Set types of the effects (operator type + 9).
enum Effect_set { add_control_points = 10, cut = 13, offset = 20, reverse = 24, rotate = 25 };

// Runs the whole chain: the effect wraps a cursor over the input, and draining that cursor does
// the work. units is handed to the effect, which the cut and offset cases use to scale their
// lengths.
Geometries path_editing_operators_run(const Geometric_effect& effect, Geometries input, double units = 1) {
  const std::shared_ptr<Geo::Geometry_cursor> cursor = effect.execute(cursor_of(std::move(input)), units);
  return pull_all(*cursor);
}

// The reference points into the geometry owned by g, so it may be used only as long as that
// geometry has an owner. The callers keep theirs in the out list or a local pointer.
const Geo::Multi_path& as_paths(const std::shared_ptr<Geo::Geometry>& g) {
  EXPECT_TRUE(g && Geo::Geometry::is_multi_path(g->get_geometry_type()));
  return static_cast<const Geo::Multi_path&>(*g);
}

// The tolerance acts on the angle between the two segments at a vertex, not on the change of
// heading: a right-angled corner is marked at 120 and 100 but not at 80 and 60. A larger tolerance
// therefore marks more vertices.
TEST(Operator_add_ctrl_pts, marks_vertices_where_the_turn_exceeds_the_tolerance) {
  struct Case {
    const char* name;
    std::shared_ptr<Geo::Geometry> input;
    double tolerance;
    std::vector<std::vector<int>> ids;  // empty: no output
  };
  const Path zigzag = {{0, 0}, {10, 0}, {10, 10}, {20, 10}};
  const Path square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  // A 1 in ids is a control point. The ends of an open line stay 0, and so does the first vertex
  // of a ring although its corner is as sharp as the others. In the pi case the headings are about
  // 174 and -169 degrees; taken as they are they differ by 343, unwrapped by only 17, which is too
  // straight to mark.
  const Case cases[] = {
      {"right angles within 120", polyline({zigzag}), 120, {{0, 1, 1, 0}}},
      {"right angles beyond 60", polyline({zigzag}), 60, {{0, 0, 0, 0}}},
      {"ring: never its first vertex", polygon({square}), 100, {{0, 1, 1, 1}}},
      {"ring beyond 80", polygon({square}), 80, {{0, 0, 0, 0}}},
      // A turn through the +-180 degree line is unwrapped, not a full turn.
      {"heading across pi", polyline({{{0, 0}, {-10, 1}, {-20, -1}}}), 120, {{0, 0, 0}}},
      {"earlier control points stay", polyline({{{0, 0}, {5, 0}, {10, 0}}}, {1}), 120, {{0, 1, 0}}},
      {"one vertex", polyline({{{3, 3}}}), 120, {}},
      {"zero length", polyline({{{3, 3}, {3, 3}}}), 120, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometric_effect effect;
    effect.set_type(add_control_points);
    effect.set_as_double(0, c.tolerance);
    const Geometries out = path_editing_operators_run(effect, {c.input});
    // A path without length has no heading to compare, and the effect then returns no geometry
    // rather than an unmarked copy.
    if (c.ids.empty()) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0]->get_geometry_type(), c.input->get_geometry_type());
    EXPECT_EQ(ids_of(as_paths(out[0])), c.ids);
    // Only the point IDs may differ from the input; the vertices keep their number, order and
    // place.
    expect_paths(paths_of(as_paths(out[0])), paths_of(as_paths(c.input)));
  }
}

// A multipath input is split into one output per path. The first path has two equal points and
// gives nothing, but it does not stop the two behind it, so three paths make two results.
TEST(Operator_add_ctrl_pts, one_geometry_per_path) {
  Geometric_effect effect;
  effect.set_type(add_control_points);
  effect.set_as_double(0, 120);
  const Geometries out = path_editing_operators_run(effect, {polyline({{{0, 0}, {0, 0}}, {{0, 0}, {5, 0}, {5, 5}}, {{1, 1}, {2, 2}}})});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(ids_of(as_paths(out[0])), (std::vector<std::vector<int>>{{0, 1, 0}}));
  EXPECT_EQ(ids_of(as_paths(out[1])), (std::vector<std::vector<int>>{{0, 0}}));
}

// Lengths are measured along the line from both ends. A line of length 10 with cuts 2 and 3 keeps
// 2 to 7; inverted, it keeps the two pieces that were cut off instead.
TEST(Operator_cut_curve, cuts_or_keeps_the_ends) {
  struct Case {
    const char* name;
    Path line;
    double begin, end;
    bool invert;
    double units;
    // One entry per output geometry, each with its paths. An inverted cut gives a single geometry
    // with two paths, not two geometries.
    std::vector<Paths> expected;
  };
  const Path ten = {{0, 0}, {10, 0}};
  // In the last case the line is 10 long with its corner at 5. The begin piece is 2 long; the end
  // piece starts at (5, 5), goes 5 back to the corner and 2 more to (3, 0), which makes 7. Without
  // a begin cut the first piece is still there, as a path of two equal points. When the cuts meet
  // or cross, the plain form yields nothing and the inverted form the whole line.
  const Case cases[] = {
      {"middle", ten, 2, 3, false, 1, {{{{2, 0}, {7, 0}}}}},
      {"cuts meet", ten, 6, 4, false, 1, {}},
      {"cuts cross", ten, 8, 4, false, 1, {}},
      {"no cuts", ten, 0, 0, false, 1, {{ten}}},
      {"negative counts as 0", ten, -5, 3, false, 1, {{{{0, 0}, {7, 0}}}}},
      {"times the units", ten, 1, 1.5, false, 2, {{{{2, 0}, {7, 0}}}}},
      {"across a vertex", {{0, 0}, {5, 0}, {5, 5}}, 2, 2, false, 1, {{{{2, 0}, {5, 0}, {5, 3}}}}},
      {"inverted: both ends, the end one inwards", ten, 2, 3, true, 1, {{{{0, 0}, {2, 0}}, {{10, 0}, {7, 0}}}}},
      {"inverted without begin cut", ten, 0, 3, true, 1, {{{{0, 0}, {0, 0}}, {{10, 0}, {7, 0}}}}},
      {"inverted, cuts meet: the whole line", ten, 6, 4, true, 1, {{ten}}},
      {"inverted across a vertex", {{0, 0}, {5, 0}, {5, 5}}, 2, 7, true, 1,
       {{{{0, 0}, {2, 0}}, {{5, 5}, {5, 0}, {3, 0}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometric_effect effect;
    effect.set_type(cut);
    effect.set_as_double(0, c.begin);
    effect.set_as_double(1, c.end);
    effect.set_as_boolean(2, c.invert);
    const auto input = polyline({c.line});
    const Geometries out = path_editing_operators_run(effect, {input}, c.units);
    // A mismatch has to end the test here, since the loop below indexes expected by the positions
    // of out.
    ASSERT_EQ(out.size(), c.expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
      EXPECT_EQ(out[i]->get_geometry_type(), Geo::Geometry::polyline);
      expect_paths(paths_of(as_paths(out[i])), c.expected[i]);
    }
    expect_paths(paths_of(*input), {c.line}, 0);  // the input is only read
  }
}

// The ring is about 17 long, so a cut of 1 would leave plenty of it. The empty result comes from
// the kind of geometry, not from its length.
TEST(Operator_cut_curve, polygons_are_not_cut) {
  Geometric_effect effect;
  effect.set_type(cut);
  effect.set_as_double(0, 1);
  EXPECT_TRUE(path_editing_operators_run(effect, {polygon({{{0, 0}, {0, 5}, {5, 5}}})}).empty());
}

// Each path is turned round on its own and the paths keep their order: the path from (0, 0) stays
// first and only its points run backwards.
TEST(Operator_reverse, copies_polylines_reversed_or_not_and_drops_the_rest) {
  const auto two_paths = polyline({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}, {6, 6}}});
  for (bool reversed : {true, false}) {
    SCOPED_TRACE(reversed);
    Geometric_effect effect;
    effect.set_type(reverse);
    effect.set_as_boolean(0, reversed);
    const auto cursor = effect.execute(
        cursor_of({polygon({{{0, 0}, {0, 5}, {5, 5}}}), std::make_shared<Geo::Polyline>(), two_paths,
                   std::make_shared<Geo::Point>(1, 1)}),
        1);
    const std::shared_ptr<Geo::Geometry> out = cursor->next();
    ASSERT_TRUE(out);
    // Even with the flag off the result must be a new object, so a later effect that changes it
    // cannot reach the input.
    EXPECT_NE(out, two_paths);
    EXPECT_EQ(cursor->get_geometry_ID(), 2);  // the input's, after skipping two
    expect_paths(paths_of(as_paths(out)), reversed ? Paths{{{1, 1}, {1, 0}, {0, 0}}, {{6, 6}, {5, 5}}}
                                                   : paths_of(*two_paths));
    EXPECT_FALSE(cursor->next());
    // The point at index 3 was read and dropped while looking for a further result, so the ID now
    // names it instead of returning to -1.
    EXPECT_EQ(cursor->get_geometry_ID(), 3);
  }
}

// A positive angle turns counter-clockwise. The line from (0, 0) to (2, 0) has its centre at (1,
// 0); its start lies at (-1, 0) from there, which becomes (0, -1), giving (1, -1).
TEST(Operator_rotate, turns_about_the_envelope_centre) {
  Geometric_effect effect;
  effect.set_type(rotate);
  effect.set_as_double(0, 90);
  const auto point = std::make_shared<Geo::Point>(3, 4);
  auto points = std::make_shared<Geo::Multi_point>();
  points->add(0, 0);
  points->add(4, 2);
  const auto line = polyline({{{0, 0}, {2, 0}}});
  const auto ring = polygon({{{0, 0}, {0, 2}, {4, 2}, {4, 0}}});
  const auto cursor = effect.execute(
      cursor_of({std::make_shared<Geo::Envelope>(Geo::Envelope_2D(0, 0, 1, 1)), line, std::make_shared<Geo::Polyline>(),
                 point, points, ring}),
      1);
  const Geometries out = pull_all(*cursor);
  // Six inputs give four results: the envelope and the empty polyline are passed over.
  ASSERT_EQ(out.size(), 4u);
  expect_paths(paths_of(as_paths(out[0])), {{{1, -1}, {1, 1}}});
  expect_paths(paths_of(*line), {{{0, 0}, {2, 0}}}, 0);
  // A point is its own centre, so turning it changes nothing and it can be passed through without
  // a copy.
  EXPECT_EQ(out[1], point);  // the same object
  ASSERT_EQ(out[2]->get_geometry_type(), Geo::Geometry::multi_point);
  // The centre is that of the box around both points, (2, 1). (4, 2) lies at (2, 1) from it, which
  // turns into (-1, 2) and lands on (1, 3).
  const auto& turned = static_cast<const Geo::Multi_point&>(*out[2]);
  EXPECT_NEAR(turned.get_xy(0).x, 3, 1e-12);
  EXPECT_NEAR(turned.get_xy(0).y, -1, 1e-12);
  EXPECT_NEAR(turned.get_xy(1).x, 1, 1e-12);
  EXPECT_NEAR(turned.get_xy(1).y, 3, 1e-12);
  EXPECT_EQ(out[3]->get_geometry_type(), Geo::Geometry::polygon);
  expect_paths(paths_of(as_paths(out[3])), {{{3, -1}, {1, -1}, {1, 3}, {3, 3}}}, 1e-12);
  // The ID is the position in the input, not the number of results: the ring is the sixth input
  // but the fourth output.
  EXPECT_EQ(cursor->get_geometry_ID(), 5);
}

// A count of -1 leaves the parameter untouched, which tests the effect's own default; 0 is passed
// on as a real value.
struct Offset_case {
  double distance;
  int method;
  int count;  // -1: not set
};

// Parameter 0 is the distance, 1 the join method and 4 the number of copies. Parameters 2 and 3
// are left at their defaults.
Geometries offset_curves(const Offset_case& c, Geometries input, double units = 1) {
  Geometric_effect effect;
  effect.set_type(offset);
  effect.set_as_double(0, c.distance);
  effect.set_as_integer(1, c.method);
  if (c.count >= 0) effect.set_as_integer(4, c.count);
  return path_editing_operators_run(effect, std::move(input), units);
}

// Both paths run along +x, so left means +y. Copy k lies at k times the distance: distance 2 gives
// 2, 4 and 6, and distance 1 with units 2 gives 2 and 4.
TEST(Operator_offset_curve, copies_to_the_left_at_multiples_of_the_offset) {
  struct Case {
    const char* name;
    Offset_case offset;
    double units;
    std::vector<double> ys;
  };
  const Case cases[] = {
      {"three copies", {2, 0, 3}, 1, {2, 4, 6}},
      {"count 0 gives one", {2, 0, 0}, 1, {2}},
      {"no count gives one", {2, 0, -1}, 1, {2}},
      {"negative: to the right", {-1.5, 0, 2}, 1, {-1.5, -3}},
      {"times the units", {1, 0, 2}, 2, {2, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Geometries out = offset_curves(c.offset, {polyline({{{0, 0}, {10, 0}}, {{0, 10}, {10, 10}}})}, c.units);
    // Each path gives all its copies before the next path starts.
    ASSERT_EQ(out.size(), 2 * c.ys.size());
    for (size_t i = 0; i < out.size(); ++i) {
      // With three copies the outputs 0 to 2 belong to the path at y = 0 and 3 to 5 to the one at
      // y = 10; the remainder picks the copy within its path.
      const double base = i < c.ys.size() ? 0 : 10;
      EXPECT_EQ(out[i]->get_geometry_type(), Geo::Geometry::polyline);
      expect_paths(paths_of(as_paths(out[i])), {{{0, base + c.ys[i % c.ys.size()]}, {10, base + c.ys[i % c.ys.size()]}}});
    }
  }
}

TEST(Operator_offset_curve, method_gives_the_join) {
  // The outer corner of a 135 degree left turn lies on the right (a negative
  // offset): a miter tip, a bevel, an arc, or a square end one unit out.
  struct Case {
    int method;
    int vertices;  // 0: more than 5 (an arc)
    double corner_x;  // of the vertex after the start
  };
  // Shifted by 1 to the right, the first segment lies on y = -1 and the second on x + y = 10 +
  // sqrt(2), so they meet at x = 11 + sqrt(2), the miter tip. The bevel keeps the first segment's
  // own end at 10, and the square join goes one unit further to 11. Method 7, outside 0 to 3,
  // behaves like 3.
  const Case cases[] = {{0, 3, 11 + std::sqrt(2.0)}, {1, 4, 10}, {2, 0, 10.1}, {3, 4, 11}, {7, 4, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    const Geometries out = offset_curves({-1, c.method, 1}, {polyline({{{0, 0}, {10, 0}, {0, 10}}})});
    ASSERT_EQ(out.size(), 1u);
    const Paths paths = paths_of(as_paths(out[0]));
    ASSERT_EQ(paths.size(), 1u);
    if (c.vertices != 0) EXPECT_EQ(int(paths[0].size()), c.vertices);
    else EXPECT_GT(paths[0].size(), 5u);
    // How finely an arc is split decides where its vertices fall, so its second vertex is checked
    // only to within 0.1.
    EXPECT_NEAR(paths[0][1].x, c.corner_x, c.vertices != 0 ? 1e-9 : 0.1);
    EXPECT_NEAR(paths[0][1].y, -1, 1e-9);
    // The end (0, 10) moves by 1 at right angles to the last segment, by sqrt(0.5) in x and in y,
    // whatever the join.
    EXPECT_NEAR(paths[0].back().x, std::sqrt(0.5), 1e-9);
  }
}

// The ring runs clockwise, up the left side first, so its left side is the outside. A positive
// distance therefore enlarges it and a negative one shrinks it.
TEST(Operator_offset_curve, rings_grow_and_stop_when_nothing_remains) {
  const auto square = [] { return polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}}); };
  Geometries out = offset_curves({1, 0, 2}, {square()});
  ASSERT_EQ(out.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(out[i]->get_geometry_type(), Geo::Geometry::polygon);
    Geo::Envelope_2D box;
    out[i]->query_envelope(box);
    EXPECT_NEAR(box.xmin, -1.0 - i, 1e-9);
    EXPECT_NEAR(box.xmax, 11.0 + i, 1e-9);
  }
  // Shrinking by 2 each time: 6 wide, 2 wide, then nothing; the last copies
  // are not made, and the next geometry starts afresh.
  out = offset_curves({-2, 0, 5}, {square(), square()});
  // Width 10 goes to 6, then 2, and the third step leaves nothing, so five requested copies end
  // after two. Two squares give 4 results, and index 2 is the first copy of the second square, 6
  // wide again.
  ASSERT_EQ(out.size(), 4u);
  Geo::Envelope_2D box;
  out[1]->query_envelope(box);
  EXPECT_NEAR(box.xmax - box.xmin, 2, 1e-9);
  out[2]->query_envelope(box);
  EXPECT_NEAR(box.xmax - box.xmin, 6, 1e-9);
}

}  // namespace
