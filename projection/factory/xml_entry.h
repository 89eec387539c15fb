#pragma once
// Entry points of the XML form of engine objects, called by every WKT writer
// under PE_WKTOPT_XML and by every text reader for a text that starts with
// '<'. Until the XML element forms exist no type has an XML form: writing
// gives -1 and reading reports the text as unreadable.

#include "projection/errors/errors.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

// Empties buf and writes the object's XML form; 0 when written, the needed
// length (buf empty) when it does not fit, -1 for a null buffer or a type
// without an XML form.
int pe_xml_object_to_buf(const void* obj, const char* auth, int options, int size, char* buf);
// Clears err and reads an object of the type mask (0: any) from XML text;
// the new object, or null with the error recorded.
void* pe_xml_buf_to_object(int type, const char* text, const char* auth, pe_err_t* err);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
