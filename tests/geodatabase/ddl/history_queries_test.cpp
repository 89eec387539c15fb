// History and change queries: what counts as inserted, updated and deleted
// since a moment, the latest write times, and trimming without an
// acknowledged upload.
#include "geodatabase/ddl/history_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/geodatabase/ddl/tracked_table_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::Rows;
using Geodatabase_test::tracked_table;
using Geodatabase_test::Tracked_database;
using Kind = Difference_cursor::Difference_type;

// Checks what the history queries report about a change-tracked table whose rows are edited at
// chosen hours. The edits go through the Parcels_evw view of a Tracked_database, and t.at(hour)
// turns the same hours into the moments passed to the queries, so edits and questions share one
// clock. A row counts once, by its net effect since the moment: inserted at 3 and updated at 4 is
// only an insert, and inserted at 3 then deleted at 4 is nothing. The later tests cover an
// untracked definition, trimming, and the latest write over one table or several.
TEST(History_queries, changes_since_a_moment) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, const char*>> edits;  // hour, statements
    bool inserted, updated, deleted;
  };
  // The moment is hour 2.
  const Case cases[] = {
      {"no rows", {}, false, false, false},
      {"unchanged since", {{1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"}}, false, false, false},
      {"inserted, then updated",
       {{3, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"},
        {4, "update Parcels_evw set Name = 'b'"}},
       true, false, false},
      {"inserted, then deleted",
       {{3, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"}, {4, "delete from Parcels_evw"}},
       false, false, false},
      {"updated twice",
       {{1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"},
        {3, "update Parcels_evw set Name = 'b'"},
        {4, "update Parcels_evw set Name = 'c'"}},
       false, true, false},
      {"deleted",
       {{1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"}, {3, "delete from Parcels_evw"}},
       false, false, true},
      {"updated before, deleted after",
       {{0, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')"},
        {1, "update Parcels_evw set Name = 'b'"},
        {3, "delete from Parcels_evw"}},
       false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new database for each case, so that rows and stamps of one case can't answer for the next.
    Tracked_database t;
    for (const auto& edit : c.edits) t.edit(edit.first, edit.second);
    const Table_definition definition = tracked_table("Parcels");
    EXPECT_EQ(get_table_has_changed(t.db, definition, Kind::inserted, t.at(2)), c.inserted);
    EXPECT_EQ(get_table_has_changed(t.db, definition, Kind::changed, t.at(2)), c.updated);
    EXPECT_EQ(get_table_has_changed(t.db, definition, Kind::deleted, t.at(2)), c.deleted);
    // Deletes count as writes: the case inserted at 3 and deleted at 4 reports no change, yet its
    // latest write is hour 4. With no edits the time is 0.
    const long long latest = c.edits.empty() ? 0 : t.at(c.edits.back().first).to_unix_milliseconds();
    EXPECT_EQ(get_maximum_write_time(t.db.get(), "Parcels").to_unix_milliseconds(), latest);
  }
}

TEST(History_queries, untracked_tables_have_no_changes) {
  Tracked_database t;
  t.edit(3, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
  Table_definition definition = tracked_table("Parcels");
  // The flag on the definition decides, not the stored rows: the insert at hour 3 lies after the
  // moment, yet no kind reports it.
  definition.set_change_tracked(false);
  for (Kind kind : {Kind::inserted, Kind::changed, Kind::deleted}) {
    EXPECT_FALSE(get_table_has_changed(t.db, definition, kind, t.at(2)));
  }
  // No acknowledged upload: trimming keeps every version.
  trim_table_history(t.db, tracked_table("Parcels"));
  // A version reads as id, name, start hour and end hour; inf marks the current one.
  EXPECT_EQ(t.versions(), Rows{"1|a|3|inf"});
}

TEST(History_queries, latest_write_of_the_geodatabase) {
  Tracked_database t;
  // A tracked table without rows adds nothing, so the maximum falls back to 0.
  EXPECT_EQ(get_maximum_write_time(t.db.get()).to_unix_milliseconds(), 0);
  create_table_basic(t.db, tracked_table("Roads"));
  setup_change_tracking(t.db, tracked_table("Roads"), Item_type::table);
  t.edit(1, "insert into Parcels_evw (Name, GlobalID) values ('a', 'G1')");
  t.edit(3, "update Parcels_evw set Name = 'b'");
  t.edit(4, "insert into Roads_evw (Name, GlobalID) values ('r', 'G2')");
  // Without a table name the maximum runs across the tracked tables: Roads at 4 wins over Parcels
  // at 3.
  EXPECT_EQ(get_maximum_write_time(t.db.get()).to_unix_milliseconds(), t.at(4).to_unix_milliseconds());
  EXPECT_EQ(get_maximum_write_time(t.db.get(), "Parcels").to_unix_milliseconds(), t.at(3).to_unix_milliseconds());
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
