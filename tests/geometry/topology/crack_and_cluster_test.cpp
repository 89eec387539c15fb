#include "geometry/topology/crack_and_cluster.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

struct Segment_xy {
  Point_2D a, b;
};

Polyline crack_and_cluster_polyline_of(const std::vector<Segment_xy>& segments) {
  Polyline p;
  for (const Segment_xy& s : segments) {
    p.start_path(s.a);
    p.line_to(s.b);
  }
  return p;
}

std::vector<Segment_xy> segments_of(const Edit_shape& s) {
  std::vector<Segment_xy> out;
  for (int g = s.get_first_geometry(); g != -1; g = s.get_next_geometry(g)) {
    for (int p = s.get_first_path(g); p != -1; p = s.get_next_path(p)) {
      int v = s.get_first_vertex(p);
      for (int i = 0; i < s.get_path_size(p); ++i, v = s.get_next_vertex(v)) {
        const int n = s.get_next_vertex(v);
        if (n != -1) out.push_back({s.get_xy(v), s.get_xy(n)});
      }
    }
  }
  return out;
}

// An independent check of a cracked and clustered shape: no two segments
// cross in their interiors, and no two distinct vertex positions lie within
// the tolerance.
void crack_and_cluster_expect_planar(const Edit_shape& s, double tolerance) {
  const std::vector<Segment_xy> segs = segments_of(s);
  int crossings = 0;
  for (size_t i = 0; i < segs.size(); ++i) {
    for (size_t j = i + 1; j < segs.size(); ++j) {
      const Segment_xy& p = segs[i];
      const Segment_xy& q = segs[j];
      const int o1 = Point_2D::orientation_robust(p.a, p.b, q.a);
      const int o2 = Point_2D::orientation_robust(p.a, p.b, q.b);
      const int o3 = Point_2D::orientation_robust(q.a, q.b, p.a);
      const int o4 = Point_2D::orientation_robust(q.a, q.b, p.b);
      if (o1 * o2 < 0 && o3 * o4 < 0) ++crossings;
    }
  }
  EXPECT_EQ(crossings, 0);
  std::vector<Point_2D> points;
  Edit_shape::Vertex_iterator it = s.query_vertex_iterator();
  for (int v = it.next(); v != -1; v = it.next()) points.push_back(s.get_xy(v));
  std::sort(points.begin(), points.end(), [](const Point_2D& a, const Point_2D& b) { return a.x < b.x; });
  int close = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    for (size_t j = i + 1; j < points.size() && points[j].x - points[i].x <= tolerance; ++j) {
      const bool same = points[i].x == points[j].x && points[i].y == points[j].y;
      if (!same && Point_2D::distance(points[i], points[j]) <= tolerance) ++close;
    }
  }
  EXPECT_EQ(close, 0);
}

TEST(Crack_and_cluster, random_segments_become_planar) {
  std::mt19937 random(2024);
  std::uniform_real_distribution<double> coordinate(0, 100);
  std::uniform_int_distribution<int> grid(0, 20);
  const double tolerance = 0.01;
  for (const int n : {3, 6, 40, 300}) {
    std::vector<Segment_xy> segments;
    for (int i = 0; i < n; ++i) {
      if (i % 4 == 0) {
        // Grid-aligned segments: shared ends, overlaps, verticals and horizontals.
        segments.push_back({{5.0 * grid(random), 5.0 * grid(random)}, {5.0 * grid(random), 5.0 * grid(random)}});
      } else {
        segments.push_back({{coordinate(random), coordinate(random)}, {coordinate(random), coordinate(random)}});
      }
    }
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of(segments));
    Crack_and_cluster::execute(s, tolerance, nullptr);
    SCOPED_TRACE(n);
    crack_and_cluster_expect_planar(s, tolerance);
    // Overlaps have become identical segments, which the test still reports
    // as cross-overs; nothing may be left to crack.
    Non_simple_result r;
    Cracker::needs_cracking(s, tolerance, &r, nullptr);
    EXPECT_NE(r.reason, Non_simple_result::cracking);
  }
}

TEST(Crack_and_cluster, shape_that_needs_nothing_is_unchanged) {
  Edit_shape s;
  s.add_geometry(crack_and_cluster_polyline_of({{{0, 0}, {1, 0}}, {{0, 1}, {1, 1}}, {{0, 2}, {1, 3}}}));
  EXPECT_FALSE(Crack_and_cluster::execute(s, 0.001, nullptr));
  EXPECT_EQ(s.get_total_point_count(), 6);
}

// No two vertices are near each other, yet a ring too short to keep (two
// vertices) still goes.
TEST(Crack_and_cluster, short_paths_go_where_no_vertices_are_close) {
  Polygon polygon;
  polygon.start_path(Point_2D(0, 0));
  polygon.line_to(Point_2D(10, 0));
  polygon.line_to(Point_2D(5, 8));
  polygon.start_path(Point_2D(30, 30));
  polygon.line_to(Point_2D(40, 31));
  Edit_shape s;
  const int geometry = s.add_geometry(polygon);
  ASSERT_EQ(s.get_path_count(geometry), 2);
  EXPECT_TRUE(Crack_and_cluster::execute(s, 0.001, nullptr));
  EXPECT_EQ(s.get_path_count(geometry), 1);
  EXPECT_EQ(s.get_total_point_count(), 3);
}

// Shapes above the pair-by-pair size whose only contact is a subtle one:
// the sweep must still run where one pair needs cracking, and nothing may
// change where none does.
TEST(Crack_and_cluster, single_contacts_among_many_segments) {
  const double tolerance = 0.01;
  std::vector<Segment_xy> filler;
  for (int i = 0; i < 10; ++i) filler.push_back({{100.0 + 3 * i, 100}, {101.0 + 3 * i, 102}});
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    bool changed;
  } cases[] = {
      {"an end within the tolerance of another segment", {{{0, 0}, {10, 0}}, {{5, 0.005}, {5, 5}}}, true},
      {"a collinear overlap", {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}, true},
      {"a path folding back on itself", {{{0, 0}, {10, 0}, {5, 0}}}, true},
      {"a crossing", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, true},
      {"ends shared exactly", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, false},
      {"apart by twice the tolerance", {{{0, 0}, {10, 0}}, {{5, 0.02}, {5, 5}}}, false},
  };
  for (const auto& c : cases) {
    Polyline p = crack_and_cluster_polyline_of(filler);
    for (const auto& path : c.paths) {
      p.start_path(path[0]);
      for (size_t i = 1; i < path.size(); ++i) p.line_to(path[i]);
    }
    Edit_shape s;
    s.add_geometry(p);
    EXPECT_EQ(c.changed, Crack_and_cluster::execute(s, tolerance, nullptr)) << c.what;
    crack_and_cluster_expect_planar(s, tolerance);
    Non_simple_result r;
    Cracker::needs_cracking(s, tolerance, &r, nullptr);
    EXPECT_NE(r.reason, Non_simple_result::cracking) << c.what;
  }
}

// After the split left a shape to one sweep that kept its walk, and that
// sweep asked for the full loop, the loop spares its first split's walk
// where the kept walk shows nothing to crack (compared with every segment,
// or with those at the vertices the sweep named, where its list is not
// longer than the shape): it ends as the plain loop does, vertex for
// vertex, clustering and filtering first. Beside a ring of
// 300 vertices: a triangle's tip half a tolerance off its edge, which the
// sweep snaps; that tip beside an edge far shorter than the tolerance; and
// rings running along it within a few tolerances, whose clustering after
// the sweep leaves more to crack.
TEST(Crack_and_cluster, after_a_sweep_the_loop_ends_as_the_plain_loop) {
  const double tolerance = 0.01;
  std::vector<Point_2D> ring;
  for (int i = 0; i < 300; ++i) ring.push_back({10 * std::cos(i * M_PI / 150), 10 * std::sin(i * M_PI / 150)});
  const Point_2D p = ring[0], q = ring[1], m((p.x + q.x) / 2, (p.y + q.y) / 2);
  const double a = M_PI / 300, nx = std::cos(a), ny = std::sin(a);
  const Point_2D tip(m.x + 0.5 * tolerance * nx, m.y + 0.5 * tolerance * ny);
  const std::vector<Point_2D> triangle = {tip, {tip.x + 3 * nx - ny, tip.y + 3 * ny + nx},
                                          {tip.x + 3 * nx + ny, tip.y + 3 * ny - nx}};
  std::vector<Point_2D> short_edge = triangle;
  short_edge.insert(short_edge.begin() + 2, {short_edge[1].x + 0.001, short_edge[1].y});
  std::vector<std::vector<Point_2D>> seconds = {triangle, short_edge};
  std::mt19937 random(156);
  std::uniform_real_distribution<double> off(-2.5 * tolerance, 2.5 * tolerance);
  for (int k = 0; k < 6; ++k) {
    std::vector<Point_2D> along;
    for (int i = 0; i < 90; ++i) {
      const double angle = (i + 0.5) * M_PI / 150, r = 10 + off(random);
      along.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    along.push_back({0, 5});
    seconds.push_back(along);
  }
  enum class Run { plain, after_sweep, after_sweep_named };
  int named = 0;  // runs that had the sweep's list
  for (const auto& second : seconds) {
    const auto run = [&](Run how) {
      Polygon polygon;
      for (const auto& path : {ring, second}) {
        polygon.start_path(path[0]);
        for (size_t k = 1; k < path.size(); ++k) polygon.line_to(path[k]);
      }
      Edit_shape s;
      s.add_geometry(polygon);
      Crossing_noder::Split_record record;
      Crossing_noder::Options options;
      options.multiple = options.near_in_both = true;
      EXPECT_EQ(Crossing_noder::split_crossings(s, tolerance, Crack_and_cluster::cluster_tolerance(tolerance), nullptr,
                                                &record, options),
                Crossing_noder::Outcome::for_the_sweep);
      record.keep_walks();
      Plane_sweep_cracker_helper cracker;
      // Named: what the sweep changed, which the debug build checks
      // against a read of every segment.
      std::vector<int> touched;
      cracker.sweep_vertical(s, tolerance, &record, how == Run::after_sweep_named ? &touched : nullptr);
      EXPECT_TRUE(cracker.needs_crack_and_cluster());
      // A sweep that names more vertices than the shape has drops its list.
      if (how == Run::after_sweep_named && cracker.touched_known()) ++named;
      if (how == Run::plain)
        Crack_and_cluster::execute(s, tolerance, nullptr);
      else
        Crack_and_cluster::execute_after_sweep(s, tolerance, nullptr, record,
                                               cracker.touched_known() ? &touched : nullptr);
      return segments_of(s);
    };
    const std::vector<Segment_xy> plain = run(Run::plain);
    for (const Run how : {Run::after_sweep, Run::after_sweep_named}) {
      const std::vector<Segment_xy> spared = run(how);
      ASSERT_EQ(plain.size(), spared.size()) << second.size();
      for (size_t k = 0; k < plain.size(); ++k) {
        const bool same = plain[k].a.x == spared[k].a.x && plain[k].a.y == spared[k].a.y &&
                          plain[k].b.x == spared[k].b.x && plain[k].b.y == spared[k].b.y;
        EXPECT_TRUE(same) << second.size() << " " << k;
      }
    }
  }
  EXPECT_GT(named, 0);
}

// The clustering after the first split is skipped only where it could
// move nothing: a crossing 1.3 tolerances below another segment's end
// (beyond the tolerance of the crossing segments, which meet at 30 degrees,
// within the clustering tolerance) still draws that end onto it.
TEST(Crack_and_cluster, a_crossing_beside_another_end_is_clustered_with_it) {
  const double tolerance = 0.01, c = 4 * std::cos(M_PI / 12), s = 4 * std::sin(M_PI / 12);
  std::vector<Segment_xy> segments{
      {{5 - c, 5 - s}, {5 + c, 5 + s}}, {{5 - c, 5 + s}, {5 + c, 5 - s}}, {{5, 5.013}, {5, 8}}};
  for (int i = 0; i < 10; ++i) segments.push_back({{100.0 + 3 * i, 100}, {101.0 + 3 * i, 102}});
  Edit_shape shape;
  shape.add_geometry(crack_and_cluster_polyline_of(segments));
  EXPECT_TRUE(Crack_and_cluster::execute(shape, tolerance, nullptr));
  std::vector<Point_2D> near;
  Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
  for (int v = it.next(); v != -1; v = it.next()) {
    if (Point_2D::distance(shape.get_xy(v), Point_2D(5, 5)) < 0.02) near.push_back(shape.get_xy(v));
  }
  ASSERT_EQ(near.size(), 3u);
  for (const Point_2D& p : near) {
    EXPECT_EQ(p.x, near[0].x);
    EXPECT_EQ(p.y, near[0].y);
  }
}

// A segment 10^5 long and nearly vertical beside vertices at subnormal
// distances from the axis (found by fuzzing the shape import): the
// simplicity sweep extrapolates the long segment and names a pair that does
// not meet, where the pair check rightly skips the cracking pass.
TEST(Crack_and_cluster, skipped_pass_beside_a_long_thin_segment) {
  Polygon p;
  p.start_path(0, 0);
  for (const Point_2D& v : std::vector<Point_2D>{{0, 10}, {10, 10}, {10, 0}}) p.line_to(v);
  p.start_path(3.4766779039175022e-310, 2);
  for (const Point_2D& v : std::vector<Point_2D>{
           {4, 2.07763671875}, {3.7548121362309023e-308, 4.0000000000000568}, {2, 2.0611676062710827e-230},
           {-2, 126976.0000000037}})
    p.line_to(v);
  const double tolerance = 1.1278888933930248e-08;
  Edit_shape s;
  s.add_geometry(p);
  Crack_and_cluster::execute(s, tolerance, nullptr);
  crack_and_cluster_expect_planar(s, tolerance);
}

// NaN coordinates have no place in the order by left sides, so the pair
// check must leave such a shape to the cracking sweep rather than miss a
// crossing (found by fuzzing the shape import; the debug check caught it).
TEST(Crack_and_cluster, NaN_vertices_leave_the_decision_to_the_sweep) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto p = std::make_shared<Polygon>();
  p->start_path(0, 0);
  for (const Point_2D& v : std::vector<Point_2D>{{4e-323, 0}, {5, 5}, {5, 0}, {15.000000000000227, 15}}) p->line_to(v);
  p->start_path(15, 0);
  for (const Point_2D& v : std::vector<Point_2D>{{0, 0}, {0, 8.2890456e-317}, {6.324e-321, 0}, {8.1165e-320, 2.000000000007292}})
    p->line_to(v);
  p->set_xy(0, 0, nan);
  p->set_xy(6, nan, nan);
  p->set_xy(7, nan, 8.2890456e-317);
  // Such vertices are now refused before any pass, as the caller's input.
  EXPECT_THROW(Operator_simplify::local()->execute(p, nullptr, false, nullptr), std::invalid_argument);
}

// A polyline or polygon vertex that is not finite broke the sorts and sweeps
// and failed as an internal error; it is refused as the caller's input, and
// the shape is left as it was. So is a finite one beyond the magnitude whose
// differences and their products stay finite (near ±1e308 the segment
// intersection found no point where its test said two segments meet).
// Multipoints keep such points (empty points, far points).
TEST(Crack_and_cluster, non_finite_or_far_path_vertex_is_refused) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const double beyond = std::nextafter(Internal_utils::max_xy_magnitude, inf);
  const struct {
    Point_2D bad;
    bool finite;
  } cases[] = {{Point_2D(nan, 1), false}, {Point_2D(1, nan), false},    {Point_2D(inf, 1), false},
               {Point_2D(1, -inf), false}, {Point_2D(beyond, 1), true}, {Point_2D(1, -1e308), true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.bad.x) + " " + std::to_string(c.bad.y));
    Polyline line = crack_and_cluster_polyline_of({{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}});
    line.set_xy(3, c.bad);
    Edit_shape s;
    s.add_geometry(line);
    try {
      Crack_and_cluster::execute(s, 0.001, nullptr);
      ADD_FAILURE() << "no exception";
    } catch (const std::invalid_argument& e) {
      EXPECT_FALSE(c.finite);
      EXPECT_STREQ("NAN xy coordinates are not allowed", e.what());
    } catch (const Geometry_exception& e) {
      EXPECT_TRUE(c.finite);
      EXPECT_EQ(Geometry_exception::bad_argument, e.reason) << e.what();
      EXPECT_STREQ(Internal_utils::far_xy_message, e.what());
    }
    EXPECT_EQ(s.get_total_point_count(), 4) << "the crossing is not split";
  }
  Multi_point points;
  points.add(0, 0);
  points.add(Point_2D(nan, 1));
  points.add(Point_2D(-1e308, 1e308));
  Edit_shape s;
  s.add_geometry(points);
  s.add_geometry(crack_and_cluster_polyline_of({{{0, 0}, {4, 4}}}));
  EXPECT_NO_THROW(Crack_and_cluster::execute(s, 0.001, nullptr));
}

TEST(Crack_and_cluster, many_segments_through_one_point) {
  for (const int k : {3, 12}) {  // brute force and plane sweep
    std::vector<Segment_xy> star;
    for (int i = 0; i < k; ++i) {
      const double angle = 3.141592653589793 * i / k;
      star.push_back({{10 * std::cos(angle), 10 * std::sin(angle)}, {-10 * std::cos(angle), -10 * std::sin(angle)}});
    }
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of(star));
    EXPECT_TRUE(Crack_and_cluster::execute(s, 1e-6, nullptr));
    crack_and_cluster_expect_planar(s, 1e-6);
    // Every segment was split once, all at one common centre.
    EXPECT_EQ(s.get_total_point_count(), 3 * k);
    int at_centre = 0;
    Edit_shape::Vertex_iterator it = s.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next()) at_centre += Point_2D::distance(s.get_xy(v), {0, 0}) < 1e-6;
    EXPECT_EQ(at_centre, k);
  }
}

TEST(Crack_and_cluster, grid_of_vertical_and_horizontal_segments) {
  // 6 verticals cross 6 horizontals: the sweep meets vertical segments and
  // horizontal ones lying on its line; one vertical ends on a horizontal.
  std::vector<Segment_xy> grid;
  for (int i = 0; i < 6; ++i) {
    grid.push_back({{double(i), -1}, {double(i), 6}});
    grid.push_back({{-1, double(i)}, {6, double(i)}});
  }
  grid.push_back({{2.5, 5.0000004}, {2.5, 9}});  // ends within the tolerance above the top horizontal
  Edit_shape s;
  s.add_geometry(crack_and_cluster_polyline_of(grid));
  EXPECT_TRUE(Crack_and_cluster::execute(s, 1e-6, nullptr));
  crack_and_cluster_expect_planar(s, 1e-6);
  // 26 ends, 36 crossings with a new vertex on both segments, and the
  // snapped end splits the top horizontal once more.
  EXPECT_EQ(s.get_total_point_count(), 26 + 2 * 36 + 1);
}

TEST(Crack_and_cluster, near_coincident_vertices_inside_and_outside_the_tolerance) {
  const double tolerance = 0.01;
  const double cluster = tolerance * 1.4142135623730951 * 1.00001;
  struct Case {
    double gap;
    bool merged;
  };
  for (const Case c : {Case{0.99 * cluster, true}, Case{1.01 * cluster, false}}) {
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of({{{0, 0}, {5, 5}}, {{5 + c.gap, 5}, {10, 0}}}));
    Crack_and_cluster::execute(s, tolerance, nullptr);
    const std::vector<Segment_xy> segs = segments_of(s);
    ASSERT_EQ(segs.size(), 2u);
    EXPECT_EQ(segs[0].b.x == segs[1].a.x && segs[0].b.y == segs[1].a.y, c.merged) << c.gap;
  }
}

TEST(Crack_and_cluster, point_near_a_segment_is_snapped_onto_it) {
  Edit_shape s;
  s.add_geometry(crack_and_cluster_polyline_of({{{0, 0}, {10, 0}}}));
  Multi_point mp;
  mp.add(4.0, 0.004);
  const int g = s.add_geometry(mp);
  EXPECT_TRUE(Crack_and_cluster::execute(s, 0.01, nullptr));
  const int point = s.get_first_vertex(s.get_first_path(g));
  EXPECT_EQ(s.get_total_point_count(), 4);
  const std::vector<Segment_xy> segs = segments_of(s);
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].b.x, s.get_xy(point).x);
  EXPECT_EQ(segs[0].b.y, s.get_xy(point).y);
}

// Where a run names the vertices that may share a position, every vertex
// that does is among them and every coordinate is finite; the shape ends as
// the plain run leaves it, with no two positions within the clustering
// tolerance. A claim it cannot make (close or coincident vertices, a
// crossing within that tolerance of a vertex) it does not make.
TEST(Crack_and_cluster, names_the_vertices_that_may_share_a_position) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> jitter(0, 1);
  std::vector<Segment_xy> crosses;  // 20 pairs, each crossing once
  for (int i = 0; i < 20; ++i) {
    const double x = 10.0 * i;
    crosses.push_back({{x + jitter(random), jitter(random)}, {x + 4 + jitter(random), 4 + jitter(random)}});
    crosses.push_back({{x + jitter(random), 4 + jitter(random)}, {x + 4 + jitter(random), jitter(random)}});
  }
  std::vector<Segment_xy> apart;  // 20 short segments, no contact
  for (int i = 0; i < 20; ++i) apart.push_back({{10.0 * i, 0}, {10.0 * i + 5, 1}});
  std::vector<Segment_xy> ladder = apart;  // and one segment crossing them all
  ladder.push_back({{-1, 0.5}, {200, 0.6}});
  std::vector<Segment_xy> shared_end = apart;  // two segments with one end in common
  shared_end.push_back({{5, 1}, {7, 9}});
  std::vector<Segment_xy> close_ends = apart;  // two ends within the tolerance
  close_ends.push_back({{5.001, 1}, {7, 9}});
  // The ladder's crossing with the first segment, and an end 0.012 from it
  // across the wide angle of the two: farther than the crack's tolerance
  // from either segment, within the clustering's of the crossing.
  // Beside it, ends 0.012 and 0.0135 from it, which the first run pairs off.
  std::vector<Segment_xy> near_crossing = ladder, pair_near_crossing = ladder;
  {
    const double ladder_slope = 0.1 / 201, x = (0.5 + ladder_slope) / (0.2 - ladder_slope);
    const double half = (std::atan(ladder_slope) + std::atan(0.2)) / 2;
    const auto end_at = [&](double d) { return Point_2D{x - d * std::sin(half), x / 5 + d * std::cos(half)}; };
    const Point_2D end = end_at(0.012), farther = end_at(0.0135);
    near_crossing.push_back({end, {end.x - 3, end.y + 5}});
    pair_near_crossing.push_back({end, {end.x - 3, end.y + 5}});
    pair_near_crossing.push_back({farther, {farther.x + 3, farther.y + 5}});
  }
  // With vertices near each other from the start: the first run merges or
  // pairs them off, and the crack must still leave them and its own apart.
  const auto with = [](std::vector<Segment_xy> a, const std::vector<Segment_xy>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<Segment_xy> far_pair = {{{300, 50}, {310, 60}}, {{300.004, 50.003}, {290, 60}}};
  const std::vector<Segment_xy> far_shared = {{{300, 50}, {310, 60}}, {{300, 50}, {290, 60}}};
  // Past a few hundred vertices the check after the crack looks up the old
  // vertices near each new one instead of going through them all: a level
  // segment crossing 150 others, and one more whose end lies on it, which
  // the crack's vertex on it meets.
  std::vector<Segment_xy> long_ladder;
  for (int i = 0; i < 150; ++i) long_ladder.push_back({{10.0 * i, 0}, {10.0 * i + 5, 1}});
  long_ladder.push_back({{-1, 0.5}, {1600, 0.5}});
  const std::vector<Segment_xy> end_on_ladder = with(long_ladder, {{{1550.25, 0.5}, {1551, 3}}});
  // And an end 0.012 from its crossing with the first, as above.
  std::vector<Segment_xy> end_near_ladder = long_ladder;
  {
    const double half = std::atan(0.2) / 2;
    const Point_2D end{2.5 - 0.012 * std::sin(half), 0.5 + 0.012 * std::cos(half)};
    end_near_ladder.push_back({end, {end.x - 3, end.y + 5}});
  }
  const struct {
    const char* name;
    std::vector<Segment_xy> segments;
    bool known;
  } cases[] = {
      {"plain crossings", crosses, true},
      {"nothing meets", apart, true},
      {"one segment crossing twenty", ladder, true},  // crossed twenty times: the sweep
      {"the sweep, a crossing near an end", near_crossing, false},
      {"a shared end", shared_end, true},
      {"ends within the tolerance", close_ends, true},
      {"few segments, pair by pair", {{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}}, true},
      {"the sweep, a close pair apart from it", with(ladder, far_pair), true},
      {"the sweep, a shared end apart from it", with(ladder, far_shared), true},
      {"plain crossings, a close pair", with(crosses, far_pair), true},
      {"the sweep, a close pair, a crossing near an end", with(near_crossing, far_pair), false},
      {"the sweep, a crossing near a close pair", pair_near_crossing, false},
      {"many vertices, the sweep, a close pair", with(long_ladder, far_pair), true},
      {"many vertices, the sweep, an end on a crossed segment", with(end_on_ladder, far_pair), true},
      {"many vertices, the sweep, a crossing near an end", with(end_near_ladder, far_pair), false},
  };
  const double tolerance = 0.01;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Edit_shape plain, told;
    plain.add_geometry(crack_and_cluster_polyline_of(c.segments));
    told.add_geometry(crack_and_cluster_polyline_of(c.segments));
    Crack_and_cluster::Coincident_vertices coincident;
    EXPECT_EQ(Crack_and_cluster::execute(plain, tolerance, nullptr),
              Crack_and_cluster::execute(told, tolerance, nullptr, coincident));
    const std::vector<Segment_xy> a = segments_of(plain), b = segments_of(told);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_TRUE(a[i].a.x == b[i].a.x && a[i].a.y == b[i].a.y && a[i].b.x == b[i].b.x && a[i].b.y == b[i].b.y) << i;
    }
    EXPECT_EQ(c.known, coincident.known);
    std::vector<int> vertices;
    Edit_shape::Vertex_iterator it = told.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next()) vertices.push_back(v);
    // Whether or not a clustering run was skipped, none is left to do.
    const double separation = Crack_and_cluster::cluster_tolerance(tolerance);
    for (const int v : vertices) {
      for (const int w : vertices) {
        const Point_2D p = told.get_xy(v), q = told.get_xy(w);
        EXPECT_FALSE((p.x != q.x || p.y != q.y) && Clusterer::is_cluster_candidate(p.x, p.y, q.x, q.y, separation))
            << v << " " << w;
      }
    }
    if (!coincident.known) continue;
    for (const int v : vertices) {
      const Point_2D p = told.get_xy(v);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
      const bool shares = std::any_of(vertices.begin(), vertices.end(), [&](int w) {
        return w != v && told.get_xy(w).x == p.x && told.get_xy(w).y == p.y;
      });
      if (shares) {
        EXPECT_NE(std::find(coincident.vertices.begin(), coincident.vertices.end(), v), coincident.vertices.end());
      }
    }
  }
  // Each crossing is named, two vertices at it.
  Edit_shape s;
  s.add_geometry(crack_and_cluster_polyline_of(crosses));
  Crack_and_cluster::Coincident_vertices coincident;
  ASSERT_TRUE(Crack_and_cluster::execute(s, tolerance, nullptr, coincident));
  ASSERT_TRUE(coincident.known);
  EXPECT_EQ(s.get_total_point_count(), 2 * 40 + 2 * 20);
  EXPECT_EQ(coincident.vertices.size(), 2u * 20);
}

// The sweep's splits of a ring's closing edge put the new vertices first
// on the path: the vertices named after it are still every one that shares
// a position, in the order a walk of the shape would give.
TEST(Crack_and_cluster, names_the_crossings_on_a_rings_closing_edge) {
  const double tolerance = 0.01;
  Polygon ring;
  ring.start_path(Point_2D(10, 0));
  for (int i = 1; i < 20; ++i) ring.line_to(Point_2D(10 * std::cos(i * M_PI / 10), 10 * std::sin(i * M_PI / 10)));
  Polyline zigzag;  // across the closing edge and the first, four times each
  zigzag.start_path(Point_2D(8, -2.5));
  for (int j = 1; j < 9; ++j) zigzag.line_to(Point_2D(j % 2 ? 12.0 : 8.0, -2.5 + 0.6 * j));
  Edit_shape plain, told;
  for (Edit_shape* s : {&plain, &told}) {
    s->add_geometry(ring);
    s->add_geometry(zigzag);
  }
  Crack_and_cluster::Coincident_vertices coincident;
  ASSERT_TRUE(Crack_and_cluster::execute(plain, tolerance, nullptr));
  ASSERT_TRUE(Crack_and_cluster::execute(told, tolerance, nullptr, coincident));
  const std::vector<Segment_xy> a = segments_of(plain), b = segments_of(told);
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_TRUE(a[i].a.x == b[i].a.x && a[i].a.y == b[i].a.y && a[i].b.x == b[i].b.x && a[i].b.y == b[i].b.y) << i;
  ASSERT_TRUE(coincident.known);
  EXPECT_EQ(told.get_total_point_count(), 29 + 2 * 8);
  std::vector<int> sharing;
  Edit_shape::Vertex_iterator it = told.query_vertex_iterator();
  for (int v = it.next(); v != -1; v = it.next()) {
    Edit_shape::Vertex_iterator other = told.query_vertex_iterator();
    for (int w = other.next(); w != -1; w = other.next())
      if (w != v && told.get_xy(w).x == told.get_xy(v).x && told.get_xy(w).y == told.get_xy(v).y) sharing.push_back(v);
  }
  std::vector<int> named = coincident.vertices;
  std::sort(named.begin(), named.end());
  std::sort(sharing.begin(), sharing.end());
  EXPECT_EQ(named, sharing);
}

// On a large shape the sweep splits the plain crossings itself and takes
// only the segments near a contact (an end within the tolerance of a
// square's closing edge): told that the handles ascend along the paths, it
// takes them in that order without a walk, and cracks the shape the same.
TEST(Cracker, ascending_handles_take_the_segments_in_path_order) {
  const double tolerance = 0.01;
  std::vector<Segment_xy> crosses;  // 150 plain crossings
  for (int i = 0; i < 150; ++i) {
    crosses.push_back({{100.0 + 10 * i, 0}, {104.0 + 10 * i, 4}});
    crosses.push_back({{100.0 + 10 * i, 4}, {104.0 + 10 * i, 0}});
  }
  Polygon square;
  square.start_path(Point_2D(0, 0));
  for (const Point_2D& p : {Point_2D(10, 0), Point_2D(10, 10), Point_2D(0, 10)}) square.line_to(p);
  const Polyline across = crack_and_cluster_polyline_of({{{-0.005, 5}, {-5, 8}}});
  std::vector<Segment_xy> cracked[2];
  for (const bool ascend : {false, true}) {
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of(crosses));
    s.add_geometry(square);
    s.add_geometry(across);
    ASSERT_TRUE(Cracker::execute(s, tolerance, nullptr, nullptr, nullptr, ascend));
    EXPECT_EQ(s.get_total_point_count(), 606 + 2 * 150 + 1);  // and the closing edge split at the end
    cracked[ascend] = segments_of(s);
  }
  ASSERT_EQ(cracked[0].size(), cracked[1].size());
  for (size_t i = 0; i < cracked[0].size(); ++i) {
    const Segment_xy &a = cracked[0][i], &b = cracked[1][i];
    EXPECT_TRUE(a.a.x == b.a.x && a.a.y == b.a.y && a.b.x == b.b.x && a.b.y == b.b.y) << i;
  }
  // And through the whole loop, whose first sweep is told so.
  Edit_shape s;
  s.add_geometry(crack_and_cluster_polyline_of(crosses));
  s.add_geometry(square);
  s.add_geometry(across);
  EXPECT_TRUE(Crack_and_cluster::execute(s, tolerance, nullptr));
  crack_and_cluster_expect_planar(s, tolerance);
}

TEST(Cracker, brute_force_and_sweep_sizes) {
  // 4 vertices go pair by pair, 16 through the sweep; both crack the crossing.
  for (const int extra : {0, 6}) {
    std::vector<Segment_xy> segments = {{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}};
    for (int i = 0; i < extra; ++i) segments.push_back({{100.0 + i, 0}, {100.0 + i, 1}});  // vertical, apart
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of(segments));
    EXPECT_TRUE(Cracker::execute(s, 0.001, nullptr));
    EXPECT_FALSE(Cracker::execute(s, 0.001, nullptr));
    EXPECT_EQ(s.get_total_point_count(), 4 + 2 + 2 * extra);
  }
}

TEST(Cracker, multipoints_only_need_nothing) {
  Edit_shape s;
  Multi_point mp;
  mp.add(0.0, 0.0);
  mp.add(0.0, 0.0);
  s.add_geometry(mp);
  EXPECT_FALSE(Cracker::can_be_cracked(s));
  EXPECT_FALSE(Cracker::execute(s, 1, nullptr));
  EXPECT_FALSE(Cracker::needs_cracking(s, 1, nullptr, nullptr));
}

// A NaN vertex equals no position, not even its own: the simplicity sweep
// must still step past it and end (found by fuzzing the shape import, where
// the sweep stood still on it for ever). What it answers beside NaN is not
// asserted: NaN has no place in the sweep order.
TEST(Cracker, simplicity_sweep_steps_past_a_NaN_vertex) {
  Polyline p = crack_and_cluster_polyline_of({{{0, 0}, {4, 4}}, {{10, 0}, {10, 5}}, {{0, 4}, {4, 0}}});
  p.set_xy(2, 10, std::numeric_limits<double>::quiet_NaN());
  Edit_shape s;
  s.add_geometry(p);
  Cracker::needs_cracking(s, 0.001, nullptr, nullptr);
}

TEST(Cracker, needs_cracking_reasons) {
  struct Case {
    const char* name;
    std::vector<Segment_xy> segments;
    bool needs;
    int reason;
  };
  const Case cases[] = {
      {"crossing", {{{0, 0}, {4, 4}}, {{0, 4}, {4, 0}}}, true, Non_simple_result::cracking},
      {"identical", {{{0, 0}, {4, 4}}, {{4, 4}, {0, 0}}}, true, Non_simple_result::cross_over},
      {"only a common vertex", {{{0, 0}, {4, 4}}, {{4, 4}, {8, 0}}}, false, 0},
      {"end on interior", {{{0, 0}, {10, 0}}, {{5, 0.0005}, {5, 3}}}, true, Non_simple_result::cracking},
      {"end far from interior", {{{0, 0}, {10, 0}}, {{5, 0.02}, {5, 3}}}, false, 0},
      {"close horizontals", {{{0, 0}, {10, 0}}, {{2, 0.0005}, {12, 0.0005}}}, true, Non_simple_result::cracking},
      {"verticals side by side", {{{0, 0}, {0, 10}}, {{0.0005, 2}, {0.0005, 12}}}, true, Non_simple_result::cracking},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Edit_shape s;
    s.add_geometry(crack_and_cluster_polyline_of(c.segments));
    const std::vector<Segment_xy> before = segments_of(s);
    Non_simple_result r;
    EXPECT_EQ(Cracker::needs_cracking(s, 0.001, &r, nullptr), c.needs);
    EXPECT_EQ(r.reason, c.reason);
    if (c.needs) {
      EXPECT_NE(r.index1, -1);
      EXPECT_NE(r.index2, -1);
    }
    const std::vector<Segment_xy> after = segments_of(s);
    for (size_t i = 0; i < before.size(); ++i) {
      EXPECT_EQ(before[i].a.x, after[i].a.x);
      EXPECT_EQ(before[i].a.y, after[i].a.y);
    }
  }
}

TEST(Cracker, rising_path_needs_no_cracking) {
  Polyline p;
  p.start_path(0, 0);
  for (int i = 1; i < 10; ++i) p.line_to(i % 2 ? 1.0 : 0.0, double(i));
  Edit_shape s;
  s.add_geometry(p);
  EXPECT_FALSE(Cracker::needs_cracking(s, 0.001, nullptr, nullptr));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
