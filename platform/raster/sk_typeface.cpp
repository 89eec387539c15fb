// SkTypeface over fontconfig (lookup) and FreeType (faces, glyphs, metrics).
#include "platform/raster/sk_typeface.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <strings.h>
#include <tuple>
#include <vector>

namespace {

// The process's FreeType library. Creating and destroying faces must be
// serialised on it; glyph calls on distinct faces need no lock.
std::mutex& library_mutex() {
  static std::mutex m;
  return m;
}

FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

FT_Face new_face(const std::string& path, int index) {
  std::lock_guard<std::mutex> hold(library_mutex());
  FT_Face face = nullptr;
  if (!library() || FT_New_Face(library(), path.c_str(), index, &face) != 0) return nullptr;
  return face;
}

void done_face(void* face) {
  std::lock_guard<std::mutex> hold(library_mutex());
  FT_Done_Face(static_cast<FT_Face>(face));
}

const cairo_user_data_key_t cairo_face_key{};

bool is_generic_family(const char* name) {
  static const char* const generic[] = {"sans", "sans-serif", "serif", "monospace"};
  for (const char* g : generic)
    if (strcasecmp(name, g) == 0) return true;
  return false;
}

// Typefaces by (file, face index, style), kept for the process's life.
std::mutex& cache_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::tuple<std::string, int, int>, std::shared_ptr<SkTypeface>>& cache() {
  static std::map<std::tuple<std::string, int, int>, std::shared_ptr<SkTypeface>> c;
  return c;
}

// Look-ups by (family name, style), misses included, kept for the process's
// life: matching a name through the font set costs more than drawing a
// label, and the fonts a process sees do not change while it runs.
std::mutex& name_cache_mutex() {
  static std::mutex m;
  return m;
}
std::map<std::pair<std::string, int>, std::shared_ptr<SkTypeface>>& name_cache() {
  static std::map<std::pair<std::string, int>, std::shared_ptr<SkTypeface>> c;
  return c;
}

std::atomic<std::uint32_t> next_unique_id{1};

}  // namespace

struct SkTypeface::Impl {
  std::mutex mutex;
  FT_Face face = nullptr;                                   // guarded by mutex
  // Glyphs of code points in pages of 256, made when first touched; −1 not
  // read yet. Guarded by mutex.
  std::vector<std::unique_ptr<std::array<std::int32_t, 256>>> glyph_pages =
      std::vector<std::unique_ptr<std::array<std::int32_t, 256>>>(0x110000 / 256);
  // Per glyph, −1 not read yet. Read without the lock (a value, once
  // there, never changes); written under it.
  std::unique_ptr<std::atomic<int>[]> advances;
  std::vector<SkUnichar> code_points;                       // per glyph, 0 none; guarded by mutex, built once
  bool code_points_built = false;                           // guarded by mutex
};

SkTypeface::~SkTypeface() {
  if (cairo_face_) cairo_font_face_destroy(cairo_face_);
  if (impl_ && impl_->face) done_face(impl_->face);
}

std::shared_ptr<SkTypeface> SkTypeface::open_(const std::string& path, int index, const std::string& family,
                                              Style style) {
  const auto key = std::make_tuple(path, index, int(style));
  std::lock_guard<std::mutex> hold(cache_mutex());
  auto found = cache().find(key);
  if (found != cache().end()) return found->second;

  FT_Face face = new_face(path, index);
  if (!face) return nullptr;
  FT_Face cairo_ft = new_face(path, index);
  if (!cairo_ft) {
    done_face(face);
    return nullptr;
  }
  std::shared_ptr<SkTypeface> t(new SkTypeface());
  t->impl_ = std::make_unique<Impl>();
  t->impl_->face = face;
  t->style_ = style;
  t->unique_id_ = next_unique_id++;
  t->family_ = family.empty() && face->family_name ? face->family_name : family;
  t->path_ = path;
  t->index_ = index;
  t->units_per_em_ = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  t->glyph_count_ = int(face->num_glyphs);
  t->impl_->advances = std::make_unique<std::atomic<int>[]>(std::size_t(std::max(t->glyph_count_, 0)));
  for (int g = 0; g < t->glyph_count_; ++g) t->impl_->advances[std::size_t(g)].store(-1, std::memory_order_relaxed);
  Face_metrics& m = t->metrics_;
  m.ascender = face->ascender;
  m.descender = face->descender;
  m.line_gap = face->height - (face->ascender - face->descender);
  if (m.line_gap < 0) m.line_gap = 0;
  m.x_min = int(face->bbox.xMin);
  m.y_min = int(face->bbox.yMin);
  m.x_max = int(face->bbox.xMax);
  m.y_max = int(face->bbox.yMax);
  m.underline_position = face->underline_position;
  m.underline_thickness = face->underline_thickness;
  if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
    m.average_width = os2->xAvgCharWidth;
    m.x_height = os2->version >= 2 ? os2->sxHeight : 0;
  }
  // Cairo gets a face of its own; the face goes when Cairo drops its font face.
  t->cairo_face_ = cairo_ft_font_face_create_for_ft_face(cairo_ft, FT_LOAD_NO_HINTING);
  if (cairo_font_face_set_user_data(t->cairo_face_, &cairo_face_key, cairo_ft, done_face) != CAIRO_STATUS_SUCCESS)
    done_face(cairo_ft);
  cache().emplace(key, t);
  return t;
}

std::shared_ptr<SkTypeface> SkTypeface::CreateFromFile(const char* path, int index) {
  if (!path) return nullptr;
  return open_(path, index, "", kNormal);
}

std::shared_ptr<SkTypeface> SkTypeface::CreateFromName(const char* familyName, Style style) {
  const char* name = familyName && *familyName ? familyName : "sans";
  style = Style(style & 3);
  auto key = std::make_pair(std::string(name), int(style));
  {
    std::lock_guard<std::mutex> hold(name_cache_mutex());
    const auto found = name_cache().find(key);
    if (found != name_cache().end()) return found->second;
  }
  auto typeface = match_(name, style);
  std::lock_guard<std::mutex> hold(name_cache_mutex());
  return name_cache().emplace(std::move(key), std::move(typeface)).first->second;
}

std::shared_ptr<SkTypeface> SkTypeface::match_(const char* name, Style style) {
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return nullptr;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name));
  FcPatternAddInteger(pattern, FC_WEIGHT, (style & kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, (style & kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return nullptr;

  std::shared_ptr<SkTypeface> typeface;
  FcChar8* file = nullptr;
  int index = 0;
  FcChar8* matched_family = nullptr;
  bool family_ok = is_generic_family(name);
  // A font may carry its family in several names (languages); any may match.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &matched_family) == FcResultMatch; ++i)
    if (strcasecmp(reinterpret_cast<const char*>(matched_family), name) == 0) family_ok = true;
  FcPatternGetString(match, FC_FAMILY, 0, &matched_family);
  if (family_ok && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    typeface = open_(reinterpret_cast<const char*>(file), index,
                     matched_family ? reinterpret_cast<const char*>(matched_family) : "", style);
  }
  FcPatternDestroy(match);
  return typeface;
}

std::unique_ptr<SkAdvancedTypefaceMetrics> SkTypeface::getAdvancedTypefaceMetrics(int) const {
  auto m = std::make_unique<SkAdvancedTypefaceMetrics>();
  m->fFontName = family_;
  m->fEmSize = units_per_em_;
  return m;
}

namespace {

SkGlyphID glyph_of(FT_Face face, SkUnichar code_point) {
  const FT_UInt g = code_point < 0 ? 0 : FT_Get_Char_Index(face, FT_ULong(code_point));
  return g > 0xFFFF ? 0 : SkGlyphID(g);
}

// The glyph of a code point from the face's cache, read and cached on a miss
// (values outside Unicode are read each time).
// Requires: the typeface's mutex held.
SkGlyphID cached_glyph(FT_Face face, std::vector<std::unique_ptr<std::array<std::int32_t, 256>>>& pages,
                       SkUnichar code_point) {
  if (code_point < 0 || code_point >= 0x110000) return glyph_of(face, code_point);
  std::unique_ptr<std::array<std::int32_t, 256>>& page = pages[std::size_t(code_point) >> 8];
  if (!page) {
    page = std::make_unique<std::array<std::int32_t, 256>>();
    page->fill(-1);
  }
  std::int32_t& cached = (*page)[std::size_t(code_point) & 0xFF];
  if (cached < 0) cached = glyph_of(face, code_point);
  return SkGlyphID(cached);
}

}  // namespace

SkGlyphID SkTypeface::glyph_for(SkUnichar code_point) const {
  SkGlyphID glyph = 0;
  glyphs_for(&code_point, 1, &glyph);
  return glyph;
}

void SkTypeface::glyphs_for(const SkUnichar code_points[], int count, SkGlyphID glyphs[]) const {
  std::lock_guard<std::mutex> hold(impl_->mutex);
  for (int i = 0; i < count; ++i) glyphs[i] = cached_glyph(impl_->face, impl_->glyph_pages, code_points[i]);
}

SkUnichar SkTypeface::unichar_for(SkGlyphID glyph) const {
  SkUnichar code_point = 0;
  unichars_for(&glyph, 1, &code_point);
  return code_point;
}

void SkTypeface::unichars_for(const SkGlyphID glyphs[], int count, SkUnichar code_points[]) const {
  std::lock_guard<std::mutex> hold(impl_->mutex);
  std::vector<SkUnichar>& table = impl_->code_points;
  if (!impl_->code_points_built) {
    // Ascending code points: the lowest one of a glyph is kept.
    table.assign(std::size_t(std::max(glyph_count_, 0)), -1);
    FT_UInt g = 0;
    for (FT_ULong c = FT_Get_First_Char(impl_->face, &g); g != 0; c = FT_Get_Next_Char(impl_->face, c, &g))
      if (g < table.size() && table[g] < 0) table[g] = SkUnichar(c);
    for (SkUnichar& c : table) c = std::max(c, 0);
    impl_->code_points_built = true;
  }
  for (int i = 0; i < count; ++i) code_points[i] = glyphs[i] < table.size() ? table[glyphs[i]] : 0;
}

int SkTypeface::advance_of(SkGlyphID glyph) const {
  int advance = 0;
  advances_of(&glyph, 1, &advance);
  return advance;
}

void SkTypeface::advances_of(const SkGlyphID glyphs[], int count, int advances[]) const {
  // Advances read before need no lock: text is mostly measured again. From
  // the first one not read yet on, the rest are read under the lock.
  int i = 0;
  for (; i < count; ++i) {
    const SkGlyphID glyph = glyphs[i];
    const int advance = glyph < glyph_count_ ? impl_->advances[glyph].load(std::memory_order_relaxed) : 0;
    if (advance < 0) break;
    advances[i] = advance;
  }
  if (i == count) return;
  std::lock_guard<std::mutex> hold(impl_->mutex);
  for (; i < count; ++i) {
    const SkGlyphID glyph = glyphs[i];
    if (glyph >= glyph_count_) {
      advances[i] = 0;
      continue;
    }
    std::atomic<int>& cached = impl_->advances[glyph];
    int advance = cached.load(std::memory_order_relaxed);
    if (advance < 0) {
      FT_Fixed read = 0;
      advance = FT_Get_Advance(impl_->face, glyph, FT_LOAD_NO_SCALE, &read) == 0 ? int(read) : 0;
      cached.store(advance, std::memory_order_relaxed);
    }
    advances[i] = advance;
  }
}
