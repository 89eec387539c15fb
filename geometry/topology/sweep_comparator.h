// Sweep_comparator: the left-to-right order, along a horizontal sweep line
// moving up, of the segments of an edit shape kept in a treap; it is also the
// crackers' intersection detector: a comparison that finds two segments
// crossing, overlapping or touching within the tolerance away from a common
// end raises a flag (with a reason in the reporting mode) and answers -1.
// Sweep_moniker_comparator locates a point among those segments. Both belong
// to one sweep on one thread; the shape must outlive them.
#pragma once

#include <vector>

#include "geometry/model/line.h"
#include "geometry/storage/treap.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;

class Sweep_comparator : public Treap::Comparator {
 public:
  /// report_non_simple: record reason 4 (cracking) for an intersection and 5
  /// (cross-over) for two identical segments, as the needs-cracking test
  /// wants; otherwise identical segments compare equal.
  Sweep_comparator(const Edit_shape* shape, double tolerance, bool report_non_simple);

  /// Compares the segments that start at the two vertices (the elements are
  /// vertex handles); -1 at once while an intersection is flagged.
  int compare(const Treap& treap, int element, int node) override;
  void on_delete(int element) override { try_delete_cached_edge_(element); }
  void on_set(int element) override { try_delete_cached_edge_(element); }
  void on_end_search(int element) override { try_delete_cached_edge_(element); }
  void on_add_unique_element_failed(int element) override { try_delete_cached_edge_(element); }

  /// Compares the segment starting at first_vertex (cached under
  /// first_element) with the one starting at second_vertex. Outside the
  /// reporting mode a vertex may be -1: vertex_of_ then gives it, asked
  /// only when the element's record is not cached.
  int compare_segments(int first_element, int first_vertex, int second_element, int second_vertex);

  // The outcome, read and cleared by the owner between treap operations.
  bool intersection_detected() const { return intersection_detected_; }
  void clear_intersection_detected() { intersection_detected_ = false; }
  int get_non_simple_reason() const { return non_simple_reason_; }
  int get_non_simple_vertex_1() const { return non_simple_vertex_1_; }
  int get_non_simple_vertex_2() const { return non_simple_vertex_2_; }
  int get_last_node() const { return last_node_; }
  void set_last_node(int node) { last_node_ = node; }

  /// Moves the sweep to a new event point and forgets the operands of the
  /// previous event.
  void set_sweep_point(double x, double y);

 protected:
  /// The vertex the segment of an element starts at: the element itself.
  virtual int vertex_of_(int element) const { return element; }
  /// Where the owner keeps the ends of an element's segment (in either
  /// order, each exactly as the shape holds it but for the sign of a zero),
  /// true with them: the comparisons then read no vertex records.
  virtual bool ends_of_(int element, Point_2D& start, Point_2D& end) const {
    (void)element;
    (void)start;
    (void)end;
    return false;
  }

 private:
  struct Simple_edge {
    int id = -1;
    Line line;  // oriented bottom-up
    double x_min = 0.0;
    double x_max = 0.0;  // plus the tolerance
    double dx_dy = 55555555.0;
    bool horizontal = false;
  };

  static constexpr int max_cached_edges_ = 1 << 16;

  void init_simple_edge_(Simple_edge* edge, int vertex);
  // The rest of a record whose line holds the segment's ends.
  void finish_simple_edge_(Simple_edge* edge);
  Simple_edge* try_get_cached_edge_(int element);
  Simple_edge* try_create_cached_edge_(int element);
  void try_delete_cached_edge_(int element);
  // The slots are a power of two: a mask, not a division, on every operand.
  int slot_of_(int element) const { return element & (slot_count_ - 1); }
  // The prepared record of one operand.
  Simple_edge* operand_(int element, int vertex, int& operand_vertex, Simple_edge& scratch, int& scratch_vertex);

  int compare_non_horizontal_(const Simple_edge& a, const Simple_edge& b);
  int compare_non_horizontal_lower_end_(const Simple_edge& a, const Simple_edge& b);
  int compare_non_horizontal_upper_end_(const Simple_edge& a, const Simple_edge& b);
  // The end of one edge against the other edge at that height: s when the end
  // lies right of it, -s when left, within the tolerance by the exact test.
  int compare_end_with_edge_(const Point_2D& end, const Simple_edge& other, int s);
  int compare_horizontal_1_(const Line& h, const Line& n);
  int compare_horizontal_2_(const Line& a, const Line& b);
  int report_intersection_();
  int report_duplicate_();

  // Set once in the constructor.
  const Edit_shape* shape_;
  double tolerance_;
  double tolerance_10_;
  bool report_non_simple_;
  int slot_count_;

  bool intersection_detected_ = false;
  int non_simple_reason_ = 0;
  int non_simple_vertex_1_ = -1;
  int non_simple_vertex_2_ = -1;
  Simple_edge scratch_edge_1_;
  Simple_edge scratch_edge_2_;
  int scratch_vertex_1_ = -1;  // the vertex each scratch record was prepared for
  int scratch_vertex_2_ = -1;
  int first_operand_vertex_ = -1;
  int second_operand_vertex_ = -1;
  int last_node_ = -1;
  double sweep_x_ = 0.0;
  double sweep_y_ = 0.0;

  // The edge cache: prepared records found by element, one slot each, for
  // the segments compared again and again near the top of the treap.
  std::vector<Simple_edge*> cache_slots_;
  std::vector<Simple_edge*> free_edges_;
  // At most slot_count_ records (each is in a slot or free), within the
  // capacity reserved: they never move.
  std::vector<Simple_edge> edge_pool_;
};

class Sweep_moniker_comparator : public Treap::Moniker_comparator {
 public:
  Sweep_moniker_comparator(const Edit_shape* shape, double tolerance);

  int compare(const Treap& treap, int node) override { return compare_vertex_(treap, node, treap.get_element(node)); }
  /// -1 when the point lies left of the segment starting at vertex, 1 right,
  /// 0 on it (within a quarter of the tolerance, or on a horizontal segment).
  /// Records the nearest segment the point lies on within the tolerance.
  int compare_vertex_(const Treap& treap, int node, int vertex);

  /// Starts a search for p.
  void set_point(const Point_2D& p);
  bool found() const { return found_; }
  void clear_found() { found_ = false; }
  int get_found_node() const { return found_node_; }
  void set_found_node(int node) { found_node_ = node; }
  void reset_min_distance() { min_distance_ = 1.7976931348623157e308; }

 private:
  const Edit_shape* shape_;
  bool found_ = false;
  Point_2D point_;
  Line line_;
  int found_node_ = -1;
  double min_distance_ = 1.7976931348623157e308;
  double tolerance_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
