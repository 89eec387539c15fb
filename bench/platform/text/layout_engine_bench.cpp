// Shaping through the layout engine: a label's worth of Arabic and of
// Devanagari on their typefaces, as the complex-text path lays out each run.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_typeface.h"
#include "platform/text/layout_engine.h"

namespace {

// The font the engine queries while shaping: glyph ids and advances come from the typeface, while
// size, scale and line metrics are constants. At 16 pixels per em and a scale of 1, positions come
// out in pixels.
class Typeface_font : public LEFontInstance {
 public:
  explicit Typeface_font(const char* family) : typeface_(SkTypeface::CreateFromName(family, 0)) {}
  le_int32 getUnitsPerEM() const override { return typeface_->getUnitsPerEm(); }
  LEGlyphID mapCharToGlyph(LEUnicode32 ch) const override { return typeface_->glyph_for(SkUnichar(ch)); }
  void getGlyphAdvance(LEGlyphID glyph, LEPoint& advance) const override {
    // Design units become pixels at 16 per em: an advance of 500 in a typeface of 1000 units per
    // em gives 8.
    advance.fX = float(typeface_->advance_of(LE_GET_GLYPH(glyph))) * 16 / float(getUnitsPerEM());
  }
  // False reports that the glyph has no such contour point, and the point is left unwritten.
  le_bool getGlyphPoint(LEGlyphID, le_int32, LEPoint&) const override { return false; }
  float getXPixelsPerEm() const override { return 16; }
  float getYPixelsPerEm() const override { return 16; }
  float getScaleFactorX() const override { return 1; }
  float getScaleFactorY() const override { return 1; }
  le_int32 getAscent() const override { return 0; }
  le_int32 getDescent() const override { return 0; }
  le_int32 getLeading() const override { return 0; }
  const SkTypeface* getTypeface() const override { return typeface_.get(); }

 private:
  std::shared_ptr<SkTypeface> typeface_;
};

// Times one whole layout per pass, with the making and destruction of the engine included. The
// font is built once outside the loop and must outlive each engine, which is handed its address.
void shape(benchmark::State& state, const char* family, int script, const std::u16string& text, bool rtl) {
  Typeface_font font(family);
  for (auto _ : state) {
    // The status starts fresh in each pass, since layout calls do nothing when handed an error
    // left by an earlier one.
    LEErrorCode status = LE_NO_ERROR;
    std::unique_ptr<LayoutEngine> engine(LayoutEngine::layoutEngineFactory(&font, script, 0, status));
    // Offset 0 with count and maximum both at the full length lays out the whole text with no
    // surrounding context; lengths are in UTF-16 units.
    const le_int32 n = engine->layoutChars(reinterpret_cast<const LEUnicode*>(text.data()), 0, le_int32(text.size()),
                                           le_int32(text.size()), rtl, 0, 0, status);
    benchmark::DoNotOptimize(n);
  }
}

void BM_shape_arabic(benchmark::State& state) {
  shape(state, "Noto Sans Arabic", 2, u"\u0634\u0627\u0631\u0639 \u0627\u0644\u0645\u0644\u0643 \u0641\u064A\u0635\u0644", true);
}
BENCHMARK(BM_shape_arabic)->Unit(benchmark::kMicrosecond);

void BM_shape_devanagari(benchmark::State& state) {
  // The text holds two viramas (U+094D): one joins U+0924 to U+092E, the other follows U+0930
  // before U+0917, which calls for a reordered reph, so conjuncts and reordering are both
  // exercised.
  shape(state, "Noto Sans Devanagari", 10, u"\u092E\u0939\u093E\u0924\u094D\u092E\u093E \u0917\u093E\u0902\u0927\u0940 \u092E\u093E\u0930\u094D\u0917", false);
}
BENCHMARK(BM_shape_devanagari)->Unit(benchmark::kMicrosecond);

}  // namespace
