#include "cim_rasterizer/effects/geometric_effect.h"


#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/carto_operator_factory.h"
#include "cim_rasterizer/effects/inflate_size.h"
#include "geometry/model/geometry_cursor.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

Property_set* Geometric_effect::create_instance() const { return new Geometric_effect(); }

double Geometric_effect::get_inflate_size() const {
  switch (get_type()) {
    case 11:
      return 0.75 * get_as_double(1);
    case 12:
      return get_as_double(0);
    case 17:
      return get_as_double(2);
    case 18:
      return 0.5 * get_as_double(0);
    case 19:
      return larger_absolute_(*this);
    case 20:
      return get_as_double(0);
    case 21:
    case 22:
      return get_as_double(1);
    case 23:
      return get_as_double(0);
    case 30:
      return 0.5 * larger_absolute_(*this);
    case 31:
      return get_as_double(1);
    default:
      return 0.0;
  }
}

std::shared_ptr<Geometry::Geometry_cursor> Geometric_effect::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, double units) const {
  switch (get_type()) {
    case 10:
    case 11:
    case 13:
    case 14:
    case 18:
    case 20:
    case 24:
    case 25:
    case 30:
    case 31: {
      // An effect's operator type is its set type minus 9.
      const std::shared_ptr<Carto_operator> op = Carto_operator_factory::get_instance()->get_operator(
          Carto_operator::Carto_operator_type(get_type() - 9));
      return static_cast<const Geometric_effect_operator&>(*op).execute(input, this, units);
    }
    default:
      return input;
  }
}

std::shared_ptr<Geometry::Geometry_cursor> Geometric_effect::execute(const std::shared_ptr<Geometry::Geometry>& geometry,
                                                                     double units) const {
  return execute(std::static_pointer_cast<Geometry::Geometry_cursor>(
                     std::make_shared<Geometry::Simple_geometry_cursor>(geometry)),
                 units);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
