// Tile_layer's scheme arithmetic (level choice at the scale limits, spans,
// tile extents, wrap-around folding, corner cells, key validity) and its
// request road on a queue the test holds: ring order, withdrawal, late
// completions, parent tiles after failures, clearing and request deferral.
#include "map_renderer/tiles/tile_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "map_renderer/core/map.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Tile_test::Holding_queue;
using Tile_test::Memory_tile_layer;
using Envelope = Geometry::Envelope_2D;
using Point = Geometry::Point_2D;
using Tile_layer_properties = Tile_layer::Tile_render_properties;

// A view of width x height pixels centred on (x, y) at units map units per
// pixel, with one inch per map unit (the scale is 96 x units). The screen's
// pixels per inch are process-wide and every map made sets them (the maps of
// other suites in this process at 100): the views set them back to 96.
std::shared_ptr<Display_properties> view(double x, double y, double units, int width, int height) {
  set_pixels_per_inch(96);
  return Display_properties::create(1.0, Point(x, y), 96 * units, 0, width, height, 96);
}

std::tuple<int, int, int, int> span_of(const Tile_layer_properties& p) {
  return std::make_tuple(p.column_min, p.row_min, p.column_max, p.row_max);
}

// (row, column) of each key.
std::vector<std::pair<int, int>> cells_of(const std::vector<std::shared_ptr<Tile_layer::Tile_request_message>>& m) {
  std::vector<std::pair<int, int>> out;
  for (const auto& message : m) out.emplace_back(message->key.row, message->key.column);
  return out;
}

// --- Level choice -------------------------------------------------------------

TEST(Tile_layer_scheme, level_choice_and_scale_limits) {
  // Levels at 8, 4, 2 and 1 units per pixel; with one inch per unit their
  // scales are 768, 384, 192 and 96.
  struct Case {
    const char* name;
    double units;
    double minimum_scale;
    double maximum_scale;
    int expected;
  };
  const Case cases[] = {
      {"far coarser than level 0", 100, 0, 0, 0},
      {"level 0 exactly", 8, 0, 0, 0},
      {"halfway goes to the coarser level", 6, 0, 0, 0},
      {"past halfway goes to the finer level", 5.9, 0, 0, 1},
      {"halfway between 4 and 2", 3, 0, 0, 1},
      {"within 1e-6 of a level", 2.0000005, 0, 0, 2},
      {"the finest level exactly", 1, 0, 0, 3},
      {"within 1e-6 of the finest", 1.0000005, 0, 0, 3},
      {"finer than the finest", 0.25, 0, 0, 3},
      {"maximum scale clamps to the finest level allowed", 1, 0, 200, 1},
      {"maximum scale equal to a level's scale keeps it", 1, 0, 192, 2},
      {"maximum scale above every level clamps to 0", 1, 0, 1e6, 0},
      {"minimum scale moves to the coarsest level allowed", 8, 300, 0, 2},
      {"minimum scale below every level leaves the choice", 8, 10, 0, 0},
      {"scale inside both limits", 2, 700, 100, 2},
  };
  for (const auto& c : cases) {
    auto layer = std::make_shared<Memory_tile_layer>(256, std::vector<double>{8, 4, 2, 1}, Point(0, 0),
                                                     Envelope(0, -1e4, 1e4, 0));
    layer->set_minimum_scale(c.minimum_scale);
    layer->set_maximum_scale(c.maximum_scale);
    EXPECT_EQ(layer->lod_compute(*view(0, 0, c.units, 10, 10)), c.expected) << c.name;
  }
}

TEST(Tile_layer_scheme, level_choice_without_levels_or_with_one) {
  auto none = std::make_shared<Memory_tile_layer>(256, std::vector<double>{}, Point(0, 0), Envelope(0, -1, 1, 0));
  EXPECT_EQ(none->lod_compute(*view(0, 0, 1, 10, 10)), -1);
  std::shared_ptr<Tile_layer_properties> out;
  for (const int level : {-1, 0, 1}) EXPECT_FALSE(none->create_render_properties_(out, Envelope(0, 0, 1, 1), level, false));
  EXPECT_EQ(out, nullptr);
  auto one = std::make_shared<Memory_tile_layer>(256, std::vector<double>{4}, Point(0, 0), Envelope(0, -1, 1, 0));
  for (const double units : {0.1, 4.0, 1000.0}) EXPECT_EQ(one->lod_compute(*view(0, 0, units, 10, 10)), 0);
}

TEST(Tile_layer_scheme, level_choice_follows_the_dpi) {
  // Tiles rendered at 192 dpi shown at 96: a view of 2 units per pixel
  // counts as 1 and picks the finest level; the layer's own dpi wins.
  auto layer = std::make_shared<Memory_tile_layer>(256, std::vector<double>{4, 2, 1}, Point(0, 0),
                                                   Envelope(0, -1e4, 1e4, 0));
  EXPECT_EQ(layer->lod_compute(*view(0, 0, 2, 10, 10)), 1);
  layer->set_render_pixels_per_inch(192);
  EXPECT_EQ(layer->lod_compute(*view(0, 0, 2, 10, 10)), 2);
}

// --- Spans --------------------------------------------------------------------

// 4 x 4 tiles of 256 units at level 0 (resolution 1), origin (0, 256).
std::shared_ptr<Memory_tile_layer> grid_layer() {
  return std::make_shared<Memory_tile_layer>(256, std::vector<double>{1}, Point(0, 256), Envelope(0, -768, 1024, 256));
}

TEST(Tile_layer_scheme, spans_without_wrap_around) {
  struct Case {
    const char* name;
    Envelope extent;
    std::tuple<int, int, int, int> span;  // column_min, row_min, column_max, row_max
  };
  const Case cases[] = {
      {"the full extent", Envelope(0, -768, 1024, 256), {0, 0, 3, 3}},
      {"inside one tile", Envelope(10, 10, 20, 20), {0, 0, 0, 0}},
      {"edges within half a pixel of borders", Envelope(255.6, 0.4, 512.4, 255.6), {1, 0, 1, 0}},
      {"edges just past half a pixel", Envelope(255.4, -0.6, 512.6, 255.6), {0, 0, 2, 1}},
      {"clipped on the west", Envelope(-500, 0, 100, 100), {0, 0, 0, 0}},
      {"clipped on the east and south", Envelope(900, -2000, 5000, 100), {3, 0, 3, 3}},
      {"outside the full extent", Envelope(2000, 2000, 3000, 3000), {0, 0, -1, -1}},
  };
  auto layer = grid_layer();
  for (const auto& c : cases) {
    std::shared_ptr<Tile_layer_properties> p;
    ASSERT_TRUE(layer->create_render_properties_(p, c.extent, 0, false)) << c.name;
    EXPECT_EQ(span_of(*p), c.span) << c.name;
    EXPECT_FALSE(p->incomplete);
    EXPECT_FALSE(p->wrap_around);
  }
}

TEST(Tile_layer_scheme, tile_extents_and_corner_cells) {
  auto layer = grid_layer();
  std::shared_ptr<Tile_layer_properties> p;
  ASSERT_TRUE(layer->create_render_properties_(p, Envelope(0, -768, 1024, 256), 0, false));
  Envelope e;
  layer->query_tile_extent_(&e, 0, 2, 3, 3, *p);
  EXPECT_TRUE(e.equals(Envelope(768, -512, 1024, -256)));
  layer->query_tile_extent_(nullptr, 0, 2, 3, 3, *p);  // nothing to fill

  struct Case {
    const char* name;
    Envelope extent;
    std::vector<std::pair<int, int>> cells;  // (column, row)
  };
  const Case cases[] = {
      {"inside one tile", Envelope(10, 10, 20, 20), {{0, 0}}},
      {"two tiles wide, one tall", Envelope(10, 10, 300, 20), {{0, 0}, {1, 0}, {0, 0}}},
      {"two by two", Envelope(10, -10, 300, 20), {{0, 0}, {1, 0}, {1, 1}, {0, 1}}},
      {"exactly one tile, borders ignored", Envelope(256, -256, 512, 0), {{1, 1}}},
  };
  for (const auto& c : cases) {
    std::vector<Tile_layer::Cell> cells;
    layer->find_intersecting_tiles_(cells, c.extent, *p);
    std::vector<std::pair<int, int>> got;
    for (const auto& cell : cells) got.emplace_back(cell.x, cell.y);
    EXPECT_EQ(got, c.cells) << c.name;
  }
}

TEST(Tile_layer_scheme, wrap_around_spans_and_folding) {
  // One world of 1024 units holds exactly 4 columns of 256 (D = 0).
  auto layer = std::make_shared<Memory_tile_layer>(256, std::vector<double>{1}, Point(-512, 256),
                                                   Envelope(-512, -768, 512, 256));
  layer->set_world_(true, 1024);
  std::int32_t first = -1, last = -1;
  layer->get_world_span_(&first, &last, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  layer->get_world_span_(nullptr, &last, 0);  // nothing to fill

  struct Case {
    const char* name;
    Envelope extent;
    std::tuple<int, int, int, int> span;
    int wrap_of_first;  // get_wrap_column_(column_min)
    Envelope first_tile;  // row 0 tile at column_min
  };
  const Case cases[] = {
      {"central world", Envelope(-100, 0, 100, 100), {1, 0, 2, 0}, 1, Envelope(-256, 0, 0, 256)},
      {"the eastern world", Envelope(600, 0, 700, 100), {4, 0, 4, 0}, 0, Envelope(512, 0, 768, 256)},
      {"two worlds west", Envelope(-1600, 0, -1550, 100), {-5, 0, -5, 0}, 3, Envelope(-1792, 0, -1536, 256)},
      {"across the antimeridian", Envelope(400, 0, 700, 100), {3, 0, 4, 0}, 3, Envelope(256, 0, 512, 256)},
  };
  for (const auto& c : cases) {
    std::shared_ptr<Tile_layer_properties> p;
    ASSERT_TRUE(layer->create_render_properties_(p, c.extent, 0, false)) << c.name;
    EXPECT_TRUE(p->wrap_around);
    EXPECT_EQ(p->world_first_column, 0);
    EXPECT_EQ(p->world_last_column, 3);
    EXPECT_EQ(p->world_column_count, 4) << c.name;
    EXPECT_EQ(span_of(*p), c.span) << c.name;
    const int wrap = layer->get_wrap_column_(p->column_min, *p);
    EXPECT_EQ(wrap, c.wrap_of_first) << c.name;
    Envelope e;
    layer->query_tile_extent_(&e, 0, 0, p->column_min, wrap, *p);
    EXPECT_TRUE(e.equals(c.first_tile)) << c.name;
  }

  // A full extent whose width from the origin is not one world counts one
  // extra column per world.
  auto wider = std::make_shared<Memory_tile_layer>(256, std::vector<double>{1}, Point(-512, 256),
                                                   Envelope(-512, -768, 513, 256));
  wider->set_world_(true, 1024);
  std::shared_ptr<Tile_layer_properties> p;
  ASSERT_TRUE(wider->create_render_properties_(p, Envelope(-100, 0, 100, 100), 0, false));
  EXPECT_EQ(p->world_column_count, 5);
  const std::pair<int, int> folds[] = {{0, 0}, {4, 4}, {5, 0}, {-1, 4}, {-6, 4}, {12, 2}};
  for (const auto& f : folds) EXPECT_EQ(wider->get_wrap_column_(f.first, *p), f.second) << f.first;
}

TEST(Tile_layer_scheme, key_validity_and_sub_keys) {
  Tile_layer_properties p;
  p.level = 3;
  p.column_min = 2, p.column_max = 4, p.row_min = 1, p.row_max = 1;
  Tile_key inside(3, 1, 2, 2), outside(3, 0, 2, 2), other_level(2, 1, 2, 2);
  EXPECT_TRUE(p.is_tile_key_valid(inside));
  EXPECT_FALSE(p.is_tile_key_valid(outside));
  EXPECT_FALSE(p.is_tile_key_valid(other_level));
  // A parent substitutes for a child in the span, at any depth.
  Tile_key parent(2, 0, 1, 1), grandparent(1, 0, 0, 0);
  parent.children = {outside, inside};
  grandparent.children = {parent};
  EXPECT_TRUE(p.is_tile_key_valid(parent));
  EXPECT_TRUE(p.is_tile_key_valid(grandparent));
  EXPECT_TRUE(grandparent.sub_key_exists(inside));
  EXPECT_FALSE(grandparent.sub_key_exists(Tile_key(3, 1, 2, 3)));  // the wrap column counts
  EXPECT_FALSE(inside.sub_key_exists(inside));
  // Children take no part in order or equality.
  Tile_key bare(2, 0, 1, 1);
  EXPECT_EQ(bare, parent);
  EXPECT_FALSE(bare < parent || parent < bare);
  EXPECT_TRUE(Tile_key(2, 0, 1, 1) < Tile_key(2, 0, 1, 2));
  EXPECT_TRUE(Tile_key(1, 9, 9, 9) < Tile_key(2, 0, 0, 0));
}

// --- Requests -----------------------------------------------------------------

// A layer bound to a map, prepared on a queue the test holds. The layer's
// levels are at 1 unit per pixel (and coarser ones), tiles of 16 pixels,
// origin (0, 48).
class Tile_layer_requests : public ::testing::Test {
 protected:
  ~Tile_layer_requests() override {
    for (auto& layer : layers_) layer->unbind_from_map_(true);
  }

  std::shared_ptr<Memory_tile_layer> make(const Envelope& full, const std::vector<double>& resolutions = {1}) {
    auto layer = std::make_shared<Memory_tile_layer>(16, resolutions, Point(0, 48), full);
    EXPECT_TRUE(layer->bind_to_map_(map_.get()));
    layers_.push_back(layer);
    return layer;
  }
  // The view centred on (x, y) of width x height pixels at 1 unit per pixel.
  bool prepare(Memory_tile_layer& layer, double x, double y, int width, int height, bool changed = true) {
    auto display = view(x, y, 1, width, height);
    display->set_changed(changed);
    return layer.prepare(properties_, &queue_, display);
  }
  const Tile_layer_properties& properties() const { return static_cast<const Tile_layer_properties&>(*properties_); }

  std::shared_ptr<Map> map_ = Map::create(nullptr, nullptr, 96, 72, false, false,
                                          HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                          Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
  Holding_queue queue_;
  std::shared_ptr<Drawable::Render_properties> properties_;
  std::vector<std::shared_ptr<Memory_tile_layer>> layers_;
};

TEST_F(Tile_layer_requests, rings_from_the_centre) {
  struct Case {
    const char* name;
    Envelope full;
    std::vector<std::pair<int, int>> order;  // (row, column)
  };
  const Case cases[] = {
      {"1 x 1", Envelope(0, 32, 16, 48), {{0, 0}}},
      {"2 x 2: one ring", Envelope(0, 16, 32, 48), {{0, 0}, {0, 1}, {1, 0}, {1, 1}}},
      {"3 x 3: centre, then the ring from the top left",
       Envelope(0, 0, 48, 48),
       {{1, 1}, {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
      {"4 x 1: centre block, then the ends",
       Envelope(0, 32, 64, 48),
       {{0, 1}, {0, 2}, {0, 0}, {0, 3}}},
  };
  for (const auto& c : cases) {
    auto layer = make(c.full);
    // The view (grown by a tile on each side) covers the whole full extent.
    EXPECT_TRUE(prepare(*layer, 32, 24, 64, 48)) << c.name;
    EXPECT_EQ(cells_of(queue_.pending()), c.order) << c.name;
    queue_.clear();
  }
}

TEST_F(Tile_layer_requests, moving_by_a_tile_withdraws_the_column_that_left) {
  // One row of ten tiles; a view 32 wide grown by a tile each side spans 4.
  auto layer = make(Envelope(0, 32, 160, 48));
  ASSERT_TRUE(prepare(*layer, 32, 40, 32, 16));
  ASSERT_EQ(cells_of(queue_.pending()), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 0}, {0, 3}}));
  const auto first = queue_.pending();
  ASSERT_TRUE(prepare(*layer, 48, 40, 32, 16));
  // Column 0 left the queue and the layer was told; column 4 was added.
  EXPECT_EQ(cells_of(queue_.pending()), (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  const auto cancels = layer->cancels();
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_FALSE(cancels[0].cleared);
  ASSERT_EQ(cancels[0].keys.size(), 1u);
  EXPECT_EQ(cancels[0].keys[0], Tile_key(0, 0, 0, 0));
  EXPECT_TRUE(first[2]->is_finished());  // the withdrawn message was signalled

  // A late completion of the withdrawn tile changes nothing: the next
  // unchanged frame has no loaded tile to show.
  layer->set_source([](const Tile_key&) { return Tile_test::Argb(0xFFFF0000); });
  first[2]->on_process_();
  EXPECT_FALSE(prepare(*layer, 48, 40, 32, 16, false));
  // A completion of a tile still wanted makes the next frame.
  queue_.run_all();
  EXPECT_TRUE(prepare(*layer, 48, 40, 32, 16, false));
  // Nothing is asked for again while the tiles wait for their textures.
  EXPECT_TRUE(prepare(*layer, 48, 40, 32, 16, true));
  EXPECT_TRUE(queue_.pending().empty());
}

TEST_F(Tile_layer_requests, failed_tiles_ask_for_their_parents_up_to_level_0) {
  // Levels at 8, 4, 2 and 1: only level 0 has tiles. One tile of level 3.
  auto layer = make(Envelope(0, 32, 16, 48), {8, 4, 2, 1});
  layer->set_alternate_requests_enabled(true);
  layer->set_source([](const Tile_key& key) -> std::optional<Tile_test::Argb> {
    if (key.level == 0) return 0xFF00FF00;
    return std::nullopt;
  });
  ASSERT_TRUE(prepare(*layer, 8, 40, 16, 16));
  std::vector<Tile_key> asked;
  for (int frame = 0; frame < 6; ++frame) {
    for (const auto& m : queue_.pending()) asked.push_back(m->key);
    queue_.run_all();
    prepare(*layer, 8, 40, 16, 16, false);
  }
  ASSERT_EQ(asked.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(asked[std::size_t(i)].level, 3 - i);
    EXPECT_EQ(asked[std::size_t(i)].row, 0);
    EXPECT_EQ(asked[std::size_t(i)].column, 0);
    // Each parent carries every failed descendant.
    ASSERT_EQ(asked[std::size_t(i)].children.size(), std::size_t(i)) << i;
    for (int j = 0; j < i; ++j) EXPECT_EQ(asked[std::size_t(i)].children[std::size_t(j)].level, 3 - j);
  }
}

TEST_F(Tile_layer_requests, a_failure_at_level_0_or_without_alternates_asks_for_nothing) {
  for (const bool alternates : {true, false}) {
    auto layer = make(Envelope(0, 32, 16, 48), alternates ? std::vector<double>{1} : std::vector<double>{2, 1});
    layer->set_alternate_requests_enabled(alternates);
    ASSERT_TRUE(prepare(*layer, 8, 40, 16, 16));
    ASSERT_EQ(queue_.pending().size(), 1u);
    queue_.run_all();  // no source: the request fails
    prepare(*layer, 8, 40, 16, 16, false);
    prepare(*layer, 8, 40, 16, 16, true);  // a failed tile is not asked for again either
    EXPECT_TRUE(queue_.pending().empty()) << alternates;
  }
}

TEST_F(Tile_layer_requests, four_failed_children_share_one_parent_request) {
  // Level 1 shows 2 x 2 tiles of one level-0 tile.
  auto layer = make(Envelope(0, 16, 32, 48), {2, 1});
  layer->set_alternate_requests_enabled(true);
  ASSERT_TRUE(prepare(*layer, 16, 32, 32, 32));
  ASSERT_EQ(queue_.pending().size(), 4u);
  queue_.run_all();
  prepare(*layer, 16, 32, 32, 32, false);
  const auto parents = queue_.pending();
  ASSERT_EQ(parents.size(), 1u);
  EXPECT_EQ(parents[0]->key, Tile_key(0, 0, 0, 0));
  EXPECT_EQ(parents[0]->key.children.size(), 4u);
}

TEST_F(Tile_layer_requests, clear_tiles_drops_everything_and_updates_fully) {
  auto layer = make(Envelope(0, 16, 32, 48));
  ASSERT_TRUE(prepare(*layer, 16, 32, 32, 32));
  const auto before = queue_.pending();
  ASSERT_EQ(before.size(), 4u);
  layer->clear_tiles();
  // The frame that clears: the queued requests go, the layer is told, and
  // the update that follows asks for every tile anew.
  EXPECT_TRUE(prepare(*layer, 16, 32, 32, 32, false));
  const auto cancels = layer->cancels();
  ASSERT_EQ(cancels.size(), 1u);
  EXPECT_TRUE(cancels[0].cleared);
  EXPECT_EQ(cancels[0].keys.size(), 4u);
  for (const auto& m : before) EXPECT_TRUE(m->is_finished());
  const auto after = queue_.pending();
  ASSERT_EQ(after.size(), 4u);
  for (const auto& m : after) EXPECT_EQ(std::count(before.begin(), before.end(), m), 0);
  // The next frame (the layer changed) is an update that finds them waiting.
  EXPECT_TRUE(prepare(*layer, 16, 32, 32, 32, false));
  EXPECT_EQ(queue_.pending().size(), 4u);
}

TEST_F(Tile_layer_requests, requests_wait_while_the_view_moves) {
  auto layer = make(Envelope(0, 16, 32, 48));
  auto display = view(16, 32, 1, 32, 32);
  display->set_interacting(true);
  EXPECT_TRUE(layer->prepare(properties_, &queue_, display));
  EXPECT_TRUE(queue_.pending().empty());
  EXPECT_NE(properties_, nullptr);
  // At rest, the held-back update follows.
  display->set_interacting(false);
  display->set_changed(false);
  EXPECT_TRUE(layer->prepare(properties_, &queue_, display));
  EXPECT_EQ(queue_.pending().size(), 4u);

  // Without deferral (local caches) requests go out while moving.
  auto local = make(Envelope(0, 16, 32, 48));
  local->request_deferral_ = false;
  queue_.clear();
  display->set_interacting(true);
  display->set_changed(true);
  EXPECT_TRUE(local->prepare(properties_, &queue_, display));
  EXPECT_EQ(queue_.pending().size(), 4u);
}

TEST_F(Tile_layer_requests, a_coarse_view_requests_nothing) {
  // 40 units per pixel is more than 4 times level 0's resolution of 8.
  auto layer = make(Envelope(0, -10000, 10000, 48), {8, 4});
  auto display = view(5000, 0, 40, 32, 32);
  EXPECT_TRUE(layer->prepare(properties_, &queue_, display));
  EXPECT_TRUE(properties().coarse);
  EXPECT_TRUE(queue_.pending().empty());
}

TEST_F(Tile_layer_requests, wrapped_copies_of_a_waiting_tile_are_not_asked_for_again) {
  // One world of 64 units centred on 0 (4 columns); the view grown by a
  // tile each side shows two copies of it.
  auto layer = std::make_shared<Memory_tile_layer>(16, std::vector<double>{1}, Point(-32, 48),
                                                   Envelope(-32, 32, 32, 48));
  ASSERT_TRUE(layer->bind_to_map_(map_.get()));
  layers_.push_back(layer);
  auto display = view(32, 40, 1, 96, 16);
  display->set_wrap_around(true);
  display->set_world_width(64);
  ASSERT_TRUE(layer->prepare(properties_, &queue_, display));
  ASSERT_TRUE(properties().wrap_around);
  EXPECT_EQ(span_of(properties()), std::make_tuple(0, 0, 7, 0));
  std::vector<int> wraps;
  for (const auto& m : queue_.pending()) wraps.push_back(m->key.wrap_column);
  std::sort(wraps.begin(), wraps.end());
  EXPECT_EQ(wraps, (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
