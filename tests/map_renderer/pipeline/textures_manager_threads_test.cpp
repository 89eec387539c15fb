// Textures_manager under threads: workers ask for the same glyphs and
// release some while the GL thread prepares and releases the atlases'
// textures. Glyphs are made outside the lock, so two workers may make the
// same one; the first stored wins.
#include "map_renderer/pipeline/textures_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Line = Simple_line_symbol_style;
using Fill = Simple_fill_symbol_style;

class Textures_manager_threads : public Test_support::Hal_test {};

TEST_F(Textures_manager_threads, workers_share_glyphs_while_the_gl_thread_prepares) {
  auto manager = Textures_manager::create();
  ASSERT_TRUE(manager->initialize());
  constexpr int workers = 4, rounds = 10;
  std::vector<std::vector<std::shared_ptr<Texture_glyph>>> seen(workers);
  std::atomic<int> finished{0};
  std::vector<std::thread> threads;
  for (int w = 0; w < workers; ++w) {
    threads.emplace_back([&, w] {
      for (int width = 1; width <= 4; ++width) seen[w].push_back(manager->get_line_glyph(Line::dash, float(width)));
      seen[w].push_back(manager->get_fill_glyph(Fill::cross));
      // Glyphs of their own, made and released while others are stored.
      for (int round = 0; round < rounds; ++round) {
        auto glyph = manager->get_line_glyph(Line::dot, float(10 + w * rounds + round));
        if (round % 2 == 0) glyph->release();
        manager->get_texture_font("Sys_default", true);
      }
      ++finished;
    });
  }
  while (finished.load() < workers) {
    manager->prepare(device_);
    manager->release_graphics_hardware_resources(device_);
  }
  for (auto& thread : threads) thread.join();
  manager->prepare(device_);
  for (int w = 1; w < workers; ++w) EXPECT_EQ(seen[w], seen[0]);
  // The shared atlas, the five shared glyphs' atlases and the kept half of
  // the workers' own: the glyphs made twice were dropped.
  EXPECT_EQ(manager->mosaics().size(), 1u + 5u + std::size_t(workers * rounds / 2));
  for (const auto& mosaic : manager->mosaics()) EXPECT_NE(mosaic->texture(), nullptr);
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
