/*
 * Reads geometries from JSON through two routes, the streaming text parser and the in-memory
 * document, and expects the same result from both wherever member order does not matter. Results
 * are mostly checked by writing them back with the export operator and comparing texts, so these
 * tests depend on the writer as well. The round trips instead compare geometries directly with the
 * shared samples. The remaining tests cover incomplete or contradictory members, exact error
 * messages, and the entry point that reads a geometry alone from an iterator.
 */
#include "geometry/formats/json/operator_import_from_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/json_exception.h"
#include "common/json_parser.h"
#include "common/json_value.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/model/envelope.h"
#include "tests/geometry/formats/format_samples.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Test_support::expect_throw_with_message;
using namespace Testing;
using Json_reader = Operator_import_from_JSON;
using Json_writer = Operator_export_to_JSON;

// Type 0 accepts whatever kind the members describe; another value asks for that kind alone. A
// result without a map is passed on as a null geometry.
std::shared_ptr<Geometry> read_json(const std::string& text, int type = 0) {
  const auto map = Json_reader::local()->execute(0, static_cast<Geometry::Geometry_type>(type), text, nullptr);
  return map ? map->geometry : nullptr;
}
// The same text through the document model.
std::shared_ptr<Geometry> read_document(const std::string& text, int type = 0) {
  // The whole text is parsed before the reader sees it, so syntax errors come from this
  // constructor and not from execute.
  const Common::JSON_object object(text);
  const auto map = Json_reader::local()->execute(0, static_cast<Geometry::Geometry_type>(type), object, nullptr);
  return map ? map->geometry : nullptr;
}
// Shows a missing geometry as the word null, so a table row can expect no result in the same way
// as a text.
std::string json(const std::shared_ptr<Geometry>& g) {
  return g ? Json_writer::local()->execute(0, g.get(), nullptr, nullptr) : "null";
}

TEST(Operator_import_from_JSON, registered_under_its_code) {
  const auto op = Operator_factory_local::get_instance()->get_operator(Operator::type_import_from_JSON);
  EXPECT_EQ(Operator::type_import_from_JSON, op->get_operator_type());
  EXPECT_EQ(op.get(), Json_reader::local().get());
}

// Every kind with and without attributes comes back as written (identifiers
// are not carried; closed polyline paths come back open), from text and from
// the document model.
TEST(Operator_import_from_JSON, round_trips) {
  for (const Sample& s : format_samples()) {
    SCOPED_TRACE(s.name);
    const auto expected = opened(*s.geometry);
    // JSON does not carry identifiers, so the expected geometry must lose them before the
    // comparison.
    expected->drop_attribute(Vertex_description::id);
    const std::string text = Json_writer::local()->execute(0, s.geometry.get(), nullptr, nullptr);
    for (const auto& back : {read_json(text), read_document(text)}) {
      // Stops before a null result is dereferenced.
      ASSERT_TRUE(back);
      EXPECT_TRUE(expected->equals(*back)) << text << " gives " << json(back);
    }
  }
}

// The first occurrence of a repeated member counts, even if its value is unusable: a hasZ holding
// a string is not replaced by a later true. Members inside an unknown nested object are not taken
// for the geometry's own. A requested type that the members do not match gives no geometry, and
// neither does an object without geometry members.
TEST(Operator_import_from_JSON, texts) {
  struct Case {
    const char* text;
    int type;
    const char* geometry;  // as the writer gives it back
  };
  // The declared flags set the vertex length: with hasZ and hasM, [1,2,3] is padded to
  // [1,2,3,null] and [3,4,5,6,7,8] is cut to [3,4,5,6]. A path of one vertex is doubled, and an
  // unclosed ring of two repeats its last, so [0,0],[1,0] comes back as four vertices once the
  // writer closes it. Empty paths are dropped. An envelope needs all four of its bounds or it is
  // empty, and zmin without zmax adds no z. A point lacking a usable x or y is empty.
  const std::vector<Case> cases = {
      {R"({"x":1,"y":2})", 0, R"({"x":1,"y":2})"},
      {R"({"y":2,"x":1,"z":3,"m":4})", Geometry::point, R"({"x":1,"y":2,"z":3,"m":4})"},
      {R"({"x":1,"y":2})", Geometry::polygon, "null"},
      {R"({"x":1})", 0, R"({"x":null,"y":null})"},
      {R"({"x":1,"y":null})", 0, R"({"x":null,"y":null})"},
      {R"({"x":1,"y":"NaN"})", 0, R"({"x":null,"y":null})"},
      {R"({"x":1,"x":5,"y":2,"other":{"x":7,"rings":[1]}})", 0, R"({"x":1,"y":2})"},
      {R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})", 0, R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})"},
      {R"({"rings":[[[0,0],[0,1],[0,0]]]})", 0, R"({"rings":[[[0,0],[0,1],[0,0]]]})"},
      {R"({"rings":[[[0,0],[1,0]]]})", 0, R"({"rings":[[[0,0],[1,0],[1,0],[0,0]]]})"},
      {R"({"paths":[[[5,5]]]})", 0, R"({"paths":[[[5,5],[5,5]]]})"},
      {R"({"paths":[[[0,0],[1,1],[0,0]]]})", 0, R"({"paths":[[[0,0],[1,1],[0,0]]]})"},
      {R"({"hasM":true,"paths":[[[0,0,5],[1,1,6]]]})", 0, R"({"hasM":true,"paths":[[[0,0,5],[1,1,6]]]})"},
      {R"({"points":[[1,2,3,4]],"hasZ":true,"hasM":true})", 0, R"({"hasZ":true,"hasM":true,"points":[[1,2,3,4]]})"},
      {R"({"points":[[1,2],[3,4,5]]})", 0, R"({"points":[[1,2],[3,4]]})"},
      {R"({"hasZ":true,"points":[[1,2],[3,4,5]]})", 0, R"({"hasZ":true,"points":[[1,2,null],[3,4,5]]})"},
      {R"({"hasZ":true,"hasM":true,"points":[[1,2,3],[3,4,5,6,7,8]]})", 0,
       R"({"hasZ":true,"hasM":true,"points":[[1,2,3,null],[3,4,5,6]]})"},
      {R"({"hasZ":"true","hasZ":true,"points":[[1,2,3]]})", 0, R"({"points":[[1,2]]})"},
      {R"({"hasZ":{"a":[1]},"points":[[1,2,3]]})", 0, R"({"points":[[1,2]]})"},
      {R"({"paths":[]})", 0, R"({"paths":[]})"},
      {R"({"paths":[[]]})", 0, R"({"paths":[]})"},
      {R"({"paths":[[],[[1,2],[3,4]],[]]})", 0, R"({"paths":[[[1,2],[3,4]]]})"},
      {R"({"points":[]})", 0, R"({"points":[]})"},
      {R"({"xmin":0,"ymin":0,"xmax":1})", 0, R"({"xmin":null,"ymin":null,"xmax":null,"ymax":null})"},
      {R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1})", 0, R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1})"},
      {R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1,"zmin":2})", 0, R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1})"},
      {R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1,"mmax":2,"mmin":-2})", 0,
       R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1,"mmin":-2,"mmax":2})"},
      {R"({"xmin":0,"ymin":0,"xmax":1,"ymax":1})", Geometry::point, "null"},
      // Members the requested type does not use are stepped over.
      {R"({"rings":[[[0,0],[0,1],[1,1]]],"paths":[[[0,0],[1,1]]]})", Geometry::polyline,
       R"({"paths":[[[0,0],[1,1]]]})"},
      {"{}", 0, "null"},
      {R"({"spatialReference":{"wkid":4326}})", 0, "null"},
      {R"({"x":1,"y":2,"spatialReference":null})", 0, R"({"x":1,"y":2})"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.geometry, json(read_json(c.text, c.type))) << c.text;
    // The second route runs on the same row, so a rule handled in one source alone fails here.
    EXPECT_EQ(c.geometry, json(read_document(c.text, c.type))) << c.text << " (document)";
  }
}

TEST(Operator_import_from_JSON, text_stops_at_the_object) {
  // Reading ends at the closing brace, so the invalid text behind it raises no error.
  EXPECT_EQ(R"({"x":1,"y":2})", json(read_json(R"({"x":1,"y":2} trailing [ garbage)")));
  // Of two arrays the later one in the text wins (a document's members come
  // in its map's order instead).
  EXPECT_EQ(R"({"rings":[[[0,0],[0,1],[1,1],[0,0]]]})",
            json(read_json(R"({"paths":[[[0,0],[1,1]]],"rings":[[[0,0],[0,1],[1,1]]]})")));
  // Strings other than "NaN" are no numbers.
  EXPECT_EQ(R"({"x":null,"y":null})", json(read_json(R"({"x":"1","y":"2"})")));
}

// Text that is valid JSON but has the wrong structure gives invalid_argument, with a message
// naming the part that was being parsed. Broken syntax keeps the parser's own exception type.
TEST(Operator_import_from_JSON, errors) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The checks go level by level: the member must be an array, then each path, then each vertex,
  // and a vertex needs at least two elements. An object in place of the outer array therefore
  // fails differently from a number in place of a path or vertex.
  const std::vector<Case> cases = {
      {"[1]", "failed to import map geometry: start of object is expected"},
      {R"({"spatialReference":5})", "failed to parse spatial reference: object or null is expected"},
      {R"({"rings":{}})", "failed to parse multipath: array of array of vertices is expected"},
      {R"({"paths":[5]})", "failed to parse multipath: ring/path array is expected"},
      {R"({"paths":[[5]]})",
       "failed to parse multipath: array is expected, rings/paths vertices consist of arrays of cooridinates"},
      {R"({"paths":[[[0,0],[1]]]})", "failed to parse multipath: each vertex array has to have at least 2 elements"},
      {R"({"points":null})", "failed to parse multipoint: array of vertices is expected"},
      {R"({"points":[{}]})",
       "failed to parse multipoint: array is expected, multipoint vertices consist of arrays of cooridinates"},
      {R"({"points":[[1]]})", "failed to parse multipoint: each vertex array has to have at least 2 elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The full message is passed along because several of these rows differ in nothing else.
    expect_throw_with_message<std::invalid_argument>([&] { read_json(c.text); }, c.message);
  }
  // Syntax errors are the parser's, passed through.
  EXPECT_THROW(read_json(R"({"x":1,)"), std::shared_ptr<Common::JSON_exception>);
  // A bare number is refused by the parser itself, unlike [1] above, which parses and is then
  // refused by the reader.
  EXPECT_THROW(read_json("5"), std::shared_ptr<Common::JSON_exception>);
  // A nested container inside a vertex is one value; it does not derail the
  // vertex that holds it.
  EXPECT_EQ(R"({"points":[[null,2]]})", json(read_json(R"({"points":[[[7,[8]],2]]})")));
  // Through the document, only numbers are numbers.
  EXPECT_THROW(read_document(R"({"points":[["1",2]]})"), std::shared_ptr<Common::JSON_exception>);
}

TEST(Operator_import_from_JSON, geometry_alone_from_an_iterator) {
  // The value 7 would be an error if the spatial reference were read, as the 5 in the errors test
  // shows. This entry point steps over the member and still finds the point.
  Common::JSON_parser parser{std::string(R"({"spatialReference":7,"x":1,"y":2})")};
  // The caller has to move the iterator onto the opening brace first; import_geometry starts from
  // the current token.
  parser.next_token();
  const auto point = Json_reader::local()->import_geometry(0, static_cast<Geometry::Geometry_type>(0), parser, nullptr);
  EXPECT_EQ(R"({"x":1,"y":2})", json(point));
  // The iterator is left on the closing brace of the object it read, so a caller can continue with
  // whatever follows it.
  EXPECT_EQ(Common::JSON_iterator::end_object, parser.current_token());

  Common::JSON_parser array{std::string("[]")};
  array.next_token();
  // An iterator standing on an array is refused, with a message that speaks of a geometry where
  // the map entry point speaks of a map geometry.
  expect_throw_with_message<std::invalid_argument>(
      [&] { Json_reader::local()->import_geometry(0, static_cast<Geometry::Geometry_type>(0), array, nullptr); },
      "failed to import geometry: start of object is expected");
  // The overload for a document object takes it directly, with no iterator for the caller to
  // position.
  const Common::JSON_object object(R"({"x":3,"y":4})");
  EXPECT_EQ(R"({"x":3,"y":4})",
            json(Json_reader::local()->import_geometry(0, static_cast<Geometry::Geometry_type>(0), object, nullptr)));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
