// Fuzzes the readers of geohash text: the cell and the neighbours of a
// geohash, and the base-32 store round trip. Refused texts throw
// std::invalid_argument, which is their documented failure.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "geometry/spatial_reference/geohash_helper.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace {

namespace geo = Kaldo_pelltide::Geometry;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto sr = geo::Spatial_reference::create(4326);
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::uint32_t bits[4];
    geo::Geohash_helper::decode_base32(text, bits);
    std::string back;
    geo::Geohash_helper::encode_base32(bits, static_cast<int>(text.size()), static_cast<int>(text.size()), back);
    if (back != text) __builtin_trap();
    const geo::Envelope_2D cell = sr->from_geohash_to_GCS_envelope(text);
    if (sr->to_geohash(geo::Point_2D((cell.xmin + cell.xmax) / 2, (cell.ymin + cell.ymax) / 2),
                       static_cast<int>(text.size())) != text)
      __builtin_trap();
  } catch (const std::invalid_argument&) {
  }
  try {
    sr->calculate_geohash_neighbours(text);
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
