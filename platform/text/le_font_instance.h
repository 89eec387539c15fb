// LEFontInstance: what the layout engine asks of a font, implemented by its
// users over their own font access. The virtual operations keep the slot
// order the engine's font instances are written against; the base answers
// the ones marked "base" itself. getTypeface() is this library's own
// addition: a font instance over one of our typefaces names it there, and
// the engine then shapes with the typeface's OpenType tables (full
// shaping). Without a typeface the engine shapes with the tables
// getFontTable returns, and with none at all from the glyph mapping and
// advances alone (Arabic joining then uses the Unicode presentation forms
// the font maps). Instances are used by one layout at a time.
#pragma once

#include <cstddef>

#include "platform/text/le_types.h"

class SkTypeface;

// Maps a code point before glyph lookup (mirroring, for example).
class LECharMapper {
 public:
  virtual ~LECharMapper() = default;
  virtual LEUnicode32 mapChar(LEUnicode32 ch) const = 0;
};

class LEFontInstance {
 public:
  virtual ~LEFontInstance();
  // base: a per-class identifier; this class's own.
  virtual const void* getDynamicClassID() const;
  // base: this instance serves every script; offset is moved to limit.
  virtual const LEFontInstance* getSubFont(const LEUnicode chars[], le_int32* offset, le_int32 limit,
                                           le_int32 script, LEErrorCode& success) const;
  // base: no table (length 0). The bytes stay owned by the instance and must
  // live as long as it does.
  virtual const void* getFontTable(LETag tableTag, std::size_t& length) const;
  // base: whether the code point maps to a glyph other than 0.
  virtual le_bool canDisplay(LEUnicode32 ch) const;
  virtual le_int32 getUnitsPerEM() const = 0;
  // base: the glyphs of chars[offset, offset + count), in reverse order when
  // reverse is set, each through mapCharToGlyph(ch, mapper, filterZeroWidth);
  // surrogate pairs give one glyph and a 0xFFFF filler.
  virtual void mapCharsToGlyphs(const LEUnicode chars[], le_int32 offset, le_int32 count, le_bool reverse,
                                const LECharMapper* mapper, le_bool filterZeroWidth, LEGlyphID glyphs[]) const;
  // base: the mapped code point's glyph; with filterZeroWidth, the zero-width
  // controls (U+200C to U+200F, U+2028 to U+202E, U+206A to U+206F, U+FEFF)
  // give glyph 0xFFFF.
  virtual LEGlyphID mapCharToGlyph(LEUnicode32 ch, const LECharMapper* mapper, le_bool filterZeroWidth) const;
  // base: mapCharToGlyph(ch, mapper, false).
  virtual LEGlyphID mapCharToGlyph(LEUnicode32 ch, const LECharMapper* mapper) const;
  virtual LEGlyphID mapCharToGlyph(LEUnicode32 ch) const = 0;
  // The glyph's advance in pixels.
  virtual void getGlyphAdvance(LEGlyphID glyph, LEPoint& advance) const = 0;
  virtual le_bool getGlyphPoint(LEGlyphID glyph, le_int32 pointNumber, LEPoint& point) const = 0;
  virtual float getXPixelsPerEm() const = 0;
  virtual float getYPixelsPerEm() const = 0;
  // base: conversions between font units, points and pixels at the pixels per em.
  virtual float xUnitsToPoints(float xUnits) const;
  virtual float yUnitsToPoints(float yUnits) const;
  virtual void unitsToPoints(LEPoint& units, LEPoint& points) const;
  virtual float xPixelsToUnits(float xPixels) const;
  virtual float yPixelsToUnits(float yPixels) const;
  virtual void pixelsToUnits(LEPoint& pixels, LEPoint& units) const;
  virtual float getScaleFactorX() const = 0;
  virtual float getScaleFactorY() const = 0;
  // base: font units to pixels through the pixels per em and scale factors.
  virtual void transformFunits(float xFunits, float yFunits, LEPoint& pixels) const;
  virtual le_int32 getAscent() const = 0;
  virtual le_int32 getDescent() const = 0;
  virtual le_int32 getLeading() const = 0;
  // base: ascent + descent + leading.
  virtual le_int32 getLineHeight() const;
  // base: none. The typeface to shape with (see the file comment); it must
  // outlive the layout.
  virtual const SkTypeface* getTypeface() const;
};
