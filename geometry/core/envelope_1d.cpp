// Text form of Envelope_1D.
#include "geometry/core/envelope_1d.h"

#include <ostream>

namespace Kaldo_pelltide {
namespace Geometry {

std::ostream& operator<<(std::ostream& out, const Envelope_1D& e) {
  return out << '[' << e.vmin << ',' << e.vmax << ']';
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
