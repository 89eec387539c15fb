// Attachments of cached rows: the service's attachment descriptions stored
// as placeholders (not as local edits), their bytes added afterwards, and
// the refusals: no attachment table, no parent row, unknown attachment,
// malformed descriptions (which add nothing).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/json_parser.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/attachment.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/features/feature_source.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::hydrants_json;
using Feature_cache_test::inspections_json;
using Feature_cache_test::json;
using Feature_cache_test::message_of;

// Every test starts from a new cache file holding one feature layer with attachments, one plain
// table without them, and a single hydrant whose id is the parent row for the rest. Descriptions
// go in as JSON text through import, and attachments() reads the stored result back with a new
// cursor, so the checks see the table and not an earlier copy. Bytes are matched to a description
// by row id and the service's attachment id, so the description has to be imported first. The
// plain table serves for the refusals.
class Data_source_attachments_test : public ::testing::Test {
 protected:
  void SetUp() override {
    cache_ = Feature_cache::create(path_, false);
    cache_->insert_feature_source(json(hydrants_json()), 0, Geometry::Spatial_reference::create(4326));
    cache_->insert_data_source(json(inspections_json()), 0);
    hydrants_ = cache_->get_feature_sources()[0];
    Feature_cache::Data_source::Field_values values;
    values["SHAPE"] = std::shared_ptr<Geometry::Geometry>(std::make_shared<Geometry::Point>(1, 1));
    row_ = hydrants_->insert_row_(values, false);
  }
  void import(const std::string& text, long long row) {
    Common::JSON_parser parser(text);
    hydrants_->import_attachment_infos(parser, row);
  }
  std::vector<Geodatabase::Attachment> attachments() {
    Geodatabase::Cursor rows = hydrants_->query(std::vector<long long>{row_});
    // EXPECT and not ASSERT: a fatal gtest assertion returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_TRUE(rows.next());
    return rows.get_attachments();
  }
  // Declared before path_, whose initialiser calls it, and destroyed last, after the sources and
  // the cache have let go of the file in it.
  Feature_cache_test::Temp_folder dir_;
  std::string path_ = dir_.file("service.geodatabase");
  std::shared_ptr<Feature_cache> cache_;
  std::shared_ptr<Feature_cache::Feature_source> hydrants_;
  long long row_ = 0;
};

TEST_F(Data_source_attachments_test, descriptions_then_data) {
  // Tracking is on before the import, so the has_changes check below runs on a table that would
  // record a local edit.
  hydrants_->enable_change_tracking(true, "", Geodatabase::per_layer);
  import(R"({"ATTACHMENTINFOS": [{"id": 41, "name": "front.jpg", "contentType": "image/jpeg", "size": 3},
                                 {"id": 42, "name": "back.jpg", "contentType": "image/jpeg", "size": 2}],
             "other": {"attachmentInfos": 5}})",
         row_);
  std::vector<Geodatabase::Attachment> found = attachments();
  // Two entries show that the upper-case key was matched, and that the member of the same name
  // nested in "other" was passed over: read as the list, its 5 would have been refused.
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].get_name(), "front.jpg");
  EXPECT_EQ(found[1].get_size(), 2);
  EXPECT_FALSE(hydrants_->attachment_table->has_changes(Geodatabase::Difference_from::last_sync));

  hydrants_->import_attachment_data(row_, 42, {'o', 'k'});
  found = attachments();
  // Id 42 is the second description, so the bytes land in found[1], while found[0] stays a
  // placeholder.
  EXPECT_EQ(found[1].get_data(), (std::vector<unsigned char>{'o', 'k'}));
  EXPECT_FALSE(found[0].has_data());
  EXPECT_EQ(message_of([&] { hydrants_->import_attachment_data(row_, 99, {1}); }), "Attachment not found.");
  EXPECT_EQ(message_of([&] { hydrants_->import_attachment_data(row_ + 100, 41, {1}); }), "Row not found.");
  // There is nothing to add in "{}", yet the missing parent row is still reported.
  EXPECT_EQ(message_of([&] { import("{}", row_ + 100); }), "Row not found.");

  const std::string file = dir_.file("infos.json");
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the import opens it.
  std::ofstream(file) << R"({"attachmentInfos": [{"id": 43, "name": "c", "contentType": "text/plain", "size": 1}]})";
  hydrants_->import_attachment_infos(file, row_);
  // A later import adds to what the row has: two from the first and one from the file.
  EXPECT_EQ(attachments().size(), 3u);
  EXPECT_EQ(message_of([&] { hydrants_->import_attachment_infos(dir_.file("missing.json"), row_); }),
            "Unable to open JSON file.");
}

TEST_F(Data_source_attachments_test, empty_lists_and_other_members) {
  import(R"({"attachmentInfos": []})", row_);
  Geodatabase::Cursor rows = hydrants_->query(std::vector<long long>{row_});
  ASSERT_TRUE(rows.next());
  EXPECT_TRUE(rows.has_no_attachments());
  import(R"({"count": 2, "list": [1, 2]})", row_);
  EXPECT_TRUE(attachments().empty());
}

TEST_F(Data_source_attachments_test, malformed_descriptions_add_nothing) {
  // Valid by itself and placed first in the lists below, so an import that stored entries as it
  // read them would leave this one behind.
  const std::string entry = R"({"id": 1, "name": "a", "contentType": "t", "size": 1})";
  // The second text is only the start of the expected message. A size of -5 is a readable number
  // refused for its value, while 9999999999 does not fit in 32 bits and fails as a json error.
  const std::pair<std::string, const char*> cases[] = {
      {"[]", "Invalid JSON."},
      {R"({"attachmentInfos": {}})", "Invalid JSON."},
      {R"({"attachmentInfos": [)" + entry + ", 3]}", "Invalid JSON."},
      {R"({"attachmentInfos": [)" + entry + R"(, {"id": 2, "name": "b", "contentType": "t", "size": -5}]})",
       "Invalid JSON."},
      {R"({"attachmentInfos": [)" + entry + R"(, {"id": 2, "name": "b", "contentType": "t", "size": 9999999999}]})",
       "json: "},
      {R"({"attachmentInfos": [)" + entry + R"(, {"id": 2, "name": "b"}]})", "json: key not found"},
      {R"({"attachmentInfos": [)" + entry + R"(, {"id": 2, "name": "tru)", "json: "},
      {R"({"attachmentInfos": [)" + entry + R"(, {"id": 2, "name": )" + std::string(5000, '[') + "]}", "json: "},
  };
  for (const auto& c : cases) {
    const std::string message = message_of([&] { import(c.first, row_); });
    EXPECT_EQ(message.substr(0, std::string(c.second).size()), c.second) << message << " " << c.first.substr(0, 70);
    // The row is shared by all cases, so an entry left by one would show here at once.
    EXPECT_TRUE(attachments().empty()) << c.first.substr(0, 70);
  }
}

TEST_F(Data_source_attachments_test, sources_without_attachments_refuse_every_operation) {
  const auto& inspections = cache_->get_data_sources()[0];
  const std::string refused = "Attachments are not enabled for this data source.";
  EXPECT_EQ(message_of([&] { inspections->check_attachment_table_(); }), refused);
  Common::JSON_parser parser(R"({"attachmentInfos": []})");
  // The table holds no row 12345, yet the message is about attachments: that check comes before
  // the row is looked up.
  EXPECT_EQ(message_of([&] { inspections->import_attachment_infos(parser, 12345); }), refused);
  EXPECT_EQ(message_of([&] { inspections->import_attachment_data(12345, 1, {1}); }), refused);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
