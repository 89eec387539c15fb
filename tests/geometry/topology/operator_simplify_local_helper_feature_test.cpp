// SimplifyAsFeature: the repair of multipoints, polylines and polygons into
// features that the feature simplicity test accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "tests/geometry/test_rings.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Helper = OperatorSimplifyLocalHelper;

// The second argument is null, as is the first argument of calculate_tolerance_from_geometry
// wherever a test needs a tolerance, so both work from the geometry's own coordinates. With force
// false an answer already cached in g may decide what is done; with force true it may not.
std::shared_ptr<Geometry> simplify(const std::shared_ptr<Geometry>& g, bool force) {
  return Helper::SimplifyAsFeature(g, nullptr, force, nullptr);
}

// Reads the stored answer without running a test. Callers take it before the feature test, because
// is_simple_as_feature can store an answer of its own and would then hide what the repair left in
// the cache. The cast holds only for multi-vertex geometries, so a point or an envelope must not
// be passed.
int cached_simplicity(const Geometry& g) {
  double tolerance = 0;
  return static_cast<const Multi_vertex_geometry_impl&>(*g.get_impl_()).get_is_simple(0.0, tolerance);
}

// Forced, so that a cached 2 cannot answer for the geometry itself. Beside cached_simplicity it
// shows that the stored answer and a fresh one agree.
int feature_test(const Geometry& g) { return Helper::is_simple_as_feature(g, nullptr, true, nullptr, nullptr); }

// --- multipoints ---

struct Point_m {
  double x, y, m;
};

// The m attribute is added before the points, so that set_attribute has a place to write to. The
// geometry starts empty, so element i of the vector is also point i, which the kept indices rely
// on.
std::shared_ptr<Multi_point> multipoint(const std::vector<Point_m>& points) {
  auto mp = std::make_shared<Multi_point>();
  mp->add_attribute(Vertex_description::m);
  for (size_t i = 0; i < points.size(); ++i) {
    mp->add(points[i].x, points[i].y);
    mp->set_attribute(Vertex_description::m, int(i), 0, points[i].m);
  }
  return mp;
}

TEST(OperatorSimplifyLocalHelper, simplify_multipoint_removes_exact_duplicates) {
  struct Case {
    const char* name;
    std::vector<Point_m> points;
    std::vector<int> kept;  // input indices, in output order
  };
  const Point_m a{1, 2, 0}, b{3, 4, 0}, c{5, 6, 0};
  // In a, b, a, c, b, c the first a, b and c stand at 0, 1 and 3, and those are kept in input
  // order. Equal x and y are not enough for a duplicate: (1, 2, 7) stays beside (1, 2, 0) because
  // m differs.
  const Case cases[] = {
      {"the third equals the first", {a, b, a}, {0, 1}},
      {"the third differs from the first only in m", {a, b, {1, 2, 7}}, {0, 1, 2}},
      {"groups of duplicates keep their first point", {a, b, a, c, b, c}, {0, 1, 3}},
      {"no duplicates", {c, b, a}, {0, 1, 2}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    const auto input = multipoint(t.points);
    const auto result = simplify(input, false);
    const auto& out = static_cast<const Multi_point&>(*result);
    // Fatal, because the loop below would read points that a shorter result does not have.
    ASSERT_EQ(out.get_point_count(), int(t.kept.size()));
    for (size_t i = 0; i < t.kept.size(); ++i) {
      const Point_m& p = t.points[size_t(t.kept[i])];
      EXPECT_EQ(out.get_xy(int(i)).x, p.x) << i;
      EXPECT_EQ(out.get_xy(int(i)).y, p.y) << i;
      EXPECT_EQ(out.get_attribute_as_dbl(Vertex_description::m, int(i), 0), p.m) << i;
    }
    EXPECT_EQ(2, cached_simplicity(out));
    EXPECT_EQ(2, feature_test(out));
  }
}

TEST(OperatorSimplifyLocalHelper, simplify_multipoint_keeps_points_within_tolerance) {
  // The two corners fix the extent. The points added later fall inside it, so the tolerance
  // computed from the frame still holds for the whole input.
  Multi_point frame;
  frame.add(-100, -100);
  frame.add(100, 100);
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(nullptr, frame, false);
  const auto input = std::make_shared<Multi_point>(frame);
  input->add(3, 4);
  // Half a tolerance apart, the two points still differ as numbers, and the repair removes exact
  // duplicates only: two frame points and these two make 4.
  input->add(3 + 0.5 * tolerance, 4);
  EXPECT_EQ(4, static_cast<const Multi_point&>(*simplify(input, false)).get_point_count());
}

// --- polylines ---

// A vertex at (x + tx * t, y), t being the conservative tolerance.
struct Vertex_t {
  // The offset is a multiple of t because the tolerance depends on the coordinates and is not
  // known when a case is written: {10, 0, -0.1} lies a tenth of the tolerance to the left of (10,
  // 0).
  double x, y, tx;
};

struct Path_t {
  std::vector<Vertex_t> vertices;
  bool closed;
};

// With t = 0 the vertices fall on their nominal places. Closing a path adds a segment but no
// vertex, so indices count just the listed vertices.
std::shared_ptr<Polyline> polyline(const std::vector<Path_t>& paths, double t) {
  auto line = std::make_shared<Polyline>();
  for (const Path_t& path : paths) {
    std::vector<Point_2D> points;
    for (const Vertex_t& v : path.vertices) points.emplace_back(v.x + v.tx * t, v.y);
    line->add_path(points.data(), int(points.size()), true);
    if (path.closed) line->close_path_with_line();
  }
  return line;
}

// The conservative tolerance of the polyline the paths make.
double conservative_tolerance(const std::vector<Path_t>& paths) {
  // The offsets are measured in tolerances, yet they can shift the tolerance themselves: -0.6 at x
  // = 0 widens the extent a little. The first pass leaves the offsets out, and the second measures
  // the paths with offsets scaled by that estimate.
  const double estimate = Internal_utils::calculate_tolerance_from_geometry(nullptr, *polyline(paths, 0.0), true);
  return Internal_utils::calculate_tolerance_from_geometry(nullptr, *polyline(paths, estimate), true);
}

TEST(OperatorSimplifyLocalHelper, simplify_polyline_drops_close_vertices_from_both_ends) {
  struct Case {
    std::string name;
    std::vector<Path_t> paths;
    // Counted over the whole input, not per path: after a first path of three vertices, those of
    // the second are 3 and 4.
    std::vector<std::vector<int>> kept;  // input vertex indices of each output path
  };
  // Near either end the end vertex outlives its neighbour, so both "close to" cases keep 0 and 2.
  // When the sides pass each other the far end kept is vertex 2, at 10 - 0.1t, not the last
  // vertex. In the final case vertices 3 and 4 are 1.2t apart, more than the tolerance, but each
  // is 0.6t from the start, so both go.
  const std::vector<Case> cases{
      {"a one-point path goes", {{{{0, 0, 0}}, false}, {{{0, 0, 0}, {10, 0, 0}}, false}}, {{1, 2}}},
      {"a path within the tolerance of its first point goes",
       {{{{0, 0, 0}, {0, 0, 0.3}, {0, 0, 0.6}}, false}, {{{0, 5, 0}, {10, 5, 0}}, false}},
       {{3, 4}}},
      {"close to the start", {{{{0, 0, 0}, {0, 0, 0.1}, {10, 0, 0}}, false}}, {{0, 2}}},
      {"close to the end", {{{{0, 0, 0}, {10, 0, -0.1}, {10, 0, 0}}, false}}, {{0, 2}}},
      {"the sides pass each other", {{{{0, 0, 0}, {0, 0, 0.1}, {10, 0, -0.1}, {10, 0, 0}}, false}}, {{0, 2}}},
      {"far apart points stay",
       {{{{0, 0, 0}, {5, 1, 0}, {10, 0, 0}, {15, 1, 0}, {20, 0, 0}}, false}},
       {{0, 1, 2, 3, 4}}},
      {"a closed path stays closed without repeating its start",
       {{{{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, true}},
       {{0, 1, 2, 3}}},
      {"a closed path whose last vertices lie near its start",
       {{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 0, 0.6}, {0, 0, -0.6}}, true}},
       {{0, 1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double t = conservative_tolerance(c.paths);
    const auto input = polyline(c.paths, t);
    const auto result = simplify(input, false);
    const auto& out = static_cast<const Polyline&>(*result);
    ASSERT_EQ(out.get_path_count(), int(c.kept.size()));
    for (int p = 0; p < out.get_path_count(); ++p) {
      const std::vector<int>& kept = c.kept[size_t(p)];
      ASSERT_EQ(out.get_path_size(p), int(kept.size())) << p;
      // Paths that vanish shift the path numbers, so the input path is found through the first
      // kept vertex and not through p.
      EXPECT_EQ(out.is_closed_path(p), input->is_closed_path(input->get_path_index_from_point_index(kept[0])));
      for (size_t i = 0; i < kept.size(); ++i) {
        // Compared exactly: the repair selects vertices and must not move them.
        EXPECT_EQ(out.get_xy(out.get_path_start(p) + int(i)).x, input->get_xy(kept[i]).x) << p << ", " << i;
        EXPECT_EQ(out.get_xy(out.get_path_start(p) + int(i)).y, input->get_xy(kept[i]).y) << p << ", " << i;
      }
    }
    EXPECT_EQ(2, cached_simplicity(out));
    EXPECT_EQ(2, feature_test(out));
  }
}

// A vertex with a NaN coordinate is an empty point, with no place in a
// feature: it goes, wherever it sits, and the rest of its path stays.
TEST(OperatorSimplifyLocalHelper, simplify_polyline_drops_vertices_with_a_nan) {
  constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    int at;
    Point_2D p;
  } cases[] = {{0, {nan, 1}}, {1, {nan, 1}}, {3, {nan, 1}}, {2, {10, nan}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    auto input = std::make_shared<Polyline>();
    input->start_path(0, 0);
    input->line_to(5, 1);
    input->line_to(10, 0);
    input->line_to(15, 1);
    // Overwrites one vertex of the finished path, so the start, an interior vertex and the end are
    // each tried with a NaN in x, and vertex 2 with a NaN in y.
    input->set_xy(c.at, c.p);
    const auto result = simplify(input, true);
    const auto& out = static_cast<const Polyline&>(*result);
    ASSERT_EQ(out.get_path_count(), 1);
    ASSERT_EQ(out.get_point_count(), 3);
    // The count of 3 alone would also pass if a good vertex had been dropped in place of the empty
    // one.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(std::isnan(out.get_xy(i).x) || std::isnan(out.get_xy(i).y)) << i;
  }
}

// The backward side of a closed path starts at the first vertex; a dense
// stretch before it is still measured from the vertex last kept, not along
// each short segment, so the stretch is thinned, not dropped.
TEST(OperatorSimplifyLocalHelper, simplify_closed_polyline_thins_a_dense_stretch_before_its_start) {
  // In multiples of t: down the left side in steps of 3t to (0, 9t), then a
  // bulge in steps of 0.6t back to just beside the start.
  std::vector<std::pair<double, double>> tail;
  // Gives 38 points, from (0, 120t) down to (0, 9t); each pair holds x and y in multiples of t.
  for (int i = 0; i <= 37; ++i) tail.emplace_back(0, 120 - 3 * i);
  // The bulge runs right to (3.6t, 9t), down to (3.6t, 0) and left to (0.6t, 0). Its last point is
  // thus within the tolerance of the start, and each of its steps is shorter than the tolerance.
  for (int k = 1; k <= 6; ++k) tail.emplace_back(0.6 * k, 9);
  for (int k = 1; k <= 15; ++k) tail.emplace_back(3.6, 9 - 0.6 * k);
  for (int k = 1; k <= 5; ++k) tail.emplace_back(3.6 - 0.6 * k, 0);
  std::vector<Path_t> paths{{{{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}, true}};
  // Taken from the three far vertices before the tail exists. The tail lies inside their box as
  // long as 120t is below 10, so it does not change the tolerance.
  const double t = conservative_tolerance(paths);
  // Vertex_t scales only its x offset by t, so y has to be multiplied here.
  for (const auto& p : tail) paths[0].vertices.push_back({0, p.second * t, p.first});
  const auto input = polyline(paths, t);
  const auto result = simplify(input, false);
  const auto& out = static_cast<const Polyline&>(*result);
  ASSERT_EQ(out.get_path_count(), 1);
  EXPECT_EQ(2, feature_test(out));
  const Test_paths ring = test_paths_of(out);
  // Dropped vertices are measured too. Were the whole bulge lost, (3.6t, 9t) would lie 3.6t from
  // the left side and break the bound of 2t.
  for (int i = 0; i < input->get_point_count(); ++i)
    EXPECT_LE(test_distance_to_boundary(ring, input->get_xy(i)), 2 * t) << i;
}

// Paths wandering in steps about the tolerance, now and then jumping far:
// wherever the two sides of a path meet, and across a closing segment, no
// two consecutive vertices of the result lie within the tolerance.
TEST(OperatorSimplifyLocalHelper, simplify_random_polylines_leaves_no_degenerate_segment) {
  // The frame goes into every trial as a first path. It holds the extent, and with it t, steady,
  // and it keeps the result from being empty when the random path vanishes, since an empty
  // geometry would not test as 2.
  Polyline frame;
  frame.start_path(0, 0);
  frame.line_to(10, 10);
  const double t = Internal_utils::calculate_tolerance_from_geometry(nullptr, frame, true);
  std::mt19937 random(3);
  std::uniform_int_distribution<int> size(2, 9);
  std::uniform_real_distribution<double> step(-1.6, 1.6);
  for (int trial = 0; trial < 4000; ++trial) {
    SCOPED_TRACE(trial);
    auto line = std::make_shared<Polyline>(frame);
    std::vector<Point_2D> points;
    Point_2D p(5, 5);
    // The point is stored before it moves, so every path starts at (5, 5) and has 2 to 9 vertices.
    for (int i = size(random); i > 0; --i) {
      points.push_back(p);
      // About one step in four is a jump. It is taken from (5, 5) and not from p, so it lands
      // between 1.8 and 8.2 on each axis, well inside the frame; the other steps move at most 1.6t
      // on each axis.
      p = random() % 4 == 0 ? Point_2D(5 + 2 * step(random), 5 + 2 * step(random))
                            : Point_2D(p.x + step(random) * t, p.y + step(random) * t);
    }
    line->add_path(points.data(), int(points.size()), true);
    if (trial % 2 == 1) line->close_path_with_line();
    Non_simple_result why;
    ASSERT_EQ(2, Helper::is_simple_as_feature(*simplify(line, false), nullptr, true, &why, nullptr))
        << "reason " << why.reason << " at " << why.index1;
  }
}

TEST(OperatorSimplifyLocalHelper, simplify_polyline_keeps_a_vertical_3d_segment) {
  // Both ends share x and y, so the length in the plane is 0 and a purely planar measure would
  // drop the path. The difference of 100 in z has to keep it.
  auto riser = std::make_shared<Polyline>();
  riser->start_path(Point_3D(0, 0, 0));
  riser->line_to(Point_3D(0, 0, 100));
  const auto result = simplify(riser, false);
  const auto& out = static_cast<const Polyline&>(*result);
  ASSERT_EQ(out.get_point_count(), 2);
  EXPECT_EQ(out.get_attribute_as_dbl(Vertex_description::z, 1, 0), 100);
}

// --- polygons ---

// Random points, away from the input's boundary, lie inside the repaired
// polygon exactly where the odd-even rule puts them inside the input.
void expect_same_odd_even_area(const Test_paths& input, const Geometry& result, std::mt19937& random) {
  const Test_paths output = test_paths_of(static_cast<const Multi_path&>(result));
  // The box is widened by 1 on each side so that some samples fall outside the input, where the
  // result must not have gained area.
  Envelope_2D box;
  for (const auto& ring : input)
    for (const Point_2D& p : ring) box.merge(p);
  std::uniform_real_distribution<double> x(box.xmin - 1, box.xmax + 1), y(box.ymin - 1, box.ymax + 1);
  for (int k = 0; k < 400; ++k) {
    const Point_2D p(x(random), y(random));
    // A repair may move an edge by a tiny amount, so a sample this close to the input's boundary
    // could change sides without any error.
    if (test_distance_to_boundary(input, p) < 1e-6) continue;
    ASSERT_EQ(test_odd_even_inside(input, p), test_odd_even_inside(output, p)) << p.x << ", " << p.y;
  }
}

// Runs both repairs on the same input object and holds each to its own simplicity test and to the
// same area. No expected rings are needed, which is what lets random shapes be checked.
void expect_repaired(const Test_paths& rings, std::mt19937& random) {
  const auto input = std::make_shared<Polygon>(make_multi_path<Polygon>(rings));
  const auto result = simplify(input, false);
  ASSERT_EQ(result->get_geometry_type(), Geometry::polygon);
  EXPECT_EQ(2, cached_simplicity(*result));
  Non_simple_result why;
  // A ring of no area repairs to nothing, and an empty geometry tests as weakly simple.
  const int expected = result->is_empty() ? 1 : 2;
  EXPECT_EQ(expected, Helper::is_simple_as_feature(*result, nullptr, true, &why, nullptr))
      << "reason " << why.reason << " at " << why.index1 << ", " << why.index2;
  expect_same_odd_even_area(rings, *result, random);

  const auto ogc = Helper::simplify_OGC(input, nullptr, false, nullptr);
  ASSERT_EQ(ogc->get_geometry_type(), Geometry::polygon);
  // Expects 2 even for an empty result: unlike the feature test, the OGC test rates an empty
  // polygon as simple.
  EXPECT_EQ(2, Helper::is_simple_OGC(*ogc, nullptr, true, &why, nullptr))
      << "OGC reason " << why.reason << " at " << why.index1 << ", " << why.index2;
  expect_same_odd_even_area(rings, *ogc, random);
}

TEST(OperatorSimplifyLocalHelper, simplify_polygon_repairs_invalid_shapes) {
  struct Case {
    std::string name;
    Test_paths rings;
  };
  // Ring direction plays no part in the expected area, so a counter-clockwise shell still covers
  // its square. In "duplicate rings" the two equal squares cancel under the odd-even rule, which
  // leaves the area of the third. Spikes and zero-area rings add nothing.
  const std::vector<Case> cases{
      {"bow-tie", {{{0, 0}, {10, 10}, {10, 0}, {0, 10}}}},
      {"ring touching itself", {{{5, 5}, {10, 10}, {10, 0}, {5, 5}, {0, 0}, {0, 10}}}},
      {"ring crossing itself at a vertex", {{{0, 5}, {5, 5}, {10, 5}, {10, 0}, {5, 0}, {5, 5}, {5, 10}, {0, 10}}}},
      {"pentagram", {{{0, 0}, {5, 10}, {10, 0}, {-2, 6}, {12, 6}}}},
      {"hole outside its shell", {test_square(0, 0, 10, true), test_square(20, 0, 5, false)}},
      {"hole across its shell", {test_square(0, 0, 10, true), test_square(5, 5, 10, false)}},
      {"nested shells", {test_square(0, 0, 10, true), test_square(2, 2, 6, true)}},
      {"hole listed before its shell", {test_square(2, 2, 6, false), test_square(0, 0, 10, true)}},
      {"duplicate rings", {test_square(0, 0, 10, true), test_square(0, 0, 10, true), test_square(3, 3, 2, true)}},
      {"spikes", {{{0, 0}, {0, 10}, {5, 10}, {5, 15}, {5, 10}, {10, 10}, {10, 0}, {5, 0}, {5, 5}, {5, 0}}}},
      {"zero-area rings", {test_square(0, 0, 10, true), {{20, 0}, {30, 0}, {25, 0}}, {{0, 20}, {5, 25}, {10, 30}}}},
      {"counter-clockwise shell", {test_square(0, 0, 10, false)}},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_repaired(c.rings, random);
  }
}

TEST(OperatorSimplifyLocalHelper, simplify_polygon_repairs_random_self_intersecting_rings) {
  std::mt19937 random(11);
  std::uniform_int_distribution<int> ring_count(1, 3), vertex_count(3, 12), grid(0, 8);
  std::uniform_real_distribution<double> coordinate(0, 8);
  for (int trial = 0; trial < 150; ++trial) {
    SCOPED_TRACE(trial);
    // Grid points make shared vertices and overlapping edges; real ones crossings.
    const bool on_grid = trial % 2 == 0;
    Test_paths rings(size_t(ring_count(random)));
    for (Test_ring& ring : rings) {
      for (int k = vertex_count(random); k > 0; --k) {
        ring.push_back(on_grid ? Point_2D(grid(random), grid(random))
                               : Point_2D(coordinate(random), coordinate(random)));
      }
    }
    // The generator that draws the rings also draws the sample points, so a change to the number
    // of samples changes the rings of every later trial.
    expect_repaired(rings, random);
  }
}

TEST(OperatorSimplifyLocalHelper, simplify_polygon_by_known_simplicity) {
  // Strongly simple and cached as such: the same reference, unless forced.
  const auto square = std::make_shared<Polygon>(make_multi_path<Polygon>({test_square(0, 0, 10, true)}));
  // Not only a check: this call stores the answer 2 in the square, which the unforced simplify
  // below uses to hand back the same object.
  ASSERT_EQ(2, Helper::is_simple_as_feature(*square, nullptr, false, nullptr, nullptr));
  EXPECT_EQ(simplify(square, false), square);
  const auto forced = simplify(square, true);
  EXPECT_NE(forced, square);
  EXPECT_TRUE(forced->equals(*square));

  // Weakly simple (the hole comes first): only the rings are put in order.
  // Two shell vertices lie closer than the conservative tolerance, which
  // clustering would merge, but farther apart than the tolerance of the test.
  const double t = Internal_utils::calculate_tolerance_from_geometry(
      nullptr, make_multi_path<Polygon>({test_square(0, 0, 10, true)}), true);
  // Nine vertices in all: four of the hole and five of the shell, two of them 0.5t apart.
  const Test_paths rings{test_square(2, 2, 6, false), {{0, 0}, {0, 10}, {0.5 * t, 10}, {10, 10}, {10, 0}}};
  const auto weak = std::make_shared<Polygon>(make_multi_path<Polygon>(rings));
  ASSERT_EQ(1, Helper::is_simple_as_feature(*weak, nullptr, false, nullptr, nullptr));
  const auto ordered = simplify(weak, false);
  const auto& out = static_cast<const Polygon&>(*ordered);
  ASSERT_EQ(out.get_path_count(), 2);
  EXPECT_EQ(out.get_path_size(0), 5) << "the shell first, not clustered";
  EXPECT_EQ(out.get_path_size(1), 4);
  EXPECT_EQ(2, Helper::is_simple_as_feature(out, nullptr, true, nullptr, nullptr));
  // Starts again from weak and not from the ordered result. Clustering merges the close pair, so 9
  // vertices become 8.
  EXPECT_EQ(static_cast<const Polygon&>(*simplify(weak, true)).get_point_count(), 8) << "forced: clustered";
}

// --- other types ---

TEST(OperatorSimplifyLocalHelper, simplify_trivial_envelope_and_segment) {
  // Empty geometries, a point and a box with area have nothing to repair, so even a forced call
  // returns the same object.
  const std::shared_ptr<Geometry> same[] = {std::make_shared<Polygon>(), std::make_shared<Point>(1, 2),
                                            std::make_shared<Envelope>(0, 0, 10, 10), std::make_shared<Envelope>()};
  for (const auto& g : same) EXPECT_EQ(simplify(g, true), g) << g->get_geometry_type();

  // With ymin equal to ymax the box has no area; the result is an empty envelope, not null or
  // another type.
  const auto flat = std::make_shared<Envelope>(0, 5, 10, 5);
  const auto empty = simplify(flat, false);
  EXPECT_EQ(empty->get_geometry_type(), Geometry::envelope);
  EXPECT_TRUE(empty->is_empty());

  const auto collapsing = std::make_shared<Polygon>(make_multi_path<Polygon>({{{0, 0}, {10, 0}, {5, 0}}}));
  const auto nothing = simplify(collapsing, false);
  EXPECT_EQ(nothing->get_geometry_type(), Geometry::polygon);
  EXPECT_TRUE(nothing->is_empty()) << "a polygon of one zero-area ring";

  // A single segment comes back as a polyline with one path of two vertices, so callers must not
  // expect the input type here.
  const auto segment = simplify(std::make_shared<Line>(0, 0, 10, 0), false);
  ASSERT_EQ(segment->get_geometry_type(), Geometry::polyline);
  const auto& line = static_cast<const Polyline&>(*segment);
  ASSERT_EQ(line.get_path_count(), 1);
  EXPECT_EQ(line.get_path_size(0), 2);
  EXPECT_EQ(line.get_xy(1).x, 10);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
