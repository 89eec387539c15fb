#pragma once
// Entry points of the XML form of engine objects: an object to XML text and
// XML text to an object, joining the element forms (projection/xml/) with the
// XML writer and reader. Every WKT writer calls pe_xml_object_to_buf under
// PE_WKTOPT_XML and every text reader calls pe_xml_buf_to_object for a text
// that starts with '<'. No shared state: calls may run on any thread.
// Declared below the text form and the objects that call them; defined in
// projection/xml/xml_entry.cpp, above the objects.

#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Writes the object's XML form into buf of size bytes, without the XML
// declaration; laid out one space per level under string-format flag 0x100,
// one tab per level under 0x200, else on one line; the other flags steer the
// element forms (projection/xml/xml_forms.h). 0 when written; the needed
// length (without the NUL; buf left empty) when it does not fit; -1 for a
// null buf, a size below 1, a type without an XML form or a failed writer.
int pe_xml_object_to_str(void* obj, const char* auth, int options, int size, char* buf);
// -1 for a null buffer; else empties it and calls pe_xml_object_to_str.
int pe_xml_object_to_buf(const void* obj, const char* auth, int options, int size, char* buf);

// Reads an object from XML text; type is the requested type mask (0: any).
// When the root's type shares no bit with it, a request for hvcoordsys
// (0x10) wraps a PROJCS, GEOGCS or VERTCS root in a compound system with an
// empty name, and any other request takes the first element of that type in
// document order. The new object (the caller's), or null with the error in
// err (severity 4, class 16, "pe_xml_str_to_object"): 601 "Null string",
// 602 "Invalid string" with the reader's message, 603 "Invalid type", or
// the element readers' and constructors' errors.
void* pe_xml_str_to_object(int type, const char* text, const char* auth, pe_err_t* err);
// Clears err, then pe_xml_str_to_object.
void* pe_xml_buf_to_object(int type, const char* text, const char* auth, pe_err_t* err);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
