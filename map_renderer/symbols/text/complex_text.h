// Complex_text: text whose glyphs depend on context and direction (Arabic,
// Hebrew, Indic scripts…), shaped once into glyph runs, measured and drawn on
// a canvas. Immutable after create; shared by std::shared_ptr; a text may be
// drawn from any thread, one draw at a time per canvas.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_types.h"

class SkCanvas;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Complex_text {
 public:
  // The glyphs of one bidirectional run of one script run, in visual order.
  struct Glyph_run {
    float m_width = 0;                       // advance of the run, pixels
    float m_x = 0;                           // left edge within its line, pixels (0 for a line's first run)
    float m_y = 0;                           // from the top of the text box to the line's ascent, pixels
    std::vector<std::uint32_t> m_glyphs;     // as the layout engine returns them
    std::vector<std::uint16_t> m_glyph_ids;  // the same, low 16 bits, as the canvas draws them
  };

  // Shapes text (UTF-8; lines split at "\n", each trimmed of C-locale white
  // space) with the paint's typeface, size and alignment. Bytes that are not
  // well-formed UTF-8 shape as U+FFFD, one per byte. Returns null when ICU
  // cannot open its bidirectional analysis, no layout engine exists for a
  // run's script, or layout fails.
  static std::shared_ptr<Complex_text> create(const SkPaint& paint, const std::string& text);

  // Draws every glyph run with origin as the top-left corner of the text box.
  void draw(SkCanvas& canvas, const SkPoint& origin) const;

  // Advance of the widest line, pixels.
  float width() const { return m_width; }
  // (ascent − top) + lines · (descent − ascent + leading) + bottom − descent, pixels.
  float height() const { return m_height; }
  // The paint's descent (positive, below the baseline), pixels.
  float descent() const { return m_descent; }
  bool right_to_left() const { return m_right_to_left; }
  const std::string& text() const { return m_text; }
  const std::list<std::shared_ptr<Glyph_run>>& glyph_runs() const { return m_glyph_runs; }

 private:
  struct Maker;
  Complex_text();
  bool initialize_(const SkPaint& paint, const std::string& text);

  // Set once by initialize_.
  bool m_right_to_left;
  SkPaint m_paint;  // the caller's, with glyph-identifier encoding
  float m_width;
  float m_height;
  float m_descent;
  std::string m_text;
  std::list<std::shared_ptr<Glyph_run>> m_glyph_runs;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
