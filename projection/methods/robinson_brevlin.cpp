/*
 * Supplies its own longitude column and scales to the shared Robinson table routines, which do the
 * conversion in both directions. The forward and inverse take the same column and the same scales,
 * which is what makes them undo each other. Both ignore the constants arrays, since the scales
 * cost one multiplication per call.
 */
#include "common/numeric_constants.h"
#include "projection/core/parameter_codes.h"
#include "projection/methods/parameter_checks.h"
#include "projection/methods/robinson.h"
#include "projection/methods/routine_support.h"
#include "projection/methods/vectors.h"

// Robinson_BREVLIN (43057): Robinson's table with its own longitude
// factors, on the sphere of radius a whatever the flattening: x scale a,
// y scale a pi / 2. No constants.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

namespace m = Methods;

// Must line up row for row with Robinson::kLatitudes. Row 0 mirrors row 2, and the equator row is
// 0.9858, so the equator is drawn at 0.9858 a per radian.
const double kRobinson_brevlin_X_[20] = {0.9844, 0.9858, 0.9844, 0.9813, 0.9759, 0.9682, 0.9591,
                                         0.9463, 0.9293, 0.9085, 0.8835, 0.8556, 0.8231, 0.7872,
                                         0.7489, 0.7084, 0.6636, 0.6125, 0.5641, 0.5246};

// The pole, where the latitude factor is 1, lands at y = a * pi / 2. At 45 degrees the factor is
// 0.5571 and y = 0.8751 a.
m::Robinson::Scales scales_(const double sphere[2]) { return {sphere[0], sphere[0] * Common::half_pi}; }

int pe_prj_robinson_brevlin_fwd(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                double*) {
  return m::Robinson::forward(kRobinson_brevlin_X_, scales_(sphere), parm[Parm::Central_Meridian.slot], n, coord);
}

int pe_prj_robinson_brevlin_inv(const double sphere[2], const double parm[16], int n, double* coord, int32_t*,
                                double*) {
  return m::Robinson::inverse(kRobinson_brevlin_X_, scales_(sphere), parm[Parm::Central_Meridian.slot], n, coord);
}

int pe_prj_robinson_brevlin_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err) {
  return m::check_parameters(entries, m::central_meridian_checks, name, err);
}

}  // namespace

extern "C" {

// Forwards to the common interpolation, so both exported names give the same result for the same
// tables.
double pe_prj_robinson_brevlin_interpolate(const double latitudes[20], const double p[20], double v) {
  return pe_prj_robinson_interpolate(latitudes, p, v);
}

// The constants slot is null, as the scales come straight from the spheroid record.
const pe_prj_vector_t pe_prj_robinson_brevlin_vector = {43057,
                                                        "KALDO",
                                                        "10.2.1",
                                                        "Robinson_BREVLIN",
                                                        pe_prj_robinson_brevlin_fwd,
                                                        pe_prj_robinson_brevlin_inv,
                                                        nullptr,
                                                        pe_prj_robinson_brevlin_valid,
                                                        nullptr,
                                                        nullptr};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
