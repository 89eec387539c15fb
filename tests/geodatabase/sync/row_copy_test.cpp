// Row copying between two geodatabases: consecutive object ids from a
// counter, nulls, update copies keyed by the id map, failure records (the
// pending-edits refusal, an attachment's parent), and the global-id helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/sync/row_copy.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/sync/replica_sync_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::guid_of;
using Geodatabase_test::guid_text;
using Geodatabase_test::parcels_definition;
using Geodatabase_test::Rows;

// Both databases live in memory and share one Parcels schema, but only the source gets rows, so
// whatever a test reads from the target was put there by its own calls to copy. Each test starts
// with a fresh pair because SetUp rebuilds them.
class Row_copy_test : public ::testing::Test {
 protected:
  void SetUp() override {
    source_ = Database::create_memory_database(4096);
    target_ = Database::create_memory_database(4096);
    Table_definition definition = parcels_definition("Parcels", false);
    // Nullable, since only the first seeded row fills it. That row's guid_of(9) is what the
    // failure test expects back as the parent id.
    definition.add_field(Field_definition("REL_GLOBALID", Value_type::guid, Nullable::nullable, 0),
                         Create_option::fail_existing);
    source_->create(definition, Create_option::fail_existing);
    target_->create(definition, Create_option::fail_existing);
    auto parcels = source_->open<Table>("Parcels");
    parcels->insert({{"GlobalID", guid_of(1)}, {"NAME", "a"}, {"POP", 1}, {"REL_GLOBALID", guid_of(9)}}, true);
    // NAME is left out here so that one row carries a null through the copy.
    parcels->insert({{"GlobalID", guid_of(2)}, {"POP", 2}}, true);
    parcels->insert({{"GlobalID", guid_of(3)}, {"NAME", "c"}, {"POP", 3}}, true);
  }
  // Flattens each target row to text such as "100|<guid>|a|1", ordered by OBJECTID so that whole
  // tables can be compared by position.
  Rows target_rows() {
    Rows rows;
    Cursor cursor = target_->query("select OBJECTID, GlobalID, NAME, POP from Parcels order by OBJECTID");
    while (cursor.next()) {
      std::string row;
      for (int k = 0; k < 4; ++k) {
        // A null is spelled out as NULL, which keeps it distinct from an empty string.
        row += (k > 0 ? "|" : "") + (cursor[k].is_null() ? std::string("NULL") : static_cast<std::string>(cursor[k]));
      }
      rows.push_back(row);
    }
    return rows;
  }
  // Inserts pass a counter through next_oid and no map; updates pass a null counter and a map that
  // gives the target object ids.
  void copy(bool update, long long* next_oid, Sync_properties& properties, std::vector<Sync_error>& errors,
            boost::optional<Global_id_map&> map = boost::none) {
    const Table_definition definition = target_->describe<Table>("Parcels");
    // The field list and the command kind both depend on update, so they have to be chosen from
    // the same flag.
    auto command = prepare_command(target_, get_fields_to_copy(definition, update, false), "GlobalID", "OBJECTID", "",
                                   "Parcels", update ? Database_command::update : Database_command::insert);
    Cursor rows = source_->open<Table>("Parcels")->query(Query_filter());
    rows.next();  // copying starts at the first row all the same
    copy_rows(*command, definition, rows, properties, errors, target_, update, next_oid, map);
  }

  std::shared_ptr<Database> source_;
  std::shared_ptr<Database> target_;
};

TEST_F(Row_copy_test, inserts_take_consecutive_ids_and_keep_nulls) {
  Sync_properties properties;
  std::vector<Sync_error> errors;
  long long next_oid = 100;
  copy(false, &next_oid, properties, errors);
  // Three rows starting at 100 take 100, 101 and 102, and the counter is left on the next free id.
  EXPECT_EQ(next_oid, 103);
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(target_rows(), (Rows{"100|" + guid_text(1) + "|a|1", "101|" + guid_text(2) + "|NULL|2",
                                 "102|" + guid_text(3) + "|c|3"}));
}

TEST_F(Row_copy_test, updates_follow_the_id_map_and_pending_rows_are_refused) {
  Sync_properties properties;
  std::vector<Sync_error> errors;
  long long next_oid = 1;
  copy(false, &next_oid, properties, errors);
  // Changes every source row, so a target row still showing its old values was not updated.
  source_->execute_sql_("update Parcels set POP = POP * 10, NAME = 'x'");
  // No map: nothing is written, nothing recorded.
  Global_id_map empty;
  copy(true, nullptr, properties, errors, empty);
  EXPECT_EQ(target_rows()[0], "1|" + guid_text(1) + "|a|1");
  EXPECT_TRUE(errors.empty());

  // guid_of(3) appears twice and the lookup must return the first entry, 3 rather than 2.
  // guid_of(2) is absent on purpose.
  Global_id_map map{{guid_of(1), 1}, {guid_of(3), 3}, {guid_of(3), 2}};
  EXPECT_EQ(get_oid(map, guid_of(3)), 3);
  EXPECT_EQ(get_oid(map, guid_of(7)), -1);
  properties.check_pending_edits = true;
  properties.is_attachment = true;
  properties.change_type = 2;
  properties.pending_global_ids = {guid_of(3)};
  copy(true, nullptr, properties, errors, map);
  // Row 1 is mapped and not pending, so POP goes from 1 to 10. Row 2 has no map entry and row 3 is
  // pending, so both keep their old values.
  EXPECT_EQ(target_rows(), (Rows{"1|" + guid_text(1) + "|x|10", "2|" + guid_text(2) + "|NULL|2",
                                 "3|" + guid_text(3) + "|c|3"}));
  // Only the pending row is recorded; the unmapped row 2 is passed over without an error.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].error_code, 95);
  EXPECT_EQ(errors[0].global_id, guid_of(3));
  EXPECT_EQ(errors[0].object_id, 3);
  EXPECT_EQ(errors[0].change_type, 2);
  EXPECT_TRUE(errors[0].is_attachment);
  EXPECT_EQ(errors[0].description,
            "Update failure.  There are pending edits on the feature. This feature will not be synchronized.");
}

TEST_F(Row_copy_test, a_failed_row_is_recorded_and_ends_the_copy_unless_asked_to_go_on) {
  Sync_properties properties;
  properties.is_attachment = true;
  properties.change_type = 1;
  std::vector<Sync_error> errors;
  long long next_oid = 1;
  copy(false, &next_oid, properties, errors);
  // The same global ids again break the table's uniqueness.
  next_oid = 50;
  // The list is filled through a reference, so the record made before the throw survives it. A
  // single entry shows that the copy stopped at the first row.
  EXPECT_THROW(copy(false, &next_oid, properties, errors), geodatabase_error);
  ASSERT_EQ(errors.size(), 1u);
  // A failed insert reports -1, not an id from the counter, which was set to 50.
  EXPECT_EQ(errors[0].object_id, -1);
  // rfind with position 0 is a prefix test, leaving the rest of the message unchecked.
  EXPECT_EQ(errors[0].description.rfind("Insert error. ", 0), 0u);
  EXPECT_EQ(errors[0].parent_global_id, guid_of(9));
  // Cleared so that the count of three below comes from the next run alone.
  errors.clear();
  properties.continue_on_error = true;
  copy(false, &next_oid, properties, errors);
  EXPECT_EQ(errors.size(), 3u);
  // All three inserts failed, so the target still holds just the rows of the first copy.
  EXPECT_EQ(target_rows().size(), 3u);
}

TEST(Row_copy_helpers, where_clauses_over_global_ids) {
  const std::string one = "'" + guid_text(1) + "'";
  const std::string two = "'" + guid_text(2) + "'";
  EXPECT_EQ(create_where_clause({}, "G", true), "");
  EXPECT_EQ(create_where_clause({guid_of(1)}, "G", true), "G = " + one);
  EXPECT_EQ(create_where_clause({guid_of(1)}, "G", false), "G <> " + one);
  EXPECT_EQ(create_where_clause({guid_of(1), guid_of(2)}, "G", true), "G in (" + one + "," + two + ")");
  // The comparison is exact text, including the two spaces after "not".
  EXPECT_EQ(create_where_clause({guid_of(1), guid_of(2)}, "G", false), "G not  in (" + one + "," + two + ")");
  Table_definition definition = parcels_definition("Parcels", false);
  // For an update, GlobalID comes last, after the values to set, and OBJECTID is not listed.
  EXPECT_EQ(get_fields_to_copy(definition, true, false), (std::vector<std::string>{"NAME", "POP", "GlobalID"}));
  EXPECT_EQ(get_fields_to_copy(definition, false, true), (std::vector<std::string>{"OBJECTID", "NAME", "POP"}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
