// Spatial references in geometry JSON: written last, read back to an equal
// reference.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "common/json_parser.h"
#include "common/json_value.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/formats/json/operator_import_from_json.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/geometry/spatial_reference/sr_texts.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Json_reader = Operator_import_from_JSON;
using Json_writer = Operator_export_to_JSON;

// Gives the text as a JSON string literal, surrounding quotes included, through the library's own
// escaping. Well-known text is full of quotes, so the expected strings below get it from here
// instead of spelling out the escapes.
std::string quoted(const std::string& text) {
  std::string out;
  Common::JSON_value::append_quote(text, out);
  return out;
}

// Takes the closing bracket off the zone's text, appends an AUTHORITY clause and closes it again,
// which gives a reference that has both an ID (32610) and a text. It relies on utm_north ending in
// that bracket with nothing after it.
std::shared_ptr<Spatial_reference> coded_zone_10() {
  const std::string zone = utm_north(10);
  return Spatial_reference::create(zone.substr(0, zone.size() - 1) + ",AUTHORITY[\"EPSG\",32610]]");
}

// The importer expects the parser to stand on the start of the object already, hence the
// next_token() before the call. The result is null when the object yields no reference, so callers
// must not dereference it unless the input is known to be good.
std::shared_ptr<Spatial_reference> read_reference(const std::string& text) {
  Common::JSON_parser parser{std::string(text)};
  parser.next_token();
  return static_cast<Operator_import_from_JSON_local&>(*Json_reader::local()).import_spatial_reference(parser, nullptr);
}

// Writes each combination of geometry, reference and flags and compares whole strings, so member
// order counts as well: the coordinates, then "spatialReference", and inside it "wkid" before
// "wkt".
TEST(Spatial_reference_JSON, written_members) {
  const auto coded = coded_zone_10();
  const auto text_only = Spatial_reference::create("GEOGCS[\"no_code\"," + wgs84_gcs_body + "]");
  const auto heights = Spatial_reference::create(utm_north(33) + "," + egm96);
  const Point point(1, 2);
  // A null geometry or a null reference is a valid input, and each leaves out its own members.
  struct Case {
    const Geometry* geometry;
    std::shared_ptr<Spatial_reference> sr;
    int flags;
    std::string expected;
  };
  // With an ID, flags 0 write the ID alone and flags 1 add the text. The reference with heights
  // gets its text even with flags 0, because 32633 names just the horizontal part and the vertical
  // system would be lost on reading.
  const Case cases[] = {
      {&point, coded, 0, R"({"x":1,"y":2,"spatialReference":{"wkid":32610}})"},
      {&point, coded, 1, R"({"x":1,"y":2,"spatialReference":{"wkid":32610,"wkt":)" + quoted(coded->get_text()) + "}}"},
      // Without an ID only the text, whatever the flags.
      {&point, text_only, 0, R"({"x":1,"y":2,"spatialReference":{"wkt":)" + quoted(text_only->get_text()) + "}}"},
      {&point, text_only, 1, R"({"x":1,"y":2,"spatialReference":{"wkt":)" + quoted(text_only->get_text()) + "}}"},
      {nullptr, coded, 0, R"({"spatialReference":{"wkid":32610}})"},
      // A vertical system without an ID is kept in the text.
      {nullptr, heights, 0, R"({"spatialReference":{"wkid":32633,"wkt":)" + quoted(heights->get_text()) + "}}"},
      {&point, nullptr, 0, R"({"x":1,"y":2})"},
      {nullptr, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    // With neither a geometry nor a reference the result is an empty string, not an empty object.
    EXPECT_EQ(Json_writer::local()->execute(c.flags, c.geometry, c.sr.get(), nullptr), c.expected);
  }
  // Exported on its own, the reference is the bare object, without the "spatialReference" member
  // that wraps it beside a geometry.
  EXPECT_EQ(
      static_cast<Operator_export_to_JSON_local&>(*Json_writer::local()).export_spatial_reference(0, *coded, nullptr),
      R"({"wkid":32610})");
}

// Goes from objects to text, back to objects and to text again, for three references under both
// flag values. The one with a vertical system shows that the heights survive the trip.
TEST(Spatial_reference_JSON, geometries_round_trip_with_their_reference) {
  Polyline line;
  line.start_path(500000, 0);
  line.line_to(600000, 100000);
  for (const auto& sr : {coded_zone_10(), Spatial_reference::create(wgs84_gcs),
                         Spatial_reference::create(utm_north(33) + "," + egm96)}) {
    // Flags 0 may leave just an ID in the text, and that has to be enough to rebuild an equal
    // reference.
    for (int flags : {0, 1}) {
      const std::string text = Json_writer::local()->execute(flags, &line, sr.get(), nullptr);
      const auto map = Json_reader::local()->execute(0, Geometry::polyline, text, nullptr);
      // Stops the test before the lines below dereference a missing map, geometry or reference.
      ASSERT_TRUE(map && map->geometry && map->spatial_reference) << text;
      EXPECT_TRUE(map->spatial_reference->equals(*sr)) << text;
      // Writing what was read must repeat the text character for character, which also covers the
      // geometry, as equals() above compares the references alone.
      EXPECT_EQ(Json_writer::local()->execute(flags, map->geometry.get(), map->spatial_reference.get(), nullptr), text);
    }
  }
}

// Separates input that gives no reference, where the result is null, from input that is not an
// object at all, which throws.
TEST(Spatial_reference_JSON, reading) {
  const std::string wkt = quoted(wgs84_gcs);
  const auto geographic = Spatial_reference::create(wgs84_gcs);
  // An unknown ID with a valid text is made from the text; IDs are tried
  // only when the text fails; only int32 IDs and string texts count, and
  // only at their first occurrence.
  EXPECT_TRUE(read_reference(R"({"wkid":999999,"wkt":)" + wkt + "}")->equals(*geographic));
  // The first "wkt" is used and the broken one after it is ignored. If the last one counted, the
  // result would be null.
  EXPECT_TRUE(read_reference(R"({"wkt":)" + wkt + R"(,"wkt":"GEOGCS[broken"})")->equals(*geographic));
  // The number 5 uses up the first occurrence of "wkt", so the valid text after it is not taken.
  // The "wkt" nested in "other" belongs to that object and does not count here.
  EXPECT_TRUE(read_reference(R"({"wkt":5,"other":{"wkt":1},"wkt":)" + wkt + "}") == nullptr);
  EXPECT_EQ(read_reference(R"({"wkid":"4326"})"), nullptr);
  // An ID for the vertical system cannot make a reference when the horizontal ID is unknown.
  EXPECT_EQ(read_reference(R"({"wkid":999999,"vcsWkid":5703})"), nullptr);
  EXPECT_EQ(read_reference(R"({"wkt":"GEOGCS[broken"})"), nullptr);
  EXPECT_EQ(read_reference("{}"), nullptr);
  // The parser stands on the start of an array, so the importer throws instead of returning null.
  Common::JSON_parser parser{std::string("[1]")};
  parser.next_token();
  expect_throw_with_message<std::invalid_argument>(
      [&] {
        static_cast<Operator_import_from_JSON_local&>(*Json_reader::local()).import_spatial_reference(parser, nullptr);
      },
      "failed to import spatial reference: start of object is expected");
  // Only the first "spatialReference" member of a geometry counts.
  const auto map = Json_reader::local()->execute(
      0, Geometry::point,
      R"({"x":1,"y":2,"spatialReference":{"wkt":)" + wkt + R"(},"spatialReference":{"wkt":"GEOGCS[broken"}})", nullptr);
  ASSERT_TRUE(map && map->spatial_reference);
  EXPECT_TRUE(map->spatial_reference->equals(*geographic));
}

// Puts a fresh parser on the first token and hands it to the reader. The return type follows the
// reader, so geographic and projection transformations share this helper.
template <typename Read>
auto read_with(const std::string& text, Read read) {
  Common::JSON_parser parser{std::string(text)};
  parser.next_token();
  return read(parser);
}

std::shared_ptr<Geographic_transformation> read_gt(const std::string& text) {
  return read_with(text, Operator_import_from_JSON_helper::import_from_JSON_geographic_transformation);
}

// Covers single transformations first, then lists, whose empty and null forms have rules of their
// own.
TEST(Transformation_JSON, geographic_transformations_and_lists) {
  // The second argument asks for the inverse, while the JSON member tells whether the
  // transformation runs forward, so true here is written as false.
  const auto inverse = Geographic_transformation::create(1188, true);
  std::string out;
  OperatorExportToJSONCursor::export_gt(0, *inverse, out);
  EXPECT_EQ(out, R"({"wkid":1188,"transformForward":false})");
  ASSERT_TRUE(read_gt(out));
  EXPECT_TRUE(read_gt(out)->equals(*inverse));
  // A quoted "false" is not a boolean and is ignored, which leaves the default direction, forward.
  EXPECT_TRUE(
      read_gt(R"({"wkid":1188,"transformForward":"false"})")->equals(*Geographic_transformation::create(1188, false)));
  EXPECT_EQ(read_gt(R"({"wkid":-5})"), nullptr);
  out.clear();
  OperatorExportToJSONCursor::export_gt(1, *inverse, out);
  // Compares the start of the string alone: rfind with position 0 can match nowhere but at the
  // beginning.
  EXPECT_EQ(out.rfind(R"({"wkid":1188,"wkt":)", 0), 0u);
  EXPECT_TRUE(read_gt(out)->equals(*inverse));

  auto list = Composite_geographic_transformation::create();
  out.clear();
  OperatorExportToJSONCursor::export_composite_gt(0, *list, out);
  EXPECT_EQ(out, "null");
  // A list is a member's value: read it as the element of an array.
  const auto read_list = [](const std::string& text) {
    // The first next_token() enters the added array and the second reaches the list itself, where
    // the importer has to start.
    Common::JSON_parser parser{"[" + text + "]"};
    parser.next_token();
    parser.next_token();
    return Operator_import_from_JSON_helper::import_from_JSON_composite_geographic_transformation(parser);
  };
  EXPECT_EQ(read_list("null"), nullptr);
  // An element that gives no transformation is left out, so the list exists with a count of 0. A
  // JSON null, in contrast, gives no list.
  ASSERT_TRUE(read_list(R"([{"wkid":-5}])"));
  EXPECT_EQ(read_list(R"([{"wkid":-5}])")->count(), 0);
  // One forward and one inverse step, so a mix-up of order or direction would show in the text
  // below.
  list->add(Geographic_transformation::create(1173, false));
  list->add(inverse);
  out.clear();
  OperatorExportToJSONCursor::export_composite_gt(0, *list, out);
  EXPECT_EQ(out, R"([{"wkid":1173,"transformForward":true},{"wkid":1188,"transformForward":false}])");
  EXPECT_TRUE(read_list(out)->equals(*list));
  expect_throw_with_message<std::invalid_argument>(
      [&] { read_list(R"({"wkid":1188})"); },
      "failed to import geographic transformations: start of array is expected");
}

// A projection transformation needs both references, while the geographic steps between them may
// be absent or null.
TEST(Transformation_JSON, projection_transformations) {
  const auto read_pt = [](const std::string& text) {
    return read_with(text, Operator_import_from_JSON_helper::import_from_JSON_projection_transformation);
  };
  const auto plain = read_pt(R"({"srIn":{"wkid":4326},"srOut":{"wkid":3857}})");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->get_input_SR()->get_ID(), 4326);
  EXPECT_EQ(plain->get_output_SR()->get_ID(), 3857);
  const auto through_none = read_pt(R"({"srIn":{"wkid":4326},"srOut":{"wkid":3857},"geoTransformations":null})");
  ASSERT_TRUE(through_none);
  EXPECT_EQ(through_none->get_geographic_transformations(), nullptr);
  // Without "srOut" the result is null and nothing is thrown.
  EXPECT_EQ(read_pt(R"({"srIn":{"wkid":4326}})"), nullptr);
  Common::JSON_parser array{std::string("[]")};
  array.next_token();
  expect_throw_with_message<std::invalid_argument>(
      [&] {
        static_cast<Operator_import_from_JSON_local&>(*Json_reader::local())
            .import_projection_transformation(array, nullptr);
      },
      "projection transformation: start of object is expected");

  // A single forward step, written as an array of one element.
  const auto steps = Composite_geographic_transformation::create(1173, false);
  const auto t = Projection_transformation::create_ex(Spatial_reference::create(4267), Spatial_reference::create(4326),
                                                      steps, nullptr);
  const std::string out = static_cast<Operator_export_to_JSON_local&>(*Json_writer::local())
                              .export_projection_transformation(0, *t, nullptr);
  EXPECT_EQ(
      out,
      R"({"srIn":{"wkid":4267},"srOut":{"wkid":4326},"geoTransformations":[{"wkid":1173,"transformForward":true}]})");
  const auto back = read_pt(out);
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->equals(*t));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
