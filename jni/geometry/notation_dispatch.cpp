// Notation codes to the spatial reference's notation operations.
#include "jni/geometry/notation_dispatch.h"

#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

using Geometry::Global_area_conversion_mode_flags;
using Geometry::Mgrs_conversion_mode;
using Geometry::Utm_conversion_mode_flags;

// Assignment replaces whatever texts held. If the operation throws, the assignment does not happen
// and the old content stays.
bool points_to_notation(Geometry::Spatial_reference& sr, int code, int mode, int precision, bool flag1, bool flag2,
                        const std::vector<Geometry::Point_2D>& points, std::vector<std::string>& texts) {
  switch (code) {
    case 21: texts = sr.to_degree_decimal_minute(points, precision); return true;
    case 22: texts = sr.to_decimal_degree(points, precision); return true;
    case 23: texts = sr.to_degree_minute_second(points, precision); return true;
    // This operation takes no precision, so the caller's value has no effect for code 24.
    case 24: texts = sr.to_global_area(points); return true;
    case 25: texts = sr.to_world_geographic_reference(points, precision, flag1); return true;
    case 26:
      // The mode is cast without a range check, here and for 28, so the caller must pass a value
      // the enum knows.
      texts = sr.to_military_grid(static_cast<Mgrs_conversion_mode>(mode), precision, flag1, flag2, points);
      return true;
    case 27: texts = sr.to_united_states_national_grid(precision, flag1, flag2, points); return true;
    case 28:
      // Just flag2 is used here; precision and flag1 are ignored.
      texts = sr.to_universal_transverse_mercator(static_cast<Utm_conversion_mode_flags>(mode), flag2, points);
      return true;
    // The output is left untouched, so the caller must look at the result before using it.
    default: return false;
  }
}

// Each code is the one for the opposite direction less 20: 26 writes the military grid and 6 reads
// it.
bool notation_to_points(Geometry::Spatial_reference& sr, int code, int mode, const std::vector<std::string>& texts,
                        std::vector<Geometry::Point_2D>& points) {
  switch (code) {
    case 1: points = sr.from_degree_decimal_minute(texts); return true;
    case 2: points = sr.from_decimal_degree(texts); return true;
    case 3: points = sr.from_degree_minute_second(texts); return true;
    // The same mode integer is cast to a different enum for 4, 6 and 8, so a value valid for one
    // need not suit another; the remaining codes ignore it.
    case 4: points = sr.from_global_area(texts, static_cast<Global_area_conversion_mode_flags>(mode)); return true;
    case 5: points = sr.from_world_geographic_reference(texts); return true;
    case 6: points = sr.from_military_grid(texts, static_cast<Mgrs_conversion_mode>(mode)); return true;
    case 7: points = sr.from_united_states_national_grid(texts); return true;
    case 8:
      points = sr.from_universal_transverse_mercator(static_cast<Utm_conversion_mode_flags>(mode), texts);
      return true;
    default: return false;
  }
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
