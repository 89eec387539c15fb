/*
 * Builds the box tree depth first, halving the run of items and merging boxes on the way back up.
 */
#include "geometry/operators/distance/closest_pair_search.h"

namespace Kaldo_pelltide {
namespace Geometry {

void Box_run_tree::build_() {
  const int count = static_cast<int>(item_boxes_.size());
  if (count == 0) return;
  // A full binary tree over count / leaf_size leaves has fewer than twice as
  // many nodes.
  nodes_.reserve(2 * static_cast<size_t>(count / leaf_size + 1));
  build_(0, count);
}

int Box_run_tree::build_(int first, int end) {
  const int index = static_cast<int>(nodes_.size());
  // The slot is taken before the children are built, which puts the root at index 0; it is then
  // reached by index, since growth of the vector may move the nodes.
  nodes_.push_back({Envelope_2D(), first, end, -1, -1});
  Envelope_2D box;
  if (end - first <= leaf_size) {
    box = item_boxes_[static_cast<size_t>(first)];
    for (int i = first + 1; i < end; ++i) box.merge(item_boxes_[static_cast<size_t>(i)]);
  } else {
    // 20 items split into 10 and 10, then each into 5 and 5.
    const int middle = first + (end - first) / 2;
    const int left = build_(first, middle);
    const int right = build_(middle, end);
    box = nodes_[static_cast<size_t>(left)].box;
    box.merge(nodes_[static_cast<size_t>(right)].box);
    nodes_[static_cast<size_t>(index)].left = left;
    nodes_[static_cast<size_t>(index)].right = right;
  }
  nodes_[static_cast<size_t>(index)].box = box;
  return index;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
