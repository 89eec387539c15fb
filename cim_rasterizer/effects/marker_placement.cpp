#include "cim_rasterizer/effects/marker_placement.h"

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/carto_operator_factory.h"
#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/effects/inflate_size.h"
#include "geometry/model/geometry_cursor.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Property_set* Marker_placement::create_instance() const { return new Marker_placement(); }

double Marker_placement::get_inflate_size() const {
  switch (get_type()) {
    case 100:
    case 102:
      return get_as_double(6);
    case 105:
      return larger_absolute_(*this);
    case 110:
      return get_as_double(7);
    default:
      return 0.0;
  }
}

std::shared_ptr<Transformation_cursor> Marker_placement::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, double units) const {
  if (get_type() < 100 || get_type() > 107) return std::make_shared<Empty_transfo_cursor>();
  const std::shared_ptr<Carto_operator> op =
      Carto_operator_factory::get_instance()->get_operator(Carto_operator::Carto_operator_type(get_type()));
  return static_cast<const Marker_placement_operator&>(*op).execute(input, this, units);
}

std::shared_ptr<Transformation_cursor> Marker_placement::execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                                 double units) const {
  return execute(std::static_pointer_cast<Geometry::Geometry_cursor>(
                     std::make_shared<Geometry::Simple_geometry_cursor>(geometry)),
                 units);
}

std::shared_ptr<Marker_placement> clone_shared(const Marker_placement& placement) {
  return std::shared_ptr<Marker_placement>(static_cast<Marker_placement*>(placement.clone()));
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
