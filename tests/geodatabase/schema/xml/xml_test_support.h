// Test support for the catalog XML: whether expat accepts bytes as a
// well-formed document, and a definition's document written and read back.
#pragma once

#include <expat.h>

#include <cstddef>
#include <string>
#include <vector>

#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {

inline bool is_well_formed(const char* bytes, std::size_t length) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  const bool ok = XML_Parse(parser, bytes, static_cast<int>(length), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return ok;
}

// The definition's document as write_ makes it.
template <class Definition>
std::string document_of(const Definition& definition, bool top_level) {
  Geodatabase::Xml_writer writer;
  definition.write_(writer, top_level);
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

// A definition read from an exact-size copy of the text (no terminator).
template <class Definition>
Definition read_document(const std::string& text) {
  const std::vector<char> bytes(text.begin(), text.end());
  Geodatabase::Xml_reader reader;
  reader.load(bytes.data(), bytes.size());
  Definition definition;
  definition.read_(reader);
  return definition;
}

}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
