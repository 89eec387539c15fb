// The draw traversal's stroke and fill layers: every fill pattern kind, the
// hatch lines, and the default textured fill and stroke, which emulate the
// texture primitives with markers.
#include <climits>
#include <cmath>
#include <limits>

#include "cim_rasterizer/draw/draw_support.h"
#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/hatch_pattern.h"
#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/texture_pattern.h"
#include "cim_rasterizer/model/tiled_pattern.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Properties of the along-line placement of textured strokes.
constexpr int k_placement_template = 0;
constexpr int k_endings = 1;
constexpr int k_endings_with_markers = 0;
constexpr int k_offset_along_line = 4;
constexpr int k_custom_ending_offset = 5;

// The colour a stroke starts from before get_pattern_color is asked for the pattern's own.
const Color_RGBA k_opaque_black(0, 0, 0, 255);

// A count of lines or tiles as an int: the largest whole number not above
// value, or -1 (nothing to draw) when value is not a finite number in range.
int whole_count_(double value) {
  // Written as a negated comparison so that NaN is refused too, and tested before the cast because
  // converting a double outside the range of int is undefined. 3.7 gives 3 and -0.5 gives -1.
  // Callers loop up to and including the result, so 0 still means one pass.
  if (!(value >= 0.0) || value > double(INT_MAX))
    return -1;
  return static_cast<int>(std::floor(value));
}

}  // namespace

// Settles how a stroke is drawn before any geometry is known. A stroke marker wins over colour and
// width; otherwise the colour must be visible and the width positive, or the look is returned
// unset and draw_stroke_layer_ skips it.
Symbol_draw_helper::Stroke_look_ Symbol_draw_helper::stroke_look_(const Stroke_layer& layer) const {
  Stroke_look_ look;
  const std::shared_ptr<Stroke>& stroke = layer.get_stroke();
  if (!stroke)
    return look;
  if (const std::shared_ptr<Marker>& marker = stroke->get_marker()) {
    look.marker = marker;
    look.drawn = true;
    return look;
  }
  Color_RGBA color = k_opaque_black;
  stroke->get_pattern_color(color);
  double width = stroke->get_width();
  if (color.is_visible() && width > 0) {
    // Inside a marker, draw_marker has pushed the scale for strokes. A width of 2 under a scale of
    // 1.5 becomes 3; with an empty stack the width is used as it is.
    if (!scale_stack_.empty())
      width *= scale_stack_.back();
    look = Stroke_look_{true, nullptr, color, width, stroke->get_cap_type(), stroke->get_join_type()};
  }
  return look;
}

void Symbol_draw_helper::draw_stroke_layer_(const Stroke_look_& look,
                                            const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!look.drawn || !geometry)
    return;
  // The path may be owned by holder, so holder has to live until the drawing below is done.
  std::unique_ptr<Geometry::Multi_path> holder;
  const Geometry::Multi_path* path = area_path_(geometry, true, holder);
  if (!path)
    return;
  if (look.marker)
    draw_textured_stroke(*path, look.marker);
  else
    draw_stroke(*path, look.width, look.cap, look.join, look.color);
}

// Gets the area as a path and draws it by the kind of its pattern. A missing layer, geometry, path
// or pattern draws nothing.
void Symbol_draw_helper::draw_fill_layer_(const std::shared_ptr<Fill_layer>& layer,
                                          const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!layer || !geometry)
    return;
  // Inside vector marker graphics lines are filled too.
  std::unique_ptr<Geometry::Multi_path> holder;
  const Geometry::Multi_path* path = area_path_(geometry, marker_graphics_depth_ > 0, holder);
  if (!path)
    return;
  const std::shared_ptr<Pattern>& pattern = layer->get_pattern();
  if (!pattern)
    return;
  switch (pattern->get_pattern_type()) {
    case Pattern_type::solid: {
      Color_RGBA color;
      pattern->get_color(color);
      draw_solid_fill(*path, color);
      break;
    }
    case Pattern_type::hatch: {
      const auto hatch = std::static_pointer_cast<Hatch_pattern>(pattern);
      const std::shared_ptr<Symbol> line_symbol = hatch->line_symbol();
      if (!line_symbol)
        break;
      // The lines are built across the whole bounding box, so the clip is what confines them to
      // the area. It is pushed after the test for a line symbol, so that the early break leaves no
      // clip behind.
      push_clip_(*path);
      const std::shared_ptr<Geometry::Multi_path> lines = build_hatch_polyline_(hatch, path);
      draw(line_symbol, lines);
      pop_clip_();
      break;
    }
    case Pattern_type::marker:
      break;
    case Pattern_type::gradient:
      draw_solid_fill(*path, k_opaque_black);
      break;
    case Pattern_type::tiled: {
      const auto& tiled = static_cast<const Tiled_pattern&>(*pattern);
      // A tile picture is drawn as a picture marker: the tile height becomes the marker size, and
      // the width follows from the image's aspect ratio and scale_x in draw_picture_marker_.
      const auto picture = std::make_shared<Picture_marker>();
      picture->set_url(tiled.get_url());
      picture->set_color_substitutions(tiled.get_color_substitutions());
      picture->set_size(tiled.get_height());
      picture->set_scale_x(tiled.get_scale_x());
      draw_textured_fill(*path, picture, graphic_rotation_ + tiled.get_rotation());
      break;
    }
    case Pattern_type::texture: {
      const auto& texture = static_cast<const Texture_pattern&>(*pattern);
      draw_textured_fill(*path, texture.get_marker(), graphic_rotation_ + texture.get_angle());
      break;
    }
  }
}

// Returns null for a missing pattern or path or a separation of zero, and a polyline without paths
// for an empty area. The lines overrun the area and need the caller's clip.
std::shared_ptr<Geometry::Multi_path> Symbol_draw_helper::build_hatch_polyline_(
    const std::shared_ptr<Hatch_pattern>& pattern, const Geometry::Multi_path* path) {
  if (!pattern || !path)
    return nullptr;
  const double u = units_();
  double sep = u * pattern->get_separation();
  if (sep == 0)
    return nullptr;
  // The sign of the separation has no effect on the lines.
  sep = std::fabs(sep);
  auto lines = std::make_shared<Geometry::Polyline>();
  Geometry::Envelope_2D box;
  path->query_envelope(box);
  if (box.is_empty())
    return lines;
  // Half a separation on each side gives room for lines that fall just outside the area, whose
  // stroke width may still reach into it.
  box.xmin -= sep / 2;
  box.ymin -= sep / 2;
  box.xmax += sep / 2;
  box.ymax += sep / 2;

  // Into (0, 180] from above and [0, 180) from below, as subtracting or adding
  // 180 until it fits would give, without looping over a huge angle.
  double rotation = pattern->get_rotation();
  // By this rule 450 becomes 90, 540 becomes 180 and -30 becomes 150, while 180 itself is left
  // alone.
  if (rotation > 180) {
    rotation = std::fmod(rotation, 180.0);
    if (rotation == 0)
      rotation = 180;
  } else if (rotation < 0) {
    rotation = std::fmod(rotation, 180.0);
    if (rotation < 0)
      rotation += 180;
  }
  const double c = std::cos(rotation * k_radians_per_degree);
  const double s = std::sin(rotation * k_radians_per_degree);

  // The corners in the line frame: a along the lines, b across them.
  double amin = std::numeric_limits<double>::max(), amax = -std::numeric_limits<double>::max();
  // The limits start inverted, so the first corner replaces all four of them.
  double bmin = amin, bmax = amax;
  const Geometry::Point_2D corners[4] = {{box.xmin, box.ymin}, {box.xmin, box.ymax}, {box.xmax, box.ymax},
                                         {box.xmax, box.ymin}};
  for (const Geometry::Point_2D& corner : corners) {
    const double a = c * corner.x + s * corner.y;
    const double b = -s * corner.x + c * corner.y;
    amin = std::fmin(amin, a);
    amax = std::fmax(amax, a);
    bmin = std::fmin(bmin, b);
    bmax = std::fmax(bmax, b);
  }
  // Only the part of the offset across the lines matters, since a shift along a line leaves it in
  // place. At rotation 0, o is -u times offset_y, and subtracting it from the grid moves the lines
  // up by that amount.
  const double o = u * (pattern->get_offset_x() * s - pattern->get_offset_y() * c);
  // The grid starts on the multiple of sep at or below bmin + o, so that the
  // first line lies at most one separation above the grown box's lower
  // side wherever the area is (truncating toward zero lost the first line
  // below the origin).
  const double b0 = std::floor((bmin + o) / sep) * sep;
  double along = b0 - o;
  // For an area from b = 0 to 10 with sep 5 and o 0, the grown range is -2.5 to 12.5, so b0 and
  // along are -5 and n is floor(3.5 + 0.5) = 4. The loop steps before it draws, giving lines at 0,
  // 5, 10, 15 and 20. A count out of range is -1 and draws none.
  const int n = whole_count_((bmax - along) / sep + 0.5);
  for (int j = 0; j <= n; ++j) {
    along += sep;
    // Turns the ends (amin, along) and (amax, along) from the line frame back into the geometry's
    // coordinates, the inverse of the rotation applied to the corners.
    lines->start_path(c * amin - s * along, s * amin + c * along);
    lines->line_to(c * amax - s * along, s * amax + c * along);
  }
  return lines;
}

// Covers the area's bounding box with copies of the marker. Tiles are counted and spaced in device
// coordinates, then each position is taken back to the geometry's, because draw_marker expects its
// point there. The clip cuts off what overruns the area.
void Symbol_draw_helper::draw_textured_fill(const Geometry::Multi_path& path, const std::shared_ptr<Marker>& marker,
                                            double /*angle*/) {
  if (!marker)
    return;
  push_clip_(path);
  Geometry::Envelope_2D area;
  path.query_envelope(area);
  const Geometry::Transformation_2D to_device = to_dev_transfo();
  to_device.transform(area);
  Geometry::Envelope_2D tile = marker->get_envelope();
  // The marker's envelope is in points, so it is scaled to the device before being compared with
  // the transformed area.
  tile.scale(device_scale_x_);
  const double w = tile.xmax - tile.xmin, h = tile.ymax - tile.ymin;
  // An empty or flat tile would repeat without end.
  const int nx = w > 0 && !area.is_empty() ? whole_count_((area.xmax - area.xmin) / w) : -1;
  // An area 100 wide with tiles 30 wide gives 3, and the inclusive loop then places four tiles,
  // covering 120.
  const int ny = h > 0 && !area.is_empty() ? whole_count_((area.ymax - area.ymin) / h) : -1;
  if (nx >= 0 && ny >= 0) {
    Geometry::Transformation_2D to_geometry = to_device;
    to_geometry.invert();
    for (int j = 0; j <= ny; ++j) {
      for (int i = 0; i <= nx; ++i) {
        // Subtracting the tile's own minimum puts its lower corner, not the marker's origin, on
        // the grid. With area.xmin 100 and tile.xmin -5, the first point is at 105 and the tile
        // begins at 100.
        const Geometry::Point_2D device(area.xmin - tile.xmin + i * w, area.ymin - tile.ymin + j * h);
        draw_marker(marker, to_geometry.transform(device), Geometry::Transformation_2D());
      }
    }
  }
  pop_clip_();
}

// Builds a temporary marker layer placed along the line and sends it through draw_marker_layer_.
// The marker's width is the only entry of the placement template, so the spacing follows from the
// marker itself.
void Symbol_draw_helper::draw_textured_stroke(const Geometry::Multi_path& path,
                                              const std::shared_ptr<Marker>& marker) {
  if (!marker)
    return;
  const Geometry::Envelope_2D box = marker->get_envelope();
  const double w = box.xmax - box.xmin;
  const auto placement = std::make_shared<Marker_placement>();
  placement->set_type(k_along_line_placement);
  placement->set_as_double_array(k_placement_template, {w});
  placement->set_as_integer(k_endings, k_endings_with_markers);
  // This also makes draw_marker_layer_ treat the marker as locked to the line, so the graphic
  // rotation is not added on top.
  placement->set_as_boolean(k_angle_to_line, true);
  placement->set_as_double(k_offset_along_line, 0);
  placement->set_as_double(k_custom_ending_offset, 0);
  const auto layer = std::make_shared<Marker_layer>();
  layer->set_marker(marker);
  layer->set_marker_placement(placement);
  // draw_marker_layer_ takes shared ownership of its geometry while path is only borrowed, so it
  // gets a copy of the same type. Any type other than polyline or polygon draws nothing.
  std::shared_ptr<Geometry::Multi_path> copy;
  if (path.get_geometry_type() == Geometry::Geometry::polyline)
    copy = std::make_shared<Geometry::Polyline>();
  else if (path.get_geometry_type() == Geometry::Geometry::polygon)
    copy = std::make_shared<Geometry::Polygon>();
  else
    return;
  path.copy_to(*copy);
  draw_marker_layer_(layer, copy);
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
