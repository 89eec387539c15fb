// The per-graphic operations of the canvas graphics layer: each finds the
// graphic by identifier under the store lock (read for queries, write for
// changes), and a change that alters what is drawn asks for a redraw of the
// graphic's drawn envelope. The selection lives in the layer's set alone.

#include <cmath>
#include <limits>
#include <string>

#include "common/exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char k_not_selectable[] = "Layer is not selectable.";
// These strings go to throw_exception beside the message and spell out the signature of the method
// that throws, so a renamed method or a changed parameter list needs its string changed too.
const char k_select_where[] = "virtual void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::select_graphic(int, bool)";
const char k_select_list_where[] =
    "virtual void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::select_graphics(const std::vector<int>&, bool)";
const char k_unselect_where[] =
    "virtual void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::un_select_all_graphics()";
const char k_is_selected_where[] =
    "virtual bool Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::is_graphic_selected(int) const";

}  // namespace

bool Graphics_canvas_layer::has_graphic(int id) const {
  Read_guard guard(lock_);
  return graphic_index_.count(id) != 0;
}

// Returns a clone made under the read lock, so changes to the result don't reach the stored
// graphic; they have to come back through the setters below.
std::shared_ptr<Graphic> Graphics_canvas_layer::graphic(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->clone();
}

bool Graphics_canvas_layer::is_graphic_visible(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->visible();
}

void Graphics_canvas_layer::set_graphic_visibility(int id, bool visible) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  // Setting the state the graphic already has ends here, without a redraw request.
  if (graphic->visible() == visible) return;
  graphic->set_visible(visible);
  request_redraw_(get_graphic_envelope_(graphic, scale));
}

int Graphics_canvas_layer::graphic_draw_index(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->draw_index();
}

// --- Selection -----------------------------------------------------------------

bool Graphics_canvas_layer::is_graphic_selected(int id) const {
  Read_guard guard(lock_);
  // An identifier the layer doesn't hold is an error here, not a plain false, so callers can tell
  // "not selected" from "no such graphic".
  if (graphic_index_.count(id) == 0) Common::throw_exception(k_invalid_graphic_id, k_is_selected_where);
  return selected_ids_.count(id) != 0;
}

void Graphics_canvas_layer::select_graphic(int id, bool selected) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  // This test comes before the lookup, so a layer that isn't selectable reports that even for an
  // unknown identifier. It refuses deselecting as well as selecting.
  if (!selectable_.load()) Common::throw_exception(k_not_selectable, k_select_where);
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  // Insert and erase both report whether the set really changed, so selecting graphic 7 twice asks
  // for one redraw, and deselecting a graphic that was never selected asks for none.
  const bool changed = selected ? selected_ids_.insert(id).second : selected_ids_.erase(id) != 0;
  if (changed) request_redraw_(get_graphic_envelope_(graphic, scale));
}

// Gathers one redraw area from the graphics that lose their selection and those that gain it, then
// makes a single request. With add_to_selection false the list replaces the selection; with true
// it joins it.
void Graphics_canvas_layer::select_graphics(const std::vector<int>& ids, bool add_to_selection) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  if (!selectable_.load()) Common::throw_exception(k_not_selectable, k_select_list_where);
  Geometry::Envelope_2D area;
  if (!add_to_selection && !selected_ids_.empty()) {
    for (const int selected : selected_ids_) {
      const auto found = graphic_index_.find(selected);
      // The index entry leads to a stored pair whose second member is the graphic, hence the
      // double step. A selected identifier missing from the index adds no area.
      if (found != graphic_index_.end()) area.merge(get_graphic_envelope_(found->second->second, scale));
    }
    selected_ids_.clear();
  }
  // All identifiers are resolved before the first is inserted, so an unknown one in the list
  // throws with none of the list added. Repeated identifiers are harmless, since the selection is
  // a set.
  for (const int id : ids) {
    const auto found = graphic_index_.find(id);
    if (found == graphic_index_.end()) {
      const std::string message = "Invalid graphic ID: " + std::to_string(id);
      Common::throw_exception(message.c_str(), k_select_list_where);
    }
    area.merge(get_graphic_envelope_(found->second->second, scale));
  }
  selected_ids_.insert(ids.begin(), ids.end());
  request_redraw_(area);
}

void Graphics_canvas_layer::un_select_all_graphics() {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  if (!selectable_.load()) Common::throw_exception(k_not_selectable, k_unselect_where);
  Geometry::Envelope_2D area;
  // The areas must be gathered before the set is cleared, because the set is the only record of
  // which graphics need redrawing without their highlight.
  for (const int selected : selected_ids_) {
    const auto found = graphic_index_.find(selected);
    if (found != graphic_index_.end()) area.merge(get_graphic_envelope_(found->second->second, scale));
  }
  selected_ids_.clear();
  request_redraw_(area);
}

// --- Moving ----------------------------------------------------------------------

void Graphics_canvas_layer::move_graphic(int id, double x, double y) {
  {
    // The write lock, though only the geometry changes: a drawing walk reads
    // that geometry as a reader on a loader thread meanwhile.
    Write_guard guard(lock_);
    const std::shared_ptr<Graphic> graphic = find_graphic_(id);
    // A graphic that already has a geometry is shifted in place and keeps its shape. An empty or
    // missing geometry, or a NaN coordinate, falls through to the code after the block.
    if (!is_null_or_empty(graphic->geometry()) && !std::isnan(x) && !std::isnan(y)) {
      if (supports_wrap_around()) {
        Map_binding_locker binding(shared_from_this());
        // The x coordinate is folded only while a map is bound and has wrap-around enabled;
        // otherwise it is used as given.
        if (binding.locked() && binding.map()->wrap_around_enabled()) {
          x = fold_into_central_world(x, binding.map()->wrap_around_boundary());
        }
      }
      const double scale = get_fringe_scale_();
      const Geometry::Envelope_2D before = get_graphic_envelope_(graphic, scale);
      // A pure translation that brings the centre of the envelope to x, y. With an envelope from
      // 10 to 30 in x and a target of 50, the centre is 20 and the shift is 30.
      const Geometry::Transformation_2D shift(1, 0, x - 0.5 * (before.xmin + before.xmax), 0, 1,
                                              y - 0.5 * (before.ymin + before.ymax));
      graphic->geometry()->apply_transformation(shift);
      // The redraw covers the old place as well as the new one, or the graphic's former image
      // would stay on screen.
      Geometry::Envelope_2D area = before;
      area.merge(get_graphic_envelope_(graphic, scale));
      request_redraw_(area);
      graphic_updated_(id);
      return;
    }
  }
  // The write lock is released by now, and set_geometry takes it again itself. Usable coordinates
  // become a new point at x, y; if either one is NaN the pointer stays null, and set_geometry
  // receives a null geometry.
  std::shared_ptr<Geometry::Geometry> point;
  if (!std::isnan(x) && !std::isnan(y)) point = std::make_shared<Geometry::Point>(x, y);
  set_geometry(id, point);
}

// --- Attributes ------------------------------------------------------------------

const Variant& Graphics_canvas_layer::get_attribute(int id, const std::string& name) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->get_attribute(name);
}

// The symbology hint is accepted but not used. No redraw is requested here; the change is passed
// on through graphic_updated_ alone.
void Graphics_canvas_layer::set_attribute(int id, const std::string& name, const Variant& value, Symbology_hint) {
  Write_guard guard(lock_);
  find_graphic_(id)->set_attribute(name, value);
  graphic_updated_(id);
}

Graphic::Attributes Graphics_canvas_layer::get_attributes(int id) const {
  Write_guard guard(lock_);
  return find_graphic_(id)->get_attributes();
}

void Graphics_canvas_layer::set_attributes(int id, const Graphic::Attributes& attributes, Symbology_hint,
                                           bool replace_all) {
  Write_guard guard(lock_);
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  if (replace_all) {
    graphic->set_attributes(attributes);
  } else {
    // Without replace_all, attributes not named in the argument survive: merging b=3 into a=1, b=2
    // leaves a=1, b=3, while replacing leaves only b=3.
    for (const auto& entry : attributes) graphic->set_attribute(entry.first, entry.second);
  }
  graphic_updated_(id);
}

bool Graphics_canvas_layer::has_attribute(int id, const std::string& name) const {
  Read_guard guard(lock_);
  // Tests for the key alone, so an attribute that is present with a null value still counts.
  return find_graphic_(id)->get_attributes().count(name) != 0;
}

void Graphics_canvas_layer::remove_attribute(int id, const std::string& name) {
  Write_guard guard(lock_);
  find_graphic_(id)->remove_attribute(name);
  graphic_updated_(id);
}

void Graphics_canvas_layer::remove_attributes(int id, const std::set<std::string>& names) {
  Write_guard guard(lock_);
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  // The names are removed one by one, but graphic_updated_ runs once after the loop, however many
  // there are.
  for (const auto& name : names) graphic->remove_attribute(name);
  graphic_updated_(id);
}

// --- Symbol and geometry ------------------------------------------------------------

std::shared_ptr<Symbol> Graphics_canvas_layer::query_symbol(int id) {
  Read_guard guard(lock_);
  return effective_symbol_(find_graphic_(id));
}

Geometry::Envelope_2D Graphics_canvas_layer::get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol) {
  Write_guard guard(lock_);
  return symbol->get_inflate_envelope();
}

int Graphics_canvas_layer::symbol_type(int id) const {
  Read_guard guard(lock_);
  const auto symbol = effective_symbol_(find_graphic_(id));
  // A graphic for which effective_symbol_ yields no symbol reports -1.
  return symbol ? static_cast<int>(symbol->type()) : -1;
}

void Graphics_canvas_layer::set_symbol(int id, const std::shared_ptr<Symbol>& symbol) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  // The envelope under the old symbol has to be taken before the symbol is replaced, since a
  // smaller new symbol would otherwise leave the edges of the old one undrawn. A null symbol is
  // accepted and simply skips the fringe merge.
  Geometry::Envelope_2D area = get_graphic_envelope_(graphic, scale);
  graphic->set_symbol(symbol);
  // The new symbol may reach further than any drawn so far.
  if (symbol) fringe_envelope_.merge(symbol->get_inflate_envelope());
  area.merge(get_graphic_envelope_(graphic, scale));
  request_redraw_(area);
  graphic_updated_(id);
}

int Graphics_canvas_layer::geometry_type(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->geometry_type();
}

// Hands out the graphic's own geometry object, which move_graphic later shifts in place. Use
// copy_geometry for a snapshot that stays as it was.
std::shared_ptr<Geometry::Geometry> Graphics_canvas_layer::get_geometry(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->geometry();
}

std::shared_ptr<Geometry::Geometry> Graphics_canvas_layer::copy_geometry(int id) const {
  Read_guard guard(lock_);
  const std::shared_ptr<Geometry::Geometry>& geometry = find_graphic_(id)->geometry();
  // A graphic without geometry gives null, not an empty geometry.
  return geometry ? std::shared_ptr<Geometry::Geometry>(geometry->clone()) : nullptr;
}

// Both envelopes use the same fringe scale, and their union is redrawn, so the old shape is erased
// along with the new one being drawn. move_graphic ends here when it can't shift an existing
// geometry.
void Graphics_canvas_layer::set_geometry(int id, const std::shared_ptr<Geometry::Geometry>& geometry) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  Geometry::Envelope_2D area = get_graphic_envelope_(graphic, scale);
  graphic->set_geometry(geometry);
  area.merge(get_graphic_envelope_(graphic, scale));
  request_redraw_(area);
  graphic_updated_(id);
}

// --- Information template and time ----------------------------------------------------

void Graphics_canvas_layer::set_info_template(int id, const std::string& name, const std::string& text) {
  Write_guard guard(lock_);
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  graphic->set_info_template_name(name);
  graphic->set_info_template_string(text);
}

std::pair<std::string, std::string> Graphics_canvas_layer::info_template(int id) const {
  Write_guard guard(lock_);
  const std::shared_ptr<Graphic>& graphic = find_graphic_(id);
  // The text comes first and the name second, the reverse of the parameter order of
  // set_info_template.
  return {graphic->info_template_string(), graphic->info_template_name()};
}

const std::string& Graphics_canvas_layer::info_template_name(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->info_template_name();
}

const std::string& Graphics_canvas_layer::info_template_string(int id) const {
  Read_guard guard(lock_);
  return find_graphic_(id)->info_template_string();
}

bool Graphics_canvas_layer::graphic_intersects_time_extent(int id, const Time_extent& extent) const {
  Read_guard guard(lock_);
  // An extent open at both ends matches without looking the graphic up, so the answer is true even
  // for an identifier the layer doesn't hold.
  if (extent.start == std::numeric_limits<std::int64_t>::min() &&
      extent.end == std::numeric_limits<std::int64_t>::max()) {
    return true;
  }
  // The field names and the offset belong to the layer and apply alike to all its graphics.
  return find_graphic_(id)->intersects_time_extent(extent, start_time_field_, end_time_field_, time_offset_.load());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
