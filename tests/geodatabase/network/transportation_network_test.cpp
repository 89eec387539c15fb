// The open network dataset over a generated grid network: the catalog face
// and the cache of open networks, the source tables, local/UTC conversion
// through the network's time-zone table, historical profile factors, and
// the refused definitions and tables.
#include "geodatabase/network/transportation_network.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_index.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

namespace gen = Network_index_gen;
using Details::Transportation_network_schema;
using Geodatabase_test::error_code_of;
using Memory_mapped_network_index::Network_index;

// Stands for a missing factor in the profiles table; the profile test expects such a slice to
// scale the travel time by -1.
constexpr double nan_factor = std::numeric_limits<double>::quiet_NaN();

// Every setting a case may change before the network is stored.
struct Network_setup {
  // The row for entry i gets object id i + 1, so these are zones 1 to 4. Id 0 has no row and means
  // no conversion.
  std::vector<std::string> zones = {"Pacific Standard Time", "", "Tokyo Standard Time", "No Such Zone"};
  // When false, the definition still names "TimeZoneID" but does not list it, which is the
  // mismatch the refusal test needs.
  bool time_zone_attribute = true;  // the definition lists the attribute it names
  bool time_zone_table = true;
  bool profiles = true;
  std::string first_slice_field = "slice_0700";  // other letter case than the table's
  std::string last_slice_field = "SLICE_0730";
  std::string join_travel_time_field;  // empty: the table holds speed factors
  // One row per profile, one column per slice (07:00, 07:15, 07:30). Profile ids are row numbers
  // from 1, so profile 2 at 07:30 is 0.25.
  std::vector<std::vector<double>> factors = {{2.0, 4.0, nan_factor}, {1.0, 0.5, 0.25}};
};

// Holds one generated network at a time. A case either calls make, or calls store, alters
// definition_ or the tables, and then calls create, since create is the step that reads and
// validates what store wrote.
class Transportation_network_open : public ::testing::Test {
 protected:
  // Writes the network (its index files first), stores and opens it.
  std::shared_ptr<Transportation_network> make(const Network_setup& setup = Network_setup()) {
    store(setup);
    return create();
  }
  // Builds the database, the source classes, both side tables, the definition and the index files,
  // but does not register the network. Calling it again replaces db_, model_ and definition_ with
  // a fresh set, so changes made to one set do not reach the next.
  void store(const Network_setup& setup) {
    gen::Options options;
    options.columns = 4;
    options.rows = 3;
    model_ = gen::make_grid_network(options);
    // A new folder for each call, because create_database is told to fail on an existing file and
    // some tests store several networks.
    const std::string folder = dir_.file("case" + std::to_string(cases_++));
    std::filesystem::create_directories(folder);
    db_ = Database::create_database(folder + "/city.geodatabase", Create_option::fail_existing, 4096);
    gen::create_source_feature_classes(db_, model_);
    // Both side tables are written whatever the setup says; the flags below only decide whether
    // the definition refers to them.
    gen::create_time_zone_table(db_, "Zones", setup.zones);
    gen::create_profiles_table(db_, "Profiles", {"SLICE_0700", "SLICE_0715", "SLICE_0730"}, setup.factors);
    // Starts from an empty definition so that sources and attributes of an earlier store do not
    // pile up.
    definition_ = Transportation_network_definition(name_);
    for (const gen::Source& s : model_.sources) {
      Transportation_network_definition::Source source;
      source.name = s.name;
      // The cast relies on the generator's kinds and Element_type having the same numeric values;
      // renumbering either one breaks it silently.
      source.element_type = static_cast<Transportation_network_definition::Element_type>(s.kind);
      definition_.add_source(source);
    }
    for (const std::string& name : gen::attribute_names(model_)) {
      Transportation_network_definition::Attribute a;
      a.name = name;
      definition_.add_attribute(a);
    }
    if (setup.time_zone_attribute) {
      Transportation_network_definition::Attribute a;
      a.name = "TimeZoneID";
      definition_.add_attribute(a);
    }
    // Set even when the attribute was not added above. A case that wants no time zones at all has
    // to clear this name itself before create.
    definition_.set_time_zone_attribute_name("TimeZoneID");
    if (setup.time_zone_table) definition_.set_time_zone_table_name("Zones");
    if (setup.profiles) {
      Transportation_network_definition::Traffic_data traffic;
      traffic.profiles_table_name = "Profiles";
      traffic.time_slice_minutes = 15;
      // Minutes after midnight. With 15-minute slices, 420 / 15 makes 07:00 slice 28 of the day,
      // and the three slice fields cover slices 28 to 30.
      traffic.first_time_slice_start = 420;  // 07:00
      traffic.first_time_slice_field_name = setup.first_slice_field;
      traffic.last_time_slice_field_name = setup.last_slice_field;
      traffic.join_table_travel_time_field_name = setup.join_travel_time_field;
      definition_.set_traffic_data(traffic);
    }
    // The index location is derived from the database file and the network name, so the files must
    // be written under this base for create to find them.
    const std::string base = Network_index::base_path(db_->get_file(), name_);
    std::filesystem::create_directories(std::filesystem::path(base).parent_path());
    gen::write_network_index(model_, base);
  }
  // Stores the definition and opens it through create.
  std::shared_ptr<Transportation_network> create() { return Transportation_network_schema::create(db_, definition_); }
  void TearDown() override {
    // db_ is null when a test failed before its database was created. This runs before the members
    // are destroyed, so the database is closed while dir_ still exists.
    if (db_) Database::close(db_);
  }

  // Declared first and therefore destroyed last, after db_ and the other members have let go of
  // the files in it.
  Geodatabase_test::Temp_directory dir_;
  int cases_ = 0;
  std::string name_ = "Streets_ND";
  gen::Model model_;
  Transportation_network_definition definition_;
  std::shared_ptr<Database> db_;
};

Common::Date_time utc(std::int64_t unix_seconds) { return Common::Date_time::from_unix_milliseconds(unix_seconds * 1000); }

TEST_F(Transportation_network_open, catalog_and_cache) {
  store(Network_setup());
  auto network = create();
  EXPECT_EQ(network->get_item_type(), Item_type::network_dataset);
  EXPECT_EQ(network->get_database(), db_);
  // The list gives the bare name, although the catalog row itself is stored as "main.Streets_ND".
  EXPECT_EQ(Transportation_network_schema::list(db_), std::vector<std::string>{name_});
  EXPECT_TRUE(Transportation_network_schema::exists(db_, "streets_nd"));
  EXPECT_FALSE(Transportation_network_schema::exists(db_, "Other"));
  EXPECT_EQ(Transportation_network_schema::describe(db_, name_).get_source_count(), definition_.get_source_count());
  EXPECT_EQ(network->get_schema().junction_count, static_cast<std::int32_t>(model_.junctions.size()));
  // The same object in any letter case while it is open.
  EXPECT_EQ(Transportation_network_schema::open(db_, "STREETS_nd"), network);
  // Closed: the next open builds a new network; the closed one stays readable.
  Transportation_network_schema::close(network);
  // Closing detaches the network from its database, yet data already loaded, such as the zone
  // codes, can still be read through the pointer the caller holds.
  EXPECT_EQ(network->get_database(), nullptr);
  EXPECT_EQ(network->get_time_zone_codes().size(), 5u);
  auto reopened = Transportation_network_schema::open(db_, name_);
  // The comparison is reliable because network still owns the closed object, so its address cannot
  // have been reused.
  EXPECT_NE(reopened, network);
  EXPECT_EQ(Transportation_network_schema::open(db_, name_), reopened);
  // Released by every user: a new one as well.
  std::weak_ptr<Transportation_network> weak = reopened;
  reopened.reset();
  // Expiry proves that the cache holds no owning reference: the test's pointer was the last one.
  EXPECT_TRUE(weak.expired());
  // Checked only against null, since the old object is gone and a new one may land at the same
  // address.
  EXPECT_NE(Transportation_network_schema::open(db_, name_), nullptr);
  // Update and delete are both refused with code 26, even for a network that exists; an unknown
  // name passed to open gives 35 instead.
  EXPECT_EQ(error_code_of([&] { Transportation_network_schema::update(db_, definition_); }), 26);
  EXPECT_EQ(error_code_of([&] { Transportation_network_schema::delete_item(db_, name_); }), 26);
  EXPECT_EQ(error_code_of([&] { Transportation_network_schema::open(db_, "Other"); }), 35);
}

TEST_F(Transportation_network_open, source_tables) {
  auto network = make();
  const int n = network->get_definition().get_source_count();
  // At least two sources are needed so that both the even and the odd branch of the loop run.
  ASSERT_GT(n, 1);
  // Ids asked before and after the table is open agree with the catalog's.
  for (int s = 0; s < n; ++s) {
    const std::string& source = network->get_definition().get_sources()[static_cast<std::size_t>(s)].name;
    const long long expected = Details::Table_schema::describe(db_, source).get_dataset_id();
    // Even sources have their id asked before the table is opened, odd ones only afterwards, so
    // both ways of finding the id are compared with the catalog.
    if (s % 2 == 0) {
      EXPECT_EQ(network->get_table_id_for_source(s), expected) << s;
    }
    auto table = network->get_table_for_source(s);
    EXPECT_EQ(table->describe().get_name(), source);
    // A second request returns the same table object, not another one opened on the same source.
    EXPECT_EQ(network->get_table_for_source(s), table);
    EXPECT_EQ(network->get_table_id_for_source(s), expected) << s;
    EXPECT_EQ(network->get_source_index_for_table(expected), s);
  }
  // "Zones" is a real table of this database but not a source, and that yields -1, not an error.
  EXPECT_EQ(network->get_source_index_for_table(Details::Table_schema::describe(db_, "Zones").get_dataset_id()), -1);
  std::string text;
  // The nearest values outside the valid range 0 to n - 1. The error text is just the method name,
  // with no file path in front.
  for (int bad : {-1, n}) {
    EXPECT_EQ(error_code_of([&] { network->get_table_for_source(bad); }, &text), 92);
    EXPECT_EQ(text, "Transportation_network::get_table_for_source");
    EXPECT_EQ(error_code_of([&] { network->get_table_id_for_source(bad); }, &text), 92);
    EXPECT_EQ(text, "Transportation_network::get_table_id_for_source");
  }
}

TEST_F(Transportation_network_open, local_time_conversion) {
  auto network = make();
  // Zone ids: 1 Pacific, 2 no name (null), 3 Tokyo, 4 unknown name.
  const std::vector<std::int32_t>& codes = network->get_time_zone_codes();
  // Four rows plus the slot for id 0, so that a zone id indexes the vector directly.
  ASSERT_EQ(codes.size(), 5u);
  EXPECT_EQ(codes[0], 0);
  EXPECT_GT(codes[1], 0);
  // An unnamed zone and an unrecognised name both end with code 0, the same as id 0, and so
  // convert as UTC without an error.
  EXPECT_EQ(codes[2], 0);
  EXPECT_GT(codes[3], 0);
  EXPECT_EQ(codes[4], 0);
  const std::int64_t hour = 3600;
  const std::int64_t summer = 1783166400;  // 2026-07-04 12:00 UTC
  const std::int64_t winter = 1768478400;  // 2026-01-15 12:00 UTC
  struct Case {
    int zone;
    std::int64_t at;
    std::int64_t offset;  // local - UTC
  };
  const Case cases[] = {
      {0, summer, 0},        {1, summer, -7 * hour}, {1, winter, -8 * hour},
      {2, summer, 0},        {3, summer, 9 * hour},  {3, winter, 9 * hour},
      {4, winter, 0},
  };
  // Converts there and back. For zone 1 in summer, 12:00 UTC becomes 05:00 local, and converting
  // 05:00 must return 12:00 UTC.
  for (const Case& c : cases) {
    const Common::Date_time local = network->convert_utc_time_to_local_time(c.zone, utc(c.at));
    EXPECT_EQ(local, utc(c.at + c.offset)) << c.zone << " " << c.at;
    EXPECT_EQ(network->convert_local_time_to_utc_time(c.zone, local), utc(c.at)) << c.zone << " " << c.at;
  }
  // The hour repeated in autumn (2026-11-01 01:30 local) reads as standard
  // time: the daylight offset is taken at the standard-time instant.
  const std::int64_t autumn_local = 1793496600;  // 2026-11-01 01:30 as if UTC
  // 01:30 happens twice that night, at 08:30 UTC (daylight, -7) and 09:30 UTC (standard, -8).
  // Adding 8 hours expects the later one.
  EXPECT_EQ(network->convert_local_time_to_utc_time(1, utc(autumn_local)), utc(autumn_local + 8 * hour));
  std::string text;
  // Valid ids are 0 to 4, so 5 is the first one past the end.
  for (int bad : {-1, 5}) {
    EXPECT_EQ(error_code_of([&] { network->convert_utc_time_to_local_time(bad, utc(summer)); }, &text), 92);
    EXPECT_EQ(text, "Transportation_network::convert_utc_time_to_local_time");
    EXPECT_EQ(error_code_of([&] { network->convert_local_time_to_utc_time(bad, utc(summer)); }, &text), 92);
    EXPECT_EQ(text, "Transportation_network::convert_local_time_to_utc_time");
  }
}

TEST_F(Transportation_network_open, without_time_zones_id_0_is_unchanged) {
  Network_setup setup;
  setup.time_zone_attribute = false;
  setup.time_zone_table = false;
  store(setup);
  // Must come between store and create, which is why this test does not use make: a name left here
  // without its attribute would be refused.
  definition_.set_time_zone_attribute_name("");
  auto network = create();
  EXPECT_TRUE(network->get_time_zone_codes().empty());
  EXPECT_EQ(network->convert_utc_time_to_local_time(0, utc(1000)), utc(1000));
  EXPECT_EQ(network->convert_local_time_to_utc_time(0, utc(1000)), utc(1000));
  // With no zone table only id 0 is accepted; id 1 is out of range here although it is valid in
  // the other tests.
  EXPECT_EQ(error_code_of([&] { network->convert_utc_time_to_local_time(1, utc(1000)); }), 92);
}

TEST_F(Transportation_network_open, historical_profiles) {
  struct Case {
    std::string join_field;
    int profile;
    std::int64_t millisecond_of_day;
    double expected;  // for base 100
    // Counted from midnight, not from the first stored slice: minute 419 / 15 gives 27, one before
    // the table starts, and minute 465 gives 31, one after its end.
    std::int64_t slice;
  };
  const std::int64_t minute = 60000;
  // Speed factors divide the base time and travel-time factors multiply it. Profile 2 at 07:30
  // holds 0.25, which gives 100 / 0.25 = 400 in the first form and 100 * 0.25 = 25 in the second.
  const Case cases[] = {
      {"", 1, 420 * minute, 50.0, 28},               // speed factor 2.0 stored as 0.5
      {"", 1, 435 * minute + 14 * minute, 25.0, 29},  // last millisecond range of slice 29
      {"", 1, 450 * minute, -100.0, 30},             // missing value: -1
      {"", 2, 450 * minute, 400.0, 30},
      {"", 1, 419 * minute, 100.0, 27},              // before the first slice: unchanged
      {"", 2, 465 * minute, 100.0, 31},              // after the last
      {"TRAVELTIME", 1, 420 * minute, 200.0, 28},    // travel-time factors kept as they are
      {"TRAVELTIME", 2, 450 * minute, 25.0, 30},
  };
  std::string join;
  std::shared_ptr<Transportation_network> network;
  // Days since 1970-01-01, here 2026-07-04; the expected slice start is this day plus the slice
  // offset.
  const std::int64_t day = 20638;
  for (const Case& c : cases) {
    // Cases with the same join field stand together, so a network is built only when that field
    // changes. The null check is needed because join starts out empty, like the first case's
    // field.
    if (!network || join != c.join_field) {
      Network_setup setup;
      setup.join_travel_time_field = join = c.join_field;
      network = make(setup);
      EXPECT_EQ(network->get_slice_duration_milliseconds(), 15 * minute);
      EXPECT_EQ(network->get_first_slice_index(), 28);
      EXPECT_EQ(network->get_last_slice_index(), 30);
      EXPECT_EQ(network->get_slices_per_profile(), 3);
      EXPECT_EQ(network->get_profile_count(), 2);
    }
    Common::Date_time start, end;
    const double seconds = network->get_raw_historical_travel_seconds_at_time_(100.0, c.profile, day,
                                                                               c.millisecond_of_day, start, end);
    EXPECT_DOUBLE_EQ(seconds, c.expected) << c.join_field << " " << c.profile << " " << c.millisecond_of_day;
    // The slice bounds are filled in even when the time lies outside the stored slices or the
    // factor is missing.
    EXPECT_EQ(start, Common::Date_time::from_unix_milliseconds(day * 86400000 + c.slice * 15 * minute));
    EXPECT_EQ(end - start, Common::Date_time::milliseconds(15 * minute));
  }
  Common::Date_time start, end;
  // Profile ids run from 1 to 2, so 0 is refused too and does not mean "no profile".
  for (int bad : {0, 3}) {
    EXPECT_EQ(error_code_of([&] { network->get_raw_historical_travel_seconds_at_time_(1, bad, 0, 0, start, end); }),
              92);
  }
}

TEST_F(Transportation_network_open, refused_definitions_and_tables) {
  struct Case {
    const char* what;
    Network_setup setup;
    const char* text;
  };
  std::vector<Case> cases;
  // Each case starts from the valid default setup and the line after it breaks one setting, so the
  // expected message can come from that setting alone.
  cases.push_back({"time-zone attribute missing", Network_setup(),
                   "Transportation_network::Transportation_network: the definition names the time-zone attribute "
                   "\"TimeZoneID\", which is none of its attributes"});
  cases.back().setup.time_zone_attribute = false;
  cases.push_back({"no time-zone table", Network_setup(),
                   "Transportation_network::Transportation_network: the definition names the time-zone attribute "
                   "\"TimeZoneID\" but no time-zone table"});
  cases.back().setup.time_zone_table = false;
  cases.push_back({"first slice field missing", Network_setup(),
                   "Transportation_network::read_historical_profiles_table_: the profiles table \"Profiles\" has no "
                   "time-slice field \"SLICE_0645\""});
  cases.back().setup.first_slice_field = "SLICE_0645";
  cases.push_back({"last slice field missing", Network_setup(),
                   "Transportation_network::read_historical_profiles_table_: the profiles table \"Profiles\" has no "
                   "time-slice field \"NAME\" after its first one"});
  cases.back().setup.last_slice_field = "NAME";  // only before the first slice field
  for (Case& c : cases) {
    store(c.setup);
    std::string text;
    EXPECT_EQ(error_code_of([&] { create(); }, &text), 93) << c.what;
    // The path comes from the current db_, which differs for each case because store creates a new
    // database.
    EXPECT_EQ(text, db_->get_file() + ": " + c.text) << c.what;  // the definition and tables are the database's
    // Nothing was cached: the stored item fails again the same way.
    EXPECT_EQ(error_code_of([&] { Transportation_network_schema::open(db_, name_); }), 93) << c.what;
  }
  // Rows whose object ids run past the row count.
  store(Network_setup());
  // The table keeps its 4 rows but its ids become 1, 9, 3 and 4. Ids serve as positions in the
  // zone codes, so a gap like this is refused.
  db_->execute_sql_("UPDATE Zones SET OBJECTID = 9 WHERE OBJECTID = 2");
  std::string text;
  EXPECT_EQ(error_code_of([&] { create(); }, &text), 93);
  EXPECT_EQ(text, db_->get_file() +
                      ": Transportation_network::read_time_zone_table_: the time-zone table \"Zones\" holds a row of "
                      "object id 9, outside 1 to its 4 rows");
  // A fresh store is needed here; otherwise the damaged "Zones" table from the step before would
  // still be in the database.
  store(Network_setup());
  db_->execute_sql_("UPDATE Profiles SET OBJECTID = 3 WHERE OBJECTID = 2");
  EXPECT_EQ(error_code_of([&] { create(); }, &text), 93);
  EXPECT_EQ(text, db_->get_file() +
                      ": Transportation_network::read_historical_profiles_table_: the profiles table \"Profiles\" "
                      "holds a row of object id 3, outside 1 to its 2 rows");
  // Index files missing: the index reader's error.
  store(Network_setup());
  // Only one file of the index is removed. The tables and the definition stay valid, so the code
  // is 97 and not 93.
  std::filesystem::remove(Network_index::base_path(db_->get_file(), name_) + "_schema");
  EXPECT_EQ(error_code_of([&] { create(); }), 97);
  // The dataset's spatial reference text damaged, its ids gone: read with
  // the definition, it names the dataset and the file (it threw
  // std::invalid_argument "unknown wkt").
  store(Network_setup());
  // Gives the stored definition both the reference text and its ids, which the SQL below edits.
  // The network must first be created successfully, so that there is a row to damage.
  definition_.set_spatial_reference_code(3857);
  create();
  // Puts eight 0xFF bytes inside the DATUM keyword and strips the numeric ids, so the reader
  // cannot fall back on 3857 and has to parse the broken text. The nested replace depends on the
  // exact spelling of the stored XML; if that changes, nothing is replaced and the open below
  // would succeed.
  db_->execute_sql_("UPDATE GDB_Items SET Definition = replace(replace(Definition, 'DATUM[', 'D" +
                    std::string(8, '\xff') +
                    "['), '<WKID>3857</WKID><LatestWKID>3857</LatestWKID>', '') WHERE Name = 'main.Streets_ND'");
  // Copied before closing, because the path is needed both to reopen the database and to build the
  // expected message.
  const std::string file = db_->get_file();
  Database::close(db_);
  // Reopening makes the definition come from the edited row, not from anything the earlier
  // connection kept. It also gives TearDown an open database to close.
  db_ = Database::open_database(file);
  EXPECT_EQ(error_code_of([&] { Transportation_network_schema::open(db_, name_); }, &text), 9);
  EXPECT_EQ(text, "The spatial reference does not read (unknown wkt). Network dataset: Streets_ND (file: " + file + ")");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
