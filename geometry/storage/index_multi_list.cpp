// List linking of Geometry::Index_multi_list.
#include "geometry/storage/index_multi_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Links nodes forward only, in append order, with a header holding first and last so that
// appending and joining lists take constant time. Removing a node needs its predecessor, given by
// the caller or found by a walk. With chaining, headers carry two more fields that link the lists
// through list_head_; without it those fields don't exist and must not be touched.
Index_multi_list::Index_multi_list(bool chain) : nodes_(2), lists_(chain ? 4 : 2), chain_(chain) {}

int Index_multi_list::create_list() {
  const int list = lists_.new_element();
  if (chain_) {
    lists_.set_field(list, list_next_, list_head_);
    if (list_head_ != -1) lists_.set_field(list_head_, list_prev_, list);
    list_head_ = list;
  }
  return list;
}

int Index_multi_list::add_element(int list, int value) {
  // The node becomes the tail without its next field being set, so new_element has to deliver it
  // as -1.
  const int node = nodes_.new_element();
  nodes_.set_field(node, node_element_, value);
  const int last = lists_.get_field(list, list_last_);
  if (last != -1) {
    nodes_.set_field(last, node_next_, node);
  } else {
    lists_.set_field(list, list_first_, node);
  }
  lists_.set_field(list, list_last_, node);
  return node;
}

void Index_multi_list::delete_element(int list, int previous, int node) {
  const int next = get_next(node);
  if (previous != -1) {
    nodes_.set_field(previous, node_next_, next);
  } else {
    lists_.set_field(list, list_first_, next);
  }
  // Removing the tail moves last back to previous. For a sole node that is -1, which makes the
  // next add_element set first again.
  if (lists_.get_field(list, list_last_) == node) lists_.set_field(list, list_last_, previous);
  nodes_.delete_element(node);
}

void Index_multi_list::delete_element(int list, int node) {
  int previous = -1;
  // Takes time linear in the node's position; for C in A, B, C it stops with previous = B.
  for (int n = get_first(list); n != node; n = get_next(n)) previous = n;
  delete_element(list, previous, node);
}

// Splices without copying, so other's node handles stay valid and now belong to list, while the
// handle other is dead. The two must be different lists: joining a list to itself would close it
// into a ring and free its header.
int Index_multi_list::concatenate_lists(int list, int other) {
  const int other_first = get_first(other);
  if (other_first != -1) {
    const int last = lists_.get_field(list, list_last_);
    if (last != -1) {
      nodes_.set_field(last, node_next_, other_first);
    } else {
      lists_.set_field(list, list_first_, other_first);
    }
    lists_.set_field(list, list_last_, lists_.get_field(other, list_last_));
  }
  // Reads other's chain links, so it has to come before the header is freed.
  unchain_(other);
  lists_.delete_element(other);
  return list;
}

void Index_multi_list::delete_list(int list) {
  for (int node = get_first(list); node != -1;) {
    // Fetched before the node holding it is freed.
    const int next = get_next(node);
    nodes_.delete_element(node);
    node = next;
  }
  unchain_(list);
  lists_.delete_element(list);
}

void Index_multi_list::clear() {
  nodes_.delete_all(true);
  lists_.delete_all(true);
  list_head_ = -1;
}

void Index_multi_list::unchain_(int list) {
  // A header without chaining has two fields, so there are no links to read.
  if (!chain_) return;
  const int prev = lists_.get_field(list, list_prev_);
  const int next = lists_.get_field(list, list_next_);
  if (prev != -1) {
    lists_.set_field(prev, list_next_, next);
  } else {
    list_head_ = next;
  }
  if (next != -1) lists_.set_field(next, list_prev_, prev);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
