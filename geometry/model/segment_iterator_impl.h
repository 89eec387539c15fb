// Multi_path_impl::Segment_iterator_impl: walks the segments of a polyline or
// polygon path by path, forwards or backwards, optionally wrapping around a
// path. Each segment is built as a Line inside the iterator's buffer, so
// walking allocates nothing; the returned pointer is valid until the next
// move. The iterator must not outlive or see modifications of its geometry.
// One thread per iterator; several iterators may read one geometry at once.
#pragma once

#include "geometry/model/multi_path_impl.h"
#include "geometry/model/segment_buffer.h"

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
  Segment* next_segment();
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
  const Multi_path_impl* get_geometry() const { return geometry_; }

 private:
  void enter_path_(int path);
  void build_segment_(int k);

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
  bool path_closed_ = false;
  bool circulator_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
