#pragma once
// Internal to the stereographic projections: the polar routines the two
// polar projections share, the one pole chosen by the caller. Source:
// Snyder, "Map Projections - A Working Manual" (USGS PP 1395), eqs. 21-33
// to 21-41. Constants, sphere (1): 0 K; spheroid (20): 0 K, 1 E, 2..17 the
// conformal latitude constants. K / 2a is the scale at the pole that makes
// the scale true on the standard parallel (slot 3). Pure; any thread.

#include <cstdint>

#include "projection/methods/parameter_checks.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {
struct pe_constants_t;
}

namespace Methods {

int polar_stereographic_constants(bool north, pe_constants_t* constants, const double sphere[2], const double parm[16]);
int polar_stereographic_fwd(bool north, const double sphere[2], const double parm[16], int n, double* coord,
                            int32_t* ivals, double* dvals);
int polar_stereographic_inv(bool north, const double sphere[2], const double parm[16], int n, double* coord,
                            int32_t* ivals, double* dvals);

// The parameter checks of the Stereographic and the Double_Stereographic,
// in report order.
extern const Parameter_check stereographic_checks[5];

// E = sqrt((1 + e)^(1 + e) (1 - e)^(1 - e)).
double stereographic_e_factor(double e);

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
