/*
 * Moves a cursor over the paths and segments of a multi-path geometry and fills lines from its
 * vertex streams. The cursor sits between segments: next_segment_ is the one a forward move
 * yields, while current_segment_ names the one held in the buffer, or -1 when none may be reused.
 * Paths work the same way through next_path_ and current_path_. A path has to be entered before
 * its segments can be walked. Random access by start vertex shares the line filling but needs no
 * cursor.
 */
#include "geometry/model/segment_iterator_impl.h"

#include <stdexcept>

#include "geometry/core/vertex_description_designer.h"
#include "geometry/storage/attribute_stream_of_dbl.h"
#include "geometry/storage/attribute_stream_of_int32.h"
#include "geometry/storage/attribute_stream_of_int_8.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Semantics = Vertex_description::Semantics;

// Fills a line from vertex s to vertex e of the geometry, with all attributes
// unless the line's description is the 2D default.
void fill_line_(Line& line, const Multi_path_impl& g, const Attribute_stream_of_dbl& positions, int s, int e) {
  // Positions are interleaved x, y pairs, so vertex 3 starts at element 6.
  line.set_start_xy(positions.read_point_2D(2 * s));
  line.set_end_xy(positions.read_point_2D(2 * e));
  const Vertex_description* d = line.get_description();
  // Starts at 1 because position 0 is x and y, already set above; a line with the 2D default
  // description skips the loop.
  for (int a = 1; a < d->get_attribute_count(); ++a) {
    const Semantics sem = d->get_semantics(a);
    for (int k = 0, n = Vertex_description::get_component_count(sem); k < n; ++k) {
      line.set_start_attribute(sem, k, g.get_attribute_as_dbl(sem, s, k));
      line.set_end_attribute(sem, k, g.get_attribute_as_dbl(sem, e, k));
    }
  }
}

}  // namespace

Multi_path_impl::Segment_iterator_impl::Segment_iterator_impl(const Multi_path_impl* geometry)
    : geometry_(geometry),
      segment_flags_(geometry->segment_flags_.get()),
      positions_(geometry->positions_()),
      description_(geometry->get_description()),
      has_attributes_(description_->get_attribute_count() > 1) {}

Multi_path_impl::Segment_iterator_impl::Segment_iterator_impl(const Multi_path_impl* geometry, int vertex)
    : Segment_iterator_impl(geometry) {
  if (vertex < 0 || vertex >= geometry->get_point_count()) throw std::out_of_range("");
  reset_to_vertex(vertex, -1);
}

Multi_path_impl::Segment_iterator_impl::Segment_iterator_impl(const Multi_path_impl* geometry, int path, int segment)
    : Segment_iterator_impl(geometry) {
  if (path < 0 || path >= geometry->get_path_count() || segment < 0 || segment >= geometry->get_segment_count(path))
    throw std::out_of_range("");
  // next_path enters the path, leaves next_path_ one past it and zeroes next_segment_, so the
  // requested segment must be stored last.
  next_path_ = path;
  next_path();
  next_segment_ = segment;
}

std::shared_ptr<Multi_path_impl::Segment_iterator_impl> Multi_path_impl::Segment_iterator_impl::clone() const {
  auto copy = std::make_shared<Segment_iterator_impl>(geometry_);
  copy->reset_to(*this);
  return copy;
}

// Leaves next_path_ to the callers. Resetting current_segment_ to -1 matters because the buffer
// may still hold a segment of the former path, which an equal index would otherwise pass off as
// this path's.
void Multi_path_impl::Segment_iterator_impl::enter_path_(int path) {
  current_path_ = path;
  path_start_ = geometry_->get_path_start(path);
  segment_count_ = geometry_->get_segment_count(path);
  path_closed_ = geometry_->is_closed_path(path);
  current_segment_ = -1;
  next_segment_ = 0;
}

bool Multi_path_impl::Segment_iterator_impl::next_path() {
  if (next_path_ < geometry_->get_path_count()) {
    enter_path_(next_path_);
    ++next_path_;
    return true;
  }
  current_path_ = next_path_;
  return false;
}

bool Multi_path_impl::Segment_iterator_impl::previous_path() {
  if (next_path_ == 0) return false;
  --next_path_;
  enter_path_(next_path_);
  // Places the cursor after the last segment, ready for a backward walk. With next_path_ at 3,
  // path 2 is entered, so reversing direction right after next_path enters the same path again.
  next_segment_ = segment_count_;
  return true;
}

void Multi_path_impl::Segment_iterator_impl::reset_to_first_path() {
  next_path_ = 0;
  current_path_ = current_segment_ = next_segment_ = segment_count_ = path_start_ = -1;
  path_closed_ = false;
}

void Multi_path_impl::Segment_iterator_impl::reset_to_last_path() {
  next_path_ = geometry_->get_path_count();
  current_path_ = current_segment_ = next_segment_ = segment_count_ = path_start_ = -1;
}

void Multi_path_impl::Segment_iterator_impl::reset_to_path(int path) {
  // A value equal to the path count is accepted: it is the position after the last path.
  if (path < 0 || path > geometry_->get_path_count()) throw std::out_of_range("");
  reset_to_first_path();
  next_path_ = path;
}

void Multi_path_impl::Segment_iterator_impl::reset_to_vertex(int vertex, int path_hint) {
  const int paths = geometry_->get_path_count();
  // A vertex inside the current path needs no lookup: with path_start_ 10, vertex 13 puts the
  // cursor before segment 3. The last vertex of an open path starts no segment, so the cursor then
  // stands at the end.
  if (current_path_ >= 0 && current_path_ < paths && path_start_ <= vertex &&
      vertex < geometry_->get_path_end(current_path_)) {
    current_segment_ = -1;
    next_segment_ = vertex - path_start_;
    return;
  }
  int path;
  // The hint is checked against the path's vertex range, so a wrong one only costs the lookup.
  if (path_hint >= 0 && path_hint < paths && geometry_->get_path_start(path_hint) <= vertex &&
      vertex < geometry_->get_path_end(path_hint))
    path = path_hint;
  else
    path = geometry_->get_path_index_from_point_index(vertex);
  next_path_ = path + 1;
  enter_path_(path);
  next_segment_ = vertex - path_start_;
}

void Multi_path_impl::Segment_iterator_impl::reset_to(const Segment_iterator_impl& other) {
  // The cached stream and description pointers belong to one geometry and are not copied below, so
  // indices from another would be read against the wrong data.
  if (other.geometry_ != geometry_) throw_geometry_exception(Geometry_exception::Reason::bad_argument);
  current_path_ = other.current_path_;
  next_path_ = other.next_path_;
  current_segment_ = other.current_segment_;
  next_segment_ = other.next_segment_;
  segment_count_ = other.segment_count_;
  path_start_ = other.path_start_;
  path_closed_ = other.path_closed_;
  circulator_ = other.circulator_;
  // The buffer itself is not copied. Without rebuilding, a later move to this same index would
  // skip the build and return a line that does not match it.
  if (current_segment_ >= 0) build_segment_(current_segment_);
}

void Multi_path_impl::Segment_iterator_impl::fail_to_build_(int k) {
  // An index outside the path throws before current_segment_ changes.
  if (k < 0 || k >= segment_count_) throw std::out_of_range("");
  current_segment_ = k;  // a curve: the segment is current, but cannot be built
  throw_geometry_exception(Geometry_exception::Reason::internal_error);
}

void Multi_path_impl::Segment_iterator_impl::fill_attributes_(Line& line, int s, int e) const {
  // Must come first, since fill_line_ loops over the attributes of the line's own description.
  line.assign_vertex_description(description_);
  fill_line_(line, *geometry_, *positions_, s, e);
}

Segment* Multi_path_impl::Segment_iterator_impl::previous_segment() {
  if (circulator_) {
    if (segment_count_ <= 0) throw std::out_of_range("");
    // Adding the count keeps the dividend from going negative: with 4 segments and the cursor at
    // 0, (0 - 1 + 4) % 4 gives 3, whereas -1 % 4 is -1 in C++.
    next_segment_ = (next_segment_ - 1 + segment_count_) % segment_count_;
  } else {
    if (next_segment_ <= 0) throw std::out_of_range("");
    --next_segment_;
  }
  // After next_segment has returned segment 2 the cursor is at 3; stepping back gives 2 again,
  // which is already in the buffer and is not rebuilt.
  if (next_segment_ != current_segment_) build_segment_(next_segment_);
  return buffer_.get();
}

Segment* Multi_path_impl::Segment_iterator_impl::next_curve() {
  // No geometry can hold curve parameters.
  current_segment_ = -1;
  next_segment_ = segment_count_;
  return nullptr;
}

// --- Multi_path_impl: iterators and random access --------------------------------

std::shared_ptr<Multi_path_impl::Segment_iterator_impl> Multi_path_impl::query_segment_iterator() const {
  return std::make_shared<Segment_iterator_impl>(this);
}

std::shared_ptr<Multi_path_impl::Segment_iterator_impl> Multi_path_impl::query_segment_iterator_at_vertex(
    int vertex) const {
  return std::make_shared<Segment_iterator_impl>(this, vertex);
}

void Multi_path_impl::get_segment(int start_vertex, Segment_buffer& buffer, bool xy_only) const {
  const int path = get_path_index_from_point_index(start_vertex);
  throw_if_empty();
  const int last = get_path_end(path) - 1;
  // In a closed path the last vertex starts the closing segment; in an open path it starts none.
  if (start_vertex == last && !is_closed_path(path)) throw std::out_of_range("");
  if (segment_flags_ && segment_flags_->read(start_vertex) != 1)
    throw_geometry_exception(Geometry_exception::Reason::internal_error);
  Line& line = buffer.create_line();
  if (xy_only) {
    const Vertex_description* d2 = Vertex_description_designer::get_default_description_2D();
    line.assign_vertex_description(d2);
    // Given back only after the assignment, as the line holds a counted reference of its own.
    Vertex_description_designer::release_vertex_description(d2);
  } else {
    line.assign_vertex_description(get_description());
  }
  // The closing segment wraps round: in a closed path over vertices 4 to 7, the segment starting
  // at 7 ends at 4.
  const int end = start_vertex == last ? get_path_start(path) : start_vertex + 1;
  fill_line_(line, *this, *positions_(), start_vertex, end);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
