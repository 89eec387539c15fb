// The message processors without drawing: creation and its failures, the
// message-type files, initialization against the map, the actions with
// their failures, the identifier maps, the spatial reference of a message,
// the layers of a type, the host callbacks and the message of a graphic.
#include "military/processing/military_message_processor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/runtime_environment.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "military/symbols/dictionary_renderer.h"
#include "platform/log/android_log.h"
#include "tests/military/log_checked_test.h"
#include "tests/military/processing/message_processor_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Military_test::message;
using Type = Message_processor::Processor_type;

// The code and message of the processor failure f throws; code 0 and the
// message for another Common::Exception, -1 when nothing is thrown.
template <class F>
std::pair<int, std::string> failure_of(F&& f) {
  // Common::Exception is thrown and caught as a shared pointer. A handler for
  // shared_ptr<Common::Exception> does not catch a shared_ptr to a derived class, since handlers
  // make no such conversion; an exception of that kind leaves this function.
  try {
    f();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return {e->code(), e->what()};
  }
  // No processor code in these tests is negative, so -1 in a table stands for a call that must
  // succeed.
  return {-1, std::string()};
}

// make() hands over the two callbacks as they are at the time of the call, so a test that wants a
// host must set them before it makes its processor. Left null, the processor adds layers and
// graphics itself.
class Message_processor_test : public Military_test::Log_checked_test {
 protected:
  std::shared_ptr<Message_processor> make(const std::string& folder = Military_test::standard_symbol_set(),
                                          double scale = 1.0) {
    return Message_processor::create(Type::mil2525c, add_callback_, update_callback_, bound_.group, folder, scale);
  }
  // Null has two causes here: no layer of that name, or one that is not a Graphics_layer. Tests
  // that go on to use the result check it with ASSERT_NE first where its absence is a likely
  // failure.
  std::shared_ptr<Graphics_layer> layer(const std::string& name) const {
    return std::dynamic_pointer_cast<Graphics_layer>(bound_.group->get_layer_by_name(name));
  }
  // The names come in the group's own order, index 0 first, so comparing the whole vector checks
  // the stacking as well as the presence of the layers.
  std::vector<std::string> layer_names() const {
    std::vector<std::string> names;
    for (const auto& child : bound_.group->get_layers()) names.push_back(child->name());
    return names;
  }
  // The casts are to references, so a geometry that is not a point throws std::bad_cast and fails
  // the test instead of yielding a wrong coordinate.
  static Geometry::Point_2D point_of(const std::shared_ptr<Graphic>& graphic) {
    return dynamic_cast<const Geometry::Point&>(*graphic->geometry()).get_xy();
  }
  static Geometry::Point_2D point_of(const Graphics_layer& layer, int id) {
    return dynamic_cast<const Geometry::Point&>(*layer.get_geometry(id)).get_xy();
  }
  // Inserts a point message of the type.
  static Property_set point(const std::string& id, double x, double y, const std::string& type = "spotrep",
                            const std::string& sic = "SFGPUCI--------") {
    // std::to_string writes six decimals, so 10 and 20 give "10.000000,20.000000". No spatial
    // reference is set, so the processor's default applies unless the test adds one.
    return message({{"_ID", id},
                    {"_Action", "update"},
                    {"_Type", type},
                    {"SIC", sic},
                    {"_Control_Points", std::to_string(x) + "," + std::to_string(y)}});
  }

  // Control points of an area near ±1e308, finite but beyond the range the
  // geometry engine computes with (the ring of a fuzzer's input).
  static constexpr const char* far_ring_ = "200,0;-1,1000;0,-1e308;1e308,88;-1e308,0";

  Military_test::Bound_group bound_;
  std::shared_ptr<Message_processor::Add_graphics_layer_request_callback> add_callback_;
  std::shared_ptr<Message_processor::Update_graphic_request_callback> update_callback_;
};

TEST_F(Message_processor_test, creation_and_its_failures) {
  // A type without a processor gives null and no exception, whether it is a named one or a value
  // outside the enumeration. The empty path does not matter here, though it can be a failure for
  // mil2525c.
  EXPECT_EQ(Message_processor::create(Type::simple, nullptr, nullptr, bound_.group, "", 1.0), nullptr);
  EXPECT_EQ(Message_processor::create(Type(7), nullptr, nullptr, bound_.group, "", 1.0), nullptr);

  const std::string folder = Military_test::standard_symbol_set();
  // NaN compares false with both bounds, so a check written as "below 0.1 or above 10" would let
  // it pass. The table expects it to be refused like 0.05 and 10.5.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The last two rows pin the range as inclusive: 0.1 and 10.0 are accepted, with code -1 for
  // nothing thrown.
  const struct {
    std::shared_ptr<Group_layer> group;
    std::string path;
    double scale;
    int code;
    std::string message;
  } cases[] = {
      {nullptr, folder, 1.0, 2001, "Group_layer is NULL"},
      {bound_.group, folder, 0.05, 2006, "Global scale factor value out of range"},
      {bound_.group, folder, 10.5, 2006, "Global scale factor value out of range"},
      {bound_.group, folder, nan, 2006, "Global scale factor value out of range"},
      {bound_.group, "/nonexistent/symbols", 1.0, 2003, "Bad Military resource path: /nonexistent/symbols"},
      {bound_.group, folder, 0.1, -1, ""},
      {bound_.group, folder, 10.0, -1, ""},
  };
  for (const auto& c : cases) {
    // This calls create directly because make() always passes the fixture's group, and the first
    // row needs a null one.
    const auto failure = failure_of([&] { Message_processor::create(Type::mil2525c, nullptr, nullptr, c.group, c.path, c.scale); });
    EXPECT_EQ(failure.first, c.code) << c.path << " " << c.scale;
    EXPECT_EQ(failure.second, c.message);
  }

  // A folder without the standard's dictionary file, or whose file is
  // damaged: the message says which file, and why.
  Military_test::Dictionary_content damaged = Military_test::coloured_dictionary();
  // Dropping the table leaves a file that SQLite still opens, so the failure comes from the first
  // query for SymbolInfo and not from opening the file. That is why the reason ends in "no such
  // table".
  damaged.layout_changes = {"DROP TABLE SymbolInfo"};
  const std::string damaged_folder = Military_test::write_symbol_set({}, damaged);
  const struct {
    std::string folder, reason;
  } refused[] = {
      {folder + "/messagetypes", "Could not find or open Sqlite database " + folder + "/messagetypes/mil2525c.dat"},
      {damaged_folder, "Sqlite database " + damaged_folder +
                           "/mil2525c.dat is damaged or not a symbol dictionary: no such table: SymbolInfo"},
  };
  for (const auto& c : refused) {
    // The capture is made before the failing creation and lives for one pass of the loop, so it
    // spans the creation and the check.
    Platform::Android_log_capture log;
    // Both folders exist, so they get past the path check with its code 2003 and fail later, at
    // the dictionary, with 2004.
    const auto failure = failure_of([&] { make(c.folder); });
    EXPECT_EQ(failure, std::make_pair(2004, "Failed to create_ military symbol dictionary: " + c.reason));
  }
  // No path, and no default folder of the standard.
  if (Common::Runtime_environment::query_instance()->mil2525c_default_path().empty()) {
    // Where the runtime environment does have a default folder, an empty path need not fail, so
    // the check runs just when there is none. The text is left unchecked.
    EXPECT_EQ(failure_of([&] { make(""); }).first, 2002);
  }
}

TEST_F(Message_processor_test, message_type_files) {
  const std::string folder = Military_test::write_symbol_set({
      {"lower.json", Military_test::message_type_json("A", "As")},
      {"UPPER.JSON", Military_test::message_type_json("B", "Bs")},
      {"backup.json.bak", Military_test::message_type_json("C", "Cs")},
      {"text.txt", Military_test::message_type_json("D", "Ds")},
      {"folder.json", "/"},
      // Fields of nested values are not the file's; a null type is empty.
      {"nested.json", R"({"extra":{"type":"X"},"list":[{"type":"Y"}],"type":"F","layerName":"Fs","renderer":[1, 2]})"},
      {"unnamed.json", R"({"type":null,"layerName":"Nameless"})"},
  });
  // The load happens at creation: the types can be asked for before any message and before any
  // layer exists.
  auto processor = make(folder);
  std::vector<std::string> types;
  processor->get_message_types(types);
  // The list is sorted, so the empty type of unnamed.json comes first. "UPPER.JSON" counts, as the
  // extension ignores case; C and D are absent because their names end in .bak and .txt, and X and
  // Y because they stand inside nested values.
  EXPECT_EQ(types, (std::vector<std::string>{"", "A", "B", "F"}));

  // A renderer that is no object makes no renderer; the layer is still made.
  processor->process_message(point("f", 1, 2, "F"));
  ASSERT_NE(layer("Fs"), nullptr);
  // The array in "renderer" is skipped over without upsetting the fields around it: the type and
  // the layer name of the same file were both read.
  EXPECT_EQ(layer("Fs")->renderer(), nullptr);

  // A file cut inside its object ends the load with the parser's syntax
  // error, which the creation passes on.
  const std::string cut = Military_test::write_symbol_set(
      {{"cut.json", R"({"layerName":"Cut","renderer":{"type":"dictionary","field":"SIC"},"type":"cut")"}});
  // The three fields are complete before the cut and just the closing brace is absent, yet the
  // file is refused. EXPECT_THROW names the exact pointer type because failure_of would not catch
  // a shared_ptr to JSON_exception.
  EXPECT_THROW(make(cut), std::shared_ptr<Common::JSON_exception>);
}

TEST_F(Message_processor_test, usable_only_while_bound_to_a_map) {
  auto unbound = Group_layer_2D::create(nullptr);
  // Creation succeeds with a group that has no map yet; the binding is checked when the processor
  // is used.
  auto processor = Message_processor::create(Type::mil2525c, nullptr, nullptr, unbound,
                                             Military_test::standard_symbol_set(), 1.0);
  // A message with action None does nothing, so its outcome depends on the binding alone: it
  // throws while unbound and returns false once bound.
  const auto none = message({{"_Action", "None"}});
  EXPECT_EQ(failure_of([&] { processor->process_message(none); }),
            std::make_pair(1001, std::string("Group layer is not bound to map, or map not initialized")));
  Property_set out;
  EXPECT_EQ(failure_of([&] { processor->create_message_from(3, out); }).first, 1001);
  EXPECT_EQ(processor->get_default_spatial_reference(), nullptr);

  bound_.map->add_layer(unbound);
  // False here means nothing was done, not a failure. The same processor becomes usable after the
  // group joins the map, without being made again.
  EXPECT_FALSE(processor->process_message(none));
  const auto reference = processor->get_default_spatial_reference();
  ASSERT_NE(reference, nullptr);
  // The default was null before the binding; it is now the map's own reference, Web Mercator.
  EXPECT_EQ(reference->get_ID(), 3857);

  bound_.map->remove_layer(1);
  // The binding is tested again for each message: an earlier success does not keep the processor
  // usable after its group has left the map.
  EXPECT_EQ(failure_of([&] { processor->process_message(none); }).first, 1001);
}

TEST_F(Message_processor_test, failing_messages_change_nothing) {
  // One processor serves the whole table, so anything a refused message left behind would still be
  // there for the checks on layers and identifiers further down.
  auto processor = make();
  const struct {
    Property_set message;
    int code;
    std::string text;
  } cases[] = {
      {message({{"_ID", "a"}, {"_Type", "spotrep"}}), 1002, "Missing _Action property"},
      {message({{"_ID", "a"}, {"_Action", "delete"}}), 1003, "Invalid _Action property"},
      {message({{"_ID", "a"}, {"_Action", "unselect"}}), 1003, "Invalid _Action property"},
      {message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "Spotrep"}}), 1005, "Invalid _Type property"},
      {message({{"_ID", "a"}, {"_Action", "update"}, {"_Control_Points", "1,2"}}), 1004,
       "_Type property is required for update _Action"},
      {message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"}, {"_Control_Points", "1,2"}, {"_WKID", "abc"},
                {"_WKT", "GEOGCS"}}),
       1007, "Invalid spatial reference"},
      {message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"}, {"_Control_Points", "1,2"}, {"_WKID", "999999"}}),
       1007, "Invalid spatial reference"},
      {message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"}, {"_Control_Points", "1,2"},
                {"_WKT", "no such text"}}),
       1007, "Invalid spatial reference"},
  };
  // The rows also pin spellings: "unselect" is refused because the action is "un-select", and
  // "Spotrep" because types, unlike actions, are matched with their case. Without a _Type, an
  // update fails when its identifier is not yet known.
  for (const auto& c : cases) EXPECT_EQ(failure_of([&] { processor->process_message(c.message); }), std::make_pair(c.code, c.text));

  // Reserved properties of another kind than text.
  for (const char* name : {"_ID", "_Action", "_Type", "SIC", "_Control_Points"}) {
    // The message starts out valid and has one property replaced by a number, so the kind of that
    // property is the one thing that can fail. _WKID is not in the list because numbers are
    // accepted there.
    auto m = point("a", 1, 2);
    m.set_property(name, Variant(12));
    EXPECT_EQ(failure_of([&] { processor->process_message(m); }), std::make_pair(0, std::string("Value is not a string")))
        << name;
  }
  // No layer was made either, although some of the messages named a valid type and failed later,
  // on their spatial reference.
  EXPECT_EQ(bound_.group->layer_count(), 0);
  int id = 0;
  EXPECT_FALSE(processor->get_graphic_id("a", id));

  // Control points that make nothing: no graphic, no error.
  EXPECT_FALSE(processor->process_message(message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"}})));
  // "nan" does not make a usable coordinate. The result is the same as for a message without
  // control points: false and no exception.
  EXPECT_FALSE(processor->process_message(
      message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"}, {"_Control_Points", "nan,1"}})));
  // Finite but beyond what the geometry engine computes with: an area whose
  // simplify failed as an internal error.
  EXPECT_FALSE(processor->process_message(message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"},
                                                    {"SIC", "GFGPGAA--------"}, {"_Control_Points", far_ring_}})));
  // The identifier must not be recorded when no graphic was made, or lookups would lead to a
  // graphic that does not exist.
  EXPECT_FALSE(processor->get_graphic_id("a", id));
}

TEST_F(Message_processor_test, identifier_maps) {
  auto processor = make();
  // Actions ignore case; identifiers do not; property names do.
  EXPECT_TRUE(processor->process_message(message(
      {{"_id", "a"}, {"_ACTION", "UPDATE"}, {"_type", "spotrep"}, {"sic", "SFGPUCI--------"}, {"_Control_Points", "1,2"}})));
  EXPECT_TRUE(processor->process_message(point("A", 3, 4)));
  // none starts at 0 so that the -1 expected after the failed lookup proves that get_graphic_id
  // writes its output on failure too. The "stale" text below does the same for get_message_id,
  // which empties it.
  int a = -1, upper_a = -1, none = 0;
  ASSERT_TRUE(processor->get_graphic_id("a", a));
  ASSERT_TRUE(processor->get_graphic_id("A", upper_a));
  EXPECT_NE(a, upper_a);
  EXPECT_FALSE(processor->get_graphic_id("b", none));
  EXPECT_EQ(none, -1);
  std::string message_id = "stale";
  EXPECT_TRUE(processor->get_message_id(upper_a, message_id));
  EXPECT_EQ(message_id, "A");
  // Three graphics at most are made here, so an id 100 higher belongs to none of them.
  EXPECT_FALSE(processor->get_message_id(upper_a + 100, message_id));
  EXPECT_EQ(message_id, "");

  // The graphic carries the message's properties but the action, and not
  // the control points the geometry gives back.
  const auto graphic = processor->get_graphic("a");
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(graphic->get_attribute("_id").value_as_string(), "a");
  EXPECT_EQ(graphic->get_attribute("sic").value_as_string(), "SFGPUCI--------");
  EXPECT_FALSE(graphic->has_attribute("_ACTION"));
  EXPECT_FALSE(graphic->has_attribute("_Control_Points"));
  EXPECT_EQ(processor->get_graphic("b"), nullptr);

  // An update without an id inserts a graphic no message reaches.
  auto anonymous = point("", 5, 6);
  EXPECT_TRUE(processor->process_message(anonymous));
  // The three are "a", "A" and the anonymous one. The last is in the layer, but the empty
  // identifier is not entered in the map, so a second message without an id would insert again.
  EXPECT_EQ(layer("Spot Reports")->graphics_count(), 3u);
  EXPECT_FALSE(processor->get_graphic_id("", none));

  Property_set untouched = message({{"kept", "1"}});
  // Asked by an unknown message identifier, create_message_from leaves the output as it was. The
  // overload that takes a graphic id empties it instead, as message_of_a_graphic shows.
  EXPECT_FALSE(processor->create_message_from("b", untouched));
  EXPECT_TRUE(untouched.exists("kept"));
}

TEST_F(Message_processor_test, spatial_reference_of_a_message) {
  auto processor = make();
  // The texts are taken from the library's own references, so the test does not depend on one
  // particular spelling of the well-known text.
  const std::string wgs84 = Geometry::Spatial_reference::create(4326)->get_text();
  const std::string mercator = Geometry::Spatial_reference::create(3857)->get_text();
  // The value is the sphere's radius times the angle in radians: 6378137 × 10 × π / 180.
  const double lon_10 = 1113194.9079327357;  // 10° east in Web Mercator
  // Each row reads the same point, 10,20. As degrees its x is projected to lon_10; in the map's
  // own reference it stays 10. A _WKID that is zero, negative or empty text gives way to _WKT, and
  // a fraction is cut off, so 4326.9 counts as 4326.
  const struct {
    std::vector<std::pair<std::string, Variant>> reference;
    double x;
  } cases[] = {
      {{{"_WKID", Variant(4326)}}, lon_10},
      {{{"_WKID", Variant("4326")}}, lon_10},
      {{{"_WKID", Variant(4326.9)}}, lon_10},
      {{{"_WKID", Variant(4326ull + (1ull << 32))}}, lon_10},  // the low 32 bits
      {{{"_WKID", Variant(0)}, {"_WKT", Variant(wgs84)}}, lon_10},
      {{{"_WKID", Variant(-5)}, {"_WKT", Variant(mercator)}}, 10},
      {{{"_WKID", Variant("")}, {"_WKT", Variant(wgs84)}}, lon_10},
      {{}, 10},  // the map's, the default
  };
  int n = 0;
  for (const auto& c : cases) {
    // A new identifier for each row makes each message an insert, so no row is affected by the
    // geometry of the one before. n is already raised here, hence the n - 1 in the check.
    auto m = point("m" + std::to_string(n++), 10, 20);
    for (const auto& property : c.reference) m.set_property(property.first, property.second);
    ASSERT_TRUE(processor->process_message(m));
    EXPECT_NEAR(point_of(processor->get_graphic("m" + std::to_string(n - 1))).x, c.x, 1e-6) << n;
  }
  // Without a default: geographic coordinates.
  processor->set_default_spatial_reference(nullptr);
  // Setting null does not bring back the map's reference: the same 10 is now read as degrees and
  // not as metres.
  ASSERT_TRUE(processor->process_message(point("plain", 10, 20)));
  EXPECT_NEAR(point_of(processor->get_graphic("plain")).x, lon_10, 1e-6);
}

TEST_F(Message_processor_test, updates) {
  auto processor = make();
  ASSERT_TRUE(processor->process_message(point("p", 10, 20)));
  int id = -1;
  ASSERT_TRUE(processor->get_graphic_id("p", id));
  // The layer is held from here on and read by graphic id, so the checks below also prove that
  // updates keep the graphic, its id and its layer.
  auto points = layer("Spot Reports");

  // New control points alone move the graphic.
  auto moved = message({{"_ID", "p"}, {"_Action", "update"}, {"_Control_Points", "30,40"}});
  EXPECT_TRUE(processor->process_message(moved));
  EXPECT_EQ(point_of(*points, id).x, 30);
  EXPECT_EQ(point_of(*points, id).y, 40);

  // Another symbol of the same control-geometry kind passes, with new attributes.
  EXPECT_TRUE(processor->process_message(
      message({{"_ID", "p"}, {"_Action", "update"}, {"SIC", "SHGPUCI--------"}, {"Speed", "12"}})));
  EXPECT_EQ(points->get_attribute(id, "SIC").value_as_string(), "SHGPUCI--------");
  EXPECT_EQ(points->get_attribute(id, "Speed").value_as_string(), "12");

  // A symbol of another kind, or another type, fails before anything changes.
  const auto incompatible = std::make_pair(1006, std::string("update is not compatible with existing graphic"));
  // The new identifier is that of a line while "p" is a point. Its control points would make a
  // valid line, so the refusal comes from the change of kind and not from the geometry.
  EXPECT_EQ(failure_of([&] {
              processor->process_message(message(
                  {{"_ID", "p"}, {"_Action", "update"}, {"SIC", "GFGPGLF--------"}, {"_Control_Points", "1,1;2,2"}}));
            }),
            incompatible);
  EXPECT_EQ(failure_of([&] {
              processor->process_message(message({{"_ID", "p"}, {"_Action", "update"}, {"_Type", "trackrep"}}));
            }),
            incompatible);
  // Control points that make nothing: false, attributes as they were.
  EXPECT_FALSE(processor->process_message(
      message({{"_ID", "p"}, {"_Action", "update"}, {"Speed", "99"}, {"_Control_Points", "inf,1"}})));
  // Speed is still 12 and not 99, so the geometry has to be made before any attribute is written;
  // the other order would leave the graphic half updated.
  EXPECT_EQ(points->get_attribute(id, "Speed").value_as_string(), "12");
  EXPECT_EQ(point_of(*points, id).x, 30);

  // A line gets its new geometry.
  ASSERT_TRUE(processor->process_message(message(
      {{"_ID", "l"}, {"_Action", "update"}, {"_Type", "spotrep"}, {"SIC", "GFGPGLF--------"}, {"_Control_Points", "0,0;10,10"}})));
  ASSERT_TRUE(processor->get_graphic_id("l", id));
  auto lines = layer("Spot Reports_Lines");
  ASSERT_NE(lines, nullptr);
  EXPECT_TRUE(lines->has_graphic(id));
  EXPECT_TRUE(processor->process_message(message({{"_ID", "l"}, {"_Action", "update"}, {"_Control_Points", "0,0;20,5"}})));
  const auto& line = dynamic_cast<const Geometry::Polyline&>(*lines->get_geometry(id));
  // The line ended at x 10 when inserted, so 20 can come only from the update.
  EXPECT_EQ(line.get_xy(line.get_point_count() - 1).x, 20);

  // An area updated with control points beyond the geometry engine's range
  // keeps its geometry.
  ASSERT_TRUE(processor->process_message(message({{"_ID", "a"}, {"_Action", "update"}, {"_Type", "spotrep"},
                                                   {"SIC", "GFGPGAA--------"}, {"_Control_Points", "0,0;10,0;10,10"}})));
  ASSERT_TRUE(processor->get_graphic_id("a", id));
  auto areas = layer("Spot Reports_Areas");
  ASSERT_NE(areas, nullptr);
  const auto before = areas->get_geometry(id);
  EXPECT_FALSE(processor->process_message(message({{"_ID", "a"}, {"_Action", "update"}, {"_Control_Points", far_ring_}})));
  // This compares the pointers, not the coordinates: the refused update must leave the very same
  // geometry object in place.
  EXPECT_EQ(areas->get_geometry(id), before);
}

TEST_F(Message_processor_test, remove_select_and_unselect) {
  auto processor = make();
  ASSERT_TRUE(processor->process_message(point("a", 1, 2)));
  ASSERT_TRUE(processor->process_message(point("b", 3, 4)));
  int a = -1, b = -1;
  processor->get_graphic_id("a", a);
  processor->get_graphic_id("b", b);
  auto points = layer("Spot Reports");

  EXPECT_TRUE(processor->process_message(message({{"_ID", "a"}, {"_Action", "select"}, {"_Type", "spotrep"}})));
  EXPECT_TRUE(processor->process_message(message({{"_ID", "b"}, {"_Action", "Select"}})));
  EXPECT_TRUE(points->is_graphic_selected(a));
  // Both are selected and b was selected last, so b is drawn above a. Un-selecting then puts a
  // back to draw index 0.
  EXPECT_GT(points->graphic_draw_index(b), points->graphic_draw_index(a));
  EXPECT_TRUE(processor->process_message(message({{"_ID", "a"}, {"_Action", "UN-SELECT"}})));
  EXPECT_FALSE(points->is_graphic_selected(a));
  EXPECT_EQ(points->graphic_draw_index(a), 0);
  // An unknown identifier returns false and does not throw, so a caller can tell it from a
  // malformed message.
  EXPECT_FALSE(processor->process_message(message({{"_ID", "zz"}, {"_Action", "select"}})));

  // Removing with another type finds no graphic but forgets the id.
  EXPECT_TRUE(processor->process_message(message({{"_ID", "a"}, {"_Action", "remove"}, {"_Type", "trackrep"}})));
  // The graphic stays in its layer while its identifier is gone, so no later message reaches it.
  // The second remove therefore returns false.
  EXPECT_TRUE(points->has_graphic(a));
  int id = 0;
  EXPECT_FALSE(processor->get_graphic_id("a", id));
  EXPECT_FALSE(processor->process_message(message({{"_ID", "a"}, {"_Action", "remove"}})));

  EXPECT_TRUE(processor->process_message(message({{"_ID", "b"}, {"_Action", "Remove"}})));
  EXPECT_FALSE(points->has_graphic(b));
  std::string message_id;
  // The map from graphic id to message identifier is cleared as well, not just the one in the
  // other direction.
  EXPECT_FALSE(processor->get_message_id(b, message_id));
}

TEST_F(Message_processor_test, layers_of_a_type) {
  // A host layer of points under everything the processor makes.
  auto host = Graphics_layer::create(nullptr);
  host->initialize(nullptr, nullptr, nullptr);
  host->set_name("Host points");
  // The expected orders below count this layer among the points, although the processor did not
  // make it: areas and lines go under it.
  host->set_geometry_type(Geometry_type::point);
  bound_.group->add_layer(host);
  const std::string folder = Military_test::write_symbol_set(
      {{"spotrep.json", Military_test::message_type_json("spotrep", "Spot Reports",
                                                         Military_test::dictionary_renderer_json(R"(,"symbolScaleFactor":2)"))},
       {"trackrep.json", Military_test::message_type_json("trackrep", "Tracks")}});
  // This scale multiplies the one in the file. The spotrep file gives 2, so its renderer ends at 2
  // × 1.5 = 3; the trackrep file gives none, which counts as 1 and leaves 1.5.
  auto processor = make(folder, 1.5);

  const auto line = [](const std::string& id, const std::string& type) {
    return message({{"_ID", id}, {"_Action", "update"}, {"_Type", type}, {"SIC", "GFGPGLF--------"}, {"_Control_Points", "0,0;10,10"}});
  };
  const auto area = [](const std::string& id, const std::string& type) {
    return message({{"_ID", id}, {"_Action", "update"}, {"_Type", type}, {"SIC", "GFGPGAA--------"},
                    {"_Control_Points", "0,0;10,0;10,10;0,10"}});
  };
  // The order of the messages is deliberate: the area comes first, when just the host's points are
  // there, then the line has to find its place between the two.
  ASSERT_TRUE(processor->process_message(area("a1", "spotrep")));
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Spot Reports_Areas", "Host points"}));
  ASSERT_TRUE(processor->process_message(line("l1", "spotrep")));
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Spot Reports_Areas", "Spot Reports_Lines", "Host points"}));
  ASSERT_TRUE(processor->process_message(point("p1", 1, 1)));
  ASSERT_TRUE(processor->process_message(area("a2", "trackrep")));
  // A new layer goes above those of its own kind, so Tracks_Areas follows Spot Reports_Areas and
  // still lies under the lines. Spot Reports goes above the host's points.
  EXPECT_EQ(layer_names(), (std::vector<std::string>{"Spot Reports_Areas", "Tracks_Areas", "Spot Reports_Lines",
                                                     "Host points", "Spot Reports"}));
  // A layer of another kind than graphics on top: a new line goes right under it.
  auto overlay = Group_layer_2D::create(nullptr);
  overlay->set_name("Overlay");
  bound_.group->add_layer(overlay);
  ASSERT_TRUE(processor->process_message(line("l2", "trackrep")));
  // Five layers stood at 0 to 4 and Overlay at 5. The new line layer takes 5 and pushes Overlay to
  // 6, so here it lies above the points and not beside the other lines at 2.
  EXPECT_EQ(layer_names()[5], "Tracks_Lines");
  EXPECT_EQ(layer_names()[6], "Overlay");

  const auto areas = layer("Spot Reports_Areas");
  EXPECT_EQ(areas->selection_color(), Cim_rasterizer::Color_RGBA(255, 0, 255, 255));
  EXPECT_EQ(areas->geometry_type(), Geometry_type::area);
  EXPECT_EQ(layer("Tracks_Lines")->geometry_type(), Geometry_type::line);
  // The type's renderer, drawing with the processor's dictionary, its symbol
  // scale the file's times the processor's.
  const auto* renderer = dynamic_cast<const Dictionary_renderer*>(areas->renderer().get());
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->value_attribute_field_name(), "SIC");
  EXPECT_NE(renderer->dictionary(), nullptr);
  EXPECT_DOUBLE_EQ(renderer->symbol_scale_factor(), 3.0);
  EXPECT_DOUBLE_EQ(dynamic_cast<const Dictionary_renderer&>(*layer("Tracks_Areas")->renderer()).symbol_scale_factor(), 1.5);
}

// The host's callbacks, recorded.
class Recording_host : public Message_processor::Add_graphics_layer_request_callback,
                       public Message_processor::Update_graphic_request_callback {
 public:
  explicit Recording_host(std::shared_ptr<Group_layer> group) : group_(std::move(group)) {}
  // The layer is added before this returns, because the processor looks for it by name right after
  // the request. The index is recorded but not followed: add_layer puts the layer at the end.
  void graphics_layer_add_request(const std::string& layer_name, int index, std::string renderer_json) override {
    layer_requests.emplace_back(layer_name, index, renderer_json);
    auto layer = Graphics_layer::create(nullptr);
    layer->initialize(nullptr, nullptr, nullptr);
    layer->set_name(rename.empty() ? layer_name : rename);
    group_->add_layer(layer);
  }
  // The request is recorded and not carried out, which lets the test see that the processor leaves
  // the change itself to the host.
  void update_graphic_request(int action, const std::shared_ptr<Graphics_layer>& layer, int first,
                              int second) override {
    updates.push_back({action, layer->name(), first, second});
  }
  // Unlike the updates, an insert has to be carried out here: the id returned is the one the
  // processor enters for the message's identifier.
  int add_graphic_request(const std::shared_ptr<Graphics_layer>& layer, const std::shared_ptr<Graphic>& graphic) override {
    return layer->add_graphic(graphic);
  }

  std::vector<std::tuple<std::string, int, std::string>> layer_requests;
  std::vector<std::tuple<int, std::string, int, int>> updates;
  // Empty means the requested name is used; a test sets it to play a host that does not do as
  // asked.
  std::string rename;

 private:
  std::shared_ptr<Group_layer> group_;
};

TEST_F(Message_processor_test, host_callbacks) {
  auto host = std::make_shared<Recording_host>(bound_.group);
  // One object serves as both callbacks, and it has to be in place before make(), which passes
  // them on at creation.
  add_callback_ = host;
  update_callback_ = host;
  auto processor = make();
  ASSERT_TRUE(processor->process_message(point("a", 1, 2)));
  ASSERT_EQ(host->layer_requests.size(), 1u);
  // The index is 0 because the group is still empty, and the renderer text arrives exactly as it
  // stands in the message-type file.
  EXPECT_EQ(host->layer_requests[0],
            std::make_tuple(std::string("Spot Reports"), 0, Military_test::dictionary_renderer_json()));
  int id = -1;
  ASSERT_TRUE(processor->get_graphic_id("a", id));
  EXPECT_TRUE(layer("Spot Reports")->has_graphic(id));
  // The processor gives a host layer without renderer the type's.
  EXPECT_NE(layer("Spot Reports")->renderer(), nullptr);

  processor->process_message(message({{"_ID", "a"}, {"_Action", "update"}, {"_Control_Points", "5,5"}}));
  processor->process_message(message({{"_ID", "a"}, {"_Action", "select"}}));
  processor->process_message(message({{"_ID", "a"}, {"_Action", "un-select"}}));
  processor->process_message(message({{"_ID", "a"}, {"_Action", "remove"}}));
  using Update = std::tuple<int, std::string, int, int>;
  // The action is 1 for an update, 2 for a remove, 3 for a select and 4 for an un-select. An
  // update passes the graphic id first with 0 after it; the others pass -1 and then the id. The
  // insert is not listed, as it went through add_graphic_request.
  EXPECT_EQ(host->updates, (std::vector<Update>{{1, "Spot Reports", id, 0},
                                                {3, "Spot Reports", -1, id},
                                                {4, "Spot Reports", -1, id},
                                                {2, "Spot Reports", -1, id}}));
  EXPECT_TRUE(layer("Spot Reports")->has_graphic(id));  // the host's to remove

  // A host that adds a layer of another name.
  host->rename = "Elsewhere";
  // The message needs a type that has no layer yet: for spotrep the layer would be found and the
  // host not asked again.
  EXPECT_EQ(failure_of([&] { processor->process_message(point("t", 1, 2, "trackrep")); }),
            std::make_pair(1001, std::string("Graphics layer not created by client.")));
}

TEST_F(Message_processor_test, message_of_a_graphic) {
  auto processor = make();
  auto m = point("a", 10, 20);
  m.set_property("_WKID", Variant(4326));
  m.set_property("Speed", Variant(12.5));
  ASSERT_TRUE(processor->process_message(m));
  int id = -1;
  ASSERT_TRUE(processor->get_graphic_id("a", id));

  // The property left over shows that a successful call replaces the contents of the output and
  // does not add to them.
  Property_set out = message({{"left over", "1"}});
  ASSERT_TRUE(processor->create_message_from("a", out));
  EXPECT_FALSE(out.exists("left over"));
  // The action is None, so the message does nothing if sent back as it is; the test sets "update"
  // before it processes the copy.
  EXPECT_EQ(out.property("_Action").value_as_string(), "None");
  EXPECT_EQ(out.property("_ID").value_as_string(), "a");
  EXPECT_EQ(out.property("_Type").value_as_string(), "spotrep");
  EXPECT_EQ(out.property("Speed").value_as_number<double>(), 12.5);
  // The graphic is held in the map's reference, at x 1113194.9, and is converted back to the
  // message's own 4326, here with five decimals.
  EXPECT_EQ(out.property("_Control_Points").value_as_string(), "10.00000,20.00000");
  // The message made again is the same graphic.
  auto again = Property_set(out);
  again.set_property("_Action", Variant("update"));
  EXPECT_TRUE(processor->process_message(again));
  // This holds only if the made message still carries its _WKID. Without it the 10 would be read
  // in the map's reference and the graphic would move to x 10.
  EXPECT_NEAR(point_of(processor->get_graphic("a")).x, 1113194.9079327357, 1e-6);

  EXPECT_FALSE(processor->create_message_from(id + 1000, out));
  // With an unknown graphic id the output is emptied, so the properties of the earlier message do
  // not remain in it.
  EXPECT_EQ(out.count(), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
