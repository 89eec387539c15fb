#pragma once
// The XML element forms of engine objects: for each type with an XML form a
// writer (pe_xml_xd_from_TYPE: object to a new element tree, the elements of
// its parts nested inside) and a reader (pe_xml_xd_to_TYPE: element to a new
// object). Element names are the type names in upper case; readers match
// element and attribute names case-insensitively and take their children in
// any order. The caller owns what both return (pe_xd_free_list, the type's
// _del). No shared state; calls on different objects may run in parallel.
//
// Writers take the authority name whose synonyms name the objects (null or
// "" for none) and the string-format flags: 0x03 AUTHORITY children (1 the
// outermost element only, 2 every element), 0x30 DISPNAME children (0x10
// outermost only, 0x20 every element), 0x40 unit display texts, 0x80 no
// synonym lookup, 0x4000 no METADATA; other bits are ignored. They return
// null for an object not of their type.
//
// Readers take the element (null gives null without an error), the
// authority name (passed on to the parts' readers) and an error record:
// null with the error recorded (severity 4, class 16, the element's "name"
// attribute as function name) when a required attribute is missing, a part
// occurs twice, a parameter fits no slot or the constructor fails. A part
// whose own reading fails is left out, and the constructor then reports it
// when it is required.

#include "projection/errors/errors.h"
#include "projection/xml/xd.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_adjhcs_t;
struct pe_angunit_t;
struct pe_areaunit_t;
struct pe_array_t;
struct pe_authority_t;
struct pe_datum_t;
struct pe_dispname_t;
struct pe_geogcs_t;
struct pe_geogtran_t;
struct pe_geoxyzcs_t;
struct pe_htmethod_t;
struct pe_hvcoordsys_t;
struct pe_linunit_t;
struct pe_metadata_t;
struct pe_method_t;
struct pe_parameter_t;
struct pe_primem_t;
struct pe_projcs_t;
struct pe_projection_t;
struct pe_spheroid_t;
struct pe_unit_t;
struct pe_vdatum_t;
struct pe_vertcs_t;
struct pe_verttran_t;
struct pe_vtmethod_t;

pe_xd_t* pe_xml_xd_from_authority(pe_authority_t* obj, const char* auth, int flags);
pe_authority_t* pe_xml_xd_to_authority(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_dispname(pe_dispname_t* obj, const char* auth, int flags);
pe_dispname_t* pe_xml_xd_to_dispname(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_metadata(pe_metadata_t* obj, const char* auth, int flags);
pe_metadata_t* pe_xml_xd_to_metadata(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_array(pe_array_t* obj, const char* auth, int flags);
pe_array_t* pe_xml_xd_to_array(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_parameter(pe_parameter_t* obj, const char* auth, int flags);
pe_parameter_t* pe_xml_xd_to_parameter(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_angunit(pe_angunit_t* obj, const char* auth, int flags);
pe_angunit_t* pe_xml_xd_to_angunit(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_linunit(pe_linunit_t* obj, const char* auth, int flags);
pe_linunit_t* pe_xml_xd_to_linunit(const pe_xd_t* element, const char* auth, pe_err_t* err);
// A unit of any kind: the element is LINUNIT, ANGUNIT or UNIT by the
// object's type; the reader picks the constructor by the element's name.
pe_xd_t* pe_xml_xd_from_unit(pe_unit_t* obj, const char* auth, int flags);
pe_unit_t* pe_xml_xd_to_unit(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_areaunit(pe_areaunit_t* obj, const char* auth, int flags);
pe_areaunit_t* pe_xml_xd_to_areaunit(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_primem(pe_primem_t* obj, const char* auth, int flags);
pe_primem_t* pe_xml_xd_to_primem(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_spheroid(pe_spheroid_t* obj, const char* auth, int flags);
pe_spheroid_t* pe_xml_xd_to_spheroid(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_datum(pe_datum_t* obj, const char* auth, int flags);
pe_datum_t* pe_xml_xd_to_datum(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_vdatum(pe_vdatum_t* obj, const char* auth, int flags);
pe_vdatum_t* pe_xml_xd_to_vdatum(const pe_xd_t* element, const char* auth, pe_err_t* err);
// A datum or a vertical datum: the DATUM or the VDATUM form; the reader
// records 426 for any other element.
pe_xd_t* pe_xml_xd_from_hvdatum(void* obj, const char* auth, int flags);
void* pe_xml_xd_to_hvdatum(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_projection(pe_projection_t* obj, const char* auth, int flags);
pe_projection_t* pe_xml_xd_to_projection(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_method(pe_method_t* obj, const char* auth, int flags);
pe_method_t* pe_xml_xd_to_method(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_htmethod(pe_htmethod_t* obj, const char* auth, int flags);
pe_htmethod_t* pe_xml_xd_to_htmethod(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_vtmethod(pe_vtmethod_t* obj, const char* auth, int flags);
pe_vtmethod_t* pe_xml_xd_to_vtmethod(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_geogcs(pe_geogcs_t* obj, const char* auth, int flags);
pe_geogcs_t* pe_xml_xd_to_geogcs(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_projcs(pe_projcs_t* obj, const char* auth, int flags);
pe_projcs_t* pe_xml_xd_to_projcs(const pe_xd_t* element, const char* auth, pe_err_t* err);
// A geographic or projected CS: the GEOGCS or the PROJCS form; the reader
// records 426 (function name the element's name) for any other element.
pe_xd_t* pe_xml_xd_from_coordsys(void* obj, const char* auth, int flags);
void* pe_xml_xd_to_coordsys(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_geoxyzcs(pe_geoxyzcs_t* obj, const char* auth, int flags);
pe_geoxyzcs_t* pe_xml_xd_to_geoxyzcs(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_vertcs(pe_vertcs_t* obj, const char* auth, int flags);
pe_vertcs_t* pe_xml_xd_to_vertcs(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_hvcoordsys(pe_hvcoordsys_t* obj, const char* auth, int flags);
pe_hvcoordsys_t* pe_xml_xd_to_hvcoordsys(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_geogtran(pe_geogtran_t* obj, const char* auth, int flags);
pe_geogtran_t* pe_xml_xd_to_geogtran(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_verttran(pe_verttran_t* obj, const char* auth, int flags);
pe_verttran_t* pe_xml_xd_to_verttran(const pe_xd_t* element, const char* auth, pe_err_t* err);
pe_xd_t* pe_xml_xd_from_adjhcs(pe_adjhcs_t* obj, const char* auth, int flags);
pe_adjhcs_t* pe_xml_xd_to_adjhcs(const pe_xd_t* element, const char* auth, pe_err_t* err);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
