// Row validation of open tables: the findings of row maps against a table
// with subtypes and a coded value domain, for inserts and updates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Code = Field_error::Error_code;
using Errors = std::vector<Field_error>;
using Geodatabase_test::error_code_of;

// Holds one open table, Parcels, that both tests work on. It has subtypes 1 and 2 on KIND and two
// fields that may not be null, KIND and ZONE.
class Table_validation_test : public Geodatabase_test::Table_database {
 protected:
  void SetUp() override {
    // The base class has to run first, because it creates the database that the domain and the
    // table are stored in.
    Table_database::SetUp();
    Coded_value_domain zones("Zones", Value_type::text);
    zones.add_code("R", "Residential");
    zones.add_code("C", "Commercial");
    // Stored before the table, whose ZONE field refers to the domain by name.
    Details::Coded_value_domain_schema::create(db_, zones, Create_option::fail_existing);
    // KIND is the subtype field; ZONE takes its domain for every subtype.
    Table_definition definition = Geodatabase_test::parcels_definition("Parcels", false);
    definition.add_field(Field_definition("KIND", Value_type::int32, Nullable::not_nullable, 0),
                         Create_option::fail_existing);
    Field_definition zone("ZONE", Value_type::text, Nullable::not_nullable, 4);
    zone.set_domain("Zones");
    definition.add_field(zone, Create_option::fail_existing);
    // Code 1 becomes the default subtype, which get_defaults later returns as the value of KIND.
    definition.enable_subtypes("KIND", 1, "one");
    definition.add_subtype(2, "two");
    add_table(definition);
    table_ = Details::Table_schema::open(db_, "Parcels");
  }
  std::shared_ptr<Table> table_;
};

TEST_F(Table_validation_test, findings_of_rows) {
  struct Case {
    const char* what;
    // Keys match field names without regard to case: one row below gives "zone" and has no finding
    // for ZONE.
    Row_map row;
    Errors insert;
    Errors update;
  };
  // An absent ZONE is a finding for an insert but not for an update, which may leave fields out;
  // an absent KIND is a finding for both. OBJECTID and GlobalID are in none of these rows and are
  // not reported.
  const Case cases[] = {
      {"an empty row", {}, {{"KIND", Code::missing_value}, {"ZONE", Code::missing_value}},
       {{"KIND", Code::missing_value}}},
      {"a valid row", {{"KIND", 1}, {"ZONE", "R"}}, {}, {}},
      {"a 16-bit subtype code", {{"KIND", short(2)}, {"ZONE", "C"}}, {}, {}},
      // Without a subtype the field's own domain applies.
      {"an unknown subtype", {{"KIND", 3}, {"ZONE", "R"}}, {{"KIND", Code::invalid_value}},
       {{"KIND", Code::invalid_value}}},
      {"a value outside the domain", {{"KIND", 1}, {"ZONE", "X"}}, {{"ZONE", Code::invalid_value}},
       {{"ZONE", Code::invalid_value}}},
      {"null for a non-nullable field", {{"KIND", 1}, {"ZONE", Row_value()}}, {{"ZONE", Code::missing_value}},
       {{"ZONE", Code::missing_value}}},
      // A null value matches no field type.
      {"null for a nullable field", {{"KIND", 1}, {"ZONE", "R"}, {"NAME", Row_value()}},
       {{"NAME", Code::wrong_type}}, {{"NAME", Code::wrong_type}}},
      {"text for an integer", {{"KIND", 1}, {"zone", "R"}, {"POP", "many"}}, {{"POP", Code::wrong_type}},
       {{"POP", Code::wrong_type}}},
      {"unknown names", {{"KIND", 1}, {"ZONE", "R"}, {"zed", 1}, {"Alpha", 2}},
       {{"Alpha", Code::no_such_field}, {"zed", Code::no_such_field}},
       {{"Alpha", Code::no_such_field}, {"zed", Code::no_such_field}}},
  };
  for (const Case& c : cases) {
    // Whole lists are compared, so the order of the findings counts too: the row lists zed before
    // Alpha, but Alpha is reported first.
    EXPECT_EQ(table_->validate_for_insert(c.row), c.insert) << c.what;
    EXPECT_EQ(table_->validate_for_update(c.row), c.update) << c.what;
  }
  // A subtype code that is no integer is refused, not reported.
  EXPECT_EQ(error_code_of([&] { table_->validate_for_insert({{"KIND", Row_value()}}); }), 55);
  // Null and text are refused with different codes, whereas the integer 3, a code of no subtype,
  // was an ordinary finding above.
  EXPECT_EQ(error_code_of([&] { table_->validate_for_insert({{"KIND", "one"}}); }), 19);
}

TEST_F(Table_validation_test, defaults_per_subtype) {
  // The subtype field's default is the default subtype.
  const Row_map plain = table_->get_defaults();
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(static_cast<int>(plain.at("KIND")), 1);
  Table_definition definition = table_->describe();
  // Index 1 is NAME, the second field that parcels_definition adds after OBJECTID. Changing the
  // order there would set the default on another field.
  definition.get_fields_()[1].set_default_value_for_subtype(2, "Unnamed");
  table_->update_definition_(definition, false);
  // The default belongs to subtype 2, so subtype 1 has none. KIND is not filled in either when the
  // subtype is given by the caller.
  EXPECT_TRUE(table_->get_defaults(1).empty());
  const Row_map defaults = table_->get_defaults(2);
  ASSERT_EQ(defaults.size(), 1u);
  EXPECT_EQ(static_cast<std::string>(defaults.at("name")), "Unnamed");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
