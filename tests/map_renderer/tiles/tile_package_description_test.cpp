/*
 * Checks how a package's JSON description becomes plain values: extent, scale limits and legend
 * text. A table of inputs runs through read_, which hands the text over as bytes, and the results
 * are compared field by field. Two further tests cover what malformed text throws and where both
 * parsers stand after a nested object is copied between them.
 */
#include "map_renderer/tiles/cache/tile_package_description.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/json_exception.h"
#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

Tile_package_description read_(const std::string& text) {
  // The bytes carry no terminating zero, so the end of the vector must end the text too; an
  // embedded zero is passed on as it is.
  return read_tile_package_description(std::vector<unsigned char>(text.begin(), text.end()));
}

TEST(Tile_package_description, fields) {
  struct Case {
    const char* name;
    const char* json;
    bool has_extent;
    double xmin, ymin, xmax, ymax;
    // Expected values after ordering: minScale 500 with maxScale 1000 comes out exchanged, as 1000
    // and 500, while 9000 with 100 stays as given.
    double min_scale, max_scale;
    const char* legend;  // null: none
  } const cases[] = {
      {"a package's description",
       R"({"currentVersion": 10.1, "contents": {"initialExtent": {"xmin": 100, "ymin": 200, "xmax": 300.5,
          "ymax": 400, "spatialReference": {"wkid": 3857}}, "minScale": 500, "maxScale": 1000, "tiles": [1]},
          "resources": [{"name": "info", "contents": {}}, {"name": "legend", "contents": {"layers": [0]}}]})",
       true, 100, 200, 300.5, 400, 1000, 500, R"({"layers": [0]})"},
      {"names and the legend value ignore case; prefixes name the coordinates",
       R"({"CONTENTS": {"InitialExtent": {"XMinimum": -1, "ymax_": 2}, "MINSCALE": 9000, "maxscale": 100},
          "Resources": [{"NAME": "Legend", "x": {"a": 1}}]})",
       true, -1, 0, 0, 2, 9000, 100, R"({"a": 1})"},
      {"a maximum of 0 passes unchanged", R"({"contents": {"minScale": 500, "maxScale": 0}})", false, 0, 0, 0, 0,
       500, 0, nullptr},
      {"absent scales are 0", R"({"contents": {}})", false, 0, 0, 0, 0, 0, 0, nullptr},
      {"a legend must be the first field's value", R"({"resources": [{"x": 1, "name": "legend", "y": {}}]})",
       false, 0, 0, 0, 0, 0, 0, nullptr},
      {"fields elsewhere are skipped, nested ones too",
       R"({"other": {"contents": {"minScale": 7}}, "list": [{"resources": []}], "contents": [1, 2]})", false, 0,
       0, 0, 0, 0, 0, nullptr},
      {"a root array holds nothing", R"([{"contents": {"minScale": 3}}])", false, 0, 0, 0, 0, 0, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Tile_package_description d = read_(c.json);
    // The coordinates are compared even where no extent is expected, so they must then be 0, as
    // must the absent sides of a partial extent.
    EXPECT_EQ(d.has_initial_extent, c.has_extent);
    EXPECT_EQ(d.xmin, c.xmin);
    EXPECT_EQ(d.ymin, c.ymin);
    EXPECT_EQ(d.xmax, c.xmax);
    EXPECT_EQ(d.ymax, c.ymax);
    EXPECT_EQ(d.min_scale, c.min_scale);
    EXPECT_EQ(d.max_scale, c.max_scale);
    EXPECT_EQ(d.has_legend, c.legend != nullptr);
    if (c.legend != nullptr) {
      EXPECT_EQ(d.legend_json, c.legend);
    }
  }
  // The text ends at the first zero byte.
  const std::string zero("{\"contents\": {\"minScale\": 3}}\0garbage", 37);
  EXPECT_EQ(read_(zero).min_scale, 3);
}

TEST(Tile_package_description, syntax_errors_are_the_parsers) {
  for (const char* text : {"{\"contents\": {\"minScale\": }}", "{\"contents\"", "not json"}) {
    SCOPED_TRACE(text);
    // The exception is thrown as a shared_ptr, so a handler must name that pointer type; one for
    // JSON_exception itself would miss it.
    EXPECT_THROW(read_(text), std::shared_ptr<Common::JSON_exception>);
  }
}

TEST(Tile_package_description, get_object_parser_copies_the_value_at_the_source) {
  Common::JSON_parser source(std::string(R"({"a": {"b": [1, 2]}, "c": 3})"));
  source.next_token();
  source.next_token();
  ASSERT_EQ(source.next_token(), Common::JSON_iterator::start_object);
  Common::JSON_parser target;
  get_object_parser(source, target);
  EXPECT_EQ(target.JSON_string(), R"({"b": [1, 2]})");
  EXPECT_EQ(target.current_token(), Common::JSON_iterator::start_object);
  // The source rests on the closing brace of the copied value, so its next token is the sibling
  // field c and nothing inside a is seen twice.
  EXPECT_EQ(source.current_token(), Common::JSON_iterator::end_object);
  EXPECT_EQ(source.next_token(), Common::JSON_iterator::field_name);
  EXPECT_EQ(source.current_string(), "c");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
