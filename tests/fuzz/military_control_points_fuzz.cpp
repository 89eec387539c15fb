// Fuzzes control-point texts, one per line, through every control-geometry
// kind in the map's own reference and from geographic coordinates, with
// the message's radius, width and length taken from the next line as text,
// and every geometry back to control points: every answer is a geometry or
// none, and nothing throws but the documented std::runtime_error of a
// measure text that is no number (and std::out_of_range on the way back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

#include "geometry/model/geometry.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/values/property_set.h"
#include "military/dictionary/military_constants.h"
#include "military/processing/geometry_converter.h"
#include "tests/fuzz/fuzz_lines.h"

namespace {

namespace Geometry = Kaldo_pelltide::Geometry;
namespace Map_renderer = Kaldo_pelltide::Map_renderer;
namespace Military = Kaldo_pelltide::Military;

struct Control_points_fuzz_state {
  std::shared_ptr<Geometry::Spatial_reference> mercator = Geometry::Spatial_reference::create(3857);
  std::shared_ptr<Geometry::Spatial_reference> wgs84 = Geometry::Spatial_reference::create(4326);
  std::shared_ptr<Map_renderer::Projection_cache> cache = Map_renderer::Projection_cache::create(mercator);
  std::shared_ptr<Map_renderer::Geometry_converter> converter = Map_renderer::Geometry_converter::create(cache);
};

const char* const control_points_fuzz_kinds_[] = {
    Military::gct_point, Military::gct_polyline, Military::gct_polygon, Military::gct_indeterminate,
    Military::gct_arrow, Military::gct_arrow_with_offset, Military::gct_arrow_with_tail, Military::gct_circle,
    Military::gct_circular, Military::gct_freehand_arrow, Military::gct_freehand_line,
    Military::gct_freehand_reverse_arrow, Military::gct_freehand_u, Military::gct_hook, Military::gct_horns,
    Military::gct_open_triangle, Military::gct_parallel_lines, Military::gct_parallel_lines_midline,
    Military::gct_parallel_lines_with_ticks, Military::gct_rectangular, Military::gct_rectangular_1pt,
    Military::gct_t, Military::gct_triple_arrow, Military::gct_two_line, Military::gct_two_line_3_or_4_pt,
    Military::gct_u_or_t_shape};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Control_points_fuzz_state* state = new Control_points_fuzz_state();
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data, size);
  for (std::size_t i = 0; i < lines.texts.size(); ++i) {
    Map_renderer::Property_set properties;
    if (i + 1 < lines.texts.size()) {
      const Map_renderer::Variant measure(lines.texts[i + 1]);
      for (const char* name : {"Radius", "width", "length", "Orientation"}) properties.set_property(name, measure);
    }
    for (const auto& reference : {state->mercator, state->wgs84}) {
      for (const char* kind : control_points_fuzz_kinds_) {
        const Map_renderer::Property_set none;
        for (const bool with_measures : {true, false}) {
          try {
            const auto geometry = state->converter->control_points_to_geometry(
                lines.texts[i], reference, with_measures ? properties : none, kind);
            // Back to control points: a layout the kind does not know may
            // only throw std::out_of_range.
            if (geometry && !geometry->is_empty()) {
              try {
                state->converter->control_points_from_geometry(geometry, reference, kind);
              } catch (const std::out_of_range&) {
              }
            }
          } catch (const std::out_of_range&) {
            std::abort();
          } catch (const std::runtime_error&) {
            if (!with_measures) std::abort();  // only a measure text may throw
          }
        }
      }
    }
  }
  return 0;
}
