// LayoutEngine: shapes a run of UTF-16 text of one script in one direction
// into glyphs and pen positions, with HarfBuzz, for a font instance
// (le_font_instance.h says which font data it shapes with). Made by
// layoutEngineFactory and owned (deleted) by the caller; one thread at a
// time per engine. Glyphs come out in visual order (left to right on the
// line), also for right-to-left runs.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/text/le_font_instance.h"
#include "platform/text/le_types.h"

class LayoutEngine {
 public:
  // An engine for the font instance and an ICU script code (UScriptCode:
  // 0 common, 1 inherited, 2 Arabic, …); languageCode 0 lets the shaper
  // choose. Null, with LE_ILLEGAL_ARGUMENT_ERROR, for a null font instance
  // or an unknown script code; null with the status unchanged when the
  // status already failed; LE_MEMORY_ALLOCATION_ERROR when the shaper
  // cannot be set up.
  static LayoutEngine* layoutEngineFactory(const LEFontInstance* fontInstance, le_int32 scriptCode,
                                           le_int32 languageCode, LEErrorCode& success);
  virtual ~LayoutEngine();
  LayoutEngine(const LayoutEngine&) = delete;
  LayoutEngine& operator=(const LayoutEngine&) = delete;

  // Shapes chars[offset, offset + count) with chars[0, max) as context,
  // right to left when rightToLeft is set, the pen starting at (x, y)
  // (pixels, y down). Returns the glyph count (0 on failure). Requires:
  // 0 <= offset, 0 <= count, offset + count <= max, chars not null when
  // max > 0; else LE_ILLEGAL_ARGUMENT_ERROR. Replaces the previous layout.
  virtual le_int32 layoutChars(const LEUnicode chars[], le_int32 offset, le_int32 count, le_int32 max,
                               le_bool rightToLeft, float x, float y, LEErrorCode& success);
  le_int32 getGlyphCount() const;
  // Into a caller array of getGlyphCount() entries.
  void getGlyphs(LEGlyphID glyphs[], LEErrorCode& success) const;
  // Each glyph or-ed with extraBits.
  void getGlyphs(le_uint32 glyphs[], le_uint32 extraBits, LEErrorCode& success) const;
  // For each glyph the index (from offset) of the first character it stands for.
  void getCharIndices(le_int32 charIndices[], LEErrorCode& success) const;
  void getCharIndices(le_int32 charIndices[], le_int32 indexBase, LEErrorCode& success) const;
  // x, y of each glyph's origin and then of the pen after the last glyph:
  // 2 × (getGlyphCount() + 1) floats.
  void getGlyphPositions(float positions[], LEErrorCode& success) const;
  void getGlyphPosition(le_int32 glyphIndex, float& x, float& y, LEErrorCode& success) const;
  // Forgets the layout.
  virtual void reset();

  // Engines come and go once per run of text: the thread keeps one block
  // of an engine's size for the next.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size);

 private:
  struct Impl;
  explicit LayoutEngine(std::unique_ptr<Impl> impl);
  static std::unique_ptr<Impl>& spare_impl_();
  std::unique_ptr<Impl> impl_;
};
