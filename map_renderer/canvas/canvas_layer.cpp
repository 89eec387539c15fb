/*
 * Keeps the state that CPU-drawn layers share and recycles the draw items that carry their content
 * from a producer to a consumer. A producer takes a free item from the cache, fills it and posts
 * it; the consumer draws it and hands it back through add_item, which lets a blocked producer go
 * on. On the layer side, update gathers redraw areas until take_update_envelope_ collects them,
 * and setters that affect grouping make the bound map rebuild its drawables. The scale and
 * visibility helpers work from a fresh copy of the map's display properties and fall back to fixed
 * answers while the layer is unbound.
 */
#include "map_renderer/canvas/canvas_layer.h"

#include <algorithm>
#include <cmath>

#include "common/mutex.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/cim_symbol.h"
#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The selection outline of a layer without a map, in points.
constexpr float k_unbound_selection_size = 7;
// At this density and above, symbols are drawn without anti-aliasing.
constexpr float k_antialias_limit_pixels_per_inch = 240;
// Limits of the reference-scale ratio symbols are drawn at.
constexpr double k_min_reference_ratio = 0.01;
constexpr double k_max_reference_ratio = 15;

}  // namespace

// --- Items and their queue ----------------------------------------------------

Canvas_layer::Item::Item() { reset(); }

Canvas_layer::Item::~Item() = default;

// The null geometry matters beyond freeing memory: Signal posts an item straight from the cache as
// the end marker, so a geometry left over from earlier use would be taken for one more part to
// draw.
void Canvas_layer::Item::reset() {
  origin = Geometry::Point_2D(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
  clip_envelope.set_empty();
  geometry.reset();
  symbols.clear();
  fill_halo = false;
  selected = false;
}

Canvas_layer::Item::Queue::Cache::Cache() {
  items_.reserve(k_item_count);
  for (int i = 0; i < k_item_count; ++i) items_.push_back(std::make_shared<Item>());
}

Canvas_layer::Item::Queue::Cache::~Cache() = default;

// Takes from the back of the list, so the item returned last is reused first.
std::shared_ptr<Canvas_layer::Item> Canvas_layer::Item::Queue::Cache::get_next_available_item() {
  Common::Mutex_unique_lock lock(mutex_);
  // Counted before the wait and under the mutex. add_item can see the count only once the wait has
  // released the mutex, that is, when this thread really sleeps.
  ++waiting_;
  item_available_.wait(lock, [this]() PELLTIDE_REQUIRES(mutex_) { return !items_.empty(); });
  --waiting_;
  std::shared_ptr<Item> item = std::move(items_.back());
  items_.pop_back();
  return item;
}

// The item must no longer be used by the caller afterwards, since a producer may pick it up and
// refill it at once.
void Canvas_layer::Item::Queue::Cache::add_item(const std::shared_ptr<Item>& item) {
  // The caller owns the item until it is listed: its geometry and symbols go
  // outside the mutex.
  item->reset();
  bool wake = false;
  {
    Common::Mutex_lock guard(mutex_);
    items_.push_back(item);
    wake = waiting_ > 0;
  }
  // Only a producer that waits is woken, after the mutex is released so that
  // it does not block on it at once: the consumer returns an item every few
  // microseconds, and a wake-up costs more than drawing a small feature.
  if (wake) item_available_.notify_one();
}

// Taking the marker from the cache blocks while all items are in flight, so the consumer has to
// keep returning items even for a canceled pass, or the producer never leaves its scope.
Canvas_layer::Item::Queue::Signal::~Signal() { queue_.post_message(queue_.cache().get_next_available_item()); }

Canvas_layer::Item::Queue::Queue() = default;

Canvas_layer::Item::Queue::~Queue() = default;

std::shared_ptr<Canvas_layer::Item> Canvas_layer::Item::Queue::get_item(bool wait) {
  // Only items are ever posted to this queue.
  return std::static_pointer_cast<Item>(message_queue_.get_message(wait));
}

// --- The layer ---------------------------------------------------------------

Canvas_layer::Canvas_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::canvas), Layer_2D(callback, Type::canvas) {}

Canvas_layer::~Canvas_layer() = default;

// A request that arrives while the layer is hidden, unbound or out of scale range is dropped, not
// kept for later.
void Canvas_layer::update(const Geometry::Envelope_2D& envelope) {
  if (envelope.is_empty()) return;
  // Fetched before the update mutex is taken, so the map binding is never locked under it.
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  if (!display || !visible() || !is_in_scale_range(display->scale())) return;
  Common::Mutex_lock guard(update_mutex_);
  update_envelope_.merge(envelope);
}

// Copying and clearing under one lock means an area merged by another thread lands either in this
// result or in the next one, and is not lost between the two steps.
Geometry::Envelope_2D Canvas_layer::take_update_envelope_() {
  Common::Mutex_lock guard(update_mutex_);
  Geometry::Envelope_2D taken = update_envelope_;
  update_envelope_.set_empty();
  return taken;
}

// The pointer refers to the layer's own member, so it must not outlive the layer. A point or a
// straight horizontal or vertical extent gives null.
const Geometry::Envelope_2D* Canvas_layer::full_extent() const {
  return full_extent_.xmax > full_extent_.xmin && full_extent_.ymax > full_extent_.ymin ? &full_extent_ : nullptr;
}

void Canvas_layer::set_full_extent_(const Geometry::Envelope_2D& extent) { full_extent_ = extent; }

void Canvas_layer::set_render_pixels_per_inch(float pixels_per_inch) {
  const float old = render_pixels_per_inch();
  if (pixels_per_inch == old) return;
  {
    Common::Mutex_lock guard(marker_cache_mutex_);
    marker_cache_.clear();
    Layer::set_render_pixels_per_inch(pixels_per_inch);
  }
  // Layers of their own density draw in drawables of their own; moving
  // between two own densities keeps the grouping.
  const auto own = [](float p) { return p > 0 && p != Map_renderer::pixels_per_inch(); };
  // With a process-wide value of 96, going from 0 to 96 rebuilds nothing, 96 to 192 rebuilds, and
  // 192 to 300 does not, because both are own densities.
  if (own(old) != own(pixels_per_inch)) rebuild_drawables_();
}

void Canvas_layer::set_drawable_break(int flags) {
  // The exchange stores and compares in one step, so of several threads setting the same new flags
  // only one triggers the rebuild.
  if (drawable_break_.exchange(flags) == flags) return;
  rebuild_drawables_();
}

void Canvas_layer::set_continuous_render(bool continuous) {
  if (continuous_render_.exchange(continuous) == continuous) return;
  // Progressive updates depend on continuous rendering; set_progressive_update keeps the same rule
  // from the other side.
  if (!continuous) progressive_update_.store(false);
  rebuild_drawables_();
}

void Canvas_layer::set_progressive_update(bool progressive) {
  if (progressive_update_.exchange(progressive) == progressive) return;
  // The drawables are rebuilt only through this call, and only if continuous rendering was off.
  // Switching progressive updates off leaves continuous rendering on.
  if (progressive) set_continuous_render(true);
}

void Canvas_layer::rebuild_drawables_() {
  // shared_from_this throws std::bad_weak_ptr without an owning shared pointer, so setters that
  // lead here must not change a value inside a constructor.
  Map_binding_locker binding(shared_from_this());
  if (binding.locked()) binding.map()->clear_drawables();
}

bool Canvas_layer::time_aware_() const { return false; }

bool Canvas_layer::envelope_intersects_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b,
                                        double world_width) {
  long long first = 0;
  long long last = 0;
  if (world_width > 0) {
    // World copies are numbered with the central one, from -width/2 to width/2, as 0. For a width
    // of 100 and a from 140 to 160, first is 1 and last is 2, so a is tested as 40 to 60 and as
    // -60 to -40. Since only these shifts are tried, b has to lie in or near the central world.
    first = static_cast<long long>(std::floor((a.xmin + world_width / 2) / world_width));
    last = static_cast<long long>(std::floor((a.xmax + world_width / 2) / world_width));
    if (last < first) return false;
  }
  for (long long i = first; i <= last; ++i) {
    const double shift = static_cast<double>(i) * world_width;
    if (Geometry::Envelope_2D(a.xmin - shift, a.ymin, a.xmax - shift, a.ymax).is_intersecting(b)) return true;
  }
  return false;
}

bool Canvas_layer::envelope_intersects_display_(const Geometry::Envelope_2D& envelope,
                                                const Geometry::Envelope_2D& symbol_envelope) const {
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  if (!display) return false;
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  display->query_north_aligned_visible_bounds(lower_left, upper_right);
  // Map units per point: at 96 pixels per inch, a conversion factor of 72 and 3 map units per
  // pixel, k is 4.
  const double k = effective_pixels_per_inch_() / points_conversion_factor() * display->units_per_pixel();
  const Geometry::Envelope_2D grown(lower_left.x + symbol_envelope.xmin * k, lower_left.y + symbol_envelope.ymin * k,
                                    upper_right.x + symbol_envelope.xmax * k,
                                    upper_right.y + symbol_envelope.ymax * k);
  if (envelope.is_intersecting(grown)) return true;
  const double w = display->world_width();
  if (!supports_wrap_around() || !display->wrap_around()) return false;
  // The grown view moved into the central world by its left edge, then by
  // its right edge; the second answer stands.
  const auto shifted = [&](double x) {
    const double delta = w > 0 ? to_central_world(x, w) - x : 0;
    return Geometry::Envelope_2D(grown.xmin + delta, grown.ymin, grown.xmax + delta, grown.ymax);
  };
  // Both edges are needed when the view crosses the world's edge. With a width of 360, a view from
  // 170 to 190 stays put by its left edge but becomes -190 to -170 by its right edge, and only the
  // latter meets an envelope from -175 to -172.
  if (envelope_intersects_(envelope, shifted(grown.xmin), w)) return true;
  return envelope_intersects_(envelope, shifted(grown.xmax), w);
}

bool Canvas_layer::highlights_fill_(const Symbol& symbol) {
  if (symbol.type() == Symbol_type::cim_symbol) {
    const auto* cim = dynamic_cast<const CIM_symbol*>(&symbol);
    return cim != nullptr && cim->check_highlight_type_() == 1;
  }
  // The fill family's type bit.
  if ((static_cast<std::int32_t>(symbol.type()) & 0x04000000) == 0) return false;
  const auto* fill = dynamic_cast<const Fill_symbol*>(&symbol);
  if (fill == nullptr) return false;
  const std::shared_ptr<Line_symbol>& outline = fill->outline();
  // The negated comparison also treats a NaN width as no outline. Any alpha above 0 counts as
  // visible, however faint.
  return !outline || !(outline->width_points() > 0) || outline->color().alpha == 0;
}

bool Canvas_layer::is_drawable_() const { return true; }

void Canvas_layer::request_data_(Common::Queued_thread&, const std::shared_ptr<Display_properties>&) {}

bool Canvas_layer::antialias() const { return effective_pixels_per_inch_() < k_antialias_limit_pixels_per_inch; }

float Canvas_layer::selection_size() const {
  // The locker wants a mutable owner; the binding count is its only change.
  Map_binding_locker binding(const_cast<Canvas_layer*>(this)->shared_from_this());
  if (!binding.locked()) return k_unbound_selection_size;
  return static_cast<float>(binding.map()->selection_size());
}

// Each call makes a new copy, so a caller that needs several consistent values should read them
// from one copy, as get_fringe_scale_ does.
std::shared_ptr<Display_properties> Canvas_layer::get_display_properties_() const {
  Map_binding_locker binding(const_cast<Canvas_layer*>(this)->shared_from_this());
  if (!binding.locked()) return nullptr;
  return binding.map()->copy_display_properties();
}

double Canvas_layer::effective_pixels_per_inch_() const {
  const float own = render_pixels_per_inch();
  return own > 0 ? own : pixels_per_inch();
}

double Canvas_layer::reference_ratio_(double map_scale) const {
  const double reference = reference_scale();
  // Written as negated comparisons so that NaN also gives 1.
  if (!(reference > 0) || !(map_scale > 0)) return 1;
  // A reference scale of 10000 gives 0.5 at map scale 20000; at 500 the quotient of 20 is cut to
  // 15.
  return std::min(std::max(reference / map_scale, k_min_reference_ratio), k_max_reference_ratio);
}

double Canvas_layer::get_fringe_scale_() const {
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  // Callers that divide by the result must handle this 0.
  if (!display) return 0;
  // For 3 map units per pixel, a ratio of 0.5, 96 pixels per inch and a conversion factor of 72,
  // the result is 2 map units per point.
  return display->units_per_pixel() * reference_ratio_(display->scale()) * effective_pixels_per_inch_() /
         points_conversion_factor();
}

std::shared_ptr<Symbol> Canvas_layer::scale_picture_marker_(const std::shared_ptr<Symbol>& symbol) {
  const auto* picture = dynamic_cast<const Picture_marker_symbol*>(symbol.get());
  const float own = render_pixels_per_inch();
  if (picture == nullptr || !picture->image() || !(own > 0) || own == pixels_per_inch()) return symbol;
  Common::Mutex_lock guard(marker_cache_mutex_);
  // The key holds a reference to the source symbol, so its address cannot be reused by another
  // symbol while the entry exists. Later changes to the source do not reach a copy already cached.
  auto found = marker_cache_.find(symbol);
  if (found != marker_cache_.end()) return found->second;
  const float f = own / pixels_per_inch();
  // The source may be in use elsewhere at its own size, so only the clone is resized. With 192
  // over 96, f is 2 and a width of 16 becomes 32.
  std::shared_ptr<Symbol> copy = symbol->clone();
  auto* scaled = static_cast<Picture_marker_symbol*>(copy.get());
  scaled->set_width(f * picture->width());
  scaled->set_height(f * picture->height());
  scaled->set_xanchor(f * picture->xanchor());
  scaled->set_yanchor(f * picture->yanchor());
  scaled->set_xoffset(f * picture->xoffset());
  scaled->set_yoffset(f * picture->yoffset());
  marker_cache_.emplace(symbol, copy);
  return copy;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
