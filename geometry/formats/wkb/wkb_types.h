// The WKB record types: the base codes and the z, m offsets of the type
// code. Constants only.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

struct Wkb_type {
  enum Base : int {
    point = 1,
    line_string = 2,
    polygon = 3,
    multi_point = 4,
    multi_line_string = 5,
    multi_polygon = 6
  };
  /// The type code of a base with z and m: +1000 for z, +2000 for m.
  static constexpr int code(Base base, bool z, bool m) { return base + (z ? 1000 : 0) + (m ? 2000 : 0); }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
