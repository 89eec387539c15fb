// Temporal_renderer_engine: the working half of a temporal renderer bound to
// a graphics layer. It groups the layer's graphics into tracks (by the
// renderer's track id attribute, in time order), finds each track's latest
// observation, makes a line per track through its point observations and has
// the layer draw again what changed. Temporal_renderer_callback hands the
// layer's announcements to it. Made only by create (held by std::shared_ptr);
// it holds weak references to the layer and the renderer. Threads: the
// announcement handlers run on the thread that changes the layer's graphics,
// inside the layer's lock; the engine has no lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_container.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphics_layer;
class Layer;
class Temporal_renderer;

class Temporal_renderer_engine {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // The kind of change a pass over a GPU graphics layer answers.
  enum Graphics_operations : std::int32_t { Added = 0, Removed = 1, Updated = 2 };

  static std::shared_ptr<Temporal_renderer_engine> create(std::shared_ptr<Layer> layer,
                                                          std::shared_ptr<Temporal_renderer> renderer);
  Temporal_renderer_engine(Private_key, const std::shared_ptr<Layer>& layer,
                           const std::shared_ptr<Temporal_renderer>& renderer);

  // The layer's announcements. Each does nothing once the layer or the
  // renderer is gone, or when the layer's renderer is no temporal one. A
  // track id attribute that is neither text nor empty throws
  // std::shared_ptr<Common::Exception> "Value is not a string"; an added
  // identifier the layer does not hold throws "Invalid graphic ID!".
  void on_temporal_graphics_added(const std::vector<int>& ids);
  void on_temporal_graphics_updated(const std::vector<int>& ids);
  void on_temporal_graphics_removed(const std::vector<int>& ids);

 private:
  friend class Temporal_renderer;

  using Gpu_track = std::multimap<long long, std::shared_ptr<Graphic_2D>>;
  using Gpu_latest = std::unordered_set<std::shared_ptr<Graphic_2D>>;

  // One pass over a GPU graphics layer; the caller holds the layer's mutex.
  void graphics_layer_temporal_rendering_(const std::vector<Graphics_draw_order>& orders,
                                          const Graphics_operations& operation);
  // The track's line (when there is a track renderer) and its latest graphic.
  void render_tracks_for_graphics_layer_(Graphics_layer& layer, Temporal_renderer& renderer,
                                         const std::string& track_id, const Gpu_track& track, Gpu_latest& latest);
  std::shared_ptr<Graphics_layer> gpu_layer_() const;
  // Whether the last GPU pass found the graphic latest in its track.
  bool holds_latest_(const Graphic& graphic) const;

  std::weak_ptr<Layer> layer_;
  std::weak_ptr<Temporal_renderer> renderer_;
  // GPU layer only, changed by the passes (under the layer's mutex).
  std::vector<Graphics_draw_order> arranged_graphics_;  // sorted
  Gpu_latest latest_graphics_;
  // Track lines by track identifier: no graphics of the layer, drawn from
  // its graphic buffer only.
  std::map<std::string, std::shared_ptr<Graphic_2D>> track_lines_;
};

// The temporal renderer's listener on the graphics container it is bound to:
// forwards every announcement to the engine.
class Temporal_renderer_callback : public Graphics_container::Content_changed_callback {
 public:
  explicit Temporal_renderer_callback(std::shared_ptr<Temporal_renderer_engine> engine)
      : engine_(std::move(engine)) {}
  virtual ~Temporal_renderer_callback() = default;

  void on_graphics_added(const std::vector<int>& ids) override;
  void on_graphics_updated(const std::vector<int>& ids) override;
  void on_graphics_removed(const std::vector<int>& ids) override;

 private:
  std::shared_ptr<Temporal_renderer_engine> engine_;  // set once
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
