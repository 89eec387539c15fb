// The closest pair between two lists of items (a multipath's segments in
// path order, a multipoint's points) for the distance operator: each list
// under a tree of boxes over runs of consecutive items, the two trees
// searched together depth first, nearer boxes first, pruned by the best
// squared distance so far, so that far apart runs are never paired (a list
// no longer than a leaf is scanned against the other instead). The trees
// own copies of the boxes; one search runs on one thread.
#pragma once

#include <vector>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// A binary tree of boxes over the runs of consecutive items: each node
/// covers items first .. end − 1 and its box holds theirs; a leaf covers at
/// most leaf_size items, an inner node splits its run in halves.
class Box_run_tree {
 public:
  struct Node {
    Envelope_2D box;
    int first;
    int end;
    int left;   // −1 for a leaf
    int right;  // −1 for a leaf
  };
  static constexpr int leaf_size = 8;

  /// The tree over count items, item_box(i) giving the box of item i
  /// (count 0: an empty tree).
  template <class Item_box>
  Box_run_tree(int count, const Item_box& item_box) {
    item_boxes_.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) item_boxes_[static_cast<size_t>(i)] = item_box(i);
    build_();
  }

  bool is_empty() const { return nodes_.empty(); }
  /// Requires: not empty.
  const Node& root() const { return nodes_[0]; }
  const Node& node(int index) const { return nodes_[static_cast<size_t>(index)]; }
  const Envelope_2D& item_box(int item) const { return item_boxes_[static_cast<size_t>(item)]; }

 private:
  void build_();
  int build_(int first, int end);

  std::vector<Envelope_2D> item_boxes_;
  std::vector<Node> nodes_;
};

/// The best pair so far: the least squared distance, and of pairs as near,
/// the first in the order of a's items and then b's (the pair a scan of a's
/// items, b's inside, meets first). item_a is −1 until a pair is kept; the
/// seed sqr_distance admits only pairs strictly nearer.
struct Closest_pair {
  double sqr_distance;
  int item_a = -1;
  int item_b = -1;

  /// Whether a pair (i, j) at squared distance d2 comes before the best so
  /// far. Asked with a lower bound of a run of pairs and the run's first
  /// (i, j), false means that no pair of the run can.
  bool is_beaten_by(double d2, int i, int j) const {
    return d2 < sqr_distance || (d2 == sqr_distance && (i < item_a || (i == item_a && j < item_b)));
  }
};

/// The squared distance between two boxes, as Envelope_2D::sqr_distance
/// gives it, inline for the search's inner loop.
inline double sqr_box_distance(const Envelope_2D& a, const Envelope_2D& b) {
  double dx = b.xmin - a.xmax;
  if (a.xmin - b.xmax > dx) dx = a.xmin - b.xmax;
  double dy = b.ymin - a.ymax;
  if (a.ymin - b.ymax > dy) dy = a.ymin - b.ymax;
  dx = dx > 0 ? dx : 0;
  dy = dy > 0 ? dy : 0;
  return dx * dx + dy * dy;
}

namespace Closest_pair_detail {

// Every pair of items first_a .. end_a − 1 and first_b .. end_b − 1 in
// order, run_b holding the boxes of the second run.
template <class Box_a, class Box_b, class Pair_sqr_distance>
void scan(int first_a, int end_a, const Box_a& box_a, int first_b, int end_b, const Box_b& box_b,
          const Envelope_2D& run_b, Closest_pair& best, Pair_sqr_distance& pair) {
  for (int i = first_a; i < end_a; ++i) {
    const Envelope_2D& box_i = box_a(i);
    // One item's box is the run's: its own test below is the same.
    if (end_b - first_b > 1 && !best.is_beaten_by(sqr_box_distance(box_i, run_b), i, first_b)) continue;
    for (int j = first_b; j < end_b; ++j) {
      const Envelope_2D& box_j = box_b(j);
      if (!best.is_beaten_by(sqr_box_distance(box_i, box_j), i, j)) continue;
      const double d2 = pair(i, j, box_i, box_j);
      if (best.is_beaten_by(d2, i, j)) best = {d2, i, j};
    }
  }
}

template <class Pair_sqr_distance>
void search(const Box_run_tree& ta, const Box_run_tree& tb, const Box_run_tree::Node& na, const Box_run_tree::Node& nb,
            Closest_pair& best, Pair_sqr_distance& pair) {
  if (na.left < 0 && nb.left < 0) {
    scan(
        na.first, na.end, [&ta](int i) -> const Envelope_2D& { return ta.item_box(i); }, nb.first, nb.end,
        [&tb](int j) -> const Envelope_2D& { return tb.item_box(j); }, nb.box, best, pair);
    return;
  }
  // Split the node of more items; the nearer half goes first, so that the
  // best falls early and prunes the rest.
  const bool split_a = nb.left < 0 || (na.left >= 0 && na.end - na.first >= nb.end - nb.first);
  const Box_run_tree::Node& c0 = split_a ? ta.node(na.left) : tb.node(nb.left);
  const Box_run_tree::Node& c1 = split_a ? ta.node(na.right) : tb.node(nb.right);
  const Envelope_2D& other = split_a ? nb.box : na.box;
  const double d0 = sqr_box_distance(c0.box, other), d1 = sqr_box_distance(c1.box, other);
  const bool second_first = d1 < d0;
  for (int k = 0; k < 2; ++k) {
    const bool take_second = (k == 0) == second_first;
    const Box_run_tree::Node& c = take_second ? c1 : c0;
    const double d = take_second ? d1 : d0;
    const Box_run_tree::Node& a = split_a ? c : na;
    const Box_run_tree::Node& b = split_a ? nb : c;
    if (best.is_beaten_by(d, a.first, b.first)) search(ta, tb, a, b, best, pair);
  }
}

}  // namespace Closest_pair_detail

/// Lowers best to the closest pair of items (i of a's count_a, j of b's
/// count_b), whose squared distance pair(i, j, box of i, box of j) gives;
/// box_a(i) and box_b(j) give the items' boxes, and envelope_b holds all of
/// b's. A pair whose
/// boxes are no nearer than the best is not measured. The outcome does not
/// depend on the search's order: it is the pair a scan of every pair in
/// order keeps. When either side has no more items than a leaf, that scan
/// is the search: the trees would cost more than they save.
template <class Box_a, class Box_b, class Pair_sqr_distance>
void search_closest_pair(int count_a, const Box_a& box_a, int count_b, const Box_b& box_b,
                         const Envelope_2D& envelope_b, Closest_pair& best, Pair_sqr_distance&& pair) {
  if (count_a == 0 || count_b == 0) return;
  if (count_a <= Box_run_tree::leaf_size || count_b <= Box_run_tree::leaf_size) {
    Closest_pair_detail::scan(0, count_a, box_a, 0, count_b, box_b, envelope_b, best, pair);
    return;
  }
  const Box_run_tree ta(count_a, box_a), tb(count_b, box_b);
  if (!best.is_beaten_by(sqr_box_distance(ta.root().box, tb.root().box), 0, 0)) return;
  Closest_pair_detail::search(ta, tb, ta.root(), tb.root(), best, pair);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
