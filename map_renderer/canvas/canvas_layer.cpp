#include "map_renderer/canvas/canvas_layer.h"

#include <algorithm>
#include <cmath>

#include "common/mutex.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/settings/renderer_settings.h"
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

std::shared_ptr<Canvas_layer::Item> Canvas_layer::Item::Queue::Cache::get_next_available_item() {
  for (;;) {
    {
      Common::Mutex_lock guard(mutex_);
      if (!items_.empty()) {
        std::shared_ptr<Item> item = std::move(items_.back());
        items_.pop_back();
        return item;
      }
      // Lowered under the mutex, so an add_item that follows raises it again.
      item_available_.reset();
    }
    item_available_.wait();
  }
}

void Canvas_layer::Item::Queue::Cache::add_item(const std::shared_ptr<Item>& item) {
  Common::Mutex_lock guard(mutex_);
  item->reset();
  items_.push_back(item);
  item_available_.set();
}

Canvas_layer::Item::Queue::Signal::~Signal() { queue_.post_message(queue_.cache().get_next_available_item()); }

Canvas_layer::Item::Queue::Queue() = default;

Canvas_layer::Item::Queue::~Queue() = default;

std::shared_ptr<Canvas_layer::Item> Canvas_layer::Item::Queue::get_item(bool wait) {
  // Only items are ever posted to this queue.
  return std::static_pointer_cast<Item>(message_queue_.get_message(wait));
}

// --- Render properties -------------------------------------------------------

Canvas_layer::Render_properties::Render_properties() = default;

Canvas_layer::Render_properties::~Render_properties() = default;

void Canvas_layer::Render_properties::set_envelope_information_(std::vector<Geometry::Envelope_2D> envelopes,
                                                                const Geometry::Envelope_2D& full_envelope,
                                                                const Geometry::Point_2D& centre_point,
                                                                double wrap_width) {
  wrap_width_ = wrap_width;
  full_envelope_ = full_envelope;
  centre_point_ = centre_point;
  envelopes_ = std::move(envelopes);
  pieces_.clear();
  for (const Geometry::Envelope_2D& e : envelopes_) {
    if (!(wrap_width > 0)) {
      pieces_.emplace_back(e, centre_point);
      continue;
    }
    const double delta = to_central_world(e.xmin, wrap_width) - e.xmin;
    pieces_.emplace_back(Geometry::Envelope_2D(e.xmin + delta, e.ymin, e.xmax + delta, e.ymax),
                         Geometry::Point_2D(centre_point.x + delta, centre_point.y));
    if (e.xmax + delta > wrap_width / 2) {
      const double left = delta - wrap_width;
      pieces_.emplace_back(Geometry::Envelope_2D(e.xmin + left, e.ymin, e.xmax + left, e.ymax),
                           Geometry::Point_2D(centre_point.x + left, centre_point.y));
    }
  }
}

bool Canvas_layer::Render_properties::set_canceled(bool drawing_side) {
  Common::Mutex_lock guard(mutex_);
  const State current = state();
  if (current == State::new_pass || (current == State::drawing && !drawing_side)) {
    state_.store(static_cast<int>(State::canceled));
    return true;
  }
  return false;
}

bool Canvas_layer::Render_properties::begin_drawing_() {
  Common::Mutex_lock guard(mutex_);
  const State current = state();
  if (current == State::new_pass) state_.store(static_cast<int>(State::drawing));
  return current == State::new_pass || current == State::drawing;
}

void Canvas_layer::Render_properties::set_done_() {
  Common::Mutex_lock guard(mutex_);
  if (state() == State::drawing) state_.store(static_cast<int>(State::done));
}

// --- The layer ---------------------------------------------------------------

Canvas_layer::Canvas_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::canvas), Layer_2D(callback, Type::canvas) {}

Canvas_layer::~Canvas_layer() = default;

void Canvas_layer::update(const Geometry::Envelope_2D& envelope) {
  if (envelope.is_empty()) return;
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  if (!display || !visible() || !is_in_scale_range(display->scale())) return;
  Common::Mutex_lock guard(update_mutex_);
  update_envelope_.merge(envelope);
}

Geometry::Envelope_2D Canvas_layer::take_update_envelope_() {
  Common::Mutex_lock guard(update_mutex_);
  Geometry::Envelope_2D taken = update_envelope_;
  update_envelope_.set_empty();
  return taken;
}

const Geometry::Envelope_2D* Canvas_layer::full_extent() const {
  return full_extent_.xmax > full_extent_.xmin && full_extent_.ymax > full_extent_.ymin ? &full_extent_ : nullptr;
}

void Canvas_layer::set_full_extent_(const Geometry::Envelope_2D& extent) { full_extent_ = extent; }

void Canvas_layer::set_render_pixels_per_inch(float pixels_per_inch) {
  if (pixels_per_inch == render_pixels_per_inch()) return;
  Common::Mutex_lock guard(marker_cache_mutex_);
  marker_cache_.clear();
  Layer::set_render_pixels_per_inch(pixels_per_inch);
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
  if (!(reference > 0) || !(map_scale > 0)) return 1;
  return std::min(std::max(reference / map_scale, k_min_reference_ratio), k_max_reference_ratio);
}

double Canvas_layer::get_fringe_scale_() const {
  const std::shared_ptr<Display_properties> display = get_display_properties_();
  if (!display) return 0;
  return display->units_per_pixel() * reference_ratio_(display->scale()) * effective_pixels_per_inch_() /
         points_conversion_factor();
}

std::shared_ptr<Symbol> Canvas_layer::scale_picture_marker_(const std::shared_ptr<Symbol>& symbol) {
  const auto* picture = dynamic_cast<const Picture_marker_symbol*>(symbol.get());
  const float own = render_pixels_per_inch();
  if (picture == nullptr || !picture->image() || !(own > 0) || own == pixels_per_inch()) return symbol;
  Common::Mutex_lock guard(marker_cache_mutex_);
  auto found = marker_cache_.find(symbol);
  if (found != marker_cache_.end()) return found->second;
  const float f = own / pixels_per_inch();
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
