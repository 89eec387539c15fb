// Reverting a change-tracked table to a moment, wholly and row by row, the
// changed fields of a changed row, and the pairing of prior-value columns;
// edits are stamped at chosen hours and the history compared through SQLite
// with the table as it stood at the moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/ddl/difference_cursor.h"
#include "geodatabase/schema/field_definition.h"
#include "geodatabase/storage/transaction.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/tables/relationship_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase_test {
namespace {

using namespace Geodatabase;
using Rows = std::vector<std::string>;

class Table_revert : public Relationship_database {
 protected:
  // Rows 1 to 4 at hour 1, row 4 deleted at hour 2, row 3 changed at the
  // moment (hour 3) itself; the state at the moment is kept.
  void SetUp() override {
    Relationship_database::SetUp();
    table_ = make_table("Wells", {}, false, true);
    edit_at(1, "INSERT INTO Wells_evw (OBJECTID, NAME) VALUES (1, 'a'), (2, 'b'), (3, 'c'), (4, 'd')");
    edit_at(2, "DELETE FROM Wells_evw WHERE OBJECTID = 4");
    edit_at(3, "UPDATE Wells_evw SET NAME = 'c2' WHERE OBJECTID = 3");
    at_moment_ = history();
  }
  // Inserted, changed twice, deleted after the moment.
  void edit_after() {
    edit_at(4, "INSERT INTO Wells_evw (OBJECTID, NAME) VALUES (5, 'e')");
    edit_at(4, "UPDATE Wells_evw SET NAME = 'a2' WHERE OBJECTID = 1");
    edit_at(5, "UPDATE Wells_evw SET NAME = 'a3' WHERE OBJECTID = 1");
    edit_at(5, "DELETE FROM Wells_evw WHERE OBJECTID = 2");
  }
  Rows history() const {
    return select("SELECT OBJECTID, NAME, gdb_from_date, gdb_to_date FROM Wells ORDER BY OBJECTID, gdb_from_date");
  }
  Rows current() const { return select("SELECT OBJECTID || NAME FROM Wells_evw ORDER BY OBJECTID"); }
  Common::Date_time moment() const { return Common::Date_time::from_unix_milliseconds(base_ms_ + 3 * 3600000LL); }

  std::shared_ptr<Table> table_;
  Rows at_moment_;
};

TEST_F(Table_revert, a_table_goes_back_to_its_state_at_the_moment) {
  table_->revert_changes(Difference_from::given_time, moment());
  EXPECT_EQ(history(), at_moment_);  // nothing after the moment: no change
  edit_after();
  ASSERT_EQ(current(), (Rows{"1a3", "3c2", "5e"}));
  table_->revert_changes(Difference_from::given_time, moment());
  EXPECT_EQ(history(), at_moment_);
  // Row 3's first version ended exactly at the moment and stays closed.
  EXPECT_EQ(current(), (Rows{"1a", "2b", "3c2"}));
  EXPECT_FALSE(db_->in_transaction());
}

TEST_F(Table_revert, inside_a_callers_transaction_the_caller_decides) {
  edit_after();
  const Rows edited = history();
  auto transaction = db_->create_transaction();
  transaction->start();
  table_->revert_changes(Difference_from::given_time, moment());
  EXPECT_TRUE(db_->in_transaction());
  transaction->abort();
  EXPECT_EQ(history(), edited);
}

TEST_F(Table_revert, refusals_come_before_any_statement) {
  auto plain = make_table("Plain", {});
  EXPECT_EQ(error_code_of([&] { plain->revert_changes(Difference_from::given_time, moment()); }), 96);
  EXPECT_EQ(error_code_of([&] { table_->revert_changes(Difference_from::given_time, boost::none); }), 84);
}

TEST_F(Table_revert, a_changed_row_lists_and_reverts_its_own_changes) {
  edit_after();
  Difference_cursor changed = table_->get_changed_rows(Difference_from::given_time, moment(), false);
  ASSERT_TRUE(changed.next());
  EXPECT_EQ(changed.get_id(), 1);
  EXPECT_EQ(changed.get_changed_fields(), std::vector<std::string>{"NAME"});
  changed.revert_changes();
  EXPECT_EQ(changed.get_id(), 1);  // the cursor did not move
  EXPECT_EQ(select("SELECT NAME FROM Wells WHERE OBJECTID = 1 ORDER BY gdb_from_date"), Rows{"a"});
  // The other rows keep their edits.
  EXPECT_EQ(current(), (Rows{"1a", "3c2", "5e"}));

  Difference_cursor inserted = table_->get_inserted_rows(Difference_from::given_time, moment(), false);
  ASSERT_TRUE(inserted.next());
  EXPECT_TRUE(inserted.get_changed_fields().empty());
}

TEST(Difference_cursor_fields, pairs_and_lookups) {
  const std::vector<Field_definition> fields = {
      Field_definition("OBJECTID", Value_type::object_id, 0),
      Field_definition("old$OBJECTID", Value_type::int64, Nullable::nullable, 0),
      Field_definition("NAME", Value_type::text, Nullable::nullable, 10),
  };
  // Free functions of the namespace, taken as their callers declare them;
  // the error code 43 no longer holds the name field_exists.
  std::vector<std::pair<std::string, std::string>> (*pairs)(const std::vector<Field_definition>&) =
      &Geodatabase::pair_fields;
  bool (*exists)(const std::vector<Field_definition>&, const std::string&) = &Geodatabase::field_exists;
  EXPECT_EQ(pairs(fields),
            (std::vector<std::pair<std::string, std::string>>{{"old$OBJECTID", "OBJECTID"}, {"old$NAME", "NAME"}}));
  EXPECT_TRUE(exists(fields, "\"name\""));
  EXPECT_FALSE(Geodatabase::field_exists(fields, "old$NAME"));
  EXPECT_EQ(field_already_exists, 43);
}

}  // namespace
}  // namespace Geodatabase_test
}  // namespace Kaldo_pelltide
