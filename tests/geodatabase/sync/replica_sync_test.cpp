// Replica synchronisation end to end over real files: local edits packed
// into an upload delta database (read back through SQLite), that delta
// returned as a server delta and applied to a second replica by global id,
// conflicts with pending local edits, failed tables under both sync models,
// and hostile server deltas that must end in errors and change nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/schema/spatial_ref.h"
#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/storage/sqlite_functions.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/table.h"
#include "tests/geodatabase/sync/replica_sync_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::error_code_of;
using Geodatabase_test::guid_of;
using Geodatabase_test::guid_text;
using Geodatabase_test::integrity_of;
using Geodatabase_test::point_value;
using Geodatabase_test::Replica_file;
using Geodatabase_test::rows_of;
using Geodatabase_test::Rows;
using Geodatabase_test::tamper;
using Geodatabase_test::Temp_directory;

class Replica_sync_test : public ::testing::Test {
 protected:
  // The edits of the source: a new parcel, parcel 2 renamed, parcel 3
  // deleted, owner 11 changed.
  static void edit(Replica_file& file) {
    file.table("Parcels")->insert({{"NAME", "new"}, {"POP", 7}, {"GlobalID", guid_of(4)}, {"SHAPE", point_value(4, 4)}},
                                  true);
    file.table("Parcels")->update(file.oid_of("Parcels", 2), {{"NAME", "changed"}});
    file.table("Parcels")->delete_rows({file.oid_of("Parcels", 3)});
    file.table("Owners")->update(file.oid_of("Owners", 11), {{"POP", 111}});
  }
  // The upload delta of the source at delta_path_, closed, then made a
  // server delta: the target's replica id and new server generations.
  void make_server_delta(Replica_file& source, Replica_file& target) {
    std::shared_ptr<Database> delta = source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false);
    Database::close(delta);
    const std::string replica = to_string(target.definition().replica_guid, Guid_option::braced);
    tamper(delta_path_, "update GDB_DataChanges set ReplicaGUID = '" + replica +
                            "', ServerGen = '7'; update GDB_DataChangesDatasets set ServerGen = '5'");
  }
  std::shared_ptr<Database> open_delta() { return Database::open_database(delta_path_); }
  // Each inserts table of the delta made again without the unique and
  // not-null constraints on the global id, its declared types kept (a delta
  // from elsewhere may lack them), then `sql` run on it, "%" its name.
  void loosen_delta_inserts(const std::string& sql) {
    for (const std::string& table :
         rows_of(delta_path_, "select name from sqlite_master where type = 'table' and name like 'T_%_inserts'")) {
      std::string create = rows_of(delta_path_, "select sql from sqlite_master where name = '" + table + "'").at(0);
      const std::size_t constraints = create.find(" unique not null");
      ASSERT_NE(constraints, std::string::npos) << create;
      create.erase(constraints, std::strlen(" unique not null"));
      tamper(delta_path_, "alter table " + table + " rename to loose; " + create + "; insert into " + table +
                              " select * from loose; drop table loose");
      if (sql.empty()) continue;
      std::string run = sql;
      for (std::size_t at = run.find('%'); at != std::string::npos; at = run.find('%', at)) run.replace(at, 1, table);
      tamper(delta_path_, run);
    }
  }
  struct Apply_outcome {
    int code = -1;
    std::string text;
    std::vector<std::string> errors;
    Rows rows;
    Rows counter;
  };
  // The delta, made the target's, applied to it: the thrown error, the
  // recorded errors, what `rows_sql` reads and the Owners id counter after
  // it; the file is checked whole.
  Apply_outcome apply_delta(Replica_file& target, const std::string& rows_sql) {
    tamper(delta_path_, "update GDB_DataChanges set ReplicaGUID = '" +
                            to_string(target.definition().replica_guid, Guid_option::braced) + "'");
    Apply_outcome outcome;
    std::vector<Sync_error> errors;
    outcome.code = error_code_of([&] { target.db_->sync_replica_database(open_delta(), errors); }, &outcome.text);
    for (const Sync_error& error : errors) {
      outcome.errors.push_back(to_string(error.global_id, Guid_option::braced) + " " +
                               std::to_string(error.error_code) + " " + std::to_string(error.object_id) + " " +
                               std::to_string(error.change_type) + " " + error.table_name + " " + error.description);
    }
    outcome.rows = rows_of(target.path_, rows_sql);
    outcome.counter = rows_of(target.path_,
                              "select base_id from GDB_RowIDGenerators where registration_id = (select "
                              "registration_id from GDB_TableRegistry where table_name = 'Owners')");
    EXPECT_EQ(integrity_of(target.path_), "ok");
    return outcome;
  }
  // The files of one server-insert case: the source and the two targets,
  // named from `prefix` and `tag`; the delta of the case before removed.
  struct Insert_case_files {
    Replica_file source, empty, other;
  };
  Insert_case_files insert_case_files(const std::string& prefix, const std::string& tag) {
    std::remove(delta_path_.c_str());
    const auto file = [&](const char* name) { return dir_.file(prefix + name + tag + ".geodatabase"); };
    return {Replica_file(file("source"), per_replica), Replica_file(file("empty"), per_replica),
            Replica_file(file("other"), per_replica)};
  }
  static void expect_same(const Apply_outcome& a, const Apply_outcome& b) {
    EXPECT_EQ(a.code, b.code);
    EXPECT_EQ(a.text, b.text);
    EXPECT_EQ(a.errors, b.errors);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.counter, b.counter);
  }

  Temp_directory dir_;
  std::string delta_path_ = dir_.file("delta.geodatabase");
};

TEST_F(Replica_sync_test, upload_delta_holds_the_edits_since_the_acknowledged_upload) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica, 8192);
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false); }),
            85);
  EXPECT_FALSE(Sqlite::database_exists(delta_path_));
  edit(source);
  const long long acknowledged = source.definition().client_acknowledge_upload_gen;
  std::shared_ptr<Database> delta = source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false);
  // The delta's shapes keep the source's spatial reference without its extent.
  const auto source_shape = source.db_->describe<Table>("Parcels").get_field("SHAPE").get_spatial_ref();
  const auto delta_shape = delta->describe<Table>("T_1_inserts").get_field("SHAPE").get_spatial_ref();
  ASSERT_TRUE(source_shape && delta_shape);
  EXPECT_FALSE(source_shape->get_extent().is_empty());
  EXPECT_TRUE(delta_shape->get_extent().is_empty());
  EXPECT_EQ(delta_shape->get_wkid(), 4326);
  Database::close(delta);

  const Sync_replica_definition replica = source.definition();
  EXPECT_GT(replica.client_upload_gen, acknowledged);
  EXPECT_EQ(replica.client_acknowledge_upload_gen, acknowledged);
  EXPECT_EQ(rows_of(delta_path_, "select ReplicaGUID, ServerGen from GDB_DataChanges"),
            Rows{to_string(replica.replica_guid, Guid_option::braced) + "|0"});
  EXPECT_EQ(rows_of(delta_path_, "select ID, Name, Type, LayerID, ServerGen from GDB_DataChangesDatasets order by ID"),
            (Rows{"1|Parcels|2|0|0", "2|Owners|1|1|0"}));
  EXPECT_EQ(rows_of(delta_path_,
                    "select d.ChangedDatasetID, d.ChangeType, i.Name from GDB_DataChangesDeltas d join GDB_Items i on "
                    "i.rowid = d.RecordsetClassID order by d.ID"),
            (Rows{"1|1|main.T_1_inserts", "1|2|main.T_1_updates", "1|3|main.T_1_deletes", "2|2|main.T_2_updates"}));
  EXPECT_EQ(rows_of(delta_path_, "select GlobalID, NAME, POP from T_1_inserts"), Rows{guid_text(4) + "|new|7"});
  EXPECT_EQ(rows_of(delta_path_, "select OBJECTID, GlobalID, NAME, POP from T_1_updates"),
            Rows{"2|" + guid_text(2) + "|changed|20"});
  EXPECT_EQ(rows_of(delta_path_, "select * from T_1_deletes"), Rows{"3|" + guid_text(3)});
  EXPECT_EQ(rows_of(delta_path_, "select GlobalID, POP from T_2_updates"), Rows{guid_text(11) + "|111"});
  EXPECT_EQ(rows_of(delta_path_, "select count(*) from GDB_DataChangesEditResults"), Rows{"0"});
  EXPECT_EQ(rows_of(delta_path_, "PRAGMA page_size"), Rows{"8192"});
  EXPECT_EQ(integrity_of(delta_path_), "ok");
  EXPECT_EQ(integrity_of(source.path_), "ok");

  // Acknowledged, nothing is left to send.
  source.db_->acknowledge_upload();
  EXPECT_EQ(source.definition().client_acknowledge_upload_gen, replica.client_upload_gen);
  EXPECT_EQ(error_code_of([&] { source.db_->acknowledge_upload(); }), 90);
  const std::string second = dir_.file("second.geodatabase");
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(second, Create_option::fail_existing, false); }), 85);
  EXPECT_FALSE(Sqlite::database_exists(second));
}

TEST_F(Replica_sync_test, upload_delta_of_many_rows_keeps_every_value) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica);
  {
    auto transaction = source.db_->create_transaction();
    transaction->start();
    auto parcels = source.table("Parcels");
    // Two statements' worth and a few more; every third without a name or a shape.
    for (int k = 0; k < 131; ++k) {
      Row_map row{{"POP", k}, {"GlobalID", guid_of(100 + k)}};
      if (k % 3 != 0) {
        row["NAME"] = "n" + std::to_string(k);
        row["SHAPE"] = point_value(k, k);
      }
      parcels->insert(row, true);
    }
    transaction->commit();
  }
  std::shared_ptr<Database> delta = source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false);
  Database::close(delta);
  EXPECT_EQ(rows_of(delta_path_, "select count(*), sum(POP), count(NAME), count(SHAPE), count(distinct GlobalID) from "
                                 "T_1_inserts"),
            Rows{"131|8515|87|87|131"});
  EXPECT_EQ(rows_of(delta_path_, "select OBJECTID, GlobalID, NAME, POP, hex(SHAPE) from T_1_inserts order by GlobalID"),
            rows_of(source.path_,
                    "select OBJECTID, GlobalID, NAME, POP, hex(SHAPE) from Parcels_evw where OBJECTID < 0 order by "
                    "GlobalID"));
  EXPECT_EQ(integrity_of(delta_path_), "ok");
}

TEST_F(Replica_sync_test, a_failed_delta_removes_only_a_file_it_made) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica);
  // No changes: the file made for the delta goes; one that was there stays.
  {
    std::ofstream(delta_path_) << "not a database";
  }
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false); }),
            29);
  EXPECT_TRUE(Sqlite::database_exists(delta_path_));
  std::remove(delta_path_.c_str());
  std::shared_ptr<Database> other =
      Database::create_database(delta_path_, Create_option::fail_existing, 4096);
  Database::close(other);
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(delta_path_, Create_option::use_existing, false); }),
            85);
  EXPECT_TRUE(Sqlite::database_exists(delta_path_));
  EXPECT_EQ(integrity_of(delta_path_), "ok");
  // Never the source's own file.
  edit(source);
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(source.path_, Create_option::replace_existing, false); }),
            29);
  EXPECT_EQ(source.current("Owners").size(), 2u);
  // The sync lock of another device refuses the delta.
  source.db_->lock_for_sync({1, 2, 3});
  EXPECT_EQ(error_code_of([&] { source.db_->create_delta_database(true, {9}, false); }), 99);
  EXPECT_TRUE(source.db_->create_delta_database(true, {1, 2, 3}, false) != nullptr);
}

TEST_F(Replica_sync_test, server_delta_applied_by_global_id_gives_the_same_rows) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica);
  Replica_file target(dir_.file("target.geodatabase"), per_replica);
  edit(source);
  make_server_delta(source, target);
  std::vector<Sync_error> errors;
  target.db_->sync_replica_database(open_delta(), errors);
  EXPECT_TRUE(errors.empty());

  EXPECT_EQ(target.current("Parcels"), source.current("Parcels"));
  EXPECT_EQ(target.current("Owners"), source.current("Owners"));
  // The new row took the target's next object id and the counter moved on.
  EXPECT_EQ(target.oid_of("Parcels", 4), 4);
  EXPECT_EQ(rows_of(target.path_,
                    "select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
                    "GDB_TableRegistry where table_name = 'Parcels')"),
            Rows{"5"});
  // Rows from the server are no local edits.
  EXPECT_FALSE(target.table("Owners")->has_changes(Difference_from::last_acknowledged_upload));
  const Sync_replica_definition replica = target.definition();
  EXPECT_EQ(replica.server_gen, 7);
  EXPECT_GT(replica.client_download_gen, 0);
  EXPECT_EQ(replica.last_sync_date.to_unix_milliseconds(), replica.client_download_gen);
  EXPECT_EQ(integrity_of(target.path_), "ok");
}

TEST_F(Replica_sync_test, rows_with_pending_local_edits_are_protected) {
  Replica_file source(dir_.file("source.geodatabase"), per_layer);
  Replica_file target(dir_.file("target.geodatabase"), per_layer);
  edit(source);
  make_server_delta(source, target);
  target.table("Parcels")->update(target.oid_of("Parcels", 2), {{"NAME", "mine"}});
  target.table("Parcels")->update(target.oid_of("Parcels", 3), {{"POP", 33}});
  std::vector<Sync_error> errors;
  target.db_->sync_replica_database(open_delta(), errors);

  ASSERT_EQ(errors.size(), 2u);
  const std::string pending = "There are pending edits on the feature. This feature will not be synchronized.";
  EXPECT_EQ(errors[0].error_code, 95);
  EXPECT_EQ(errors[0].global_id, guid_of(2));
  EXPECT_EQ(errors[0].change_type, 2);
  EXPECT_EQ(errors[0].object_id, 2);
  EXPECT_EQ(errors[0].description, "Update failure.  " + pending);
  EXPECT_EQ(errors[1].error_code, 95);
  EXPECT_EQ(errors[1].global_id, guid_of(3));
  EXPECT_EQ(errors[1].change_type, -1);
  EXPECT_EQ(errors[1].description, pending);
  // The local edits stay; the other changes arrived.
  EXPECT_EQ(rows_of(target.path_, "select GlobalID, NAME, POP from Parcels_evw order by GlobalID"),
            (Rows{guid_text(1) + "|p1|10", guid_text(2) + "|mine|20", guid_text(3) + "|p3|33", guid_text(4) + "|new|7"}));
  EXPECT_EQ(target.current("Owners"), source.current("Owners"));
  // Both layers took the server generation.
  for (const Sync_dataset_definition& dataset : target.definition().datasets) EXPECT_EQ(dataset.server_gen, 5);
  EXPECT_EQ(integrity_of(target.path_), "ok");
}

TEST_F(Replica_sync_test, a_failed_table_rolls_back_by_the_sync_model) {
  for (const Sync_model model : {per_layer, per_replica}) {
    SCOPED_TRACE(model);
    Temp_directory dir;
    delta_path_ = dir.file("delta.geodatabase");
    Replica_file source(dir.file("source.geodatabase"), model);
    Replica_file target(dir.file("target.geodatabase"), model);
    edit(source);
    make_server_delta(source, target);
    // The owners' delta lost a field the local table has.
    tamper(delta_path_, "alter table T_2_updates rename column POP to POPX");
    const Rows parcels_before = target.current("Parcels");
    const Rows owners_before = target.current("Owners");
    const Sync_replica_definition replica_before = target.definition();
    std::vector<Sync_error> errors;
    const int code = error_code_of([&] { target.db_->sync_replica_database(open_delta(), errors); });
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back().description, "Failed to sync table.");
    EXPECT_EQ(errors.back().table_name, "Owners");
    EXPECT_EQ(errors.back().global_id, boost::uuids::uuid{});
    EXPECT_EQ(target.current("Owners"), owners_before);
    if (model == per_layer) {
      EXPECT_EQ(code, -1);
      EXPECT_EQ(target.current("Parcels"), source.current("Parcels"));
      const Sync_replica_definition replica = target.definition();
      EXPECT_EQ(find_sync_dataset(replica, "Parcels")->server_gen, 5);
      EXPECT_EQ(find_sync_dataset(replica, "Owners")->server_gen, 0);
      // Edits after the failed table carry the clock again.
      target.table("Owners")->update(target.oid_of("Owners", 12), {{"POP", 1}});
      EXPECT_TRUE(target.table("Owners")->has_changes(Difference_from::last_acknowledged_upload));
    } else {
      EXPECT_NE(code, -1);
      EXPECT_EQ(target.current("Parcels"), parcels_before);
      EXPECT_EQ(target.definition().server_gen, replica_before.server_gen);
      EXPECT_EQ(target.definition().last_sync_date, replica_before.last_sync_date);
    }
    EXPECT_EQ(integrity_of(target.path_), "ok");
  }
}

// Each tampering of the server delta ends in an error (thrown or recorded)
// and leaves the parcels as they were; the statements run on the delta file.
TEST_F(Replica_sync_test, hostile_server_deltas_end_in_errors_and_change_nothing) {
  struct Case {
    const char* name;
    std::string sql;
  };
  const std::vector<Case> cases = {
      {"missing system table", "drop table GDB_DataChangesDeltas"},
      {"global id twice", "create table copy as select * from T_1_inserts; drop table T_1_inserts; alter table copy rename to "
                          "T_1_inserts; insert into T_1_inserts (OBJECTID, NAME, POP, GlobalID, SHAPE) select OBJECTID + 100, "
                          "'twin', POP, GlobalID, SHAPE from T_1_inserts"},
      {"table outside the replica", "update GDB_DataChangesDatasets set Name = 'GDB_Items' where ID = 1"},
      {"quoted table name", "update GDB_DataChangesDatasets set Name = 'Parcels\"; drop table Owners; --' where ID = 1"},
      {"field missing", "alter table T_1_inserts drop column NAME"},
      {"unreadable shape", "PRAGMA ignore_check_constraints = ON; update T_1_inserts set SHAPE = x'0102'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Temp_directory dir;
    delta_path_ = dir.file("delta.geodatabase");
    Replica_file source(dir.file("source.geodatabase"), per_layer);
    Replica_file target(dir.file("target.geodatabase"), per_layer);
    edit(source);
    make_server_delta(source, target);
    tamper(delta_path_, c.sql);
    const Rows before = target.current("Parcels");
    std::vector<Sync_error> errors;
    bool thrown = false;
    try {
      target.db_->sync_replica_database(open_delta(), errors);
    } catch (const geodatabase_error&) {
      thrown = true;
    }
    // A dataset that is not the replica's is not downloaded, like one whose
    // layer may not download.
    if (c.sql.find("GDB_Items") == std::string::npos) {
      EXPECT_TRUE(thrown || !errors.empty());
    }
    if (c.sql.find("x'0102'") != std::string::npos) {
      // A row that cannot be read is a failed row; the others arrive.
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].global_id, guid_of(4));
      EXPECT_EQ(target.oid_of("Parcels", 4), 0);
    } else {
      EXPECT_EQ(target.current("Parcels"), before);
    }
    EXPECT_EQ(target.current("Owners").size(), 2u);
    EXPECT_EQ(integrity_of(target.path_), "ok");
  }
}

TEST_F(Replica_sync_test, a_refused_insert_fails_alone_and_its_neighbours_arrive) {
  Replica_file source(dir_.file("source.geodatabase"), per_layer);
  Replica_file target(dir_.file("target.geodatabase"), per_layer);
  for (int k = 20; k < 25; ++k) {
    source.table("Parcels")->insert({{"NAME", k == 22 ? "bad" : "good"}, {"GlobalID", guid_of(k)}}, true);
  }
  make_server_delta(source, target);
  tamper(target.path_,
         "create trigger refuse before insert on Parcels when NEW.NAME = 'bad' begin select raise(abort, 'refused'); "
         "end");
  std::vector<Sync_error> errors;
  target.db_->sync_replica_database(open_delta(), errors);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].global_id, guid_of(22));
  EXPECT_EQ(errors[0].change_type, 1);
  EXPECT_EQ(errors[0].object_id, -1);
  EXPECT_EQ(errors[0].description.rfind("Insert error. ", 0), 0u);
  EXPECT_EQ(rows_of(target.path_, "select count(*) from Parcels_evw where NAME = 'good'"), Rows{"4"});
  EXPECT_EQ(target.oid_of("Parcels", 22), 0);
  EXPECT_EQ(integrity_of(target.path_), "ok");
}

// New rows of a table without shapes go over in one statement when every
// value is stored as its typed copy would store it; a delta holding other
// forms of the values gets the copy value by value, and either way the
// target holds the same rows, ids and counter.
TEST_F(Replica_sync_test, server_inserts_arrive_alike_whatever_form_the_delta_stores) {
  const struct {
    const char* change;  // run on each inserts table of the delta, "%" its name
    const char* name;
  } cases[] = {
      {"", "as stored"},
      {"update % set GlobalID = lower(GlobalID) where POP = 31", "a lower-case global id"},
      {"update % set GlobalID = substr(GlobalID, 2, 36) where POP = 31", "a global id without braces"},
      {"update % set POP = '31' where POP = 31", "a number stored as text"},
      {"update % set NAME = 31 where POP = 31", "a text stored as a number"},
  };
  Rows first_ids;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    std::remove(delta_path_.c_str());
    Replica_file source(dir_.file("source" + std::to_string(i) + ".geodatabase"), per_replica);
    Replica_file target(dir_.file("target" + std::to_string(i) + ".geodatabase"), per_replica);
    for (int k = 30; k < 33; ++k) {
      source.table("Owners")->insert({{"NAME", std::to_string(k)}, {"POP", k}, {"GlobalID", guid_of(k)}}, true);
    }
    make_server_delta(source, target);
    std::string change = cases[i].change;
    if (!change.empty()) {
      for (const std::string& table :
           rows_of(delta_path_, "select name from sqlite_master where type = 'table' and name like 'T_%_inserts'")) {
        std::string sql = change;
        sql.replace(sql.find('%'), 1, table);
        tamper(delta_path_, sql);
      }
    }
    std::vector<Sync_error> errors;
    target.db_->sync_replica_database(open_delta(), errors);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(target.current("Owners"), source.current("Owners"));
    // The ids follow on from the counter in the delta's row order, the same
    // for both ways of copying.
    Rows ids;
    for (int k = 30; k < 33; ++k) ids.push_back(std::to_string(target.oid_of("Owners", k)));
    if (i == 0) first_ids = ids;
    EXPECT_EQ(ids, first_ids);
    EXPECT_EQ(rows_of(target.path_, "select OBJECTID from Owners_evw where OBJECTID > 12 order by 1"),
              (Rows{"13", "14", "15"}));
    EXPECT_EQ(rows_of(target.path_, "select distinct typeof(NAME) || ' ' || typeof(POP) from Owners"),
              Rows{"text integer"});
    EXPECT_EQ(rows_of(target.path_,
                      "select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
                      "GDB_TableRegistry where table_name = 'Owners')"),
              Rows{"16"});
    EXPECT_EQ(integrity_of(target.path_), "ok");
  }
}

// Into a table without current rows every delta row is new, and the copy
// checks the global ids as it reads the rows; into one with other rows the
// ids are read first. Either way a delta gives the same rows, object ids,
// counter, recorded errors and thrown error, whatever it holds.
TEST_F(Replica_sync_test, server_inserts_into_an_empty_table_end_as_into_one_with_other_rows) {
  const struct {
    const char* delta;   // run on each inserts table of the delta, "%" its name
    const char* target;  // run on both targets
    const char* name;
  } cases[] = {
      {"", "", "as stored"},
      {"update % set GlobalID = lower(GlobalID) where POP = 31", "", "a lower-case global id"},
      {"update % set POP = '31' where POP = 31", "", "a number stored as text"},
      {"insert into % (OBJECTID, NAME, POP, GlobalID) select OBJECTID + 100, 'twin', POP, GlobalID from % where POP = 32",
       "", "a global id twice"},
      {"update % set GlobalID = 'nonsense' where POP = 32", "", "a global id that is no GUID"},
      {"update % set GlobalID = 7 where POP = 32", "", "a global id stored as a number"},
      {"update % set GlobalID = null where POP = 31", "", "no global id"},
      {"", "create trigger refuse before insert on Owners when NEW.NAME = '31' begin select raise(abort, 'refused'); end",
       "a refused insert"},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto [source, empty, other] = insert_case_files("", std::to_string(i));
    for (int k = 30; k < 33; ++k) {
      source.table("Owners")->insert({{"NAME", std::to_string(k)}, {"POP", k}, {"GlobalID", guid_of(k)}}, true);
    }
    // The targets' own rows go without a trace of local edits.
    tamper(empty.path_, "delete from Owners");
    tamper(other.path_, "delete from Owners where OBJECTID = 12");
    make_server_delta(source, empty);
    loosen_delta_inserts(cases[i].delta);
    if (HasFatalFailure()) return;
    const std::string rows_sql = "select GlobalID, NAME, POP, OBJECTID from Owners_evw where GlobalID <> '" +
                                 guid_text(11) + "' order by GlobalID, OBJECTID";
    const auto apply = [&](Replica_file& target) {
      if (*cases[i].target != '\0') tamper(target.path_, cases[i].target);
      return apply_delta(target, rows_sql);
    };
    const Apply_outcome into_empty = apply(empty);
    const Apply_outcome into_other = apply(other);
    expect_same(into_empty, into_other);
    if (i == 0) {
      EXPECT_EQ(into_empty.code, -1);
      EXPECT_EQ(into_empty.rows.size(), 3u);
    }
  }
}

// Server inserts go over some thousands of rows at a time, the delta read
// by a statement of its own. Past the first batches the rows, ids and counter
// are those of the copy value by value (which a value refused in a later
// batch brings, the batches before it undone), and a global id that comes
// again after the last batch gives the same error into an empty table as
// into one with other rows.
TEST_F(Replica_sync_test, server_inserts_over_many_batches_end_as_value_by_value) {
  constexpr int count = 9000;  // two batches of 4096 rows and a part
  const auto id_of = [](int k) {
    boost::uuids::uuid id{};
    id.data[2] = static_cast<unsigned char>(k >> 8);
    id.data[3] = static_cast<unsigned char>(k & 0xFF);
    id.data[6] = 0x40;
    id.data[8] = 0x80;
    return id;
  };
  const struct {
    const char* delta;  // run on each inserts table of the delta, "%" its name
    const char* name;
  } cases[] = {
      {"", "as stored"},
      {"update % set GlobalID = substr(GlobalID, 2, 36) where rowid = (select rowid from % order by rowid limit 1 "
       "offset 8500)",
       "a global id without braces in the third batch"},
      {"update % set GlobalID = lower(GlobalID) where rowid = (select rowid from % where GlobalID glob '*[A-F]*' "
       "order by rowid limit 1 offset 5000)",
       "a lower-case global id in a later batch"},
      {"insert into % (OBJECTID, NAME, POP, GlobalID) select OBJECTID + 5000, 'twin', POP, GlobalID from % where "
       "POP = 1005",
       "a global id again after the last batch"},
  };
  Apply_outcome first;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto [source, empty, other] = insert_case_files("many_", std::to_string(i));
    {
      auto transaction = source.db_->create_transaction();
      transaction->start();
      auto owners = source.table("Owners");
      for (int k = 1000; k < 1000 + count; ++k) {
        owners->insert({{"NAME", "owner " + std::to_string(k)}, {"POP", k}, {"GlobalID", id_of(k)}}, true);
      }
      transaction->commit();
    }
    tamper(empty.path_, "delete from Owners");
    tamper(other.path_, "delete from Owners where OBJECTID = 12");
    make_server_delta(source, empty);
    // The delta's rows in the order it keeps them, which the ids follow.
    Rows stored;
    for (const std::string& table :
         rows_of(delta_path_, "select name from sqlite_master where type = 'table' and name like 'T_%_inserts'")) {
      for (const std::string& row : rows_of(delta_path_, "select GlobalID, NAME, POP from " + table + " order by rowid")) {
        stored.push_back(row + "|integer|" + std::to_string(13 + stored.size()));
      }
    }
    if (*cases[i].delta != '\0') {
      loosen_delta_inserts(cases[i].delta);
      if (HasFatalFailure()) return;
    }
    const std::string rows_sql = "select GlobalID, NAME, POP, typeof(POP), OBJECTID from Owners_evw where "
                                 "GlobalID <> '" + guid_text(11) + "' order by OBJECTID";
    const Apply_outcome into_empty = apply_delta(empty, rows_sql);
    const Apply_outcome into_other = apply_delta(other, rows_sql);
    expect_same(into_empty, into_other);
    if (i == 0) {
      first = into_empty;
      EXPECT_EQ(first.code, -1);
      ASSERT_EQ(first.rows.size(), static_cast<std::size_t>(count));
      // In the delta's order, on from the counter: the last batch's too.
      EXPECT_EQ(first.rows, stored);
      EXPECT_EQ(first.counter, Rows{std::to_string(13 + count)});
    } else if (i < 3) {
      EXPECT_EQ(into_empty.code, -1);
      EXPECT_EQ(into_empty.rows, first.rows);
      EXPECT_EQ(into_empty.counter, first.counter);
    } else {
      EXPECT_NE(into_empty.code, -1);
    }
  }
}

// An upload delta's new rows of a table without shapes go over in one
// statement when the source stores each value as its typed copy would;
// other forms there get the copy value by value, and the delta holds the
// same typed rows either way.
TEST_F(Replica_sync_test, upload_inserts_are_typed_whatever_form_the_source_stores) {
  const char* const changes[] = {
      "",
      "update Owners set GlobalID = lower(GlobalID) where POP = 31",
      "update Owners set POP = '31' where POP = 31",
      "update Owners set NAME = 31 where POP = 31",
  };
  Rows first;
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(changes[i]);
    std::remove(delta_path_.c_str());
    Replica_file source(dir_.file("source" + std::to_string(i) + ".geodatabase"), per_replica);
    for (int k = 30; k < 33; ++k) {
      source.table("Owners")->insert({{"NAME", std::to_string(k)}, {"POP", k}, {"GlobalID", guid_of(k)}}, true);
    }
    if (*changes[i] != '\0') tamper(source.path_, changes[i]);
    std::shared_ptr<Database> delta =
        source.db_->create_delta_database(delta_path_, Create_option::fail_existing, false);
    Database::close(delta);
    const Rows tables = rows_of(delta_path_, "select name from sqlite_master where name like 'T_%_inserts'");
    ASSERT_EQ(tables.size(), 1u);
    const Rows rows = rows_of(delta_path_, "select OBJECTID, GlobalID, NAME, typeof(NAME), POP, typeof(POP) from " +
                                               tables[0] + " order by OBJECTID");
    EXPECT_EQ(rows.size(), 3u);
    if (i == 0) first = rows;
    EXPECT_EQ(rows, first);
    EXPECT_EQ(integrity_of(delta_path_), "ok");
  }
}

TEST_F(Replica_sync_test, a_truncated_server_delta_fails_whole) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica);
  Replica_file target(dir_.file("target.geodatabase"), per_replica);
  edit(source);
  make_server_delta(source, target);
  std::string bytes;
  {
    std::ifstream in(delta_path_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  const std::string cut = dir_.file("cut.geodatabase");
  std::ofstream(cut, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
  const Rows before = target.current("Parcels");
  EXPECT_NE(error_code_of([&] { target.db_->sync_replica_database(Database::open_database(cut)); }), -1);
  EXPECT_EQ(target.current("Parcels"), before);
  EXPECT_EQ(target.definition().server_gen, 0);
}

TEST_F(Replica_sync_test, snapshot_database_holds_the_current_rows) {
  Replica_file source(dir_.file("source.geodatabase"), per_replica);
  edit(source);
  std::shared_ptr<Database> snapshot = source.db_->create_snapshot_database(delta_path_, Create_option::fail_existing);
  Database::close(snapshot);
  EXPECT_EQ(rows_of(delta_path_,
                    "select d.ChangedDatasetID, d.ChangeType, i.Name from GDB_DataChangesDeltas d join GDB_Items i on "
                    "i.rowid = d.RecordsetClassID order by d.ID"),
            (Rows{"1|4|main.T_1_data", "2|4|main.T_2_data"}));
  EXPECT_EQ(rows_of(delta_path_, "select GlobalID, NAME from T_1_data order by GlobalID"),
            (Rows{guid_text(1) + "|p1", guid_text(2) + "|changed", guid_text(4) + "|new"}));

  // Applied as complete data, it replaces every row of the target; the new
  // rows take object ids from the target's counter.
  Replica_file target(dir_.file("target.geodatabase"), per_replica);
  target.table("Parcels")->insert({{"NAME", "local only"}}, false);
  const std::string replica = to_string(target.definition().replica_guid, Guid_option::braced);
  tamper(delta_path_, "update GDB_DataChanges set ReplicaGUID = '" + replica + "'");
  const std::string base_id =
      "select base_id from GDB_RowIDGenerators where registration_id = (select registration_id from "
      "GDB_TableRegistry where table_name = 'Parcels')";
  const long long base = std::stoll(rows_of(target.path_, base_id)[0]);
  target.db_->sync_replica_database(open_delta());
  EXPECT_EQ(target.current("Parcels"), source.current("Parcels"));
  EXPECT_EQ(rows_of(target.path_, "select OBJECTID from Parcels_evw order by OBJECTID"),
            (Rows{std::to_string(base), std::to_string(base + 1), std::to_string(base + 2)}));
  EXPECT_EQ(rows_of(target.path_, base_id), Rows{std::to_string(base + 3)});
  EXPECT_EQ(integrity_of(target.path_), "ok");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
