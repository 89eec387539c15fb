#include "cim_rasterizer/effects/geometric_effect.h"


#include "cim_rasterizer/effects/inflate_size.h"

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

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
