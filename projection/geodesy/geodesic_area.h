#pragma once
// The area between a geodesic edge and the equator, bounded by the
// meridians of its ends, on an oblate spheroid: what geodesic polygon areas
// sum edge by edge. Source: C. F. F. Karney, "Algorithms for geodesics",
// J. Geodesy 87 (2013) 43-55, section 6, eqs. 58-61 (S12 = c^2 (alpha2 -
// alpha1) + e^2 a^2 cos alpha0 sin alpha0 (I4(sigma2) - I4(sigma1))); the
// trapezium form of alpha2 - alpha1 on the auxiliary sphere for short edges.
// The cosine series of I4 is expanded here from the integral of eq. 60 in
// powers of e'^2 and k^2 (see geodesic_area.cpp). The edge itself comes from
// Vincenty's iteration, or near the antipode from the series solution. A
// value object; any thread may use one at once.

namespace Kaldo_pelltide {
namespace Projection {

class Pe_geodesic_area_ {
 public:
  // The spheroid (a, e2). usable() is false where the I4 series would need
  // more terms than it keeps (e'^2 above 0.12, flattening beyond ~1/20) or
  // the spheroid is not oblate; then edge() must not be called.
  Pe_geodesic_area_(double a, double e2);
  bool usable() const { return usable_; }

  // c^2, the square of the authalic radius: the area of the zone between
  // the equator and a pole per radian of longitude.
  double authalic_r2() const { return c2_; }

  // The signed area between the geodesic from (lon1, lat1) to (lon2, lat2)
  // (radians; the shorter way round in longitude) and the equator, bounded
  // by the two meridians: positive for an edge running east north of the
  // equator, in the square of a's unit. Neither end may be at a pole (the
  // caller knows which zone a pole edge closes); a meridian gives 0, and so
  // does an edge whose ends both lie on the equator within (1 - f) pi.
  // Requires: usable(), finite input, |lat| < pi/2.
  double edge(double lon1, double lat1, double lon2, double lat2) const;

  // lat is at a pole within the engine tolerance (edge() reads it so).
  static bool at_pole(double lat);

 private:
  static constexpr int terms_ = 10;  // of the I4 series and of its coefficients in k^2

  // I4(sigma) from sin and cos of sigma for the coefficients c.
  double i4_(double sin_sigma, double cos_sigma, const double c[terms_]) const;

  double a_, e2_, f_, ep2_, c2_;
  bool usable_ = false;
  int order_ = 0;                       // terms kept, at most terms_
  double p_[terms_][terms_] = {};       // C4_m = sum over i >= m of p_[m][i] (k^2)^i
};

}  // namespace Projection
}  // namespace Kaldo_pelltide
