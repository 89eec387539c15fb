/*
 * Looks up glyphs by character code, measures and lays out text with their advances, and builds
 * the names under which fonts are requested. All widths come from measure_single_text_line_width,
 * so the one-line box and the multi-line layout agree on the fallback glyph and on skipped bytes.
 * Layout coordinates have y pointing up with the anchor at the origin; further lines go to smaller
 * y.
 */
#include "map_renderer/pipeline/texture_font.h"

#include <cmath>
#include <sstream>

#include "common/json_writer.h"
#include "geometry/core/envelope_2d.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Texture_font::Texture_font(Private_key, const std::string& font_name) : name(font_name) {}

Texture_font::sptr Texture_font::create(const std::string& name) {
  return std::make_shared<Texture_font>(Private_key(), name);
}

// The second lookup passes fallback as false, so a font without "?" ends in null instead of
// recursing forever. Codes below 32, negative ones included, get no replacement: a missing tab
// gives null.
std::shared_ptr<Texture_glyph> Texture_font::character(int code, bool fallback) const {
  auto found = characters.find(code);
  if (found != characters.end()) return found->second;
  if (fallback && code >= 32) return character(s_default_character_code, false);
  return nullptr;
}

// The map is keyed by code, so finding a name takes a walk in ascending code order; null glyphs
// are passed over.
void Texture_font::remove_character(const std::string& glyph_name) {
  for (auto it = characters.begin(); it != characters.end(); ++it) {
    if (it->second && it->second->name == glyph_name) {
      characters.erase(it);
      // Erasing invalidates the iterator, so the loop must end here.
      return;
    }
  }
}

// Matches by name, not by identity, and the glyph must not be null.
void Texture_font::remove_character(const std::shared_ptr<Texture_glyph>& glyph) { remove_character(glyph->name); }

float Texture_font::measure_single_text_line_width(const std::string& text) const {
  float width = 0;
  for (char byte : text) {
    auto glyph = character(static_cast<signed char>(byte), true);
    if (glyph) width += glyph->advance_x;
  }
  return width;
}

// Starts from a box with its lower left corner on the anchor and shifts it. Width 40 and height
// 16, centred and top-aligned, give x from -20 to 20 and y from -16 to 0.
Geometry::Envelope_2D Texture_font::measure_single_line_text_box(const std::string& text, Horizontal_alignment h,
                                                                 Vertical_alignment v) const {
  const double w = measure_single_text_line_width(text), t = font_height;
  Geometry::Envelope_2D box(0, 0, w, t);
  double dx = 0, dy = 0;
  if (h == Horizontal_alignment::center || h == Horizontal_alignment::justify) dx = -w / 2;
  if (h == Horizontal_alignment::right) dx = -w;
  if (v == Vertical_alignment::center) dy = -t / 2;
  if (v == Vertical_alignment::top) dy = -t;
  if (!box.is_empty()) box.set_coords(box.xmin + dx, box.ymin + dy, box.xmax + dx, box.ymax + dy);
  return box;
}

// Works in two passes: the first splits the text and stacks the lines downwards, the second shifts
// them once the block height is known. The outputs are reset first, so empty text leaves no lines,
// zero sizes and an empty box.
void Texture_font::measure_multi_line_text(const std::string& text, Horizontal_alignment h, Vertical_alignment v,
                                           std::vector<Line_info>& lines, float& max_width, float& height,
                                           Geometry::Envelope_2D& box) const {
  lines.clear();
  max_width = 0;
  height = 0;
  box.set_empty();
  if (text.empty()) return;
  // Descent is subtracted, so a font that stores it as a negative number gets a larger step:
  // ascent 12, descent -3 and leading 1 give 16.
  const float step = font_ascent - font_descent + font_leading;
  double y = -font_top;
  std::size_t start = 0;
  // The piece after the last feed is kept even when empty, so "a\n" makes two lines. At least one
  // line is always pushed, which keeps lines.size() - 1 below from wrapping.
  for (;;) {
    const std::size_t feed = text.find('\n', start);
    const std::string line = text.substr(start, feed == std::string::npos ? std::string::npos : feed - start);
    const float width = measure_single_text_line_width(line);
    if (width > max_width) max_width = width;
    lines.push_back(Line_info{line, 0.0, y, std::int32_t(width)});
    y -= step;
    if (feed == std::string::npos) break;
    start = feed + 1;
  }
  // With step 16, top 13 and bottom -4, two lines have pens at -13 and -29 and a height of 16 + 13
  // + 4 = 33.
  height = float(lines.size() - 1) * step + font_top - font_bottom;
  double factor = 0;
  if (h == Horizontal_alignment::center || h == Horizontal_alignment::justify) factor = 0.5;
  if (h == Horizontal_alignment::right) factor = 1;
  double dy = 0;
  if (v == Vertical_alignment::bottom) dy = height;
  // In that example centring adds 16.5, which moves the pens to 3.5 and -12.5 and makes the box
  // run from -16.5 to 16.5.
  if (v == Vertical_alignment::center) dy = height / 2.0;
  for (Line_info& line : lines) {
    // Each line shifts by its own truncated width, while the box below uses the untruncated widest
    // one, so the two can differ by less than a pixel.
    const double shift = line.width * factor;
    if (dy <= 0 && shift <= 0) continue;
    line.x -= shift;
    line.y += dy;
  }
  box.set_coords(-factor * max_width, dy - height, max_width - factor * max_width, dy);
}

const std::string Texture_font::s_texture_font_uri_scheme = "texturefont";

std::string Texture_font::texture_font_name(const Cim_rasterizer::Font_info& font_info,
                                            const Cim_rasterizer::Text_info&) {
  std::ostringstream name;
  name << font_info.family << '_' << static_cast<double>(font_info.size) << '_' << font_info.style_flags;
  return name.str();
}

std::string Texture_font::texture_font_uri(const Cim_rasterizer::Font_info& font_info,
                                           const Cim_rasterizer::Text_info& text_info) {
  using Flags = Cim_rasterizer::Font_info;
  const unsigned flags = font_info.style_flags;
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("texture_font_name");
  writer.add_string(texture_font_name(font_info, text_info));
  if (!font_info.family.empty()) {
    writer.add_field_name("family");
    writer.add_string(font_info.family);
  }
  // JSON has no number for NaN, so an unset size is left out.
  if (!std::isnan(font_info.size)) {
    writer.add_field_name("size");
    writer.add_double(font_info.size);
  }
  writer.add_field_name("style");
  writer.add_string((flags & Flags::k_italic) != 0 ? "italic" : "normal");
  writer.add_field_name("weight");
  writer.add_string((flags & Flags::k_bold) != 0 ? "bold" : "normal");
  writer.add_field_name("decoration");
  // Only one decoration is written; underline wins when both flags are set.
  writer.add_string((flags & Flags::k_underline) != 0        ? "underline"
                    : (flags & Flags::k_strikethrough) != 0 ? "line-through"
                                                            : "none");
  writer.end_object();
  return s_texture_font_uri_scheme + ": " + writer.get_JSON_string();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
