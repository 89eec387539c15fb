// Layer descriptions turned into table definitions: fields and their
// domains, template defaults, subtypes with their domains and defaults, the
// refusals of malformed descriptions, and JSON values turned into row values.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/date_time.h"
#include "common/json_exception.h"
#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/schema/range_domain.h"
#include "geodatabase/schema/table_definition.h"
#include "map_renderer/features/feature_cache.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::message_of;
using Geodatabase::Value_type;

// Wraps the text as member "v" of an object, so that bare numbers, strings, null and arrays all
// reach the code as parsed JSON values: "70000" is read out of {"v": 70000}. The text must be
// valid JSON by itself, as it is pasted in unescaped.
std::shared_ptr<Common::JSON_value> schema_value_(const std::string& text) {
  return Common::JSON_object("{\"v\": " + text + "}").get_JSON_value("v");
}

// The definition and domains of a "fields" text.
struct Schema_fields_ {
  // Filled in by define_fields_ and then handed on by the tests to the calls for defaults and
  // types, which add to the same table and the same domain list.
  Geodatabase::Table_definition table{"T"};
  Feature_cache::Domain_vector domains;
  // A refusal throws out of this constructor, so for a malformed text no object exists afterwards.
  // `oid` names the field that becomes the object id.
  explicit Schema_fields_(const std::string& fields, const std::string& oid = "OBJECTID") {
    Feature_cache::define_fields_(table, domains, schema_value_(fields), oid);
  }
};

// What a call throws: the cache's message, the JSON layer's "json", a
// geodatabase code as "gdb <n>", or "" for nothing.
template <class Call>
std::string schema_failure_(Call&& call) {
  // Some errors are thrown as shared pointers. A handler for a pointer to a base class does not
  // catch a pointer to a derived one, as the two shared_ptr types are unrelated, so the first two
  // kinds each need a handler of their own.
  try {
    call();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
    // A fixed word stands for the JSON layer's message, so the cases below check which layer
    // refused and not its wording.
    return "json";
  } catch (const Geodatabase::geodatabase_error& e) {
    // Handlers are tried in order. This one stands before std::runtime_error so that the numeric
    // code is reported even if the type derives from it.
    return "gdb " + std::to_string(static_cast<int>(e.get_error()));
  } catch (const std::runtime_error& e) {
    // Takes plain standard errors too, such as the "invalid uuid string" expected for a malformed
    // GUID further down.
    return e.what();
  }
  return "";
}

TEST(Feature_cache_schema, fields_types_and_flags) {
  Schema_fields_ s(R"([
      {"name": "OBJECTID", "type": "kaldoFieldTypeInteger"},
      {"name": "objectid2", "type": "kaldoFieldTypeString", "length": 12, "editable": true},
      {"name": "Shape", "type": "kaldoFieldTypeGeometry"},
      {"name": "N", "type": "kaldoFieldTypeSmallInteger", "nullable": false, "editable": false},
      {"name": "G", "type": "kaldoFieldTypeGlobalID"},
      {"name": "D", "type": "kaldoFieldTypeDate", "domain": null}])");
  const auto& fields = s.table.get_fields_();
  // Six descriptions give five fields: the geometry field "Shape" gets no entry. The indexes after
  // it therefore shift, and N is fields[2], G is fields[3] and D is fields[4].
  ASSERT_EQ(fields.size(), 5u);
  // Described as an integer, yet typed as object id, because its name equals the object-id name
  // passed in.
  EXPECT_EQ(fields[0].get_type(), Value_type::object_id);
  EXPECT_EQ(fields[1].get_type(), Value_type::text);
  EXPECT_EQ(fields[1].get_width(), 12);
  EXPECT_TRUE(fields[1].get_editable());
  EXPECT_FALSE(fields[2].get_editable());
  EXPECT_FALSE(fields[2].get_nullable());
  EXPECT_EQ(fields[3].get_type(), Value_type::global_id);
  // D has no "editable" member, and a missing flag reads as not editable. Its "domain": null is
  // accepted and adds no domain, as the next check shows.
  EXPECT_FALSE(fields[4].get_editable());
  EXPECT_TRUE(s.domains.empty());
  // The object-id name matches exactly and only integer tokens.
  EXPECT_EQ(Schema_fields_(R"([{"name": "OID", "type": "kaldoFieldTypeString"}])", "OID").table.get_fields_()[0].get_type(),
            Value_type::text);
  // The name differs from "OID" in case alone, which is enough to leave the field a plain integer.
  EXPECT_EQ(Schema_fields_(R"([{"name": "oid", "type": "kaldoFieldTypeInteger"}])", "OID").table.get_fields_()[0].get_type(),
            Value_type::int32);
}

TEST(Feature_cache_schema, malformed_descriptions_are_refused) {
  // Each description is paired with what schema_failure_ returns for it. The codes tell the rules
  // apart: names equal but for case give 43, a nullable object id 39, a range whose minimum 9
  // exceeds its maximum 1 gives 52, and a code used twice 36. A range with one bound is refused
  // before any such rule, as invalid JSON.
  const std::pair<const char*, const char*> fields_cases[] = {
      {R"({"name": "A"})", "Invalid JSON."},
      {"[1]", "Invalid JSON."},
      {R"([{"name": "A", "type": "kaldofieldtypestring"}])", "Invalid JSON."},
      {R"([{"name": "A", "type": "kaldoFieldTypeColor"}])", "Invalid JSON."},
      {R"([{"type": "kaldoFieldTypeString"}])", "json"},
      {R"([{"name": "A", "type": "kaldoFieldTypeString"}, {"name": "a", "type": "kaldoFieldTypeString"}])", "gdb 43"},
      {R"([{"name": "A", "type": "kaldoFieldTypeOID", "nullable": true}])", "gdb 39"},
      {R"([{"name": "A", "type": "kaldoFieldTypeInteger", "domain": {"name": "R", "type": "range", "range": [0]}}])",
       "Invalid JSON."},
      {R"([{"name": "A", "type": "kaldoFieldTypeInteger", "domain": {"name": "R", "type": "range", "range": [9, 1]}}])",
       "gdb 52"},
      {R"([{"name": "A", "type": "kaldoFieldTypeInteger",
            "domain": {"name": "C", "type": "codedValue", "codedValues": [{"name": "x", "code": "1"}]}}])",
       "json"},
      {R"([{"name": "A", "type": "kaldoFieldTypeInteger",
            "domain": {"name": "C", "type": "codedValue", "codedValues": [{"name": "x", "code": 1}, {"name": "y", "code": 1}]}}])",
       "gdb 36"},
  };
  for (const auto& c : fields_cases) {
    // A new table and domain list per case, so a refusal halfway through one description cannot
    // affect the next.
    EXPECT_EQ(schema_failure_([&] { Schema_fields_ s(c.first); }), c.second) << c.first;
  }
  // A valid table with the single field A, shared by the checks that follow. What they refuse is
  // therefore due to the second description and not to the fields.
  Schema_fields_ s(R"([{"name": "A", "type": "kaldoFieldTypeInteger"}])");
  Feature_cache::Relationship_vector relationships;
  EXPECT_EQ(schema_failure_([&] { Feature_cache::define_default_values_(s.table, schema_value_("null"), Feature_cache::kNo_subtype); }),
            "Invalid JSON.");
  EXPECT_EQ(schema_failure_([&] { Feature_cache::define_relationships_(relationships, schema_value_("null")); }),
            "Invalid JSON.");
  // Unlike a null in place of the list, elements that describe no relationship, here an empty
  // object and a number, raise nothing.
  EXPECT_EQ(schema_failure_([&] { Feature_cache::define_relationships_(relationships, schema_value_("[{}, 3]")); }), "");
  // A template may give defaults only to fields the table has; NOPE is none of them.
  EXPECT_EQ(schema_failure_([&] {
              Feature_cache::define_default_values_(
                  s.table, schema_value_(R"([{"prototype": {"attributes": {"NOPE": 1}}}])"), Feature_cache::kNo_subtype);
            }),
            "gdb 42");
  // An empty list of types passes with the very arguments that make a single type fail in the next
  // check, so the subtype field is demanded only once there is a type to define.
  EXPECT_EQ(schema_failure_([&] { Feature_cache::define_types_(s.table, s.domains, "", schema_value_("[]")); }), "");
  EXPECT_EQ(schema_failure_([&] {
              Feature_cache::define_types_(s.table, s.domains, "", schema_value_(R"([{"id": 1, "name": "x"}])"));
            }),
            "Subtype field name is is required for subtypes.");
}

TEST(Feature_cache_schema, domains_defaults_and_subtypes) {
  Schema_fields_ s(R"([
      {"name": "KIND", "type": "kaldoFieldTypeSmallInteger"},
      {"name": "SIZE", "type": "kaldoFieldTypeDouble",
       "domain": {"name": "Sizes", "type": "range", "range": [0, 10, 20]}},
      {"name": "STATE", "type": "kaldoFieldTypeInteger",
       "domain": {"name": "States", "type": "codedValue", "codedValues": []}},
      {"name": "NOTE", "type": "kaldoFieldTypeString", "domain": {"name": "Free", "type": "other"}}])");
  // Four fields but two domains: KIND has none, and the unknown domain type "other" of NOTE
  // creates none. The field NOTE still keeps the name "Free", as checked below.
  ASSERT_EQ(s.domains.size(), 2u);
  // The casts are unchecked and rely on the domains standing in field order, SIZE's range first
  // and STATE's codes second.
  const auto& range = static_cast<const Geodatabase::Range_domain&>(*s.domains[0]);
  EXPECT_EQ(static_cast<double>(range.get_min_value()), 0.0);
  // The first two numbers of [0, 10, 20] are the bounds; the third is ignored.
  EXPECT_EQ(static_cast<double>(range.get_max_value()), 10.0);
  EXPECT_TRUE(static_cast<const Geodatabase::Coded_value_domain&>(*s.domains[1]).get_codes_and_values().empty());
  EXPECT_EQ(s.table.get_field("NOTE").get_domain(), "Free");

  // Only the first template with prototype attributes counts; null sets none.
  Feature_cache::define_default_values_(
      s.table,
      schema_value_(R"([{"name": "none"}, {"prototype": {"attributes": {"SIZE": 4.5, "NOTE": null}}},
                        {"prototype": {"attributes": {"SIZE": 9}}}])"),
      Feature_cache::kNo_subtype);
  // 4.5 comes from the second template. The first has no prototype, and the 9 of the third comes
  // too late.
  EXPECT_EQ(static_cast<double>(s.table.get_field("SIZE").get_default_value()), 4.5);
  EXPECT_TRUE(s.table.get_field("NOTE").get_default_value().is_null());

  // The string among the types is passed over without an error, so four entries give the three
  // subtypes 1, 2 and 3.
  Feature_cache::define_types_(s.table, s.domains, "KIND", schema_value_(R"([
      {"id": 1, "name": "Small", "domains": {"SIZE": {"type": "inherited"},
                                             "STATE": {"type": "codedValue", "name": "SmallStates",
                                                       "codedValues": [{"name": "on", "code": 1}]}},
       "templates": [{"prototype": {"attributes": {"SIZE": 1}}}]},
      "skipped",
      {"id": 2, "name": "Medium", "domains": {"SIZE": {"type": "range", "name": "MediumSizes", "range": [2, 5]}}},
      {"id": 3, "name": "Large", "templates": [{"prototype": {"attributes": {"STATE": 7}}}]}])"));
  EXPECT_EQ(s.table.get_subtypes().size(), 3u);
  EXPECT_EQ(s.table.get_subtype_field(), "KIND");
  // No type is marked as the default; the one that ends up so is 3, the last in the list, not the
  // first.
  EXPECT_EQ(s.table.get_default_subtype(), 3);
  // "inherited" sets no subtype domain: the field's own stands.
  EXPECT_EQ(s.table.get_field("SIZE").get_domain_for_subtype(1), "Sizes");
  EXPECT_EQ(s.table.get_field("STATE").get_domain_for_subtype(1), "SmallStates");
  EXPECT_EQ(s.table.get_field("SIZE").get_domain_for_subtype(2), "MediumSizes");
  // The type's own template wins over the 4.5 set for the whole field.
  EXPECT_EQ(static_cast<double>(s.table.get_field("SIZE").get_default_value_for_subtype(1)), 1.0);
  EXPECT_EQ(static_cast<int>(s.table.get_field("STATE").get_default_value_for_subtype(3)), 7);
  // Sizes and States from the fields, SmallStates and MediumSizes from the types. "inherited"
  // added nothing.
  EXPECT_EQ(s.domains.size(), 4u);
  // The domain given here also lacks its "range", but the code is the one for an unknown field, so
  // the field's absence is what gets reported.
  EXPECT_EQ(schema_failure_([&] {
              Feature_cache::define_domains_for_subtype_(s.table, s.domains, 1,
                                                         schema_value_(R"({"NOPE": {"type": "range", "name": "x"}})"));
            }),
            "gdb 42");
}

TEST(Feature_cache_schema, json_values_as_row_values) {
  EXPECT_TRUE(get_row_value(Value_type::int32, schema_value_("null")).is_null());
  // Out-of-range integers are not refused for int16: the low 16 bits are kept, and 70000 - 65536 =
  // 4464.
  EXPECT_EQ(static_cast<short>(get_row_value(Value_type::int16, schema_value_("70000"))), 4464);
  EXPECT_EQ(static_cast<short>(get_row_value(Value_type::int16, schema_value_("-1"))), -1);
  // Fits 16 bits unsigned but not signed, so it wraps to 40000 - 65536 = -25536.
  EXPECT_EQ(static_cast<short>(get_row_value(Value_type::int16, schema_value_("40000"))), -25536);
  // Needs more than 32 bits, so an object id must not pass through an int on its way.
  EXPECT_EQ(static_cast<long long>(get_row_value(Value_type::object_id, schema_value_("5000000000"))), 5000000000LL);
  // An integer token is accepted for a floating-point column, while the reverse, 1.5 for an
  // integer, is refused below.
  EXPECT_EQ(static_cast<float>(get_row_value(Value_type::float32, schema_value_("2"))), 2.0f);
  // Dates are given as milliseconds since the Unix epoch.
  EXPECT_EQ(static_cast<Common::Date_time>(get_row_value(Value_type::date, schema_value_("0"))).to_unix_milliseconds(), 0);
  EXPECT_EQ(static_cast<std::string>(get_row_value(Value_type::xml, schema_value_("\"<a/>\""))), "<a/>");
  // One GUID in braces and upper case, with hyphens in lower case, and without hyphens. The three
  // must give the same bytes, in the order written.
  const char* guids[] = {"\"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}\"", "\"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9\"",
                         "\"0A1B2C3D4E5F60718293A4B5C6D7E8F9\""};
  for (const char* text : guids) {
    const boost::uuids::uuid guid = get_row_value(Value_type::global_id, schema_value_(text));
    EXPECT_EQ(guid.data[0], 0x0A) << text;
    EXPECT_EQ(guid.data[15], 0xF9) << text;
  }
  // The hyphen after 4E5F is missing while the others stand: hyphens must be all there or all
  // absent.
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::guid, schema_value_("\"0A1B2C3D-4E5F60718293-A4B5C6D7E8F9\"")); }),
            "invalid uuid string");
  // A fraction is refused rather than cut to 1. The next two checks show that numbers in quotes
  // and bare numbers for text are not converted either.
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::int32, schema_value_("1.5")); }), "json");
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::float64, schema_value_("\"1\"")); }), "json");
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::text, schema_value_("12")); }), "json");
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::blob, schema_value_("\"AA==\"")); }), "Not implemented.");
  EXPECT_EQ(schema_failure_([] { get_row_value(Value_type::none, schema_value_("1")); }), "Invalid JSON.");
}

TEST(Feature_cache_schema, token_tables) {
  // The sizes are pinned along with sample entries, so a token added to or dropped from a table
  // shows up here.
  EXPECT_EQ(Feature_cache::ms_field_types.size(), 13u);
  EXPECT_EQ(Feature_cache::ms_field_types.at("kaldoFieldTypeGUID"), Value_type::guid);
  EXPECT_EQ(Feature_cache::ms_geometry_types.size(), 5u);
  EXPECT_EQ(static_cast<int>(Feature_cache::ms_geometry_types.at("kaldoGeometryPolygon")), 0x6C08);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
