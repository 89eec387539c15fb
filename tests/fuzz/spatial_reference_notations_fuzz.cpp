// Fuzzes the spatial reference's coordinate notations over string vectors:
// the bytes after a header byte are split at line ends into a batch of
// texts, read in the notation the header names (MGRS with its modes, USNG,
// UTM, GEOREF, GARS, the degree forms), in a geographic and in a projected
// reference; what was read is written back in the same notation.
// Geometry_exception (a text or point the engine cannot convert) and
// std::invalid_argument (a refused argument) are expected; anything else is
// a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/fuzz/fuzz_lines.h"

namespace {

using namespace Kaldo_pelltide::Geometry;

const Mgrs_conversion_mode mgrs_modes[] = {mgrs_automatic, mgrs_new_lettering, mgrs_old_lettering,
                                           mgrs_new_lettering_180_in_zone_1, mgrs_old_lettering_180_in_zone_1};

void spatial_reference_notations_convert(Spatial_reference& sr, int selector, const std::vector<std::string>& texts) {
  const int digits = (selector >> 4) % 10;
  const bool flag = (selector & 0x80) != 0;
  std::vector<Point_2D> points;
  switch (selector & 7) {
    case 0: {
      const Mgrs_conversion_mode mode = mgrs_modes[(selector >> 3) % 5];
      points = sr.from_military_grid(texts, mode);
      sr.to_military_grid(mode, digits, flag, !flag, points);
      break;
    }
    case 1:
      points = sr.from_united_states_national_grid(texts);
      sr.to_united_states_national_grid(digits, flag, !flag, points);
      break;
    case 2: {
      const auto mode = flag ? utm_north_south : utm_latitude_band;
      points = sr.from_universal_transverse_mercator(mode, texts);
      sr.to_universal_transverse_mercator(mode, (selector & 8) != 0, points);
      break;
    }
    case 3:
      points = sr.from_world_geographic_reference(texts);
      sr.to_world_geographic_reference(points, digits, flag);
      break;
    case 4:
      points = sr.from_global_area(texts, flag ? gars_center : gars_lower_left);
      sr.to_global_area(points);
      break;
    case 5:
      points = sr.from_degree_minute_second(texts);
      sr.to_degree_minute_second(points, digits);
      break;
    case 6:
      points = sr.from_degree_decimal_minute(texts);
      sr.to_degree_decimal_minute(points, digits);
      break;
    default:
      points = sr.from_decimal_degree(texts);
      sr.to_decimal_degree(points, digits);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const std::shared_ptr<Spatial_reference> references[] = {Spatial_reference::create(4326),
                                                                   Spatial_reference::create(32633)};
  const int selector = data[0];
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data + 1, size - 1);
  for (const auto& sr : references) {
    try {
      spatial_reference_notations_convert(*sr, selector, lines.texts);
    } catch (const Geometry_exception&) {
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
