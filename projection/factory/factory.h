#pragma once
// The object factory: engine objects made from an authority code, a name, a
// definition-string name or a text, by finding the object's record in the
// database list (following code changes and synonyms) and assembling it from
// its components, which are made by their codes in turn; registry objects
// (methods, projections, parameters) come from the engine's registries.
// Every object returned belongs to the caller. The factory starts the list
// on first use and installs the synonym routines that let the engine's name
// parsing consult the databases; any thread, through the list's lock
// (projection/factory/database.h).

#include "projection/errors/errors.h"
#include "projection/factory/database.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_angunit_t;
struct pe_areaunit_t;
struct pe_datum_t;
struct pe_geogcs_t;
struct pe_geogtran_t;
struct pe_geoxyzcs_t;
struct pe_htmethod_t;
struct pe_linunit_t;
struct pe_method_t;
struct pe_parameter_t;
struct pe_primem_t;
struct pe_projcs_t;
struct pe_projection_t;
struct pe_spheroid_t;
struct pe_vdatum_t;
struct pe_vertcs_t;
struct pe_verttran_t;
struct pe_vtmethod_t;

// Starts the database list with database_list (null: PEDATABASE, else the defaults)
// when it is not started: installs the synonym routines and, when
// install_exit is set, registers pe_factory_uninit to run at exit,
// returning that registration's result (else 0). Once started it only
// returns 1.
int pe_factory_init(const char* database_list, int install_exit);
// Closes the databases and removes the synonym routines.
void pe_factory_uninit(void);

// The object of that type and code (type 0: the type whose code ranges alone
// hold the code), new and owned by the caller; null when no database holds
// it or with err set (201 code out of range, 225 no range, 226 several
// ranges, 509 a code marked do-not-use, or a component's error).
void* pe_factory_by_type(int type, int code);
void* pe_factory_by_type_errext(int type, int code, pe_err_t* err);
void* pe_factory(int code);
void* pe_factory_errext(int code, pe_err_t* err);
// The same without the range check.
void* pe_factory_create_by_type(int type, int code, pe_err_t* err);

// One pair per type of the factory: pe_factory_<type>(code) and
// pe_factory_<type>_errext(code, err).
pe_geogcs_t* pe_factory_geogcs(int code);
pe_geogcs_t* pe_factory_geogcs_errext(int code, pe_err_t* err);
pe_projcs_t* pe_factory_projcs(int code);
pe_projcs_t* pe_factory_projcs_errext(int code, pe_err_t* err);
void* pe_factory_coordsys(int code);
void* pe_factory_coordsys_errext(int code, pe_err_t* err);
pe_geoxyzcs_t* pe_factory_geoxyzcs(int code);
pe_geoxyzcs_t* pe_factory_geoxyzcs_errext(int code, pe_err_t* err);
pe_vertcs_t* pe_factory_vertcs(int code);
pe_vertcs_t* pe_factory_vertcs_errext(int code, pe_err_t* err);
void* pe_factory_hvcoordsys(int code);
void* pe_factory_hvcoordsys_errext(int code, pe_err_t* err);
pe_datum_t* pe_factory_datum(int code);
pe_datum_t* pe_factory_datum_errext(int code, pe_err_t* err);
pe_vdatum_t* pe_factory_vdatum(int code);
pe_vdatum_t* pe_factory_vdatum_errext(int code, pe_err_t* err);
void* pe_factory_hvdatum(int code);
void* pe_factory_hvdatum_errext(int code, pe_err_t* err);
pe_geogtran_t* pe_factory_geogtran(int code);
pe_geogtran_t* pe_factory_geogtran_errext(int code, pe_err_t* err);
pe_linunit_t* pe_factory_linunit(int code);
pe_linunit_t* pe_factory_linunit_errext(int code, pe_err_t* err);
pe_angunit_t* pe_factory_angunit(int code);
pe_angunit_t* pe_factory_angunit_errext(int code, pe_err_t* err);
void* pe_factory_unit(int code);
void* pe_factory_unit_errext(int code, pe_err_t* err);
pe_primem_t* pe_factory_primem(int code);
pe_primem_t* pe_factory_primem_errext(int code, pe_err_t* err);
pe_spheroid_t* pe_factory_spheroid(int code);
pe_spheroid_t* pe_factory_spheroid_errext(int code, pe_err_t* err);
pe_method_t* pe_factory_method(int code);
pe_method_t* pe_factory_method_errext(int code, pe_err_t* err);
pe_htmethod_t* pe_factory_htmethod(int code);
pe_htmethod_t* pe_factory_htmethod_errext(int code, pe_err_t* err);
pe_projection_t* pe_factory_projection(int code);
pe_projection_t* pe_factory_projection_errext(int code, pe_err_t* err);
pe_parameter_t* pe_factory_parameter(int code);
pe_parameter_t* pe_factory_parameter_errext(int code, pe_err_t* err);
pe_verttran_t* pe_factory_verttran(int code);
pe_verttran_t* pe_factory_verttran_errext(int code, pe_err_t* err);
pe_vtmethod_t* pe_factory_vtmethod(int code);
pe_vtmethod_t* pe_factory_vtmethod_errext(int code, pe_err_t* err);
pe_areaunit_t* pe_factory_areaunit(int code);
pe_areaunit_t* pe_factory_areaunit_errext(int code, pe_err_t* err);

// The record of an object by code (following a code change, then status
// PE_STATUS_CODECHANGE) or by name (following a synonym of the authority
// selector: "*" any, "!" none, or a name), with its display name; the type
// found (a single or registry mask), 0 when none.
int pe_factory_find_by_code(int type, int code, pe_dbrec_t* rec);
int pe_factory_find_by_name(int type, const char* name, const char* authority, pe_dbrec_t* rec);
// The record of that type (metadata, description, areainfo, display name,
// definition string) belonging to the object key {type, code}: 0, or -1.
int pe_factory_find_by_type_code(int type, const int key[2], pe_dbrec_t* rec);
// Assembles the object of a record of that type; null with err set.
void* pe_factory_create_obj_by_type(int type, pe_dbrec_t* rec, pe_err_t* err);

// An object from a text: a code, a well-known or XML text, a
// definition-string name ("PE_..."), or a name of that type (type 0 takes
// any type but no name). Null with err set: 456 empty text, 227 unknown
// definition string, 228 a definition of another type, 463 anything else.
void* pe_factory_object_from_string(const char* text);
void* pe_factory_object_from_string_errext(const char* text, pe_err_t* err);
void* pe_factory_object_from_string_by_type(int type, const char* text);
void* pe_factory_object_from_string_by_type_errext(int type, const char* text, pe_err_t* err);

// The code of a definition string (its number when it is one), with its
// type in *type_out; 0 when none.
int pe_factory_defstring_to_int(int* type_out, const char* text);
// The definition-string name of a code into out (80 bytes): 0 when found,
// else 1 with the code written in decimal; -1 for a null out.
int pe_factory_int_to_defstring(int type, int code, char* out);

// The area unit of a linear unit's reference code, and the reverse; null for
// a unit without a code.
pe_areaunit_t* pe_factory_linunit_to_areaunit(pe_linunit_t* linunit);
pe_linunit_t* pe_factory_areaunit_to_linunit(pe_areaunit_t* areaunit);

// The number of objects of the type in the databases (registry types: the
// registry's), -1 for a type the factory does not count.
int pe_factory_count(int type);

// The synonym routines the factory installs: the object name of a synonym,
// and the synonym of an object name, of that type and authority, from the
// databases (see pe_synonym_set_cb). out2, when given, is emptied first.
// out null: name is returned. A null or empty name empties out and returns
// it. Found: out (80 characters) receives the other name and is returned;
// out2 receives the stored name when the synonym's flag is 0. Not found:
// name is returned and out is left untouched.
const char* pe_factory_synonym_lookup_by_synonym(int type, const char* name, const char* authority, char* out,
                                                 char* out2);
const char* pe_factory_synonym_lookup_by_name(int type, const char* name, const char* authority, char* out, char* out2);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
