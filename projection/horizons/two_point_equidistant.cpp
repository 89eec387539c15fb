/*
 * Finds the antipodes of the two control points, draws a thin closed ring around the arc between
 * them, and projects that ring to get the edge of the map. frame_ works out the geometry, and the
 * geographic routine then picks one of four shapes by the distance between the points and by
 * whether an antipode or the arc meets a pole. The projected routine starts from the geographic
 * ring, and the information routine reads the pole codes from it, so a change to the ring affects
 * all three. Positions are in radians on a sphere; distances are in the unit of a.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/builders.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"

// Horizon of the two-point equidistant projection: the map tears along the
// arc joining the antipodes of the two control points, so the geographic
// horizon excludes a sliver 100 units wide around that arc (on the sphere
// of radius a) and the projected horizon is the sliver's boundary
// projected, the outline of the map.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double kOffset_ = 100.0;  // half-width of the sliver, in the unit of a
// Used when the control points coincide: the circle around them covers the sphere except for a
// tiny disc at their antipode.
constexpr double kCoincident_radius_ = Common::pi - 2e-7;

// sigma is the angular distance between the control points in radians, from 0 when they coincide
// to pi when they are antipodal.
struct Frame_ {
  double a;
  Point p1, p2, m, mm, pa, pb;  // control points, midpoint, its antipode, the antipodes of P1 and P2
  double sigma;
};

Point at_(double a, const Point& from, double distance, double azimuth) {
  Point p{0, 0};
  pe_geodesic_coordinate(a, 0.0, from.x, from.y, distance, azimuth, &p.x, &p.y);
  return p;
}

double azimuth_(double a, const Point& from, const Point& to) {
  double d = 0, az = 0;
  pe_geodesic_distance(a, 0.0, from.x, from.y, to.x, to.y, &d, &az, nullptr);
  return az;
}

Frame_ frame_(const double sph[2], const double parm[16]) {
  Frame_ f;
  f.a = sph[0];
  f.p1 = {parm[Parm::Longitude_Of_1st_Point.slot], parm[Parm::Latitude_Of_1st_Point.slot]};
  f.p2 = {parm[Parm::Longitude_Of_2nd_Point.slot], parm[Parm::Latitude_Of_2nd_Point.slot]};
  double d = 0, az = 0;
  pe_geodesic_distance(f.a, 0.0, f.p1.x, f.p1.y, f.p2.x, f.p2.y, &d, &az, nullptr);
  f.sigma = d / f.a;
  f.m = at_(f.a, f.p1, d / 2, az);
  f.mm = {pe_delta(f.m.x + Common::pi), -f.m.y};
  // P1 lies sigma/2 behind the midpoint, so going on towards P2 for pi - sigma/2 ends half a turn
  // from P1, at its antipode. With points at 0 and 60 on the equator, 150 degrees east of 30 is
  // 180; the opposite azimuth gives -120, the antipode of P2.
  const double am = azimuth_(f.a, f.m, f.p2), reach = (Common::pi - f.sigma / 2) * f.a;
  f.pa = at_(f.a, f.m, reach, am);
  f.pb = at_(f.a, f.m, reach, am >= 0 ? am - Common::pi : am + Common::pi);
  return f;
}

bool polar_(double lat) { return pe_eq(std::fabs(lat), Common::half_pi) != 0; }

// Densifies from -> to into n points on the sphere.
std::vector<Point> leg_(double a, const Point& from, const Point& to, int n) {
  std::vector<double> buffer(2 * static_cast<size_t>(n));
  const int made = pe_geodesic_densify_segment(a, 0.0, from.x, from.y, to.x, to.y, buffer.data(), 0.0, n);
  std::vector<Point> points;
  for (int i = 0; i < made; ++i) points.push_back({buffer[2 * i], buffer[2 * i + 1]});
  return points;
}

pe_horizon_t* general_(const Frame_& f) {
  // Longitudes are taken relative to the midpoint's antipode, which puts the arc around zero and
  // the cut meridian opposite it. The origin is added back at the end.
  const double a = f.a, origin = f.mm.x;
  auto relative = [origin](Point p) { return Point{pe_delta(p.x - origin), p.y}; };
  const Point pa = relative(f.pa), pb = relative(f.pb);
  const std::vector<Point> w = leg_(a, pb, pa, 720);
  if (w.size() < 3) return nullptr;
  double tau = 1.4835298641951802;
  if (f.sigma > 2.6179938779914944)
    tau = 1.4835298641951802 - ((Common::two_pi - f.sigma) - 2.6179938779914944) / (30 * Common::radians_per_degree) *
                                   (15 * Common::radians_per_degree);
  std::vector<Point> arc;
  for (size_t k = 0; k + 1 < w.size(); ++k) {
    const double step = std::fabs(pe_delta(w[k].x - w[k + 1].x));
    // Near a pole a short stretch of arc can turn through many degrees of longitude, so such steps
    // are divided again, ten points to a degree: a step of 0.36 degrees gives n = 4.
    if (std::fabs(w[k].y) > tau && step > kQuarter_degree) {
      const int n = static_cast<int>(step / Common::radians_per_degree * 10 + 1);
      const std::vector<Point> extra = leg_(a, w[k], w[k + 1], n);
      if (extra.empty()) {
        arc.push_back(w[k]);
      } else {
        // The last point is left out because the next step, or the push after the loop, adds it.
        arc.insert(arc.end(), extra.begin(), extra.end() - 1);
      }
    } else {
      arc.push_back(w[k]);
    }
  }
  arc.push_back(w.back());
  const int n = static_cast<int>(arc.size());
  std::vector<Point> out;
  out.reserve(2 * n + 60);
  // The ring starts to the right of the arc and swings in ten-degree steps behind its first end to
  // the left side. It then follows the left side, rounds the other end the same way and returns
  // along the right side, so it runs clockwise.
  const double theta0 = pe_delta(azimuth_(a, arc[0], pa) + Common::half_pi);
  for (int k = 0; k < 18; ++k) out.push_back(at_(a, arc[0], kOffset_, theta0 + k * 10 * Common::radians_per_degree));
  for (int i = 0; i <= n - 3; ++i)
    out.push_back(at_(a, arc[i], kOffset_, pe_delta(azimuth_(a, arc[i], pa) - Common::half_pi)));
  const double theta1 = pe_delta(azimuth_(a, pa, pb) + Common::half_pi);
  for (int k = 0; k < 18; ++k) out.push_back(at_(a, pa, kOffset_, theta1 + k * 10 * Common::radians_per_degree));
  for (int i = n - 2; i >= 1; --i)
    out.push_back(at_(a, arc[i], kOffset_, pe_delta(azimuth_(a, arc[i], pb) - Common::half_pi)));
  out.push_back(out.front());

  // Where the outline jumps across the cut meridian it detours along the
  // pole.
  std::vector<Point> routed;
  routed.reserve(out.size() + 16);
  routed.push_back(out[0]);
  for (size_t i = 1; i < out.size(); ++i) {
    const Point prev = out[i - 1], cur = out[i];
    // Relative longitudes differing by more than half a turn mean that the edge crosses the cut
    // meridian. From -179 to 179 the path goes to -180, along it to the pole, across to 180 and
    // back down; points already on the cut are not added twice.
    if (std::fabs(cur.x - prev.x) > Common::pi) {
      const double pole = cur.y >= 0 ? Common::half_pi : -Common::half_pi;
      const double middle = std::fabs(prev.y) < std::fabs(cur.y) ? prev.y : cur.y;
      const double from = prev.x < cur.x ? -Common::pi : Common::pi;
      if (std::fabs(prev.x) != Common::pi) routed.push_back({from, middle});
      routed.push_back({from, pole});
      routed.push_back({-from, pole});
      if (std::fabs(cur.x) != Common::pi) routed.push_back({-from, middle});
    }
    routed.push_back(cur);
  }
  for (Point& p : routed) p.x += origin;
  // The replication is read from the final longitudes, so the origin must be added first.
  return ring(routed, 0, sign_replicate(routed));
}

// The arc runs from one antipode over a pole to the other.
pe_horizon_t* pole_crossing_(const Frame_& f) {
  const double a = f.a;
  const bool b_first = std::fabs(f.pb.x) <= std::fabs(f.pa.x);
  // The arc is built as if the first end were on meridian 0 and the second on 180. Only one side
  // is computed; the other is its mirror image.
  const Point e1 = b_first ? f.pb : f.pa, e2 = b_first ? f.pa : f.pb;
  const double lon1 = e1.x, s = f.m.y >= 0 ? 1.0 : -1.0, pole = -s * Common::half_pi;
  std::vector<Point> h;
  h.reserve(1474);
  const double theta = s > 0 ? 0.0 : -Common::pi;
  for (int k = 0; k <= 8; ++k) h.push_back(at_(a, {0, e1.y}, kOffset_, theta + k * 10 * Common::radians_per_degree));
  const std::vector<Point> l = leg_(a, {0, e1.y}, {0, pole}, 720);
  // The loops below use fixed indices up to 718, so a shorter leg cannot be used.
  if (l.size() != 720) return nullptr;
  for (int i = 0; i <= 718; ++i) h.push_back(at_(a, l[i], kOffset_, s * Common::half_pi));
  // Close to the pole an offset of fixed width covers more and more longitude, so the last step is
  // split into ten. The same is done on leaving the pole.
  for (int k = 1; k <= 10; ++k)
    h.push_back(at_(a, {0, l[718].y + k * (pole - l[718].y) / 10}, kOffset_, s * Common::half_pi));
  const std::vector<Point> kk = leg_(a, {0, pole}, {Common::pi, e2.y}, 720);
  if (kk.size() != 720) return nullptr;
  for (int k = 1; k <= 10; ++k)
    h.push_back(at_(a, {Common::pi, pole + k * (kk[1].y - pole) / 10}, kOffset_, -s * Common::half_pi));
  for (int i = 2; i <= 717; ++i) h.push_back(at_(a, kk[i], kOffset_, -s * Common::half_pi));
  for (int k = 0; k <= 9; ++k)
    h.push_back(at_(a, {Common::pi, e2.y}, kOffset_, -s * Common::half_pi + k * 10 * Common::radians_per_degree));
  std::vector<Point> out;
  out.reserve(2950);
  out.push_back({lon1 + s * Common::pi, pole});
  out.push_back({lon1 - s * Common::pi, pole});
  // The mirrored side runs backwards and leaves out h[0], which lies on the axis and would
  // otherwise be repeated by the next loop.
  for (size_t i = h.size() - 1; i >= 1; --i) out.push_back({lon1 - h[i].x, h[i].y});
  for (const Point& p : h) out.push_back({lon1 + p.x, p.y});
  out.push_back(out.front());
  return ring(out, 0, PE_HORIZON_REPLICATE_BOTH);
}

// One antipode at a pole: a control point at the other pole.
pe_horizon_t* pole_end_(const Frame_& f) {
  const double a = f.a;
  const bool a_at_pole = polar_(f.pa.y);
  const Point p = a_at_pole ? f.pa : f.pb, e = a_at_pole ? f.pb : f.pa;
  // pole is the pole where p lies, and s turns the offsets so that the same steps serve north and
  // south.
  const double s = p.y < 0 ? 1.0 : -1.0, pole = -s * Common::half_pi, lone = e.x;
  const std::vector<Point> l = leg_(a, {0, e.y}, {0, pole}, 720);
  if (l.size() != 720) return nullptr;
  std::vector<Point> h;
  h.reserve(738);
  h.push_back(at_(a, {0, pole}, kOffset_, -s * Common::half_pi));
  for (int k = 1; k <= 10; ++k)
    h.push_back(at_(a, {0, pole + k * (l[718].y - pole) / 10}, kOffset_, -s * Common::half_pi));
  for (int i = 717; i >= 0; --i) h.push_back(at_(a, l[i], kOffset_, -s * Common::half_pi));
  for (int k = 1; k <= 9; ++k)
    h.push_back(at_(a, {0, e.y}, kOffset_, -s * Common::half_pi + k * 10 * Common::radians_per_degree));
  std::vector<Point> out;
  out.reserve(1480);
  out.push_back({lone + s * Common::pi, pole});
  out.push_back({lone - s * Common::pi, pole});
  // The ring first encloses a strip around the whole pole, up to the latitude of h[0], and the
  // sliver then grows out of it towards the other antipode.
  out.push_back({lone - s * Common::pi, h[0].y});
  for (const Point& q : h) out.push_back({lone + q.x, q.y});
  for (int i = static_cast<int>(h.size()) - 2; i >= 0; --i) out.push_back({lone - h[i].x, h[i].y});
  out.push_back({lone + s * Common::pi, h[0].y});
  out.push_back({lone + s * Common::pi, pole});
  return ring(out, 0, PE_HORIZON_REPLICATE_BOTH);
}

pe_horizon_t* pe_hzn_two_point_equidistant_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_two_point_equidistant_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    const Frame_ f = frame_(sph, parm);
    // Antipodal control points have no single arc between them, so there is no horizon. The pole
    // test comes before the crossing test because the longitude of an end at a pole means nothing.
    if (pe_eq(f.sigma, Common::pi)) return nullptr;
    if (Common::is_negligible(f.sigma))
      return pe_horizon_gcs_circle_setup(f.a, 0.0, f.m.x, f.m.y, kCoincident_radius_, 0.25);
    if (polar_(f.pa.y) || polar_(f.pb.y)) return pole_end_(f);
    if (pe_eq(std::fabs(pe_delta(f.pb.x - f.pa.x)), Common::pi)) return pole_crossing_(f);
    return general_(f);
  });
}

pe_horizon_t* pe_hzn_two_point_equidistant_horizon_pcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_two_point_equidistant_horizon_pcs", nullptr, [&]() -> pe_horizon_t* {
    pe_horizon_t* g = pe_hzn_two_point_equidistant_horizon_gcs(sph, parm);
    if (g == nullptr) return nullptr;
    std::vector<Point> outline;
    outline.reserve(g->size);
    // Backwards from the last point to the second; a stretch of two points
    // along a pole projects to one point and goes.
    for (int i = g->size - 1; i >= 1; --i) {
      const double y = g->coord[2 * i + 1];
      if (polar_(y) && pe_eq(g->coord[2 * (i - 1) + 1], y)) {
        // Together with the loop's own step this passes over both points of the pair.
        --i;
        continue;
      }
      outline.push_back({g->coord[2 * i], y});
    }
    pe_horizon_del(g);
    if (outline.empty()) return nullptr;
    // Point 0 was not copied and pole points may have gone, so the ring is closed again here.
    outline.push_back(outline.front());
    return project(ring(outline, 1, PE_HORIZON_REPLICATE_NONE), &pe_prj_two_point_equidistant_vector, sph, parm, false);
  });
}

int pe_hzn_two_point_equidistant_info(pe_pcsinfo_t* info, pe_projcs_t* projcs, const double sph[2], double angfactor,
                                      const double parm[16]) {
  pe_horizon_t* g = pe_horizon_gcs_generate(projcs);
  if (g == nullptr) return -1;
  bool north = false, south = false;
  for (int i = 0; i < g->size; ++i) {
    // The generated horizon is in the system's angular unit; multiplying by angfactor gives
    // radians for the comparison.
    const double lat = g->coord[2 * i + 1] * angfactor;
    north = north || pe_eq(lat, Common::half_pi);
    south = south || pe_eq(lat, -Common::half_pi);
  }
  const int inclusive = g->inclusive;
  pe_horizon_del(g);
  // If the ring encloses excluded area, a pole it does not touch is on the map and gets 6, a point
  // inside; a touched pole gets 0. An inclusive ring reverses the test.
  info->pole_codes =
      static_cast<uint8_t>(((north ? 1 : 0) == inclusive ? 0x06 : 0) | ((south ? 1 : 0) == inclusive ? 0x60 : 0));
  const Frame_ f = frame_(sph, parm);
  if (pe_eq(f.sigma, Common::pi)) return -1;
  double centre = f.m.x;
  if (Common::is_negligible(f.sigma)) {
    centre = parm[Parm::Longitude_Of_1st_Point.slot];
  } else if (pe_eq(f.m.y, Common::half_pi)) {
    centre = pe_delta(parm[Parm::Longitude_Of_2nd_Point.slot] + Common::half_pi);
  } else if (pe_eq(f.m.y, -Common::half_pi)) {
    centre = pe_delta(parm[Parm::Longitude_Of_1st_Point.slot] + Common::half_pi);
  }
  info->central_meridian = centre / angfactor;
  return 0;
}

int pe_hzn_two_point_equidistant_dflts(pe_parameter_t* out[16]) {
  return make_defaults(
      out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Longitude_Of_1st_Point.code,
            Parm::Longitude_Of_2nd_Point.code, Parm::Latitude_Of_1st_Point.code, Parm::Latitude_Of_2nd_Point.code});
}

}  // namespace

extern "C" {

// The final null means no extent routine, so the domain box is taken from the projected horizon.
const pe_hzn_vector_t pe_hzn_two_point_equidistant_vector = {
    43031,   pe_hzn_two_point_equidistant_horizon_gcs, pe_hzn_two_point_equidistant_horizon_pcs, nullptr,
    nullptr, pe_hzn_two_point_equidistant_info,        pe_hzn_two_point_equidistant_dflts,       nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
