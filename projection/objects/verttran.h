#pragma once
// Vertical transformations: heights from a source vertical CS to a target
// one by a vertical transformation method and its 16 parameters (a geoid
// grid named by a "Dataset_" parameter, a constant "Vertical_Offset", ...),
// optionally stating the horizontal CS of the points. Besides its parts the
// object keeps the method's loaded constants, which are not part of its
// value (not copied, compared or written). Owns every part, the constants,
// metadata, authority and display name. No lock: loading and unloading
// change the object and must not overlap conversions with it.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_gcs_extent_t;
struct pe_metadata_t;
struct pe_parameter_t;
struct pe_vertcs_t;
struct pe_verttran_t;
struct pe_vtmethod_t;

// Constants status: 0 not loaded, 1 loaded, 2 nothing to load, -1 no
// container; any other value is what a failing constants routine returned.
constexpr int PE_VERTTRAN_CONSTANTS_NONE = 0;
constexpr int PE_VERTTRAN_CONSTANTS_LOADED = 1;
constexpr int PE_VERTTRAN_CONSTANTS_NOT_NEEDED = 2;
constexpr int PE_VERTTRAN_CONSTANTS_NO_MEMORY = -1;

// Takes every part and the 16 parameter references over on success; a null
// horizontal CS is accepted. Errors (severity 4, class 8, the name as value,
// under "pe_verttran_new_errext"): horizontal CS given but neither
// geographic nor projected 338; source not a vertical CS 341, target 342;
// null parameters 330; not a vtmethod 343; a horizontal CS of a kind the
// method does not take 312 ("%s: %s should be %s"); then the method's
// parameter validation; no memory 1; a long name is cut with warning 354.
pe_verttran_t* pe_verttran_new_errext(const char* name, void* coordsys, pe_vertcs_t* vertcs1, pe_vertcs_t* vertcs2,
                                      pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16], pe_err_t* err);
pe_verttran_t* pe_verttran_new(const char* name, void* coordsys, pe_vertcs_t* vertcs1, pe_vertcs_t* vertcs2,
                               pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16]);
// A copy without loaded constants.
pe_verttran_t* pe_verttran_clone(const pe_verttran_t* vt);
// Unloads the constants first.
int pe_verttran_del(pe_verttran_t* vt);
// Equal parameters slot by slot, horizontal CSs (both absent or equal),
// names loosely, vertical CSs and methods.
int pe_verttran_eq(const pe_verttran_t* a, const pe_verttran_t* b);

// The parts (borrowed); null when not a vertical transformation.
void* pe_verttran_coordsys(const pe_verttran_t* vt);
pe_vertcs_t* pe_verttran_vertcs1(const pe_verttran_t* vt);
pe_vertcs_t* pe_verttran_vertcs2(const pe_verttran_t* vt);
pe_vtmethod_t* pe_verttran_vtmethod(const pe_verttran_t* vt);
pe_metadata_t* pe_verttran_metadata(const pe_verttran_t* vt);
pe_metadata_t* pe_verttran_metadata_set(pe_verttran_t* vt, pe_metadata_t* metadata);
pe_parameter_t** pe_verttran_parameters_ptr(pe_verttran_t* vt);
// Copies the 16 references into array (16 nulls for a non-transformation;
// a null array does nothing).
void pe_verttran_parameters(const pe_verttran_t* vt, pe_parameter_t* array[16]);

pe_constants_t* pe_verttran_constants(const pe_verttran_t* vt);
int pe_verttran_isconstloaded(const pe_verttran_t* vt);
int pe_verttran_constants_status(const pe_verttran_t* vt);
// Loads the method's constants once: 1 when they are available or not
// needed, else 0. Statuses 1 and 2 answer 1 and -1 and -2 answer 0 without
// a new attempt; any other status calls the method's constants routine
// with a new container, the full name of the slot-15 ("Dataset_")
// parameter, the slot-12 interpolation type, load_flag and extent (null
// allowed), and keeps its result as the status.
int pe_verttran_load_constants_with_extent(pe_verttran_t* vt, int load_flag, const pe_gcs_extent_t* extent);
int pe_verttran_load_constants(pe_verttran_t* vt, int load_flag);
// Runs the method's unload routine on a loaded container, frees it and
// sets the status to 0.
int pe_verttran_unload_constants(pe_verttran_t* vt);
// The method's usability routine on the parameters; 1 without one, 0 when
// not a vertical transformation.
int pe_verttran_usable(const pe_verttran_t* vt);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(verttran, pe_verttran_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(verttran, pe_verttran_t)

// VERTTRAN["name",GEOGCS or PROJCS,VERTCS,VERTCS,VTMETHOD,PARAMETER...]
// (then METADATA, DISPNAME and AUTHORITY as the options ask); the source is
// the first VERTCS, the target the second.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(verttran, pe_verttran_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
