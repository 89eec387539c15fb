// Hashes of planar positions for open-addressing tables, whose low bits
// pick the slot.
#pragma once

#include <cstdint>
#include <cstring>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// The bits of a coordinate, -0 as 0 (they compare equal).
inline std::uint64_t coordinate_bits(double d) {
  d += 0.0;
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

/// A hash of two words. The low bits of a product hang on the factors' low
/// bits alone, which nearby coordinates often share: the high half is
/// folded in and mixed once more, so that the low bits are good slot
/// pickers.
inline std::uint64_t mix_two(std::uint64_t x, std::uint64_t y) {
  std::uint64_t h = (x * 0x9E3779B97F4A7C15ull) ^ (y * 0xC2B2AE3D27D4EB4Full);
  h = (h ^ (h >> 32)) * 0xD6E8FEB86659FD93ull;
  return h ^ (h >> 32);
}

/// A hash of a position, 0 and -0 alike.
inline std::uint64_t xy_hash(const Point_2D& p) { return mix_two(coordinate_bits(p.x), coordinate_bits(p.y)); }

}  // namespace Geometry
}  // namespace Kaldo_pelltide
