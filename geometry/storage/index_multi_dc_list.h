// Geometry::Index_multi_dc_list: many doubly linked lists of ints kept in two
// record pools (nodes and list headers), addressed by int32 handles, -1 none.
// Handles are not validated. One thread at a time.
#pragma once

#include "geometry/storage/strided_index_type_collection.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Lists are not circular and are chained to each other, the most recently
// created first. With the store-list flag every node also records its list.
class Index_multi_dc_list {
 public:
  Index_multi_dc_list() : Index_multi_dc_list(false) {}
  explicit Index_multi_dc_list(bool store_list);

  void reserve_lists(int count) { lists_.set_capacity(count); }
  void reserve_nodes(int count) { nodes_.set_capacity(count); }

  // A new empty list at the head of the chain; returns its handle.
  int create_list(int list_data);

  // Links a new node holding value in front of before, or at the end when
  // before is -1; returns the node.
  int insert_element(int list, int before, int value);
  int add_element(int list, int value) { return insert_element(list, -1, value); }

  // Unlinks and frees node; returns the node that followed it (-1 at the end).
  int delete_element(int list, int node);

  // Frees every node of the list (last to first); the list stays, empty.
  void clear(int list);

  // Clears the list, unlinks it from the chain and frees it; returns the next
  // list of the chain (-1 at the end).
  int delete_list(int list);

  // Deletes every list and node; the pools keep their memory.
  void clear();

  int get_data(int node) const { return nodes_.get_field(node, node_data_); }
  void set_data(int node, int value) { nodes_.set_field(node, node_data_, value); }
  int get_prev(int node) const { return nodes_.get_field(node, node_prev_); }
  int get_next(int node) const { return nodes_.get_field(node, node_next_); }
  // Only with the store-list flag.
  int get_list(int node) const { return nodes_.get_field(node, node_list_); }

  int get_first(int list) const { return lists_.get_field(list, list_first_); }
  int get_last(int list) const { return lists_.get_field(list, list_last_); }
  int get_list_size(int list) const { return lists_.get_field(list, list_size_); }
  int get_list_data(int list) const { return lists_.get_field(list, list_data_); }
  void set_list_data(int list, int value) { lists_.set_field(list, list_data_, value); }
  bool is_empty(int list) const { return get_first(list) == -1; }
  // No live node in the pool.
  bool is_empty() const { return nodes_.size() == 0; }

  // The chain of lists, newest first.
  int get_first_list() const { return list_head_; }
  int get_next_list(int list) const { return lists_.get_field(list, list_next_); }
  int get_prev_list(int list) const { return lists_.get_field(list, list_prev_); }

  int estimate_memory_size() const { return nodes_.estimate_memory_size() + lists_.estimate_memory_size() + 64; }

 private:
  // Node fields.
  static constexpr int node_data_ = 0, node_prev_ = 1, node_next_ = 2, node_list_ = 3;
  // List fields.
  static constexpr int list_first_ = 0, list_last_ = 1, list_prev_ = 2, list_next_ = 3, list_size_ = 4, list_data_ = 5;

  Strided_index_type_collection nodes_;
  Strided_index_type_collection lists_;
  int list_head_ = -1;
  bool store_list_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
