#include "geodatabase/storage/binding.h"

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/field_definition.h"
#include "geometry/model/envelope.h"
#include "geometry/model/map_geometry.h"

namespace Kaldo_pelltide {
namespace Geodatabase {

void Binding::bind_geometry(int index, const std::shared_ptr<Geometry::Geometry>& geometry) {
  command_->bind_geometry(index, geometry);
}

void Binding::bind_map_geometry(int index, const Geometry::Map_geometry& geometry) {
  command_->bind_map_geometry(index, geometry);
}

void Binding::bind_search_geometry(std::shared_ptr<Geometry::Geometry> geometry,
                                   std::shared_ptr<Geometry::Spatial_reference> spatial_reference) {
  command_->set_search_geometry(std::move(geometry), std::move(spatial_reference));
}

void Binding::bind_search_envelope(const Geometry::Envelope& envelope) {
  command_->set_spatial_relation(Spatial_operator::envelope_intersects, boost::none);
  command_->set_search_geometry(std::make_shared<Geometry::Envelope>(envelope), nullptr);
}

void Binding::bind_intersects(std::shared_ptr<Geometry::Geometry> geometry) {
  command_->set_spatial_relation(Spatial_operator::intersects, boost::none);
  command_->set_search_geometry(std::move(geometry), nullptr);
}

std::vector<Field_definition> Cursor::describe() const { return command_->describe(); }

void Binding::bind_search_point(const Geometry::Point&, double) { throw geodatabase_error(not_implemented); }

}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
