// Multi_path_impl::Segment_iterator_impl: walks the segments of a polyline or
// polygon path by path, forwards or backwards, optionally wrapping around a
// path. Each segment is built as a Line inside the iterator's buffer, so
// walking allocates nothing; the returned pointer is valid until the next
// move. The iterator must not outlive or see modifications of its geometry.
// One thread per iterator; several iterators may read one geometry at once.
#pragma once

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path_impl::Segment_iterator_impl {
 public:
  /// Before the first path.
  explicit Segment_iterator_impl(const Multi_path_impl* geometry);
  /// Before the segment that starts at the vertex; std::out_of_range unless
  /// 0 ≤ vertex < point count.
  Segment_iterator_impl(const Multi_path_impl* geometry, int vertex);
  /// Before a given segment of a given path; std::out_of_range when either
  /// index lies outside.
  Segment_iterator_impl(const Multi_path_impl* geometry, int path, int segment);
  Segment_iterator_impl(const Segment_iterator_impl&) = delete;
  Segment_iterator_impl& operator=(const Segment_iterator_impl&) = delete;

  /// A new iterator at the same position.
  std::shared_ptr<Segment_iterator_impl> clone() const;

  bool next_path();
  bool previous_path();
  void reset_to_first_path();
  void reset_to_last_path();
  /// 0 ≤ path ≤ path count, else std::out_of_range.
  void reset_to_path(int path);
  void reset_to_vertex(int vertex, int path_hint);
  /// Geometry_exception reason 2 for an iterator over another geometry.
  void reset_to(const Segment_iterator_impl& other);

  /// std::out_of_range past the last segment unless circulating.
  Segment* next_segment() {
    if (current_segment_ != next_segment_) build_segment_(next_segment_);
    next_segment_ = circulator_ ? (next_segment_ + 1) % segment_count_ : next_segment_ + 1;
    return buffer_.get();
  }
  /// std::out_of_range before the first segment unless circulating.
  Segment* previous_segment();
  /// No curve can be stored: moves after the last segment and returns null.
  Segment* next_curve();
  void reset_to_first_segment() {
    current_segment_ = -1;
    next_segment_ = 0;
  }
  void reset_to_last_segment() {
    current_segment_ = -1;
    next_segment_ = segment_count_;
  }
  void set_circulator(bool on) { circulator_ = on; }

  bool has_next_segment() const { return next_segment_ < segment_count_; }
  bool has_previous_segment() const { return next_segment_ > 0; }
  bool is_first_segment_in_path() const { return current_segment_ == 0; }
  bool is_last_segment_in_path() const { return current_segment_ == segment_count_ - 1; }
  bool is_closing_segment() const { return path_closed_ && current_segment_ == segment_count_ - 1; }
  bool is_path_closed() const { return path_closed_; }
  int get_path_index() const { return current_path_; }
  int get_start_point_index() const { return path_start_ + current_segment_; }
  int get_end_point_index() const { return is_closing_segment() ? path_start_ : path_start_ + current_segment_ + 1; }
  /// Number of segments of the current path.
  int get_segment_count() const { return segment_count_; }
  /// Whether every segment is a straight line whose ends are two vertices
  /// (the geometry has no segment flags), so that a caller may look at a
  /// segment's ends before it asks for the segment.
  bool has_only_lines_() const { return segment_flags_ == nullptr; }
  /// The x, y of the start vertex of segment k of the current path and of the
  /// vertices after it in the geometry, read from the position stream without
  /// building any segment: run is set to how many of them (at least 1) lie
  /// contiguously at the returned address. Unchecked: requires
  /// 0 <= k < segment count.
  const Point_2D* get_segment_start_run_(int k, int& run) const {
    const int element = 2 * (path_start_ + k);
    run = positions_->get_block_run(element) / 2;
    return reinterpret_cast<const Point_2D*>(positions_->get_element_address(element));
  }
  /// Puts the cursor before segment k of the current path (unchecked, as the
  /// next move checks it).
  void reset_to_segment_(int k) { next_segment_ = k; }
  const Multi_path_impl* get_geometry() const { return geometry_; }

 private:
  void enter_path_(int path);
  // Builds segment k of the current path into the buffer. The straight 2D
  // line is built here; other attributes and the failures are out of line.
  void build_segment_(int k) {
    if (__builtin_expect(k < 0 || k >= segment_count_ || (segment_flags_ && segment_flags_->read(path_start_ + k) != 1),
                         0))
      fail_to_build_(k);
    current_segment_ = k;
    const int s = path_start_ + k;
    const int e = get_end_point_index();
    Line& line = buffer_.create_line();
    line.set_start_xy(positions_->read_point_2D(2 * s));
    line.set_end_xy(positions_->read_point_2D(2 * e));
    if (__builtin_expect(has_attributes_ || line.get_description() != description_, 0)) fill_attributes_(line, s, e);
  }
  [[noreturn]] void fail_to_build_(int k);
  // Gives the line the geometry's description and copies the attributes.
  // Cold, so that a caller's loop keeps its values in registers around it.
  [[gnu::cold]] void fill_attributes_(Line& line, int s, int e) const;

  Segment_buffer buffer_;
  int current_path_ = -1;
  int next_path_ = 0;
  int current_segment_ = -1;
  int next_segment_ = -1;
  int segment_count_ = -1;
  int path_start_ = -1;
  const Multi_path_impl* geometry_;
  const Attribute_stream_of_int_8* segment_flags_;
  const Attribute_stream_of_dbl* positions_;
  // The geometry's description, and whether it holds more than x and y.
  const Vertex_description* description_;
  bool has_attributes_;
  bool path_closed_ = false;
  bool circulator_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
