// Graphics_layer operations on one graphic by identifier: the failure for an
// unknown identifier, the queries, which changes announce and which mark the
// layer changed, and on a real map drawn on headless Mesa GL which changes
// rebuild the graphic and what then reaches the frame (visibility, draw
// order, selection with and without a selection symbol, symbol, geometry,
// attributes read by the renderer, time fields).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/renderers/unique_value_renderer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_test::box;
using Graphics_test::Color;
using Graphics_test::Fill_test_symbol;
using Graphics_test::graphic;
using Graphics_test::k_blue;
using Graphics_test::k_green;
using Graphics_test::k_red;
using Graphics_test::make_layer;
using Graphics_test::not_white;
using Graphics_test::Recording_callback;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Calls = std::vector<std::pair<std::string, std::vector<int>>>;

// Returns the concrete test symbol instead of a plain symbol pointer, so a test can keep it and
// later read its builds and refreshes counters. Two graphics given the same pointer add to the
// same counters.
std::shared_ptr<Fill_test_symbol> fill(const Color& color) { return std::make_shared<Fill_test_symbol>(color); }

// Clears the changed flag the way a frame does.
void take_changed(Graphics_layer& layer) {
  // Nothing reads the properties afterwards. The call is made for its effect on the changed flag,
  // so that a later changed() reports what happened after this point and not the setup before it.
  std::shared_ptr<Drawable::Render_properties> properties;
  layer.prepare(properties, nullptr, nullptr);
}

// Runs a table of by-identifier calls against an identifier the layer does not hold. Each must
// fail with the same exception, and afterwards the layer must have announced nothing, be unmarked
// and still hold its one graphic.
TEST(Graphics_layer_operations, an_unknown_identifier_throws_and_changes_nothing) {
  using Call = std::function<void(Graphics_layer&, int)>;
  // A row pairs a name for the failure trace with a call that discards its result. A new operation
  // that takes an identifier needs a row here, or its failure path stays untested by this table.
  const std::vector<std::pair<const char*, Call>> calls = {
      {"graphic", [](Graphics_layer& l, int id) { l.graphic(id); }},
      {"is_graphic_visible", [](Graphics_layer& l, int id) { l.is_graphic_visible(id); }},
      {"set_graphic_visibility", [](Graphics_layer& l, int id) { l.set_graphic_visibility(id, false); }},
      {"graphic_draw_index", [](Graphics_layer& l, int id) { l.graphic_draw_index(id); }},
      {"set_graphic_draw_index", [](Graphics_layer& l, int id) { l.set_graphic_draw_index(id, 4); }},
      {"is_graphic_selected", [](Graphics_layer& l, int id) { l.is_graphic_selected(id); }},
      {"select_graphic", [](Graphics_layer& l, int id) { l.select_graphic(id, true); }},
      {"get_attribute", [](Graphics_layer& l, int id) { l.get_attribute(id, "a"); }},
      {"set_attribute",
       [](Graphics_layer& l, int id) { l.set_attribute(id, "a", Variant(1), Graphics_container::symbology_may_change); }},
      {"get_attributes", [](Graphics_layer& l, int id) { l.get_attributes(id); }},
      {"set_attributes",
       [](Graphics_layer& l, int id) { l.set_attributes(id, {}, Graphics_container::symbology_may_change, false); }},
      {"has_attribute", [](Graphics_layer& l, int id) { l.has_attribute(id, "a"); }},
      {"remove_attribute", [](Graphics_layer& l, int id) { l.remove_attribute(id, "a"); }},
      {"remove_attributes", [](Graphics_layer& l, int id) { l.remove_attributes(id, {"a"}); }},
      {"symbol_type", [](Graphics_layer& l, int id) { l.symbol_type(id); }},
      {"query_symbol", [](Graphics_layer& l, int id) { l.query_symbol(id); }},
      {"set_symbol", [](Graphics_layer& l, int id) { l.set_symbol(id, nullptr); }},
      {"geometry_type", [](Graphics_layer& l, int id) { l.geometry_type(id); }},
      {"get_geometry", [](Graphics_layer& l, int id) { l.get_geometry(id); }},
      {"set_geometry", [](Graphics_layer& l, int id) { l.set_geometry(id, nullptr); }},
      {"set_info_template", [](Graphics_layer& l, int id) { l.set_info_template(id, "n", "t"); }},
      {"info_template", [](Graphics_layer& l, int id) { l.info_template(id); }},
      {"info_template_name", [](Graphics_layer& l, int id) { l.info_template_name(id); }},
      {"info_template_string", [](Graphics_layer& l, int id) { l.info_template_string(id); }},
      {"graphic_intersects_time_extent",
       [](Graphics_layer& l, int id) { l.graphic_intersects_time_extent(id, Time_extent{}); }},
      {"move_graphic", [](Graphics_layer& l, int id) { l.move_graphic(id, 1, 2); }},
      {"rotate_graphic", [](Graphics_layer& l, int id) { l.rotate_graphic(id, 30); }},
      {"get_graphic_rotation", [](Graphics_layer& l, int id) { l.get_graphic_rotation(id); }},
      {"scale_graphic", [](Graphics_layer& l, int id) { l.scale_graphic(id, 2); }},
      {"set_graphic_alpha", [](Graphics_layer& l, int id) { l.set_graphic_alpha(id, 9); }},
      {"set_graphic_alpha_delta", [](Graphics_layer& l, int id) { l.set_graphic_alpha_delta(id, -9); }},
      {"transform_graphic", [](Graphics_layer& l, int id) { l.transform_graphic(id, Transform_info()); }},
      {"set_graphic_symbol_offset",
       [](Graphics_layer& l, int id) { l.set_graphic_symbol_offset(id, Geometry::Point_2D(1, 1)); }},
      {"get_graphic_symbol_offset", [](Graphics_layer& l, int id) { l.get_graphic_symbol_offset(id); }},
      {"set_graphic_symbol_text", [](Graphics_layer& l, int id) { l.set_graphic_symbol_text(id, "x"); }},
  };
  auto layer = make_layer();
  const int id = layer->add_graphic(graphic(fill(Color(255, 0, 0, 255)), box(0, 0, 1, 1)));
  // Registered after the graphic is added, so the recorded calls can come only from the table. For
  // the same reason the changed flag is cleared last, just before the loop.
  auto callback = std::make_shared<Recording_callback>();
  layer->add_content_changed_callback(callback);
  take_changed(*layer);
  for (const auto& call : calls) {
    SCOPED_TRACE(call.first);
    try {
      // The layer holds a single graphic, so any identifier other than its own is unknown; adding
      // 1000 gives one without relying on how identifiers are numbered.
      call.second(*layer, id + 1000);
      // Reached only when the call returns normally. It records the failure without leaving the
      // test, so the remaining rows still run.
      ADD_FAILURE() << "no exception";
    } catch (const std::shared_ptr<Common::Exception>& e) {
      // The exception is thrown as a shared pointer, so the handler has to name that pointer type.
      // A handler for Common::Exception itself would not match, and anything else thrown here
      // leaves the loop and fails the test.
      EXPECT_STREQ(e->what(), "Invalid graphic ID!");
      // The expected origin is the full signature of the private lookup, not of the operation
      // called, so each row has to fail inside that one lookup. Renaming it, moving its class or
      // changing its signature changes this text.
      EXPECT_STREQ(e->where(),
                   "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic> "
                   "Kaldo_pelltide::Map_renderer::Graphics_layer::get_graphic_by_id_(int) const");
      EXPECT_EQ(e->code(), 0);
    }
  }
  // Checked once after the whole table: a single row that announced or marked something before
  // failing its lookup would show here.
  EXPECT_TRUE(callback->calls.empty());
  EXPECT_FALSE(layer->changed());
  // has_graphic is the query to use for an identifier that may be unknown, as it answers false
  // where the calls in the table throw.
  EXPECT_FALSE(layer->has_graphic(id + 1000));
  EXPECT_TRUE(layer->has_graphic(id));
  // The list form skips what it does not hold.
  layer->select_graphics({id + 1000, id}, true);
  // The unknown identifier stands first in the list, so this also shows that skipping it does not
  // end the loop before the held one is selected.
  EXPECT_EQ(layer->get_selected_graphic_ids(), std::vector<int>{id});
}

// Reads one fully set graphic and one empty graphic back through the layer, then checks that
// graphic() hands out an independent copy while get_geometry() and query_symbol() hand out the
// held objects.
TEST(Graphics_layer_operations, queries_read_the_held_graphic) {
  auto layer = make_layer();
  layer->set_start_time_field("t");
  layer->set_time_offset(10);
  auto symbol = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color(255, 0, 0, 255));
  auto point = std::make_shared<Geometry::Point>(3.0, 4.0);
  auto held = graphic(symbol, point);
  held->set_attribute("Name", Variant("a"));
  held->set_attribute("t", Variant(100));
  held->set_draw_index(6);
  const int id = layer->add_graphic(held);
  // A graphic with neither symbol nor geometry, for the answers that stand for none: symbol type
  // -1, a null symbol and geometry type 0, without an exception.
  const int bare = layer->add_graphic(Graphic_2D::create());

  EXPECT_TRUE(layer->is_graphic_visible(id));
  EXPECT_EQ(layer->graphic_draw_index(id), 6);
  EXPECT_FALSE(layer->is_graphic_selected(id));
  EXPECT_EQ(layer->get_attribute(id, "Name").value_as_string(), "a");
  // Attribute names are case-sensitive, and a missing attribute on a known graphic is not an
  // error: the result has the type of a default-constructed Variant. Callers that must tell the
  // cases apart use has_attribute.
  EXPECT_EQ(layer->get_attribute(id, "name").value_type(), Variant().value_type());
  EXPECT_TRUE(layer->has_attribute(id, "Name"));
  EXPECT_FALSE(layer->has_attribute(id, "name"));
  EXPECT_EQ(layer->get_attributes(id).size(), 2u);
  EXPECT_EQ(layer->symbol_type(id), static_cast<int>(Symbol_type::simple_marker_symbol));
  EXPECT_EQ(layer->symbol_type(bare), -1);
  EXPECT_EQ(layer->query_symbol(id), symbol);
  EXPECT_EQ(layer->query_symbol(bare), nullptr);
  EXPECT_EQ(layer->geometry_type(id), 0x201);
  EXPECT_EQ(layer->geometry_type(bare), 0);
  // Pointer equality: the caller gets the geometry the graphic holds, so a change made through
  // this pointer would reach the graphic.
  EXPECT_EQ(layer->get_geometry(id), point);

  layer->set_info_template(id, "n", "t");
  // The pair holds the template first and the name second, the reverse of the argument order of
  // set_info_template.
  EXPECT_EQ(layer->info_template(id), (std::pair<std::string, std::string>("t", "n")));
  EXPECT_EQ(layer->info_template_name(id), "n");
  EXPECT_EQ(layer->info_template_string(id), "t");

  // The layer's time field and offset: the graphic's instant is 110.
  struct Time_case {
    Time_extent extent;
    bool meets;
  };
  // The instant is attribute 100 plus offset 10. An extent starting exactly at 110 meets it, while
  // one ending at 109 or starting at 111 misses by one. The extent 0 to 109 contains the raw 100,
  // so it would wrongly match if the offset were ignored.
  for (const auto& c : {Time_case{{110, 200}, true}, Time_case{{0, 109}, false}, Time_case{{111, 200}, false}}) {
    EXPECT_EQ(layer->graphic_intersects_time_extent(id, c.extent), c.meets) << c.extent.start;
  }

  // A deep copy: changing it leaves the held graphic alone.
  const auto copy = layer->graphic(id);
  // Stops the test if the layer returned the held object itself, since the changes below would
  // then alter the graphic being compared.
  ASSERT_NE(copy, held);
  copy->set_attribute("Name", Variant("b"));
  copy->set_visible(false);
  // The geometry is cloned along with the graphic, so moving the copy's point cannot move the one
  // on the layer.
  EXPECT_NE(copy->geometry(), point);
  EXPECT_EQ(layer->get_attribute(id, "Name").value_as_string(), "a");
  EXPECT_TRUE(layer->is_graphic_visible(id));
}

// Which changes announce the graphic and which mark the layer changed at
// once, on an unbound layer (where rebuilds build nothing).
TEST(Graphics_layer_operations, announcements_and_changed_marks_follow_the_operation) {
  using Hint = Graphics_container::Symbology_hint;
  struct Case {
    const char* name;
    // Applied to a fresh layer and the identifier of its only graphic.
    std::function<void(Graphics_layer&, int)> change;
    // Whether the callback gets exactly one "updated" call carrying this identifier; when false,
    // it must get no call of any kind.
    bool announced;
    // The value of changed() straight after the operation, with no frame in between. It is
    // independent of the announcement: a visibility change only marks, an attribute change only
    // announces, and a move does both.
    bool marked;
  };
  const Hint unchanged = Graphics_container::symbology_unchanged;
  const Hint may_change = Graphics_container::symbology_may_change;
  // Setting a visibility, draw index or selection state that already holds does nothing, but the
  // attribute operations do not compare: an empty map or the removal of an absent name still
  // announces. The symbology hint makes no difference to the announcement.
  const std::vector<Case> cases = {
      {"visibility unchanged", [](Graphics_layer& l, int id) { l.set_graphic_visibility(id, true); }, false, false},
      {"visibility", [](Graphics_layer& l, int id) { l.set_graphic_visibility(id, false); }, false, true},
      {"draw index unchanged", [](Graphics_layer& l, int id) { l.set_graphic_draw_index(id, 0); }, false, false},
      {"draw index", [](Graphics_layer& l, int id) { l.set_graphic_draw_index(id, 3); }, false, true},
      {"select", [](Graphics_layer& l, int id) { l.select_graphic(id, true); }, false, true},
      {"deselect unselected", [](Graphics_layer& l, int id) { l.select_graphic(id, false); }, false, false},
      {"select list", [](Graphics_layer& l, int id) { l.select_graphics({id}, true); }, false, true},
      {"unselect all", [](Graphics_layer& l, int) { l.un_select_all_graphics(); }, false, true},
      {"attribute", [=](Graphics_layer& l, int id) { l.set_attribute(id, "a", Variant(2), may_change); }, true, false},
      {"attribute, symbology unchanged",
       [=](Graphics_layer& l, int id) { l.set_attribute(id, "a", Variant(2), unchanged); }, true, false},
      {"attributes, empty map", [=](Graphics_layer& l, int id) { l.set_attributes(id, {}, may_change, false); }, true,
       false},
      {"attributes replaced", [=](Graphics_layer& l, int id) { l.set_attributes(id, {}, may_change, true); }, true,
       false},
      {"remove absent attribute", [](Graphics_layer& l, int id) { l.remove_attribute(id, "zz"); }, true, false},
      {"remove attributes", [](Graphics_layer& l, int id) { l.remove_attributes(id, {"a", "zz"}); }, true, false},
      {"symbol", [](Graphics_layer& l, int id) { l.set_symbol(id, fill(Color(0, 0, 255, 255))); }, true, false},
      {"geometry", [](Graphics_layer& l, int id) { l.set_geometry(id, box(0, 0, 3, 3)); }, true, false},
      {"info template", [](Graphics_layer& l, int id) { l.set_info_template(id, "n", "t"); }, false, false},
      {"move", [](Graphics_layer& l, int id) { l.move_graphic(id, 20, 20); }, true, true},
      {"rotate", [](Graphics_layer& l, int id) { l.rotate_graphic(id, 20); }, true, false},
      {"scale", [](Graphics_layer& l, int id) { l.scale_graphic(id, 2); }, true, false},
      {"alpha", [](Graphics_layer& l, int id) { l.set_graphic_alpha(id, 9); }, false, false},
      {"alpha delta", [](Graphics_layer& l, int id) { l.set_graphic_alpha_delta(id, -9); }, false, false},
      {"transform", [](Graphics_layer& l, int id) { l.transform_graphic(id, Transform_info()); }, true, false},
      {"symbol offset of no marker",
       [](Graphics_layer& l, int id) { l.set_graphic_symbol_offset(id, Geometry::Point_2D(1, 1)); }, true, false},
      {"symbol text of no text symbol", [](Graphics_layer& l, int id) { l.set_graphic_symbol_text(id, "x"); },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new layer for each row keeps selection, attributes and flags of one case from leaking into
    // the next.
    auto layer = make_layer();
    auto held = graphic(fill(Color(255, 0, 0, 255)), box(0, 0, 1, 1));
    held->set_attribute("a", Variant(1));
    const int id = layer->add_graphic(held);
    // Clearing the selection marks the layer only if there is something to clear, so this row
    // needs a selected graphic. It is made before the callback is added and the flag cleared, so
    // the selecting itself is not counted.
    if (std::string(c.name) == "unselect all") layer->select_graphic(id, true);
    auto callback = std::make_shared<Recording_callback>();
    layer->add_content_changed_callback(callback);
    take_changed(*layer);
    c.change(*layer, id);
    // Compares the whole list of calls, so a second announcement for one operation fails just as a
    // missing one does.
    EXPECT_EQ(callback->calls, c.announced ? (Calls{{"updated", {id}}}) : Calls{});
    EXPECT_EQ(layer->changed(), c.marked);
  }
}

// The test keeps its own pointer to the added graphic and reads stored attributes from it
// directly, which works because the layer holds that same object and not a copy.
TEST(Graphics_layer_operations, attribute_changes_store_as_asked) {
  auto layer = make_layer();
  auto held = graphic(nullptr, box(0, 0, 1, 1));
  held->set_attribute("keep", Variant(1));
  held->set_attribute("gone", Variant(2));
  const int id = layer->add_graphic(held);
  // With the last argument false the entries are merged: "keep" goes from 1 to 4, "new" is added
  // and "gone" stays, which makes three.
  layer->set_attributes(id, {{"new", Variant(3)}, {"keep", Variant(4)}}, Graphics_container::symbology_may_change,
                        false);
  EXPECT_EQ(held->get_attributes().size(), 3u);
  EXPECT_EQ(held->get_attribute("keep").value_as_string(), "4");
  // A name that is not present is skipped, and the other names in the list are still removed.
  layer->remove_attributes(id, {"gone", "absent"});
  EXPECT_FALSE(layer->has_attribute(id, "gone"));
  // With the last argument true the old attributes are dropped first, so "new" and "keep" vanish
  // and one entry remains. The hint concerns drawing only; the values are stored even when it says
  // the symbology is unchanged.
  layer->set_attributes(id, {{"only", Variant(5)}}, Graphics_container::symbology_unchanged, true);
  EXPECT_EQ(held->get_attributes().size(), 1u);
  EXPECT_TRUE(layer->has_attribute(id, "only"));
}

// The draw-index bounds: one graphic takes the new index as both; a cached
// bound left by the old index is found again.
TEST(Graphics_layer_operations, a_new_draw_index_moves_the_bounds) {
  auto layer = make_layer();
  const int a = layer->add_graphic(graphic(nullptr, box(0, 0, 1, 1)));
  layer->set_graphic_draw_index(a, 5);
  EXPECT_EQ(layer->highest_draw_index_in_use(), 5);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), 5);
  const int b = layer->add_graphic(graphic(nullptr, box(0, 0, 1, 1)));
  // The second graphic comes in with draw index 0, below the first one's 5, so adding a graphic
  // must widen the bounds too.
  EXPECT_EQ(layer->lowest_draw_index_in_use(), 0);
  // Moves the graphic that alone held the highest bound from 5 to -3. The new highest has to be
  // found among the graphics that remain, here 0, and cannot be kept at the old 5.
  layer->set_graphic_draw_index(a, -3);
  EXPECT_EQ(layer->highest_draw_index_in_use(), 0);
  EXPECT_EQ(layer->lowest_draw_index_in_use(), -3);
  layer->set_graphic_draw_index(b, 9);
  EXPECT_EQ(layer->highest_draw_index_in_use(), 9);
  EXPECT_EQ(layer->graphic_draw_index(b), 9);
}

using Graphics_ops_GL = Graphics_test::Layer_GL;

// Visibility and draw order change the drawn sequences in place.
TEST_F(Graphics_ops_GL, visibility_and_draw_order_need_no_rebuild) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  auto blue = fill(Color(0, 0, 255, 255));
  // The two boxes overlap from x 24 to 40, so the pixel at 32, 24 shows whichever graphic is drawn
  // on top.
  const int a = layer->add_graphic(graphic(red, box(8, 8, 40, 40)));
  const int b = layer->add_graphic(graphic(blue, box(24, 8, 56, 40)));
  // Equal draw indices: the later one on top.
  layer->set_graphic_draw_index(b, 1);
  auto frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 32, 24, k_blue));
  layer->set_graphic_draw_index(a, 2);
  frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 32, 24, k_red));
  layer->set_graphic_visibility(a, false);
  frame = settle_and_draw();
  // With red hidden only blue's own box is left, starting at 24 and not at 8.
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{24, 8, 56, 40}));
  EXPECT_FALSE(layer->is_graphic_visible(a));
  layer->set_graphic_visibility(a, true);
  frame = settle_and_draw();
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{8, 8, 56, 40}));
  // Still the first build of each symbol after reordering, hiding and showing; a change that
  // rebuilt a graphic would raise one of these counts.
  EXPECT_EQ(red->builds.load(), 1);
  EXPECT_EQ(blue->builds.load(), 1);
}

// With a selection symbol, selecting and deselecting rebuild the graphic
// with the one or the other symbol; selecting twice rebuilds once. The list
// form without add_to_selection first empties the selection.
TEST_F(Graphics_ops_GL, a_selection_symbol_rebuilds_the_selected_graphic) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  auto green = fill(Color(0, 255, 0, 255));
  layer->set_selection_symbol(green);
  // Both graphics share the red symbol, so its counter adds up the builds of both: two after the
  // first frame.
  const int a = layer->add_graphic(graphic(red, box(8, 8, 24, 40)));
  const int b = layer->add_graphic(graphic(red, box(40, 8, 56, 40)));
  settle_and_draw();
  layer->select_graphic(a, true);
  layer->select_graphic(a, true);
  auto frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 16, 24, k_green));
  EXPECT_TRUE(Test_support::pixel_is(frame, 48, 24, k_red));
  EXPECT_EQ(green->builds.load(), 1);
  // query_symbol answers with the symbol the graphic is currently drawn with, so for a selected
  // graphic that is the selection symbol and not its own.
  EXPECT_EQ(layer->query_symbol(a), green);

  // Passing false deselects the first graphic before selecting the second, so both are rebuilt:
  // one back to red, the other to green.
  layer->select_graphics({b}, false);
  frame = settle_and_draw();
  EXPECT_TRUE(Test_support::pixel_is(frame, 16, 24, k_red));
  EXPECT_TRUE(Test_support::pixel_is(frame, 48, 24, k_green));
  EXPECT_EQ(layer->get_selected_graphic_ids(), std::vector<int>{b});

  // An empty list adds nothing when added to the selection, but clears it when it replaces the
  // selection, as the next call does.
  layer->select_graphics({}, true);
  EXPECT_EQ(layer->get_selected_graphic_ids(), std::vector<int>{b});
  layer->select_graphics({}, false);
  frame = settle_and_draw();
  EXPECT_TRUE(layer->get_selected_graphic_ids().empty());
  EXPECT_EQ(Test_support::coverage(frame, k_green), 0u);
  // Two builds when the graphics were added and one for each of the two deselections. Green has
  // one for each graphic selected; the repeated selection and the empty list added none.
  EXPECT_EQ(red->builds.load(), 2 + 2);
  EXPECT_EQ(green->builds.load(), 2);
}

// Without a selection symbol an area graphic shows its selection as a halo
// of refreshed line sequences, not a full rebuild.
TEST_F(Graphics_ops_GL, a_halo_selection_refreshes_instead_of_rebuilding) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  const int a = layer->add_graphic(graphic(red, box(8, 8, 24, 40)));
  settle_and_draw();
  layer->select_graphic(a, true);
  settle_and_draw();
  EXPECT_TRUE(layer->is_graphic_selected(a));
  // The count is still the one from the first frame, so selecting went through the refresh path,
  // once.
  EXPECT_EQ(red->builds.load(), 1);
  EXPECT_EQ(red->refreshes.load(), 1);
}

TEST_F(Graphics_ops_GL, symbol_and_geometry_changes_rebuild) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  auto blue = fill(Color(0, 0, 255, 255));
  const int a = layer->add_graphic(graphic(red, box(8, 8, 24, 40)));
  settle_and_draw();
  layer->set_symbol(a, blue);
  auto frame = settle_and_draw();
  // One map unit covers one pixel here, so the box of 16 by 32 units must be filled with blue
  // completely, with no red left over.
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 16u * 32u);
  EXPECT_EQ(blue->builds.load(), 1);

  const auto moved = box(40, 8, 56, 24);
  layer->set_geometry(a, moved);
  frame = settle_and_draw();
  // Map y grows upwards and pixel rows grow downwards in a frame 48 rows high: y 8 to 24 becomes
  // rows 48 - 24 = 24 to 48 - 8 = 40.
  EXPECT_EQ(Test_support::bounding_box(frame, not_white), (Pixel_box{40, 24, 56, 40}));
  // The polygon passed in is the one now held, unlike a point set on a point graphic, whose
  // coordinates are copied into the existing point.
  EXPECT_EQ(layer->get_geometry(a), moved);
  EXPECT_EQ(blue->builds.load(), 2);
}

// A point graphic given another point keeps its own point and moves its
// sequences; a geometry of another type replaces it and rebuilds.
TEST_F(Graphics_ops_GL, a_point_set_on_a_point_moves_it_in_place) {
  auto layer = show(make_layer());
  auto marker = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 6, Color(255, 0, 0, 255));
  auto point = std::make_shared<Geometry::Point>(16.0, 24.0);
  auto held = graphic(marker, point);
  const int id = layer->add_graphic(held);
  // Taken from the drawn frame instead of being computed, so the later check compares only the
  // shift and does not depend on how the marker's edges are rasterized.
  const auto before = Test_support::bounding_box(settle_and_draw(), not_white);
  const auto built = held->sequences();
  // Without this stop, a graphic that was never built would pass the comparison below, as two null
  // pointers are equal.
  ASSERT_TRUE(built);

  layer->set_geometry(id, std::make_shared<Geometry::Point>(40.0, 16.0));
  const auto after = Test_support::bounding_box(settle_and_draw(), not_white);
  // The graphic still holds the original point, now with the new coordinates. Code that shares
  // this point sees it move, while the point passed to set_geometry is not kept.
  EXPECT_EQ(layer->get_geometry(id), point);
  EXPECT_EQ(point->get_xy().x, 40);
  EXPECT_EQ(point->get_xy().y, 16);
  EXPECT_EQ(held->sequences(), built);
  // From x 16 to 40 is 24 pixels to the right. From y 24 to 16 is 8 units down the map, which adds
  // 8 to the pixel rows.
  EXPECT_EQ(after, (Pixel_box{before.left + 24, before.top + 8, before.right + 24, before.bottom + 8}));

  auto fill_symbol = fill(Color(0, 0, 255, 255));
  layer->set_symbol(id, fill_symbol);
  layer->set_geometry(id, box(8, 8, 16, 16));
  const auto frame = settle_and_draw();
  // A polygon cannot be copied into a point, so here the held geometry is replaced and its type
  // changes.
  EXPECT_EQ(layer->geometry_type(id), static_cast<int>(Geometry::Geometry::polygon));
  EXPECT_EQ(Test_support::coverage(frame, k_blue), 8u * 8u);
}

// An attribute the renderer reads rebuilds the graphic with the symbol it
// now chooses, unless the caller says the symbology stays.
TEST_F(Graphics_ops_GL, attributes_read_by_the_renderer_rebuild) {
  auto layer = show(make_layer());
  auto red = fill(Color(255, 0, 0, 255));
  auto blue = fill(Color(0, 0, 255, 255));
  auto green = fill(Color(0, 255, 0, 255));
  auto renderer = Unique_value_renderer::create();
  renderer->set_attribute_fields({"kind"});
  renderer->add_unique_value_info(Unique_value_info{{"a"}, red, "", ""});
  renderer->add_unique_value_info(Unique_value_info{{"b"}, blue, "", ""});
  renderer->set_default_symbol(green);
  layer->set_renderer(renderer);
  // The graphic has no symbol of its own, which leaves the choice to the renderer: red for "a",
  // blue for "b" and green for anything else.
  auto held = graphic(nullptr, box(8, 8, 40, 40));
  held->set_attribute("kind", Variant("a"));
  const int id = layer->add_graphic(held);
  EXPECT_TRUE(Test_support::pixel_is(settle_and_draw(), 16, 24, k_red));

  using Hint = Graphics_container::Symbology_hint;
  struct Step {
    const char* name;
    std::function<void()> change;
    // The color expected after the step, which may differ from what the stored value alone would
    // give when no rebuild took place.
    Rgba shown;
  };
  const Hint may_change = Graphics_container::symbology_may_change;
  const Hint unchanged = Graphics_container::symbology_unchanged;
  // The steps build on each other, so their order matters. Step two stores "a" but keeps blue;
  // step three changes a field the renderer does not read, and blue stays although "a" would now
  // give red. Step four writes "a" again with the other hint, and only then red appears. Step six
  // drops "kind" altogether, so the default green is chosen.
  const std::vector<Step> steps = {
      {"read attribute", [&] { layer->set_attribute(id, "kind", Variant("b"), may_change); }, k_blue},
      {"symbology unchanged", [&] { layer->set_attribute(id, "kind", Variant("a"), unchanged); }, k_blue},
      {"unread attribute", [&] { layer->set_attribute(id, "other", Variant("a"), may_change); }, k_blue},
      {"entries", [&] { layer->set_attributes(id, {{"kind", Variant("a")}}, may_change, false); }, k_red},
      {"entries, symbology unchanged",
       [&] { layer->set_attributes(id, {{"kind", Variant("b")}}, unchanged, false); }, k_red},
      {"all replaced", [&] { layer->set_attributes(id, {{"x", Variant(1)}}, may_change, true); }, k_green},
      {"all replaced, symbology unchanged",
       [&] { layer->set_attributes(id, {{"kind", Variant("b")}}, unchanged, true); }, k_green},
      {"removal rebuilds nothing", [&] { layer->remove_attribute(id, "kind"); }, k_green},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    EXPECT_TRUE(Test_support::pixel_is(settle_and_draw(), 16, 24, step.shown));
  }
  // "kind" was removed by the last step, so the renderer finds no matching value and falls back to
  // its default symbol.
  EXPECT_EQ(layer->query_symbol(id), green);
}

// On a time-aware layer a new time attribute refreshes the graphic's time
// test at once; other attributes leave it.
TEST_F(Graphics_ops_GL, a_time_attribute_refreshes_the_time_test) {
  auto layer = show(make_layer());
  layer->set_time_filtering(true);
  layer->set_start_time_field("t");
  {
    // The map's lock is held while the extent is set, and the inner block releases it before any
    // frame is drawn.
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_time_extent_(Time_extent{0, 200});
  }
  auto red = fill(Color(255, 0, 0, 255));
  auto held = graphic(red, box(8, 8, 40, 40));
  held->set_attribute("t", Variant(100));
  const int id = layer->add_graphic(held);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 32u * 32u);
  // 500 lies outside the map's extent of 0 to 200, so the graphic disappears. The time test is
  // refreshed even though the hint says the symbology is unchanged, because the hint does not
  // cover time.
  layer->set_attribute(id, "t", Variant(500), Graphics_container::symbology_unchanged);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 0u);
  // The list form has to refresh the time test as well: 150 is back inside the extent and the full
  // 32 by 32 area returns.
  layer->set_attributes(id, {{"t", Variant(150)}}, Graphics_container::symbology_unchanged, false);
  EXPECT_EQ(Test_support::coverage(settle_and_draw(), k_red), 32u * 32u);
  // Leaving and re-entering the extent only hides and shows what was built at the start.
  EXPECT_EQ(red->builds.load(), 1);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
