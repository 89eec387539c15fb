// Fuzzes the catalog XML reader on outside text: load from a heap copy of
// exactly the input's bytes (no terminator, so a read past the length is
// caught), then a walk of every element the reader can reach, with every
// query on each: names, attributes, content in every type, typed values.
// Refusals are error 28 (and the typed values' 19/55 never arise here); a
// malformed GUID is the documented std::runtime_error; a malformed date the
// foundation's shared Exception. Then the definition readers run on the same
// bytes: a field element, a spatial reference (the root's children), a query
// geometry; they refuse with 28 (19 for a numeric default of a field type
// that has none), or with the spatial reference factory's
// std::invalid_argument for an unreadable coordinate system text. Anything
// else escapes and is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "common/exception.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/query_geometry.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_values.h"
#include "tests/fuzz/watchdog.h"

namespace {

namespace gdb = Kaldo_pelltide::Geodatabase;

void query_current(gdb::Xml_reader& reader) {
  static_cast<void>(reader.get_current_element_name());
  static_cast<void>(reader.is_element_name_equals("Name"));
  static_cast<void>(reader.has_content());
  static_cast<void>(reader.get_content_as_string());
  static_cast<void>(reader.get_content_as_int16());
  static_cast<void>(reader.get_content_as_int64());
  static_cast<void>(reader.get_content_as_float());
  static_cast<void>(reader.get_content_as_bool());
  try {
    static_cast<void>(reader.get_content_as_guid());
  } catch (const std::runtime_error&) {
  }
  try {
    static_cast<void>(reader.get_attribute_value("xsi:type"));
    static_cast<void>(gdb::read_value_with_type(reader));
  } catch (const gdb::geodatabase_error& e) {
    if (e.get_error() != gdb::invalid_xml) __builtin_trap();
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
  }
}

// Every element below the current one, siblings included; the stack depth
// is bounded by the reader's nesting limit.
void walk(gdb::Xml_reader& reader, int depth) {
  do {
    query_current(reader);
    if (reader.move_to_inner()) {
      if (depth >= gdb::Xml_reader::max_nesting_depth) __builtin_trap();
      walk(reader, depth + 1);
      reader.move_out_of_inner();
    }
  } while (reader.move_next());
}

// Runs one definition reader on a fresh load of the text.
template <class Read>
void read_definition(const char* text, std::size_t size, Read&& read) {
  gdb::Xml_reader reader;
  try {
    reader.load(text, size);
    read(reader);
  } catch (const gdb::geodatabase_error& e) {
    if (e.get_error() != gdb::invalid_xml && e.get_error() != gdb::data_type_mismatch) __builtin_trap();
  } catch (const std::invalid_argument&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Kaldo_pelltide::Fuzz::Watchdog_guard guard(10);
  std::unique_ptr<char[]> exact(new char[size > 0 ? size : 1]);
  if (size > 0) std::memcpy(exact.get(), data, size);
  gdb::Xml_reader reader;
  try {
    if (!reader.load(exact.get(), size)) __builtin_trap();
    walk(reader, 1);
  } catch (const gdb::geodatabase_error& e) {
    if (e.get_error() != gdb::invalid_xml) __builtin_trap();
  }
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Field_definition().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) {
    if (r.move_to_inner()) gdb::Spatial_ref().read(r);
  });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Query_geometry().read(r); });
  return 0;
}
