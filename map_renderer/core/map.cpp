/*
 * Runs the life of a map and its frames. on_pulse_ advances the animations, copies the live layer
 * manager under mutex_, prepares the copy's drawables without that lock and publishes the copy
 * under draw_mutex_. draw picks up the latest published copy and turns it into device calls, so
 * preparing and drawing can overlap. GPU objects given up elsewhere wait in a list with its own
 * mutex until draw, pause or the destructor empties it. Shutdown goes the other way round from a
 * frame: the pulse stops first, then the snapshot goes, then the layers are unbound.
 */
#include "map_renderer/core/map.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>
#include <thread>
#include <utility>

#include "common/mutex.h"
#include "common/process_settings.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/device/graphics_hardware_resource.h"
#include "hal/renderers/magnifier.h"
#include "hal/renderers/offscreen_buffer.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map_animator.h"
#include "map_renderer/core/pulse_thread.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/layers/group_layer.h"
#include "map_renderer/location/location_display.h"
#include "map_renderer/pipeline/resource_request_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/tiles/tile_layer.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// NaN marks a scale, resolution or anchor that has not been set; it has to be tested with
// std::isnan, since NaN equals nothing, itself included.
constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();
constexpr float nan_f_ = std::numeric_limits<float>::quiet_NaN();

// A single point or a line has no area, and neither has an envelope with NaN edges, as each
// comparison with NaN is false.
bool has_area_(const Geometry::Envelope_2D& e) { return e.xmax > e.xmin && e.ymax > e.ymin; }

using Lock = Common::Mutex_lock;

}  // namespace

// --- Creation and lifecycle ---------------------------------------------------

std::shared_ptr<Map> Map::create(const std::shared_ptr<Spatial_reference_initialized_callback>& sr_initialized,
                                 const std::shared_ptr<Draw_request_callback>& draw_request, float ppi,
                                 float points_conversion_factor, bool, bool with_pulse_thread,
                                 HAL::Frame_buffer::Color_byte_order byte_order,
                                 const std::shared_ptr<Track_drawing_callback>& track_drawing,
                                 Cim_rasterizer::Color_RGBA offscreen_color) {
  // Written as a negation so that NaN falls back to the default along with zero and negative
  // values; ppi <= 0 would let NaN through.
  if (!(ppi > 0)) ppi = 96;
  if (!(points_conversion_factor > 0)) points_conversion_factor = 72;
  // No map exists yet at this point, so these two settings belong to no single map: creating
  // another map sets them again.
  set_pixels_per_inch(ppi);
  set_points_conversion_factor(points_conversion_factor);
  // The map must be owned by a shared_ptr before initialize_, which calls shared_from_this. With
  // destroy_ as the deleter, a failed initialize_ also ends in the destructor, which is why that
  // tests its members for null.
  std::shared_ptr<Map> map(new Map(Private_key(), sr_initialized, draw_request, track_drawing, static_cast<int>(ppi)),
                           &Map::destroy_);
  if (!map->initialize_(with_pulse_thread, byte_order)) return nullptr;
  {
    Lock lock(map->mutex_);
    map->offscreen_color_ = offscreen_color;
  }
  map->map_animator_ = Map_animator::create(map);
  return map;
}

Map::Map(Private_key, const std::shared_ptr<Spatial_reference_initialized_callback>& sr_initialized,
         const std::shared_ptr<Draw_request_callback>& draw_request,
         const std::shared_ptr<Track_drawing_callback>& track_drawing, int pixels_per_inch)
    : pixels_per_inch_(pixels_per_inch),
      sr_initialized_callback_(sr_initialized),
      draw_request_callback_(draw_request),
      track_drawing_callback_(track_drawing),
      display_anchor_x_(nan_f_),
      display_anchor_y_(nan_f_),
      requested_scale_(nan_),
      maximum_scale_(nan_),
      minimum_scale_(nan_),
      requested_units_per_pixel_(nan_),
      maximum_units_per_pixel_(nan_),
      minimum_units_per_pixel_(nan_),
      map_anchor_(nan_, nan_) {
  release_list_.reserve(100);
}

// The steps that can report failure come first. Without a pulse thread pulse_thread_ stays null,
// and pause, un_pause and destroy_ check for that.
bool Map::initialize_(bool with_pulse_thread, HAL::Frame_buffer::Color_byte_order) {
  layer_manager_ = Layer_manager::create(this);
  if (!layer_manager_) return false;
  vector_pipeline_ = Vector_pipeline::create();
  if (!vector_pipeline_) return false;
  resource_request_manager_ = std::make_shared<Resource_request_manager>();
  magnifier_ = HAL::Magnifier::create();
  location_display_ = Location_display::create(shared_from_this());
  dispatch_thread_ = std::make_unique<Dispatch_thread>();
  if (with_pulse_thread) {
    pulse_thread_ = std::make_unique<Pulse_thread>(this, Pulse_thread::default_period_milliseconds);
  }
  dispatch_thread_->run();
  return true;
}

// The last reference may be dropped on the map's own pulse or dispatch thread. The destructor ends
// both threads, and a thread cannot wait for its own end, so the deletion then moves to a detached
// helper thread.
void Map::destroy_(Map* map) {
  const bool on_own_thread = (map->pulse_thread_ && map->pulse_thread_->is_calling_thread()) ||
                             (map->dispatch_thread_ && map->dispatch_thread_->is_calling_thread());
  if (!on_own_thread) {
    delete map;
    return;
  }
  try {
    std::thread([map] {
      delete map;
      if (Common::Thread::m_exit_proc) Common::Thread::m_exit_proc();
    }).detach();
  } catch (const std::system_error&) {
    // No thread to be had: the map stays rather than the pulse deadlocking.
  }
}

Map::~Map() {
  // The pulse goes first, so that on_pulse_ no longer runs on that thread while the members it
  // uses are taken apart.
  pulse_thread_.reset();
  // Queued animations hold the animator, which holds their manager: stopped
  // here, they no longer keep each other alive once the map is gone.
  if (map_animator_) map_animator_->stop_all_animations();
  // Handlers waiting in the manager hold the pipeline, which holds the
  // manager: detached here, both go once the last other holder lets go.
  if (vector_pipeline_) vector_pipeline_->set_resource_request_manager(nullptr);
  resource_request_manager_.reset();
  if (dispatch_thread_) dispatch_thread_->clear();
  // The last snapshot still holds binding locks on its layers. It is taken out under the lock but
  // destroyed after it, since giving those locks back can finish an unbinding.
  std::shared_ptr<Layer_manager> published;
  {
    Lock lock(draw_mutex_);
    published.swap(published_);
  }
  published.reset();
  // A renderer thread still loading a layer that left reaches this map once
  // more when it lets go: wait for it while the map is whole.
  for (const auto& weak : leaving_layers_) {
    if (const auto layer = weak.lock()) layer->wait_for_pending_unbinding_(this);
  }
  leaving_layers_.clear();
  if (layer_manager_) {
    // The live drawables hold binding locks as well, and unbind_from_map_(true) below waits for
    // every holder, so they have to be let go before it.
    layer_manager_->clear_drawables();
    auto& layers = layer_manager_->layers();
    while (!layers.empty()) {
      // The local pointer keeps the layer alive through its unbinding, after the list has dropped
      // it.
      const std::shared_ptr<Layer> layer = layers.back();
      layers.pop_back();
      layer_manager_->clear_drawables();
      // True: the map itself is going away; wait for every holder.
      if (auto* layer_2d = dynamic_cast<Layer_2D*>(layer.get())) layer_2d->unbind_from_map_(true);
    }
    layer_manager_.reset();
  }
  const auto unbind = [](auto& layer) {
    if (layer) layer->unbind_from_map_(false);
    layer.reset();
  };
  unbind(GPS_layer_);
  unbind(sketch_layer_);
  // The label layer's own threads may hold its binding (a placement pass
  // adding a label): wait for them, as the unbinding then stops them. A
  // deferred unbinding would run after the map is gone.
  if (label_layer_) label_layer_->unbind_from_map_(true);
  label_layer_.reset();
  unbind(grid_layer_);
  // Comes after the unbinding, so that resources queued up to this point are included.
  release_resources_();
  dispatch_thread_.reset();
}

// Without release this merely stops the pulse and waits until it is idle, leaving the GPU objects
// and the published frame in place. With release the queued layer work is cleared and waited for
// before the resources go, so that it is not using them at that moment.
void Map::pause(const std::shared_ptr<HAL::Device>& device, bool release) {
  if (pulse_thread_) {
    pulse_thread_->request_stop();
    pulse_thread_->wait_until_idle();
  }
  if (!release) return;
  dispatch_thread_->clear();
  // Waits without the map lock: layer work that takes it can finish. The
  // wait covers the work of every map of the process.
  if (Common::Queued_thread::Pool* pool = Dispatch_thread::thread_pool()) pool->wait_for_all_threads_();
  release_resources_();
  offscreen_buffer_.reset();
  magnifier_->release_graphics_hardware_resources();
  {
    Lock lock(mutex_);
    for (const auto& item : layer_manager_->drawables()) {
      if (item.drawable) item.drawable->release_graphics_hardware_resources();
    }
    if (GPS_layer_) GPS_layer_->release_graphics_hardware_resources();
    if (sketch_layer_) sketch_layer_->release_graphics_hardware_resources();
    if (label_layer_) label_layer_->release_graphics_hardware_resources();
    if (grid_layer_) grid_layer_->release_graphics_hardware_resources();
    background_grid_.release_graphics_hardware_resources();
    vector_pipeline_->release_renderer_resources(device);
  }
  // With published_ empty, draw returns early until a later pulse publishes a new frame.
  std::shared_ptr<Layer_manager> published;
  {
    Lock lock(draw_mutex_);
    published.swap(published_);
  }
  // Dropped outside the draw lock: giving back the snapshot's binding locks
  // may complete the unbinding of removed layers.
}

// The pipeline gets its GPU resources back before the pulse resumes. Marking the view as changed
// makes the next pulse publish a frame even if nothing has moved, which is needed after pause has
// dropped the last one.
void Map::un_pause(const std::shared_ptr<HAL::Device>& device) {
  vector_pipeline_->realloc_graphics_hardware_resources(device);
  Lock lock(mutex_);
  if (const auto& display = layer_manager_->display_properties()) display->set_changed(true);
  if (pulse_thread_) pulse_thread_->run_if_idle();
}

// --- Frames -----------------------------------------------------------------

bool Map::on_pulse_() {
  // Animations and location move the view before the copy is taken, so their step is part of this
  // pulse's frame. They run outside mutex_. The method returns true when a new frame was
  // published.
  if (map_animator_) map_animator_->pulse();
  if (location_display_) location_display_->pulse();

  std::shared_ptr<Geometry::Spatial_reference> spatial_reference;
  std::shared_ptr<Layer_manager> snapshot;
  std::shared_ptr<Drawable> special[4];
  bool changed = false;
  bool display_changed = false;
  bool time_changed = false;
  bool base = false;
  {
    Common::Mutex_unique_lock lock(mutex_);
    // The request is read and cleared under the lock, so one that arrives later counts for the
    // next pulse. The same goes for a request that update_wrap_around_ makes further down.
    changed = redraw_requested_;
    redraw_requested_ = false;
    // Without a spatial reference there is nothing to prepare against; each pulse tries again
    // until a layer can supply one.
    if (!spatial_reference_ && !adopt_spatial_reference_from_layers_()) return false;
    spatial_reference = spatial_reference_;
    const std::shared_ptr<Display_properties> display = layer_manager_->display_properties();
    if (!display) return false;
    update_wrap_around_(*display);
    const bool origin_moved = display->compute_world_origin();
    for (const auto& layer : layer_manager_->layers()) {
      if (layer && layer->type() == Layer::Type::group) layer->verify_spatial_reference(spatial_reference);
    }
    bool rebuilt = false;
    // An empty list is the signal to rebuild, which is how clear_drawables takes effect. If the
    // layers yield no drawables the list stays empty and is tried again at each pulse, without
    // forcing a frame.
    if (layer_manager_->drawables().empty()) {
      layer_manager_->populate_drawables_(layer_manager_->layers());
      rebuilt = !layer_manager_->drawables().empty();
    }
    base = background_grid_.prepare(display) || background_grid_.needs_another_frame();
    if (!base) base = changed || origin_moved || rebuilt;
    snapshot = layer_manager_->copy();
    if (!snapshot) return false;
    // The flags are read and cleared in the lock scope that made the copy, so a change to the view
    // after it is left for the next pulse and not lost.
    display_changed = display->changed();
    time_changed = display->time_extent_changed();
    display->set_changed(false);
    display->set_time_extent_changed(false);
    special[0] = grid_layer_;
    special[1] = GPS_layer_;
    special[2] = label_layer_;
    special[3] = sketch_layer_;
  }
  const std::shared_ptr<Display_properties>& display = snapshot->display_properties();
  // Overwriting changed loses nothing, as base has already taken in the redraw request.
  changed = (magnifier_ && magnifier_->changed()) || display_changed || time_changed || base;
  // The special layers are drawn last, above the layer list.
  for (const auto& drawable : special) {
    // They join the snapshot and not the live list, so the emptiness test for rebuilding is not
    // affected and pause releases them separately.
    if (drawable) snapshot->add_drawable(drawable);
  }

  bool processing = false;
  for (auto& item : snapshot->drawables()) {
    if (!item.drawable || !item.drawable->check_spatial_reference(spatial_reference)) continue;
    Drawable::Layer_to_map_binding_locker binding(item.drawable);
    std::shared_ptr<Drawable::Render_properties> render_properties;
    // prepare stands on the left of the or, since every drawable has to be prepared even after an
    // earlier one reported a change. processing_ below is placed there for the same reason.
    changed = item.drawable->prepare(render_properties, dispatch_thread_.get(), display) || changed;
    processing = item.drawable->processing_() || processing;
    item.render_properties = std::move(render_properties);
  }

  // Reports transitions only: a changed pulse, a processing one and an idle one give started,
  // nothing, stopped. It has to come before the early return below, because an idle pulse leaves
  // there and the stop would go unreported.
  if (track_drawing_callback_) {
    if (processing || changed) {
      if (!drawing_tracked_) {
        track_drawing_callback_->drawing_started();
        drawing_tracked_ = true;
      }
    } else if (drawing_tracked_) {
      track_drawing_callback_->drawing_stopped();
      drawing_tracked_ = false;
    }
  }
  // The unused snapshot is dropped here with its binding locks, and draw keeps using the frame
  // published before.
  if (!changed) return false;

  if (!display->changed()) {
    // Only content changed: drawables that gave no render properties in the
    // first pass and need them are prepared once more.
    display->set_unchanged_view_pass(true);
    for (auto& item : snapshot->drawables()) {
      if (item.render_properties || !item.drawable || !item.drawable->render_properties_required() ||
          !item.drawable->check_spatial_reference(spatial_reference)) {
        continue;
      }
      Drawable::Layer_to_map_binding_locker binding(item.drawable);
      std::shared_ptr<Drawable::Render_properties> render_properties;
      // The result is ignored, as it is already settled that this frame will be published.
      item.drawable->prepare(render_properties, dispatch_thread_.get(), display);
      item.render_properties = std::move(render_properties);
    }
  }
  {
    Lock lock(draw_mutex_);
    published_.swap(snapshot);
  }
  // The replaced snapshot (now in snapshot) goes outside the draw lock.
  snapshot.reset();
  // Requested after the swap, so that a draw made in answer finds the new frame.
  if (draw_request_callback_) draw_request_callback_->request_draw();
  return true;
}

void Map::draw(const std::shared_ptr<HAL::Device>& device) {
  // GPU objects are destroyed here because OpenGL ES needs a current context for that, which the
  // drawing thread has and the threads queueing them may not.
  release_resources_();
  if (first_draw_) {
    GL_thread_ = std::this_thread::get_id();
    if (Common::get_graphics_API() == Common::Graphics_API::OpenGL_ES) {
      HAL::load_GL_functions();
      HAL::verify_open_gl_support();
    }
    first_draw_ = false;
  }
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference = this->spatial_reference();
  std::shared_ptr<Layer_manager> snapshot;
  std::shared_ptr<Display_properties> display;
  {
    Lock lock(draw_mutex_);
    if (!spatial_reference || !published_) return;
    // The shared copy keeps this frame and its binding locks alive if a pulse replaces published_
    // during the drawing. If it turns out to be the last holder, the locks are given back here at
    // the end.
    snapshot = published_;
    display = snapshot->display_properties();
    if (!display || display->window_width() <= 0 || display->window_height() <= 0) return;
    HAL::set_rendering_hints(device);
    device->set_cull_mode(Graphics_abstraction::Cull_mode(0));
    device->set_enable_blending(true);
    device->set_blend_function(Graphics_abstraction::Blend_factor(4), Graphics_abstraction::Blend_factor(5),
                               Graphics_abstraction::Blend_factor(1), Graphics_abstraction::Blend_factor(5));
    device->set_viewport(display->window_x(), display->window_y(), static_cast<unsigned>(display->window_width()),
                         static_cast<unsigned>(display->window_height()));
  }
  // The clearing settings belong to the map lock, which is never held with the draw lock.
  Cim_rasterizer::Color_RGBA clear;
  bool clearing;
  {
    Lock lock(mutex_);
    clear = clear_color_;
    clearing = clearing_;
  }
  if (clearing) {
    // Channel values from 0 to 255 are scaled to 0 to 1, so 51 becomes 0.2.
    device->clear(4, clear.red / 255.0f, clear.green / 255.0f, clear.blue / 255.0f, clear.alpha / 255.0f, 1.0f, 0);
  }
  vector_pipeline_->prepare(device);
  // What is drawn later covers what came before: background grid, layer list, the special layers
  // at the end of that list, then the magnifier.
  background_grid_.draw(device, display);
  for (const auto& item : snapshot->drawables()) {
    if (!item.drawable || !item.drawable->check_spatial_reference(spatial_reference)) continue;
    // Holds the layer to the map for the length of its draw, as in on_pulse_ for prepare. The
    // render properties passed on can still be null if prepare gave none.
    Drawable::Layer_to_map_binding_locker binding(item.drawable);
    item.drawable->draw(device, item.render_properties, display);
  }
  if (magnifier_) magnifier_->draw(device, display->window_width(), display->window_height());
  device->unbind_objects();
}

// --- Accessors and small services -------------------------------------------

std::shared_ptr<Display_properties> Map::display_properties() const {
  Lock lock(mutex_);
  return layer_manager_->display_properties();
}

std::shared_ptr<Display_properties> Map::copy_display_properties() const {
  Lock lock(mutex_);
  const auto& display = layer_manager_->display_properties();
  // Copied while the lock is held, so the caller gets one consistent state of its own, whereas
  // display_properties hands out the live object.
  return display ? display->copy() : nullptr;
}

std::shared_ptr<Geometry::Spatial_reference> Map::spatial_reference() const {
  Lock lock(mutex_);
  return spatial_reference_;
}

Cim_rasterizer::Color_RGBA Map::clear_color() const {
  Lock lock(mutex_);
  return clear_color_;
}

Cim_rasterizer::Color_RGBA Map::offscreen_color() const {
  Lock lock(mutex_);
  return offscreen_color_;
}

// Creates the layer the first time it is asked for, so a plain look at GPS_layer, sketch_layer or
// label_layer adds one to the map. The slot is filled after the layer is initialized and bound,
// and on_pulse_ skips slots that are still empty.
template <class Layer_class>
std::shared_ptr<Layer_class>& Map::special_layer_(std::shared_ptr<Layer_class>& slot) {
  Lock lock(mutex_);
  if (!slot) {
    auto layer = Layer_class::create(nullptr);
    layer->initialize(nullptr, nullptr, nullptr);
    layer->bind_to_map_(this);
    slot = std::move(layer);
  }
  return slot;
}

std::shared_ptr<Graphics_layer>& Map::GPS_layer() { return special_layer_(GPS_layer_); }

std::shared_ptr<Graphics_layer>& Map::sketch_layer() { return special_layer_(sketch_layer_); }

std::shared_ptr<Label_layer>& Map::label_layer() { return special_layer_(label_layer_); }

std::shared_ptr<Labeling::Label_engine> Map::label_engine() {
  // Asking for the engine also creates the label layer when there is none yet.
  const std::shared_ptr<Label_layer>& layer = label_layer();
  return layer ? layer->label_engine() : nullptr;
}

std::shared_ptr<HAL::Offscreen_buffer>& Map::offscreen_buffer() {
  // The colour is fixed when the buffer is made. pause with release resets the buffer, and the
  // next call then makes one with the colour of that time.
  if (!offscreen_buffer_) offscreen_buffer_ = HAL::Offscreen_buffer::create(offscreen_color().to_uint32());
  return offscreen_buffer_;
}

void Map::set_background(Cim_rasterizer::Color_RGBA clear_color, Cim_rasterizer::Color_RGBA grid_line_color,
                         float grid_size, float line_size, bool clearing) {
  // One lock covers all the settings, so a pulse, which prepares the background grid under the
  // same lock, meets either the old set or the new one.
  Lock lock(mutex_);
  clear_color_ = clear_color;
  background_grid_.set_color(grid_line_color);
  background_grid_.set_grid_size(grid_size);
  background_grid_.set_line_size(line_size);
  clearing_ = clearing;
  if (const auto& display = layer_manager_->display_properties()) display->set_changed(true);
}

std::shared_ptr<Grid_layer> Map::grid() const {
  Lock lock(mutex_);
  return grid_layer_;
}

void Map::set_grid(const std::shared_ptr<Grid_layer>& grid) {
  std::shared_ptr<Grid_layer> previous;
  {
    Lock lock(mutex_);
    // Setting the current grid again must stop here, or the steps below would take the grid being
    // kept off the map. A null grid removes the present one.
    if (grid == grid_layer_) return;
    previous = std::move(grid_layer_);
    grid_layer_ = grid;
    if (grid_layer_) grid_layer_->bind_to_map_(this);
    redraw_requested_ = true;
  }
  // The grid it replaces leaves the map, so it can join another (and never
  // keeps a pointer to this map past its life). Outside the map lock: the
  // unbinding may wait for the frames that still draw it.
  if (previous) let_layer_leave_(previous);
}

void Map::set_selection_size(int points) { Vector_pipeline::set_selection_size(points); }

int Map::selection_size() { return Vector_pipeline::selection_size(); }

void Map::force_redraw() {
  Lock lock(mutex_);
  // Sets a flag and nothing more; the next pulse makes the frame, so several calls before it
  // result in a single redraw.
  redraw_requested_ = true;
}

void Map::initialize_resource_request_manager(const std::shared_ptr<Resource_request_callback>& callback) {
  if (!resource_request_manager_) return;
  // The manager gets its dispatch thread and callback before the pipeline is given it and can
  // start to use it.
  resource_request_manager_->initialize(dispatch_thread_.get(), callback);
  vector_pipeline_->set_resource_request_manager(resource_request_manager_);
}

void Map::on_resource_available(const std::string& name, const Resource& resource) {
  if (resource_request_manager_) resource_request_manager_->on_resource_available(name, resource);
}

void Map::on_resource_unavailable(const std::string& name) {
  if (resource_request_manager_) resource_request_manager_->on_resource_unavailable(name);
}

// The list's own reference keeps the resource alive after its last user lets go, until
// release_resources_ runs. Null is ignored.
void Map::queue_for_release(const std::shared_ptr<HAL::Graphics_hardware_resource>& resource) {
  if (!resource) return;
  Lock lock(release_mutex_);
  release_list_.push_back(resource);
}

void Map::release_resources_() {
  std::vector<std::shared_ptr<HAL::Graphics_hardware_resource>> released;
  {
    Lock lock(release_mutex_);
    // A use count of 1 means the list is the last holder. With counts A 1, B 3 and C 1 the order
    // becomes B, A, C: A and C are moved out, and B waits for a later call.
    auto kept = std::stable_partition(release_list_.begin(), release_list_.end(),
                                      [](const auto& resource) { return resource.use_count() != 1; });
    released.assign(std::make_move_iterator(kept), std::make_move_iterator(release_list_.end()));
    release_list_.erase(kept, release_list_.end());
  }
  // The GPU objects are destroyed here, after the list lock is given back.
}

std::size_t Map::release_list_size() const {
  Lock lock(release_mutex_);
  return release_list_.size();
}

void Map::clear_drawables() {
  Lock lock(mutex_);
  // Leaves the list empty so that the next pulse rebuilds it. The published frame has binding
  // locks of its own and can still be drawn meanwhile.
  if (layer_manager_) layer_manager_->clear_drawables();
}

// --- Animated navigation for the location display ---------------------------

void Map::animate_pan_to(const Geometry::Point_2D& point, float duration, Animation::Curve curve) {
  // create sets the animator as its last step, so this and the other animation calls need a fully
  // created map.
  map_animator_->pan_to(point, duration, curve);
}

void Map::animate_rotate_to(float degrees, float duration, Animation::Curve curve) {
  map_animator_->rotate_to(degrees, duration, curve);
}

void Map::animate_rotate_to(float degrees, const Animation::Animation_properties& properties) {
  map_animator_->rotate_to(degrees, properties);
}

bool Map::is_pan_animating() const { return map_animator_->is_panning(); }

void Map::stop_pan_animations() { map_animator_->stop_pan_animations(); }

void Map::stop_rotation_animations() { map_animator_->stop_rotation_animations(); }

// --- Frame helpers (map lock held) ------------------------------------------

bool Map::adopt_spatial_reference_from_layers_() {
  // Fills in from the first ordinary layer what has not been set yet; extents and scale limits
  // that already have a value are kept.
  if (layer_manager_->layers().empty()) return false;
  const std::shared_ptr<Layer> first = layer_manager_->get_first_non_group_layer();
  if (!first) return false;
  const std::shared_ptr<Geometry::Spatial_reference> spatial_reference = first->spatial_reference();
  if (!spatial_reference) return false;
  const Geometry::Envelope_2D* full = first->full_extent();
  if (maximum_extent_.is_empty() && full != nullptr) maximum_extent_ = *full;
  // The layer's own initial extent is preferred, and its full extent serves when that one has no
  // area. If neither is usable the map's stays as it was.
  if (!has_area_(initial_extent_)) {
    if (has_area_(first->initial_extent())) {
      initial_extent_ = first->initial_extent();
    } else if (full != nullptr) {
      initial_extent_ = *full;
    }
  }
  if (std::isnan(maximum_scale_) && first->maximum_scale() > 0) maximum_scale_ = first->maximum_scale();
  if (std::isnan(minimum_units_per_pixel_) && first->type() == Layer::Type::tile) {
    if (const auto* tiles = dynamic_cast<const Tile_layer*>(first.get())) {
      const auto& levels = tiles->levels_of_detail();
      // Allows zooming in to twice the last level's detail: a resolution of 0.6 gives a limit of
      // 0.3. Without levels the limit stays NaN and so unset.
      minimum_units_per_pixel_ = levels.empty() ? nan_ : levels.back().resolution_x / 2;
    }
  }
  if (std::isnan(minimum_scale_) && first->minimum_scale() > 0) minimum_scale_ = first->minimum_scale();
  // Done last, when the extents and limits are in place. As long as this gives false, on_pulse_
  // makes no frame.
  return set_spatial_reference_(spatial_reference);
}

void Map::update_wrap_around_(Display_properties& display) {
  // State 1 is undecided and is settled here as 3, wrapping on, or 2, wrapping not on. A boundary
  // of -1 rules wrapping out, and a map with no layers has nothing that speaks against it.
  if (wrap_around_state_ == 1) {
    const double width = wrap_around_boundary();
    const auto& layers = layer_manager_->layers();
    if (width == -1) {
      wrap_around_state_ = 2;
    } else if (layers.empty()) {
      wrap_around_state_ = 3;
      redraw_requested_ = true;
    } else {
      bool all_initialized = true;
      bool all_support = true;
      for (const auto& layer : layers) {
        if (!layer) continue;
        all_initialized = all_initialized && layer->initialized();
        // Layers that are not a Layer_2D have no vote on support, but they still have to be
        // initialized before the decision falls.
        if (const auto* layer_2d = dynamic_cast<const Layer_2D*>(layer.get())) {
          all_support = all_support && layer_2d->supports_wrap_around();
        }
      }
      // Undecided until every layer is initialized.
      if (all_initialized) {
        wrap_around_state_ = all_support ? 3 : 2;
        if (all_support) redraw_requested_ = true;
      }
    }
  }
  display.set_world_width(wrap_around_boundary());
  const bool on = wrap_around_state_ == 3;
  // The transform is worked out again only when the mode flips. It gets the display's own centre,
  // anchor, scale and rotation back, so the same view is recalculated under the new mode.
  if (display.wrap_around() != on) {
    display.set_wrap_around(on);
    display.update_transform(display.center(), display.anchor(), display.scale(), display.rotation(), true);
    display.update_maximum_units_per_pixel_();
  }
  int index = 0;
  const double world_width = display.world_width();
  if (on && world_width > 0) {
    Geometry::Point_2D lower_left;
    Geometry::Point_2D upper_right;
    display.query_north_aligned_visible_bounds(lower_left, upper_right);
    // Copy 0 is centred on x = 0. With a width of 40000, a view centred at 50000 gives 70000 /
    // 40000 = 1.75 and so copy 1; one at -30000 gives -0.25 and so copy -1, where a plain cast
    // would cut off to 0.
    index = static_cast<int>(std::floor(((lower_left.x + upper_right.x) / 2 + world_width / 2) / world_width));
  }
  display.set_world_copy_index(index);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
