#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/geodesy/latitude_constants.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Mercator, normal aspect (Mercator, 43004): true scale on the standard
// parallel, through the conformal latitude on the ellipsoid. Source: Snyder,
// "Map Projections - A Working Manual" (USGS PP 1395), eqs. 7-1, 7-2, 7-4,
// 7-7 and 7-9. The constants are shared with Mercator_Auxiliary_Sphere and
// the cylindrical limit of the Lambert conformal conic, which call these
// routines through the vector:
//   sphere (2):     0 cos(phi1), 1 a cos(phi1)
//   ellipsoid (20): 0 k0 = cos(phi1) / w(phi1), 1 a k0, 2..17 the conformal
//                   latitude constants, 18 and 19 unused.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

constexpr double kNorth_pole_ratio_ = 366869134531383.0;
constexpr double kSouth_pole_ratio_ = 2.7755575615628914e-15;

// k0 from the standard parallel; no other slot sets the scale.
double scale_(const double sphere[2], const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot];
  const double c = std::cos(phi1);
  return m::is_sphere(sphere) ? c : c / pe_w(sphere[1], phi1);
}

int pe_prj_mercator_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  const bool spherical = m::is_sphere(sphere);
  const double k0 = scale_(sphere, parm);
  const int k = spherical ? 2 : 20;
  double* dvals = m::attach_constants(constants, k);
  if (dvals == nullptr) return -1;
  if (!spherical) pe_chi_conformal_constants(sphere[1], dvals + 2, 0);
  dvals[0] = k0;
  dvals[1] = sphere[0] * k0;
  return k;
}

int pe_prj_mercator_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_mercator_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double r = d[1];
    const double lambda0 = parm[Parm::Central_Meridian.slot];
    const double e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      double phi = coord[i + 1];
      double ratio;
      if (m::at_limit(phi)) {
        if (spherical) {
          ratio = phi >= 0.0 ? kNorth_pole_ratio_ : kSouth_pole_ratio_;
        } else {
          phi = phi >= 0.0 ? m::kPole_substitute : -m::kPole_substitute;
          ratio = std::tan(pe_phi_to_chi_wconst(e2, phi, d + 2) * 0.5 + Common::quarter_pi);
        }
      } else {
        const double chi = spherical ? phi : pe_phi_to_chi_wconst(e2, phi, d + 2);
        ratio = std::tan(chi * 0.5 + Common::quarter_pi);
      }
      coord[i] = r * m::delta(coord[i] - lambda0);
      coord[i + 1] = r * std::log(ratio);
    }
    return n;
  });
}

int pe_prj_mercator_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals,
                        double* dvals) {
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_mercator_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    const double r = d[1];
    const double lambda0 = parm[Parm::Central_Meridian.slot];
    const double e2 = sphere[1];
    const bool spherical = m::is_sphere(sphere);
    for (int i = 0; i < 2 * n; i += 2) {
      const double chi = Common::half_pi - 2.0 * std::atan(std::exp(-coord[i + 1] / r));
      coord[i + 1] = spherical ? chi : pe_chi_to_phi_wconst(e2, chi, d + 2);
      coord[i] = m::delta(coord[i] / r + lambda0);
    }
    return n;
  });
}

// Parameter checks, in report order.
const Methods::Parameter_check mercator_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Standard_Parallel_1, PE_ERR_ERROR},
};

int pe_prj_mercator_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return Methods::check_parameters(entries, mercator_checks_, name, err);
}

// Two systems are the same projection when the false origin, the central
// meridian and the standard parallel are equal; no other slot counts.
int pe_prj_mercator_comp(const double a[16], const double b[16]) {
  constexpr int slots[] = {Parm::False_Easting.slot, Parm::False_Northing.slot, Parm::Central_Meridian.slot,
                           Parm::Standard_Parallel_1.slot};
  return Methods::same_values(a, b, slots) ? 1 : 0;
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_mercator_vector = {43004,
                                                "KALDO",
                                                "10.2.1",
                                                "Mercator",
                                                pe_prj_mercator_fwd,
                                                pe_prj_mercator_inv,
                                                pe_prj_mercator_constants,
                                                pe_prj_mercator_valid,
                                                pe_prj_mercator_comp,
                                                nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
