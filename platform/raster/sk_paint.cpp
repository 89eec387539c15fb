// SkPaint: settings and text measurement over the typeface's design metrics.
#include "platform/raster/sk_paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/sk_typeface.h"

namespace {

constexpr SkUnichar replacement_character = 0xFFFD;

// Hands each code point (or glyph id) of the text in its encoding to out, in
// order. Malformed UTF-8 and lone surrogates read as U+FFFD; an incomplete
// last unit is dropped.
template <class Sink>
void decode_into(const void* text, std::size_t length, SkPaint::TextEncoding encoding, Sink&& out) {
  if (!text) return;
  const auto* bytes = static_cast<const unsigned char*>(text);
  // The unit at index i of a 16-bit text that may be unaligned.
  auto unit16 = [bytes](std::size_t i) {
    std::uint16_t u;
    std::memcpy(&u, bytes + 2 * i, 2);
    return unsigned(u);
  };
  switch (encoding) {
    case SkPaint::kUTF8_TextEncoding:
      for (std::size_t i = 0; i < length;) {
        const unsigned c = bytes[i];
        // The lead byte's high bits tell how many continuation bytes follow; a stray continuation
        // byte, or 0xF8 and above, gives −1 and costs one replacement character.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
          out(replacement_character);
          ++i;
          continue;
        }
        if (i + std::size_t(extra) >= length) break;  // an incomplete last character
        // The mask strips the length bits, leaving 5, 4 or 3 payload bits for 1, 2 or 3 extra
        // bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
        SkUnichar v = SkUnichar(extra == 0 ? c : c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
          const unsigned n = bytes[i + std::size_t(k)];
          if ((n & 0xC0) != 0x80) ok = false;
          v = (v << 6) | SkUnichar(n & 0x3F);
        }
        out(ok && v <= 0x10FFFF ? v : replacement_character);
        // After a bad continuation only the lead byte is skipped, so a valid character right
        // behind it is still read. A well-formed sequence above 0x10FFFF is skipped whole.
        i += ok ? std::size_t(extra) + 1 : 1;
      }
      break;
    case SkPaint::kUTF16_TextEncoding: {
      const std::size_t n = length / 2;
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned u = unit16(i);
        // The 0 at the end of the text is no low surrogate, so a high surrogate in the last unit
        // comes out as U+FFFD.
        const unsigned next = i + 1 < n ? unit16(i + 1) : 0;
        if (u >= 0xD800 && u < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
          // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra step below skips
          // the pair's second unit.
          out(SkUnichar(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00)));
          ++i;
        } else {
          out(u >= 0xD800 && u < 0xE000 ? replacement_character : SkUnichar(u));
        }
      }
      break;
    }
    case SkPaint::kUTF32_TextEncoding: {
      for (std::size_t i = 0; i < length / 4; ++i) {
        SkUnichar c;
        std::memcpy(&c, bytes + 4 * i, 4);
        out(c);
      }
      break;
    }
    case SkPaint::kGlyphID_TextEncoding: {
      for (std::size_t i = 0; i < length / 2; ++i) out(SkUnichar(unit16(i)));
      break;
    }
  }
}

}  // namespace

// The enum, number and flag members have no initialisers in the class, so reset() is what gives
// them values; a new field needs its line there.
SkPaint::SkPaint() { reset(); }
SkPaint::SkPaint(const SkPaint&) = default;
SkPaint& SkPaint::operator=(const SkPaint&) = default;
SkPaint::~SkPaint() = default;

void SkPaint::reset() {
  style_ = kFill_Style;
  color_ = SK_ColorBLACK;
  stroke_width_ = 0;
  miter_ = 4;
  cap_ = kButt_Cap;
  join_ = kMiter_Join;
  anti_alias_ = false;
  filter_bitmap_ = false;
  typeface_.reset();
  text_size_ = 12;
  encoding_ = kUTF8_TextEncoding;
  align_ = kLeft_Align;
  underline_ = false;
  strike_thru_ = false;
}

const std::shared_ptr<SkTypeface>& SkPaint::resolved_typeface() const {
  if (typeface_) return typeface_;
  // Created once, when a paint without a typeface first needs it, then shared by all such paints,
  // a null result included. The reference returned above is to this paint's own member, so it
  // holds only while the paint lives.
  static const std::shared_ptr<SkTypeface> fallback = SkTypeface::CreateFromName(nullptr, SkTypeface::kNormal);
  return fallback;
}

SkScalar SkPaint::getFontMetrics(FontMetrics* metrics, SkScalar scale) const {
  FontMetrics m;
  if (const auto& face = resolved_typeface()) {
    const SkTypeface::Face_metrics& f = face->face_metrics();
    // Font units to pixels. With 1000 units per em and size 20, k is 0.02: ascender 800 becomes
    // −16, descender −200 becomes 4, a line gap of 100 becomes 2, and the method returns 4 + 16 +
    // 2 = 22. Without a face everything stays 0.
    const SkScalar k = text_size_ / SkScalar(face->getUnitsPerEm()) * (scale != 0 ? scale : 1);
    m.fTop = -SkScalar(f.y_max) * k;
    m.fAscent = -SkScalar(f.ascender) * k;
    m.fDescent = -SkScalar(f.descender) * k;
    m.fBottom = -SkScalar(f.y_min) * k;
    m.fLeading = SkScalar(f.line_gap) * k;
    m.fAvgCharWidth = SkScalar(f.average_width) * k;
    m.fXMin = SkScalar(f.x_min) * k;
    m.fXMax = SkScalar(f.x_max) * k;
    m.fXHeight = SkScalar(f.x_height) * k;
    m.fUnderlineThickness = SkScalar(f.underline_thickness) * k;
    m.fUnderlinePosition = -SkScalar(f.underline_position) * k;
  }
  if (metrics) *metrics = m;
  return m.fDescent - m.fAscent + m.fLeading;
}

int SkPaint::countText(const void* text, std::size_t byteLength) const {
  int count = 0;
  decode_into(text, byteLength, encoding_, [&count](SkUnichar) { ++count; });
  return count;
}

int SkPaint::textToGlyphs(const void* text, std::size_t byteLength, SkGlyphID glyphs[]) const {
  if (encoding_ == kGlyphID_TextEncoding) {
    // The text already holds glyph ids: they are copied without asking the face, and an odd last
    // byte is dropped.
    const std::size_t n = text ? byteLength / 2 : 0;
    if (glyphs && n > 0) std::memcpy(glyphs, text, n * 2);
    return int(n);
  }
  // Code points go to the face in chunks from the stack: no allocation.
  const SkTypeface* face = resolved_typeface().get();
  constexpr int chunk = 64;
  SkUnichar units[chunk];
  int pending = 0, count = 0;
  auto flush = [&] {
    // With glyphs null the text is only counted, but pending is still cleared below, since units
    // holds just one chunk.
    if (glyphs && pending > 0) {
      // count already includes the pending units, so the chunk belongs at count − pending. For 70
      // characters the flushes write at 0 and at 64.
      if (face)
        face->glyphs_for(units, pending, glyphs + count - pending);
      else
        std::fill(glyphs + count - pending, glyphs + count, SkGlyphID(0));
    }
    pending = 0;
  };
  decode_into(text, byteLength, encoding_, [&](SkUnichar c) {
    units[pending++] = c;
    ++count;
    if (pending == chunk) flush();
  });
  flush();
  return count;
}

void SkPaint::glyphsToUnichars(const SkGlyphID glyphs[], int count, SkUnichar text[]) const {
  if (count <= 0) return;
  if (const auto& face = resolved_typeface())
    face->unichars_for(glyphs, count, text);
  else
    std::fill(text, text + count, SkUnichar(0));
}

namespace {

// Calls f(first, advances, n) for successive chunks of count glyphs read from
// bytes (two per glyph, any alignment), with their advances in font units (0
// without a face). Allocates nothing, and locks the face once per chunk.
template <class F>
void advances_in_chunks(const SkTypeface* face, const unsigned char* bytes, std::size_t count, F&& f) {
  constexpr std::size_t chunk = 64;
  SkGlyphID glyphs[chunk];
  int advances[chunk];
  for (std::size_t first = 0; first < count; first += chunk) {
    const std::size_t n = std::min(chunk, count - first);
    if (face) {
      std::memcpy(glyphs, bytes + 2 * first, 2 * n);
      face->advances_of(glyphs, int(n), advances);
    } else {
      std::fill(advances, advances + n, 0);
    }
    f(first, static_cast<const int*>(advances), n);
  }
}

}  // namespace

std::vector<SkGlyphID> SkPaint::glyphs_of_(const void* text, std::size_t byteLength) const {
  // A first pass counts and a second fills, so the vector is allocated once at its exact size.
  std::vector<SkGlyphID> glyphs(std::size_t(textToGlyphs(text, byteLength, nullptr)), 0);
  if (!glyphs.empty()) textToGlyphs(text, byteLength, glyphs.data());
  return glyphs;
}

template <class F>
std::size_t SkPaint::for_each_advance_(const void* text, std::size_t byteLength, F&& f) const {
  // Glyph identifiers are read in place; other encodings are mapped first.
  std::vector<SkGlyphID> mapped;
  const unsigned char* bytes = static_cast<const unsigned char*>(text);
  std::size_t count = text ? byteLength / 2 : 0;
  if (encoding_ != kGlyphID_TextEncoding) {
    // mapped must stay alive until the chunks are done, because bytes points into it.
    mapped = glyphs_of_(text, byteLength);
    bytes = reinterpret_cast<const unsigned char*>(mapped.data());
    count = mapped.size();
  }
  advances_in_chunks(resolved_typeface().get(), bytes, count, f);
  return count;
}

int SkPaint::getTextWidths(const void* text, std::size_t byteLength, SkScalar widths[], SkRect bounds[]) const {
  const auto& face = resolved_typeface();
  // Without a face the factor is 0, so every width is 0 while the count is still returned.
  const SkScalar k = face ? text_size_ / SkScalar(face->getUnitsPerEm()) : 0;
  FontMetrics m;
  // One set of metrics serves all glyphs: the boxes share the face's top and bottom and differ
  // only in width.
  if (bounds) getFontMetrics(&m);
  const std::size_t count = for_each_advance_(text, byteLength, [&](std::size_t first, const int* advances, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) {
      const SkScalar w = SkScalar(advances[i]) * k;
      // first is the chunk's offset in the whole text. The arrays need room for every glyph; a
      // call with both null just returns the count.
      if (widths) widths[first + i] = w;
      if (bounds) bounds[first + i] = SkRect{0, m.fTop, w, m.fBottom};
    }
  });
  return int(count);
}

SkScalar SkPaint::measureText(const void* text, std::size_t byteLength, SkRect* bounds) const {
  const auto& face = resolved_typeface();
  const SkScalar k = face ? text_size_ / SkScalar(face->getUnitsPerEm()) : 0;
  // Summed in double so that long texts keep their width to the last glyph.
  double total = 0;
  const std::size_t count = for_each_advance_(text, byteLength, [&](std::size_t, const int* advances, std::size_t n) {
    // Each advance is scaled to SkScalar before it is added, just as getTextWidths reports it. At
    // size 20 with 1000 units per em, advances 500 and 600 give 10 + 12 = 22.
    for (std::size_t i = 0; i < n; ++i) total += double(SkScalar(advances[i]) * k);
  });
  // Empty text gets a default rectangle, not a zero-width box of the font's height.
  if (bounds) {
    FontMetrics m;
    getFontMetrics(&m);
    *bounds = count > 0 ? SkRect{0, m.fTop, SkScalar(total), m.fBottom} : SkRect{};
  }
  return SkScalar(total);
}
