#include "projection/geodesy/polygon_area.h"

#include <cmath>
#include <limits>

#include "common/numeric_constants.h"
#include "projection/geodesy/geodesic_area.h"
#include "projection/geodesy/geodetic_line.h"
#include "projection/geodesy/great_circle.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/geodesy/numeric_internal.h"
#include "projection/support/memory.h"

// The geodetic area sums, edge by edge, the signed area of the spherical
// triangle between the edge and the south pole, from the edge's azimuths at
// both ends (spherical excess of a triangle with two meridian sides). On a
// spheroid the latitudes go to the authalic sphere, which keeps areas.
// Geodesic edges on a spheroid take instead the exact area between the
// edge and the equator (geodesic_area.h) plus the zone from the equator to
// the south pole: the same triangle, without densifying, and without the
// absolute error of order 1e-16 of the sphere per edge that the excess from
// azimuths leaves (a 100 m square came out 7e-6 too large).

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr double kTight_ = 2.220446049250313e-16;  // 2^-52

bool tight_eq_(double x, double y) {
  return x == y || std::fabs(x - y) <= kTight_ * (1 + (std::fabs(x) + std::fabs(y)) / 2);
}
bool tight_pole_(double phi) { return phi >= 0 ? tight_eq_(phi, Common::half_pi) : tight_eq_(phi, -Common::half_pi); }

// A vertex as the edges see it: its longitude (replaced by the previous
// one's when it lies at a pole) and its geodetic and authalic latitudes.
struct Vertex_ {
  double lambda;
  double phi;
  double beta;
};

// Grows on demand; freed by its owner.
struct Work_ {
  double* points = nullptr;
  int capacity = 0;
  ~Work_() { pe_memdealloc(points); }
  bool reserve(int count) {
    if (count <= capacity) return true;
    pe_memdealloc(points);
    points = static_cast<double*>(pe_memalloc(static_cast<size_t>(count) * 2 * sizeof(double)));
    capacity = points != nullptr ? count : 0;
    return points != nullptr;
  }
};

class Area_sum_ {
 public:
  Area_sum_(double a, double e2, double sense, int linetype)
      : a_(a),
        e2_(e2),
        sense_(sense),
        linetype_(linetype),
        spherical_(e2 < Common::negligible),
        spacing_(a * 1000.0 / 6378137.0),
        geodesic_(a, e2) {
    if (!spherical_) pe_beta_authalic_constants(e2, constants_, 1);
    exact_geodesics_ = !spherical_ && linetype == PE_LINETYPE_GEODESIC && geodesic_.usable();
  }

  double beta(double phi) const { return spherical_ ? phi : pe_phi_to_beta_wconst(e2_, phi, constants_); }

  // The edge p -> c on the unit authalic sphere; false when memory ran out.
  bool edge(const Vertex_& p, const Vertex_& c, double* total) {
    if (tight_pole_(c.phi)) return true;
    if (tight_pole_(p.phi)) {
      // The lune between the two meridians from the north pole; none from the south.
      if (p.phi > 0) *total += 2.0 * pe_delta(c.lambda - p.lambda) * sense_;
      return true;
    }
    if (tight_eq_(p.lambda, c.lambda)) return true;  // a meridian
    if (exact_geodesics_) {
      const double to_equator = geodesic_.edge(p.lambda, p.phi, c.lambda, c.phi) / geodesic_.authalic_r2();
      *total += (to_equator + pe_delta(c.lambda - p.lambda)) * sense_;
      return true;
    }
    bool single = spherical_ && linetype_ != PE_LINETYPE_LOXODROME;
    double d = 0.0;
    if (!single) {
      pe_geodetic_distance(a_, e2_, p.lambda, p.phi, c.lambda, c.phi, &d, nullptr, nullptr, linetype_);
      single = d <= spacing_;
    }
    if (single) {
      *total += triangle_(p.lambda, p.beta, c.lambda, c.beta);
      return true;
    }
    const double intervals = d / spacing_ + 1;
    if (!(intervals < std::numeric_limits<int>::max())) return false;
    int k = static_cast<int>(intervals);
    if (intervals > k) ++k;
    if (!work_.reserve(k)) return false;
    const int count =
        pe_geodetic_densify_segment(a_, e2_, p.lambda, p.phi, c.lambda, c.phi, work_.points, spacing_, k, linetype_);
    double lu = 0.0, bu = 0.0;
    for (int i = 0; i < count; ++i) {
      const double lv = work_.points[2 * i], bv = beta(work_.points[2 * i + 1]);
      if (i > 0) *total += triangle_(lu, bu, lv, bv);
      lu = lv;
      bu = bv;
    }
    return true;
  }

 private:
  double triangle_(double lu, double bu, double lv, double bv) const {
    double az_uv = 0.0, az_vu = 0.0;
    pe_great_circle_distance_by_vectors(1.0, lu, bu, lv, bv, nullptr, &az_uv, &az_vu);
    const double delta = pe_delta(lv - lu) * sense_;
    const double s = delta >= 0 ? 1.0 : -1.0;
    return delta + s * ((Common::pi - std::fabs(az_uv)) - std::fabs(az_vu));
  }

  double a_, e2_, sense_;
  int linetype_;
  bool spherical_;
  double spacing_;
  double constants_[PE_AUTHALIC_CONSTANTS] = {};
  Work_ work_;
  Pe_geodesic_area_ geodesic_;
  bool exact_geodesics_ = false;
};

}  // namespace

extern "C" {

double pe_geodetic_polygon_area(double a, double e2, int n, const double* coord, int sense, int parallels,
                                int linetype) {
  if (n < 3 || coord == nullptr) return 0.0;
  if (linetype < 0 || linetype > 3) linetype = PE_LINETYPE_GEODESIC;
  const double sense_factor = sense != 0 ? 1.0 : -1.0;

  double closure = 0.0;
  pe_geodetic_distance(a, e2, coord[0], coord[1], coord[2 * (n - 1)], coord[2 * (n - 1) + 1], &closure, nullptr,
                       nullptr, linetype);
  const bool closed = Common::is_negligible(closure);

  // The working order of the vertices; a ring that starts at a pole starts
  // again at its first vertex off the poles.
  const int distinct = closed ? n - 1 : n;
  int start = 0;
  if (tight_pole_(coord[1])) {
    while (start < n && pe_pole_(coord[2 * start + 1])) ++start;
    if (start == n) return 0.0;
  }
  int m = 0;
  auto* order = static_cast<int*>(pe_memalloc(static_cast<size_t>(n + 1) * sizeof(int)));
  if (order == nullptr) return 0.0;
  if (start > 0) {
    for (int i = start; i < distinct; ++i) order[m++] = i;
    for (int i = 0; i <= start; ++i) order[m++] = i;
  } else {
    for (int i = 0; i < n; ++i) order[m++] = i;
    if (!closed) order[m++] = 0;
  }

  double total = 0.0;
  bool ok = true;
  {
    Area_sum_ sum(a, e2, sense_factor, linetype);
    auto vertex = [&](int i) { return Vertex_{coord[2 * i], coord[2 * i + 1], sum.beta(coord[2 * i + 1])}; };
    Vertex_ p = vertex(order[0]);
    for (int k = 1; k < m && ok; ++k) {
      Vertex_ c = vertex(order[k]);
      const double dlambda = pe_delta(c.lambda - p.lambda) * sense_factor;
      if (tight_eq_(p.phi, c.phi) && (tight_pole_(p.phi) || std::fabs(dlambda) <= kTight_)) continue;
      if (tight_pole_(c.phi)) c.lambda = p.lambda;  // the edge runs along p's meridian
      if ((linetype == PE_LINETYPE_LOXODROME || parallels != 0) && tight_eq_(p.phi, c.phi)) {
        total += (1.0 + std::sin(p.beta)) * dlambda;
      } else {
        ok = sum.edge(p, c, &total);
      }
      p = c;
    }
  }
  pe_memdealloc(order);
  if (!ok) return 0.0;

  const double r = e2 < Common::negligible ? a : pe_auth_r(a, e2);
  if (total < 0) total = total <= -4e-13 ? total + 4.0 * Common::pi : std::fabs(total);
  return total * r * r;
}

double pe_cartesian_polygon_area(int n, const double* coord) {
  if (n < 3 || coord == nullptr) return 0.0;
  const double x0 = coord[0], y0 = coord[1];
  const bool closed = pe_eq(x0, coord[2 * (n - 1)]) != 0 && pe_eq(y0, coord[2 * (n - 1) + 1]) != 0;
  const int m = closed ? n - 1 : n;
  double sum = 0.0;
  double xp = 0.0, yp = 0.0;  // vertex 0 relative to itself
  for (int i = 1; i <= m; ++i) {
    const int j = i % n;
    const double x = coord[2 * j] - x0, y = coord[2 * j + 1] - y0;
    sum += xp * y - yp * x;
    xp = x;
    yp = y;
  }
  return std::fabs(sum) / 2.0;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
