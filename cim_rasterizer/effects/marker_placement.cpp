#include "cim_rasterizer/effects/marker_placement.h"

#include "cim_rasterizer/effects/inflate_size.h"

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

std::shared_ptr<Marker_placement> clone_shared(const Marker_placement& placement) {
  return std::shared_ptr<Marker_placement>(static_cast<Marker_placement*>(placement.clone()));
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
