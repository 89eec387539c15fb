// The layout engine's value types: integers, UTF-16 units, glyph ids,
// table tags, points and error codes. Plain values; any thread.
#pragma once

#include <cstdint>

typedef std::int32_t le_int32;
typedef std::uint32_t le_uint32;
typedef std::int16_t le_int16;
typedef std::uint16_t le_uint16;
typedef std::int8_t le_int8;
typedef std::uint8_t le_uint8;
typedef bool le_bool;
typedef std::uint16_t LEUnicode;     // a UTF-16 unit
typedef std::uint32_t LEUnicode32;   // a code point
typedef std::uint32_t LEGlyphID;     // the low 16 bits are the font's glyph
typedef std::uint32_t LETag;         // an OpenType table tag, first letter in the high byte

// The glyph of a glyph id.
constexpr le_uint16 LE_GET_GLYPH(LEGlyphID id) { return le_uint16(id & 0xFFFF); }

constexpr LETag LE_MAKE_TAG(char a, char b, char c, char d) {
  return LETag(std::uint8_t(a)) << 24 | LETag(std::uint8_t(b)) << 16 | LETag(std::uint8_t(c)) << 8 | LETag(std::uint8_t(d));
}

// Codes of the layout calls' status argument: success is 0 or less, and a
// call given a failed status does nothing.
enum LEErrorCode {
  LE_NO_SUBFONT_WARNING = -127,
  LE_NO_ERROR = 0,
  LE_ILLEGAL_ARGUMENT_ERROR = 1,
  LE_MEMORY_ALLOCATION_ERROR = 7,
  LE_INDEX_OUT_OF_BOUNDS_ERROR = 8,
  LE_NO_LAYOUT_ERROR = 16,
  LE_INTERNAL_ERROR = 5,
  LE_FONT_FILE_NOT_FOUND_ERROR = 4,
  LE_MISSING_FONT_TABLE_ERROR = 6,
};

constexpr bool LE_SUCCESS(LEErrorCode code) { return code <= LE_NO_ERROR; }
constexpr bool LE_FAILURE(LEErrorCode code) { return code > LE_NO_ERROR; }

// A point or an advance in pixels (or font units where a call says so).
struct LEPoint {
  float fX = 0;
  float fY = 0;
};
