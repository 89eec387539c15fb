/*
 * Builds glyph records from image-pixel rectangles and reaches their atlas and its manager through
 * weak pointers. A new glyph has no mosaic until Texture_mosaic places it, so texture() gives null
 * and release() does nothing before then.
 */
#include "map_renderer/pipeline/texture_glyph.h"

#include "geometry/core/point_2d.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/textures_manager.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Texture_glyph::Texture_glyph(Private_key, const std::string& glyph_name) : name(glyph_name) {}

Texture_glyph::sptr Texture_glyph::create(const std::string& name, int w, int h) {
  return create(name, Geometry::Point_2D(0, 0), Geometry::Point_2D(w, h), Geometry::Point_2D(0, 0), w, h);
}

Texture_glyph::sptr Texture_glyph::create(const std::string& name, const Geometry::Point_2D& min_corner,
                                          const Geometry::Point_2D& max_corner, const Geometry::Point_2D& anchor,
                                          int w, int h) {
  auto glyph = std::make_shared<Texture_glyph>(Private_key(), name);
  // Image y grows downwards, so the bottom edges take the larger y: corners (1, 1) and (9, 5) give
  // left 1, bottom 5, right 9, top 1. Placement relies on this order and turns the values y up.
  glyph->quad_left = glyph->atlas_left = float(min_corner.x);
  glyph->quad_bottom = glyph->atlas_bottom = float(max_corner.y);
  glyph->quad_right = glyph->atlas_right = float(max_corner.x);
  glyph->quad_top = glyph->atlas_top = float(min_corner.y);
  glyph->anchor_x = float(anchor.x);
  glyph->anchor_y = float(anchor.y);
  glyph->image_width = float(w);
  glyph->image_height = float(h);
  return glyph;
}

std::shared_ptr<HAL::Texture> Texture_glyph::texture() const {
  auto owner = mosaic.lock();
  return owner ? owner->texture() : nullptr;
}

// The locked pointers keep the mosaic and the manager alive for the whole call.
// release_symbol_glyph takes the manager's write lock.
void Texture_glyph::release() {
  auto owner = mosaic.lock();
  if (!owner) return;
  auto manager = owner->manager().lock();
  if (manager) manager->release_symbol_glyph(name);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
