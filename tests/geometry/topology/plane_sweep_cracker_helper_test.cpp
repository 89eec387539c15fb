#include "geometry/topology/plane_sweep_cracker_helper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

Polyline segments(const std::vector<std::pair<Point_2D, Point_2D>>& list) {
  Polyline p;
  for (const auto& s : list) {
    p.start_path(s.first);
    p.line_to(s.second);
  }
  return p;
}

// The x, y of a path's vertices.
std::vector<Point_2D> plane_sweep_cracker_helper_path_xy(const Edit_shape& s, int path) {
  std::vector<Point_2D> out;
  int v = s.get_first_vertex(path);
  for (int i = 0; i < s.get_path_size(path); ++i, v = s.get_next_vertex(v)) out.push_back(s.get_xy(v));
  return out;
}

TEST(Plane_sweep_cracker_helper, identical_segments_are_split_together) {
  Edit_shape s;
  const int g1 = s.add_geometry(segments({{{0, 0}, {4, 4}}}));
  const int g2 = s.add_geometry(segments({{{4, 4}, {0, 0}}}));  // the same segment, reversed
  s.add_geometry(segments({{{0, 4}, {4, 0}}}));
  Plane_sweep_cracker_helper helper;
  EXPECT_TRUE(helper.sweep(s, 0.001));
  for (const int g : {g1, g2}) {
    const std::vector<Point_2D> xy = plane_sweep_cracker_helper_path_xy(s, s.get_first_path(g));
    ASSERT_EQ(xy.size(), 3u);
    EXPECT_EQ(xy[1].x, 2);
    EXPECT_EQ(xy[1].y, 2);
  }
}

TEST(Plane_sweep_cracker_helper, isolated_point_on_a_segment_is_snapped) {
  Edit_shape s;
  const int line = s.add_geometry(segments({{{0, 0}, {10, 10}}}));
  Multi_point mp;
  mp.add(5.0, 5.0004);
  const int points = s.add_geometry(mp);
  Plane_sweep_cracker_helper helper;
  EXPECT_TRUE(helper.sweep(s, 0.001));
  const std::vector<Point_2D> xy = plane_sweep_cracker_helper_path_xy(s, s.get_first_path(line));
  ASSERT_EQ(xy.size(), 3u);
  const Point_2D p = s.get_xy(s.get_first_vertex(s.get_first_path(points)));
  EXPECT_EQ(xy[1].x, p.x);
  EXPECT_EQ(xy[1].y, p.y);
}

TEST(Plane_sweep_cracker_helper, vertical_pass_on_a_shape_that_needs_nothing) {
  Edit_shape s;
  s.add_geometry(segments({{{0, 0}, {1, 5}}, {{3, 0}, {3, 5}}, {{5, 1}, {9, 1}}}));
  Plane_sweep_cracker_helper helper;
  EXPECT_FALSE(helper.sweep_vertical(s, 0.001));
  EXPECT_FALSE(helper.needs_crack_and_cluster());
  Multi_point only_points;
  only_points.add(1.0, 1.0);
  Edit_shape points;
  points.add_geometry(only_points);
  Plane_sweep_cracker_helper other;
  EXPECT_FALSE(other.sweep(points, 0.001));
}

TEST(Plane_sweep_cracker_helper, collapsed_edge_is_left_to_crack_and_cluster) {
  Edit_shape s;
  s.add_geometry(segments({{{0, 0}, {0.0005, 0}}, {{3, 0}, {3, 5}}}));
  Plane_sweep_cracker_helper helper;
  helper.sweep_vertical(s, 0.001);
  EXPECT_TRUE(helper.needs_crack_and_cluster());
}

// A segment ending within the tolerance of a far longer one, whose
// parameter from one end rounds to that end: the sweep sees them meet, the
// intersector finds only their common end. The pair is left as it stands
// instead of being split into itself again and again.
TEST(Plane_sweep_cracker_helper, a_meeting_the_intersector_cannot_cut_ends_the_sweep) {
  for (const bool vertical : {true, false}) {
    Edit_shape s;
    const int g = s.add_geometry(segments({{{0, 1e101}, {0, 0}}, {{1e-213, 10}, {0, 0}}}));
    Plane_sweep_cracker_helper helper;
    if (vertical) {
      EXPECT_FALSE(helper.sweep_vertical(s, 1e-13));
    } else {
      EXPECT_FALSE(helper.sweep(s, 1e-13));
    }
    for (int path = s.get_first_path(g); path != -1; path = s.get_next_path(path)) EXPECT_EQ(s.get_path_size(path), 2);
  }
}

// A shape of many plain crossings and one other contact: the vertical pass
// splits the crossings by themselves and sweeps the contact's neighbourhood
// alone, and must leave every path as the sweep of the whole shape does
// (forced here by a far segment shorter than the tolerance, which only the
// whole sweep takes), also where it takes over the envelopes the crossing
// noder sorted before it left the shape to the sweep.
TEST(Plane_sweep_cracker_helper, a_contact_among_crossings_is_cracked_as_by_the_whole_sweep) {
  const double tolerance = 0.001;
  const std::vector<std::vector<Point_2D>> contacts = {
      {{100.2504, 0.5}, {100.9, 0.1}, {100.9, -1}},     // a vertex near a segment
      {{100.0001, -0.00005}, {100.5, -1}, {99.5, -1}},  // near a vertex
      {{100, 0}, {100.5, 1.0002}, {100.5, 3}},          // along a segment from its end
  };
  // The vertical pass alone, and both passes as crack and cluster runs them;
  // the vertical pass also on a shape too large to be searched for its
  // contacts but from the noder's record.
  struct Run {
    bool both_passes;
    int zigzag;  // vertices
  };
  for (const Run run : {Run{false, 200}, Run{true, 200}, Run{false, 40000}})
    for (const std::vector<Point_2D>& contact : contacts) {
      const bool both_passes = run.both_passes;
      std::vector<std::vector<Point_2D>> results[3];
      for (const int mode : {0, 1, 2}) {  // local, whole, local from the noder's record
        const bool whole = mode == 1;
        Polyline paths;
        paths.start_path(0, 0);
        for (int i = 1; i < run.zigzag; ++i) paths.line_to(i, (i % 2) * 2);
        paths.start_path(-0.5, 1);
        for (int i = 0; i < 80; ++i) paths.line_to(i + 0.25, 1);  // crosses each segment of the zigzag once
        paths.start_path(contact[0]);
        for (size_t i = 1; i < contact.size(); ++i) paths.line_to(contact[i]);
        Edit_shape s;
        const int g = s.add_geometry(paths);
        if (whole) s.add_geometry(segments({{{1000, 1000}, {1000.0005, 1000}}}));
        Crossing_noder::Split_record record;
        if (mode == 2) {
          Crossing_noder::Options options;
          options.multiple = !both_passes;
          options.near_in_both = true;
          EXPECT_EQ(Crossing_noder::split_crossings(s, tolerance, tolerance, nullptr, &record, options),
                    Crossing_noder::Outcome::for_the_sweep);
        }
        Plane_sweep_cracker_helper helper;
        EXPECT_TRUE(both_passes ? helper.sweep(s, tolerance, &record) : helper.sweep_vertical(s, tolerance, &record));
        for (int path = s.get_first_path(g); path != -1; path = s.get_next_path(path))
          results[mode].push_back(plane_sweep_cracker_helper_path_xy(s, path));
      }
      ASSERT_EQ(results[0].size(), 3u);
      EXPECT_EQ(results[0][1].size(), 81u + 79u);
      EXPECT_GT(results[0][0].size() + results[0][2].size(), size_t(run.zigzag) + contact.size());
      for (const int mode : {0, 2}) {
        ASSERT_EQ(results[mode].size(), 3u);
        for (size_t path = 0; path < 3; ++path) {
          ASSERT_EQ(results[mode][path].size(), results[1][path].size());
          for (size_t i = 0; i < results[mode][path].size(); ++i) {
            EXPECT_EQ(results[mode][path][i].x, results[1][path][i].x);
            EXPECT_EQ(results[mode][path][i].y, results[1][path][i].y);
          }
        }
      }
    }
}

// Whether two segments meet other than at an end they share: they cross, or
// an end of one lies on the other away from its ends (exact tests).
bool meet_inside(const Point_2D& a0, const Point_2D& a1, const Point_2D& b0, const Point_2D& b1) {
  const int o[4] = {Point_2D::orientation_robust(a0, a1, b0), Point_2D::orientation_robust(a0, a1, b1),
                    Point_2D::orientation_robust(b0, b1, a0), Point_2D::orientation_robust(b0, b1, a1)};
  if (o[0] * o[1] < 0 && o[2] * o[3] < 0) return true;
  auto same = [](const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; };
  auto inside = [&](const Point_2D& p, const Point_2D& q, const Point_2D& r) {
    return !same(r, p) && !same(r, q) && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
           std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
  };
  return (o[0] == 0 && inside(a0, a1, b0)) || (o[1] == 0 && inside(a0, a1, b1)) ||
         (o[2] == 0 && inside(b0, b1, a0)) || (o[3] == 0 && inside(b0, b1, a1));
}

using Ring = std::vector<Point_2D>;

// The segments of a geometry's paths, each ring closed.
std::vector<std::pair<Point_2D, Point_2D>> plane_sweep_cracker_helper_segments(const Edit_shape& s, int g) {
  std::vector<std::pair<Point_2D, Point_2D>> all;
  for (int path = s.get_first_path(g); path != -1; path = s.get_next_path(path)) {
    const std::vector<Point_2D> xy = plane_sweep_cracker_helper_path_xy(s, path);
    for (size_t i = 0; i < xy.size(); ++i) all.push_back({xy[i], xy[(i + 1) % xy.size()]});
  }
  return all;
}

// Whether two of the segments meet other than at a vertex of both.
bool plane_sweep_cracker_helper_planar(const std::vector<std::pair<Point_2D, Point_2D>>& all) {
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      if (meet_inside(all[i].first, all[i].second, all[j].first, all[j].second)) return false;
  return true;
}

Polygon plane_sweep_cracker_helper_polygon(const std::vector<Ring>& rings) {
  Polygon polygon;
  for (const Ring& r : rings) {
    polygon.start_path(r[0]);
    for (size_t i = 1; i < r.size(); ++i) polygon.line_to(r[i]);
  }
  return polygon;
}

// Above a climbing zigzag of n vertices, long near-vertical segments and
// segments that start left of them and climb across several of them, beside
// long segments that meet nothing. touching: a path far from any contact
// starts exactly at the first long segment's lower end.
Polyline fan_over_a_zigzag(int n, double tolerance, bool touching) {
  Polyline p;
  p.start_path(0, -20000);
  for (int i = 1; i < n; ++i) p.line_to(i * 1.01, -20000 + i * 3.1 + (i % 2) * 1.7);
  // A crossing alone above it: where its window opens, no segment that
  // began before is still alive, though many were made and dropped.
  p.start_path(5000, -5000);
  p.line_to(5001, -4999);
  p.start_path(5000, -4999);
  p.line_to(5001, -5000);
  // Apart from the rest, alive across it: their nodes shape the status tree.
  for (int k = 0; k < 40; ++k) {
    p.start_path(900 + 2.3 * k, -600 - 3.7 * k);
    p.line_to(900.7 + 2.3 * k, 700 + 1.9 * k);
  }
  if (touching) {
    p.start_path(900, -600);
    p.line_to(890, -590);
    p.line_to(880, -599);
  }
  for (int i = 0; i < 24; ++i) {
    p.start_path(1000 + i * 0.37, 0.013 * i);
    p.line_to(1000.05 + i * 0.37 + 1e3 * tolerance, 40 + 0.011 * i);
  }
  for (int j = 0; j < 30; ++j) {
    p.start_path(999 + 0.173 * j, 0.31 + 0.52 * j);
    p.line_to(1003.1 + 0.161 * j, 0.57 + 0.52 * j + 0.09 * (j % 5));
  }
  return p;
}

// A large shape whose contacts lie in a few stretches of each pass (rings
// with teeth drifting against each other, some segment crossed more than
// once): the passes keep no status away from the contacts, and crack it as
// the passes over every segment do, bit for bit. Each node they make is
// one the whole passes make, with the same priority, so the status trees
// have the same shape.
TEST(Plane_sweep_cracker_helper, passes_between_contacts_crack_as_the_whole_passes) {
  struct Case {
    int vertices;  // of each ring
    double shift;  // of the second ring's centre in x
    double teeth;  // the teeth's height
    double tolerance;
    bool touching = false;  // see fan_over_a_zigzag
  };
  const Case cases[] = {
      {2500, 3, 1, 0.001},      // crossings near the top and bottom
      {2500, 0.4, 1.1, 0.001},  // crossings at every tooth along two stretches
      {3000, 7, 0.8, 1e-6},
      {2200, 5, 2, 0.01},
      {300, 3, 1, 0.001},
      // Most segments meet a window, but enough do not to count them.
      {1000, 0.7, 1.1, 0.001},
      // Far from a ring, segments that each cross several long ones at their
      // start: which they split first is the status tree's to say.
      {2500, 0, 1, 1e-7},
      {2500, 0, 1, 1e-7, true},
  };
  for (const Case& c : cases) {
    const auto ring = [&](double cx, double phase) {
      Ring r;
      for (int i = 0; i < c.vertices; ++i) {
        const double t = -6.283185307179586 * i / c.vertices;
        const double radius = 100 + 0.5 * c.teeth * std::sin(c.vertices / 8 * t + phase) + 1e-3 * (i % 7);
        r.push_back({cx + radius * std::cos(t), radius * std::sin(t)});
      }
      return r;
    };
    std::vector<std::vector<Point_2D>> results[2];
    std::vector<Plane_sweep_cracker_helper::Status_node> traces[2];
    for (const bool whole : {false, true}) {
      Edit_shape s;
      const int a = s.add_geometry(plane_sweep_cracker_helper_polygon({ring(0, 0)}));
      const int b = c.shift > 0 ? s.add_geometry(plane_sweep_cracker_helper_polygon({ring(c.shift, 1)}))
                                : s.add_geometry(fan_over_a_zigzag(c.vertices, c.tolerance, c.touching));
      // A segment shorter than the tolerance far off leaves every segment to
      // the whole passes; it is swept last and changes nothing else.
      if (whole) s.add_geometry(segments({{{1000, 1000}, {1000 + c.tolerance / 2, 1000}}}));
      Plane_sweep_cracker_helper helper;
      helper.trace_status(&traces[whole]);
      EXPECT_TRUE(helper.sweep(s, c.tolerance));
      for (const int g : {a, b})
        for (int path = s.get_first_path(g); path != -1; path = s.get_next_path(path))
          results[whole].push_back(plane_sweep_cracker_helper_path_xy(s, path));
    }
    EXPECT_FALSE(traces[0].empty());
    using Node = std::tuple<int, double, double, double, double, int>;
    const auto node_of = [](const Plane_sweep_cracker_helper::Status_node& t) {
      return Node{t.pass, t.start.x, t.start.y, t.end.x, t.end.y, t.priority};
    };
    std::vector<Node> whole_nodes;
    for (const auto& t : traces[1]) whole_nodes.push_back(node_of(t));
    std::sort(whole_nodes.begin(), whole_nodes.end());
    size_t missing = 0;
    for (const auto& t : traces[0]) missing += !std::binary_search(whole_nodes.begin(), whole_nodes.end(), node_of(t));
    EXPECT_EQ(missing, 0u) << c.vertices << " " << c.shift;
    ASSERT_EQ(results[0].size(), results[1].size());
    size_t vertices = 0;
    for (const std::vector<Point_2D>& path : results[0]) vertices += path.size();
    EXPECT_GT(vertices, size_t(2 * c.vertices));  // something was cracked
    for (size_t path = 0; path < results[0].size(); ++path) {
      ASSERT_EQ(results[0][path].size(), results[1][path].size()) << c.vertices << " " << c.shift;
      for (size_t i = 0; i < results[0][path].size(); ++i) {
        EXPECT_EQ(results[0][path][i].x, results[1][path][i].x);
        EXPECT_EQ(results[0][path][i].y, results[1][path][i].y);
      }
    }
  }
}

// Where the vertical pass leaves a part of the shape behind the sweep line
// moved or unswept, it leaves the shape to crack and cluster, so that what
// reaches the graph meets at vertices: near-level edges closer than the
// tolerance, which the pass orders by x and leaves apart, where a split
// moves a vertex (the sweep's own or one ahead of it) and drags its edges
// behind the sweep line across others; and a crossing that rounds to a
// position the sweep has left. The rings of each case are one polygon, as
// a union takes its operands.
TEST(Plane_sweep_cracker_helper, vertical_pass_leaves_no_crossing_behind_the_sweep_line) {
  struct Case {
    double tolerance;
    std::vector<Ring> rings;
  };
  const std::vector<Case> cases = {
      // Two pieces of a polygon folded from a far longitude.
      {1e-9,
       {{{-367740, 8.4011728341149091e-24},
         {-370260, 8.9057286251730025e-24},
         {-370620, 8.3557691080636745e-24},
         {-370620, 90},
         {-367740, 90}},
        {{-367740, 1.073201452508472e-23},
         {-368036.70538711548, 1.1122582330056057e-23},
         {-368164.75969628722, 1.1109286508964863e-23},
         {-368280, 7.8605773436955237e-24},
         {-370980, 8.4011728341149091e-24},
         {-370980, 90},
         {-367740, 90}}}},
      {1e-9,
       {{{0, 8.4e-24}, {-2520, 8.9e-24}, {-2880, 8.35e-24}, {-2880, 90}, {0, 90}},
        {{0, 10.7e-24}, {-297, 11.1e-24}, {-425, 11.1e-24}, {-540, 7.86e-24}, {-3240, 8.4e-24}, {-3240, 90}, {0, 90}}}},
      // A near-level edge at 1e6 whose upper end snaps onto a level edge
      // ahead of the sweep, swinging the rest of it across an edge that
      // ended on the sweep line.
      {3.5527509822941283e-07,
       {{{1000014.000000001, 1000001.9999999997},
         {1000012.9999999997, 1000003.0000000008},
         {1000008.0000000009, 1000002.9999999999}},
        {{1000016.9999999993, 1000006.0000000006},
         {1000016.0000000002, 1000003.0000000009},
         {1000012.0000000008, 1000003.0000000006},
         {1000006.9999999999, 1000001.0000000002},
         {1000003.9999999992, 1000002.9999999997}}}},
      // Integer vertices: edges that cross the level edge y = 1 at x = 11 / 3
      // and x = 4.2 meet it just below, at y = 1 - 1.1e-16, behind the
      // sweep position (3, 1) at which they are found.
      {2.042810365310288e-12, {{{5, 5}, {4, 0}, {3, 3}}, {{10, -1}, {7, 0}, {6, 1}, {3, 1}, {11, 6}}}},
      // Near 1e5: a crossing on the sweep line, left of the event.
      {3.5529268416212303e-08,
       {{{100009.00000000004, 100006.00000000001}, {100008, 100003.99999999997}, {100003.00000000003, 100004}},
        {{100006, 100003.00000000004},
         {100005.00000000003, 100003.99999999997},
         {100006.99999999997, 100006.00000000001}}}},
  };
  for (const Case& c : cases) {
    Edit_shape s;
    const int g = s.add_geometry(plane_sweep_cracker_helper_polygon(c.rings));
    Plane_sweep_cracker_helper helper;
    helper.sweep_vertical(s, c.tolerance);
    if (helper.needs_crack_and_cluster()) Crack_and_cluster::execute(s, c.tolerance, nullptr);
    EXPECT_TRUE(plane_sweep_cracker_helper_planar(plane_sweep_cracker_helper_segments(s, g))) << c.rings[0][0];
  }
}

// A vertex snapped onto the sweep's own position joins the event's cluster
// after the event took its edges: the edge leaving that vertex upward
// still enters the sweep, and is split where it crosses (two triangles near
// 1e5 whose lower left vertices lie 2e-11 apart).
TEST(Plane_sweep_cracker_helper, an_edge_of_a_vertex_merged_into_the_event_is_swept) {
  const std::vector<Ring> rings = {
      {{100007.00000000001, 100003.99999999997},
       {100003.99999999997, 100005.99999999999},
       {100007.00000000001, 100009.99999999997}},
      {{100003.99999999997, 100005.99999999997},
       {100005.00000000001, 100008.99999999999},
       {100008.00000000004, 100007.99999999997}},
  };
  Edit_shape s;
  const int g = s.add_geometry(plane_sweep_cracker_helper_polygon(rings));
  Plane_sweep_cracker_helper helper;
  EXPECT_TRUE(helper.sweep_vertical(s, 3.552962368758017e-08));
  EXPECT_TRUE(plane_sweep_cracker_helper_planar(plane_sweep_cracker_helper_segments(s, g)));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
