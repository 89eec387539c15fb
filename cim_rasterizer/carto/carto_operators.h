// The 21 carto operators of the factory, one class per operator type. The
// effects, placements and text placements whose work is built later are
// pending operators: an effect passes its input through unchanged, a
// placement and a text placement place nothing. Stateless; any thread.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/transformation_cursor.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
struct Envelope_2D;
}  // namespace Geometry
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

/// A text placement operator, not built yet: an empty text cursor.
template <Carto_operator::Carto_operator_type Type>
class Pending_text_operator : public Carto_operator {
 public:
  Carto_operator_type get_operator_type() const override { return Type; }
  /// The placements of a text on a geometry, given the symbol envelope in
  /// points around the anchor; the units are not used.
  std::shared_ptr<Text_transformation_cursor> execute(const std::shared_ptr<Geometry::Geometry>&,
                                                      const Property_set*, double,
                                                      const Geometry::Envelope_2D&) const {
    return std::make_shared<Empty_text_transfo_cursor>();
  }
};

class Operator_add_ctrl_pts final : public Pending_effect_operator<Carto_operator::add_ctrl_pts> {};
class Operator_arrow final : public Pending_effect_operator<Carto_operator::arrow> {};
class Operator_cut_curve final : public Pending_effect_operator<Carto_operator::cut_curve> {};
class Operator_dash final : public Pending_effect_operator<Carto_operator::dash> {};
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

class Operator_text_on_point final : public Pending_text_operator<Carto_operator::text_on_point> {};
class Operator_text_on_line final : public Pending_text_operator<Carto_operator::text_on_line> {};
class Operator_text_on_area final : public Pending_text_operator<Carto_operator::text_on_area> {};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
