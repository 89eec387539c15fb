#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"

// The geographic builders: the spherical cap traced with geodesics around
// its centre, and the world box of the normal cylindrical projections.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

double unwrapped_(double lon, double centre) {
  if (lon - centre < -Common::pi) return lon + Common::two_pi;
  if (lon - centre > Common::pi) return lon - Common::two_pi;
  return lon;
}

// The ring of a cap holding a pole: the boundary over two turns of
// longitude (+2pi down to -2pi around the north pole, -2pi up to +2pi
// around the south pole), closed along the pole's latitude. sign is 1 for
// the north pole, -1 for the south: the south case is the north one with
// longitudes negated, so both run through one loop on sign * longitude.
std::vector<Point> pole_inside_(std::vector<Point> p, double sign) {
  const int n = static_cast<int>(p.size());
  // Start at the largest signed longitude (first occurrence).
  int start = 0;
  for (int i = 1; i < n; ++i)
    if (sign * p[i].x > sign * p[start].x) start = i;
  std::vector<Point> q(p.begin() + start, p.end());
  q.insert(q.end(), p.begin(), p.begin() + start);
  int pi = -1, qi = -1;  // smallest positive, largest negative signed longitude
  for (int i = 0; i < n; ++i) {
    const double x = sign * q[i].x;
    if (x > 0.0 && (pi < 0 || x < sign * q[pi].x)) pi = i;
    if (x < 0.0 && (qi < 0 || x > sign * q[qi].x)) qi = i;
  }
  if (pi < 0) pi = 0;
  if (qi < 0) qi = 0;
  double y0;
  int k;
  if (pi + 1 < n && q[pi + 1].x == 0.0) {
    y0 = q[pi + 1].y;
    k = pi + 2;
  } else if (pi + 1 < n) {
    const Point a = q[pi], b = q[pi + 1];
    y0 = a.y - (a.y - b.y) * a.x / (a.x - b.x);
    k = pi + 1;
  } else {
    y0 = q[pi].y;
    k = n;
  }
  const double pole = sign * Common::half_pi, turn = sign * Common::two_pi;
  std::vector<Point> out;
  out.reserve(2 * (n + 10));
  out.push_back({turn, pole});
  out.push_back({turn, y0});
  for (int i = k; i < n; ++i) out.push_back({q[i].x + turn, q[i].y});
  for (int i = 0; i < n; ++i) {
    if (i == 0 && !(sign * q[0].x < sign * out.back().x)) continue;
    out.push_back(q[i]);
  }
  for (int i = 0; i < qi; ++i) {
    if (i == 0 && !(sign * (q[0].x - turn) < sign * out.back().x)) continue;
    out.push_back({q[i].x - turn, q[i].y});
  }
  if (!(qi > 0 && q[qi - 1].x == 0.0)) out.push_back({-turn, y0});
  out.push_back({-turn, pole});
  out.push_back({turn, pole});
  return out;
}

}  // namespace

extern "C" {

pe_horizon_t* pe_horizon_gcs_circle_setup(double a, double e2, double lon0, double lat0, double radius, double step) {
  return guarded_call(nullptr, "pe_horizon_gcs_circle_setup", nullptr, [&]() -> pe_horizon_t* {
    double centre = pe_delta(lon0);
    double phi = lat0;
    const double r = radius;
    if (pe_eq(phi, Common::half_pi))
      return box(-kWide_turn, Common::half_pi - r, kWide_turn, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
    if (pe_eq(phi, -Common::half_pi))
      return box(-kWide_turn, -Common::half_pi, kWide_turn, r - Common::half_pi, PE_HORIZON_REPLICATE_NONE);
    if (pe_eq(r, Common::half_pi) && std::fabs(phi) <= Common::negligible)
      return box(centre - Common::half_pi, -Common::half_pi, centre + Common::half_pi, Common::half_pi,
                 centre_replicate(centre));

    const double count = std::trunc(360.0 / step + 0.5);
    if (!(count >= 3.0 && count <= 1e6)) return nullptr;
    const int n = static_cast<int>(count);
    const bool complemented = r > Common::half_pi;
    if (complemented) {
      centre = pe_delta(centre + Common::pi);
      phi = -phi;
    }
    const double c = std::fabs(Common::half_pi - r);
    double d = 0.0;
    pe_geodesic_distance(a, e2, 0.0, c, 0.0, Common::half_pi, &d, nullptr, nullptr);
    auto at = [&](double azimuth) {
      Point p{0.0, 0.0};
      pe_geodesic_coordinate(a, e2, centre, phi, d, azimuth, &p.x, &p.y);
      return p;
    };
    const double s = step * Common::radians_per_degree;
    const int32_t inclusive = complemented ? 0 : 1;
    std::vector<Point> points;
    points.reserve(n + 10);

    if (pe_eq(std::fabs(phi), c)) {
      // The boundary runs through a pole: the pole becomes an edge along its
      // latitude, a quarter turn either side of the centre.
      const bool north = phi > 0.0;
      const double y = north ? Common::half_pi : -Common::half_pi;
      const double first = north ? centre + Common::half_pi : centre - Common::half_pi;
      const double last = north ? centre - Common::half_pi : centre + Common::half_pi;
      points.push_back({first, y});
      for (int i = 1; i <= n - 2; ++i) {
        Point p = at(north ? i * s : i * s - Common::pi);
        p.x = unwrapped_(p.x, centre);
        points.push_back(p);
      }
      points.push_back({last, y});
      points.push_back({first, y});
      return ring(points, inclusive, centre_replicate(centre));
    }
    if (c > std::fabs(phi)) {
      for (int i = 0; i < n; ++i) {
        Point p = at(i * s);
        p.x = unwrapped_(p.x, centre);
        points.push_back(p);
      }
      points.push_back(points.front());
      return ring(points, inclusive, centre_replicate(centre));
    }
    if (std::fabs(phi) > c) {
      const bool north = phi >= 0.0;
      for (int i = 0; i < n; ++i) points.push_back(at(north ? Common::pi + i * s : i * s));
      return ring(pole_inside_(points, north ? 1.0 : -1.0), inclusive, PE_HORIZON_REPLICATE_NONE);
    }
    return nullptr;
  });
}

pe_horizon_t* pe_horizon_gcs_normal_cylindrical(const double[2], const double parm[16]) {
  const double centre = pe_delta(parm[Parm::Central_Meridian.slot]);
  const double cut = centre > 0.0 ? centre - Common::pi : centre + Common::pi;
  if (cut >= -kHorizon_delta && cut <= kHorizon_delta)
    return box(cut + kHorizon_delta, -Common::half_pi, cut + Common::two_pi - kHorizon_delta, Common::half_pi,
               PE_HORIZON_REPLICATE_WEST);
  if (cut < -kHorizon_delta)
    return box(cut + kHorizon_delta, -Common::half_pi, cut + Common::two_pi - kHorizon_delta, Common::half_pi,
               PE_HORIZON_REPLICATE_BOTH);
  return box(cut - Common::two_pi + kHorizon_delta, -Common::half_pi, cut - kHorizon_delta, Common::half_pi,
             PE_HORIZON_REPLICATE_BOTH);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
