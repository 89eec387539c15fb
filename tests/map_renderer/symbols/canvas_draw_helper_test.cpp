// Canvas_draw_helper drawing for real into 32-bit bitmaps: stroke widths,
// the override colour, the selection glows, collapsed rings, world-copy
// clips, map-anchored pattern fills, rasterised markers, text boxes, and
// the pixels of a whole symbol where the traversal put its primitives.
#include "map_renderer/symbols/canvas_draw_helper.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace cim = Cim_rasterizer;
using Test_support::message_of;

// The colours are opaque, so a fully covered pixel equals the plain colour exactly and the tests
// can compare for equality.
const cim::Color_RGBA kCanvas_draw_helper_red(255, 0, 0, 255);
const cim::Color_RGBA kCanvas_draw_helper_blue(0, 0, 255, 255);
const cim::Color_RGBA k_green(0, 255, 0, 255);

// Freshly allocated pixels have no defined content, so they are cleared to transparent. An alpha
// of zero then means that nothing was drawn there.
std::shared_ptr<SkBitmap> blank(int width, int height) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  bitmap->allocPixels();
  bitmap->eraseARGB(0, 0, 0, 0);
  return bitmap;
}

// Geometry units are pixels, y down.
void use_pixels(Canvas_draw_helper& helper, const std::shared_ptr<SkBitmap>& bitmap) {
  // A positive y scale makes geometry y run down with the bitmap rows; the tests that pass a
  // negative one have y running up.
  helper.set_device_scale(1, 1);
  helper.set_bitmap(bitmap);
}

// The left side is never added, because a polygon closes its paths itself. Tests that look for an
// outline on the left edge depend on that closing side.
Geometry::Polygon canvas_draw_helper_rectangle(double x0, double y0, double x1, double y1) {
  Geometry::Polygon polygon;
  polygon.start_path(x0, y0);
  polygon.line_to(x1, y0);
  polygon.line_to(x1, y1);
  polygon.line_to(x0, y1);
  return polygon;
}

Geometry::Polyline segment(double x0, double y0, double x1, double y1) {
  Geometry::Polyline line;
  line.start_path(x0, y0);
  line.line_to(x1, y1);
  return line;
}

TEST(Canvas_draw_helper, strokes_are_at_least_one_pixel_and_a_width_of_zero_throws) {
  auto bitmap = blank(20, 20);
  Canvas_draw_helper helper(false);
  use_pixels(helper, bitmap);
  // The centre of row 10 is at y = 10.5, so a stroke widened from 0.3 to one pixel covers exactly
  // that row. Without antialiasing the rows above and below must stay clear.
  helper.draw_stroke(segment(2, 10.5, 18, 10.5), 0.3, cim::Cap_type::butt, cim::Join_type::miter,
                     kCanvas_draw_helper_red);
  EXPECT_EQ(bitmap->getColor(10, 10), SK_ColorRED);
  EXPECT_EQ(SkColorGetA(bitmap->getColor(10, 9)), 0u);
  EXPECT_EQ(SkColorGetA(bitmap->getColor(10, 11)), 0u);
  // The minimum width applies to positive widths only; zero and negative ones are refused instead
  // of being raised to one pixel.
  for (double width : {0.0, -1.0}) {
    // The exception is thrown as a shared pointer, so the type to catch has to be named.
    EXPECT_EQ(message_of<std::shared_ptr<Common::Exception>>([&] {
                helper.draw_stroke(segment(2, 5, 18, 5), width, cim::Cap_type::butt, cim::Join_type::miter,
                                   kCanvas_draw_helper_red);
              }),
              "Invalid stroke width.");
  }
}

TEST(Canvas_draw_helper, the_override_colour_replaces_every_colour_except_while_rasterising) {
  struct Case {
    bool rasterizing;
    SkColor expected;
  };
  // Both primitives are given red, so blue can come only from the override. While rasterising, the
  // override is set but has no effect, and the marker's own colour stays.
  for (const Case& c : {Case{false, SK_ColorBLUE}, Case{true, SK_ColorRED}}) {
    SCOPED_TRACE(c.rasterizing);
    auto bitmap = blank(30, 30);
    Canvas_draw_helper helper(false);
    use_pixels(helper, bitmap);
    helper.set_override_colour(kCanvas_draw_helper_blue);
    helper.set_rasterizing(c.rasterizing);
    helper.draw_solid_fill(canvas_draw_helper_rectangle(2, 2, 12, 12), kCanvas_draw_helper_red);
    helper.draw_stroke(segment(2, 20.5, 28, 20.5), 2, cim::Cap_type::butt, cim::Join_type::miter,
                       kCanvas_draw_helper_red);
    EXPECT_EQ(bitmap->getColor(7, 7), c.expected);
    // This pixel lies on the stroke, which covers y from 19.5 to 21.5, and the one before it lies
    // in the fill, so both paths are checked for the override.
    EXPECT_EQ(bitmap->getColor(15, 20), c.expected);
  }
}

TEST(Canvas_draw_helper, a_fill_glow_shows_outside_the_fill_only_and_a_stroke_glow_is_three_pixels_wide) {
  auto bitmap = blank(60, 60);
  Canvas_draw_helper helper(false);
  use_pixels(helper, bitmap);
  helper.set_highlight_colour(k_green);
  helper.set_highlight_size(3);
  helper.set_highlighted(true);
  helper.set_fill_halo(true);
  // Half transparent, so a glow under the fill would show through.
  helper.draw_solid_fill(canvas_draw_helper_rectangle(20, 20, 40, 40), cim::Color_RGBA(255, 0, 0, 128));
  // No green at the centre or just inside the left edge shows that the glow is cut out under the
  // fill and not merely painted over.
  EXPECT_EQ(SkColorGetG(bitmap->getColor(30, 30)), 0u);
  EXPECT_EQ(SkColorGetG(bitmap->getColor(21, 30)), 0u);
  // Column 18 is about 1.5 pixels left of the edge at 20, within the glow of 3, and has no red
  // because the fill does not reach it. Pixel (5, 5) is well beyond the glow.
  EXPECT_GT(SkColorGetA(bitmap->getColor(18, 30)), 0u);
  EXPECT_EQ(SkColorGetR(bitmap->getColor(18, 30)), 0u);
  EXPECT_EQ(SkColorGetA(bitmap->getColor(5, 5)), 0u);

  // Without the fill-halo flag a fill gets no glow.
  auto plain = blank(60, 60);
  // The helper keeps its highlight settings when it gets another bitmap, so only the flag switched
  // off next differs from the first drawing.
  helper.set_bitmap(plain);
  helper.set_fill_halo(false);
  helper.draw_solid_fill(canvas_draw_helper_rectangle(20, 20, 40, 40), kCanvas_draw_helper_red);
  EXPECT_EQ(SkColorGetA(plain->getColor(18, 30)), 0u);

  // A hairline's glow reaches the rows beside it.
  auto line = blank(30, 30);
  helper.set_bitmap(line);
  // A glow of 0.01 would hardly be wider than the line, so ink in rows 9 and 11 shows that the
  // glow has a minimum width. Row 10 is pure red because the line is drawn over its glow.
  helper.set_highlight_size(0.01f);
  helper.draw_stroke(segment(2, 10.5, 28, 10.5), 1, cim::Cap_type::butt, cim::Join_type::miter,
                     kCanvas_draw_helper_red);
  EXPECT_EQ(line->getColor(15, 10), SK_ColorRED);
  for (int y : {9, 11}) {
    EXPECT_GT(SkColorGetG(line->getColor(15, y)), 0u) << y;
  }
}

// Round caps and joins, down to a hairline, wherever in its pixel the ring lies.
TEST(Canvas_draw_helper, a_ring_within_one_pixel_still_draws_a_dot) {
  for (const double width : {1.0, 2.0}) {
    // The ring is 0.1 pixel wide and, even at 30.8, ends at 30.9, so it stays in pixel 30. Its
    // place matters because without antialiasing a pixel is normally painted only when its centre
    // is covered.
    for (const double at : {0.0, 0.2, 0.5, 0.8}) {
      for (const bool antialias : {false, true}) {
        SCOPED_TRACE(testing::Message() << width << " " << at << " " << antialias);
        auto bitmap = blank(64, 64);
        Canvas_draw_helper helper(antialias);
        use_pixels(helper, bitmap);
        Geometry::Polygon tiny;
        tiny.start_path(30 + at, 30 + at);
        tiny.line_to(30 + at + 0.1, 30 + at);
        tiny.line_to(30 + at, 30 + at + 0.1);
        helper.draw_stroke(tiny, width, cim::Cap_type::round, cim::Join_type::round, kCanvas_draw_helper_red);
        EXPECT_GT(SkColorGetA(bitmap->getColor(30, 30)), 0u);
      }
    }
  }
}

// A polygon smaller than a pixel, filled or outlined with any cap, leaves a
// dot in its pixel (beside a ring of normal size in the same polygon).
TEST(Canvas_draw_helper, a_collapsed_ring_draws_a_dot_filled_or_stroked) {
  struct Case {
    const char* name;
    bool fill;
    cim::Cap_type cap;
  };
  const Case cases[] = {{"fill", true, cim::Cap_type::butt},
                        {"butt stroke", false, cim::Cap_type::butt},
                        {"square stroke", false, cim::Cap_type::square},
                        {"round stroke", false, cim::Cap_type::round}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool antialias : {false, true}) {
      SCOPED_TRACE(antialias);
      auto bitmap = blank(20, 20);
      Canvas_draw_helper helper(antialias);
      use_pixels(helper, bitmap);
      Geometry::Polygon polygon = canvas_draw_helper_rectangle(1, 1, 5, 5);
      // A second path in the same polygon, lying between 12.2 and 12.7 in both directions and so
      // wholly inside pixel (12, 12).
      polygon.start_path(12.2, 12.2);
      polygon.line_to(12.6, 12.3);
      polygon.line_to(12.4, 12.7);
      if (c.fill) {
        helper.draw_solid_fill(polygon, kCanvas_draw_helper_red);
      } else {
        helper.draw_stroke(polygon, 2, c.cap, cim::Join_type::miter, kCanvas_draw_helper_red);
      }
      EXPECT_GT(SkColorGetA(bitmap->getColor(12, 12)), 0u);
      // The dot must not spread: a pixel three steps away stays clear.
      EXPECT_EQ(SkColorGetA(bitmap->getColor(15, 15)), 0u);
      // A fill is read in the middle of the large ring, but a stroke leaves the middle empty. Its
      // outline, 2 wide around x = 1, covers columns 0 and 1, so it is read at the left edge.
      EXPECT_GT(SkColorGetA(bitmap->getColor(c.fill ? 3 : 1, 3)), 0u);  // the ring of normal size
    }
  }
}

TEST(Canvas_draw_helper, a_world_copy_clip_is_cut_to_half_a_world_on_its_overhanging_side) {
  struct Case {
    Geometry::Envelope_2D envelope;
    double world_width;
    int first_drawn_x, last_drawn_x;  // device columns, anchor at x = 50
  };
  // With a world 40 wide, half a world is 20. The range -30..10 is cut to -20..10, which the
  // anchor at 50 moves to columns 30..59. The range -10..40 is cut to -10..20, columns 40..69, and
  // without a world width it keeps all of columns 40..89.
  const Case cases[] = {
      {Geometry::Envelope_2D(-30, 0, 10, 20), 40, 30, 59},  // xmin below -20: cut to -20
      {Geometry::Envelope_2D(-10, 0, 40, 20), 40, 40, 69},  // else xmax cut to 20
      {Geometry::Envelope_2D(-10, 0, 40, 20), 0, 40, 89},   // no world width: as given
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world_width);
    auto bitmap = blank(100, 20);
    Canvas_draw_helper helper(false);
    use_pixels(helper, bitmap);
    helper.set_device_anchor(50, 0);
    helper.push_clip_path(c.envelope, c.world_width);
    // The fill spans the whole bitmap, columns 0 to 99, so any edge found in it comes from the
    // clip.
    helper.draw_solid_fill(canvas_draw_helper_rectangle(-50, 0, 50, 20), kCanvas_draw_helper_red);
    // Each push needs its pop before other content is drawn, or the clip would also hold for the
    // fill below.
    helper.pop_clip_path();
    EXPECT_EQ(SkColorGetA(bitmap->getColor(c.first_drawn_x - 1, 10)), 0u);
    EXPECT_EQ(bitmap->getColor(c.first_drawn_x, 10), SK_ColorRED);
    EXPECT_EQ(bitmap->getColor(c.last_drawn_x, 10), SK_ColorRED);
    EXPECT_EQ(SkColorGetA(bitmap->getColor(c.last_drawn_x + 1, 10)), 0u);
    // Restored: a later fill is not clipped.
    helper.draw_solid_fill(canvas_draw_helper_rectangle(-50, 0, -45, 5), kCanvas_draw_helper_blue);
    // Pixel (2, 2) lies left of all three clips, so it can be blue only once the clip is gone.
    EXPECT_EQ(bitmap->getColor(2, 2), SK_ColorBLUE);
  }
}

// Builds a symbol with a zero-width outline and no offset and takes the marker from its first
// layer. That layer must be a marker layer, since the result of the cast is used unchecked.
std::shared_ptr<cim::Marker> marker_of(Simple_marker_symbol_style style, double size, cim::Color_RGBA colour) {
  const auto symbol =
      create_symbol_sms(style, size, colour, Simple_line_symbol_style::solid, 0, kCanvas_draw_helper_blue, 0, 0, 0);
  return std::dynamic_pointer_cast<cim::Marker_layer>(symbol->get_layer(0))->get_marker();
}

TEST(Canvas_draw_helper, rasterised_markers_have_a_margin_unless_exact) {
  struct Case {
    bool exact;
    int side;
  };
  // Unless exact size is asked for, the image of a marker of size 10 is 2 pixels larger in each
  // direction. Such a margin would alter the 8-pixel repeat that the pattern test counts on.
  for (const Case& c : {Case{false, 12}, Case{true, 10}}) {
    SCOPED_TRACE(c.exact);
    Canvas_draw_helper helper(false);
    helper.set_device_scale(1, -1);
    helper.set_exact_size(c.exact);
    const auto image =
        helper.rasterize_marker(marker_of(Simple_marker_symbol_style::square, 10, kCanvas_draw_helper_red));
    // Stops the test if there is no image or no pixels, since the lines below dereference both.
    ASSERT_TRUE(image && image->pixels && image->pixels->has_data());
    EXPECT_EQ(image->pixels->width(), c.side);
    EXPECT_EQ(image->pixels->height(), c.side);
    EXPECT_EQ(image->opacity, 255);
    EXPECT_EQ(image->pixels->get_sk_bitmap()->getColor(c.side / 2, c.side / 2), SK_ColorRED);
  }
}

// Offsets are points: at 2 pixels a point, a square 4 points wide offset 10
// points right of its point is drawn 20 pixels right of it (its image is
// centred on the moved envelope, whose anchor is in points too).
TEST(Canvas_draw_helper, an_offset_marker_is_drawn_its_offset_in_pixels_away) {
  auto bitmap = blank(60, 20);
  Canvas_draw_helper helper(false);
  helper.set_device_scale(2, -2);
  helper.set_geom_units_per_point(2);
  // The point at the origin lands on pixel (10, 10), the place from which the offset is counted.
  helper.set_device_anchor(10, 10);
  helper.set_bitmap(bitmap);
  const auto symbol = create_symbol_sms(Simple_marker_symbol_style::square, 4, kCanvas_draw_helper_red,
                                        Simple_line_symbol_style::null, 0, kCanvas_draw_helper_blue, 0, 10, 0);
  helper.draw(symbol, std::make_shared<Geometry::Point>(0.0, 0.0));
  // The offset of 10 points is 20 pixels, so the centre is at 10 + 20 = 30, and the square of 8
  // pixels covers x from 26 to 34. Column 10 would be inked if the offset were lost, and column 20
  // if it were taken as pixels.
  const struct {
    int x;
    bool inked;
  } columns[] = {{27, true}, {30, true}, {32, true}, {10, false}, {20, false}, {36, false}};
  for (const auto& c : columns) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(SkColorGetA(bitmap->getColor(c.x, 10)) != 0, c.inked);
  }
}

TEST(Canvas_draw_helper, a_pattern_fill_stays_with_the_map_origin_and_inside_its_path) {
  // The same device rectangle drawn with the map origin at device x = ox.
  auto draw = [](double ox) {
    auto bitmap = blank(60, 40);
    Canvas_draw_helper helper(false);
    helper.set_device_scale(1, 1);
    helper.set_device_anchor(ox, 0);
    helper.set_bitmap(bitmap);
    const auto marker = marker_of(Simple_marker_symbol_style::circle, 8, kCanvas_draw_helper_red);
    // The rectangle is moved by -ox to cancel the anchor, so it covers device columns 10 to 49
    // each time and only the start of the pattern differs.
    helper.draw_textured_fill(canvas_draw_helper_rectangle(10 - ox, 5, 50 - ox, 35), marker, 0);
    return bitmap;
  };
  const auto base = draw(0);
  // Columns 5 and 55 lie on either side of the rectangle, so whole tiles must be clipped to the
  // path.
  EXPECT_EQ(SkColorGetA(base->getColor(5, 20)), 0u);
  EXPECT_EQ(SkColorGetA(base->getColor(55, 20)), 0u);
  // Circles: red inside, their corners left clear.
  int red = 0;
  for (int y = 5; y < 35; ++y)
    for (int x = 10; x < 50; ++x) red += base->getColor(x, y) == SK_ColorRED;
  EXPECT_GT(red, 0);
  // The rectangle has 1200 pixels. Fewer red ones than that show separate circles, not a solid
  // fill.
  EXPECT_LT(red, 40 * 30);
  // The tile is the circle's exact 8 pixels: an origin moved by whole tiles
  // draws the same, by half a tile a different pattern.
  auto same = [&](const std::shared_ptr<SkBitmap>& other) {
    for (int y = 5; y < 35; ++y)
      for (int x = 10; x < 50; ++x)
        if (base->getColor(x, y) != other->getColor(x, y)) return false;
    return true;
  };
  EXPECT_TRUE(same(draw(16)));
  EXPECT_FALSE(same(draw(4)));
}

TEST(Canvas_draw_helper, text_boxes_follow_the_alignments) {
  Canvas_draw_helper helper(true);
  helper.set_device_scale(2, -2);
  cim::Font_info font;
  font.family = "sans";
  font.size = 12;
  cim::Text_info info;
  info.horizontal_alignment = cim::Text_info::Horizontal_alignment::left;
  info.vertical_alignment = cim::Text_info::Vertical_alignment::bottom;
  // With left and bottom alignment the box starts at the anchor, so its corner is (0, 0). Its
  // measured size serves as the reference for the other cases, because the text's real extent
  // depends on the font that is found.
  const Geometry::Envelope_2D base = helper.get_text_box("Label", font, info);
  const double w = base.xmax - base.xmin, h = base.ymax - base.ymin;
  ASSERT_GT(w, 0);
  ASSERT_GT(h, 0);
  EXPECT_EQ(base.xmin, 0);
  EXPECT_EQ(base.ymin, 0);
  using H = cim::Text_info::Horizontal_alignment;
  using V = cim::Text_info::Vertical_alignment;
  struct Case {
    H horizontal;
    V vertical;
    double xmin, ymin;
  };
  // Right alignment puts the whole width before the anchor and top alignment the whole height
  // below it. Justified text is placed horizontally like centred text.
  const Case cases[] = {{H::center, V::center, -w / 2, -h / 2}, {H::right, V::top, -w, -h},
                        {H::justify, V::bottom, -w / 2, 0}};
  for (const Case& c : cases) {
    info.horizontal_alignment = c.horizontal;
    info.vertical_alignment = c.vertical;
    const Geometry::Envelope_2D box = helper.get_text_box("Label", font, info);
    EXPECT_NEAR(box.xmin, c.xmin, 1e-9);
    EXPECT_NEAR(box.ymin, c.ymin, 1e-9);
    EXPECT_NEAR(box.xmax - box.xmin, w, 1e-9);
  }
  // An outline widens the box by twice its width.
  info.outline_width = 1.5;
  // The alignment left by the last case is still set, so only the width is compared. An outline of
  // 1.5 on both sides adds 3, which is not multiplied by the device scale of 2.
  const Geometry::Envelope_2D halo = helper.get_text_box("Label", font, info);
  EXPECT_NEAR(halo.xmax - halo.xmin, w + 3, 1e-9);
}

TEST(Canvas_draw_helper, a_symbol_drawn_whole_colours_its_fill_and_outline) {
  auto bitmap = blank(40, 40);
  Canvas_draw_helper helper(false);
  helper.set_device_scale(1, -1);
  // The anchor moves the rectangle from -10..10 to device pixels 10..30 on both axes.
  helper.set_device_anchor(20, 20);
  helper.set_bitmap(bitmap);
  const auto symbol = build_fill_symbol(kCanvas_draw_helper_red, kCanvas_draw_helper_blue, 2);
  helper.draw(symbol, std::make_shared<Geometry::Polygon>(canvas_draw_helper_rectangle(-10, -10, 10, 10)));
  EXPECT_EQ(bitmap->getColor(20, 20), SK_ColorRED);
  // The outline, 2 wide around x = 10, covers columns 9 and 10. Column 10 also belongs to the
  // fill, so blue there shows that the outline is drawn over it.
  EXPECT_EQ(bitmap->getColor(10, 20), SK_ColorBLUE);   // the outline on the left edge
  EXPECT_EQ(SkColorGetA(bitmap->getColor(5, 20)), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
