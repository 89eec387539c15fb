// Graphics_layer: the GPU graphics layer. It holds graphics (Graphic_2D) under
// process-wide identifiers and draws them through one graphic buffer of the
// map's vector pipeline, which exists only while the layer is bound. Sequences
// are built on the map's dispatch workers in slices of about 20 ms; prepare
// runs on the Pulse thread, draw on the GL thread. Made only by create and
// held by std::shared_ptr.
// Lock order: the layer mutex, then a binding lock or the map's release-list
// lock (never the reverse); the binding mutex is never held while waiting for
// the layer mutex.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "hal/state/sequence_enums.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/graphics/graphics_labeling_registration.h"
#include "map_renderer/graphics/graphics_pick_index.h"
#include "map_renderer/layers/drawable_layer_2d.h"
#include "map_renderer/layers/labelable.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"
#include "map_renderer/renderers/label_visibility_control.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_2D;
class Pick_helper;
struct Transform_info;

class Graphics_layer : public Drawable_layer_2D,
                       public Labelable,
                       public Graphics_container,
                       public Symbol_resource_bind,
                       public Label_visibility_control {
  // Runs inside the layer's announcements (mutex_ held): it reads the store
  // and schedules rebuilds, and builds its track lines in the buffer.
  friend class Temporal_renderer_engine;
  // Switches the map's location layer to building its few graphics at once.
  friend class Location_display;

 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // What a scheduled graphic gets built: nothing (only its symbol and text
  // visibility are resolved), all its sequences, or only the parts that
  // depend on the map scale. A request of create_or_update raises a pending
  // scale_dependent; every other combination keeps the pending type.
  enum class Sequence_update_type : int { none = 0, create_or_update = 1, scale_dependent = 2 };
  // The pivot of marker transformations: the marker symbol's offset (0), or
  // the point itself (any other value).
  enum class Marker_transformation_anchor : int { marker_offset = 0, graphic_point = 1 };

  // The one message a layer keeps in its map's dispatch queue while
  // sequences wait to be built.
  class Sequence_update_message : public Layer_2D::Message {
   public:
    explicit Sequence_update_message(const std::shared_ptr<Layer_2D>& layer) : Layer_2D::Message(layer) {}
  };

  // The store's hash and equality: by the identifier itself.
  struct Graphic_hash {
    std::size_t operator()(int id) const { return static_cast<std::size_t>(static_cast<unsigned>(id)); }
  };
  struct Graphic_equal {
    bool operator()(int a, int b) const { return a == b; }
  };

  // Told, on the worker thread and without the layer mutex, of every graphic
  // whose build failed; that graphic left the pending updates and keeps its
  // previous sequences until it is scheduled again.
  using Build_failure_callback = std::function<void(int id, const std::string& message)>;

  // The slice a worker builds in before it lets other threads in.
  static constexpr double slice_milliseconds = 20.0;
  // From this many queued graphics on, the worker takes them off the queue
  // in chunks of up to concurrent_chunk and builds those whose symbols
  // build concurrently together with up to build_helpers idle dispatch
  // workers, which start on them while it is still taking the chunk and
  // take no lock of the layer (the worker holds its mutex throughout); the
  // others it builds on its own, in queue order.
  static constexpr std::size_t concurrent_build_minimum = 64;
  static constexpr std::size_t concurrent_chunk = 4096;
  static constexpr int build_helpers = 3;
  // The graphic buffer's least interval between vertex-buffer refreshes.
  static constexpr double buffer_update_interval_ms = 40.0;
  // The zoomed-out limit of a new layer's label visibility.
  static constexpr double default_min_label_scale = 10000000.0;

  // Update mode 1.
  static std::shared_ptr<Graphics_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback);
  static std::shared_ptr<Graphics_layer> create(const std::shared_ptr<Spatial_reference_status_callback>& callback,
                                                Graphic_buffer_update_mode mode);

  Graphics_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback,
                 Graphic_buffer_update_mode mode = Graphic_buffer_update_mode(1));
  ~Graphics_layer() override;

  const Geometry::Envelope_2D* full_extent() const override;

  // --- Graphics_container ---------------------------------------------------

  // Throws std::shared_ptr<Common::Exception> "Layer has already been
  // initialized!" the second time; nothing changes then.
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                  const std::list<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                  const Geometry::Envelope_2D* extent) override;
  // Resets the fringe, rebuilds every graphic and marks the layer changed.
  void set_renderer(const std::shared_ptr<Renderer>& renderer) override;
  // The reference outlives any lock, so it is read as the interface hands
  // it: by the thread that set the renderer, or while no other sets one.
  const std::shared_ptr<Renderer>& renderer() const override PELLTIDE_NO_THREAD_SAFETY_ANALYSIS { return renderer_; }
  bool has_renderer() const override {
    Common::Mutex_lock lock(mutex_);
    return renderer_ != nullptr;
  }

  // Graphics that are no Graphic_2D are ignored like null ones.
  int add_graphic(const std::shared_ptr<Graphic>& graphic) override;
  void add_graphics(const std::vector<std::shared_ptr<Graphic>>& graphics, int& first_id, int& last_id) override;
  std::size_t graphics_count() const override;
  std::vector<int> get_graphics_ids() const override;
  std::vector<std::shared_ptr<Graphic>> get_graphics() const override;
  // Throw std::shared_ptr<Common::Exception> "Invalid graphic ID!" for an
  // identifier the layer does not hold and "Graphic pointer must not be
  // null!" for a null graphic; in replace_graphics the entries before stay
  // replaced.
  void replace_graphic(int id, const std::shared_ptr<Graphic>& graphic) override;
  void replace_graphics(const std::map<int, std::shared_ptr<Graphic>>& graphics) override;
  // Throws "Invalid graphic ID!" for an identifier the layer does not hold:
  // remove_graphic changes nothing then; remove_graphics keeps the earlier
  // ones removed and announces nothing.
  void remove_graphic(int id) override;
  void remove_graphics(const std::vector<int>& ids) override;
  void remove_all_graphics() override;

  std::optional<int> highest_draw_index_in_use() const override;
  std::optional<int> lowest_draw_index_in_use() const override;

  const std::shared_ptr<Symbol>& selection_symbol() const override { return selection_symbol_; }
  void set_selection_symbol(const std::shared_ptr<Symbol>& symbol) override;
  // Plain settings: no lock, no rebuild.
  bool selectable() const override { return selectable_; }
  void set_selectable(bool selectable) override { selectable_ = selectable; }
  std::vector<int> get_selected_graphic_ids() const override;

  // --- One graphic, by identifier ------------------------------------------------
  // Under the layer mutex; an unknown identifier throws "Invalid graphic ID!"
  // (has_graphic gives false). A change that alters what is drawn either
  // reschedules the graphic's sequences or changes them in place and marks
  // the layer changed. The selection is each graphic's own flag, shown with
  // the selection symbol when the layer has one, else as a halo; the layer's
  // selectable flag is not consulted.

  bool has_graphic(int id) const override;
  std::shared_ptr<Graphic> graphic(int id) const override;
  bool is_graphic_visible(int id) const override;
  void set_graphic_visibility(int id, bool visible) override;
  int graphic_draw_index(int id) const override;
  // Moves the sequences in the drawing order; no rebuild.
  void set_graphic_draw_index(int id, int draw_index) override;
  bool is_graphic_selected(int id) const override;
  void select_graphic(int id, bool selected) override;
  // Unknown identifiers are skipped; nothing is announced.
  void select_graphics(const std::vector<int>& ids, bool add_to_selection) override;
  void un_select_all_graphics() override;
  const Variant& get_attribute(int id, const std::string& name) const override;
  // Rebuilds the graphic when the hint allows it and the renderer reads the
  // attribute; a time field refreshes the graphic's time test.
  void set_attribute(int id, const std::string& name, const Variant& value, Symbology_hint hint) override;
  Attributes get_attributes(int id) const override;
  void set_attributes(int id, const Attributes& attributes, Symbology_hint hint, bool replace_all) override;
  bool has_attribute(int id, const std::string& name) const override;
  // No rebuild: the renderer is not asked.
  void remove_attribute(int id, const std::string& name) override;
  void remove_attributes(int id, const std::set<std::string>& names) override;
  // The type code of the graphic's own symbol, -1 without one.
  int symbol_type(int id) const override;
  // The symbol the graphic is built with: the selection symbol for a
  // selected graphic when the layer has one, else its own, else the
  // renderer's; null when none applies.
  std::shared_ptr<Symbol> query_symbol(int id) override;
  // Under the layer mutex, which frames and picks hold to measure symbols.
  Geometry::Envelope_2D get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol) override;
  void set_symbol(int id, const std::shared_ptr<Symbol>& symbol) override;
  using Graphics_container::geometry_type;
  int geometry_type(int id) const override;
  std::shared_ptr<Geometry::Geometry> get_geometry(int id) const override;
  // Under the layer mutex, which moves hold.
  std::shared_ptr<Geometry::Geometry> copy_geometry(int id) const override;
  // A point graphic given another point moves in place (keeping its own
  // point object); any other change replaces the geometry and rebuilds.
  void set_geometry(int id, const std::shared_ptr<Geometry::Geometry>& geometry) override;
  void set_info_template(int id, const std::string& name, const std::string& text) override;
  std::pair<std::string, std::string> info_template(int id) const override;
  const std::string& info_template_name(int id) const override;
  const std::string& info_template_string(int id) const override;
  bool graphic_intersects_time_extent(int id, const Time_extent& extent) const override;

  // --- Transforms of a drawn graphic ------------------------------------------
  // They change the existing sequences' vertices instead of rebuilding them
  // (only a missing geometry and a new label text rebuild). Anchors and
  // offsets are in points; rotate, scale and transform turn about the marker
  // offset in marker_offset mode, else about the point itself.

  // Moves the graphic's centre to (x, y) (folded into the central world
  // under wrap-around); a graphic without geometry gets a point there, and
  // NaN in x or y removes the geometry. Announced.
  void move_graphic(int id, double x, double y) override;
  // Announced.
  void rotate_graphic(int id, float degrees);
  float get_graphic_rotation(int id) const;
  // Announced.
  void scale_graphic(int id, float factor);
  // Not announced.
  void set_graphic_alpha(int id, unsigned char alpha);
  // The alpha moved by delta and clamped to 0…255, which it returns. Not announced.
  unsigned char set_graphic_alpha_delta(int id, int delta);
  // The changes the info's flags name, in one pass. Announced.
  void transform_graphic(int id, const Transform_info& info);
  // The offset of the graphic's own marker symbol. Announced, even when
  // nothing changed.
  void set_graphic_symbol_offset(int id, const Geometry::Point_2D& offset);
  // (NaN, NaN) when the graphic's own symbol is no marker.
  Geometry::Point_2D get_graphic_symbol_offset(int id) const;
  // A new text for the graphic's own text symbol: rebuilt and announced
  // when the text differs; anything else does nothing.
  void set_graphic_symbol_text(int id, const std::string& text);

  void set_geometry_type(const Geometry_type& type) override { geometry_type_ = type; }
  Geometry_type geometry_type() const override { return geometry_type_; }
  const std::string& start_time_field() const override { return start_time_field_; }
  void set_start_time_field(const std::string& field) override { start_time_field_ = field; }
  const std::string& end_time_field() const override { return end_time_field_; }
  void set_end_time_field(const std::string& field) override { end_time_field_ = field; }
  std::int64_t time_offset() const override { return time_offset_; }
  void set_time_offset(std::int64_t offset) override { time_offset_ = offset; }

  // --- Picking ------------------------------------------------------------------

  // The longest a waiting device pick waits for a frame to serve it.
  static constexpr std::chrono::milliseconds pick_wait_limit{3000};

  // Device pick: the identifiers of the graphics drawn under the window of
  // width × height device pixels (each at least 1) centred on (x, y) (y
  // downwards), top-most first, at most max_count of them. From a thread
  // other than the GL thread with wait set, the request is served by the
  // layer's next draw; such picks are taken one at a time, and one that no
  // frame serves within pick_wait_limit gives false with no identifiers.
  // Otherwise the pick is drawn at once on the calling thread, which must own
  // the GL context. False before the layer's first draw or without display
  // properties; true with no identifiers for a hidden, transparent or
  // unselectable layer or one whose spatial reference did not verify.
  // Throws std::shared_ptr<Common::Exception> "Graphics layer is not bounded
  // to a map!" when unbound; the pick visitor's failures pass through.
  bool pick(const std::shared_ptr<HAL::Device>& device, float x, float y, float width, float height, int max_count,
            std::vector<int>& ids, bool wait) override;
  // The same, with the point and sizes converted to float and the count to int.
  virtual bool pick(const std::shared_ptr<HAL::Device>& device, const Geometry::Point_2D& point, unsigned width,
                    unsigned height, unsigned max_count, std::vector<int>& ids, bool wait);
  // Path pick on the CPU, on any thread, with no GL context: every shown
  // graphic with a symbol (its own, else the renderer's; never the selection
  // symbol) is drawn against path (device pixels, y downwards) on the map's
  // current view, widened by the layer's fringe, in every world copy the
  // path covers. Hits come top-most first (draw index, then identifier,
  // descending). A hidden layer or one outside its scale range finds
  // nothing. Throws std::shared_ptr<Common::Exception> "Layer has not been
  // initialized!" and "Layer is not bound to a map!".
  std::size_t pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) override;
  // The point pick (the path pick of an oval) and the vector forms, as the
  // container makes them.
  std::size_t pick(std::deque<int>& ids, float x, float y, float width, float height, int max_count) override;
  std::vector<int> pick(float x, float y, float width, float height, int max_count) override;
  std::vector<int> pick(const SkPath& path, int max_count) override;

  // --- Labeling ------------------------------------------------------------------
  // Registered with the bound map's label engine (one data source over the
  // layer and its label classes) while labeling is enabled and the layer is
  // visible; label classes added or cleared meanwhile reach the engine at the
  // next registration. Caller threads, serialised by the map like every
  // layer setter. enable_labeling throws std::bad_weak_ptr for a layer no
  // shared pointer owns.

  void enable_labeling(bool enable) override;
  void add_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) override;
  void clear_label_classes() override;
  std::set<std::string> labeling_attributes() const override;
  void register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                           std::vector<int>& label_class_ids,
                                           std::vector<int>& data_source_ids) override;
  void unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                             const std::vector<int>& label_class_ids,
                                             const std::vector<int>& data_source_ids) override;

  // Registration follows the own visibility; a new scale range reaches a
  // registered layer's data source.
  void set_visible(bool visible) override;
  void set_minimum_scale(double scale);
  void set_maximum_scale(double scale);

  // The label visibility of the layer's graphic texts: the renderer's when
  // the renderer is a Label_visibility_control, else the layer's own.
  // labels_visible_at_scale is the rule on the layer's own values.
  bool labels_visible() const override;
  void set_labels_visible(bool visible) override;
  double min_label_scale() const override;
  void set_min_label_scale(double scale) override;
  double max_label_scale() const override;
  void set_max_label_scale(double scale) override;
  // Pulse thread: shows or hides the text of every graphic and marks the
  // layer changed; nothing while unbound.
  void set_labels_visibility_(bool visible);

  // --- Layer-wide settings --------------------------------------------------

  // An unchanged mode does nothing; otherwise every graphic is rebuilt.
  void set_marker_anchor_mode(Marker_transformation_anchor mode);
  Marker_transformation_anchor marker_anchor_mode() const;
  // Rebuilds every graphic.
  void regenerate_graphics();
  void set_build_failure_callback(Build_failure_callback callback);

  // The graphic buffer (null while unbound) and the kind of index buffer
  // the next one gets.
  std::shared_ptr<Graphic_buffer> graphic_buffer() const;
  HAL::Buffer_type buffer_type() const;
  // The map units per pixel the sequences were last built for.
  double cached_resolution() const;

  // --- Drawable ---------------------------------------------------------------

  // Pulse thread: compares the frame with what the sequences were built for
  // and schedules rebuilds; whether the frame must be drawn again. The
  // render properties and the dispatch thread are not used.
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  // GL thread: draws the buffer, through the map's offscreen buffer at the
  // layer's opacity when that is below 1.
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  void release_graphics_hardware_resources() override;
  void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) override;
  // Whether sequences are still waiting to be built.
  bool processing_() override;

  // --- Symbol_resource_bind ----------------------------------------------------

  // Gives the picture symbol the picture that arrived (or the download
  // error image) and rebuilds the graphics whose placeholders wait for it.
  void bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                      const std::shared_ptr<HAL::Image_ARGB_32>& image) override;
  void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                      const std::shared_ptr<Texture_font>& font) override;

 protected:
  // Binding: a new graphic buffer and every graphic scheduled; false without
  // a vector pipeline. Unbinding drops the pending updates and every
  // sequence and hands the buffer to the map's release list.
  bool on_bind_to_map_() override;
  void on_unbind_from_map_() override;
  // Worker: builds the pending graphics until none is left.
  void process_message_(const std::shared_ptr<Message>& message) override;

  // 1: sequences are built on dispatch workers; 0: at once, on the thread
  // that schedules them (the label and location layers).
  void set_asynchronous_updates_(int updates);
  // The kind of index buffer the next graphic buffer gets (for layers that
  // must not rely on 32-bit indices).
  void set_buffer_type_(HAL::Buffer_type type);
  // How long a waiting device pick waits for a frame (pick_wait_limit at
  // first); a test hook, as no caller needs another limit.
  void set_pick_wait_limit_(std::chrono::milliseconds limit) { pick_wait_limit_ms_ = limit.count(); }

  // The operations below expect the caller to hold mutex_.
  // The stored graphic; throws "Invalid graphic ID!" when there is none.
  std::shared_ptr<Graphic_2D> get_graphic_by_id_(int id) const PELLTIDE_REQUIRES(mutex_);
  // The stored graphic, null when there is none; never throws.
  std::shared_ptr<Graphic_2D> try_get_graphic_by_id_(int id) const PELLTIDE_REQUIRES(mutex_);
  bool has_graphic_(int id) const PELLTIDE_REQUIRES(mutex_);
  // Shows or hides a graphic's selection: rebuilt with the selection symbol,
  // its line sequences refreshed for the halo, or the halo switched in place.
  void select_graphic_(const std::shared_ptr<Graphic_2D>& graphic, bool selected) PELLTIDE_REQUIRES(mutex_);
  // Moves the graphic's centre to point, folded into the central world when
  // the last frame had wrap-around; marks the layer changed when it moved.
  void move_graphic_(const std::shared_ptr<Graphic_2D>& graphic, const Geometry::Point_2D& point)
      PELLTIDE_REQUIRES(mutex_);
  void create_or_replace_sequences_for_graphic_async_(const std::shared_ptr<Graphic_2D>& graphic,
                                                      Sequence_update_type type) PELLTIDE_REQUIRES(mutex_);
  void create_or_replace_all_graphic_sequences_() PELLTIDE_REQUIRES(mutex_);
  void refresh_all_scale_dependent_graphic_sequences_() PELLTIDE_REQUIRES(mutex_);
  void clear_pending_sequence_updates_() PELLTIDE_REQUIRES(mutex_);
  void clear_pending_sequence_updates_(const std::shared_ptr<Graphic_2D>& graphic) PELLTIDE_REQUIRES(mutex_);
  void create_or_update_sequences_for_graphic_(const std::shared_ptr<Graphic_2D>& graphic, Sequence_update_type type)
      PELLTIDE_REQUIRES(mutex_);
  // What building a graphic takes from the layer, read under mutex_: its
  // symbol (resources bound), the renderer's rotation and the marker anchor;
  // the graphic's text visibility is set on the way. False without a buffer
  // (nothing is built).
  struct Planned_build {
    std::shared_ptr<Graphic_2D> graphic;
    std::shared_ptr<Symbol> symbol;
    float rotation = 0.0f;
    Geometry::Point_2D anchor;
  };
  bool plan_build_(const std::shared_ptr<Graphic_2D>& graphic, Planned_build& plan) PELLTIDE_REQUIRES(mutex_);
  // The world width the sequences are built for: -1 without wrap-around.
  double build_world_width_() const PELLTIDE_REQUIRES(mutex_) { return wrap_around_ ? world_width_ : -1.0; }
  std::shared_ptr<Symbol> query_symbol_for_graphic_(const std::shared_ptr<Graphic_2D>& graphic)
      PELLTIDE_REQUIRES(mutex_);
  Geometry::Point_2D transformation_anchor_(const std::shared_ptr<Symbol>& symbol) const PELLTIDE_REQUIRES(mutex_);
  Geometry::Point_2D transformation_anchor_(const std::shared_ptr<Graphic_2D>& graphic) PELLTIDE_REQUIRES(mutex_);
  void create_or_recreate_graphic_buffer_() PELLTIDE_REQUIRES(mutex_);
  void replace_graphic_(int id, const std::shared_ptr<Graphic>& graphic) PELLTIDE_REQUIRES(mutex_);
  void recalc_draw_index_range_() const PELLTIDE_REQUIRES(mutex_);
  void filter_for_time_extent_() PELLTIDE_REQUIRES(mutex_);
  void convert_line_sequences_to_map_coordinates_() PELLTIDE_REQUIRES(mutex_);
  void recalc_fringe_() PELLTIDE_REQUIRES(mutex_);
  // The indexed graphics that may meet the helper's pick area (rebuilding a
  // stale index first); false when the layer is to be walked whole instead.
  bool pick_index_candidates_(const Pick_helper& helper, double units_per_pixel,
                              std::vector<const Graphics_pick_index::Entry*>& near) PELLTIDE_REQUIRES(mutex_);
  // A change the fringe or the pick index must follow.
  void symbols_changed_() PELLTIDE_REQUIRES(mutex_) { fringe_stale_ = true; }
  void geometries_changed_() PELLTIDE_REQUIRES(mutex_) {
    fringe_stale_ = true;
    pick_index_stale_ = true;
  }
  void replace_placeholder_sequences_(const std::string& name) PELLTIDE_REQUIRES(mutex_);

  // The layer mutex: guards everything below but the plain settings.
  mutable Common::Mutex mutex_;

 private:
  struct Build_failure {
    int id;
    std::string message;
  };
  // One chunk's builds shared by the worker and its helpers.
  class Concurrent_builds;
  // Builds the queue's front graphic as its pending type says and takes it
  // off the queue, a failure appended; with deferred, a build of all its
  // sequences whose symbol builds concurrently is added there instead.
  void build_front_(std::vector<Build_failure>& failures, Concurrent_builds* deferred) PELLTIDE_REQUIRES(mutex_);
  // One chunk off the queue's front built as concurrent_build_minimum
  // describes (taken while the slice begun at slice_start lasts), its
  // failures appended in queue order; false (nothing done)
  // for a shorter queue or a buffer of 16-bit indices, whose overflow the
  // graphic-by-graphic build watches.
  bool build_chunk_concurrently_(std::vector<Build_failure>& failures, double slice_start) PELLTIDE_REQUIRES(mutex_);
  // The layer's binding held around the layer mutex (taken in this order,
  // released in the reverse), so that an unbinding requested meanwhile runs
  // only once the mutex is free: it takes the mutex itself.
  struct PELLTIDE_SCOPED_CAPABILITY Bound_lock {
    explicit Bound_lock(Graphics_layer& layer) PELLTIDE_ACQUIRE(layer.mutex_)
        : binding(layer.self_()), lock(layer.mutex_) {}
    ~Bound_lock() PELLTIDE_RELEASE() {}
    Map_binding_locker binding;
    Common::Mutex_lock lock;
  };

  std::shared_ptr<Layer_2D> self_();
  // The renderer as a label visibility control; null when it is none.
  std::shared_ptr<Label_visibility_control> renderer_control_() const;
  // A frame at scale: the graphics' text shown or hidden as the effective
  // control says; whether that changed anything.
  bool update_text_visibility_(double scale);
  // One slice pass of the worker; the builds that failed in it.
  void do_sequence_updates_(std::vector<Build_failure>& failures);
  // Both bounds after a graphic with that draw index joined the store.
  void draw_index_added_(int draw_index) const PELLTIDE_REQUIRES(mutex_);
  void draw_index_removed_(int draw_index) const PELLTIDE_REQUIRES(mutex_);
  // Takes out and drops every graphic's sequences, the buffer untouched.
  void drop_all_sequences_() PELLTIDE_REQUIRES(mutex_);
  void unregister_symbol_(const std::shared_ptr<Symbol>& symbol) PELLTIDE_REQUIRES(mutex_);
  void prepare_new_graphic_(int id, const std::shared_ptr<Graphic_2D>& graphic) PELLTIDE_REQUIRES(mutex_);
  // What a frame with this display needs: the result so far comes in and goes out.
  bool prepare_bound_(const Display_properties& display, bool result);
  // Whether the buffer's waiting updates may change what is drawn: it holds
  // applied sequences, or a graphic is shown. Takes mutex_ (not held on entry).
  bool updates_can_show_(Graphic_buffer& buffer) const;
  // The frame side of a waiting device pick; the caller holds mutex_. Serving
  // draws the pick now and hands over the identifiers; releasing hands over
  // none. Both clear the request and wake the picker; nothing without one.
  void serve_pick_request_(const std::shared_ptr<HAL::Device>& device,
                           const std::shared_ptr<Display_properties>& display) PELLTIDE_REQUIRES(mutex_);
  void release_pick_request_() PELLTIDE_REQUIRES(mutex_);
  void signal_pick_done_();
  // A waiting device pick; mutex_ is held on entry and on return.
  bool wait_for_pick_(Common::Mutex_unique_lock& lock, std::vector<int>& ids) PELLTIDE_REQUIRES(mutex_);

  Geometry::Envelope_2D full_extent_;  // set only by initialize
  // Guarded by mutex_.
  std::unordered_map<int, std::shared_ptr<Graphic_2D>, Graphic_hash, Graphic_equal> graphics_
      PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Graphic_buffer> graphic_buffer_ PELLTIDE_GUARDED_BY(mutex_);
  HAL::Buffer_type buffer_type_ PELLTIDE_GUARDED_BY(mutex_) = HAL::Buffer_type::index_32;
  Graphic_buffer_update_mode update_mode_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Renderer> renderer_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Symbol> selection_symbol_ PELLTIDE_GUARDED_BY(mutex_);
  // How far symbols reach beyond their geometries (points); recomputed by
  // the next pick once a symbol change made it stale.
  Geometry::Envelope_2D fringe_ PELLTIDE_GUARDED_BY(mutex_){0, 0, 0, 0};
  bool fringe_stale_ PELLTIDE_GUARDED_BY(mutex_) = true;
  // The graphics' geometry envelopes for the path pick; rebuilt by the next
  // pick once a change of the store or of a stored geometry made it stale.
  Graphics_pick_index pick_index_ PELLTIDE_GUARDED_BY(mutex_);
  bool pick_index_stale_ PELLTIDE_GUARDED_BY(mutex_) = true;
  // Cached bounds; empty: to be recomputed (const queries fill them).
  mutable std::optional<int> highest_draw_index_ PELLTIDE_GUARDED_BY(mutex_);
  mutable std::optional<int> lowest_draw_index_ PELLTIDE_GUARDED_BY(mutex_);
  bool labels_visible_state_ PELLTIDE_GUARDED_BY(mutex_) = true;
  double cached_resolution_ PELLTIDE_GUARDED_BY(mutex_) = 1.0;
  // The last frame's display values.
  double world_width_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  bool wrap_around_ PELLTIDE_GUARDED_BY(mutex_) = false;
  bool map_moving_ PELLTIDE_GUARDED_BY(mutex_) = false;
  bool resolution_change_pending_ PELLTIDE_GUARDED_BY(mutex_) = false;
  bool lines_converted_ PELLTIDE_GUARDED_BY(mutex_) = false;
  Marker_transformation_anchor marker_anchor_mode_ PELLTIDE_GUARDED_BY(mutex_) =
      Marker_transformation_anchor::graphic_point;
  Time_extent time_extent_ PELLTIDE_GUARDED_BY(mutex_);
  // A graphic is queued exactly when its identifier has a pending type.
  std::deque<std::shared_ptr<Graphic_2D>> pending_queue_ PELLTIDE_GUARDED_BY(mutex_);
  std::unordered_map<int, Sequence_update_type> pending_types_ PELLTIDE_GUARDED_BY(mutex_);
  int asynchronous_updates_ PELLTIDE_GUARDED_BY(mutex_) = 1;
  Build_failure_callback build_failure_callback_ PELLTIDE_GUARDED_BY(mutex_);

  // The label classes and the registration's callback; serialised by the map.
  Graphics_labeling_registration labeling_;

  // Plain settings, unguarded.
  bool selectable_ = true;
  Geometry_type geometry_type_ = Geometry_type(0x07000000);
  std::string start_time_field_;
  std::string end_time_field_;
  std::int64_t time_offset_ = 0;

  // True from posting a Sequence_update_message until the worker finds the
  // queue empty (changed under mutex_).
  std::atomic<bool> update_posted_{false};

  // Written by draw on the GL thread, read by pickers on any thread: the
  // thread of the first draw is stored before the flag is set.
  std::atomic<bool> hardware_resources_initialized_{false};
  std::atomic<std::thread::id> GL_thread_{};

  // The device pick request a waiting picker leaves for the next draw.
  struct Pick_parameters {
    Geometry::Point_2D point;  // device pixels, y downwards
    unsigned width = 1;
    unsigned height = 1;
    int max_count = 1;
  };
  // Guarded by mutex_.
  bool pick_pending_ PELLTIDE_GUARDED_BY(mutex_) = false;
  Pick_parameters pick_parameters_ PELLTIDE_GUARDED_BY(mutex_);
  std::vector<int> picked_ids_ PELLTIDE_GUARDED_BY(mutex_);
  // An auto-reset event: set by the frame that served or released the
  // request, taken by the picker. Guarded by pick_mutex_, which the frame
  // side takes inside mutex_ and the picker never together with it.
  Common::Mutex pick_mutex_;
  std::condition_variable_any pick_condition_;
  bool pick_done_ PELLTIDE_GUARDED_BY(pick_mutex_) = false;
  // Held by a waiting picker from storing its request to taking the result,
  // before mutex_: the layer has one request and one event.
  Common::Mutex pick_wait_mutex_;
  std::atomic<std::chrono::milliseconds::rep> pick_wait_limit_ms_{pick_wait_limit.count()};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
