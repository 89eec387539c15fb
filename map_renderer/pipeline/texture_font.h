// Texture_font: a bitmap font whose characters are glyphs of a texture
// mosaic, with the text measuring that text sequences lay out with. Owned by
// std::shared_ptr; it refers to its mosaic weakly. Complete once read; later
// only remove_character changes it (under the textures manager's lock).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/model/text_info.h"

namespace Kaldo_pelltide {
namespace Geometry {
struct Envelope_2D;
}
namespace Map_renderer {

class Texture_glyph;
class Texture_mosaic;

class Texture_font {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Texture_font>;
  using Horizontal_alignment = Cim_rasterizer::Text_info::Horizontal_alignment;
  using Vertical_alignment = Cim_rasterizer::Text_info::Vertical_alignment;

  // One laid-out line: its text, pen start (x, y) and width truncated.
  struct Line_info {
    std::string text;
    double x;
    double y;
    std::int32_t width;
  };

  // "?": stands in for a missing character of code 32 or more.
  static constexpr int s_default_character_code = 63;

  static sptr create(const std::string& name);

  // "texturefont": the scheme of the names under which fonts are requested.
  static const std::string s_texture_font_uri_scheme;
  // family "_" size "_" style flags, the size as a stream writes a double
  // (sans, 12, bold | italic gives "sans_12_3"). text_info is not read.
  static std::string texture_font_name(const Cim_rasterizer::Font_info& font_info,
                                       const Cim_rasterizer::Text_info& text_info);
  // The scheme, ": " and a JSON object: "texture_font_name", "family" (when
  // not empty), "size" (when not NaN), "style", "weight", "decoration".
  static std::string texture_font_uri(const Cim_rasterizer::Font_info& font_info,
                                      const Cim_rasterizer::Text_info& text_info);
  Texture_font(Private_key, const std::string& name);

  // The glyph of that code; a miss with fallback and code >= 32 gives the
  // glyph of "?" (no further fallback); else null.
  std::shared_ptr<Texture_glyph> character(int code, bool fallback) const;
  // Removes the first character whose glyph has that name.
  void remove_character(const std::string& name);
  void remove_character(const std::shared_ptr<Texture_glyph>& glyph);
  // Sum of the advances of the bytes read as signed codes (with fallback).
  float measure_single_text_line_width(const std::string& text) const;
  // The box of one line around the anchor.
  Geometry::Envelope_2D measure_single_line_text_box(const std::string& text, Horizontal_alignment h,
                                                     Vertical_alignment v) const;
  // Lays out a text split at line feeds: the lines with their pen starts, the
  // widest line, the block height and the block's box.
  void measure_multi_line_text(const std::string& text, Horizontal_alignment h, Vertical_alignment v,
                               std::vector<Line_info>& lines, float& max_width, float& height,
                               Geometry::Envelope_2D& box) const;

  // Metrics in pixels; 0 until read.
  float font_height = 0, font_top = 0, font_ascent = 0, font_descent = 0, font_bottom = 0, font_leading = 0;
  std::string name;
  std::map<std::int32_t, std::shared_ptr<Texture_glyph>> characters;
  std::weak_ptr<Texture_mosaic> mosaic;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
