// Layout_engine_font: font questions answered from the paint's typeface.
#include "map_renderer/symbols/text/layout_engine_font.h"

#include <cmath>

#include "platform/raster/sk_typeface.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Both tables and the pending text allocate from node_memory_, which starts out in the object's
// own node_block_.
Layout_engine_font::Layout_engine_font()
    : node_memory_(node_block_, sizeof(node_block_)),
      m_units_per_em(0),
      m_char_to_glyph(&node_memory_),
      m_glyph_advance(&node_memory_),
      pending_text_(&node_memory_) {}

Layout_engine_font::~Layout_engine_font() = default;

// Only records the text; fill_ does the glyph work at the first character or advance look-up.
// False for an empty text or a paint without a typeface. One object can be set up again for run
// after run, since each call drops the former run's entries.
bool Layout_engine_font::initialize_(const SkPaint& paint, const std::vector<unsigned short>& text) {
  m_paint = paint;
  m_paint.getFontMetrics(&m_metrics, 1);
  m_char_to_glyph.clear();
  m_glyph_advance.clear();
  pending_text_.clear();
  // Stays true on the early returns below, so a later look-up finds nothing pending and asks the
  // paint directly.
  filled_ = true;
  if (text.empty()) return false;
  m_paint.setTextEncoding(SkPaint::kUTF16_TextEncoding);
  // The em size is all the advanced metrics give; the typeface holds it.
  const SkTypeface* typeface = m_paint.resolved_typeface().get();
  if (!typeface) return false;
  m_units_per_em = typeface->getUnitsPerEm();
  // Every unit, or surrogate pair, of a text reads as one glyph, so a text
  // of one unit or more never lacks glyphs: the check waits for the fill.
  pending_text_.assign(text.begin(), text.end());
  filled_ = false;
  return true;
}

// Turns the whole run into glyphs in one call, then asks which code point each glyph stands for
// and how wide it is. Being const, it still changes the tables and the paint's encoding, so one
// instance must not be used by two threads at once.
void Layout_engine_font::fill_() const {
  filled_ = true;
  const std::pmr::vector<unsigned short>& text = pending_text_;
  m_paint.setTextEncoding(SkPaint::kUTF16_TextEncoding);
  // Working arrays from the font's own block: at most one glyph per unit.
  std::pmr::vector<SkGlyphID> glyphs(text.size(), &node_memory_);
  const int count = m_paint.textToGlyphs(text.data(), text.size() * sizeof(unsigned short), glyphs.data());
  if (count <= 0) return;
  glyphs.resize(std::size_t(count));
  std::pmr::vector<SkUnichar> code_points(glyphs.size(), &node_memory_);
  m_paint.glyphsToUnichars(glyphs.data(), count, code_points.data());
  m_char_to_glyph.reset(glyphs.size());
  // Each glyph yields one code point, so when two characters share a glyph the other may get no
  // entry here; mapCharToGlyph then looks it up by itself.
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    if (code_points[i] > 0) m_char_to_glyph.insert(std::uint32_t(code_points[i]), glyphs[i]);
  // The widths call reads its input by the paint's encoding, and these are now glyph identifiers,
  // not UTF-16.
  m_paint.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
  std::pmr::vector<SkScalar> widths(glyphs.size(), &node_memory_);
  m_paint.getTextWidths(glyphs.data(), glyphs.size() * sizeof(SkGlyphID), widths.data());
  m_glyph_advance.reset(glyphs.size());
  for (std::size_t i = 0; i < glyphs.size(); ++i) m_glyph_advance.insert(glyphs[i], widths[i]);
}

const void* Layout_engine_font::getFontTable(LETag, std::size_t& length) const {
  length = 0;
  return nullptr;
}

le_int32 Layout_engine_font::getUnitsPerEM() const { return m_units_per_em; }

// A miss is asked of the paint as a single UTF-32 character and stored, even when the answer is
// glyph 0, so it is asked once per run.
LEGlyphID Layout_engine_font::mapCharToGlyph(LEUnicode32 ch) const {
  if (!filled_) fill_();
  if (const std::uint16_t* found = m_char_to_glyph.find(ch)) return *found;
  m_paint.setTextEncoding(SkPaint::kUTF32_TextEncoding);
  SkGlyphID glyph = 0;
  const SkUnichar code_point = SkUnichar(ch);
  m_paint.textToGlyphs(&code_point, sizeof(code_point), &glyph);
  m_char_to_glyph.insert(ch, glyph);
  return glyph;
}

void Layout_engine_font::getGlyphAdvance(LEGlyphID glyph, LEPoint& advance) const {
  if (!filled_) fill_();
  // Advances are keyed by the low 16 bits: 0x10041 and 0x0041 share one entry.
  const std::uint16_t id = LE_GET_GLYPH(glyph);
  if (const float* found = m_glyph_advance.find(id)) {
    advance.fX = *found;
  } else {
    m_paint.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
    const float width = m_paint.measureText(&id, sizeof(id));
    advance.fX = width < 0 ? 0.0f : width;
    m_glyph_advance.insert(id, advance.fX);
  }
  advance.fY = 0;
}

le_bool Layout_engine_font::getGlyphPoint(LEGlyphID, le_int32, LEPoint&) const { return false; }

float Layout_engine_font::getXPixelsPerEm() const { return m_paint.getTextSize(); }
float Layout_engine_font::getYPixelsPerEm() const { return m_paint.getTextSize(); }
float Layout_engine_font::getScaleFactorX() const { return 1; }
float Layout_engine_font::getScaleFactorY() const { return 1; }

// Rounds to the nearest integer with halves going up, also below zero: 3.5 gives 4, −3.5 gives −3.
le_int32 Layout_engine_font::getAscent() const { return le_int32(std::floor(m_metrics.fAscent + 0.5f)); }
le_int32 Layout_engine_font::getDescent() const { return le_int32(std::floor(m_metrics.fDescent + 0.5f)); }
le_int32 Layout_engine_font::getLeading() const { return le_int32(std::floor(m_metrics.fLeading + 0.5f)); }

const SkTypeface* Layout_engine_font::getTypeface() const {
  // Typefaces live until the process ends, so the pointer stays valid.
  return m_paint.resolved_typeface().get();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
