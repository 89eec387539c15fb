// Tests of the CPU symbol draw helper: marker images fitted to a size with
// their extras, the primitives drawing into the target (fills, strokes,
// clips, images, texts), text images and the dash pattern images, on real
// pixels.
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/text/complex_text.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"
#include "tests/cim_rasterizer/draw/draw_test_support.h"
#include "tests/platform/raster/raster_pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Test_support::Rgba_image;
using Line = Simple_line_symbol_style;
namespace cim = Cim_rasterizer;

Rgba_image symbol_draw_helper_cpp_pixels_of(const HAL::Image_ARGB_32& image) {
  return Test_support::image_of(*image.get_sk_bitmap());
}

// Pixels whose alpha is at least half.
Pixel_box solid_box(const Rgba_image& pixels) {
  return Test_support::bounding_box(pixels, [](const Rgba& c) { return c.a >= 128; });
}

// A vector marker over the frame (0, 0)–(w, h) at its own size, filled red.
std::shared_ptr<cim::Vector_marker> red_box_marker(double w, double h) {
  auto marker = std::make_shared<cim::Vector_marker>();
  marker->set_size(h);
  marker->set_frame(Geometry::Envelope_2D(0, 0, w, h));
  marker->add_graphic(Cim_test::square(0, 0, w, h), Cim_test::symbol_of({Cim_test::solid_fill(Cim_test::k_red)}));
  return marker;
}

TEST(Symbol_draw_helper_cpp, a_marker_is_fitted_into_its_image_with_the_extras_around_it) {
  // 10 × 20 points asked as 30 × 30 pixels, extras 12: a 42 × 42 image at
  // scale min(3, 1.5) = 1.5, the frame 15 wide and 30 high from (6, 36) up.
  auto marker = red_box_marker(10, 20);
  const Geometry::Envelope_2D e = marker->get_envelope();
  ASSERT_DOUBLE_EQ(e.xmax - e.xmin, 10);
  ASSERT_DOUBLE_EQ(e.ymax - e.ymin, 20);
  Symbol_draw_helper_cpp helper;
  Point_2D anchor, glyph_min, glyph_max;
  auto image = helper.create_symbol_image(marker, 30, 30, anchor, glyph_min, glyph_max, 12, 12);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 42);
  EXPECT_EQ(image->height(), 42);
  const auto pixels = symbol_draw_helper_cpp_pixels_of(*image);
  EXPECT_EQ(solid_box(pixels), (Pixel_box{6, 6, 21, 36}));
  EXPECT_TRUE(Test_support::region_is(pixels, Pixel_box{6, 6, 21, 36}, Rgba{255, 0, 0, 255}));
  EXPECT_EQ(glyph_min.x, 1);
  EXPECT_EQ(glyph_min.y, 1);
  EXPECT_EQ(glyph_max.x, 41);
  EXPECT_EQ(glyph_max.y, 41);
  // The marker's origin, 1.5 pixels per point from the frame's lower left corner.
  EXPECT_DOUBLE_EQ(anchor.x, 6 - e.xmin * 1.5);
  EXPECT_DOUBLE_EQ(anchor.y, 36 + e.ymin * 1.5);
}

TEST(Symbol_draw_helper_cpp, marker_images_that_cannot_be_made_are_empty) {
  struct Case {
    const char* what;
    float width, height;
    int ex, ey;
  };
  const Case cases[] = {
      {"no pixels", 0, 0, 0, 0},
      {"NaN size", std::nanf(""), 10, 2, 2},
      {"beyond the int range", 1e30f, 10, 2, 2},
      {"negative extras", 10, 10, -20, 0},
      {"above the image cap", 60000, 60000, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Symbol_draw_helper_cpp helper;
    Point_2D anchor, glyph_min, glyph_max;
    EXPECT_EQ(helper.create_symbol_image(red_box_marker(4, 4), c.width, c.height, anchor, glyph_min, glyph_max, c.ex,
                                         c.ey),
              nullptr);
  }
  Symbol_draw_helper_cpp helper;
  Point_2D anchor, glyph_min, glyph_max;
  EXPECT_EQ(helper.create_symbol_image(nullptr, 10, 10, anchor, glyph_min, glyph_max, 0, 0), nullptr);
}

// A helper whose target is an empty W × H image at scale 1: geometry (x, y)
// lands on pixel coordinates (x, H − y). Made with an empty marker.
struct Blank_target {
  explicit Blank_target(int w, int h) {
    Point_2D glyph_min, glyph_max;
    image = helper.create_symbol_image(std::make_shared<cim::Vector_marker>(), float(w), float(h), anchor,
                                       glyph_min, glyph_max, 0, 0);
  }
  Symbol_draw_helper_cpp helper;
  Point_2D anchor;
  std::shared_ptr<HAL::Image_ARGB_32> image;
};

TEST(Symbol_draw_helper_cpp, an_empty_marker_envelope_draws_at_scale_one_from_the_lower_left_extras) {
  Symbol_draw_helper_cpp helper;
  Point_2D anchor, glyph_min, glyph_max;
  auto image = helper.create_symbol_image(std::make_shared<cim::Vector_marker>(), 10, 6, anchor, glyph_min,
                                          glyph_max, 8, 4);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 18);
  EXPECT_EQ(image->height(), 10);
  EXPECT_DOUBLE_EQ(anchor.x, 4);
  EXPECT_DOUBLE_EQ(anchor.y, 10 - 2);
  EXPECT_EQ(Test_support::coverage(symbol_draw_helper_cpp_pixels_of(*image), Test_support::is_inked), 0u);

  Blank_target blank(20, 20);
  ASSERT_NE(blank.image, nullptr);
  EXPECT_DOUBLE_EQ(blank.anchor.x, 0);
  EXPECT_DOUBLE_EQ(blank.anchor.y, 20);
}

TEST(Symbol_draw_helper_cpp, strokes_are_at_least_one_pixel_wide_and_nothing_at_zero) {
  struct Case {
    const char* what;
    double width;
    int rows;  // rows the horizontal line fills
  };
  const Case cases[] = {
      {"0.3 draws one pixel", 0.3, 1}, {"1", 1, 1}, {"4", 4, 4}, {"0 draws nothing", 0, 0}, {"NaN", std::nan(""), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Blank_target target(20, 20);
    ASSERT_NE(target.image, nullptr);
    // y = 10 in the geometry is the row boundary at 10; the odd widths sit on
    // a row centre.
    const double y = std::fmod(c.rows, 2) == 1 ? 10.5 : 10;
    target.helper.draw_stroke(*Cim_test::polyline_of({{2, y}, {18, y}}), c.width, cim::Cap_type::butt,
                              cim::Join_type::miter, cim::Color_RGBA(0, 0, 255, 255));
    const auto box = solid_box(symbol_draw_helper_cpp_pixels_of(*target.image));
    EXPECT_EQ(box.bottom - box.top, c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(box.left, 2);
      EXPECT_EQ(box.right, 18);
      EXPECT_EQ(symbol_draw_helper_cpp_pixels_of(*target.image).at(10, box.top), (Rgba{0, 0, 255, 255}));
    }
  }
  // Round caps reach half the width beyond the ends.
  Blank_target round(20, 20);
  round.helper.draw_stroke(*Cim_test::polyline_of({{6, 10}, {14, 10}}), 4, cim::Cap_type::round,
                           cim::Join_type::round, cim::Color_RGBA(0, 0, 255, 255));
  const auto box = solid_box(symbol_draw_helper_cpp_pixels_of(*round.image));
  EXPECT_EQ(box.left, 4);
  EXPECT_EQ(box.right, 16);
}

TEST(Symbol_draw_helper_cpp, fills_keep_inside_the_clip_until_it_is_popped) {
  Blank_target target(20, 20);
  ASSERT_NE(target.image, nullptr);
  const cim::Color_RGBA half_green(0, 255, 0, 128);
  target.helper.push_clip_path(*Cim_test::square(0, 0, 10, 20));
  target.helper.draw_solid_fill(*Cim_test::square(5, 5, 15, 15), half_green);
  auto pixels = symbol_draw_helper_cpp_pixels_of(*target.image);
  EXPECT_EQ(solid_box(pixels), (Pixel_box{5, 5, 10, 15}));
  EXPECT_EQ(pixels.at(7, 7), (Rgba{0, 128, 0, 128}));  // premultiplied
  // A new clip replaces the old one; after pop nothing is clipped.
  target.helper.push_clip_path(*Cim_test::square(14, 0, 20, 20));
  target.helper.draw_solid_fill(*Cim_test::square(0, 0, 20, 2), Cim_test::k_red);
  target.helper.pop_clip_path();
  target.helper.draw_solid_fill(*Cim_test::square(0, 18, 20, 20), Cim_test::k_red);
  pixels = symbol_draw_helper_cpp_pixels_of(*target.image);
  EXPECT_EQ(pixels.at(1, 19).a, 0);
  EXPECT_EQ(pixels.at(15, 19), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixels.at(1, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(pixels.at(19, 1), (Rgba{255, 0, 0, 255}));
}

TEST(Symbol_draw_helper_cpp, primitives_without_a_target_draw_nothing) {
  Symbol_draw_helper_cpp helper;
  helper.draw_solid_fill(*Cim_test::square(0, 0, 10, 10), Cim_test::k_red);
  helper.draw_stroke(*Cim_test::polyline_of({{0, 0}, {10, 10}}), 2, cim::Cap_type::butt, cim::Join_type::miter,
                     Cim_test::k_red);
  helper.draw_image(std::make_shared<cim::Image>(), cim::Symbol_draw_helper::Placement());
  SUCCEED();
}

TEST(Symbol_draw_helper_cpp, images_are_drawn_at_their_size_in_points_centred_on_the_placement) {
  // 6 × 3 points at 96 pixels per inch and 72 points per inch: 8 × 4 pixels.
  auto raster = HAL::Image_ARGB_32::create(2, 1);
  raster->fill(0, 0, 255, 255);
  auto image = std::make_shared<cim::Image>();
  image->pixels = raster;
  image->width = 6;
  image->height = 3;
  Blank_target target(20, 20);
  cim::Symbol_draw_helper::Placement placement;
  placement.position = Point_2D(10, 10);
  target.helper.draw_image(image, placement);
  EXPECT_EQ(solid_box(symbol_draw_helper_cpp_pixels_of(*target.image)), (Pixel_box{6, 8, 14, 12}));
  // An image without pixels or without height draws nothing.
  Blank_target other(20, 20);
  image->height = 0;
  other.helper.draw_image(image, placement);
  image->height = 3;
  image->pixels = HAL::Image_ARGB_32::create();
  other.helper.draw_image(image, placement);
  EXPECT_EQ(Test_support::coverage(symbol_draw_helper_cpp_pixels_of(*other.image), Test_support::is_inked), 0u);
}

TEST(Symbol_draw_helper_cpp, line_images_hold_one_period_of_the_dash_pattern) {
  struct Case {
    const char* what;
    float width;
    Line style;
    int w, h;
    float cy;
    int ink_left, ink_right;  // columns with at least half alpha on the centre row
  };
  // sel 4. Dots get round caps; segments (in u): dash 0.5–2.5, dot 0.5–(0.5 + g).
  const Case cases[] = {
      {"dot of 1: x 1 to 2 on 4 pixels", 1, Line::dot, 4, 11, 5.5f, 1, 2},
      {"dash of 0: the null unit and gap, x 1 to 5 on 8", 0, Line::dash, 8, 11, 5.5f, 1, 5},
      {"dash of 3: x 1.5 to 7.5 on 12", 3, Line::dash, 12, 13, 6.5f, 0, 9},
      {"solid 1.2: across 2 × 12", 1.2f, Line::solid, 2, 12, 6, 0, 2},
      {"dash-dot of 2: u 2, gap 0.1", 2, Line::dash_dot, 12, 12, 6, 0, 10},
      {"dash-dot-dot of 1: u 2, gap 0.5", 1, Line::dash_dot_dot, 16, 11, 5.5f, 1, 14},
      {"null of 2: the null unit", 2, Line::null, 2, 11, 5.5f, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Symbol_draw_helper_cpp helper;
    Point_2D anchor, glyph_min, glyph_max;
    auto image = helper.create_line_image(c.width, c.style, anchor, glyph_min, glyph_max);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), c.w);
    EXPECT_EQ(image->height(), c.h);
    EXPECT_DOUBLE_EQ(anchor.x, 0);
    EXPECT_DOUBLE_EQ(anchor.y, c.cy);
    EXPECT_EQ(glyph_min.x, 0);
    EXPECT_EQ(glyph_min.y, 0);
    EXPECT_EQ(glyph_max.x, c.w);
    EXPECT_EQ(glyph_max.y, c.h);
    const auto pixels = symbol_draw_helper_cpp_pixels_of(*image);
    const int row = int(c.cy);
    int left = -1, right = -1;
    for (int x = 0; x < c.w; ++x) {
      if (pixels.at(x, row).a >= 128) {
        if (left < 0) left = x;
        right = x + 1;
      }
    }
    if (c.width > 0) {
      EXPECT_EQ(left, c.ink_left);
      EXPECT_EQ(right, c.ink_right);
      // White, premultiplied: the colour bytes equal alpha.
      EXPECT_EQ(pixels.at(left, row).r, pixels.at(left, row).a);
    } else {
      // A hairline: some ink along the row from the dash's start.
      EXPECT_GT(Test_support::coverage(pixels, Test_support::is_inked), 0u);
    }
  }
  // Only the dash: with a dash of 3 the image's end column stays clear.
  Symbol_draw_helper_cpp helper;
  Point_2D anchor, glyph_min, glyph_max;
  const auto dash =
      symbol_draw_helper_cpp_pixels_of(*helper.create_line_image(3, Line::dash, anchor, glyph_min, glyph_max));
  EXPECT_EQ(dash.at(11, 6).a, 0);
  EXPECT_EQ(dash.at(4, 0).a, 0);
  EXPECT_EQ(helper.create_line_image(1e30f, Line::solid, anchor, glyph_min, glyph_max), nullptr);
}

// The shaped size of text at size pixels in the sans typeface, as the helper measures it.
std::shared_ptr<Complex_text> shaped_sans(const std::string& text, float size) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("sans", 0));
  paint.setTextSize(size);
  paint.setTextEncoding(SkPaint::kUTF8_TextEncoding);
  return Complex_text::create(paint, text);
}

cim::Font_info font_of(const std::string& family, float size = 12) {
  cim::Font_info font;
  font.family = family;
  font.size = size;
  return font;
}

TEST(Symbol_draw_helper_cpp, text_images_hold_the_text_with_its_halo_and_margins) {
  const auto shaped = shaped_sans("Text", 20);
  ASSERT_NE(shaped, nullptr);
  struct Case {
    cim::Text_info::Horizontal_alignment h;
    cim::Text_info::Vertical_alignment v;
    double ax, ay;  // in terms of W, H: -1 means W (or H) − margin, -2 means W / 2 (or H / 2)
  };
  using H = cim::Text_info::Horizontal_alignment;
  using V = cim::Text_info::Vertical_alignment;
  const Case cases[] = {
      {H::center, V::top, -2, 3}, {H::left, V::bottom, 3, -1}, {H::right, V::center, -1, -2},
      {H::justify, V::baseline, -2, -2},
  };
  for (const Case& c : cases) {
    cim::Text_info info;
    info.horizontal_alignment = c.h;
    info.vertical_alignment = c.v;
    info.outline_width = 2;
    info.text_color = cim::Color_RGBA(0, 0, 255, 255);
    info.outline_color = cim::Color_RGBA(255, 255, 255, 255);
    Symbol_draw_helper_cpp helper;
    float width = 0, height = 0;
    Point_2D anchor, glyph_min, glyph_max;
    auto image = helper.create_text_image(width, height, font_of("sans"), info, "Text", 20, anchor, glyph_min,
                                          glyph_max, 3, 3);
    ASSERT_NE(image, nullptr);
    EXPECT_FLOAT_EQ(width, shaped->width() + 2 * 2 + 2 * 3);
    EXPECT_FLOAT_EQ(height, shaped->height() + 2 * 2 + 2 * 3);
    const int W = int(width), H_ = int(height);
    EXPECT_EQ(image->width(), W);
    EXPECT_EQ(image->height(), H_);
    EXPECT_DOUBLE_EQ(anchor.x, c.ax == -1 ? W - 3 : c.ax == -2 ? W / 2.0 : c.ax);
    EXPECT_DOUBLE_EQ(anchor.y, c.ay == -1 ? H_ - 3 : c.ay == -2 ? H_ / 2.0 : c.ay);
    EXPECT_EQ(glyph_max.x, width);
    EXPECT_EQ(glyph_max.y, height);
    // Text in its colour, the white halo around it, the margins clear.
    const auto pixels = symbol_draw_helper_cpp_pixels_of(*image);
    EXPECT_GT(Test_support::coverage(pixels, Rgba{0, 0, 255, 255}, 8), 0u);
    EXPECT_GT(Test_support::coverage(pixels, Rgba{255, 255, 255, 255}, 8), 0u);
    const auto inked = Test_support::bounding_box(pixels, Test_support::is_inked);
    EXPECT_GE(inked.left, 3 - 1);
    EXPECT_GE(inked.top, 3 - 1);
  }
  // Nothing for a size of 0 or text that shapes to nothing drawable.
  Symbol_draw_helper_cpp helper;
  float width = 0, height = 0;
  Point_2D anchor, glyph_min, glyph_max;
  EXPECT_EQ(helper.create_text_image(width, height, font_of("sans"), cim::Text_info(), "Text", 0, anchor, glyph_min,
                                     glyph_max, 0, 0),
            nullptr);
}

TEST(Symbol_draw_helper_cpp, an_unknown_family_draws_with_sans) {
  auto image_of_family = [](const std::string& family) {
    Symbol_draw_helper_cpp helper;
    float width = 0, height = 0;
    Point_2D anchor, glyph_min, glyph_max;
    return helper.create_text_image(width, height, font_of(family), cim::Text_info(), "Abc", 16, anchor, glyph_min,
                                    glyph_max, 1, 1);
  };
  const auto unknown = image_of_family("No Such Family Anywhere");
  const auto sans = image_of_family("sans");
  ASSERT_NE(unknown, nullptr);
  ASSERT_NE(sans, nullptr);
  EXPECT_EQ(symbol_draw_helper_cpp_pixels_of(*unknown).bytes(), symbol_draw_helper_cpp_pixels_of(*sans).bytes());
}

TEST(Symbol_draw_helper_cpp, marker_texts_are_shifted_by_their_alignment) {
  // At 96 pixels per inch a 9 point font is 12 pixels.
  const auto shaped = shaped_sans("Wide", 12);
  ASSERT_NE(shaped, nullptr);
  using H = cim::Text_info::Horizontal_alignment;
  struct Case {
    H h;
    float shift;  // of the text's left edge from the position
  };
  const Case cases[] = {{H::left, 0}, {H::center, -shaped->width() / 2}, {H::right, -shaped->width()}};
  int left_edge = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.h));
    cim::Text_info info;
    info.horizontal_alignment = c.h;
    info.vertical_alignment = cim::Text_info::Vertical_alignment::top;
    info.text_color = cim::Color_RGBA(0, 0, 0, 255);
    Blank_target target(120, 40);
    cim::Symbol_draw_helper::Placement placement;
    placement.position = Point_2D(60, 30);  // pixel (60, 10)
    target.helper.draw_text("Wide", font_of("sans", 9), info, placement);
    const auto inked =
        Test_support::bounding_box(symbol_draw_helper_cpp_pixels_of(*target.image), Test_support::is_inked);
    ASSERT_FALSE(inked.empty());
    if (c.h == H::left) left_edge = inked.left;
    EXPECT_NEAR(inked.left - left_edge, c.shift, 1.0);
    EXPECT_GE(inked.top, 10);  // top alignment: the box hangs below the position
  }
  // The text box in points: x from −w for right alignment, with the halo around.
  Symbol_draw_helper_cpp helper;
  cim::Text_info info;
  info.horizontal_alignment = H::right;
  info.vertical_alignment = cim::Text_info::Vertical_alignment::bottom;
  info.outline_width = 1;
  const auto box = helper.get_text_box("Wide", font_of("sans", 9), info);
  const double w = shaped->width() * 72.0 / 96.0, h = shaped->height() * 72.0 / 96.0;
  EXPECT_NEAR(box.xmin, -w - 1, 1e-4);
  EXPECT_NEAR(box.xmax, 1, 1e-4);
  EXPECT_NEAR(box.ymin, -1, 1e-4);
  EXPECT_NEAR(box.ymax, h + 1, 1e-4);
  EXPECT_TRUE(helper.get_text_box("Wide", font_of("sans", 0), info).is_empty());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
