// Grid_layer: the map's coordinate grid over its layers (map units, UTM
// zones, MGRS, USNG, latitude/longitude with circles). It owns an ordered
// list of grid renderers fixed at creation, lets them compute their content
// on the pulse thread in prepare, and draws them on the GL thread from the
// frame's render properties. Made by the create factories; the map holds it
// apart from its layer list (Map::set_grid). Threads: factories and
// apply_grid_properties on the caller's thread, prepare on the pulse thread,
// draw and release on the GL thread; content_mutex_ serialises
// apply_grid_properties with draw.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/grids/grid_renderer.h"
#include "map_renderer/layers/drawable_layer_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class UTM_grid;

using Grid_renderer_list = std::vector<std::shared_ptr<Grid_renderer>>;

class Grid_layer : public Drawable_layer_2D {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  /// The grid types of create.
  enum Grid_type : int {
    grid_none = 0,
    grid_map_units = 1,
    grid_utm = 2,
    grid_mgrs = 3,
    grid_usng = 4,
    grid_lat_lon = 5,
    grid_lat_lon_dms = 6,
    grid_lat_lon_other = 7,
  };

  /// One frame's content: a Grid_sequences per renderer name.
  class Grid_render_properties : public Drawable::Render_properties {
   public:
    ~Grid_render_properties() override;
    std::map<std::string, std::unique_ptr<Grid_renderer::Grid_sequences>> sequences;
  };

  /// The layer of a grid type with the default styles overridden by styles
  /// (index i for the i-th renderer made) and levels precision levels (-1:
  /// as many as styles, or the type's default). Null for a type that makes
  /// no layer (0, above 7) and for a UTM-family level count below 1.
  static std::shared_ptr<Grid_layer> create(int type, const std::vector<Grid_renderer::Style>& styles, int levels);
  static std::shared_ptr<Grid_layer> create(int type, int levels);
  /// The layer of an arbitrary list. Throws std::shared_ptr<Common::Exception>
  /// "Out of memory." when it cannot be allocated.
  static std::shared_ptr<Grid_layer> create_(const Grid_renderer_list& renderers);
  /// The UTM/MGRS/USNG layer over a zone model.
  static std::shared_ptr<Grid_layer> create_(int levels, const std::shared_ptr<UTM_grid>& zone_grid,
                                             const std::vector<Grid_renderer::Style>& styles);
  /// The default style of a renderer name ("Map", "UTM", "100KM", "10KM",
  /// "1KM", "100M", "Circles", "Grid"); the base default for others.
  static Grid_renderer::Style default_style(const std::string& renderer_name);

  Grid_layer(Private_key, const Grid_renderer_list& renderers);
  ~Grid_layer() override;

  /// apply_properties on each renderer in list order, under content_mutex_.
  void apply_grid_properties(const Grid_property_map& properties) const;
  const Grid_renderer_list& renderers() const { return renderers_; }
  bool initialized() const { return initialized_.load(); }

  bool render_properties_required() const override;
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  void release_graphics_hardware_resources() override;

 protected:
  void on_unbind_from_map_() override;

 private:
  bool try_initialize_(Layer_host* map);

  const Grid_renderer_list renderers_;
  std::atomic<bool> initialized_{false};
  bool in_motion_ = false;  // pulse thread
  mutable Common::Mutex content_mutex_;
};

/// The layer of Grid_layer::create(type, styles, levels) with properties applied.
std::shared_ptr<Grid_layer> create(int type, const Grid_property_map& properties,
                                   const std::vector<Grid_renderer::Style>& styles, int levels);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
