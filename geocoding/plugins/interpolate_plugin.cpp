// The interpolation plugin of interpolate_plugin.h.
#include "geocoding/plugins/interpolate_plugin.h"

#include <algorithm>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/store/geometry_utils.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// Both offsets and the geographic flag come from the same spatial reference, so calculate works
// with one consistent set of units.
void Plugin_interpolate::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                    const std::unordered_map<std::string, unsigned>&) {
  const std::shared_ptr<Geometry::Spatial_reference> reference = locator_spatial_reference(settings);
  offsets_.read(settings, reference);
  is_geographic_ = reference->get_coordinate_system_type() == Geometry::Spatial_reference::geographic;
}

void Plugin_interpolate::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  const unsigned n = inputs ? inputs->size() : 0;
  // A null buffer counts as zero inputs and is refused here; the upper bound also keeps the loop
  // below inside the five slots of values.
  if (n < 3 || n > 5) throw Geocode_exception(Geocode_error::invalid_configuration);
  Variant values[5];
  for (unsigned i = 0; i < n; ++i) inputs->get_value(i, values[i]);
  if (values[0].type != Variant::Variant_type::geometry || !values[0].geometry)
    throw Geocode_exception(Geocode_error::cannot_compute);
  // A multi-point is handed back as the same geometry before the other inputs are converted, so a
  // percent or offset without a number form cannot throw for it.
  if (values[0].geometry->get_geometry_type() == Geometry::Geometry::multi_point) {
    result = values[0];
    return;
  }
  // An empty percent means the middle of the street. Otherwise 130 is cut to 100 and passed on as
  // the share 1.0, and 25 becomes 0.25.
  double percent = 50.0;
  if (values[1].type != Variant::Variant_type::empty) {
    // NaN ends at the start: max(0, NaN) keeps the 0.
    percent = std::min(100.0, std::max(0.0, static_cast<double>(values[1])));
  }
  // With three inputs the distance comes from the settings, otherwise from input 3. Either one
  // then goes through side_offset_for with the side text.
  double side = n == 3 ? offsets_.side_offset : static_cast<double>(values[3]);
  side = offsets_.side_offset_for(static_cast<std::wstring>(values[2]), side);
  const double end = n == 5 ? static_cast<double>(values[4]) : offsets_.end_offset;
  // Whether the end offset is a ratio is decided by the settings alone, even when its value came
  // from input 4.
  std::shared_ptr<Geometry::Point> point = arc_calc_along(values[0].geometry, side, offsets_.end_offset_is_ratio(),
                                                          end, percent / 100.0, is_geographic_);
  result = Variant(std::shared_ptr<Geometry::Geometry>(std::move(point)));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
