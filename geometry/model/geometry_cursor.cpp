/*
 * Serves one geometry or a vector through a single index that `next` advances up to the count
 * fixed by the constructors.
 */
#include "geometry/model/geometry_cursor.h"

namespace Kaldo_pelltide {
namespace Geometry {

Simple_geometry_cursor::Simple_geometry_cursor(const std::shared_ptr<Geometry>& geometry)
    : single_geometry_(geometry), count_(geometry ? 1 : 0) {}

Simple_geometry_cursor::Simple_geometry_cursor(const std::shared_ptr<Geometry_vector>& geometries)
    : geometry_vector_(geometries), count_(geometries ? static_cast<int>(geometries->size()) : 0) {}

// The count is read from the new vector, since `geometries` is already moved from; this needs
// geometry_vector_ declared before count_.
Simple_geometry_cursor::Simple_geometry_cursor(Geometry_vector&& geometries)
    : geometry_vector_(std::make_shared<Geometry_vector>(std::move(geometries))),
      count_(static_cast<int>(geometry_vector_->size())) {}

std::shared_ptr<Geometry> Simple_geometry_cursor::next() {
  // Tested before the increment, so calls past the end leave the ID unchanged; a count of 0 keeps
  // it at -1.
  if (index_ >= count_ - 1) return nullptr;
  ++index_;
  if (single_geometry_) return single_geometry_;
  // A shared vector may have shrunk since construction: never read past its end.
  if (geometry_vector_ && index_ < static_cast<int>(geometry_vector_->size()))
    return (*geometry_vector_)[static_cast<size_t>(index_)];
  return nullptr;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
