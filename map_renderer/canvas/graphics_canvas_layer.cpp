/*
 * Keeps a layer's graphics in two linked maps, graphics_store_ sorted by draw index and id, and
 * graphic_index_ leading from an id to its place in the store; both change together. The methods
 * that touch them take lock_, and the underscored helpers rely on it being held. A typical edit
 * measures the area affected, changes the maps, mends fringe_envelope_, asks for a redraw and then
 * tells the content callbacks. The fringe gathers how far symbols reach beyond their geometry:
 * additions merge into it, while removals of symbols rebuild it with recalc_fringe_.
 */
#include "map_renderer/canvas/graphics_canvas_layer.h"

#include "common/exception.h"
#include "geometry/model/geometry.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_image.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char k_refused_id[] = "Unable to add graphic to the ID map.";
// Also used by the methods that search graphic_index_ themselves, so that an unknown id reports
// the same place everywhere.
const char k_find_where[] =
    "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>& "
    "Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::find_graphic_(int) const";
const char k_insert_where[] = "void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::insert_(int, "
                              "const std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic>&)";

}  // namespace

// --- The store lock ------------------------------------------------------------

void Graphics_canvas_layer::Store_lock::lock_read() {
  // The writing thread reads what it holds already.
  if (held_for_writing()) {
    // Counts a nested hold instead of asking lock_ again. A read inside a write takes the depth
    // from 1 to 2, and its unlock takes it back to 1 without releasing anything.
    ++write_depth_;
    return;
  }
  lock_.lock_read();
}

void Graphics_canvas_layer::Store_lock::lock_write() {
  if (held_for_writing()) {
    ++write_depth_;
    return;
  }
  lock_.lock_write();
  // Written only once lock_ is owned, so a waiting thread cannot disturb the holder's count.
  write_depth_ = 1;
  writer_.store(std::this_thread::get_id());
}

void Graphics_canvas_layer::Store_lock::unlock() {
  if (held_for_writing()) {
    if (--write_depth_ > 0) return;
    // Rises once for each outermost write hold, even when nothing in the store was changed.
    ++generation_;
    // Cleared while lock_ is still held; done afterwards, it could wipe out the id the next writer
    // has just stored.
    writer_.store(std::thread::id());
  }
  lock_.unlock();
}

// --- Creation and initialisation -------------------------------------------------

std::shared_ptr<Graphics_canvas_layer> Graphics_canvas_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  return std::make_shared<Graphics_canvas_layer>(Private_key(), callback);
}

Graphics_canvas_layer::Graphics_canvas_layer(Private_key,
                                             const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::canvas), Canvas_layer(callback) {}

Graphics_canvas_layer::~Graphics_canvas_layer() noexcept = default;

// Needs a shared_ptr owner, which create provides; inside the constructor there is none yet.
std::shared_ptr<Layer> Graphics_canvas_layer::self_layer_() {
  return std::static_pointer_cast<Layer>(shared_from_this());
}

void Graphics_canvas_layer::initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                       const std::list<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                                       const Geometry::Envelope_2D* extent) {
  // Throws before anything changes when already initialised.
  check_initialized_();
  std::vector<std::shared_ptr<Geometry::Spatial_reference>> list;
  if (supported != nullptr) list.assign(supported->begin(), supported->end());
  // A missing list and an empty one stay distinct: the first goes on as null, the second as a
  // pointer to an empty vector.
  set_spatial_reference_(spatial_reference, supported != nullptr ? &list : nullptr);
  if (extent != nullptr) set_full_extent_(*extent);
  // Set last, so that an exception from the calls above leaves the layer uninitialised.
  initialized_ = true;
}

// --- Envelopes and the fringe -------------------------------------------------------

std::shared_ptr<Symbol> Graphics_canvas_layer::effective_symbol_(const std::shared_ptr<Graphic>& graphic) const {
  // The graphic's own symbol wins, and the renderer is asked only when there is none. With neither
  // the result is null, and the graphic has no reach beyond its geometry.
  const std::shared_ptr<Symbol>& own = graphic->query_symbol();
  if (own) return own;
  if (renderer_) return renderer_->query_symbol(graphic);
  return nullptr;
}

Geometry::Envelope_2D Graphics_canvas_layer::get_graphic_envelope_(const std::shared_ptr<Graphic>& graphic,
                                                                   double scale) const {
  Geometry::Envelope_2D envelope;
  if (is_null_or_empty(graphic->geometry())) return envelope;
  graphic->geometry()->query_envelope(envelope);
  if (const auto symbol = effective_symbol_(graphic)) {
    // The reach lies around the origin: adding its corners grows each side.
    Geometry::Envelope_2D reach = symbol->get_inflate_envelope();
    // Brings the reach into the units of the geometry. With x from 100 to 200, a reach of -4 to 4
    // and a scale of 2, the reach becomes -8 to 8 and the envelope 92 to 208.
    reach.scale(scale);
    if (!reach.is_empty()) {
      envelope.xmin += reach.xmin;
      envelope.ymin += reach.ymin;
      envelope.xmax += reach.xmax;
      envelope.ymax += reach.ymax;
    }
  }
  return envelope;
}

void Graphics_canvas_layer::request_redraw_(const Geometry::Envelope_2D& envelope) {
  // An empty area asks for nothing, so callers can pass what they gathered without testing it.
  if (!envelope.is_empty()) update(envelope);
}

void Graphics_canvas_layer::recalc_fringe_() {
  // Starts from a box at the origin, not an empty one, so the fringe is valid even with no
  // symbols. Unlike a merge, a rebuild can shrink it, but it walks the whole store; single
  // removals and replacements skip it when no graphic's own symbol was involved.
  fringe_envelope_ = Geometry::Envelope_2D(0, 0, 0, 0);
  for (const auto& entry : graphics_store_) {
    if (const auto& symbol = entry.second->query_symbol()) fringe_envelope_.merge(symbol->get_inflate_envelope());
  }
  if (selection_symbol_) fringe_envelope_.merge(selection_symbol_->get_inflate_envelope());
  if (renderer_) fringe_envelope_.merge(renderer_->get_symbol_envelope());
}

// --- The store ------------------------------------------------------------------------

const std::shared_ptr<Graphic>& Graphics_canvas_layer::find_graphic_(int id) const {
  // The returned reference points into the store and is good only while lock_ is held and the
  // entry stays.
  const auto found = graphic_index_.find(id);
  if (found == graphic_index_.end()) Common::throw_exception(k_invalid_graphic_id, k_find_where);
  return found->second->second;
}

bool Graphics_canvas_layer::take_out_(Index::iterator position) {
  // This copy keeps the graphic alive for the symbol query after its store entry is gone.
  const std::shared_ptr<Graphic> graphic = position->second->second;
  selected_ids_.erase(position->first);
  latest_set_.erase(graphic);
  graphic->set_id(-1);
  // The store entry goes first, because its position is read from the index entry erased next.
  graphics_store_.erase(position->second);
  graphic_index_.erase(position);
  // True means the fringe may have lost a reach. A symbol supplied by the renderer does not count,
  // as the fringe takes in the renderer's envelope separately.
  return graphic->query_symbol() != nullptr;
}

// Stores a graphic under an id its callers have just taken out. The graphic's id and the fringe
// are left to them.
void Graphics_canvas_layer::insert_(int id, const std::shared_ptr<Graphic>& graphic) {
  const auto position = graphics_store_.emplace(Draw_order{graphic->draw_index(), id}, graphic);
  if (!graphic_index_.emplace(id, position).second) {
    // Undone before the throw, so that the store never holds a graphic the index cannot find.
    graphics_store_.erase(position);
    Common::throw_exception(k_refused_id, k_insert_where);
  }
}

// Takes a fresh id and, unlike insert_, answers a refusal with -1 instead of an exception. The
// graphic learns its id only after both maps hold it, so a refused one is unchanged.
int Graphics_canvas_layer::add_graphic_(const std::shared_ptr<Graphic>& graphic) {
  const int id = take_graphic_id_();
  const auto position = graphics_store_.emplace(Draw_order{graphic->draw_index(), id}, graphic);
  if (!graphic_index_.emplace(id, position).second) {
    graphics_store_.erase(position);
    return -1;
  }
  if (const auto& symbol = graphic->query_symbol()) fringe_envelope_.merge(symbol->get_inflate_envelope());
  graphic->set_id(id);
  // A graphic can arrive already selected, and the layer keeps the selected ids in a set of its
  // own.
  if (graphic->selected()) selected_ids_.insert(id);
  return id;
}

// A null graphic and a refused id both give -1, with no redraw and no callback. Otherwise both
// happen under the write lock, where code on this thread can still read the layer through the
// nested hold.
int Graphics_canvas_layer::add_graphic(const std::shared_ptr<Graphic>& graphic) {
  if (!graphic) return -1;
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const int id = add_graphic_(graphic);
  if (id == -1) return id;
  request_redraw_(get_graphic_envelope_(graphic, scale));
  if (has_content_changed_callbacks_()) graphics_added_({id});
  return id;
}

void Graphics_canvas_layer::add_graphics(const std::vector<std::shared_ptr<Graphic>>& graphics, int& first_id,
                                         int& last_id) {
  // An empty list leaves first_id and last_id untouched, whereas a list from which nothing could
  // be added sets both to -1.
  if (graphics.empty()) return;
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  std::vector<int> ids;
  ids.reserve(graphics.size());
  Geometry::Envelope_2D area;
  for (const auto& graphic : graphics) {
    // A null takes no id: for {a, null, b}, with 7 and 8 handed out, first_id is 7 and last_id 8.
    if (!graphic) continue;
    const int id = add_graphic_(graphic);
    if (id == -1) continue;
    ids.push_back(id);
    area.merge(get_graphic_envelope_(graphic, scale));
  }
  first_id = ids.empty() ? -1 : ids.front();
  last_id = ids.empty() ? -1 : ids.back();
  if (ids.empty()) return;
  request_redraw_(area);
  if (has_content_changed_callbacks_()) graphics_added_(ids);
}

std::size_t Graphics_canvas_layer::graphics_count() const {
  Read_guard guard(lock_);
  return graphic_index_.size();
}

bool Graphics_canvas_layer::is_drawable_() const {
  Read_guard guard(lock_);
  // draw_image asks this before it takes a bitmap or a loader, so an empty layer costs neither.
  return !graphic_index_.empty();
}

std::vector<int> Graphics_canvas_layer::get_graphics_ids() const {
  Read_guard guard(lock_);
  std::vector<int> ids;
  ids.reserve(graphics_store_.size());
  // Follows the store, so the ids come in draw order: id 9 at draw index 0 stands before id 4 at
  // draw index 1.
  for (const auto& entry : graphics_store_) ids.push_back(entry.first.id);
  return ids;
}

std::vector<std::shared_ptr<Graphic>> Graphics_canvas_layer::get_graphics() const {
  Read_guard guard(lock_);
  std::vector<std::shared_ptr<Graphic>> copies;
  copies.reserve(graphics_store_.size());
  // Clones let the caller use the result without the lock and without touching the stored
  // graphics.
  for (const auto& entry : graphics_store_) copies.push_back(entry.second->clone());
  return copies;
}

std::vector<int> Graphics_canvas_layer::get_selected_graphic_ids() const {
  Read_guard guard(lock_);
  return std::vector<int>(selected_ids_.begin(), selected_ids_.end());
}

std::optional<int> Graphics_canvas_layer::highest_draw_index_in_use() const {
  Read_guard guard(lock_);
  if (graphics_store_.empty()) return std::nullopt;
  // The draw index leads the sort, so the last key holds the highest one.
  return graphics_store_.rbegin()->first.draw_index;
}

std::optional<int> Graphics_canvas_layer::lowest_draw_index_in_use() const {
  Read_guard guard(lock_);
  if (graphics_store_.empty()) return std::nullopt;
  return graphics_store_.begin()->first.draw_index;
}

void Graphics_canvas_layer::remove_graphic(int id) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const auto found = graphic_index_.find(id);
  if (found == graphic_index_.end()) Common::throw_exception(k_invalid_graphic_id, k_find_where);
  const std::shared_ptr<Graphic> graphic = found->second->second;
  // The envelope is taken while the graphic still counts in the fringe.
  const Geometry::Envelope_2D area = get_graphic_envelope_(graphic, scale);
  if (take_out_(found)) recalc_fringe_();
  request_redraw_(area);
  if (has_content_changed_callbacks_()) graphics_removed_({id});
}

// Works in list order and throws at the first id it cannot find. A repeated id is unknown the
// second time: {3, 5, 3} removes 3 and 5, then throws.
void Graphics_canvas_layer::remove_graphics(const std::vector<int>& ids) {
  if (ids.empty()) return;
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  Geometry::Envelope_2D area;
  bool had_symbol = false;
  for (const int id : ids) {
    const auto found = graphic_index_.find(id);
    if (found == graphic_index_.end()) {
      // The ones before stay removed; the fringe must not keep their reach.
      if (had_symbol) recalc_fringe_();
      Common::throw_exception(k_invalid_graphic_id, k_find_where);
    }
    area.merge(get_graphic_envelope_(found->second->second, scale));
    // take_out_ stands on the left so that it runs for each id; on the right, the first symbol met
    // would short-circuit the remaining removals.
    had_symbol = take_out_(found) || had_symbol;
  }
  if (had_symbol) recalc_fringe_();
  request_redraw_(area);
  if (has_content_changed_callbacks_()) graphics_removed_(ids);
}

void Graphics_canvas_layer::remove_all_graphics() {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  if (graphics_store_.empty()) return;
  std::vector<int> ids;
  ids.reserve(graphics_store_.size());
  Geometry::Envelope_2D area;
  for (const auto& entry : graphics_store_) {
    // Ids and area are gathered now, because the maps are already empty when the redraw and the
    // callbacks need them.
    ids.push_back(entry.first.id);
    area.merge(get_graphic_envelope_(entry.second, scale));
    entry.second->set_id(-1);
  }
  selected_ids_.clear();
  latest_set_.clear();
  // Emptied before the store, since its entries are positions in the store.
  graphic_index_.clear();
  graphics_store_.clear();
  recalc_fringe_();
  request_redraw_(area);
  if (has_content_changed_callbacks_()) graphics_removed_(ids);
}

// Swaps the graphic behind an id that itself stays. The new one is sorted in by its own draw
// index, so its place in the draw order can change. Redraw and fringe are left to the caller,
// which the result tells whether to rebuild.
bool Graphics_canvas_layer::replace_graphic_(int id, const std::shared_ptr<Graphic>& graphic) {
  const auto found = graphic_index_.find(id);
  if (found == graphic_index_.end()) Common::throw_exception(k_invalid_graphic_id, k_find_where);
  const std::shared_ptr<Graphic> old = found->second->second;
  const bool recalc = old->query_symbol() != nullptr || graphic->query_symbol() != nullptr;
  // The old graphic loses its id before the new one receives it, so replacing a graphic by itself
  // ends with the id set and not -1.
  old->set_id(-1);
  latest_set_.erase(old);
  graphics_store_.erase(found->second);
  graphic_index_.erase(found);
  insert_(id, graphic);
  graphic->set_id(id);
  graphic_updated_(id);
  return recalc;
}

void Graphics_canvas_layer::replace_graphic(int id, const std::shared_ptr<Graphic>& graphic) {
  if (!graphic) Common::throw_exception("Graphic must not be null!",
                                        "virtual void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::"
                                        "replace_graphic(int, const std::shared_ptr<Kaldo_pelltide::Map_renderer::"
                                        "Graphic>&)");
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  Geometry::Envelope_2D area;
  const auto found = graphic_index_.find(id);
  // Measured before the swap, while the old graphic can still be found. An unknown id passes here
  // and makes replace_graphic_ throw.
  if (found != graphic_index_.end()) area = get_graphic_envelope_(found->second->second, scale);
  if (replace_graphic_(id, graphic)) recalc_fringe_();
  // Covers both places: a graphic moved from x 0 to 10 to x 50 to 60 gives 0 to 60, so its old
  // picture is redrawn as well.
  area.merge(get_graphic_envelope_(graphic, scale));
  request_redraw_(area);
}

void Graphics_canvas_layer::replace_graphics(const std::map<int, std::shared_ptr<Graphic>>& graphics) {
  const char where[] =
      "virtual void Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::replace_graphics(const std::map<int, "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic> >&)";
  if (graphics.empty()) Common::throw_exception("Graphics map is empty.", where);
  // A null graphic would be stored and then dereferenced by every walk.
  for (const auto& entry : graphics) {
    if (!entry.second) Common::throw_exception("Graphic must not be null!", where);
  }
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  Geometry::Envelope_2D area;
  bool recalc = false;
  // Goes through the ids in ascending order, and a failure does not undo earlier swaps: with 2, 5
  // and 9 given and 5 missing, 2 stays replaced and 9 is not reached.
  for (const auto& entry : graphics) {
    const auto found = graphic_index_.find(entry.first);
    if (found != graphic_index_.end()) area.merge(get_graphic_envelope_(found->second->second, scale));
    try {
      recalc = replace_graphic_(entry.first, entry.second) || recalc;
    } catch (...) {
      // recalc speaks only of the swaps already made, whose symbols the fringe must reflect before
      // the exception goes on.
      if (recalc) recalc_fringe_();
      throw;
    }
    area.merge(get_graphic_envelope_(entry.second, scale));
  }
  if (recalc) recalc_fringe_();
  request_redraw_(area);
}

void Graphics_canvas_layer::set_graphic_draw_index(int id, int draw_index) {
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const auto found = graphic_index_.find(id);
  if (found == graphic_index_.end()) Common::throw_exception(k_invalid_graphic_id, k_find_where);
  const std::shared_ptr<Graphic> graphic = found->second->second;
  if (graphic->draw_index() == draw_index) return;
  // The draw index is part of the store key, which cannot be changed in place, so the entry is
  // taken out and put in again. Its id, its selection and the fringe stay as they were.
  graphics_store_.erase(found->second);
  graphic_index_.erase(found);
  graphic->set_draw_index(draw_index);
  insert_(id, graphic);
  request_redraw_(get_graphic_envelope_(graphic, scale));
}

// --- Layer-wide settings --------------------------------------------------------------

void Graphics_canvas_layer::set_renderer(const std::shared_ptr<Renderer>& renderer) {
  // Taken before any change, so that a failure here leaves the old renderer bound.
  const std::shared_ptr<Layer> self = self_layer_();
  Write_guard guard(lock_);
  if (renderer_) renderer_->on_unbind_from_layer(self);
  renderer_ = renderer;
  if (renderer_) {
    renderer_->on_bind_to_layer(self);
    // A merge only widens: after a renderer reaching -10 to 10, one reaching -4 to 4 leaves the
    // fringe at -10 to 10 until the next rebuild.
    fringe_envelope_.merge(renderer_->get_symbol_envelope());
  } else {
    recalc_fringe_();
  }
  set_changed_();
}

const std::shared_ptr<Renderer>& Graphics_canvas_layer::renderer() const {
  Read_guard guard(lock_);
  return renderer_;
}

bool Graphics_canvas_layer::has_renderer() const {
  Read_guard guard(lock_);
  return renderer_ != nullptr;
}

const std::shared_ptr<Symbol>& Graphics_canvas_layer::selection_symbol() const {
  Read_guard guard(lock_);
  return selection_symbol_;
}

void Graphics_canvas_layer::set_selection_symbol(const std::shared_ptr<Symbol>& symbol) {
  Write_guard guard(lock_);
  if (symbol == selection_symbol_) return;
  selection_symbol_ = symbol;
  if (selection_symbol_) {
    fringe_envelope_.merge(selection_symbol_->get_inflate_envelope());
  } else {
    recalc_fringe_();
  }
  // With nothing selected the symbol is stored without marking the layer changed.
  if (!selected_ids_.empty()) set_changed_();
}

void Graphics_canvas_layer::set_selectable(bool selectable) {
  Write_guard guard(lock_);
  if (selectable_.load() == selectable) return;
  selectable_.store(selectable);
  if (!selectable && !selected_ids_.empty()) {
    selected_ids_.clear();
    set_changed_();
  }
}

void Graphics_canvas_layer::set_geometry_type(const Geometry_type& type) {
  Write_guard guard(lock_);
  geometry_type_ = type;
}

Geometry_type Graphics_canvas_layer::geometry_type() const {
  Read_guard guard(lock_);
  return geometry_type_;
}

const std::string& Graphics_canvas_layer::start_time_field() const {
  Read_guard guard(lock_);
  return start_time_field_;
}

// Stores the name only; neither a redraw nor a change mark follows.
void Graphics_canvas_layer::set_start_time_field(const std::string& field) {
  Write_guard guard(lock_);
  start_time_field_ = field;
}

const std::string& Graphics_canvas_layer::end_time_field() const {
  Read_guard guard(lock_);
  return end_time_field_;
}

void Graphics_canvas_layer::set_end_time_field(const std::string& field) {
  Write_guard guard(lock_);
  end_time_field_ = field;
}

// --- Symbol resources ---------------------------------------------------------------------

void Graphics_canvas_layer::bind_to_symbol(const std::shared_ptr<Symbol_image>& symbol,
                                           const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  if (!symbol) return;
  Write_guard guard(lock_);
  const double scale = get_fringe_scale_();
  const std::shared_ptr<Symbol> shown = std::dynamic_pointer_cast<Symbol>(symbol);
  // Set before the walk, so that the reaches read below are taken with the new image in place.
  symbol->set_image(image, false);
  if (!shown) return;
  Geometry::Envelope_2D area;
  for (const auto& entry : graphics_store_) {
    const auto effective = effective_symbol_(entry.second);
    if (!effective) continue;
    // Compares the objects themselves, not their content, so an equal but separate symbol does not
    // match.
    bool shows = effective == shown;
    if (!shows && effective->type() == Symbol_type::composite_symbol) {
      if (const auto* composite = dynamic_cast<const Composite_symbol*>(effective.get())) {
        // Looks one level deep: a part that is itself a composite is not opened.
        for (const auto& part : composite->get_symbols()) shows = shows || part == shown;
      }
    }
    if (!shows) continue;
    // For a composite this is the reach of the whole symbol, not just of the part that got the
    // image.
    fringe_envelope_.merge(effective->get_inflate_envelope());
    area.merge(get_graphic_envelope_(entry.second, scale));
  }
  request_redraw_(area);
}

void Graphics_canvas_layer::bind_to_symbol(const std::shared_ptr<Texture_font_symbol>&,
                                           const std::shared_ptr<Texture_font>&) {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
