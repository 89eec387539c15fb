// Quad_tree_impl: integer elements indexed by their planar envelopes inside a
// fixed extent, subdivided into quadrants on demand down to a height limit.
// Queries by envelope, geometry or segment within a tolerance yield the
// elements whose envelopes may interact with the query. The tree owns its
// pools; iterators keep a plain pointer to the tree, which must outlive them
// and must not change during an iteration. One thread at a time.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/storage/block_array.h"
#include "geometry/storage/strided_index_type_collection.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;

/// Element handles stay valid until their element is removed (moving to
/// another quadrant keeps them); quad handles name quadrants, which are
/// created on demand and removed only by remove_quad and reset. -1 is none.
/// Quadrants are numbered 0 upper right, 1 upper left, 2 lower left,
/// 3 lower right.
class Quad_tree_impl {
 public:
  class Quad_tree_iterator_impl;

  /// An empty tree over extent. Throws std::invalid_argument "invalid height"
  /// unless 0 <= height <= 16.
  Quad_tree_impl(const Envelope_2D& extent, int height);
  /// Frees all storage the tree holds.
  ~Quad_tree_impl();
  Quad_tree_impl(const Quad_tree_impl&) = delete;
  Quad_tree_impl& operator=(const Quad_tree_impl&) = delete;

  /// Empties the tree and starts over with a new extent and height; throws
  /// std::invalid_argument "invalid height" (after emptying) as the
  /// constructor does.
  void reset(const Envelope_2D& extent, int height);

  /// Inserts element with its envelope; the new element handle, or -1 (and
  /// no change) when the envelope is not inside the extent or has a NaN.
  int insert(int element, const Envelope_2D& envelope);
  /// As insert, the search starting at the quadrant of the element handle
  /// hint (the root for -1), since neighbours usually share a quadrant.
  int insert(int element, const Envelope_2D& envelope, int hint);
  void remove_element(int element_handle);
  /// Removes the quadrant with everything below it; the root is emptied.
  void remove_quad(int quad_handle);

  int get_element(int element_handle) const { return elements_.get_field(element_handle, element_value_); }
  int get_quad(int element_handle) const { return elements_.get_field(element_handle, element_quad_); }
  /// The stored envelope of an element.
  const Envelope_2D& get_element_extent(int element_handle) const {
    return envelopes_[elements_.get_field(element_handle, element_slot_)];
  }
  int get_element_count() const { return quads_.get_field(root_, quad_sub_tree_count_); }
  /// The quadrant's level, 0 for the root.
  int get_height(int quad_handle) const { return quads_.get_field(quad_handle, quad_level_); }
  int get_sub_tree_element_count(int quad_handle) const { return quads_.get_field(quad_handle, quad_sub_tree_count_); }
  Envelope_2D get_extent(int quad_handle) const;

  /// An iterator bound to no query: next() gives -1 until reset_iterator.
  std::shared_ptr<Quad_tree_iterator_impl> get_iterator() const;
  std::shared_ptr<Quad_tree_iterator_impl> get_iterator(const Geometry& query, double tolerance) const;
  std::shared_ptr<Quad_tree_iterator_impl> get_iterator(const Envelope_2D& query, double tolerance) const;

  /// Bytes the tree holds: element and node storage plus a fixed part.
  int estimate_memory_size() const;

 private:
  friend class Quad_tree_iterator_impl;

  // Quadrant fields.
  static constexpr int quad_first_element_ = 4, quad_last_element_ = 5, quad_path_ = 6, quad_local_count_ = 7,
                       quad_sub_tree_count_ = 8, quad_parent_ = 9, quad_level_ = 10;
  // Element fields.
  static constexpr int element_value_ = 0, element_prev_ = 1, element_next_ = 2, element_quad_ = 3, element_slot_ = 4;
  // A quadrant splits when its own list reaches this size.
  static constexpr int split_count_ = 8;

  int get_child_(int quad, int i) const { return quads_.get_field(quad, i); }
  int get_first_element_(int quad) const { return quads_.get_field(quad, quad_first_element_); }
  int get_next_element_(int element_handle) const { return elements_.get_field(element_handle, element_next_); }
  void add_sub_tree_count_(int quad, int delta) {
    quads_.set_field(quad, quad_sub_tree_count_, quads_.get_field(quad, quad_sub_tree_count_) + delta);
  }
  void add_to_ancestors_(int quad, int delta);
  static Envelope_2D child_extent_(const Envelope_2D& parent, int i);

  void reset_(const Envelope_2D& extent, int height);
  int insert_(int element, const Envelope_2D& envelope, int level, Envelope_2D quad_extent, int quad, bool moving,
              int element_handle);
  void flush_(int level, const Envelope_2D& extent, int quad);
  int create_child_(int quad, int i);
  int create_element_and_box_node_(int element, const Envelope_2D& envelope, int quad);
  void free_element_and_box_node_(int element_handle);
  void disconnect_element_handle_(int element_handle);
  void remove_quad_(int quad);
  void remove_quad_helper_(int quad);
  bool has_children_(int quad) const;
  bool can_flush_(int quad) const;
  bool can_push_down_(int quad) const;

  int root_ = -1;
  Envelope_2D extent_;
  int height_ = 0;
  Strided_index_type_collection quads_;
  Strided_index_type_collection elements_;
  Block_array<Envelope_2D> envelopes_;
  Dynamic_array<int, 10> free_slots_;
};

/// Walks one query depth first: a quadrant's own elements before its
/// descendants. A result may interact with the query (its envelope meets the
/// query envelope and, for a segment, the segment passes within the
/// tolerance of it); the caller tests the actual geometry.
class Quad_tree_impl::Quad_tree_iterator_impl {
 public:
  explicit Quad_tree_iterator_impl(const Quad_tree_impl* tree);

  /// Binds to the geometry's loose envelope inflated by tolerance; a segment
  /// is also tested against each candidate's inflated envelope.
  void reset_iterator(const Geometry& query, double tolerance);
  void reset_iterator(const Envelope_2D& query, double tolerance);
  /// The next element handle, -1 when none is left (and on every later call).
  int next();

 private:
  void bind_(const Envelope_2D& query, double tolerance);
  bool segment_passes_(const Envelope_2D& box) const;

  bool segment_query_ = false;
  Point_2D segment_start_;
  Point_2D segment_end_;
  Envelope_2D query_;
  double tolerance_;
  int current_element_ = -1;
  int next_element_ = -1;
  const Quad_tree_impl* tree_;
  Dynamic_array<int, 10> quad_stack_;
  Dynamic_array<Envelope_2D, 10> extent_stack_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
