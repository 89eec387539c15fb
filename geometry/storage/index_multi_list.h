// Geometry::Index_multi_list: many singly linked lists of ints kept in two
// record pools (nodes and list headers), addressed by int32 handles, -1 none.
// Handles are not validated. One thread at a time.
#pragma once

#include "geometry/storage/strided_index_type_collection.h"

namespace Kaldo_pelltide {
namespace Geometry {

// With chaining (the default) the lists are chained to each other, the most
// recently created first; without it a list header is two fields.
class Index_multi_list {
 public:
  Index_multi_list() : Index_multi_list(true) {}
  explicit Index_multi_list(bool chain);

  void reserve_lists(int count) { lists_.set_capacity(count); }
  void reserve_nodes(int count) { nodes_.set_capacity(count); }

  // A new empty list (at the head of the chain with chaining).
  int create_list();

  // Appends a node holding value; returns the node.
  int add_element(int list, int value);

  // Unlinks and frees node given its predecessor (-1 when node is first).
  void delete_element(int list, int previous, int node);
  // The same, finding the predecessor from the list's start. Requires: node
  // belongs to list.
  void delete_element(int list, int node);

  // Appends other's nodes to list and frees other's header; returns list.
  int concatenate_lists(int list, int other);

  // Frees the list's nodes and its header.
  void delete_list(int list);

  // Deletes every list and node and releases the memory.
  void clear();

  int get_element(int node) const { return nodes_.get_field(node, node_element_); }
  void set_element(int node, int value) { nodes_.set_field(node, node_element_, value); }
  int get_next(int node) const { return nodes_.get_field(node, node_next_); }
  int get_first(int list) const { return lists_.get_field(list, list_first_); }
  // Requires: the list is not empty.
  int get_first_element(int list) const { return get_element(get_first(list)); }
  bool is_empty(int list) const { return get_first(list) == -1; }
  // No live node in the pool.
  bool is_empty() const { return nodes_.size() == 0; }

  // The chain of lists, newest first (only with chaining).
  int get_first_list() const { return list_head_; }
  int get_next_list(int list) const { return lists_.get_field(list, list_next_); }

  int estimate_memory_size() const { return nodes_.estimate_memory_size() + lists_.estimate_memory_size() + 64; }

 private:
  static constexpr int node_element_ = 0, node_next_ = 1;
  static constexpr int list_first_ = 0, list_last_ = 1, list_prev_ = 2, list_next_ = 3;

  void unchain_(int list);

  Strided_index_type_collection nodes_;
  Strided_index_type_collection lists_;
  int list_head_ = -1;
  bool chain_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
