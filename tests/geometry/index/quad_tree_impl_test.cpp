/*
 * Tests Quad_tree_impl by its structure and by its answers. An insert returns a handle, or -1 when
 * the box does not fit in the tree's extent; the handle leads to the element, its quadrant and its
 * removal, and can serve as a hint for another insert. Queries go through an iterator bound to a
 * box or a segment, and the drain helper turns its handles into sorted element ids. The random
 * test keeps its own record of what is left in the tree and checks those boxes directly.
 */
#include "geometry/index/quad_tree_impl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Duplicates are looked for after sorting, when equal ids are neighbours. The check assumes that
// the caller gave each element its own id.
std::vector<int> quad_tree_impl_drain(Quad_tree_impl& tree, Quad_tree_impl::Quad_tree_iterator_impl& it) {
  std::vector<int> out;
  for (int h = it.next(); h != -1; h = it.next()) out.push_back(tree.get_element(h));
  EXPECT_EQ(it.next(), -1);
  std::sort(out.begin(), out.end());
  EXPECT_TRUE(std::adjacent_find(out.begin(), out.end()) == out.end()) << "an element was reported twice";
  return out;
}

Envelope_2D box(double x, double y, double w = 0.0, double h = 0.0) { return Envelope_2D(x, y, x + w, y + h); }

TEST(Quad_tree_impl, height_limits) {
  EXPECT_THROW(Quad_tree_impl(box(0, 0, 1, 1), -1), std::invalid_argument);
  EXPECT_THROW(Quad_tree_impl(box(0, 0, 1, 1), 17), std::invalid_argument);
  Quad_tree_impl deep(box(0, 0, 1, 1), 16);
  // Heights from 0 to 16 are accepted. At 0 the root cannot split, and all 51 elements stay in it.
  Quad_tree_impl flat(box(0, 0, 100, 100), 0);
  for (int i = 0; i < 50; ++i) {
    ASSERT_NE(flat.insert(i, box(i * 2, i * 2)), -1);
    ASSERT_NE(deep.insert(i, box(i / 50.0, i / 50.0)), -1);
  }
  const int root = flat.get_quad(flat.insert(99, box(1, 1)));
  EXPECT_EQ(flat.get_height(root), 0);
  auto it = flat.get_iterator(box(0, 0, 100, 100), 0.0);
  for (int h = it->next(); h != -1; h = it->next()) EXPECT_EQ(flat.get_quad(h), root);
  EXPECT_EQ(flat.get_element_count(), 51);
  EXPECT_GT(deep.get_height(deep.get_quad(deep.insert(99, box(0.5, 0.5)))), 2);
  EXPECT_THROW(flat.reset(box(0, 0, 1, 1), 17), std::invalid_argument);
}

TEST(Quad_tree_impl, eighth_element_splits_the_root) {
  Quad_tree_impl tree(box(0, 0, 16, 16), 8);
  const std::vector<Envelope_2D> boxes = {box(12, 12, 1, 1), box(3, 12, 1, 1), box(3, 3, 1, 1), box(12, 3, 1, 1),
                                          box(13, 13, 1, 1), box(2, 13, 1, 1), box(2, 2, 1, 1), box(7, 7, 2, 2)};
  // Each entry but the last does two jobs. It names the child, counted counterclockwise from the
  // upper right, and it indexes handles, because boxes 0 to 3 are the first in children 0 to 3.
  // Box 4 at (13, 13) must thus share the quadrant of box 0.
  const int expected_child[] = {0, 1, 2, 3, 0, 1, 2, -1};  // the last straddles the centre
  std::vector<int> handles;
  for (int i = 0; i < 8; ++i) handles.push_back(tree.insert(i, boxes[i]));
  // Box 7 covers 7 to 9 on both axes, across the centre at (8, 8), so no child can hold it and its
  // quadrant is the root.
  const int root = tree.get_quad(handles[7]);
  EXPECT_EQ(tree.get_height(root), 0);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(tree.get_element(handles[i]), i);
    const int quad = tree.get_quad(handles[i]);
    if (expected_child[i] == -1) {
      EXPECT_EQ(quad, root);
    } else {
      EXPECT_EQ(tree.get_height(quad), 1) << i;
      EXPECT_EQ(quad, tree.get_quad(handles[expected_child[i]])) << i;
    }
  }
  EXPECT_EQ(tree.get_sub_tree_element_count(root), 8);
  EXPECT_EQ(tree.get_sub_tree_element_count(tree.get_quad(handles[0])), 2);
  EXPECT_TRUE(tree.get_extent(tree.get_quad(handles[0])).equals(box(8, 8, 8, 8)));
  EXPECT_TRUE(tree.get_extent(tree.get_quad(handles[1])).equals(box(0, 8, 8, 8)));
  EXPECT_TRUE(tree.get_extent(tree.get_quad(handles[2])).equals(box(0, 0, 8, 8)));
  EXPECT_TRUE(tree.get_extent(tree.get_quad(handles[3])).equals(box(8, 0, 8, 8)));

  // Many copies of the straddler all stay in the root.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tree.get_quad(tree.insert(100 + i, box(7, 7, 2, 2))), root);
}

TEST(Quad_tree_impl, point_on_the_vertical_mid_line_goes_to_the_upper_right) {
  Quad_tree_impl tree(box(0, 0, 16, 16), 8);
  int point = -1;
  for (int i = 0; i < 8; ++i) {
    // Seven points along y = 1 lie in the lower left. The eighth has x = 8, on the shared edge of
    // the two upper children, so either extent would contain it.
    const int h = tree.insert(i, i == 7 ? box(8, 12) : box(1 + i, 1));
    if (i == 7) point = h;
  }
  EXPECT_TRUE(tree.get_extent(tree.get_quad(point)).equals(box(8, 8, 8, 8)));
}

TEST(Quad_tree_impl, insertion_outside_and_with_a_far_hint) {
  Quad_tree_impl tree(box(0, 0, 16, 16), 8);
  EXPECT_EQ(tree.insert(0, box(17, 1)), -1);
  // A box that is only partly outside is refused as well: this one spans x from -1 to 1.
  EXPECT_EQ(tree.insert(0, box(-1, 1, 2, 2)), -1);
  EXPECT_EQ(tree.insert(0, Envelope_2D()), -1);
  EXPECT_EQ(tree.get_element_count(), 0);
  int hint = -1;
  // Each insert is hinted with the previous handle, and 30 points between x = 1 and 1.29 push the
  // hint below the root.
  for (int i = 0; i < 30; ++i) hint = tree.insert(i, box(1 + i * 0.01, 1), hint);
  EXPECT_GT(tree.get_height(tree.get_quad(hint)), 0);
  const int far = tree.insert(99, box(15, 15), hint);  // outside the hint's quadrant
  ASSERT_NE(far, -1);
  EXPECT_EQ(tree.insert(98, box(20, 20), hint), -1);
  EXPECT_TRUE(tree.get_extent(tree.get_quad(far)).contains(box(15, 15)));
  EXPECT_EQ(tree.get_element_count(), 31);
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(box(14, 14, 2, 2), 0.0)), std::vector<int>{99});
}

TEST(Quad_tree_impl, removal_reuses_envelope_slots) {
  Quad_tree_impl tree(box(0, 0, 100, 100), 8);
  std::mt19937 rng(1);
  std::uniform_real_distribution<double> pos(0.0, 99.0);
  std::vector<int> handles;
  for (int i = 0; i < 2000; ++i) handles.push_back(tree.insert(i, box(pos(rng), pos(rng), 1, 1)));
  const int memory = tree.estimate_memory_size();
  for (int round = 0; round < 3; ++round) {
    for (int& h : handles) {
      // Removal comes first so that the insert can take the slot just freed. The old handle is
      // given up with it, and the new one replaces it in place.
      tree.remove_element(h);
      h = tree.insert(7, box(pos(rng), pos(rng), 1, 1));
    }
  }
  EXPECT_EQ(tree.get_element_count(), 2000);
  EXPECT_LE(tree.estimate_memory_size(), memory + 4096);  // only new quadrants
  tree.remove_element(handles[0]);
  EXPECT_EQ(tree.get_element_count(), 1999);
}

TEST(Quad_tree_impl, queries_touching_and_missing) {
  Quad_tree_impl tree(box(0, 0, 10, 10), 8);
  tree.insert(1, box(2, 2, 2, 2));
  tree.insert(2, box(6, 6, 1, 1));
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(box(4, 4, 1, 1), 0.0)), std::vector<int>{1});  // corner
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(box(4.5, 4.5, 1, 1), 0.0)), std::vector<int>{});
  // Widened by 0.5, the query covers 4 to 6 on both axes and touches a corner of each box.
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(box(4.5, 4.5, 1, 1), 0.5)), (std::vector<int>{1, 2}));
  EXPECT_EQ(tree.get_iterator(box(20, 20, 1, 1), 1.0)->next(), -1);
  EXPECT_EQ(tree.get_iterator()->next(), -1);
  // An envelope geometry queries by its envelope.
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(Envelope(box(5, 5, 1.5, 1.5)), 0.0)), std::vector<int>{2});
}

TEST(Quad_tree_impl, segment_queries_prune_by_the_segment_itself) {
  Quad_tree_impl tree(box(0, 0, 10, 10), 8);
  tree.insert(1, box(0, 8, 2, 2));  // upper left corner, inside the segment's envelope
  tree.insert(2, box(4, 4, 2, 2));  // on the diagonal
  const Line diagonal(0, 0, 10, 10);
  // The corner of box 1 nearest to the diagonal is (2, 8), so the segment misses it although the
  // segment's envelope covers it.
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(diagonal, 0.0)), std::vector<int>{2});
  // Grown by 5, box 1 reaches from (-5, 3) to (7, 15), and the diagonal crosses it between (3, 3)
  // and (7, 7).
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(diagonal, 5.0)), (std::vector<int>{1, 2}));
  EXPECT_EQ(quad_tree_impl_drain(tree, *tree.get_iterator(box(0, 0, 10, 10), 0.0)), (std::vector<int>{1, 2}));
}

// Random elements and queries, with removals of elements and quadrants;
// every answer equals the per-element predicate over what is left.
TEST(Quad_tree_impl, random_queries_match_brute_force) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> pos(0.0, 100.0), size(0.0, 4.0);
  for (int height : {1, 3, 8}) {
    // Positions go up to 100 and sizes up to 4, so an extent of 104 leaves room for every box.
    Quad_tree_impl tree(box(0, 0, 104, 104), height);
    std::vector<Envelope_2D> boxes;
    std::vector<int> handles;
    int hint = -1;
    for (int i = 0; i < 1500; ++i) {
      const double x = i % 3 ? pos(rng) : std::floor(pos(rng) / 12.5) * 12.5;  // some on split lines
      boxes.push_back(box(x, pos(rng), i % 5 ? size(rng) : 0.0, size(rng)));
      hint = tree.insert(i, boxes.back(), i % 2 ? hint : -1);
      handles.push_back(hint);
    }
    std::set<int> alive;
    for (int i = 0; i < 1500; ++i) alive.insert(i);
    for (int i = 0; i < 1500; i += 7) {
      tree.remove_element(handles[i]);
      alive.erase(i);
    }
    // Drop one non-root quadrant with all it holds.
    const int quad = tree.get_quad(handles[1]);
    // 1 is not a multiple of 7, so that element is still in the tree and its handle can be used.
    // Height 0 would mean the root, which is left alone.
    if (tree.get_height(quad) > 0) {
      // The quadrant's subtree: quadrants at least as deep inside its extent.
      const Envelope_2D gone = tree.get_extent(quad);
      // This has to run before remove_quad, while the handles of the elements about to go can
      // still be asked for their quadrant.
      for (auto it = alive.begin(); it != alive.end();) {
        const int q = tree.get_quad(handles[*it]);
        const bool below = tree.get_height(q) >= tree.get_height(quad) && gone.contains(tree.get_extent(q));
        it = below ? alive.erase(it) : std::next(it);
      }
      tree.remove_quad(quad);
    }
    EXPECT_EQ(tree.get_element_count(), int(alive.size()));

    // One iterator serves box and segment queries in turn, so state left over from one kind would
    // spoil the next.
    auto it = tree.get_iterator();
    for (int q = 0; q < 150; ++q) {
      const double tolerance = q % 3 == 0 ? 1.0 : 0.0;
      std::vector<int> expected;
      if (q % 2) {
        const Envelope_2D query = box(pos(rng), pos(rng), size(rng) * 4, size(rng) * 4);
        const Envelope_2D widened = query.get_inflated(tolerance, tolerance);
        for (int i : alive)
          if (boxes[i].is_intersecting(widened)) expected.push_back(i);
        it->reset_iterator(query, tolerance);
      } else {
        const Line segment(pos(rng), pos(rng), pos(rng), pos(rng));
        Envelope_2D widened;
        segment.query_envelope(widened);
        widened.inflate(tolerance, tolerance);
        for (int i : alive) {
          // Fresh copies of the ends for each box, so clipping against one cannot shorten the
          // segment for the next.
          Point_2D a = segment.get_start_xy(), b = segment.get_end_xy();
          if (boxes[i].is_intersecting(widened) && boxes[i].get_inflated(tolerance, tolerance).clip_line(a, b) > 0)
            expected.push_back(i);
        }
        it->reset_iterator(segment, tolerance);
      }
      // The ordered set alive puts expected in rising order, like the drained ids.
      ASSERT_EQ(quad_tree_impl_drain(tree, *it), expected) << "height " << height << " query " << q;
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
