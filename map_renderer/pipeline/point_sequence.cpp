/*
 * Turns each glyph into a textured quad anchored at one map position, with its shape held in pixel
 * offsets. add_glyph places the glyph's edges by the offset, turns the corners about a centre and
 * hands them to the base class with their texture coordinates.
 */
#include "map_renderer/pipeline/point_sequence.h"

#include <cmath>
#include <utility>

#include "geometry/storage/math_utils.h"
#include "map_renderer/pipeline/block_pool.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {
// A quad counts as two triangles of three vertices, so a glyph_count of 3 gives the base a vertex
// count of 18.
constexpr unsigned k_vertices_per_glyph = 6;
}

std::shared_ptr<Point_sequence> Point_sequence::create(std::shared_ptr<Texture_mosaic> mosaic,
                                                       const Geometry::Point_2D& origin, double world_width,
                                                       const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                                       unsigned id, unsigned glyph_count) {
  // A marker graphic makes one per build: from the pool, object and control block in one block.
  return std::allocate_shared<Point_sequence>(Block_pool::Allocator<Point_sequence>(), Private_key(),
                                              std::move(mosaic), origin, world_width, z, color, id, glyph_count);
}

Point_sequence::Point_sequence(Private_key, std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin,
                               double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                               unsigned id, unsigned glyph_count)
    : Sequence(std::move(mosaic), origin, world_width, z, color, id, k_vertices_per_glyph * glyph_count) {}

Geometry::Point_2D Point_sequence::normalize_relative_(const Geometry::Point_2D& point) const {
  return Sequence::normalize_relative_(point);
}

void Point_sequence::add_glyph(const std::shared_ptr<Texture_glyph>& glyph, const Geometry::Point_2D& position,
                               const Geometry::Point_2D& offset, const Cim_rasterizer::Color_RGBA& color,
                               double angle_degrees, const Geometry::Point_2D& rotation_center) {
  double a = Geometry::Angle_utils::convert_to_360_range(angle_degrees);
  // Brings the angle to the half turn either side of zero: 270 becomes -90, the same rotation.
  if (a > 180.0) a -= 360.0;
  const double r = a * Geometry::Angle_utils::degree_to_radian_factor;
  // An unrotated glyph skips the trigonometry and gets exactly 1 and 0.
  const double c = r == 0.0 ? 1.0 : std::cos(r), s = r == 0.0 ? 0.0 : std::sin(r);
  const double cx = rotation_center.x, cy = rotation_center.y;
  // Clockwise about the centre on a y-up screen.
  auto turned = [&](double x, double y) {
    // With the centre at (0, 0) and 90 degrees, c is 0 and s is 1, so the point (0, 10) goes to
    // (10, 0): up becomes right. The sums stay in double until the final cast.
    const double dx = x - cx, dy = y - cy;
    return Geometry::Point_2D(float(dx * c + dy * s + cx), float(-dx * s + dy * c + cy));
  };
  const double ox = offset.x, oy = offset.y;
  // The offset is added before turning, so it swings about the centre along with the glyph instead
  // of shifting the turned result.
  const Geometry::Point_2D a_corner = turned(glyph->quad_left + ox, glyph->quad_top + oy);
  const Geometry::Point_2D b_corner = turned(glyph->quad_left + ox, glyph->quad_bottom + oy);
  const Geometry::Point_2D c_corner = turned(glyph->quad_right + ox, glyph->quad_bottom + oy);
  const Geometry::Point_2D d_corner = turned(glyph->quad_right + ox, glyph->quad_top + oy);
  const Geometry::Point_2D at = normalize_relative_(position);
  // The corners run top left, bottom left, bottom right, top right, and share the position at; the
  // top ones take tex_v1 and the bottom ones tex_v0, so corner and texture order must change
  // together.
  add_quad_relative_(at, a_corner, glyph->tex_u0, glyph->tex_v1, at, b_corner, glyph->tex_u0, glyph->tex_v0, at,
                     c_corner, glyph->tex_u1, glyph->tex_v0, at, d_corner, glyph->tex_u1, glyph->tex_v1, color);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
