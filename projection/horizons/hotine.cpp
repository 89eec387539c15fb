/*
 * Builds the geographic and projected horizons, the information record and the default parameters
 * of the oblique Mercator projections. The work meets in azimuth_gcs_: it finds the natural origin
 * and oblique poles of the central line, traces an excluded ring around them and repairs it at the
 * geographic poles and at back-turns. two_point_gcs_ first reduces its two points to a centre and
 * azimuth, then calls it. outline_ turns the geographic result into an inclusive ring still in
 * radians, which horizon_pcs_ projects. The constexpr entries near the end tie each projection
 * code to its form, and Routines makes a vector from each.
 */
#include "projection/horizons/hotine.h"

#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/conversions/geog_proj.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/routine_table.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/hotine.h"
#include "projection/methods/vectors.h"
#include "projection/objects/angunit.h"
#include "projection/objects/constants.h"
#include "projection/objects/datum.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/linunit.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"

// Horizons of the Hotine oblique Mercator family (azimuth, two-point and
// rectified skew orthomorphic forms). An oblique Mercator covers the whole
// spheroid but its two oblique poles and cuts along the oblique meridian
// through them opposite the origin: the geographic horizon is one excluded
// ring of a half circle around each oblique pole joined by a band along
// the cut; the projected horizon is that ring reversed and projected.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

// Sine and cosine of the latitude 2e-7 below a pole: the cosine is about 2e-7 and the sine 1 -
// (2e-7)^2 / 2 = 1 - 2e-14.
constexpr double kNear_pole_sin_ = 0.99999999999998;
constexpr double kNear_pole_cos_ = 1.9999999995595984e-07;
constexpr double kDeg88_ = 88 * Common::radians_per_degree;
// The Hotine projections take no parameter in slot 15: the projected outline
// hands its form there to the geographic one (1 two-point, 0 azimuth).
constexpr int kForm_slot_ = 15;

bool at_pole_(double lat) { return pe_eq(std::fabs(lat), Common::half_pi) != 0; }

// Rounding can push a quotient just past 1, where asin would return NaN.
double clamp1_(double x) { return x > 1 ? 1 : x < -1 ? -1 : x; }

// Sine and cosine travel with the latitude so that a centre moved off a pole uses the matching
// constants. centre_of_ leaves lon at 0; central_line_ fills it in.
struct Centre_ {
  double lon, lat, sin, cos;
};

// A centre on a pole moves 2e-7 off it.
Centre_ centre_of_(double lat) {
  if (pe_eq(lat, Common::half_pi)) return {0, kNear_pole_latitude, kNear_pole_sin_, kNear_pole_cos_};
  if (pe_eq(lat, -Common::half_pi)) return {0, -kNear_pole_latitude, -kNear_pole_sin_, kNear_pole_cos_};
  return {0, lat, std::sin(lat), std::cos(lat)};
}

// Constants of the aposphere for one centre latitude: b scales longitude and isometric latitude, d
// relates the azimuth at the centre to the one at the natural origin, t0 is the centre's isometric
// latitude, and b * t + h is 0 at the natural origin.
struct Aposphere_ {
  double b, d, t0, h;
};

double isometric_(double e2, double phi) {
  // The equator gives exactly 0, which log(tan(pi / 4)) misses by rounding. The value grows
  // without bound toward the poles, so callers move a polar latitude off the pole first.
  return phi == 0.0 ? 0.0 : std::log(std::tan(pe_phi_to_chi(e2, phi) / 2 + Common::pi / 4));
}

Aposphere_ aposphere_(const double sph[2], const Centre_& c) {
  const double a = sph[0], e2 = sph[1];
  Aposphere_ ap;
  const double c2 = c.cos * c.cos;
  ap.b = std::sqrt(1 + e2 * c2 * c2 / (1 - e2));
  const double aa = ap.b * a * std::sqrt(1 - e2) / (1 - e2 * c.sin * c.sin);
  ap.d = aa / (a * c.cos / pe_w(e2, c.lat));
  // d is 1 for a centre on the equator and larger elsewhere; rounding below 1 would make the
  // square root under h NaN.
  if (ap.d < 1) ap.d = 1;
  ap.t0 = isometric_(e2, c.lat);
  const double s = c.lat >= 0 ? 1.0 : -1.0;
  // On a sphere h comes out as 0: at latitude 60 degrees d = 2, log(2 + sqrt(3)) = 1.317, and t0 =
  // log(tan(75 degrees)) is 1.317 too.
  ap.h = s * std::log(ap.d + std::sqrt(ap.d * ap.d - 1)) - ap.b * ap.t0;
  return ap;
}

Point at_(const double sph[2], const Point& from, double distance, double azimuth) {
  Point p{0, 0};
  pe_geodesic_coordinate(sph[0], sph[1], from.x, from.y, distance, azimuth, &p.x, &p.y);
  return p;
}

double azimuth_(const double sph[2], const Point& from, const Point& to) {
  double d = 0, az = 0;
  pe_geodesic_distance(sph[0], sph[1], from.x, from.y, to.x, to.y, &d, &az, nullptr);
  return az;
}

// Projects the ring with an azimuth-centre oblique Mercator of the centre
// and azimuth on a spheroid of its own, in radians.
std::vector<Point> projected_(const double sph[2], const Centre_& c, double alpha, const std::vector<Point>& ring) {
  // The flattening recovered from e2 = (2 - f) f, since 1 - e2 = (1 - f)^2.
  const double f = 1 - std::sqrt(1 - sph[1]);
  // An angular unit of factor 1 lets the ring go in as radians. With unit scale and no false
  // origin the results share the unit of the semi-major axis, which without_back_turns_ needs for
  // its length test.
  pe_geogcs_t* gcs = pe_geogcs_new("tmp_geogcs", pe_datum_new("tmp_datum", pe_spheroid_new("tmp_spheroid", sph[0], f)),
                                   pe_primem_new("Greenwich", 0), pe_angunit_new("Radian", 1));
  pe_parameter_t* parameters[16] = {};
  parameters[Parm::Longitude_Of_Center.slot] = pe_parameter_new("Longitude_Of_Center", c.lon);
  parameters[Parm::Latitude_Of_Center.slot] = pe_parameter_new("Latitude_Of_Center", c.lat);
  parameters[Parm::Azimuth.slot] = pe_parameter_new("Azimuth", alpha);
  parameters[Parm::Scale_Factor.slot] = pe_parameter_new("Scale_Factor", 1);
  parameters[Parm::False_Easting.slot] = pe_parameter_new("False_Easting", 0);
  parameters[Parm::False_Northing.slot] = pe_parameter_new("False_Northing", 0);
  pe_projcs_t* pcs = pe_projcs_new("tmp_projcs", gcs, pe_projlist_projection_from_code(43037, nullptr), parameters,
                                   pe_linunit_new("Meter", 1));
  std::vector<double> xy;
  for (const Point& p : ring) {
    xy.push_back(p.x);
    xy.push_back(p.y);
  }
  if (pcs != nullptr) pe_geog_to_proj(pcs, static_cast<int>(ring.size()), xy.data());
  pe_projcs_del(pcs);
  std::vector<Point> out;
  for (size_t i = 0; i < ring.size(); ++i) out.push_back({xy[2 * i], xy[2 * i + 1]});
  return out;
}

// The central line of the azimuth form: its centre (moved off a pole,
// where the azimuth turns into the centre's longitude) and its azimuth,
// brought within a quarter turn.
struct Central_line_ {
  Centre_ c;
  double alpha, sin_alpha;
};

Central_line_ central_line_(const double parm[16]) {
  Central_line_ line;
  line.c = centre_of_(parm[Parm::Latitude_Of_Center.slot]);
  line.c.lon = parm[Parm::Longitude_Of_Center.slot];
  double alpha = parm[Parm::Azimuth.slot];
  // At a pole every direction is a meridian, so the azimuth picks the centre's longitude and the
  // line runs along that meridian. The parameter is tested because line.c.lat has already been
  // moved.
  if (pe_eq(parm[Parm::Latitude_Of_Center.slot], Common::half_pi)) {
    line.c.lon = pe_delta(alpha + Common::pi);
    alpha = 0;
  } else if (pe_eq(parm[Parm::Latitude_Of_Center.slot], -Common::half_pi)) {
    line.c.lon = pe_delta(alpha);
    alpha = Common::pi;
  }
  alpha = pe_delta(alpha);
  // Both quarter turns describe the same line, so one sign is used and the sine is set to exactly
  // 1.
  if (pe_eq(std::fabs(alpha), Common::half_pi)) {
    alpha = Common::half_pi;
    line.sin_alpha = 1;
  } else {
    // A line has two opposite azimuths: 120 degrees becomes -60, the same line. The south pole's
    // azimuth of pi ends as 0 in this way.
    if (std::fabs(alpha) > Common::half_pi) alpha += alpha > 0 ? -Common::pi : Common::pi;
    line.sin_alpha = std::sin(alpha);
  }
  line.alpha = alpha;
  return line;
}

// The oblique poles np and sp, a quarter circle of the auxiliary sphere
// from the origin (lambda0, phi1) at right angles to the central line of
// azimuth gamma0.
void oblique_poles_(double f, double e2, double gamma0, double lambda0, double phi1, Point* np, Point* sp) {
  // Turning toward 0 keeps alpha1 within a quarter turn, so its cosine is never negative; the
  // arcsine for sigma1 depends on that. A gamma0 of 30 degrees gives -60, and -30 gives 60.
  double alpha1 = gamma0 >= 0 ? gamma0 - Common::half_pi : gamma0 + Common::half_pi;
  if (pe_eq(std::fabs(alpha1), Common::half_pi)) alpha1 = std::fabs(alpha1);
  const double cos_a1 = std::fabs(alpha1) == Common::half_pi ? 0.0 : std::cos(alpha1), sin_a1 = std::sin(alpha1);
  // From here on this is Vincenty's direct solution for an arc of exactly pi/2, where the arc's
  // sine is 1 and its cosine 0, so most terms drop out.
  const double beta1 = pe_phi_to_eta(e2, phi1);
  const double cos_b1 = std::fabs(beta1) == Common::half_pi ? 0.0 : std::cos(beta1), sin_b1 = std::sin(beta1);
  const double sin_ae = cos_b1 * sin_a1, cos2_ae = 1 - sin_ae * sin_ae;
  // cos2_ae is 0 only when the arc follows the equator; sin_b1 is then 0 as well and the quotient
  // would be 0/0.
  const double sigma1 = cos2_ae == 0 ? 0.0 : std::asin(clamp1_(sin_b1 / std::sqrt(cos2_ae)));
  const double lambda_a = std::atan2(sin_a1, -sin_b1 * cos_a1);
  const double cc = f / 16 * cos2_ae * (4 + f * (4 - 3 * cos2_ae)), c2 = std::cos(2 * sigma1 + Common::half_pi);
  const double lambda_q = pe_delta(lambda_a - (1 - cc) * f * sin_ae * (Common::half_pi + cc * c2) + lambda0);
  const double phi_q = std::atan2(cos_a1 * cos_b1, (1 - f) * std::sqrt(sin_ae * sin_ae + sin_b1 * sin_b1));
  // The second pole is the antipode of the first, and the one with latitude 0 or above becomes np.
  // On a sphere with gamma0 = 0 and phi1 = 0, q lies on the equator 90 degrees east of lambda0 and
  // q2 90 degrees west.
  const Point q{lambda_q, phi_q}, q2{pe_delta(lambda_q + Common::pi), -phi_q};
  *np = q.y >= 0 ? q : q2;
  *sp = q.y >= 0 ? q2 : q;
}

// The ring relative to the longitude of p (the point opposite the origin):
// a half circle of radius r around the south pole s_rel, the band of
// half-width r along the cut through p_rel (sides left and right, the
// forward azimuth an at p_rel) and a half circle around the north pole
// n_rel, closed. bs and bn are the back azimuths from p to the poles.
std::vector<Point> pole_ring_(const double sph[2], double r, const Point& s_rel, const Point& p_rel, const Point& n_rel,
                              double an, double bn, double bs) {
  const double a = sph[0], e2 = sph[1];
  std::vector<Point> ring;
  // Room for the 721 + 719 + 721 + 719 + 1 = 2881 points added below.
  ring.reserve(2900);
  // 720 quarter-degree steps make 180 degrees, centred on the azimuth bs + 180 degrees.
  for (int i = 0; i <= 720; ++i) ring.push_back(at_(sph, s_rel, r, bs + Common::half_pi + i * kQuarter_degree));
  std::vector<double> first(722), second(722);
  // Points 0 to 360 along the segment. The loops use 1 to 359 only, as the oblique poles have
  // their half circles and p_rel is handled on its own.
  pe_geodesic_densify_segment(a, e2, s_rel.x, s_rel.y, p_rel.x, p_rel.y, first.data(), 0.0, 361);
  pe_geodesic_densify_segment(a, e2, p_rel.x, p_rel.y, n_rel.x, n_rel.y, second.data(), 0.0, 361);
  std::vector<Point> left, right;
  for (int i = 1; i <= 359; ++i) {
    const Point m{first[2 * i], first[2 * i + 1]};
    // Both loops take the azimuth in the direction of travel, from the south pole to p_rel and on
    // to the north pole, so left and right keep their sides.
    const double z = azimuth_(sph, m, p_rel);
    left.push_back(at_(sph, m, r, pe_delta(z - Common::half_pi)));
    right.push_back(at_(sph, m, r, pe_delta(z + Common::half_pi)));
  }
  // At p_rel the azimuth to itself is undefined, so the one toward the north pole is used.
  left.push_back(at_(sph, p_rel, r, pe_delta(an - Common::half_pi)));
  right.push_back(at_(sph, p_rel, r, pe_delta(an + Common::half_pi)));
  for (int i = 1; i <= 359; ++i) {
    const Point m{second[2 * i], second[2 * i + 1]};
    const double z = azimuth_(sph, m, n_rel);
    left.push_back(at_(sph, m, r, pe_delta(z - Common::half_pi)));
    right.push_back(at_(sph, m, r, pe_delta(z + Common::half_pi)));
  }
  ring.insert(ring.end(), left.begin(), left.end());
  for (int i = 0; i <= 720; ++i) ring.push_back(at_(sph, n_rel, r, bn + Common::half_pi + i * kQuarter_degree));
  // right was gathered from south to north, so it is appended backwards to lead from the northern
  // half circle back to the start.
  ring.insert(ring.end(), right.rbegin(), right.rend());
  ring.push_back(ring.front());
  return ring;
}

// Across the poles: where the ring jumps in longitude it runs along the
// pole instead (always when the cut leaves p within a degree of north).
std::vector<Point> across_poles_(const std::vector<Point>& ring, double an) {
  std::vector<Point> g;
  g.reserve(ring.size() + 16);
  const double deg = Common::radians_per_degree;
  g.push_back(ring[0]);
  for (size_t i = 1; i < ring.size(); ++i) {
    const Point p0 = ring[i - 1], p1 = ring[i];
    const double jump = std::fabs(p1.x - p0.x);
    // A long step with a change of sign means the ring went round a geographic pole or over the
    // edge of the longitude range, not across the map.
    const bool other_sign = (p0.x < 0) != (p1.x < 0);
    const bool rise = p1.x > p0.x;
    if (jump > 45 * deg && other_sign && ((rise ? p0.y > 45 * deg : p0.y < -45 * deg) || an <= deg)) {
      // A jump near a whole turn happens at 180 degrees of longitude, a shorter one near half a
      // turn passes close to the pole, hence the edge at 90 degrees.
      const double edge = jump > 270 * deg ? Common::pi : Common::half_pi;
      const double pole = rise ? Common::half_pi : -Common::half_pi, from = rise ? -edge : edge;
      // From (-179.9, 80) to (179.9, 80.1) the points (-180, 80), (-180, 90), (180, 90) and (180,
      // 80) go in between. The first and last are added only when the ring has not already reached
      // the edge.
      if (std::fabs(p0.x) < edge) g.push_back({from, p0.y});
      g.push_back({from, pole});
      g.push_back({-from, pole});
      if (std::fabs(p1.x) < edge) g.push_back({-from, p0.y});
    }
    g.push_back(p1);
  }
  return g;
}

// Against back-turns: points whose projected edge (the central line's
// oblique Mercator) turns back on itself go, unless a pole is involved.
// The points kept, of which g holds that many first.
int without_back_turns_(const double sph[2], const Central_line_& line, std::vector<Point>& g) {
  const double a = sph[0];
  Centre_ checked = line.c;
  // x[i] is the projected g[i]; the two lists must stay in step, which is why remove erases from
  // both.
  std::vector<Point> x = projected_(sph, checked, line.alpha, g);
  auto direction = [](const Point& from, const Point& to) { return std::atan2(to.y - from.y, to.x - from.x); };
  int n = static_cast<int>(g.size());
  auto remove = [&](int i) {
    g.erase(g.begin() + i);
    x.erase(x.begin() + i);
    --n;
  };
  if (n >= 3) {
    double theta = direction(x[n - 2], x[n - 1]);
    // s tells on which side of the ring's last edge the projection's origin lies. With it, s * t
    // is positive for a turn away from the origin's side and negative for a turn toward it.
    const double s = pe_delta(direction(x[n - 2], {0, 0}) - theta) <= 0 ? 1.0 : -1.0;
    Point ref = x[0];
    int i = 1;
    while (i < n) {
      const double d = std::hypot(x[i].x - ref.x, x[i].y - ref.y);
      const double phi = direction(ref, x[i]), t = pe_delta(phi - theta);
      // Two longitudes on a geographic pole project to one point. Both are kept, and ref and theta
      // stay, because an edge without length has no direction.
      if (Common::is_negligible(d) && at_pole_(g[i].y) && at_pole_(g[i - 1].y)) {
        ++i;
      } else if (i < n - 2 && (d > a || s * t > Common::half_pi) && !at_pole_(g[i].y) && !at_pole_(g[i + 1].y)) {
        // i does not advance, since the next point has moved into its place. The edge was longer
        // than the semi-major axis or turned away by more than a quarter turn.
        remove(i);
      } else if (i > 2 && s * t < -Common::half_pi && !at_pole_(g[i - 1].y) && !at_pole_(g[i - 2].y)) {
        // Here the previous point caused the fold. Stepping back re-tests the current point
        // against the edge before it; i > 2 guarantees that x[i - 2] still exists after the step.
        remove(i - 1);
        --i;
        ref = x[i - 1];
        theta = direction(x[i - 2], x[i - 1]);
      } else {
        theta = phi;
        ref = x[i];
        ++i;
      }
    }
  }
  return n;
}

pe_horizon_t* azimuth_gcs_(const double sph[2], const double parm[16]) {
  const double a = sph[0], e2 = sph[1], f = 1 - std::sqrt(1 - e2);
  const Central_line_ line = central_line_(parm);
  const Centre_& c = line.c;
  const Aposphere_ ap = aposphere_(sph, c);
  // The azimuth where the central line crosses the natural origin. aposphere_ keeps d at 1 or
  // above, so the argument stays within the range of asin.
  const double gamma0 = std::asin(line.sin_alpha / ap.d);
  // On a sphere with the centre at latitude 60 and azimuth 90 degrees, gamma0 is 30 degrees and
  // tan(30) * sinh(1.317) = 1, so the origin lies 90 degrees west of the centre. Rounding there
  // can exceed 1, hence the clamp.
  const double lambda0 = pe_delta(c.lon - std::asin(clamp1_(std::tan(gamma0) * std::sinh(ap.b * ap.t0 + ap.h))) / ap.b);
  // The latitude at which b * t + h is 0, which is the equator on a sphere, where h is 0.
  const double phi1 = pe_chi_to_phi(e2, 2 * std::atan(std::exp(-ap.h / ap.b)) - Common::half_pi);

  // The central line is the equator, so the oblique poles are the geographic ones and an inclusive
  // box of 358 by 178 degrees takes the place of the ring. outline_ counts its steps from these
  // sizes, so the two must change together.
  if (Common::is_negligible(phi1) && pe_eq(std::fabs(gamma0), Common::half_pi)) {
    const double w = 179 * Common::radians_per_degree;
    const int32_t replicate = std::fabs(lambda0) <= w ? PE_HORIZON_REPLICATE_BOTH
                              : lambda0 > w           ? PE_HORIZON_REPLICATE_WEST
                                                      : PE_HORIZON_REPLICATE_EAST;
    return box(lambda0 - w, -kDeg89, lambda0 + w, kDeg89, replicate);
  }

  Point np{0, 0}, sp{0, 0};
  oblique_poles_(f, e2, gamma0, lambda0, phi1, &np, &sp);
  const Point p{pe_delta(lambda0 + Common::pi), -phi1};

  double dn = 0, an = 0, bn = 0, ds = 0, bs = 0;
  pe_geodesic_distance(a, e2, p.x, p.y, np.x, np.y, &dn, &an, &bn);
  pe_geodesic_distance(a, e2, p.x, p.y, sp.x, sp.y, &ds, nullptr, &bs);
  double r = 0;
  // The ring's radius is the last degree of a meridian, about 111.7 km on the Earth.
  pe_geodesic_distance(a, e2, 0, Common::half_pi, 0, 89 * Common::radians_per_degree, &r, nullptr, nullptr);

  const double lp = p.x;
  // Longitudes are taken relative to p so that the cut lies near 0, far from the wrap at 180
  // degrees. They are shifted back afterwards and may then pass 180, which the replicate code
  // accounts for.
  const Point n_rel{pe_delta(np.x - lp), np.y}, s_rel{pe_delta(sp.x - lp), sp.y}, p_rel{0, -phi1};
  std::vector<Point> g = across_poles_(pole_ring_(sph, r, s_rel, p_rel, n_rel, an, bn, bs), an);
  for (Point& pt : g) pt.x += lp;

  const int n = without_back_turns_(sph, line, g);
  if (n < 2) return nullptr;
  // The removal pass may have dropped the closing point, so the last one kept is overwritten with
  // the first.
  g[n - 1] = g[0];
  g.resize(n);
  return Horizons::ring(g, 0, sign_replicate(g));
}

pe_horizon_t* two_point_gcs_(const double sph[2], const double parm[16]) {
  double l1 = parm[Parm::Longitude_Of_1st_Point.slot], p1 = parm[Parm::Latitude_Of_1st_Point.slot],
         l2 = parm[Parm::Longitude_Of_2nd_Point.slot], p2 = parm[Parm::Latitude_Of_2nd_Point.slot];
  // Coincident points, or two on the same pole, fix no central line.
  if ((pe_eq(std::fabs(l1), std::fabs(l2)) && pe_eq(p1, p2)) || (at_pole_(p1) && at_pole_(p2) && pe_eq(p1, p2)))
    return nullptr;
  const Centre_ c = centre_of_(parm[Parm::Latitude_Of_Center.slot]);
  // A pole has no longitude of its own, so it takes the other point's; the latitude moves off the
  // pole to keep isometric_ finite.
  if (at_pole_(p1)) {
    p1 = p1 > 0 ? kNear_pole_latitude : -kNear_pole_latitude;
    l1 = l2;
  }
  if (at_pole_(p2)) {
    p2 = p2 > 0 ? kNear_pole_latitude : -kNear_pole_latitude;
    l2 = l1;
  }
  const double e2 = sph[1];
  const Aposphere_ ap = aposphere_(sph, c);
  const double t1 = isometric_(e2, p1), t2 = isometric_(e2, p2);
  // Brings the points within half a turn of each other so that their mean falls between them: 170
  // and -170 become 170 and 190, with mean 180 instead of 0.
  if (l1 - l2 > Common::pi) l2 += Common::two_pi;
  if (l1 - l2 < -Common::pi) l2 -= Common::two_pi;
  const double j = std::tanh(ap.b * (t1 + t2) / 2 + ap.h), k = std::tanh(ap.b * (t1 - t2) / 2);
  const double num = std::tan(ap.b * (l1 - l2) / 2) * j;
  // Equal latitudes make k 0 and the quotient infinite, so its limit is used. On a sphere,
  // longitudes 20 and 0 at latitude 45 give a turn of 90 degrees and lambda0 = 10 - 90 = -80.
  const double turn = k == 0 ? (num >= 0 ? Common::half_pi : -Common::half_pi) : std::atan(num / k);
  const double lambda0 = pe_delta((l1 + l2) / 2 - turn / ap.b);
  double gamma0 = 0;
  if (e2 >= Common::negligible || p1 != 0.0) {
    gamma0 = std::atan(std::sin(ap.b * pe_delta(l1 - lambda0)) / std::sinh(ap.b * t1 + ap.h));
  } else {
    // On a sphere from a point of the equator the quotient can be 0/0: the
    // great circle's own azimuth there, as the projection takes it.
    pe_geodesic_distance(sph[0], 0.0, l1, 0.0, pe_delta(l2), p2, nullptr, &gamma0, nullptr);
    // Folds the geodesic's azimuth into the quarter-turn range that atan gives in the other
    // branch.
    if (gamma0 > Common::half_pi) gamma0 -= Common::pi;
    if (gamma0 < -Common::half_pi) gamma0 += Common::pi;
  }
  // No azimuth at the centre matches such a line, and asin would return NaN.
  if (std::fabs(ap.d * std::sin(gamma0)) > 1) return nullptr;
  double centre[16] = {};
  // The inverse of the first steps of azimuth_gcs_, which will recover this gamma0 and lambda0
  // from the centre and azimuth stored here.
  centre[Parm::Azimuth.slot] = std::asin(ap.d * std::sin(gamma0));
  centre[Parm::Longitude_Of_Center.slot] =
      pe_delta(std::asin(clamp1_(std::tan(gamma0) * std::sinh(ap.b * ap.t0 + ap.h))) / ap.b + lambda0);
  centre[Parm::Latitude_Of_Center.slot] = c.lat;
  return azimuth_gcs_(sph, centre);
}

pe_horizon_t* outline_(const double sph[2], const double parm[16]) {
  pe_horizon_t* g = Common::is_negligible(parm[kForm_slot_]) ? azimuth_gcs_(sph, parm) : two_point_gcs_(sph, parm);
  if (g == nullptr) return nullptr;
  std::vector<Point> out;
  if (g->kind != PE_HORIZON_BOX) {
    // Walking backwards turns the ring round, as the valid area is now what it encloses. Index 0
    // is left out because it repeats the last point.
    for (int i = g->size - 1; i >= 1; --i) {
      const double y = g->coord[2 * i + 1];
      // A pair of neighbours on one pole is dropped whole: it ran along the pole only on the
      // longitude-latitude map.
      if (at_pole_(y) && pe_eq(g->coord[2 * (i - 1) + 1], y)) {
        --i;
        continue;
      }
      out.push_back({g->coord[2 * i], y});
    }
    if (out.empty()) {
      pe_horizon_del(g);
      return nullptr;
    }
  } else {
    const double x0 = g->coord[0], y0 = g->coord[1], x1 = g->coord[2], y1 = g->coord[3];
    // Up the west side, along the top, down the east side and back along the bottom, with the
    // corners set exactly. 178 degrees are 712 quarter-degree steps and 358 degrees are 1432, so
    // the loops stop one step short of each corner.
    for (int i = 0; i <= 711; ++i) out.push_back({x0, y0 + i * kQuarter_degree});
    out.push_back({x0, y1});
    for (int j = 1; j <= 1431; ++j) out.push_back({x0 + j * kQuarter_degree, y1});
    out.push_back({x1, y1});
    for (int k = 1; k <= 711; ++k) out.push_back({x1, y1 - k * kQuarter_degree});
    out.push_back({x1, y0});
    for (int l = 1; l <= 1431; ++l) out.push_back({x1 - l * kQuarter_degree, y0});
  }
  out.push_back(out.front());
  pe_horizon_del(g);
  // The coordinates are still longitudes and latitudes in radians; horizon_pcs_ projects them.
  return ring(out, 1, PE_HORIZON_REPLICATE_NONE);
}

// rectified shares the geographic horizon of azimuth and differs in its parameters and in the test
// for a vertical central meridian.
enum class Form_ { azimuth, rectified, two_point };

struct Hotine_ {
  int32_t code;
  const pe_prj_vector_t* projection;
  Form_ form;
};

pe_horizon_t* horizon_gcs_(const Hotine_& z, const double sph[2], const double parm[16]) {
  return z.form == Form_::two_point ? two_point_gcs_(sph, parm) : azimuth_gcs_(sph, parm);
}

pe_horizon_t* horizon_pcs_(const Hotine_& z, const double sph[2], const double parm_in[16]) {
  double parm[16];
  for (int i = 0; i < 16; ++i) parm[i] = parm_in[i];
  // Tells outline_ which geographic horizon to build; the write goes to the copy because the input
  // is const.
  parm[kForm_slot_] = z.form == Form_::two_point ? 1 : 0;
  pe_horizon_t* h = outline_(sph, parm);
  if (h != nullptr) z.projection->forward(sph, parm, h->size, h->coord, nullptr, nullptr);
  return h;
}

int info_(const Hotine_& z, pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double f,
          const double parm[16]) {
  pe_horizon_t* g = pe_horizon_gcs_generate(projcs);
  if (g == nullptr) return -1;
  bool north = false, south = false;
  for (int i = 0; i < g->size; ++i) {
    // The generated horizon is in the system's angular unit, while the comparison is in radians.
    const double lat = g->coord[2 * i + 1] * f;
    north = north || pe_eq(lat, Common::half_pi);
    south = south || pe_eq(lat, -Common::half_pi);
  }
  // With the excluded ring a pole is shown when the ring has no vertex on it (0 == 0); with the
  // inclusive box, whose latitudes end at 89 degrees, neither pole is. 0x06 describes the north
  // pole and 0x60 repeats the same codes for the south pole.
  info->pole_codes =
      static_cast<uint8_t>(((north ? 1 : 0) == g->inclusive ? 0x06 : 0) | ((south ? 1 : 0) == g->inclusive ? 0x60 : 0));
  pe_horizon_del(g);
  pe_constants_t* constants = pe_constants_new();
  if (constants != nullptr) {
    const int made = z.form == Form_::two_point ? pe_prj_hotine_two_point_constants(constants, sph, parm)
                                                : pe_prj_hotine_azimuth_constants(constants, sph, parm);
    const double* d = pe_constants_dvals(constants);
    // The constant is in radians and the record keeps the system's unit. If no constants were
    // made, the record's value stays unchanged.
    if (made > 0 && d != nullptr) info->central_meridian = d[2] / f;
    pe_constants_del(constants);
  }
  const double alpha = pe_delta(parm[Parm::Azimuth.slot]);
  const auto meridian = [](double v) { return Common::is_negligible(v) || pe_eq(std::fabs(v), Common::pi); };
  const auto across = [](double v) { return pe_eq(std::fabs(v), Common::half_pi) != 0; };
  bool vertical = false;
  switch (z.form) {
    case Form_::azimuth:
      // The central meridian is straight and vertical when the central line is a meridian, or when
      // it is the equator, the ordinary Mercator case.
      vertical = meridian(alpha) || (across(alpha) && Common::is_negligible(parm[Parm::Latitude_Of_Center.slot]));
      break;
    case Form_::rectified: {
      const double gamma = pe_delta(parm[Parm::XY_Plane_Rotation.slot]);
      // The rotated axes must agree with the line as well, so the rotation has to be of the same
      // kind as the azimuth.
      vertical = (meridian(alpha) && meridian(gamma)) ||
                 (across(alpha) && across(gamma) && Common::is_negligible(parm[Parm::Latitude_Of_Center.slot]));
      break;
    }
    case Form_::two_point: {
      // The outer pe_delta folds the difference: 170 and -170 differ by 340, which becomes 20. A
      // result of 0 or 180 degrees puts both points on one meridian circle.
      const double d = std::fabs(pe_delta(pe_delta(parm[Parm::Longitude_Of_1st_Point.slot]) -
                                          pe_delta(parm[Parm::Longitude_Of_2nd_Point.slot])));
      vertical = Common::is_negligible(d) || pe_eq(d, Common::pi) ||
                 (Common::is_negligible(parm[Parm::Latitude_Of_1st_Point.slot]) &&
                  pe_eq(parm[Parm::Latitude_Of_2nd_Point.slot], parm[Parm::Latitude_Of_1st_Point.slot]));
      break;
    }
  }
  if (vertical) {
    info->flags |= PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  } else {
    // Cleared explicitly, so a flag set earlier does not survive; the other bits are kept.
    info->flags &= static_cast<uint8_t>(~PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL);
  }
  return 0;
}

int defaults_(const Hotine_& z, pe_parameter_t* out[16]) {
  switch (z.form) {
    case Form_::azimuth:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                                 Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Azimuth.code});
    case Form_::rectified:
      return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                                 Parm::Longitude_Of_Center.code, Parm::Latitude_Of_Center.code, Parm::Azimuth.code,
                                 Parm::XY_Plane_Rotation.code});
    case Form_::two_point:
      // There is no azimuth here, as the two points determine it.
      return make_defaults(
          out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Scale_Factor.code,
                Parm::Longitude_Of_1st_Point.code, Parm::Longitude_Of_2nd_Point.code, Parm::Latitude_Of_1st_Point.code,
                Parm::Latitude_Of_2nd_Point.code, Parm::Latitude_Of_Center.code});
  }
  return 0;
}

int pcsminmax_(const Hotine_&, pe_projcs_t*, double[2], double[2]) { return 0; }
constexpr bool has_extent_(const Hotine_&) { return false; }

// The center and natorigin entries of a form share their geographic horizon and information and
// differ in the forward routine used for the projected outline. They serve as template arguments
// below, so they must be compile-time constants.
constexpr Hotine_ azimuth_center_ = {43037, &pe_prj_hotine_azimuth_center_vector, Form_::azimuth};
constexpr Hotine_ azimuth_natorigin_ = {43036, &pe_prj_hotine_azimuth_natorigin_vector, Form_::azimuth};
constexpr Hotine_ rso_center_ = {43054, &pe_prj_rso_center_vector, Form_::rectified};
constexpr Hotine_ rso_natorigin_ = {43053, &pe_prj_rso_natorigin_vector, Form_::rectified};
constexpr Hotine_ two_point_center_ = {43035, &pe_prj_hotine_two_point_center_vector, Form_::two_point};
constexpr Hotine_ two_point_natorigin_ = {43025, &pe_prj_hotine_two_point_natorigin_vector, Form_::two_point};

}  // namespace

extern "C" {

// The ring builders use vectors, whose allocation can throw, while this function has C linkage;
// the work therefore runs inside guarded_call.
pe_horizon_t* pe_hzn_hotine_azimuth_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_hotine_azimuth_horizon_gcs", nullptr,
                      [&]() -> pe_horizon_t* { return azimuth_gcs_(sph, parm); });
}
pe_horizon_t* pe_hzn_hotine_two_point_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_hotine_two_point_horizon_gcs", nullptr,
                      [&]() -> pe_horizon_t* { return two_point_gcs_(sph, parm); });
}
// Returns the unprojected outline in radians. Slot 15 of parm selects the form here and in the
// next two functions, whichever of them is called.
pe_horizon_t* pe_hzn_hotine_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_hotine_horizon_pcs", nullptr,
                      [&]() -> pe_horizon_t* { return outline_(sph, parm); });
}
pe_horizon_t* pe_hzn_hotine_azimuth_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_hotine_azimuth_horizon_pcs", nullptr,
                      [&]() -> pe_horizon_t* { return outline_(sph, parm); });
}
pe_horizon_t* pe_hzn_hotine_two_point_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_hotine_two_point_horizon_pcs", nullptr,
                      [&]() -> pe_horizon_t* { return outline_(sph, parm); });
}
int pe_hzn_hotine_info(pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double f, const double parm[16]) {
  const int32_t code = pe_projection_code(pe_projcs_projection(projcs));
  // info_ reads only the form, so one entry stands for both variants; any other code is treated as
  // the azimuth form.
  const Hotine_& z = code == 43035 || code == 43025   ? two_point_center_
                     : code == 43053 || code == 43054 ? rso_center_
                                                      : azimuth_center_;
  return info_(z, info, projcs, sph, f, parm);
}
int pe_hzn_hotine_azimuth_constants(pe_constants_t* constants, const double sph[2], const double parm[16]) {
  return pe_prj_hotine_azimuth_constants(constants, sph, parm);
}

const pe_hzn_vector_t pe_hzn_hotine_azimuth_center_vector = Routines<Hotine_, azimuth_center_>::vector();
const pe_hzn_vector_t pe_hzn_hotine_azimuth_natorigin_vector = Routines<Hotine_, azimuth_natorigin_>::vector();
const pe_hzn_vector_t pe_hzn_rso_center_vector = Routines<Hotine_, rso_center_>::vector();
const pe_hzn_vector_t pe_hzn_rso_natorigin_vector = Routines<Hotine_, rso_natorigin_>::vector();
const pe_hzn_vector_t pe_hzn_hotine_two_point_center_vector = Routines<Hotine_, two_point_center_>::vector();
const pe_hzn_vector_t pe_hzn_hotine_two_point_natorigin_vector = Routines<Hotine_, two_point_natorigin_>::vector();

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
