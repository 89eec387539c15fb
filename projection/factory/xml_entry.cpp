/*
 * Declines every XML conversion: writing returns -1 and leaves an empty string in a non-null
 * buffer, reading returns null and reports an error.
 */
#include "projection/factory/xml_entry.h"

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

int pe_xml_object_to_buf(const void*, const char*, int, int, char* buf) {
  if (buf) buf[0] = 0;
  return -1;
}

void* pe_xml_buf_to_object(int, const char* text, const char*, pe_err_t* err) {
  pe_err_clear(err);
  // Empty text counts as null, giving 601.
  const int number = text && *text ? 602 : 601;  // "Invalid string" / "Null string"
  pe_err_set(err, PE_ERR_ERROR, PE_ERR_CLASS_WKT, number, "pe_xml_str_to_object");
  return nullptr;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
