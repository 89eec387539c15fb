#pragma once
// Internal to the projection methods: what every auxiliary-sphere
// projection shares. Such a projection is its base projection evaluated on
// a sphere derived from the spheroid: Auxiliary_Sphere_Type (slot 12) picks
// the radius, and type 3 also maps latitudes to authalic latitudes. Its
// constants are the base's spherical constants for that sphere, followed
// under type 3 by the 18 authalic latitude constants. Pure; any thread, but
// under type 3 the routines write one latitude slot of the parameter array
// they are given, so each call needs an array of its own.

#include <cstdint>

#include "projection/core/projlist.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Methods {
namespace Auxiliary_sphere {

// The integer part, toward zero, of slot 12 plus 0.001.
int type_of(const double parm[16]);

struct Sphere {
  double radius;  // handed to the base as the sphere {radius, 0}
  bool authalic;  // type 3 on a spheroid: latitudes become authalic
};

// a for a sphere record and for types 0 and unknown ones; the semiminor
// axis for type 1; the authalic radius for types 2 and 3.
Sphere sphere_of(const double sphere[2], const double parm[16]);

// What distinguishes one auxiliary-sphere projection from another.
struct Member {
  const pe_prj_vector_t* base;  // called through its forward and inverse slots
  int latitude_slot;            // the latitude parameter type 3 makes authalic; -1 for none
  int base_count;               // doubles of the base's spherical constants; the authalic ones follow
};

// The member's constants attached to the container: base_count zeroed
// doubles for the caller to fill with the base's spherical constants, then
// under type 3 the authalic constants. Nothing is attached when that makes
// no double at all.
struct Constants {
  int count;        // doubles attached (the constants routine's result); -1 when memory ran out
  double* dvals;    // null unless count > 0
  double radius;    // of the chosen sphere
  double latitude;  // the latitude parameter, authalic under type 3; 0 without one
};
Constants attach(const Member& member, pe_constants_t* constants, const double sphere[2], const double parm[16]);

// The base routine on the chosen sphere, with the given constants or
// temporary ones made by the member's `constants` routine (0 when they
// cannot be made, coordinates untouched). On a sphere record the base runs
// on the arguments as given. Type 3 replaces the member's latitude
// parameter in parm by its authalic latitude.
int forward(const Member& member, pe_prj_const_rtn constants, const double sphere[2], const double parm[16], int n,
            double* coord, int32_t* ivals, double* dvals);
int inverse(const Member& member, pe_prj_const_rtn constants, const double sphere[2], const double parm[16], int n,
            double* coord, int32_t* ivals, double* dvals);

}  // namespace Auxiliary_sphere
}  // namespace Methods
}  // namespace Projection
}  // namespace Kaldo_pelltide
