// Edge_subdivision on a half circle over its diameter, whose triangle terms
// must add up to the half disc; the halving trees it keeps from pass to pass
// must give each pass exactly what a fresh subdivision gives.
#include "geometry/operators/geodetic/measure/edge_subdivision.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// The upper half of the unit circle, from (-1, 0) at t = 0 to (1, 0) at t = 1,
// for every edge; counts the curve points asked for.
struct Half_circle {
  int* calls;
  void operator()(const int*, const double* t, int n, double* xy) const {
    *calls += n;
    for (int k = 0; k < n; ++k) {
      xy[2 * k] = std::cos(M_PI * (1 - t[k]));
      xy[2 * k + 1] = std::sin(M_PI * (1 - t[k]));
    }
  }
};

double fresh_pass(double tolerance, int min_depth, int edges, int* calls) {
  Edge_subdivision s(tolerance, nullptr, Half_circle{calls});
  for (int e = 0; e < edges; ++e) s.add_edge({-1, 0}, {1, 0});
  return s.pass(min_depth);
}

TEST(Edge_subdivision, terms_add_up_to_the_area_between_chord_and_curve) {
  int calls = 0;
  EXPECT_NEAR(fresh_pass(1e-12, 0, 1, &calls), M_PI / 2, 1e-8);
  // The curve bulges to the left of p -> c: reversed, the sum changes sign.
  Edge_subdivision reversed(1e-12, nullptr, [](const int*, const double* t, int n, double* xy) {
    for (int k = 0; k < n; ++k) {
      xy[2 * k] = std::cos(M_PI * t[k]);
      xy[2 * k + 1] = std::sin(M_PI * t[k]);
    }
  });
  reversed.add_edge({1, 0}, {-1, 0});
  EXPECT_NEAR(reversed.pass(0), -M_PI / 2, 1e-8);
}

TEST(Edge_subdivision, kept_trees_give_what_fresh_passes_give) {
  struct Case {
    double tolerance;
    int edges;
  };
  for (const Case c : {Case{1e-3, 1}, Case{1e-6, 3}, Case{10, 2}}) {
    SCOPED_TRACE(c.tolerance);
    int kept_calls = 0, fresh_calls = 0;
    Edge_subdivision kept(c.tolerance, nullptr, Half_circle{&kept_calls});
    for (int e = 0; e < c.edges; ++e) kept.add_edge({-1, 0}, {1, 0});
    for (int depth = 0; depth <= 4; ++depth) {
      SCOPED_TRACE(depth);
      int calls = 0;
      EXPECT_EQ(kept.pass(depth), fresh_pass(c.tolerance, depth, c.edges, &calls));
      fresh_calls = calls;
    }
    // The last pass's tree holds every point any pass needed.
    EXPECT_EQ(kept_calls, fresh_calls);
  }
}

TEST(Edge_subdivision, forced_depth) {
  // A tolerance nothing exceeds: depth d splits every half d times, so
  // 2^(d+1) - 1 curve points.
  for (int depth : {0, 1, 5}) {
    int calls = 0;
    fresh_pass(1e9, depth, 1, &calls);
    EXPECT_EQ(calls, (2 << depth) - 1);
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
