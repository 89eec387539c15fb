#include "geometry/formats/ogc_reading.h"

#include <vector>

#include "geometry/formats/ogc_flags.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Ogc_reading {

void finish_polygon(Multi_path_impl& polygon, int import_flags) {
  const int rings = polygon.get_path_count();
  if (rings > 0) {
    // Every ring is judged before any turns: a reversal drops the cached
    // ring areas that a ring with collinear neighbours at its top is judged by.
    const auto& flags = *polygon.get_path_flags_stream_();
    std::vector<int> turned;
    bool exterior_turned = false;
    for (int ring = 0; ring < rings; ++ring) {
      const int orientation = Internal_utils::ring_orientation(polygon, ring);
      bool turn;
      if (ring == 0 || (flags.read(ring) & Multi_path_impl::path_exterior) != 0)
        turn = exterior_turned = orientation != 1;
      else
        turn = orientation == 1 || (orientation == 0 && exterior_turned);
      if (turn) turned.push_back(ring);
    }
    for (const int ring : turned) polygon.reverse_path(ring);
  }
  if ((import_flags & import_non_trusted) == 0) polygon.set_is_simple(1, 0.0, false);
  polygon.set_dirty_flag_protected_(Multi_vertex_geometry_impl::dirty_OGC_flags, false);
}

}  // namespace Ogc_reading
}  // namespace Geometry
}  // namespace Kaldo_pelltide
