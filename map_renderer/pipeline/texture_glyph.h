// Texture_glyph: one small image inside a glyph atlas (Texture_mosaic): its
// rectangle, normalised texture coordinates, quad around its anchor, sizes and
// pen advances. Owned by std::shared_ptr; it refers to its mosaic weakly.
// Fields are written while the glyph is placed (under the textures manager's
// write lock) and only read afterwards, from any thread.
#pragma once

#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geometry {
struct Point_2D;
}
namespace HAL {
class Texture;
}
namespace Map_renderer {

class Texture_mosaic;

class Texture_glyph {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Texture_glyph>;

  // A glyph of a w × h image anchored at its top-left corner.
  static sptr create(const std::string& name, int w, int h);
  // A glyph of the rectangle between the corners (image pixels, y down)
  // with that anchor; image size w × h. Doubles are stored as floats.
  static sptr create(const std::string& name, const Geometry::Point_2D& min_corner,
                     const Geometry::Point_2D& max_corner, const Geometry::Point_2D& anchor, int w, int h);
  Texture_glyph(Private_key, const std::string& name);

  // The mosaic's GPU texture; null when the mosaic is gone or not uploaded.
  std::shared_ptr<HAL::Texture> texture() const;
  // Asks the mosaic's manager to drop the glyph; nothing when either is gone.
  void release();

  // Before placement (image pixels, y down): quad and atlas rectangle are
  // (min x, max y, max x, min y). Once placed: the quad around the anchor,
  // y up, and the atlas rectangle from the atlas's bottom-left corner.
  float quad_left = 0, quad_bottom = 0, quad_right = 0, quad_top = 0;
  float atlas_left = 0, atlas_bottom = 0, atlas_right = 0, atlas_top = 0;
  // The anchor: image pixels (y down) before, atlas pixels from the
  // bottom-left corner after placement.
  float anchor_x = 0, anchor_y = 0;
  // Texture coordinates of the left, right, bottom and top edges; 0 before.
  float tex_u0 = 0, tex_u1 = 0, tex_v0 = 0, tex_v1 = 0;
  // The quad's size; -1 before placement.
  float width = -1, height = -1;
  // The size given at creation; placement replaces image_width by the quad width.
  float image_width = 0, image_height = 0;
  // Pen advances; an advance of exactly -1 becomes width (x) or height (y).
  float advance_x = 0, advance_y = 0;
  // Every pixel of the image is opaque white, so that a fill repeating it
  // samples 1 everywhere; set for fill patterns before they are stored.
  bool plain = false;
  std::string name;
  std::weak_ptr<Texture_mosaic> mosaic;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
