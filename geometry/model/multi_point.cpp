/*
 * Wraps a Multi_point_impl in a value type: constructors create the implementation, and copying,
 * comparison and swapping are passed on to it through impl_. Copy construction and assignment both
 * go through copy_to, which needs an implementation on each side. Moving can leave impl_ empty,
 * and assignment then creates a new one first.
 */
#include "geometry/model/multi_point.h"

#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

template class Multi_vertex_geometry_handle<Multi_point_impl>;

Multi_point::Multi_point() : Multi_vertex_geometry_handle(std::make_unique<Multi_point_impl>()) {}

Multi_point::Multi_point(const Vertex_description* d)
    : Multi_vertex_geometry_handle(std::make_unique<Multi_point_impl>(d)) {}

Multi_point::Multi_point(const Point_2D* points, int count)
    : Multi_vertex_geometry_handle(std::make_unique<Multi_point_impl>(points, count)) {}

Multi_point::Multi_point(const Multi_point& other)
    : Multi_vertex_geometry_handle(std::make_unique<Multi_point_impl>()) {
  other.copy_to(*this);
}

Multi_point& Multi_point::operator=(const Multi_point& other) {
  if (&other == this) return *this;
  if (!impl_) impl_ = std::make_unique<Multi_point_impl>();  // assigned after a move
  other.copy_to(*this);
  return *this;
}

Multi_point::~Multi_point() = default;

std::unique_ptr<Geometry> Multi_point::create_instance() const {
  return std::make_unique<Multi_point>(get_description());
}

void Multi_point::copy_to(Geometry& target) const {
  if (target.get_geometry_type() != Geometry_type::multi_point) throw std::invalid_argument("");
  impl_->copy_to(*target.get_impl_());
}

bool Multi_point::equals(const Geometry& other) const {
  // A geometry that is its own implementation is not a handle and compares unequal.
  return other.get_geometry_type() == Geometry_type::multi_point && other.get_impl_() != &other &&
         impl_->equals(*other.get_impl_());
}

bool Multi_point::equals(const Geometry& other, double tolerance) const {
  return other.get_geometry_type() == Geometry_type::multi_point && other.get_impl_() != &other &&
         impl_->equals(*other.get_impl_(), tolerance);
}

void Multi_point::swap(Geometry& other) {
  // The cast below needs a real Multi_point with an impl_ to exchange.
  if (other.get_geometry_type() != Geometry_type::multi_point || other.get_impl_() == &other)
    throw std::invalid_argument("");
  // Only the pointers change hands; no points are copied.
  impl_.swap(static_cast<Multi_point&>(other).impl_);
}

int Multi_point::estimate_memory_size() const {
  return impl_->estimate_memory_size() + static_cast<int>(sizeof(Multi_point));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
