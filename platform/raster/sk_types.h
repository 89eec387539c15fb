// The 2D raster layer's value types: scalars, colours, points and rectangles.
// Plain values, copied freely; any thread.
//
// The raster classes live in the global namespace, under the names their
// callers use, because they stand for the platform's 2D raster library.
#pragma once

#include <cstdint>

typedef float SkScalar;
typedef std::uint32_t SkColor;   // alpha << 24 | red << 16 | green << 8 | blue, not premultiplied
typedef std::uint8_t SkAlpha;
typedef std::int32_t SkUnichar;  // a Unicode code point
typedef std::uint16_t SkGlyphID;

constexpr SkColor SkColorSetARGB(unsigned a, unsigned r, unsigned g, unsigned b) {
  return (SkColor(a & 0xFF) << 24) | (SkColor(r & 0xFF) << 16) | (SkColor(g & 0xFF) << 8) | SkColor(b & 0xFF);
}
constexpr unsigned SkColorGetA(SkColor c) { return (c >> 24) & 0xFF; }
constexpr unsigned SkColorGetR(SkColor c) { return (c >> 16) & 0xFF; }
constexpr unsigned SkColorGetG(SkColor c) { return (c >> 8) & 0xFF; }
constexpr unsigned SkColorGetB(SkColor c) { return c & 0xFF; }

constexpr SkColor SK_ColorTRANSPARENT = 0x00000000;
constexpr SkColor SK_ColorBLACK = 0xFF000000;
constexpr SkColor SK_ColorWHITE = 0xFFFFFFFF;
constexpr SkColor SK_ColorRED = 0xFFFF0000;
constexpr SkColor SK_ColorGREEN = 0xFF00FF00;
constexpr SkColor SK_ColorBLUE = 0xFF0000FF;

struct SkPoint {
  SkScalar fX = 0;
  SkScalar fY = 0;

  static SkPoint Make(SkScalar x, SkScalar y) { return SkPoint{x, y}; }
  void set(SkScalar x, SkScalar y) { fX = x; fY = y; }
  SkScalar x() const { return fX; }
  SkScalar y() const { return fY; }
  bool operator==(const SkPoint& o) const { return fX == o.fX && fY == o.fY; }
  bool operator!=(const SkPoint& o) const { return !(*this == o); }
};

// A rectangle, y downwards: fLeft <= fRight and fTop <= fBottom when sorted.
struct SkRect {
  SkScalar fLeft = 0;
  SkScalar fTop = 0;
  SkScalar fRight = 0;
  SkScalar fBottom = 0;

  static SkRect MakeLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { return SkRect{l, t, r, b}; }
  static SkRect MakeXYWH(SkScalar x, SkScalar y, SkScalar w, SkScalar h) { return SkRect{x, y, x + w, y + h}; }
  static SkRect MakeWH(SkScalar w, SkScalar h) { return SkRect{0, 0, w, h}; }
  void set(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { *this = SkRect{l, t, r, b}; }
  void setLTRB(SkScalar l, SkScalar t, SkScalar r, SkScalar b) { set(l, t, r, b); }
  SkScalar left() const { return fLeft; }
  SkScalar top() const { return fTop; }
  SkScalar right() const { return fRight; }
  SkScalar bottom() const { return fBottom; }
  SkScalar width() const { return fRight - fLeft; }
  SkScalar height() const { return fBottom - fTop; }
  SkScalar centerX() const { return (fLeft + fRight) * 0.5f; }
  SkScalar centerY() const { return (fTop + fBottom) * 0.5f; }
  // True when the rectangle encloses no area (also for unsorted ones).
  bool isEmpty() const { return !(fLeft < fRight && fTop < fBottom); }
  bool contains(SkScalar x, SkScalar y) const { return x >= fLeft && x < fRight && y >= fTop && y < fBottom; }
};

struct SkIRect {
  std::int32_t fLeft = 0;
  std::int32_t fTop = 0;
  std::int32_t fRight = 0;
  std::int32_t fBottom = 0;

  static SkIRect MakeLTRB(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return SkIRect{l, t, r, b}; }
  static SkIRect MakeWH(std::int32_t w, std::int32_t h) { return SkIRect{0, 0, w, h}; }
  std::int32_t width() const { return fRight - fLeft; }
  std::int32_t height() const { return fBottom - fTop; }
  bool isEmpty() const { return !(fLeft < fRight && fTop < fBottom); }
};
