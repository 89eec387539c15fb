// SkTypeface lookup with its fallback chain, and SkPaint's text measurement
// against HarfBuzz over FreeType on the same font file.
#include "platform/raster/sk_typeface.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cstring>
#include <string>

#include "platform/raster/sk_paint.h"

namespace {

TEST(SkTypeface, names_resolve_only_to_families_the_system_has) {
  struct Case {
    const char* name;
    int style;
    const char* family;  // nullptr: no typeface
  };
  const Case cases[] = {
      {"DejaVu Sans", 0, "DejaVu Sans"},
      {"dejavu sans", 0, "DejaVu Sans"},
      {"Noto Sans Hebrew", 0, "Noto Sans Hebrew"},
      {"NoSuchFamily", 0, nullptr},
      {"NoSuchFamily", 1, nullptr},
  };
  for (const Case& c : cases) {
    const auto face = SkTypeface::CreateFromName(c.name, c.style);
    if (!c.family) {
      EXPECT_FALSE(face) << c.name << " gave " << face->familyName();
      continue;
    }
    ASSERT_TRUE(face) << c.name;
    EXPECT_EQ(face->familyName(), c.family);
  }
}

TEST(SkTypeface, fallback_chain_ends_in_sans_or_nothing) {
  // The callers' chain: the family, then "sans" in the same style.
  auto chain = [](const char* name, int style) {
    auto face = SkTypeface::CreateFromName(name, style);
    return face ? face : SkTypeface::CreateFromName("sans", style);
  };
  const auto sans = SkTypeface::CreateFromName("sans", 0);
  ASSERT_TRUE(sans);
  EXPECT_EQ(chain("NoSuchFamily", 0), sans);
  EXPECT_EQ(chain("DejaVu Sans", 0)->familyName(), "DejaVu Sans");
  // Only the two low style bits count; bold finds the bold face of the family.
  const auto bold = SkTypeface::CreateFromName("DejaVu Sans", 1 | 4);
  ASSERT_TRUE(bold);
  EXPECT_NE(bold->file_path().find("Bold"), std::string::npos) << bold->file_path();
  EXPECT_TRUE(bold->isBold());
  EXPECT_FALSE(SkTypeface::CreateFromFile("/no/such/font.ttf"));
  // One typeface per face: asking again gives the same object.
  EXPECT_EQ(SkTypeface::CreateFromName("DejaVu Sans", 0), SkTypeface::CreateFromName("DejaVu Sans", 0));
}

// The advance of the text by HarfBuzz shaping on FreeType, in pixels.
double harfbuzz_width(const std::string& file, const char* text, float size) {
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  FT_New_Face(library, file.c_str(), 0, &face);
  FT_Set_Char_Size(face, 0, FT_F26Dot6(size * 64), 72, 72);
  hb_font_t* font = hb_ft_font_create_referenced(face);
  hb_buffer_t* buffer = hb_buffer_create();
  hb_buffer_add_utf8(buffer, text, -1, 0, -1);
  hb_buffer_guess_segment_properties(buffer);
  // Kerning and ligatures off: measureText adds plain advances.
  const hb_feature_t features[] = {{HB_TAG('k', 'e', 'r', 'n'), 0, 0, ~0u}, {HB_TAG('l', 'i', 'g', 'a'), 0, 0, ~0u}};
  hb_shape(font, buffer, features, 2);
  unsigned n = 0;
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  double width = 0;
  for (unsigned i = 0; i < n; ++i) width += pos[i].x_advance / 64.0;
  hb_buffer_destroy(buffer);
  hb_font_destroy(font);
  FT_Done_FreeType(library);
  return width;
}

TEST(SkPaint, text_widths_agree_with_harfbuzz_over_freetype) {
  const char* texts[] = {"Hello, world", "AVAST wavy", "0123456789"};
  for (const char* family : {"DejaVu Sans", "Noto Sans Hebrew"}) {
    SkPaint paint;
    paint.setTypeface(SkTypeface::CreateFromName(family, 0));
    ASSERT_TRUE(paint.getTypeface());
    for (float size : {12.f, 33.5f}) {
      paint.setTextSize(size);
      for (const char* text : texts) {
        // HarfBuzz rounds each advance to 1/64 pixel.
        const double expected = harfbuzz_width(paint.getTypeface()->file_path(), text, size);
        EXPECT_NEAR(paint.measureText(text, std::strlen(text)), expected, std::strlen(text) / 64.0)
            << family << " " << size << " " << text;
      }
    }
  }
}

TEST(SkPaint, encodings_give_the_same_glyphs) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  // "aé€" and U+1D400 (a surrogate pair in UTF-16).
  const char utf8[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x90\x80";
  const char16_t utf16[] = u"a\u00E9\u20AC\U0001D400";
  const char32_t utf32[] = U"a\u00E9\u20AC\U0001D400";
  SkGlyphID from8[4], from16[4], from32[4];
  ASSERT_EQ(paint.textToGlyphs(utf8, sizeof utf8 - 1, from8), 4);
  paint.setTextEncoding(SkPaint::kUTF16_TextEncoding);
  ASSERT_EQ(paint.textToGlyphs(utf16, sizeof utf16 - 2, from16), 4);
  paint.setTextEncoding(SkPaint::kUTF32_TextEncoding);
  ASSERT_EQ(paint.textToGlyphs(utf32, sizeof utf32 - 4, from32), 4);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(from8[i], from16[i]);
    EXPECT_EQ(from8[i], from32[i]);
  }
  EXPECT_NE(from8[2], 0);
  SkUnichar back[4];
  paint.glyphsToUnichars(from8, 3, back);
  EXPECT_EQ(back[0], 'a');
  EXPECT_EQ(back[2], 0x20AC);
  // An incomplete last character does not count; a malformed byte is one character.
  paint.setTextEncoding(SkPaint::kUTF8_TextEncoding);
  EXPECT_EQ(paint.countText("a\xE2\x82", 3), 1);
  EXPECT_EQ(paint.countText("a\xFF" "b", 3), 3);
}

TEST(SkPaint, font_metrics_signs_and_line_spacing) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  paint.setTextSize(20);
  SkPaint::FontMetrics m;
  const SkScalar spacing = paint.getFontMetrics(&m);
  EXPECT_LT(m.fTop, m.fAscent);
  EXPECT_LT(m.fAscent, 0);
  EXPECT_GT(m.fDescent, 0);
  EXPECT_LE(m.fDescent, m.fBottom);
  EXPECT_FLOAT_EQ(spacing, m.fDescent - m.fAscent + m.fLeading);
  // DejaVu Sans: ascender 1901 and descender −483 of 2048 units.
  EXPECT_NEAR(m.fAscent, -1901 * 20 / 2048.0, 1e-4);
  EXPECT_NEAR(m.fDescent, 483 * 20 / 2048.0, 1e-4);
  EXPECT_EQ(paint.getTypeface()->getAdvancedTypefaceMetrics()->fEmSize, 2048);
}

}  // namespace
