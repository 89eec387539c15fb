#include "geometry/topology/clusterer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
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

// Vertices that only share positions exactly merge without a move, and the
// first of each position takes the others' weights, as a later run that
// moves them finds: in many places at once (the shape's vertices spread
// along x) and in one.
TEST(Clusterer, coincident_vertices_keep_their_weights_for_the_next_run) {
  for (const int spread : {0, 400}) {
    Edit_shape s;
    std::vector<Point_2D> xy;
    for (int i = 0; i < spread; ++i) xy.push_back({10.0 + i, 0});
    for (int i = 0; i < 3; ++i) xy.push_back({0, 0});
    xy.push_back({1, 0});
    for (int i = 0; i < spread; i += 2) xy.push_back({10.0 + i, 0});
    const std::vector<int> v = points(s, xy);
    const size_t first = size_t(spread), newcomer = first + 3;
    EXPECT_FALSE(Clusterer::execute_non_reciprocal(s, 0.1));
    EXPECT_EQ(s.get_weight(v[first]), 3);
    EXPECT_EQ(s.get_weight(v[first + 1]), 1);
    for (int i = 0; i < spread; i += 2) {
      EXPECT_EQ(s.get_weight(v[size_t(i)]), 2);
      EXPECT_EQ(s.get_weight(v[newcomer + 1 + size_t(i / 2)]), 1);
    }
    // Weights 3, 1 and 1 at 0 and the newcomer's 1 at 0.06: their mean.
    s.set_xy(v[newcomer], 0.06, 0);
    EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 0.1));
    for (size_t k = first; k <= newcomer; ++k) EXPECT_NEAR(s.get_xy(v[k]).x, 0.01, 1e-15);
  }
}

// A pair with no other vertex near moves to its weighted mean whichever of
// the two the run takes first; that one weighs both. Alone, among vertices
// spread along x, and beside a third vertex within three tolerances (not a
// candidate of either), which the run meets too.
TEST(Clusterer, lone_pair_moves_to_its_weighted_mean) {
  for (const int spread : {0, 400}) {
    for (const double third : {1.0, 0.25}) {
      Edit_shape s;
      std::vector<Point_2D> xy;
      for (int i = 0; i < spread; ++i) xy.push_back({10.0 + i, 0});
      xy.push_back({0, 0});
      xy.push_back({0.08, 0});
      xy.push_back({third, 0});
      const std::vector<int> v = points(s, xy);
      const int a = v[size_t(spread)], b = v[size_t(spread) + 1];
      s.set_weight(a, 3);
      EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 0.1));
      EXPECT_EQ(s.get_xy(a).x, 0.08 / 4);
      EXPECT_EQ(s.get_xy(b).x, 0.08 / 4);
      EXPECT_EQ(std::max(s.get_weight(a), s.get_weight(b)), 4);
      EXPECT_EQ(s.get_xy(v[size_t(spread) + 2]).x, third);
      for (int i = 0; i < spread; ++i) EXPECT_EQ(s.get_xy(v[size_t(i)]).x, 10.0 + i);
    }
  }
}

// Lone pairs among a lattice settle as the full run settles them: which of
// each pair takes both weights follows the run's table, whose buckets other
// vertices share. A crowd of three at the end of the walk sends the same
// vertices through the full run. Many pairs (one cell in 3) and few (one in
// 40). Given the walk, the run reuses the candidate look's order in x.
TEST(Clusterer, lone_pairs_settle_as_the_full_run_does) {
  for (const unsigned one_in : {3u, 40u}) {
    std::mt19937 random(156);
    std::vector<Point_2D> lattice, firsts, seconds;
    for (int i = 0; i < 50; ++i)
      for (int j = 0; j < 50; ++j) {
        // Sheared, so that no two share an x.
        const double x = 10.0 * i + 0.37 * j, y = 10.0 * j;
        lattice.emplace_back(x, y);
        if (random() % one_in == 0) {
          firsts.emplace_back(x + 5, y + 5);
          seconds.emplace_back(x + 5.06, y + 5.03);
        }
      }
    std::shuffle(seconds.begin(), seconds.end(), random);
    std::vector<Point_2D> xy;
    for (size_t k = 0; k < lattice.size(); ++k) {
      xy.push_back(lattice[k]);
      if (k < firsts.size()) xy.push_back(firsts[k]);
    }
    xy.insert(xy.end(), seconds.begin(), seconds.end());
    struct Settled {
      std::vector<Point_2D> positions;
      std::vector<double> weights;
    };
    const auto settle = [&](double crowd_spacing, bool walked) {
      std::vector<Point_2D> all = xy;
      for (int k = 0; k < 3; ++k) all.emplace_back(-50 - k * crowd_spacing, -50);
      Edit_shape s;
      const std::vector<int> v = points(s, all);
      for (size_t k = 0; k < v.size(); k += 7) s.set_weight(v[k], 2);
      if (walked) {
        std::vector<int> near;
        bool apart = true, near_known = false;
        EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 0.1, all.data(), v.data(), int(v.size()), apart, near,
                                                      near_known));
        EXPECT_FALSE(apart);
        EXPECT_TRUE(near_known);
      } else {
        EXPECT_TRUE(Clusterer::execute_non_reciprocal(s, 0.1));
      }
      Settled out;
      for (size_t k = 0; k < xy.size(); ++k) {
        out.positions.push_back(s.get_xy(v[k]));
        out.weights.push_back(s.get_weight(v[k]));
      }
      return out;
    };
    const Settled full = settle(0.05, false);
    for (const bool walked : {false, true}) {
      const Settled lone = settle(20, walked);
      for (size_t k = 0; k < xy.size(); ++k) {
        EXPECT_EQ(full.positions[k].x, lone.positions[k].x) << one_in << " " << walked << " " << k;
        EXPECT_EQ(full.positions[k].y, lone.positions[k].y) << one_in << " " << walked << " " << k;
        EXPECT_EQ(full.weights[k], lone.weights[k]) << one_in << " " << walked << " " << k;
      }
    }
  }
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

// One close pair among many vertices farther apart, in every position
// against the cells of the grids anchored at the first vertex (the run's
// own, twice the tolerance wide; the shortcut's that answers for shapes
// with no close pair, 256 tolerances wide: from (-100, -100) at tolerance
// 0.5 a side at 28), also where the cell numbers are large: both variants
// merge it, or leave everything when the pair is just beyond the tolerance.
TEST(Clusterer, a_lone_close_pair_is_found_wherever_it_lies) {
  const struct {
    const char* what;
    Point_2D a;
    Point_2D b;
    double tolerance;
    bool merged;
  } cases[] = {
      {"inside a cell", {0.5, 0.5}, {0.9, 0.5}, 0.5, true},
      {"across a border in x", {0.9, 0.5}, {1.1, 0.5}, 0.5, true},
      {"across a border in y", {0.5, -0.05}, {0.5, 0.05}, 0.5, true},
      {"across a corner", {0.95, 0.95}, {1.05, 1.05}, 0.5, true},
      {"at the tolerance", {0.75, 3}, {1.25, 3}, 0.5, true},
      {"just beyond it", {0.75, 3}, {1.2500001, 3}, 0.5, false},
      {"across a wide cell's side in x", {27.8, 60}, {28.2, 60}, 0.5, true},
      {"across a wide cell's side in y", {60, 27.95}, {60, 28.05}, 0.5, true},
      {"across a wide cell's corner", {27.9, 27.9}, {28.1, 28.1}, 0.5, true},
      {"beside a wide cell's side", {28.1, 60}, {28.5, 60}, 0.5, true},
      {"far from the first vertex", {1e6 + 3e-9, 1e6}, {1e6 + 1.2e-8, 1e6}, 1e-8, true},
      {"far from it, just beyond", {1e6, 1e6}, {1e6 + 1.05e-8, 1e6}, 1e-8, false},
  };
  for (const auto& c : cases) {
    for (const bool reciprocal : {false, true}) {
      // The first vertex far off (the borders of cells 1 wide stay on whole
      // numbers), then a lattice 10 tolerances apart around the pair.
      std::vector<Point_2D> xy{{-100, -100}};
      for (int i = 1; i < 400; ++i)
        xy.emplace_back(c.a.x + 10 * c.tolerance * (i % 20 - 10) + 1e-3 * c.tolerance,
                        c.a.y + 10 * c.tolerance * (i / 20 - 10) + 5.5 * c.tolerance);
      xy.push_back(c.a);
      xy.push_back(c.b);
      EXPECT_EQ(c.merged, Clusterer::may_have_candidates(xy.data(), int(xy.size()), c.tolerance)) << c.what;
      Edit_shape s;
      const std::vector<int> v = points(s, xy);
      const bool moved = reciprocal ? Clusterer::execute_reciprocal(s, c.tolerance)
                                    : Clusterer::execute_non_reciprocal(s, c.tolerance);
      EXPECT_EQ(c.merged, moved) << c.what << (reciprocal ? ", reciprocal" : "");
      EXPECT_EQ(c.merged, s.get_xy(v[v.size() - 2]).x == s.get_xy(v.back()).x) << c.what;
      EXPECT_EQ(-100, s.get_xy(v[0]).x) << c.what;
    }
  }
}

// Coincident vertices merge without moving: they count as candidates, but
// not when only a vertex that would move matters.
TEST(Clusterer, coincident_vertices_count_only_when_asked_for) {
  const struct {
    std::vector<Point_2D> xy;
    bool any, moving;
  } cases[] = {
      {{{0, 0}, {5, 5}, {0, 0}}, true, false},
      {{{0, 0}, {5, 5}, {0, 0}, {5.05, 5}}, true, true},
      {{{0, 0}, {5, 5}}, false, false},
  };
  for (const auto& c : cases) {
    Edit_shape s;
    points(s, c.xy);
    EXPECT_EQ(c.any, Clusterer::may_have_candidates(s, 0.1));
    EXPECT_EQ(c.moving, Clusterer::may_have_candidates(s, 0.1, false));
    EXPECT_EQ(c.any, Clusterer::may_have_candidates(c.xy.data(), int(c.xy.size()), 0.1));
    EXPECT_EQ(c.moving, Clusterer::may_have_candidates(c.xy.data(), int(c.xy.size()), 0.1, false));
  }
}

// Past 16,384 vertices the look-ups go in batches: the same answers.
TEST(Clusterer, many_vertices_answer_as_few) {
  std::vector<Point_2D> lattice;
  for (int i = 0; i < 150 * 150; ++i) lattice.emplace_back(i % 150, i / 150);
  const struct {
    const char* what;
    Point_2D last;
    bool any, moving;
  } cases[] = {
      {"apart", {70.5, 70.5}, false, false},
      {"near the middle", {75.05, 75}, true, true},
      {"on a vertex", {75, 75}, true, false},
  };
  for (const auto& c : cases) {
    std::vector<Point_2D> xy = lattice;
    xy.push_back(c.last);
    Edit_shape s;
    points(s, xy);
    EXPECT_EQ(c.any, Clusterer::may_have_candidates(s, 0.1)) << c.what;
    EXPECT_EQ(c.moving, Clusterer::may_have_candidates(s, 0.1, false)) << c.what;
    EXPECT_EQ(c.moving, Clusterer::may_have_candidates(xy.data(), int(xy.size()), 0.1, false)) << c.what;
  }
}

// Many vertices spread along x (a circle) are looked at in buckets of x: a
// close pair is found wherever it falls among them and whichever of the two
// comes first; a vertex too far from the first for the grid's cells says
// "may have".
TEST(Clusterer, vertices_spread_along_x_answer_as_the_grid) {
  const double tolerance = 1.0 / 64;  // and the pair at 1/128ths: the step at the tolerance is exact
  std::vector<Point_2D> circle;
  for (int i = 0; i < 1000; ++i) circle.emplace_back(100 * std::cos(i * 0.00628), 100 * std::sin(i * 0.00628));
  const struct {
    const char* what;
    Point_2D step;  // from the first of the pair to the second
    bool any, moving;
  } cases[] = {
      {"apart", {1.5 * tolerance, 0}, false, false},
      {"at the tolerance in x", {tolerance, 0}, true, true},
      {"within it in y", {0, 0.9 * tolerance}, true, true},
      {"within it across", {-0.7 * tolerance, 0.7 * tolerance}, true, true},
      {"coincident", {0, 0}, true, false},
      {"beyond the cells' reach", {1e13, 0}, true, true},
  };
  for (const auto& c : cases) {
    for (int place = 0; place < 200; ++place) {
      for (const bool later_first : {false, true}) {
        // The pair between the circle's vertices, at x from -99 to 99.
        const Point_2D first(-99 + place * 127.0 / 128, 0.5);
        const Point_2D second(first.x + c.step.x, first.y + c.step.y);
        std::vector<Point_2D> xy = circle;
        xy.insert(xy.begin() + 300, later_first ? second : first);
        xy.insert(xy.begin() + 700, later_first ? first : second);
        EXPECT_EQ(c.any, Clusterer::may_have_candidates(xy.data(), int(xy.size()), tolerance))
            << c.what << " at " << first.x;
        EXPECT_EQ(c.moving, Clusterer::may_have_candidates(xy.data(), int(xy.size()), tolerance, false))
            << c.what << " at " << first.x;
        Edit_shape s;
        points(s, xy);
        EXPECT_EQ(c.any, Clusterer::may_have_candidates(s, tolerance)) << c.what << " at " << first.x;
      }
    }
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
