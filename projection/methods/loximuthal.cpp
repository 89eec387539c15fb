#include <cmath>

#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Loximuthal (Loximuthal, 43023): loxodromes from the central point at
// their true azimuth and length, on the sphere of radius a. Source: Snyder,
// USGS PP 1453, p. 90. No constants; the central point is on the central
// meridian at the Central_Parallel (slot 6). A central parallel at a pole,
// where tan(pi/4 + phi1/2) is 0 or infinite, is taken at the pole
// substitute as the points are.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

struct Latitude_ {
  double phi;  // the latitude, or the substitute at a pole
  double t;    // tan(pi/4 + phi/2)
};

Latitude_ latitude_(double phi) {
  if (m::at_limit(phi))
    return phi >= 0.0 ? Latitude_{m::kPole_substitute, 366869134531383.0}
                      : Latitude_{-m::kPole_substitute, 2.7755575615628914e-15};
  return {phi, std::tan(Common::quarter_pi + phi * 0.5)};
}

int pe_prj_loximuthal_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const Latitude_ centre = latitude_(parm[Parm::Central_Parallel.slot]);
  const double cos1 = std::cos(centre.phi);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    const double dl = m::delta(x - parm[Parm::Central_Meridian.slot]);
    if (y == centre.phi || pe_eq(y, centre.phi)) {
      x = a * dl * cos1;
      y = 0.0;
      return;
    }
    const Latitude_ p = latitude_(y);
    x = a * dl * (p.phi - centre.phi) / std::log(p.t / centre.t);
    y = a * (p.phi - centre.phi);
  });
}

int pe_prj_loximuthal_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*, double*) {
  const double a = sphere[0];
  const Latitude_ centre = latitude_(parm[Parm::Central_Parallel.slot]);
  const double cos1 = std::cos(centre.phi);
  return m::each_pair(n, coord, [&](double& x, double& y) {
    double phi, dl;
    if (pe_eq(y, 0.0)) {
      phi = centre.phi;
      dl = x / (a * cos1);
    } else {
      phi = y / a + centre.phi;
      dl = x / (a * (phi - centre.phi)) * std::log(std::tan(Common::quarter_pi + phi * 0.5) / centre.t);
    }
    x = pe_delta(m::half_turn_snapped(dl) + parm[Parm::Central_Meridian.slot]);
    y = phi;
  });
}

const Methods::Parameter_check loximuthal_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Central_Parallel, PE_ERR_ERROR},
};

int pe_prj_loximuthal_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, loximuthal_checks_, name, err);
}

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_loximuthal_vector = {43023,
                                                  "KALDO",
                                                  "10.2.1",
                                                  "Loximuthal",
                                                  pe_prj_loximuthal_fwd,
                                                  pe_prj_loximuthal_inv,
                                                  nullptr,
                                                  pe_prj_loximuthal_valid,
                                                  nullptr,
                                                  nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
