#pragma once
// Geographic (datum) transformations: a source and a target geographic
// coordinate system, a method and up to sixteen parameters (slot i holds
// the parameter whose table slot is i), all owned, with the grid a grid
// method loads on first use. The object the datum conversion runs. Objects
// carry no lock: loading constants changes the object, so load them before
// sharing it between threads.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_gcs_extent_t;
struct pe_geogcs_t;
struct pe_metadata_t;
struct pe_method_t;
struct pe_parameter_t;

struct pe_geogtran_t;

// Checks, in order: the name (warning 354 when too long), geogcs1 (332),
// geogcs2 (333), the method (335), the parameter array (330), the method's
// validation of the parameters (its own errors). Code -1, constants state
// 0. Takes over the parts on success only.
pe_geogtran_t* pe_geogtran_new_errext(const char* name, pe_geogcs_t* geogcs1, pe_geogcs_t* geogcs2, pe_method_t* method,
                                      pe_parameter_t* parameters[16], pe_err_t* err);
pe_geogtran_t* pe_geogtran_new(const char* name, pe_geogcs_t* geogcs1, pe_geogcs_t* geogcs2, pe_method_t* method,
                               pe_parameter_t* parameters[16]);

// The whole tree, without loaded constants; null when a part cannot be
// copied.
pe_geogtran_t* pe_geogtran_clone(const pe_geogtran_t* obj);
// Unloads the constants and frees the tree; anything else is ignored.
int pe_geogtran_del(pe_geogtran_t* obj);
// Equal parameters slot by slot (an empty slot only matches an empty one),
// names equal loosely, equal systems and equal methods.
int pe_geogtran_eq(const pe_geogtran_t* a, const pe_geogtran_t* b);

// Owned parts (null for a non-transformation).
pe_geogcs_t* pe_geogtran_geogcs1(const pe_geogtran_t* obj);
pe_geogcs_t* pe_geogtran_geogcs2(const pe_geogtran_t* obj);
pe_method_t* pe_geogtran_method(const pe_geogtran_t* obj);
// The object's own sixteen slots, which the caller may change in place.
pe_parameter_t** pe_geogtran_parameters_ptr(pe_geogtran_t* obj);
// Copies the 16 slot pointers (nulls for a non-transformation); null out
// ignored.
void pe_geogtran_parameters(const pe_geogtran_t* obj, pe_parameter_t* out[16]);
pe_metadata_t* pe_geogtran_metadata(const pe_geogtran_t* obj);
pe_metadata_t* pe_geogtran_metadata_set(pe_geogtran_t* obj, pe_metadata_t* metadata);

// Constants state: 0 not loaded, 1 loaded, 2 nothing to load, otherwise
// what the method's constants routine returned (-1 a grid that cannot be
// read, -2 an extent that cannot be prepared).
int pe_geogtran_constants_status(const pe_geogtran_t* obj);
int pe_geogtran_isconstloaded(const pe_geogtran_t* obj);
pe_constants_t* pe_geogtran_constants(const pe_geogtran_t* obj);
// 1 when the constants are usable (loaded, or nothing to load), else 0. A
// failure of -1 or -2 is final until the constants are unloaded; mode 1
// reads a grid at once, 0 on demand; extent (may be null) limits the grid.
int pe_geogtran_load_constants_with_extent(pe_geogtran_t* obj, int mode, const pe_gcs_extent_t* extent);
int pe_geogtran_load_constants(pe_geogtran_t* obj);
// Runs the method's unload routine on a loaded container, frees it and
// sets the state back to 0.
int pe_geogtran_unload_constants(pe_geogtran_t* obj);
// The registry's usability routine for the method's code on the slots; 1
// without one, 0 for a non-transformation.
int pe_geogtran_usable(pe_geogtran_t* obj);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(geogtran, pe_geogtran_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(geogtran, pe_geogtran_t)
// GEOGTRAN["name",GEOGCS (source),GEOGCS (target),METHOD,PARAMETER...]
// (then METADATA, DISPNAME and AUTHORITY as the options ask). Without an
// error record a GEOGCS, METHOD or METADATA clause that cannot be read
// counts as absent, so that a later GEOGCS takes its place.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(geogtran, pe_geogtran_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
