// An insert outside a transaction lands whole or not at all: a child process
// inserts rows one by one and is killed (SIGKILL) at seeded moments; the
// reopened file has its object-id counter above every stored id, and the
// next insert takes a new id.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <memory>
#include <random>
#include <string>

#include "geodatabase/storage/database.h"
#include "geodatabase/storage/rowid_generators.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "tests/geodatabase/tables/tables_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Geodatabase_test::parcels_definition;
using Geodatabase_test::kill_after;
using Geodatabase_test::Table_database;

Row_map parcel_row(int k) {
  Row_map row;
  row["NAME"] = "parcel " + std::to_string(k);
  row["SHAPE"] = std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(k % 90, k % 45));
  return row;
}

// Opens the table and inserts rows until killed, saying through the pipe
// when the first is stored.
[[noreturn]] void insert_until_killed(const std::string& path, int ready) {
  try {
    auto db = Database::open_database(path);
    // A killed process leaves what it wrote with the system: syncing adds
    // nothing here but time.
    db->execute_sql_("PRAGMA synchronous = OFF");
    auto table = db->open<Table>("Parcels");
    // Ready once the statement is prepared and the first row stored.
    table->insert(parcel_row(0), false);
    const char byte = 1;
    if (::write(ready, &byte, 1) != 1) ::_exit(2);
    for (int k = 1;; ++k) table->insert(parcel_row(k), false);
  } catch (const geodatabase_error& e) {
    std::fprintf(stderr, "child: %d %s\n", static_cast<int>(e.get_error()), e.get_additional_information().c_str());
    ::_exit(3);
  } catch (...) {
    ::_exit(4);
  }
}

class Table_insert_kill_test : public Table_database, public ::testing::WithParamInterface<bool> {};

TEST_P(Table_insert_kill_test, the_counter_stays_above_every_stored_id) {
  Table_definition definition = parcels_definition("Parcels", true);
  definition.set_change_tracked(GetParam());
  add_table(definition);
  Database::close(db_);
  const std::string stored = GetParam() ? "\"Parcels_evw\"" : "\"Parcels\"";
  std::mt19937 random(GetParam() ? 65 : 66);
  std::uniform_int_distribution<long> delay_us(0, 15000);
  for (int kill = 0; kill < 16; ++kill) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      insert_until_killed(path_, pipe_ends[1]);
    }
    ::close(pipe_ends[1]);
    char byte = 0;
    ASSERT_EQ(::read(pipe_ends[0], &byte, 1), 1) << "the child could not open the table";
    ::close(pipe_ends[0]);
    const long us = delay_us(random);
    ASSERT_TRUE(kill_after(child, us)) << "the child ended by itself";

    // Opening read-write rolls back what the killed insert left in its journal.
    auto reopened = Database::open_database(path_);
    Database::close(reopened);
    const long long base_id = std::stoll(raw("select base_id from GDB_RowIDGenerators where registration_id = "
                                             "(select registration_id from GDB_TableRegistry where table_name = "
                                             "'Parcels')"));
    const std::string largest = raw("select ifnull(max(OBJECTID), 0) from Parcels");
    ASSERT_GT(base_id, std::stoll(largest)) << "kill " << kill << " after " << us << " us";
  }
  db_ = Database::open_database(path_);
  auto table = db_->open<Table>("Parcels");
  const long long id = table->insert(parcel_row(0), false);
  EXPECT_EQ(raw("select count(*) from " + stored + " where OBJECTID = " + std::to_string(id)), "1");
  EXPECT_EQ(raw("select count(*) - count(distinct OBJECTID) from " + stored), "0");
}

INSTANTIATE_TEST_SUITE_P(Plain_and_change_tracked, Table_insert_kill_test, ::testing::Bool());

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
