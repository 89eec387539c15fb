// Tile: one tile of a tile layer on its way from request to screen: its map
// extent and key, its state, the decoded image until the drawing thread
// makes a texture of it, the texture, and its fade-in. Always held by
// std::shared_ptr. State, image and key change under the layer's tile mutex
// (workers and host threads); the texture is made and the fader stepped on
// the drawing thread.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/core/envelope_2d.h"
#include "map_renderer/animation/fader.h"
#include "map_renderer/tiles/tile_key.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {
class Device;
class Texture;
}  // namespace HAL
namespace Map_renderer {

class Tile {
 public:
  enum State : std::int32_t { created = 0, requested = 1, loaded = 2, textured = 3, failed = 5 };

  // How long a tile takes to fade in once its image arrived, in seconds.
  static constexpr double fade_in_seconds = 0.25;

  // A new tile in state created, fading in from opacity 0 (reported as 0
  // until the fade starts), with the envelope and a copy of the key.
  static std::shared_ptr<Tile> create(const Geometry::Envelope_2D& envelope, const Tile_key& key);

  Tile(const Geometry::Envelope_2D& envelope, const Tile_key& key);
  virtual ~Tile();
  Tile(const Tile&) = delete;
  Tile& operator=(const Tile&) = delete;

  // Drawing thread. False and nothing changed unless the tile is loaded and
  // holds an image. Otherwise makes the texture (8-bit RGBA, the image's
  // size, no mipmaps, clamped), becomes textured (or failed when no texture
  // could be made), drops the image and returns true.
  bool convert_bitmap_to_texture(const std::shared_ptr<HAL::Device>& device);

  // The opacity the tile is drawn with.
  float opacity() const { return fader.alpha(); }

  Fader fader;
  Geometry::Envelope_2D envelope;
  Tile_key key;
  std::int32_t state = created;
  std::shared_ptr<SkBitmap> image;
  std::shared_ptr<HAL::Texture> texture;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
