// Complex_text: lines, script runs (ScriptRun), bidirectional runs (Bi_di)
// and one layout engine per script run over a font instance of the paint
// (Layout_engine_font).
#include "map_renderer/symbols/text/complex_text.h"

#include <memory>

#include "common/string_utils.h"
#include "map_renderer/symbols/text/bi_di.h"
#include "map_renderer/symbols/text/layout_engine_font.h"
#include "map_renderer/symbols/text/script_run.h"
#include "platform/raster/sk_canvas.h"
#include "platform/text/layout_engine.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

constexpr unsigned short replacement_character = 0xFFFD;

// A line and the UTF-16 units of it and of one of its script runs.
struct Buffers {
  std::string line;
  std::vector<unsigned short> line_units;
  std::vector<unsigned short> run_units;
};

// What the C locale classes as space.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The UTF-16 units of a line: well-formed text through the foundation's
// conversion, which stops at the first byte that starts no well-formed
// character (or after a NUL); from there on every such byte is U+FFFD and the
// rest is read on. Reads nothing past the end of the line.
void to_utf16(const std::string& line, std::vector<unsigned short>& out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(line.data());
  for (std::size_t i = std::size_t(Common::String_utils::UTF8_to_UTF16(line, out)); i < line.size();) {
    unsigned code = 0;
    const std::size_t left = line.size() - i;
    const unsigned length = Common::read_C32_from_UTF8(bytes + i, unsigned(left < 4 ? left : 4), code);
    if (length == 0) {
      out.push_back(replacement_character);
      ++i;
      continue;
    }
    i += length;
    Common::append_C32_to_UTF16(code, out);
  }
}

}  // namespace

Complex_text::Complex_text() : m_right_to_left(false), m_width(0), m_height(0), m_descent(0) {}

// Lets make_shared reach the private constructor: the text and its count
// then share one allocation.
struct Complex_text::Maker : Complex_text {};

std::shared_ptr<Complex_text> Complex_text::create(const SkPaint& paint, const std::string& text) {
  std::shared_ptr<Complex_text> complex_text = std::make_shared<Maker>();
  if (!complex_text->initialize_(paint, text)) return nullptr;
  return complex_text;
}

bool Complex_text::initialize_(const SkPaint& paint, const std::string& text) {
  m_text = text;
  m_paint = paint;
  m_paint.setTextEncoding(SkPaint::kGlyphID_TextEncoding);
  SkPaint::FontMetrics metrics;
  m_paint.getFontMetrics(&metrics);
  m_descent = metrics.fDescent;

  Bi_di bidi;
  if (!bidi.is_open()) return false;
  // One font instance serves every script run in turn: initialize_ sets it
  // up afresh for each.
  Layout_engine_font font;

  float y = metrics.fAscent - metrics.fTop;
  // The thread's working buffers keep their room from one text to the next.
  static thread_local Buffers buffers;
  std::string& line = buffers.line;
  std::vector<unsigned short>& line_units = buffers.line_units;
  std::vector<unsigned short>& run_units = buffers.run_units;
  std::size_t line_start = 0;
  for (;;) {
    std::size_t line_end = m_text.find('\n', line_start);
    const bool last_line = line_end == std::string::npos;
    if (last_line) line_end = m_text.size();
    std::size_t first = line_start, limit = line_end;
    while (first < limit && is_space(m_text[first])) ++first;
    while (limit > first && is_space(m_text[limit - 1])) --limit;
    if (first < limit) {
      if (first == 0 && limit == m_text.size()) {
        to_utf16(m_text, line_units);  // a text of one untrimmed line, most labels
      } else {
        line.assign(m_text, first, limit - first);  // reuses the buffer of the line before
        to_utf16(line, line_units);
      }
      float x = 0;
      ScriptRun script_run(line_units.data(), 0, int(line_units.size()));
      while (script_run.next()) {
        run_units.assign(line_units.begin() + script_run.run_start(), line_units.begin() + script_run.run_end());
        if (!font.initialize_(m_paint, run_units)) continue;
        LEErrorCode status = LE_NO_ERROR;
        std::unique_ptr<LayoutEngine> engine(
            LayoutEngine::layoutEngineFactory(&font, script_run.run_script(), 0, status));
        if (!engine) return false;
        if (!bidi.set_text(run_units)) return false;
        for (const Bi_di::Run& run : bidi.runs()) {
          const bool rtl = run.direction == Bi_di::right_to_left;
          if (rtl) m_right_to_left = true;
          const le_int32 count =
              engine->layoutChars(run_units.data() + run.logical_start, 0, run.length, run.length, rtl, 0, 0, status);
          if (count <= 0 || LE_FAILURE(status)) continue;
          auto glyph_run = std::make_shared<Glyph_run>();
          glyph_run->m_x = x;
          glyph_run->m_y = y;
          glyph_run->m_glyphs.assign(std::size_t(count), 0);
          engine->getGlyphs(glyph_run->m_glyphs.data(), status);
          if (LE_FAILURE(status)) continue;
          // The low 16 bits of each glyph (LE_GET_GLYPH), in one allocation.
          glyph_run->m_glyph_ids.assign(glyph_run->m_glyphs.begin(), glyph_run->m_glyphs.end());
          glyph_run->m_width =
              m_paint.measureText(glyph_run->m_glyph_ids.data(), glyph_run->m_glyph_ids.size() * sizeof(std::uint16_t));
          x += glyph_run->m_width;
          m_glyph_runs.push_back(std::move(glyph_run));
        }
        engine.reset();
        if (LE_FAILURE(status)) return false;
      }
      if (x > m_width) m_width = x;
    }
    y += metrics.fDescent - metrics.fAscent + metrics.fLeading;
    if (last_line) break;
    line_start = line_end + 1;
  }
  m_height = y + metrics.fBottom - metrics.fDescent;
  return true;
}

void Complex_text::draw(SkCanvas& canvas, const SkPoint& origin) const {
  SkPaint::FontMetrics metrics;
  m_paint.getFontMetrics(&metrics);
  const SkPaint::Align align = m_paint.getTextAlign();
  std::vector<std::uint16_t> truncated;
  for (const std::shared_ptr<Glyph_run>& run : m_glyph_runs) {
    float x = origin.fX + run->m_x;
    if (align == SkPaint::kCenter_Align)
      x += run->m_width / 2;
    else if (align == SkPaint::kRight_Align)
      x += run->m_width;
    const float y = origin.fY + run->m_y - metrics.fAscent;
    // Runs are filled when made; one left empty is drawn from its glyphs
    // without writing to the shared text.
    const std::vector<std::uint16_t>* ids = &run->m_glyph_ids;
    if (ids->empty()) {
      truncated.clear();
      for (std::uint32_t glyph : run->m_glyphs) truncated.push_back(LE_GET_GLYPH(glyph));
      ids = &truncated;
    }
    canvas.drawText(ids->data(), ids->size() * sizeof(std::uint16_t), x, y, m_paint);
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
