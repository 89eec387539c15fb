/*
 * Turns simple symbol styles into CIM layers: a style selects a ring, dash template or hatch tile,
 * which is wrapped in layer objects and appended to a symbol. The pieces nest: a vector marker
 * holds a symbol of its own, filled and outlined through the same add_fill_layer and
 * add_stroke_layer that callers use, and a hatch fill repeats a stroked marker. Fills are added
 * before outlines so that the outline lies on top. No state is kept between calls.
 */
#include "map_renderer/symbols/simple_symbol_layers.h"

#include <cmath>
#include <utility>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/text_layer.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Cim_rasterizer::Color_RGBA;

constexpr int k_dashes_effect = 14;
enum Dash_property { dash_template = 0, line_dash_ending = 1, offset_along_line = 2, custom_ending_offset = 3 };
constexpr int k_half_pattern = 1;
constexpr int kSimple_symbol_layers_point_text_placement = 200;
// A dash this short, drawn with a round cap, shows as a dot of the line's width.
constexpr double k_dot = 0.01;
// Half of the hatch tile, whose centre is the origin. The corner pieces in hatch_paths_of_ are
// plain numbers, this value plus and minus 0.5, and have to change along with it.
constexpr double k_hatch_half_tile = 3.75;

// Lengths alternate between drawn and blank and scale with the line width w. At w = 3 dash_dot
// gives 6, 6, 0.01, 5.99: the dot takes its tiny length out of the blank after it, so the pair
// still adds up to 2w. Round caps add half a width at both ends, so a dash then shows 3w long with
// a gap of w.
std::vector<double> dash_template_of_(Simple_line_symbol_style style, double w) {
  switch (style) {
    case Simple_line_symbol_style::dash:
      return {2 * w, 2 * w};
    case Simple_line_symbol_style::dash_dot:
      return {2 * w, 2 * w, k_dot, 2 * w - k_dot};
    case Simple_line_symbol_style::dash_dot_dot:
      return {2 * w, 2 * w, k_dot, 2 * w - k_dot, k_dot, 2 * w - k_dot};
    case Simple_line_symbol_style::dot:
      return {k_dot, 2 * w - k_dot};
    // Solid lines end here too; the empty template makes add_stroke_layer leave out the dash
    // effect.
    default:
      return {};
  }
}

struct Tile_path {
  double x0, y0, x1, y1;
};

// The paths of a hatch tile; the short paths of the single diagonals lie on
// the neighbouring diagonals so that tiles join without gaps at the corners.
std::vector<Tile_path> hatch_paths_of_(Simple_fill_symbol_style style) {
  constexpr double h = k_hatch_half_tile;
  switch (style) {
    // With y up the main line is y = x. The short ones lie on y = x + 7.5 and y = x - 7.5, the
    // same diagonal one tile away, and cross the top left and bottom right corners.
    case Simple_fill_symbol_style::backward_diagonal:
      return {{-h, -h, h, h}, {-4.25, 3.25, -3.25, 4.25}, {3.25, -4.25, 4.25, -3.25}};
    case Simple_fill_symbol_style::cross:
      return {{-h, 0, h, 0}, {0, -h, 0, h}};
    case Simple_fill_symbol_style::diagonal_cross:
      return {{-h, h, h, -h}, {-h, -h, h, h}};
    case Simple_fill_symbol_style::forward_diagonal:
      return {{-h, h, h, -h}, {-4.25, -3.25, -3.25, -4.25}, {3.25, 4.25, 4.25, 3.25}};
    case Simple_fill_symbol_style::horizontal:
      return {{-h, 0, h, 0}};
    case Simple_fill_symbol_style::vertical:
      return {{0, -h, 0, h}};
    default:
      return {};
  }
}

std::shared_ptr<Cim_rasterizer::Fill_layer> fill_layer_of_(std::shared_ptr<Cim_rasterizer::Pattern> pattern) {
  auto layer = std::make_shared<Cim_rasterizer::Fill_layer>();
  layer->set_pattern(std::move(pattern));
  return layer;
}

// The marker may be empty, as create_symbol_pms passes it when no picture could be made; the
// returned symbol pointer is set even then.
std::shared_ptr<Cim_rasterizer::Symbol> marker_symbol_of_(std::shared_ptr<Cim_rasterizer::Marker> marker) {
  auto layer = std::make_shared<Cim_rasterizer::Marker_layer>();
  layer->set_marker(std::move(marker));
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  symbol->add_layer(std::move(layer));
  return symbol;
}

// A circle's vertex count grows with the root of its size; beyond this many
// (a circle of about 1.7 million points) it stops, so that a size read from
// outside cannot make rings of millions of vertices (or, once the step
// vanishes, an infinite count).
constexpr double k_circle_max_vertices = 4096;

// Callers pass r = s / 2. Up to size 1 the ring has four vertices. Above it the acos argument lies
// between 0.5 and 1, so the step stays under a third of a turn and there are at least three.
std::vector<Geometry::Point_2D> circle_ring_(double s, double r) {
  double step = M_PI / 2;
  long n = 4;
  if (s > 1) {
    // The chord error of each step stays at a quarter point.
    step = 2 * std::acos(1 - 0.5 / s);
    // The step is not fitted to the rounded count; the closing edge takes up the difference. At s
    // = 8 the step is about 0.711 and the count 8.84, so n is 9 and the last edge spans about
    // 0.60.
    const double count = 2 * M_PI / step;
    if (count < k_circle_max_vertices) {
      n = std::lround(count);
    } else {
      n = static_cast<long>(k_circle_max_vertices);
      step = 2 * M_PI / k_circle_max_vertices;
    }
  }
  // The minus sign on the sine makes the ring run clockwise with y up, the direction of the fixed
  // shapes in marker_ring_ too.
  std::vector<Geometry::Point_2D> ring{{r, 0}};
  for (long i = 1; i < n; ++i)
    ring.push_back({r * std::cos(static_cast<double>(i) * step), -r * std::sin(static_cast<double>(i) * step)});
  return ring;
}

// The ring of a marker shape of size s; empty for an unknown style.
std::vector<Geometry::Point_2D> marker_ring_(Simple_marker_symbol_style style, double s) {
  const double r = 0.5 * s;
  switch (style) {
    case Simple_marker_symbol_style::circle:
      return circle_ring_(s, r);
    case Simple_marker_symbol_style::cross: {
      // Arms max(0.2 s, 1.5) points wide.
      const double a = 0.2 * s;
      // Half the arm's width: at s = 10 a is 2 and h is 1; at s = 5 a is only 1, so the minimum
      // applies and h is 0.75.
      const double h = a > 1.5 ? 0.5 * a : 0.75;
      return {{h, r}, {h, h}, {r, h}, {r, -h}, {h, -h}, {h, -r},
              {-h, -r}, {-h, -h}, {-r, -h}, {-r, h}, {-h, h}, {-h, r}};
    }
    case Simple_marker_symbol_style::diamond:
      return {{-r, 0}, {0, r}, {r, 0}, {0, -r}};
    case Simple_marker_symbol_style::square:
      return {{-r, -r}, {-r, r}, {r, r}, {r, -r}};
    case Simple_marker_symbol_style::x: {
      // Arms max(0.2 s, 1.5) points wide, measured across the diagonal arm.
      const double a = 0.2 * s;
      // A diagonal arm of width a cuts the axes at a / sqrt(2) from the centre, hence the factor;
      // the constant is the same for a = 1.5. At s = 10 h is 1.414, and the arm's end from (3.586,
      // 5) to (5, 3.586) is 2 long.
      const double h = a > 1.5 ? a * 0.7071067811865476 : 1.0606601717798214;
      return {{0, h}, {r - h, r}, {r, r - h}, {h, 0}, {r, h - r}, {r - h, -r},
              {0, -h}, {h - r, -r}, {-r, h - r}, {-h, 0}, {-r, r - h}, {h - r, r}};
    }
    case Simple_marker_symbol_style::triangle: {
      // Equilateral, with s as its height and not its side: k is s / sqrt(3), half the side. The
      // centroid sits at the origin. At s = 9 the base lies at -3, the tip at 6 and k is 5.196.
      const double k = 0.5773502691896257 * s;
      const double top = s * 2 / 3;
      const double bottom = top - s;
      return {{-k, bottom}, {0, top}, {k, bottom}};
    }
  }
  return {};
}

}  // namespace

void add_stroke_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, Color_RGBA color, double width,
                      Simple_line_symbol_style style, Cim_rasterizer::Cap_type cap) {
  // The negated comparison refuses a NaN width along with zero and negative ones. The null style
  // must stop here, because dash_template_of_ would give it an empty template and so an unbroken
  // line.
  if (!target || !color.is_visible() || !(width > 0) || style == Simple_line_symbol_style::null) return;
  auto layer = std::make_shared<Cim_rasterizer::Stroke_layer>();
  layer->set_stroke(std::make_shared<Cim_rasterizer::Stroke>(width, color, cap, Cim_rasterizer::Join_type::round));
  const std::vector<double> dashes = dash_template_of_(style, width);
  if (!dashes.empty()) {
    auto effect = std::make_shared<Cim_rasterizer::Geometric_effect>();
    effect->set_type(k_dashes_effect);
    effect->set_as_double_array(dash_template, dashes);
    effect->set_as_integer(line_dash_ending, k_half_pattern);
    effect->set_as_double(offset_along_line, 0);
    effect->set_as_double(custom_ending_offset, 0);
    layer->add_effect(std::move(effect));
  }
  target->add_layer(std::move(layer));
}

void add_fill_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, Color_RGBA color,
                    Simple_fill_symbol_style style) {
  const auto value = static_cast<std::int32_t>(style);
  // The range test catches numbers that have no enumerator. Such a style would get no paths from
  // hatch_paths_of_ and still add a texture layer, with an empty tile.
  if (!target || !color.is_visible() || style == Simple_fill_symbol_style::null || value < 0 || value > 7) return;
  if (style == Simple_fill_symbol_style::solid) {
    target->add_layer(fill_layer_of_(std::make_shared<Cim_rasterizer::Solid_pattern>(color)));
    return;
  }
  auto tile = std::make_shared<Geometry::Polyline>();
  for (const Tile_path& path : hatch_paths_of_(style)) {
    tile->start_path(path.x0, path.y0);
    tile->line_to(path.x1, path.y1);
  }
  auto lines = std::make_shared<Cim_rasterizer::Symbol>();
  add_stroke_layer(lines, color, 1.0, Simple_line_symbol_style::solid, Cim_rasterizer::Cap_type::round);
  auto marker = std::make_shared<Cim_rasterizer::Vector_marker>();
  marker->add_graphic(std::move(tile), std::move(lines));
  // The frame is the exact tile square, not the extent of the paths: corner pieces reach 4.25,
  // past the 3.75 edge, and a lone horizontal line has no height. Lines of adjacent tiles meet
  // only if the period stays 7.5 both ways.
  Geometry::Envelope_2D frame;
  frame.xmin = frame.ymin = -k_hatch_half_tile;
  frame.xmax = frame.ymax = k_hatch_half_tile;
  marker->set_envelope(frame);
  target->add_layer(fill_layer_of_(std::make_shared<Cim_rasterizer::Texture_pattern>(std::move(marker), 0.0)));
}

std::shared_ptr<Cim_rasterizer::Symbol> build_fill_symbol(Color_RGBA fill_color, Color_RGBA outline_color,
                                                          double outline_width) {
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  // Either call may add nothing, so the symbol can come back without layers, but never as a null
  // pointer.
  add_fill_layer(symbol, fill_color, Simple_fill_symbol_style::solid);
  add_stroke_layer(symbol, outline_color, outline_width, Simple_line_symbol_style::solid,
                   Cim_rasterizer::Cap_type::round);
  return symbol;
}

void add_text_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target, const std::string& text,
                    const Cim_rasterizer::Font_info& font, const Cim_rasterizer::Text_info& text_info, double angle,
                    double x_offset, double y_offset) {
  using Cim_rasterizer::Font_info;
  if (!target) return;
  auto layer = std::make_shared<Cim_rasterizer::Text_layer>();
  layer->set_text(text);
  layer->get_font().family = font.family;
  const bool bold = (font.style_flags & Font_info::k_bold) != 0;
  const bool italic = (font.style_flags & Font_info::k_italic) != 0;
  layer->set_font_style_name(bold ? (italic ? "Bold Italic" : "Bold") : (italic ? "Italic" : "Regular"));
  layer->set_height(font.size);
  unsigned& flags = layer->get_font().style_flags;
  // Bold and italic went into the style name above; this sets or clears just the two remaining
  // bits and leaves the others in the layer's font as they were. A bold, underlined font gives
  // "Bold" with underline on and strikethrough off.
  for (const unsigned flag : {Font_info::k_underline, Font_info::k_strikethrough})
    flags = (font.style_flags & flag) != 0 ? (flags | flag) : (flags & ~flag);
  layer->set_fill_symbol(build_fill_symbol(text_info.text_color, text_info.outline_color, text_info.outline_width));
  layer->get_text_info().horizontal_alignment = text_info.horizontal_alignment;
  layer->get_text_info().vertical_alignment = text_info.vertical_alignment;
  layer->set_text_direction(text_info.right_to_left ? Cim_rasterizer::Text_direction::RTL
                                                    : Cim_rasterizer::Text_direction::LTR);
  layer->set_angle(angle);
  layer->set_x_offset(x_offset);
  layer->set_y_offset(y_offset);
  auto placement = std::make_shared<Cim_rasterizer::Text_placement>();
  placement->set_type(kSimple_symbol_layers_point_text_placement);
  layer->set_text_placement(std::move(placement));
  target->add_layer(std::move(layer));
}

std::shared_ptr<Cim_rasterizer::Symbol> create_symbol_sms(Simple_marker_symbol_style style, double size,
                                                          Color_RGBA color, Simple_line_symbol_style outline_style,
                                                          double outline_width, Color_RGBA outline_color,
                                                          double angle, double x_offset, double y_offset) {
  // Stops a zero, negative or NaN size before circle_ring_ computes with it. Colour, outline,
  // angle and offsets are not applied on this path.
  if (!(size > 0)) return marker_symbol_of_(std::make_shared<Cim_rasterizer::Simple_marker>());
  const std::vector<Geometry::Point_2D> ring = marker_ring_(style, size);
  auto marker = std::make_shared<Cim_rasterizer::Vector_marker>();
  marker->set_size(size);
  if (!ring.empty()) {
    auto shape = std::make_shared<Geometry::Polygon>();
    shape->add_path(ring.data(), static_cast<int>(ring.size()), true);
    if (style != Simple_marker_symbol_style::circle) {
      // Every vertex but the first carries ID 1.
      shape->add_attribute(Geometry::Vertex_description::id);
      for (int i = 1; i < static_cast<int>(ring.size()); ++i)
        shape->set_attribute(Geometry::Vertex_description::id, i, 0, 1);
    }
    auto inner = std::make_shared<Cim_rasterizer::Symbol>();
    add_fill_layer(inner, color, Simple_fill_symbol_style::solid);
    // The width is tested before it is capped because std::fmin returns the other argument when
    // one is NaN, which would turn a NaN width into size / 3. At size 12 an outline of 6 is drawn
    // 4 wide and one of 1 stays 1.
    if (outline_width > 0 && outline_style != Simple_line_symbol_style::null)
      add_stroke_layer(inner, outline_color, std::fmin(size / 3, outline_width), outline_style,
                       Cim_rasterizer::Cap_type::round);
    marker->add_graphic(std::move(shape), std::move(inner));
  }
  marker->set_rotation(angle);
  marker->set_offset_x(x_offset);
  marker->set_offset_y(y_offset);
  return marker_symbol_of_(std::move(marker));
}

std::shared_ptr<Cim_rasterizer::Picture_marker> create_picture_marker(float width, float height, double angle,
                                                                      double x_offset, double y_offset, int,
                                                                      Cim_rasterizer::Image_type,
                                                                      const std::shared_ptr<HAL::Image_ARGB_32>& image,
                                                                      float x_anchor, float y_anchor, bool) {
  if (!image || !image->has_data() || !(width > 0) || !(height > 0)) return nullptr;
  auto marker = std::make_shared<Cim_rasterizer::Picture_marker>();
  marker->set_size(height);
  marker->set_rotation(angle);
  marker->set_offset_x(x_offset);
  marker->set_offset_y(y_offset);
  marker->set_image_data(image);
  marker->set_anchor_point({x_anchor, y_anchor});
  // Stretches the picture's own proportions to width × height.
  const float aspect = (static_cast<float>(image->height()) * width) / (static_cast<float>(image->width()) * height);
  // The size set above is the height, so only the width needs correcting. An image of 100 × 50
  // pixels asked for at 40 × 40 points would be 80 wide at that height; the aspect is 50 * 40 /
  // (100 * 40) = 0.5, which brings it to 40.
  marker->set_scale_x(aspect);
  return marker;
}

std::shared_ptr<Cim_rasterizer::Symbol> create_symbol_pms(float width, float height, double angle, double x_offset,
                                                          double y_offset, int opacity,
                                                          Cim_rasterizer::Image_type image_type,
                                                          const std::shared_ptr<HAL::Image_ARGB_32>& image,
                                                          float x_anchor, float y_anchor) {
  std::shared_ptr<Cim_rasterizer::Picture_marker> marker;
  if (image)
    marker = create_picture_marker(width, height, angle, x_offset, y_offset, opacity, image_type, image, x_anchor,
                                   y_anchor, false);
  return marker_symbol_of_(std::move(marker));
}

void add_picture_fill_layer(const std::shared_ptr<Cim_rasterizer::Symbol>& target,
                            const std::shared_ptr<Cim_rasterizer::Marker>& marker, double value) {
  // Only the target is tested; an empty marker goes into the pattern as it is.
  if (!target) return;
  target->add_layer(fill_layer_of_(std::make_shared<Cim_rasterizer::Texture_pattern>(marker, value)));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
