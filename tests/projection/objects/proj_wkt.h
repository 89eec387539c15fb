#pragma once
// The tests' independent oracle for the text form: the peer library's WKT1
// of a definition it knows ("EPSG:5703"), on one line. Test-only.

#include <proj.h>

#include <string>

namespace Kaldo_pelltide {
namespace Projection {

// Empty when the library cannot make the object or write it in that form.
inline std::string proj_wkt1(const char* definition, PJ_WKT_TYPE type) {
  PJ_CONTEXT* context = proj_context_create();
  PJ* object = proj_create(context, definition);
  const char* options[] = {"MULTILINE=NO", nullptr};
  const char* text = object != nullptr ? proj_as_wkt(context, object, type, options) : nullptr;
  std::string result = text != nullptr ? text : "";
  proj_destroy(object);
  proj_context_destroy(context);
  return result;
}

}  // namespace Projection
}  // namespace Kaldo_pelltide
