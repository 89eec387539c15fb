#pragma once
// The spheroid: the reference ellipsoid of a datum (name, semi-major axis in
// metres, flattening 0 .. 1 with 0 a sphere), written as the SPHEROID clause
// with the inverse flattening. Owned by its datum; the caller frees what the
// makers, clone and readers return.

#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_spheroid_t;

// A new spheroid; null with error 302 (axis <= 0) or 303 (flattening outside
// 0 .. 1); NaN values pass.
pe_spheroid_t* pe_spheroid_new_errext(const char* name, double axis, double flattening, pe_err_t* err);
pe_spheroid_t* pe_spheroid_new(const char* name, double axis, double flattening);
pe_spheroid_t* pe_spheroid_clone(const pe_spheroid_t* obj);
int pe_spheroid_del(pe_spheroid_t* obj);
// 1 when names are loosely equal, axes equal under pe_eq, and flattenings
// equal under pe_eq or quarter meridians within 1e-6 of each other.
int pe_spheroid_eq(const pe_spheroid_t* a, const pe_spheroid_t* b);
double pe_spheroid_axis(const pe_spheroid_t* obj);            // 1.0 when not a spheroid
double pe_spheroid_flattening(const pe_spheroid_t* obj);      // 0.0
double pe_spheroid_esquared(const pe_spheroid_t* obj);        // f (2 - f); 0.0
double pe_spheroid_semiminor_axis(const pe_spheroid_t* obj);  // (1 - f) a; 1.0
PELLTIDE_PE_DECLARE_HEADER_FAMILY(spheroid, pe_spheroid_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(spheroid, pe_spheroid_t)
// «SPHEROID["WGS_1984",6378137.0,298.257223563]»; read also under ELLIPSOID.
// Values read close to a known ellipsoid snap to its exact values.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(spheroid, pe_spheroid_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
