/*
 * Serves one projection through a single table of functions giving its geographic horizon,
 * projected horizon, pole information, default parameters and extent. For the geographic horizon,
 * an aspect centred on a pole builds its rings straight from meridians; other aspects build
 * geodesics on a working sphere, move them to the central meridian, pick replicate codes and only
 * then turn latitudes back into geographic ones. The projected horizon is traced as one closed
 * ring of longitudes and latitudes and then projected with the origin set to the north pole.
 * Nothing is kept between calls, and angles in the parameter arrays are radians.
 */
#include <cmath>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/geodesic.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/horizons/horizon.h"
#include "projection/horizons/horizon_support.h"
#include "projection/horizons/pcsinfo.h"
#include "projection/horizons/vectors.h"
#include "projection/methods/vectors.h"
#include "projection/objects/parameter.h"
#include "projection/objects/projcs.h"

// Horizon of the Berghaus star: the hemisphere around the centre whole,
// the other split into five star points. The geographic horizon excludes
// thin slivers along the five cuts (and, in oblique aspects, a small disc
// around the antipode, on the rectifying sphere); the projected horizon is
// the star's outline, always laid out in the normal aspect.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

using namespace Horizons;

constexpr double k36_ = Common::pi / 5, k72_ = 2 * Common::pi / 5, k108_ = 3 * Common::pi / 5,
                 k144_ = 4 * Common::pi / 5;
constexpr double kDeg85_ = 85 * Common::radians_per_degree;
constexpr double kBand_ = Common::half_pi - 2e-7;

// sph holds the radius first and the squared eccentricity second, so a negligible second entry
// means a sphere.
bool berghaus_star_sphere_(const double sph[2]) { return sph[1] < Common::negligible; }

// A ring at positive longitude is repeated to the west, one at negative longitude to the east;
// within kHorizon_delta of zero it needs both.
int32_t cut_replicate_(double l) {
  if (std::fabs(l) <= kHorizon_delta) return PE_HORIZON_REPLICATE_BOTH;
  return l > 0 ? PE_HORIZON_REPLICATE_WEST : PE_HORIZON_REPLICATE_EAST;
}

// Excluded rings with their replicate codes.
pe_horizon_t* records_(const std::vector<std::vector<Point>>& rings, const std::vector<int32_t>& replicates) {
  std::vector<Record> list;
  for (size_t r = 0; r < rings.size(); ++r) list.push_back({PE_HORIZON_POLYGON, 0, replicates[r], rings[r]});
  return records(list);
}

// The polar aspects: slivers of 2e-7 of longitude along the five cuts.
pe_horizon_t* polar_gcs_(double lambda0, bool north) {
  // Each ring has 722 points: the cut's start on the equator, 359 quarter-degree steps along one
  // side, the pole at both side longitudes, 359 steps back along the other side, and the start
  // again.
  const double l0 = pe_delta(lambda0), d = kHorizon_delta, t = kQuarter_degree;
  // From the north pole, azimuth a runs down longitude lambda0 + pi - a, so the star azimuths 0,
  // 72, -72, 144 and -144 degrees become 180, 108, -108, 36 and -36. From the south pole they are
  // longitude offsets as they stand.
  const double offsets_north[5] = {k36_, -k36_, k108_, -k108_, Common::pi};
  const double offsets_south[5] = {0, k72_, -k72_, k144_, -k144_};
  std::vector<std::vector<Point>> rings;
  std::vector<int32_t> replicates;
  for (int r = 0; r < 5; ++r) {
    const double l = pe_delta(l0 + (north ? offsets_north[r] : offsets_south[r]));
    // side and dir change sign together, which keeps the rings winding the same way in both polar
    // aspects.
    const double side = north ? d : -d, pole = north ? -Common::half_pi : Common::half_pi, dir = north ? -1.0 : 1.0;
    std::vector<Point> p;
    p.reserve(722);
    p.push_back({l, 0});
    for (int k = 1; k <= 359; ++k) p.push_back({l + side, dir * k * t});
    p.push_back({l + side, pole});
    for (int j = 0; j <= 359; ++j) p.push_back({l - side, pole - dir * j * t});
    p.push_back({l, 0});
    rings.push_back(p);
    replicates.push_back(cut_replicate_(l));
  }
  return records_(rings, replicates);
}

// The zero eccentricity makes this a great-circle step on a sphere of radius r; distance is in the
// units of r, azimuth in radians.
Point at_(double r, const Point& from, double distance, double azimuth) {
  Point p{0, 0};
  pe_geodesic_coordinate(r, 0.0, from.x, from.y, distance, azimuth, &p.x, &p.y);
  return p;
}

// Returns the points actually made, which may be fewer than n, so callers compare the size with n
// before using the result.
std::vector<Point> line_(double r, const Point& from, const Point& to, int n) {
  std::vector<double> buffer(2 * static_cast<size_t>(n));
  const int made = pe_geodesic_densify_segment(r, 0.0, from.x, from.y, to.x, to.y, buffer.data(), 0.0, n);
  std::vector<Point> points;
  for (int i = 0; i < made; ++i) points.push_back({buffer[2 * i], buffer[2 * i + 1]});
  return points;
}

// The working sphere of the oblique aspects: the rectifying sphere on an
// ellipsoid.
struct Rectifying_ {
  bool ellipsoid;
  double r, e2;
  double c[17] = {};
  // On a sphere the constants in c stay zero, and to_mu and to_phi pass latitudes through without
  // reading them.
  explicit Rectifying_(const double sph[2]) : ellipsoid(!berghaus_star_sphere_(sph)), r(sph[0]), e2(sph[1]) {
    if (ellipsoid) {
      r = pe_rect_r(sph[0], e2);
      pe_mu_rectifying_constants(e2, c, 3);
    }
  }
  double to_mu(double phi) const { return ellipsoid ? pe_phi_to_mu_wconst(e2, phi, c) : phi; }
  double to_phi(double mu) const { return ellipsoid ? pe_mu_to_phi_wconst(e2, mu, c) : mu; }
};

// The oblique aspects on the working sphere of radius r: five cuts from the
// star points a quarter circle around the centre (latitude mu0) towards
// the antipode; when the centre lies south the first one starts at the
// north pole and a sixth runs from its star point up to that pole.
const double kStar_azimuths_[5] = {0, k72_, -k72_, k144_, -k144_};

// With mu0 at -30 degrees the star point at azimuth 0 lies at longitude 0, latitude 60, and its
// path to the antipode at (180, 30) crosses the north pole, where longitude jumps by half a turn.
// Splitting there gives cut 0 from (180, 90) down to (180, 30) and cut 5 from (0, 60) up to the
// pole.
std::vector<Point> cut_starts_(double r, double mu0, bool split) {
  std::vector<Point> starts;
  for (double az : kStar_azimuths_) starts.push_back(at_(r, {0, mu0}, r * Common::half_pi, az));
  if (split) {
    // The star point must be saved as entry 5 before entry 0 is overwritten.
    starts.push_back(starts[0]);
    starts[0] = {Common::pi, Common::half_pi};
  } else if (mu0 == 0.0) {
    // For a centre on the equator this star point is the pole itself, where longitude is
    // arbitrary; pi puts it on the antipode's meridian.
    starts[0].x = Common::pi;
  }
  return starts;
}

// The points along cut k, one per step s of arc.
int cut_points_(int k, bool split, double mu0, double s, const std::vector<Point>& starts) {
  int n = static_cast<int>(90 / (s / Common::radians_per_degree) + 0.5) + 1;
  if (split && k == 0) n = static_cast<int>(std::fabs(Common::half_pi + mu0) / s + 0.5) + 1;
  if (k == 5) n = static_cast<int>(std::fabs(starts[5].y - Common::half_pi) / s + 0.5) + 1;
  return n;
}

// The sliver of half-width w along the points p of cut k, closed at its
// start; the five star cuts keep their sides east or west of the meridian
// with their star point, the sixth ends on the pole.
std::vector<Point> cut_ring_(double r, double w, int k, const Point& start, const std::vector<Point>& p,
                             const Point& north) {
  // One side fills the ring forwards from index 1 and the other backwards from the end, so both
  // are traced in order. The star cuts end bluntly with two points beside p[n - 1]; the sixth has
  // one shared point at the pole, hence one entry fewer.
  const int n = static_cast<int>(p.size());
  const int size = k == 5 ? 2 * n - 1 : 2 * n;
  std::vector<Point> ring(size);
  ring[0] = start;
  ring[size - 1] = start;
  if (k < 5) {
    const bool east = kStar_azimuths_[k] >= 0;
    // Near the antipode the two sides can fall on either side of longitude 180. Keeping east cuts
    // at 0 or more and west cuts below 0 turns -179.9 into 180.1 for an east cut, so the ring has
    // no jump of a full turn.
    auto side = [&](Point q) {
      if (east && q.x < 0) q.x += Common::two_pi;
      if (!east && q.x >= 0) q.x -= Common::two_pi;
      return q;
    };
    for (int i = 1; i <= n - 1; ++i) {
      double d = 0, back = 0;
      pe_geodesic_distance(r, 0.0, p[i - 1].x, p[i - 1].y, p[i].x, p[i].y, &d, nullptr, &back);
      // The azimuth back to the previous point plus half a turn is the direction of travel; a
      // quarter turn either way from it gives the two sides.
      const double beta = pe_delta(Common::pi + back);
      ring[i] = side(at_(r, p[i], w, pe_delta(beta - Common::half_pi)));
      ring[2 * n - 1 - i] = side(at_(r, p[i], w, pe_delta(beta + Common::half_pi)));
    }
  } else {
    // The last point is left out because it is the pole, which is set once after the loop.
    for (int i = 1; i <= n - 2; ++i) {
      double d = 0, beta = 0;
      pe_geodesic_distance(r, 0.0, p[i].x, p[i].y, north.x, north.y, &d, &beta, nullptr);
      ring[i] = at_(r, p[i], w, pe_delta(beta - Common::half_pi));
      ring[2 * n - 2 - i] = at_(r, p[i], w, pe_delta(beta + Common::half_pi));
    }
    ring[n - 1] = north;
  }
  return ring;
}

// The band just below the north pole that closes the split first cut.
std::vector<Point> north_band_() {
  std::vector<Point> band;
  for (int i = 0; i <= 720; ++i) band.push_back({(360 - i) * Common::radians_per_degree, kBand_});
  band.push_back({-Common::two_pi, Common::half_pi});
  band.push_back({Common::two_pi, Common::half_pi});
  band.push_back({Common::two_pi, kBand_});
  return band;
}

// The small disc of radius w around the antipode, closed.
std::vector<Point> antipode_disc_(double r, double w, const Point& antipode) {
  std::vector<Point> disc;
  for (int i = 0; i < 360; ++i) {
    Point q = at_(r, antipode, w, pe_delta(i * Common::radians_per_degree));
    // The antipode is at longitude pi, so points returned just above -pi are raised by a turn to
    // keep the disc in one piece.
    if (q.x < -Common::half_pi) q.x += Common::two_pi;
    disc.push_back(q);
  }
  disc.push_back(disc.front());
  return disc;
}

// The replicate codes of the cut rings moved by d (the central meridian);
// the four side cuts are first brought within half a turn of it.
std::vector<int32_t> cut_replicates_(std::vector<std::vector<Point>>& rings, double d) {
  std::vector<int32_t> replicates;
  for (size_t k = 0; k < rings.size(); ++k) {
    std::vector<Point>& ring = rings[k];
    const int size = static_cast<int>(ring.size());
    if (k >= 1 && k <= 4) {
      // Index (size + 1) / 2 - 1 is the far end of the first side, so m is the longitude midway
      // along the cut. A midpoint at 200 degrees moves the whole ring to around -160.
      const double m = ring[0].x + 0.5 * pe_delta(ring[(size + 1) / 2 - 1].x - ring[0].x);
      const double shift = m > Common::pi ? -Common::two_pi : m < -Common::pi ? Common::two_pi : 0.0;
      for (Point& q : ring) q.x += shift;
      // If start and far end lie on opposite sides of longitude zero, the ring needs copies both
      // ways.
      const bool s0 = ring[0].x >= 0, s1 = ring[(size + 1) / 2 + 1].x >= 0;
      replicates.push_back(s0 != s1 ? PE_HORIZON_REPLICATE_BOTH
                           : !s1    ? PE_HORIZON_REPLICATE_EAST
                                    : PE_HORIZON_REPLICATE_WEST);
    } else if (k == 0) {
      replicates.push_back(d < kHorizon_delta ? PE_HORIZON_REPLICATE_BOTH : PE_HORIZON_REPLICATE_WEST);
    } else {
      replicates.push_back(ring[0].x < kHorizon_delta ? PE_HORIZON_REPLICATE_BOTH : PE_HORIZON_REPLICATE_WEST);
    }
  }
  return replicates;
}

// Everything up to the final latitude conversion is in rectifying latitude with the centre at
// longitude 0. The half-width w is a distance, 1e-5 of the radius, not an angle.
pe_horizon_t* oblique_gcs_(const double sph[2], const double parm[16]) {
  const Rectifying_ rs(sph);
  const double r = rs.r, phi0 = parm[Parm::Latitude_Of_Origin.slot], mu0 = rs.to_mu(phi0), w = r * 1e-5;
  // Within 5 degrees of a pole the step is four times finer.
  const double s = (phi0 > kDeg85_ || phi0 < -kDeg85_ ? 0.025 : 0.1) * Common::radians_per_degree;
  const bool split = mu0 < 0;
  const std::vector<Point> starts = cut_starts_(r, mu0, split);
  const Point antipode{Common::pi, -mu0}, north{0, Common::half_pi};
  std::vector<std::vector<Point>> rings;
  const int cuts = split ? 6 : 5;
  for (int k = 0; k < cuts; ++k) {
    const int n = cut_points_(k, split, mu0, s, starts);
    const std::vector<Point> p = line_(r, starts[k], k == 5 ? north : antipode, n);
    if (static_cast<int>(p.size()) != n) return nullptr;
    rings.push_back(cut_ring_(r, w, k, starts[k], p, north));
  }
  std::vector<Point> disc = antipode_disc_(r, w, antipode);

  // Cut 0 and the disc sit at longitude 180, so a positive d is applied as d minus a turn: with d
  // at 30 degrees they land at -150 rather than 210.
  const double d = pe_delta(parm[Parm::Central_Meridian.slot]), d0 = d > 0 ? d - Common::two_pi : d;
  for (int k = 0; k < cuts; ++k)
    for (Point& q : rings[k]) q.x += k == 0 ? d0 : d;
  for (Point& q : disc) q.x += d0;
  std::vector<int32_t> replicates = cut_replicates_(rings, d);
  if (split) {
    rings.push_back(north_band_());
    replicates.push_back(PE_HORIZON_REPLICATE_NONE);
  }
  rings.push_back(disc);
  replicates.push_back(disc[0].x > 0   ? PE_HORIZON_REPLICATE_WEST
                       : disc[0].x < 0 ? PE_HORIZON_REPLICATE_EAST
                                       : PE_HORIZON_REPLICATE_BOTH);
  // Latitudes are converted last because the geodesic constructions above hold only on the sphere.
  if (rs.ellipsoid)
    for (std::vector<Point>& ring : rings)
      for (Point& q : ring) q.y = rs.to_phi(q.y);
  return records_(rings, replicates);
}

bool polar_aspect_(double phi0) { return pe_eq(std::fabs(phi0), Common::half_pi) != 0; }

pe_horizon_t* pe_hzn_berghaus_star_horizon_gcs(const double sph[2], const double parm[16]) {
  return guarded_call(nullptr, "pe_hzn_berghaus_star_horizon_gcs", nullptr, [&]() -> pe_horizon_t* {
    if (polar_aspect_(parm[Parm::Latitude_Of_Origin.slot]))
      return polar_gcs_(parm[Parm::Central_Meridian.slot], parm[Parm::Latitude_Of_Origin.slot] > 0);
    return oblique_gcs_(sph, parm);
  });
}

pe_horizon_t* pe_hzn_berghaus_star_horizon_pcs(const double sph[2], const double parm_in[16]) {
  return guarded_call(nullptr, "pe_hzn_berghaus_star_horizon_pcs", nullptr, [&]() -> pe_horizon_t* {
    double parm[16];
    // The caller's array is const, and the origin and central meridian are replaced below before
    // projecting.
    for (int i = 0; i < 16; ++i) parm[i] = parm_in[i];
    std::vector<Point> ring;
    const double t = kQuarter_degree, d = kHorizon_delta;
    if (polar_aspect_(parm[Parm::Latitude_Of_Origin.slot])) {
      // Tips and cuts alternate going west: tip 0, cut -36, tip -72, cut -108 and so on, back to
      // cut 36 and the first tip. Each cut is climbed on its east side from the pole to the
      // equator and descended on its west side.
      const double tips[5] = {0, -k72_, -k144_, k144_, k72_}, cuts[5] = {-k36_, -k108_, -Common::pi, k108_, k36_};
      for (int k = 0; k < 5; ++k) {
        ring.push_back({tips[k], -Common::half_pi});
        // pe_delta matters for the cut at -180, whose west side would otherwise lie below -180; it
        // comes back just under 180.
        for (int j = 1; j <= 359; ++j) ring.push_back({pe_delta(cuts[k] + d), -Common::half_pi + j * t});
        ring.push_back({cuts[k], 0});
        for (int j = 1; j <= 359; ++j) ring.push_back({pe_delta(cuts[k] - d), -j * t});
      }
    } else {
      const Rectifying_ rs(sph);
      // These counts divide the quarter circle into the same 0.025 or 0.1 degree steps as the
      // geographic horizon.
      const int u = std::fabs(parm[Parm::Latitude_Of_Origin.slot]) > kDeg85_ ? 3600 : 900;
      const std::vector<Point> edge = line_(rs.r, {0, -Common::half_pi}, {0, 0}, u + 1);
      // The loop below reads u + 1 points, so a short line ends the call with a null result.
      if (static_cast<int>(edge.size()) != u + 1) return nullptr;
      std::vector<Point> q(u + 1);
      for (int i = 0; i <= u; ++i) {
        // A fixed distance to the east is a longitude offset that grows towards the pole. It is
        // worked out once on meridian 0 and then added to or subtracted from each cut's longitude.
        q[i] = at_(rs.r, edge[i], rs.r * 1e-5, Common::half_pi);
        q[i].y = rs.to_phi(q[i].y);
      }
      const double zs[5] = {Common::pi, k108_, k36_, -k36_, -k108_};
      for (double z : zs) {
        ring.push_back({pe_delta(z + k36_), -Common::half_pi});
        for (int i = 1; i <= u - 1; ++i) ring.push_back({z + q[i].x, q[i].y});
        ring.push_back({z, 0});
        // Reading q from u - 1 down to 1 takes the west side back from the equator to the pole.
        for (int i = 1; i <= u - 1; ++i) ring.push_back({z - q[u - i].x, q[u - i].y});
      }
    }
    ring.push_back(ring.front());
    parm[Parm::Latitude_Of_Origin.slot] = Common::half_pi;
    parm[Parm::Central_Meridian.slot] = 0;
    return project(Horizons::ring(ring, 1, PE_HORIZON_REPLICATE_NONE), &pe_prj_berghaus_star_vector, sph, parm, false);
  });
}

int pe_hzn_berghaus_star_info(pe_pcsinfo_t* info, pe_projcs_t*, const double[2], double angfactor,
                              const double parm[16]) {
  const double phi0 = parm[Parm::Latitude_Of_Origin.slot];
  const int north_location = phi0 > 0 ? 2 : phi0 == 0 ? 1 : 0;
  const int north_geometry = phi0 >= 0 ? 1 : 0;
  const int south_location = pe_eq(phi0, Common::half_pi) ? 1 : 2;
  // The codes are packed into one byte: north location in bits 0 and 1, north geometry in bit 2,
  // south location from bit 4, and bit 6 always set. An origin at 30 degrees gives 2 + 4 + 32 + 64
  // = 102; at the north pole the south location drops to 1, giving 86.
  info->pole_codes = static_cast<uint8_t>(north_location | north_geometry << 2 | south_location << 4 | 1 << 6);
  info->flags |= PE_PCSINFO_HORIZON_EDGE_DUPLICATED | PE_PCSINFO_ENTIRE_WORLD | PE_PCSINFO_CENTRAL_MERIDIAN_VERTICAL;
  // Dividing by angfactor turns radians into the caller's angular unit.
  info->central_meridian = parm[Parm::Central_Meridian.slot] / angfactor;
  return 0;
}

int pe_hzn_berghaus_star_dflts(pe_parameter_t* out[16]) {
  return make_defaults(out, {Parm::False_Easting.code, Parm::False_Northing.code, Parm::Central_Meridian.code,
                             Parm::Latitude_Of_Origin.code, Parm::XY_Plane_Rotation.code});
}

// Works on a copy, leaving the caller's system unchanged, and returns 0 without touching min and
// max if the copy cannot be made.
int pe_hzn_berghaus_star_pcsminmax(pe_projcs_t* projcs, double min[2], double max[2]) {
  pe_projcs_t* copy = clone_centred(projcs);
  if (copy == nullptr) return 0;
  const double f = angular_factor(copy);
  pe_parameter_t** parameters = pe_projcs_parameters_ptr(copy);
  if (parameters[Parm::Latitude_Of_Origin.slot] != nullptr) {
    // Parameter values are in the copy's own angular unit, so with degrees this stores 90.
    pe_parameter_value_set(parameters[Parm::Latitude_Of_Origin.slot], Common::half_pi / f);
  } else {
    parameters[Parm::Latitude_Of_Origin.slot] = pe_parameter_new("", Common::half_pi / f);
  }
  // In the normal aspect the south pole becomes the five tips, the outermost corners of the star,
  // so these longitude and latitude pairs are enough to bound it.
  double points[10] = {-k144_, -Common::half_pi, -k72_, -Common::half_pi, 0, -Common::half_pi,
                       k72_,   -Common::half_pi, k144_, -Common::half_pi};
  const int result = extent_of(copy, points, 5, min, max);
  pe_projcs_del(copy);
  return result;
}

}  // namespace

extern "C" {

// The entries are positional and must follow the field order of pe_hzn_vector_t. The functions
// have internal linkage, so other files reach them through this table.
const pe_hzn_vector_t pe_hzn_berghaus_star_vector = {
    43060,   pe_hzn_berghaus_star_horizon_gcs, pe_hzn_berghaus_star_horizon_pcs, nullptr,
    nullptr, pe_hzn_berghaus_star_info,        pe_hzn_berghaus_star_dflts,       pe_hzn_berghaus_star_pcsminmax};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
