#include "geometry/formats/ogc_reading.h"

#include <utility>
#include <vector>

#include "geometry/formats/ogc_flags.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Ogc_reading {

namespace {

// Whether a ring running as `orientation` says (Internal_utils) turns in
// its role; a ring that runs neither way follows its exterior ring.
bool ogc_ring_turns_(int orientation, bool exterior, bool exterior_turned) {
  if (exterior) return orientation != 1;
  return orientation == 1 || (orientation == 0 && exterior_turned);
}

// Turns each ring to the orientation of its role. A ring is turned as soon
// as it is judged, while its vertices are at hand. A ring whose highest
// vertex has its neighbours in a line with it is judged by its area after
// the others (a turn drops the cached ring areas, which are then computed
// once for all of them); so is a ring of no orientation whose exterior ring
// is among them.
void turn_rings_to_their_roles_(Multi_path_impl& polygon) {
  const int rings = polygon.get_path_count();
  const auto& flags = *polygon.get_path_flags_stream_();
  enum : signed char { kept, turned, undecided };
  std::vector<signed char> exteriors;        // per OGC polygon
  std::vector<std::pair<int, int>> by_area;  // (ring, its polygon)
  for (int ring = 0; ring < rings; ++ring) {
    const bool exterior = ring == 0 || (flags.read(ring) & Multi_path_impl::path_exterior) != 0;
    if (exterior) exteriors.push_back(undecided);
    const int turn = Internal_utils::ring_turn_at_top(polygon, ring);
    if (turn == Internal_utils::ring_turn_by_area || (!exterior && turn == 0 && exteriors.back() == undecided)) {
      by_area.push_back({ring, int(exteriors.size()) - 1});
      continue;
    }
    const bool turns = ogc_ring_turns_(turn, exterior, exteriors.back() == turned);
    if (exterior) exteriors.back() = turns ? turned : kept;
    if (turns) polygon.reverse_path(ring);
  }
  std::vector<int> turning;
  for (const auto& waiting : by_area) {
    const int ring = waiting.first;
    signed char& of_polygon = exteriors[size_t(waiting.second)];
    const bool exterior = of_polygon == undecided;  // a polygon's exterior ring comes first
    const bool turns = ogc_ring_turns_(Internal_utils::ring_orientation(polygon, ring), exterior, of_polygon == turned);
    if (exterior) of_polygon = turns ? turned : kept;
    if (turns) turning.push_back(ring);
  }
  for (const int ring : turning) polygon.reverse_path(ring);
}

}  // namespace

void finish_polygon(Multi_path_impl& polygon, int import_flags) {
  if (polygon.get_path_count() > 0) turn_rings_to_their_roles_(polygon);
  if ((import_flags & import_non_trusted) == 0) polygon.set_is_simple(1, 0.0, false);
  polygon.set_dirty_flag_protected_(Multi_vertex_geometry_impl::dirty_OGC_flags, false);
}

}  // namespace Ogc_reading
}  // namespace Geometry
}  // namespace Kaldo_pelltide
