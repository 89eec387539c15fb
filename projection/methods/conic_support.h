#pragma once
// Internal to the conic projections (Albers and the equidistant conic):
// their shared parameter check, comparison and the test of parallels
// symmetric about the equator, which opens a cone into a cylinder. Pure;
// any thread.

#include "projection/methods/parameter_checks.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

// Standard parallels (slots 3 and 4) opposite within the engine tolerance.
bool opposite_parallels(const double parm[16]);

// False easting and northing warnings, the central meridian an error, the
// latitude of origin a warning, then an error when neither standard
// parallel is present; 0 when an error was reported.
int conic_valid(pe_parameter_t* const entries[16], const char* name, pe_err_t* err);

// 1 when slots 0, 1, 2 and 6 are equal and the standard parallels are the
// same pair in either order.
int conic_comp(const double a[16], const double b[16]);

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
