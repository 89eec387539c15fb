/*
 * Computes the polar stereographic for either pole, on a sphere or a spheroid, with one set of
 * formulas mirrored by the north flag. Forward and inverse pick the constants routine for their
 * pole, let with_constants supply the block, and convert the coordinate pairs in place. The
 * block's layout depends on is_sphere, so both directions test the same sphere array again before
 * reading it.
 */
#include "projection/methods/stereographic_support.h"

#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/complex.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/routine_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

namespace {

// pe_prj_const_rtn has no argument for the pole, so these two adapters fix it in a plain function
// pointer.
int north_constants_(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  return polar_stereographic_constants(true, constants, sphere, parm);
}
int south_constants_(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  return polar_stereographic_constants(false, constants, sphere, parm);
}

}  // namespace

const Parameter_check stereographic_checks[5] = {
    {Parm::False_Easting, PE_ERR_WARNING},      {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Scale_Factor, PE_ERR_WARNING},       {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

// Gives 1 for e = 0 and about 1.0032 for e = 0.08; e must not exceed 1, or the second power has a
// negative base.
double stereographic_e_factor(double e) { return std::sqrt(std::pow(1.0 + e, 1.0 + e) * std::pow(1.0 - e, 1.0 - e)); }

int polar_stereographic_constants(bool north, pe_constants_t* constants, const double sphere[2],
                                  const double parm[16]) {
  const bool spherical = is_sphere(sphere);
  // A spheroid's 20 slots are K, E and 18 more from d + 2 for the conformal latitude constants.
  const int k = spherical ? 1 : 20;
  double* d = attach_constants(constants, k);
  if (d == nullptr) return -1;
  const double a = sphere[0], phic = parm[Parm::Standard_Parallel_1.slot];
  if (spherical) {
    // The cosine equals sin(phic) for the north and -sin(phic) for the south. A parallel at 60
    // degrees north gives K = 2a * 0.9330; one at the pole gives 2a.
    d[0] = 2.0 * a * ((std::cos(std::fabs((north ? Common::half_pi : -Common::half_pi) - phic)) + 1.0) * 0.5);
    return k;
  }
  const double e2 = sphere[1], e = std::sqrt(e2), s = std::sin(phic);
  // Flipping the sign here and in 1 - s below makes a southern parallel give the same K as its
  // northern mirror image.
  const double es = north ? e * s : -e * s;
  // With the parallel at the pole, g is 1 / E and K becomes 2a. Writing the scale with 1 + s
  // avoids the 0 / 0 that cos(phic) over a tangent would give there.
  const double g = std::sqrt(std::pow((1.0 - es) / (1.0 + es), e) / (1.0 - e2 * s * s));
  // Set before d[0], which multiplies by it.
  d[1] = stereographic_e_factor(e);
  d[0] = 2.0 * a * ((north ? 1.0 + s : 1.0 - s) * 0.5 * d[1] * g);
  pe_chi_conformal_constants(e2, d + 2, 0);
  return k;
}

int polar_stereographic_fwd(bool north, const double sphere[2], const double parm[16], int n, double* coord,
                            int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  const pe_prj_const_rtn make = north ? north_constants_ : south_constants_;
  return with_constants(make, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot], e2 = sphere[1];
    const bool spherical = is_sphere(sphere);
    const double k = spherical ? d[0] : d[0] / d[1];
    for (int i = 0; i < 2 * n; i += 2) {
      const double lambda = delta(coord[i] - lambda0);
      const double chi = spherical ? coord[i + 1] : pe_phi_to_chi_wconst(e2, coord[i + 1], d + 2);
      // rho is 0 at the chosen pole, k at the equator, and grows without bound towards the
      // opposite pole.
      const double rho = k * std::tan(north ? Common::quarter_pi - chi / 2.0 : chi / 2.0 + Common::quarter_pi);
      coord[i] = rho * std::sin(lambda);
      coord[i + 1] = (north ? -rho : rho) * std::cos(lambda);
    }
    return n;
  });
}

int polar_stereographic_inv(bool north, const double sphere[2], const double parm[16], int n, double* coord,
                            int32_t* ivals, double* dvals) {
  if (n <= 0) return 0;
  const pe_prj_const_rtn make = north ? north_constants_ : south_constants_;
  return with_constants(make, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double lambda0 = parm[Parm::Central_Meridian.slot], e2 = sphere[1];
    const bool spherical = is_sphere(sphere);
    const double sign = north ? 1.0 : -1.0;
    for (int i = 0; i < 2 * n; i += 2) {
      const double x = coord[i], y = coord[i + 1];
      const double rho = pe_zabs(x, y);
      // These values stand for the pole itself, where atan2 has no direction to measure.
      double lambda = 0.0, phi = sign * Common::half_pi;
      if (!(rho == 0.0 || pe_eq(rho, 0.0))) {
        // Both branches solve as if in the north and then apply the sign. On a sphere, rho = K
        // gives atan = 45 degrees, cos(90 degrees) = 0 and so the equator. The spheroid multiplies
        // by E to undo the division in the forward routine.
        phi = spherical ? sign * std::asin(std::cos(2.0 * std::atan(rho / d[0])))
                        : sign * pe_chi_to_phi_wconst(e2, Common::half_pi - 2.0 * std::atan(rho / d[0] * d[1]), d + 2);
        // The northern y is negated to match the forward's -rho * cos(lambda); otherwise the
        // central meridian would come back half a turn away.
        lambda = north ? std::atan2(x, -y) : std::atan2(x, y);
      }
      coord[i] = pe_delta(lambda + lambda0);
      coord[i + 1] = phi;
    }
    return n;
  });
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
