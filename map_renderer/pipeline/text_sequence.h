// Text_sequence: text drawn with a texture font, one glyph quad per
// character, in one or several lines; a point sequence otherwise. Built by
// one thread while private. Made only by create.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/model/text_info.h"
#include "map_renderer/pipeline/point_sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Texture_font;

class Text_sequence : public Point_sequence {
 public:
  using Horizontal_alignment = Cim_rasterizer::Text_info::Horizontal_alignment;
  using Vertical_alignment = Cim_rasterizer::Text_info::Vertical_alignment;

  // The font's mosaic (empty when gone); marked as built-in text when the
  // font is "Sys_default".
  static std::shared_ptr<Text_sequence> create(const std::shared_ptr<Texture_font>& font,
                                               const Geometry::Point_2D& origin, double world_width,
                                               const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                               unsigned id, unsigned glyph_count);
  Text_sequence(Private_key, const std::shared_ptr<Texture_font>& font, const Geometry::Point_2D& origin,
                double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                unsigned glyph_count);

  Sequence_type type() const override { return Sequence_type::text; }

  // Lays the text out around its anchor at position (map units) moved by
  // offset (pixels), turned about the anchor; line feeds start new lines.
  // Bytes without a glyph fall back to "?" (codes 32 and up) or are skipped.
  void add_text_string(const std::shared_ptr<Texture_font>& font, const Geometry::Point_2D& position,
                       const Geometry::Point_2D& offset, const std::string& text,
                       const Cim_rasterizer::Color_RGBA& color, Horizontal_alignment h, Vertical_alignment v,
                       double angle_degrees);
  // Marks the text as a graphic's own (flag_graphic_text), which the
  // graphic's text visibility shows and hides. Before the sequence is in a buffer.
  void mark_graphic_text() { m_flags |= flag_graphic_text; }
  void add_single_line_text_string(const std::shared_ptr<Texture_font>& font, const Geometry::Point_2D& position,
                                   const Geometry::Point_2D& offset, const std::string& text,
                                   const Cim_rasterizer::Color_RGBA& color, Horizontal_alignment h,
                                   Vertical_alignment v, double angle_degrees);

 private:
  // Places the bytes of one line from the pen on.
  void add_line_glyphs_(const Texture_font& font, const Geometry::Point_2D& position, Geometry::Point_2D pen,
                        const std::string& text, const Cim_rasterizer::Color_RGBA& color, double angle_degrees);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
