#pragma once
// Projected coordinate systems: a geographic coordinate system, a
// projection, up to sixteen parameters (slot i holds the parameter whose
// table slot is i) and a linear unit, all owned, with the projection's
// precomputed constants once loaded. The object the conversion pipeline
// projects with. Objects carry no lock: loading constants changes the
// object, so load them before sharing it between threads.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_geogcs_t;
struct pe_linunit_t;
struct pe_angunit_t;
struct pe_metadata_t;
struct pe_parameter_t;
struct pe_projection_t;

struct pe_projcs_t;

// Constants status: not loaded, loaded, not needed, failed.
constexpr int PE_PROJCS_CONSTANTS_NONE = 0;
constexpr int PE_PROJCS_CONSTANTS_LOADED = 1;
constexpr int PE_PROJCS_CONSTANTS_NOT_NEEDED = 2;
constexpr int PE_PROJCS_CONSTANTS_FAILED = -1;

// Checks, in order: the geographic system (331), the projection (328), the
// parameter array (330), the projection's validation of the parameters
// (its own errors), the linear unit (323; a generic unit of mask 0x300 is
// accepted). Takes over the parts on success only.
pe_projcs_t* pe_projcs_new_errext(const char* name, pe_geogcs_t* geogcs, pe_projection_t* projection,
                                  pe_parameter_t* parameters[16], pe_linunit_t* unit, pe_err_t* err);
pe_projcs_t* pe_projcs_new(const char* name, pe_geogcs_t* geogcs, pe_projection_t* projection,
                           pe_parameter_t* parameters[16], pe_linunit_t* unit);

// The whole tree; the clone has no constants loaded.
pe_projcs_t* pe_projcs_clone(const pe_projcs_t* obj);
// Unloads the constants and frees the tree; anything else is ignored.
int pe_projcs_del(pe_projcs_t* obj);
// pe_projcs_eqnn and names equal loosely.
int pe_projcs_eq(const pe_projcs_t* a, const pe_projcs_t* b);
// Equal geographic systems, projections and linear units and equal
// parameters slot by slot (a stated default false easting, false northing
// or scale factor equals an absent one); at the first unequal slot the
// projection's comparison routine decides, 0 without one.
int pe_projcs_eqnn(const pe_projcs_t* a, const pe_projcs_t* b);

// Owned parts (null for a non-system).
pe_geogcs_t* pe_projcs_geogcs(const pe_projcs_t* obj);
pe_projection_t* pe_projcs_projection(const pe_projcs_t* obj);
pe_linunit_t* pe_projcs_unit(const pe_projcs_t* obj);
// Copies the 16 slot pointers (nulls for a non-system); null out ignored.
void pe_projcs_parameters(const pe_projcs_t* obj, pe_parameter_t* out[16]);
pe_parameter_t** pe_projcs_parameters_ptr(pe_projcs_t* obj);
pe_metadata_t* pe_projcs_metadata(const pe_projcs_t* obj);
pe_metadata_t* pe_projcs_metadata_set(pe_projcs_t* obj, pe_metadata_t* metadata);

// The 16 values as the pipeline needs them: the projection's parameter
// routine applied, angular slots in radians, linear slots in metres, an
// absent scale factor 1 and a missing standard parallel the other's value.
// Requires: obj valid.
void pe_projcs_parm_array(const pe_projcs_t* obj, double values[16]);
// 1 when constants are usable (loaded or not needed), 0 otherwise; a failed
// load is not retried until the constants are unloaded.
int pe_projcs_load_constants(pe_projcs_t* obj);
int pe_projcs_unload_constants(pe_projcs_t* obj);
int pe_projcs_isconstloaded(const pe_projcs_t* obj);
pe_constants_t* pe_projcs_constants(const pe_projcs_t* obj);
int pe_projcs_constants_status(const pe_projcs_t* obj);

// A copy in other units (either may be null): parameter values, geographic
// system and linear unit converted; a plain clone when neither changes.
// The caller keeps the unit arguments.
pe_projcs_t* pe_projcs_clone_alterunits(const pe_projcs_t* obj, const pe_linunit_t* linunit,
                                        const pe_angunit_t* angunit);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(projcs, pe_projcs_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(projcs, pe_projcs_t)

// PROJCS["name",GEOGCS[...],PROJECTION[...],PARAMETER[...]...,UNIT[...]]
// with METADATA, DISPNAME and AUTHORITY when asked for. The string readers
// also apply the British national grid scale-factor correction.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(projcs, pe_projcs_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
