/*
 * Turns strings into glyph quads laid out along a moving pen. Text without a line feed gets its
 * pen start here from the font's line width and height; text with line feeds is split and aligned
 * by Texture_font::measure_multi_line_text. Both paths end in add_line_glyphs_, which looks glyphs
 * up exactly as the font's measuring does, so a centred or right-aligned line shifts by the width
 * its glyphs will really take.
 */
#include "map_renderer/pipeline/text_sequence.h"

#include <vector>

#include "geometry/core/envelope_2d.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Text_sequence> Text_sequence::create(const std::shared_ptr<Texture_font>& font,
                                                     const Geometry::Point_2D& origin, double world_width,
                                                     const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                                     unsigned id, unsigned glyph_count) {
  return std::make_shared<Text_sequence>(Private_key(), font, origin, world_width, z, color, id, glyph_count);
}

// The font must not be null: its mosaic and name are read here. The mosaic is locked from a weak
// pointer, so the base gets null once the mosaic is gone.
Text_sequence::Text_sequence(Private_key key, const std::shared_ptr<Texture_font>& font,
                             const Geometry::Point_2D& origin, double world_width, const Z_order& z,
                             const Cim_rasterizer::Color_RGBA& color, unsigned id, unsigned glyph_count)
    : Point_sequence(key, font->mosaic.lock(), origin, world_width, z, color, id, glyph_count) {
  if (font->name == Textures_manager::s_default_texture_font_name) {
    m_flags |= flag_default_font_text;
  } else {
    // The bit is cleared as well as set, so the font's name alone decides it, whatever the base
    // constructor left in m_flags.
    m_flags &= ~flag_default_font_text;
  }
}

// The pen is a copy, so advancing it leaves the caller's point unchanged. It moves along the
// unturned line; position and angle go unchanged to every glyph.
void Text_sequence::add_line_glyphs_(const Texture_font& font, const Geometry::Point_2D& position,
                                     Geometry::Point_2D pen, const std::string& text,
                                     const Cim_rasterizer::Color_RGBA& color, double angle_degrees) {
  for (char byte : text) {
    // The cast makes codes the same whether plain char is signed or not: byte 0xC8 is looked up as
    // -56, which is below 32 and so gets no "?" in its place.
    auto glyph = font.character(static_cast<signed char>(byte), true);
    // A byte without a glyph leaves the pen where it is, just as measuring adds no width for it.
    if (!glyph) continue;
    add_glyph(glyph, position, pen, color, angle_degrees, zero_zero);
    pen.x += glyph->advance_x;
    pen.y += glyph->advance_y;
  }
}

void Text_sequence::add_single_line_text_string(const std::shared_ptr<Texture_font>& font,
                                                const Geometry::Point_2D& position, const Geometry::Point_2D& offset,
                                                const std::string& text, const Cim_rasterizer::Color_RGBA& color,
                                                Horizontal_alignment h, Vertical_alignment v, double angle_degrees) {
  if (text.empty()) return;
  double dx = 0;
  // The pen starts at the left end of the line, so centring moves it back by half the width: width
  // 30 and offset.x 4 give a start at 4 - 15 = -11.
  if (h == Horizontal_alignment::center) dx = font->measure_single_text_line_width(text) / 2.0;
  if (h == Horizontal_alignment::right) dx = font->measure_single_text_line_width(text);
  double dy = 0;
  // With font_height 16 and offset.y 0, centre puts the pen at -8 and top at -16.
  if (v == Vertical_alignment::center) dy = font->font_height / 2.0;
  if (v == Vertical_alignment::top || v == Vertical_alignment::baseline) dy = font->font_height;
  add_line_glyphs_(*font, position, Geometry::Point_2D(offset.x - dx, offset.y - dy), text, color, angle_degrees);
}

void Text_sequence::add_text_string(const std::shared_ptr<Texture_font>& font, const Geometry::Point_2D& position,
                                    const Geometry::Point_2D& offset, const std::string& text,
                                    const Cim_rasterizer::Color_RGBA& color, Horizontal_alignment h,
                                    Vertical_alignment v, double angle_degrees) {
  if (text.find('\n') == std::string::npos) {
    add_single_line_text_string(font, position, offset, text, color, h, v, angle_degrees);
    return;
  }
  std::vector<Texture_font::Line_info> lines;
  float max_width = 0, height = 0;
  Geometry::Envelope_2D box;
  // Each line comes back with its alignment already in x and y, so only the offset is added below.
  // The widest width, height and box are filled too but not needed for placing.
  font->measure_multi_line_text(text, h, v, lines, max_width, height, box);
  for (const auto& line : lines) {
    add_line_glyphs_(*font, position, Geometry::Point_2D(offset.x + line.x, offset.y + line.y), line.text, color,
                     angle_degrees);
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
