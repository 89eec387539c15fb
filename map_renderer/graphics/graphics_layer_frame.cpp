// Graphics_layer: frame preparation (Pulse thread), drawing (GL thread) and the
// layer-wide state they keep: draw-index bounds, line conversion while
// zooming, time filtering and the fringe.
#include <cmath>

#include "common/mutex.h"
#include "hal/device/device.h"
#include "common/scoped_read_write_lock.h"
#include "hal/renderers/offscreen_buffer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/sequence_draw_visitor.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_abstraction::Blend_factor;

// Whether two resolutions differ; NaN on either side counts as different.
bool differs(double a, double b) { return !(a == b); }

bool origin_moved(const Geometry::Point_2D& buffer_origin, const Geometry::Point_2D& display_origin) {
  return !(std::fabs(buffer_origin.x - display_origin.x) <= 1e-6) ||
         !(std::fabs(buffer_origin.y - display_origin.y) <= 1e-6);
}

bool origin_unset(const Geometry::Point_2D& origin) { return std::isnan(origin.x) || std::isnan(origin.y); }

// The point bit of the geometry type codes: points and multipoints.
constexpr int k_point_geometry_bit = 0x200;

}  // namespace

// --- Frames -----------------------------------------------------------------

bool Graphics_layer::processing_() {
  Common::Mutex_lock lock(mutex_);
  return !pending_queue_.empty();
}

bool Graphics_layer::prepare(std::shared_ptr<Render_properties>&, Common::Queued_thread*,
                             const std::shared_ptr<Display_properties>& display) {
  bool result = take_changed_();
  if (!display) return result;
  if (!is_in_scale_range(display->scale())) {
    // Not drawn at this scale: a waiting picker finds nothing.
    Common::Mutex_lock lock(mutex_);
    release_pick_request_();
    return result;
  }
  Map_binding_locker binding(self_());
  if (!effective_visibility() || !binding.locked()) return result;
  if (update_text_visibility_(display->scale())) result = true;
  return prepare_bound_(*display, result);
}

bool Graphics_layer::update_text_visibility_(double scale) {
  std::shared_ptr<Label_visibility_control> control;
  bool shown;
  {
    Common::Mutex_lock lock(mutex_);
    control = std::dynamic_pointer_cast<Label_visibility_control>(renderer_);
    shown = labels_visible_state_;
  }
  const bool visible = control ? control->labels_visible_at_scale(scale)
                               : Label_visibility_control::labels_visible_at_scale(scale);
  if (visible == shown) return false;
  set_labels_visibility_(visible);
  return true;
}

bool Graphics_layer::prepare_bound_(const Display_properties& display, bool result) {
  enum class Planned { nothing, scale_dependent_refresh, full_rebuild };
  Common::Mutex_unique_lock lock(mutex_);
  if (!graphic_buffer_) return result;
  const Geometry::Point_2D& display_origin = display.world_origin();
  const bool moved = origin_moved(graphic_buffer_->world_origin(), display_origin);
  const bool moving = display.animation_count() > 0 || display.interacting();
  const bool moving_stopped = map_moving_ && !moving;
  const bool previous_wrap_around = wrap_around_;
  map_moving_ = moving;
  world_width_ = display.world_width();
  wrap_around_ = display.wrap_around();

  Planned planned = Planned::nothing;
  if (graphic_buffer_->index_overflow()) {
    // A 16-bit buffer ran out of indices: the next one has no index buffer.
    create_or_recreate_graphic_buffer_();
    planned = Planned::full_rebuild;
    result = true;
  }

  if (wrap_around_ != previous_wrap_around) {
    planned = Planned::full_rebuild;
    result = true;
    graphic_buffer_->set_world_origin(display_origin);
  } else if (planned == Planned::full_rebuild) {
    graphic_buffer_->set_world_origin(display_origin);
  } else if (moved) {
    if (wrap_around_) {
      // Wrapped copies depend on the origin: rebuild them all.
      graphic_buffer_->set_world_origin(display_origin);
      create_or_replace_all_graphic_sequences_();
    } else {
      graphic_buffer_->on_world_origin_changed(display_origin);
    }
    result = true;
    if (origin_unset(graphic_buffer_->world_origin())) graphic_buffer_->set_world_origin(display_origin);
  } else if (origin_unset(graphic_buffer_->world_origin())) {
    graphic_buffer_->set_world_origin(display_origin);
  }

  const double units_per_pixel = display.units_per_pixel();
  if (differs(units_per_pixel, cached_resolution_)) resolution_change_pending_ = true;
  if (moving) {
    if (resolution_change_pending_ && !lines_converted_) {
      // Zooming out: lines keep their map width until the rebuild at rest.
      if (units_per_pixel > cached_resolution_) convert_line_sequences_to_map_coordinates_();
      lines_converted_ = true;
    }
  } else if (resolution_change_pending_) {
    if (planned != Planned::full_rebuild) planned = Planned::scale_dependent_refresh;
    resolution_change_pending_ = false;
    lines_converted_ = false;
    result = true;
    cached_resolution_ = units_per_pixel;
  }
  if (moving_stopped) result = true;

  if (time_filtering() && display.time_extent_changed()) {
    time_extent_ = display.time_extent();
    filter_for_time_extent_();
    result = true;
  }

  switch (planned) {
    case Planned::scale_dependent_refresh:
      refresh_all_scale_dependent_graphic_sequences_();
      break;
    case Planned::full_rebuild:
      create_or_replace_all_graphic_sequences_();
      break;
    case Planned::nothing:
      break;
  }
  const std::shared_ptr<Graphic_buffer> buffer = graphic_buffer_;
  // A waiting picker needs the next draw.
  const bool pick_pending = pick_pending_;
  // While builds wait in the queue the layer asks for no frame (but for a
  // waiting picker's): a frame then would draw part of what was added, and
  // its draw would hold the layer mutex against the worker's next slice.
  // The worker marks the layer changed once the queue is empty.
  const bool building = !pending_queue_.empty();
  lock.unlock();
  // Waiting updates that can change nothing drawn ask for no frame: a map
  // that is not drawn (the location display's graphics stay hidden until a
  // fix) would otherwise be asked for one at every update interval.
  if (building) return pick_pending;
  const bool updates_due = buffer->vbo_update_required() && updates_can_show_(*buffer);
  return updates_due || result || pick_pending;
}

bool Graphics_layer::updates_can_show_(Graphic_buffer& buffer) const {
  {
    // Something applied may be drawn, and its updates (a removal) change it.
    Common::Read_lock_guard content(buffer.content_lock());
    if (buffer.sequence_count() > 0) return true;
  }
  Common::Mutex_lock lock(mutex_);
  for (const auto& entry : graphics_) {
    if (entry.second->visible()) return true;
  }
  return false;
}

void Graphics_layer::draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>&,
                          const std::shared_ptr<Display_properties>& display) {
  if (!display) return;
  Map_binding_locker binding(self_());
  if (!is_in_scale_range(display->scale()) || !binding.locked()) return;
  if (!hardware_resources_initialized_.load()) {
    GL_thread_ = std::this_thread::get_id();
    init_graphics_hardware_resources_(device);
    hardware_resources_initialized_ = true;
  }
  Common::Mutex_lock lock(mutex_);
  if (!effective_visibility()) {
    // Hidden: a waiting picker finds nothing.
    release_pick_request_();
    return;
  }
  if (!graphic_buffer_) return;
  // Without its pipeline the buffer cannot be drawn.
  const std::shared_ptr<Vector_pipeline> pipeline = graphic_buffer_->vector_pipeline().lock();
  if (!pipeline) return;
  pipeline->textures_manager()->prepare(device);

  const float opacity = effective_opacity();
  HAL::Offscreen_buffer* offscreen = nullptr;
  if (opacity < 1.0f) {
    offscreen = binding.map()->offscreen_buffer().get();
    if (offscreen == nullptr) {
      // Nothing is drawn, so nothing can be picked.
      release_pick_request_();
      return;
    }
    offscreen->bind(device, display->window_width(), display->window_height(), true);
    // Premultiplied into the offscreen image, which is composited once.
    device->set_blend_function(Blend_factor::one, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one);
  } else {
    device->set_blend_function(Blend_factor::one, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
  }
  Vector_pipeline::set_selection_color(selection_color());

  const auto visitor = Sequence_draw_visitor::create(device, display);
  visitor->m_map_at_rest = map_moving_ ? 0 : 1;
  graphic_buffer_->visit_sequences(device, visitor, Graphic_buffer::Allow_throttling::allow);

  if (offscreen != nullptr) {
    offscreen->un_bind(device);
    device->set_blend_function(Blend_factor::source_alpha, Blend_factor::one_minus_source_alpha, Blend_factor::one,
                               Blend_factor::one_minus_source_alpha);
    offscreen->draw(device, Graphics_abstraction::Texture_sampling_mode::nearest, opacity);
  }
  // A picker on another thread waits for this frame.
  serve_pick_request_(device, display);
}

// --- Draw-index bounds ------------------------------------------------------

void Graphics_layer::draw_index_added_(int draw_index) const {
  if (graphics_.size() < 2) {
    highest_draw_index_ = lowest_draw_index_ = draw_index;
    return;
  }
  if (highest_draw_index_ && draw_index > *highest_draw_index_) highest_draw_index_ = draw_index;
  if (lowest_draw_index_ && draw_index < *lowest_draw_index_) lowest_draw_index_ = draw_index;
}

void Graphics_layer::draw_index_removed_(int draw_index) const {
  if (highest_draw_index_ == draw_index) highest_draw_index_.reset();
  if (lowest_draw_index_ == draw_index) lowest_draw_index_.reset();
}

void Graphics_layer::recalc_draw_index_range_() const {
  highest_draw_index_.reset();
  lowest_draw_index_.reset();
  for (const auto& entry : graphics_) {
    const int index = entry.second->draw_index();
    if (!highest_draw_index_ || index > *highest_draw_index_) highest_draw_index_ = index;
    if (!lowest_draw_index_ || index < *lowest_draw_index_) lowest_draw_index_ = index;
  }
}

std::optional<int> Graphics_layer::highest_draw_index_in_use() const {
  Common::Mutex_lock lock(mutex_);
  if (graphics_.empty()) return std::nullopt;
  if (!highest_draw_index_) recalc_draw_index_range_();
  return highest_draw_index_;
}

std::optional<int> Graphics_layer::lowest_draw_index_in_use() const {
  Common::Mutex_lock lock(mutex_);
  if (graphics_.empty()) return std::nullopt;
  if (!lowest_draw_index_) recalc_draw_index_range_();
  return lowest_draw_index_;
}

// --- Lines, time, fringe ----------------------------------------------------

void Graphics_layer::convert_line_sequences_to_map_coordinates_() {
  for (const auto& entry : graphics_) {
    const auto& graphic = entry.second;
    if (graphic->scale_dependent() && (graphic->geometry_type() & k_point_geometry_bit) == 0) {
      graphic->convert_line_sequences_to_map_coordinates(cached_resolution_);
    }
  }
}

void Graphics_layer::filter_for_time_extent_() {
  for (const auto& entry : graphics_) {
    entry.second->update_for_time_extent(time_extent_, start_time_field_, end_time_field_, time_offset_);
  }
  // A temporal renderer redraws its tracks: told with the identifier 0.
  if (time_filtering() && renderer_ && renderer_->renderer_type() == Renderer_type::temporal) graphic_updated_(0);
}

void Graphics_layer::recalc_fringe_() {
  fringe_ = Geometry::Envelope_2D(0, 0, 0, 0);
  for (const auto& entry : graphics_) {
    if (const auto& symbol = entry.second->query_symbol()) fringe_.merge(symbol->get_inflate_envelope());
  }
  if (selection_symbol_) fringe_.merge(selection_symbol_->get_inflate_envelope());
  if (renderer_) fringe_.merge(renderer_->get_symbol_envelope());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
