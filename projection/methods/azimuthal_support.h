#pragma once
// Internal to the azimuthal projections: their shared parameter checks and
// the tests of a polar or equatorial centre. Pure; any thread.

#include "projection/methods/parameter_checks.h"
#include "projection/methods/routine_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {

// False origin warnings, Central_Meridian an error, Latitude_Of_Origin a
// warning (Azimuthal_Equidistant, Lambert_Azimuthal_Equal_Area).
extern const Parameter_check azimuthal_checks[4];
// False origin warnings, Longitude_Of_Center and Latitude_Of_Center errors
// (Gnomonic, Orthographic), and Height an error too (the perspective).
extern const Parameter_check perspective_checks[5];

enum class Centre { north, south, other };

// A latitude of origin at a pole, exactly or within the engine tolerance.
inline Centre centre_of(double phi0) {
  if (at_limit(phi0)) return phi0 > 0.0 ? Centre::north : Centre::south;
  return Centre::other;
}

}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
