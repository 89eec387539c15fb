// List linking of Geometry::Index_multi_dc_list.
#include "geometry/storage/index_multi_dc_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Keeps nodes and list headers as records in two pools and links them by handle, so inserting at
// or removing a known node takes constant time. Each list header holds first, last and size, and
// the headers themselves form a second doubly linked chain starting at list_head_. Every link
// change must update both neighbours, or the header or list_head_ where a neighbour is -1.
Index_multi_dc_list::Index_multi_dc_list(bool store_list)
    : nodes_(store_list ? 4 : 3), lists_(6), store_list_(store_list) {}

// First, last and previous are not written here: the list counts as empty only if new_element
// delivers them as -1.
int Index_multi_dc_list::create_list(int list_data) {
  const int list = lists_.new_element();
  lists_.set_field(list, list_size_, 0);
  lists_.set_field(list, list_data_, list_data);
  lists_.set_field(list, list_next_, list_head_);
  if (list_head_ != -1) lists_.set_field(list_head_, list_prev_, list);
  list_head_ = list;
  return list;
}

int Index_multi_dc_list::insert_element(int list, int before, int value) {
  const int node = nodes_.new_element();
  nodes_.set_field(node, node_data_, value);
  // Without the flag a node record has three fields, so there is no field 3 to write.
  if (store_list_) nodes_.set_field(node, node_list_, list);
  // Must be read before the relinking below overwrites it. Inserting B before C in A, C gives prev
  // = A; an insert at the end takes the old last node, -1 if the list is empty.
  const int prev = before != -1 ? get_prev(before) : get_last(list);
  nodes_.set_field(node, node_prev_, prev);
  nodes_.set_field(node, node_next_, before);
  if (prev != -1) {
    nodes_.set_field(prev, node_next_, node);
  } else {
    lists_.set_field(list, list_first_, node);
  }
  if (before != -1) {
    nodes_.set_field(before, node_prev_, node);
  } else {
    lists_.set_field(list, list_last_, node);
  }
  lists_.set_field(list, list_size_, get_list_size(list) + 1);
  return node;
}

int Index_multi_dc_list::delete_element(int list, int node) {
  // Both neighbours are read first because the node's fields are gone once it is freed.
  const int prev = get_prev(node);
  const int next = get_next(node);
  if (prev != -1) {
    nodes_.set_field(prev, node_next_, next);
  } else {
    lists_.set_field(list, list_first_, next);
  }
  if (next != -1) {
    nodes_.set_field(next, node_prev_, prev);
  } else {
    lists_.set_field(list, list_last_, prev);
  }
  nodes_.delete_element(node);
  lists_.set_field(list, list_size_, get_list_size(list) - 1);
  return next;
}

void Index_multi_dc_list::clear(int list) {
  for (int node = get_last(list); node != -1;) {
    const int prev = get_prev(node);
    nodes_.delete_element(node);
    node = prev;
  }
  lists_.set_field(list, list_first_, -1);
  lists_.set_field(list, list_last_, -1);
  lists_.set_field(list, list_size_, 0);
}

int Index_multi_dc_list::delete_list(int list) {
  // The nodes go first, while the header still leads to them; freeing only the header would leave
  // them live in the pool.
  clear(list);
  const int prev = get_prev_list(list);
  const int next = get_next_list(list);
  if (prev != -1) {
    lists_.set_field(prev, list_next_, next);
  } else {
    list_head_ = next;
  }
  if (next != -1) lists_.set_field(next, list_prev_, prev);
  lists_.delete_element(list);
  return next;
}

void Index_multi_dc_list::clear() {
  nodes_.delete_all(false);
  lists_.delete_all(false);
  // The head would otherwise still name a deleted list, and the next create_list would link to it.
  list_head_ = -1;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
