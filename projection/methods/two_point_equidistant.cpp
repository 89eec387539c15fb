#include <algorithm>
#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/great_circle.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Two-point equidistant (Two_Point_Equidistant, 43031): true distances
// from two control points, on the sphere of radius a whatever the
// eccentricity. Source: Snyder, "Map Projections - A Working Manual" (USGS
// PP 1395), pp. 145-147, the inverse by the pole of the control points'
// great circle. Coinciding control points are the azimuthal equidistant
// about them; antipodal ones define nothing. No constants: the set-up is
// one distance per call.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

double clamp_(double v) { return std::min(1.0, std::max(-1.0, v)); }

// The control points' angular distance z0 and the azimuth at the first
// towards the second; false when they are antipodal.
struct Setup_ {
  double lambda1, phi1, lambda2, phi2;
  double z0, az12;
};

Setup_ setup_(double a, const double parm[16]) {
  Setup_ s{parm[Parm::Longitude_Of_1st_Point.slot],
           parm[Parm::Latitude_Of_1st_Point.slot],
           parm[Parm::Longitude_Of_2nd_Point.slot],
           parm[Parm::Latitude_Of_2nd_Point.slot],
           0.0,
           0.0};
  double d = 0.0;
  pe_geodesic_distance(a, 0.0, s.lambda1, s.phi1, s.lambda2, s.phi2, &d, &s.az12, nullptr);
  s.z0 = d / a;
  return s;
}

bool antipodal_(const Setup_& s) { return s.z0 == Common::pi || pe_eq(s.z0, Common::pi) != 0; }
bool coincident_(const Setup_& s) { return Common::is_negligible(s.z0); }

// The azimuthal equidistant about the first point, on the sphere of radius a.
int about_first_point_(pe_prj_fwd_rtn routine, double a, const Setup_& s, int n, double* coord, int32_t* ivals,
                       double* dvals) {
  const double sphere[2] = {a, 0.0};
  double parm[16] = {};
  parm[Parm::Central_Meridian.slot] = s.lambda1;
  parm[Parm::Latitude_Of_Origin.slot] = s.phi1;
  return routine(sphere, parm, n, coord, ivals, dvals);
}

double cos_latitude_(double phi) { return phi == Common::half_pi || phi == -Common::half_pi ? 0.0 : std::cos(phi); }

int pe_prj_two_point_equidistant_fwd(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  const double a = sphere[0];
  const Setup_ s = setup_(a, parm);
  if (antipodal_(s)) return 0;
  if (coincident_(s))
    return about_first_point_(pe_prj_azimuthal_equidistant_vector.forward, a, s, n, coord, ivals, dvals);
  if (n <= 0) return 0;
  const double c1 = cos_latitude_(s.phi1), c2 = cos_latitude_(s.phi2);
  const double s1 = std::sin(s.phi1), s2 = std::sin(s.phi2);
  const double k = a / (2.0 * s.z0);
  const double s12 = std::sin(pe_delta(s.lambda2 - s.lambda1));
  const double z0 = s.z0;
  // The arcs to the control points by the haversine form of the great
  // circle distance with the control points' cosines taken once; beyond
  // about 140 degrees, where the arc sine loses precision, by the great
  // circle routine with its antipodal cases.
  const double cos1 = std::cos(s.phi1), cos2 = std::cos(s.phi2);
  auto arc = [a](double lambda, double phi, double cos_phi, double lambda_k, double phi_k, double cos_k) {
    const double h = std::sin((phi_k - phi) / 2.0), k = std::sin(pe_delta(lambda_k - lambda) / 2.0);
    const double haversine = h * h + cos_phi * cos_k * k * k;
    if (haversine < 0.9) return 2.0 * std::asin(std::sqrt(haversine));
    double d = 0.0;
    pe_great_circle_distance(a, lambda, phi, lambda_k, phi_k, &d, nullptr, nullptr);
    return d / a;
  };
  for (int i = 0; i < 2 * n; i += 2) {
    const double lambda = coord[i], phi = coord[i + 1];
    const double cp = std::cos(phi);
    const double z1 = arc(lambda, phi, cp, s.lambda1, s.phi1, cos1), z2 = arc(lambda, phi, cp, s.lambda2, s.phi2, cos2);
    const double p = (z1 - z2 - z0) * (z2 - z1 - z0) * (z1 + z2 - z0) * (z0 + z1 + z2);
    const double side = std::sin(phi) * c1 * c2 * s12 - c1 * s2 * cp * std::sin(pe_delta(lambda - s.lambda1)) +
                        s1 * c2 * cp * std::sin(pe_delta(lambda - s.lambda2));
    const double y = k * std::sqrt(std::fabs(p));
    coord[i] = k * (z1 - z2) * (z1 + z2);
    coord[i + 1] = side >= 0.0 ? y : -y;
  }
  return n;
}

int pe_prj_two_point_equidistant_inv(const double sphere[2], const double parm[16], int n, double* coord,
                                     int32_t* ivals, double* dvals) {
  const double a = sphere[0];
  const Setup_ s = setup_(a, parm);
  if (antipodal_(s)) return 0;
  if (coincident_(s))
    return about_first_point_(pe_prj_azimuthal_equidistant_vector.inverse, a, s, n, coord, ivals, dvals);
  if (n <= 0) return 0;
  const double h = s.z0 / 2.0, t = std::tan(h);
  const double c1 = std::cos(s.phi1), s1 = std::sin(s.phi1), c2 = std::cos(s.phi2), s2 = std::sin(s.phi2);
  // The pole of the great circle through the control points, and the arc
  // from the midpoint of the two points.
  const double sp = clamp_(std::sin(s.az12) * c1);
  const double cp = std::cos(std::asin(sp));
  const double sigma = pe_delta(std::atan2(std::cos(s.az12) * c1, s1) - h);
  const double lambda_p = std::atan2(c1 * s2 * std::cos(s.lambda1) - s1 * c2 * std::cos(s.lambda2),
                                     s1 * c2 * std::sin(s.lambda2) - c1 * s2 * std::sin(s.lambda1));
  for (int i = 0; i < 2 * n; i += 2) {
    const double x = coord[i] / a, y = coord[i + 1] / a;
    const double z1 = std::sqrt((h + x) * (h + x) + y * y);
    const double z2 = std::sqrt((x - h) * (x - h) + y * y);
    const double dc = std::cos(z2) - std::cos(z1), sc = t * (std::cos(z1) + std::cos(z2));
    const double azimuth = std::atan2(dc, sc);
    const double v = clamp_(std::sqrt(dc * dc + sc * sc) / (2.0 * std::sin(h)));
    const double psi = y >= 0.0 ? std::acos(v) : -std::acos(v);
    const double w = azimuth - sigma;
    coord[i + 1] = std::asin(clamp_(sp * std::sin(psi) + cp * v * std::cos(w)));
    coord[i] = pe_delta(std::atan2(v * std::sin(w), sp * v * std::cos(w) - cp * std::sin(psi)) + lambda_p);
  }
  return n;
}

// Parameter checks, in report order.
const Methods::Parameter_check checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},        {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Longitude_Of_1st_Point, PE_ERR_ERROR}, {Parm::Longitude_Of_2nd_Point, PE_ERR_ERROR},
    {Parm::Latitude_Of_1st_Point, PE_ERR_ERROR},  {Parm::Latitude_Of_2nd_Point, PE_ERR_ERROR},
};

int pe_prj_two_point_equidistant_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_two_point_equidistant_vector = {43031,
                                                             "KALDO",
                                                             "10.2.1",
                                                             "Two_Point_Equidistant",
                                                             pe_prj_two_point_equidistant_fwd,
                                                             pe_prj_two_point_equidistant_inv,
                                                             nullptr,
                                                             pe_prj_two_point_equidistant_valid,
                                                             nullptr,
                                                             nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
