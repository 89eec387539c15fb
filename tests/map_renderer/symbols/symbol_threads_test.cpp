// Symbols drawn by several readers at once, as the bands of a canvas pass,
// pickers and legend swatches draw them: the first use builds the internal
// CIM symbol, and readers that come at the same time build it between them;
// the bands' workers then draw that one CIM symbol each with a helper of its
// own. Two such builds once lost one of the two symbols (a leak) or drew with
// a half-made one, and two draws of a stroke each made its cached pattern.
// Also run under ThreadSanitizer (tests/threads), which reports what one
// reader stores in the symbol while another reads it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "cim_rasterizer/model/symbol.h"
#include "geometry/model/polyline.h"
#include "map_renderer/symbols/canvas_draw_helper.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

TEST(Symbol_threads, readers_at_once_build_a_new_symbols_drawing_between_them) {
  Cim_rasterizer::Font_info font;
  font.family = "sans";
  font.size = 12;
  const Cim_rasterizer::Color_RGBA red(255, 0, 0, 255);
  const struct {
    const char* name;
    std::function<std::shared_ptr<Symbol>()> make;
  } cases[] = {
      {"text", [&] { return Text_symbol::create("A", font, Cim_rasterizer::Text_info()); }},
      {"marker", [&] { return Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 8, red); }},
      // Its build takes its outline's internal symbol too.
      {"fill with an outline",
       [&] {
         auto fill = Simple_fill_symbol::create();
         fill->set_color(red);
         fill->set_outline(Simple_line_symbol::create());
         return fill;
       }},
  };
  constexpr int k_readers = 4;
  for (const auto& c : cases) {
    const unsigned layers = c.make()->get_internal_symbol()->get_layer_count();
    ASSERT_GT(layers, 0u) << c.name;
    const std::shared_ptr<Symbol> shared = c.make();
    // The readers hold the symbol by reference: a count of references they
    // shared would order them for ThreadSanitizer and hide the race.
    Symbol_2D& symbol = *shared->as_symbol_2d();
    std::vector<std::shared_ptr<Cim_rasterizer::Symbol>> drawn(k_readers);
    std::vector<std::thread> readers;
    for (int r = 0; r < k_readers; ++r) {
      // As the canvas walks (drawing, with and without a turn) and the
      // redraw areas (the extent) ask.
      readers.emplace_back([&symbol, &drawn, r] {
        if (r == k_readers - 1) {
          drawn[r] = symbol.get_internal_symbol();
          return;
        }
        Symbol::Symbol_overrides out;
        symbol.push_symbols(out, r == 0 ? 30.0f : 0.0f);
        if (out.size() == 1) drawn[r] = out[0].first;
      });
    }
    for (auto& reader : readers) reader.join();
    for (int r = 0; r < k_readers; ++r) {
      ASSERT_TRUE(drawn[r]) << c.name << ", reader " << r;
      EXPECT_EQ(drawn[r]->get_layer_count(), layers) << c.name << ", reader " << r;
    }
    ASSERT_TRUE(symbol.has_internal_symbol()) << c.name;
    EXPECT_EQ(symbol.get_internal_symbol()->get_layer_count(), layers) << c.name;
  }
}

TEST(Symbol_threads, helpers_at_once_draw_one_symbol_alike) {
  auto path = std::make_shared<Geometry::Polyline>();
  path->start_path(5, 20);
  path->line_to(35, 20);
  constexpr int k_helpers = 4;
  // A few rounds, each on a symbol not drawn before: the helpers do not
  // always meet in its first draw.
  for (int round = 0; round < 8; ++round) {
    // A red line two points wide, its CIM symbol built here.
    auto line = Simple_line_symbol::create();
    line->set_width_points(2);
    const std::shared_ptr<Cim_rasterizer::Symbol> drawing = line->get_internal_symbol();
    std::vector<std::shared_ptr<SkBitmap>> bitmaps(k_helpers);
    // Relaxed: the helpers start together, and the start orders nothing
    // between them.
    std::atomic<int> ready{0};
    std::vector<std::thread> helpers;
    for (int h = 0; h < k_helpers; ++h) {
      helpers.emplace_back([&, h] {
        auto bitmap = std::make_shared<SkBitmap>();
        bitmap->setConfig(SkBitmap::kARGB_8888_Config, 40, 40);
        bitmap->allocPixels();
        bitmap->eraseARGB(0, 0, 0, 0);
        Canvas_draw_helper helper(false);
        helper.set_device_scale(1, 1);
        helper.set_bitmap(bitmap);
        ready.fetch_add(1, std::memory_order_relaxed);
        while (ready.load(std::memory_order_relaxed) < k_helpers) std::this_thread::yield();
        helper.draw(drawing, path);
        bitmaps[h] = bitmap;
      });
    }
    for (auto& helper : helpers) helper.join();
    ASSERT_EQ(bitmaps[0]->getColor(20, 20), SkColorSetARGB(255, 255, 0, 0)) << "round " << round;
    ASSERT_EQ(SkColorGetA(bitmaps[0]->getColor(20, 5)), 0u) << "round " << round;
    for (int h = 1; h < k_helpers; ++h) {
      ASSERT_EQ(std::memcmp(bitmaps[h]->getPixels(), bitmaps[0]->getPixels(), bitmaps[0]->getSize()), 0)
          << "round " << round << ", helper " << h;
    }
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
