// Label_layer: creation, frame preparation with the reload rhythm, the update
// thread, the texture-font check, the label operations and stopping. The
// animation is in label_layer_animation.cpp.
#include "map_renderer/graphics/label_layer.h"

#include <sys/time.h>

#include <exception>
#include <new>
#include <vector>

#include "common/exception.h"
#include "common/mutex.h"
#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/placement/render_position.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/values/normalized_extent_2d.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Wall-clock seconds with a microsecond fraction; prepare uses only differences between two
// readings.
double label_layer_now_seconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return double(now.tv_sec) + double(now.tv_usec) * 1e-6;
}

// The text symbol a label class draws with, null when its symbol is no label
// text symbol or holds none.
std::shared_ptr<Text_symbol> class_text_symbol(const Labeling::Label_class& label_class) {
  // The cast also yields null for a null pointer, so a class without a symbol needs no test of its
  // own.
  const auto* symbol = dynamic_cast<const Label_text_symbol*>(label_class.get_label_symbol().get());
  return symbol ? symbol->get_text_symbol() : nullptr;
}

// Points per pixel of the process-wide settings.
double points_per_pixel() { return double(points_conversion_factor()) / double(pixels_per_inch()); }

}  // namespace

// The flag stays set until a wait consumes it, so a signal sent while nobody waits is not lost.
// Several sets before one wait count as one.
void Label_layer::Signal::set() {
  Common::Mutex_lock lock(mutex_);
  set_ = true;
  condition_.notify_one();
}

void Label_layer::Signal::wait() {
  Common::Mutex_unique_lock lock(mutex_);
  // The predicate makes the wait return at once when the flag is already set, and sleep on after a
  // spurious wakeup. Clearing the flag under the same lock lets a single waiter consume each
  // signal.
  condition_.wait(lock, [this]() PELLTIDE_REQUIRES(mutex_) { return set_; });
  set_ = false;
}

std::shared_ptr<Label_layer> Label_layer::create(const std::shared_ptr<Spatial_reference_status_callback>& callback) {
  std::shared_ptr<Label_layer> layer;
  try {
    // Shared ownership from the start is what self_label_layer_ depends on. make_shared never
    // returns null, so the test below succeeds only after the caught bad_alloc, which is turned
    // into the library's own exception.
    layer = std::make_shared<Label_layer>(Private_key(), callback);
  } catch (const std::bad_alloc&) {
  }
  if (!layer) {
    Common::throw_exception("Out of memory.",
                            "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Label_layer> "
                            "Kaldo_pelltide::Map_renderer::Label_layer::create(const "
                            "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer::Spatial_reference_status_callback>&)");
  }
  return layer;
}

Label_layer::Label_layer(Private_key key, const std::shared_ptr<Spatial_reference_status_callback>& callback)
    : Layer(Type::graphics),
      Graphics_layer(key, callback),
      label_engine_(Labeling::Label_engine::create(*this)),
      last_extent_change_(label_layer_now_seconds()) {
  set_asynchronous_updates_(0);
}

Label_layer::~Label_layer() = default;

// Needs a shared owner to exist already, so it cannot be used from the constructor.
std::shared_ptr<Label_layer> Label_layer::self_label_layer_() {
  return std::dynamic_pointer_cast<Label_layer>(shared_from_this());
}

// --- Frames -------------------------------------------------------------------

bool Label_layer::prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
                          const std::shared_ptr<Display_properties>& display) {
  if (!font_check_done_.load()) check_texture_fonts_();
  if (labels_ready_.load() && display) {
    // The exchange claims the single update thread slot, so later frames start no second thread.
    // The stop flag has to be tested first: claiming the slot without starting a thread would
    // leave update_running_ set, and stop_labeling_ would wait for it forever.
    if (!update_stop_.load() && !update_running_.exchange(true)) {
      // The thread is detached, so the captured pointer is what keeps the layer alive until
      // update_labels_ returns.
      std::thread([self = self_label_layer_()] { self->update_labels_(); }).detach();
    }
    Geometry::Point_2D lower_left, upper_right;
    display->query_north_aligned_visible_bounds(lower_left, upper_right);
    const Geometry::Envelope_2D extent(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
    // Any difference restarts the quiet period, so during a continuous pan each frame lands here
    // and the reload waits until the view has rested longer than the delay.
    if (!extent.equals(last_visible_extent_)) {
      // Labels are not placed again while the view moves.
      last_extent_change_ = label_layer_now_seconds();
      last_visible_extent_ = extent;
      label_engine_->cancel_update_labels();
      // The engine places nothing more until a reload: one is owed even if
      // the view comes back to the extent last placed.
      reload_owed_ = true;
    } else if (label_layer_now_seconds() - last_extent_change_ > reload_delay_seconds &&
               display->animation_count() < 1) {
      const Normalized_extent_2D normalized = normalized_view_extent(*display);
      const double scale = display->scale();
      // An owed reload goes ahead without asking the engine, whose answer could be no when the
      // view has returned to where labels were last placed.
      if (reload_owed_ || label_engine_->does_need_to_reload(normalized, scale)) {
        reload_owed_ = false;
        reload_rotation_.store(float(display->rotation()));
        label_engine_->schedule_reload_extent(normalized, scale, display->units_per_pixel(), display->rotation(),
                                              display->wrap_around() ? display->world_width() : -1);
      }
    }
    // The signal keeps its state, so this also reaches an update thread that was started just
    // above and is not waiting yet.
    if (label_engine_->has_pending_events()) update_signal_.set();
    start_animation_thread_if_needed_();
  }
  // The graphics are prepared even while labels are not ready or there is no display.
  return Graphics_layer::prepare(render_properties, dispatch_thread, display);
}

void Label_layer::process_message_(const std::shared_ptr<Message>& message) { Graphics_layer::process_message_(message); }

void Label_layer::bind_to_symbol(const std::shared_ptr<Texture_font_symbol>& symbol,
                                 const std::shared_ptr<Texture_font>& font) {
  Graphics_layer::bind_to_symbol(symbol, font);
  // Cleared after the base class has bound the font, so that the check run by the next frame finds
  // it in place.
  font_check_done_.store(false);
}

void Label_layer::check_texture_fonts_() {
  // Marked done before the work rather than after it: a font bound while the check is running
  // clears the flag again, and the next frame repeats the check instead of missing that font.
  if (font_check_done_.exchange(true)) return;
  const std::shared_ptr<Label_layer> self = self_label_layer_();
  Map_binding_locker binding(self);
  if (!binding.locked()) return;
  const std::shared_ptr<Vector_pipeline>& pipeline = binding.map()->vector_pipeline();
  // Stays true when no texture font class is registered, so such a layer has nothing to wait for.
  bool ready = true;
  {
    Common::Mutex_lock lock(label_classes_mutex_);
    // Every class is asked, so that all missing fonts are requested at once.
    for (const auto& label_class : texture_font_label_classes_) {
      const std::shared_ptr<Text_symbol> text_symbol = class_text_symbol(*label_class);
      if (text_symbol && pipeline && !pipeline->bind_symbol_resources(text_symbol, self)) ready = false;
    }
  }
  // While this is false, prepare skips all label work; a later bind_to_symbol reopens the check
  // that can turn it true.
  labels_ready_.store(ready);
}

// --- Threads --------------------------------------------------------------------

void Label_layer::update_labels_() {
  // Published so that stop_labeling_ can tell whether it is running on this very thread.
  update_thread_id_.store(std::this_thread::get_id());
  try {
    while (!update_stop_.load()) {
      update_signal_.wait();
      // stop_labeling_ raises the signal merely to wake this thread, so the flag is read again
      // before another pass begins.
      if (update_stop_.load()) break;
      label_engine_->update_labels();
    }
  } catch (const std::shared_ptr<Common::Exception>&) {
    // A failed pass ends the thread; the next frame starts another.
  } catch (const std::exception&) {
  }
  // The order matters. Once update_running_ is false a new thread may start and store its own id,
  // which a later reset here would wipe out. The signal comes last because the waiter reads the
  // flag again as soon as it wakes.
  update_thread_id_.store(std::thread::id());
  update_running_.store(false);
  finished_signal_.set();
}

void Label_layer::stop_labeling_() {
  // Both flags are set before the signal, so a woken update thread sees the stop and leaves its
  // loop. The cancel is there for a pass already under way, which does not look at the flag.
  update_stop_.store(true);
  animation_stop_.store(true);
  label_engine_->cancel_update_labels();
  update_signal_.set();
  // The unbinding may complete on one of the threads (its binding locker was
  // the last one): that thread ends once this returns, as both flags stay set.
  const std::thread::id me = std::this_thread::get_id();
  // A thread cannot wait for its own end, so the caller is left out. A finished signal does not
  // say which thread ended and may be left over from an earlier failed pass, so both conditions
  // are evaluated again after each one.
  const auto waiting = [&] {
    return (update_running_.load() && update_thread_id_.load() != me) ||
           (animation_running_.load() && animation_thread_id_.load() != me);
  };
  while (waiting()) finished_signal_.wait();
}

void Label_layer::on_unbind_from_map_() {
  // The threads are stopped while the layer is still bound; the base class unbinds only after they
  // have ended, except for one that is making this call.
  stop_labeling_();
  Graphics_layer::on_unbind_from_map_();
}

// --- Label operations -------------------------------------------------------------

template <class Operation>
void Label_layer::on_label_graphic_(int id, Operation&& operation) {
  // An id that is already gone makes the operation a silent no-op. The graphic can still disappear
  // between this test and the operation, which the handler below allows for.
  if (!has_graphic(id)) return;
  try {
    operation();
  } catch (const std::shared_ptr<Common::Exception>&) {
    // The failure is dropped only if the graphic has vanished meanwhile; with the graphic still
    // there it is a real error and goes to the caller.
    if (has_graphic(id)) throw;
  }
}

// Returns the id of the new graphic, or -1 when the class has no text symbol to draw with.
int Label_layer::add_graphic_label(const std::string& text, const Labeling::Label_class& label_class,
                                   const Labeling::Render_position& position) {
  const std::shared_ptr<Text_symbol> source = class_text_symbol(label_class);
  if (!source) return -1;
  // Cloned because the text, alignment and offset set below belong to one label, while the source
  // symbol stays with the class.
  const auto symbol = std::static_pointer_cast<Text_symbol>(source->clone());
  symbol->set_text(text);
  symbol->set_alignment(position.align_to_map() ? Marker_angle_alignment::map : Marker_angle_alignment::screen);
  symbol->set_angle(0);
  // Turns the offset from pixels into points: with a conversion factor of 72 and 96 pixels per
  // inch, 10 pixels become 7.5 points.
  const double factor = points_per_pixel();
  symbol->set_offset(float(position.offset().x * factor), float(position.offset().y * factor));
  symbol->supports_halo = false;
  const auto graphic = Graphic_2D::create(symbol, std::make_shared<Geometry::Point>(position.feature_anchor()));
  // The label's angle is carried by the graphic, which is why the symbol's own angle was set to
  // zero.
  graphic->rotate(float(position.angle_deg()), Geometry::Point_2D(0, 0));
  return add_graphic(graphic);
}

void Label_layer::set_graphic_label_position(int id, const Geometry::Point_2D& anchor) {
  on_label_graphic_(id, [&] { move_graphic(id, anchor.x, anchor.y); });
}

void Label_layer::set_graphic_label_text(int id, const std::string& text) {
  on_label_graphic_(id, [&] { set_graphic_symbol_text(id, text); });
}

// Takes pixels and converts them just as add_graphic_label does, so both ways of setting an offset
// agree.
void Label_layer::set_graphic_label_offset(int id, const Geometry::Point_2D& offset) {
  const double factor = points_per_pixel();
  on_label_graphic_(id, [&] { set_label_offset_(id, Geometry::Point_2D(offset.x * factor, offset.y * factor)); });
}

void Label_layer::set_graphic_label_angle(int id, double degrees) {
  on_label_graphic_(id, [&] { set_label_angle_(id, degrees); });
}

void Label_layer::set_graphic_label_visibility(int id, bool visible) {
  on_label_graphic_(id, [&] { set_graphic_visibility(id, visible); });
}

void Label_layer::remove_graphic_label(int id) {
  on_label_graphic_(id, [&] { remove_graphic(id); });
}

void Label_layer::before_add_update_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) {
  if (!label_class) return;
  const std::shared_ptr<Text_symbol> text_symbol = class_text_symbol(*label_class);
  // Other symbol types need no font bound beforehand, so they are neither tracked nor allowed to
  // hold the labels back.
  if (!text_symbol || text_symbol->type() != Symbol_type::texture_font_symbol) return;
  label_engine_->cancel_update_labels();
  // Reopens the font check, which otherwise does not run again once done.
  font_check_done_.store(false);
  Common::Mutex_lock lock(label_classes_mutex_);
  texture_font_label_classes_.insert(label_class);
}

// Erasing a class that was never registered, such as one without a texture font, changes nothing.
void Label_layer::before_remove_label_class(const std::shared_ptr<Labeling::Label_class>& label_class) {
  Common::Mutex_lock lock(label_classes_mutex_);
  texture_font_label_classes_.erase(label_class);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
