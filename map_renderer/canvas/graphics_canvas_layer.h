// Graphics_canvas_layer: the graphics layer drawn on the CPU through the canvas
// path. It holds application graphics under the process-wide identifiers,
// ordered by draw index (then by identifier, so graphics of one draw index keep
// the order they were stored in), remembers the selection in a set of its own
// (a graphic's own selected flag is read only when it is added) and asks for a
// redraw of the area every change touches. Made only by create and held by
// std::shared_ptr.
// Threads: host threads change and query it, canvas loader threads walk it to
// queue draw items and pickers walk it. The store lock guards everything
// below; it is held for reading over a whole walk and for writing over every
// change, and always taken before the canvas layer's update mutex and the
// map lock (a redraw request reads the map's view once per change). It is
// re-entrant for the thread that holds it for writing, so a content-changed
// callback may query the layer on the changing thread; a reader may not ask
// for the write lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "common/read_write_lock.h"
#include "geometry/core/envelope_2d.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_container.h"
#include "map_renderer/graphics/graphics_labeling_registration.h"
#include "map_renderer/layers/labelable.h"
#include "map_renderer/pipeline/symbol_resource_bind.h"
#include "map_renderer/values/variant.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
}
namespace Map_renderer {

class Temporal_renderer_engine;

class Graphics_canvas_layer : public Canvas_layer,
                              public Symbol_resource_bind,
                              public Labelable,
                              public Graphics_container {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };
  // The temporal renderer's engine runs inside the layer's announcements and
  // its drawing walk, on the store it arranges into tracks.
  friend class Temporal_renderer_engine;

 public:
  // The key of the store: by draw index, then by identifier, both ascending;
  // the first entry is drawn first (bottom).
  struct Draw_order {
    int draw_index;
    int id;
    bool operator<(const Draw_order& other) const {
      return draw_index != other.draw_index ? draw_index < other.draw_index : id < other.id;
    }
  };
  using Graphics = std::multimap<Draw_order, std::shared_ptr<Graphic>>;
  using Latest_graphics = std::unordered_set<std::shared_ptr<Graphic>>;

  // The store lock: a Common::Read_write_lock that the thread holding it for
  // writing may take again (for reading or writing) without waiting.
  class Store_lock {
   public:
    void lock_read();
    void lock_write();
    void unlock();
    // Whether the calling thread holds the lock for writing.
    bool held_for_writing() const { return writer_.load() == std::this_thread::get_id(); }
    // Changes whenever a writer lets the lock go; read under the lock.
    std::uint64_t generation() const { return generation_; }

   private:
    Common::Read_write_lock lock_;
    std::atomic<std::thread::id> writer_{};
    int write_depth_ = 0;  // touched by the writing thread only
    std::uint64_t generation_ = 0;  // changed by the writing thread only
  };
  class Read_guard {
   public:
    explicit Read_guard(Store_lock& lock) : lock_(lock) { lock_.lock_read(); }
    ~Read_guard() { lock_.unlock(); }
    Read_guard(const Read_guard&) = delete;
    Read_guard& operator=(const Read_guard&) = delete;

   private:
    Store_lock& lock_;
  };
  class Write_guard {
   public:
    explicit Write_guard(Store_lock& lock) : lock_(lock) { lock_.lock_write(); }
    ~Write_guard() { lock_.unlock(); }
    Write_guard(const Write_guard&) = delete;
    Write_guard& operator=(const Write_guard&) = delete;

   private:
    Store_lock& lock_;
  };

  static std::shared_ptr<Graphics_canvas_layer> create(
      const std::shared_ptr<Spatial_reference_status_callback>& callback);
  Graphics_canvas_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& callback);
  ~Graphics_canvas_layer() noexcept override;

  // --- Graphics_container: the layer and its store ------------------------------

  // Throws std::shared_ptr<Common::Exception> "Layer has already been
  // initialized!" the second time; nothing changes then. A given extent
  // becomes the layer's full extent.
  void initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                  const std::list<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                  const Geometry::Envelope_2D* extent) override;
  // Unbinds the old renderer and binds the new one; marks the layer changed.
  void set_renderer(const std::shared_ptr<Renderer>& renderer) override;
  const std::shared_ptr<Renderer>& renderer() const override;
  bool has_renderer() const override;

  // The new identifier; -1 for a null graphic (nothing is stored then).
  int add_graphic(const std::shared_ptr<Graphic>& graphic) override;
  // Null graphics are passed over. An empty vector leaves first_id and
  // last_id untouched; a vector of null graphics only sets both to -1.
  void add_graphics(const std::vector<std::shared_ptr<Graphic>>& graphics, int& first_id, int& last_id) override;
  std::size_t graphics_count() const override;
  // In draw order.
  std::vector<int> get_graphics_ids() const override;
  // Clones, in draw order.
  std::vector<std::shared_ptr<Graphic>> get_graphics() const override;
  // The identifier stays and keeps its selection; the old graphic's identifier
  // becomes -1. Throw std::shared_ptr<Common::Exception> "Graphic must not be
  // null!" for a null graphic (replace_graphics checks the whole map first),
  // "Graphics map is empty." for an empty map and "Invalid graphic ID!" for
  // an identifier the layer does not hold (earlier entries stay replaced).
  void replace_graphic(int id, const std::shared_ptr<Graphic>& graphic) override;
  void replace_graphics(const std::map<int, std::shared_ptr<Graphic>>& graphics) override;
  // Throw "Invalid graphic ID!" for an identifier the layer does not hold;
  // remove_graphics keeps the earlier ones removed and then requests no
  // redraw and announces nothing.
  void remove_graphic(int id) override;
  void remove_graphics(const std::vector<int>& ids) override;
  // Announces the removed identifiers in draw order; nothing on an empty layer.
  void remove_all_graphics() override;

  std::optional<int> highest_draw_index_in_use() const override;
  std::optional<int> lowest_draw_index_in_use() const override;

  const std::shared_ptr<Symbol>& selection_symbol() const override;
  void set_selection_symbol(const std::shared_ptr<Symbol>& symbol) override;
  bool selectable() const override { return selectable_.load(); }
  // Switching it off empties the selection (the graphics' own flags stay).
  void set_selectable(bool selectable) override;
  // In no particular order.
  std::vector<int> get_selected_graphic_ids() const override;

  // Stored only; nothing else in the layer reads it.
  void set_geometry_type(const Geometry_type& type) override;
  Geometry_type geometry_type() const override;
  const std::string& start_time_field() const override;
  void set_start_time_field(const std::string& field) override;
  const std::string& end_time_field() const override;
  void set_end_time_field(const std::string& field) override;
  std::int64_t time_offset() const override { return time_offset_.load(); }
  void set_time_offset(std::int64_t offset) override { time_offset_.store(offset); }

  // --- Per-graphic operations ----------------------------------------------------
  // Queries hold the store lock for reading, changes for writing. An
  // identifier the layer does not hold throws std::shared_ptr<Common::Exception>
  // "Invalid graphic ID!" (has_graphic gives false). References returned point
  // into the graphic and stay valid while it stays and the value is unchanged.

  bool has_graphic(int id) const override;
  // A clone of the stored graphic.
  std::shared_ptr<Graphic> graphic(int id) const override;
  bool is_graphic_visible(int id) const override;
  void set_graphic_visibility(int id, bool visible) override;
  int graphic_draw_index(int id) const override;
  // An unchanged index does nothing; no announcement.
  void set_graphic_draw_index(int id, int draw_index) override;
  // From the layer's selection set alone.
  bool is_graphic_selected(int id) const override;
  // The selection changes only the layer's set. Throw "Layer is not
  // selectable." while the layer is not selectable; select_graphics throws
  // "Invalid graphic ID: <id>" for an unknown identifier in the list and then
  // selects none of them (a selection it was to replace stays emptied).
  void select_graphic(int id, bool selected) override;
  void select_graphics(const std::vector<int>& ids, bool add_to_selection) override;
  void un_select_all_graphics() override;
  // Moves the centre of the graphic's drawn envelope to (x, y), folded into
  // the central world while its map wraps around; a graphic without geometry
  // gets a point there, and x or y NaN removes the geometry.
  void move_graphic(int id, double x, double y) override;
  const Variant& get_attribute(int id, const std::string& name) const override;
  // Announce the change; the hint is not used and no redraw is requested.
  void set_attribute(int id, const std::string& name, const Variant& value, Symbology_hint hint) override;
  Graphic::Attributes get_attributes(int id) const override;
  void set_attributes(int id, const Graphic::Attributes& attributes, Symbology_hint hint, bool replace_all) override;
  bool has_attribute(int id, const std::string& name) const override;
  void remove_attribute(int id, const std::string& name) override;
  void remove_attributes(int id, const std::set<std::string>& names) override;
  // The type code of what query_symbol gives, -1 for none.
  int symbol_type(int id) const override;
  // The graphic's own symbol, else the renderer's choice, else null; never
  // the selection symbol.
  std::shared_ptr<Symbol> query_symbol(int id) override;
  // Under the store lock for writing: two readers could both build the
  // symbol when measuring it.
  Geometry::Envelope_2D get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol) override;
  void set_symbol(int id, const std::shared_ptr<Symbol>& symbol) override;
  int geometry_type(int id) const override;
  // The graphic's own geometry, shared.
  std::shared_ptr<Geometry::Geometry> get_geometry(int id) const override;
  // Under the store lock, which moves hold for writing.
  std::shared_ptr<Geometry::Geometry> copy_geometry(int id) const override;
  void set_geometry(int id, const std::shared_ptr<Geometry::Geometry>& geometry) override;
  void set_info_template(int id, const std::string& name, const std::string& text) override;
  // First the template text, second its name.
  std::pair<std::string, std::string> info_template(int id) const override;
  const std::string& info_template_name(int id) const override;
  const std::string& info_template_string(int id) const override;
  // The unbounded extent gives true without looking the identifier up.
  bool graphic_intersects_time_extent(int id, const Time_extent& extent) const override;

  // --- Drawing and picking ---------------------------------------------------------

  // Queues the draw items of one display request for its display areas, then
  // the end item (on every path); on a canvas loader thread. A time-aware
  // layer with a temporal renderer has the renderer's engine queue them.
  void load_items_for_display_(Item::Queue& queue, const std::shared_ptr<Render_properties>& render_properties) override;
  // The walk itself over graphics of the store's key type (the store, or what
  // the temporal engine arranged): per display area, in draw order, one item
  // per drawn part. Holds the store lock for reading from start to end; stops
  // between graphics once the request is canceled; posts no end item.
  void load_items_for_display_private_(Item::Queue& queue, const std::shared_ptr<Render_properties>& render_properties,
                                       const Graphics& graphics);
  // True when the layer is not time-aware, the extent is unbounded, or the
  // graphic's time (its start attribute, else its end attribute, moved by the
  // time offset; unbounded with neither) meets it. The caller holds the lock.
  bool test_time_extent_(const std::shared_ptr<Graphic>& graphic, const Time_extent& extent) const;
  // The graphics under a device-space path, topmost first, appended to ids
  // until ids holds max_count entries (0: no limit); the number of entries.
  // Throws std::shared_ptr<Common::Exception> "Layer has not been initialized!"
  // and "Layer is not bound to a map!"; an invisible layer, or one out of its
  // scale range, finds nothing.
  std::size_t pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) override;
  // The point-and-size pick, appended to ids; whether any was found. The
  // device and the wait flag are not used.
  bool pick(const std::shared_ptr<HAL::Device>& device, float x, float y, float width, float height, int max_count,
            std::vector<int>& ids, bool wait) override;
  using Graphics_container::pick;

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
  virtual void set_minimum_scale(double scale);
  virtual void set_maximum_scale(double scale);

  // --- Symbol_resource_bind ------------------------------------------------------

  // Gives the symbol its image, widens the fringe by the symbols showing it
  // and redraws the graphics drawn with them.
  void bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                      const std::shared_ptr<HAL::Image_ARGB_32>& image) override;
  // Nothing: the canvas path draws no texture fonts.
  void bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                      const std::shared_ptr<Texture_font>& font) override;

  // --- For the drawing walk and the temporal renderer ------------------------------

  // Whether the layer holds a graphic.
  bool is_drawable_() const override;
  // The drawn envelope of a graphic: its geometry's envelope grown by its
  // symbol's reach (own symbol, else the renderer's), scale map units per
  // symbol unit; empty without geometry. The caller holds the store lock.
  Geometry::Envelope_2D get_graphic_envelope_(const std::shared_ptr<Graphic>& graphic, double scale) const;
  // A redraw request of the union (nothing for an empty one); the caller
  // holds the store lock for writing.
  void request_redraw_(const Geometry::Envelope_2D& envelope);
  Store_lock& store_lock_() const { return lock_; }
  // The graphics the temporal renderer marks as latest; the caller holds the
  // store lock (for writing to change the set).
  Latest_graphics& latest_graphics_() { return latest_set_; }
  // The store; the caller holds the store lock.
  const Graphics& graphics_() const { return graphics_store_; }
  // The symbol margin in points around the origin; the caller holds the lock.
  const Geometry::Envelope_2D& fringe_() const { return fringe_envelope_; }

 protected:
  // Binding registers the labels of a labeling layer, unbinding withdraws
  // them (labeling stays enabled for the next binding).
  bool on_bind_to_map_() override;
  void on_unbind_from_map_() override;

  // The operations below expect the caller to hold the store lock for writing.
  // The stored graphic; throws "Invalid graphic ID!" when there is none.
  const std::shared_ptr<Graphic>& find_graphic_(int id) const;
  // The new identifier, or -1 when the index refuses it.
  int add_graphic_(const std::shared_ptr<Graphic>& graphic);
  // Whether the fringe must be recomputed.
  bool replace_graphic_(int id, const std::shared_ptr<Graphic>& graphic);
  void recalc_fringe_();

 private:
  using Index = std::unordered_map<int, Graphics::iterator>;

  std::shared_ptr<Layer> self_layer_();
  // The effective symbol: the graphic's own, else the renderer's choice.
  std::shared_ptr<Symbol> effective_symbol_(const std::shared_ptr<Graphic>& graphic) const;
  // Takes a held graphic out of the store and the selection; its identifier
  // becomes -1. Whether it had an own symbol.
  bool take_out_(Index::iterator position);
  // Stores graphic under id at its draw index; throws "Unable to add graphic
  // to the ID map." when the index refuses the identifier.
  void insert_(int id, const std::shared_ptr<Graphic>& graphic);

  // The store in draw order with each geometry's y range, null and empty
  // geometries left out: a band's walk passes over what cannot reach its
  // band without touching the graphics.
  struct Walk_entry {
    double ymin;
    double ymax;
    const std::shared_ptr<Graphic>* graphic;  // in the store
  };
  using Walk_list = std::vector<Walk_entry>;
  // The list for the store as it stands, made by the first walk after a
  // write and shared by the walks until the next; the caller holds the store
  // lock.
  std::shared_ptr<const Walk_list> walk_list_() const;

  // Guards every member below but the atomics and the walk list.
  mutable Store_lock lock_;
  Graphics graphics_store_;
  Index graphic_index_;
  std::unordered_set<int> selected_ids_;
  std::shared_ptr<Renderer> renderer_;
  std::shared_ptr<Symbol> selection_symbol_;
  // The reach of every symbol the layer may draw, in points around the origin.
  Geometry::Envelope_2D fringe_envelope_{0, 0, 0, 0};
  Latest_graphics latest_set_;
  Geometry_type geometry_type_ = Geometry_type(0);
  std::string start_time_field_;
  std::string end_time_field_;

  // The label classes and the registration's callback; serialised by the map.
  Graphics_labeling_registration labeling_;

  std::atomic<bool> selectable_{true};
  std::atomic<std::int64_t> time_offset_{0};

  // Walks under the store's read lock may make the list side by side.
  mutable Common::Mutex walk_mutex_;
  mutable std::shared_ptr<const Walk_list> walk_list_cache_ PELLTIDE_GUARDED_BY(walk_mutex_);
  mutable std::uint64_t walk_generation_ PELLTIDE_GUARDED_BY(walk_mutex_) = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
