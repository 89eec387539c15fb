// Layout_engine_font: the layout engine's font questions answered from a
// paint (typeface and text size) for one script run of text. Glyphs and
// advances of the run's characters are read in bulk on the first glyph or
// advance question, so the engine's per-character questions are table
// look-ups; an engine that shapes with the paint's typeface (getTypeface)
// never asks them, and the run then costs no look-up at all. One layout at a
// time: the queries change the paint's encoding and fill the caches.
#pragma once

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "map_renderer/symbols/text/flat_table.h"
#include "platform/raster/sk_paint.h"
#include "platform/text/le_font_instance.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Layout_engine_font : public LEFontInstance {
 public:
  Layout_engine_font();
  ~Layout_engine_font() override;

  // Takes a copy of paint and of text (UTF-16 units), whose glyphs and
  // advances the first query reads. False, leaving the font unusable, when
  // text is empty or the typeface gives no metrics (text of at least one
  // unit always gives glyphs). Each call forgets the run before.
  bool initialize_(const SkPaint& paint, const std::vector<unsigned short>& text);

  using LEFontInstance::mapCharToGlyph;
  // No table for any tag.
  const void* getFontTable(LETag tableTag, std::size_t& length) const override;
  le_int32 getUnitsPerEM() const override;
  // The glyph of a code point, 0 when the typeface lacks it.
  LEGlyphID mapCharToGlyph(LEUnicode32 ch) const override;
  // (advance in pixels, 0); negative widths count as 0.
  void getGlyphAdvance(LEGlyphID glyph, LEPoint& advance) const override;
  // Always false: no outline points.
  le_bool getGlyphPoint(LEGlyphID glyph, le_int32 pointNumber, LEPoint& point) const override;
  // The paint's text size.
  float getXPixelsPerEm() const override;
  float getYPixelsPerEm() const override;
  float getScaleFactorX() const override;
  float getScaleFactorY() const override;
  // The paint's metrics rounded to whole pixels; the ascent is negative.
  le_int32 getAscent() const override;
  le_int32 getDescent() const override;
  le_int32 getLeading() const override;
  const SkTypeface* getTypeface() const override;

 private:
  // The caches' storage comes from an inline block (and from the heap past
  // it), all given back when the font goes: a label's run costs no
  // allocation. Declared first, so they outlive the caches. Mutable: the
  // fill on the first query takes its working arrays from it.
  alignas(std::max_align_t) unsigned char node_block_[4096];
  mutable std::pmr::monotonic_buffer_resource node_memory_;

  // Set by initialize_.
  std::int32_t m_units_per_em;
  SkPaint::FontMetrics m_metrics;
  // Mutable: the queries switch its encoding and fill the caches.
  mutable SkPaint m_paint;
  // A run has a few dozen distinct characters: flat hash tables fill and
  // answer faster than trees.
  mutable Flat_table<std::uint32_t, std::uint16_t> m_char_to_glyph;
  mutable Flat_table<std::uint16_t, float> m_glyph_advance;
  // The run's units, kept until the first query fills the caches from them.
  std::pmr::vector<unsigned short> pending_text_;
  mutable bool filled_ = true;

  // The bulk fill of both caches from pending_text_, on the first query.
  void fill_() const;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
