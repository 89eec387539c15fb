// Test support for the catalog XML: whether expat accepts bytes as a
// well-formed document.
#pragma once

#include <expat.h>

#include <cstddef>

namespace Kaldo_pelltide {
namespace Geodatabase_test {

inline bool is_well_formed(const char* bytes, std::size_t length) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  const bool ok = XML_Parse(parser, bytes, static_cast<int>(length), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
