/*
 * Fills polygons with a repeating pattern by lending the sequence to a tessellator for the length
 * of one call. add_fill anchors one pattern tile at the mean of the polygon's vertices, hands tile
 * and sequence to the tessellator and has the triangles made into the sequence. The tessellator
 * outlives the call, so it is detached again on success, on a failure status and on an exception.
 */
#include "map_renderer/pipeline/area_sequence.h"

#include <memory>
#include <string>
#include <utility>

#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Each vertex weighs the same, whatever area lies around it: (0, 0), (6, 0) and (0, 3) give (2,
// 1). A stretch with many vertices pulls the result towards itself.
Geometry::Point_2D compute_center_of_gravity(const Geometry::Multi_path& area) {
  const int count = area.get_point_count();
  if (count == 0) return Geometry::Point_2D(0, 0);
  double x = 0, y = 0;
  for (int i = 0; i < count; ++i) {
    const Geometry::Point_2D p = area.get_xy(i);
    x += p.x;
    y += p.y;
  }
  return Geometry::Point_2D(x / count, y / count);
}

std::shared_ptr<Area_sequence> Area_sequence::create(std::shared_ptr<Texture_mosaic> mosaic,
                                                     const Geometry::Point_2D& origin, double world_width,
                                                     const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                                     unsigned id, unsigned vertex_count) {
  return std::make_shared<Area_sequence>(Private_key(), std::move(mosaic), origin, world_width, z, color, id,
                                         vertex_count);
}

Area_sequence::Area_sequence(Private_key, std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin,
                             double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                             unsigned vertex_count)
    : Sequence(std::move(mosaic), origin, world_width, z, color, id, vertex_count) {
  // m_flags belongs to the base, so the bit can be cleared only once the base constructor has run.
  m_flags &= ~flag_screen_oriented;
}

void Area_sequence::add_fill(const std::shared_ptr<Sequence_tessellator>& tessellator,
                             const Geometry::Multi_path& area, const std::shared_ptr<Texture_glyph>& pattern, float,
                             const Cim_rasterizer::Color_RGBA& color, float x_scale, float y_scale) {
  m_fill_color = color;
  const Geometry::Point_2D g = compute_center_of_gravity(area);
  const float tile_width = x_scale * pattern->width, tile_height = y_scale * pattern->height;
  // A pattern of 8 by 16 pixels with both scales 1 gives 16 / 8 = 2.
  m_texture_aspect = tile_height / tile_width;
  m_plain_fill = pattern->plain;
  tessellator->prepare(m_vertex_list.m_origin, m_world_width, (m_flags & flag_wraps) != 0);
  // shared_from_this needs a shared_ptr owner, which create provides.
  tessellator->m_sequence = std::static_pointer_cast<Area_sequence>(shared_from_this());
  tessellator->m_tile = Geometry::Envelope_2D(g.x, g.y, g.x + tile_width, g.y + tile_height);
  int status;
  // Both ways out drop the tessellator's reference; otherwise it would keep this sequence alive
  // after the call.
  try {
    status = tessellator->tesselate(area);
  } catch (...) {
    tessellator->m_sequence.reset();
    tessellator->m_tile.set_empty();
    throw;
  }
  tessellator->m_sequence.reset();
  tessellator->m_tile.set_empty();
  if (status != 0) {
    // Thrown as a shared_ptr: a handler for Common::Exception itself does not catch it.
    throw std::make_shared<Common::Exception>(
        "Area sequence tesselation failed", status,
        "void Kaldo_pelltide::Map_renderer::Area_sequence::add_fill(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Sequence_tessellator>&, const "
        "Kaldo_pelltide::Geometry::Multi_path&, const std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph>&, "
        "float, const Kaldo_pelltide::Cim_rasterizer::Color_RGBA&, float, float)");
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
