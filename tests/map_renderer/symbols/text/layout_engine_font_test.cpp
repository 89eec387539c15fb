// Layout_engine_font: the glyphs and advances it answers, from the bulk
// fill of its run's characters and from look-ups of characters outside its
// run, against the typeface and paint asked directly.
#include "map_renderer/symbols/text/layout_engine_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/raster/sk_typeface.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The font's glyph of c and that glyph's advance are the typeface's, and
// the paint's (measure, glyph encoding).
void expect_as_typeface(const Layout_engine_font& font, const SkTypeface& typeface, const SkPaint& measure,
                        LEUnicode32 c) {
  const LEGlyphID glyph = font.mapCharToGlyph(c);
  EXPECT_EQ(glyph, typeface.glyph_for(SkUnichar(c))) << std::hex << c;
  const SkGlyphID id = SkGlyphID(glyph);
  LEPoint advance;
  font.getGlyphAdvance(glyph, advance);
  EXPECT_FLOAT_EQ(advance.fX, measure.measureText(&id, sizeof(id))) << std::hex << c;
  EXPECT_EQ(advance.fY, 0);
}

TEST(Layout_engine_font, answers_as_the_typeface_for_run_and_other_characters) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  paint.setTextSize(20);
  ASSERT_TRUE(paint.getTypeface());
  const SkTypeface& typeface = *paint.getTypeface();
  // A run with a repeated letter; the queries go on to a few hundred
  // characters the run lacks (and one the font lacks), then back to the run's.
  const std::vector<unsigned short> run = {'a', 'b', 'a', 0x05D0};
  Layout_engine_font font;
  ASSERT_TRUE(font.initialize_(paint, run));
  std::vector<LEUnicode32> queries = {'a', 'b', 0x05D0};
  for (LEUnicode32 c = 0x20; c < 0x250; ++c) queries.push_back(c);
  queries.push_back(0x10FFFD);
  queries.insert(queries.end(), {'a', 'b', 0x05D0});
  SkPaint measure = paint;
  measure.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
  for (const LEUnicode32 c : queries) expect_as_typeface(font, typeface, measure, c);
  EXPECT_EQ(font.mapCharToGlyph(0x10FFFD), 0u);
  EXPECT_GT(font.mapCharToGlyph('a'), 0u);
}

TEST(Layout_engine_font, the_first_query_of_either_kind_answers_as_the_typeface) {
  SkPaint paint;
  paint.setTypeface(SkTypeface::CreateFromName("DejaVu Sans", 0));
  paint.setTextSize(14);
  ASSERT_TRUE(paint.getTypeface());
  const SkTypeface& typeface = *paint.getTypeface();
  SkPaint measure = paint;
  measure.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
  const std::u16string runs[] = {
      u"Main St 12",          u"\u05E9\u05D3\u05E8\u05D5\u05EA 7", u"\u0634\u0627\u0631\u0639 (\u0661)",
      u"e\u0301a\u0308",      u"\u5317\u4EAC",                    u"a\U0001F600",
      u"\xD800",              u"\u00A0 \u00A0",
  };
  for (const std::u16string& run : runs) {
    // The code points of the run, a surrogate pair as one.
    std::vector<LEUnicode32> chars;
    for (std::size_t i = 0; i < run.size(); ++i) {
      const char16_t u = run[i];
      if (u >= 0xD800 && u < 0xDC00 && i + 1 < run.size() && run[i + 1] >= 0xDC00 && run[i + 1] < 0xE000)
        chars.push_back(0x10000 + ((LEUnicode32(u) - 0xD800) << 10) + (LEUnicode32(run[++i]) - 0xDC00));
      else
        chars.push_back(u);
    }
    for (const bool advance_first : {false, true}) {
      Layout_engine_font font;
      ASSERT_TRUE(font.initialize_(paint, std::vector<unsigned short>(run.begin(), run.end())));
      if (advance_first) {
        const SkGlyphID id = typeface.glyph_for(SkUnichar(chars.back()));
        LEPoint advance;
        font.getGlyphAdvance(id, advance);
        EXPECT_FLOAT_EQ(advance.fX, measure.measureText(&id, sizeof(id)));
      }
      for (const LEUnicode32 c : chars) expect_as_typeface(font, typeface, measure, c);
    }
  }
}

TEST(Layout_engine_font, fails_for_an_empty_run) {
  SkPaint paint;
  paint.setTextSize(20);
  Layout_engine_font font;
  EXPECT_FALSE(font.initialize_(paint, {}));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
