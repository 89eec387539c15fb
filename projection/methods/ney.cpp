#include "projection/core/parameter_codes.h"
#include "projection/methods/lambert_conic.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Ney modified conic (Ney_Modified_Conic, 43062): the Lambert conformal
// conic's parallels, each at its radius a F t^n about the apex, with the
// meridians drawn at their full longitude difference from the central one,
// so that they fan out over the whole turn. Source: Snyder, "Flattening the
// Earth" (1993), p. 211. The constants are the Lambert conformal conic's
// (0 n, 1 a F, 2 rho0, 3..20 the conformal latitude constants on a
// spheroid); equal standard parallels at a pole are its polar stereographic
// form, reached through its vector. Parallels symmetric about the equator
// make no cone here, and nothing is converted.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

enum Form_ { conic_, polar_stereographic_, rejected_ };

Form_ form_(const double parm[16]) {
  const double phi1 = parm[Parm::Standard_Parallel_1.slot], phi2 = parm[Parm::Standard_Parallel_2.slot];
  if (pe_eq(phi1, phi2) && m::at_limit(phi1)) return polar_stereographic_;
  if (pe_eq(phi1, -phi2) || m::at_limit(phi1) || m::at_limit(phi2)) return rejected_;
  return conic_;
}

int pe_prj_ney_constants(pe_constants_t* constants, const double sphere[2], const double parm[16]) {
  if (form_(parm) == rejected_) return -1;
  return pe_prj_lambert_conformal_conic_vector.constants(constants, sphere, parm);
}

int pe_prj_ney_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals, double* dvals) {
  switch (form_(parm)) {
    case polar_stereographic_:
      return pe_prj_lambert_conformal_conic_vector.forward(sphere, parm, n, coord, ivals, dvals);
    case rejected_:
      return 0;
    case conic_:
      break;
  }
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_ney_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::Lambert_conic::forward(sphere, parm, d, true, n, coord);
  });
}

int pe_prj_ney_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t* ivals, double* dvals) {
  switch (form_(parm)) {
    case polar_stereographic_:
      return pe_prj_lambert_conformal_conic_vector.inverse(sphere, parm, n, coord, ivals, dvals);
    case rejected_:
      return 0;
    case conic_:
      break;
  }
  if (n <= 0) return 0;
  return m::with_constants(pe_prj_ney_constants, sphere, parm, ivals, dvals, [&](int32_t*, double* d) {
    return m::Lambert_conic::inverse(sphere, parm, d, true, n, coord);
  });
}

const Methods::Parameter_check ney_checks_[] = {
    {Parm::False_Easting, PE_ERR_WARNING},
    {Parm::False_Northing, PE_ERR_WARNING},
    {Parm::Central_Meridian, PE_ERR_ERROR},
    {Parm::Latitude_Of_Origin, PE_ERR_WARNING},
};

// A latitude of origin does not stand in for the standard parallels.
int pe_prj_ney_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  int valid = m::check_parameters(entries, ney_checks_, name, err);
  if (entries[Parm::Standard_Parallel_1.slot] == nullptr && entries[Parm::Standard_Parallel_2.slot] == nullptr) {
    m::report_missing(err, PE_ERR_ERROR, name, "Standard_Parallel_1/Standard_Parallel_2");
    valid = 0;
  }
  return valid;
}

int pe_prj_ney_comp(const double a[16], const double b[16]) { return pe_prj_lambert_conformal_conic_vector.comp(a, b); }

}  // namespace

extern "C" {

const pe_prj_vector_t pe_prj_ney_vector = {43062,
                                           "KALDO",
                                           "10.2.1",
                                           "Ney_Modified_Conic",
                                           pe_prj_ney_fwd,
                                           pe_prj_ney_inv,
                                           pe_prj_ney_constants,
                                           pe_prj_ney_valid,
                                           pe_prj_ney_comp,
                                           nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
