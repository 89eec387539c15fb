// Feature-cache data sources over a real cache file: table setup from the
// description (fields, domains, spatial index, editor tracking, refusals),
// capabilities, queries by ids, the stored schema, the cached row count and
// its notifications; row edits under the capabilities and the replica
// extent with exactly one notification each, and change tracking.
#include "map_renderer/features/data_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "geodatabase/schema/sync_replica_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/sync/sync_replica_info.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"
#include "tests/support/peer_edge_sides.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::hydrants_json;
using Feature_cache_test::inspections_json;
using Feature_cache_test::json;
using Feature_cache_test::message_of;
using Feature_cache_test::raw_text;
using Source = Feature_cache::Data_source;
using Values = Source::Field_values;

// The tests edit a point layer and a plain table through their source objects, then check the
// outcome from several sides: queries and the row count of the source, the calls noted by a
// recorder, and SQL run on the cache file itself. The flag of insert_row_ and delete_rows_ decides
// how an edit is treated: false is an edit of the app, held to the service's capabilities, and
// true is a row handled on behalf of the service, which is not. SQL run directly on the database
// goes past the sources, so they neither notify nor correct their row count for it.
std::shared_ptr<Geometry::Geometry> data_source_point_(double x, double y) {
  return std::make_shared<Geometry::Point>(x, y);
}

class Data_source_test : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = Feature_cache::create(path_, false);
    cache_->insert_feature_source(json(hydrants_json()), 0, Geometry::Spatial_reference::create(4326));
    cache_->insert_data_source(json(inspections_json()), 0);
    hydrants_ = cache_->get_feature_sources()[0];
    inspections_ = cache_->get_data_sources()[0];
    // Attached before a test adds its first row, so the recorder's calls begin with the test's own
    // edits.
    hydrants_->data_changed_callbacks.push_back(recorder_);
  }
  long long add_hydrant(double x, double y, const std::string& name = "H") {
    Values values;
    values["SHAPE"] = data_source_point_(x, y);
    values["NAME"] = name;
    return hydrants_->insert_row_(values, false);
  }
  Feature_cache_test::Temp_folder dir_;
  std::string path_ = dir_.file("service.geodatabase");
  std::shared_ptr<Feature_cache> cache_;
  std::shared_ptr<Feature_cache::Feature_source> hydrants_;
  std::shared_ptr<Source> inspections_;
  std::shared_ptr<Feature_cache_test::Recorder> recorder_ = std::make_shared<Feature_cache_test::Recorder>();
};

TEST_F(Data_source_test, tables_are_built_from_the_description) {
  EXPECT_EQ(hydrants_->object_id_field, "OBJECTID");
  EXPECT_EQ(hydrants_->global_id_field, "GlobalID");
  EXPECT_EQ(hydrants_->geometry_field, "SHAPE");
  EXPECT_EQ(hydrants_->capabilities, 0x0Fu);
  EXPECT_EQ(inspections_->geometry_field, "");
  // The leading % allows a prefix before the domain's name, but nothing may follow it.
  EXPECT_EQ(raw_text(path_, "select count(*) from GDB_Items where Name like '%Pressure' or Name like '%HydrantStatus'"),
            "2");
  EXPECT_TRUE(hydrants_->table->has_spindex());

  // sqlite_master lists tables and indexes alike, so exactly one object of either kind may have a
  // name that starts like this.
  EXPECT_EQ(raw_text(path_, "select count(*) from sqlite_master where name like 'Hydrants__ATTACH%'"), "1");
  // The template's default is the field's.
  EXPECT_EQ(static_cast<short>(hydrants_->table->describe().get_field("STATUS").get_default_value()), 1);

  std::string table = hydrants_json();
  // The count is the length of the text sought, quotes included. Should the description stop
  // containing it, find gives npos and replace throws, so the test cannot go on with an unchanged
  // text. The new name also rules out a name clash as the reason for the refusal below.
  table.replace(table.find("\"Hydrants\""), 10, "\"Mains\"");
  EXPECT_EQ(message_of([&] { cache_->insert_data_source(json(table), 0); }), "Invalid JSON.");
  EXPECT_EQ(message_of([&] { cache_->insert_feature_source(json(hydrants_json()), 1, nullptr); }),
            "Table \"Hydrants\" already exist.");
  std::string no_oid = inspections_json();
  no_oid.replace(no_oid.find("\"Inspections\""), 13, "\"Notes\"");
  // The id field becomes an ordinary integer, and the member that names it is removed next, so
  // nothing in the description points to an object id.
  no_oid.replace(no_oid.find("{\"name\": \"OBJECTID\", \"type\": \"kaldoFieldTypeOID\""), 48,
                 "{\"name\": \"NUM\", \"type\": \"kaldoFieldTypeInteger\"");
  no_oid.replace(no_oid.find("\"objectIdField\": \"OBJECTID\","), 28, "");
  // A table without an object id gets one from the geodatabase.
  cache_->insert_data_source(json(no_oid), 0);
  // Inserting at position 0 puts the new table ahead of Inspections. The spelling "ObjectID"
  // differs from the service's "OBJECTID", which shows where the field came from.
  EXPECT_EQ(cache_->get_data_sources()[0]->object_id_field, "ObjectID");
}

// A layer's query by a shape drawn on a Web Mercator map, over rows kept in
// degrees: the shape's edges are straight on the map. Of hydrants 1 m
// either side of the middles of its 1,800 km edges (placed by the peer
// projection library), the inner ones.
TEST_F(Data_source_test, a_query_shape_of_the_map_keeps_its_edges_straight_there) {
  const std::vector<std::pair<double, double>> corners = {{0, 6.0e6}, {1.5e6, 7.0e6}, {0.4e6, 8.2e6}};
  auto drawn = std::make_shared<Geometry::Polygon>();
  drawn->start_path(corners[0].first, corners[0].second);
  // Corner 0 began the path, so the loop starts at 1; the edge from the last corner back to it is
  // the polygon's own closing edge.
  for (std::size_t i = 1; i < corners.size(); ++i) drawn->line_to(corners[i].first, corners[i].second);
  std::vector<long long> inside;
  for (const auto& p : Test_support::peer_edge_side_points(corners, 1, "EPSG:3857", "EPSG:4326")) {
    const long long id = add_hydrant(p.x, p.y);
    if (p.inside) inside.push_back(id);
  }
  Geodatabase::Query_filter filter;
  // Converting just the corners to degrees would not be enough, since Mercator's y is not linear
  // in latitude. The first edge has its middle at y = 6,500,000, latitude 50.31, while the mean of
  // its end latitudes, 47.35 and 53.09, is 50.22: some 10 km away, against hydrants 1 m from the
  // edge.
  filter.set_search_geometry(Geodatabase::Spatial_operator::intersects, drawn,
                             Geometry::Spatial_reference::create(3857));
  Geodatabase::Cursor rows = hydrants_->query(filter);
  std::vector<long long> kept;
  while (rows.next()) kept.push_back(rows.get_id());
  // The comparison includes the order: rows must come back in the order in which they were added.
  EXPECT_EQ(kept, inside);
}

TEST_F(Data_source_test, editor_tracking_and_edits_of_a_fresh_layer) {
  // The service lists its editor fields with widths of their own.
  std::string tracked = hydrants_json(R"(, "editFieldsInfo": {"creatorField": "NAME", "editDateField": "INSTALLED"})");
  tracked.replace(tracked.find("\"Hydrants\""), 10, "\"Valves\"");
  cache_->insert_feature_source(json(tracked), 1, Geometry::Spatial_reference::create(4326));
  const auto& valves = cache_->get_feature_sources()[1];
  EXPECT_TRUE(valves->table->describe().get_editor_tracking_enabled());
  EXPECT_EQ(valves->table->describe().get_field("NAME").get_width(), 50);
  Values values;
  values["SHAPE"] = data_source_point_(1, 1);
  const long long id = valves->insert_row_(values, false);
  // The insert gave only a shape, so a value in INSTALLED was written by editor tracking, which
  // has it as the edit date field.
  EXPECT_NE(raw_text(path_, "select INSTALLED from Valves where OBJECTID = " + std::to_string(id)), "NULL");
  std::string null_info = hydrants_json(R"(, "editFieldsInfo": null)");
  null_info.replace(null_info.find("\"Hydrants\""), 10, "\"Caps\"");
  // An explicit null is not the same as leaving the member out: SetUp's description without it is
  // accepted, this one is refused.
  EXPECT_EQ(message_of([&] { cache_->insert_feature_source(json(null_info), 2, nullptr); }), "Invalid JSON.");
}

TEST(Data_source, capabilities) {
  // Query is 0x01 and Editing alone 0x0E, together 0x0F. Naming Update beside Editing narrows it
  // to 0x04. Case does not matter, but spaces are kept: " update" in "query, update" matches
  // nothing, leaving 0x01. Unknown and empty names add no bit.
  const std::pair<const char*, unsigned> cases[] = {
      {"Create,Delete,Query,Update,Editing", 0x0F}, {"Query,Editing", 0x0F}, {"Editing,Update", 0x04},
      {"query, update", 0x01}, {"", 0}, {"Uploads,Sync,Bogus", 0x30}, {"EDITING", 0x0E}, {",,query,", 0x01},
  };
  for (const auto& c : cases) EXPECT_EQ(Source::parse_service_capabilities_(c.first), c.second) << c.first;
}

TEST_F(Data_source_test, queries_schema_and_row_count) {
  const long long a = add_hydrant(1, 1, "a");
  add_hydrant(2, 2, "b");
  const long long c = add_hydrant(3, 3, "c");
  // The clause is built from the ids as given, without asking whether such rows exist.
  EXPECT_EQ(hydrants_->get_row_id_where_clause({3, 7}), "OBJECTID in (3, 7)");
  // SQLite accepts an empty list and matches nothing with it, so the query by no ids further down
  // needs no special case.
  EXPECT_EQ(hydrants_->get_row_id_where_clause({}), "OBJECTID in ()");
  Geodatabase::Cursor rows = hydrants_->query(std::vector<long long>{a, c});
  std::vector<std::string> names;
  while (rows.next()) names.push_back(rows["NAME"]);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "c"}));
  EXPECT_FALSE(hydrants_->query(std::vector<long long>{}).next());
  // A clause SQLite refuses arrives as the cache's exception.
  Geodatabase::Query_filter bad;
  bad.set_where_clause("NAME = ");
  EXPECT_NE(message_of([&] { hydrants_->query(bad); }), "");

  EXPECT_NE(inspections_->get_schema().find("\"Inspections\""), std::string::npos);
  // The schema was read successfully just before, so the failure that follows shows that it comes
  // from this table on each call and is not remembered.
  cache_->get_database()->execute_sql_("delete from GDB_ServiceItems where ItemId = 1");
  EXPECT_EQ(message_of([&] { inspections_->get_schema(); }), "Schema info not found in table \"GDB_ServiceItems\".");

  EXPECT_EQ(hydrants_->get_row_count(), 3);
  add_hydrant(4, 4);
  EXPECT_EQ(hydrants_->get_row_count(), 4);
  hydrants_->delete_rows_({a}, false);
  EXPECT_EQ(hydrants_->get_row_count(), 3);
  // A change the source does not see, then an empty change list: read again.
  cache_->get_database()->execute_sql_("delete from Hydrants");
  // Still the remembered 3, although the table is now empty.
  EXPECT_EQ(hydrants_->get_row_count(), 3);
  hydrants_->dispatch_data_changed_({}, Geometry::Envelope());
  EXPECT_EQ(hydrants_->get_row_count(), 0);
}

TEST_F(Data_source_test, change_logs_buffer_in_the_first_one) {
  Source::Change_log first(hydrants_), second(hydrants_);
  // While logs are attached, changes are gathered in the first of them and the callbacks stay
  // silent.
  hydrants_->change_logs = {&first, &second};
  add_hydrant(1, 2);
  add_hydrant(5, 6);
  EXPECT_TRUE(recorder_->calls.empty());
  EXPECT_EQ(first.changes.size(), 2u);
  EXPECT_TRUE(second.changes.empty());
  // The extent grows to the union of the points (1, 2) and (5, 6), printed as minimum x and y,
  // then maximum x and y.
  EXPECT_EQ(Feature_cache_test::box_text(first.extent), "1 2 5 6");
}

TEST_F(Data_source_test, edits_follow_the_capabilities) {
  std::string query_only = inspections_json("Query");
  query_only.replace(query_only.find("\"Inspections\""), 13, "\"Readings\"");
  cache_->insert_data_source(json(query_only), 1);
  const auto& readonly = cache_->get_data_sources().back();
  Values note;
  note["NOTE"] = std::string("x");
  EXPECT_EQ(message_of([&] { readonly->insert_row_(note, false); }),
            "The service does not have \"create\" capability.");
  // The same values that were just refused go in with true: rows brought from the service do not
  // need the capability.
  const long long imported = readonly->insert_row_(note, true);
  // update_row takes no such flag, so a row that was imported is refused as well.
  EXPECT_EQ(message_of([&] { readonly->update_row(imported, note); }),
            "The service does not have \"update\" capability.");
  EXPECT_EQ(message_of([&] { readonly->delete_rows_({imported}, false); }),
            "The service does not have \"delete\" capability.");
  // An empty list is accepted even without the delete capability; an exception here would fail the
  // test.
  readonly->delete_rows_({}, false);
  readonly->delete_rows_({imported}, true);
  EXPECT_EQ(readonly->get_row_count(), 0);

  // Validation failures arrive with their geodatabase code.
  Values unknown;
  unknown["NOPE"] = 1;
  // Starts at 0, so the 42 expected below can only have come from the exception.
  int code = 0;
  EXPECT_NE(message_of([&] { inspections_->insert_row_(unknown, false); }, &code), "");
  EXPECT_EQ(code, 42);
}

TEST_F(Data_source_test, each_edit_notifies_once_with_its_envelopes) {
  const long long a = add_hydrant(1, 1);
  const long long b = add_hydrant(4, 5);
  Values rename;
  rename["NAME"] = std::string("renamed");
  hydrants_->update_row(a, rename);
  Values move;
  move["SHAPE"] = data_source_point_(8, 9);
  hydrants_->update_row(b, move);
  // Ids without a row are dropped from the notification, which names a alone. The next call finds
  // no row at all and notifies nobody, so the count of calls stays at five.
  hydrants_->delete_rows_({404, a, 405}, false);
  hydrants_->delete_rows_({404}, false);
  const std::string sa = std::to_string(a), sb = std::to_string(b);
  EXPECT_EQ(recorder_->calls, (std::vector<std::string>{"i" + sa, "i" + sb, "u" + sa, "u" + sb, "d" + sa}));
  // A rename leaves the shape alone, but its notification still carries the row's envelope.
  EXPECT_EQ(Feature_cache_test::box_text(recorder_->envelopes[2]), "1 1 1 1");
  // A move reports the union of the old place (4, 5) and the new one (8, 9), so both are covered.
  EXPECT_EQ(Feature_cache_test::box_text(recorder_->envelopes[3]), "4 5 8 9");

  hydrants_->delete_all_rows(true);
  ASSERT_EQ(recorder_->calls.size(), 6u);
  // Emptying the table gives one call with no changes listed. An empty list stands for "anything
  // may have changed", and it makes the source count its rows again.
  EXPECT_EQ(recorder_->calls[5], "");
  EXPECT_EQ(hydrants_->get_row_count(), 0);
}

TEST_F(Data_source_test, replica_extent_bounds_new_geometries) {
  hydrants_->replica_extent.set_coords(0, 0, 10, 10);
  // A point on the border of the extent, here its corner, still counts as inside.
  add_hydrant(10, 10);
  EXPECT_EQ(message_of([&] { add_hydrant(11, 11); }), "The geometry cannot fall outside the replica extent.");
  const long long id = add_hydrant(5, 5);
  Values move;
  // Being outside in x is enough: y = 4 lies within 0 to 10, and the move is refused as an insert
  // would be.
  move["SHAPE"] = data_source_point_(-3, 4);
  EXPECT_EQ(message_of([&] { hydrants_->update_row(id, move); }),
            "The geometry cannot fall outside the replica extent.");
  // A row without geometry is not outside.
  Values plain;
  plain["NAME"] = std::string("nowhere");
  hydrants_->insert_row_(plain, false);
  // The rows at (10, 10) and (5, 5) and the one without a shape; the refused insert left nothing
  // behind.
  EXPECT_EQ(hydrants_->get_row_count(), 3);
}

TEST_F(Data_source_test, change_tracking_makes_one_local_replica_and_keeps_local_edits) {
  hydrants_->enable_change_tracking(true, "https://host/FeatureServer", Geodatabase::per_layer);
  const Geodatabase::Sync_replica_info replica = cache_->get_database()->get_sync_replica_info();
  EXPECT_NE(replica.replica_id, boost::uuids::uuid{});
  EXPECT_EQ(replica.sync_model, Geodatabase::per_layer);
  // The replica exists by now. Another source, url and sync model, even given twice, join it and
  // do not replace it, as the unchanged id shows.
  inspections_->enable_change_tracking(true, "other", Geodatabase::per_replica);
  inspections_->enable_change_tracking(true, "other", Geodatabase::per_replica);
  EXPECT_EQ(cache_->get_database()->get_sync_replica_info().replica_id, replica.replica_id);
  EXPECT_TRUE(hydrants_->table->describe().get_change_tracked());

  // Rows from the service count as no local edit; the app's do.
  {
    // Tracking is suspended for the life of this object. The block must end before the next
    // insert, or that row would not be recorded as a local edit either.
    Source::Change_tracking_disabler disabler(hydrants_->table);
    Values service;
    service["SHAPE"] = data_source_point_(1, 1);
    hydrants_->insert_row_(service, true);
  }
  const long long local = add_hydrant(2, 2);
  EXPECT_TRUE(hydrants_->table->is_edited(local));
  // With false, rows with local edits survive: the service's hydrant at (1, 1) goes and the app's
  // at (2, 2) stays. With true, that one goes too.
  hydrants_->delete_all_rows(false);
  EXPECT_EQ(hydrants_->get_row_count(), 1);
  hydrants_->delete_all_rows(true);
  EXPECT_EQ(hydrants_->get_row_count(), 0);
}

// The local replica lists only datasets with a layer id as changed: a
// cache's tables must join it with their layer's id, or their edits are
// never found by the change questions and deltas.
TEST_F(Data_source_test, change_tracking_gives_the_local_replica_datasets_the_layer_id) {
  hydrants_->enable_change_tracking(true, "", Geodatabase::per_layer);
  inspections_->enable_change_tracking(true, "", Geodatabase::per_layer);
  std::shared_ptr<Geodatabase::Database> database = cache_->get_database();
  Geodatabase::Sync_replica_definition replica;
  database->get_sync_replica_definition_(replica);
  // The elements of a braced list need one common type, hence the conversion of the feature source
  // to its base.
  for (const std::shared_ptr<Source>& source : {std::shared_ptr<Source>(hydrants_), inspections_}) {
    const Geodatabase::Sync_dataset_definition* dataset = Geodatabase::find_sync_dataset(replica, source->table_name);
    // Fatal, because the next check reads through the pointer.
    ASSERT_NE(dataset, nullptr) << source->table_name;
    EXPECT_EQ(dataset->layer_id, source->id) << source->table_name;
  }
  // Joining the replica is not a change in itself, so no table is listed before the first edit.
  EXPECT_TRUE(database->get_changed_tables(Geodatabase::Difference_from::last_sync, boost::none).empty());
  add_hydrant(3, 3);
  // The whole list is compared, so Inspections, tracked but not edited, must be absent.
  EXPECT_EQ(database->get_changed_tables(Geodatabase::Difference_from::last_sync, boost::none),
            std::vector<std::string>{hydrants_->table_name});
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
