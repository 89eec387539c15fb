// Map_renderer::Map: the hub of the renderer. One map per drawing surface; it
// owns the layer list (through its layer manager), the requested view and the
// live display properties, the vector pipeline, the special layers, the
// background grid, the animator and its Pulse and Dispatch threads. Frames are
// prepared on the Pulse thread (on_pulse_) and drawn on the host's GL thread
// (draw) from the last published snapshot. Held only by shared pointers
// (create). Lock order: an animation manager's mutex before the map lock, the
// map lock before a group layer's mutex; the map lock and the draw lock are
// never held together; the release-list lock is taken alone.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "hal/resources/frame_buffer.h"
#include "map_renderer/grids/simple_grid.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/view/time_extent.h"

class SkPath;

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Multi_path;
class Spatial_reference;
class Unit;
}  // namespace Geometry
namespace HAL {
class Device;
class Graphics_hardware_resource;
class Magnifier;
class Offscreen_buffer;
}  // namespace HAL
namespace Labeling {
class Label_engine;
}
namespace Map_renderer {

class Dispatch_thread;
class Display_properties;
class Graphics_layer;
class Grid_layer;
class Label_layer;
class Layer_2D;
class Layer;
class Location_display;
class Map_animator;
class Resource_request_callback;
struct Resource;
class Resource_request_manager;
class Vector_pipeline;

class Map final : public std::enable_shared_from_this<Map>, public Layer_host {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  class Layer_manager;  // core/layer_manager.h
  class Pulse_thread;   // core/pulse_thread.h

  // Host callbacks. The map holds them by shared pointer, which destroys the
  // concrete object; they are called without the map lock.
  class Spatial_reference_initialized_callback {
   public:
    virtual void spatial_reference_initialized() = 0;

   protected:
    ~Spatial_reference_initialized_callback() = default;
  };
  class Draw_request_callback {
   public:
    virtual void request_draw() = 0;

   protected:
    ~Draw_request_callback() = default;
  };
  // Told when frame preparation becomes idle or busy (layers processing or frames changing).
  class Track_drawing_callback {
   public:
    virtual void drawing_stopped() = 0;
    virtual void drawing_started() = 0;

   protected:
    ~Track_drawing_callback() = default;
  };

  // A new map, or null when its layer manager or vector pipeline cannot be
  // made. A pixels per inch or points factor not above 0 (NaN included) becomes
  // 96 or 72; both are then set process-wide. The unnamed bool and the byte
  // order have no effect. With a pulse thread, the thread stays idle until
  // the first un_pause; without, the host pulses the map with on_pulse_.
  static std::shared_ptr<Map> create(const std::shared_ptr<Spatial_reference_initialized_callback>& sr_initialized,
                                     const std::shared_ptr<Draw_request_callback>& draw_request,
                                     float pixels_per_inch, float points_conversion_factor, bool,
                                     bool with_pulse_thread, HAL::Frame_buffer::Color_byte_order byte_order,
                                     const std::shared_ptr<Track_drawing_callback>& track_drawing,
                                     Cim_rasterizer::Color_RGBA offscreen_color);

  Map(Private_key, const std::shared_ptr<Spatial_reference_initialized_callback>& sr_initialized,
      const std::shared_ptr<Draw_request_callback>& draw_request,
      const std::shared_ptr<Track_drawing_callback>& track_drawing, int pixels_per_inch);
  // Stops and joins the pulse thread, unbinds every layer (last first), then
  // the special layers, and ends the dispatch thread.
  virtual ~Map();
  Map(const Map&) = delete;
  Map& operator=(const Map&) = delete;

  // --- Lifecycle (GL thread) -------------------------------------------------

  // Stops the pulse thread and waits for it. With release also drops the
  // pending dispatch messages, waits for every worker of the process, frees
  // every GPU object of the map and drops the published snapshot.
  void pause(const std::shared_ptr<HAL::Device>& device, bool release);
  // Re-creates the pipeline's resources, marks the view changed and runs an
  // idle pulse thread.
  void un_pause(const std::shared_ptr<HAL::Device>& device);

  // --- Frames ----------------------------------------------------------------

  // One frame preparation: advances the animations, settles the view, copies
  // the layer manager into a snapshot, prepares its drawables and publishes
  // it when anything changed (then asks the host to draw). True when a frame
  // was published. Runs on the Pulse thread, or on the host's thread for a map
  // without one.
  bool on_pulse_();
  // Draws the last published snapshot. GL thread only.
  void draw(const std::shared_ptr<HAL::Device>& device);

  // --- Accessors and small services -------------------------------------------

  // The live display properties (null before they exist) and a deep copy.
  std::shared_ptr<Display_properties> display_properties() const override;
  std::shared_ptr<Display_properties> copy_display_properties() const override;
  // No lock.
  std::shared_ptr<Map_animator>& map_animator() { return map_animator_; }
  // The special layers, made and bound to this map on first request (the
  // slot is read and filled under the map lock, in special_layer_).
  std::shared_ptr<Graphics_layer>& GPS_layer() override PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  std::shared_ptr<Graphics_layer>& sketch_layer() PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  std::shared_ptr<Label_layer>& label_layer() PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  std::shared_ptr<Labeling::Label_engine> label_engine() override;
  // Made on first request; GL thread only, no lock.
  std::shared_ptr<HAL::Offscreen_buffer>& offscreen_buffer() override;
  void set_background(Cim_rasterizer::Color_RGBA clear_color, Cim_rasterizer::Color_RGBA grid_line_color,
                      float grid_size, float line_size, bool clearing);
  void set_grid(const std::shared_ptr<Grid_layer>& grid);
  // The grid layer set_grid installed; null when there is none.
  std::shared_ptr<Grid_layer> grid() const;
  // The process-wide selection size of the vector pipeline, in points. No lock.
  void set_selection_size(int points);
  int selection_size() override;
  // Makes the next pulse publish a frame.
  void force_redraw();
  // Host resources (no lock).
  void initialize_resource_request_manager(const std::shared_ptr<Resource_request_callback>& callback);
  void on_resource_available(const std::string& name, const Resource& resource);
  void on_resource_unavailable(const std::string& name);
  // Keeps a GPU object given up off the GL thread until the next draw finds
  // nobody else holding it. Null is ignored.
  void queue_for_release(const std::shared_ptr<HAL::Graphics_hardware_resource>& resource) override;
  // The GPU objects waiting in the release list.
  std::size_t release_list_size() const;
  // Drops the live layer manager's drawables under the map lock.
  void clear_drawables() override;
  // The location display's animated navigation, handed to the map animator.
  void animate_pan_to(const Geometry::Point_2D& point, float duration, Animation::Curve curve) override;
  void animate_rotate_to(float degrees, float duration, Animation::Curve curve) override;
  void animate_rotate_to(float degrees, const Animation::Animation_properties& properties) override;
  bool is_pan_animating() const override;
  void stop_pan_animations() override;
  void stop_rotation_animations() override;
  // No shared reference left: the map is being destroyed. Read through the
  // non-const weak reference: turning it into a weak_ptr<const Map> locks it,
  // a shared reference of a moment that, were the host to let go meanwhile,
  // would be the last one and destroy the map on the asking thread (a loader
  // inside its binding lock, which the destructor then waits for forever).
  bool being_destroyed() const override { return const_cast<Map*>(this)->weak_from_this().expired(); }

  // The map lock, for callers of the operations ending in an underscore
  // (set_extent_, set_spatial_reference_, set_time_extent_) and for layers
  // that change the layer manager. Those three are not annotated: their
  // callers may hold the lock through std::lock_guard<std::mutex>, which the
  // analysis does not see.
  Common::Mutex& map_lock() const PELLTIDE_RETURN_CAPABILITY(mutex_) { return mutex_; }
  // The live layer manager; read and change it under the map lock.
  const std::shared_ptr<Layer_manager>& layer_manager() const { return layer_manager_; }
  // The map's spatial reference, null until set (never replaced afterwards).
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference() const override;
  Dispatch_thread* dispatch_thread() const override { return dispatch_thread_.get(); }
  const std::shared_ptr<Vector_pipeline>& vector_pipeline() const override { return vector_pipeline_; }
  const std::shared_ptr<HAL::Magnifier>& magnifier() const { return magnifier_; }
  Cim_rasterizer::Color_RGBA clear_color() const;
  Cim_rasterizer::Color_RGBA offscreen_color() const;
  int pixels_per_inch() const { return pixels_per_inch_; }
  // Whether the map prepares its frames on a Pulse thread of its own.
  bool has_pulse_thread() const { return pulse_thread_ != nullptr; }
  const std::shared_ptr<Location_display>& location_display() const { return location_display_; }

  // --- Layer list (core/map_layers.cpp) -------------------------------------

  // Appends a 2D layer, bound to this map; the index of the new layer.
  // Throws std::shared_ptr<Common::Exception> "Layer type can not be added
  // to a 2D map" for a layer that is not a 2D layer.
  int add_layer(const std::shared_ptr<Layer>& layer);
  // Inserts before the layer at index (appends at index == count). False for
  // an index outside 0 … count. Throws as add_layer.
  bool insert_layer(const std::shared_ptr<Layer>& layer, int index);
  // Takes the layer out and unbinds it. Throws std::out_of_range for an index
  // outside 0 … count − 1.
  void remove_layer(int index);
  // False for an index outside 0 … count − 1 (or a null entry at from).
  bool move_layer(int from, int to);
  // Searches the special layers, then the list depth first through groups.
  std::shared_ptr<Layer> find_layer_by_id(int id) const;
  std::unordered_map<int, std::shared_ptr<Layer>> find_layers_by_ids(const std::unordered_set<int>& ids) const;
  // The top-level layers in drawing order (a copy, taken under the map lock).
  std::vector<std::shared_ptr<Layer>> layers() const;

  // --- Navigation and view queries (core/map_navigation.cpp) -----------------
  // The requested view is recorded until the display properties exist (a
  // spatial reference, a window and a centre and resolution, given or from the
  // initial extent); then it is applied to them. Getters answer from the
  // display properties when they exist. Screen positions are pixels from the
  // top-left corner, y down. Scales are denominators: the maximum scale is the
  // zoomed-in limit, the minimum scale the zoomed-out one; limits ≤ 0 are none.
  // Each takes the map lock unless it ends in an underscore or says otherwise.

  // Moves the view by a screen offset; false without display properties.
  bool pan(float dx, float dy);
  // Divides the resolution by factor, about the display anchor or the screen
  // point (x, y); false without display properties.
  bool zoom(double factor);
  bool zoom(double factor, float x, float y);
  // Centres on the display pixel (x, y), measured from the bottom, and divides
  // the resolution by factor; false without display properties.
  bool zoom_to(double factor, float x, float y);
  void set_scale(double scale);
  void set_scale(double scale, float x, float y);
  double get_scale() const;
  void set_units_per_pixel(double units);
  void set_units_per_pixel(double units, float x, float y);
  double units_per_pixel() const override;
  void set_maximum_scale(double scale);
  double maximum_scale() const;
  void set_minimum_scale(double scale);
  double minimum_scale() const;
  void set_maximum_units_per_pixel(double units);
  double maximum_units_per_pixel() const;
  void set_minimum_units_per_pixel(double units);
  double minimum_units_per_pixel() const;
  // The centre in map units.
  void set_map_anchor(double x, double y);
  void query_map_anchor(double& x, double& y) const;
  // The screen position the centre is shown at.
  void set_display_anchor(float x, float y) override;
  void query_display_anchor(float& x, float& y) const;
  // Degrees counter-clockwise, stored folded into (−180, 180].
  void set_orientation(double degrees);
  void set_orientation(double degrees, float x, float y);
  double rotation() const;
  // An empty envelope removes the limit.
  void set_maximum_extent(const Geometry::Envelope_2D& extent);
  // The limit; empty when there is none (an extent without area sets none).
  Geometry::Envelope_2D maximum_extent() const;
  // Requires: the map lock.
  void set_extent_(const Geometry::Envelope_2D& extent) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // The visible extent (north-aligned box), cached until the view changes;
  // the initial extent before the display properties exist. True when it has area.
  bool query_extent(Geometry::Envelope_2D& extent) const override;
  void set_viewport(int x, int y, int width, int height);
  void set_size(int width, int height);
  int width() const override;
  int height() const override;
  int viewport_anchor_x() const;
  int viewport_anchor_y() const;
  // Requires: the map lock.
  void set_time_extent_(const Time_extent& extent) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  const Time_extent& time_extent() const override;
  // Sets the spatial reference once (false when one is set or sr is null) and
  // makes the display properties when it can. Requires: the map lock.
  bool set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference)
      PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // Counts running view animations up or down (never below 0).
  void set_animating(bool animating);
  bool animating() const;
  void set_interacting(bool interacting);
  bool interacting() const;
  // NaN before the display properties exist.
  void query_world_origin(Geometry::Point_2D& origin) const;
  // Wrap-around, without the map lock. -1 without a spatial reference or when
  // it does not repeat; otherwise the width of one world. Reads the spatial
  // reference and fills the width cache unlocked: callers hold the map lock
  // or run before the spatial reference is set, unchecked.
  double wrap_around_boundary() override;
  void enable_wrap_around();
  bool wrap_around_enabled() const override;
  void disable_wrap_around();
  // Moves extent along x so that its middle lies in the central world while
  // wrap-around is on.
  void normalize_extent(Geometry::Envelope_2D& extent);
  // Screen position ↔ map point; false without display properties. The forms
  // ending in an underscore take no lock (requires: the map lock).
  bool display_to_map(double& x, double& y, float sx, float sy) const;
  bool map_to_display(float& sx, float& sy, double x, double y) const;
  bool display_to_map_(double& x, double& y, float sx, float sy) const PELLTIDE_REQUIRES(mutex_);
  bool map_to_display_(float& sx, float& sy, double x, double y) const PELLTIDE_REQUIRES(mutex_);
  // Whole paths (core/map_paths.cpp), without the map lock. False for an empty
  // path or a result of fewer than two points. display_to_map throws
  // std::shared_ptr<Common::Not_implemented_exception> "Not implemented." for
  // a path with curves; a closed contour gives a closed path without its
  // closing line.
  // Unchecked: they use the underscore forms without the lock.
  bool display_to_map(Geometry::Multi_path& out, const SkPath& path) const PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  bool map_to_display(SkPath& out, const Geometry::Multi_path& path) const PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // The resolution and centre that show geometry whole in the window less margin pixels.
  void calculate_resolution_and_center(const std::shared_ptr<Geometry::Geometry>& geometry, float margin,
                                       double& resolution, double& x, double& y);

 private:
  // The deleter of every map: the last reference may go on a thread the
  // destructor joins (a pulse step that locked the map weakly while the host
  // let go), where the destructor would wait for its own thread; such a map
  // is destroyed on a thread started for it.
  static void destroy_(Map* map);
  // Runs in create, before the map is shared.
  bool initialize_(bool with_pulse_thread,
                   HAL::Frame_buffer::Color_byte_order byte_order) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  void release_resources_();
  // Takes the spatial reference and the missing requested settings from the
  // first non-group layer. Requires: the map lock.
  bool adopt_spatial_reference_from_layers_() PELLTIDE_REQUIRES(mutex_);
  // Decides and applies wrap-around for the frame. Requires: the map lock.
  void update_wrap_around_(Display_properties& display) PELLTIDE_REQUIRES(mutex_);
  template <class Layer_class>
  std::shared_ptr<Layer_class>& special_layer_(std::shared_ptr<Layer_class>& slot);

  // Navigation helpers (core/map_navigation.cpp). Requires: the map lock.
  // Makes the display properties from the requested view once it can, then
  // calls the spatial-reference-initialised callback with the lock released.
  bool initialize_layer_manager_() PELLTIDE_REQUIRES(mutex_);
  // Unbinds a layer leaving the map; one its holders keep bound is kept in
  // leaving_layers_ until the map goes.
  void let_layer_leave_(const std::shared_ptr<Layer>& layer) PELLTIDE_EXCLUDES(mutex_);
  bool convert_initial_extent_() PELLTIDE_REQUIRES(mutex_);
  Display_properties* live_display_() const PELLTIDE_REQUIRES(mutex_);
  void apply_minimum_units_per_pixel_(Display_properties& display, double units) PELLTIDE_REQUIRES(mutex_);
  static bool calc_anchor_(Geometry::Point_2D& anchor, const Geometry::Envelope_2D& extent);
  static bool calc_units_per_pixel_(double& units, const Geometry::Envelope_2D& extent, int width, int height);
  static double calc_inches_per_unit_(const std::shared_ptr<Geometry::Unit>& unit);

  // Set once in the constructor or initialize_; the viewport and rotation
  // below are guarded by mutex_.
  int viewport_width_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  int viewport_height_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  int viewport_x_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  int viewport_y_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  const int pixels_per_inch_;
  double rotation_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  std::unique_ptr<Pulse_thread> pulse_thread_;
  std::unique_ptr<Dispatch_thread> dispatch_thread_;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_ PELLTIDE_GUARDED_BY(mutex_);  // guarded by mutex_
  const std::shared_ptr<Spatial_reference_initialized_callback> sr_initialized_callback_;
  const std::shared_ptr<Draw_request_callback> draw_request_callback_;
  const std::shared_ptr<Track_drawing_callback> track_drawing_callback_;

  // The map lock: guards the view settings, the layer manager and its display
  // properties, the special layers and the settings below it.
  mutable Common::Mutex mutex_;
  std::shared_ptr<Layer_manager> layer_manager_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Grid_layer> grid_layer_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Graphics_layer> GPS_layer_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Graphics_layer> sketch_layer_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Label_layer> label_layer_ PELLTIDE_GUARDED_BY(mutex_);
  // Layers that left the map while a renderer thread still held them: their
  // unbinding completes on that thread, which the map outlives.
  std::vector<std::weak_ptr<Layer_2D>> leaving_layers_ PELLTIDE_GUARDED_BY(mutex_);

  // The draw lock: guards the published snapshot.
  mutable Common::Mutex draw_mutex_;
  std::shared_ptr<Layer_manager> published_ PELLTIDE_GUARDED_BY(draw_mutex_);

  std::shared_ptr<Vector_pipeline> vector_pipeline_;
  std::shared_ptr<HAL::Offscreen_buffer> offscreen_buffer_;  // GL thread
  std::shared_ptr<Map_animator> map_animator_;
  Simple_grid background_grid_;  // set under mutex_, drawn on the GL thread without it
  Cim_rasterizer::Color_RGBA clear_color_{0, 0, 47, 255};
  Cim_rasterizer::Color_RGBA offscreen_color_;
  bool clearing_ = true;
  std::thread::id GL_thread_;  // GL thread
  bool first_draw_ = true;     // GL thread

  // The requested view (guarded by mutex_); NaN: never given.
  float display_anchor_x_ PELLTIDE_GUARDED_BY(mutex_);
  float display_anchor_y_ PELLTIDE_GUARDED_BY(mutex_);
  double requested_scale_ PELLTIDE_GUARDED_BY(mutex_);
  double maximum_scale_ PELLTIDE_GUARDED_BY(mutex_);
  double minimum_scale_ PELLTIDE_GUARDED_BY(mutex_);
  double requested_units_per_pixel_ PELLTIDE_GUARDED_BY(mutex_);
  double maximum_units_per_pixel_ PELLTIDE_GUARDED_BY(mutex_);
  double minimum_units_per_pixel_ PELLTIDE_GUARDED_BY(mutex_);
  Geometry::Point_2D map_anchor_ PELLTIDE_GUARDED_BY(mutex_);
  Geometry::Envelope_2D initial_extent_ PELLTIDE_GUARDED_BY(mutex_);
  Geometry::Envelope_2D maximum_extent_ PELLTIDE_GUARDED_BY(mutex_);
  mutable Geometry::Envelope_2D extent_cache_ PELLTIDE_GUARDED_BY(mutex_);
  Time_extent time_extent_ PELLTIDE_GUARDED_BY(mutex_);
  // 0 disabled, 1 to be decided, 2 not possible, 3 on. Written by the pulse
  // under the map lock and by the wrap-around switches without it.
  std::atomic<int> wrap_around_state_{0};
  // The wrapping world's width, -1 until a spatial reference that wraps is
  // set: written once with it (under the map lock), read by layers from
  // their own threads without the lock.
  std::atomic<double> world_width_{-1};

  mutable Common::Mutex release_mutex_;
  std::vector<std::shared_ptr<HAL::Graphics_hardware_resource>> release_list_
      PELLTIDE_GUARDED_BY(release_mutex_);  // guarded by release_mutex_

  std::shared_ptr<HAL::Magnifier> magnifier_;
  std::shared_ptr<Resource_request_manager> resource_request_manager_;
  bool redraw_requested_ PELLTIDE_GUARDED_BY(mutex_) = false;  // guarded by mutex_
  bool drawing_tracked_ = false;   // the pulsing thread
  std::shared_ptr<Location_display> location_display_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
