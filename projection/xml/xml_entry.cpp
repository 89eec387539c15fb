/*
 * Converts engine objects to XML text and back by way of a temporary XD tree. One table pairs each
 * type with its writing and reading function, and both directions look up their row there. Writing
 * picks the row by the object's type, builds the tree and prints it into the caller's buffer.
 * Reading parses the text, decides from the requested type which element to use, and calls that
 * row's reader. The tree is freed before either direction returns, so an object must not keep
 * pointers into it.
 */
#include "projection/core/xml_entry.h"

#include <cstdio>

#include "projection/objects/hvcoordsys.h"
#include "projection/objects/object.h"
#include "projection/objects/vertcs.h"
#include "projection/tables/name_tables.h"
#include "projection/xml/vxml_reader.h"
#include "projection/xml/vxml_writer.h"
#include "projection/xml/xml_forms.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr const char* function_ = "pe_xml_str_to_object";

using Writer_ = pe_xd_t* (*)(void* obj, const char* auth, int flags);
using Reader_ = void* (*)(const pe_xd_t* element, const char* auth, pe_err_t* err);

// Gives a typed form function the common Writer_ signature. F is a template argument, so each
// instance is an ordinary function whose address fits the table. The cast is unchecked: obj must
// really be a T, which holds because the row is chosen by the object's own type.
template <class T, pe_xd_t* (*F)(T*, const char*, int)>
pe_xd_t* write_(void* obj, const char* auth, int flags) {
  return F(static_cast<T*>(obj), auth, flags);
}

template <class T, T* (*F)(const pe_xd_t*, const char*, pe_err_t*)>
void* read_(const pe_xd_t* e, const char* auth, pe_err_t* err) {
  return F(e, auth, err);
}

struct Form_ {
  int type;
  Writer_ write;
  Reader_ read;
};

// Pastes TYPE into both function names: datum gives pe_xml_xd_from_datum and pe_xml_xd_to_datum. A
// new type needs both functions declared with the given RECORD.
#define PELLTIDE_PE_XML_FORM(MASK, TYPE, RECORD) \
  {MASK, write_<RECORD, pe_xml_xd_from_##TYPE>, read_<RECORD, pe_xml_xd_to_##TYPE>}

// Every type with an XML form; the type name is also the element name.
const Form_ forms_[] = {
    PELLTIDE_PE_XML_FORM(PE_TYPE_GEOGCS, geogcs, pe_geogcs_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_PROJCS, projcs, pe_projcs_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_COORDSYS, coordsys, void),
    PELLTIDE_PE_XML_FORM(PE_TYPE_GEOXYZCS, geoxyzcs, pe_geoxyzcs_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_VERTCS, vertcs, pe_vertcs_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_HVCOORDSYS, hvcoordsys, pe_hvcoordsys_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_DATUM, datum, pe_datum_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_VDATUM, vdatum, pe_vdatum_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_HVDATUM, hvdatum, void),
    PELLTIDE_PE_XML_FORM(PE_TYPE_GEOGTRAN, geogtran, pe_geogtran_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_LINUNIT, linunit, pe_linunit_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_ANGUNIT, angunit, pe_angunit_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_UNIT, unit, pe_unit_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_PRIMEM, primem, pe_primem_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_SPHEROID, spheroid, pe_spheroid_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_METHOD, method, pe_method_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_HTMETHOD, htmethod, pe_htmethod_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_PROJECTION, projection, pe_projection_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_PARAMETER, parameter, pe_parameter_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_AUTHORITY, authority, pe_authority_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_ADJHCS, adjhcs, pe_adjhcs_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_ARRAY, array, pe_array_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_VERTTRAN, verttran, pe_verttran_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_VTMETHOD, vtmethod, pe_vtmethod_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_DISPNAME, dispname, pe_dispname_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_METADATA, metadata, pe_metadata_t),
    PELLTIDE_PE_XML_FORM(PE_TYPE_AREAUNIT, areaunit, pe_areaunit_t),
};

#undef PELLTIDE_PE_XML_FORM

// Compares for equality, not for shared bits, so a combined mask is found only if a row carries
// exactly that value. Unknown types give null.
const Form_* form_(int type) {
  for (const Form_& f : forms_)
    if (f.type == type) return &f;
  return nullptr;
}

void invalid_type_(pe_err_t* err, const char* what, const char* requested) {
  char value[PE_ERR_TEXT_LEN];
  if (requested)
    std::snprintf(value, sizeof value, "%s (%s)", what, requested);
  else
    std::snprintf(value, sizeof value, "%s", what);
  pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 603, function_, 's', value);
}

// The root read as the one part of a compound system with an empty name.
void* compound_(const pe_xd_t* root, int root_type, const char* auth, pe_err_t* err) {
  const bool vertical = root_type == PE_TYPE_VERTCS;
  // The lookup cannot fail here, because read_tree_ passes only the geographic, projected and
  // vertical types, and each has a row.
  void* part = form_(root_type)->read(root, auth, err);
  if (!part) {
    invalid_type_(err, root->name, pe_type_to_name(PE_TYPE_HVCOORDSYS));
    return nullptr;
  }
  void* obj = vertical ? pe_hvcoordsys_new_extended_errext("", nullptr, static_cast<pe_vertcs_t*>(part), err)
                       : pe_hvcoordsys_new_extended_errext("", part, nullptr, err);
  // If the compound object was not made, the part is still held here and must be deleted with the
  // function for its kind.
  if (!obj) {
    if (vertical)
      pe_vertcs_del(static_cast<pe_vertcs_t*>(part));
    else
      pe_coordsys_del(part);
  }
  return obj;
}

void* read_tree_(int type, const pe_xd_t* root, const char* auth, pe_err_t* err) {
  const int root_type = pe_name_to_type(root->name);
  const pe_xd_t* element = root;
  // Type 0 accepts whatever the root is. Otherwise one shared bit is enough, so a mask covering
  // several types accepts a root of any one of them.
  if (type && !(type & root_type)) {
    // Tested before the search below, so that a single coordinate system is wrapped into a
    // compound one instead of being searched for a nested one.
    if (type == PE_TYPE_HVCOORDSYS &&
        (root_type == PE_TYPE_GEOGCS || root_type == PE_TYPE_PROJCS || root_type == PE_TYPE_VERTCS))
      return compound_(root, root_type, auth, err);
    const char* wanted = pe_type_to_name(type);
    // Looks through the whole document in document order, so asking for a spheroid in the text of
    // a geographic system yields the first one nested in it.
    element = *wanted ? pe_xd_find(root, wanted) : nullptr;
    if (!element) {
      invalid_type_(err, root->name, *wanted ? wanted : "?");
      return nullptr;
    }
  }
  // The type is derived again from the chosen element, which may be a descendant of the root and
  // not the root itself.
  const Form_* form = form_(pe_name_to_type(element->name));
  if (!form) {
    invalid_type_(err, element->name, nullptr);
    return nullptr;
  }
  return form->read(element, auth, err);
}

}  // namespace

extern "C" {

// Returns 0 on success, -1 for bad arguments or an object that cannot be written, and otherwise
// the length of the whole text without its terminator. A text of 100 characters with size 64
// returns 100, so a buffer of 101 bytes would hold it.
int pe_xml_object_to_str(void* obj, const char* auth, int options, int size, char* buf) {
  if (!buf) return -1;
  if (size < 1) return -1;
  buf[0] = 0;
  const Form_* form = form_(pe_object_type(obj));
  if (!form) return -1;
  pe_xd_t* tree = form->write(obj, auth, options);
  if (!tree) return -1;
  // Bit 0x100 indents by one space per level and 0x200 by one tab; with both set the space wins,
  // with neither everything is on one line.
  const int mode = PE_VXML_FRAGMENT | (options & 0x100 ? 1 : options & 0x200 ? 2 : 0);
  const int rc = pe_vxml_save_buf(buf, size, tree, mode, nullptr);
  pe_xd_free_list(tree);
  // pe_vxml_save_buf leaves as much as fitted; clearing it keeps a caller from taking cut XML for
  // a complete element.
  if (rc != 0) buf[0] = 0;
  return rc;
}

int pe_xml_object_to_buf(const void* obj, const char* auth, int options, int size, char* buf) {
  if (!buf) return -1;
  if (size > 0) buf[0] = 0;
  return pe_xml_object_to_str(const_cast<void*>(obj), auth, options, size, buf);
}

void* pe_xml_str_to_object(int type, const char* text, const char* auth, pe_err_t* err) {
  // Cleared before the first check, so an error found afterwards belongs to this call: 601 for
  // null or empty text, 602 for text that does not parse, 603 for an unsuitable type.
  pe_err_clear(err);
  if (!text || !*text) {
    pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 601, function_);
    return nullptr;
  }
  char errtext[PE_VXML_ERR_LEN];
  pe_xd_t* root = pe_vxml_load_buf(text, errtext);
  if (!root) {
    pe_err_arg(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, 602, function_, 's', errtext);
    return nullptr;
  }
  void* obj = read_tree_(type, root, auth, err);
  pe_xd_free_list(root);
  return obj;
}

void* pe_xml_buf_to_object(int type, const char* text, const char* auth, pe_err_t* err) {
  pe_err_clear(err);
  return pe_xml_str_to_object(type, text, auth, err);
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
