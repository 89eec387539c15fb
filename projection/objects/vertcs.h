#pragma once
// Vertical coordinate systems (heights along one axis: a datum handle, up
// to two vertical parameters and a linear unit), vertical datums (a name
// alone) and the hvdatum operations, which treat a geodetic datum and a
// vertical datum as one kind of datum handle. Every object owns its parts,
// metadata, authority and display name. Objects carry no lock.

#include "projection/core/object_header.h"
#include "projection/objects/object_family.h"
#include "projection/support/strings.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_linunit_t;
struct pe_metadata_t;
struct pe_parameter_t;
struct pe_vdatum_t;
struct pe_vertcs_t;

// --- Vertical datums -------------------------------------------------------
// A null or empty name records error 321, and the datum is still made, with
// an empty name.
pe_vdatum_t* pe_vdatum_new_errext(const char* name, pe_err_t* err);
pe_vdatum_t* pe_vdatum_new(const char* name);
pe_vdatum_t* pe_vdatum_clone(const pe_vdatum_t* vd);
int pe_vdatum_del(pe_vdatum_t* vd);
// Both vertical datums, names equal loosely.
int pe_vdatum_eq(const pe_vdatum_t* a, const pe_vdatum_t* b);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(vdatum, pe_vdatum_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(vdatum, pe_vdatum_t)
// VDATUM["name"]; the reader also takes VERT_DATUM.
PELLTIDE_PE_DECLARE_TEXT_FAMILY(vdatum, pe_vdatum_t)

// --- Datum handles: a geodetic datum (0x20) or a vertical datum (0x40) ----
// Each forwards to the family of the object's type; for anything else: 0,
// type 0, code and dbid -1, status 0, empty texts, null objects, nothing
// done, and -1 from the writers (buffer emptied).
int pe_hvdatum_p(const void* h);
int pe_hvdatum_type(const void* h);
int pe_hvdatum_code(const void* h);
int pe_hvdatum_dbid(const void* h);
int pe_hvdatum_status(const void* h);
char* pe_hvdatum_name(const void* h, char* buf);
void* pe_hvdatum_clone(const void* h);
int pe_hvdatum_del(void* h);
pe_authority_t* pe_hvdatum_authority(void* h);
pe_authority_t* pe_hvdatum_authority_set(void* h, pe_authority_t* authority);
pe_dispname_t* pe_hvdatum_dispname(const void* h);
pe_dispname_t* pe_hvdatum_dispname_set(void* h, pe_dispname_t* dispname);
pe_uchar* pe_hvdatum_uname(const void* h, pe_uchar* ubuf);
pe_uchar* pe_hvdatum_uname_ext(const void* h, int mode, pe_uchar* ubuf);
int pe_hvdatum_uname_set(void* h, const pe_uchar* utext);
// 1 when both are datums and equal, or both vertical datums and equal.
int pe_hvdatum_eq(const void* a, const void* b);
int pe_hvdatum_to_string_auth_len(void* h, const char* auth, int options, int size, char* buf);
int pe_hvdatum_to_string_len(void* h, int options, int size, char* buf);
char* pe_hvdatum_to_string_auth_ext(void* h, const char* auth, int options, char* buf);
char* pe_hvdatum_to_string_ext(void* h, int options, char* buf);
char* pe_hvdatum_to_string_auth(void* h, const char* auth, char* buf);
char* pe_hvdatum_to_string(void* h, char* buf);
// '<' goes to the XML reader (type 0x60), a text holding "vdatum" to the
// vertical datum reader, any other to the geodetic datum reader; a blank
// text is error 456.
void* pe_hvdatum_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err);
void* pe_hvdatum_from_string_errext(const char* text, pe_err_t* err);
void* pe_hvdatum_from_string_auth(const char* text, const char* auth);
void* pe_hvdatum_from_string(const char* text);

// --- Vertical coordinate systems -------------------------------------------
// Takes over the datum handle, the 16 parameter references and the unit on
// success (the array stays the caller's). Errors under
// "pe_vertcs_new_errext": not a datum handle 337, null parameters 330, not a
// linear unit 323; a long name is cut with warning 354; no memory 1.
pe_vertcs_t* pe_vertcs_new_errext(const char* name, void* hvdatum, pe_parameter_t* parameters[16], pe_linunit_t* unit,
                                  pe_err_t* err);
pe_vertcs_t* pe_vertcs_new(const char* name, void* hvdatum, pe_parameter_t* parameters[16], pe_linunit_t* unit);
pe_vertcs_t* pe_vertcs_clone(const pe_vertcs_t* vcs);
// A copy in another linear unit, "Vertical_Shift" (slot 0) rescaled; a plain
// copy when the unit is not one or has the same factor (engine tolerance).
// The new system has no name as read, code, authority, display name or
// metadata. Null when not a vertical CS or when the copy cannot be made.
pe_vertcs_t* pe_vertcs_clone_alterunits(const pe_vertcs_t* vcs, const pe_linunit_t* unit);
int pe_vertcs_del(pe_vertcs_t* vcs);
// Equal parameters slot by slot, names loosely, datum handles and units.
int pe_vertcs_eq(const pe_vertcs_t* a, const pe_vertcs_t* b);
// The parts (borrowed); null when not a vertical CS.
void* pe_vertcs_hvdatum(const pe_vertcs_t* vcs);
pe_linunit_t* pe_vertcs_unit(const pe_vertcs_t* vcs);
pe_parameter_t** pe_vertcs_parameters_ptr(pe_vertcs_t* vcs);
// Copies the 16 references into out (16 nulls for a non-system; a null out
// does nothing).
void pe_vertcs_parameters(const pe_vertcs_t* vcs, pe_parameter_t* out[16]);
// 1 on a vertical datum, 2 on a geodetic datum, -1 otherwise.
int pe_vertcs_model(const pe_vertcs_t* vcs);
pe_metadata_t* pe_vertcs_metadata(const pe_vertcs_t* vcs);
pe_metadata_t* pe_vertcs_metadata_set(pe_vertcs_t* vcs, pe_metadata_t* metadata);
PELLTIDE_PE_DECLARE_HEADER_FAMILY(vertcs, pe_vertcs_t)
PELLTIDE_PE_DECLARE_NAME_FAMILY(vertcs, pe_vertcs_t)
// VERTCS["name",DATUM or VDATUM,PARAMETER...,UNIT] (then METADATA, DISPNAME
// and AUTHORITY as the options ask).
PELLTIDE_PE_DECLARE_TEXT_FAMILY(vertcs, pe_vertcs_t)

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
