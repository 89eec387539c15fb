#include "cim_rasterizer/effects/text_placement.h"

#include "cim_rasterizer/carto/carto_operator_factory.h"
#include "cim_rasterizer/carto/carto_operators.h"
#include "cim_rasterizer/carto/transformation_cursor.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Property_set* Text_placement::create_instance() const { return new Text_placement(); }

namespace {

template <class Operator>
std::shared_ptr<Text_transformation_cursor> run_(const Text_placement& placement,
                                                 const std::shared_ptr<Geometry::Geometry>& geometry,
                                                 const Geometry::Envelope_2D& envelope, double units) {
  const std::shared_ptr<Carto_operator> op = Carto_operator_factory::get_instance()->get_operator(
      Carto_operator::Carto_operator_type(placement.get_type()));
  return static_cast<const Operator&>(*op).execute(geometry, &placement, units, envelope);
}

}  // namespace

std::shared_ptr<Text_transformation_cursor> Text_placement::execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                                    const Geometry::Envelope_2D& envelope,
                                                                    double units) const {
  switch (get_type()) {
    case 200:
      return run_<Operator_text_on_point>(*this, geometry, envelope, units);
    case 201:
      return run_<Operator_text_on_line>(*this, geometry, envelope, units);
    case 202:
      return run_<Operator_text_on_area>(*this, geometry, envelope, units);
    default:
      return std::make_shared<Empty_text_transfo_cursor>();
  }
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
