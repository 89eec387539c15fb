// SkPaint: how a canvas draws (colour, fill or stroke with its width, caps
// and joins, anti-aliasing, bitmap filtering) and the text attributes
// (typeface, size, encoding, alignment, decorations), with text measurement.
// A plain value; copies share the typeface. Any thread, one writer at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/raster/sk_types.h"

class SkTypeface;

class SkPaint {
 public:
  enum Style { kFill_Style, kStroke_Style, kStrokeAndFill_Style };
  enum Cap { kButt_Cap, kRound_Cap, kSquare_Cap };
  enum Join { kMiter_Join, kRound_Join, kBevel_Join };
  // Where the text's x lies: its left end, its centre or its right end.
  enum Align { kLeft_Align, kCenter_Align, kRight_Align };
  // How text bytes read: UTF-8, UTF-16 or UTF-32 units in native order, or
  // 16-bit glyph ids of the typeface.
  enum TextEncoding { kUTF8_TextEncoding, kUTF16_TextEncoding, kUTF32_TextEncoding, kGlyphID_TextEncoding };
  enum Flags { kAntiAlias_Flag = 0x01, kFilterBitmap_Flag = 0x02, kUnderlineText_Flag = 0x08,
               kStrikeThruText_Flag = 0x10 };

  // In pixels at the paint's text size, y down: top and ascent are negative
  // (above the baseline), descent and bottom positive.
  struct FontMetrics {
    SkScalar fTop = 0;
    SkScalar fAscent = 0;
    SkScalar fDescent = 0;
    SkScalar fBottom = 0;
    SkScalar fLeading = 0;
    SkScalar fAvgCharWidth = 0;
    SkScalar fXMin = 0;
    SkScalar fXMax = 0;
    SkScalar fXHeight = 0;
    SkScalar fUnderlineThickness = 0;
    SkScalar fUnderlinePosition = 0;  // below the baseline, positive
  };

  SkPaint();
  SkPaint(const SkPaint&);
  SkPaint& operator=(const SkPaint&);
  ~SkPaint();
  // Back to a new paint's settings.
  void reset();

  Style getStyle() const { return style_; }
  void setStyle(Style style) { style_ = style; }
  SkColor getColor() const { return color_; }
  void setColor(SkColor color) { color_ = color; }
  void setARGB(unsigned a, unsigned r, unsigned g, unsigned b) { color_ = SkColorSetARGB(a, r, g, b); }
  unsigned getAlpha() const { return SkColorGetA(color_); }
  void setAlpha(unsigned a) { color_ = (color_ & 0x00FFFFFF) | (SkColor(a & 0xFF) << 24); }
  SkScalar getStrokeWidth() const { return stroke_width_; }
  // Negative widths are ignored; 0 strokes one pixel wide.
  void setStrokeWidth(SkScalar width) { if (width >= 0) stroke_width_ = width; }
  SkScalar getStrokeMiter() const { return miter_; }
  void setStrokeMiter(SkScalar miter) { if (miter >= 0) miter_ = miter; }
  Cap getStrokeCap() const { return cap_; }
  void setStrokeCap(Cap cap) { cap_ = cap; }
  Join getStrokeJoin() const { return join_; }
  void setStrokeJoin(Join join) { join_ = join; }
  bool isAntiAlias() const { return anti_alias_; }
  void setAntiAlias(bool on) { anti_alias_ = on; }
  bool isFilterBitmap() const { return filter_bitmap_; }
  void setFilterBitmap(bool on) { filter_bitmap_ = on; }

  // Null stands for the default typeface ("sans", normal).
  const std::shared_ptr<SkTypeface>& getTypeface() const { return typeface_; }
  void setTypeface(std::shared_ptr<SkTypeface> typeface) { typeface_ = std::move(typeface); }
  SkScalar getTextSize() const { return text_size_; }
  // Pixels per em; negative sizes are ignored.
  void setTextSize(SkScalar size) { if (size >= 0) text_size_ = size; }
  TextEncoding getTextEncoding() const { return encoding_; }
  void setTextEncoding(TextEncoding encoding) { encoding_ = encoding; }
  Align getTextAlign() const { return align_; }
  void setTextAlign(Align align) { align_ = align; }
  bool isUnderlineText() const { return underline_; }
  void setUnderlineText(bool on) { underline_ = on; }
  bool isStrikeThruText() const { return strike_thru_; }
  void setStrikeThruText(bool on) { strike_thru_ = on; }

  // Text measurement, all in pixels at the text size, advances unhinted.
  // The metrics of the typeface; returns the line spacing (descent − ascent
  // + leading). A scale other than 0 multiplies every value.
  SkScalar getFontMetrics(FontMetrics* metrics, SkScalar scale = 0) const;
  // The advance of the text; bounds (if given) receive its ink box from the
  // face's bounding box, y down, from x 0 to the advance.
  SkScalar measureText(const void* text, std::size_t byteLength, SkRect* bounds = nullptr) const;
  // The number of characters (glyphs for the glyph encoding) of the text;
  // an incomplete last unit does not count.
  int countText(const void* text, std::size_t byteLength) const;
  // Glyph ids of the text (glyphs may be null to count); returns the count.
  // Characters the typeface lacks give glyph 0.
  int textToGlyphs(const void* text, std::size_t byteLength, SkGlyphID glyphs[]) const;
  // For each glyph a code point that maps to it, 0 when none does.
  void glyphsToUnichars(const SkGlyphID glyphs[], int count, SkUnichar text[]) const;
  // The advance of each character into widths (if given); returns the count.
  int getTextWidths(const void* text, std::size_t byteLength, SkScalar widths[], SkRect bounds[] = nullptr) const;

  // The typeface text is drawn and measured with (the default one for null);
  // null only when the system has no font at all.
  const std::shared_ptr<SkTypeface>& resolved_typeface() const;

 private:
  // The glyph ids of the text in the paint's encoding.
  std::vector<SkGlyphID> glyphs_of_(const void* text, std::size_t byteLength) const;
  // Calls f(first, advances, n) over the text's glyphs in chunks, advances in
  // font units; returns the glyph count.
  template <class F>
  std::size_t for_each_advance_(const void* text, std::size_t byteLength, F&& f) const;

  Style style_;
  SkColor color_;
  SkScalar stroke_width_;
  SkScalar miter_;
  Cap cap_;
  Join join_;
  bool anti_alias_;
  bool filter_bitmap_;
  std::shared_ptr<SkTypeface> typeface_;
  SkScalar text_size_;
  TextEncoding encoding_;
  Align align_;
  bool underline_;
  bool strike_thru_;
};
