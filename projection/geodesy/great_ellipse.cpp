#include "projection/geodesy/great_ellipse.h"

#include <cmath>
#include <utility>

#include "common/numeric_constants.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/lines_internal.h"
#include "projection/geodesy/utilities.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Eccentricity squared of the section of a plane whose geocentric
// inclination to the equator is `inclination` (1 - w^2, formed for accuracy).
double section_e2_(double e2, double inclination) {
  const double vertex = pe_phi_to_eta(e2, pe_phig_to_phi(e2, inclination));
  const double d = 1 - pe_w(e2, vertex);
  return d * (2 - d);
}

void cartesian_(double e2, double lat, double lon, double v[3]) {
  pe_curv_to_cart(1, e2, lat, lon, 0, &v[0], &v[1], &v[2]);
}

double unit_arc_(double lon1, double lat1, double lon2, double lat2) {
  double d;
  pe_great_circle_distance(1, lon1, lat1, lon2, lat2, &d, nullptr, nullptr);
  return d;
}

// Spheroid azimuth from the azimuth on the sphere of geocentric latitudes.
double tilt_(double lat, double phig, double beta) {
  return std::atan2(std::cos(lat - phig) * std::sin(beta), std::cos(beta));
}

// Length along the ellipse between the two points (lon in -pi .. pi,
// eastwards from point 1) of the plane through them and the centre.
double section_length_(double a, double e2, double lon1, double lat1, double psi1, double lon2, double lat2,
                       double psi2) {
  double p1[3], p2[3], n[3];
  cartesian_(e2, lat1, lon1, p1);
  cartesian_(e2, lat2, lon2, p2);
  pe_vector3d_cross_product(p1, p2, n);
  const double eg2 = section_e2_(e2, std::acos(n[2] / pe_vector3d_magnitude(n)));
  // Arcs are measured from the node (equator crossing) nearer to point 1,
  // or from the other one when that one lies between the points.
  const double theta = std::atan2(-n[1], -n[0]);
  const double node_a = pe_delta(theta - Common::half_pi), node_b = pe_delta(theta + Common::half_pi);
  double node = std::fabs(pe_delta(lon1 - node_b)) < std::fabs(pe_delta(lon1 - node_a)) ? node_b : node_a;
  double s1 = unit_arc_(node, 0, lon1, psi1), s2 = unit_arc_(node, 0, lon2, psi2);
  if (s1 + s2 > Common::pi) {
    node = pe_delta(node + Common::pi);
    s1 = unit_arc_(node, 0, lon1, psi1);
    s2 = unit_arc_(node, 0, lon2, psi2);
  }
  if (lat1 < 0) s1 = -s1;
  if (lat2 < 0) s2 = -s2;
  return std::fabs(pe_q(a, eg2, pe_phig_to_phi(eg2, s2)) - pe_q(a, eg2, pe_phig_to_phi(eg2, s1)));
}

// The point at arc length t from the node along the section whose node
// azimuth (on the sphere of geocentric latitudes) is node_az.
void from_node_(double a, double e2, double eg2, double node_lon, double node_lat, double node_az, double t,
                double* lon2, double* lat2) {
  const double mu = t / pe_q90(a, eg2) * Common::half_pi;
  const double angle = pe_phi_to_phig(eg2, pe_mu_to_phi(eg2, mu));
  double lon, psi;
  pe_great_circle_coordinate(1, node_lon, node_lat, angle, node_az, &lon, &psi);
  pe_put_(lon2, lon);
  pe_put_(lat2, pe_phig_to_phi(e2, psi));
}

}  // namespace

extern "C" {

void pe_great_elliptic_distance(double a, double e2, double lon1, double lat1, double lon2, double lat2, double* dist,
                                double* az12, double* az21) {
  if (pe_inverse_on_sphere_(a, e2, lon1, lat1, lon2, lat2, dist, az12, az21)) return;
  lon1 = pe_delta(lon1);
  lon2 = pe_delta(lon2);
  double dlon = pe_delta(lon2 - lon1);
  const auto half = [&] { return 2 * pe_q90(a, e2); };
  if (pe_inverse_special_(lat1, lat2, lon2, dlon, pe_eq_(lon1, lon2), half, dist, az12, az21)) return;
  if (pe_pole_(lat1))
    lon1 = lon2;
  else if (pe_pole_(lat2))
    lon2 = lon1;
  dlon = pe_delta(lon2 - lon1);
  // Work eastwards; the azimuths are exchanged back at the end.
  const bool swapped = dlon < 0;
  if (swapped) {
    std::swap(lon1, lon2);
    std::swap(lat1, lat2);
    dlon = -dlon;
  }
  const double psi1 = pe_phi_to_phig(e2, lat1), psi2 = pe_phi_to_phig(e2, lat2);
  if (az12 != nullptr || az21 != nullptr) {
    double b1, b2;
    pe_great_circle_distance(a, lon1, psi1, lon2, psi2, nullptr, &b1, &b2);
    const double first = tilt_(lat1, psi1, b1), second = tilt_(lat2, psi2, b2);
    pe_put_(az12, swapped ? second : first);
    pe_put_(az21, swapped ? first : second);
  }
  if (dist == nullptr) return;
  // Two points on the equator: the section is the equator itself, a circle
  // of radius a, and the node construction has no plane to work from.
  if (Common::is_negligible(lat1) && Common::is_negligible(lat2)) {
    *dist = a * dlon;
    return;
  }
  *dist = section_length_(a, e2, lon1, lat1, psi1, lon2, lat2, psi2);
}

void pe_great_elliptic_coordinate(double a, double e2, double lon1, double lat1, double dist, double az, double* lon2,
                                  double* lat2) {
  if (pe_direct_on_sphere_(a, e2, lon1, lat1, dist, az, lon2, lat2)) return;
  if (Common::is_negligible(dist)) {
    pe_put_(lon2, lon1);
    pe_put_(lat2, lat1);
    return;
  }
  az = pe_delta(az);
  if (dist < 0) {
    dist = -dist;
    az = pe_delta(az + Common::pi);
  }
  pe_fold_point_(&lon1, &lat1);
  if (Common::is_negligible(lat1)) {
    // The start is its own node and its azimuth that of the sphere.
    from_node_(a, e2, section_e2_(e2, std::fabs(Common::half_pi - std::fabs(az))), lon1, lat1, az, dist, lon2, lat2);
    return;
  }
  if (pe_pole_(lat1)) {
    const double meridian = pe_pole_azimuth_(lat1, az);
    const double q = pe_q90(a, e2), period = 2 * q;
    const double g = lat1 >= 0 ? Common::half_pi : -Common::half_pi;
    double lon = meridian, s = dist;
    if (std::fabs(q - dist) > q) {
      const double k = std::floor(dist / period);
      if (std::fmod(k, 2) == 0) {
        s = dist - k * period;
      } else {
        lon = pe_delta(meridian + Common::pi);
        s = (k + 1) * period - dist;
      }
    }
    pe_put_(lon2, lon);
    pe_put_(lat2, pe_mu_to_phi(e2, (q - s) / q * g));
    return;
  }
  const double psi1 = pe_phi_to_phig(e2, lat1);
  const double beta = std::atan2(std::sin(az), std::cos(az) * std::cos(lat1 - psi1));
  // +1 when the line heads away from the equator.
  const double away = pe_sgn_(psi1) * (std::fabs(beta) <= Common::half_pi ? 1 : -1);
  const double node_lon = pe_delta(std::atan(-std::sin(psi1) * std::tan(beta)) + lon1);
  double node_az;
  pe_great_circle_distance(1, node_lon, 0, lon1, psi1, nullptr, &node_az, nullptr);
  const double eg2 = section_e2_(e2, std::fabs(Common::half_pi - std::fabs(node_az)));
  double pn[3], p1[3];
  cartesian_(e2, 0, node_lon, pn);
  cartesian_(e2, lat1, lon1, p1);
  const double gamma = std::acos(pe_vector3d_dot_product(pn, p1) / pe_vector3d_magnitude(p1));
  double t = away * dist + pe_q(a, eg2, pe_phig_to_phi(eg2, gamma));
  if (t <= 0) {  // the end lies beyond the node
    node_az = pe_delta(Common::pi + node_az);
    t = std::fabs(t);
  }
  from_node_(a, e2, eg2, node_lon, 0, node_az, t, lon2, lat2);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
