/*
 * Copies, compares, swaps and bounds-checks a point list held in a separately allocated
 * Multi_point_impl. Copy construction, copy assignment and clone() all end in copy_to(), which
 * checks the target's type and then writes into the storage the target already has. Comparison and
 * swap reach the other object's storage through get_impl_().
 */
#include "geometry/multi_point.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

Multi_point::Multi_point() : impl_(std::make_unique<Multi_point_impl>()) {}

Multi_point::Multi_point(Vertex_description const* d) : impl_(std::make_unique<Multi_point_impl>(d)) {}

Multi_point::Multi_point(Point_2D const* points, int count)
    : impl_(std::make_unique<Multi_point_impl>(points, count)) {}

// The empty storage has to exist before copy_to() runs, because that writes through this object's
// own get_impl_().
Multi_point::Multi_point(Multi_point const& other) : Multi_vertex_geometry(), impl_(std::make_unique<Multi_point_impl>()) {
  other.copy_to(*this);
}

Multi_point& Multi_point::operator=(Multi_point const& other) {
  if (&other == this) return *this;
  if (!impl_) impl_ = std::make_unique<Multi_point_impl>();  // assigned after a move
  // Existing storage is refilled, not replaced, so a pointer obtained earlier from get_impl_()
  // stays valid.
  other.copy_to(*this);
  return *this;
}

Multi_point::~Multi_point() = default;

std::unique_ptr<Geometry> Multi_point::create_instance() const {
  return std::make_unique<Multi_point>(get_description());
}

std::unique_ptr<Geometry> Multi_point::clone() const {
  std::unique_ptr<Geometry> copy = create_instance();
  copy_to(*copy);
  return copy;
}

void Multi_point::copy_to(Geometry& target) const {
  if (target.get_geometry_type() != Geometry_type::multi_point) throw std::invalid_argument("");
  impl_->copy_to(*target.get_impl_());
}

bool Multi_point::equals(Geometry const& other) const {
  return other.get_geometry_type() == Geometry_type::multi_point && other.get_impl_() != &other &&
         impl_->equals(*other.get_impl_());
}

bool Multi_point::equals(Geometry const& other, double tolerance) const {
  return other.get_geometry_type() == Geometry_type::multi_point && other.get_impl_() != &other &&
         impl_->equals(*other.get_impl_(), tolerance);
}

void Multi_point::swap(Geometry& other) {
  // The cast below needs a real handle: an object that returns itself from get_impl_() can report
  // the same type yet has no impl_ to exchange.
  if (other.get_geometry_type() != Geometry_type::multi_point || other.get_impl_() == &other)
    throw std::invalid_argument("");
  impl_.swap(static_cast<Multi_point&>(other).impl_);
}

int Multi_point::estimate_memory_size() const {
  return impl_->estimate_memory_size() + static_cast<int>(sizeof(Multi_point));
}

// With 3 points, indexes 0 to 2 pass and 3 throws; an empty multipoint throws for every index.
Point_2D Multi_point::get_xy(int index) const {
  if (index < 0 || index >= get_point_count()) throw std::out_of_range("");
  return impl_->get_xy(index);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
