// The type word of a shape buffer record: the plain shape codes, the
// extended codes with their attribute flag bits, and the decoding of a type
// word into its family and attributes. Constants and pure functions only.
#pragma once

#include <cstdint>

namespace Kaldo_pelltide {
namespace Geometry {

struct Shape_type {
  /// Record families.
  enum Family : int { null_family, point_family, multi_point_family, polyline_family, polygon_family };

  /// Low-byte codes. The plain codes imply their z and m values; the
  /// extended ones (general_*) take their attributes from the flag bits.
  enum Code : int {
    null_shape = 0,
    point = 1,
    point_z = 9,
    point_m = 21,
    point_zm = 11,
    multi_point = 8,
    multi_point_z = 20,
    multi_point_m = 28,
    multi_point_zm = 18,
    polyline = 3,
    polyline_z = 10,
    polyline_m = 23,
    polyline_zm = 13,
    polygon = 5,
    polygon_z = 19,
    polygon_m = 25,
    polygon_zm = 15,
    general_polyline = 50,
    general_polygon = 51,
    general_point = 52,
    general_multi_point = 53,
  };

  /// Flag bits of the extended codes' high byte.
  enum Flag : std::uint32_t {
    has_z = 0x80000000u,
    has_m = 0x40000000u,
    has_curves = 0x20000000u,
    has_ids = 0x10000000u,
  };

  /// What a type word says.
  struct Decoded {
    Family family = null_family;
    bool z = false;
    bool m = false;
    bool curves = false;
    bool ids = false;
  };

  /// The type word the writer uses: the plain code without identifiers, the
  /// extended code with the z, m and identifier bits otherwise.
  static int type_word(Family family, bool z, bool m, bool ids);

  /// Decodes a type word; false for a low byte that names no family.
  static bool decode(int type_word, Decoded& out);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
