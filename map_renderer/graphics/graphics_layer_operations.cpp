// Graphics_layer: the operations on one graphic given its identifier
// (visibility, draw index, selection, attributes, symbol, geometry,
// information template, time test). Each runs under the layer mutex; those
// that may reschedule sequences also hold the binding around it.
#include "common/exception.h"
#include "common/mutex.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The full code of a single point, compared for equality. The bit 0x200 alone would also match
// multipoints, which have no single position to move.
constexpr int k_point_type = 0x201;

// Every hint except symbology_unchanged counts as a possible change, so a caller that cannot tell
// costs at most a question to the renderer, not a stale symbol.
bool may_change_symbology(Graphics_container::Symbology_hint hint) {
  return hint != Graphics_container::symbology_unchanged;
}

}  // namespace

// --- Lookup -----------------------------------------------------------------

std::shared_ptr<Graphic_2D> Graphics_layer::try_get_graphic_by_id_(int id) const {
  // An unknown identifier gives null, which lets select_graphics skip it. The caller must already
  // hold the mutex, since none is taken here.
  const auto found = graphics_.find(id);
  return found == graphics_.end() ? nullptr : found->second;
}

// Takes no lock, for callers that already hold the mutex; has_graphic is the locking form.
bool Graphics_layer::has_graphic_(int id) const { return graphics_.find(id) != graphics_.end(); }

bool Graphics_layer::has_graphic(int id) const {
  Common::Mutex_lock lock(mutex_);
  return has_graphic_(id);
}

std::shared_ptr<Graphic> Graphics_layer::graphic(int id) const {
  Common::Mutex_lock lock(mutex_);
  // The clone is made while the mutex is held, so the caller gets an object of its own and not the
  // one stored in graphics_.
  return get_graphic_by_id_(id)->clone();
}

// --- Visibility and draw index ------------------------------------------------

bool Graphics_layer::is_graphic_visible(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->visible();
}

void Graphics_layer::set_graphic_visibility(int id, bool visible) {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  // Setting the present state again leaves the layer unmarked, so it asks for no new frame.
  if (graphic->visible() == visible) return;
  // Shows or hides the existing sequences.
  graphic->set_visible(visible);
  set_changed_();
}

int Graphics_layer::graphic_draw_index(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->draw_index();
}

void Graphics_layer::set_graphic_draw_index(int id, int draw_index) {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  // Read before the graphic takes the new index, because the bounds below need the old value.
  const int old_index = graphic->draw_index();
  if (draw_index == old_index) return;
  // The sequences take the new index as their z-order: no rebuild.
  graphic->set_draw_index(draw_index);
  // Adding before removing can save a scan. With indices 3 and 5, moving 5 to 12 raises the
  // highest to 12, and removing 5 then matches no bound. In the other order the highest would be
  // cleared first and stay unset until highest_draw_index_in_use scans all graphics. Moving 5 to 1
  // instead lowers the lowest to 1 and clears the highest, as 5 may or may not still be in use.
  draw_index_added_(draw_index);
  draw_index_removed_(old_index);
  set_changed_();
}

// --- Selection --------------------------------------------------------------

bool Graphics_layer::is_graphic_selected(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->selected();
}

// Expects the mutex and the binding to be held by the caller. The flag is set before any sequences
// are scheduled, so a rebuild sees the new state. Selection then shows in one of three ways:
// another symbol, refreshed sequences, or a halo switched on the existing ones.
void Graphics_layer::select_graphic_(const std::shared_ptr<Graphic_2D>& graphic, bool selected) {
  if (graphic->selected() == selected) return;
  graphic->set_selected(selected);
  if (selection_symbol_) {
    // Built again with the selection symbol or the normal one.
    create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
    return;
  }
  // The test depends on the direction: selecting asks whether the halo needs new line sequences,
  // while deselecting refreshes any scale-dependent graphic.
  if (selected ? graphic->need_line_sequence_refresh_for_halo() : graphic->scale_dependent()) {
    create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::scale_dependent);
    return;
  }
  // Nothing is queued on this path, so the layer must be marked changed here for the halo to
  // appear or vanish.
  graphic->select_with_halo(selected);
  set_changed_();
}

void Graphics_layer::select_graphic(int id, bool selected) {
  Bound_lock lock(*this);
  select_graphic_(get_graphic_by_id_(id), selected);
}

void Graphics_layer::select_graphics(const std::vector<int>& ids, bool add_to_selection) {
  // Takes and releases the mutex itself, before the additions take it.
  if (!add_to_selection) un_select_all_graphics();
  // An empty list with add_to_selection false therefore just clears the selection.
  if (ids.empty()) return;
  Bound_lock lock(*this);
  // Unknown and repeated identifiers are harmless: for 4, 4, 99 with no graphic 99, the first 4 is
  // selected, the second is found selected already, and 99 is skipped.
  for (const int id : ids) {
    const auto graphic = try_get_graphic_by_id_(id);
    if (graphic && !graphic->selected()) select_graphic_(graphic, true);
  }
  set_changed_();
}

void Graphics_layer::un_select_all_graphics() {
  Bound_lock lock(*this);
  for (const auto& entry : graphics_) {
    if (entry.second->selected()) select_graphic_(entry.second, false);
  }
  set_changed_();
}

// --- Attributes -------------------------------------------------------------

const Variant& Graphics_layer::get_attribute(int id, const std::string& name) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->get_attribute(name);
}

void Graphics_layer::set_attribute(int id, const std::string& name, const Variant& value, Symbology_hint hint) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  graphic->set_attribute(name, value);
  // The renderer may choose another symbol now.
  if (may_change_symbology(hint) && renderer_ && renderer_->uses_attribute(name)) {
    create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  }
  // The time test does not depend on the hint: even with symbology_unchanged, a new start or end
  // time can move the graphic into or out of the current extent.
  if (time_filtering() && (name == start_time_field_ || name == end_time_field_)) {
    graphic->update_for_time_extent(time_extent_, start_time_field_, end_time_field_, time_offset_);
  }
  graphic_updated_(id);
}

Graphics_container::Attributes Graphics_layer::get_attributes(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->get_attributes();
}

void Graphics_layer::set_attributes(int id, const Attributes& attributes, Symbology_hint hint, bool replace_all) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  // The null test of the renderer is folded in here; both branches below rely on it before they
  // dereference renderer_.
  const bool ask_renderer = may_change_symbology(hint) && renderer_ != nullptr;
  bool rebuild = false;
  if (replace_all) {
    graphic->set_attributes(attributes);
    rebuild = ask_renderer && renderer_->uses_attributes(attributes);
  } else {
    for (const auto& entry : attributes) {
      graphic->set_attribute(entry.first, entry.second);
      // Once one attribute calls for a rebuild the renderer is not asked again, but the remaining
      // values are still stored. Three attributes of which two matter to the renderer thus queue
      // one rebuild, after all three are set.
      if (ask_renderer && !rebuild) rebuild = renderer_->uses_attribute(entry.first);
    }
  }
  if (rebuild) create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  if (time_filtering() && (attributes.count(start_time_field_) != 0 || attributes.count(end_time_field_) != 0)) {
    graphic->update_for_time_extent(time_extent_, start_time_field_, end_time_field_, time_offset_);
  }
  graphic_updated_(id);
}

bool Graphics_layer::has_attribute(int id, const std::string& name) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->has_attribute(name);
}

void Graphics_layer::remove_attribute(int id, const std::string& name) {
  Common::Mutex_lock lock(mutex_);
  get_graphic_by_id_(id)->remove_attribute(name);
  graphic_updated_(id);
}

void Graphics_layer::remove_attributes(int id, const std::set<std::string>& names) {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  for (const auto& name : names) graphic->remove_attribute(name);
  graphic_updated_(id);
}

// --- Symbol and geometry ----------------------------------------------------

int Graphics_layer::symbol_type(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->symbol_type();
}

std::shared_ptr<Symbol> Graphics_layer::query_symbol(int id) {
  Bound_lock lock(*this);
  return query_symbol_for_graphic_(get_graphic_by_id_(id));
}

// The symbol must not be null. It need not belong to any graphic of this layer.
Geometry::Envelope_2D Graphics_layer::get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol) {
  Bound_lock lock(*this);
  return symbol->get_inflate_envelope();
}

void Graphics_layer::set_symbol(int id, const std::shared_ptr<Symbol>& symbol) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  graphic->set_symbol(symbol);
  // Queued without comparing symbols, so passing the same symbol object again after altering it
  // also rebuilds the graphic.
  create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  graphic_updated_(id);
  symbols_changed_();
}

int Graphics_layer::geometry_type(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->geometry_type();
}

std::shared_ptr<Geometry::Geometry> Graphics_layer::get_geometry(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->geometry();
}

std::shared_ptr<Geometry::Geometry> Graphics_layer::copy_geometry(int id) const {
  Common::Mutex_lock lock(mutex_);
  // This local pointer keeps the graphic alive while the reference below points into it.
  const std::shared_ptr<Graphic_2D> graphic = get_graphic_by_id_(id);
  const std::shared_ptr<Geometry::Geometry>& geometry = graphic->geometry();
  // A graphic without geometry yields null. Otherwise the caller owns a separate copy, which it
  // can edit without touching the graphic.
  return geometry ? std::shared_ptr<Geometry::Geometry>(geometry->clone()) : nullptr;
}

void Graphics_layer::set_geometry(int id, const std::shared_ptr<Geometry::Geometry>& geometry) {
  Bound_lock lock(*this);
  const auto graphic = get_graphic_by_id_(id);
  // The order of the tests matters: geometry is dereferenced only once it is known not to be null,
  // and the cast below is valid only because its type code is that of a point. An empty point on
  // either side takes the rebuild, as there is no position to move from or to.
  if (!is_null_or_empty(graphic->geometry()) && !is_null_or_empty(geometry) &&
      graphic->geometry_type() == k_point_type && geometry->get_geometry_type() == k_point_type) {
    // A point moves its own point and sequences instead of being rebuilt.
    move_graphic_(graphic, static_cast<const Geometry::Point&>(*geometry).get_xy());
  } else {
    // Also the path for null or empty geometry and for a change of type, such as a point replaced
    // by a line.
    graphic->set_geometry(geometry);
    create_or_replace_sequences_for_graphic_async_(graphic, Sequence_update_type::create_or_update);
  }
  geometries_changed_();
  graphic_updated_(id);
}

// --- Information template and time -------------------------------------------

void Graphics_layer::set_info_template(int id, const std::string& name, const std::string& text) {
  // Name and text change under one lock, so info_template, which reads both under the same mutex,
  // cannot return a mixed pair. The layer is not marked changed, so this asks for no frame.
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  graphic->set_info_template_name(name);
  graphic->set_info_template_string(text);
}

std::pair<std::string, std::string> Graphics_layer::info_template(int id) const {
  Common::Mutex_lock lock(mutex_);
  const auto graphic = get_graphic_by_id_(id);
  return {graphic->info_template_string(), graphic->info_template_name()};
}

const std::string& Graphics_layer::info_template_name(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->info_template_name();
}

const std::string& Graphics_layer::info_template_string(int id) const {
  Common::Mutex_lock lock(mutex_);
  return get_graphic_by_id_(id)->info_template_string();
}

bool Graphics_layer::graphic_intersects_time_extent(int id, const Time_extent& extent) const {
  Common::Mutex_lock lock(mutex_);
  // Tests against the caller's extent, not the layer's time_extent_, but with the layer's own time
  // fields and offset. It does not depend on time filtering being on.
  return get_graphic_by_id_(id)->intersects_time_extent(extent, start_time_field_, end_time_field_, time_offset_);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
