// LayoutEngine over HarfBuzz. A font instance that names one of our
// typefaces is shaped on the typeface's font file (OpenType tables and
// metrics read by HarfBuzz itself); any other is shaped on the tables it
// returns, with its own glyph mapping and advances.
#include "platform/text/layout_engine.h"

#include <hb.h>
#include <unicode/uscript.h>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include "platform/raster/sk_typeface.h"

namespace {

// HarfBuzz fonts of typefaces at the scale of their units per em, one per
// typeface for the process's life (typefaces live as long). Immutable, so
// engines on any thread share them and their glyph caches stay warm from one
// engine to the next.
hb_font_t* typeface_font(const SkTypeface& typeface) {
  // The thread's last typeface answers without the lock: texts come in runs
  // of one typeface.
  struct Last {
    std::uint32_t id = 0;
    hb_font_t* font = nullptr;
  };
  static thread_local Last last;
  if (last.font && last.id == typeface.uniqueID()) return last.font;
  static std::mutex mutex;
  // Never destroyed: the fonts stay valid for engines still shaping at exit.
  static auto* fonts = new std::map<std::uint32_t, hb_font_t*>();
  std::lock_guard<std::mutex> hold(mutex);
  hb_font_t*& font = (*fonts)[typeface.uniqueID()];
  if (!font) {
    hb_blob_t* blob = hb_blob_create_from_file(typeface.file_path().c_str());
    hb_face_t* face = hb_face_create(blob, unsigned(typeface.face_index()));
    hb_blob_destroy(blob);
    hb_face_make_immutable(face);
    font = hb_font_create(face);
    hb_face_destroy(face);
    const int upem = int(hb_face_get_upem(hb_font_get_face(font)));
    hb_font_set_scale(font, upem, upem);
    hb_font_make_immutable(font);
  }
  last = {typeface.uniqueID(), font};
  return font;
}

// The calling thread's shaping buffer, cleared before each use: a layout
// allocates nothing once the buffer has grown to the longest run.
hb_buffer_t* thread_buffer() {
  struct Holder {
    hb_buffer_t* buffer = hb_buffer_create();
    ~Holder() { hb_buffer_destroy(buffer); }
  };
  static thread_local Holder holder;
  hb_buffer_clear_contents(holder.buffer);
  return holder.buffer;
}

hb_blob_t* instance_table(hb_face_t*, hb_tag_t tag, void* user_data) {
  const auto* font = static_cast<const LEFontInstance*>(user_data);
  std::size_t length = 0;
  const void* table = font->getFontTable(LETag(tag), length);
  if (!table || length == 0) return hb_blob_get_empty();
  return hb_blob_create(static_cast<const char*>(table), unsigned(length), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
}

hb_bool_t instance_glyph(hb_font_t*, void* font_data, hb_codepoint_t unicode, hb_codepoint_t* glyph, void*) {
  const auto* font = static_cast<const LEFontInstance*>(font_data);
  *glyph = LE_GET_GLYPH(font->mapCharToGlyph(unicode));
  return *glyph != 0;
}

// In font units: the font's scale is its units per em.
hb_position_t instance_advance(hb_font_t*, void* font_data, hb_codepoint_t glyph, void*) {
  const auto* font = static_cast<const LEFontInstance*>(font_data);
  LEPoint advance;
  font->getGlyphAdvance(glyph, advance);
  const float ppem = font->getXPixelsPerEm();
  return ppem > 0 ? hb_position_t(std::lround(advance.fX * float(font->getUnitsPerEM()) / ppem)) : 0;
}

hb_font_funcs_t* instance_funcs() {
  static hb_font_funcs_t* funcs = [] {
    hb_font_funcs_t* f = hb_font_funcs_create();
    hb_font_funcs_set_nominal_glyph_func(f, instance_glyph, nullptr, nullptr);
    hb_font_funcs_set_glyph_h_advance_func(f, instance_advance, nullptr, nullptr);
    hb_font_funcs_make_immutable(f);
    return f;
  }();
  return funcs;
}

}  // namespace

struct LayoutEngine::Impl {
  const LEFontInstance* font = nullptr;
  hb_font_t* hb_font = nullptr;
  hb_script_t script = HB_SCRIPT_INVALID;  // INVALID: HarfBuzz guesses (common and inherited runs)
  float x_scale = 0;                       // pixels per font unit
  float y_scale = 0;
  // The last layout.
  std::vector<LEGlyphID> glyphs;
  std::vector<le_int32> char_indices;
  std::vector<float> positions;

  ~Impl() { release_font(); }
  void release_font() {
    if (hb_font) hb_font_destroy(hb_font);
    hb_font = nullptr;
  }
};

// One engine state kept per thread between engines, its layout arrays
// keeping their room: an engine per script run then allocates only itself.
std::unique_ptr<LayoutEngine::Impl>& LayoutEngine::spare_impl_() {
  static thread_local std::unique_ptr<Impl> spare;
  return spare;
}

LayoutEngine::LayoutEngine(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LayoutEngine::~LayoutEngine() {
  std::unique_ptr<Impl>& spare = spare_impl_();
  if (!impl_ || spare) return;
  impl_->release_font();
  impl_->font = nullptr;
  impl_->script = HB_SCRIPT_INVALID;
  reset();
  spare = std::move(impl_);
}

LayoutEngine* LayoutEngine::layoutEngineFactory(const LEFontInstance* fontInstance, le_int32 scriptCode,
                                                le_int32 languageCode, LEErrorCode& success) {
  (void)languageCode;  // the shaper's default language serves every code
  if (LE_FAILURE(success)) return nullptr;
  const char* script_name = fontInstance ? uscript_getShortName(UScriptCode(scriptCode)) : nullptr;
  if (!fontInstance || scriptCode < 0 || !script_name || fontInstance->getUnitsPerEM() <= 0) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
  }
  std::unique_ptr<Impl>& spare = spare_impl_();
  std::unique_ptr<Impl> impl = spare ? std::move(spare) : std::make_unique<Impl>();
  impl->font = fontInstance;
  const hb_script_t script = hb_script_from_string(script_name, -1);
  if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
    impl->script = script;
  unsigned upem = 0;
  if (const SkTypeface* typeface = fontInstance->getTypeface()) {
    impl->hb_font = hb_font_reference(typeface_font(*typeface));
    upem = hb_face_get_upem(hb_font_get_face(impl->hb_font));
  } else {
    hb_face_t* face = hb_face_create_for_tables(instance_table, const_cast<LEFontInstance*>(fontInstance), nullptr);
    hb_face_set_upem(face, unsigned(fontInstance->getUnitsPerEM()));
    upem = unsigned(fontInstance->getUnitsPerEM());
    impl->hb_font = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_funcs(impl->hb_font, instance_funcs(), const_cast<LEFontInstance*>(fontInstance), nullptr);
    hb_font_set_scale(impl->hb_font, int(upem), int(upem));
  }
  if (!impl->hb_font || impl->hb_font == hb_font_get_empty() || upem == 0) {
    impl->hb_font = nullptr;
    success = LE_MEMORY_ALLOCATION_ERROR;
    return nullptr;
  }
  impl->x_scale = fontInstance->getXPixelsPerEm() / float(upem);
  impl->y_scale = fontInstance->getYPixelsPerEm() / float(upem);
  return new LayoutEngine(std::move(impl));
}

void LayoutEngine::reset() {
  impl_->glyphs.clear();
  impl_->char_indices.clear();
  impl_->positions.clear();
}

le_int32 LayoutEngine::layoutChars(const LEUnicode chars[], le_int32 offset, le_int32 count, le_int32 max,
                                   le_bool rightToLeft, float x, float y, LEErrorCode& success) {
  if (LE_FAILURE(success)) return 0;
  if (offset < 0 || count < 0 || max < 0 || std::int64_t(offset) + count > max || (!chars && max > 0)) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return 0;
  }
  reset();
  hb_buffer_t* buffer = thread_buffer();
  if (!hb_buffer_allocation_successful(buffer)) {
    success = LE_MEMORY_ALLOCATION_ERROR;
    return 0;
  }
  hb_buffer_add_utf16(buffer, chars, max, unsigned(offset), count);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (impl_->script != HB_SCRIPT_INVALID) hb_buffer_set_script(buffer, impl_->script);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(impl_->hb_font, buffer, nullptr, 0);
  unsigned n = 0;
  const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
  const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
  impl_->glyphs.resize(n);
  impl_->char_indices.resize(n);
  impl_->positions.resize(2 * std::size_t(n) + 2);
  // Pen positions in double: long runs keep their sub-pixel widths.
  double pen_x = x, pen_y = y;
  for (unsigned i = 0; i < n; ++i) {
    impl_->glyphs[i] = info[i].codepoint;
    impl_->char_indices[i] = le_int32(info[i].cluster) - offset;
    impl_->positions[2 * i] = float(pen_x + pos[i].x_offset * double(impl_->x_scale));
    impl_->positions[2 * i + 1] = float(pen_y - pos[i].y_offset * double(impl_->y_scale));
    pen_x += pos[i].x_advance * double(impl_->x_scale);
    pen_y -= pos[i].y_advance * double(impl_->y_scale);
  }
  impl_->positions[2 * std::size_t(n)] = float(pen_x);
  impl_->positions[2 * std::size_t(n) + 1] = float(pen_y);
  return le_int32(n);
}

le_int32 LayoutEngine::getGlyphCount() const { return le_int32(impl_->glyphs.size()); }

void LayoutEngine::getGlyphs(LEGlyphID glyphs[], LEErrorCode& success) const { getGlyphs(glyphs, 0, success); }

void LayoutEngine::getGlyphs(le_uint32 glyphs[], le_uint32 extraBits, LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (!glyphs) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  for (std::size_t i = 0; i < impl_->glyphs.size(); ++i) glyphs[i] = impl_->glyphs[i] | extraBits;
}

void LayoutEngine::getCharIndices(le_int32 charIndices[], LEErrorCode& success) const {
  getCharIndices(charIndices, 0, success);
}

void LayoutEngine::getCharIndices(le_int32 charIndices[], le_int32 indexBase, LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (!charIndices) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  for (std::size_t i = 0; i < impl_->char_indices.size(); ++i) charIndices[i] = impl_->char_indices[i] + indexBase;
}

void LayoutEngine::getGlyphPositions(float positions[], LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (!positions) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  if (impl_->positions.empty()) {
    positions[0] = positions[1] = 0;
    return;
  }
  for (std::size_t i = 0; i < impl_->positions.size(); ++i) positions[i] = impl_->positions[i];
}

void LayoutEngine::getGlyphPosition(le_int32 glyphIndex, float& x, float& y, LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (glyphIndex < 0 || glyphIndex > getGlyphCount() || impl_->positions.empty()) {
    success = LE_INDEX_OUT_OF_BOUNDS_ERROR;
    return;
  }
  x = impl_->positions[2 * std::size_t(glyphIndex)];
  y = impl_->positions[2 * std::size_t(glyphIndex) + 1];
}
