// Fuzzes complex text shaping: the first byte picks the font (DejaVu Sans or
// Noto Sans Devanagari) and the alignment, the rest is the text, any bytes
// taken as UTF-8. Shaping succeeds (the fonts have layout engines for every
// script), every glyph run keeps its 16-bit ids beside its glyphs, sizes are
// finite, and the text draws into a small bitmap. Bi_di, which answers
// left-to-right texts without ICU's paragraph analysis, gives ICU's own runs
// for the text's UTF-16 units and for the bytes read as UTF-16 units.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "map_renderer/symbols/text/bi_di.h"
#include "map_renderer/symbols/text/complex_text.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_typeface.h"
#include "tests/map_renderer/symbols/text/icu_bidi_runs.h"

namespace {

using Kaldo_pelltide::Map_renderer::Bi_di;
using Kaldo_pelltide::Map_renderer::Complex_text;

bool finite_size(float value) { return std::isfinite(value) && value >= 0; }

void expect_icus_runs(const std::vector<unsigned short>& units) {
  if (units.empty()) return;
  static UBiDi* const icu = ubidi_open();
  Bi_di bidi;
  if (!icu || !bidi.is_open()) std::abort();
  const std::optional<std::vector<Bi_di::Run>> expected = Kaldo_pelltide::Map_renderer::icu_bidi_runs(icu, units);
  if (!bidi.set_text(units) || !expected || !Kaldo_pelltide::Map_renderer::same_runs(bidi.runs(), *expected))
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::shared_ptr<SkTypeface> fonts[] = {SkTypeface::CreateFromName("DejaVu Sans", 0),
                                                      SkTypeface::CreateFromName("Noto Sans Devanagari", 0)};
  if (size == 0) return 0;
  SkPaint paint;
  paint.setTypeface(fonts[data[0] & 1]);
  paint.setTextSize(12);
  paint.setTextAlign(SkPaint::Align((data[0] >> 1) % 3));
  paint.setAntiAlias(true);
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<unsigned short> units;
  Kaldo_pelltide::Common::String_utils::UTF8_to_UTF16(text, units);
  expect_icus_runs(units);
  units.resize(text.size() / 2);
  if (!units.empty()) std::memcpy(units.data(), text.data(), units.size() * 2);
  expect_icus_runs(units);
  const std::shared_ptr<Complex_text> shaped = Complex_text::create(paint, text);
  if (!shaped) std::abort();
  if (!finite_size(shaped->width()) || !finite_size(shaped->height())) std::abort();
  for (const auto& run : shaped->glyph_runs()) {
    if (run->m_glyph_ids.size() != run->m_glyphs.size() || run->m_glyphs.empty()) std::abort();
    if (!finite_size(run->m_width) || !finite_size(run->m_x) || run->m_x > shaped->width() + 1e-3f) std::abort();
  }
  SkBitmap bitmap;
  bitmap.setConfig(SkBitmap::kARGB_8888_Config, 48, 24);
  bitmap.allocPixels();
  bitmap.eraseColor(0);
  SkCanvas canvas(bitmap);
  shaped->draw(canvas, SkPoint::Make(2, 2));
  return 0;
}
