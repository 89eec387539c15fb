// LayoutEngine over HarfBuzz: runs, directions and advances of Latin,
// Hebrew (with ICU's bidirectional runs), Arabic joining and Devanagari
// reordering, through a font instance over a typeface and through one that
// offers only its glyph mapping and advances. Glyph ids are the fonts' own:
// the checks compare them with the typeface's glyphs of the expected
// characters, not with fixed numbers.
#include "platform/text/layout_engine.h"

#include <gtest/gtest.h>
#include <unicode/ubidi.h>
#include <unicode/uscript.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"

namespace {

// A font instance as the engine's users write them: glyphs and advances from
// a paint; with_typeface says whether it names the typeface to shape with.
class Paint_font : public LEFontInstance {
 public:
  Paint_font(const char* family, float size, bool with_typeface) : with_typeface_(with_typeface) {
    paint_.setTypeface(SkTypeface::CreateFromName(family, 0));
    paint_.setTextSize(size);
  }
  bool ok() const { return paint_.getTypeface() != nullptr; }
  SkGlyphID glyph(LEUnicode32 ch) const { return paint_.getTypeface()->glyph_for(SkUnichar(ch)); }

  using LEFontInstance::mapCharToGlyph;
  le_int32 getUnitsPerEM() const override { return paint_.getTypeface()->getUnitsPerEm(); }
  LEGlyphID mapCharToGlyph(LEUnicode32 ch) const override { return glyph(ch); }
  void getGlyphAdvance(LEGlyphID glyph, LEPoint& advance) const override {
    SkPaint p(paint_);
    p.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
    const SkGlyphID id = LE_GET_GLYPH(glyph);
    advance.fX = p.measureText(&id, 2);
    advance.fY = 0;
  }
  le_bool getGlyphPoint(LEGlyphID, le_int32, LEPoint&) const override { return false; }
  float getXPixelsPerEm() const override { return paint_.getTextSize(); }
  float getYPixelsPerEm() const override { return paint_.getTextSize(); }
  float getScaleFactorX() const override { return 1; }
  float getScaleFactorY() const override { return 1; }
  le_int32 getAscent() const override { return 0; }
  le_int32 getDescent() const override { return 0; }
  le_int32 getLeading() const override { return 0; }
  const SkTypeface* getTypeface() const override { return with_typeface_ ? paint_.getTypeface().get() : nullptr; }

  SkPaint paint_;

 private:
  bool with_typeface_;
};

struct Layout {
  std::vector<LEGlyphID> glyphs;
  std::vector<le_int32> chars;
  std::vector<float> positions;
  LEErrorCode status = LE_NO_ERROR;
};

Layout lay_out(const LEFontInstance& font, const std::u16string& text, UScriptCode script, bool rtl,
               le_int32 offset = 0, le_int32 count = -1) {
  Layout out;
  std::unique_ptr<LayoutEngine> engine(LayoutEngine::layoutEngineFactory(&font, script, 0, out.status));
  if (!engine) return out;
  if (count < 0) count = le_int32(text.size());
  const auto* units = reinterpret_cast<const LEUnicode*>(text.data());
  const le_int32 n = engine->layoutChars(units, offset, count, le_int32(text.size()), rtl, 0, 0, out.status);
  out.glyphs.resize(std::size_t(n));
  out.chars.resize(std::size_t(n));
  out.positions.resize(2 * std::size_t(n) + 2);
  engine->getGlyphs(out.glyphs.data(), out.status);
  engine->getCharIndices(out.chars.data(), out.status);
  engine->getGlyphPositions(out.positions.data(), out.status);
  return out;
}

TEST(LayoutEngine, latin_advances_agree_with_the_paint) {
  for (bool with_typeface : {true, false}) {
    Paint_font font("DejaVu Sans", 17, with_typeface);
    ASSERT_TRUE(font.ok());
    const std::u16string text = u"Hill 0123";
    const Layout l = lay_out(font, text, USCRIPT_LATIN, false);
    ASSERT_TRUE(LE_SUCCESS(l.status));
    ASSERT_EQ(l.glyphs.size(), text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
      EXPECT_EQ(l.glyphs[i], font.glyph(text[i]));
      EXPECT_EQ(l.chars[i], le_int32(i));
    }
    // The pen ends at the text's width (HarfBuzz keeps font units exactly here).
    EXPECT_NEAR(l.positions[2 * text.size()], font.paint_.measureText("Hill 0123", 9), 0.01) << with_typeface;
    EXPECT_EQ(l.positions[1], 0);
  }
}

TEST(LayoutEngine, bidirectional_runs_and_a_right_to_left_run_in_visual_order) {
  const std::u16string text = u"abc \u05D0\u05D1\u05D2 def";
  UErrorCode error = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_open();
  ubidi_setPara(bidi, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()), UBIDI_DEFAULT_LTR, nullptr,
                &error);
  ASSERT_TRUE(U_SUCCESS(error));
  ASSERT_EQ(ubidi_getDirection(bidi), UBIDI_MIXED);
  struct Run {
    int32_t start, length;
    UBiDiDirection direction;
  };
  std::vector<Run> runs;
  for (int32_t i = 0, n = ubidi_countRuns(bidi, &error); i < n; ++i) {
    Run r{};
    r.direction = ubidi_getVisualRun(bidi, i, &r.start, &r.length);
    runs.push_back(r);
  }
  ubidi_close(bidi);
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].start, 0);
  EXPECT_EQ(runs[0].length, 4);
  EXPECT_EQ(runs[1].start, 4);
  EXPECT_EQ(runs[1].length, 3);
  EXPECT_EQ(runs[1].direction, UBIDI_RTL);
  EXPECT_EQ(runs[2].start, 7);
  EXPECT_EQ(runs[2].length, 4);

  // The Hebrew run, laid out from within the whole text, comes out reversed.
  Paint_font font("Noto Sans Hebrew", 20, true);
  ASSERT_TRUE(font.ok());
  const Layout l = lay_out(font, text, USCRIPT_HEBREW, true, 4, 3);
  ASSERT_TRUE(LE_SUCCESS(l.status));
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_EQ(l.glyphs[0], font.glyph(0x05D2));
  EXPECT_EQ(l.glyphs[2], font.glyph(0x05D0));
  EXPECT_EQ(l.chars[0], 2);
  EXPECT_EQ(l.chars[2], 0);
  // Positions grow left to right by the glyphs' advances.
  LEPoint advance;
  font.getGlyphAdvance(l.glyphs[0], advance);
  EXPECT_NEAR(l.positions[2], advance.fX, 0.01);
}

TEST(LayoutEngine, arabic_letters_join) {
  const std::u16string beh3 = u"\u0628\u0628\u0628";
  const std::u16string lam_alef = u"\u0644\u0627";
  // Over the typeface: the font's own joining forms (three different glyphs,
  // none the isolated letter).
  Paint_font noto("Noto Sans Arabic", 24, true);
  ASSERT_TRUE(noto.ok());
  Layout l = lay_out(noto, beh3, USCRIPT_ARABIC, true);
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_NE(l.glyphs[0], l.glyphs[1]);
  EXPECT_NE(l.glyphs[1], l.glyphs[2]);
  for (LEGlyphID g : l.glyphs) EXPECT_NE(g, noto.glyph(0x0628));
  EXPECT_EQ(lay_out(noto, lam_alef, USCRIPT_ARABIC, true).glyphs.size(), 1u);
  // From the glyph mapping alone: the presentation forms, visual order
  // final, medial, initial; lam-alef the ligature U+FEFB.
  Paint_font dejavu("DejaVu Sans", 24, false);
  l = lay_out(dejavu, beh3, USCRIPT_ARABIC, true);
  ASSERT_EQ(l.glyphs.size(), 3u);
  EXPECT_EQ(l.glyphs[0], dejavu.glyph(0xFE90));
  EXPECT_EQ(l.glyphs[1], dejavu.glyph(0xFE92));
  EXPECT_EQ(l.glyphs[2], dejavu.glyph(0xFE91));
  l = lay_out(dejavu, lam_alef, USCRIPT_ARABIC, true);
  ASSERT_EQ(l.glyphs.size(), 1u);
  EXPECT_EQ(l.glyphs[0], dejavu.glyph(0xFEFB));
}

TEST(LayoutEngine, devanagari_conjunct_and_reordered_vowel_sign) {
  // क्षि: ka, virama, ssa, vowel sign i. The conjunct kssa forms one glyph and
  // the vowel sign goes before it.
  Paint_font font("Noto Sans Devanagari", 24, true);
  ASSERT_TRUE(font.ok());
  const Layout l = lay_out(font, u"\u0915\u094D\u0937\u093F", USCRIPT_DEVANAGARI, false);
  ASSERT_TRUE(LE_SUCCESS(l.status));
  ASSERT_EQ(l.glyphs.size(), 2u);
  for (LEUnicode32 c : {0x0915u, 0x094Du, 0x0937u}) EXPECT_NE(l.glyphs[1], font.glyph(c));
  EXPECT_GT(l.positions[2], 0);
}

TEST(LayoutEngine, refused_arguments) {
  Paint_font font("DejaVu Sans", 12, true);
  LEErrorCode status = LE_NO_ERROR;
  EXPECT_EQ(LayoutEngine::layoutEngineFactory(nullptr, USCRIPT_LATIN, 0, status), nullptr);
  EXPECT_EQ(status, LE_ILLEGAL_ARGUMENT_ERROR);
  status = LE_NO_ERROR;
  EXPECT_EQ(LayoutEngine::layoutEngineFactory(&font, 100000, 0, status), nullptr);
  EXPECT_EQ(status, LE_ILLEGAL_ARGUMENT_ERROR);
  // A failed status makes every call do nothing.
  EXPECT_EQ(LayoutEngine::layoutEngineFactory(&font, USCRIPT_LATIN, 0, status), nullptr);
  status = LE_NO_ERROR;
  std::unique_ptr<LayoutEngine> engine(LayoutEngine::layoutEngineFactory(&font, USCRIPT_COMMON, 0, status));
  ASSERT_TRUE(engine);
  const LEUnicode text[] = {'a', 'b'};
  EXPECT_EQ(engine->layoutChars(text, 1, 2, 2, false, 0, 0, status), 0);
  EXPECT_EQ(status, LE_ILLEGAL_ARGUMENT_ERROR);
  status = LE_NO_ERROR;
  EXPECT_EQ(engine->layoutChars(text, 0, 2, 2, false, 5, 7, status), 2);
  float x = 0, y = 0;
  engine->getGlyphPosition(0, x, y, status);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 7);
  engine->reset();
  EXPECT_EQ(engine->getGlyphCount(), 0);
}

TEST(LayoutEngine, each_engine_answers_for_its_own_last_layout) {
  Paint_font font("DejaVu Sans", 17, true);
  ASSERT_TRUE(font.ok());
  const std::u16string hill = u"Hill", ok = u"ok";
  const Layout fresh_hill = lay_out(font, hill, USCRIPT_LATIN, false);
  LEErrorCode status = LE_NO_ERROR;
  std::unique_ptr<LayoutEngine> first(LayoutEngine::layoutEngineFactory(&font, USCRIPT_LATIN, 0, status));
  std::unique_ptr<LayoutEngine> second(LayoutEngine::layoutEngineFactory(&font, USCRIPT_LATIN, 0, status));
  ASSERT_TRUE(first && second);
  const auto units = [](const std::u16string& t) { return reinterpret_cast<const LEUnicode*>(t.data()); };
  // A layout on the first engine, then one on the second, then a second
  // layout on the first (shorter, elsewhere): each answers for its own last.
  ASSERT_EQ(first->layoutChars(units(ok), 0, 2, 2, false, 0, 0, status), 2);
  float x = 0, y = 0;
  first->getGlyphPosition(1, x, y, status);  // its pen positions are made now, for this layout
  ASSERT_EQ(second->layoutChars(units(hill), 0, 4, 4, false, 0, 0, status), 4);
  ASSERT_EQ(first->layoutChars(units(hill), 1, 2, 4, false, 5, 7, status), 2);
  ASSERT_TRUE(LE_SUCCESS(status));
  Layout got;
  got.glyphs.resize(4);
  got.chars.resize(4);
  got.positions.resize(10);
  second->getGlyphs(got.glyphs.data(), status);
  second->getCharIndices(got.chars.data(), status);
  second->getGlyphPositions(got.positions.data(), status);
  EXPECT_EQ(got.glyphs, fresh_hill.glyphs);
  EXPECT_EQ(got.chars, fresh_hill.chars);
  EXPECT_EQ(got.positions, fresh_hill.positions);
  // "il" of "Hill" from (5, 7), as an engine that made no other layout gives it.
  std::vector<LEGlyphID> glyphs(2), fresh_glyphs(2);
  std::vector<le_int32> chars(2), fresh_chars(2);
  std::vector<float> positions(6), fresh_positions(6);
  {
    std::unique_ptr<LayoutEngine> fresh(LayoutEngine::layoutEngineFactory(&font, USCRIPT_LATIN, 0, status));
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->layoutChars(units(hill), 1, 2, 4, false, 5, 7, status), 2);
    fresh->getGlyphs(fresh_glyphs.data(), status);
    fresh->getCharIndices(fresh_chars.data(), status);
    fresh->getGlyphPositions(fresh_positions.data(), status);
  }
  first->getGlyphs(glyphs.data(), status);
  first->getCharIndices(chars.data(), status);
  first->getGlyphPositions(positions.data(), status);
  EXPECT_EQ(glyphs, fresh_glyphs);
  EXPECT_EQ(glyphs, std::vector<LEGlyphID>(fresh_hill.glyphs.begin() + 1, fresh_hill.glyphs.begin() + 3));
  EXPECT_EQ(chars, (std::vector<le_int32>{0, 1}));
  EXPECT_EQ(chars, fresh_chars);
  EXPECT_EQ(positions, fresh_positions);
  EXPECT_EQ(positions[0], 5);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(positions[2 * i + 1], 7) << i;
    first->getGlyphPosition(i, x, y, status);
    EXPECT_EQ(x, positions[2 * i]) << i;
    EXPECT_EQ(y, positions[2 * i + 1]) << i;
  }
  ASSERT_TRUE(LE_SUCCESS(status));
  // After reset nothing is laid out.
  first->reset();
  first->getGlyphPositions(positions.data(), status);
  EXPECT_EQ(positions[0], 0);
  EXPECT_EQ(positions[1], 0);
  first->getGlyphPosition(0, x, y, status);
  EXPECT_EQ(status, LE_INDEX_OUT_OF_BOUNDS_ERROR);
}

TEST(LEFontInstance, base_answers) {
  Paint_font font("DejaVu Sans", 20, false);
  EXPECT_TRUE(font.canDisplay('A'));
  EXPECT_FALSE(font.canDisplay(0xE000));  // private use: no glyph
  EXPECT_EQ(font.mapCharToGlyph(0x200D, nullptr, true), 0xFFFFu);
  const LEUnicode chars[] = {'a', 0xD835, 0xDC00, 'b'};  // U+1D400 as a surrogate pair
  LEGlyphID glyphs[4];
  font.mapCharsToGlyphs(chars, 0, 4, true, nullptr, false, glyphs);
  EXPECT_EQ(glyphs[0], font.glyph('b'));
  EXPECT_EQ(glyphs[3], font.glyph('a'));
  EXPECT_EQ(glyphs[1] == 0xFFFFu || glyphs[2] == 0xFFFFu, true);
  size_t length = 1;
  EXPECT_EQ(font.getFontTable(LE_MAKE_TAG('G', 'S', 'U', 'B'), length), nullptr);
  EXPECT_EQ(length, 0u);
  EXPECT_FLOAT_EQ(font.xUnitsToPoints(float(font.getUnitsPerEM())), 20);
}

}  // namespace
