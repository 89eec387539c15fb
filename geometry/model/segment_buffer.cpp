/*
 * Keeps copies and released segments independent of a buffer's inline line, and refuses curve data
 * outright.
 */
#include "geometry/model/segment_buffer.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

Segment& Segment_buffer::create(Geometry::Geometry_type type) {
  if (type != Geometry::Geometry_type::line) throw std::invalid_argument("Segment_buffer::create");
  return create_line();
}

void Segment_buffer::copy_to(Segment_buffer& dst) const {
  if (current_ == nullptr) {
    dst.current_ = nullptr;
    return;
  }
  // The destination makes its own inline line current before the values arrive, so its pointer
  // never refers to the source's storage.
  current_->copy_to(dst.create(current_->get_geometry_type()));
}

std::shared_ptr<Segment> Segment_buffer::release_segment() {
  if (current_ == nullptr) return nullptr;
  // Clearing the pointer marks the buffer empty but leaves line_ intact, so its values can still
  // be copied below into the new shared line.
  current_ = nullptr;
  auto released = std::make_shared<Line>(line_.get_description());
  line_.copy_to(*released);
  return released;
}

int Curve_segment_helper::size_in_buffer(const Segment&) {
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

void Curve_segment_helper::write_in_buffer(Attribute_stream_of_dbl&, int, const Segment&) {
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

void Curve_segment_helper::read_from_buffer(const Attribute_stream_of_dbl&, int, Segment&) {
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
