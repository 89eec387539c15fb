/*
 * Describes each azimuthal projection by one constant descriptor; the functions take it with the
 * spheroid (a, e2) and the parameters, and branch on its family. The cap radius comes first, from
 * scale, latitude or height. Both horizons and, for several families, the pole codes draw on the
 * same radius functions, so a change there moves them together. Equal-area work on a spheroid sets
 * its cap on the authalic sphere. pcsminmax_ hands four outline points to extent_of or states a
 * square outright. Routines turns the descriptors into the exported vectors.
 */
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/routine_table.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"
#include "projection/objects/spheroid.h"

// Horizons of the azimuthal projections: stereographic (oblique, double,
// polar and on an auxiliary sphere), orthographic, gnomonic, Lambert
// azimuthal equal-area, azimuthal equidistant and the vertical near-side
// perspective. Each valid area is a spherical cap around the projection
// centre: the cap builder gives the geographic horizon, the projected
// circle builder and the projection's forward routine the projected one.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double kDeg75_ = 1.3089969389957472;
constexpr double kDeg179_75_ = 3.1372293304598076;
constexpr double kHalf_degree_ = 0.008726646259971648;
// The point opposite the centre becomes the whole outer circle of this projection, so the cap
// stops 0.0001 degree before it.
constexpr double kAzeq_auxs_radius_ = Common::pi - 0.0001 * Common::radians_per_degree;
constexpr double kOrtho_ring_ = Common::half_pi - 2e-5;
// Both orthographic radii stay short of 90 degrees, where the far side begins; the geographic cap
// is the tighter by 4e-5 radians, about 8 seconds of arc.
constexpr double kOrtho_cap_ = Common::half_pi - 6e-5;
constexpr double kPolar_limit_ = Common::half_pi - 2e-7;  // the geographic box
// The projected ring's: kept as it stands, one unit in the last place below
// kPolar_limit_.
constexpr double kPolar_ring_ = 1.5707961267948964;

bool azimuthal_sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

enum class Family_ {
  stereographic,
  double_stereographic,
  polar_north,
  polar_south,
  orthographic,
  gnomonic,
  laea,
  azeq,
  perspective
};

struct Azimuthal_ {
  int32_t code;
  const pe_prj_vector_t* projection;
  Family_ family;
  bool auxiliary;                 // an auxiliary-sphere form
  const struct Azimuthal_* base;  // the info routine's, for the auxiliary-sphere forms
};

// These three families keep their centre in the Of_Center slots, the others in Central_Meridian
// and, apart from the two polar stereographic ones, Latitude_Of_Origin. The lists in defaults_
// have to agree with this choice.
bool takes_center_(Family_ f) {
  return f == Family_::orthographic || f == Family_::gnomonic || f == Family_::perspective;
}
double centre_lon_(const Azimuthal_& z, const double parm[16]) {
  return parm[takes_center_(z.family) ? Parm::Longitude_Of_Center.slot : Parm::Central_Meridian.slot];
}
int lat_slot_(const Azimuthal_& z) {
  return takes_center_(z.family) ? Parm::Latitude_Of_Center.slot : Parm::Latitude_Of_Origin.slot;
}

double clamp_(double r, double lo, double hi) { return r < lo ? lo : r > hi ? hi : r; }

// The cap shrinks as the scale factor grows: k = 1 gives 180 - 45 = 135 degrees, k = 2 gives 90.
// The clamp takes over above k of about 3.98 and below about 0.022.
double azimuthal_scale_radius_(double k) {
  return clamp_(Common::pi - Common::pi / 4 * k, Common::radians_per_degree, kDeg179);
}

// The scale factor at the pole of a polar stereographic projection whose
// standard parallel is phi1.
double polar_scale_(const double sph[2], double phi1, bool north) {
  const double s = std::sin(phi1);
  if (azimuthal_sphere_(sph))
    return north ? (std::cos(Common::half_pi - phi1) + 1) / 2 : (std::cos(-Common::half_pi - phi1) + 1) / 2;
  // The textbook form divides cos phi1 by tan(pi/4 - phi1/2), which is 0/0 at the pole; that
  // quotient equals 1 + s and is written so. With phi1 at the pole the factors cancel to a scale
  // of 1.
  const double e2 = sph[1], e = std::sqrt(e2);
  const double c = std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
  const double w = 1 - e2 * s * s;
  if (north) return (1 + s) / 2 * c * std::sqrt(std::pow((1 - e * s) / (1 + e * s), e) / w);
  return (1 - s) / 2 * c * std::sqrt(std::pow((1 + e * s) / (1 - e * s), e) / w);
}

double polar_radius_(const double sph[2], double phi1, bool north) {
  // A scale between 0 and 1 leaves 135 to 180 degrees, so only the upper end needs a limit. On a
  // sphere phi1 = 60 degrees north gives a scale of 0.933 and a radius of about 138 degrees.
  const double r = Common::pi - Common::pi / 4 * polar_scale_(sph, phi1, north);
  return r > kDeg179 ? kDeg179 : r;
}

double ortho_radius_(double phi) {
  const double a = std::fabs(phi);
  // Slightly off the equator the full cap could reach just past the nearer pole. Taking the
  // latitude off holds the edge 6e-5 short of it: at 0.25 degree the radius is about 89.747
  // degrees and the edge lies at 89.997. From half a degree on the pole is well inside and the
  // full cap serves.
  if (a > 0.0 && a < kHalf_degree_) return Common::half_pi - a - 5.9999999999999995e-05;
  return kOrtho_cap_;
}

double equidistant_radius_(const double sph[2], double phi0) {
  if (azimuthal_sphere_(sph)) return kDeg179_75_;
  // 1 - sqrt(1 - e2) is the flattening f, so the radius loses pi * f on the equator and almost
  // nothing at a pole, besides the quarter degree. For f = 1/298.257 that makes 179.15 degrees on
  // the equator and 179.75 at the pole.
  return Common::pi * (1 - std::cos(phi0) * (1 - std::sqrt(1 - sph[1]))) - kQuarter_degree;
}

// The cap radius seen from the perspective point at height h above the
// centre latitude phic; NaN for a point below the surface.
double perspective_radius_(const double sph[2], double h, double phic) {
  const double a = sph[0], e2 = sph[1];
  double p = h / a + 1;
  if (!azimuthal_sphere_(sph)) {
    const double n = a / pe_w(e2, phic), d = h + n;
    double phi = phic;
    // d runs along the normal from the polar axis to the viewpoint, but p needs the distance from
    // the spheroid's centre, d * cos(phic) / cos(phi), where phi is the viewpoint's geocentric
    // latitude. That latitude depends on the same distance, so it is iterated from phic until it
    // moves by no more than 1e-15. A NaN ends the loop at once.
    for (int i = 0; i < 100; ++i) {
      const double next =
          phic - std::asin(e2 * n * std::sin(phic) * std::cos(phic) / ((std::cos(phic) / std::cos(phi)) * d));
      const bool done = std::fabs(next - phi) <= 1e-15;
      phi = next;
      if (done || std::isnan(phi)) break;
    }
    // At a pole the quotient of two cosines near 0 carries no information, so d / a is used
    // directly.
    p = std::fabs(std::cos(phi)) <= Common::negligible ? d / a : d * (std::cos(phic) / std::cos(phi)) / a;
  }
  // acos(1 / p) is the angle at which the line of sight touches the sphere: a height of one radius
  // gives p = 2 and 60 degrees. The margin taken off is 1e-5 radians there and fades to nothing at
  // the surface, so a low viewpoint still gets a positive radius.
  return std::acos(1 / p) - 100 * (1 - 1 / p) * 2e-7;
}

bool authalic_(const Azimuthal_& z, const double sph[2], const double parm[16]) {
  return z.auxiliary && !azimuthal_sphere_(sph) && code_of(parm[Parm::Auxiliary_Sphere_Type.slot]) == 3;
}

// Turns the latitude of every point back from authalic to geodetic.
pe_horizon_t* to_geodetic_(pe_horizon_t* h, double e2, const double constants[18]) {
  if (h == nullptr) return nullptr;
  // The first element's nump counts the parts of the whole array. The callers fill the constants
  // with 3 as the last argument before they come here.
  for (int r = 0; r < h[0].nump; ++r)
    for (int i = 0; i < h[r].size; ++i)
      h[r].coord[2 * i + 1] = pe_beta_to_phi_wconst(e2, h[r].coord[2 * i + 1], constants);
  return h;
}

bool polar_centre_(double phi0) { return Common::half_pi - std::fabs(phi0) < kHorizon_delta; }

// Around a pole the edge of a nearly world-wide cap is one parallel, so a latitude band replaces
// the circle. Only the sign of phi0 counts. The limit has to be authalic when the caller turns the
// result back to geodetic.
pe_horizon_t* polar_box_(double phi0, double limit) {
  if (phi0 > 0) return box(-kWide_turn, -limit, kWide_turn, Common::half_pi, PE_HORIZON_REPLICATE_NONE);
  return box(-kWide_turn, -Common::half_pi, kWide_turn, limit, PE_HORIZON_REPLICATE_NONE);
}

// The parallel just short of the pole opposite a polar centre.
pe_horizon_t* polar_ring_(double phi0) {
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 1441);
  if (h == nullptr) return nullptr;
  const bool north = phi0 >= 0;
  // A north centre runs west from pi, a south one east from -pi, in 1440 quarter-degree steps. The
  // closing point is copied from the first, so rounding in the running sum cannot leave the ring
  // open.
  double x = north ? Common::pi : -Common::pi;
  for (int i = 0; i < 1440; ++i) {
    h->coord[2 * i] = x;
    h->coord[2 * i + 1] = north ? -kPolar_ring_ : kPolar_ring_;
    x += north ? -kQuarter_degree : kQuarter_degree;
  }
  h->coord[2880] = h->coord[0];
  h->coord[2881] = h->coord[1];
  return h;
}

// Cap radius and boundary steps of the geographic and projected horizons.
struct Cap_ {
  double radius, gcs_step, pcs_radius, pcs_step;
};

// phi is the centre latitude in the sense the cap is built in, authalic where the caller has
// converted it. The polar stereographic families get zeros, since both horizon functions deal with
// them before asking for a cap.
Cap_ cap_of_(const Azimuthal_& z, const double sph[2], const double parm[16], double phi) {
  switch (z.family) {
    case Family_::stereographic:
    case Family_::double_stereographic: {
      const double r = azimuthal_scale_radius_(parm[Parm::Scale_Factor.slot]);
      return {r, 0.25, r, 0.25};
    }
    case Family_::orthographic:
      return {ortho_radius_(phi), 0.1, z.auxiliary ? ortho_radius_(phi) : kOrtho_ring_, 0.1};
    case Family_::gnomonic:
      return {kDeg75_, 0.25, kDeg75_, 0.25};
    case Family_::laea:
      return {kDeg179_75_, 0.25, kDeg179_75_, 0.25};
    case Family_::azeq: {
      const double r = z.auxiliary ? kAzeq_auxs_radius_ : equidistant_radius_(sph, parm[Parm::Latitude_Of_Origin.slot]);
      return {r, 0.25, r, 0.25};
    }
    case Family_::perspective: {
      const double r = perspective_radius_(sph, parm[Parm::Height.slot], parm[Parm::Latitude_Of_Center.slot]);
      return {r, 0.1, r, 0.1};
    }
    default:
      return {0, 0, 0, 0};
  }
}

bool polar_family_(const Azimuthal_& z) { return z.family == Family_::laea || z.family == Family_::azeq; }

pe_horizon_t* horizon_gcs_(const Azimuthal_& z, const double sph[2], const double parm[16]) {
  const double a = sph[0], e2 = sph[1];
  if (z.family == Family_::polar_north || z.family == Family_::polar_south) {
    const bool north = z.family == Family_::polar_north;
    return pe_horizon_gcs_circle_setup(a, e2, parm[Parm::Central_Meridian.slot],
                                       north ? Common::half_pi : -Common::half_pi,
                                       polar_radius_(sph, parm[Parm::Standard_Parallel_1.slot], north), 0.25);
  }
  // The negated comparison turns away a NaN height as well.
  if (z.family == Family_::perspective && !(parm[Parm::Height.slot] > Common::negligible)) return nullptr;
  const double lon = centre_lon_(z, parm), phi = parm[lat_slot_(z)];
  // The geodetic cap, or the cap on the authalic sphere turned back.
  const bool authalic =
      authalic_(z, sph, parm) || (z.family == Family_::laea && !z.auxiliary && !azimuthal_sphere_(sph));
  double constants[18] = {};
  double centre = phi, limit = kPolar_limit_;
  if (authalic) {
    pe_beta_authalic_constants(e2, constants, 3);
    centre = pe_phi_to_beta_wconst(e2, phi, constants);
    // The limit is converted along with the centre, so that to_geodetic_ brings the band's edge
    // back to kPolar_limit_ and not to a shifted parallel.
    limit = pe_phi_to_beta_wconst(e2, kPolar_limit_, constants);
  }
  pe_horizon_t* h = nullptr;
  const bool polar = z.auxiliary ? std::fabs(centre) > limit : polar_centre_(phi);
  if (polar_family_(z) && polar) {
    h = polar_box_(phi, limit);
  } else {
    // Drawn with e2 = 0 because the radius is an angle on a sphere; the spheroid enters only
    // through the centre and the turning back.
    h = pe_horizon_gcs_circle_setup(a, 0.0, lon, centre, cap_of_(z, sph, parm, centre).radius,
                                    cap_of_(z, sph, parm, centre).gcs_step);
  }
  return authalic ? to_geodetic_(h, e2, constants) : h;
}

pe_horizon_t* polar_stereographic_pcs_(const double sph[2], const double parm[16], bool north) {
  const double a = sph[0], e2 = sph[1];
  const double k0 = polar_scale_(sph, parm[Parm::Standard_Parallel_1.slot], north),
               r = polar_radius_(sph, parm[Parm::Standard_Parallel_1.slot], north);
  // r is the edge's distance from the pole. On a sphere of radius 1 with k0 = 1 and r = 135
  // degrees, rho is 2 tan 67.5 = 4.83. A spheroid takes the conformal latitude of the edge and the
  // constant c instead. The northern formula serves both poles, because only the distance from the
  // pole matters.
  double rho = 2 * a * k0 * std::tan(r / 2);
  if (!azimuthal_sphere_(sph)) {
    const double e = std::sqrt(e2);
    const double c = std::sqrt(std::pow(1 + e, 1 + e) * std::pow(1 - e, 1 - e));
    const double chi = pe_phi_to_chi(e2, Common::half_pi - r);
    rho = 2 * a * k0 * std::tan((Common::half_pi - chi) / 2) / c;
  }
  pe_horizon_t* h = single(PE_HORIZON_POLYGON, 1, PE_HORIZON_REPLICATE_NONE, 1441);
  if (h == nullptr) return nullptr;
  double t = 0;
  for (int i = 0; i < 1440; ++i) {
    // The ring is written straight in the plane, clockwise around (0, 0), without the forward
    // routine. A full circle is the same for any central meridian, so that parameter is not
    // needed.
    h->coord[2 * i] = rho * std::cos(t);
    h->coord[2 * i + 1] = -rho * std::sin(t);
    t += kQuarter_degree;
  }
  h->coord[2880] = h->coord[0];
  h->coord[2881] = h->coord[1];
  return h;
}

pe_horizon_t* horizon_pcs_(const Azimuthal_& z, const double sph_in[2], const double parm_in[16]) {
  double sph[2] = {sph_in[0], sph_in[1]};
  double parm[16];
  for (int i = 0; i < 16; ++i) parm[i] = parm_in[i];
  if (z.family == Family_::polar_north || z.family == Family_::polar_south)
    return polar_stereographic_pcs_(sph, parm, z.family == Family_::polar_north);
  if (z.family == Family_::perspective && !(parm[Parm::Height.slot] > Common::negligible)) return nullptr;
  const double a = sph[0], e2 = sph[1];
  const int slot = lat_slot_(z);
  double phi = parm[slot];
  double forward_sphere[2] = {sph[0], sph[1]};
  if (authalic_(z, sph, parm)) {
    // The forward routine is now given a sphere of authalic radius with an authalic centre, and
    // with e2 = 0 nothing is left to convert a second time. The circle's latitudes therefore stay
    // authalic up to the projection.
    phi = pe_phi_to_beta(e2, phi);
    parm[slot] = phi;
    parm[Parm::Auxiliary_Sphere_Type.slot] = 0;
    forward_sphere[0] = pe_auth_r(a, e2);
    forward_sphere[1] = 0;
  }
  const bool laea_on_spheroid = z.family == Family_::laea && !z.auxiliary && !azimuthal_sphere_(sph);
  // Unlike the auxiliary form, this one leaves the geodetic centre in parm and gives the forward
  // routine the spheroid. Only the circle is authalic, and its points have to be turned back
  // before they are projected.
  if (laea_on_spheroid) phi = pe_phi_to_beta(e2, phi);
  pe_horizon_t* h = nullptr;
  if (polar_family_(z) && polar_centre_(phi)) {
    h = polar_ring_(phi);
  } else {
    const Cap_ cap = cap_of_(z, sph, parm, phi);
    h = pe_horizon_pcs_circle_setup(a, 0.0, centre_lon_(z, parm), phi, cap.pcs_radius, cap.pcs_step);
  }
  if (h == nullptr) return nullptr;
  if (laea_on_spheroid) {
    double constants[18] = {};
    pe_beta_authalic_constants(e2, constants, 3);
    to_geodetic_(h, e2, constants);
  }
  if (z.family == Family_::double_stereographic)
    for (int i = 0; i < h->size; ++i) h->coord[2 * i] = pe_delta(h->coord[2 * i]);
  return project(h, z.projection, forward_sphere, parm, false);
}

// Pole byte of a cap that stops short of the poles by f, around latitude
// phi0.
uint8_t small_cap_poles_(double f, double phi0) {
  // The low hex digit stands for the north pole, the high one for the south: 0 outside the cap, 5
  // on its edge, 6 inside. A centre moved f away from the equator puts the edge on the nearer
  // pole. With f = 30 degrees, a centre at 20 north gives 0x00, at 30 gives 0x05 and at 45 gives
  // 0x06.
  const double p = std::fabs(phi0);
  const bool north = phi0 > 0;
  if (p < f) return 0x00;
  if (pe_eq(p, f)) return north ? 0x05 : 0x50;
  return north ? 0x06 : 0x60;
}

// Pole byte of a cap of radius r around latitude phi0.
uint8_t cap_poles_(double r, double phi0) {
  const double p = std::fabs(phi0);
  const bool north = phi0 > 0;
  if (r > Common::half_pi) {
    // A cap wider than a hemisphere holds the nearer pole anyway, and the farther one as long as
    // |phi0| is below c. For r = 135 degrees c is 45: a centre at 30 north gives 0x66, at 45 gives
    // 0x56 and at 60 gives 0x06.
    const double c = r - Common::half_pi;
    if (p < c) return 0x66;
    if (pe_eq(p, c)) return north ? 0x56 : 0x65;
    return north ? 0x06 : 0x60;
  }
  if (pe_eq(r, Common::half_pi)) {
    if (p <= Common::negligible) return 0x55;
    return north ? 0x06 : 0x60;
  }
  return small_cap_poles_(Common::half_pi - r, phi0);
}

int info_(const Azimuthal_& z, pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double angfactor,
          const double parm[16]) {
  // An auxiliary-sphere form answers as its plain form does; the base of a plain form is null, so
  // this goes one level deep.
  if (z.base != nullptr) return info_(*z.base, info, projcs, sph, angfactor, parm);
  const uint8_t kWorld = PE_PCSINFO_ENTIRE_WORLD;
  const double phi0 = parm[lat_slot_(z)];
  // This radius ends kHorizon_delta before the opposite pole, which cap_poles_ then finds outside
  // the cap. The polar stereographic cases use neither phi0 nor this value.
  const double polar = (Common::pi - kHorizon_delta) - (Common::half_pi - std::fabs(phi0));
  switch (z.family) {
    case Family_::stereographic:
    case Family_::double_stereographic:
      info->pole_codes = cap_poles_(azimuthal_scale_radius_(parm[Parm::Scale_Factor.slot]), phi0);
      info->flags &= static_cast<uint8_t>(~kWorld);
      break;
    case Family_::polar_north:
      info->pole_codes = 0x06;
      break;
    case Family_::polar_south:
      info->pole_codes = 0x60;
      break;
    case Family_::orthographic:
    case Family_::gnomonic:
      info->pole_codes = small_cap_poles_(1.9999999999999998e-05, phi0);
      info->flags &= static_cast<uint8_t>(~kWorld);
      break;
    case Family_::laea:
      info->pole_codes = cap_poles_(polar_centre_(phi0) ? polar : kDeg179_75_, phi0);
      info->flags |= kWorld;
      break;
    case Family_::azeq: {
      const double r = equidistant_radius_(sph, phi0);
      info->pole_codes = cap_poles_(polar_centre_(phi0) ? polar : r, phi0);
      // On the equator a flattening of 1/298.257 leaves 179.15 degrees and sets the flag; beyond
      // about 1/240 the radius drops under 179 there and the flag stays as it came in.
      if (polar_centre_(phi0) || r > kDeg179) info->flags |= kWorld;
      break;
    }
    case Family_::perspective: {
      const double r = perspective_radius_(sph, parm[Parm::Height.slot], phi0);
      // Below the surface there is no cap and no pole on the map.
      info->pole_codes = std::isnan(r) ? 0x00 : small_cap_poles_(Common::half_pi - r, phi0);
      info->flags &= static_cast<uint8_t>(~kWorld);
      break;
    }
  }
  // Bits are changed on top of what info already holds, so its flags need a value before the call.
  // The polar stereographic cases leave the entire-world bit as they found it.
  info->flags |= PE_PCSINFO_HORIZON_CONVEX_HULL | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  info->flags &= static_cast<uint8_t>(~PE_PCSINFO_HORIZON_EDGE_DUPLICATED);
  info->central_meridian = centre_lon_(z, parm) / angfactor;
  return 0;
}

int defaults_(const Azimuthal_& z, pe_parameter_t* out[16]) {
  const int32_t aux = z.auxiliary ? Parm::Auxiliary_Sphere_Type.code : 0;
  switch (z.family) {
    case Family_::stereographic:
    case Family_::double_stereographic:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                                 Parm::Scale_Factor.code, Parm::Latitude_Of_Origin.code, aux});
    case Family_::polar_north:
    case Family_::polar_south:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                                 Parm::Standard_Parallel_1.code});
    case Family_::orthographic:
    case Family_::gnomonic:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Longitude_Of_Center.code,
                                 Parm::Latitude_Of_Center.code, aux});
    case Family_::laea:
    case Family_::azeq:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                                 Parm::Latitude_Of_Origin.code, aux});
    case Family_::perspective:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Longitude_Of_Center.code,
                                 Parm::Latitude_Of_Center.code, Parm::Height.code});
  }
  return 0;
}

// The square of half-side 2r (equal-area) or pi r (equidistant) around the
// false origin, r the radius of the auxiliary sphere.
int auxiliary_square_(pe_projcs_t* projcs, double factor, double min[2], double max[2]) {
  if (projcs == nullptr) return 0;
  const pe_spheroid_t* spheroid = pe_datum_spheroid(pe_geogcs_datum(pe_projcs_geogcs(projcs)));
  const double a = pe_spheroid_axis(spheroid), f = pe_spheroid_flattening(spheroid);
  pe_parameter_t* const* parameters = pe_projcs_parameters_ptr(projcs);
  const int type = parameters[Parm::Auxiliary_Sphere_Type.slot] != nullptr
                       ? static_cast<int>(pe_parameter_value(parameters[Parm::Auxiliary_Sphere_Type.slot]))
                       : 0;
  // Type 1 takes the semi-minor axis, types 2 and 3 the authalic radius, and other values or a
  // missing parameter the semi-major axis.
  double r = a;
  if (type == 1) r = (1 - f) * a;
  if (type == 2 || type == 3) r = pe_auth_r(a, (2 - f) * f);
  // r is in the unit of the axis and is divided into the projected unit, while the false origin is
  // added unscaled. With r = 6371000, factor 2 and a unit of 0.3048, b is about 41804462.
  const double b = factor * r / pe_linunit_factor(pe_projcs_unit(projcs));
  const double fe =
      parameters[Parm::False_Easting.slot] != nullptr ? pe_parameter_value(parameters[Parm::False_Easting.slot]) : 0.0;
  const double fn = parameters[Parm::False_Northing.slot] != nullptr
                        ? pe_parameter_value(parameters[Parm::False_Northing.slot])
                        : 0.0;
  min[0] = fe - b;
  min[1] = fn - b;
  max[0] = fe + b;
  max[1] = fn + b;
  return 1;
}

int pcsminmax_(const Azimuthal_& z, pe_projcs_t* projcs, double min[2], double max[2]) {
  if (z.auxiliary && z.family == Family_::laea) return auxiliary_square_(projcs, 2.0, min, max);
  if (z.auxiliary && z.family == Family_::azeq) return auxiliary_square_(projcs, Common::pi, min, max);
  const bool on_10 = takes_center_(z.family);
  pe_projcs_t* copy = nullptr;
  if (on_10) {
    copy = clone_centred(projcs, {10, 11});
  } else if (z.auxiliary) {
    copy = clone_centred(projcs, {2, 6});
  } else {
    copy = clone_centred(projcs);
  }
  if (copy == nullptr) return 0;
  Setup setup;
  // The setup is read from the copy, not from projcs, because the points below are laid out around
  // longitude 0. The copy belongs to this function and lives until extent_of has used it.
  prepare(copy, &setup);
  const double e2 = setup.sphere[1];
  const double* parm = setup.parm;
  const bool type3 = !azimuthal_sphere_(setup.sphere) &&
                     pe_projcs_parameters_ptr(copy)[Parm::Auxiliary_Sphere_Type.slot] != nullptr &&
                     code_of(pe_parameter_value(pe_projcs_parameters_ptr(copy)[Parm::Auxiliary_Sphere_Type.slot])) == 3;
  double points[8] = {};
  auto four = [&points](double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3) {
    const double p[8] = {x0, y0, x1, y1, x2, y2, x3, y3};
    for (int i = 0; i < 8; ++i) points[i] = p[i];
  };
  switch (z.family) {
    case Family_::polar_north:
    case Family_::polar_south: {
      const bool north = z.family == Family_::polar_north;
      const double r =
          Common::pi - Common::pi / 4 * polar_scale_(setup.sphere, parm[Parm::Standard_Parallel_1.slot], north);
      // y is the latitude of the cap's edge, held within 89 degrees of the equator: phi1 at the
      // north pole gives r = 135 degrees and y = -45. Four longitudes a quarter turn apart then
      // reach the extremes of the circle in x and y.
      double y = r > kDeg179                      ? -89 * Common::radians_per_degree
                 : r < Common::radians_per_degree ? 89 * Common::radians_per_degree
                                                  : Common::half_pi - r;
      if (!north)
        y = r > kDeg179                      ? 89 * Common::radians_per_degree
            : r < Common::radians_per_degree ? -89 * Common::radians_per_degree
                                             : r - Common::half_pi;
      four(0, y, Common::half_pi, y, -Common::half_pi, y, Common::pi, y);
      break;
    }
    case Family_::stereographic: {  // the auxiliary-sphere form
      const double r = azimuthal_scale_radius_(parm[Parm::Scale_Factor.slot]);
      // A cap wider than a hemisphere runs over the poles: with r = 135 degrees the point due
      // north lies at latitude 45 on the opposite meridian, hence pi - r here and pi in ln. For
      // type 3 the latitude is authalic and is made geodetic before it is handed on.
      double d = r <= Common::half_pi ? r : Common::pi - r;
      if (type3) d = pe_beta_to_phi(e2, d);
      const double ln = r > Common::half_pi ? Common::pi : 0.0;
      four(-r, 0, ln, d, r, 0, ln, -d);
      break;
    }
    case Family_::orthographic:
      four(-Common::half_pi, 0, 0, Common::half_pi, Common::half_pi, 0, 0, -Common::half_pi);
      break;
    case Family_::gnomonic: {
      // Just the two points off the equator need the type 3 conversion, since latitude 0 is the
      // same in both kinds.
      const double l = z.auxiliary && type3 ? pe_beta_to_phi(e2, kDeg75_) : kDeg75_;
      four(-kDeg75_, 0, 0, l, kDeg75_, 0, 0, -l);
      break;
    }
    case Family_::laea: {
      const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
      if (polar_centre_(phi0)) {
        const double y = phi0 >= 0 ? -kPolar_ring_ : kPolar_ring_;
        four(0, y, Common::half_pi, y, Common::pi, y, -Common::half_pi, y);
      } else {
        double constants[18] = {};
        const bool spheroid = !azimuthal_sphere_(setup.sphere);
        if (spheroid) pe_beta_authalic_constants(e2, constants, 3);
        const double centre = spheroid ? pe_phi_to_beta_wconst(e2, phi0, constants) : phi0;
        const double azimuths[4] = {0, Common::half_pi, Common::pi, -Common::half_pi};
        for (int i = 0; i < 4; ++i) {
          // The extremes are found by going 179.75 degrees from the centre north, east, south and
          // west. On a sphere of radius 1 a length equals its angle. Start and end are authalic on
          // a spheroid, so the end latitude is turned back afterwards.
          pe_geodesic_coordinate(1, 0, 0, centre, kDeg179_75_, azimuths[i], &points[2 * i], &points[2 * i + 1]);
          if (spheroid) points[2 * i + 1] = pe_beta_to_phi_wconst(e2, points[2 * i + 1], constants);
        }
      }
      break;
    }
    default:
      break;
  }
  const int result = extent_of(copy, points, 4, min, max);
  pe_projcs_del(copy);
  return result;
}

// Keep this in step with the switch in pcsminmax_: the families that end in its default case are
// turned down here, except the auxiliary equidistant form, which has returned its square before
// the switch.
constexpr bool has_extent_(const Azimuthal_& z) {
  if (z.auxiliary) return true;
  return z.family != Family_::stereographic && z.family != Family_::double_stereographic && z.family != Family_::azeq &&
         z.family != Family_::perspective;
}

using F = Family_;
// An auxiliary-sphere descriptor takes the address of its plain one, so the plain one has to be
// declared first.
constexpr Azimuthal_ stereographic_ = {43026, &pe_prj_stereographic_vector, F::stereographic, false, nullptr};
constexpr Azimuthal_ double_stereographic_ = {43038, &pe_prj_double_stereographic_vector, F::double_stereographic,
                                              false, nullptr};
constexpr Azimuthal_ stereographic_auxs_ = {43126, &pe_prj_stereographic_auxs_vector, F::stereographic, true,
                                            &stereographic_};
constexpr Azimuthal_ stereographic_north_pole_ = {43050, &pe_prj_stereographic_north_pole_vector, F::polar_north, false,
                                                  nullptr};
constexpr Azimuthal_ stereographic_south_pole_ = {43051, &pe_prj_stereographic_south_pole_vector, F::polar_south, false,
                                                  nullptr};
constexpr Azimuthal_ orthographic_ = {43041, &pe_prj_orthographic_vector, F::orthographic, false, nullptr};
constexpr Azimuthal_ orthographic_auxs_ = {43141, &pe_prj_orthographic_auxs_vector, F::orthographic, true,
                                           &orthographic_};
constexpr Azimuthal_ gnomonic_ = {43047, &pe_prj_gnomonic_vector, F::gnomonic, false, nullptr};
constexpr Azimuthal_ gnomonic_auxs_ = {43147, &pe_prj_gnomonic_auxs_vector, F::gnomonic, true, &gnomonic_};
constexpr Azimuthal_ laea_ = {43033, &pe_prj_lambert_azimuthal_eqarea_vector, F::laea, false, nullptr};
constexpr Azimuthal_ laea_auxs_ = {43133, &pe_prj_lambert_azimuthal_eqarea_auxs_vector, F::laea, true, &laea_};
constexpr Azimuthal_ azeq_ = {43032, &pe_prj_azimuthal_equidistant_vector, F::azeq, false, nullptr};
constexpr Azimuthal_ azeq_auxs_ = {43132, &pe_prj_azimuthal_equidistant_auxs_vector, F::azeq, true, &azeq_};
constexpr Azimuthal_ perspective_ = {43049, &pe_prj_vertical_near_side_perspective_vector, F::perspective, false,
                                     nullptr};

}  // namespace

extern "C" {

// Constants at namespace scope are internal by default, and the braces of extern "C" do not change
// that; other sources can link to these only if an extern declaration comes before the definition.
const pe_hzn_vector_t pe_hzn_stereographic_vector = Routines<Azimuthal_, stereographic_>::vector();
const pe_hzn_vector_t pe_hzn_double_stereographic_vector = Routines<Azimuthal_, double_stereographic_>::vector();
const pe_hzn_vector_t pe_hzn_stereographic_auxs_vector = Routines<Azimuthal_, stereographic_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_stereographic_north_pole_vector =
    Routines<Azimuthal_, stereographic_north_pole_>::vector();
const pe_hzn_vector_t pe_hzn_stereographic_south_pole_vector =
    Routines<Azimuthal_, stereographic_south_pole_>::vector();
const pe_hzn_vector_t pe_hzn_orthographic_vector = Routines<Azimuthal_, orthographic_>::vector();
const pe_hzn_vector_t pe_hzn_orthographic_auxs_vector = Routines<Azimuthal_, orthographic_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_gnomonic_vector = Routines<Azimuthal_, gnomonic_>::vector();
const pe_hzn_vector_t pe_hzn_gnomonic_auxs_vector = Routines<Azimuthal_, gnomonic_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_lambert_azimuthal_eqarea_vector = Routines<Azimuthal_, laea_>::vector();
const pe_hzn_vector_t pe_hzn_lambert_azimuthal_eqarea_auxs_vector = Routines<Azimuthal_, laea_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_azimuthal_equidistant_vector = Routines<Azimuthal_, azeq_>::vector();
const pe_hzn_vector_t pe_hzn_azimuthal_equidistant_auxs_vector = Routines<Azimuthal_, azeq_auxs_>::vector();
const pe_hzn_vector_t pe_hzn_vertical_near_side_perspective_vector = Routines<Azimuthal_, perspective_>::vector();

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
