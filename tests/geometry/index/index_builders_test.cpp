/*
 * Compares the index builders of Internal_utils with answers found by brute force. Helpers make
 * random paths and list each segment with its start vertex and envelope, and the tests hold that
 * list against what a quad tree or envelope intersector reports. Both report handles, which go
 * through get_element or the element arrays to become vertex or path indexes. For random input the
 * expected values come from the geometry as built, not from constants tied to a seed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_point_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;

const Multi_path_impl& impl(const Multi_path& m) { return *static_cast<const Multi_path_impl*>(m.get_impl_()); }

// Start vertex and envelope of every segment, closing segments included.
std::vector<std::pair<int, Envelope_2D>> segments(const Multi_path_impl& m) {
  std::vector<std::pair<int, Envelope_2D>> out;
  for (int p = 0; p < m.get_path_count(); ++p) {
    const int start = m.get_path_start(p), size = m.get_path_size(p);
    for (int k = 0; k < m.get_segment_count(p); ++k) {
      // A closed path's last segment wraps to the start: in a ring of 4 vertices starting at 8, k
      // = 3 joins vertex 11 to 8. An open path has one segment fewer and never wraps.
      const Point_2D a = m.get_xy(start + k), b = m.get_xy(k + 1 < size ? start + k + 1 : start);
      out.emplace_back(start + k, Envelope_2D(a.x, a.y, b.x, b.y));
    }
  }
  return out;
}

void random_paths(Multi_path& m, std::mt19937& rng, int paths, int vertices) {
  std::uniform_real_distribution<double> pos(0.0, 100.0), step(-3.0, 3.0);
  for (int p = 0; p < paths; ++p) {
    double x = pos(rng), y = pos(rng);
    m.start_path(x, y);
    // The two draws share an argument list, whose evaluation order the language leaves open, so
    // one seed may give other coordinates under another compiler.
    for (int v = 1; v < vertices; ++v) m.line_to(x += step(rng), y += step(rng));
  }
}

TEST(Internal_utils, quad_tree_of_a_multipath_holds_every_segment) {
  std::mt19937 rng(2);
  Polygon polygon;
  random_paths(polygon, rng, 3, 200);
  const auto expected = segments(impl(polygon));
  auto tree = Internal_utils::build_quad_tree(impl(polygon));
  ASSERT_EQ(tree->get_element_count(), int(expected.size()));
  EXPECT_EQ(int(expected.size()), impl(polygon).get_segment_count());
  std::uniform_real_distribution<double> pos(0.0, 100.0);
  auto it = tree->get_iterator();
  for (int q = 0; q < 50; ++q) {
    const Envelope_2D query(pos(rng), pos(rng), pos(rng), pos(rng));
    std::vector<int> want, got;
    for (const auto& s : expected)
      if (s.second.is_intersecting(query)) want.push_back(s.first);
    it->reset_iterator(query, 0.0);
    for (int h = it->next(); h != -1; h = it->next()) {
      got.push_back(tree->get_element(h));
      // Every vertex of a polygon starts a segment: expected[v] is vertex v's.
      EXPECT_TRUE(tree->get_element_extent(h).equals(expected[tree->get_element(h)].second));
    }
    // Only the tree's answers need sorting: segments() lists start vertices in rising order, and
    // want inherits it.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want);
  }

  const Envelope_2D window(20, 20, 60, 60);
  auto part = Internal_utils::build_quad_tree(impl(polygon), window);
  int inside = 0;
  for (const auto& s : expected) inside += s.second.is_intersecting(window);
  EXPECT_EQ(part->get_element_count(), inside);
}

TEST(Internal_utils, quad_tree_of_a_multipoint) {
  Multi_point points;
  for (int i = 0; i < 100; ++i) points.add(i % 10, i / 10);
  const auto& m = *static_cast<const Multi_point_impl*>(points.get_impl_());
  EXPECT_EQ(Internal_utils::build_quad_tree(m)->get_element_count(), 100);
  auto part = Internal_utils::build_quad_tree(m, Envelope_2D(2, 2, 4, 5));  // boundary included
  // Columns 2 to 4 and rows 2 to 5 survive.
  EXPECT_EQ(part->get_element_count(), 3 * 4);
  auto it = part->get_iterator(Envelope_2D(2, 2, 2, 2), 0.0);
  const int h = it->next();
  ASSERT_NE(h, -1);
  // Point i sits at (i % 10, i / 10), so (2, 2) is vertex 22. The filtered tree still reports the
  // index in the multipoint, not a position among its 12 elements.
  EXPECT_EQ(part->get_element(h), 22);
  EXPECT_EQ(it->next(), -1);
}

// A vertex that is not finite has no place in any tree: the second misfit
// failed as an internal error, and is the input's fault.
TEST(Internal_utils, quad_tree_of_a_non_finite_vertex_is_bad_input) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Polygon polygon;
  polygon.start_path(0, 0);
  for (int i = 1; i < 24; ++i) polygon.line_to(i, (i % 2) * 5.0);
  polygon.set_xy(1, Point_2D(nan, 0));
  Multi_point points;
  for (int i = 0; i < 24; ++i) points.add(i, i);
  points.set_xy(3, Point_2D(nan, 3));
  const auto& m = *static_cast<const Multi_point_impl*>(points.get_impl_());
  expect_throw_with_message<std::invalid_argument>([&] { Internal_utils::build_quad_tree(impl(polygon)); },
                                                   "NAN xy coordinates are not allowed");
  expect_throw_with_message<std::invalid_argument>([&] { Internal_utils::build_quad_tree(m); },
                                                   "NAN xy coordinates are not allowed");
}

TEST(Internal_utils, segment_intersector_of_two_multipaths) {
  std::mt19937 rng(4);
  Polyline a, b;
  random_paths(a, rng, 4, 60);
  random_paths(b, rng, 2, 90);
  for (double tolerance : {0.0, 0.5}) {
    Dynamic_array<int, 10> ea, eb;
    auto x = Internal_utils::get_envelope_2D_intersector(impl(a), impl(b), tolerance, ea, eb);
    ASSERT_TRUE(x);
    std::set<std::pair<int, int>> got, want;
    while (x->next()) got.emplace(ea[x->get_handle_a()], eb[x->get_handle_b()]);
    // Growing one side by the full tolerance is enough, since what counts is the gap between two
    // envelopes along x and y: a gap of 0.4 misses at 0 and hits at 0.5.
    for (const auto& sa : segments(impl(a)))
      for (const auto& sb : segments(impl(b)))
        if (sa.second.get_inflated(tolerance, tolerance).is_intersecting(sb.second)) want.emplace(sa.first, sb.first);
    EXPECT_EQ(got, want);
  }

  Polyline far;
  far.start_path(500, 500);
  far.line_to(501, 501);
  Dynamic_array<int, 10> ea, eb;
  // Paths of a start between 0 and 100 and take 59 steps of at most 3, so they stay within 277 and
  // cannot reach 500. With no candidate pair the result is null, not an empty iterator.
  EXPECT_FALSE(Internal_utils::get_envelope_2D_intersector(impl(a), impl(far), 1.0, ea, eb));
}

TEST(Internal_utils, part_intersector_uses_exterior_rings) {
  Polygon a, b;
  a.add_envelope(Envelope_2D(0, 0, 10, 10), false);
  a.add_envelope(Envelope_2D(2, 2, 4, 4), true);  // a hole
  a.add_envelope(Envelope_2D(20, 0, 30, 10), false);
  b.add_envelope(Envelope_2D(3, 3, 3.5, 3.5), false);
  b.add_envelope(Envelope_2D(25, 5, 40, 6), false);
  Dynamic_array<int, 10> ea, eb;
  auto x = Internal_utils::get_envelope_2D_intersector_for_ogc_parts(impl(a), impl(b), 0.0, ea, eb);
  ASSERT_TRUE(x);
  std::set<std::pair<int, int>> got;
  while (x->next()) got.emplace(ea[x->get_handle_a()], eb[x->get_handle_b()]);
  // The small box of b lies in the hole of a, yet it pairs with ring 0 because ring envelopes are
  // compared. Elements are path indexes: the second exterior ring of a is path 2, after the hole
  // at 1.
  EXPECT_EQ(got, (std::set<std::pair<int, int>>{{0, 0}, {2, 1}}));
  // The hole is no element, so the 3 paths of a give 2 entries.
  EXPECT_EQ(ea.size(), 2);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
