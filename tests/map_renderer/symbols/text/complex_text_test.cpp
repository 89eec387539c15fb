// Complex_text: bidirectional runs and advances of Latin, Hebrew, Arabic and
// Devanagari on DejaVu Sans and Noto Sans Devanagari, line boxes, invalid
// UTF-8, and drawing on a canvas. HarfBuzz shaping the same font file is the
// oracle of glyphs and advances.
#include "map_renderer/symbols/text/complex_text.h"

#include <gtest/gtest.h>
#include <hb.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_typeface.h"
#include "tests/platform/raster/raster_pixels.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Both sides of each comparison use this size: paint_of sets it on the paint and hb_shaped scales
// font units by it, so changing one without the other makes the widths disagree.
constexpr float text_size = 20;

// The typeface is not checked here. hb_shaped dereferences it, so the test that goes through
// several families asserts it before shaping.
SkPaint paint_of(const char* family, SkPaint::Align align = SkPaint::kLeft_Align) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName(family, 0));
  paint.setTextSize(text_size);
  paint.setTextAlign(align);
  paint.setAntiAlias(true);
  paint.setColor(SK_ColorBLACK);
  return paint;
}

// HarfBuzz's own shaping of a UTF-8 run on the paint's font file: glyphs in
// visual order and the sum of their advances in pixels.
struct Shaped {
  std::vector<std::uint32_t> glyphs;
  float width = 0;
};

// The width sums the font's own advance of each glyph, not the positions HarfBuzz computed, so
// kerning does not enter it. The typeface must be set, and the run must be of one script and one
// direction.
Shaped hb_shaped(const SkPaint& paint, const std::string& utf8, bool rtl) {
  const SkTypeface& typeface = *paint.getTypeface();
  hb_blob_t* blob = hb_blob_create_from_file(typeface.file_path().c_str());
  hb_face_t* face = hb_face_create(blob, unsigned(typeface.face_index()));
  hb_font_t* font = hb_font_create(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
  // The direction is set before the guess below, which fills in just the properties still unset,
  // here script and language. With a right-to-left direction HarfBuzz returns the glyphs already
  // in visual order, so they compare with m_glyphs index by index.
  hb_buffer_set_direction(buffer, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(font, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  Shaped out;
  // No scale is set on the font, so HarfBuzz reports advances in font units. With 2048 units per
  // em, an advance of 1024 becomes 1024 * 20 / 2048 = 10 pixels.
  const float scale = text_size / float(hb_face_get_upem(face));
  for (unsigned i = 0; i < n; ++i) {
    // After shaping, the codepoint field holds a glyph index and no longer a character.
    out.glyphs.push_back(info[i].codepoint);
    out.width += float(hb_font_get_glyph_h_advance(font, info[i].codepoint)) * scale;
  }
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  hb_face_destroy(face);
  hb_blob_destroy(blob);
  return out;
}

SkPaint::FontMetrics metrics_of(const SkPaint& paint) {
  SkPaint::FontMetrics m;
  paint.getFontMetrics(&m);
  return m;
}

// The ascent is negative, as Skia measures y downwards from the baseline, so subtracting it adds
// its size: ascent -19, descent 5 and leading 0 give 24.
float line_height(const SkPaint::FontMetrics& m) { return m.fDescent - m.fAscent + m.fLeading; }

// Copies the pointers so that runs can be indexed. They share ownership, so a run stays alive for
// as long as the returned vector holds it.
std::vector<std::shared_ptr<Complex_text::Glyph_run>> complex_text_runs_of(const Complex_text& text) {
  return {text.glyph_runs().begin(), text.glyph_runs().end()};
}

TEST(Complex_text, runs_and_advances_per_script) {
  // Each row is one line; its runs are its script runs (each one
  // bidirectional run), placed left to right.
  const struct {
    const char* name;
    const char* family;
    std::string text;
    std::vector<std::pair<std::string, bool>> runs;  // source text of each run, right to left
  } cases[] = {
      {"Latin", "DejaVu Sans", "Main Street", {{"Main Street", false}}},
      {"Hebrew, reversed into visual order",
       "DejaVu Sans",
       "\u05E9\u05DC\u05D5\u05DD",
       {{"\u05E9\u05DC\u05D5\u05DD", true}}},
      {"Arabic, joined",
       "DejaVu Sans",
       "\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643",
       {{"\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643", true}}},
      {"Devanagari, reordered and conjoined",
       "Noto Sans Devanagari",
       "\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u093F",
       {{"\u0928\u092E\u0938\u094D\u0924\u0947 \u0915\u093F", false}}},
      {"Latin then Hebrew", "DejaVu Sans", "abc \u05D0\u05D1\u05D2", {{"abc ", false}, {"\u05D0\u05D1\u05D2", true}}},
      {"brackets around Arabic", "DejaVu Sans", "(\u0633\u0644\u0627\u0645)", {{"(\u0633\u0644\u0627\u0645)", true}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SkPaint paint = paint_of(c.family);
    ASSERT_TRUE(paint.getTypeface()) << c.family;
    // Complex_text gets the whole line while the oracle gets each expected run separately, so a
    // wrong split or direction shows up as a different run count or as different glyphs.
    const std::shared_ptr<Complex_text> text = Complex_text::create(paint, c.text);
    ASSERT_TRUE(text);
    const auto runs = complex_text_runs_of(*text);
    ASSERT_EQ(runs.size(), c.runs.size());
    // Running left edge: each run must start where the widths before it end. For the Latin and
    // Hebrew row the second run starts after "abc ", the space counting with the Latin run.
    float x = 0;
    bool any_rtl = false;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Shaped expected = hb_shaped(paint, c.runs[i].first, c.runs[i].second);
      EXPECT_EQ(runs[i]->m_glyphs, expected.glyphs) << "run " << i;
      // The run keeps its glyphs a second time as 16-bit ids, and both lists must agree glyph for
      // glyph.
      EXPECT_EQ(runs[i]->m_glyph_ids, std::vector<std::uint16_t>(expected.glyphs.begin(), expected.glyphs.end()));
      EXPECT_NEAR(runs[i]->m_width, expected.width, 1e-3) << "run " << i;
      EXPECT_FLOAT_EQ(runs[i]->m_x, x) << "run " << i;
      // The top of the line's ascent and not its baseline: with ascent -19 and top -21 the
      // expected y is 2.
      EXPECT_FLOAT_EQ(runs[i]->m_y, metrics_of(paint).fAscent - metrics_of(paint).fTop);
      x += runs[i]->m_width;
      any_rtl = any_rtl || c.runs[i].second;
    }
    EXPECT_FLOAT_EQ(text->width(), x);
    // One right-to-left run is enough, so "abc" followed by Hebrew expects true although its first
    // run is Latin.
    EXPECT_EQ(text->right_to_left(), any_rtl);
  }
}

TEST(Complex_text, visual_order_and_reordering) {
  const SkPaint latin = paint_of("DejaVu Sans");
  const SkTypeface& dejavu = *latin.getTypeface();
  // Hebrew has no contextual forms here: its glyphs are the nominal ones, last letter first.
  auto hebrew = Complex_text::create(latin, "\u05D0\u05D1\u05D2");
  ASSERT_TRUE(hebrew);
  EXPECT_EQ(complex_text_runs_of(*hebrew).at(0)->m_glyphs,
            (std::vector<std::uint32_t>{dejavu.glyph_for(0x5D2), dejavu.glyph_for(0x5D1), dejavu.glyph_for(0x5D0)}));
  // The vowel sign I is written before the consonant it follows.
  const SkPaint devanagari = paint_of("Noto Sans Devanagari");
  auto ki = Complex_text::create(devanagari, "\u0915\u093F");
  ASSERT_TRUE(ki);
  const auto glyphs = complex_text_runs_of(*ki).at(0)->m_glyphs;
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[1], devanagari.getTypeface()->glyph_for(0x915));
  // The vowel sign may be drawn with a contextual variant, so slot 0 is only required not to be
  // the consonant, instead of being compared with the sign's nominal glyph.
  EXPECT_NE(glyphs[0], devanagari.getTypeface()->glyph_for(0x915));
}

TEST(Complex_text, lines_and_white_space) {
  const SkPaint paint = paint_of("DejaVu Sans");
  const SkPaint::FontMetrics m = metrics_of(paint);
  const float first_line = m.fAscent - m.fTop;
  // The space below the last line's descent. For one line, first_line + line_height + box_bottom
  // adds up to fBottom - fTop + fLeading.
  const float box_bottom = m.fBottom - m.fDescent;
  // The bare word is the yardstick for the padded rows. It must be wider than zero, or trimming
  // could not be told from drawing nothing.
  const float abc = Complex_text::create(paint, "abc")->width();
  ASSERT_GT(abc, 0);
  const struct {
    const char* name;
    std::string text;
    // A line counts towards the height even with no runs on it: the empty text has one line, and
    // "abc\n" has two lines but one run.
    int lines;
    std::vector<float> run_lines;  // line index of each glyph run
    float width;
  } cases[] = {
      {"empty", "", 1, {}, 0},
      {"spaces and tabs only", "  \t \t", 1, {}, 0},
      {"leading and trailing white space", " \t abc \r\f\v ", 1, {0}, abc},
      {"an empty middle line", "abc\n\nabc", 3, {0, 2}, abc},
      {"a trailing separator", "abc\n", 2, {0}, abc},
      {"lines are not aligned: the widest counts", "a\nabc\nab", 3, {0, 1, 2}, abc},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto text = Complex_text::create(paint, c.text);
    ASSERT_TRUE(text);
    EXPECT_NEAR(text->height(), first_line + float(c.lines) * line_height(m) + box_bottom, 1e-3);
    EXPECT_FLOAT_EQ(text->descent(), m.fDescent);
    EXPECT_NEAR(text->width(), c.width, 1e-3);
    const auto runs = complex_text_runs_of(*text);
    ASSERT_EQ(runs.size(), c.run_lines.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
      // Each run in these rows is the first of its line. White space before it is dropped and
      // shorter lines are not centred under the widest, so x is exactly 0.
      EXPECT_EQ(runs[i]->m_x, 0);
      EXPECT_NEAR(runs[i]->m_y, first_line + c.run_lines[i] * line_height(m), 1e-3);
    }
    EXPECT_FALSE(text->right_to_left());
  }
}

TEST(Complex_text, invalid_utf8_shapes_as_replacement_characters) {
  const SkPaint paint = paint_of("DejaVu Sans");
  const SkTypeface& face = *paint.getTypeface();
  // The replacement glyph must exist in the font. Glyph 0 stands for a missing character, and with
  // it a wrong decoding to some other absent character would still pass.
  const std::uint32_t a = face.glyph_for('a'), b = face.glyph_for('b'), bad = face.glyph_for(0xFFFD);
  ASSERT_NE(bad, 0u);
  const struct {
    const char* name;
    // The rows break the literal after a hex escape because \x takes in every hex digit that
    // follows, and the letters a and b are hex digits.
    std::string text;
    // One replacement is expected for each bad byte, not for each broken sequence: the three bytes
    // of the surrogate give three, the two left of the truncated sequence give two.
    std::vector<std::uint32_t> glyphs;
  } cases[] = {
      {"a stray continuation byte",
       "a\x80"
       "b",
       {a, bad, b}},
      {"a byte that never starts a character",
       "a\xFF"
       "b",
       {a, bad, b}},
      {"a truncated sequence at the end", "ab\xE2\x82", {a, b, bad, bad}},
      {"an encoded surrogate",
       "a\xED\xA0\x80"
       "b",
       {a, bad, bad, bad, b}},
      {"an overlong form",
       "\xC0\xAF"
       "a",
       {bad, bad, a}},
  };
  for (const auto& c : cases) {
    const auto text = Complex_text::create(paint, c.text);
    ASSERT_TRUE(text) << c.name;
    const auto runs = complex_text_runs_of(*text);
    // Replacement characters must not split the text, so they stay in the same run as the letters
    // around them.
    ASSERT_EQ(runs.size(), 1u) << c.name;
    EXPECT_EQ(runs[0]->m_glyphs, c.glyphs) << c.name;
  }
}

// The ink of a text drawn at an origin, as a bitmap.
SkBitmap drawn(const Complex_text& text, SkPoint origin, int width, int height) {
  SkBitmap bitmap = Test_support::make_bitmap(width, height);
  SkCanvas canvas(bitmap);
  text.draw(canvas, origin);
  return bitmap;
}

// Copies the whole pixel block, row padding included, so comparing the results is meaningful for
// bitmaps of the same size and format.
std::vector<std::uint8_t> bytes_of(const SkBitmap& bitmap) {
  const auto* p = static_cast<const std::uint8_t*>(bitmap.getPixels());
  return {p, p + bitmap.getSize()};
}

// The edges are inclusive pixel indices. The box starts inverted so that the first inked pixel
// sets all four of them, and right stays -1 when nothing is inked.
struct Ink_box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};

// Any alpha above zero counts as ink, so the faintest anti-aliased edge widens the box.
Ink_box ink_of(const SkBitmap& bitmap) {
  Ink_box box;
  for (int y = 0; y < bitmap.height(); ++y)
    for (int x = 0; x < bitmap.width(); ++x)
      if (SkColorGetA(bitmap.getColor(x, y)) > 0) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(Complex_text, draws_inside_its_box_whatever_the_alignment) {
  const std::string label = "abc \u05D0\u05D1\u05D2\nxyz";
  const SkPoint origin = SkPoint::Make(10, 5);
  const auto left = Complex_text::create(paint_of("DejaVu Sans"), label);
  ASSERT_TRUE(left);
  // The first line splits into a Latin and a Hebrew run and the second adds one more, so the
  // comparison below covers runs that start away from x 0 and below the first line.
  ASSERT_EQ(left->glyph_runs().size(), 3u);
  const SkBitmap reference = drawn(*left, origin, 160, 70);
  const Ink_box ink = ink_of(reference);
  ASSERT_GE(ink.right, 0) << "nothing drawn";
  // Anti-aliasing may reach one pixel past the advance box.
  EXPECT_GE(ink.left, int(origin.fX) - 1);
  EXPECT_LE(ink.right, int(origin.fX + left->width()) + 1);
  EXPECT_GE(ink.top, int(origin.fY) - 1);
  EXPECT_LE(ink.bottom, int(origin.fY + left->height()) + 1);
  for (SkPaint::Align align : {SkPaint::kCenter_Align, SkPaint::kRight_Align}) {
    const auto aligned = Complex_text::create(paint_of("DejaVu Sans", align), label);
    ASSERT_TRUE(aligned);
    const SkBitmap bitmap = drawn(*aligned, origin, 160, 70);
    // Runs carry their own positions, so the paint's alignment must not shift them again. Byte
    // equality also catches a shift of less than a pixel, which the box checks above would let
    // through.
    EXPECT_EQ(bytes_of(bitmap), bytes_of(reference)) << "align " << align;
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
