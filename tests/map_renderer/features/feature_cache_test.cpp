// The feature cache file: creation (replacing or refusing a file), the
// service items and WAL journal read back through SQLite, reopening from
// either service table, source order and indexes, identifier quoting, GUID
// texts, the temporary folder and the cache-wide transaction.
#include "map_renderer/features/feature_cache.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/service_info.h"
#include "map_renderer/renderers/renderer.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"
#include "tests/support/damaged_bytes.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::hydrants_json;
using Feature_cache_test::inspections_json;
using Feature_cache_test::json;
using Feature_cache_test::message_of;
using Feature_cache_test::raw_text;

// Gives each test a folder and a cache path of its own. Tests that reopen the file pass the cache
// through close() first, so that what they read comes from the file and not from the objects that
// wrote it.
class Feature_cache_file_test : public ::testing::Test {
 protected:
  // Leaves the cache open, holding one feature source, the hydrants, at index 0. The caller closes
  // it.
  std::shared_ptr<Feature_cache> make(bool replica = false) {
    auto cache = Feature_cache::create(path_, replica);
    cache->insert_feature_source(json(hydrants_json()), 0, Geometry::Spatial_reference::create(4326));
    return cache;
  }
  // Takes the caller's pointer by reference in order to clear it. The database is fetched first,
  // as the cache can no longer be asked for it after the reset, and is closed last, once the
  // caller's hold on the cache is gone.
  void close(std::shared_ptr<Feature_cache>& cache) {
    auto db = cache->get_database();
    cache.reset();
    Geodatabase::Database::close(db);
  }
  Feature_cache_test::Temp_folder dir_;
  // Must stay declared after dir_: members are initialized in declaration order, and this
  // initializer calls into the folder.
  std::string path_ = dir_.file("service.geodatabase");
};

TEST_F(Feature_cache_file_test, new_cache_is_wal_with_an_empty_service_table) {
  auto cache = Feature_cache::create(path_, false);
  EXPECT_TRUE(cache->get_data_sources().empty());
  EXPECT_TRUE(cache->get_feature_sources().empty());
  // The journal mode is a property SQLite stores in the file itself, so it can be read back by
  // path.
  EXPECT_EQ(raw_text(path_, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(raw_text(path_, "select count(*) from GDB_ServiceItems"), "0");
  EXPECT_EQ(raw_text(path_, "select group_concat(name, ',') from pragma_table_info('GDB_ServiceItems')"),
            "OBJECTID,ItemId,DatasetName,ItemInfo,AdvancedDrawingInfo");
  EXPECT_EQ(cache->get_database()->get_sync_replica_info().replica_id, boost::uuids::uuid{});
}

TEST_F(Feature_cache_file_test, existing_file_is_refused_or_replaced) {
  { std::ofstream(path_) << "keep me"; }
  int code = 0;
  EXPECT_EQ(message_of([&] { Feature_cache::create(path_, false); }, &code),
            "Database create was called with fail_existing and found an existing database. (code 29): " + path_);
  EXPECT_EQ(code, 29);
  // The refusal must come before anything is written: the text is still there.
  std::string kept;
  std::getline(std::ifstream(path_), kept);
  EXPECT_EQ(kept, "keep me");

  // The plain text file goes first, as create() would refuse it again. In the second half the file
  // in the way is a cache, and that one is replaced.
  std::remove(path_.c_str());
  auto first = make();
  close(first);
  auto cache = make(true);
  // Had the first cache's content been kept, the hydrants would appear twice here, and the count
  // of service items below would be 2.
  EXPECT_EQ(cache->get_feature_sources().size(), 1u);
  const Geodatabase::Sync_replica_info replica = cache->get_database()->get_sync_replica_info();
  EXPECT_NE(replica.replica_id, boost::uuids::uuid{});
  EXPECT_EQ(replica.sync_model, Geodatabase::per_layer);
  EXPECT_EQ(raw_text(path_, "select count(*) from GDB_ServiceItems"), "1");
}

TEST_F(Feature_cache_file_test, sources_come_back_in_insertion_order) {
  auto cache = Feature_cache::create(path_, false);
  cache->insert_data_source(json(inspections_json()), 0);
  // The replaced lengths match the searched texts: 13 characters for "Inspections" with its
  // quotes, 7 for "id": 1. If the support text changes so that a search finds nothing, replace()
  // throws.
  std::string second = inspections_json();
  second.replace(second.find("\"Inspections\""), 13, "\"Visits\"");
  second.replace(second.find("\"id\": 1"), 7, "\"id\": 2");
  cache->insert_data_source(json(second), 1);
  std::string third = inspections_json();
  third.replace(third.find("\"Inspections\""), 13, "\"Repairs\"");
  third.replace(third.find("\"id\": 1"), 7, "\"id\": 3");
  // Inserted at the front, so the open cache lists Repairs, Inspections, Visits.
  cache->insert_data_source(json(third), 0);
  // Three sources exist, so index 5 lies beyond the end of the list.
  EXPECT_EQ(message_of([&] { cache->insert_data_source(json(inspections_json()), 5); }),
            "Invalid data source index.");
  // Feature sources are counted apart from data sources. That list is empty here, so 1 is already
  // out of range although there are three data sources.
  EXPECT_EQ(message_of([&] { cache->insert_feature_source(json(hydrants_json()), 1, nullptr); }),
            "Invalid feature source index.");
  ASSERT_EQ(cache->get_data_sources().size(), 3u);
  EXPECT_EQ(cache->get_data_sources()[0]->table_name, "Repairs");
  // The two refused inserts left no row behind.
  EXPECT_EQ(raw_text(path_, "select count(*) from GDB_ServiceItems"), "3");
  EXPECT_EQ(raw_text(path_, "select count(*) from GDB_ServiceItems where AdvancedDrawingInfo = ''"), "3");
  close(cache);

  cache = Feature_cache::open(path_, false);
  ASSERT_EQ(cache->get_data_sources().size(), 3u);
  // The positions given at insertion are not kept in the file. After reopening, the sources stand
  // in the order they were inserted, so Repairs moves from first to last.
  EXPECT_EQ(cache->get_data_sources()[0]->table_name, "Inspections");
  EXPECT_EQ(cache->get_data_sources()[1]->table_name, "Visits");
  EXPECT_EQ(cache->get_data_sources()[2]->table_name, "Repairs");
  EXPECT_EQ(cache->get_data_sources()[2]->id, 3);
  EXPECT_EQ(raw_text(path_, "PRAGMA journal_mode"), "wal");
}

TEST_F(Feature_cache_file_test, a_domain_without_codes_is_stored_and_read_back) {
  std::string layer = inspections_json();
  // Replaces the 24 characters of the type token with its quotes and comma, and puts the comma
  // back after the domain, so that the description stays valid JSON.
  layer.replace(layer.find(R"("kaldoFieldTypeInteger",)"), 24,
                R"("kaldoFieldTypeInteger", "domain": {"type": "codedValue", "name": "Scores", "codedValues": []},)");
  auto cache = Feature_cache::create(path_, false);
  cache->insert_data_source(json(layer), 0);
  close(cache);
  // Defining a domain with no codes is one half; opening must also accept it when it comes back
  // from the file.
  cache = Feature_cache::open(path_, false);
  ASSERT_EQ(cache->get_data_sources().size(), 1u);
  EXPECT_EQ(cache->get_data_sources()[0]->table_name, "Inspections");
}

TEST_F(Feature_cache_file_test, reopening_reads_rows_by_kind_and_skips_the_service_row) {
  auto cache = make();
  cache->insert_data_source(json(inspections_json()), 0);
  // A row for the service as a whole, and an advanced drawing info without
  // a renderer for the hydrants.
  auto items = cache->get_database()->open<Geodatabase::Table>("GDB_ServiceItems");
  Geodatabase::Row_map service;
  // Shares the table with the layers' rows but describes no layer. Opening must neither list it
  // nor fail on it.
  service["ItemId"] = -1;
  service["DatasetName"] = std::string("service");
  service["ItemInfo"] = std::string(R"({"type": "Service"})");
  items->insert(service, false);
  cache->get_database()->execute_sql_(
      "update GDB_ServiceItems set AdvancedDrawingInfo = '{\"drawingInfo\": {}}' where ItemId = 0");
  // Lets go of the table before close() closes the database it belongs to.
  items.reset();
  close(cache);

  cache = Feature_cache::open(path_, false);
  // Three rows, but one source of each kind: the service row became neither.
  ASSERT_EQ(cache->get_feature_sources().size(), 1u);
  ASSERT_EQ(cache->get_data_sources().size(), 1u);
  // Opened with false, the layer has a renderer although its stored advanced drawing info holds
  // none. The same file opened with true leaves the layer without one.
  EXPECT_TRUE(cache->get_feature_sources()[0]->renderer);
  close(cache);
  cache = Feature_cache::open(path_, true);
  EXPECT_FALSE(cache->get_feature_sources()[0]->renderer);
  close(cache);

  // A file with neither service table.
  const std::string bare = dir_.file("bare.geodatabase");
  // Made one level below the cache, as a plain geodatabase, so no service table is created in it.
  auto db = Geodatabase::Database::create_database(bare, Geodatabase::Create_option::fail_existing, 4096);
  Geodatabase::Database::close(db);
  EXPECT_EQ(message_of([&] { Feature_cache::open(bare, false); }), "Unable to open table \"GDB_ServiceItems\".");
}

TEST_F(Feature_cache_file_test, files_made_elsewhere_keep_their_descriptions_in_the_layer_info_table) {
  auto cache = make();
  cache->insert_data_source(json(inspections_json()), 0);
  auto db = cache->get_database();
  db->execute_sql_(
      "create table GDB_ServiceLayerInfo (OBJECTID integer primary key, LayerId integer, LayerInfo text, "
      "DatasetName text, AdvancedDrawingInfo text)");
  // The same descriptions under the other table's column names: ItemId becomes LayerId and
  // ItemInfo becomes LayerInfo. The drawing info is null here, which opening has to accept.
  db->execute_sql_(
      "insert into GDB_ServiceLayerInfo (LayerId, LayerInfo, DatasetName, AdvancedDrawingInfo) "
      "select ItemId, ItemInfo, DatasetName, null from GDB_ServiceItems");
  Geodatabase::Database::close(db);
  cache.reset();
  {
    // Opened as a plain database to remove the usual table. With both tables present, the checks
    // below could not show that the layer info table is enough by itself.
    auto raw = Geodatabase::Database::open_database(path_);
    raw->delete_item<Geodatabase::Table>("GDB_ServiceItems");
    Geodatabase::Database::close(raw);
  }
  cache = Feature_cache::open(path_, true);
  ASSERT_EQ(cache->get_feature_sources().size(), 1u);
  ASSERT_EQ(cache->get_data_sources().size(), 1u);
  EXPECT_EQ(cache->get_data_sources()[0]->table_name, "Inspections");
  // The schema text comes back from LayerInfo, the one place left that holds it.
  EXPECT_NE(cache->get_data_sources()[0]->get_schema().find("\"Inspections\""), std::string::npos);
}

// A damaged file says so; a damaged service item says which layer and row,
// and never quotes the damaged bytes.
TEST_F(Feature_cache_file_test, damaged_files_are_refused_with_a_message_that_says_so) {
  auto cache = make();
  close(cache);
  std::string bytes;
  {
    // Binary mode and stream-buffer iterators copy the bytes unchanged; formatted reading would
    // skip whitespace bytes.
    std::ifstream in(path_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Makes sure that the cuts at 60 and 2000 and the overwritten bytes 100 to 499 lie inside the
  // file.
  ASSERT_GT(bytes.size(), 8192u);
  const struct {
    const char* what;
    std::size_t keep;     // bytes kept from the start
    std::size_t garbage;  // then this many 0xA5 bytes written from byte 100
    int code;
  } cases[] = {
      {"cut inside the header", 60, 0, 9},
      {"cut inside the first page", 2000, 0, 9},
      {"first page's tree overwritten", bytes.size(), 400, 9},
  };
  for (const auto& c : cases) {
    std::string damaged = bytes.substr(0, c.keep);
    // SQLite's file header is 100 bytes long and the first page's tree starts right after it, so
    // the header stays intact in this case. The test for zero is needed: replace() at position 100
    // would throw on the string cut to 60 bytes.
    if (c.garbage > 0) damaged.replace(100, c.garbage, std::string(c.garbage, '\xA5'));
    // `c` refers to the array element itself, so the pointer difference is its index: damaged_0,
    // damaged_1, damaged_2.
    const std::string file = dir_.file(std::string("damaged_") + std::to_string(&c - cases) + ".geodatabase");
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(file, std::ios::binary) << damaged;
    int code = 0;
    // Damage to the file as a whole has no table or row to name, so the path follows the code
    // directly. The row cases below put a detail in between.
    EXPECT_EQ(message_of([&] { Feature_cache::open(file, false); }, &code),
              "The database file is corrupt. (code 9): " + file)
        << c.what;
    EXPECT_EQ(code, c.code) << c.what;
  }

  // Service item rows damaged: a description that became raw bytes (an
  // unterminated string of 320 bytes, most of them above ASCII), JSON that
  // is no layer description, a value gone.
  std::string raw;
  // 80 times 8 hex digits make 640 digits, or 320 bytes, of which 240 are above ASCII. SQLite's
  // cast to text does not check them, so they reach the column as they are.
  for (int i = 0; i < 80; ++i) raw += "FFFE8041";
  // Each entry is the SET part of an update and the detail expected from the next open. The name
  // "Hydrants" still appears in the first two although their ItemInfo no longer holds it, so the
  // message cannot take it from the damaged description.
  const struct {
    std::string update;
    std::string detail;
  } rows[] = {
      {"ItemInfo = '{\"name\": \"' || cast(x'" + raw + "' as text)",
       "The stored description of layer 0 \"Hydrants\" is damaged. Table: GDB_ServiceItems, object id: 1, field: "
       "ItemInfo"},
      {"ItemInfo = '{\"name\": 7}'",
       "The stored description of layer 0 \"Hydrants\" is damaged. Table: GDB_ServiceItems, object id: 1, field: "
       "ItemInfo"},
      {"ItemInfo = null", "The service item has no ItemInfo. Table: GDB_ServiceItems, object id: 1, field: ItemInfo"},
      {"ItemId = null", "The service item has no ItemId. Table: GDB_ServiceItems, object id: 1, field: ItemId"},
  };
  for (const auto& row : rows) {
    // Back to the intact bytes each time, so that the damages do not pile up and the update finds
    // its row with ItemId 0.
    Damage_test::write_file(path_, bytes);
    // The damage is made through a cache that opened without complaint and is then closed. What is
    // tested is the next open, which reads the changed row.
    cache = Feature_cache::open(path_, false);
    cache->get_database()->execute_sql_("update GDB_ServiceItems set " + row.update + " where ItemId = 0");
    close(cache);
    int code = 0;
    EXPECT_EQ(message_of([&] { Feature_cache::open(path_, false); }, &code),
              "The database file is corrupt. (code 9): " + row.detail + " (file: " + path_ + ")")
        << row.update;
    EXPECT_EQ(code, 9) << row.update;
  }
}

TEST(Feature_cache, quote_identifier_and_guid_text) {
  // A name stays bare if it starts with an ASCII letter and goes on with letters, digits or
  // underscores. A leading digit or underscore, a space, a hyphen or a non-ASCII byte brings
  // quotes, and a quote inside is doubled.
  const std::pair<const char*, const char*> names[] = {
      {"", ""},           {"OBJECTID", "OBJECTID"}, {"Shape_2", "Shape_2"}, {"2nd", "\"2nd\""},
      {"_x", "\"_x\""},   {"a b", "\"a b\""},       {"a-b", "\"a-b\""},     {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      {"a\"b", "\"a\"\"b\""},
  };
  for (const auto& name : names) EXPECT_EQ(Feature_cache::quote_identifier(name.first), name.second) << name.first;
  boost::uuids::uuid guid{};
  // Sixteen different bytes, so that a swapped or repeated one shows in the text: 0x0A, 0x1B and
  // so on in steps of 0x11. The last, 15 * 17 + 10 = 265, wraps to 0x09.
  for (int i = 0; i < 16; ++i) guid.data[i] = static_cast<unsigned char>(i * 17 + 10);
  EXPECT_EQ(Feature_cache::guid_to_string(guid), "{0A1B2C3D-4E5F-7081-92A3-B4C5D6E7F809}");
  EXPECT_EQ(Feature_cache::guid_to_string(boost::uuids::uuid{}), "{00000000-0000-0000-0000-000000000000}");
}

TEST_F(Feature_cache_file_test, temp_folder_set_and_restored) {
  // A static call, made before any cache exists: the folder is a setting of SQLite for the whole
  // process, not of one cache.
  Feature_cache::set_temp_folder(dir_.path);
  auto cache = Feature_cache::create(path_, false);
  EXPECT_EQ(cache->get_database()->query("PRAGMA temp_store_directory").next(), true);
  Geodatabase::Cursor folder = cache->get_database()->query("PRAGMA temp_store_directory");
  ASSERT_TRUE(folder.next());
  EXPECT_EQ(static_cast<std::string>(folder[0]), dir_.path);
  // Undoes the setting, which would otherwise stay in force for the tests that run later in this
  // process.
  Feature_cache::set_temp_folder("");
  Geodatabase::Cursor none = cache->get_database()->query("PRAGMA temp_store_directory");
  // No row, a null and an empty text all count as no folder set.
  EXPECT_FALSE(none.next() && !none[0].is_null() && !static_cast<std::string>(none[0]).empty());
}

TEST_F(Feature_cache_file_test, transaction_holds_notifications_until_commit) {
  auto cache = make();
  cache->insert_data_source(json(inspections_json()), 0);
  const auto& hydrants = cache->get_feature_sources()[0];
  const auto& inspections = cache->get_data_sources()[0];
  std::vector<std::string> order;
  // Recorders of both sources write to one shared log, which shows the order between sources that
  // separate recorders could not.
  struct Ordered : Feature_cache_test::Recorder {
    Ordered(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void on_rows_changed_(const Changes& changes, const Geometry::Envelope& envelope) override {
      // The base goes first: the line after it reads the entry just recorded from calls.back().
      Recorder::on_rows_changed_(changes, envelope);
      log_.push_back(name_ + " " + calls.back());
    }
    std::vector<std::string>& log_;
    std::string name_;
  };
  // Registered before the hydrants on purpose for the check below, where the hydrants are
  // nevertheless told first.
  inspections->data_changed_callbacks.push_back(std::make_shared<Ordered>(order, "inspections"));
  hydrants->data_changed_callbacks.push_back(std::make_shared<Ordered>(order, "hydrants"));
  Feature_cache::Data_source::Field_values note;
  note["NOTE"] = std::string("dry");
  {
    // Leaves its scope without a commit, which undoes the insert. The listeners hear nothing of
    // it, and the row count is back at 0.
    Feature_cache::Transaction rolled_back(cache);
    inspections->insert_row_(note, false);
  }
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(inspections->get_row_count(), 0);
  {
    Feature_cache::Transaction transaction(cache);
    const long long a = inspections->insert_row_(note, false);
    const long long b = inspections->insert_row_(note, false);
    Feature_cache::Data_source::Field_values hydrant;
    hydrant["NAME"] = std::string("H1");
    const long long h = hydrants->insert_row_(hydrant, false);
    EXPECT_TRUE(order.empty());
    transaction.commit();
    // Three inserts give two notifications, one per source, with both inspection rows joined in
    // one. The feature source comes before the data source, though the latter was registered first
    // and changed first.
    EXPECT_EQ(order, (std::vector<std::string>{"hydrants i" + std::to_string(h),
                                               "inspections i" + std::to_string(a) + " i" + std::to_string(b)}));
    // A commit uses the transaction up; a second one on the same object is refused and not
    // ignored.
    EXPECT_EQ(message_of([&] { transaction.commit(); }), "Geodatabase transaction is null!");
  }
  // Just the two committed rows: the end of the committed transaction's scope undid nothing, and
  // the row rolled back earlier is not counted.
  EXPECT_EQ(inspections->get_row_count(), 2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
