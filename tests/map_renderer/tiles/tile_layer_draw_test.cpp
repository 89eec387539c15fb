// Tile_layer drawn by a real map on headless Mesa GL and read back: every
// tile's colour at its place, the per-frame texture limit, the fade-in, the
// older level kept beneath until the view is covered, parent substitutes
// for failed tiles, translucency through the offscreen buffer, clipping to
// the full extent and coarse views. Tiles load on the map's real dispatch
// workers; the fades run on a clock the test moves.
#include "map_renderer/tiles/tile_layer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Test_support::Pixel_box;
using Test_support::region_is;
using Test_support::Rgba;
using Test_support::Rgba_image;
using Tile_test::Argb;
using Tile_test::Memory_tile_layer;
using Envelope = Geometry::Envelope_2D;
using Point = Geometry::Point_2D;

const Rgba k_white{255, 255, 255, 255};

// A distinct opaque colour per level, row and column.
Argb colour_of(const Tile_key& key) {
  return 0xFF000000u | Argb(40 + 60 * key.row) << 16 | Argb(30 + 50 * key.column) << 8 | Argb(200 - 90 * key.level);
}
Rgba rgba_of(Argb c) {
  return Rgba{std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), std::uint8_t(c >> 24)};
}
// The colour over white at opacity a (premultiplied blending, rounded).
Rgba over_white(Argb c, double a) {
  const auto mix = [a](unsigned v) { return std::uint8_t(v * a + 255 * (1 - a) + 0.5); };
  return Rgba{mix((c >> 16) & 255), mix((c >> 8) & 255), mix(c & 255), 255};
}

// The frame shows map x 0…64 as columns and map y 48…0 as rows: at one
// unit per pixel a 16-pixel tile (row r, column c) of the finest level
// covers pixels [16c, 16c + 16) x [16r, 16r + 16).
Pixel_box tile_box(int row, int column, int size = 16) {
  return Pixel_box{column * size, row * size, column * size + size, row * size + size};
}

class Tile_layer_GL : public Test_support::Gl_test {
 protected:
  static constexpr int k_width = 64;
  static constexpr int k_height = 48;

  Tile_layer_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  ~Tile_layer_GL() override { map_.reset(); }

  // A layer of 16-pixel tiles over the window (origin at its top left).
  std::shared_ptr<Memory_tile_layer> show(const std::vector<double>& resolutions = {1},
                                          const Envelope& full = Envelope(0, 0, 64, 48)) {
    auto layer = std::make_shared<Memory_tile_layer>(16, resolutions, Point(0, 48), full);
    layer->set_source(colour_of);
    map_->add_layer(layer);
    return layer;
  }
  Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // Pulses until the layer filed count requests, drawing what is published
  // unless told not to (then no texture is made meanwhile).
  void load(Memory_tile_layer& layer, std::size_t count, bool draw_frames = true) {
    for (int i = 0; i < 1000000 && layer.loaded().size() < count; ++i) {
      if (map_->on_pulse_() && draw_frames) draw();
      std::this_thread::yield();
    }
    ASSERT_GE(layer.loaded().size(), count);
  }
  // Pulses and draws, moving the clock past every fade, until the layer is
  // done and nothing more is published.
  Rgba_image settle(Memory_tile_layer& layer) {
    for (int i = 0; i < 1000; ++i) {
      clock_.advance(1.0);
      const bool published = map_->on_pulse_();
      if (published) draw();
      if (!published && !layer.processing_()) break;
    }
    return draw();
  }

  Testing::Manual_clock clock_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(k_width, k_height);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
};

TEST_F(Tile_layer_GL, every_tile_shows_its_colour_at_its_place) {
  auto layer = show();
  // Tile (1, 2) is red over a blue lower half: the image's top row is
  // the tile's north edge.
  Memory_tile_layer* tiles = layer.get();
  layer->set_image_source([tiles](const Tile_key& key) -> std::shared_ptr<SkBitmap> {
    if (key.row != 1 || key.column != 2) return nullptr;
    auto image = tiles->solid(0xFF0000FF);  // blue
    auto top = tiles->solid(0xFFFF0000);    // red
    for (int y = 0; y < 8; ++y) {
      std::memcpy(image->getAddr32(0, y), top->getAddr32(0, y), 16 * 4);
    }
    return image;
  });
  load(*layer, 12);
  const auto image = settle(*layer);
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      if (row == 1 && column == 2) continue;
      EXPECT_TRUE(region_is(image, tile_box(row, column), rgba_of(colour_of(Tile_key(0, row, column, column)))))
          << row << ", " << column;
    }
  }
  EXPECT_TRUE(region_is(image, Pixel_box{32, 16, 48, 24}, Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(region_is(image, Pixel_box{32, 24, 48, 32}, Rgba{0, 0, 255, 255}));
  EXPECT_FALSE(layer->processing_());
}

TEST_F(Tile_layer_GL, three_textures_per_frame_until_the_process_list_is_empty) {
  for (const int limit : {3, 2}) {
    map_ = Graphics_test::make_map(k_width, k_height);
    auto layer = show();
    if (limit != 3) layer->set_max_textures_per_frame(limit);
    load(*layer, 12, false);
    clock_.advance(1.0);
    std::vector<std::size_t> shown;
    for (int frame = 0; frame < 8 && (shown.empty() || shown.back() < 12); ++frame) {
      map_->on_pulse_();
      const auto image = draw();
      std::size_t count = 0;
      for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
          if (region_is(image, tile_box(row, column), rgba_of(colour_of(Tile_key(0, row, column, column))))) ++count;
        }
      }
      shown.push_back(count);
      // The map is asked for another frame while tiles wait.
      EXPECT_EQ(layer->changed(), count < 12) << frame;
      clock_.advance(1.0);
    }
    const std::vector<std::size_t> expected =
        limit == 3 ? std::vector<std::size_t>{3, 6, 9, 12} : std::vector<std::size_t>{2, 4, 6, 8, 10, 12};
    EXPECT_EQ(shown, expected) << limit;
  }
}

TEST_F(Tile_layer_GL, a_tile_half_way_through_its_fade) {
  auto layer = show({1}, Envelope(0, 32, 16, 48));
  load(*layer, 1);
  clock_.advance(Tile::fade_in_seconds / 2);
  map_->on_pulse_();
  const auto image = draw();
  const Argb colour = colour_of(Tile_key(0, 0, 0, 0));
  EXPECT_TRUE(region_is(image, tile_box(0, 0), over_white(colour, 0.5), 2));
  EXPECT_TRUE(layer->processing_());  // still fading
  clock_.advance(Tile::fade_in_seconds);
  map_->on_pulse_();
  EXPECT_TRUE(region_is(draw(), tile_box(0, 0), rgba_of(colour)));
  EXPECT_FALSE(layer->processing_());
}

TEST_F(Tile_layer_GL, the_older_level_stays_beneath_until_the_view_is_covered) {
  // Level 0 (2 units per pixel, 32-unit tiles) shows first; zoomed in,
  // level 1 has only its left column of tiles.
  auto layer = show({2, 1});
  layer->set_source([](const Tile_key& key) -> std::optional<Argb> {
    if (key.level == 1 && key.column > 0) return std::nullopt;
    return colour_of(key);
  });
  map_->set_units_per_pixel(2);
  load(*layer, 4);
  auto image = settle(*layer);
  map_->set_units_per_pixel(1);
  load(*layer, 4 + 12);
  image = settle(*layer);
  for (int row = 0; row < 3; ++row) {
    EXPECT_TRUE(region_is(image, tile_box(row, 0), rgba_of(colour_of(Tile_key(1, row, 0, 0))))) << row;
    // Elsewhere level 0's tiles are drawn beneath, stretched twice. Those of
    // level 0's row 1 are clipped at the full extent's south edge (y = 0),
    // where the stretched texture blends its last row with the transparent
    // one beyond: the frame's last pixel row is left out.
    for (int column = 1; column < 4; ++column) {
      const Tile_key parent(0, row / 2, column / 2, column / 2);
      Pixel_box box = tile_box(row, column);
      if (row == 2) box.bottom -= 1;
      EXPECT_TRUE(region_is(image, box, rgba_of(colour_of(parent)))) << row << ", " << column;
    }
  }
  // The span is not covered: the map keeps producing frames.
  EXPECT_TRUE(layer->processing_());
}

TEST_F(Tile_layer_GL, a_failed_tile_is_covered_by_its_parent) {
  auto layer = show({2, 1});
  layer->set_alternate_requests_enabled(true);
  // Tile (1, 1) of level 1 fails; its parent (0, 0) of level 0 stands in.
  layer->set_source([](const Tile_key& key) -> std::optional<Argb> {
    if (key.level == 1 && key.row == 1 && key.column == 1) return std::nullopt;
    return colour_of(key);
  });
  load(*layer, 12 + 1);
  const auto image = settle(*layer);
  const Argb parent = colour_of(Tile_key(0, 0, 0, 0));
  // The parent covers [0, 32) x [0, 32) beneath, seen only in the hole.
  EXPECT_TRUE(region_is(image, tile_box(1, 1), rgba_of(parent)));
  for (const auto& cell : {std::make_pair(0, 0), std::make_pair(0, 1), std::make_pair(1, 0), std::make_pair(2, 3)}) {
    const Tile_key key(1, cell.first, cell.second, cell.second);
    EXPECT_TRUE(region_is(image, tile_box(cell.first, cell.second), rgba_of(colour_of(key))));
  }
  // The parent's cell counts as covered: the layer comes to rest.
  EXPECT_FALSE(layer->processing_());
}

// Before its first tile arrives the view is blank and the layer busy: a map
// that went by processing_ alone would stop producing frames there.
TEST_F(Tile_layer_GL, a_view_still_waiting_for_its_first_tiles_is_processing) {
  auto layer = show();
  std::promise<void> answer;
  const std::shared_future<void> answered = answer.get_future().share();
  layer->set_image_source([answered](const Tile_key&) -> std::shared_ptr<SkBitmap> {
    answered.wait();
    return nullptr;  // the colour source's tile
  });
  for (int frame = 0; frame < 3; ++frame) {
    if (map_->on_pulse_()) {
      EXPECT_TRUE(region_is(draw(), Pixel_box{0, 0, k_width, k_height}, k_white)) << frame;
    }
    EXPECT_TRUE(layer->processing_()) << frame;
  }
  answer.set_value();
  load(*layer, 12);
  const auto image = settle(*layer);
  EXPECT_TRUE(region_is(image, tile_box(2, 3), rgba_of(colour_of(Tile_key(0, 2, 3, 3)))));
  EXPECT_FALSE(layer->processing_());
}

TEST_F(Tile_layer_GL, a_translucent_layer_is_composited_once) {
  auto layer = show({1}, Envelope(0, 32, 32, 48));
  layer->set_opacity(0.5f);
  load(*layer, 2);
  const auto image = settle(*layer);
  for (const int column : {0, 1}) {
    EXPECT_TRUE(region_is(image, tile_box(0, column), over_white(colour_of(Tile_key(0, 0, column, column)), 0.5), 2));
  }
  EXPECT_TRUE(region_is(image, tile_box(1, 0), k_white));
}

TEST_F(Tile_layer_GL, tiles_are_clipped_to_the_full_extent_and_hidden_when_coarse) {
  // The full extent ends 8 units into column 3 and 8 units into row 2.
  auto layer = show({1}, Envelope(0, 8, 56, 48));
  load(*layer, 12);
  auto image = settle(*layer);
  const Argb corner = colour_of(Tile_key(0, 2, 3, 3));
  EXPECT_TRUE(region_is(image, Pixel_box{48, 32, 56, 40}, rgba_of(corner)));
  EXPECT_TRUE(region_is(image, Pixel_box{56, 0, 64, 48}, k_white));
  EXPECT_TRUE(region_is(image, Pixel_box{0, 40, 64, 48}, k_white));
  EXPECT_TRUE(region_is(image, tile_box(0, 0), rgba_of(colour_of(Tile_key(0, 0, 0, 0)))));
  // Far coarser than the only level: no tile is drawn.
  map_->set_units_per_pixel(10);
  image = settle(*layer);
  EXPECT_EQ(Test_support::coverage(image, k_white), std::size_t(k_width * k_height));
}

// The device outlives the layers drawn on it: a layer put in place of
// another that drew shows its own tiles.
TEST_F(Tile_layer_GL, a_layer_in_place_of_another_shows_its_tiles) {
  auto first = show();
  load(*first, 12);
  EXPECT_TRUE(region_is(settle(*first), tile_box(2, 3), rgba_of(colour_of(Tile_key(0, 2, 3, 3)))));
  map_->remove_layer(0);
  auto second = show();
  second->set_source([](const Tile_key&) -> std::optional<Argb> { return 0xFF00FF00u; });
  load(*second, 12);
  const auto image = settle(*second);
  EXPECT_TRUE(region_is(image, Pixel_box{0, 0, k_width, k_height}, Rgba{0, 255, 0, 255}));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
