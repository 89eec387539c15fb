// Test support: degrees projected by the peer library into a projected
// system and back, as independent input and oracle for the geodetic measures.
#pragma once

#include <proj.h>

#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

// Every (longitude, latitude) of paths, in degrees, projected into crs
// ("EPSG:3857", ...); with PJ_INV, every (x, y) of crs unprojected.
inline Paths peer_project(const char* crs, const Paths& paths, PJ_DIRECTION direction = PJ_FWD) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* pj = proj_create_crs_to_crs(context, "EPSG:4326", crs, nullptr);
  PJ* visual = proj_normalize_for_visualization(context, pj);
  Paths out = paths;
  for (auto& path : out)
    for (auto& p : path) {
      const PJ_COORD c = proj_trans(visual, direction, proj_coord(p.first, p.second, 0, 0));
      p = {c.xy.x, c.xy.y};
    }
  proj_destroy(visual);
  proj_destroy(pj);
  proj_context_destroy(context);
  return out;
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
