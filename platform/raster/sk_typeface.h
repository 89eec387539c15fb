// SkTypeface: one font face of the system's font set, found by family name
// and style through fontconfig and read with FreeType. Typefaces are shared
// and live until the process ends (one per font file and face index); every
// member may be called from any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/raster/sk_types.h"

typedef struct _cairo_font_face cairo_font_face_t;

// The design metrics of a face that text measurement needs, in font units.
struct SkAdvancedTypefaceMetrics {
  std::string fFontName;  // the family name
  int fEmSize = 0;        // font units per em
};

class SkTypeface {
 public:
  enum Style { kNormal = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

  // The face of that family in that style (only its two low bits count).
  // A null or empty name and the generic names ("sans", "sans-serif",
  // "serif", "monospace") give the system's choice for them; any other name
  // gives a face only when the system has that family (compared without
  // case), else null: the font set's own substitute for an unknown name is
  // not taken, so callers can fall back to "sans" themselves.
  static std::shared_ptr<SkTypeface> CreateFromName(const char* familyName, Style style);
  static std::shared_ptr<SkTypeface> CreateFromName(const char* familyName, int style) {
    return CreateFromName(familyName, Style(style & 3));
  }
  // The face in a font file (face index 0 unless given); null when FreeType cannot read it.
  static std::shared_ptr<SkTypeface> CreateFromFile(const char* path, int index = 0);

  ~SkTypeface();
  SkTypeface(const SkTypeface&) = delete;
  SkTypeface& operator=(const SkTypeface&) = delete;

  Style style() const { return style_; }
  bool isBold() const { return (style_ & kBold) != 0; }
  bool isItalic() const { return (style_ & kItalic) != 0; }
  // Distinct for every typeface of the process.
  std::uint32_t uniqueID() const { return unique_id_; }
  const std::string& familyName() const { return family_; }
  int getUnitsPerEm() const { return units_per_em_; }
  // What per-glyph information the advanced metrics carry: none is kept.
  enum PerGlyphInfo { kNo_PerGlyphInfo = 0 };
  // Never null for a typeface that exists; perGlyphInfo is accepted and ignored.
  std::unique_ptr<SkAdvancedTypefaceMetrics> getAdvancedTypefaceMetrics(int perGlyphInfo = kNo_PerGlyphInfo) const;

  // What the raster and text layers of this library read of a face.
  // The glyph of a code point; 0 when the face lacks it.
  SkGlyphID glyph_for(SkUnichar code_point) const;
  // A code point that maps to the glyph (the lowest); 0 when none does.
  SkUnichar unichar_for(SkGlyphID glyph) const;
  // Horizontal advance in font units, unhinted; 0 for a glyph the face lacks.
  int advance_of(SkGlyphID glyph) const;
  // The same for count entries at once, under one lock.
  void glyphs_for(const SkUnichar code_points[], int count, SkGlyphID glyphs[]) const;
  void unichars_for(const SkGlyphID glyphs[], int count, SkUnichar code_points[]) const;
  void advances_of(const SkGlyphID glyphs[], int count, int advances[]) const;
  int glyph_count() const { return glyph_count_; }
  // Vertical metrics in font units, y up: ascender > 0 > descender.
  struct Face_metrics {
    int ascender = 0, descender = 0, line_gap = 0;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
    int average_width = 0, x_height = 0;
    int underline_position = 0, underline_thickness = 0;
  };
  const Face_metrics& face_metrics() const { return metrics_; }
  const std::string& file_path() const { return path_; }
  int face_index() const { return index_; }
  // Cairo's face over a FreeType face of its own (not shared with the
  // measurements here, so neither locks the other); owned by the typeface.
  cairo_font_face_t* cairo_face() const { return cairo_face_; }

 private:
  struct Impl;
  SkTypeface() = default;
  static std::shared_ptr<SkTypeface> open_(const std::string& path, int index, const std::string& family,
                                           Style style);
  // The font set's match for the name and style (CreateFromName's rule),
  // without the cache of names.
  static std::shared_ptr<SkTypeface> match_(const char* name, Style style);

  // Set once when the typeface is made.
  Style style_ = kNormal;
  std::uint32_t unique_id_ = 0;
  std::string family_;
  std::string path_;
  int index_ = 0;
  int units_per_em_ = 0;
  int glyph_count_ = 0;
  Face_metrics metrics_;
  cairo_font_face_t* cairo_face_ = nullptr;
  // The FreeType face and the glyph caches, guarded by the impl's mutex.
  std::unique_ptr<Impl> impl_;
};
