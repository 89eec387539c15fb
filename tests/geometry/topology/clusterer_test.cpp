#include "geometry/topology/clusterer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "geometry/model/multi_point.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// A shape holding one multipoint; returns the vertex handles in order.
std::vector<int> points(Edit_shape& s, const std::vector<Point_2D>& xy) {
  Multi_point mp;
  for (const Point_2D& p : xy) mp.add(p);
  const int g = s.add_geometry(mp);
  std::vector<int> v;
  for (int x = s.get_first_vertex(s.get_first_path(g)); x != -1; x = s.get_next_vertex(x)) v.push_back(x);
  return v;
}

TEST(Clusterer, merges_within_the_tolerance_inclusive) {
  struct Case {
    double distance;
    bool merged;
  };
  for (const Case c : {Case{0.5, true}, Case{0.5000001, false}}) {
    Edit_shape s;
    const std::vector<int> v = points(s, {{0, 0}, {c.distance, 0}});
    EXPECT_EQ(Clusterer::execute_non_reciprocal(s, 0.5), c.merged);
    EXPECT_EQ(s.get_xy(v[0]).x == s.get_xy(v[1]).x, c.merged);
    if (c.merged) {
      EXPECT_EQ(s.get_xy(v[1]).x, c.distance / 2);
    }
  }
}

TEST(Clusterer, coincident_vertices_merge_without_moving) {
  Edit_shape s;
  const std::vector<int> v = points(s, {{3, 4}, {3, 4}, {3, 4}});
  EXPECT_FALSE(Clusterer::execute_non_reciprocal(s, 0.1));
  double heaviest = 0;
  for (const int x : v) heaviest = std::max(heaviest, s.get_weight(x));
  EXPECT_EQ(heaviest, 3);  // the representative weighs all three
}

TEST(Clusterer, weighted_mean) {
  Edit_shape s;
  const std::vector<int> v = points(s, {{0, 0}, {1, 0}});
  s.set_weight(v[0], 3);
  EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 2));
  EXPECT_EQ(s.get_xy(v[0]).x, 0.25);
  EXPECT_EQ(s.get_xy(v[1]).x, 0.25);
  EXPECT_EQ(std::max(s.get_weight(v[0]), s.get_weight(v[1])), 4);
}

TEST(Clusterer, far_apart_vertices_and_empty_shapes_stay) {
  Edit_shape s;
  const std::vector<int> v = points(s, {{0, 0}, {10, 0}, {0, 10}});
  EXPECT_FALSE(Clusterer::execute_non_reciprocal(s, 1));
  EXPECT_EQ(s.get_xy(v[1]).x, 10);
  EXPECT_EQ(s.get_weight(v[1]), 1);
  // An empty first geometry gives no origin of its own; an empty shape none at all.
  Edit_shape empty_first;
  points(empty_first, {});
  const std::vector<int> w = points(empty_first, {{0, 0}, {0.1, 0}});
  EXPECT_TRUE(Clusterer::execute_non_reciprocal(empty_first, 0.5));
  EXPECT_EQ(empty_first.get_xy(w[0]).x, empty_first.get_xy(w[1]).x);
  Edit_shape none;
  EXPECT_FALSE(Clusterer::execute_non_reciprocal(none, 1));
  EXPECT_FALSE(Clusterer::execute_reciprocal(none, 1));
}

TEST(Clusterer, neighbours_across_cell_borders_are_found) {
  // With the origin at 0 and cells of 2, x = 1 is on a cell border.
  Edit_shape s;
  const std::vector<int> v = points(s, {{0, 0}, {0.999, 7}, {1.001, 7}, {1.2, -3}, {0.8, -3}});
  EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 1));
  EXPECT_EQ(s.get_xy(v[1]).x, s.get_xy(v[2]).x);
  EXPECT_EQ(s.get_xy(v[3]).x, s.get_xy(v[4]).x);
  EXPECT_NE(s.get_xy(v[0]).y, s.get_xy(v[1]).y);
}

TEST(Clusterer, reciprocal_variant_pairs_nearest_neighbours) {
  Edit_shape s;
  const std::vector<int> v = points(s, {{0, 0}, {0.3, 0}, {5, 5}, {5, 5.4}, {20, 20}});
  EXPECT_TRUE(Clusterer::execute_reciprocal(s, 0.5));
  EXPECT_EQ(s.get_xy(v[0]).x, s.get_xy(v[1]).x);
  EXPECT_EQ(s.get_xy(v[2]).y, s.get_xy(v[3]).y);
  EXPECT_EQ(s.get_xy(v[4]).x, 20);
}

// The grid starts at the first vertex with finite coordinates: from a NaN
// one every vertex landed in one bucket and the pairs of 200,000 vertices
// were compared (the run stood for hours); the NaN vertex itself stays.
TEST(Clusterer, a_first_vertex_without_coordinates_does_not_anchor_the_grid) {
  for (const Point_2D first : {Point_2D(NAN, 0), Point_2D(1, INFINITY)}) {
    std::vector<Point_2D> xy{first};
    for (int i = 0; i < 200000; ++i) xy.emplace_back(i, 0);
    xy.emplace_back(7.05, 0);
    Edit_shape s;
    const std::vector<int> v = points(s, xy);
    EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 0.1));
    EXPECT_EQ(s.get_xy(v[8]).x, s.get_xy(v.back()).x);
    EXPECT_EQ(s.get_xy(v[9]).x, 8);
    EXPECT_FALSE(std::isfinite(s.get_xy(v[0]).x) && std::isfinite(s.get_xy(v[0]).y));
  }
}

TEST(Clusterer, cell_hash_is_non_negative_and_spreads) {
  EXPECT_GE(Clusterer::hash_function_(-1.0, -1.0), 0);
  EXPECT_NE(Clusterer::hash_function_(1.0, 2.0), Clusterer::hash_function_(2.0, 1.0 + 1.0 / 1024));
  EXPECT_TRUE(Clusterer::is_cluster_candidate(0, 0, 3, 4, 5));
  EXPECT_FALSE(Clusterer::is_cluster_candidate(0, 0, NAN, 0, 5));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
