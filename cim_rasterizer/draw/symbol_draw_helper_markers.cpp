// The draw traversal's marker layers (placed by a text placement, a marker
// placement or on the geometry's own vertices) and the default draw_marker,
// which turns each marker kind into the other primitives.
#include <climits>
#include <cmath>
#include <vector>

#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/draw/draw_support.h"
#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/character_marker.h"
#include "cim_rasterizer/model/fill_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/picture_marker.h"
#include "cim_rasterizer/model/simple_marker.h"
#include "cim_rasterizer/model/solid_pattern.h"
#include "cim_rasterizer/model/stroke.h"
#include "cim_rasterizer/model/stroke_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_colors.h"
#include "cim_rasterizer/model/vector_marker.h"
#include "common/string_utils.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Placement types compared in draw_marker_layer_; they cause clipping only when the geometry is a
// polygon.
constexpr int k_inside_polygon_placement = 103;
// Also clipped to its polygon, as the inside-polygon placement is.
constexpr int k_clipped_placement = 109;

// A circle's polygon gets at most this many vertices: the chord rule gives
// about 160 for a marker of 1000 points, and a huge size must not turn into
// an unbounded allocation.
constexpr double k_max_circle_vertices = 65536;

}  // namespace

// Finds where the layer's marker goes and calls draw_marker once for each position. A text
// placement comes first, then a marker placement, and only without either are the geometry's own
// points used; the first two branches return when done.
void Symbol_draw_helper::draw_marker_layer_(const std::shared_ptr<Marker_layer>& layer,
                                            const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!layer || !geometry)
    return;
  const std::shared_ptr<Marker>& marker = layer->get_marker();
  if (!marker)
    return;
  const double r = ref_scale_ratio_;
  // The reference scale is applied only at the outermost symbol. Deeper ones are drawn within a
  // frame that already has it, and applying it again would square it.
  const double S = depth_() == 1 ? r : 1.0;

  if (const std::shared_ptr<Text_placement>& text_placement = layer->get_text_placement()) {
    for_each_text_placement_(
        text_placement->execute(geometry, query_symbol_env_(), units_()), true,
        [&]() {
          // The box is supplied through a callback, and get_marker_layer_box_ caches it in the
          // layer.
          Geometry::Envelope_2D box;
          get_marker_layer_box_(layer, box);
          return box;
        },
        [&](const Geometry::Point_2D& anchor, const Geometry::Transformation_2D& placed,
            const Geometry::Point_2D& shift) {
          Geometry::Transformation_2D m = scale_and_move_(S, shift.x, shift.y);
          m.multiply(placed);
          draw_marker(marker, anchor, m);
        });
    return;
  }

  const Geometry::Point_2D o = get_align_offset_(layer->get_alignment());
  const double rho = graphic_rotation_;
  // A; B of the paths with a world anchor: B (offset, group placement) in
  // geometry units per point r, A the layer scale relative to it.
  auto anchored = [&]() {
    Geometry::Transformation_2D b = scale_and_move_(1, o.x, o.y);
    multiply_with_internal_transfo_(b);
    scale_coefficients_(b, r);
    // With r = 2 this factor is 1 at the outermost depth, where S equals r, and 0.5 deeper, where
    // S is 1.
    Geometry::Transformation_2D a = scale_and_move_(S / r, 0, 0);
    a.multiply(b);
    return a;
  };

  if (const std::shared_ptr<Marker_placement>& placement = layer->get_marker_placement()) {
    const int type = placement->get_type();
    // A marker that follows the line's direction gets its angle from the placement, so the graphic
    // rotation is left out for it.
    const bool locked = type == k_along_line_placement && placement->get_as_boolean(k_angle_to_line);
    // The polygon test also makes the cast to Multi_path below valid.
    const bool clip = (type == k_inside_polygon_placement || type == k_clipped_placement) &&
                      geometry->get_geometry_type() == Geometry::Geometry::polygon;
    if (clip)
      push_clip_(static_cast<const Geometry::Multi_path&>(*geometry));
    std::shared_ptr<Transformation_cursor> cursor;
    // Both the layer and the geometry must match for the waiting cursor to be used. It is moved
    // out and the slot reset, so that it serves a single walk; a cursor that has been walked would
    // have no placements left.
    if (followed_placement_.layer == layer.get() && followed_placement_.geometry == geometry.get()) {
      cursor = std::move(followed_placement_.cursor);  // placed while an earlier layer walked the geometry
      followed_placement_ = Followed_placement_();
    } else {
      cursor = placement->execute(geometry, units_());
    }
    // These cursors put the whole placement, position included, into the matrix. The others return
    // the position separately as an anchor, which changes where the rotation may be applied.
    if (cursor && !cursor->supports_world_anchor()) {
      while (const std::shared_ptr<Geometry::Transformation_2D> placed = cursor->next()) {
        // The graphic rotation turns the marker about its placement point:
        // applied after the placement it would swing the placement point
        // itself about the origin of the geometry's coordinates.
        Geometry::Transformation_2D m = scale_and_move_(S, o.x, o.y);
        if (!locked && rho != 0)
          m.multiply(rotation_(rho * k_radians_per_degree));
        m.multiply(*placed);
        multiply_with_internal_transfo_(m);
        // draw_marker adds the point itself, so the translation is taken out of the matrix here;
        // leaving it in would move the marker twice. With internal transformations the translation
        // stays in the matrix and placement_anchor_ is the point.
        if (internal_transformations_.empty()) {
          const Geometry::Point_2D point(m.xd, m.yd);
          m.xd = 0;
          m.yd = 0;
          draw_marker(marker, point, m);
        } else {
          draw_marker(marker, placement_anchor_, m);
        }
      }
    } else if (cursor) {
      Geometry::Point_2D anchor;
      while (const std::shared_ptr<Geometry::Transformation_2D> placed = cursor->next(anchor)) {
        // Built anew for each placement, because the multiplications below change it in place.
        Geometry::Transformation_2D a = anchored();
        a.multiply(*placed);
        // The rotation can come last here: the placement point is held in anchor, outside the
        // matrix, so it is not swung around.
        if (!locked && rho != 0)
          a.multiply(rotation_(rho * k_radians_per_degree));
        draw_marker(marker, internal_transformations_.empty() ? anchor : placement_anchor_, a);
      }
    }
    // Runs for a null cursor too, so the clip pushed above is matched in every case.
    if (clip)
      pop_clip_();
    return;
  }

  // Without any placement, a point gets one marker and a geometry with several vertices gets one
  // at each of them. Other geometry types draw nothing.
  Geometry::Transformation_2D a = anchored();
  if (rho != 0)
    a.multiply(rotation_(rho * k_radians_per_degree));
  const int type = geometry->get_geometry_type();
  if (type == Geometry::Geometry::point) {
    Geometry::Point_2D point;
    if (!internal_transformations_.empty())
      draw_marker(marker, placement_anchor_, a);
    else if (point_of_(*geometry, point))
      draw_marker(marker, point, a);
  } else if (Geometry::Geometry::is_multi_vertex(type)) {
    const auto& vertices = static_cast<const Geometry::Multi_vertex_geometry&>(*geometry);
    const int count = vertices.get_point_count();
    for (int i = 0; i < count; ++i)
      draw_marker(marker, internal_transformations_.empty() ? vertices.get_xy(i) : placement_anchor_, a);
  }
}

// Sets up the marker's frame and scale, hands over to the method for its kind, then undoes
// everything. The pushes and pops must stay balanced, since the graphics of a vector marker can
// come back here through draw.
void Symbol_draw_helper::draw_marker(const std::shared_ptr<Marker>& marker, const Geometry::Point_2D& point,
                                     const Geometry::Transformation_2D& transformation) {
  if (!marker)
    return;
  const double r = ref_scale_ratio_;
  const bool top = depth_() == 1;
  // Outside any marker frame the point is in geometry units and places the
  // marker's frame through the marker anchor transformation (g per point).
  // Inside a frame (a marker among the graphics of a vector marker) it is in
  // that frame's points and moves the marker there.
  const bool in_world = depth_() >= 1 && transformations_.empty();
  Geometry::Transformation_2D x = transformation;
  // Both ways out put this value back, so the next marker does not start from this one's position.
  const Geometry::Transformation_2D outer_anchor = marker_anchor_transformation_;
  if (in_world) {
    marker_anchor_transformation_.multiply(scale_and_move_(geom_units_per_point_, point.x, point.y));
  } else {
    x.xd += point.x;
    x.yd += point.y;
  }
  // A ready image replaces drawing the parts, but only at a reference scale of 1 and outside
  // rasterizing. This exit lies before the pushes below, so only the anchor has to be restored.
  if (r == 1.0 && !rasterizing_) {
    if (const std::shared_ptr<Image> image = get_marker_image(marker)) {
      draw_image(image, Placement{Geometry::Point_2D(0, 0), x_axis_length_(x), x_axis_angle_(x) + device_rotation_,
                                  Geometry::Point_2D(x.xd, x.yd)});
      marker_anchor_transformation_ = outer_anchor;
      return;
    }
  }
  // The marker's contents are measured in points, so one unit is one point while they are drawn.
  units_stack_.push_back(1.0);
  push_transfo_(x);
  // The scale is read from the length of the transformed x axis. At the outermost depth
  // draw_marker_layer_ has multiplied by r, which is divided out again: with r = 2 and an axis
  // length of 2, s is 1.
  double s = x_axis_length_(x);
  if (top)
    s /= r;
  double v = scale_or_one_();
  // Only a marker that scales its strokes and fills changes the value: a resize factor of 1.5, s =
  // 1 and an outer value of 2 give 3. Otherwise the outer value is passed on. stroke_look_
  // multiplies widths by it.
  if (marker->get_scale_strokes_and_fills())
    v = marker->get_resize_factor() * s * v;
  scale_stack_.push_back(v);
  // Positive angles turn counterclockwise, so 90 degrees clockwise becomes minus a quarter turn.
  double a = marker->get_rotation() * k_radians_per_degree;
  if (marker->get_rotate_clockwise())
    a = -a;
  switch (marker->get_marker_type()) {
    case Marker_type::vector:
      draw_vector_marker_(*marker, a);
      break;
    case Marker_type::character:
      draw_character_marker_(*marker);
      break;
    case Marker_type::picture:
      // Outside a marker frame the point goes along separately. Inside one it has already been
      // added to x, so zero is passed to avoid moving the picture twice.
      draw_picture_marker_(*marker, in_world ? point : Geometry::Point_2D(0, 0), x, a);
      break;
    case Marker_type::simple:
      draw_simple_marker_(*marker, a);
      break;
  }
  pop_transfo_();
  scale_stack_.pop_back();
  units_stack_.pop_back();
  marker_anchor_transformation_ = outer_anchor;
}

// Scales the graphics, puts the anchor at the origin, rotates about it and then shifts by the
// offset. The offset comes after the rotation, so the marker's own rotation does not turn it.
void Symbol_draw_helper::draw_vector_marker_(const Marker& marker, double rotation) {
  const auto& vector = static_cast<const Vector_marker&>(marker);
  const double f = vector.get_resize_factor();
  Geometry::Transformation_2D m = scale_and_move_(f, 0, 0);
  const Geometry::Envelope_2D& frame = vector.get_frame();
  if (!frame.is_empty()) {
    const Geometry::Point_2D anchor = vector.anchor_point();
    // The frame centre is scaled by f but the anchor is not, so the anchor counts in resized
    // points from the centre. With f = 2, a frame from 0 to 10 and an anchor of 1, the shift is
    // -(10 + 1) = -11. An empty frame is not centred.
    m.xd -= f * (frame.xmin + frame.xmax) / 2 + anchor.x;
    m.yd -= f * (frame.ymin + frame.ymax) / 2 + anchor.y;
  }
  if (rotation != 0)
    m.multiply(rotation_(rotation));
  m.xd += vector.get_offset_x();
  m.yd += vector.get_offset_y();
  push_transfo_(m);
  // While this is above zero, draw_fill_layer_ accepts lines as areas. It is a counter and not a
  // flag because vector markers can be nested.
  ++marker_graphics_depth_;
  for (unsigned i = 0; i < vector.get_graphic_count(); ++i)
    draw(vector.get_graphic_symbol(i), vector.get_graphic_geometry(i));
  --marker_graphics_depth_;
  pop_transfo_();
}

void Symbol_draw_helper::draw_character_marker_(const Marker& marker) {
  const auto& character = static_cast<const Character_marker&>(marker);
  // One UTF-16 unit and a terminating zero, which the text keeps.
  std::string text;
  Common::String_utils::UTF16_to_UTF8(
      std::vector<unsigned short>{static_cast<unsigned short>(character.get_character_index()), 0}, text);
  // The direction of the current frame's x axis, a quarter turn for xx = 0 and yx = 1. Its
  // negative is the angle given to draw_text below.
  const double phi = transformations_.empty() ? 0.0
                                              : std::atan2(transformations_.back().yx, transformations_.back().xx);
  Font_info font;
  font.family = character.get_font_family_name();
  font.size = to_float_saturated(character.get_size());
  font.style_flags = Font_info::k_antialiased;
  Text_info info;
  // A character marker has no colours of its own here; text colour and outline are both taken from
  // its fill symbol.
  info.text_color = color_from_fill_symbol(character.get_symbol());
  double outline_width = 0;
  outline_info_from_fill_symbol(character.get_symbol(), info.outline_color, outline_width);
  info.outline_width = to_float_saturated(outline_width);
  info.horizontal_alignment = Text_info::Horizontal_alignment::left;
  info.vertical_alignment = Text_info::Vertical_alignment::top;
  const Geometry::Envelope_2D box = get_text_box(text, font, info);
  // Half a text height left and up: a glyph as wide as high is centred.
  const double half = box.is_empty() ? 0.0 : box.ymin / 2;
  // With left and top alignment the text hangs below the origin. For a box with ymin = -12, half
  // is -6, which moves the glyph 6 to the left and 6 up.
  push_transfo_(Geometry::Transformation_2D(1, 0, half, 0, 1, -half));
  draw_text(text, font, info,
            Placement{Geometry::Point_2D(0, 0), 1.0, -phi,
                      Geometry::Point_2D(character.get_offset_x(), character.get_offset_y())});
  pop_transfo_();
}

void Symbol_draw_helper::draw_picture_marker_(const Marker& marker, const Geometry::Point_2D& point,
                                              const Geometry::Transformation_2D& transformation, double rotation) {
  const auto& picture = static_cast<const Picture_marker&>(marker);
  const std::shared_ptr<HAL::Image_ARGB_32>& data = picture.get_image_data();
  // Without pixels, or with a zero dimension, the picture counts as square, which also avoids
  // dividing by zero.
  const double aspect =
      data && data->width() > 0 && data->height() > 0 ? double(data->width()) / data->height() : 1.0;
  const auto image = std::make_shared<Image>();
  image->pixels = data;
  image->height = picture.get_size();
  // The size is the height, and the width follows from it: an image of 200 by 100 pixels with size
  // 20 and scale_x 1.5 is 60 wide and 20 high.
  image->width = aspect * picture.get_size() * picture.get_scale_x();
  Geometry::Transformation_2D m;
  if (rotation != 0)
    m.multiply(rotation_(rotation));
  // Added after the rotation and before the outer transformation, so the offset ignores the
  // marker's own angle but is scaled and turned with its surroundings.
  m.xd += picture.get_offset_x();
  m.yd += picture.get_offset_y();
  m.multiply(transformation);
  draw_image(image, Placement{point, x_axis_length_(m), x_axis_angle_(m) + device_rotation_,
                              Geometry::Point_2D(m.xd, m.yd)});
}

// Builds a temporary symbol and polygon for the marker and draws them through draw, so that fill
// and outline take the same route as those of any other symbol. A part that would not be visible
// gets no layer.
void Symbol_draw_helper::draw_simple_marker_(const Marker& marker, double rotation) {
  const auto& simple = static_cast<const Simple_marker&>(marker);
  const auto symbol = std::make_shared<Symbol>();
  if (simple.get_fill_color().is_visible()) {
    auto fill = std::make_shared<Fill_layer>();
    fill->set_pattern(std::make_shared<Solid_pattern>(simple.get_fill_color()));
    symbol->add_layer(fill);
  }
  if (simple.get_outline_width() > 0 && simple.get_outline_color().is_visible()) {
    auto stroke = std::make_shared<Stroke_layer>();
    stroke->set_stroke(
        std::make_shared<Stroke>(simple.get_outline_width(), simple.get_outline_color(), Cap_type::butt, Join_type::miter));
    symbol->add_layer(stroke);
  }
  const double size = simple.get_size();
  const auto polygon = std::make_shared<Geometry::Polygon>();
  if (simple.get_simple_marker_type() == 1) {
    const double h = size / 2;
    const Geometry::Point_2D corners[4] = {{-h, -h}, {-h, h}, {h, h}, {h, -h}};
    polygon->add_path(corners, 4, true);
  } else {
    const double radius = size / 2;
    double step = Common::half_pi;
    double n = 4;
    // The step keeps each chord within 0.1 of the circle. For size 10 it is 2 * acos(0.98), about
    // 0.4007, and n is floor(15.68 + 0.5) = 16. Sizes up to 0.4 keep four vertices, and acos is
    // thereby not called with an argument below -1.
    if (size > 0.4) {
      step = 2 * std::acos(1 - 0.2 / size);
      n = std::floor(Common::two_pi / step + 0.5);
      // For a huge size the argument of acos rounds to 1, the step becomes 0 and n infinite. The
      // negated comparison catches that and NaN, and the step is then recomputed so that the
      // capped count still spans the full circle.
      if (!(n <= k_max_circle_vertices)) {
        n = k_max_circle_vertices;
        step = Common::two_pi / n;
      }
    }
    std::vector<Geometry::Point_2D> vertices{Geometry::Point_2D(radius, 0)};
    // The minus on the sine makes the circle run clockwise, as the square's corners do. The step
    // is not refitted to the rounded count, so the closing edge takes up the difference: for size
    // 10 it spans about 0.27 and the others 0.40.
    for (int i = 1; i < static_cast<int>(n); ++i)
      vertices.emplace_back(radius * std::cos(i * step), -radius * std::sin(i * step));
    polygon->add_path(vertices.data(), static_cast<int>(vertices.size()), true);
  }
  // The rotation is a frame of its own around the drawing, so the pop below must depend on the
  // same condition.
  if (rotation != 0)
    push_transfo_(rotation_(rotation));
  draw(symbol, polygon);
  if (rotation != 0)
    pop_transfo_();
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
