// Graphics_layer: picking. The device pick draws the layer's sequences into the
// pipeline's pick frame buffer on the GL thread, at once or served by the next
// draw for a picker on another thread. The path pick draws each graphic's
// symbol on the CPU against the path.
#include <algorithm>
#include <cmath>
#include <utility>

#include "common/exception.h"
#include "common/mutex.h"
#include "hal/device/device.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/sequence_pick_visitor.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/pick_helper.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr const char* k_not_bounded = "Graphics layer is not bounded to a map!";
constexpr const char* k_where_device_pick =
    "virtual bool Kaldo_pelltide::Map_renderer::Graphics_layer::pick(const "
    "std::shared_ptr<Kaldo_pelltide::HAL::Device>&, float, float, float, float, int, std::vector<int>&, bool)";

constexpr const char* k_not_initialized = "Layer has not been initialized!";
constexpr const char* k_not_bound = "Layer is not bound to a map!";
constexpr const char* k_where_path_pick =
    "virtual size_t Kaldo_pelltide::Map_renderer::Graphics_layer::pick(std::deque<int>&, const SkPath&, int32_t)";

// A side of the pick window: whole pixels, at least one.
unsigned window_side(float size) { return size >= 1.0f ? unsigned(size) : 1u; }

// The identifiers drawn in the window of parameters, top-most first.
std::vector<int> pick_sequences(const std::shared_ptr<HAL::Device>& device,
                                const std::shared_ptr<Graphic_buffer>& buffer,
                                const std::shared_ptr<Display_properties>& display, const Geometry::Point_2D& point,
                                unsigned width, unsigned height, int max_count) {
  const auto visitor = Sequence_pick_visitor::create(device, display);
  visitor->set_pick_parameters(point, width, height, max_count);
  buffer->reverse_visit_sequences(device, visitor, Graphic_buffer::Allow_throttling::force_updates);
  std::vector<int> ids = std::move(visitor->m_results);
  device->unbind_objects();
  return ids;
}

}  // namespace

// --- Device pick ----------------------------------------------------------------

bool Graphics_layer::pick(const std::shared_ptr<HAL::Device>& device, const Geometry::Point_2D& point, unsigned width,
                          unsigned height, unsigned max_count, std::vector<int>& ids, bool wait) {
  return pick(device, float(point.x), float(point.y), float(width), float(height), int(max_count), ids, wait);
}

bool Graphics_layer::pick(const std::shared_ptr<HAL::Device>& device, float x, float y, float width, float height,
                          int max_count, std::vector<int>& ids, bool wait) {
  ids.clear();
  Map_binding_locker binding(self_());
  if (!binding.locked()) Common::throw_exception(k_not_bounded, k_where_device_pick);
  if (!hardware_resources_initialized_.load()) return false;
  const bool waits = wait && std::this_thread::get_id() != GL_thread_.load();
  // Taken before the layer mutex: the map lock is never taken inside it.
  const std::shared_ptr<Display_properties> display = waits ? nullptr : binding.map()->display_properties();
  // One waiting picker at a time: the layer holds one request and one event.
  std::unique_lock<Common::Mutex> serial(pick_wait_mutex_, std::defer_lock);
  if (waits) serial.lock();
  Common::Mutex_unique_lock lock(mutex_);
  if (!effective_visibility() || !selectable() || spatial_reference_status() <= 0) return true;
  pick_parameters_ = Pick_parameters{Geometry::Point_2D(double(x), double(y)), window_side(width),
                                     window_side(height), max_count};
  if (waits) return wait_for_pick_(lock, ids);
  // Picking here draws through the device: without one it cannot be made now.
  if (!device || !display || !graphic_buffer_) return false;
  ids = pick_sequences(device, graphic_buffer_, display, pick_parameters_.point,
                       pick_parameters_.width, pick_parameters_.height, pick_parameters_.max_count);
  return true;
}

// The analysis cannot see that lock holds mutex_ (it came in by reference).
bool Graphics_layer::wait_for_pick_(Common::Mutex_unique_lock& lock,
                                    std::vector<int>& ids) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS {
  pick_pending_ = true;
  picked_ids_.clear();
  lock.unlock();
  bool served = false;
  {
    Common::Mutex_unique_lock event(pick_mutex_);
    served = pick_condition_.wait_for(event, std::chrono::milliseconds(pick_wait_limit_ms_.load()),
                                      [this]() PELLTIDE_REQUIRES(pick_mutex_) { return pick_done_; });
    pick_done_ = false;
  }
  lock.lock();
  if (!served) {
    // No frame came (a map never drawn, paused, or without the layer any
    // more): the request is withdrawn, so no later frame answers it.
    if (pick_pending_) {
      pick_pending_ = false;
      return false;
    }
    // A frame served it after the wait ended: it set the event inside the
    // layer mutex, so the event is set now and is consumed with the answer.
    Common::Mutex_lock event(pick_mutex_);
    pick_done_ = false;
  }
  ids = std::move(picked_ids_);
  picked_ids_.clear();
  return true;
}

// --- Path pick ------------------------------------------------------------------

std::size_t Graphics_layer::pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) {
  if (!initialized()) Common::throw_exception(k_not_initialized, k_where_path_pick);
  Map_binding_locker binding(self_());
  if (!binding.locked()) Common::throw_exception(k_not_bound, k_where_path_pick);
  // Taken before the layer mutex: the map lock is never taken inside it.
  const std::shared_ptr<Display_properties> display = binding.map()->copy_display_properties();
  if (!display || !visible() || !is_in_scale_range(display->scale())) return ids.size();
  if (!supports_wrap_around() && display->wrap_around()) {
    display->set_wrap_around(false);
    display->update_transform(display->center(), display->anchor(), display->scale(), display->rotation(), true);
  }

  Common::Mutex_lock lock(mutex_);
  if (fringe_stale_) {
    recalc_fringe_();
    fringe_stale_ = false;
  }
  Pick_helper helper(path, fringe_, display, 1.0, true);
  struct Hit {
    int draw_index;
    int id;
  };
  std::vector<Hit> hits;
  const bool time_aware = time_filtering();
  // bounds: the geometry's envelope when the index holds it, else null.
  const auto test = [&](int id, const std::shared_ptr<Graphic_2D>& graphic,
                        const Geometry::Envelope_2D* bounds) PELLTIDE_REQUIRES(mutex_) {
    if (!graphic->visible() || !graphic->geometry()) return;
    if (time_aware && !graphic->intersects_time_extent(display->time_extent(), start_time_field_, end_time_field_,
                                                       time_offset_)) {
      return;
    }
    // The graphic's own symbol is not copied: the loop visits many graphics.
    const std::shared_ptr<Symbol>& own = graphic->query_symbol();
    std::shared_ptr<Symbol> rendered;
    if (!own && renderer_) rendered = renderer_->query_symbol(graphic);
    const std::shared_ptr<Symbol>& symbol = own ? own : rendered;
    if (!symbol) return;
    const float angle = renderer_ ? renderer_->evaluate_rotation_expression(graphic) : 0.0f;
    const bool hit = bounds ? helper.test(graphic->geometry(), *bounds, symbol, angle)
                            : helper.test(graphic->geometry(), symbol, angle);
    if (hit) hits.push_back(Hit{graphic->draw_index(), id});
  };
  // The fringe bounds every symbol's reach but a temporal renderer's, whose
  // track symbols it does not know: those layers are walked whole.
  std::vector<const Graphics_pick_index::Entry*> near;
  if (!(renderer_ && renderer_->renderer_type() == Renderer_type::temporal) &&
      pick_index_candidates_(helper, display->units_per_pixel(), near)) {
    for (const Graphics_pick_index::Entry* entry : near) test(entry->id, *entry->graphic, &entry->envelope);
  } else {
    for (const auto& entry : graphics_) test(entry.first, entry.second, nullptr);
  }
  if (hits.empty()) return ids.size();
  // Top-most first: the later graphic of equal draw index lies on top.
  std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
    return a.draw_index != b.draw_index ? a.draw_index > b.draw_index : a.id > b.id;
  });
  std::size_t count = hits.size();
  if (max_count > 0 && std::size_t(max_count) < count) count = std::size_t(max_count);
  ids.resize(count);
  for (std::size_t i = 0; i < count; ++i) ids[i] = hits[i].id;
  return ids.size();
}

bool Graphics_layer::pick_index_candidates_(const Pick_helper& helper, double units_per_pixel,
                                            std::vector<const Graphics_pick_index::Entry*>& near) {
  if (pick_index_stale_) {
    std::vector<Graphics_pick_index::Entry> entries;
    entries.reserve(graphics_.size());
    for (const auto& entry : graphics_) {
      if (!entry.second || !entry.second->geometry()) continue;
      Geometry::Envelope_2D envelope;
      entry.second->geometry()->query_envelope(envelope);
      entries.push_back(Graphics_pick_index::Entry{envelope, entry.first, &entry.second});
    }
    pick_index_.build(std::move(entries));
    pick_index_stale_ = false;
  }
  // The pick envelope widened by the fringe (and a pixel more than the
  // helper's own slack), in every world copy the graphics may lie in.
  const Geometry::Envelope_2D& pick = helper.pick_envelope;
  const Geometry::Envelope_2D& reach = helper.symbol_envelope();
  const double slack = units_per_pixel > 0 ? units_per_pixel : 0.0;
  Geometry::Envelope_2D box(pick.xmin - reach.xmax - slack, pick.ymin - reach.ymax - slack,
                            pick.xmax - reach.xmin + slack, pick.ymax - reach.ymin + slack);
  if (box.is_empty() || !std::isfinite(box.xmin) || !std::isfinite(box.xmax)) return false;
  const double world = helper.world_width;
  if (!(world > 0)) {
    pick_index_.query(box, near);
    return true;
  }
  const Geometry::Envelope_2D all = pick_index_.bounds();
  if (all.is_empty()) return true;
  const double first = std::floor((all.xmin - box.xmax) / world), last = std::ceil((all.xmax - box.xmin) / world);
  // Graphics spread over very many worlds are walked instead.
  constexpr double k_most_world_copies = 64;
  if (!(last - first <= k_most_world_copies)) return false;
  for (double m = first; m <= last; ++m) {
    Geometry::Envelope_2D moved = box;
    moved.xmin += m * world;
    moved.xmax += m * world;
    pick_index_.query(moved, near);
  }
  // A graphic met in two copies is tested once.
  std::sort(near.begin(), near.end());
  near.erase(std::unique(near.begin(), near.end()), near.end());
  return true;
}

std::size_t Graphics_layer::pick(std::deque<int>& ids, float x, float y, float width, float height, int max_count) {
  return Graphics_container::pick(ids, x, y, width, height, max_count);
}

std::vector<int> Graphics_layer::pick(float x, float y, float width, float height, int max_count) {
  return Graphics_container::pick(x, y, width, height, max_count);
}

std::vector<int> Graphics_layer::pick(const SkPath& path, int max_count) {
  return Graphics_container::pick(path, max_count);
}

// --- Frame side ---------------------------------------------------------------------

void Graphics_layer::signal_pick_done_() {
  {
    Common::Mutex_lock event(pick_mutex_);
    pick_done_ = true;
  }
  pick_condition_.notify_one();
}

void Graphics_layer::release_pick_request_() {
  if (!pick_pending_) return;
  pick_pending_ = false;
  picked_ids_.clear();
  signal_pick_done_();
}

void Graphics_layer::serve_pick_request_(const std::shared_ptr<HAL::Device>& device,
                                         const std::shared_ptr<Display_properties>& display) {
  if (!pick_pending_) return;
  // The picker is woken whatever happens, with what was found.
  struct Release {
    Graphics_layer& layer;
    ~Release() {
      layer.pick_pending_ = false;
      layer.signal_pick_done_();
    }
  } release{*this};
  picked_ids_ = pick_sequences(device, graphic_buffer_, display, pick_parameters_.point,
                               pick_parameters_.width, pick_parameters_.height, pick_parameters_.max_count);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
