// Reading a feature class's catalog document: the engine's in-place reader
// with Table_definition::read_ (the definition filled as the catalog fills
// it) against expat parsing the same bytes with empty handlers. The document
// is the one Table_definition::write_ produces for 500 fields.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <string>

#include "bench/peers/side_by_side.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/schema/xml/xml_reader.h"
#include "geodatabase/schema/xml/xml_writer.h"

namespace {

namespace gdb = Kaldo_pelltide::Geodatabase;

// OBJECTID, GlobalID and a polygon Shape, fields of the attribute types with
// domains and text defaults, and the four editor-tracking fields: 500 in all.
std::string feature_class_document(int field_count) {
  gdb::Table_definition table;
  table.set_name("Parcels");
  table.set_dataset_id_(42);
  table.add_field(gdb::Field_definition("OBJECTID", gdb::Value_type::object_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("GlobalID", gdb::Value_type::global_id, 0), gdb::Create_option::fail_existing);
  table.add_field(gdb::Field_definition("Shape", Kaldo_pelltide::Geometry::Geometry::polygon, 4326),
                  gdb::Create_option::fail_existing);
  const gdb::Value_type types[] = {gdb::Value_type::int16, gdb::Value_type::int32,  gdb::Value_type::int64,
                                   gdb::Value_type::float64, gdb::Value_type::text, gdb::Value_type::date};
  for (int i = 3; i < field_count - 4; ++i) {
    const gdb::Value_type type = types[i % 6];
    gdb::Field_definition field("Attribute_" + std::to_string(i), type, type == gdb::Value_type::text ? 64 : 0);
    if (i % 3 == 0) field.set_domain("Domain_" + std::to_string(i % 17));
    if (type == gdb::Value_type::text) field.set_default_value(gdb::Row_value("n/a & <none>"));
    table.add_field(std::move(field), gdb::Create_option::fail_existing);
  }
  table.enable_editor_tracking();
  gdb::Xml_writer writer;
  table.write_(writer, true);
  return std::string(writer.get_bytes(), writer.get_byte_len());
}

void BM_read_feature_class_document(benchmark::State& state) {
  const std::string document = feature_class_document(500);
  std::size_t fields = 0;
  Kaldo_pelltide::Bench::side_by_side(
      state,
      [&] {
        gdb::Xml_reader reader;
        reader.load(document.data(), document.size());
        gdb::Table_definition table;
        table.read_(reader);
        fields = table.get_fields_().size();
        benchmark::DoNotOptimize(fields);
      },
      [&] {
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
        const auto status = XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1);
        benchmark::DoNotOptimize(status);
        XML_ParserFree(parser);
      });
  if (fields != 500) state.SkipWithError("the document did not read back 500 fields");
  state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_read_feature_class_document)->Unit(benchmark::kMicrosecond);

}  // namespace
