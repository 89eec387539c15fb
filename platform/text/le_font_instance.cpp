// LEFontInstance: the base answers of the font questions.
#include "platform/text/le_font_instance.h"

namespace {

// Supplies default behaviour on top of the few font questions a subclass must answer. Glyph
// lookups funnel down to the one-argument mapCharToGlyph: the array form decodes UTF-16 and calls
// the three-argument form, which applies the mapper and then the filter. Unit conversions go
// through the virtual per-axis functions, so overriding one of those also changes the point
// versions built on it. The address of class_id, not its value, is the class's identity.
const char class_id = 0;

bool is_zero_width_control(LEUnicode32 ch) {
  return (ch >= 0x200C && ch <= 0x200F) || (ch >= 0x2028 && ch <= 0x202E) || (ch >= 0x206A && ch <= 0x206F) ||
         ch == 0xFEFF;
}

constexpr LEGlyphID deleted_glyph = 0xFFFF;

}  // namespace

LEFontInstance::~LEFontInstance() = default;

const void* LEFontInstance::getDynamicClassID() const { return &class_id; }

const LEFontInstance* LEFontInstance::getSubFont(const LEUnicode[], le_int32* offset, le_int32 limit, le_int32,
                                                 LEErrorCode& success) const {
  if (LE_FAILURE(success)) return nullptr;
  // An empty range fails too, so a caller looping over runs must stop once offset reaches limit.
  if (!offset || *offset < 0 || limit < 0 || *offset >= limit) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
  }
  *offset = limit;
  return this;
}

const void* LEFontInstance::getFontTable(LETag, std::size_t& length) const {
  length = 0;
  return nullptr;
}

le_bool LEFontInstance::canDisplay(LEUnicode32 ch) const { return LE_GET_GLYPH(mapCharToGlyph(ch)) != 0; }

void LEFontInstance::mapCharsToGlyphs(const LEUnicode chars[], le_int32 offset, le_int32 count, le_bool reverse,
                                      const LECharMapper* mapper, le_bool filterZeroWidth, LEGlyphID glyphs[]) const {
  const le_int32 dir = reverse ? -1 : 1;
  // Output slots start at 0 whatever offset is; reversed, a count of 3 fills slots 2, 1, 0.
  le_int32 out = reverse ? count - 1 : 0;
  for (le_int32 i = offset; i < offset + count; ++i, out += dir) {
    LEUnicode32 ch = chars[i];
    // A surrogate without its partner inside the range is looked up as it stands.
    if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < offset + count && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      ch = 0x10000 + ((ch - 0xD800) << 10) + (chars[i + 1] - 0xDC00u);
      glyphs[out] = mapCharToGlyph(ch, mapper, filterZeroWidth);
      // The pair takes two slots, keeping one slot per UTF-16 unit; reversed, the filler precedes
      // its glyph.
      out += dir;
      glyphs[out] = deleted_glyph;
      ++i;
      continue;
    }
    glyphs[out] = mapCharToGlyph(ch, mapper, filterZeroWidth);
  }
}

LEGlyphID LEFontInstance::mapCharToGlyph(LEUnicode32 ch, const LECharMapper* mapper, le_bool filterZeroWidth) const {
  const LEUnicode32 mapped = mapper ? mapper->mapChar(ch) : ch;
  // Tests the code point after mapping, so the mapper's result decides.
  if (filterZeroWidth && is_zero_width_control(mapped)) return deleted_glyph;
  return mapCharToGlyph(mapped);
}

LEGlyphID LEFontInstance::mapCharToGlyph(LEUnicode32 ch, const LECharMapper* mapper) const {
  return mapCharToGlyph(ch, mapper, false);
}

// With 2048 units per em at 16 pixels per em, 512 units give 4.
float LEFontInstance::xUnitsToPoints(float xUnits) const { return xUnits * getXPixelsPerEm() / float(getUnitsPerEM()); }
float LEFontInstance::yUnitsToPoints(float yUnits) const { return yUnits * getYPixelsPerEm() / float(getUnitsPerEM()); }

void LEFontInstance::unitsToPoints(LEPoint& units, LEPoint& points) const {
  points.fX = xUnitsToPoints(units.fX);
  points.fY = yUnitsToPoints(units.fY);
}

float LEFontInstance::xPixelsToUnits(float xPixels) const { return xPixels * float(getUnitsPerEM()) / getXPixelsPerEm(); }
float LEFontInstance::yPixelsToUnits(float yPixels) const { return yPixels * float(getUnitsPerEM()) / getYPixelsPerEm(); }

void LEFontInstance::pixelsToUnits(LEPoint& pixels, LEPoint& units) const {
  units.fX = xPixelsToUnits(pixels.fX);
  units.fY = yPixelsToUnits(pixels.fY);
}

// Only here do the scale factors apply, so pixelsToUnits does not undo this when they differ from
// 1.
void LEFontInstance::transformFunits(float xFunits, float yFunits, LEPoint& pixels) const {
  pixels.fX = xUnitsToPoints(xFunits) * getScaleFactorX();
  pixels.fY = yUnitsToPoints(yFunits) * getScaleFactorY();
}

le_int32 LEFontInstance::getLineHeight() const { return getAscent() + getDescent() + getLeading(); }

const SkTypeface* LEFontInstance::getTypeface() const { return nullptr; }
