// The 21 carto operators of the factory, one class per operator type: the
// dash effect, the marker and text placements from their own headers, and
// the effects whose work is built later as pending operators that pass
// their input through unchanged. Stateless; any thread.
#pragma once

#include <memory>

#include "cim_rasterizer/carto/area_placement_operators.h"
#include "cim_rasterizer/carto/carto_operator.h"
#include "cim_rasterizer/carto/line_placement_operators.h"
#include "cim_rasterizer/carto/operator_dash.h"
#include "cim_rasterizer/carto/path_editing_operators.h"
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

class Operator_arrow final : public Pending_effect_operator<Carto_operator::arrow> {};
class Operator_jog final : public Pending_effect_operator<Carto_operator::jog> {};
class Operator_tapered_polygon final : public Pending_effect_operator<Carto_operator::tapered_polygon> {};
class Operator_wave final : public Pending_effect_operator<Carto_operator::wave> {};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
