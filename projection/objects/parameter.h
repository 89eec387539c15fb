#pragma once
// Parameter objects: one named number of a coordinate system or
// transformation ("False_Easting" 500000). A parameter with a name of the
// parameter table carries the row's code and authority; its slot in a
// 16-slot parameter array is the row's. Owns its authority and display-name
// objects. Also the makers from the table and the defaults and validation
// of a method's parameter array. Objects carry no lock.

#include "projection/core/object_header.h"
#include "projection/core/parmlist.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_projection_t;
struct pe_vtmethod_t;
struct pe_method_t;

struct pe_parameter_t {
  pe_header_t header;
  pe_authority_t* authority;  // owned, may be null
  pe_dispname_t* dispname;    // owned, may be null
  double value;               // stored as given
};

pe_parameter_t* pe_parameter_new_errext(const char* name, double value, pe_err_t* err);
pe_parameter_t* pe_parameter_new(const char* name, double value);
// From a table row: the row's code, authority, version and name.
pe_parameter_t* pe_parameter_new_parmlist(const pe_parmlist_t* row, double value, pe_err_t* err);

// Table makers: the row's default (status 4), the given value (status 2),
// by name the row's default and name (status 2). Unknown code: 218; unknown
// name: 308; null then.
pe_parameter_t* pe_parmlist_parameter_from_code(int code, pe_err_t* err);
pe_parameter_t* pe_parmlist_parameter_from_code_value(int code, double value, pe_err_t* err);
pe_parameter_t* pe_parmlist_parameter_from_name(const char* name, pe_err_t* err);
// Gives the parameter the code, database id 0 and authority of the row
// bearing its name (no "dataset_" rule); else changes nothing.
void pe_parmlist_set_code(pe_parameter_t* parameter);

pe_parameter_t* pe_parameter_clone(const pe_parameter_t* p);
int pe_parameter_del(pe_parameter_t* p);
// Values equal within the engine tolerance and names equal loosely; two
// "Dataset_" names also match when their file names behind the last "/"
// are identical.
int pe_parameter_eq(const pe_parameter_t* a, const pe_parameter_t* b);

double pe_parameter_value(const pe_parameter_t* p);
int pe_parameter_value_set(pe_parameter_t* p, double value);
int pe_parameter_name_set(pe_parameter_t* p, const char* name);
int pe_parameter_set_orig_name(pe_parameter_t* p, const char* name);
// Slot by code (code >= 1) or else by name; -1 when unknown, -2 for a
// non-parameter.
int pe_parameter_index(const pe_parameter_t* p);
int pe_parameter_index_from_code(int code);

PELLTIDE_PE_DECLARE_HEADER_FAMILY(parameter, pe_parameter_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(parameter, pe_parameter_t)

// PARAMETER["name",value] (then DISPNAME and AUTHORITY when asked for).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(parameter, pe_parameter_t)

// A method's defaults: empties the 16 slots, then lets the registry's
// defaults routine fill them; the count it made, 0 for a null object or
// array or when the method has none. The caller owns what is made.
int pe_parameter_projection_defaults(const pe_projection_t* projection, pe_parameter_t* parameters[16]);
int pe_parameter_vtmethod_defaults(const pe_vtmethod_t* vtmethod, pe_parameter_t* parameters[16]);

// Whether the parameters suit the method of that code: a null array is 330
// and 0; a code of 0 or below 1; an unregistered code 349 / 350 / 351 and
// 0; otherwise the registry's validation routine decides (1 when it has
// none).
int pe_parameter_projection_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);
int pe_parameter_method_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);
int pe_parameter_vtmethod_valid(pe_parameter_t* const parameters[16], const char* name, int code, pe_err_t* err);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
