/*
 * Drives a graphics layer through its public calls and checks three results of each: the stored
 * state, the redraw area the layer asked for, and the announcements its callbacks received. Most
 * tests share a fixture that binds the layer to a small map and registers a recorder, then measure
 * a graphic's drawn envelope and compare it with the area taken from the layer. Taking that area
 * empties it, and recorded calls pile up, so tests drain both before the step they examine.
 * Envelope and fringe queries run under a read guard, which has to be released before the next
 * change. The last test builds its own wrapping map in degrees.
 */
#include "map_renderer/canvas/graphics_canvas_layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/symbols/picture_symbol_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Graphics_test::box;

// The layer with the helpers its derived layers use made visible.
class Test_layer : public Graphics_canvas_layer {
 public:
  // Layer is a virtual base, so the most derived class has to construct it itself. Passing
  // Private_key builds the layer without the create() factory, which could only return the base
  // type and not this one.
  Test_layer() : Layer(Type::canvas), Graphics_canvas_layer(Private_key(), nullptr) {}
  using Canvas_layer::get_fringe_scale_;
  using Graphics_canvas_layer::find_graphic_;
};

// What the layer announced, in order; on_event runs inside each announcement.
class Content_recorder : public Graphics_container::Content_changed_callback {
 public:
  // The three overrides differ only in the label they record, so one list shows both the kind and
  // the order of announcements.
  void on_graphics_added(const std::vector<int>& ids) override { record("added", ids); }
  void on_graphics_updated(const std::vector<int>& ids) override { record("updated", ids); }
  void on_graphics_removed(const std::vector<int>& ids) override { record("removed", ids); }
  std::vector<std::pair<std::string, std::vector<int>>> calls;
  // Empty unless a test sets it, which is why record() checks it before calling.
  std::function<void()> on_event;

 private:
  // The call is stored before the hook runs, so a hook can look at calls.back() to learn which
  // announcement it is inside.
  void record(const char* what, const std::vector<int>& ids) {
    calls.emplace_back(what, ids);
    if (on_event) on_event();
  }
};

using Calls = std::vector<std::pair<std::string, std::vector<int>>>;

std::shared_ptr<Symbol> graphics_canvas_layer_marker(int size) {
  return Simple_marker_symbol::create(Simple_marker_symbol_style::circle, size, Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
}

// A draw index of 0 is what a new graphic has already, so it is set only when a test asks for
// another one.
std::shared_ptr<Graphic_2D> graphic(const std::shared_ptr<Geometry::Geometry>& geometry,
                                    const std::shared_ptr<Symbol>& symbol = nullptr, int draw_index = 0) {
  auto g = Graphic_2D::create(symbol, geometry);
  if (draw_index != 0) g->set_draw_index(draw_index);
  return g;
}

// Returns the text of the exception that the call throws, or an empty string when it throws
// nothing, so a missing failure shows up as a text mismatch. Layer errors are thrown as shared
// pointers and have to be caught as such; an exception of another type passes through and fails
// the test.
std::string message_of(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::shared_ptr<Common::Exception>& e) {
    // Each failure provoked through this helper is expected to carry code 0 and to differ by its
    // text alone.
    EXPECT_EQ(e->code(), 0);
    return e->what();
  }
  return "";
}

// Emptiness is compared first, and two empty envelopes count as equal whatever their coordinates
// hold. A failed assertion here leaves this helper only; the calling test goes on.
void expect_envelope(const Envelope_2D& actual, const Envelope_2D& expected) {
  ASSERT_EQ(actual.is_empty(), expected.is_empty());
  if (expected.is_empty()) return;
  EXPECT_DOUBLE_EQ(actual.xmin, expected.xmin);
  EXPECT_DOUBLE_EQ(actual.ymin, expected.ymin);
  EXPECT_DOUBLE_EQ(actual.xmax, expected.xmax);
  EXPECT_DOUBLE_EQ(actual.ymax, expected.ymax);
}

// A layer bound to a map that shows 0…200 × 0…100 at one map unit per pixel,
// so that its redraw requests reach the pending update area.
class Graphics_canvas_layer_store : public ::testing::Test {
 protected:
  // The layer needs its spatial reference before it joins the map. The fringe scale is asserted to
  // be positive because at zero a symbol's reach would vanish from the drawn envelopes, and the
  // tests that depend on it would prove nothing.
  void SetUp() override {
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map_->add_layer(layer_);
    layer_->add_content_changed_callback(recorder_);
    ASSERT_GT(layer_->get_fringe_scale_(), 0);
  }
  void TearDown() override { map_->remove_layer(0); }

  // The drawn envelope at the layer's current fringe scale.
  Envelope_2D drawn(const std::shared_ptr<Graphic>& g) {
    // The envelope depends on the graphic, its symbol and the renderer, so it is read under the
    // store's read lock. The guard ends with this helper, which lets tests call it between two
    // changes.
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    return layer_->get_graphic_envelope_(g, layer_->get_fringe_scale_());
  }
  // Taking the area also clears it: a second call with no change in between returns an empty
  // envelope. Tests use the bare call to throw away what their preparation requested.
  Envelope_2D requested() { return layer_->take_update_envelope_(); }

  std::shared_ptr<Map> map_ = Graphics_test::make_map(200, 100);
  // Built directly because create() would give a plain layer without the helpers made visible
  // above.
  std::shared_ptr<Test_layer> layer_ = std::make_shared<Test_layer>();
  std::shared_ptr<Content_recorder> recorder_ = std::make_shared<Content_recorder>();
};

// With a scale of 2 and a reach of r to the left, a box starting at x = 10 has to be drawn from 10
// - 2r. Both the symbol's reach and the scale therefore have to enter the result.
TEST_F(Graphics_canvas_layer_store, graphic_envelope_grows_the_geometry_by_the_symbol_reach) {
  auto symbol = graphics_canvas_layer_marker(10);
  const Envelope_2D reach = symbol->get_inflate_envelope();
  // The reach has to extend to both sides of the origin, or the grown envelope could equal the
  // bare box and the comparison would show nothing.
  ASSERT_LT(reach.xmin, 0);
  ASSERT_GT(reach.xmax, 0);
  // Held to the end of the test, which from here on only queries envelopes and changes nothing in
  // the store.
  Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
  // Own symbol, scaled reach added to each side.
  expect_envelope(layer_->get_graphic_envelope_(graphic(box(10, 20, 30, 40), symbol), 2),
                  Envelope_2D(10 + 2 * reach.xmin, 20 + 2 * reach.ymin, 30 + 2 * reach.xmax, 40 + 2 * reach.ymax));
  // No symbol and no renderer: the geometry alone; no geometry: empty.
  expect_envelope(layer_->get_graphic_envelope_(graphic(box(10, 20, 30, 40)), 2), Envelope_2D(10, 20, 30, 40));
  // Without a geometry there is nothing to grow: the result is empty and not the symbol's reach
  // around the origin. The same holds for the polygon without points below.
  expect_envelope(layer_->get_graphic_envelope_(graphic(nullptr, symbol), 2), Envelope_2D());
  expect_envelope(layer_->get_graphic_envelope_(graphic(std::make_shared<Geometry::Polygon>(), symbol), 2),
                  Envelope_2D());
}

// The draw indexes are 5, 1 and 5, so the order has to be b, a, c: b has the lowest index, and a
// comes before c because it was stored first.
TEST_F(Graphics_canvas_layer_store, keeps_draw_order_and_requests_redraws) {
  auto symbol = graphics_canvas_layer_marker(8);
  auto a = graphic(box(0, 0, 10, 10), symbol, 5);
  auto b = graphic(box(20, 0, 30, 10), nullptr, 1);
  auto c = graphic(box(40, 0, 50, 10), nullptr, 5);
  // An empty layer has no lowest index at all, which differs from having a lowest index of 0.
  EXPECT_FALSE(layer_->lowest_draw_index_in_use());
  EXPECT_FALSE(layer_->is_drawable_());
  const int ida = layer_->add_graphic(a);
  expect_envelope(requested(), drawn(a));
  // The value -7 is not an id the layer hands out, so a write to either variable would be noticed.
  int first = -7, last = -7;
  layer_->add_graphics({}, first, last);  // empty: out values untouched, nothing announced
  EXPECT_EQ(first, -7);
  EXPECT_EQ(last, -7);
  // The null entry is skipped without a failure, and first and last name the graphics around it.
  layer_->add_graphics({b, nullptr, c}, first, last);
  EXPECT_EQ(first, b->id());
  EXPECT_EQ(last, c->id());
  EXPECT_GT(c->id(), b->id());
  // One call with several graphics requests one area that covers them all, here from b's left edge
  // at 20 to c's right edge at 50.
  Envelope_2D both = drawn(b);
  both.merge(drawn(c));
  expect_envelope(requested(), both);
  EXPECT_EQ(layer_->add_graphic(nullptr), -1);
  // One announcement per call lists all the ids it added. The empty list and the null graphic left
  // no entry.
  EXPECT_EQ(recorder_->calls, (Calls{{"added", {ida}}, {"added", {b->id(), c->id()}}}));

  // By draw index, then in the order stored.
  EXPECT_EQ(layer_->get_graphics_ids(), (std::vector<int>{b->id(), ida, c->id()}));
  EXPECT_EQ(layer_->graphics_count(), 3u);
  EXPECT_TRUE(layer_->is_drawable_());
  // The lowest index is b's; the highest is shared by a and c.
  EXPECT_EQ(layer_->lowest_draw_index_in_use(), 1);
  EXPECT_EQ(layer_->highest_draw_index_in_use(), 5);

  // A new draw index moves the graphic, without announcement; the same one does nothing.
  layer_->set_graphic_draw_index(ida, 5);
  // Index 5 is what a has already, so no redraw is requested.
  expect_envelope(requested(), Envelope_2D());
  layer_->set_graphic_draw_index(ida, 0);
  expect_envelope(requested(), drawn(a));
  EXPECT_EQ(a->draw_index(), 0);
  // With index 0, a now comes before b at 1 and c at 5.
  EXPECT_EQ(layer_->get_graphics_ids(), (std::vector<int>{ida, b->id(), c->id()}));
  EXPECT_EQ(layer_->lowest_draw_index_in_use(), 0);
  // Still the two additions: changes of draw index are not announced.
  EXPECT_EQ(recorder_->calls.size(), 2u);

  // The same graphic object twice: two entries, the later id in the graphic.
  const int again = layer_->add_graphic(b);
  // The graphic object holds a single id, so the second addition overwrites the first one there.
  // The earlier entry stays in the store under its old id, which gives four entries for three
  // objects.
  EXPECT_EQ(b->id(), again);
  EXPECT_EQ(layer_->graphics_count(), 4u);
  // Clones come in draw order.
  const auto copies = layer_->get_graphics();
  ASSERT_EQ(copies.size(), 4u);
  // The first copy stands for a, which has the lowest index, but is a different object, so
  // changing it does not touch the store.
  EXPECT_NE(copies[0], a);
  EXPECT_EQ(copies[0]->id(), ida);
}

// The id stays while the graphic behind it changes, so whatever the layer keeps by id, such as the
// selection, has to survive the exchange.
TEST_F(Graphics_canvas_layer_store, replace_keeps_the_id_and_its_selection) {
  auto old = graphic(box(0, 0, 10, 10), graphics_canvas_layer_marker(6));
  const int id = layer_->add_graphic(old);
  layer_->add_graphic(graphic(box(50, 50, 60, 60), nullptr, 3));
  layer_->select_graphic(id, true);
  requested();
  recorder_->calls.clear();

  auto fresh = graphic(box(100, 0, 110, 10), nullptr, 9);
  layer_->replace_graphic(id, fresh);
  // The replaced graphic is detached and no longer carries the id that its successor took over.
  EXPECT_EQ(old->id(), -1);
  EXPECT_EQ(fresh->id(), id);
  EXPECT_EQ(layer_->get_graphics_ids().back(), id);  // follows the new draw index
  // The selection is kept by id in the layer. The new graphic's own flag stays false even though
  // the layer counts it as selected.
  EXPECT_TRUE(layer_->is_graphic_selected(id));
  EXPECT_FALSE(fresh->selected());
  // The old graphic's envelope was taken with its symbol.
  const Envelope_2D area = requested();
  // The old box starts at 0, so only its marker's reach can bring the area below zero. The new
  // graphic has no symbol, and the right edge is exactly its box's 110.
  EXPECT_LT(area.xmin, 0);
  EXPECT_DOUBLE_EQ(area.xmax, 110);
  EXPECT_EQ(recorder_->calls, (Calls{{"updated", {id}}}));

  // The fringe forgets the old symbol once no graphic holds it.
  {
    // No graphic, renderer or selection symbol contributes a reach any more, so the fringe is the
    // zero rectangle, which is not the same as an empty envelope. The inner scope releases the
    // read lock before the next replacement needs the write lock.
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    expect_envelope(layer_->fringe_(), Envelope_2D(0, 0, 0, 0));
  }
  recorder_->calls.clear();
  auto second = graphic(box(5, 5, 6, 6));
  const int other = layer_->get_graphics_ids().front();
  layer_->replace_graphics({{id, graphic(box(1, 1, 2, 2))}, {other, second}});
  // Unlike an addition of several graphics, this makes one announcement for each graphic, the
  // smaller id first.
  EXPECT_EQ(recorder_->calls, (Calls{{"updated", {std::min(id, other)}}, {"updated", {std::max(id, other)}}}));
}

// A call that is refused outright must leave the store, the announcements and the redraw area
// untouched, while a list that fails midway keeps the part already done.
TEST_F(Graphics_canvas_layer_store, failures_leave_earlier_changes_made) {
  const int a = layer_->add_graphic(graphic(box(0, 0, 1, 1)));
  const int b = layer_->add_graphic(graphic(box(2, 2, 3, 3)));
  requested();
  recorder_->calls.clear();
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  // The valid id a appears with a null graphic in two cases to show that the graphic is refused
  // even when the id exists.
  const Case cases[] = {
      {"remove unknown", [&] { layer_->remove_graphic(b + 100); }, "Invalid graphic ID!"},
      {"draw index of unknown", [&] { layer_->set_graphic_draw_index(b + 100, 3); }, "Invalid graphic ID!"},
      {"replace unknown", [&] { layer_->replace_graphic(b + 100, graphic(box(0, 0, 1, 1))); }, "Invalid graphic ID!"},
      {"replace with null", [&] { layer_->replace_graphic(a, nullptr); }, "Graphic must not be null!"},
      {"replace by an empty map", [&] { layer_->replace_graphics({}); }, "Graphics map is empty."},
      {"replace by a map with null", [&] { layer_->replace_graphics({{a, nullptr}}); }, "Graphic must not be null!"},
      {"initialize twice", [&] { layer_->initialize(nullptr, nullptr, nullptr); }, "Layer has already been initialized!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(message_of(c.call), c.message);
    // Checked after every case, so a case that damaged the store is named by the trace and not
    // hidden by a later one.
    EXPECT_EQ(layer_->get_graphics_ids(), (std::vector<int>{a, b}));
  }
  EXPECT_TRUE(recorder_->calls.empty());
  expect_envelope(requested(), Envelope_2D());

  // Removing a, then an unknown id: a stays removed, nobody hears of it.
  EXPECT_EQ(message_of([&] { layer_->remove_graphics({a, b + 100, b}); }), "Invalid graphic ID!");
  // The list is worked through in order: a is gone, the unknown id stops the call, and b, listed
  // after it, is never reached.
  EXPECT_EQ(layer_->get_graphics_ids(), (std::vector<int>{b}));
  EXPECT_TRUE(recorder_->calls.empty());
  expect_envelope(requested(), Envelope_2D());
}

// The draw indexes are 2 for a, 1 for b and 0 for c, so the bulk removal should name c before a.
// Big belongs to a alone, which makes its loss visible in the fringe.
TEST_F(Graphics_canvas_layer_store, removals_announce_and_recompute_the_fringe) {
  auto big = graphics_canvas_layer_marker(20);
  auto selection = graphics_canvas_layer_marker(4);
  layer_->set_selection_symbol(selection);
  const int a = layer_->add_graphic(graphic(box(0, 0, 10, 10), big, 2));
  const int b = layer_->add_graphic(graphic(box(20, 0, 30, 10), nullptr, 1));
  auto selected = graphic(box(40, 0, 50, 10));
  // Set before the graphic is added, because the layer reads this flag when it stores the graphic.
  selected->set_selected(true);
  const int c = layer_->add_graphic(selected);
  EXPECT_EQ(layer_->get_selected_graphic_ids(), (std::vector<int>{c}));  // taken from the graphic's flag
  requested();
  recorder_->calls.clear();

  layer_->remove_graphic(b);
  // With neither a symbol of its own nor a renderer, b is drawn as its bare box, so the area is
  // exact.
  expect_envelope(requested(), Envelope_2D(20, 0, 30, 10));
  // An empty list is accepted and announces nothing.
  layer_->remove_graphics({});
  layer_->remove_all_graphics();
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  EXPECT_FALSE(layer_->highest_draw_index_in_use());
  // Removal resets the id even for a graphic that the test still holds.
  EXPECT_EQ(selected->id(), -1);
  {
    // Back to the selection symbol's reach alone.
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    // Starting from the zero rectangle keeps the origin inside the fringe, whatever reach is
    // merged into it.
    Envelope_2D expected(0, 0, 0, 0);
    expected.merge(selection->get_inflate_envelope());
    expect_envelope(layer_->fringe_(), expected);
  }
  const Envelope_2D area = requested();
  EXPECT_LT(area.xmin, 0);  // a's marker reaches left of its box
  // The right edge is c's box alone, since c has no symbol of its own that would widen it.
  EXPECT_DOUBLE_EQ(area.xmax, 50);
  layer_->remove_all_graphics();  // empty: nothing announced
  // The bulk removal is one announcement in draw order. The empty list before it and the second
  // clearing after it left none.
  EXPECT_EQ(recorder_->calls, (Calls{{"removed", {b}}, {"removed", {c, a}}}));
}

TEST_F(Graphics_canvas_layer_store, settings_mark_the_layer_changed_only_when_they_change) {
  auto symbol = graphics_canvas_layer_marker(6);
  const int id = layer_->add_graphic(graphic(box(0, 0, 1, 1)));
  layer_->select_graphic(id, true);
  // Reading the mark also clears it, so the addition and the selection above do not count for the
  // checks that follow.
  layer_->take_changed_();
  layer_->set_selection_symbol(symbol);
  EXPECT_TRUE(layer_->take_changed_());
  // The same symbol object again is no change, so the mark stays clear.
  layer_->set_selection_symbol(symbol);
  EXPECT_FALSE(layer_->take_changed_());
  EXPECT_EQ(layer_->selection_symbol(), symbol);
  // A new layer is selectable already, so this changes nothing.
  layer_->set_selectable(true);
  EXPECT_FALSE(layer_->take_changed_());
  layer_->set_selectable(false);
  EXPECT_TRUE(layer_->take_changed_());
  // Switching selectability off empties the selection at once, and not only when someone next asks
  // for it.
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  layer_->set_selectable(true);  // the selection is not restored
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  layer_->set_time_offset(-5);
  EXPECT_EQ(layer_->time_offset(), -5);
  layer_->set_geometry_type(Geometry_type::line);
  EXPECT_EQ(layer_->geometry_type(), Geometry_type::line);
}

// The picture is used once directly and once inside a composite, so the layer has to look into
// nested symbols to find the graphics that show it.
TEST_F(Graphics_canvas_layer_store, an_arriving_image_redraws_the_graphics_showing_it) {
  auto picture = Picture_marker_symbol::create();
  auto composite = Composite_symbol::create();
  composite->add_symbol(picture);
  auto direct = graphic(box(0, 0, 10, 10), picture);
  auto within = graphic(box(20, 0, 30, 10), composite);
  layer_->add_graphic(direct);
  layer_->add_graphic(within);
  // This graphic does not show the picture. Its box lies apart at 100 to 110, so a request that
  // covered it by mistake would fail the comparison.
  layer_->add_graphic(graphic(box(100, 50, 110, 60), graphics_canvas_layer_marker(6)));
  requested();
  // Both envelopes are measured after this call, because the picture's size, and with it the
  // reach, is known only once the image has arrived.
  layer_->bind_to_symbol(std::static_pointer_cast<Symbol_image>(picture), Picture_test::solid(16, 16, 0xff0000));
  Envelope_2D both = drawn(direct);
  both.merge(drawn(within));
  expect_envelope(requested(), both);
  // The fringe now holds the reach of the picture at its arrived size.
  Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
  const Envelope_2D reach = picture->get_inflate_envelope();
  // Compared as bounds and not as equal values, because the fringe also covers the marker of the
  // third graphic.
  EXPECT_LE(layer_->fringe_().xmin, reach.xmin);
  EXPECT_GE(layer_->fringe_().xmax, reach.xmax);
}

// --- Per-graphic operations -------------------------------------------------------

TEST_F(Graphics_canvas_layer_store, unknown_ids_are_refused_by_every_operation) {
  const int id = layer_->add_graphic(graphic(box(0, 0, 1, 1)));
  // The layer holds a single graphic, so an id this far above it cannot belong to one.
  const int unknown = id + 1000;
  Graphics_canvas_layer& l = *layer_;
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"graphic", [&] { l.graphic(unknown); }},
      {"is_graphic_visible", [&] { l.is_graphic_visible(unknown); }},
      {"set_graphic_visibility", [&] { l.set_graphic_visibility(unknown, false); }},
      {"graphic_draw_index", [&] { l.graphic_draw_index(unknown); }},
      {"set_graphic_draw_index", [&] { l.set_graphic_draw_index(unknown, 1); }},
      {"is_graphic_selected", [&] { l.is_graphic_selected(unknown); }},
      {"select_graphic", [&] { l.select_graphic(unknown, true); }},
      {"move_graphic", [&] { l.move_graphic(unknown, 1, 2); }},
      {"get_attribute", [&] { l.get_attribute(unknown, "a"); }},
      {"set_attribute", [&] { l.set_attribute(unknown, "a", Variant(1), Graphics_container::symbology_may_change); }},
      {"get_attributes", [&] { l.get_attributes(unknown); }},
      {"set_attributes", [&] { l.set_attributes(unknown, {}, Graphics_container::symbology_may_change, true); }},
      {"has_attribute", [&] { l.has_attribute(unknown, "a"); }},
      {"remove_attribute", [&] { l.remove_attribute(unknown, "a"); }},
      {"remove_attributes", [&] { l.remove_attributes(unknown, {"a"}); }},
      {"symbol_type", [&] { l.symbol_type(unknown); }},
      {"query_symbol", [&] { l.query_symbol(unknown); }},
      {"set_symbol", [&] { l.set_symbol(unknown, nullptr); }},
      {"geometry_type", [&] { l.geometry_type(unknown); }},
      {"get_geometry", [&] { l.get_geometry(unknown); }},
      {"set_geometry", [&] { l.set_geometry(unknown, nullptr); }},
      {"set_info_template", [&] { l.set_info_template(unknown, "n", "t"); }},
      {"info_template", [&] { l.info_template(unknown); }},
      {"info_template_name", [&] { l.info_template_name(unknown); }},
      {"info_template_string", [&] { l.info_template_string(unknown); }},
      {"graphic_intersects_time_extent", [&] { l.graphic_intersects_time_extent(unknown, Time_extent{0, 1}); }},
  };
  // Drained after the valid graphic was added, so that anything found at the end comes from a
  // refused call.
  requested();
  recorder_->calls.clear();
  for (const auto& c : calls) {
    SCOPED_TRACE(c.first);
    EXPECT_EQ(message_of(c.second), "Invalid graphic ID!");
  }
  // Asking whether a graphic exists is the one query here that answers for an unknown id with
  // false instead of throwing.
  EXPECT_FALSE(l.has_graphic(unknown));
  EXPECT_TRUE(l.has_graphic(id));
  // The unbounded extent answers without looking the id up.
  EXPECT_TRUE(l.graphic_intersects_time_extent(unknown, Time_extent{}));
  EXPECT_TRUE(recorder_->calls.empty());
  expect_envelope(requested(), Envelope_2D());
}

// The cases run in order on one graphic and build on each other: hiding again needs the first
// hide, and the removal of b needs the case that set it.
TEST_F(Graphics_canvas_layer_store, per_graphic_changes_redraw_and_announce_as_each_should) {
  auto symbol = graphics_canvas_layer_marker(6);
  auto g = graphic(box(0, 0, 10, 10), symbol);
  const int id = layer_->add_graphic(g);
  requested();
  recorder_->calls.clear();
  // One area serves every redrawing case, because the symbol and the geometry set in the table
  // equal those the graphic has already.
  const Envelope_2D first = drawn(g);
  struct Case {
    const char* name;
    std::function<void()> change;
    bool redraws;
    bool announces;
  };
  const std::vector<Case> cases = {
      {"hide", [&] { layer_->set_graphic_visibility(id, false); }, true, false},
      {"hide again", [&] { layer_->set_graphic_visibility(id, false); }, false, false},
      {"show", [&] { layer_->set_graphic_visibility(id, true); }, true, false},
      {"set attribute", [&] { layer_->set_attribute(id, "a", Variant(1), Graphics_container::symbology_may_change); },
       false, true},
      {"set attributes", [&] { layer_->set_attributes(id, {{"b", Variant(2)}}, Graphics_container::symbology_unchanged, false); },
       false, true},
      {"remove absent attribute", [&] { layer_->remove_attribute(id, "zz"); }, false, true},
      {"remove attributes", [&] { layer_->remove_attributes(id, {"b", "zz"}); }, false, true},
      {"info template", [&] { layer_->set_info_template(id, "n", "t"); }, false, false},
      {"set symbol", [&] { layer_->set_symbol(id, symbol); }, true, true},
      {"set geometry", [&] { layer_->set_geometry(id, box(0, 0, 10, 10)); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.change();
    expect_envelope(requested(), c.redraws ? first : Envelope_2D());
    EXPECT_EQ(recorder_->calls, (c.announces ? Calls{{"updated", {id}}} : Calls{}));
    // Cleared in each round so that the next case is compared with its own announcements alone.
    recorder_->calls.clear();
  }
  EXPECT_TRUE(layer_->is_graphic_visible(id));
  // Attribute a outlived the table: setting b with the last argument false added to the existing
  // attributes.
  EXPECT_EQ(layer_->get_attribute(id, "a").value_as_number<int>(), 1);
  EXPECT_EQ(layer_->get_attribute(id, "b").value_type(), 14);  // removed: empty
  EXPECT_TRUE(layer_->has_attribute(id, "a"));
  EXPECT_FALSE(layer_->has_attribute(id, "A"));  // names are case-sensitive
  EXPECT_EQ(layer_->get_attributes(id).size(), 1u);
  // With the last argument true the new set replaces the old one, so a disappears although it is
  // not mentioned.
  layer_->set_attributes(id, {{"c", Variant(3)}}, Graphics_container::symbology_may_change, true);
  EXPECT_FALSE(layer_->has_attribute(id, "a"));
  // The pair holds the template first and the name second, the reverse of the order in which
  // set_info_template takes them.
  EXPECT_EQ(layer_->info_template(id), (std::pair<std::string, std::string>("t", "n")));
  EXPECT_EQ(layer_->info_template_name(id), "n");
  EXPECT_EQ(layer_->info_template_string(id), "t");
  EXPECT_EQ(layer_->graphic_draw_index(id), 0);

  // A changed geometry redraws where it was and where it is now.
  layer_->set_geometry(id, box(100, 50, 110, 60));
  // Unlike in the table, the box moves here, so the old area has to be kept from before the change
  // and merged with the new one.
  Envelope_2D both = first;
  both.merge(drawn(g));
  expect_envelope(requested(), both);
  EXPECT_EQ(layer_->geometry_type(id), g->geometry_type());
  EXPECT_EQ(layer_->get_geometry(id), g->geometry());  // shared, not copied
  EXPECT_NE(layer_->graphic(id), g);                    // a clone
  EXPECT_EQ(layer_->graphic(id)->id(), id);
}

TEST_F(Graphics_canvas_layer_store, a_new_symbol_redraws_both_reaches_and_widens_the_fringe) {
  auto big = graphics_canvas_layer_marker(24);
  auto small = graphics_canvas_layer_marker(4);
  auto g = graphic(box(0, 0, 10, 10), big);
  const int id = layer_->add_graphic(g);
  // Measured while the big marker is in place; after the change the graphic could only report the
  // small marker's reach.
  const Envelope_2D with_big = drawn(g);
  requested();
  // The big marker's pixels beyond the small one's reach are drawn over too.
  layer_->set_symbol(id, small);
  // The small marker lies inside the big one's reach, so the union of both is the big envelope.
  expect_envelope(requested(), with_big);
  auto huge = graphics_canvas_layer_marker(60);
  layer_->set_symbol(id, huge);
  // The other way round, the union is the new and larger envelope, and measuring after the change
  // is enough.
  expect_envelope(requested(), drawn(g));
  Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
  const Envelope_2D reach = huge->get_inflate_envelope();
  EXPECT_LE(layer_->fringe_().xmin, reach.xmin);
  EXPECT_GE(layer_->fringe_().ymax, reach.ymax);
}

// One graphic has its own symbol and the other has none. Both are selected, so a selection symbol
// leaking into the queries would show in either.
TEST_F(Graphics_canvas_layer_store, symbols_come_from_the_graphic_then_the_renderer_never_the_selection) {
  auto own = graphics_canvas_layer_marker(6);
  layer_->set_selection_symbol(graphics_canvas_layer_marker(12));
  const int with = layer_->add_graphic(graphic(box(0, 0, 1, 1), own));
  const int without = layer_->add_graphic(graphic(box(2, 2, 3, 3)));
  layer_->select_graphics({with, without}, false);
  EXPECT_EQ(layer_->query_symbol(with), own);
  EXPECT_EQ(layer_->query_symbol(without), nullptr);
  EXPECT_EQ(layer_->symbol_type(with), static_cast<int>(own->type()));
  // No symbol gives the type -1 and not a failure; that is kept for unknown ids.
  EXPECT_EQ(layer_->symbol_type(without), -1);

  // With a renderer, graphics without an own symbol take its symbol, in
  // queries and in their drawn envelopes; the fringe holds its reach.
  auto renderer = Simple_renderer::create();
  renderer->set_symbol(graphics_canvas_layer_marker(16));
  layer_->set_renderer(renderer);
  EXPECT_TRUE(layer_->has_renderer());
  EXPECT_EQ(layer_->query_symbol(without), renderer->symbol());
  EXPECT_EQ(layer_->query_symbol(with), own);
  EXPECT_EQ(layer_->symbol_type(without), static_cast<int>(renderer->symbol()->type()));
  const Envelope_2D reach = renderer->get_symbol_envelope();
  {
    // The scope ends the read guard before set_renderer below changes the layer.
    Graphics_canvas_layer::Read_guard guard(layer_->store_lock_());
    EXPECT_LE(layer_->fringe_().xmin, reach.xmin);
    EXPECT_GE(layer_->fringe_().xmax, reach.xmax);
    // At scale 1 the renderer's reach is added unscaled: the box starts at 2, so the left edge is
    // 2 plus the negative xmin of that reach.
    const Envelope_2D drawn_without = layer_->get_graphic_envelope_(layer_->find_graphic_(without), 1);
    EXPECT_DOUBLE_EQ(drawn_without.xmin, 2 + renderer->symbol()->get_inflate_envelope().xmin);
  }
  layer_->set_renderer(nullptr);
  // The renderer's symbol was looked up and not stored in the graphic, so it goes with the
  // renderer.
  EXPECT_EQ(layer_->query_symbol(without), nullptr);
}

// None of the three graphics has a symbol, so each redraw area is made of plain boxes and can be
// written down exactly.
TEST_F(Graphics_canvas_layer_store, selection_lives_in_the_layer_alone) {
  auto a = graphic(box(0, 0, 10, 10));
  auto b = graphic(box(20, 0, 30, 10));
  auto c = graphic(box(40, 0, 50, 10));
  const int ida = layer_->add_graphic(a);
  const int idb = layer_->add_graphic(b);
  const int idc = layer_->add_graphic(c);
  requested();
  recorder_->calls.clear();

  layer_->select_graphic(ida, true);
  expect_envelope(requested(), Envelope_2D(0, 0, 10, 10));
  layer_->select_graphic(ida, true);  // already selected: no redraw
  expect_envelope(requested(), Envelope_2D());
  EXPECT_TRUE(layer_->is_graphic_selected(ida));
  EXPECT_FALSE(a->selected());  // the graphic's own flag is untouched
  EXPECT_FALSE(layer_->graphic(ida)->selected());

  // Replacing the selection redraws the old and the new.
  layer_->select_graphics({idb, idb}, false);
  // Graphic a at 0 to 10 loses the selection and b at 20 to 30 gains it, which together gives 0 to
  // 30. Naming b twice selects it once.
  expect_envelope(requested(), Envelope_2D(0, 0, 30, 10));
  EXPECT_EQ(layer_->get_selected_graphic_ids(), (std::vector<int>{idb}));
  // An unknown id selects none of the list; the replaced selection stays emptied.
  EXPECT_EQ(message_of([&] { layer_->select_graphics({idc, idc + 100}, false); }),
            "Invalid graphic ID: " + std::to_string(idc + 100));
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  expect_envelope(requested(), Envelope_2D());
  layer_->select_graphics({ida, idc}, true);
  layer_->select_graphics({}, true);  // changes nothing
  EXPECT_EQ(layer_->get_selected_graphic_ids().size(), 2u);
  requested();
  layer_->un_select_all_graphics();
  // The area is one rectangle, so clearing a and c also covers b between them, which was not
  // selected.
  expect_envelope(requested(), Envelope_2D(0, 0, 50, 10));
  EXPECT_FALSE(layer_->is_graphic_selected(idc));
  layer_->select_graphic(idc, true);
  layer_->select_graphics({}, false);  // empties the selection
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  // A removed graphic leaves the selection.
  layer_->select_graphic(idc, true);
  layer_->remove_graphic(idc);
  EXPECT_TRUE(layer_->get_selected_graphic_ids().empty());
  EXPECT_FALSE(a->selected() || b->selected() || c->selected());
  EXPECT_TRUE(recorder_->calls.size() == 1u);  // only the removal

  // Once selection is off, every changing call is refused, even one with an empty list that would
  // have had nothing to do.
  layer_->set_selectable(false);
  for (const auto& call : std::vector<std::function<void()>>{[&] { layer_->select_graphic(ida, true); },
                                                             [&] { layer_->select_graphics({}, true); },
                                                             [&] { layer_->un_select_all_graphics(); }}) {
    EXPECT_EQ(message_of(call), "Layer is not selectable.");
  }
}

// The graphic's time is 100 and both ends of an extent count as inside, so 50 to 100 meets it and
// 101 to 200 does not. An offset of 10 moves the time to 110, which lies in the second extent.
TEST_F(Graphics_canvas_layer_store, time_test_uses_the_layer_fields_and_offset) {
  auto g = graphic(box(0, 0, 1, 1));
  g->set_attribute("t0", Variant(static_cast<long long>(100)));
  const int id = layer_->add_graphic(g);
  layer_->set_start_time_field("t0");
  EXPECT_TRUE(layer_->graphic_intersects_time_extent(id, Time_extent{50, 100}));
  EXPECT_FALSE(layer_->graphic_intersects_time_extent(id, Time_extent{101, 200}));
  layer_->set_time_offset(10);
  EXPECT_TRUE(layer_->graphic_intersects_time_extent(id, Time_extent{101, 200}));
}

TEST_F(Graphics_canvas_layer_store, callbacks_may_query_the_layer_while_it_changes) {
  // The announcement runs under the write lock on the changing thread.
  std::vector<std::size_t> counts;
  // The hook queries the layer from the thread that holds the write lock, so the lock has to let
  // its writer read as well; otherwise this test would hang.
  recorder_->on_event = [&] {
    counts.push_back(layer_->graphics_count());
    if (!recorder_->calls.empty() && recorder_->calls.back().first == "updated") {
      layer_->get_attribute(recorder_->calls.back().second.front(), "a");
    }
  };
  const int id = layer_->add_graphic(graphic(box(0, 0, 1, 1)));
  layer_->set_attribute(id, "a", Variant(1), Graphics_container::symbology_may_change);
  layer_->remove_graphic(id);
  // The counts show that announcements come after the store has changed: the added graphic is
  // counted already, and the removed one is not.
  EXPECT_EQ(counts, (std::vector<std::size_t>{1, 1, 0}));
}

// --- Moving ----------------------------------------------------------------------------

TEST_F(Graphics_canvas_layer_store, move_puts_the_drawn_centre_on_the_point) {
  auto symbol = graphics_canvas_layer_marker(6);
  auto polygon = graphic(box(0, 0, 10, 4), symbol);
  const int id = layer_->add_graphic(polygon);
  requested();
  recorder_->calls.clear();
  // Taken before the move, because the redraw area has to cover the place the graphic leaves.
  const Envelope_2D before = drawn(polygon);
  layer_->move_graphic(id, 100, 50);
  const Envelope_2D after = drawn(polygon);
  // The drawn envelope, symbol included, is what gets centred. For a symbol reaching further to
  // one side, the geometry's own centre would lie beside the target.
  EXPECT_DOUBLE_EQ(0.5 * (after.xmin + after.xmax), 100);
  EXPECT_DOUBLE_EQ(0.5 * (after.ymin + after.ymax), 50);
  Envelope_2D geometry;
  polygon->geometry()->query_envelope(geometry);
  // The width is still 10, so the polygon was shifted and not rebuilt or scaled.
  EXPECT_DOUBLE_EQ(geometry.xmax - geometry.xmin, 10);
  Envelope_2D both = before;
  both.merge(after);
  expect_envelope(requested(), both);
  EXPECT_EQ(recorder_->calls, (Calls{{"updated", {id}}}));

  // NaN removes the geometry; a graphic without one gets a point.
  layer_->move_graphic(id, std::numeric_limits<double>::quiet_NaN(), 1);
  EXPECT_EQ(layer_->get_geometry(id), nullptr);
  layer_->move_graphic(id, 7, 8);
  // The raw pointer outlives the temporary returned here because the graphic in the store shares
  // the same geometry.
  const auto* point = dynamic_cast<const Geometry::Point*>(layer_->get_geometry(id).get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->get_xy().x, 7);
  EXPECT_EQ(point->get_xy().y, 8);
}

// Uses no fixture, because it needs a map in degrees whose world is 360 units wide.
TEST(Graphics_canvas_layer, move_folds_into_the_central_world_while_the_map_wraps) {
  auto map = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                         Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
  {
    // The two setters run under the map lock, and the scope releases it before the calls that
    // follow.
    std::lock_guard<std::mutex> lock(map->map_lock());
    map->set_spatial_reference_(Geometry::Spatial_reference::create(4326));
    map->set_extent_(Envelope_2D(-180, -90, 180, 90));
  }
  // A world of 360 by 180 degrees on as many pixels gives one degree per pixel.
  map->set_size(360, 180);
  auto layer = Graphics_canvas_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(4326), nullptr, nullptr);
  map->add_layer(layer);
  map->enable_wrap_around();
  map->on_pulse_();
  // Asserted first, since without an active boundary of 360 the moves would have nothing to fold
  // by.
  ASSERT_TRUE(map->wrap_around_enabled());
  ASSERT_DOUBLE_EQ(map->wrap_around_boundary(), 360);
  struct Case {
    double x;
    double expected;
  };
  // The expected values follow from steps of 360: 200 becomes -160, -200 becomes 160, and 170 is
  // inside already. 560 needs two steps, through 200 to -160, so a single correction would not be
  // enough.
  for (const Case c : {Case{200, -160}, Case{-200, 160}, Case{170, 170}, Case{560, -160}}) {
    SCOPED_TRACE(c.x);
    // A point without a symbol has its drawn centre on itself, so its coordinates can be compared
    // directly with the target.
    const int id = layer->add_graphic(graphic(std::make_shared<Geometry::Point>(0, 0)));
    layer->move_graphic(id, c.x, 10);
    const auto* point = dynamic_cast<const Geometry::Point*>(layer->get_geometry(id).get());
    ASSERT_NE(point, nullptr);
    EXPECT_DOUBLE_EQ(point->get_xy().x, c.expected);
    EXPECT_DOUBLE_EQ(point->get_xy().y, 10);
  }
  map->remove_layer(0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
