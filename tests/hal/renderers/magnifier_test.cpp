// Magnifier: the copied rectangle, its texture and the lens rectangle for
// touches inside and at the edges of the viewport; setters and the changed
// flag; and on real GL the lens enlarged ×2 above the touch point, masked
// and framed.
#include "hal/renderers/magnifier.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "hal/image/image_argb_32.h"
#include "tests/hal/hal_test_support.h"

namespace Kaldo_pelltide {
namespace HAL {
namespace {

using Test_support::Gl_recorder;
using Test_support::Rgba;

std::shared_ptr<Image_ARGB_32> image_of(int width, int height, const std::vector<Rgba>& pixels = {}) {
  auto image = Image_ARGB_32::create(width, height);
  if (!pixels.empty()) image->set_pixel_data(pixels.data(), pixels.size() * 4);
  return image;
}

// The arguments (x, y, width, height) of the copies of the frame.
std::vector<std::vector<double>> copies(const Gl_recorder& recorder) {
  std::vector<std::vector<double>> found;
  for (const auto& call : recorder.calls_named("CopyTexImage2D"))
    found.push_back(std::vector<double>(call.args.begin() + 3, call.args.begin() + 7));
  return found;
}

class Magnifier_GL : public Test_support::Hal_test {};

TEST_F(Magnifier_GL, copies_the_rectangle_around_the_touch_and_places_the_lens_above) {
  struct Row {
    float x, y;          // the touch
    int overlay_height;  // the overlay is 200 wide
    std::vector<double> copy;
    float left, right, bottom, top;
  };
  // Viewport 1000 × 800, factor 2, offset y −100: the lens centre 100 pixels
  // above the centre of the copied rectangle.
  const Row rows[] = {
      {500, 300, 200, {450, 450, 100, 100}, -0.2f, 0.2f, 0.25f, 0.75f},
      {20, 300, 200, {0, 450, 100, 100}, -1.1f, -0.7f, 0.25f, 0.75f},        // centre moved to x 50
      {990, 300, 200, {899, 450, 100, 100}, 0.698f, 1.098f, 0.25f, 0.75f},   // to x 949
      {500, 790, 200, {450, 0, 100, 100}, -0.2f, 0.2f, -0.875f, -0.375f},      // cy 10 moved to 50
      {500, 300, 100, {450, 475, 100, 50}, -0.2f, 0.2f, 0.375f, 0.625f},     // a lens 200 × 100
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.x);
    auto magnifier = Magnifier::create();
    ASSERT_TRUE(magnifier->initialize(2, image_of(200, row.overlay_height), image_of(200, row.overlay_height)));
    magnifier->set_offset_y(-100);
    magnifier->set_position(row.x, row.y);
    magnifier->set_visible(true);
    Gl_recorder recorder;
    magnifier->draw(device_, 1000, 800);
    EXPECT_EQ(copies(recorder), std::vector<std::vector<double>>{row.copy});
    // The screen texture is made at the powers of two above the copy.
    const auto images = recorder.calls_named("TexImage2D");
    ASSERT_FALSE(images.empty());
    EXPECT_EQ(images[0].args[3], 128);
    EXPECT_EQ(images[0].args[4], row.overlay_height == 200 ? 128 : 64);
    const Magnifier::Vertices v = magnifier->vertices();
    EXPECT_NEAR(v[0], row.left, 1e-6);
    EXPECT_NEAR(v[12], row.right, 1e-6);
    EXPECT_NEAR(v[7], row.bottom, 1e-6);
    EXPECT_NEAR(v[1], row.top, 1e-6);
    EXPECT_EQ(recorder.count("DrawArrays"), 1u);
  }
}

TEST_F(Magnifier_GL, setters_mark_changes_and_nothing_is_drawn_without_a_factor) {
  auto magnifier = Magnifier::create();
  Gl_recorder recorder;
  magnifier->set_visible(true);
  EXPECT_TRUE(magnifier->changed());
  magnifier->draw(device_, 64, 64);  // factor 0: nothing, but the flag is cleared
  EXPECT_FALSE(magnifier->changed());
  EXPECT_EQ(recorder.count("CreateProgram"), 0u);
  EXPECT_FALSE(magnifier->initialize(0, image_of(8, 8), image_of(8, 8)));
  EXPECT_FALSE(magnifier->initialize(2, nullptr, image_of(8, 8)));
  EXPECT_TRUE(magnifier->initialize(2, image_of(8, 8), image_of(8, 8)));
  EXPECT_FALSE(magnifier->changed());  // initialize does not mark

  magnifier->set_position(10, 20);
  EXPECT_TRUE(magnifier->changed());
  magnifier->set_visible(false);
  magnifier->draw(device_, 64, 64);  // hidden: cleared, not drawn
  EXPECT_FALSE(magnifier->changed());
  EXPECT_EQ(recorder.count("DrawArrays"), 0u);
  magnifier->set_position(10, 20);
  magnifier->set_offset_x(0);
  magnifier->set_factor(2);
  EXPECT_FALSE(magnifier->changed());  // the values it has
  magnifier->set_offset_x(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(magnifier->changed());
  magnifier->draw(device_, 64, 64);
  magnifier->set_offset_x(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(magnifier->changed());  // NaN always differs

  // Made once; a new factor makes everything again; so does a release.
  magnifier->set_offset_x(0);
  magnifier->set_visible(true);
  magnifier->draw(device_, 64, 64);
  magnifier->draw(device_, 64, 64);
  EXPECT_EQ(recorder.count("CreateProgram"), 1u);
  magnifier->set_factor(4);
  magnifier->draw(device_, 64, 64);
  magnifier->release_graphics_hardware_resources();
  magnifier->draw(device_, 64, 64);
  EXPECT_EQ(recorder.count("CreateProgram"), 3u);
  EXPECT_EQ(recorder.count("DrawArrays"), 4u);
}

// Paints a rectangle given in top-row-first pixels.
void paint(int left, int top, int right, int bottom, Rgba colour) {
  glEnable(GL_SCISSOR_TEST);
  glScissor(left, 64 - bottom, right - left, bottom - top);
  glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

TEST_F(Magnifier_GL, the_lens_shows_the_touch_enlarged_twice_above_it_masked_and_framed) {
  const Rgba blue{0, 0, 128, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255}, yellow{255, 255, 0, 255};
  paint(0, 0, 64, 64, blue);
  paint(30, 30, 34, 34, white);  // at the touch point
  paint(20, 6, 44, 26, red);     // where the lens goes
  // A 16 × 16 lens: the mask white on its left and right columns (nothing of
  // the copy there), black inside; the overlay yellow along its top row.
  std::vector<Rgba> mask(256, Rgba{0, 0, 0, 255}), overlay(256, Rgba{0, 0, 0, 0});
  for (int row = 0; row < 16; ++row) mask[row * 16] = mask[row * 16 + 15] = white;
  for (int column = 0; column < 16; ++column) overlay[column] = yellow;
  auto magnifier = Magnifier::create();
  ASSERT_TRUE(magnifier->initialize(2, image_of(16, 16, mask), image_of(16, 16, overlay)));
  magnifier->set_offset_y(-16);
  magnifier->set_position(32, 32);
  magnifier->set_visible(true);
  device_->set_enable_blending(true);
  magnifier->draw(device_, 64, 64);
  const auto image = frame_.read_back();
  // The copy is the 8 × 8 pixels 28..36 around the touch; the lens covers
  // columns 24..40 and rows 8..24 (16 above the touch), each source pixel
  // two lens pixels.
  EXPECT_TRUE(Test_support::region_is(image, {29, 13, 35, 19}, white, 2));  // the white square, 4 → 8 pixels
  EXPECT_TRUE(Test_support::pixel_is(image, 25, 16, blue, 2));              // around it, the copy's blue
  EXPECT_TRUE(Test_support::pixel_is(image, 38, 20, blue, 2));
  EXPECT_TRUE(Test_support::region_is(image, {24, 9, 25, 24}, red));        // masked: the frame shows
  EXPECT_TRUE(Test_support::region_is(image, {39, 9, 40, 24}, red));
  EXPECT_TRUE(Test_support::region_is(image, {24, 8, 40, 9}, yellow));      // the overlay's top row
  EXPECT_TRUE(Test_support::pixel_is(image, 32, 24, red));                  // below the lens: untouched
  EXPECT_TRUE(Test_support::pixel_is(image, 32, 32, white));                // the touch itself
}

}  // namespace
}  // namespace HAL
}  // namespace Kaldo_pelltide
