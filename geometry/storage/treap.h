// Geometry::Treap: a pool of randomized binary search trees over int elements,
// ordered by a caller-supplied comparator, each node also threaded on a list
// in element order. Nodes and treaps are int32 handles of one record pool, -1
// none; handles are not validated. A treap and its comparator belong to one
// thread at a time.
#pragma once

#include <memory>

#include "geometry/storage/strided_index_type_collection.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Every operation taking a treap handle accepts -1 for the default treap,
// which the first insertion creates. Priorities come from a fixed linear
// congruential generator, so a given sequence of operations always builds the
// same trees.
class Treap {
 public:
  // Orders elements; the int values mean whatever the owner's comparator
  // knows. With notification on (the default), the treap calls the on_*
  // operations; a derived comparator may switch it off in its constructor.
  class Comparator {
   public:
    explicit Comparator(bool notify = true) : notify_(notify) {}

    // Negative when element orders before the node's element, 0 when equal,
    // positive after.
    virtual int compare(const Treap& treap, int element, int node) = 0;
    // Before a node holding element is deleted.
    virtual void on_delete(int element) { (void)element; }
    // With the old element, before a node's element is replaced.
    virtual void on_set(int element) { (void)element; }
    // When search finds nothing.
    virtual void on_end_search(int element) { (void)element; }
    // When a unique insertion is refused.
    virtual void on_add_unique_element_failed(int element) { (void)element; }
    virtual ~Comparator() = default;

    bool is_notify_on() const { return notify_; }

   protected:
    void set_notify(bool on) { notify_ = on; }

   private:
    bool notify_;
  };

  // Compares a key held by the comparator itself with the node's element, with
  // the signs of Comparator::compare.
  class Moniker_comparator {
   public:
    virtual int compare(const Treap& treap, int node) = 0;
    virtual ~Moniker_comparator() = default;
  };

  Treap();

  // Requires: set before the first comparing operation.
  void set_comparator(std::shared_ptr<Comparator> comparator) { comparator_ = std::move(comparator); }
  Comparator* get_comparator() const { return comparator_.get(); }

  // With balancing off no rotations happen and deletion splices nodes out, so
  // the tree is a plain binary search tree. On by default.
  void set_balancing(bool on) { balancing_ = on; }
  bool is_balancing() const { return balancing_; }

  // Every node creation, element change and deletion makes a non-negative
  // stamp negative; owners set a non-negative stamp and later test it.
  int get_modification_stamp() const { return stamp_; }
  void set_modification_stamp(int stamp) { stamp_ = stamp; }

  void set_capacity(int nodes) { pool_.set_capacity(nodes); }

  // Advances the random sequence as count node creations would, without
  // making nodes: the next node gets the priority it would get after them.
  // A count of 0 or less does nothing.
  void skip_priorities(int count);

  // A new empty treap carrying treap_data; returns its handle.
  int create_treap(int treap_data);
  // Frees the treap's header only; its nodes stay in the pool until clear.
  void delete_treap(int treap);
  // Forgets every node and treap; the pool keeps its memory.
  void clear();

  int estimate_memory_size() const { return pool_.estimate_memory_size() + 52; }
  bool is_valid_node(int node) const { return Strided_index_type_collection::is_valid_element(node); }
  int max_priority() const { return (1 << 30) - 1; }

  // --- insertion: the new node, or -1 when refused ---

  // In comparator order, after equal elements.
  int add_element(int element, int treap);
  // As add_element; an equal element refuses the insertion and becomes the
  // treap's duplicate element.
  int add_unique_element(int element, int treap);
  // Appends an element known to order after all others, without comparing.
  int add_biggest_element(int element, int treap);
  // Inserts right before next or right after previous (adjacent nodes, one
  // may be -1) without searching from the root. With compare the element is
  // compared with the given neighbours; with unique an equal neighbour
  // refuses the insertion. Throws Geometry_exception bad_argument, before any
  // change, for an empty treap or two -1 neighbours.
  int add_element_at_position(int previous, int next, int element, bool unique, bool compare, int treap);

  // --- search and navigation ---

  // The first node met from the root whose element compares equal, or -1.
  int search(int element, int treap) const;
  // The node equal to the moniker, else the last node before it, else -1.
  int search_lower_bound(Moniker_comparator& moniker, int treap) const;
  // The node equal to the moniker, else the first node after it, else -1.
  int search_upper_bound(Moniker_comparator& moniker, int treap) const;

  int get_root(int treap) const { return header_field_(treap, root_, -1); }
  int get_first(int treap) const { return header_field_(treap, first_, -1); }
  int get_last(int treap) const { return header_field_(treap, last_, -1); }
  int get_duplicate_element(int treap) const { return header_field_(treap, duplicate_, -1); }
  int size(int treap) const { return header_field_(treap, size_, 0); }
  // Requires: the treap exists.
  int get_treap_data(int treap) const { return pool_.get_field(resolve_(treap), data_); }

  int get_left(int node) const { return pool_.get_field(node, left_); }
  int get_right(int node) const { return pool_.get_field(node, right_); }
  int get_parent(int node) const { return pool_.get_field(node, parent_); }
  int get_element(int node) const { return pool_.get_field(node, element_); }
  int get_next(int node) const { return pool_.get_field(node, next_); }
  int get_prev(int node) const { return pool_.get_field(node, prev_); }
  int get_priority(int node) const { return pool_.get_field(node, priority_); }

  // Height of the tree: 0 when empty, 1 for a root alone.
  int get_max_depth(int treap) const;

  // --- change ---

  // Replaces the node's element in place; keeping the order is the caller's
  // business.
  void set_element(int node, int element);
  // Removes and frees the node.
  void delete_node(int node, int treap);

 private:
  // Node fields.
  static constexpr int left_ = 0, right_ = 1, parent_ = 2, element_ = 3, priority_ = 4, prev_ = 5, next_ = 6;
  // Treap header fields.
  static constexpr int root_ = 0, first_ = 1, last_ = 2, duplicate_ = 3, size_ = 4, data_ = 5;

  int resolve_(int treap) const { return treap == -1 ? default_treap_ : treap; }
  int resolve_or_create_(int treap);
  int header_field_(int treap, int field, int none) const {
    const int t = resolve_(treap);
    return t == -1 ? none : pool_.get_field(t, field);
  }
  void set_(int record, int field, int value) { pool_.set_field(record, field, value); }

  void touch_() {
    if (stamp_ >= 0) stamp_ -= 0x7fffffff;
  }
  int generate_priority_();
  int new_node_(int element);
  void refuse_(int duplicate, int element, int treap);

  int add_element_(int element, bool unique, int treap);
  // Hangs node as a child of parent, rises it by priority and links it into
  // the list.
  void attach_(int node, int parent, bool as_left, int treap);
  void bubble_up_(int node, int treap);
  void replace_child_(int parent, int old_child, int new_child, int treap);
  void delete_node_(int node, int treap);
  void unbalanced_delete_(int node, int treap);
  void swap_tree_positions_(int upper, int lower, int treap);
  void list_insert_(int node, int before, int treap);
  void list_remove_(int node, int treap);

  int default_treap_ = -1;
  unsigned random_ = 124234251;
  std::shared_ptr<Comparator> comparator_;
  Strided_index_type_collection pool_;
  int stamp_ = 0;
  bool balancing_ = true;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
