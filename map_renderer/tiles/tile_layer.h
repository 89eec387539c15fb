// Tile_layer: a layer drawn from tiles of a tiling scheme (type tile). Tile
// requests and caches come with the tiled layers; here the layer knows its
// scheme's levels of detail, which a map takes its zoomed-in limit from, and
// draws nothing. Threads as for Drawable_layer_2D.
#pragma once

#include <memory>
#include <vector>

#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Tile_layer : public Drawable_layer_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  struct Level_of_detail {
    int level = 0;
    double resolution = 0;  // map units per pixel
    double scale = 0;
  };

  static std::shared_ptr<Tile_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Tile_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Tile_layer() override;

  // The effective visibility: a shown tile layer needs its render properties.
  bool render_properties_required() const override;

  // The tiling scheme's levels, coarsest first. Set before the layer joins a map.
  const std::vector<Level_of_detail>& levels_of_detail() const { return levels_; }
  void set_levels_of_detail(std::vector<Level_of_detail> levels) { levels_ = std::move(levels); }

 private:
  std::vector<Level_of_detail> levels_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
