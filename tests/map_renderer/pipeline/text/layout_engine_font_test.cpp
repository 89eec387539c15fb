// Layout_engine_font: the glyphs and advances it answers, from its bulk
// set-up and from look-ups of characters outside its run, against the
// typeface and paint asked directly.
#include "map_renderer/pipeline/text/layout_engine_font.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/raster/sk_typeface.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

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
  for (const LEUnicode32 c : queries) {
    const LEGlyphID glyph = font.mapCharToGlyph(c);
    EXPECT_EQ(glyph, typeface.glyph_for(SkUnichar(c))) << std::hex << c;
    const SkGlyphID id = SkGlyphID(glyph);
    LEPoint advance;
    font.getGlyphAdvance(glyph, advance);
    EXPECT_FLOAT_EQ(advance.fX, measure.measureText(&id, sizeof(id))) << std::hex << c;
    EXPECT_EQ(advance.fY, 0);
  }
  EXPECT_EQ(font.mapCharToGlyph(0x10FFFD), 0u);
  EXPECT_GT(font.mapCharToGlyph('a'), 0u);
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
