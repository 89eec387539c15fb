/*
 * Lets callers work on an object without knowing its type. Calls on an existing object read the
 * type from its header, find that type's row in a table of operations and go through its untyped
 * slots to the typed family function. Reading goes the other way: the leading keyword of the text,
 * or a type given by the caller, selects a typed string reader, and text starting with '<' goes to
 * the XML reader. The coordinate system calls at the end are the same operations behind a filter
 * that turns other objects into null. The tables are constant, so the dispatch itself keeps no
 * state between calls.
 */
#include "projection/objects/object.h"

#include <cctype>
#include <cstring>

#include "projection/core/xml_entry.h"
#include "projection/errors/errors.h"
#include "projection/objects/adjhcs.h"
#include "projection/objects/angunit.h"
#include "projection/objects/areaunit.h"
#include "projection/objects/array.h"
#include "projection/objects/authority.h"
#include "projection/objects/datum.h"
#include "projection/objects/dispname.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/geoxyzcs.h"
#include "projection/objects/htmethod.h"
#include "projection/objects/hvcoordsys.h"
#include "projection/objects/linunit.h"
#include "projection/objects/metadata.h"
#include "projection/objects/method.h"
#include "projection/objects/parameter.h"
#include "projection/objects/primem.h"
#include "projection/objects/projcs.h"
#include "projection/objects/projection.h"
#include "projection/objects/spheroid.h"
#include "projection/objects/unit.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/objects/vtmethod.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Adapters from the typed family operations to the table's untyped slots.
template <class R, R* (*F)(const R*)>
void* clone_(const void* obj) {
  // The typed function is a template argument, so each instance is a real function with the slot's
  // exact signature. Casting the typed function's pointer to the slot type and calling through it
  // would be undefined. The cast of obj relies on the row having been chosen by the object's own
  // type.
  return F(static_cast<const R*>(obj));
}
template <class R, int (*F)(R*)>
int del_(void* obj) {
  return F(static_cast<R*>(obj));
}
template <class R, int (*F)(const R*, const R*)>
int eq_(const void* a, const void* b) {
  return F(static_cast<const R*>(a), static_cast<const R*>(b));
}
// The object is not const here, unlike in clone and eq, because the families' writers take it that
// way.
template <class R, int (*F)(R*, const char*, int, int, char*)>
int to_string_(void* obj, const char* auth, int options, int size, char* buf) {
  return F(static_cast<R*>(obj), auth, options, size, buf);
}
template <class R, pe_authority_t* (*F)(R*)>
pe_authority_t* authority_(void* obj) {
  return F(static_cast<R*>(obj));
}
template <class R, pe_authority_t* (*F)(R*, pe_authority_t*)>
pe_authority_t* authority_set_(void* obj, pe_authority_t* authority) {
  return F(static_cast<R*>(obj), authority);
}
template <class R, pe_dispname_t* (*F)(const R*)>
pe_dispname_t* dispname_(const void* obj) {
  return F(static_cast<const R*>(obj));
}
template <class R, pe_dispname_t* (*F)(R*, pe_dispname_t*)>
pe_dispname_t* dispname_set_(void* obj, pe_dispname_t* dispname) {
  return F(static_cast<R*>(obj), dispname);
}
template <class R, pe_uchar* (*F)(const R*, pe_uchar*)>
pe_uchar* uname_(const void* obj, pe_uchar* ubuf) {
  return F(static_cast<const R*>(obj), ubuf);
}
template <class R, pe_uchar* (*F)(const R*, int, pe_uchar*)>
pe_uchar* uname_ext_(const void* obj, int mode, pe_uchar* ubuf) {
  return F(static_cast<const R*>(obj), mode, ubuf);
}
template <class R, int (*F)(R*, const pe_uchar*)>
int uname_set_(void* obj, const pe_uchar* utext) {
  return F(static_cast<R*>(obj), utext);
}

// Fills the first five fields of a row: type, clone, del, eq and to_string_auth_len. The rows are
// initialized by position, so the order here must match the fields of pe_object_ops.
#define PELLTIDE_PE_OPS_BASE(TYPE, RECORD, MASK)                                                       \
  MASK, clone_<RECORD, pe_##TYPE##_clone>, del_<RECORD, pe_##TYPE##_del>, eq_<RECORD, pe_##TYPE##_eq>, \
      to_string_<RECORD, pe_##TYPE##_to_string_auth_len>
// Seven nulls for the authority, display name and wide name slots. The generic calls test a slot
// before using it, so a null means the type lacks that operation.
#define PELLTIDE_PE_OPS_NONE nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr
// For families without an authority: the two authority slots are null and the display name and
// wide name slots are filled.
#define PELLTIDE_PE_OPS_NO_AUTHORITY(TYPE, RECORD, MASK)                                                 \
  {                                                                                                      \
    PELLTIDE_PE_OPS_BASE(TYPE, RECORD, MASK), nullptr, nullptr, dispname_<RECORD, pe_##TYPE##_dispname>, \
        dispname_set_<RECORD, pe_##TYPE##_dispname_set>, uname_<RECORD, pe_##TYPE##_uname>,              \
        uname_ext_<RECORD, pe_##TYPE##_uname_ext>, uname_set_<RECORD, pe_##TYPE##_uname_set>             \
  }
// For families with the complete set of operations. The type name is pasted into the function
// names, so a family must define every function named here or its row will not compile.
#define PELLTIDE_PE_OPS_ALL(TYPE, RECORD, MASK)                                                     \
  {                                                                                                 \
    PELLTIDE_PE_OPS_BASE(TYPE, RECORD, MASK), authority_<RECORD, pe_##TYPE##_authority>,            \
        authority_set_<RECORD, pe_##TYPE##_authority_set>, dispname_<RECORD, pe_##TYPE##_dispname>, \
        dispname_set_<RECORD, pe_##TYPE##_dispname_set>, uname_<RECORD, pe_##TYPE##_uname>,         \
        uname_ext_<RECORD, pe_##TYPE##_uname_ext>, uname_set_<RECORD, pe_##TYPE##_uname_set>        \
  }

// One row per type built so far, in the table's order; the end row has mask 0.
const pe_object_ops object_ops_[] = {
    {PELLTIDE_PE_OPS_BASE(authority, pe_authority_t, PE_TYPE_AUTHORITY), PELLTIDE_PE_OPS_NONE},
    {PELLTIDE_PE_OPS_BASE(dispname, pe_dispname_t, PE_TYPE_DISPNAME), PELLTIDE_PE_OPS_NONE},
    {PELLTIDE_PE_OPS_BASE(metadata, pe_metadata_t, PE_TYPE_METADATA), PELLTIDE_PE_OPS_NONE},
    PELLTIDE_PE_OPS_ALL(datum, pe_datum_t, PE_TYPE_DATUM),
    PELLTIDE_PE_OPS_ALL(geogcs, pe_geogcs_t, PE_TYPE_GEOGCS),
    PELLTIDE_PE_OPS_ALL(parameter, pe_parameter_t, PE_TYPE_PARAMETER),
    PELLTIDE_PE_OPS_ALL(primem, pe_primem_t, PE_TYPE_PRIMEM),
    PELLTIDE_PE_OPS_ALL(projcs, pe_projcs_t, PE_TYPE_PROJCS),
    PELLTIDE_PE_OPS_ALL(projection, pe_projection_t, PE_TYPE_PROJECTION),
    PELLTIDE_PE_OPS_ALL(spheroid, pe_spheroid_t, PE_TYPE_SPHEROID),
    PELLTIDE_PE_OPS_ALL(unit, pe_unit_t, PE_TYPE_UNIT),
    PELLTIDE_PE_OPS_ALL(angunit, pe_angunit_t, PE_TYPE_ANGUNIT),
    PELLTIDE_PE_OPS_ALL(linunit, pe_linunit_t, PE_TYPE_LINUNIT),
    PELLTIDE_PE_OPS_ALL(areaunit, pe_areaunit_t, PE_TYPE_AREAUNIT),
    PELLTIDE_PE_OPS_ALL(vtmethod, pe_vtmethod_t, PE_TYPE_VTMETHOD),
    PELLTIDE_PE_OPS_ALL(htmethod, pe_htmethod_t, PE_TYPE_HTMETHOD),
    PELLTIDE_PE_OPS_NO_AUTHORITY(array, pe_array_t, PE_TYPE_ARRAY),
    PELLTIDE_PE_OPS_NO_AUTHORITY(adjhcs, pe_adjhcs_t, PE_TYPE_ADJHCS),
    PELLTIDE_PE_OPS_ALL(geoxyzcs, pe_geoxyzcs_t, PE_TYPE_GEOXYZCS),
    PELLTIDE_PE_OPS_ALL(vdatum, pe_vdatum_t, PE_TYPE_VDATUM),
    PELLTIDE_PE_OPS_ALL(vertcs, pe_vertcs_t, PE_TYPE_VERTCS),
    PELLTIDE_PE_OPS_ALL(verttran, pe_verttran_t, PE_TYPE_VERTTRAN),
    PELLTIDE_PE_OPS_ALL(hvcoordsys, pe_hvcoordsys_t, PE_TYPE_HVCOORDSYS),
    PELLTIDE_PE_OPS_ALL(method, pe_method_t, PE_TYPE_METHOD),
    PELLTIDE_PE_OPS_ALL(geogtran, pe_geogtran_t, PE_TYPE_GEOGTRAN),
    {0, nullptr, nullptr, nullptr, nullptr, PELLTIDE_PE_OPS_NONE},
};

#undef PELLTIDE_PE_OPS_NONE
#undef PELLTIDE_PE_OPS_ALL
#undef PELLTIDE_PE_OPS_NO_AUTHORITY
#undef PELLTIDE_PE_OPS_BASE

// The type is read only after pe_object_p has accepted the pointer. The result is null both for
// something that is not an object and for a type without a row, so callers need one test for the
// two cases.
const pe_object_ops* ops_of_(const void* obj) {
  return pe_object_p(obj) ? pe_object_vector(pe_header_of_const(obj, ~0)->type) : nullptr;
}

// The string readers by type mask.
using Reader_ = void* (*)(const char* text, const char* auth, pe_err_t* err);

// Turns a typed reader into the common signature. Readers that already return void* stand in the
// table without it.
template <class R, R* (*F)(const char*, const char*, pe_err_t*)>
void* read_(const char* text, const char* auth, pe_err_t* err) {
  return F(text, auth, err);
}

// Pairs one type value with its string reader.
struct Reader_row_ {
  int type;
  Reader_ read;
};

// PE_TYPE_COORDSYS and PE_TYPE_HVDATUM have a reader here but no row in object_ops_. The
// coordinate system reader, for one, returns a projected or a geographic object, which is then
// handled under its own type.
const Reader_row_ readers_[] = {
    {PE_TYPE_GEOGCS, read_<pe_geogcs_t, pe_geogcs_from_string_auth_errext>},
    {PE_TYPE_PROJCS, read_<pe_projcs_t, pe_projcs_from_string_auth_errext>},
    {PE_TYPE_COORDSYS, pe_coordsys_from_string_auth_errext},
    {PE_TYPE_DATUM, read_<pe_datum_t, pe_datum_from_string_auth_errext>},
    {PE_TYPE_LINUNIT, read_<pe_linunit_t, pe_linunit_from_string_auth_errext>},
    {PE_TYPE_ANGUNIT, read_<pe_angunit_t, pe_angunit_from_string_auth_errext>},
    {PE_TYPE_UNIT, read_<pe_unit_t, pe_unit_from_string_auth_errext>},
    {PE_TYPE_AREAUNIT, read_<pe_areaunit_t, pe_areaunit_from_string_auth_errext>},
    {PE_TYPE_PROJECTION, read_<pe_projection_t, pe_projection_from_string_auth_errext>},
    {PE_TYPE_PARAMETER, read_<pe_parameter_t, pe_parameter_from_string_auth_errext>},
    {PE_TYPE_VTMETHOD, read_<pe_vtmethod_t, pe_vtmethod_from_string_auth_errext>},
    {PE_TYPE_PRIMEM, read_<pe_primem_t, pe_primem_from_string_auth_errext>},
    {PE_TYPE_SPHEROID, read_<pe_spheroid_t, pe_spheroid_from_string_auth_errext>},
    {PE_TYPE_AUTHORITY, read_<pe_authority_t, pe_authority_from_string_auth_errext>},
    {PE_TYPE_DISPNAME, read_<pe_dispname_t, pe_dispname_from_string_auth_errext>},
    {PE_TYPE_METADATA, read_<pe_metadata_t, pe_metadata_from_string_auth_errext>},
    {PE_TYPE_GEOXYZCS, read_<pe_geoxyzcs_t, pe_geoxyzcs_from_string_auth_errext>},
    {PE_TYPE_VERTCS, read_<pe_vertcs_t, pe_vertcs_from_string_auth_errext>},
    {PE_TYPE_VDATUM, read_<pe_vdatum_t, pe_vdatum_from_string_auth_errext>},
    {PE_TYPE_HVDATUM, pe_hvdatum_from_string_auth_errext},
    {PE_TYPE_VERTTRAN, read_<pe_verttran_t, pe_verttran_from_string_auth_errext>},
    {PE_TYPE_HTMETHOD, read_<pe_htmethod_t, pe_htmethod_from_string_auth_errext>},
    {PE_TYPE_ARRAY, read_<pe_array_t, pe_array_from_string_auth_errext>},
    {PE_TYPE_ADJHCS, read_<pe_adjhcs_t, pe_adjhcs_from_string_auth_errext>},
    {PE_TYPE_HVCOORDSYS, read_<pe_hvcoordsys_t, pe_hvcoordsys_from_string_auth_errext>},
    {PE_TYPE_METHOD, read_<pe_method_t, pe_method_from_string_auth_errext>},
    {PE_TYPE_GEOGTRAN, read_<pe_geogtran_t, pe_geogtran_from_string_auth_errext>},
};

// Types are compared for equality, not by shared bits, so a combined mask finds a reader only if a
// row holds exactly that value.
Reader_ reader_of_(int type) {
  for (const Reader_row_& row : readers_) {
    if (row.type == type) return row.read;
  }
  return nullptr;
}

// Keywords of the dispatch, in the order they are tried (mask 0: the
// horizontal-plus-vertical test on the whole text).
struct Keyword_row_ {
  // Null marks the row that is decided by searching the whole text instead of its front.
  const char* keyword;
  int type;
};

// The first match wins, so the order carries meaning. The null row stands before PROJCS, GEOGCS
// and VERTCS, because a horizontal system followed by a vertical one begins with the keyword of
// the first and would otherwise be read as that system alone. ADJHCS and VERTTRAN stand before it,
// so their own keyword decides even when the text names both kinds of system inside.
const Keyword_row_ keywords_[] = {
    {"ADJHCS", PE_TYPE_ADJHCS},
    {"VERTTRAN", PE_TYPE_VERTTRAN},
    {"HVCOORDSYS", PE_TYPE_HVCOORDSYS},
    {"COMPD_CS", PE_TYPE_HVCOORDSYS},
    {nullptr, PE_TYPE_HVCOORDSYS},
    {"GEOGTRAN", PE_TYPE_GEOGTRAN},
    {"PROJCS", PE_TYPE_PROJCS},
    {"GEOGCS", PE_TYPE_GEOGCS},
    {"VERTCS", PE_TYPE_VERTCS},
    {"GEOXYZCS", PE_TYPE_GEOXYZCS},
    {"DATUM", PE_TYPE_DATUM},
    {"VDATUM", PE_TYPE_VDATUM},
    {"VERT_DATUM", PE_TYPE_VDATUM},
    {"LINUNIT", PE_TYPE_LINUNIT},
    {"ANGUNIT", PE_TYPE_ANGUNIT},
    {"AREAUNIT", PE_TYPE_AREAUNIT},
    {"UNIT", PE_TYPE_UNIT},
    {"PRIMEM", PE_TYPE_PRIMEM},
    {"SPHEROID", PE_TYPE_SPHEROID},
    {"ELLIPSOID", PE_TYPE_SPHEROID},
    {"METHOD", PE_TYPE_METHOD},
    {"HTMETHOD", PE_TYPE_HTMETHOD},
    {"PROJECTION", PE_TYPE_PROJECTION},
    {"PARAMETER", PE_TYPE_PARAMETER},
    {"AUTHORITY", PE_TYPE_AUTHORITY},
    {"DISPNAME", PE_TYPE_DISPNAME},
    {"METADATA", PE_TYPE_METADATA},
    {"ARRAY", PE_TYPE_ARRAY},
    {"VTMETHOD", PE_TYPE_VTMETHOD},
};

bool keyword_matches_(const Keyword_row_& row, const char* text) {
  if (row.keyword != nullptr) return pe_strncmp_ci2(text, row.keyword) == 0;
  // Traced for PROJCS["a",...],VERTCS["b",...]: "vertcs" is found and so is "projcs", so the text
  // counts as horizontal plus vertical. GEOGCS["a",...] alone has no "vertcs" and goes on to the
  // later rows.
  return pe_strstr_ci(text, "vertcs") != nullptr &&
         (pe_strstr_ci(text, "projcs") != nullptr || pe_strstr_ci(text, "geogcs") != nullptr);
}

const char* skip_blanks_(const char* text) {
  // The casts matter because isspace is undefined for a negative char. A byte of 0xFF stops the
  // scan, and text_front_ treats it like the end of the text.
  while (*text != '\0' && static_cast<unsigned char>(*text) != 0xFF &&
         std::isspace(static_cast<unsigned char>(*text))) {
    ++text;
  }
  return text;
}

// The front of the string readers: null after error 456 for a blank text.
const char* text_front_(const char* text, pe_err_t* err, const char* function) {
  // Clearing first means that an error found in err afterwards comes from this read. The result
  // points into the caller's text: for two blanks followed by GEOGCS it is the address of the G,
  // and nothing is copied.
  pe_err_clear(err);
  const char* start = text ? skip_blanks_(text) : nullptr;
  if (start == nullptr || *start == '\0' || static_cast<unsigned char>(*start) == 0xFF) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 456, function);
    return nullptr;
  }
  return start;
}

// The object when it is a geographic or projected coordinate system.
const void* coordsys_(const void* obj) { return pe_geogcs_p(obj) || pe_projcs_p(obj) ? obj : nullptr; }
// The cast to const void* selects the overload above; without it this function would call itself
// without end. Removing const again is sound because the pointer came in as non-const.
void* coordsys_(void* obj) { return const_cast<void*>(coordsys_(static_cast<const void*>(obj))); }

}  // namespace

extern "C" {

const pe_object_ops* pe_object_vector(int type) {
  // The scan stops at the closing row with type 0, which must stay last. Asking for type 0
  // therefore gives null.
  for (const pe_object_ops* row = object_ops_; row->type != 0; ++row) {
    if (row->type == type) return row;
  }
  return nullptr;
}

// The mask ~0 has every type bit set, so an object of whatever type passes.
int pe_object_p(const void* obj) { return pe_header_p(obj, ~0); }
int pe_object_type(const void* obj) { return pe_header_type(obj, ~0); }

// The copy belongs to the caller and is released with pe_object_del or the family's own del.
void* pe_object_clone(const void* obj) {
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->clone ? ops->clone(obj) : nullptr;
}

int pe_object_del(void* obj) {
  const pe_object_ops* ops = ops_of_(obj);
  // Zero is also the answer when there was nothing to delete, so the result does not tell the two
  // apart.
  return ops && ops->del ? ops->del(obj) : 0;
}

int pe_object_eq(const void* a, const void* b) {
  // The types must share at least one bit: with values 4 and 8, 4 & 8 is 0 and the objects are
  // unequal without a family call. Past this test the family of a decides, so its eq is also
  // handed b.
  if (!pe_object_p(a) || !pe_object_p(b) || (pe_object_type(a) & pe_object_type(b)) == 0) return 0;
  const pe_object_ops* ops = ops_of_(a);
  return ops && ops->eq ? ops->eq(a, b) : 0;
}

char* pe_object_name(const void* obj, char* buf) { return pe_header_name(obj, ~0, buf); }
int pe_object_dbid(const void* obj) { return pe_header_dbid(obj, ~0); }
int pe_object_status(const void* obj) { return pe_header_status(obj, ~0); }
int pe_object_code(const void* obj) { return pe_header_code(obj, ~0); }
int pe_object_status_set(void* obj, int status) { return pe_header_status_set(obj, ~0, status); }
int pe_object_code_set(void* obj, int code, int dbid, const char* auth_name, const char* auth_version) {
  return pe_header_code_set(obj, ~0, code, dbid, auth_name, auth_version);
}

pe_authority_t* pe_object_authority(void* obj) {
  const pe_object_ops* ops = ops_of_(obj);
  // Null can mean no object, a family without authorities such as array, or an object that has
  // none set.
  return ops && ops->authority ? ops->authority(obj) : nullptr;
}

pe_authority_t* pe_object_authority_set(void* obj, pe_authority_t* authority) {
  const pe_object_ops* ops = ops_of_(obj);
  // When the type has no setter the authority is not touched, so it stays with the caller.
  return ops && ops->authority_set ? ops->authority_set(obj, authority) : nullptr;
}

pe_dispname_t* pe_object_dispname(const void* obj) {
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->dispname ? ops->dispname(obj) : nullptr;
}

pe_dispname_t* pe_object_dispname_set(void* obj, pe_dispname_t* dispname) {
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->dispname_set ? ops->dispname_set(obj, dispname) : nullptr;
}

pe_uchar* pe_object_uname(const void* obj, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  // The buffer is emptied before the dispatch, so a type without wide names, such as metadata,
  // leaves an empty text and not what the buffer held before.
  ubuf[0] = 0;
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->uname ? ops->uname(obj, ubuf) : ubuf;
}

pe_uchar* pe_object_uname_ext(const void* obj, int mode, pe_uchar* ubuf) {
  if (ubuf == nullptr) return nullptr;
  ubuf[0] = 0;
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->uname_ext ? ops->uname_ext(obj, mode, ubuf) : ubuf;
}

int pe_object_uname_set(void* obj, const pe_uchar* utext) {
  const pe_object_ops* ops = ops_of_(obj);
  // Zero here means that nothing was stored, because the object or its setter is absent.
  return ops && ops->uname_set ? ops->uname_set(obj, utext) : 0;
}

int pe_object_to_string_auth_len(void* obj, const char* auth, int options, int size, char* buf) {
  if (buf == nullptr) return -1;
  // With a size of 0 there is no room even for the terminator, so the buffer is left alone.
  // Otherwise it holds an empty text if no writer is found and -1 is returned.
  if (size != 0) buf[0] = '\0';
  const pe_object_ops* ops = ops_of_(obj);
  return ops && ops->to_string_auth_len ? ops->to_string_auth_len(obj, auth, options, size, buf) : -1;
}

int pe_object_to_string_len(void* obj, int options, int size, char* buf) {
  return pe_object_to_string_auth_len(obj, nullptr, options, size, buf);
}
char* pe_object_to_string_auth_ext(void* obj, const char* auth, int options, char* buf) {
  // The size is assumed, not passed in: buf must have room for PE_BUFFER_LEN bytes. The length or
  // -1 is dropped, so an object that cannot be written shows up as an empty text.
  pe_object_to_string_auth_len(obj, auth, options, PE_BUFFER_LEN, buf);
  return buf;
}
char* pe_object_to_string_ext(void* obj, int options, char* buf) {
  return pe_object_to_string_auth_ext(obj, nullptr, options, buf);
}
char* pe_object_to_string_auth(void* obj, const char* auth, char* buf) {
  return pe_object_to_string_auth_ext(obj, auth, 0, buf);
}
char* pe_object_to_string(void* obj, char* buf) { return pe_object_to_string_auth_ext(obj, nullptr, 0, buf); }

void* pe_object_from_wkt_errext(const char* text, const char* auth, pe_err_t* err) {
  if (text == nullptr) return nullptr;
  while (*text != '\0' && !std::isalpha(static_cast<unsigned char>(*text))) ++text;
  // Characters before the first letter have been stepped over, so a stray bracket or quote in
  // front of the keyword does no harm. If no letter is left the result is null and err stays as it
  // was.
  if (*text == '\0') return nullptr;
  for (const Keyword_row_& row : keywords_) {
    if (!keyword_matches_(row, text)) continue;
    // The reader gets the text from its first letter on, and its result is final: a failure inside
    // it does not lead to a try with later keywords.
    if (Reader_ read = reader_of_(row.type)) return read(text, auth, err);
    break;  // a type whose family is not built reads as unrecognised
  }
  // The message is built in a local copy because the text is const and may be long. The cut is at
  // the first closing bracket: FOO["x",BAR[1],2] is shown as FOO["x",BAR[1.
  char shown[PE_BUFFER_LEN];
  pe_strncpy(shown, text, sizeof shown);
  if (char* bracket = std::strchr(shown, ']')) *bracket = '\0';
  pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 461, "pe_object_from_wkt_errext", 's', shown);
  return nullptr;
}

void* pe_object_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  const char* start = text_front_(text, err, "pe_object_from_string_errext");
  if (start == nullptr) return nullptr;
  // Type 0 tells the XML reader that no particular type is asked for.
  if (*start == '<') return pe_xml_buf_to_object(0, start, auth, err);
  return pe_object_from_wkt_errext(start, auth, err);
}

void* pe_object_from_string_errext(const char* text, pe_err_t* err) {
  return pe_object_from_string_auth_errext(text, nullptr, err);
}
void* pe_object_from_string_auth(const char* text, const char* auth) {
  return pe_object_from_string_auth_errext(text, auth, nullptr);
}
void* pe_object_from_string(const char* text) { return pe_object_from_string_auth_errext(text, nullptr, nullptr); }

void* pe_object_from_string_auth_by_type_errext(int type, const char* text, const char* auth, pe_err_t* err) {
  const char* start = text_front_(text, err, "pe_object_from_string_by_type_errext");
  if (start == nullptr) return nullptr;
  // XML is tested before the type, so the requested type travels along and the string readers are
  // not consulted.
  if (*start == '<') return pe_xml_buf_to_object(type, start, auth, err);
  // Type 0 means whatever the text holds, so the keyword decides. For other types the keyword is
  // not examined here: the reader of that type gets the text and judges it.
  if (type == 0) return pe_object_from_string_auth_errext(start, auth, err);
  if (Reader_ read = reader_of_(type)) return read(start, auth, err);
  // The type has no string reader; it is reported in hexadecimal, the natural form for a bit mask.
  pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 426, "pe_object_from_wkt_by_type_errext", 'x', type);
  return nullptr;
}

void* pe_object_from_string_by_type_errext(int type, const char* text, pe_err_t* err) {
  return pe_object_from_string_auth_by_type_errext(type, text, nullptr, err);
}
void* pe_object_from_string_auth_by_type(int type, const char* text, const char* auth) {
  return pe_object_from_string_auth_by_type_errext(type, text, auth, nullptr);
}
void* pe_object_from_string_by_type(int type, const char* text) {
  return pe_object_from_string_auth_by_type_errext(type, text, nullptr, nullptr);
}

// From here on coordsys_ filters the argument. An object of another type, such as a datum, becomes
// null and gets the answer for no object, even though the generic call would accept it.
int pe_coordsys_p(const void* obj) { return coordsys_(obj) ? 1 : 0; }
int pe_coordsys_type(const void* obj) { return coordsys_(obj) ? pe_object_type(obj) : 0; }
int pe_coordsys_status(const void* obj) { return coordsys_(obj) ? pe_object_status(obj) : 0; }
// The filter is tested here, and not left to the generic call, so that a foreign object gives
// exactly -1; for the type and status calls above it gives 0.
int pe_coordsys_dbid(const void* obj) { return coordsys_(obj) ? pe_object_dbid(obj) : -1; }
int pe_coordsys_code(const void* obj) { return coordsys_(obj) ? pe_object_code(obj) : -1; }
char* pe_coordsys_name(const void* obj, char* buf) { return pe_object_name(coordsys_(obj), buf); }
pe_authority_t* pe_coordsys_authority(void* obj) { return pe_object_authority(coordsys_(obj)); }
pe_authority_t* pe_coordsys_authority_set(void* obj, pe_authority_t* authority) {
  return pe_object_authority_set(coordsys_(obj), authority);
}
pe_metadata_t* pe_coordsys_metadata(const void* obj) {
  // Metadata has no slot in the operations table, so the two families are told apart by hand. A
  // new kind of coordinate system would need a branch here and in the setter, as well as in
  // coordsys_.
  if (pe_geogcs_p(obj)) return pe_geogcs_metadata(static_cast<const pe_geogcs_t*>(obj));
  if (pe_projcs_p(obj)) return pe_projcs_metadata(static_cast<const pe_projcs_t*>(obj));
  return nullptr;
}
pe_metadata_t* pe_coordsys_metadata_set(void* obj, pe_metadata_t* metadata) {
  if (pe_geogcs_p(obj)) return pe_geogcs_metadata_set(static_cast<pe_geogcs_t*>(obj), metadata);
  if (pe_projcs_p(obj)) return pe_projcs_metadata_set(static_cast<pe_projcs_t*>(obj), metadata);
  // The metadata has not been handed to a family at this point, so it remains the caller's.
  return nullptr;
}
pe_dispname_t* pe_coordsys_dispname(const void* obj) { return pe_object_dispname(coordsys_(obj)); }
pe_dispname_t* pe_coordsys_dispname_set(void* obj, pe_dispname_t* dispname) {
  return pe_object_dispname_set(coordsys_(obj), dispname);
}
pe_uchar* pe_coordsys_uname(const void* obj, pe_uchar* ubuf) { return pe_object_uname(coordsys_(obj), ubuf); }
pe_uchar* pe_coordsys_uname_ext(const void* obj, int mode, pe_uchar* ubuf) {
  return pe_object_uname_ext(coordsys_(obj), mode, ubuf);
}
int pe_coordsys_uname_set(void* obj, const pe_uchar* utext) { return pe_object_uname_set(coordsys_(obj), utext); }
int pe_coordsys_eq(const void* a, const void* b) {
  // This is stricter than pe_object_eq, which is content with one shared type bit: here the types
  // must be identical, so a geographic system is not compared with a projected one.
  return coordsys_(a) && coordsys_(b) && pe_object_type(a) == pe_object_type(b) ? pe_object_eq(a, b) : 0;
}
void* pe_coordsys_clone(const void* obj) { return pe_object_clone(coordsys_(obj)); }
// An object of another type is filtered to null, so the call returns 0 and that object stays
// alive.
int pe_coordsys_del(void* obj) { return pe_object_del(coordsys_(obj)); }
int pe_coordsys_to_string_auth_len(void* obj, const char* auth, int options, int size, char* buf) {
  // For a foreign object the writer gets null: the buffer is emptied if size is not 0, and the
  // result is -1.
  return pe_object_to_string_auth_len(coordsys_(obj), auth, options, size, buf);
}
int pe_coordsys_to_string_len(void* obj, int options, int size, char* buf) {
  return pe_coordsys_to_string_auth_len(obj, nullptr, options, size, buf);
}
char* pe_coordsys_to_string_auth_ext(void* obj, const char* auth, int options, char* buf) {
  // As in the generic form, buf must hold PE_BUFFER_LEN bytes, and a failed write is seen as an
  // empty text.
  pe_coordsys_to_string_auth_len(obj, auth, options, PE_BUFFER_LEN, buf);
  return buf;
}
char* pe_coordsys_to_string_ext(void* obj, int options, char* buf) {
  return pe_coordsys_to_string_auth_ext(obj, nullptr, options, buf);
}
char* pe_coordsys_to_string_auth(void* obj, const char* auth, char* buf) {
  return pe_coordsys_to_string_auth_ext(obj, auth, 0, buf);
}
char* pe_coordsys_to_string(void* obj, char* buf) { return pe_coordsys_to_string_auth_ext(obj, nullptr, 0, buf); }

void* pe_coordsys_from_string_auth_errext(const char* text, const char* auth, pe_err_t* err) {
  const char* start = text_front_(text, err, "pe_coordsys_from_string_errext");
  if (start == nullptr) return nullptr;
  // The coordinate system type is passed on, so the XML reader knows which kind of object is
  // wanted.
  if (*start == '<') return pe_xml_buf_to_object(PE_TYPE_COORDSYS, start, auth, err);
  // A projected system contains its geographic one, as in PROJCS["a",GEOGCS["b",...],...], so
  // finding "geogcs" would not separate the two. The presence of "projcs" does. Text with neither
  // word goes to the geographic reader, which then reports what is wrong with it.
  if (pe_strstr_ci(start, "projcs") != nullptr) {
    return pe_projcs_from_string_auth_errext(start, auth, err);
  }
  return pe_geogcs_from_string_auth_errext(start, auth, err);
}

void* pe_coordsys_from_string_errext(const char* text, pe_err_t* err) {
  return pe_coordsys_from_string_auth_errext(text, nullptr, err);
}
void* pe_coordsys_from_string_auth(const char* text, const char* auth) {
  return pe_coordsys_from_string_auth_errext(text, auth, nullptr);
}
void* pe_coordsys_from_string(const char* text) { return pe_coordsys_from_string_auth_errext(text, nullptr, nullptr); }

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
