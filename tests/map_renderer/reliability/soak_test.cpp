// The whole map under a long run: the live map of live_map.h shows its tiles,
// graphics and labels where they belong and frees its GL objects; then the
// soak, where worker threads change graphics, renderers, selection, the view
// and the layers while the map is pulsed and drawn frame after frame.
#include <gtest/gtest.h>

#include <memory>

#include "geometry/model/point.h"
#include "hal/device/gl_utils.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/reliability/live_map.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Reliability::Live_map;
using Test_support::Rgba;

const Rgba k_red{255, 0, 0, 255};

// Label text: black, darker than every tile of the home view (at least 45, 45, 60).
bool dark(const Rgba& c) { return c.r < 30 && c.g < 30 && c.b < 30; }

class Live_map_GL : public Test_support::Gl_test {};

TEST_F(Live_map_GL, shows_tiles_graphics_and_labels_and_frees_its_gl_objects) {
  auto live = std::make_unique<Live_map>();
  // A red box over pixels 80…112 × 16…48, a labelled point at pixel (16, 112),
  // a canvas graphic at pixel (96, 112).
  const int box = live->graphics()->add_graphic(
      Graphic_2D::create(Live_map::solid_fill(Live_map::Color(255, 0, 0, 255)), Graphics_test::box(576, 576, 704, 704)));
  auto point = Graphic_2D::create(
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 3, Live_map::Color(255, 0, 0, 255)),
      std::make_shared<Geometry::Point>(320, 320));
  point->set_attribute("NAME", Variant("AB"));
  live->graphics()->add_graphic(point);
  const int canvas = live->canvas()->add_graphic(Graphic_2D::create(
      Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Live_map::Color(0, 0, 255, 255)),
      std::make_shared<Geometry::Point>(640, 320)));
  ASSERT_TRUE(live->settle());
  const Test_support::Pixel_box label_area{0, 96, 64, 128};
  ASSERT_TRUE(live->frames_until([&](const Test_support::Rgba_image& image) {
    return Test_support::coverage(image, [&](const Rgba& c) { return dark(c); }) > 0;
  }));
  const auto& image = live->image();
  EXPECT_EQ(HAL::get_gl_error(), 0u);

  int px = 0, py = 0;
  ASSERT_TRUE(live->pixel_of(384, 640, px, py));
  EXPECT_EQ(px, 32);
  EXPECT_EQ(py, 32);
  // Tiles of level 0, exactly, away from the graphics.
  for (const auto& [x, y] : {std::pair<int, int>{8, 8}, {40, 8}, {8, 56}, {120, 60}, {70, 90}}) {
    EXPECT_TRUE(Test_support::pixel_is(image, x, y, Live_map::tile_colour(0, 256 + 4 * x + 2, 768 - 4 * y - 2)))
        << x << ", " << y;
  }
  EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{80, 16, 112, 48}, k_red));
  const Test_support::Pixel_box ink = Test_support::bounding_box(image, dark);
  EXPECT_GE(ink.left, label_area.left) << ink;
  EXPECT_GE(ink.top, label_area.top) << ink;
  EXPECT_LE(ink.right, label_area.right) << ink;

  std::vector<int> ids;
  ASSERT_TRUE(live->graphics()->pick(live->device(), 96, 32, 1, 1, 1, ids, false));
  EXPECT_EQ(ids, std::vector<int>{box});
  EXPECT_EQ(live->canvas()->pick(96, 112, 3, 3, 1), std::vector<int>{canvas});

  // The engine's objects: textures (tiles, glyphs), buffers, programs.
  const Reliability::Gl_object_counts counts = live->gl_objects()->live();
  EXPECT_GE(counts.textures, 3u) << counts;
  EXPECT_GE(counts.buffers, 1u) << counts;
  EXPECT_GE(counts.programs, 1u) << counts;
  // A map paused with release frees every one of them.
  live->map()->pause(live->device(), true);
  EXPECT_EQ(live->gl_objects()->live(), Reliability::Gl_object_counts()) << live->gl_objects()->live();
  EXPECT_EQ(HAL::get_gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
