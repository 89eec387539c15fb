/*
 * Describes six projections by constant rows and turns them into seven horizon vectors, two of
 * which share the Gauss-Kruger row. The free functions at the end of the chain switch on the row's
 * kind, and Routines binds them to a row at compile time, so they must keep the names and
 * signatures it calls. The geographic and projected horizons are built separately, and for a given
 * kind their limits need not be equal; the pole codes in info_ have to agree with those limits.
 * Angles are in radians throughout, and no state is kept between calls.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/routine_table.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/projcs.h"

// Horizons of the transverse cylindricals (Gauss-Kruger and transverse
// Mercator, the complex-series transverse Mercator, Cassini) and of the
// local-plane projections whose valid area is a cap (Local, the IGAC
// plane, the New Zealand map grid). On a sphere the transverse aspect loses
// only its two singular points and the back half of the equator; on a
// spheroid it is held to a band around the central meridian.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double kDeg89_up_ = 1.5533430342749535;
// The projected outline of the Local plane reaches 4e-5 radians further than the widest geographic
// cap below, so the geographic horizon stays inside the projected one.
constexpr double kLocal_ring_ = Common::half_pi - 2e-5;
constexpr double kLocal_cap_ = Common::half_pi - 6e-5;
constexpr double kHalf_degree_ = 0.008726646259971648;
// The latitude of the centre at which a cap of radius kLocal_ring_ just touches a pole: the pole
// is pi/2 - 2e-5 away, which equals that radius. info_ compares the centre with it to place the
// poles.
constexpr double kPole_margin_ = 1.9999999999999998e-05;

// sph[0] is the radius and sph[1] the squared eccentricity, so a negligible second element means a
// sphere.
bool sphere_(const double sph[2]) { return sph[1] < Common::negligible; }
bool near_(double x, double y) { return pe_eq(x, y) != 0; }

// The band of half-width w degrees around the central meridian.
pe_horizon_t* band_(double cm, double w, double south, double north) {
  // Longitudes are left unwrapped, so the box stays one piece across the 180 meridian. With cm =
  // 170 and w = 45 it runs from 125 to 215, and its copy 360 degrees to the west runs from -235 to
  // -145.
  const double half = w * Common::radians_per_degree;
  const int32_t replicate = std::fabs(cm) <= half ? PE_HORIZON_REPLICATE_BOTH
                            : cm > half           ? PE_HORIZON_REPLICATE_WEST
                                                  : PE_HORIZON_REPLICATE_EAST;
  return box(cm - half, south, cm + half, north, replicate);
}

// The sphere's excluded area of the transverse aspect: small circles of one
// degree around the two singular points joined by a sliver along the back
// half of the equator.
pe_horizon_t* singular_ring_(const double sph[2], double cm) {
  const double a = sph[0], e2 = sph[1], radius = a * Common::radians_per_degree;
  // The singular points lie 90 degrees either side of cm, written so that c2 is always half a turn
  // east of c1 and the back of the equator runs between them without a break. For cm = 0 they are
  // -270 and -90; for cm = -30 they are 60 and 240.
  const double c1 = cm >= 0 ? cm - 270 * Common::radians_per_degree : cm + 90 * Common::radians_per_degree;
  const double c2 = c1 + Common::pi;
  std::vector<Point> points;
  points.reserve(2890);
  // Walks one full turn around a singular point in quarter-degree azimuth steps. The first azimuth
  // points along the sliver, so the walk begins and ends at the opening where the sliver's two
  // edges are attached.
  auto circle = [&](double centre, double first_azimuth, double kept_from, double kept_to) {
    for (int i = 0; i < 1440; ++i) {
      const double az = first_azimuth + i * kQuarter_degree;
      Point p{0, 0};
      pe_geodesic_coordinate(a, e2, centre, 0.0, radius, az, &p.x, &p.y);
      // The circle is only one degree wide, so a longitude more than 90 degrees from the centre is
      // the same point a turn away. Moving it back keeps the ring continuous.
      if (p.x - centre > Common::half_pi) p.x -= Common::two_pi;
      if (p.x - centre < -Common::half_pi) p.x += Common::two_pi;
      // The half turned away from the sliver is kept whole, even where it crosses the equator. On
      // the facing half, points closer to the equator than kHorizon_delta are dropped, as they
      // would fall inside the sliver and make the ring cross itself.
      if ((az >= kept_from && az <= kept_to) || std::fabs(p.y) >= kHorizon_delta) points.push_back(p);
    }
  };
  // The ring runs clockwise: around the western circle from south to north, east along the
  // sliver's upper edge, around the eastern circle, and back west along the lower edge. The order
  // of these calls and of the four joining points is what keeps it a simple ring.
  circle(c1, Common::half_pi, Common::pi, Common::two_pi);
  points.push_back({c1 + Common::radians_per_degree, kHorizon_delta});
  points.push_back({c2 - Common::radians_per_degree, kHorizon_delta});
  circle(c2, -Common::half_pi, 0.0, Common::pi);
  points.push_back({c2 - Common::radians_per_degree, -kHorizon_delta});
  points.push_back({c1 + Common::radians_per_degree, -kHorizon_delta});
  points.push_back(points.front());
  const double limit = 89 * Common::radians_per_degree;
  // For cm = 0 the ring spans longitudes -271 to -89, beyond -180, and its copy to the east spans
  // 89 to 271.
  const int32_t replicate = std::fabs(cm) >= limit ? PE_HORIZON_REPLICATE_BOTH
                            : cm >= 0              ? PE_HORIZON_REPLICATE_EAST
                                                   : PE_HORIZON_REPLICATE_WEST;
  return ring(points, 0, replicate);
}

// The singular ring reversed into an included outline, projected with the
// Gauss-Kruger forward routine and the central meridian as it is.
pe_horizon_t* sphere_outline_(const double sph[2], const double parm[16]) {
  pe_horizon_t* g = singular_ring_(sph, pe_delta(parm[Parm::Central_Meridian.slot]));
  if (g == nullptr) return nullptr;
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, g->size);
  if (h != nullptr) {
    for (int i = 0; i < g->size; ++i) {
      // Whole coordinate pairs are swapped end for end. The first and last points are equal, so
      // the ring is still closed, while the opposite direction goes with the change from excluded
      // to included.
      h->coord[2 * i] = g->coord[2 * (g->size - 1 - i)];
      h->coord[2 * i + 1] = g->coord[2 * (g->size - 1 - i) + 1];
    }
  }
  // The source ring is released even when the second allocation failed.
  pe_horizon_del(g);
  return project(h, &pe_prj_gauss_kruger_vector, sph, parm, false);
}

// The ellipsoidal transverse Mercator's stepped outline: +-45 degrees of the
// central meridian up to 70, +-35 up to 80 and +-30 above.
pe_horizon_t* stepped_outline_() {
  // q holds only the north-east quarter, 421 points from the pole (index 0) to the equator (index
  // 420); the other quarters are mirrored from it. The loops leave out their end corner because
  // the next one starts there.
  std::vector<Point> q;
  q.reserve(421);
  const double d = kQuarter_degree;
  q.push_back({0, Common::half_pi});
  for (int i = 1; i <= 39; ++i) q.push_back({30 * Common::radians_per_degree, Common::half_pi - i * d});
  for (int i = 0; i < 20; ++i) q.push_back({30 * Common::radians_per_degree + i * d, 80 * Common::radians_per_degree});
  for (int i = 0; i < 40; ++i) q.push_back({35 * Common::radians_per_degree, 80 * Common::radians_per_degree - i * d});
  for (int i = 0; i < 40; ++i) q.push_back({35 * Common::radians_per_degree + i * d, 70 * Common::radians_per_degree});
  for (int i = 0; i < 280; ++i) q.push_back({45 * Common::radians_per_degree, 70 * Common::radians_per_degree - i * d});
  q.push_back({45 * Common::radians_per_degree, 0});
  std::vector<Point> points(q);
  // Starting at 419 avoids repeating the equator point and stopping at 1 leaves the south pole to
  // the next loop. The last loop ends at index 0, the north pole, which closes the ring at 421 +
  // 419 + 421 + 420 = 1681 points.
  for (int i = 419; i >= 1; --i) points.push_back({q[i].x, -q[i].y});
  for (int i = 0; i <= 420; ++i) points.push_back({-q[i].x, -q[i].y});
  for (int i = 419; i >= 0; --i) points.push_back({-q[i].x, q[i].y});
  return ring(points, 1, PE_HORIZON_REPLICATE_NONE);
}

// The rectangle +-w by +-n
// traced clockwise at a tenth of a degree from its north-east corner.
pe_horizon_t* traced_box_(double w, double n) {
  std::vector<Point> points;
  points.reserve(6761);
  const double t = kTenth_degree;
  // Rounding to the nearest step matters, since a quotient just below a whole number would lose a
  // step if truncated. For 80 by 89 degrees the counts are 800 and 890, which gives the 6761
  // points reserved above.
  const int lat_steps = static_cast<int>(std::lround(n / t)), lon_steps = static_cast<int>(std::lround(w / t));
  // Corners use w and n themselves, while the points between are multiples of the step that stop
  // one short of them, so no corner appears twice in a row.
  points.push_back({w, n});
  for (int i = lat_steps - 1; i >= -(lat_steps - 1); --i) points.push_back({w, i * t});
  points.push_back({w, -n});
  for (int i = lon_steps - 1; i >= -(lon_steps - 1); --i) points.push_back({i * t, -n});
  points.push_back({-w, -n});
  for (int i = -(lat_steps - 1); i <= lat_steps - 1; ++i) points.push_back({-w, i * t});
  points.push_back({-w, n});
  for (int i = -(lon_steps - 1); i <= lon_steps - 1; ++i) points.push_back({i * t, n});
  points.push_back(points.front());
  return ring(points, 1, PE_HORIZON_REPLICATE_NONE);
}

enum class Kind_ { gauss_kruger, complex, cassini, local, igac, nzmg };

// A row is passed to Routines as a reference template argument, so it must be a constant with
// static storage, such as those defined near the end.
struct Transverse_ {
  int32_t code;
  const pe_prj_vector_t* projection;
  Kind_ kind;
};

// Keeps the geographic cap from ending just past a pole. Between zero and half a degree the radius
// is cut to stop 6e-5 short of the nearer pole: at 0.3 degrees it is 89.7 degrees less that
// margin. At zero the full cap already stops that far short, and from half a degree on it holds
// the pole well inside.
double local_radius_(double phic) {
  const double p = std::fabs(phic);
  return p > 0 && p < kHalf_degree_ ? Common::half_pi - p - 5.9999999999999995e-05 : kLocal_cap_;
}

// The cap is five degrees until the centre passes 84.9 degrees, then shrinks to stay 0.1 degree
// short of the pole: at 88 degrees the radius is 1.9. Near 89.8 it falls to a tenth of a degree,
// where both horizon routines give up and return null.
double igac_radius_(double phic) {
  const double p = std::fabs(phic);
  constexpr double kLimit = 1.4817845349431857, kFive = 0.08726646259971647;
  return p >= kLimit ? kFive - (p - kLimit) : kFive;
}

pe_horizon_t* horizon_gcs_(const Transverse_& z, const double sph[2], const double parm[16]) {
  const double a = sph[0], cm = pe_delta(parm[Parm::Central_Meridian.slot]);
  switch (z.kind) {
    case Kind_::gauss_kruger:
      return sphere_(sph) ? singular_ring_(sph, cm) : band_(cm, 45, -Common::half_pi, Common::half_pi);
    case Kind_::complex:
      return sphere_(sph) ? singular_ring_(sph, cm) : band_(cm, 80, -kDeg89, kDeg89);
    case Kind_::cassini: {
      if (!sphere_(sph)) return band_(cm, 45, -Common::half_pi, Common::half_pi);
      const double d = kHorizon_delta;
      // Only the back half of the equator is cut out here, without circles at its ends. The sliver
      // is longer by d at both ends: for cm = 30 it runs from -240 - d to -60 + d.
      const double x1 = cm >= 0 ? cm - 270 * Common::radians_per_degree - d : cm + 90 * Common::radians_per_degree - d;
      const double x2 = cm >= 0 ? cm - 90 * Common::radians_per_degree + d : cm + 270 * Common::radians_per_degree + d;
      pe_horizon_t* h = single(PE_HORIZON_POLYGON, 0,
                               std::fabs(cm) >= Common::half_pi ? PE_HORIZON_REPLICATE_BOTH
                               : cm >= 0                        ? PE_HORIZON_REPLICATE_EAST
                                                                : PE_HORIZON_REPLICATE_WEST,
                               5);
      if (h == nullptr) return nullptr;
      const double points[10] = {x1, -d, x1, d, x2, d, x2, -d, x1, -d};
      for (int i = 0; i < 10; ++i) h->coord[i] = points[i];
      return h;
    }
    case Kind_::local:
      // Zero eccentricity is passed whatever sph[1] holds, so the cap is drawn on the sphere of
      // radius a; the New Zealand grid below passes the real value.
      return pe_horizon_gcs_circle_setup(a, 0.0, parm[Parm::Longitude_Of_Center.slot],
                                         parm[Parm::Latitude_Of_Center.slot],
                                         local_radius_(parm[Parm::Latitude_Of_Center.slot]), 0.1);
    case Kind_::igac: {
      const double r = igac_radius_(parm[Parm::Latitude_Of_Center.slot]);
      if (r <= kTenth_degree) return nullptr;
      return pe_horizon_gcs_circle_setup(a, 0.0, parm[Parm::Longitude_Of_Center.slot],
                                         parm[Parm::Latitude_Of_Center.slot], r, 0.25);
    }
    case Kind_::nzmg:
      return pe_horizon_gcs_circle_setup(a, sph[1], parm[Parm::Longitude_Of_Origin.slot],
                                         parm[Parm::Latitude_Of_Origin.slot], 20 * Common::radians_per_degree, 0.25);
  }
  return nullptr;
}

pe_horizon_t* horizon_pcs_(const Transverse_& z, const double sph[2], const double parm[16]) {
  const double a = sph[0];
  switch (z.kind) {
    case Kind_::gauss_kruger:
      // Both transverse Mercator kinds use the same spherical outline, which goes through the
      // Gauss-Kruger forward routine and not through the row's projection.
      if (sphere_(sph)) return sphere_outline_(sph, parm);
      return project(stepped_outline_(), z.projection, sph, parm);
    case Kind_::complex:
      if (sphere_(sph)) return sphere_outline_(sph, parm);
      return project(traced_box_(80 * Common::radians_per_degree, kDeg89_up_), z.projection, sph, parm);
    case Kind_::cassini: {
      if (sphere_(sph)) {
        const double k = parm[Parm::Scale_Factor.slot], phi0 = parm[Parm::Latitude_Of_Origin.slot];
        // No projecting is needed, because the spherical map fills a rectangle: a quarter turn to
        // either side and a half turn up and down, shifted by the origin latitude. With phi0 = 0,
        // k = 1 and a = 6371000 it is about 10007543 by 20015087 to each side of the origin.
        return box(-Common::half_pi * a * k, (-Common::pi - phi0) * a * k, Common::half_pi * a * k,
                   (Common::pi - phi0) * a * k, PE_HORIZON_REPLICATE_NONE);
      }
      std::vector<Point> lune;
      lune.reserve(3601);
      lune.push_back({0, Common::half_pi});
      // The poles are single points where the two edge meridians meet, so the meridians stop at
      // 89.9 degrees. That makes 1799 points a side and 3601 with the poles and the closing point.
      for (int i = 899; i >= -899; --i) lune.push_back({45 * Common::radians_per_degree, i * kTenth_degree});
      lune.push_back({0, -Common::half_pi});
      for (int i = -899; i <= 899; ++i) lune.push_back({-45 * Common::radians_per_degree, i * kTenth_degree});
      lune.push_back(lune.front());
      return project(ring(lune, 1, PE_HORIZON_REPLICATE_NONE), z.projection, sph, parm);
    }
    case Kind_::local:
      // The circle is already set around the projection's own centre, so false keeps the
      // parameters as they are.
      return project(pe_horizon_pcs_circle_setup(a, 0.0, parm[Parm::Longitude_Of_Center.slot],
                                                 parm[Parm::Latitude_Of_Center.slot], kLocal_ring_, 0.1),
                     z.projection, sph, parm, false);
    case Kind_::igac: {
      const double r = igac_radius_(parm[Parm::Latitude_Of_Center.slot]);
      if (r <= kTenth_degree) return nullptr;
      int done = 0;
      pe_horizon_t* h = project(pe_horizon_pcs_circle_setup(a, 0.0, parm[Parm::Longitude_Of_Center.slot],
                                                            parm[Parm::Latitude_Of_Center.slot], r, 0.25),
                                z.projection, sph, parm, false, &done);
      // project can return a horizon and still report zero through done; such a result is freed
      // and treated as no horizon.
      if (h != nullptr && done == 0) {
        pe_horizon_del(h);
        return nullptr;
      }
      return h;
    }
    case Kind_::nzmg:
      return project(
          pe_horizon_pcs_circle_setup(a, sph[1], parm[Parm::Longitude_Of_Origin.slot],
                                      parm[Parm::Latitude_Of_Origin.slot], 20 * Common::radians_per_degree, 0.25),
          z.projection, sph, parm, false);
  }
  return nullptr;
}

// Unlike a plain |=, this also clears the bits when the condition does not hold. The complement is
// computed as an int, hence the cast back to eight bits.
void set_(pe_pcsinfo_t* info, uint8_t bits, bool on) {
  if (on) {
    info->flags |= bits;
  } else {
    info->flags &= static_cast<uint8_t>(~bits);
  }
}

int info_(const Transverse_& z, pe_pcsinfo_t* info, pe_projcs_t*, const double sph[2], double f,
          const double parm[16]) {
  const bool sphere = sphere_(sph);
  // Local, the IGAC plane and the New Zealand grid overwrite this value below from their own
  // longitude parameter. Dividing by f turns radians into the system's angular unit.
  info->central_meridian = parm[Parm::Central_Meridian.slot] / f;
  switch (z.kind) {
    case Kind_::gauss_kruger:
      // The low hexadecimal digit is the north pole and the high one the south. Digit 6 is
      // location 2 plus geometry 1 shifted by two, a point inside; digit 5 is a point on the
      // boundary. The sphere keeps its poles inside, while the spheroid's band ends at them.
      info->pole_codes = sphere ? 0x66 : 0x55;
      if (sphere) info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
      set_(info, PE_PCSINFO_ENTIRE_WORLD, sphere);
      if (!sphere) info->flags |= PE_PCSINFO_DENSIFICATION_NEEDED;
      info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
      break;
    case Kind_::complex:
      // On the spheroid the complex series stops at 89 degrees, so neither pole is on the map.
      info->pole_codes = sphere ? 0x66 : 0x00;
      set_(info, PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_ENTIRE_WORLD, sphere);
      info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
      break;
    case Kind_::cassini:
      info->pole_codes = sphere ? 0x66 : 0x55;
      set_(info, PE_PCSINFO_ENTIRE_WORLD, sphere);
      info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
      break;
    case Kind_::local: {
      const double phic = parm[Parm::Latitude_Of_Center.slot], alpha = pe_delta(parm[Parm::Azimuth.slot]);
      set_(info, PE_PCSINFO_HORIZON_EDGE_DUPLICATED | PE_PCSINFO_ENTIRE_WORLD, false);
      info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL;
      if (std::fabs(phic) < kPole_margin_) {
        info->pole_codes = 0x00;
      } else if (near_(phic, kPole_margin_)) {
        info->pole_codes = 0x05;
      } else if (phic > 0) {
        info->pole_codes = 0x06;
      } else if (near_(phic, -kPole_margin_)) {
        info->pole_codes = 0x50;
      } else {
        info->pole_codes = 0x60;
      }
      const bool polar = near_(std::fabs(phic), Common::half_pi);
      set_(info, PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL,
           polar || Common::is_negligible(alpha) || near_(std::fabs(alpha), Common::pi));
      // At a pole the direction of the map's vertical comes from the azimuth and not from the
      // centre's longitude. With alpha = 30 degrees the meridian is 150 at the north pole and 30
      // at the south pole.
      if (near_(phic, Common::half_pi)) {
        info->central_meridian = pe_delta(Common::pi - alpha) / f;
      } else if (near_(phic, -Common::half_pi)) {
        info->central_meridian = alpha / f;
      } else {
        info->central_meridian = parm[Parm::Longitude_Of_Center.slot] / f;
      }
      break;
    }
    case Kind_::igac:
      info->pole_codes = 0x00;
      info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
      info->central_meridian = parm[Parm::Longitude_Of_Center.slot] / f;
      break;
    case Kind_::nzmg:
      // The constant is 70 degrees: from there on the 20 degree cap reaches the pole nearer to the
      // origin, and the sign of the latitude tells which pole that is.
      info->pole_codes = std::fabs(parm[Parm::Latitude_Of_Origin.slot]) < 1.2217304763960306 ? 0x00
                         : parm[Parm::Latitude_Of_Origin.slot] > 0                           ? 0x06
                                                                                             : 0x60;
      info->central_meridian = parm[Parm::Longitude_Of_Origin.slot] / f;
      break;
  }
  return 0;
}

int defaults_(const Transverse_& z, pe_parameter_t* out[16]) {
  switch (z.kind) {
    case Kind_::local:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                                 Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Azimuth.code});
    case Kind_::igac:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                                 Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Height.code});
    case Kind_::nzmg:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Longitude_Of_Origin.code,
                                 Parm::Latitude_Of_Origin.code});
    default:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                                 Parm::Central_Meridian.code, Parm::Latitude_Of_Origin.code});
  }
}

int pcsminmax_(const Transverse_& z, pe_projcs_t* projcs, double min[2], double max[2]) {
  // The work is done on a clone, so the caller's system is left as it was; the clone is freed
  // before the result is returned.
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  Setup setup;
  prepare(copy, &setup);
  const double b = Common::half_pi, cut = -2e-10;  // radians; extent_of converts to the unit
  double points[8];
  if (sphere_(setup.sphere)) {
    // Pairs of longitude and latitude. The point at longitude 180 on the equator maps to the top
    // of the sphere's map, and the one just south of it, by cut, to the bottom, since the tear
    // runs along the equator there.
    const double gk[8] = {-b, 0, 2 * b, 0, b, 0, 2 * b, cut};
    const double cassini[8] = {b, 0, 2 * b, 0, -b, 0, 2 * b, cut};
    for (int i = 0; i < 8; ++i) points[i] = z.kind == Kind_::cassini ? cassini[i] : gk[i];
  } else {
    // The spheroid's extremes are the band edges at 45 degrees on the equator and the two poles.
    const double gk[8] = {-b / 2, 0, 0, b, b / 2, 0, 0, -b};
    const double cassini[8] = {b / 2, 0, 0, b, -b / 2, 0, 0, -b};
    for (int i = 0; i < 8; ++i) points[i] = z.kind == Kind_::cassini ? cassini[i] : gk[i];
  }
  const int result = extent_of(copy, points, 4, min, max);
  pe_projcs_del(copy);
  return result;
}

// Transverse_Mercator answers with Gauss_Kruger's routines.
constexpr Transverse_ gauss_kruger_ = {43005, &pe_prj_gauss_kruger_vector, Kind_::gauss_kruger};
constexpr Transverse_ complex_ = {43056, &pe_prj_transverse_mercator_complex_vector, Kind_::complex};
constexpr Transverse_ cassini_ = {43028, &pe_prj_cassini_vector, Kind_::cassini};
constexpr Transverse_ local_ = {43058, &pe_prj_local_vector, Kind_::local};
constexpr Transverse_ igac_ = {43064, &pe_prj_igac_plano_cartesiano_vector, Kind_::igac};
constexpr Transverse_ nzmg_ = {43040, &pe_prj_new_zealand_map_grid_vector, Kind_::nzmg};

// For the other four kinds the vector's extent routine is null, and the domain comes from the
// bounding box of the projected horizon.
constexpr bool has_extent_(const Transverse_& z) { return z.kind == Kind_::gauss_kruger || z.kind == Kind_::cassini; }

// v is a copy, so the Gauss-Kruger vector keeps its own code.
constexpr pe_hzn_vector_t with_code_(pe_hzn_vector_t v, int32_t code) {
  v.code = code;
  return v;
}

}  // namespace

extern "C" {

const pe_hzn_vector_t pe_hzn_gauss_kruger_vector = Routines<Transverse_, gauss_kruger_>::vector();
const pe_hzn_vector_t pe_hzn_transverse_mercator_vector =
    with_code_(Routines<Transverse_, gauss_kruger_>::vector(), 43006);
const pe_hzn_vector_t pe_hzn_transverse_mercator_complex_vector = Routines<Transverse_, complex_>::vector();
const pe_hzn_vector_t pe_hzn_cassini_vector = Routines<Transverse_, cassini_>::vector();
const pe_hzn_vector_t pe_hzn_local_vector = Routines<Transverse_, local_>::vector();
const pe_hzn_vector_t pe_hzn_igac_plano_cartesiano_vector = Routines<Transverse_, igac_>::vector();
const pe_hzn_vector_t pe_hzn_new_zealand_map_grid_vector = Routines<Transverse_, nzmg_>::vector();

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
