#include "map_renderer/tiles/tile.h"

#include <new>

#include "hal/resources/texture.h"
#include "hal/resources/texture_desc.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::shared_ptr<Tile> Tile::create(const Geometry::Envelope_2D& envelope, const Tile_key& key) {
  std::shared_ptr<Tile> tile(new (std::nothrow) Tile(envelope, key));
  return tile;
}

Tile::Tile(const Geometry::Envelope_2D& envelope_, const Tile_key& key_) : envelope(envelope_), key(key_) {
  fader.reset(Fader::fade_in, 0.0f, fade_in_seconds);
  // Until its image arrives and the fade starts, the tile is not seen.
  fader.m_alpha = 0.0f;
}

Tile::~Tile() = default;

bool Tile::convert_bitmap_to_texture(const std::shared_ptr<HAL::Device>& device) {
  if (state != loaded || !image) return false;
  HAL::Texture_desc desc;
  desc.texture_type = 1;
  desc.pixel_format = Graphics_abstraction::Pixel_format::b8g8r8a8;
  desc.usage = 1;
  desc.wrap_mode = Graphics_abstraction::Texture_wrap_mode::clamp;
  desc.mipmap_mode = Graphics_abstraction::Texture_mipmap_mode::none;
  desc.sampling_mode = Graphics_abstraction::Texture_sampling_mode::linear;
  // The rows go up as they are: the image's top row is the tile's north edge.
  desc.flip_on_upload = false;
  desc.render_target = false;
  desc.width = image->width();
  desc.height = image->height();
  desc.count = 1;
  auto made = HAL::Texture::create(device, image, desc);
  if (made) {
    texture = std::move(made);
    state = textured;
  } else {
    texture.reset();
    state = failed;
  }
  image.reset();
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
