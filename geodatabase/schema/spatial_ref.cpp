#include "geodatabase/schema/spatial_ref.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

std::shared_ptr<Spatial_ref> Spatial_ref::create(int wkid) {
  return std::make_shared<Spatial_ref>(Geometry::Spatial_reference::create(wkid));
}

std::shared_ptr<Spatial_ref> Spatial_ref::create(const std::string& text) {
  return std::make_shared<Spatial_ref>(Geometry::Spatial_reference::create(text));
}

Spatial_ref::Spatial_ref(std::shared_ptr<Geometry::Spatial_reference> spatial_reference)
    : spatial_reference_(std::move(spatial_reference)) {
  if (spatial_reference_) {
    wkid_ = spatial_reference_->get_ID();
    srid_ = wkid_ > 0 ? wkid_ : 0;
  }
}

Geometry::Spatial_reference_precision_descriptor Spatial_ref::get_precision() const {
  Geometry::Spatial_reference_precision_descriptor precision;
  if (spatial_reference_) spatial_reference_->query_precision_descriptor(precision);
  return precision;
}

void Spatial_ref::check_custom_srid(const std::shared_ptr<Database>&) { throw geodatabase_error(not_implemented); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
