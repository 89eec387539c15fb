// LayoutEngine over HarfBuzz. A font instance that names one of our
// typefaces is shaped on the typeface's font file (OpenType tables and
// metrics read by HarfBuzz itself); any other is shaped on the tables it
// returns, with its own glyph mapping and advances.
#include "platform/text/layout_engine.h"

#include <hb.h>
#include <unicode/uscript.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/raster/sk_typeface.h"

namespace {

// HarfBuzz fonts of typefaces at the scale of their units per em, one per
// typeface for the process's life (typefaces live as long), so engines hold
// them without a reference. Immutable, so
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

// HarfBuzz's script of an ICU script code (through its short name), or
// HB_SCRIPT_INVALID for a code ICU does not know. Remembered per code: a
// script's name does not change while the process runs.
hb_script_t hb_script_of(le_int32 script_code) {
  auto from_name = [](le_int32 code) {
    const char* name = code < 0 ? nullptr : uscript_getShortName(UScriptCode(code));
    return name ? hb_script_from_string(name, -1) : HB_SCRIPT_INVALID;
  };
  if (script_code < 0 || script_code >= USCRIPT_CODE_LIMIT) return from_name(script_code);
  // 0: not asked yet (no script's tag is 0). Any thread may fill an entry;
  // all write the same value.
  static std::atomic<std::uint32_t> known[USCRIPT_CODE_LIMIT];
  std::atomic<std::uint32_t>& entry = known[script_code];
  std::uint32_t tag = entry.load(std::memory_order_relaxed);
  if (tag == 0) {
    tag = std::uint32_t(from_name(script_code));
    entry.store(tag, std::memory_order_relaxed);
  }
  return hb_script_t(tag);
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
  bool owns_font = false;  // false for a typeface's font, which lives as long as the process
  hb_script_t script = HB_SCRIPT_INVALID;  // INVALID: HarfBuzz guesses (common and inherited runs)
  float x_scale = 0;                       // pixels per font unit
  float y_scale = 0;
  // The last layout stays in the shaping buffer, read out only when asked:
  // its glyphs, their clusters and positions.
  hb_buffer_t* buffer = hb_buffer_create();
  bool laid_out = false;
  unsigned count = 0;
  le_int32 offset = 0;
  float start_x = 0, start_y = 0;
  // Pen positions, x and y per glyph and after the last, made on first ask.
  std::vector<float> positions;
  bool positions_made = false;

  ~Impl() {
    release_font();
    hb_buffer_destroy(buffer);
  }
  void release_font() {
    if (hb_font && owns_font) hb_font_destroy(hb_font);
    hb_font = nullptr;
    owns_font = false;
  }
  const hb_glyph_info_t* infos() const { return hb_buffer_get_glyph_infos(buffer, nullptr); }
  const std::vector<float>& pen_positions() {
    if (positions_made) return positions;
    positions_made = true;
    positions.resize(2 * std::size_t(count) + 2);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, nullptr);
    // In double: long runs keep their sub-pixel widths.
    double pen_x = start_x, pen_y = start_y;
    for (unsigned i = 0; i < count; ++i) {
      positions[2 * i] = float(pen_x + pos[i].x_offset * double(x_scale));
      positions[2 * i + 1] = float(pen_y - pos[i].y_offset * double(y_scale));
      pen_x += pos[i].x_advance * double(x_scale);
      pen_y -= pos[i].y_advance * double(y_scale);
    }
    positions[2 * std::size_t(count)] = float(pen_x);
    positions[2 * std::size_t(count) + 1] = float(pen_y);
    return positions;
  }
};

// One engine state kept per thread between engines, its shaping buffer and
// arrays keeping their room: an engine per script run then allocates only
// itself.
std::unique_ptr<LayoutEngine::Impl>& LayoutEngine::spare_impl_() {
  static thread_local std::unique_ptr<Impl> spare;
  return spare;
}

namespace {

struct Spare_block {
  void* block = nullptr;
  ~Spare_block() { ::operator delete(block); }
};
thread_local Spare_block spare_block;

}  // namespace

void* LayoutEngine::operator new(std::size_t size) {
  if (size == sizeof(LayoutEngine) && spare_block.block) {
    void* block = spare_block.block;
    spare_block.block = nullptr;
    return block;
  }
  return ::operator new(size);
}

void LayoutEngine::operator delete(void* block, std::size_t size) {
  if (block && size == sizeof(LayoutEngine) && !spare_block.block) {
    spare_block.block = block;
    return;
  }
  ::operator delete(block);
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
  const hb_script_t script = fontInstance ? hb_script_of(scriptCode) : HB_SCRIPT_INVALID;
  if (!fontInstance || script == HB_SCRIPT_INVALID || fontInstance->getUnitsPerEM() <= 0) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return nullptr;
  }
  std::unique_ptr<Impl>& spare = spare_impl_();
  std::unique_ptr<Impl> impl = spare ? std::move(spare) : std::make_unique<Impl>();
  impl->font = fontInstance;
  if (script != HB_SCRIPT_COMMON && script != HB_SCRIPT_INHERITED && script != HB_SCRIPT_UNKNOWN)
    impl->script = script;
  unsigned upem = 0;
  if (const SkTypeface* typeface = fontInstance->getTypeface()) {
    impl->hb_font = typeface_font(*typeface);
    upem = hb_face_get_upem(hb_font_get_face(impl->hb_font));
  } else {
    hb_face_t* face = hb_face_create_for_tables(instance_table, const_cast<LEFontInstance*>(fontInstance), nullptr);
    hb_face_set_upem(face, unsigned(fontInstance->getUnitsPerEM()));
    upem = unsigned(fontInstance->getUnitsPerEM());
    impl->hb_font = hb_font_create(face);
    impl->owns_font = true;
    hb_face_destroy(face);
    hb_font_set_funcs(impl->hb_font, instance_funcs(), const_cast<LEFontInstance*>(fontInstance), nullptr);
    hb_font_set_scale(impl->hb_font, int(upem), int(upem));
  }
  if (!impl->hb_font || impl->hb_font == hb_font_get_empty() || upem == 0) {
    impl->release_font();
    success = LE_MEMORY_ALLOCATION_ERROR;
    return nullptr;
  }
  impl->x_scale = fontInstance->getXPixelsPerEm() / float(upem);
  impl->y_scale = fontInstance->getYPixelsPerEm() / float(upem);
  return new LayoutEngine(std::move(impl));
}

void LayoutEngine::reset() {
  impl_->laid_out = false;
  impl_->count = 0;
  impl_->positions.clear();
  impl_->positions_made = false;
}

le_int32 LayoutEngine::layoutChars(const LEUnicode chars[], le_int32 offset, le_int32 count, le_int32 max,
                                   le_bool rightToLeft, float x, float y, LEErrorCode& success) {
  if (LE_FAILURE(success)) return 0;
  if (offset < 0 || count < 0 || max < 0 || std::int64_t(offset) + count > max || (!chars && max > 0)) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return 0;
  }
  reset();
  hb_buffer_t* buffer = impl_->buffer;
  hb_buffer_clear_contents(buffer);
  if (!hb_buffer_allocation_successful(buffer)) {
    success = LE_MEMORY_ALLOCATION_ERROR;
    return 0;
  }
  hb_buffer_add_utf16(buffer, chars, max, unsigned(offset), count);
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  if (impl_->script != HB_SCRIPT_INVALID) hb_buffer_set_script(buffer, impl_->script);
  hb_buffer_guess_segment_properties(buffer);
  hb_shape(impl_->hb_font, buffer, nullptr, 0);
  impl_->laid_out = true;
  impl_->count = hb_buffer_get_length(buffer);
  impl_->offset = offset;
  impl_->start_x = x;
  impl_->start_y = y;
  return le_int32(impl_->count);
}

le_int32 LayoutEngine::getGlyphCount() const { return le_int32(impl_->count); }

void LayoutEngine::getGlyphs(LEGlyphID glyphs[], LEErrorCode& success) const { getGlyphs(glyphs, 0, success); }

void LayoutEngine::getGlyphs(le_uint32 glyphs[], le_uint32 extraBits, LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (!glyphs) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  const hb_glyph_info_t* info = impl_->infos();
  for (unsigned i = 0; i < impl_->count; ++i) glyphs[i] = info[i].codepoint | extraBits;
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
  const hb_glyph_info_t* info = impl_->infos();
  for (unsigned i = 0; i < impl_->count; ++i)
    charIndices[i] = le_int32(info[i].cluster) - impl_->offset + indexBase;
}

void LayoutEngine::getGlyphPositions(float positions[], LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (!positions) {
    success = LE_ILLEGAL_ARGUMENT_ERROR;
    return;
  }
  if (!impl_->laid_out) {
    positions[0] = positions[1] = 0;
    return;
  }
  const std::vector<float>& pen = impl_->pen_positions();
  for (std::size_t i = 0; i < pen.size(); ++i) positions[i] = pen[i];
}

void LayoutEngine::getGlyphPosition(le_int32 glyphIndex, float& x, float& y, LEErrorCode& success) const {
  if (LE_FAILURE(success)) return;
  if (glyphIndex < 0 || glyphIndex > getGlyphCount() || !impl_->laid_out) {
    success = LE_INDEX_OUT_OF_BOUNDS_ERROR;
    return;
  }
  const std::vector<float>& pen = impl_->pen_positions();
  x = pen[2 * std::size_t(glyphIndex)];
  y = pen[2 * std::size_t(glyphIndex) + 1];
}
