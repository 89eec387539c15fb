// Temporal_renderer_engine: the working half of a temporal renderer bound to
// a graphics layer. It groups the layer's graphics into tracks (by the
// renderer's track id attribute, in time order), finds each track's latest
// observation, makes a line per track through its point observations and has
// the layer draw again what changed, on the GPU graphics layer and on the CPU
// one. Temporal_renderer_callback hands the layer's announcements to it. Made
// only by create (held by std::shared_ptr); it holds weak references to the
// layer and the renderer. Threads: the announcement handlers run on the
// thread that changes the layer's graphics, inside the layer's lock, the
// canvas load on the canvas loader thread; the engine has no lock of its own.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/thread_annotations.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_container.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
}
namespace Map_renderer {

class Graphics_canvas_layer;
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
  // Called by the layer with its mutex held (see graphics_layer_temporal_rendering_).
  void on_temporal_graphics_added(const std::vector<int>& ids) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  void on_temporal_graphics_updated(const std::vector<int>& ids);
  void on_temporal_graphics_removed(const std::vector<int>& ids);

  // The draw items of a CPU graphics layer with a temporal renderer: the
  // track lines, then the layer's graphics, its latest graphics (found
  // afresh) marked as it queues them. On the canvas loader thread, the
  // layer bound to its map; nothing for another layer or renderer.
  void load_items_for_display_with_tracks_latest_graphics_gcl_(
      Canvas_layer::Item::Queue& queue, const std::shared_ptr<Canvas_layer::Render_properties>& properties);

 private:
  friend class Temporal_renderer;

  // What a GPU pass reads of a graphic of the store (which the pass does not
  // change); track is no_track_ for a graphic in no track.
  struct Observation {
    const std::shared_ptr<Graphic_2D>* graphic;
    long long key;  // the start of its time
    std::uint32_t track;
    Geometry::Point_2D point;
    bool is_point;
  };
  static constexpr std::uint32_t no_track_ = 0xffffffffu;
  // A GPU track: its observations (indices) by key, in key order, equal keys
  // in the order they were met.
  struct Gpu_track {
    std::string_view id;
    std::vector<std::pair<long long, std::uint32_t>> entries;
  };
  using Gpu_latest = std::unordered_set<std::shared_ptr<Graphic_2D>>;
  // A canvas track: its graphics by (raw start time, id), the 64-bit time
  // kept whole.
  using Canvas_tracks = std::map<std::string, std::multimap<Graphics_draw_order, std::shared_ptr<Graphic>>>;
  using Canvas_latest = std::unordered_set<std::shared_ptr<Graphic>>;

  // One pass over a GPU graphics layer; the caller holds the layer's mutex
  // (the analysis cannot tie the layer, reached through a weak reference,
  // to it).
  void graphics_layer_temporal_rendering_(const std::vector<Graphics_draw_order>& orders,
                                          const Graphics_operations& operation) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // The track's line (when there is a track renderer) and its latest graphic;
  // the caller holds the layer's mutex (the layer is only declared here, so
  // the requirement cannot be written as an annotation).
  void render_tracks_for_graphics_layer_(Graphics_layer& layer, Temporal_renderer& renderer, const Gpu_track& track,
                                         const std::vector<Observation>& observations,
                                         Gpu_latest& latest) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // The canvas layer's graphics into tracks and the last of each into
  // latest, with the map's time filter; false (nothing done) for another
  // layer or renderer. The caller holds the layer's store lock.
  bool arrange_gcl_graphics(Canvas_latest& latest, Canvas_tracks& tracks);
  void canvas_graphics_added_(Graphics_canvas_layer& layer, const std::vector<int>& ids);
  void canvas_graphics_removed_(Graphics_canvas_layer& layer);
  std::shared_ptr<Graphics_layer> gpu_layer_() const;
  std::shared_ptr<Graphics_canvas_layer> canvas_layer_() const;
  // Whether the last GPU pass found the graphic latest in its track, or on a
  // time-filtering canvas layer whether it is in the layer's latest set (the
  // caller holds the layer's store lock).
  bool holds_latest_(const Graphic& graphic) const;

  // The point of a point graphic; false for other geometries.
  static bool point_of_(const Graphic& graphic, Geometry::Point_2D& point);
  // Appends a track's point to its polyline: the first one (started still
  // false) starts the path, even after graphics of other kinds.
  static void add_track_point_(Geometry::Polyline& polyline, const Geometry::Point_2D& point, bool& started);
  static bool is_temporal_(const std::shared_ptr<Renderer>& renderer);
  // The start time as the start-time field holds it (0 when missing), without offset.
  static long long start_time_(const Graphic& graphic, const std::string& start_field);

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
