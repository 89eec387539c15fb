// SkPaint: settings and text measurement over the typeface's design metrics.
#include "platform/raster/sk_paint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/raster/sk_typeface.h"

namespace {

constexpr SkUnichar replacement_character = 0xFFFD;

// The code points (or glyph ids) of the text in its encoding. Malformed
// UTF-8 and lone surrogates read as U+FFFD; an incomplete last unit is dropped.
std::vector<SkUnichar> decode(const void* text, std::size_t length, SkPaint::TextEncoding encoding) {
  std::vector<SkUnichar> out;
  if (!text) return out;
  // At most one code point per byte (UTF-8), per unit (UTF-16) or per id.
  out.reserve(encoding == SkPaint::kUTF8_TextEncoding ? length : length / 2);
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
        const int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0) {
          out.push_back(replacement_character);
          ++i;
          continue;
        }
        if (i + std::size_t(extra) >= length) break;  // an incomplete last character
        SkUnichar v = SkUnichar(extra == 0 ? c : c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
          const unsigned n = bytes[i + std::size_t(k)];
          if ((n & 0xC0) != 0x80) ok = false;
          v = (v << 6) | SkUnichar(n & 0x3F);
        }
        out.push_back(ok && v <= 0x10FFFF ? v : replacement_character);
        i += ok ? std::size_t(extra) + 1 : 1;
      }
      break;
    case SkPaint::kUTF16_TextEncoding: {
      const std::size_t n = length / 2;
      for (std::size_t i = 0; i < n; ++i) {
        const unsigned u = unit16(i);
        const unsigned next = i + 1 < n ? unit16(i + 1) : 0;
        if (u >= 0xD800 && u < 0xDC00 && next >= 0xDC00 && next < 0xE000) {
          out.push_back(SkUnichar(0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00)));
          ++i;
        } else {
          out.push_back(u >= 0xD800 && u < 0xE000 ? replacement_character : SkUnichar(u));
        }
      }
      break;
    }
    case SkPaint::kUTF32_TextEncoding: {
      out.resize(length / 4);
      std::memcpy(out.data(), text, out.size() * 4);
      break;
    }
    case SkPaint::kGlyphID_TextEncoding: {
      for (std::size_t i = 0; i < length / 2; ++i) out.push_back(SkUnichar(unit16(i)));
      break;
    }
  }
  return out;
}

}  // namespace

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

std::shared_ptr<SkTypeface> SkPaint::resolved_typeface() const {
  if (typeface_) return typeface_;
  static const std::shared_ptr<SkTypeface> fallback = SkTypeface::CreateFromName(nullptr, SkTypeface::kNormal);
  return fallback;
}

SkScalar SkPaint::getFontMetrics(FontMetrics* metrics, SkScalar scale) const {
  FontMetrics m;
  if (const auto face = resolved_typeface()) {
    const SkTypeface::Face_metrics& f = face->face_metrics();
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
  return int(decode(text, byteLength, encoding_).size());
}

int SkPaint::textToGlyphs(const void* text, std::size_t byteLength, SkGlyphID glyphs[]) const {
  if (encoding_ == kGlyphID_TextEncoding) {
    const std::size_t n = text ? byteLength / 2 : 0;
    if (glyphs && n > 0) std::memcpy(glyphs, text, n * 2);
    return int(n);
  }
  const std::vector<SkUnichar> units = decode(text, byteLength, encoding_);
  if (glyphs && !units.empty()) {
    if (const auto face = resolved_typeface())
      face->glyphs_for(units.data(), int(units.size()), glyphs);
    else
      std::fill(glyphs, glyphs + units.size(), SkGlyphID(0));
  }
  return int(units.size());
}

void SkPaint::glyphsToUnichars(const SkGlyphID glyphs[], int count, SkUnichar text[]) const {
  if (count <= 0) return;
  if (const auto face = resolved_typeface())
    face->unichars_for(glyphs, count, text);
  else
    std::fill(text, text + count, SkUnichar(0));
}

namespace {

// The advances of the glyphs of a text in font units (0 without a face).
void advances_in_units(const SkTypeface* face, const std::vector<SkGlyphID>& glyphs, std::vector<int>& advances) {
  advances.assign(glyphs.size(), 0);
  if (face && !glyphs.empty()) face->advances_of(glyphs.data(), int(glyphs.size()), advances.data());
}

}  // namespace

std::vector<SkGlyphID> SkPaint::glyphs_of_(const void* text, std::size_t byteLength) const {
  std::vector<SkGlyphID> glyphs(std::size_t(textToGlyphs(text, byteLength, nullptr)), 0);
  if (!glyphs.empty()) textToGlyphs(text, byteLength, glyphs.data());
  return glyphs;
}

int SkPaint::getTextWidths(const void* text, std::size_t byteLength, SkScalar widths[], SkRect bounds[]) const {
  const std::vector<SkGlyphID> glyphs = glyphs_of_(text, byteLength);
  if (glyphs.empty()) return 0;
  const auto face = resolved_typeface();
  std::vector<int> advances;
  advances_in_units(face.get(), glyphs, advances);
  FontMetrics m;
  if (bounds) getFontMetrics(&m);
  const SkScalar k = face ? text_size_ / SkScalar(face->getUnitsPerEm()) : 0;
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const SkScalar w = SkScalar(advances[i]) * k;
    if (widths) widths[i] = w;
    if (bounds) bounds[i] = SkRect{0, m.fTop, w, m.fBottom};
  }
  return int(glyphs.size());
}

SkScalar SkPaint::measureText(const void* text, std::size_t byteLength, SkRect* bounds) const {
  const std::vector<SkGlyphID> glyphs = glyphs_of_(text, byteLength);
  const auto face = resolved_typeface();
  std::vector<int> advances;
  advances_in_units(face.get(), glyphs, advances);
  const SkScalar k = face ? text_size_ / SkScalar(face->getUnitsPerEm()) : 0;
  // Summed in double so that long texts keep their width to the last glyph.
  double total = 0;
  for (int advance : advances) total += double(SkScalar(advance) * k);
  if (bounds) {
    FontMetrics m;
    getFontMetrics(&m);
    *bounds = !glyphs.empty() ? SkRect{0, m.fTop, SkScalar(total), m.fBottom} : SkRect{};
  }
  return SkScalar(total);
}
