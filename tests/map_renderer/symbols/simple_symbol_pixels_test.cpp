// The simple marker shapes drawn for real by the CPU symbol draw helper, as
// the textures manager draws their glyphs: the shape's inside and outside,
// and its fill and outline colours, on pixels.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "tests/platform/raster/raster_pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace cim = Cim_rasterizer;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Test_support::Rgba_image;

const cim::Color_RGBA kSimple_symbol_pixels_red(255, 0, 0, 255);
const cim::Color_RGBA kSimple_symbol_pixels_blue(0, 0, 255, 255);

// The marker of a marker symbol drawn into size × size pixels.
Rgba_image draw_marker(const std::shared_ptr<cim::Symbol>& symbol, float size) {
  // Takes layer 0 as the marker layer, where create_symbol_sms puts it. The anchor and glyph
  // bounds are required outputs of the helper that these tests do not use.
  const auto layer = std::dynamic_pointer_cast<cim::Marker_layer>(symbol->get_layer(0));
  Symbol_draw_helper_cpp helper;
  Geometry::Point_2D anchor, glyph_min, glyph_max;
  const auto image = helper.create_symbol_image(layer->get_marker(), size, size, anchor, glyph_min, glyph_max, 0, 0);
  // An empty image stands for a failed drawing, which is why the tests assert a width above 0
  // before looking at pixels.
  if (!image) return Rgba_image();
  return Test_support::image_of(*image->get_sk_bitmap());
}

// Edge pixels are partly transparent through smoothing; from half opacity up they count as part of
// the shape.
bool pixels_solid(const Rgba& c) { return c.a >= 128; }

TEST(Marker_shape_pixels, each_shape_covers_its_inside_and_leaves_its_outside) {
  // Positions are fractions of the box found around the drawn pixels, so they hold whatever margin
  // the helper leaves around the shape.
  struct Probe {
    double fx, fy;  // within the drawn shape's box, y down
    bool inside;
  };
  struct Case {
    Simple_marker_symbol_style style;
    std::vector<Probe> probes;
  };
  // Each outside probe falls in a gap that tells the shape from a full square. For the circle,
  // (0.1, 0.1) is 0.57 from the centre, beyond the radius of 0.5. The cross arms cover 0.4 to 0.6
  // of the box, so 0.25 misses both. The triangle's upper corners are empty, which also shows that
  // it points up.
  const Case cases[] = {
      {Simple_marker_symbol_style::square, {{0.05, 0.05, true}, {0.95, 0.95, true}, {0.5, 0.5, true}}},
      {Simple_marker_symbol_style::circle, {{0.1, 0.1, false}, {0.9, 0.9, false}, {0.5, 0.1, true}, {0.5, 0.5, true}}},
      {Simple_marker_symbol_style::diamond, {{0.15, 0.15, false}, {0.85, 0.85, false}, {0.5, 0.15, true}}},
      // Arms 4 points wide on a 20-point marker.
      {Simple_marker_symbol_style::cross, {{0.25, 0.25, false}, {0.75, 0.75, false}, {0.5, 0.05, true}, {0.05, 0.5, true}}},
      {Simple_marker_symbol_style::x, {{0.5, 0.1, false}, {0.1, 0.5, false}, {0.1, 0.1, true}, {0.9, 0.9, true}}},
      {Simple_marker_symbol_style::triangle, {{0.1, 0.1, false}, {0.9, 0.1, false}, {0.5, 0.15, true}, {0.5, 0.85, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.style));
    // No outline, rotation or offset, so the box found is that of the bare shape and the fractions
    // apply to it directly.
    const auto symbol = create_symbol_sms(c.style, 20, kSimple_symbol_pixels_red, Simple_line_symbol_style::solid, 0,
                                          kSimple_symbol_pixels_blue, 0, 0, 0);
    const Rgba_image pixels = draw_marker(symbol, 80);
    ASSERT_GT(pixels.width(), 0);
    const Pixel_box box = Test_support::bounding_box(pixels, pixels_solid);
    ASSERT_FALSE(box.empty());
    for (const Probe& p : c.probes) {
      // The right and bottom edges lie one past the last pixel. Fractions below 1 therefore stay
      // inside: in a box 80 wide, 0.25 is 20 pixels from the left.
      const int x = box.left + static_cast<int>(p.fx * (box.right - box.left));
      const int y = box.top + static_cast<int>(p.fy * (box.bottom - box.top));
      EXPECT_EQ(pixels_solid(pixels.at(x, y)), p.inside) << p.fx << ", " << p.fy;
      if (p.inside) {
        EXPECT_TRUE(Test_support::pixel_is(pixels, x, y, Rgba{255, 0, 0, 255}, 2));
      }
    }
  }
}

TEST(Marker_shape_pixels, the_outline_is_drawn_in_its_colour_around_the_fill) {
  // An outline of 2 is below a third of the size 20, so it is drawn at its full width.
  const auto symbol = create_symbol_sms(Simple_marker_symbol_style::square, 20, kSimple_symbol_pixels_red,
                                        Simple_line_symbol_style::solid, 2, kSimple_symbol_pixels_blue, 0, 0, 0);
  const Rgba_image pixels = draw_marker(symbol, 80);
  ASSERT_GT(pixels.width(), 0);
  const Pixel_box box = Test_support::bounding_box(pixels, pixels_solid);
  ASSERT_FALSE(box.empty());
  // The edges are probed at their middles because the outline has round joins, which can leave the
  // very corners of the box empty.
  const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
  EXPECT_TRUE(Test_support::pixel_is(pixels, cx, cy, Rgba{255, 0, 0, 255}, 2));
  // The edge rows and columns of the drawn box are the outline's.
  for (const auto& xy : {std::make_pair(cx, box.top), std::make_pair(cx, box.bottom - 1),
                         std::make_pair(box.left, cy), std::make_pair(box.right - 1, cy)})
    EXPECT_TRUE(Test_support::pixel_is(pixels, xy.first, xy.second, Rgba{0, 0, 255, 255}, 2))
        << xy.first << ", " << xy.second;
  // Asks for more than a few stray pixels, so that the outline has to be a real band.
  EXPECT_GT(Test_support::coverage(pixels, Rgba{0, 0, 255, 255}, 2), 100u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
