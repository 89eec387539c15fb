// The image sandwich and the merge of waiting passes: opacity scaling, runs
// of final slices, partial stores taking turns, flattening, and the areas a
// merged pass draws.
#include "map_renderer/canvas/image_sandwich.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Pass = Canvas_layer::Render_properties;
using Sandwich = Pass::Image_sandwich;

// A 4 × 4 bitmap of one premultiplied colour (bytes r, g, b, a as stored).
std::shared_ptr<SkBitmap> solid(unsigned a, unsigned r, unsigned g, unsigned b) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, 4, 4);
  EXPECT_TRUE(bitmap->allocPixels());
  bitmap->eraseARGB(a, r, g, b);
  return bitmap;
}

TEST(Image_sandwich, slice_opacity_scales_the_bytes_in_place_or_into_a_copy) {
  for (const bool partial : {false, true}) {
    Sandwich sandwich(4, 4, 2);
    sandwich.set_slice_opacity(0, 0.5f);  // k = 127
    auto image = solid(255, 200, 200, 200);
    const std::uint8_t before = *image->getAddr(0, 0);
    ASSERT_EQ(before, 200);
    sandwich.set_image_slice(image, 0, partial);
    const Sandwich::Slice slice = sandwich.slice(0);
    ASSERT_TRUE(slice.image);
    EXPECT_EQ(*slice.image->getAddr(0, 0), 99) << partial;
    // The worker keeps drawing into a partial image's bitmap: it is copied.
    EXPECT_EQ(slice.image == image, !partial);
    EXPECT_EQ(*image->getAddr(0, 0), partial ? 200 : 99);
    EXPECT_EQ(slice.partial, partial);
  }
  // At full opacity a final image is kept as it is, a partial one copied.
  Sandwich sandwich(4, 4, 1);
  auto image = solid(255, 10, 20, 30);
  sandwich.set_image_slice(image, 0, true);
  EXPECT_NE(sandwich.slice(0).image, image);
  EXPECT_EQ(*sandwich.slice(0).image->getAddr(0, 0), *image->getAddr(0, 0));
}

TEST(Image_sandwich, runs_of_final_slices_merge_into_their_lowest_and_count_the_pending) {
  Sandwich sandwich(4, 4, 3);
  auto bottom = solid(255, 255, 0, 0);
  auto top = solid(255, 0, 0, 255);
  EXPECT_EQ(sandwich.set_image_slice(nullptr, 1, false), 2);  // finished between them
  EXPECT_EQ(sandwich.set_image_slice(bottom, 0, false), 1);
  EXPECT_FALSE(sandwich.complete());
  EXPECT_EQ(sandwich.set_image_slice(top, 2, false), 0);
  EXPECT_TRUE(sandwich.complete());
  // Slice 0 holds both images (the top one drawn over), slice 2 is finished.
  EXPECT_EQ(sandwich.slice(0).image, bottom);
  EXPECT_EQ(bottom->getColor(1, 1), top->getColor(1, 1));
  EXPECT_TRUE(sandwich.slice(2).finished);
  EXPECT_FALSE(sandwich.slice(2).image);
  // A complete sandwich flattens to its merged image, uncopied.
  EXPECT_EQ(sandwich.get_flattened_image(), bottom);

  // The last pending slice finished empty completes the sandwich too.
  Sandwich empty(4, 4, 2);
  EXPECT_EQ(empty.set_image_slice(nullptr, 0, false), 1);
  EXPECT_EQ(empty.set_image_slice(nullptr, 1, false), 0);
  EXPECT_TRUE(empty.complete());
  EXPECT_EQ(empty.get_flattened_image(), nullptr);
}

TEST(Image_sandwich, flattening_stacks_the_images_in_slice_order) {
  Sandwich sandwich(4, 4, 3);
  EXPECT_EQ(sandwich.get_flattened_image(), nullptr);
  auto top = solid(255, 0, 0, 255);
  sandwich.set_image_slice(top, 2, false);
  // One image: itself, uncopied.
  EXPECT_EQ(sandwich.get_flattened_image(), top);
  // Slice 0 partial under slice 2 final: a new image, top drawn last.
  auto bottom = solid(255, 255, 0, 0);
  sandwich.set_image_slice(bottom, 0, true);
  auto flat = sandwich.get_flattened_image();
  ASSERT_TRUE(flat);
  EXPECT_NE(flat, top);
  EXPECT_EQ(flat->getColor(2, 2), top->getColor(2, 2));
  EXPECT_FALSE(sandwich.complete());
}

TEST(Image_sandwich, partial_stores_take_turns_between_slices) {
  Sandwich sandwich(4, 4, 2);
  auto image = solid(255, 1, 2, 3);
  EXPECT_FALSE(sandwich.skip_next_partial(1));
  sandwich.set_image_slice(image, 0, true);  // publishes; the other slice waits
  EXPECT_FALSE(sandwich.skip_next_partial(0));
  EXPECT_TRUE(sandwich.skip_next_partial(1));
  sandwich.set_image_slice(image, 1, true);  // skipped once: its flag clears
  EXPECT_FALSE(sandwich.skip_next_partial(1));
  EXPECT_FALSE(sandwich.skip_next_partial(0));
  sandwich.set_image_slice(image, 1, true);  // now it publishes
  EXPECT_TRUE(sandwich.skip_next_partial(0));
}

// A new pass over a 1024-unit view at one unit per pixel with the areas.
std::shared_ptr<Pass> pass_of(const std::vector<Envelope_2D>& areas, const Envelope_2D& full, std::size_t slices = 2) {
  auto pass = std::make_shared<Pass>();
  pass->set_resolution(1);
  pass->set_size(int(full.xmax - full.xmin), int(full.ymax - full.ymin));
  pass->set_sandwich(std::make_shared<Sandwich>(pass->width(), pass->height(), slices));
  pass->set_envelope_information_(areas, full, Point_2D((full.xmin + full.xmax) / 2, (full.ymin + full.ymax) / 2), 0);
  return pass;
}

TEST(Render_properties, merge_keeps_the_larger_old_areas_within_the_newer_view) {
  struct Case {
    const char* name;
    std::vector<Envelope_2D> old_areas;
    std::vector<Envelope_2D> new_areas;
    std::vector<Envelope_2D> expected;
  };
  const Envelope_2D full(0, 0, 1024, 1024);
  const Case cases[] = {
      {"both kept", {{0, 0, 256, 256}}, {{512, 512, 768, 768}}, {{0, 0, 256, 256}, {512, 512, 768, 768}}},
      // Cut to the newer view, 128 high: not higher than 128 pixels.
      {"thin after the cut", {{0, -128, 256, 128}}, {{512, 512, 768, 768}}, {{512, 512, 768, 768}}},
      {"outside", {{2000, 0, 2256, 256}}, {{512, 512, 768, 768}}, {{512, 512, 768, 768}}},
      // 512 x 1024 + 256 x 1024 = 75% exactly: the whole view.
      {"three quarters", {{0, 0, 512, 1024}}, {{512, 0, 768, 1024}}, {full}},
  };
  for (const Case& c : cases) {
    auto waiting = pass_of(c.old_areas, full);
    auto newer = pass_of(c.new_areas, full);
    ASSERT_TRUE(waiting->merge_(*newer)) << c.name;
    ASSERT_EQ(waiting->envelopes().size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_TRUE(waiting->envelopes()[i].equals(c.expected[i])) << c.name << " " << i;
    }
    EXPECT_EQ(waiting->sandwich(), newer->sandwich()) << c.name;
  }
}

TEST(Render_properties, merge_carries_opacities_and_finished_slices_and_refuses_started_passes) {
  const Envelope_2D full(0, 0, 512, 512);
  auto waiting = pass_of({full}, full);
  waiting->sandwich()->set_slice_opacity(0, 0.25f);
  waiting->sandwich()->set_image_slice(nullptr, 1, false);
  auto newer = pass_of({full}, full);
  ASSERT_TRUE(waiting->merge_(*newer));
  EXPECT_EQ(newer->sandwich()->slice(0).opacity, 0.25f);
  EXPECT_TRUE(newer->sandwich()->slice(1).finished);

  // Another slice count, or a pass that started drawing: refused.
  EXPECT_FALSE(pass_of({full}, full, 3)->merge_(*pass_of({full}, full, 2)));
  auto drawing = pass_of({full}, full);
  ASSERT_TRUE(drawing->begin_drawing_());
  EXPECT_FALSE(drawing->merge_(*pass_of({full}, full)));
  // set_canceled(true) leaves a drawing pass drawing; false cancels it.
  EXPECT_FALSE(drawing->set_canceled(true));
  EXPECT_EQ(drawing->state(), Pass::State::drawing);
  EXPECT_TRUE(drawing->set_canceled(false));
  EXPECT_FALSE(drawing->begin_drawing_());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
