// Interval_tree_impl: closed intervals of doubles, found by overlap with a
// query interval or point widened by a tolerance. A centred interval tree in
// handle pools: a lazily built primary search tree over the distinct end
// values, per node a sorted secondary of interval ends (treap when dynamic,
// list when static), and a tertiary tree threading only the nodes a query
// must visit. The tree owns everything; one thread at a time. Iterators keep
// a plain pointer to their tree, which must outlive them and must not change
// while one iterates.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_1d.h"
#include "geometry/storage/block_array.h"
#include "geometry/storage/bucket_sort.h"
#include "geometry/storage/strided_index_type_collection.h"
#include "geometry/storage/treap.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_int32;
class Index_multi_dc_list;

/// Dynamic mode: intervals are added once, then inserted into and removed
/// from the searchable set at will. Static mode: every added interval becomes
/// searchable at end_construction. Calls in the wrong state or mode throw
/// std::runtime_error "invalid call" and change nothing.
class Interval_tree_impl {
 public:
  class Interval_tree_iterator_impl;

  /// Less-than over end-point indices: by value, a left end before a right
  /// end of equal value; unordered (NaN) values are never less.
  class End_points_comparer {
   public:
    explicit End_points_comparer(const Interval_tree_impl* tree) : tree_(tree) {}
    bool operator()(int a, int b) const;

   private:
    const Interval_tree_impl* tree_;
  };

  /// Orders the ends inside a secondary treap; ends of one kind and value
  /// compare equal (kept in insertion order). Notifications are off.
  class Secondary_comparator : public Treap::Comparator {
   public:
    explicit Secondary_comparator(const Interval_tree_impl* tree) : Treap::Comparator(false), tree_(tree) {}
    int compare(const Treap& treap, int element, int node) override;

   private:
    const Interval_tree_impl* tree_;
  };

  /// Adapts the tree to Bucket_sort: the key of an end-point index is its value.
  class Interval_tree_bucket_sort_helper {
   public:
    explicit Interval_tree_bucket_sort_helper(const Interval_tree_impl* tree) : tree_(tree) {}
    double get_value(int end_index) const { return tree_->get_value_(end_index); }
    void user_sort(int begin, int end, Dynamic_array<int, 10>& end_indices) const;

   private:
    const Interval_tree_impl* tree_;
  };

  /// An empty tree; true = dynamic mode, false = static mode.
  explicit Interval_tree_impl(bool is_dynamic);
  ~Interval_tree_impl();
  Interval_tree_impl(const Interval_tree_impl&) = delete;
  Interval_tree_impl& operator=(const Interval_tree_impl&) = delete;

  /// Forgets every interval and node and opens a construction.
  void start_construction();
  /// Appends an interval, stored unchanged; its index is the number added
  /// before it. Requires: vmin <= vmax, no NaN bound (not checked).
  void add_interval(const Envelope_1D& interval);
  /// Appends [min(a, b), max(a, b)].
  void add_interval(double a, double b);
  /// Closes the construction; a static tree becomes searchable at once, a
  /// dynamic one starts with nothing inserted.
  void end_construction();

  /// Dynamic mode: makes interval index searchable. Requires: a valid index
  /// that is not in the tree (not checked).
  void insert(int index);
  /// Dynamic mode: takes interval index out of the searchable set; an
  /// interval that is not in it throws std::invalid_argument
  /// "the interval does not exist in the interval tree".
  void remove(int index);
  /// Dynamic mode: empties the searchable set, keeping the added intervals.
  void reset();
  /// Number of searchable intervals.
  int size() const { return interval_count_; }

  /// An iterator without a query: next() gives -1 until reset_iterator.
  std::shared_ptr<Interval_tree_iterator_impl> get_iterator();
  /// An iterator over the intervals meeting query widened by tolerance.
  std::shared_ptr<Interval_tree_iterator_impl> get_iterator(const Envelope_1D& query, double tolerance);
  /// An iterator over the intervals within tolerance of point.
  std::shared_ptr<Interval_tree_iterator_impl> get_iterator(double point, double tolerance);

  /// Diagnostic: the secondaries reachable through the tertiary tree hold
  /// 2 * size() ends.
  bool check_validation_() const;

 private:
  friend class Interval_tree_iterator_impl;

  // Primary node fields; pptr_ exists in dynamic mode only.
  static constexpr int discriminant_index_1_ = 0, discriminant_index_2_ = 1, secondary_ = 2, left_primary_ = 3,
                       right_primary_ = 4, lptr_ = 5, rptr_ = 6, pptr_ = 7;
  // Interval node fields.
  static constexpr int node_secondary_ = 0, left_end_ = 1, right_end_ = 2;

  double get_value_(int end_index) const {
    const Envelope_1D& iv = (*intervals_)[end_index >> 1];
    return (end_index & 1) ? iv.vmax : iv.vmin;
  }
  static bool is_left_end_(int end_index) { return (end_index & 1) == 0; }

  int get_primary_(int node, int field) const { return primary_nodes_.get_field(node, field); }
  void set_primary_(int node, int field, int value) { primary_nodes_.set_field(node, field, value); }
  int get_lptr_(int node) const { return get_primary_(node, lptr_); }
  int get_rptr_(int node) const { return get_primary_(node, rptr_); }
  int get_pptr_(int node) const { return get_primary_(node, pptr_); }
  int get_secondary_(int node) const { return get_primary_(node, secondary_); }
  void set_lptr_(int node, int value) { set_primary_(node, lptr_, value); }
  void set_rptr_(int node, int value) { set_primary_(node, rptr_, value); }
  void set_pptr_(int node, int value) {
    if (is_dynamic_) set_primary_(node, pptr_, value);
  }
  double get_discriminant_(int node) const;
  bool is_active_(int node) const;

  // Secondary access common to both modes.
  int create_secondary_(int primary);
  int add_end_index_(int secondary, int end_index);
  int get_first_(int secondary) const;
  int get_last_(int secondary) const;
  int get_next_(int element) const;
  int get_prev_(int element) const;
  int get_end_index_(int element) const;
  int get_secondary_size_(int secondary) const;

  void reset_(bool start);
  void query_sorted_end_point_indices_(Dynamic_array<int, 10>& out);
  void query_sorted_duplicates_removed_(const Dynamic_array<int, 10>& sorted);
  void sort_end_indices_(Dynamic_array<int, 10>& end_indices, int begin, int end);
  void sort_end_indices_helper_(Dynamic_array<int, 10>& end_indices, int begin, int end) const;
  int insert_interval_end_(int end_index, int start);
  void insert_intervals_static_();
  int check_validation_helper_(int node) const;
  void throw_unless_dynamic_constructed_() const;

  bool is_dynamic_;
  std::unique_ptr<Block_array<Envelope_1D>> intervals_;
  Strided_index_type_collection primary_nodes_;
  Strided_index_type_collection interval_nodes_;
  std::shared_ptr<Attribute_stream_of_int32> interval_to_node_;
  std::unique_ptr<Index_multi_dc_list> secondary_lists_;
  std::unique_ptr<Treap> secondary_treaps_;
  Dynamic_array<int, 10> distinct_end_points_;
  int interval_count_ = 0;
  int root_ = -1;
  bool skeleton_stale_ = true;
  bool constructing_ = false;
  bool constructed_ = false;
  Bucket_sort bucket_sort_;
};

/// Walks one query. next() yields each matching interval's index exactly
/// once, then -1 on every later call.
class Interval_tree_impl::Interval_tree_iterator_impl {
 public:
  explicit Interval_tree_iterator_impl(Interval_tree_impl* tree);

  /// Binds to [query.vmin - tolerance, query.vmax + tolerance].
  void reset_iterator(const Envelope_1D& query, double tolerance);
  /// Binds to the point widened by tolerance.
  void reset_iterator(double point, double tolerance);
  /// The next matching interval index, -1 when none is left. Throws
  /// std::runtime_error "invalid call" while the tree is not constructed.
  int next();

 private:
  using Step = bool (Interval_tree_iterator_impl::*)();

  // Walk steps (slot 0) and secondary scans (slot 1); each answers whether
  // next() must go on.
  bool initialize_();
  bool p_in_();
  bool p_l_();
  bool p_r_();
  bool p_t_();
  bool left_();
  bool right_();
  bool all_();
  void push_scan_(Step scan, int element) {
    next_end_ = element;
    functions_[++function_index_] = scan;
  }

  Interval_tree_impl* tree_;
  Envelope_1D query_;
  int current_node_ = -1;
  int next_node_ = -1;
  int forked_node_ = -1;
  int current_end_ = -1;
  int next_end_ = -1;
  Dynamic_array<int, 10> node_stack_;
  int function_index_ = -1;
  Step functions_[2] = {nullptr, nullptr};
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
