// Fuzzes the notation lists of the SpatialReference natives: the first byte
// chooses the notation and mode, the rest split at line ends is the list of
// texts, read in WGS 84 and in a UTM system; the points read are written
// back in every notation. The engine's refusals (std::invalid_argument, a
// Geometry_exception) are expected outcomes.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/geometry/notation_dispatch.h"
#include "tests/fuzz/fuzz_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Kaldo_pelltide;
  if (size < 1) return 0;
  const int code = 1 + data[0] % 8;
  const int mode = (data[0] & 0x80) ? 0x200 : (data[0] & 0x40) ? 1 : 0;
  const Fuzz::Lines lines = Fuzz::split_lines(data + 1, size - 1);
  static const auto geographic = Geometry::Spatial_reference::create(4326);
  static const auto projected = Geometry::Spatial_reference::create(32632);
  for (const auto& sr : {geographic, projected}) {
    std::vector<Geometry::Point_2D> points;
    try {
      Pelltide_java::notation_to_points(*sr, code, mode, lines.texts, points);
    } catch (const std::exception&) {
      continue;
    }
    for (int back = 21; back <= 28; ++back) {
      std::vector<std::string> texts;
      try {
        Pelltide_java::points_to_notation(*sr, back, mode, 5, true, true, points, texts);
      } catch (const std::exception&) {
      }
    }
  }
  return 0;
}
