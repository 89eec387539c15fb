// Feature sources: what a feature layer draws by, read from the layer
// description (scales, visibility, opacity, renderer, label classes, the
// extent projected into the table's reference), and the import of features
// JSON as service rows: replacing rows without local edits, the spatial
// reference check, attribute matching, and malformed documents, which leave
// the cache as it was.
#include "map_renderer/features/feature_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "common/json_parser.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/table.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::box_text;
using Feature_cache_test::hydrants_json;
using Feature_cache_test::json;
using Feature_cache_test::message_of;
using Feature_cache_test::raw_text;

// A feature of the hydrant layer as a service writes it.
std::string feature_source_feature_(long long id, double x, double y, const std::string& name) {
  // The name goes in unescaped, so it must hold no quotes or backslashes. Adding the id to
  // 100000000000 keeps the last group of the GlobalID at twelve digits: id 12 gives 100000000012.
  return R"({"attributes": {"OBJECTID": )" + std::to_string(id) + R"(, "NAME": ")" + name +
         R"(", "PRESSURE": 55.5, "INSTALLED": 1262304000000, "STATUS": 2,
             "GlobalID": "{11111111-2222-3333-4444-)" + std::to_string(100000000000 + id) + R"(}"},
           "geometry": {"x": )" + std::to_string(x) + ", \"y\": " + std::to_string(y) + "}}";
}

// The text in after follows the features array inside the outer object, so it must begin with a
// comma. It lets a test place a member where the parser meets it after the rows.
std::string feature_source_document_(const std::vector<std::string>& features, const std::string& after = "") {
  std::string text = R"({"objectIdFieldName": "OBJECTID", "geometryType": "kaldoGeometryPoint", "features": [)";
  for (std::size_t i = 0; i < features.size(); ++i) text += (i ? ", " : "") + features[i];
  return text + "]" + after + "}";
}

// Each test works on one cache file. Sources are added and documents imported through the cache,
// while rows() counts by SQL on the file's path, so the checks do not rely on what the source
// itself reports.
class Feature_source_test : public ::testing::Test {
 protected:
  std::shared_ptr<Feature_cache::Feature_source> add(const std::string& description,
                                                     std::shared_ptr<Geometry::Spatial_reference> reference =
                                                         Geometry::Spatial_reference::create(4326)) {
    // The cache is made on the first call and kept, also when the insert below throws. A test can
    // therefore try several bad descriptions and then a good one on the same cache.
    if (!cache_) cache_ = Feature_cache::create(path_, false);
    cache_->insert_feature_source(json(description), 0, reference);
    // Returning the first source is enough because no test here gets more than one source into its
    // cache.
    return cache_->get_feature_sources()[0];
  }
  void import(const std::shared_ptr<Feature_cache::Feature_source>& source, const std::string& text,
              bool replace = false) {
    Common::JSON_parser parser(text);
    source->import_features(parser, replace);
  }
  // The default condition 1 is true for every row, so a call without arguments counts the whole
  // table.
  long long rows(const std::string& where = "1") {
    return std::stoll(raw_text(path_, "select count(*) from Hydrants where " + where));
  }
  Feature_cache_test::Temp_folder dir_;
  // Declared after dir_, which its initialiser uses. Members are destroyed in reverse order, so
  // cache_ goes first and the folder last.
  std::string path_ = dir_.file("service.geodatabase");
  std::shared_ptr<Feature_cache> cache_;
};

TEST_F(Feature_source_test, drawing_properties_come_from_the_description) {
  const auto hydrants = add(hydrants_json());
  EXPECT_EQ(hydrants->geometry_type, Geometry::Geometry::Geometry_type::point);
  // Opacity is the complement of the description's transparency in percent: 25 gives 1 - 0.25 =
  // 0.75.
  EXPECT_FLOAT_EQ(hydrants->opacity, 0.75f);
  EXPECT_EQ(hydrants->min_scale, 50000);
  EXPECT_EQ(hydrants->max_scale, 500);
  EXPECT_FALSE(hydrants->default_visibility);
  EXPECT_TRUE(hydrants->renderer);
  EXPECT_TRUE(hydrants->label_classes.empty());
  EXPECT_EQ(hydrants->spatial_reference->get_ID(), 4326);
  EXPECT_EQ(box_text(hydrants->extent), "-10 -5 10 5");
  EXPECT_TRUE(hydrants->replica_extent.is_empty());
}

TEST_F(Feature_source_test, extent_is_projected_into_the_tables_reference) {
  std::string labelled = hydrants_json();
  // 20 is the length of the text searched for, so the null is replaced as a whole and the JSON
  // stays valid.
  labelled.replace(labelled.find("\"labelingInfo\": null"), 20,
                   R"("labelingInfo": [{"labelExpression": "[NAME]", "labelPlacement": "kaldoServerPointLabelPlacementAboveRight",
                       "symbol": {"type": "kaldoTS", "color": [0, 0, 0, 255], "font": {"family": "Arial", "size": 10}}},
                      {"labelExpression": "[NAME]"}])");
  // With the transparency member gone, the opacity checked below must fall back to 1.
  labelled.replace(labelled.find("\"transparency\": 25, "), 19, "");
  const auto hydrants = add(labelled, Geometry::Spatial_reference::create(3857));
  EXPECT_EQ(hydrants->spatial_reference->get_ID(), 3857);
  Geometry::Envelope_2D box;
  hydrants->extent.query_envelope(box);
  // The description's extent is in degrees and the table's reference in metres. Ten degrees of
  // longitude are about 1113194.9 m, and latitude 5 lies at about 557305.3 m, slightly more than
  // half of that because Web Mercator stretches northwards.
  EXPECT_NEAR(box.xmin, -1113194.9, 1);
  EXPECT_NEAR(box.ymax, 557305.3, 1);
  EXPECT_FLOAT_EQ(hydrants->opacity, 1.0f);
  // Two label entries went in and one class comes out: the second entry, which has an expression
  // but no symbol, yields none.
  EXPECT_EQ(hydrants->label_classes.size(), 1u);
}

TEST_F(Feature_source_test, descriptions_it_cannot_use) {
  // Each case holds a text to find, its replacement and the start of the expected message. The
  // edited descriptions remain well-formed JSON, so the failure comes from reading their members,
  // not from parsing. The drawingInfo case moves the old object under the key x for that reason.
  const std::pair<std::pair<const char*, const char*>, const char*> cases[] = {
      {{"\"kaldoGeometryPoint\"", "\"kaldoGeometryCurve\""}, "Invalid JSON."},
      {{"\"type\": \"Feature Layer\"", "\"type\": \"Table\""}, "Invalid JSON."},
      {{"\"drawingInfo\": {", "\"drawingInfo\": null, \"x\": {"}, "Invalid JSON."},
      {{"\"extent\": {", "\"notextent\": {"}, "key not found"},
      // The record's own members say which one failed.
      {{"\"id\": 0, ", ""}, "json: key not found : \"id\""},
      {{"\"name\": \"Hydrants\", ", ""}, "json: key not found : \"name\""},
      {{"\"id\": 0", "\"id\": \"0\""}, "json: expecting value type to be value_int32 : \"id\""},
  };
  for (const auto& c : cases) {
    std::string description = hydrants_json();
    // If the searched text were missing, find would return npos and replace would throw outside
    // message_of. A case that no longer fits the description thus fails the test instead of
    // passing unnoticed.
    description.replace(description.find(c.first.first), std::string(c.first.first).size(), c.first.second);
    const std::string message = message_of([&] { add(description); });
    EXPECT_EQ(message.substr(0, std::string(c.second).size()), c.second) << c.first.second;
  }
  // None of the failed inserts may leave a source behind. The add below also relies on this, since
  // it returns the first source.
  EXPECT_TRUE(cache_->get_feature_sources().empty());
  // Drawing info it cannot read leaves the source without renderer and
  // labels, with the reason kept for its layer, which draws it anyway.
  std::string description = hydrants_json();
  description.replace(description.find("\"labelingInfo\": null"), 20, "\"labelingInfo\": {}");
  const auto source = add(description);
  EXPECT_EQ(source->drawing_info_failure, "LabelingInfo must be a JSON array.");
  EXPECT_FALSE(source->renderer);
}

TEST_F(Feature_source_test, features_become_service_rows) {
  const auto hydrants = add(hydrants_json());
  // Tracking is on before the import, so the later checks show that imported rows are not recorded
  // as local edits.
  hydrants->enable_change_tracking(true, "", Geodatabase::per_layer);
  auto recorder = std::make_shared<Feature_cache_test::Recorder>();
  hydrants->data_changed_callbacks.push_back(recorder);
  import(hydrants, feature_source_document_({feature_source_feature_(12, 1, 2, "a"), feature_source_feature_(13, 3, 4, "b"),
                                             R"({"attributes": {"name": "lower", "NAME": null}, "geometry": null})"}));
  EXPECT_EQ(rows(), 3);
  EXPECT_EQ(raw_text(path_, "select NAME from Hydrants_evw where OBJECTID = 12"), "a");
  EXPECT_EQ(raw_text(path_, "select INSTALLED is not null and PRESSURE = 55.5 from Hydrants_evw where OBJECTID = 13"), "1");
  // The third feature carries name with a value and NAME with null. A count of one shows that its
  // column ended up null and did not take the value of the lower-case key.
  EXPECT_EQ(raw_text(path_, "select count(*) from Hydrants_evw where NAME is null"), "1");
  EXPECT_FALSE(hydrants->table->is_edited(12));
  EXPECT_FALSE(hydrants->table->has_changes(Geodatabase::Difference_from::last_sync));
  // One notification for the import, every row once, with their envelope.
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(std::count(recorder->calls[0].begin(), recorder->calls[0].end(), 'i'), 3);
  // The envelope spans the points 1 2 and 3 4. The feature with a null geometry adds nothing to
  // it.
  EXPECT_EQ(box_text(recorder->envelopes[0]), "1 2 3 4");

  // Replacing: a row without local edits is replaced, one with local edits kept.
  Feature_cache::Data_source::Field_values rename;
  rename["NAME"] = std::string("local");
  // The update makes row 13 locally edited, which is what protects it from the replacing import
  // that follows. Row 12 stays untouched and takes the server's values.
  hydrants->update_row(13, rename);
  import(hydrants, feature_source_document_({feature_source_feature_(12, 5, 5, "new"), feature_source_feature_(13, 6, 6, "server")}),
         true);
  EXPECT_EQ(raw_text(path_, "select NAME from Hydrants_evw where OBJECTID = 12"), "new");
  EXPECT_EQ(raw_text(path_, "select NAME from Hydrants_evw where OBJECTID = 13"), "local");
  EXPECT_EQ(raw_text(path_, "select count(*) from Hydrants_evw"), "3");
  import(hydrants, feature_source_document_({}));
  // An empty features array is a valid document and leaves the three rows in place.
  EXPECT_EQ(raw_text(path_, "select count(*) from Hydrants_evw"), "3");
  // Importing a single feature returns the row's id, here the OBJECTID 20 of the document.
  EXPECT_EQ(hydrants->import_feature(json(feature_source_feature_(20, 0, 0, "one")), false), 20);
}

TEST_F(Feature_source_test, spatial_reference_must_match) {
  const auto hydrants = add(hydrants_json());
  const std::string other = R"(, "spatialReference": {"wkid": 3857})";
  // Here the reference comes before the features, so the mismatch can be found before any row is
  // read.
  EXPECT_EQ(message_of([&] {
              import(hydrants, R"({"spatialReference": {"wkid": 3857}, "features": [)" + feature_source_feature_(1, 0, 0, "a") + "]}");
            }),
            "spatial reference does not match the feature source.");
  // Here the reference follows the features, so the row has already been parsed when the mismatch
  // shows up. The row count of zero below proves that nothing of it stays.
  EXPECT_EQ(message_of([&] { import(hydrants, feature_source_document_({feature_source_feature_(1, 0, 0, "a")}, other)); }),
            "spatial reference does not match the feature source.");
  EXPECT_EQ(rows(), 0);
  import(hydrants, feature_source_document_({feature_source_feature_(1, 0, 0, "a")}, R"(, "SPATIALREFERENCE": {"wkid": 4326})"));
  // A matching reference is accepted after the features too, with its key in capitals.
  EXPECT_EQ(rows(), 1);
}

TEST_F(Feature_source_test, malformed_documents_leave_the_cache_as_it_was) {
  const auto hydrants = add(hydrants_json());
  import(hydrants, feature_source_document_({feature_source_feature_(1, 0, 0, "kept")}));
  // In most cases this valid feature stands before the broken one, so the import fails with a
  // usable row already read, and that row must not remain.
  const std::string good = feature_source_feature_(2, 1, 1, "b");
  // 5000 open brackets as the value of an attribute the table does not have: the import must end
  // in an error even for deep nesting in a value it has no column for.
  const std::string deep = std::string(5000, '[');
  // The second member is searched for anywhere in the message. An empty one matches every message,
  // so for those cases the check for a non-empty message is what proves the failure.
  const std::pair<std::string, const char*> cases[] = {
      {"[]", "Invalid JSON."},
      {R"({"features": {}})", "Invalid JSON."},
      {R"({"features": [)" + good + ", 3]}", "Invalid JSON."},
      {R"({"features": [)" + good + R"(, {"attributes": null}]})", "Invalid JSON."},
      {R"({"features": [)" + good + R"(, {"geometry": {"x": 1, "y": 2}}]})", "key not found"},
      {R"({"features": [)" + good + R"(, {"attributes": {}, "geometry": {"x": "east"}}]})", "Invalid geometry."},
      {R"({"features": [)" + good + R"(, {"attributes": {"STATUS": "open"}}]})", "expecting"},
      {R"({"features": [)" + good + R"(, {"attributes": {}, "geometry": 7}]})", ""},
      {R"({"features": [)" + good + R"(, {"attributes": {"GlobalID": "{12-34}"}}]})", "invalid uuid string"},
      {R"({"features": [)" + good + ", {\"attributes\": {\"NAME\": \"trunc", ""},
      {R"({"features": [)" + good + R"(, {"attributes": {"x": )" + deep + "}}]}", ""},
  };
  for (const auto& c : cases) {
    const std::string message = message_of([&] { import(hydrants, c.first); });
    EXPECT_NE(message, "") << c.first.substr(0, 80);
    EXPECT_NE(message.find(c.second), std::string::npos) << message << " " << c.first.substr(0, 80);
    // The JSON library's own prefix must not reach the caller of an import, unlike the description
    // errors above, where it is expected for missing record members.
    EXPECT_EQ(message.find("json: "), std::string::npos) << message;
    // The one row left is the feature with id 1 imported before the loop. It is checked after each
    // case, so a leftover row is reported with the document that caused it.
    EXPECT_EQ(rows(), 1) << c.first.substr(0, 80);
  }
  EXPECT_EQ(hydrants->get_row_count(), 1);
  EXPECT_EQ(message_of([&] { hydrants->import_features(dir_.file("missing.json"), false); }), "Unable to open JSON file.");
  const std::string file = dir_.file("features.json");
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the import opens it by path.
  std::ofstream(file) << feature_source_document_({good});
  hydrants->import_features(file, false);
  // The feature with id 2, part of many failed documents above, now goes in beside the kept row,
  // so those failures left nothing that blocks its id.
  EXPECT_EQ(rows(), 2);
}

TEST_F(Feature_source_test, imports_inside_a_cache_transaction_roll_back_with_it) {
  const auto hydrants = add(hydrants_json());
  auto recorder = std::make_shared<Feature_cache_test::Recorder>();
  hydrants->data_changed_callbacks.push_back(recorder);
  {
    // The transaction leaves its scope without a commit, which undoes the import although the
    // import itself succeeded.
    Feature_cache::Transaction transaction(cache_);
    import(hydrants, feature_source_document_({feature_source_feature_(1, 0, 0, "a")}));
  }
  EXPECT_EQ(rows(), 0);
  // Callbacks must not hear of rows that were rolled back, so the import's notification may not go
  // out while the outer transaction is still open.
  EXPECT_TRUE(recorder->calls.empty());
  {
    // Uses id 1 again, which works because the first block left no row. After the commit the
    // recorder has one call in total, for the import that was kept.
    Feature_cache::Transaction transaction(cache_);
    import(hydrants, feature_source_document_({feature_source_feature_(1, 0, 0, "a"), feature_source_feature_(2, 1, 1, "b")}));
    transaction.commit();
  }
  EXPECT_EQ(rows(), 2);
  ASSERT_EQ(recorder->calls.size(), 1u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
