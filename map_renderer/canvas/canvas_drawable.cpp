/*
 * Decides on each pulse which parts of a stack of canvas layers to draw again and turns them into
 * at most one new pass. prepare_ drops finished passes, asks the layers for changes, chooses areas
 * on the quantized view, cancels the passes these replace, and then merges the new pass into a
 * listed one or posts the messages that draw_layer_ handles. The pass list carries state from
 * pulse to pulse: it tells what is still being drawn and at which resolution. Access to it takes
 * the queue mutex, while the layer list is read without one.
 */
#include "map_renderer/canvas/canvas_drawable.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "common/message_queue.h"
#include "common/queued_thread.h"
#include "common/thread.h"
#include "map_renderer/canvas/image_sandwich.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Pass = Canvas_layer::Render_properties;

// Strips narrower or lower than this many pixels are not drawn on their own.
constexpr double k_canvas_drawable_strip_pixels = 64;
// A layer's image is cut into bands at least this many rows high, and into
// at most this many.
constexpr int k_canvas_drawable_band_rows = 64;
constexpr int k_canvas_drawable_max_bands = 8;

double canvas_drawable_area(const Geometry::Envelope_2D& e) { return e.is_empty() ? 0 : e.get_area(); }

}  // namespace

std::shared_ptr<Canvas_drawable> Canvas_drawable::create() { return std::make_shared<Canvas_drawable>(Private_key()); }

Canvas_drawable::Canvas_drawable(Private_key) {}

Canvas_drawable::~Canvas_drawable() {
  for (const auto& layer : canvas_layers_) {
    if (layer) layer->unlock_map_binding_();
  }
}

bool Canvas_drawable::check_spatial_reference(
    const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  bool any = false;
  // The call stands left of the || so that each layer verifies, even after an earlier one returned
  // true.
  for (const auto& layer : canvas_layers_) any = layer->verify_spatial_reference(map_spatial_reference) || any;
  return any;
}

bool Canvas_drawable::prepare(std::shared_ptr<Drawable::Render_properties>&, Common::Queued_thread* dispatch_thread,
                              const std::shared_ptr<Display_properties>& display) {
  if (dispatch_thread != nullptr && display) prepare_(*dispatch_thread, display);
  // Read after prepare_, so that a mark set while it ran is reported by this pulse; a later mark
  // stays for the next.
  const bool dirty = dirty_.exchange(false);
  return dirty || animating();
}

void Canvas_drawable::draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Drawable::Render_properties>&,
                           const std::shared_ptr<Display_properties>& display) {
  draw_(device, display, 1.0f);
}

bool Canvas_drawable::processing_() {
  Common::Mutex_lock guard(render_queue_mutex_);
  for (const auto& pass : render_queue_) {
    const Pass::State state = pass->state();
    if (state == Pass::State::new_pass || state == Pass::State::drawing) return true;
  }
  return false;
}

std::vector<std::shared_ptr<Pass>> Canvas_drawable::render_queue() const {
  Common::Mutex_lock guard(render_queue_mutex_);
  // The list is copied under the lock, but the passes stay shared and may change state while the
  // caller looks at them.
  return std::vector<std::shared_ptr<Pass>>(render_queue_.begin(), render_queue_.end());
}

void Canvas_drawable::set_drawable_dirty_() {
  dirty_.store(true);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

void Canvas_drawable::on_remove_from_map_() { cancel_drawing_(Geometry::Envelope_2D()); }

void Canvas_drawable::cancel_drawing_(const Geometry::Envelope_2D& keep) {
  Common::Mutex_lock guard(render_queue_mutex_);
  for (const auto& pass : render_queue_) {
    bool meets = false;
    for (const Geometry::Envelope_2D& e : pass->envelopes()) meets = meets || e.is_intersecting(keep);
    // set_canceled refuses done and canceled passes under the pass mutex.
    if (!meets) pass->set_canceled(false);
  }
  remove_finished_passes_();
}

void Canvas_drawable::remove_finished_passes_() {
  render_queue_.remove_if([](const std::shared_ptr<Pass>& pass) {
    const Pass::State state = pass->state();
    return state == Pass::State::canceled || state == Pass::State::done;
  });
}

void Canvas_drawable::purge_queue_(Common::Message_queue& queue) {
  const std::shared_ptr<Common::Message_queue::Queue_iterator> it = queue.get_iterator();
  while (!it->at_end()) {
    const auto* message = dynamic_cast<const Draw_message*>(it->current().get());
    if (message != nullptr && message->renderer.get() == static_cast<Canvas_renderer*>(this) && message->pass &&
        message->pass->is_canceled()) {
      // No next() here: the loop counts on the iterator standing at the following message after a
      // removal.
      it->remove_message();
    } else {
      it->next();
    }
  }
}

bool Canvas_drawable::drawing_at_scale_(double resolution) {
  Common::Mutex_lock guard(render_queue_mutex_);
  for (const auto& pass : render_queue_) {
    // A done pass that is still listed counts too: draw_layer_ marks a pass done only after
    // handing over its image.
    if (!pass->is_canceled() && same_resolution(pass->resolution(), resolution)) return true;
  }
  return false;
}

bool Canvas_drawable::merge_render_properties_(const std::shared_ptr<Pass>& pass) {
  Common::Mutex_lock guard(render_queue_mutex_);
  for (const auto& waiting : render_queue_) {
    // On true the offered pass is dropped: prepare_ posts nothing for it and relies on the listed
    // pass to draw its areas.
    if (waiting->merge_(*pass)) return true;
  }
  render_queue_.push_back(pass);
  return false;
}

Geometry::Envelope_2D Canvas_drawable::get_processed_envelope_() {
  {
    Common::Mutex_lock guard(render_queue_mutex_);
    for (auto it = render_queue_.rbegin(); it != render_queue_.rend(); ++it) {
      if ((*it)->is_canceled()) continue;
      if (!(*it)->full_envelope().is_empty()) return (*it)->full_envelope();
      // The newest pass that is not canceled decides alone; if its envelope is empty, older passes
      // are not asked.
      break;
    }
  }
  return current_envelope_();
}

std::vector<Geometry::Envelope_2D> Canvas_drawable::chop_enevelope_(const Geometry::Envelope_2D& n,
                                                                   const Geometry::Envelope_2D& o, double resolution) {
  const double t = k_canvas_drawable_strip_pixels * resolution;
  const Geometry::Envelope_2D inner = o.is_empty() ? o : o.get_inflated(-t, -t);
  // An old view that is empty, or that shrinking empties or turns inside out, saves no work: the
  // whole new view is drawn.
  if (inner.is_empty() || !n.is_intersecting(inner) || inner.xmin > inner.xmax || inner.ymin > inner.ymax) {
    return {n};
  }
  struct Strip {
    double xmin, ymin, xmax, ymax;
  };
  // Bottom and top take the full width of n, left and right only the height of o, so no corner is
  // drawn twice. Example at resolution 1: o is 0 to 1024 both ways and n is x 256 to 1280, y 0 to
  // 1024. Bottom and top have height 0, left has width 0 - 256 = -256, and only the right strip, x
  // 1024 to 1280, remains.
  const Strip candidates[] = {
      {n.xmin, n.ymin, n.xmax, o.ymin},  // bottom
      {n.xmin, o.ymax, n.xmax, n.ymax},  // top
      {n.xmin, o.ymin, o.xmin, o.ymax},  // left
      {o.xmax, o.ymin, n.xmax, o.ymax},  // right
  };
  std::vector<Geometry::Envelope_2D> strips;
  // An inside-out strip (the old view reaches past the new one on that
  // side) is no strip: the envelope would normalise it into a false one.
  for (const Strip& s : candidates) {
    if (s.xmax - s.xmin > t && s.ymax - s.ymin > t) strips.emplace_back(s.xmin, s.ymin, s.xmax, s.ymax);
  }
  return strips;
}

std::size_t Canvas_drawable::band_count_(const Canvas_layer& layer, const Pass& pass) {
  if (layer.progressive_update() || layer.banding_() == Canvas_layer::Banding::none) return 1;
  const int by_processors = Common::Thread::get_processor_count() / 2;
  int top = 0, bottom = 0;
  band_rows_(pass, 1, 0, top, bottom);
  const int by_height = (bottom - top) / k_canvas_drawable_band_rows;
  // With 16 processors and 768 touched rows this is min(8, 12, 8) = 8 bands; with 4 processors it
  // is 2. A single processor, or fewer than 64 touched rows, gives 0, which max raises to one
  // undivided draw.
  return static_cast<std::size_t>(std::max(1, std::min({by_processors, by_height, k_canvas_drawable_max_bands})));
}

void Canvas_drawable::prepare_(Common::Queued_thread& dispatch_thread, const std::shared_ptr<Display_properties>& display) {
  const Display_properties& d = *display;
  {
    // A finished pass has handed its image to the chunks: its layer images
    // go now, not when the next pass is listed.
    Common::Mutex_lock guard(render_queue_mutex_);
    remove_finished_passes_();
  }
  if (canvas_layers_.empty()) {
    clear_image();
    return;
  }
  const float first_own = canvas_layers_.front()->render_pixels_per_inch();
  // The front layer sets the ratio for the whole stack, as a pass has one resolution. At 192
  // pixels per inch against 96 the ratio is 2: 10 units per pixel become r = 5 and a scale of 1000
  // becomes s = 2000. An own value of NaN or 0 fails the test and leaves the ratio at 1.
  const double ratio = first_own > 0 ? first_own / pixels_per_inch() : 1;
  const double r = d.units_per_pixel() / ratio;
  const double s = d.scale() * ratio;
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  d.query_north_aligned_visible_bounds(lower_left, upper_right);
  const Geometry::Envelope_2D view(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  double w = d.wrap_around() ? d.world_width() : 0;

  const bool container_same = current_has_resolution_(r);
  // A pulse with a new resolution only marks layers as pending and schedules nothing; the first
  // pulse counts as one, through the NaN. Drawing waits for a pulse that finds the resolution
  // unchanged, so a running zoom does not start a pass at every step.
  const bool resolution_changed = std::isnan(last_resolution_) || !same_resolution(last_resolution_, r);
  last_resolution_ = r;
  const bool moving = d.animation_count() > 0 || d.interacting();

  std::vector<bool> to_draw(canvas_layers_.size(), false);
  Geometry::Envelope_2D changed_area;
  bool force = resolution_changed;
  bool any_visible = false;
  bool any_continuous = false;
  bool any_time = false;
  bool scheduled = false;
  for (std::size_t i = 0; i < canvas_layers_.size(); ++i) {
    Canvas_layer& layer = *canvas_layers_[i];
    // Skipped before anything is taken from the layer, so its update envelope and changed flag
    // wait until it is initialized.
    if (!layer.initialized()) continue;
    layer.request_data_(dispatch_thread, display);
    const Geometry::Envelope_2D e = layer.take_update_envelope_();
    const bool changed = layer.take_changed_();
    const bool visible = layer.group_visible() && layer.visible() && layer.opacity() * layer.group_opacity() > 0 &&
                         layer.is_in_scale_range(s) && layer.is_drawable_();
    force = force || changed;
    any_visible = any_visible || visible;
    any_continuous = any_continuous || layer.continuous_render();
    const bool work = !e.is_empty() || changed;
    if (!work && !visible && !layer.redraw_pending()) continue;
    if (visible || !e.is_empty()) {
      changed_area.merge(e);
      // Set before the tests that may put this layer off: if another layer schedules a pass, this
      // one must give its slice as well, because the pass's image is flattened from the whole
      // stack.
      to_draw[i] = true;
      // One such layer turns wrap-around off for the whole pass, whose slices share one envelope
      // and one wrap width.
      if (!layer.supports_wrap_around()) w = 0;
    }
    const bool time_changed = layer.time_aware_() && d.time_extent_changed();
    any_time = any_time || time_changed;
    if (work || d.changed() || time_changed) {
      // A layer without continuous rendering does not follow the map while it moves; the pending
      // flag keeps the redraw for later.
      if ((!layer.continuous_render() && moving) || resolution_changed) {
        layer.set_redraw_pending(true);
        continue;
      }
    } else {
      if (resolution_changed) {
        layer.set_redraw_pending(true);
        continue;
      }
      // Nothing is new on this pulse, so only a redraw put off earlier can be due, and it waits
      // while the display is being interacted with.
      if (!layer.redraw_pending() || d.interacting()) continue;
    }
    // With neither the held image nor a listed pass at this resolution, there is nothing that
    // strips could be added to.
    if (!force && !container_same && !drawing_at_scale_(r)) force = true;
    layer.set_redraw_pending(false);
    scheduled = true;
  }
  if (!any_visible) {
    clear_image();
    return;
  }
  if (!scheduled) return;

  const Quantized_envelope q = quantize_envelope(view, r);
  const Geometry::Envelope_2D& Q = q.envelope;
  const Geometry::Point_2D c((Q.xmin + Q.xmax) / 2, (Q.ymin + Q.ymax) / 2);
  std::vector<Geometry::Envelope_2D> areas;
  // Drawing only parts takes a continuous layer, no force and no change of time; otherwise the
  // unfinished passes are canceled and the whole quantized view is drawn.
  if (force || any_time || !any_continuous) {
    cancel_drawing_(Geometry::Envelope_2D());
    areas.push_back(Q);
  } else {
    const double keep = Pass::k_keep_margin_pixels * r;
    // The view without its outer margin: passes and changed areas that touch only the margin are
    // not worth drawing.
    const Geometry::Envelope_2D inner = Q.get_inflated(-keep, -keep);
    cancel_drawing_(inner);
    areas = chop_enevelope_(Q, current_envelope_(), r);
    if (!changed_area.is_empty()) {
      std::vector<Geometry::Envelope_2D> redrawn;
      double covered = 0;
      const auto add = [&](const Geometry::Envelope_2D& e) {
        const Geometry::Envelope_2D k = quantize_envelope(e, r).envelope;
        if (!k.is_intersecting(inner)) return;
        redrawn.push_back(k);
        covered += canvas_drawable_area(k);
      };
      if (w > 0) {
        // Copy k of the world spans (k - 0.5) * w to (k + 0.5) * w, and a change shows in each
        // copy in view. With w = 360 and Q from x = 100 to 300, first = floor(280 / 360) = 0 and
        // last = floor(480 / 360) = 1, so a change at -170 to -160 is also added at 190 to 200.
        const auto first = static_cast<long long>(std::floor((Q.xmin + w / 2) / w));
        const auto last = static_cast<long long>(std::floor((Q.xmax + w / 2) / w));
        for (long long k = first; k <= last; ++k) {
          const double shift = static_cast<double>(k) * w;
          add(Geometry::Envelope_2D(changed_area.xmin + shift, changed_area.ymin, changed_area.xmax + shift,
                                    changed_area.ymax));
        }
      } else {
        add(changed_area);
      }
      for (const Geometry::Envelope_2D& a : areas) covered += canvas_drawable_area(a);
      // The sum counts overlapping areas more than once; past the share, one full redraw replaces
      // the pieces.
      if (covered > Pass::k_full_redraw_share * canvas_drawable_area(Q)) {
        areas.assign(1, Q);
      } else {
        areas.insert(areas.end(), redrawn.begin(), redrawn.end());
      }
    }
  }
  // Must follow cancel_drawing_, since it takes out only messages whose pass is already canceled.
  purge_queue_(dispatch_thread);
  if (areas.empty()) return;

  initialize_image_container_(Q, r);
  const int width = static_cast<int>(q.pixel_xmax - q.pixel_xmin);
  const int height = static_cast<int>(q.pixel_ymax - q.pixel_ymin);
  auto pass = std::make_shared<Pass>();
  pass->set_envelope_information_(std::move(areas), Q, c, w);
  {
    Layer_2D::Map_binding_locker binding(canvas_layers_.front());
    // Without a locked binding the pass goes on without the map's spatial reference.
    if (binding.locked()) pass->set_spatial_reference(binding.map()->spatial_reference());
  }
  pass->set_size(width, height);
  pass->set_rotation(d.rotation());
  pass->set_resolution(r);
  pass->set_scale(s);
  pass->set_time_extent(d.time_extent());
  // The middle of the bitmap is where c, the middle of Q, falls.
  pass->set_device_anchor(Geometry::Point_2D(width / 2.0, height / 2.0));
  pass->set_sandwich(std::make_shared<Pass::Image_sandwich>(width, height, canvas_layers_.size()));
  // Tells draw_layer_ whether to merge the drawn areas into the held image or to replace that
  // image.
  pass->set_merge_mode(any_continuous);
  // The pass is listed before its first message is posted, so that processing_ and cancel_drawing_
  // can see it before a worker takes it up.
  if (merge_render_properties_(pass)) return;

  const std::shared_ptr<Canvas_renderer> self = Canvas_renderer::shared_from_this();
  for (std::size_t i = 0; i < canvas_layers_.size(); ++i) {
    const std::shared_ptr<Canvas_layer>& layer = canvas_layers_[i];
    if (to_draw[i]) {
      pass->sandwich()->set_slice_opacity(i, layer->opacity() * layer->group_opacity());
      const std::size_t n = band_count_(*layer, *pass);
      if (n < 2) {
        dispatch_thread.post_message(std::make_shared<Draw_message>(pass, self, layer, i));
        continue;
      }
      // Shared by all messages of this layer: the band that brings the remaining count to zero
      // stores the joined image as the slice.
      auto bands = std::make_shared<Bands>(n, layer->banding_() == Canvas_layer::Banding::one_load);
      for (std::size_t band = 0; band < n; ++band) {
        dispatch_thread.post_message(std::make_shared<Draw_message>(pass, self, layer, i, bands, band));
      }
    } else {
      // A layer left out still has to settle its slice, because draw_layer_ finishes a pass only
      // when no slice is pending.
      pass->sandwich()->set_image_slice(nullptr, i, false);
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
