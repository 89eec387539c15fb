// Segment_buffer: inline storage for one segment, so that segment iteration
// and cutting allocate nothing per segment; release_segment takes the segment
// out as its own shared object. Curve_segment_helper: where curve segments
// would be stored; lines need no curve data. A buffer belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/line.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Attribute_stream_of_dbl;
class Byte_buffer;

class Segment_buffer {
 public:
  /// An empty buffer.
  Segment_buffer() = default;
  /// A deep copy of src's current segment.
  Segment_buffer(const Segment_buffer& src) { src.copy_to(*this); }
  Segment_buffer& operator=(const Segment_buffer& src) {
    if (&src != this) src.copy_to(*this);
    return *this;
  }

  /// Makes the inline line current and returns it; its previous contents stay
  /// until the caller overwrites them.
  Line& create_line() {
    current_ = &line_;
    return line_;
  }
  /// The line type 0x1402 only; any other throws std::invalid_argument
  /// "Segment_buffer::create".
  Segment& create(Geometry::Geometry_type type);
  /// The current segment, or null.
  Segment* get() { return current_; }
  const Segment* get() const { return current_; }

  /// dst holds a copy of the current segment, or nothing when none is current.
  void copy_to(Segment_buffer& dst) const;
  /// The current segment as a new shared line (one allocation); the buffer
  /// becomes empty. Null when no segment is current.
  std::shared_ptr<Segment> release_segment();

 private:
  Line line_;
  Segment* current_ = nullptr;  // null or &line_
};

class Curve_segment_helper {
 public:
  /// No segment kind stores curve data: Geometry_exception reason 0.
  static int size_in_buffer(const Segment& segment);
  /// Doubles a segment with these path segment flags occupies in the curve
  /// parameter stream: 4 when the low three bits equal 2, otherwise 0.
  static int size_in_buffer(int segment_flags) { return (segment_flags & 7) == 2 ? 4 : 0; }
  /// Geometry_exception reason 0.
  static void write_in_buffer(Attribute_stream_of_dbl& stream, int index, const Segment& segment);
  /// Geometry_exception reason 0.
  static void read_from_buffer(const Attribute_stream_of_dbl& stream, int index, Segment& segment);
  /// A straight segment adds no curve record to the shape format.
  static int export_to_shape_data_size(const Segment&) { return 0; }
  static void export_to_shape_data(const Segment&, Byte_buffer&, int) {}
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
