// Graphics_container: the interface of a layer that holds application graphics
// under integer identifiers. It hands out the process-wide identifiers (from 1,
// never reused) and keeps the content-changed callbacks that listen to the
// layer. Any thread; announcements run on the changing thread while it holds
// the layer's lock, so a callback must not call back into the same layer.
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
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/pipeline/geometry_type.h"
#include "map_renderer/values/variant.h"
#include "map_renderer/view/time_extent.h"

class SkPath;

namespace Kaldo_pelltide {
namespace Geometry {
class Envelope_2D;
class Geometry;
class Spatial_reference;
}  // namespace Geometry
namespace HAL {
class Device;
}  // namespace HAL
namespace Map_renderer {

class Graphic;
class Renderer;
class Symbol;

class Graphics_container {
 public:
  // A listener of one container. Owners destroy it through its concrete type.
  class Content_changed_callback {
   public:
    virtual void on_graphics_added(const std::vector<int>& ids) = 0;
    virtual void on_graphics_updated(const std::vector<int>& ids) = 0;
    virtual void on_graphics_removed(const std::vector<int>& ids) = 0;

   protected:
    ~Content_changed_callback() = default;
  };

  // Whether an attribute change can change how a graphic is drawn; only
  // symbology_unchanged is told apart, every other value acts as 0.
  enum Symbology_hint : int { symbology_may_change = 0, symbology_unchanged = 2 };

  // The attributes of one graphic (the type of Graphic::Attributes).
  using Attributes = std::map<std::string, Variant>;

  virtual ~Graphics_container();

  // The layer's one-time initialisation (each argument may be null).
  virtual void initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                          const std::list<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                          const Geometry::Envelope_2D* extent) = 0;
  virtual void set_renderer(const std::shared_ptr<Renderer>& renderer) = 0;
  virtual const std::shared_ptr<Renderer>& renderer() const = 0;
  virtual bool has_renderer() const = 0;

  // The new identifier; -1 for a null graphic.
  virtual int add_graphic(const std::shared_ptr<Graphic>& graphic) = 0;
  // Adds the non-null graphics in order: first_id and last_id are the first
  // and last identifiers given, both -1 when none was added, both 0 for an
  // empty vector.
  virtual void add_graphics(const std::vector<std::shared_ptr<Graphic>>& graphics, int& first_id, int& last_id) = 0;
  virtual std::size_t graphics_count() const = 0;
  virtual std::vector<int> get_graphics_ids() const = 0;
  // Clones of the held graphics.
  virtual std::vector<std::shared_ptr<Graphic>> get_graphics() const = 0;
  virtual void replace_graphic(int id, const std::shared_ptr<Graphic>& graphic) = 0;
  virtual void replace_graphics(const std::map<int, std::shared_ptr<Graphic>>& graphics) = 0;
  virtual void remove_graphic(int id) = 0;
  virtual void remove_graphics(const std::vector<int>& ids) = 0;
  virtual void remove_all_graphics() = 0;

  // The largest and smallest draw index of the held graphics; none when empty.
  virtual std::optional<int> highest_draw_index_in_use() const = 0;
  virtual std::optional<int> lowest_draw_index_in_use() const = 0;
  // The identifier the next added graphic gets (every one handed out so far
  // is lower); read without a lock.
  virtual int highest_graphic_id_in_use() const;

  virtual const std::shared_ptr<Symbol>& selection_symbol() const = 0;
  virtual void set_selection_symbol(const std::shared_ptr<Symbol>& symbol) = 0;
  virtual bool selectable() const = 0;
  virtual void set_selectable(bool selectable) = 0;
  virtual std::vector<int> get_selected_graphic_ids() const = 0;

  // --- One graphic, by identifier ------------------------------------------------
  // Each throws std::shared_ptr<Common::Exception> "Invalid graphic ID!" for
  // an identifier the layer does not hold, with nothing changed (has_graphic
  // gives false instead). Only the attribute, symbol, geometry, move and
  // replace operations announce the change; visibility, draw index,
  // selection and template changes do not.

  virtual bool has_graphic(int id) const = 0;
  // A deep copy of the held graphic.
  virtual std::shared_ptr<Graphic> graphic(int id) const = 0;
  virtual bool is_graphic_visible(int id) const = 0;
  virtual void set_graphic_visibility(int id, bool visible) = 0;
  virtual int graphic_draw_index(int id) const = 0;
  virtual void set_graphic_draw_index(int id, int draw_index) = 0;
  virtual bool is_graphic_selected(int id) const = 0;
  virtual void select_graphic(int id, bool selected) = 0;
  // Without add_to_selection the selection is emptied first.
  virtual void select_graphics(const std::vector<int>& ids, bool add_to_selection) = 0;
  virtual void un_select_all_graphics() = 0;
  // Moves the graphic's centre to (x, y) in map units; NaN removes its geometry.
  virtual void move_graphic(int id, double x, double y) = 0;
  // The references below point into the graphic: valid while it stays in the
  // layer and that value is not changed.
  virtual const Variant& get_attribute(int id, const std::string& name) const = 0;
  virtual void set_attribute(int id, const std::string& name, const Variant& value, Symbology_hint hint) = 0;
  virtual Attributes get_attributes(int id) const = 0;
  // replace_all: the map becomes the attributes; else each entry is set.
  virtual void set_attributes(int id, const Attributes& attributes, Symbology_hint hint, bool replace_all) = 0;
  virtual bool has_attribute(int id, const std::string& name) const = 0;
  virtual void remove_attribute(int id, const std::string& name) = 0;
  virtual void remove_attributes(int id, const std::set<std::string>& names) = 0;
  virtual int symbol_type(int id) const = 0;
  // The symbol the graphic is drawn with (may be null).
  virtual std::shared_ptr<Symbol> query_symbol(int id) = 0;
  // The symbol's inflated envelope (Symbol::get_inflate_envelope), measured
  // under the layer's lock: symbols have no lock of their own and build
  // lazily when measured, so a layer serialises their use under its lock.
  // The symbol may be held by no graphic. Without a lock by default.
  virtual Geometry::Envelope_2D get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol);
  virtual void set_symbol(int id, const std::shared_ptr<Symbol>& symbol) = 0;
  // The geometry's type code, 0 without a geometry.
  virtual int geometry_type(int id) const = 0;
  // The held geometry itself, not a copy.
  virtual std::shared_ptr<Geometry::Geometry> get_geometry(int id) const = 0;
  // A copy of the geometry made under the layer's lock, for readers on other
  // threads: moves change the held geometry in place. Null without one.
  // Without a lock by default.
  virtual std::shared_ptr<Geometry::Geometry> copy_geometry(int id) const;
  virtual void set_geometry(int id, const std::shared_ptr<Geometry::Geometry>& geometry) = 0;
  virtual void set_info_template(int id, const std::string& name, const std::string& text) = 0;
  // first the template text, second its name.
  virtual std::pair<std::string, std::string> info_template(int id) const = 0;
  virtual const std::string& info_template_name(int id) const = 0;
  virtual const std::string& info_template_string(int id) const = 0;
  // Whether the graphic's time interval, read from the layer's time fields,
  // meets the extent.
  virtual bool graphic_intersects_time_extent(int id, const Time_extent& extent) const = 0;

  // --- Picking: identifiers of the graphics under a place of the screen --------

  // Device pick through the GPU: the window of width × height device pixels
  // centred on (x, y), at most max_count identifiers into ids (emptied first).
  // False when the pick cannot be made now; wait asks a non-GL thread to wait
  // for the next frame.
  virtual bool pick(const std::shared_ptr<HAL::Device>& device, float x, float y, float width, float height,
                    int max_count, std::vector<int>& ids, bool wait) = 0;
  // Path pick on the CPU: the graphics whose drawn shapes (symbols included)
  // touch path (device pixels, y downwards), top-most first. ids is left as
  // it was when nothing is hit, else overwritten from the front with at most
  // max_count of them (0 or negative: no limit). Returns ids.size().
  virtual std::size_t pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) = 0;
  // Point pick: the path pick of the oval inscribed in the rectangle
  // (x − width/2, y − height/2) of size max(width, 1) × max(height, 1).
  virtual std::size_t pick(std::deque<int>& ids, float x, float y, float width, float height, int max_count);
  // The point pick and the path pick as vectors, in the deque's order.
  virtual std::vector<int> pick(float x, float y, float width, float height, int max_count);
  virtual std::vector<int> pick(const SkPath& path, int max_count);

  virtual void set_geometry_type(const Geometry_type& type) = 0;
  virtual Geometry_type geometry_type() const = 0;
  virtual const std::string& start_time_field() const = 0;
  virtual void set_start_time_field(const std::string& field) = 0;
  virtual const std::string& end_time_field() const = 0;
  virtual void set_end_time_field(const std::string& field) = 0;
  virtual std::int64_t time_offset() const = 0;
  virtual void set_time_offset(std::int64_t offset) = 0;

  // A callback already registered (the same pointer) is kept once; removing
  // an unknown one does nothing. Neither announces anything.
  virtual void add_content_changed_callback(const std::shared_ptr<Content_changed_callback>& callback);
  virtual void remove_content_changed_callback(const std::shared_ptr<Content_changed_callback>& callback);

  // Starts at 1 and only grows: taken by the add operations of every layer.
  static std::atomic<int> ms_graphic_id;

 protected:
  Graphics_container() = default;

  // The failure of every operation given an identifier the layer does not hold.
  static constexpr char k_invalid_graphic_id[] = "Invalid graphic ID!";

  // The next identifier, in one atomic step.
  static int take_graphic_id_() { return ms_graphic_id.fetch_add(1); }
  // One graphic changed: on_graphics_updated with that identifier on every
  // callback. The caller holds the layer's lock. Without callbacks nothing,
  // not even the list, is made. A callback's exception propagates.
  void graphic_updated_(int id);
  // The same for additions and removals of the given identifiers.
  void graphics_added_(const std::vector<int>& ids);
  void graphics_removed_(const std::vector<int>& ids);
  bool has_content_changed_callbacks_() const;

 private:
  using Callback_ptr = std::shared_ptr<Content_changed_callback>;
  enum class Announcement { added, updated, removed };
  void announce_(Announcement what, const std::vector<int>& ids);

  // Registration and announcement both take it; inside the layer's lock.
  mutable Common::Mutex callbacks_mutex_;
  std::unordered_set<Callback_ptr> content_changed_callbacks_
      PELLTIDE_GUARDED_BY(callbacks_mutex_);  // guarded by callbacks_mutex_
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
