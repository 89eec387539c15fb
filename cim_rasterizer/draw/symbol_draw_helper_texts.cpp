// The draw traversal's text layers (on their own text placement, or at the
// anchor of the enclosing group's placement) and group layers (stacked at the
// origin with their alignment offsets, or once per group placement).
#include "cim_rasterizer/carto/transformation_cursor.h"
#include "cim_rasterizer/draw/draw_support.h"
#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/effects/alignment.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/text_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

void Symbol_draw_helper::draw_text_layer_(const std::shared_ptr<Text_layer>& layer,
                                          const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!layer || !geometry || layer->get_text().empty())
    return;
  const double sigma = scale_or_one_();
  const std::shared_ptr<Text_placement>& placement = layer->get_text_placement();
  if (!placement) {
    const Geometry::Point_2D o = get_align_offset_(layer->get_alignment());
    Geometry::Transformation_2D m = scale_and_move_(1, o.x, o.y);
    multiply_with_internal_transfo_(m);
    scale_coefficients_(m, sigma);
    draw_text(layer->get_text(), layer->get_font(), layer->get_text_info(),
              Placement{placement_anchor_, x_axis_length_(m), x_axis_angle_(m), Geometry::Point_2D(m.xd, m.yd)});
    return;
  }
  Geometry::Envelope_2D envelope = query_symbol_env_();
  if (envelope.is_empty())
    envelope.set_coords(0, 0, 0, 0);
  for_each_text_placement_(
      placement->execute(geometry, envelope, units_()), true,
      [&]() {
        Geometry::Envelope_2D box;
        get_text_layer_box_(layer, box);
        return box;
      },
      [&](const Geometry::Point_2D& anchor, const Geometry::Transformation_2D& placed, const Geometry::Point_2D& shift) {
        Geometry::Transformation_2D m = rotation_(-layer->get_angle() * k_radians_per_degree);
        m.xd = shift.x + layer->get_x_offset();
        m.yd = shift.y + layer->get_y_offset();
        m.multiply(placed);
        scale_coefficients_(m, sigma);
        draw_text(layer->get_text(), layer->get_font(), layer->get_text_info(),
                  Placement{anchor, x_axis_length_(m), x_axis_angle_(m), Geometry::Point_2D(m.xd, m.yd)});
      });
}

void Symbol_draw_helper::draw_group_layer_(const std::shared_ptr<Group_layer>& layer,
                                           const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!layer || !geometry)
    return;
  const auto origin = std::make_shared<Geometry::Point>(0, 0);
  const std::shared_ptr<Text_placement>& placement = layer->get_text_placement();
  if (!placement) {
    // Nested groups add up their offsets.
    alignment_offsets_.push_back(get_align_offset_(layer->get_alignment()));
    for (const std::shared_ptr<Symbol_layer>& child : layer->layers())
      draw_layer_(child, origin);
    alignment_offsets_.pop_back();
    return;
  }
  for_each_text_placement_(
      placement->execute(geometry, query_symbol_env_(), units_()), false,
      [&]() {
        Geometry::Envelope_2D box;
        get_group_layer_box_(layer, box);
        return box;
      },
      [&](const Geometry::Point_2D& anchor, const Geometry::Transformation_2D& placed, const Geometry::Point_2D& shift) {
        Geometry::Transformation_2D m = scale_and_move_(1, shift.x, shift.y);
        m.multiply(placed);
        placement_anchor_ = anchor;
        push_internal_transfo_(m);
        for (const std::shared_ptr<Symbol_layer>& child : layer->layers())
          draw_layer_(child, origin);
        pop_internal_transfo_();
      });
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
