// Row inserts and updates of open tables, checked through SQLite's C
// interface: the managed fields (object ids, GlobalIDs, editor tracking),
// the spatial index and the layer extent, change-tracked versions, and
// failures that leave nothing written.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Details::Table_schema;
using Geodatabase_test::error_code_of;
using Geodatabase_test::parcels_definition;
using Rows = std::vector<std::string>;

Row_value point(double x, double y) {
  return Row_value(std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(x, y)));
}

Geometry::Envelope_2D extent_of(Table& table) {
  Geometry::Envelope_2D box;
  table.get_extent()->query_envelope(box);
  return box;
}

class Table_edit_test : public Geodatabase_test::Table_database {
 protected:
  std::shared_ptr<Table> add_and_open(const Table_definition& definition) {
    add_table(definition);
    return Table_schema::open(db_, definition.get_name());
  }
  std::string base_id() {
    return raw("select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
               "GDB_TableRegistry where table_name = 'Parcels')");
  }
  std::string layer_extent() {
    return raw("select round(minx, 6) || ' ' || round(miny, 6) || ' ' || round(maxx, 6) || ' ' || round(maxy, 6) "
               "from GDB_Layers where table_name = 'Parcels'");
  }
  // The edits in one transaction stamped `hour` hours after a base moment
  // ahead of the clock.
  template <typename Edits>
  void in_transaction(int hour, Edits&& edits) {
    auto transaction = db_->create_transaction();
    transaction->start();
    db_->get_connection_().set_transaction_time(
        Common::Date_time::from_unix_milliseconds(base_ms_ + hour * 3600000LL));
    edits();
    transaction->commit();
  }
  Rows index_boxes() {
    // The R*Tree keeps floats, rounded outwards.
    return rows("select pkid, round(minx, 4), round(maxx, 4), round(miny, 4), round(maxy, 4) from "
                "st_spindex__Parcels_SHAPE order by pkid");
  }
};

TEST_F(Table_edit_test, inserts_fill_the_managed_fields_and_keep_the_extent) {
  auto parcels = add_and_open(parcels_definition("Parcels", true));
  EXPECT_EQ(parcels->insert({{"name", "a"}, {"POP", 5}, {"SHAPE", point(10, 20)}}, false), 1);
  EXPECT_EQ(parcels->insert({{"SHAPE", point(-5, 30)}}, false), 2);
  // A supplied id is the row's; the counter moves past it.
  EXPECT_EQ(parcels->insert({{"OBJECTID", 40LL}, {"NAME", "b"}}, false), 40);
  EXPECT_EQ(parcels->insert({}, false), 41);

  EXPECT_EQ(rows("select OBJECTID, NAME, POP, length(GlobalID), substr(GlobalID, 1, 1) || substr(GlobalID, 38) "
                 "from Parcels order by 1"),
            (Rows{"1|a|5|38|{}", "2|NULL|NULL|38|{}", "40|b|NULL|38|{}", "41|NULL|NULL|38|{}"}));
  EXPECT_EQ(raw("select count(distinct GlobalID) from Parcels"), "4");
  EXPECT_EQ(base_id(), "42");
  EXPECT_EQ(index_boxes(), (Rows{"1|10.0|10.0|20.0|20.0", "2|-5.0|-5.0|30.0|30.0"}));
  EXPECT_EQ(layer_extent(), "-5.0 20.0 10.0 30.0");
  EXPECT_NEAR(extent_of(*parcels).xmin, -5, 1e-9);
  EXPECT_NEAR(extent_of(*parcels).ymax, 30, 1e-9);
}

TEST_F(Table_edit_test, a_failed_insert_writes_nothing) {
  auto parcels = add_and_open(parcels_definition("Parcels", true));
  parcels->insert({{"SHAPE", point(1, 1)}}, false);
  auto polygon = std::make_shared<Geometry::Polygon>();
  polygon->add_envelope(Geometry::Envelope_2D(0, 0, 1, 1), false);
  const Row_value far_away = point(100, 50);
  struct Case {
    const char* what;
    Row_map row;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"an explicit null", {{"NAME", Row_value()}, {"SHAPE", far_away}}, 19, "NAME"},
      {"text for an integer", {{"POP", "many"}}, 19, "POP"},
      // The object id is read as a 64-bit integer only.
      {"an int32 object id", {{"OBJECTID", 7}}, 19, ""},
      {"unknown names, after the shape is bound", {{"SHAPE", far_away}, {"zed", 1}, {"Alpha", 2}}, 42, "Alpha"},
      {"a shape with z", {{"SHAPE", Row_value(std::shared_ptr<Geometry::Geometry>(
                                        std::make_shared<Geometry::Point>(100, 50, 3)))}},
       63, ""},
      {"another shape type", {{"SHAPE", Row_value(std::shared_ptr<Geometry::Geometry>(polygon))}}, 65, ""},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(error_code_of([&] { parcels->insert(c.row, false); }, &text), c.code) << c.what;
    EXPECT_EQ(text, c.text) << c.what;
    EXPECT_EQ(raw("select count(*) from Parcels"), "1") << c.what;
    EXPECT_EQ(base_id(), "2") << c.what;
    EXPECT_EQ(layer_extent(), "1.0 1.0 1.0 1.0") << c.what;
    EXPECT_NEAR(extent_of(*parcels).xmax, 1, 1e-9) << c.what;
  }
  // The cached statement is cleared before the next row.
  EXPECT_EQ(parcels->insert({{"NAME", "next"}}, false), 2);
  EXPECT_EQ(rows("select OBJECTID, NAME, POP, SHAPE is null from Parcels order by 1"),
            (Rows{"1|NULL|NULL|0", "2|next|NULL|1"}));
}

TEST_F(Table_edit_test, editor_tracking_fills_or_keeps_the_system_fields) {
  Table_definition definition = parcels_definition("Parcels", false);
  definition.enable_editor_tracking();
  auto parcels = add_and_open(definition);
  const Common::Date_time supplied = Common::Date_time::from_unix_milliseconds(86400000LL);
  const Row_map row{{"NAME", "a"}, {"created_user", "someone"}, {"last_edited_date", supplied}};
  const std::string editor = db_->get_editor_tracking_name_();
  parcels->insert(row, false);
  parcels->insert(row, true);
  EXPECT_EQ(rows("select created_user, last_edited_user, created_date = last_edited_date from Parcels where "
                 "OBJECTID = 1"),
            Rows{editor + "|" + editor + "|1"});
  EXPECT_EQ(rows("select created_user, last_edited_user, last_edited_date from Parcels where OBJECTID = 2"),
            Rows{"someone|" + editor + "|" + std::to_string(supplied.to_julian_date()).substr(0, 9)});

  // An update writes the editor fields, never the creator fields.
  db_->execute_sql_("update Parcels set created_user = 'c', last_edited_user = 'e'");
  parcels->update(1, {{"NAME", "b"}, {"created_user", "ignored"}});
  EXPECT_EQ(rows("select NAME, created_user, last_edited_user from Parcels where OBJECTID = 1"),
            Rows{"b|c|" + editor});
}

TEST_F(Table_edit_test, updates_rewrite_the_named_fields) {
  auto parcels = add_and_open(parcels_definition("Parcels", true));
  parcels->insert({{"NAME", "a"}, {"POP", 5}, {"SHAPE", point(1, 2)}}, false);
  parcels->update(1, {{"NAME", Row_value()}, {"SHAPE", point(7, 8)}});
  EXPECT_EQ(rows("select OBJECTID, NAME, POP from Parcels"), Rows{"1|NULL|5"});
  EXPECT_EQ(index_boxes(), Rows{"1|7.0|7.0|8.0|8.0"});
  EXPECT_EQ(layer_extent(), "1.0 2.0 7.0 8.0");
  // An unknown name fails after the names before it were bound: nothing is written.
  std::string text;
  EXPECT_EQ(error_code_of([&] { parcels->update(1, {{"NAME", "b"}, {"Zed", 1}, {"SHAPE", point(50, 60)}}); }, &text),
            42);
  EXPECT_EQ(text, "Zed");
  EXPECT_EQ(rows("select OBJECTID, NAME, POP from Parcels"), Rows{"1|NULL|5"});
  EXPECT_EQ(layer_extent(), "1.0 2.0 7.0 8.0");
  // No such row: nothing changes, nothing is reported.
  parcels->update(99, {{"NAME", "c"}});
  EXPECT_EQ(raw("select count(*) from Parcels where NAME is not null"), "0");
}

TEST_F(Table_edit_test, change_tracked_edits_keep_versions_and_the_index) {
  Table_definition definition = parcels_definition("Parcels", true);
  definition.set_change_tracked(true);
  auto parcels = add_and_open(definition);
  // Outside a transaction: the insert and the counter in one of its own.
  EXPECT_EQ(parcels->insert({{"NAME", "e"}}, false), 1);
  in_transaction(1, [&] { EXPECT_EQ(parcels->insert({{"NAME", "a"}, {"SHAPE", point(1, 2)}}, false), 2); });
  in_transaction(2, [&] { parcels->update(2, {{"NAME", "b"}, {"SHAPE", point(3, 4)}}); });
  // Twice in one transaction: one more version only.
  in_transaction(3, [&] {
    parcels->update(2, {{"NAME", "c"}, {"SHAPE", point(5, 6)}});
    parcels->update(2, {{"NAME", "d"}, {"SHAPE", point(7, 8)}});
  });
  EXPECT_EQ(rows("select OBJECTID, NAME from Parcels_evw order by 1"), (Rows{"1|e", "2|d"}));
  EXPECT_EQ(rows("select gdb_archive_oid, OBJECTID, NAME from Parcels order by 1"),
            (Rows{"1|1|e", "2|2|a", "3|2|b", "5|2|d"}));
  EXPECT_EQ(index_boxes(), (Rows{"2|1.0|1.0|2.0|2.0", "3|3.0|3.0|4.0|4.0", "5|7.0|7.0|8.0|8.0"}));
  EXPECT_EQ(base_id(), "3");
  EXPECT_EQ(layer_extent(), "1.0 2.0 7.0 8.0");
}

// Inside a transaction the counter's raises are held back to the next
// statement that is not an insert's own: whatever reads the counter before
// the commit (the engine's connection, an edit view's trigger) sees it
// raised, a rolled-back savepoint takes only its own rows' raises, and the
// commit leaves the counter a raise per row would.
TEST_F(Table_edit_test, held_back_counter_raises_are_seen_in_the_transaction_and_undone_with_it) {
  Table_definition tracked = parcels_definition("Parcels", true);
  tracked.set_change_tracked(true);
  auto parcels = add_and_open(tracked);
  auto lots = add_and_open(parcels_definition("Lots", false));
  const auto counter_in_transaction = [&](const std::string& table) {
    Cursor query = db_->query(
        "select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
        "GDB_TableRegistry where table_name = '" + table + "')");
    EXPECT_TRUE(query.next());
    return static_cast<long long>(query[0]);
  };
  const auto lots_counter = [&] {
    return raw("select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
               "GDB_TableRegistry where table_name = 'Lots')");
  };
  {
    auto transaction = db_->create_transaction();
    transaction->start();
    EXPECT_EQ(parcels->insert({{"NAME", "a"}}, false), 1);
    EXPECT_EQ(parcels->insert({{"NAME", "b"}}, false), 2);
    EXPECT_EQ(lots->insert({{"NAME", "a"}}, false), 1);
    EXPECT_EQ(counter_in_transaction("Lots"), 2);
    // The edit view's trigger asks the counter for the id itself.
    db_->execute_sql_(
        "insert into Parcels_evw (NAME, GlobalID) values ('raw', '{00000000-0000-0000-0000-000000000003}')");
    EXPECT_EQ(parcels->insert({{"NAME", "c"}}, false), 4);

    auto savepoint = db_->create_transaction();
    savepoint->start();
    EXPECT_EQ(parcels->insert({{"NAME", "undone"}}, false), 5);
    EXPECT_EQ(lots->insert({{"NAME", "undone"}}, false), 2);
    savepoint->abort();
    // The undone rows' ids are given again, no others twice.
    EXPECT_EQ(counter_in_transaction("Parcels"), 5);
    EXPECT_EQ(parcels->insert({{"NAME", "d"}}, false), 5);
    EXPECT_EQ(lots->insert({{"NAME", "b"}}, false), 2);

    auto released = db_->create_transaction();
    released->start();
    EXPECT_EQ(parcels->insert({{"NAME", "e"}}, false), 6);
    released->commit();
    transaction->commit();
  }
  EXPECT_EQ(rows("select OBJECTID, NAME from Parcels_evw order by 1"),
            (Rows{"1|a", "2|b", "3|raw", "4|c", "5|d", "6|e"}));
  EXPECT_EQ(base_id(), "7");
  EXPECT_EQ(lots_counter(), "3");

  // A transaction rolled back leaves the stored counters as they were.
  {
    auto transaction = db_->create_transaction();
    transaction->start();
    EXPECT_EQ(parcels->insert({{"NAME", "f"}}, false), 7);
    EXPECT_EQ(lots->insert({{"NAME", "c"}}, false), 3);
    transaction->abort();
  }
  EXPECT_EQ(base_id(), "7");
  EXPECT_EQ(lots_counter(), "3");
  EXPECT_EQ(parcels->insert({{"NAME", "g"}}, false), 7);
  EXPECT_EQ(base_id(), "8");
}

TEST_F(Table_edit_test, repeated_edits_reuse_their_statements_without_mixing_tables_or_fields) {
  // Updates of one field set, then another, then the first again; inserts
  // into two feature classes in turn, each with its own spatial index.
  auto parcels = add_and_open(parcels_definition("Parcels", true));
  auto lots = add_and_open(parcels_definition("Lots", true));
  for (int i = 1; i <= 3; ++i) {
    parcels->insert({{"NAME", "p"}, {"SHAPE", point(i, i)}}, false);
    lots->insert({{"NAME", "l"}, {"SHAPE", point(10 * i, 10 * i)}}, false);
  }
  parcels->update(1, {{"NAME", "one"}});
  parcels->update(2, {{"POP", 2}});
  parcels->update(3, {{"NAME", "three"}});
  parcels->update(1, {{"POP", Row_value()}, {"SHAPE", point(9, 9)}});
  EXPECT_EQ(rows("select OBJECTID, NAME, POP from Parcels order by 1"), (Rows{"1|one|NULL", "2|p|2", "3|three|NULL"}));
  EXPECT_EQ(rows("select count(*) from st_spindex__Lots_SHAPE where minx >= 10"), Rows{"3"});
  EXPECT_EQ(index_boxes(), (Rows{"1|9.0|9.0|9.0|9.0", "2|2.0|2.0|2.0|2.0", "3|3.0|3.0|3.0|3.0"}));
}

// Updates of a change-tracked table whose edit view and triggers are stored
// as the engine makes them run the update trigger's statements themselves.
// They must leave what the trigger leaves: two tables alike but for one
// space more in one's stored update trigger (so that its updates go through
// the view) take the same edits in the same transactions.
class Edit_view_update_test : public Table_edit_test {
 protected:
  void SetUp() override {
    Table_edit_test::SetUp();
    db_->execute_sql_("create table Log (tbl text, name text)");
    for (const char* name : {"Direct", "Through"}) {
      Table_definition definition = parcels_definition(name, true);
      definition.add_field(Field_definition("CODE", Value_type::int32, Nullable::not_nullable, 0),
                           Create_option::fail_existing);
      definition.set_change_tracked(true);
      tables_.push_back(add_and_open(definition));
    }
    std::string trigger = raw("select sql from sqlite_master where name = 'Through_evw_update'");
    trigger.replace(trigger.find(" begin "), 7, " begin  ");
    db_->execute_sql_("drop trigger Through_evw_update");
    db_->execute_sql_(trigger);
  }
  // Both tables' history rows and index boxes. Edits outside a transaction
  // are stamped with the clock, a little apart in the two tables: the
  // history dates show as their rank among the table's dates.
  std::pair<Rows, Rows> stored() {
    std::pair<Rows, Rows> both;
    for (const char* name : {"Direct", "Through"}) {
      const std::string table = name;
      const std::string dates = "(select gdb_from_date as d from " + table + " union select gdb_to_date from " +
                                table + ")";
      const Rows columns = rows("select case when name in ('gdb_from_date', 'gdb_to_date') then '(select count(*) "
                                "from " + dates + " where d < " + table + ".' || name || ')' else 'quote(\"' || "
                                "name || '\")' end from pragma_table_info('" + table + "')");
      std::string list;
      for (const std::string& column : columns) list += (list.empty() ? "" : " || '|' || ") + column;
      Rows all = rows("select " + list + " from " + table + " order by rowid");
      for (const std::string& box : rows("select * from st_spindex__" + table + "_SHAPE order by pkid")) {
        all.push_back(box);
      }
      (table == "Direct" ? both.first : both.second) = all;
    }
    return both;
  }
  // The edit on both tables, each time checking that both give the same
  // error (if any), leave changes() the same and last_insert_rowid() as it
  // was.
  template <typename Edit>
  void on_both(Edit&& edit) {
    std::string texts[2];
    int codes[2];
    std::string after[2];
    for (int k = 0; k < 2; ++k) {
      const auto counts = [&] {
        Cursor cursor = db_->query("select changes(), last_insert_rowid()");
        cursor.next();
        return std::to_string(static_cast<long long>(cursor[0])) + " " +
               std::to_string(static_cast<long long>(cursor[1]));
      };
      db_->execute_sql_("insert into Log values ('', '')");
      const std::string before = counts();
      codes[k] = error_code_of([&] { edit(*tables_[static_cast<std::size_t>(k)]); }, &texts[k]);
      after[k] = counts();
      EXPECT_EQ(after[k].substr(after[k].find(' ')), before.substr(before.find(' ')));
    }
    EXPECT_EQ(codes[0], codes[1]);
    // The texts name the table (SQLite's message and the statement).
    for (std::size_t at = texts[0].find("Direct"); at != std::string::npos; at = texts[0].find("Direct", at)) {
      texts[0].replace(at, 6, "Through");
    }
    EXPECT_EQ(texts[0], texts[1]);
    EXPECT_EQ(after[0].substr(0, after[0].find(' ')), after[1].substr(0, after[1].find(' ')));
  }
  std::vector<std::shared_ptr<Table>> tables_;
};

TEST_F(Edit_view_update_test, store_what_the_trigger_stores) {
  // Outside a transaction: each edit in one of its own.
  for (int i = 1; i <= 4; ++i) {
    on_both([&](Table& t) { t.insert({{"NAME", "n"}, {"POP", i}, {"CODE", i}, {"SHAPE", point(i, i)}}, false); });
  }
  db_->execute_sql_("update Through set GlobalID = (select GlobalID from Direct d where d.rowid = Through.rowid)");
  on_both([&](Table& t) { t.update(1, {{"NAME", "own"}, {"SHAPE", point(1, 9)}}); });
  on_both([&](Table& t) { t.update(2, {{"CODE", Row_value()}}); });
  // A version of row 4 whose end lies within the current-version tolerance
  // of the infinite date: the trigger ends both.
  for (const char* table : {"Direct", "Through"}) {
    db_->execute_sql_(std::string("insert into ") + table + " (OBJECTID, NAME, CODE, GlobalID, gdb_from_date, " +
                      "gdb_to_date) select 4, 'near', 0, GlobalID, 1.5, julianday('9999-12-31 23:59:59') - " +
                      "0.0000005 from " + table + " where OBJECTID = 4");
  }
  in_transaction(2, [&] {
    on_both([&](Table& t) { t.update(1, {{"NAME", "a"}, {"POP", 10}}); });
    // Again in the transaction: the version it began is rewritten.
    on_both([&](Table& t) { t.update(1, {{"name", "b"}}); });
    on_both([&](Table& t) { t.update(2, {{"SHAPE", point(7, 8)}, {"POP", Row_value()}}); });
    on_both([&](Table& t) { t.update(99, {{"NAME", "none"}}); });
    on_both([&](Table& t) { t.update(4, {{"NAME", "d"}, {"CODE", 40}}); });
    // A null for a field that takes none fails, and the version it ended
    // comes back; the transaction goes on.
    on_both([&](Table& t) { t.update(3, {{"CODE", Row_value()}}); });
    on_both([&](Table& t) { t.update(3, {{"NAME", "c"}}); });
  });
  auto [direct, through] = stored();
  EXPECT_EQ(direct, through);
  EXPECT_EQ(rows("select OBJECTID, NAME from Direct_evw order by 1"), (Rows{"1|b", "2|n", "3|c", "4|d"}));

  // A trigger added to the view later fires, whether the next update's
  // statement was prepared before (the same field as the last) or after.
  const auto log_updates = [&](bool on) {
    for (const std::string table : {"Direct", "Through"}) {
      db_->execute_sql_(on ? "create trigger " + table + "_evw_log instead of update on " + table +
                                 "_evw begin insert into Log values ('" + table + "', NEW.NAME); end"
                           : "drop trigger " + table + "_evw_log");
    }
  };
  log_updates(true);
  in_transaction(3, [&] { on_both([&](Table& t) { t.update(1, {{"NAME", "logged"}}); }); });
  log_updates(false);
  in_transaction(4, [&] { on_both([&](Table& t) { t.update(2, {{"POP", 7}}); }); });
  log_updates(true);
  in_transaction(5, [&] { on_both([&](Table& t) { t.update(3, {{"CODE", 9}}); }); });
  std::tie(direct, through) = stored();
  EXPECT_EQ(direct, through);
  EXPECT_EQ(rows("select tbl, name from Log where tbl <> ''"),
            (Rows{"Direct|logged", "Through|logged", "Direct|c", "Through|c"}));
}

// A failure that keeps what its statement wrote before it (here RAISE(FAIL)
// in a trigger on the table) keeps the version the view's update ended.
TEST_F(Edit_view_update_test, a_failure_that_keeps_earlier_writes_keeps_the_ended_version) {
  for (const std::string table : {"Direct", "Through"}) {
    db_->execute_sql_("create trigger " + table + "_refuse before insert on " + table +
                      " when NEW.NAME = 'bad' begin select raise(fail, 'refused'); end");
  }
  on_both([&](Table& t) { t.insert({{"NAME", "n"}, {"CODE", 1}}, false); });
  db_->execute_sql_("update Through set GlobalID = (select GlobalID from Direct d where d.rowid = Through.rowid)");
  in_transaction(1, [&] { on_both([&](Table& t) { t.update(1, {{"NAME", "bad"}}); }); });
  const auto [direct, through] = stored();
  EXPECT_EQ(direct, through);
  EXPECT_EQ(rows("select count(*) from Direct_evw"), Rows{"0"});
}

// A failed update also takes back what ending the version wrote beside it:
// the writes of a trigger on the table, stored or temporary, that the end
// fires.
TEST_F(Edit_view_update_test, a_failure_takes_back_what_ending_the_version_fired) {
  for (int i = 1; i <= 2; ++i) on_both([&](Table& t) { t.insert({{"NAME", "n"}, {"CODE", i}}, false); });
  db_->execute_sql_("update Through set GlobalID = (select GlobalID from Direct d where d.rowid = Through.rowid)");
  int hour = 0;
  for (const std::string create : {"create trigger ", "create temp trigger "}) {
    for (const std::string table : {"Direct", "Through"}) {
      db_->execute_sql_(create + table + "_ended after update of gdb_to_date on " + table +
                        " begin insert into Log values ('" + table + "', OLD.NAME); end");
    }
    in_transaction(++hour, [&] {
      on_both([&](Table& t) { t.update(1, {{"NAME", create}}); });
      on_both([&](Table& t) { t.update(2, {{"CODE", Row_value()}}); });
    });
    for (const std::string table : {"Direct", "Through"}) db_->execute_sql_("drop trigger " + table + "_ended");
  }
  const auto [direct, through] = stored();
  EXPECT_EQ(direct, through);
  EXPECT_EQ(rows("select tbl, name from Log where tbl <> ''"),
            (Rows{"Direct|n", "Through|n", "Direct|create trigger ", "Through|create trigger "}));
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
