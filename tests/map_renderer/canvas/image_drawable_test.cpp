// Image_drawable without GL: the chunk grid, cutting and merging images,
// which chunk a merge may replace, and containers across resolutions.
// Drawing is checked on real GL frames in canvas_drawable_test.cpp.
#include "map_renderer/canvas/image_drawable.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "map_renderer/core/map.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Container = Image_drawable::Image_container;

std::shared_ptr<SkBitmap> opaque(int width, int height) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  EXPECT_TRUE(bitmap->allocPixels());
  bitmap->eraseARGB(255, 255, 0, 0);
  return bitmap;
}

class Test_image_drawable : public Image_drawable {
 public:
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>&) override { return true; }
  bool prepare(std::shared_ptr<Render_properties>&, Common::Queued_thread*,
               const std::shared_ptr<Display_properties>&) override {
    return false;
  }
  void draw(const std::shared_ptr<HAL::Device>&, const std::shared_ptr<Render_properties>&,
            const std::shared_ptr<Display_properties>&) override {}
  void set_drawable_dirty_() override { ++dirty; }
  using Image_drawable::initialize_image_container_;
  using Image_drawable::merge_image_;
  int dirty = 0;
};

TEST(Image_drawable, quantize_snaps_outward_to_the_chunk_grid) {
  const auto q = Image_drawable::quantize_envelope(Envelope_2D(10, 10, 300, 300), 1);
  EXPECT_TRUE(q.envelope.equals(Envelope_2D(0, 0, 512, 512)));
  EXPECT_EQ(q.pixel_xmin, 0);
  EXPECT_EQ(q.pixel_xmax, 512);
  const auto negative = Image_drawable::quantize_envelope(Envelope_2D(-10, -600, 5, -520), 2);
  EXPECT_TRUE(negative.envelope.equals(Envelope_2D(-512, -1024, 512, -512)));
  EXPECT_EQ(negative.pixel_ymin, -512);
  EXPECT_EQ(negative.pixel_ymax, -256);
}

TEST(Image_container, cutting_pads_the_edge_chunks_with_transparency) {
  Container container(Envelope_2D(0, 0, 512, 256), 1, 0);
  ASSERT_TRUE(container.create_chunks(*opaque(300, 200), Point_2D(0, 0)));
  ASSERT_EQ(container.chunks().size(), 2u);
  EXPECT_EQ(container.pending_slices(), 0);
  const Container::Chunk& right = *container.chunks().rbegin()->second;
  // 44 opaque columns, then transparency; the chunk row covers y -56 to 200.
  EXPECT_EQ(right.bitmap->getColor(43, 0) >> 24, 255u);
  EXPECT_EQ(right.bitmap->getColor(44, 0), 0u);
  EXPECT_EQ(right.bitmap->getColor(0, 200), 0u);
  EXPECT_TRUE(right.envelope.equals(Envelope_2D(256, -56, 512, 200)));
  EXPECT_EQ(right.fader.alpha(), 1.0f);
}

TEST(Image_container, merges_use_tiles_at_least_half_inside_and_never_a_less_complete_image) {
  auto map = Graphics_test::make_map(64, 48);
  Container container(Envelope_2D(0, 0, 512, 512), 1, 0);
  const std::vector<Envelope_2D> all = {Envelope_2D(0, 0, 512, 512)};
  // 100 rows: no tile is half inside.
  EXPECT_FALSE(container.merge_chunks(map.get(), *opaque(256, 100), Point_2D(0, 0), all, 0));
  EXPECT_TRUE(container.chunks().empty());
  // Only tiles whose centres lie in an area are used.
  ASSERT_TRUE(container.merge_chunks(map.get(), *opaque(512, 512), Point_2D(0, 0), {Envelope_2D(0, 0, 200, 200)}, 2));
  ASSERT_EQ(container.chunks().size(), 1u);
  const auto made = container.chunks().begin()->second;
  EXPECT_EQ(made->pending, 2);
  // A merge from a less complete image (pending 3) leaves the chunk; a
  // complete one (0) replaces it.
  container.merge_chunks(map.get(), *opaque(512, 512), Point_2D(0, 0), {Envelope_2D(0, 0, 200, 200)}, 3);
  EXPECT_EQ(container.chunks().begin()->second, made);
  container.merge_chunks(map.get(), *opaque(512, 512), Point_2D(0, 0), {Envelope_2D(0, 0, 200, 200)}, 0);
  EXPECT_NE(container.chunks().begin()->second, made);
  EXPECT_EQ(container.pending_slices(), 0);
  // Without a map to release textures to, existing chunks stay.
  const auto kept = container.chunks().begin()->second;
  container.merge_chunks(nullptr, *opaque(512, 512), Point_2D(0, 0), {Envelope_2D(0, 0, 200, 200)}, 0);
  EXPECT_EQ(container.chunks().begin()->second, kept);
}

TEST(Image_drawable, merges_only_at_the_current_resolution_and_keeps_the_old_container_beneath) {
  auto map = Graphics_test::make_map(64, 48);
  Test_image_drawable drawable;
  drawable.bind_drawable_to_map_(map.get());
  const Envelope_2D view(0, 0, 512, 256);
  // No container yet: nothing to merge into.
  EXPECT_FALSE(drawable.merge_image_(*opaque(512, 256), view, 1, {view}, 0));
  drawable.initialize_image_container_(view, 1);
  EXPECT_TRUE(drawable.merge_image_(*opaque(512, 256), view, 1, {view}, 0));
  EXPECT_EQ(drawable.current_container()->chunks().size(), 2u);
  EXPECT_FALSE(drawable.merge_image_(*opaque(512, 256), view, 2, {view}, 0));
  EXPECT_EQ(drawable.dirty, 1);

  // A view moved by one chunk at the same resolution keeps the chunk inside it.
  drawable.initialize_image_container_(Envelope_2D(256, 0, 768, 256), 1);
  EXPECT_EQ(drawable.current_container()->chunks().size(), 1u);
  EXPECT_FALSE(drawable.previous_container());
  // Another resolution: the current container goes beneath.
  drawable.initialize_image_container_(Envelope_2D(0, 0, 1024, 512), 2);
  ASSERT_TRUE(drawable.previous_container());
  EXPECT_EQ(drawable.previous_container()->chunks().size(), 1u);
  EXPECT_TRUE(drawable.current_container()->chunks().empty());
  EXPECT_EQ(drawable.current_container()->fade_start(), 1.0f);

  drawable.clear_image();
  EXPECT_FALSE(drawable.current_container());
  EXPECT_FALSE(drawable.previous_container());
  // A second map is refused.
  auto other = Graphics_test::make_map(64, 48);
  EXPECT_THROW(drawable.bind_drawable_to_map_(other.get()), std::shared_ptr<Common::Exception>);
  drawable.unbind_drawable_from_map_();
}

TEST(Image_drawable, set_image_replaces_everything_shown) {
  Test_image_drawable drawable;
  ASSERT_TRUE(drawable.set_image(*opaque(300, 200), Envelope_2D(0, 0, 300, 200), 1));
  EXPECT_EQ(drawable.current_container()->chunks().size(), 2u);
  EXPECT_EQ(drawable.dirty, 1);
  // A bitmap without pixels makes no container: the image stays.
  SkBitmap none;
  EXPECT_FALSE(drawable.set_image(none, Envelope_2D(0, 0, 300, 200), 1));
  EXPECT_EQ(drawable.current_container()->chunks().size(), 2u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
