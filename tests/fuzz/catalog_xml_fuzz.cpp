// Fuzzes the catalog XML reader on outside text: load from a heap copy of
// exactly the input's bytes (no terminator, so a read past the length is
// caught), then a walk of every element the reader can reach, with every
// query on each: names, attributes, content in every type, typed values.
// Refusals are error 28 (and the typed values' 19/55 never arise here); a
// malformed GUID is the documented std::runtime_error; a malformed date the
// foundation's shared Exception. Then the definition readers run on the same
// bytes: a field element, a spatial reference (the root's children), a query
// geometry, a table or feature class, a relationship class, a coded value
// domain, a range domain, a sync replica and a sync dataset; then the bytes
// as a GDB_Items row's document parsed by the catalog's record (with and
// without a final zero byte) into a workspace, a historical marker and a
// table. They refuse with 28 (19 for a numeric default of a field type that
// has none, a date default that is no double or a marker stamp that is no
// date, 55 for a nil marker stamp, 77 for an unknown sync direction, 82 or 31 for a name the table cannot
// have, 87 for a geometry storage other than 1, 92 for a device id that is
// no hexadecimal text, 9 for a coordinate system text without ids that does
// not read), with the spatial reference factory's std::invalid_argument, or
// with the foundation's Exception for a date in the calendar gap. Anything
// else escapes and is a finding.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/exception.h"
#include "geodatabase/catalog/item_record.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/core/row_value.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/historical_marker.h"
#include "geodatabase/schema/query_geometry.h"
#include "geodatabase/schema/range_domain.h"
#include "geodatabase/schema/relationship_class_definition.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/workspace_definition.h"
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

// Runs the call; only the definitions' documented refusals are caught.
template <class Call>
void refusals_contained(Call&& call) {
  try {
    call();
  } catch (const gdb::geodatabase_error& e) {
    switch (e.get_error()) {
      case gdb::invalid_xml:
      case gdb::database_corrupt:
      case gdb::data_type_mismatch:
      case gdb::null_row_value:
      case gdb::invalid_argument:
      case gdb::reserved_name:
      case gdb::name_too_long:
      case gdb::storage_type_not_supported:
      case gdb::internal_error:
        break;
      default:
        __builtin_trap();
    }
  } catch (const std::invalid_argument&) {
  } catch (const std::shared_ptr<Kaldo_pelltide::Common::Exception>&) {
  }
}

// Runs one definition reader on a fresh load of the text.
template <class Read>
void read_definition(const char* text, std::size_t size, Read&& read) {
  refusals_contained([&] {
    gdb::Xml_reader reader;
    reader.load(text, size);
    read(reader);
  });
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
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Table_definition().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Relationship_class_definition().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Coded_value_domain().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Range_domain().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Sync_replica_definition().read_(r); });
  read_definition(exact.get(), size, [](gdb::Xml_reader& r) { gdb::Sync_dataset_definition().read_(r); });
  // The catalog's parse of a stored document, which may end in a zero byte.
  const std::vector<unsigned char> row(data, data + size);
  refusals_contained([&] {
    gdb::Workspace_definition workspace;
    gdb::Item_record(gdb::Item_type::workspace, std::vector<unsigned char>(row), 2).get_item_definition(workspace);
  });
  refusals_contained([&] {
    gdb::Historical_marker marker;
    gdb::Item_record(gdb::Item_type::historical_marker, std::vector<unsigned char>(row), 3).get_item_definition(marker);
  });
  refusals_contained([&] {
    gdb::Table_definition table;
    gdb::Item_record(gdb::Item_type::table, row, {}, {}, Kaldo_pelltide::Geometry::Envelope(), 4)
        .get_item_definition(table);
  });
  return 0;
}
