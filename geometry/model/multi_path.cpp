/*
 * Keeps the out-of-line half of a handle whose vertices and paths live in a separate storage
 * object: construction, copying, moving, swapping, and the iterator calls that go straight to a
 * storage-level iterator. Copies run from storage to storage, while a move or swap only hands over
 * the pointer. After a move the source handle holds no storage until it is assigned again.
 */
#include "geometry/model/multi_path.h"

#include <stdexcept>

#include "geometry/model/segment_iterator_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

// The header declares this instantiation extern, so the base template's out-of-line members are
// emitted here; without it, uses of them would fail to link.
template class Multi_vertex_geometry_handle<Multi_path_impl>;

namespace {

// A bare storage also reports a multipath type, but its get_impl_() is the object itself, so
// comparing addresses tells a handle from a storage. swap needs this before its static_cast to
// Multi_path.
bool is_multipath_handle_(const Geometry& g) {
  return Geometry::is_multi_path(g.get_geometry_type()) && g.get_impl_() != &g;
}

}  // namespace

Multi_path::Multi_path(bool polygon) : Multi_vertex_geometry_handle(std::make_unique<Multi_path_impl>(polygon)) {}

Multi_path::Multi_path(const Vertex_description* d, bool polygon)
    : Multi_vertex_geometry_handle(std::make_unique<Multi_path_impl>(polygon, d)) {}

Multi_path::Multi_path(const Multi_path& other)
    : Multi_vertex_geometry_handle(
          std::make_unique<Multi_path_impl>(other.impl_->is_polygon(), other.get_description())) {
  // Storage to storage: this handle's kind is not known while it is built.
  other.impl_->copy_to(*impl_);
}

Multi_path::~Multi_path() = default;

// Reuses the present storage when there is one and allocates only after a move has left impl_
// null. The source must still hold storage.
void Multi_path::assign_copy_(const Multi_path& other) {
  if (&other == this) return;
  if (!impl_) impl_ = std::make_unique<Multi_path_impl>(other.impl_->is_polygon(), other.get_description());
  other.impl_->copy_to(*impl_);
}

// Takes over the storage and leaves the source with a null impl_. touch_ is then called through
// the taken pointer, so a source that was itself moved from must not be passed.
void Multi_path::assign_move_(Multi_path&& other) {
  if (&other == this) return;
  impl_ = std::move(other.impl_);
  impl_->touch_();
}

void Multi_path::copy_to(Geometry& target) const {
  if (!is_multi_path(target.get_geometry_type())) throw std::invalid_argument("");
  // get_impl_() resolves the target to its storage, so a handle and a bare storage are both filled
  // the same way.
  impl_->copy_to(*target.get_impl_());
}

void Multi_path::swap(Geometry& other) {
  // Exchanging storages across kinds would leave each handle with the other's
  // kind of storage: only a polyline swaps with a polyline, a polygon with a polygon.
  if (!is_multipath_handle_(other) || other.get_geometry_type() != get_geometry_type()) throw std::invalid_argument("");
  // Only the pointers change hands, so the cost does not depend on the number of vertices.
  impl_.swap(static_cast<Multi_path&>(other).impl_);
}

int Multi_path::estimate_memory_size() const {
  return impl_->estimate_memory_size() + static_cast<int>(sizeof(Multi_path));
}

// --- Segment_iterator ------------------------------------------------------------

Multi_path::Segment_iterator::Segment_iterator(const std::shared_ptr<void>& impl)
    : impl_(std::static_pointer_cast<Multi_path_impl::Segment_iterator_impl>(impl)) {}

Multi_path::Segment_iterator::Segment_iterator(const Segment_iterator& other)
    : impl_(other.impl_ ? other.impl_->clone() : nullptr) {}

Multi_path::Segment_iterator& Multi_path::Segment_iterator::operator=(const Segment_iterator& other) {
  // Without the clone, two iterators would share one position and moving either would move both.
  // An empty source leaves this iterator empty.
  if (&other != this) impl_ = other.impl_ ? other.impl_->clone() : nullptr;
  return *this;
}

bool Multi_path::Segment_iterator::next_path() { return impl_->next_path(); }
bool Multi_path::Segment_iterator::previous_path() { return impl_->previous_path(); }
void Multi_path::Segment_iterator::reset_to_first_path() { impl_->reset_to_first_path(); }
void Multi_path::Segment_iterator::reset_to_last_path() { impl_->reset_to_last_path(); }
void Multi_path::Segment_iterator::reset_to_path(int path) { impl_->reset_to_path(path); }
void Multi_path::Segment_iterator::reset_to_vertex(int vertex, int path_hint) {
  impl_->reset_to_vertex(vertex, path_hint);
}
void Multi_path::Segment_iterator::reset_to(const Segment_iterator& other) { impl_->reset_to(*other.impl_); }
Segment* Multi_path::Segment_iterator::previous_segment() { return impl_->previous_segment(); }
Segment* Multi_path::Segment_iterator::next_curve() { return impl_->next_curve(); }
void Multi_path::Segment_iterator::reset_to_first_segment() { impl_->reset_to_first_segment(); }
void Multi_path::Segment_iterator::reset_to_last_segment() { impl_->reset_to_last_segment(); }
void Multi_path::Segment_iterator::set_circulator(bool on) { impl_->set_circulator(on); }
bool Multi_path::Segment_iterator::has_previous_segment() const { return impl_->has_previous_segment(); }
bool Multi_path::Segment_iterator::is_first_segment_in_path() const { return impl_->is_first_segment_in_path(); }
bool Multi_path::Segment_iterator::is_last_segment_in_path() const { return impl_->is_last_segment_in_path(); }
bool Multi_path::Segment_iterator::is_closing_segment() const { return impl_->is_closing_segment(); }
bool Multi_path::Segment_iterator::is_path_closed() const { return impl_->is_path_closed(); }
int Multi_path::Segment_iterator::get_path_index() const { return impl_->get_path_index(); }
int Multi_path::Segment_iterator::get_start_point_index() const { return impl_->get_start_point_index(); }
int Multi_path::Segment_iterator::get_end_point_index() const { return impl_->get_end_point_index(); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
