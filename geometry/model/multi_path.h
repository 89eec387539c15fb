// Multi_path: the abstract handle of polylines and polygons. It owns one
// Multi_path_impl and forwards nearly every operation to it; a Multi_path
// argument is passed on as its storage. Multi_path::Segment_iterator is the
// public iterator value. Const use may be concurrent; edits are exclusive.
#pragma once

#include <memory>

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry_handle.h"
#include "geometry/model/segment_iterator_impl.h"  // the segment walk is inline

namespace Kaldo_pelltide {
namespace Geometry {

class Segment;
class Segment_buffer;

// Instantiated once, in the .cpp.
extern template class Multi_vertex_geometry_handle<Multi_path_impl>;

// The kind, polygon or polyline, is chosen by the constructor flag and kept in the storage.
// Constructors and the two assign helpers are protected, so concrete classes decide how copying
// and moving are exposed. Constness stops at the pointer: a const handle can still reach a mutable
// storage.
class Multi_path : public Multi_vertex_geometry_handle<Multi_path_impl> {
 public:
  /// Shares one storage-level iterator; copies are independent clones.
  class Segment_iterator {
   public:
    // Leaves impl_ null. Such an iterator can be assigned, copied or destroyed, but the movement
    // and query calls dereference impl_ and need a real one.
    Segment_iterator() = default;
    /// Shares a Multi_path_impl::Segment_iterator_impl.
    explicit Segment_iterator(const std::shared_ptr<void>& impl);
    Segment_iterator(const Segment_iterator& other);
    // Hands the storage iterator over without cloning, and the source is left null.
    Segment_iterator(Segment_iterator&& other) noexcept = default;
    Segment_iterator& operator=(const Segment_iterator& other);
    Segment_iterator& operator=(Segment_iterator&& other) noexcept = default;

    bool next_path();
    bool previous_path();
    void reset_to_first_path();
    void reset_to_last_path();
    void reset_to_path(int path);
    void reset_to_vertex(int vertex, int path_hint = -1);
    void reset_to(const Segment_iterator& other);
    /// Valid until the iterator moves again.
    Segment* next_segment() { return impl_->next_segment(); }
    Segment* previous_segment();
    Segment* next_curve();
    void reset_to_first_segment();
    void reset_to_last_segment();
    void set_circulator(bool on);
    bool has_next_segment() const { return impl_->has_next_segment(); }
    bool has_previous_segment() const;
    bool is_first_segment_in_path() const;
    bool is_last_segment_in_path() const;
    bool is_closing_segment() const;
    bool is_path_closed() const;
    int get_path_index() const;
    int get_start_point_index() const;
    int get_end_point_index() const;
    // Exposes the shared pointer itself, so moving the storage iterator through it also moves this
    // iterator.
    const std::shared_ptr<Multi_path_impl::Segment_iterator_impl>& get_impl_() const { return impl_; }

   private:
    // Null after default construction and after being moved from; otherwise the position that the
    // calls above read and change.
    std::shared_ptr<Multi_path_impl::Segment_iterator_impl> impl_;
  };

  ~Multi_path() override;

  bool query_finite_envelope(Envelope_2D& out) const override { return impl_->query_finite_envelope(out); }
  /// Requires: target is a multipath of the same type, else std::invalid_argument.
  void copy_to(Geometry& target) const override;
  double calculate_area_2D() const override { return impl_->calculate_area_2D(); }
  double calculate_length_2D() const override { return impl_->calculate_length_2D(); }
  std::unique_ptr<Geometry> get_boundary() const override { return impl_->get_boundary(); }
  /// Requires: other is a multipath handle of the same type, else std::invalid_argument.
  void swap(Geometry& other) override;
  int estimate_memory_size() const override;

  // Paths.
  int get_path_count() const { return impl_->get_path_count(); }
  // Path indexes count from 0, and vertex indexes run through all paths. With paths of 4 and 3
  // points, the starts are 0 and 4.
  int get_path_start(int path) const { return impl_->get_path_start(path); }
  // One past the last vertex, so the last vertex of a path is get_path_end(path) - 1. For paths of
  // 4 and 3 points the ends are 4 and 7.
  int get_path_end(int path) const { return impl_->get_path_end(path); }
  int get_path_size(int path) const { return impl_->get_path_size(path); }
  // A closed path of 4 points has 4 segments, the closing one included; an open one has 3.
  int get_segment_count(int path) const { return impl_->get_segment_count(path); }
  int get_segment_count() const { return impl_->get_segment_count(); }
  // Tests for stored curve parameters in the whole geometry, whereas the overload below also reads
  // the flag of one path.
  bool has_non_linear_segments() const { return impl_->get_parameter_count_() > 0; }
  bool has_non_linear_segments(int path) const { return impl_->has_non_linear_segments(path); }
  bool is_closed_path(int path) const { return impl_->is_closed_path(path); }
  int get_path_index_from_point_index(int vertex) const { return impl_->get_path_index_from_point_index(vertex); }
  // The hint is a guess at the path, and -1 uses the last answer the storage remembers. A wrong
  // hint costs a longer search but does not change the result for a vertex that exists.
  int get_path_index_from_point_index(int vertex, int hint) const {
    return impl_->get_path_index_from_point_index(vertex, hint);
  }

  // Building.
  void start_path(double x, double y) { impl_->start_path(x, y); }
  // Only notes the start point. The path comes into being with the next line_to, and a second
  // start_path before that replaces the first.
  void start_path(const Point_2D& p) { impl_->start_path(p); }
  void start_path(const Point_3D& p) { impl_->start_path(p); }
  // An empty point throws std::invalid_argument. Attributes that the point carries are merged into
  // the storage's description.
  void start_path(const Point& p) { impl_->start_path(p); }
  // Appends to the last path unless a start is pending. On an empty geometry with no pending
  // start, the path begins at (0, 0).
  void line_to(double x, double y) { impl_->line_to(x, y); }
  void line_to(const Point_2D& p) { impl_->line_to(p); }
  void line_to(const Point_3D& p) { impl_->line_to(p); }
  void line_to(const Point& p) { impl_->line_to(p); }
  // Closes the last path only and drops a pending start. The geometry must not be empty.
  void close_path_with_line() { impl_->close_path_with_line(); }
  // Changes nothing on a polygon, whose rings already count as closed.
  void close_all_paths() { impl_->close_all_paths(); }
  // Adds a closed path of 4 points starting at (xmin, ymin). With the y axis pointing up it runs
  // clockwise, or counterclockwise when reverse is true.
  void add_envelope(const Envelope_2D& e, bool reverse) { impl_->add_envelope(e, reverse); }
  // An empty envelope adds no path.
  void add_envelope(const Envelope& e, bool reverse) { impl_->add_envelope(e, reverse); }
  // Accepts lines only and throws for other segment types. The segment's start point is used just
  // when a new path begins or the geometry is empty; otherwise its end is joined to the current
  // last vertex.
  void add_segment(const Segment& segment, bool start_new_path) { impl_->add_segment(segment, start_new_path); }

  // Segments.
  void get_segment(int start_vertex, Segment_buffer& buffer, bool xy_only) const {
    impl_->get_segment(start_vertex, buffer, xy_only);
  }
  // The iterator's constructor takes a void pointer and casts it back unchecked, so what the
  // storage returns must be a Segment_iterator_impl.
  Segment_iterator query_segment_iterator() const { return Segment_iterator(impl_->query_segment_iterator()); }
  Segment_iterator query_segment_iterator_at_vertex(int vertex) const {
    return Segment_iterator(impl_->query_segment_iterator_at_vertex(vertex));
  }

  // Measures.
  double calculate_path_length_2D(int path) const { return impl_->calculate_path_length_2D(path); }
  void query_path_envelope(int path, Envelope_2D& out) const { impl_->query_path_envelope(path, out); }
  int query_point_along_path(int path, double distance, Point& out) const {
    return impl_->query_point_along_path(path, distance, out);
  }

  // Editing.
  void add(const Multi_path& source, bool reverse) { impl_->add(*source.impl_, reverse); }
  // The source must still hold storage, because its impl_ is dereferenced here, as in the other
  // calls that take a Multi_path source.
  void add_path(const Multi_path& source, int source_path, bool forward) {
    impl_->add_path(*source.impl_, source_path, forward);
  }
  void add_path(const Point_2D* points, int count, bool forward) { impl_->add_path(points, count, forward); }
  void add_segments_from_path(const Multi_path& source, int source_path, int first_segment, int segment_count,
                              bool start_new_path) {
    impl_->add_segments_from_path(*source.impl_, source_path, first_segment, segment_count, start_new_path);
  }
  void insert_path(int before_path, const Multi_path& source, int source_path, bool forward) {
    impl_->insert_path(before_path, *source.impl_, source_path, forward);
  }
  void insert_path(int before_path, const Point_2D* points, int start, int count, bool forward) {
    impl_->insert_path(before_path, points, start, count, forward);
  }
  void insert_points(int path, int position, const Multi_path& source, int source_path, int source_start, int count,
                     bool forward) {
    impl_->insert_points(path, position, *source.impl_, source_path, source_start, count, forward);
  }
  void insert_points(int path, int position, const Point_2D* points, int start, int count, bool forward) {
    impl_->insert_points(path, position, points, start, count, forward);
  }
  void insert_point(int path, int position, const Point_2D& p) { impl_->insert_point(path, position, p); }
  void insert_point(int path, int position, const Point& p) { impl_->insert_point(path, position, p); }
  void remove_point(int path, int position) { impl_->remove_point(path, position); }
  void remove_path(int path) { impl_->remove_path(path); }
  void reverse_path(int path) { impl_->reverse_path(path); }
  void reverse_all_paths() { impl_->reverse_all_paths(); }

 protected:
  // The flag fixes the kind of storage for good; the assign helpers do not convert between kinds
  // on a storage that already exists.
  explicit Multi_path(bool polygon);
  Multi_path(const Vertex_description* d, bool polygon);
  /// New storage of the other's kind, then the other's copy_to.
  Multi_path(const Multi_path& other);
  // Leaves the source without storage, so it may only be destroyed or assigned to afterwards.
  Multi_path(Multi_path&& other) noexcept = default;
  // For the assignment operators of derived classes. It keeps the existing storage object and
  // overwrites its content, so references to that storage stay valid.
  void assign_copy_(const Multi_path& other);
  // Replaces the storage object, so references to the old one must not be kept.
  void assign_move_(Multi_path&& other);
  // Returns a mutable storage from a const handle, so callers must keep to the rule that edits are
  // exclusive.
  Multi_path_impl& impl_ref_() const { return *impl_; }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
