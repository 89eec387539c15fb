#include "map_renderer/canvas/graphics_canvas_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "platform/raster/sk_path.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Graphics_test::box;
using Pass = Canvas_layer::Render_properties;

// What one posted item carried.
struct Posted {
  Point_2D origin;
  Envelope_2D clip;
  std::shared_ptr<Geometry::Geometry> geometry;
  Symbol::Symbol_overrides symbols;
  bool fill_halo;
  bool selected;
};

// Runs the layer's item production for the pass (for a band of map y when
// given) on a loader thread of its own and consumes the items here, as the
// canvas path does.
std::vector<Posted> load(Graphics_canvas_layer& layer, const std::shared_ptr<Pass>& pass,
                         const Envelope_2D& band = Envelope_2D()) {
  Canvas_layer::Item::Queue queue;
  if (!band.is_empty()) queue.set_band(band.ymin, band.ymax);
  std::string failure;
  std::thread loader([&] {
    try {
      layer.load_items_for_display_(queue, pass);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      failure = e->what();
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  std::vector<Posted> posted;
  for (;;) {
    std::shared_ptr<Canvas_layer::Item> item = queue.get_item(true);
    if (!item->geometry) {
      queue.cache().add_item(item);
      break;
    }
    posted.push_back({item->origin, item->clip_envelope, item->geometry, item->symbols, item->fill_halo,
                      item->selected});
    queue.cache().add_item(item);
  }
  loader.join();
  EXPECT_EQ(failure, "");
  EXPECT_EQ(queue.get_item(false), nullptr) << "nothing after the end item";
  return posted;
}

// A pass over the areas at one map unit per pixel, centred on the first area.
std::shared_ptr<Pass> pass_over(std::vector<Envelope_2D> areas, double wrap_width = 0) {
  auto pass = std::make_shared<Pass>();
  pass->set_resolution(1);
  pass->set_scale(3779.5275590551178);  // 1 unit per pixel at 96 pixels per inch
  Envelope_2D full;
  for (const Envelope_2D& a : areas) full.merge(a);
  const Envelope_2D& first = areas.front();
  const Point_2D centre((first.xmin + first.xmax) / 2, (first.ymin + first.ymax) / 2);
  pass->set_envelope_information_(std::move(areas), full, centre, wrap_width);
  return pass;
}

std::shared_ptr<Symbol> graphics_canvas_layer_draw_marker() {
  return Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 8,
                                      Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
}

std::shared_ptr<Geometry::Geometry> point(double x, double y) { return std::make_shared<Geometry::Point>(x, y); }

Envelope_2D envelope_of(const Geometry::Geometry& geometry) {
  Envelope_2D e;
  geometry.query_envelope(e);
  return e;
}

// The first CIM symbol a Map_renderer symbol draws with.
std::shared_ptr<Cim_rasterizer::Symbol> drawn_with(const std::shared_ptr<Symbol>& symbol) {
  return symbol->get_internal_symbol();
}

// A canvas graphics layer in Web Mercator on a map of the given size.
class Canvas_layer_on_map : public ::testing::Test {
 protected:
  Canvas_layer_on_map(int width, int height) : map_(Graphics_test::make_map(width, height)) {}
  void SetUp() override {
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    map_->add_layer(layer_);
  }
  void TearDown() override { map_->remove_layer(0); }

  int add(const std::shared_ptr<Geometry::Geometry>& geometry, const std::shared_ptr<Symbol>& symbol,
          int draw_index = 0) {
    auto graphic = Graphic_2D::create(symbol, geometry);
    graphic->set_draw_index(draw_index);
    return layer_->add_graphic(graphic);
  }

  std::shared_ptr<Map> map_;
  std::shared_ptr<Graphics_canvas_layer> layer_ = Graphics_canvas_layer::create(nullptr);
};

class Graphics_canvas_layer_draw : public Canvas_layer_on_map {
 protected:
  Graphics_canvas_layer_draw() : Canvas_layer_on_map(200, 100) {}
};

TEST_F(Graphics_canvas_layer_draw, items_come_in_draw_order_and_skip_what_cannot_be_drawn) {
  const auto top = graphics_canvas_layer_draw_marker();
  const auto bottom = graphics_canvas_layer_draw_marker();
  const auto middle = graphics_canvas_layer_draw_marker();
  add(point(10, 10), top, 2);
  add(point(20, 10), bottom, 0);
  add(point(30, 10), nullptr, 0);  // no symbol, no renderer
  const int hidden = add(point(40, 10), bottom, 0);
  layer_->set_graphic_visibility(hidden, false);
  add(std::make_shared<Geometry::Polygon>(), bottom, 0);  // empty geometry
  add(nullptr, bottom, 0);
  add(point(50, 10), middle, 1);

  const auto items = load(*layer_, pass_over({Envelope_2D(0, 0, 200, 100)}));
  ASSERT_EQ(items.size(), 3u);
  const std::shared_ptr<Symbol> expected[] = {bottom, middle, top};
  const double xs[] = {20, 50, 10};
  for (std::size_t i = 0; i < 3; ++i) {
    ASSERT_EQ(items[i].symbols.size(), 1u);
    EXPECT_EQ(items[i].symbols[0].first, drawn_with(expected[i])) << i;
    EXPECT_EQ(envelope_of(*items[i].geometry).xmin, xs[i]) << i;
    EXPECT_TRUE(items[i].clip.equals(Envelope_2D(0, 0, 200, 100)));
    EXPECT_EQ(items[i].origin.x, 100);
    EXPECT_EQ(items[i].origin.y, 50);
    EXPECT_FALSE(items[i].selected || items[i].fill_halo);
  }

  // The renderer symbolises graphics without a symbol of their own.
  auto renderer = Simple_renderer::create();
  layer_->set_renderer(renderer);
  EXPECT_EQ(load(*layer_, pass_over({Envelope_2D(0, 0, 200, 100)})).size(), 4u);
}

TEST_F(Graphics_canvas_layer_draw, selected_graphics_are_drawn_with_the_selection_symbol_or_the_highlight) {
  const auto own = graphics_canvas_layer_draw_marker();
  const auto selection = graphics_canvas_layer_draw_marker();
  struct Case {
    bool selectable;
    bool selection_symbol;
    bool selected;
    std::shared_ptr<Symbol> drawn;
    bool highlighted;
  };
  const Case cases[] = {
      {true, true, true, selection, false}, {true, false, true, own, true},  {true, true, false, own, false},
      {false, true, true, own, false},      {false, false, true, own, false},
  };
  for (const Case& c : cases) {
    layer_->remove_all_graphics();
    layer_->set_selectable(true);
    layer_->set_selection_symbol(c.selection_symbol ? selection : nullptr);
    const int id = add(point(10, 10), own);
    if (c.selected) layer_->select_graphic(id, true);
    layer_->set_selectable(c.selectable);
    const auto items = load(*layer_, pass_over({Envelope_2D(0, 0, 200, 100)}));
    ASSERT_EQ(items.size(), 1u);
    ASSERT_EQ(items[0].symbols.size(), 1u);
    EXPECT_EQ(items[0].symbols[0].first, drawn_with(c.drawn))
        << c.selectable << c.selection_symbol << c.selected;
    EXPECT_EQ(items[0].selected, c.highlighted) << c.selectable << c.selection_symbol << c.selected;
  }
}

TEST_F(Graphics_canvas_layer_draw, the_highlight_surrounds_fills_without_a_visible_outline) {
  const Cim_rasterizer::Color_RGBA red(255, 0, 0, 255);
  auto fill = [&](std::shared_ptr<Line_symbol> outline) {
    auto symbol = Simple_fill_symbol::create();
    symbol->set_color(red);
    symbol->set_outline(std::move(outline));
    return symbol;
  };
  struct Case {
    const char* name;
    std::shared_ptr<Symbol> symbol;
    bool fill_halo;
  };
  const Case cases[] = {
      {"no outline", fill(nullptr), true},
      {"outline", fill(Simple_line_symbol::create(red, 2, Simple_line_symbol_style::solid)), false},
      {"zero width", fill(Simple_line_symbol::create(red, 0, Simple_line_symbol_style::solid)), true},
      {"transparent outline",
       fill(Simple_line_symbol::create(Cim_rasterizer::Color_RGBA(255, 0, 0, 0), 2, Simple_line_symbol_style::solid)),
       true},
      {"marker", graphics_canvas_layer_draw_marker(), false},
  };
  for (const Case& c : cases) {
    layer_->remove_all_graphics();
    const int id = add(box(10, 10, 20, 20), c.symbol);
    layer_->select_graphic(id, true);
    const auto items = load(*layer_, pass_over({Envelope_2D(0, 0, 200, 100)}));
    ASSERT_EQ(items.size(), 1u) << c.name;
    EXPECT_EQ(items[0].fill_halo, c.fill_halo) << c.name;
    EXPECT_TRUE(items[0].selected) << c.name;
  }
}

TEST_F(Graphics_canvas_layer_draw, each_display_area_gets_its_items_with_its_origin) {
  const auto symbol = graphics_canvas_layer_draw_marker();
  add(point(10, 10), symbol);
  add(point(150, 10), symbol);
  // Two areas: every graphic whose symbol reaches an area is queued for it.
  auto items = load(*layer_, pass_over({Envelope_2D(0, 0, 100, 100), Envelope_2D(0, 0, 200, 100)}));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_TRUE(items[0].clip.equals(Envelope_2D(0, 0, 100, 100)));
  EXPECT_EQ(envelope_of(*items[0].geometry).xmin, 10);
  for (std::size_t i = 1; i < 3; ++i) EXPECT_TRUE(items[i].clip.equals(Envelope_2D(0, 0, 200, 100)));
  EXPECT_EQ(envelope_of(*items[1].geometry).xmin, 10);
  EXPECT_EQ(envelope_of(*items[2].geometry).xmin, 150);

  // Wrapped: an area across the world's right edge is two pieces, and a
  // graphic just right of the left edge shows in both, as itself in the
  // left piece and as its copy one world to the right in the right piece.
  const double w = 360;
  layer_->remove_all_graphics();
  add(point(-175, 0), symbol);
  items = load(*layer_, pass_over({Envelope_2D(170, -10, 190, 10)}, w));
  ASSERT_EQ(items.size(), 2u);
  EXPECT_TRUE(items[0].clip.equals(Envelope_2D(170, -10, 190, 10)));
  EXPECT_EQ(envelope_of(*items[0].geometry).xmin, 185);
  EXPECT_EQ(items[0].origin.x, 180);
  EXPECT_TRUE(items[1].clip.equals(Envelope_2D(-190, -10, -170, 10)));
  EXPECT_EQ(envelope_of(*items[1].geometry).xmin, -175);
  EXPECT_EQ(items[1].origin.x, 180 - w);
}

// A band's walk passes over graphics by where they stood at the last change:
// every kind of change must show in the next walk.
TEST_F(Graphics_canvas_layer_draw, a_band_walk_follows_every_change_of_the_store) {
  const auto marker = graphics_canvas_layer_draw_marker();
  const int a = add(point(10, 10), marker);
  const int b = add(point(20, 80), marker);  // out of the band
  const int c = add(point(30, 10), marker, 1);
  int d = -1;
  struct Step {
    const char* change;
    std::function<void()> apply;
    std::vector<double> xs;  // of the items, in order (rounded: a move centres the drawn envelope)
  };
  const Step steps[] = {
      {"none", [] {}, {10, 30}},
      {"moved in", [&] { layer_->move_graphic(b, 20, 12); }, {10, 20, 30}},
      {"drawn on top", [&] { layer_->set_graphic_draw_index(a, 2); }, {20, 30, 10}},
      {"new geometry out", [&] { layer_->set_geometry(c, point(30, 90)); }, {20, 10}},
      {"removed", [&] { layer_->remove_graphic(b); }, {10}},
      {"added", [&] { d = add(point(40, 5), marker); }, {40, 10}},
      {"hidden", [&] { layer_->set_graphic_visibility(d, false); }, {10}},
      {"geometry gone", [&] { layer_->set_geometry(a, nullptr); }, {}},
  };
  const auto pass = pass_over({Envelope_2D(0, 0, 200, 100)});
  for (const Step& step : steps) {
    step.apply();
    std::vector<double> xs;
    for (const Posted& item : load(*layer_, pass, Envelope_2D(0, 0, 200, 20))) {
      xs.push_back(std::round(envelope_of(*item.geometry).xmin));
    }
    EXPECT_EQ(xs, step.xs) << step.change;
  }
}

TEST_F(Graphics_canvas_layer_draw, a_canceled_request_gets_only_the_end_item) {
  add(point(10, 10), graphics_canvas_layer_draw_marker());
  auto pass = pass_over({Envelope_2D(0, 0, 200, 100)});
  ASSERT_TRUE(pass->set_canceled(false));
  EXPECT_TRUE(load(*layer_, pass).empty());
  // No display area: nothing either.
  auto empty = std::make_shared<Pass>();
  empty->set_resolution(1);
  EXPECT_TRUE(load(*layer_, empty).empty());
}

TEST_F(Graphics_canvas_layer_draw, only_parts_reaching_beyond_the_area_and_fringe_are_clipped) {
  const auto symbol = Simple_fill_symbol::create();
  symbol->set_color(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  const auto inside = box(-1, -1, 101, 51);  // within the area plus 1.5 units
  const auto beyond = box(-500, -500, 500, 40);
  add(inside, symbol);
  add(beyond, symbol);
  add(point(101, 10), graphics_canvas_layer_draw_marker());  // a point is never clipped
  const auto items = load(*layer_, pass_over({Envelope_2D(0, 0, 100, 50)}));
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].geometry, inside);
  EXPECT_NE(items[1].geometry, beyond);
  const Envelope_2D clipped = envelope_of(*items[1].geometry);
  // Clipped to the area grown by the scaled fringe: well inside the polygon,
  // a little beyond the area.
  EXPECT_LT(clipped.xmin, 0);
  EXPECT_GT(clipped.xmin, -50);
  EXPECT_GT(clipped.xmax, 100);
  EXPECT_LT(clipped.xmax, 150);
  EXPECT_EQ(clipped.ymax, 40);
  EXPECT_EQ(items[2].geometry->get_geometry_type(), Geometry::Geometry::point);
}

TEST_F(Graphics_canvas_layer_draw, time_aware_layers_draw_what_meets_the_request_time) {
  layer_->set_time_filtering(true);
  layer_->set_start_time_field("start");
  layer_->set_end_time_field("end");
  const auto symbol = graphics_canvas_layer_draw_marker();
  struct Case {
    const char* name;
    Variant start;
    Variant end;
    bool drawn;
  };
  const Case cases[] = {
      {"start inside", Variant(150LL), Variant(), true},
      {"start before, end inside: the start counts", Variant(50LL), Variant(150LL), false},
      {"end inside, no start", Variant(), Variant(150LL), true},
      {"end after", Variant(), Variant(250LL), false},
      {"neither", Variant(), Variant(), true},
      {"start on the bound", Variant(200LL), Variant(), true},
  };
  auto pass = pass_over({Envelope_2D(0, 0, 200, 100)});
  pass->set_time_extent(Time_extent{100, 200});
  for (const Case& c : cases) {
    layer_->remove_all_graphics();
    auto graphic = Graphic_2D::create(symbol, point(10, 10));
    if (c.start.value_type() != Variant().value_type()) graphic->set_attribute("start", c.start);
    if (c.end.value_type() != Variant().value_type()) graphic->set_attribute("end", c.end);
    layer_->add_graphic(graphic);
    EXPECT_EQ(load(*layer_, pass).size(), c.drawn ? 1u : 0u) << c.name;
  }
  // The offset moves the graphic's time.
  layer_->set_time_offset(100);
  EXPECT_EQ(load(*layer_, pass).size(), 0u);
  // Not time-aware: everything is drawn.
  layer_->set_time_filtering(false);
  EXPECT_EQ(load(*layer_, pass).size(), 1u);
}

// A renderer of one symbol that counts the graphics it is asked about.
class Counting_renderer : public Renderer {
 public:
  explicit Counting_renderer(std::shared_ptr<Symbol> symbol)
      : Renderer(Renderer_type::simple), symbol_(std::move(symbol)) {}
  using Renderer::from_JSON;
  void from_JSON(Common::JSON_parser&) override {}
  std::string to_JSON() const override { return "{}"; }
  std::shared_ptr<Renderer> clone() const override { return std::make_shared<Counting_renderer>(symbol_); }
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>&) const override {
    ++asked;
    return symbol_;
  }
  Envelope_2D get_symbol_envelope() const override { return symbol_->get_inflate_envelope(); }
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor&, const Field_set&) const override {
    return symbol_;
  }
  void get_symbols_(Symbols& symbols) const override { symbols.push_back(symbol_); }
  void query_symbols_(Symbols& symbols) override { symbols.push_back(symbol_); }

  mutable std::atomic<int> asked{0};

 private:
  std::shared_ptr<Symbol> symbol_;
};

// What a change saw of a walk when it finally got the write lock.
class Change_recorder : public Graphics_container::Content_changed_callback {
 public:
  explicit Change_recorder(Counting_renderer& renderer) : renderer_(renderer) {}
  void on_graphics_added(const std::vector<int>&) override { asked_at_change = renderer_.asked.load(); }
  void on_graphics_updated(const std::vector<int>&) override {}
  void on_graphics_removed(const std::vector<int>&) override {}
  std::atomic<int> asked_at_change{-1};

 private:
  Counting_renderer& renderer_;
};

TEST_F(Graphics_canvas_layer_draw, a_change_waits_until_the_walk_has_posted_its_last_graphic) {
  constexpr int k_graphics = 50;
  auto renderer = std::make_shared<Counting_renderer>(graphics_canvas_layer_draw_marker());
  layer_->set_renderer(renderer);
  for (int i = 0; i < k_graphics; ++i) add(point(1 + i, 10), nullptr);
  auto recorder = std::make_shared<Change_recorder>(*renderer);
  layer_->add_content_changed_callback(recorder);
  renderer->asked = 0;

  Canvas_layer::Item::Queue queue;
  auto pass = pass_over({Envelope_2D(0, 0, 200, 100)});
  std::thread loader([&] { layer_->load_items_for_display_(queue, pass); });
  // Take the cache's 20 items: the walk now waits for a free one, in the middle.
  std::vector<std::shared_ptr<Canvas_layer::Item>> held;
  for (int i = 0; i < Canvas_layer::Item::Queue::Cache::k_item_count; ++i) held.push_back(queue.get_item(true));
  std::thread changer([&] { layer_->add_graphic(Graphic_2D::create(nullptr, point(5, 5))); });
  for (auto& item : held) queue.cache().add_item(item);
  int posted = static_cast<int>(held.size());
  for (;;) {
    auto item = queue.get_item(true);
    const bool end = !item->geometry;
    queue.cache().add_item(item);
    if (end) break;
    ++posted;
  }
  loader.join();
  changer.join();
  EXPECT_EQ(posted, k_graphics);
  // The change got in only after the walk had asked for every symbol (its
  // own redraw request may ask once more).
  EXPECT_GE(recorder->asked_at_change.load(), k_graphics);
  layer_->remove_content_changed_callback(recorder);
}

// --- Picking -----------------------------------------------------------------------------

SkPath screen_rectangle(float l, float t, float r, float b) {
  SkPath path;
  path.addRect(l, t, r, b);
  return path;
}

std::shared_ptr<Symbol> fill() {
  auto symbol = Simple_fill_symbol::create();
  symbol->set_color(Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  return symbol;
}

// A 64 × 48 window showing map 0…64 × 0…48 (screen row = 48 − map y).
class Graphics_canvas_layer_pick : public Canvas_layer_on_map {
 protected:
  Graphics_canvas_layer_pick() : Canvas_layer_on_map(64, 48) {}
};

TEST_F(Graphics_canvas_layer_pick, finds_the_topmost_first_within_the_count) {
  const int top = add(box(10, 10, 30, 30), fill(), 1);
  const int bottom = add(box(20, 20, 40, 40), fill(), 0);
  const SkPath both = screen_rectangle(22, 22, 26, 26);  // map 22…26 × 22…26
  const SkPath top_only = screen_rectangle(12, 34, 14, 36);
  const SkPath none = screen_rectangle(50, 2, 54, 6);
  const struct {
    const SkPath* path;
    int max_count;
    std::deque<int> before;
    std::deque<int> after;
  } cases[] = {
      {&both, 0, {}, {top, bottom}},      {&both, -1, {7}, {7, top, bottom}}, {&both, 1, {}, {top}},
      {&both, 2, {7}, {7, top}},          {&top_only, 0, {}, {top}},          {&none, 0, {7}, {7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "max " << c.max_count << " before " << c.before.size());
    std::deque<int> ids = c.before;
    EXPECT_EQ(layer_->pick(ids, *c.path, c.max_count), c.after.size());
    EXPECT_EQ(ids, c.after);
  }
  // The forms over it.
  EXPECT_EQ(layer_->pick(both, 0), (std::vector<int>{top, bottom}));
  EXPECT_EQ(layer_->pick(24, 24, 4, 4, 1), std::vector<int>{top});
  std::vector<int> out{9};
  EXPECT_TRUE(layer_->pick(nullptr, 24, 24, 4, 4, 0, out, false));
  EXPECT_EQ(out, (std::vector<int>{9, top, bottom}));
  EXPECT_FALSE(layer_->pick(nullptr, 52, 4, 4, 4, 0, out, false));
}

TEST_F(Graphics_canvas_layer_pick, picks_what_is_drawn_but_not_the_selection_or_the_graphics_own_turn) {
  // A square marker 15 points (20 pixels) wide at map (32, 24): half a side is
  // 10 pixels, a corner turned by 45 degrees reaches 14.
  const auto square = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 15,
                                                   Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
  auto graphic = Graphic_2D::create(nullptr, point(32, 24));
  graphic->set_attribute("angle", Variant(45.0));
  graphic->rotate(45, Point_2D(32, 24));
  const int id = layer_->add_graphic(graphic);
  // 12 to 13 pixels right of the point, and far to its left so that the
  // area's bounds hold the point whatever reach the symbol reports.
  SkPath beyond_side = screen_rectangle(44, 23, 45, 25);
  beyond_side.addRect(2, 23, 3, 25);
  const SkPath on_side = screen_rectangle(39, 23, 40, 25);
  // No symbol, no renderer: nothing to pick.
  EXPECT_EQ(layer_->pick(on_side, 0), std::vector<int>{});

  auto renderer = Simple_renderer::create();
  renderer->set_symbol(square);
  layer_->set_renderer(renderer);
  EXPECT_EQ(layer_->pick(on_side, 0), std::vector<int>{id});
  // The graphic's own turn takes no part in picking...
  EXPECT_EQ(layer_->pick(beyond_side, 0), std::vector<int>{});
  // ...the renderer's rotation does.
  renderer->set_rotation_expression("[angle]");
  EXPECT_EQ(layer_->pick(beyond_side, 0), std::vector<int>{id});
  renderer->set_rotation_expression("");

  // A selection symbol reaching far does not widen the hit; the selection does not hide it.
  layer_->set_selection_symbol(
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 60, Cim_rasterizer::Color_RGBA(0, 0, 255, 255)));
  layer_->select_graphic(id, true);
  EXPECT_EQ(layer_->pick(beyond_side, 0), std::vector<int>{});
  EXPECT_EQ(layer_->pick(on_side, 0), std::vector<int>{id});
  // Hidden graphics are not picked.
  layer_->set_graphic_visibility(id, false);
  EXPECT_EQ(layer_->pick(on_side, 0), std::vector<int>{});
}

// A circle 6 points (8 pixels) wide at map (12, 24), offset 30 points (40
// pixels) to the right, is drawn about x = 52: a tap there hits it, a tap
// where it would stand without the offset or between the two misses.
TEST_F(Graphics_canvas_layer_pick, an_offset_marker_is_picked_where_it_is_drawn) {
  auto marker = Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 6,
                                             Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
  marker->set_xoffset(30);
  const int id = add(point(12, 24), marker);
  const struct {
    float x;
    std::vector<int> picked;
  } taps[] = {{52, {id}}, {49.5f, {id}}, {54.5f, {id}}, {12, {}}, {32, {}}, {60, {}}};
  for (const auto& t : taps) {
    SCOPED_TRACE(t.x);
    EXPECT_EQ(layer_->pick(screen_rectangle(t.x - 1, 23, t.x + 1, 25), 0), t.picked);
    EXPECT_EQ(layer_->pick(t.x, 24, 2, 2, 0), t.picked);
  }
}

TEST_F(Graphics_canvas_layer_pick, follows_the_rotation_of_the_map) {
  const int left = add(box(10, 22, 14, 26), fill());
  const SkPath horizontal = screen_rectangle(2, 22, 62, 26);
  const SkPath vertical = screen_rectangle(30, 1, 34, 47);
  EXPECT_EQ(layer_->pick(horizontal, 0), std::vector<int>{left});
  EXPECT_EQ(layer_->pick(vertical, 0), std::vector<int>{});
  for (double degrees : {90.0, -90.0}) {
    SCOPED_TRACE(degrees);
    map_->set_orientation(degrees);
    EXPECT_EQ(layer_->pick(horizontal, 0), std::vector<int>{});
    EXPECT_EQ(layer_->pick(vertical, 0), std::vector<int>{left});
  }
}

TEST_F(Graphics_canvas_layer_pick, finds_world_copies_with_wrap_around) {
  const double edge = 20037508.342789244;
  const int id = add(box(-edge + 4, 12, -edge + 20, 36), fill());
  // Centred just west of the eastern edge: the edge is screen column 40.
  map_->set_map_anchor(edge - 8, 24);
  map_->on_pulse_();
  const SkPath east_of_edge = screen_rectangle(48, 20, 52, 28);
  EXPECT_EQ(layer_->pick(east_of_edge, 0), std::vector<int>{});
  map_->enable_wrap_around();
  map_->on_pulse_();
  EXPECT_EQ(layer_->pick(east_of_edge, 0), std::vector<int>{id});
  EXPECT_EQ(layer_->pick(screen_rectangle(36, 20, 39, 28), 0), std::vector<int>{});
}

std::string pick_failure(Graphics_canvas_layer& layer) {
  try {
    std::deque<int> ids;
    layer.pick(ids, screen_rectangle(0, 0, 4, 4), 0);
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
  return "";
}

TEST_F(Graphics_canvas_layer_pick, needs_an_initialized_bound_and_shown_layer) {
  auto fresh = Graphics_canvas_layer::create(nullptr);
  EXPECT_EQ(pick_failure(*fresh), "Layer has not been initialized!");
  fresh->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  EXPECT_EQ(pick_failure(*fresh), "Layer is not bound to a map!");

  const int id = add(box(10, 10, 30, 30), fill());
  const SkPath on = screen_rectangle(18, 26, 22, 30);
  std::deque<int> ids{7};
  layer_->set_visible(false);
  EXPECT_EQ(layer_->pick(ids, on, 0), 1u);
  layer_->set_visible(true);
  layer_->set_minimum_scale(10);
  EXPECT_EQ(layer_->pick(ids, on, 0), 1u);
  layer_->set_minimum_scale(0);
  EXPECT_EQ(layer_->pick(ids, on, 0), 2u);
  EXPECT_EQ(ids, (std::deque<int>{7, id}));

  // A time-aware layer picks only what meets the map's time extent.
  layer_->set_time_filtering(true);
  layer_->set_start_time_field("t");
  layer_->set_attribute(id, "t", Variant(500LL), Graphics_container::symbology_may_change);
  {
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_time_extent_(Time_extent{0, 200});
  }
  EXPECT_EQ(layer_->pick(on, 0), std::vector<int>{});
  {
    std::lock_guard<std::mutex> lock(map_->map_lock());
    map_->set_time_extent_(Time_extent{0, 600});
  }
  EXPECT_EQ(layer_->pick(on, 0), std::vector<int>{id});
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
