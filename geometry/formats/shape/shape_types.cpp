/*
 * Translates between a record's type word and its family and attributes. Plain codes express z and
 * m by the number itself and cannot carry identifiers; general codes name only the family and add
 * attributes as flag bits. Writing uses a general code only when there are identifiers, while
 * reading accepts both kinds.
 */
#include "geometry/formats/shape/shape_types.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Plain codes by family (1 to 4) and attributes: [family][z][m].
constexpr int plain_codes[5][2][2] = {
    {{Shape_type::null_shape, Shape_type::null_shape}, {Shape_type::null_shape, Shape_type::null_shape}},
    {{Shape_type::point, Shape_type::point_m}, {Shape_type::point_z, Shape_type::point_zm}},
    {{Shape_type::multi_point, Shape_type::multi_point_m}, {Shape_type::multi_point_z, Shape_type::multi_point_zm}},
    {{Shape_type::polyline, Shape_type::polyline_m}, {Shape_type::polyline_z, Shape_type::polyline_zm}},
    {{Shape_type::polygon, Shape_type::polygon_m}, {Shape_type::polygon_z, Shape_type::polygon_zm}},
};

// Indexed by family like the plain table, so the two must keep the same order.
constexpr int general_codes[5] = {Shape_type::null_shape, Shape_type::general_point, Shape_type::general_multi_point,
                                  Shape_type::general_polyline, Shape_type::general_polygon};

}  // namespace

int Shape_type::type_word(Family family, bool z, bool m, bool ids) {
  // The booleans index as 0 or 1: a polygon with z alone takes [polygon_family][1][0], which is
  // polygon_z.
  if (!ids) return plain_codes[family][z][m];
  std::uint32_t word = static_cast<std::uint32_t>(general_codes[family]) | has_ids;
  if (z) word |= has_z;
  if (m) word |= has_m;
  return static_cast<int>(word);
}

bool Shape_type::decode(int type_word, Decoded& out) {
  const std::uint32_t word = static_cast<std::uint32_t>(type_word);
  const int low = static_cast<int>(word & 0xFF);
  // Clears old content first, so an unknown code leaves default values behind, and the null shape
  // returns them as its result.
  out = Decoded();
  if (low == null_shape) return true;
  for (int family = point_family; family <= polygon_family; ++family) {
    if (low == general_codes[family]) {
      out.family = static_cast<Family>(family);
      out.z = (word & has_z) != 0;
      out.m = (word & has_m) != 0;
      out.ids = (word & has_ids) != 0;
      // Only multipaths have a curve section.
      out.curves = family >= polyline_family && (word & has_curves) != 0;
      return true;
    }
    // A plain code's attributes come from its place in the table; bits above the low byte are
    // ignored.
    for (int z = 0; z < 2; ++z)
      for (int m = 0; m < 2; ++m)
        if (low == plain_codes[family][z][m]) {
          out.family = static_cast<Family>(family);
          out.z = z != 0;
          out.m = m != 0;
          return true;
        }
  }
  return false;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
