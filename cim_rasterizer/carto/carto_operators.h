// The 21 carto operators of the factory, one class per operator type. The
// effects, placements and text placements whose work is built later are
// pending operators: an effect passes its input through unchanged, a
// placement and a text placement place nothing. Stateless; any thread.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/operator_dash.h"
#include "cim_rasterizer/carto/text_placement_operators.h"
#include "cim_rasterizer/carto/transformation_cursor.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

/// An effect operator whose effect is not built yet: its cursor is the input.
template <Carto_operator::Carto_operator_type Type>
class Pending_effect_operator : public Geometric_effect_operator {
 public:
  Carto_operator_type get_operator_type() const override { return Type; }
  std::shared_ptr<Geometry::Geometry_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>& input,
                                                     const Property_set*, double) const override {
    return input;
  }
};

/// A placement operator whose placement is not built yet: an empty cursor.
template <Carto_operator::Carto_operator_type Type>
class Pending_placement_operator : public Marker_placement_operator {
 public:
  Carto_operator_type get_operator_type() const override { return Type; }
  std::shared_ptr<Transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry_cursor>&,
                                                 const Property_set*, double) const override {
    return std::make_shared<Empty_transfo_cursor>();
  }
};

class Operator_add_ctrl_pts final : public Pending_effect_operator<Carto_operator::add_ctrl_pts> {};
class Operator_arrow final : public Pending_effect_operator<Carto_operator::arrow> {};
class Operator_cut_curve final : public Pending_effect_operator<Carto_operator::cut_curve> {};
class Operator_jog final : public Pending_effect_operator<Carto_operator::jog> {};
class Operator_offset_curve final : public Pending_effect_operator<Carto_operator::offset_curve> {};
class Operator_reverse final : public Pending_effect_operator<Carto_operator::reverse> {};
class Operator_rotate final : public Pending_effect_operator<Carto_operator::rotate> {};
class Operator_tapered_polygon final : public Pending_effect_operator<Carto_operator::tapered_polygon> {};
class Operator_wave final : public Pending_effect_operator<Carto_operator::wave> {};

class Operator_along_line final : public Pending_placement_operator<Carto_operator::along_line> {};
class Operator_at_extremities final : public Pending_placement_operator<Carto_operator::at_extremities> {};
class Operator_decorations final : public Pending_placement_operator<Carto_operator::decorations> {};
class Operator_inside_polygon final : public Pending_placement_operator<Carto_operator::inside_polygon> {};
class Operator_on_line final : public Pending_placement_operator<Carto_operator::on_line> {};
class Operator_on_point final : public Pending_placement_operator<Carto_operator::on_point> {};
class Operator_on_vertices final : public Pending_placement_operator<Carto_operator::on_vertices> {};
class Operator_polygon_center final : public Pending_placement_operator<Carto_operator::polygon_center> {};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
