// The writer's geometry-type tests: which geometry types effects,
// placements, layers and symbols can draw, by set type and layer kind.
#include <memory>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "cim_rasterizer/effects/marker_placement.h"
#include "cim_rasterizer/effects/text_placement.h"
#include "cim_rasterizer/json/json_cim_exporter.h"
#include "cim_rasterizer/model/effect_list.h"
#include "cim_rasterizer/model/group_layer.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/symbol_layer.h"
#include "cim_rasterizer/model/text_layer.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

using Geometry::Geometry;

// Stands for "nothing can be drawn". The functions below return it to refuse and also accept it as
// input, so a refusal carries through a chain of effects.
constexpr Geometry_type k_none = Geometry_type(0);

bool is_line_or_area(Geometry_type type) { return type == Geometry::polyline || type == Geometry::polygon; }

// The type the effects of list make of type, in order; 0 once one refuses.
Geometry_type through_effects(const Effect_list& list, Geometry_type type) {
  // Empty entries leave the type as it is, and the loop ends at the first refusal. A polyline
  // through effects 30, 14 and 16 becomes polygon, polyline, then polygon.
  for (unsigned i = 0, n = list.get_effect_count(); i < n && type != k_none; ++i) {
    if (const std::shared_ptr<Geometric_effect>& effect = list.get_effect(i)) type = can_render_type(*effect, type);
  }
  return type;
}

}  // namespace

// Gives the type that comes out of one effect, not just yes or no, so that the next effect or the
// layer can be tested against it.
Geometry_type can_render_type(const Geometric_effect& effect, Geometry_type input) {
  switch (effect.get_type()) {
    case 10:  // add control points
    case 20:  // offset, offset curve
    case 27:
    case 28:
    case 31:  // wave
      return is_line_or_area(input) ? input : k_none;
    case 19:  // move
    case 25:  // rotate
    case 26:
      // Passes any type on unchanged, points and k_none included.
      return input;
    case 11:  // arrow
    case 13:  // cut curve
    case 18:  // jog
    case 24:  // reverse
      return input == Geometry::polyline ? Geometry::polyline : k_none;
    case 12:  // buffer
    case 15:  // donut
      return input == Geometry::polygon ? Geometry::polygon : k_none;
    case 14:  // dashes
    case 29:
      return is_line_or_area(input) ? Geometry::polyline : k_none;
    case 16:  // enclosing polygon
      return is_line_or_area(input) ? Geometry::polygon : k_none;
    case 22:
      return input == Geometry::point ? Geometry::polyline : k_none;
    case 23:
      return input == Geometry::point ? Geometry::polygon : k_none;
    case 30:  // tapered polygon
      return input == Geometry::polyline ? Geometry::polygon : k_none;
    default:
      // An effect of a type not listed refuses every input, and through it the layer or symbol
      // that has it.
      return k_none;
  }
}

bool can_render_type(const Marker_placement& placement, Geometry_type type) {
  switch (placement.get_type()) {
    case 101:  // at extremities
    case 102:  // decorations
      return type == Geometry::polyline;
    case 103:  // inside polygon
    case 107:  // polygon center
    case 109:
      return type == Geometry::polygon;
    case 105:  // on point
      return type == Geometry::point;
    case 100:  // along line
    case 104:  // on line
    case 106:  // on vertices
    case 108:
    case 110:
      return is_line_or_area(type);
    default:
      return false;
  }
}

bool can_render_type(const Text_placement& placement, Geometry_type type) {
  switch (placement.get_type()) {
    // Takes any type except k_none, unlike the placements that need a line or an area.
    case 200: return type != k_none;  // point
    case 201: return is_line_or_area(type);  // line
    case 202: return type == Geometry::polygon;  // area
    default: return false;
  }
}

bool can_render_type(const Symbol_layer& layer, Geometry_type type) {
  // Effects come first because the layer draws their result. A fill refuses a plain polyline but
  // accepts one that effect 30 has turned into a polygon.
  type = through_effects(layer, type);
  if (type == k_none) return false;
  switch (layer.get_symbol_layer_type()) {
    case Symbol_layer_type::fill: return type == Geometry::polygon;
    case Symbol_layer_type::stroke: return is_line_or_area(type);
    case Symbol_layer_type::marker: {
      const std::shared_ptr<Marker_placement>& placement = static_cast<const Marker_layer&>(layer).get_marker_placement();
      // Without a placement a marker can stand only on a point; with one, the placement alone
      // decides. Text follows the same rule.
      return placement ? can_render_type(*placement, type) : type == Geometry::point;
    }
    case Symbol_layer_type::text: {
      const std::shared_ptr<Text_placement>& placement = static_cast<const Text_layer&>(layer).get_text_placement();
      return placement ? can_render_type(*placement, type) : type == Geometry::point;
    }
    // The group's child layers are not asked.
    case Symbol_layer_type::group: return type == Geometry::point;
  }
  // Reached only for a layer kind outside the enumerators handled above.
  return false;
}

bool can_render_type(const Symbol& symbol, Geometry_type type) {
  // The symbol's effects run before those of each layer, so a layer is tested with the type they
  // leave, not with the one the caller gave.
  type = through_effects(symbol, type);
  if (type == k_none) return false;
  for (const std::shared_ptr<Symbol_layer>& layer : symbol.layers()) {
    // One layer that cannot draw the type refuses the symbol; empty entries are passed over. A
    // symbol without layers accepts any type its effects let through.
    if (layer && !can_render_type(*layer, type)) return false;
  }
  return true;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
