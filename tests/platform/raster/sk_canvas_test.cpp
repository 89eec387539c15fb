// SkCanvas on real pixels: fills, strokes with caps and joins, clips,
// bitmaps through matrices and text. Interiors are exact; anti-aliased edges
// are checked by coverage within the stated tolerances.
#include "platform/raster/sk_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/raster/sk_typeface.h"
#include "tests/platform/raster/raster_pixels.h"

namespace {

using namespace Kaldo_pelltide::Test_support;

const Rgba red{255, 0, 0, 255};
const Rgba clear{0, 0, 0, 0};

// Anti-aliasing is off unless asked for, so that shapes have hard edges and the tests can compare
// whole pixels exactly.
SkPaint solid(SkColor colour, bool anti_alias = false) {
  SkPaint p;
  p.setColor(colour);
  p.setAntiAlias(anti_alias);
  return p;
}

// A red stroke without anti-aliasing: a pixel is either full red or untouched. Width 0 asks for a
// hairline.
SkPaint stroke(SkScalar width, SkPaint::Cap cap = SkPaint::kButt_Cap, SkPaint::Join join = SkPaint::kMiter_Join) {
  SkPaint p = solid(SK_ColorRED);
  p.setStyle(SkPaint::kStroke_Style);
  p.setStrokeWidth(width);
  p.setStrokeCap(cap);
  p.setStrokeJoin(join);
  return p;
}


TEST(SkCanvas, fill_is_exact_inside_and_leaves_every_other_byte_alone) {
  // Distinct background bytes show any swap or loss in the hand-off to Cairo
  // and back; premultiplied (each colour byte below alpha).
  SkBitmap b = make_bitmap(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) std::memcpy(b.getAddr(x, y), "\x01\x02\x03\x04", 4);
  SkCanvas canvas(b);
  canvas.drawRect(SkRect::MakeLTRB(5, 2, 9, 6), solid(SkColorSetARGB(0xFF, 0x11, 0x22, 0x33)));
  const Rgba_image image = image_of(b);
  EXPECT_TRUE(region_is(image, Pixel_box{5, 2, 9, 6}, Rgba{0x11, 0x22, 0x33, 0xFF}));
  // The rectangle covers 4 × 4 = 16 of the 200 pixels; the other 184 must keep their four bytes.
  EXPECT_EQ(coverage(image, Rgba{1, 2, 3, 4}), 200u - 16u);
}

TEST(SkCanvas, translucent_fill_blends_source_over) {
  SkBitmap b = make_bitmap(4, 4, SK_ColorWHITE);
  SkCanvas canvas(b);
  canvas.drawPaint(solid(SkColorSetARGB(128, 0, 0, 255)));
  // 255 × (1 − 128/255) = 127 of white stays; blue adds 128.
  EXPECT_TRUE(pixel_is(image_of(b), 2, 2, Rgba{127, 127, 255, 255}, 1));
  // clear replaces the pixels and does not blend: over the opaque result above, source-over would
  // leave alpha at 255, not 128.
  canvas.clear(SkColorSetARGB(128, 255, 0, 0));
  EXPECT_TRUE(pixel_is(image_of(b), 2, 2, Rgba{128, 0, 0, 128}, 1));
}

TEST(SkCanvas, anti_aliased_circle_has_an_exact_interior_and_its_area) {
  SkBitmap b = make_bitmap(40, 40);
  SkCanvas canvas(b);
  canvas.drawCircle(20, 20, 12, solid(SK_ColorRED, true));
  const Rgba_image image = image_of(b);
  // The box's corners lie 7 pixels from the centre on both axes, 7√2 ≈ 9.9 away, well inside the
  // radius of 12, so no pixel here is on the soft edge.
  EXPECT_TRUE(region_is(image, Pixel_box{13, 13, 27, 27}, red));
  // The coverage-weighted area is π r² within 1 %.
  double area = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) area += image.at(x, y).a / 255.0;
  // The paint is opaque, so a pixel's alpha is its coverage. 144 is 12²; the area is about 452 and
  // the tolerance about 4.5 pixels.
  EXPECT_NEAR(area, M_PI * 144, M_PI * 144 * 0.01);
  // 20 ± 12 gives 8 and 32; the right and bottom edges of a box are exclusive.
  EXPECT_EQ(bounding_box(image, is_inked), (Pixel_box{8, 8, 32, 32}));
}

TEST(SkCanvas, stroke_caps_reach_as_far_as_their_shape) {
  struct Case {
    SkPaint::Cap cap;
    Pixel_box inked;
    bool corner_inked;  // pixel (8, 18): the cap's outer corner
  };
  // Width 4 around y = 20 inks rows 18 to 21. Square and round caps add half the width, moving the
  // ends from 10 to 8 and from 30 to 32. The centre of pixel (8, 18) is 1.5 away from the line's
  // end on both axes, a distance of 2.12, so the round cap of radius 2 misses it and the square
  // one covers it.
  const Case cases[] = {
      {SkPaint::kButt_Cap, {10, 18, 30, 22}, false},
      {SkPaint::kSquare_Cap, {8, 18, 32, 22}, true},
      {SkPaint::kRound_Cap, {8, 18, 32, 22}, false},
  };
  for (const Case& c : cases) {
    SkBitmap b = make_bitmap(40, 40);
    SkCanvas canvas(b);
    canvas.drawLine(10, 20, 30, 20, stroke(4, c.cap));
    const Rgba_image image = image_of(b);
    EXPECT_EQ(bounding_box(image, is_inked), c.inked) << c.cap;
    EXPECT_TRUE(region_is(image, Pixel_box{10, 18, 30, 22}, red)) << c.cap;
    EXPECT_EQ(is_inked(image.at(8, 18)), c.corner_inked) << c.cap;
  }
}

TEST(SkCanvas, stroke_joins_shape_the_outer_corner) {
  // A right angle at (20, 20), 10 wide: the outer corner lies at (25, 15).
  struct Case {
    SkPaint::Join join;
    bool corner_inked;  // pixel (24, 15)
    bool chamfer_inked; // pixel (23, 16): inside the round join, outside the bevel
  };
  // Measured from the corner (20, 20), the centre of pixel (24, 15) is 4.5 out on both axes, a
  // distance of 6.4, so only the miter, which fills the whole square, reaches it. The centre of
  // (23, 16) is 3.5 out on both: 4.95 is inside the round join's radius of 5, but 3.5 + 3.5 = 7 is
  // past the bevel's edge, where the two offsets add up to 5.
  const Case cases[] = {
      {SkPaint::kMiter_Join, true, true},
      {SkPaint::kRound_Join, false, true},
      {SkPaint::kBevel_Join, false, false},
  };
  for (const Case& c : cases) {
    SkBitmap b = make_bitmap(40, 40);
    SkCanvas canvas(b);
    SkPath path;
    path.moveTo(5, 20);
    path.lineTo(20, 20);
    path.lineTo(20, 35);
    canvas.drawPath(path, stroke(10, SkPaint::kButt_Cap, c.join));
    const Rgba_image image = image_of(b);
    EXPECT_EQ(image.at(24, 15) == red, c.corner_inked) << c.join;
    EXPECT_EQ(image.at(23, 16) == red, c.chamfer_inked) << c.join;
    // The horizontal leg, up to the corner, is the same for all three joins.
    EXPECT_TRUE(region_is(image, Pixel_box{5, 15, 20, 25}, red)) << c.join;
  }
}

TEST(SkCanvas, hairline_is_one_pixel_whatever_the_matrix) {
  SkBitmap b = make_bitmap(20, 20);
  SkCanvas canvas(b);
  // An ordinary stroke of width 1 would become 4 pixels thick under this scale; width 0 must not
  // grow with it.
  canvas.scale(4, 4);
  SkPaint hair = stroke(0);
  canvas.drawLine(0.5f, 1.375f, 4.5f, 1.375f, hair);  // device y 5.5: one row
  const Rgba_image image = image_of(b);
  // The ends follow the matrix although the thickness does not: 0.5 × 4 = 2 and 4.5 × 4 = 18.
  EXPECT_EQ(bounding_box(image, is_inked), (Pixel_box{2, 5, 18, 6}));
}

TEST(SkCanvas, clip_limits_drawing_until_restore) {
  SkBitmap b = make_bitmap(20, 20);
  SkCanvas canvas(b);
  canvas.save();
  EXPECT_TRUE(canvas.clipRect(SkRect::MakeLTRB(4, 4, 10, 8)));
  canvas.drawPaint(solid(SK_ColorRED));
  // Without this the triangle below would be intersected with the rectangle, and the two do not
  // overlap.
  canvas.restore();
  Rgba_image image = image_of(b);
  EXPECT_EQ(bounding_box(image, is_inked), (Pixel_box{4, 4, 10, 8}));
  EXPECT_TRUE(region_is(image, Pixel_box{4, 4, 10, 8}, red));
  // A triangle clip (not anti-aliased): pixels whose centres lie inside.
  SkPath triangle;
  triangle.moveTo(0, 20);
  triangle.lineTo(20, 20);
  triangle.lineTo(20, 0);
  triangle.close();
  canvas.clipPath(triangle);
  canvas.drawPaint(solid(SK_ColorBLUE));
  image = image_of(b);
  EXPECT_TRUE(pixel_is(image, 18, 18, Rgba{0, 0, 255, 255}));
  EXPECT_TRUE(pixel_is(image, 2, 2, clear));
  // The slanted edge is x + y = 20. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), so it lies
  // inside when x + y is at least 20: column x holds x such pixels, and 0 + 1 + … + 19 = 190. The
  // 20 pixels whose centres fall exactly on the edge are not drawn.
  EXPECT_EQ(coverage(image, Rgba{0, 0, 255, 255}), 190u);
}

TEST(SkCanvas, bitmaps_through_matrices) {
  // A 2 × 3 source: rows red, green, blue.
  SkBitmap src = make_bitmap(2, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 2; ++x) std::memcpy(src.getAddr(x, y), y == 0 ? "\xFF\0\0\xFF" : y == 1 ? "\0\xFF\0\xFF" : "\0\0\xFF\xFF", 4);
  {
    SkBitmap dst = make_bitmap(6, 6);
    SkCanvas canvas(dst);
    canvas.drawBitmap(src, 3, 2);
    const Rgba_image image = image_of(dst);
    EXPECT_TRUE(region_is(image, Pixel_box{3, 2, 5, 3}, red));
    EXPECT_TRUE(region_is(image, Pixel_box{3, 4, 5, 5}, Rgba{0, 0, 255, 255}));
    EXPECT_EQ(bounding_box(image, is_inked), (Pixel_box{3, 2, 5, 5}));
  }
  {
    // The vertical mirror: row i of the result is row 2 − i of the source.
    SkBitmap dst = make_bitmap(2, 3);
    SkCanvas canvas(dst);
    SkMatrix mirror;
    // The order matters: the scale takes rows 0 to 3 to 0 to −3, and the translation applied after
    // it brings them back to 3 to 0. Translating first would leave the image above the bitmap.
    mirror.setScale(1, -1);
    mirror.postTranslate(0, 3);
    canvas.drawBitmapMatrix(src, mirror);
    const Rgba_image image = image_of(dst);
    EXPECT_TRUE(region_is(image, Pixel_box{0, 0, 2, 1}, Rgba{0, 0, 255, 255}));
    EXPECT_TRUE(region_is(image, Pixel_box{0, 2, 2, 3}, red));
  }
  {
    // Nearest scaling by 2, and a source rectangle.
    SkBitmap dst = make_bitmap(4, 6);
    SkCanvas canvas(dst);
    // A null source rectangle means the whole bitmap. Each source pixel becomes a 2 × 2 block, so
    // the green row 1 lands on rows 2 and 3.
    canvas.drawBitmapRectToRect(src, nullptr, SkRect::MakeWH(4, 6));
    Rgba_image image = image_of(dst);
    EXPECT_TRUE(region_is(image, Pixel_box{0, 2, 4, 4}, Rgba{0, 255, 0, 255}));
    // The canvas draws into the same pixels, so erasing dst removes the first drawing before the
    // next count.
    dst.eraseColor(0);
    const SkRect green_row = SkRect::MakeLTRB(0, 1, 2, 2);
    canvas.drawBitmapRectToRect(src, &green_row, SkRect::MakeWH(4, 6));
    image = image_of(dst);
    // 4 × 6 = 24: the one row fills the whole target, with nothing from the red and blue rows
    // beside it.
    EXPECT_EQ(coverage(image, Rgba{0, 255, 0, 255}), 24u);
  }
  {
    // Bilinear filtering blends neighbouring rows.
    SkBitmap dst = make_bitmap(2, 12);
    SkCanvas canvas(dst);
    SkPaint filtered;
    filtered.setFilterBitmap(true);
    canvas.drawBitmapRectToRect(src, nullptr, SkRect::MakeWH(2, 12), &filtered);
    // Each source row spans 4 target rows. The centre of row 4 maps to 4.5 / 4 = 1.125, between
    // the red centre at 0.5 and the green one at 1.5. Nearest sampling would give pure green; the
    // low bound of 20 only asks that both colours take part.
    const Rgba got = image_of(dst).at(0, 4);  // between the red and green rows
    EXPECT_GT(got.r, 20);
    EXPECT_GT(got.g, 20);
    EXPECT_EQ(got.a, 255);
  }
}

TEST(SkCanvas, alpha_and_565_sources) {
  SkBitmap mask;
  mask.setConfig(SkBitmap::kA8_Config, 2, 2);
  ASSERT_TRUE(mask.allocPixels());
  std::memset(mask.getPixels(), 255, 4);
  *mask.getAddr8(1, 1) = 0;
  SkBitmap dst = make_bitmap(2, 2);
  SkCanvas canvas(dst);
  SkPaint colour = solid(SK_ColorRED);
  // An A8 bitmap has coverage but no colour, so the paint supplies the red. The entry set to 0
  // leaves pixel (1, 1) clear.
  canvas.drawBitmap(mask, 0, 0, &colour);
  EXPECT_EQ(coverage(image_of(dst), red), 3u);
  SkBitmap rgb;
  rgb.setConfig(SkBitmap::kRGB_565_Config, 1, 1);
  ASSERT_TRUE(rgb.allocPixels());
  *rgb.getAddr16(0, 0) = 0x07E0;  // green
  // Drawn on the pixel the mask left clear. 565 has no alpha and must come out opaque.
  canvas.drawBitmap(rgb, 1, 1);
  EXPECT_TRUE(pixel_is(image_of(dst), 1, 1, Rgba{0, 255, 0, 255}));
}

TEST(SkCanvas, a_bitmap_that_is_not_32_bit_draws_nothing) {
  SkBitmap rgb;
  rgb.setConfig(SkBitmap::kRGB_565_Config, 4, 4);
  ASSERT_TRUE(rgb.allocPixels());
  SkCanvas canvas(rgb);
  canvas.drawPaint(solid(SK_ColorRED));
  EXPECT_EQ(*rgb.getAddr16(1, 1), 0);
  // The clip of such a canvas is empty, which lets a caller see that nothing will be drawn.
  EXPECT_TRUE(canvas.getDeviceClipBounds().isEmpty());
}

// Tests copy paint_ and change the copy, so that the plain paint stays available for comparison.
class SkCanvas_text : public ::testing::Test {
 protected:
  void SetUp() override {
    paint_.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", SkTypeface::kNormal));
    // A fatal failure here keeps the test body from running without a typeface.
    ASSERT_TRUE(paint_.getTypeface());
    paint_.setTextSize(20);
    paint_.setColor(SK_ColorRED);
    paint_.setAntiAlias(true);
  }
  // Draws on a fresh bitmap with the baseline at y = 30 and returns the box of the ink. The length
  // comes from strlen, so it takes text only; glyph ids may contain zero bytes.
  Pixel_box draw(const SkPaint& paint, const char* text, SkScalar x = 10) {
    SkBitmap b = make_bitmap(120, 40);
    SkCanvas canvas(b);
    canvas.drawText(text, std::strlen(text), x, 30, paint);
    return bounding_box(image_of(b), is_inked);
  }
  SkPaint paint_;
};

TEST_F(SkCanvas_text, glyphs_sit_on_the_baseline_within_their_advance) {
  const Pixel_box box = draw(paint_, "HH");
  const SkScalar width = paint_.measureText("HH", 2);
  EXPECT_NEAR(box.bottom, 30, 1);
  EXPECT_GE(box.left, 10);
  // The width is rounded up because a partly covered last column counts as ink.
  EXPECT_LE(box.right, 10 + int(std::ceil(width)));
  // The cap height of DejaVu Sans is 0.73 em.
  EXPECT_NEAR(30 - box.top, 0.73 * 20, 1.5);
}

TEST_F(SkCanvas_text, alignment_shifts_by_the_measured_width) {
  const SkScalar width = paint_.measureText("HH", 2);
  // Starting at x = 60 leaves room on the left for the centred and right-aligned text, which would
  // otherwise be cut off at the bitmap's edge.
  const Pixel_box left = draw(paint_, "HH", 60);
  SkPaint centre(paint_);
  centre.setTextAlign(SkPaint::kCenter_Align);
  SkPaint right(paint_);
  right.setTextAlign(SkPaint::kRight_Align);
  EXPECT_NEAR(draw(centre, "HH", 60).left, left.left - width / 2, 1);
  EXPECT_NEAR(draw(right, "HH", 60).left, left.left - width, 1);
}

TEST_F(SkCanvas_text, stroke_style_draws_a_halo_around_the_fill) {
  const Pixel_box fill = draw(paint_, "H");
  SkPaint halo(paint_);
  halo.setStyle(SkPaint::kStroke_Style);
  halo.setStrokeWidth(4);
  const Pixel_box outline = draw(halo, "H");
  // The stroke straddles the outline, so half of its width, 2 pixels, lies outside the fill.
  EXPECT_NEAR(outline.left, fill.left - 2, 1);
  EXPECT_NEAR(outline.top, fill.top - 2, 1);
  EXPECT_NEAR(outline.right, fill.right + 2, 1);
}

TEST_F(SkCanvas_text, underline_adds_ink_below_the_baseline) {
  SkPaint underlined(paint_);
  underlined.setUnderlineText(true);
  // H has no descender and its ink ends at 30 give or take 1, so anything below 31 comes from the
  // underline.
  EXPECT_GT(draw(underlined, "H").bottom, 31);
  // Glyph ids draw the same as the text they stand for.
  SkPaint ids(paint_);
  ids.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
  SkGlyphID glyphs[2];
  ASSERT_EQ(paint_.textToGlyphs("HH", 2, glyphs), 2);
  SkBitmap b = make_bitmap(120, 40);
  SkCanvas canvas(b);
  // The length is in bytes, not glyphs, and the ids paint must have its glyph encoding set before
  // this call.
  canvas.drawText(glyphs, sizeof glyphs, 10, 30, ids);
  EXPECT_EQ(bounding_box(image_of(b), is_inked), draw(paint_, "HH"));
}

}  // namespace
