#pragma once
// Built-in EPSG systems beside the peer's definitions of the same codes:
// points of a system's own geographic system (its angular unit, its prime
// meridian) projected by the factory's system through the pipeline and by
// the peer from that code's geographic system, then brought back by the
// engine. Test-only.

#include <cmath>
#include <string>
#include <vector>

#include "projection/conversions/geog_proj.h"
#include "projection/factory/factory.h"
#include "projection/objects/angunit.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Method_test {

// How a system's points fared, in metres.
struct Peer_agreement {
  bool made = false;     // both sides could make the system
  double forward = 0.0;  // the largest |engine - peer| of x or y
  double round_trip = 0.0;  // the largest distance on the ground back to the input
  int refused = 0;       // points the engine set to NaN
  int peer_refused = 0;  // points the peer could not convert (left out)
  double worst_lon = 0.0, worst_lat = 0.0;  // where the forward differs most
};

// An n x n grid over a box of the system's geographic coordinates; east
// below west crosses the antimeridian.
inline std::vector<double> box_points(double west, double east, double south, double north, int n) {
  if (east < west) east += 360.0;
  std::vector<double> pairs;
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const double lon = west + (east - west) * i / (n - 1);
      pairs.push_back(lon > 180.0 ? lon - 360.0 : lon);
      pairs.push_back(south + (north - south) * j / (n - 1));
    }
  return pairs;
}

// The peer's box of the area of use of EPSG's `code` {west, east, south,
// north}, degrees of Greenwich longitude; false when it has none.
inline bool peer_area(int code, double box[4]) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* crs = proj_create(context, ("EPSG:" + std::to_string(code)).c_str());
  const bool found = crs != nullptr && proj_get_area_of_use(context, crs, &box[0], &box[2], &box[1], &box[3], nullptr) &&
                     box[0] > -1000.0;
  proj_destroy(crs);
  proj_context_destroy(context);
  return found;
}

// Pairs of degrees east of Greenwich made pairs of the system's own
// geographic coordinates (its prime meridian, its angular unit), and the
// size of that unit in degrees; 0 when the factory has no such system.
inline double in_own_coordinates(int code, std::vector<double>* pairs) {
  pe_projcs_t* pcs = pe_factory_projcs(code);
  if (pcs == nullptr) return 0.0;
  const pe_geogcs_t* geogcs = pe_projcs_geogcs(pcs);
  const double unit = pe_angunit_factor(pe_geogcs_unit(geogcs)) / 0.017453292519943295;
  const double meridian = pe_primem_longitude(pe_geogcs_primem(geogcs));
  for (size_t i = 0; i + 1 < pairs->size(); i += 2) {
    (*pairs)[i] = std::remainder((*pairs)[i] - meridian, 360.0) / unit;
    (*pairs)[i + 1] /= unit;
  }
  pe_projcs_del(pcs);
  return unit;
}

// The system `code` on the pairs (longitude, latitude) of its own
// geographic coordinates, whose unit is unit_in_degrees. The round trip is
// measured with the Earth's mean radius, closely enough for millimetres.
inline Peer_agreement agreement_with_peer(int code, const std::vector<double>& pairs, double unit_in_degrees = 1.0) {
  Peer_agreement result;
  pe_projcs_t* pcs = pe_factory_projcs(code);
  if (pcs == nullptr) return result;
  const std::string geographic = "EPSG:" + std::to_string(pe_geogcs_code(pe_projcs_geogcs(pcs)));
  const auto peer = Test_support::Peer_projection::between(geographic, "EPSG:" + std::to_string(code));
  if (!peer.valid()) {
    pe_projcs_del(pcs);
    return result;
  }
  result.made = true;
  const int n = static_cast<int>(pairs.size() / 2);
  std::vector<double> ours = pairs;
  pe_geog_to_proj(pcs, n, ours.data());
  std::vector<double> back = ours;
  pe_proj_to_geog(pcs, n, back.data());
  constexpr double metres_per_degree = 6371008.8 * 0.017453292519943295;
  for (int i = 0; i < 2 * n; i += 2) {
    const PJ_XY theirs = peer.forward(pairs[i], pairs[i + 1]);
    if (theirs.x == HUGE_VAL || std::isnan(theirs.x)) {
      ++result.peer_refused;
      continue;
    }
    if (std::isnan(ours[i]) || std::isnan(ours[i + 1])) {
      ++result.refused;
      continue;
    }
    const double d = std::fmax(std::fabs(ours[i] - theirs.x), std::fabs(ours[i + 1] - theirs.y));
    if (!(d <= result.forward)) {
      result.forward = std::isnan(d) ? INFINITY : d;
      result.worst_lon = pairs[i];
      result.worst_lat = pairs[i + 1];
    }
    const double lat = pairs[i + 1] * unit_in_degrees * 0.017453292519943295;
    const double east = std::remainder(back[i] - pairs[i], 360.0 / unit_in_degrees) * std::cos(lat);
    const double ground = std::hypot(east, back[i + 1] - pairs[i + 1]) * unit_in_degrees * metres_per_degree;
    if (!(ground <= result.round_trip)) result.round_trip = std::isnan(ground) ? INFINITY : ground;
  }
  pe_projcs_del(pcs);
  return result;
}

}  // namespace Method_test
}  // namespace Projection
}  // namespace Kaldo_pelltide
