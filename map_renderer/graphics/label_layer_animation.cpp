// Label_layer: the label animation. Pending fades, moves and turns are kept
// as attributes on each label graphic ("f"; "mf", "ox", "oy", "nx", "ny";
// "rf", "oa", "na") and advanced one step per tick of the animation thread.
#include <sched.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "common/exception.h"
#include "common/mutex.h"
#include "map_renderer/animation/animation.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/values/variant.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Both step counters start at 1, because the step takes 0 to mean that no move or turn is pending.
const std::string k_fade = "f";
const std::string k_move_step = "mf";
const std::string k_old_x = "ox";
const std::string k_old_y = "oy";
const std::string k_new_x = "nx";
const std::string k_new_y = "ny";
const std::string k_turn_step = "rf";
const std::string k_old_angle = "oa";
const std::string k_new_angle = "na";

// Must name each attribute that set_label_offset_ writes, so that a finished move leaves nothing
// behind on the graphic.
const std::set<std::string>& move_attributes() {
  static const std::set<std::string> names{k_move_step, k_new_x, k_new_y, k_old_x, k_old_y};
  return names;
}
const std::set<std::string>& rotation_attributes() {
  static const std::set<std::string> names{k_turn_step, k_old_angle, k_new_angle};
  return names;
}

// Smallest changes that start an animation; the angle's is single precision.
constexpr double k_offset_threshold = 0.001;
constexpr float k_angle_threshold = 0.01f;
// Steps of a move: each advances its fraction by a quarter.
constexpr double k_move_fraction_per_step = 0.25;

double now_seconds() {
  timeval now{};
  gettimeofday(&now, nullptr);
  return double(now.tv_sec) + double(now.tv_usec) * 1e-6;
}

double folded(double degrees) { return Angle_deg(degrees).degrees(); }
// Adds one turn at most, so callers fold the angle first: -90 becomes 270, while 90 stays 90.
double norm360(double degrees) { return degrees >= 0 ? degrees : degrees + 360; }
// t is the elapsed fraction, b the start value and c the change, not the end value; callers
// therefore pass differences such as nx - ox.
double eased(double t, double b, double c) { return tweened_value(Animation::ease_in_out_cubic, t, b, c, 1); }

void drop_attributes(Graphic& graphic, const std::set<std::string>& names) {
  for (const auto& name : names) graphic.remove_attribute(name);
}

}  // namespace

// --- Animated operations ---------------------------------------------------------

int Label_layer::add_graphic(const std::shared_ptr<Graphic>& graphic) {
  // Alpha and fade word go on before the layer holds the graphic, so it can't appear opaque for a
  // frame. At 8 per step, alpha goes from 0 to 255 in 32 steps, about 640 ms.
  if (graphic) {
    graphic->set_alpha(0);
    graphic->set_attribute(k_fade, Variant(fade_in_word));
  }
  const int id = Graphics_layer::add_graphic(graphic);
  if (id != -1) add_animated_(id);
  return id;
}

void Label_layer::remove_graphic(int id) {
  // An unknown id throws here, before it can reach the animated set. The fade starts from the
  // current alpha: from 80 it takes 10 steps.
  set_attribute(id, k_fade, Variant(fade_out_and_remove_word), symbology_unchanged);
  add_animated_(id);
}

bool Label_layer::is_graphic_visible(int id) const {
  Common::Mutex_lock lock(mutex_);
  // The visible bit outlives the fade, since the step clears only the running bit at the end.
  // During a fade it already gives the target state.
  return (get_graphic_by_id_(id)->get_attribute(k_fade).value_as_number<unsigned>() & fade_visible) != 0;
}

void Label_layer::set_graphic_visibility(int id, bool visible) {
  // Compares with the target state, so repeating a request in mid-fade doesn't restart it. Showing
  // a graphic that is fading out for removal replaces its whole word, which also cancels the
  // removal.
  if (is_graphic_visible(id) == visible) return;
  set_attribute(id, k_fade, Variant(visible ? fade_in_word : fade_out_word), symbology_unchanged);
  add_animated_(id);
}

void Label_layer::set_label_offset_(int id, const Geometry::Point_2D& offset) {
  // The offset as it stands now, perhaps in mid-move, becomes the start of the new move, so a
  // label sent elsewhere continues from where it is drawn.
  const Geometry::Point_2D current = get_graphic_symbol_offset(id);
  if (std::fabs(current.x - offset.x) <= k_offset_threshold && std::fabs(current.y - offset.y) <= k_offset_threshold)
    return;
  set_attributes(id,
                 {{k_move_step, Variant(1)},
                  {k_new_x, Variant(offset.x)},
                  {k_new_y, Variant(offset.y)},
                  {k_old_x, Variant(current.x)},
                  {k_old_y, Variant(current.y)}},
                 symbology_unchanged, false);
  add_animated_(id);
}

void Label_layer::set_label_angle_(int id, double degrees) {
  const float current = get_graphic_rotation(id);
  if (std::fabs(degrees - current) <= k_angle_threshold) return;
  set_attributes(id, {{k_turn_step, Variant(1)}, {k_new_angle, Variant(degrees)}, {k_old_angle, Variant(double(current))}},
                 symbology_unchanged, false);
  add_animated_(id);
}

void Label_layer::add_animated_(int id) {
  // Callers write the attributes first and add the id afterwards. In the other order, a step in
  // between would find nothing to do and erase the id, and the change would never be animated.
  Common::Mutex_lock lock(animation_mutex_);
  animated_graphics_.insert(id);
  // A frame may have looked for animations between the graphic's change and
  // this: the next one starts the thread.
  if (!animation_running_.load()) set_changed_();
}

std::size_t Label_layer::animated_graphics_count_() const {
  Common::Mutex_lock lock(animation_mutex_);
  return animated_graphics_.size();
}

void Label_layer::erase_animated_(int id) {
  Common::Mutex_lock lock(animation_mutex_);
  animated_graphics_.erase(id);
}

std::vector<int> Label_layer::animated_graphic_ids_() const {
  Common::Mutex_lock lock(animation_mutex_);
  return std::vector<int>(animated_graphics_.begin(), animated_graphics_.end());
}

// --- The step ---------------------------------------------------------------------

bool Label_layer::step_graphic_(Graphic_2D& graphic, int id, std::vector<int>& removals) {
  // Each done flag starts true, so a kind of animation that isn't pending doesn't keep the graphic
  // in the set.
  bool move_done = true;
  const int move_step = graphic.get_attribute(k_move_step).value_as_number<int>();
  if (move_step != 0) {
    // Counters 1 to 4 give fractions 0.25, 0.5, 0.75 and 1; the fourth step lands on the new
    // offset and ends the move.
    const double u = k_move_fraction_per_step * move_step;
    move_done = u >= 1;
    const double t = std::min(u, 1.0);
    const double ox = graphic.get_attribute(k_old_x).value_as_number<double>();
    const double oy = graphic.get_attribute(k_old_y).value_as_number<double>();
    const double nx = graphic.get_attribute(k_new_x).value_as_number<double>();
    const double ny = graphic.get_attribute(k_new_y).value_as_number<double>();
    const Geometry::Point_2D offset(eased(t, ox, nx - ox), eased(t, oy, ny - oy));
    if (move_done) {
      drop_attributes(graphic, move_attributes());
    } else {
      graphic.set_attribute(k_move_step, Variant(move_step + 1));
    }
    graphic.set_symbol_offset(offset);
  }

  bool turn_done = true;
  const int turn_step = graphic.get_attribute(k_turn_step).value_as_number<int>();
  if (turn_step != 0) {
    // The fraction is the counter itself: a turn ends in its first step.
    const double u = turn_step;
    turn_done = u >= 1;
    const double t = std::min(u, 1.0);
    const double old_angle = folded(graphic.get_attribute(k_old_angle).value_as_number<double>());
    const double new_angle = folded(graphic.get_attribute(k_new_angle).value_as_number<double>());
    const double diff = folded(old_angle - new_angle);
    double angle;
    // Both directions are equally long for a half turn, so its sign has to be chosen separately.
    if (std::fabs(norm360(diff) - 180) < k_angle_threshold) {
      // A half turn goes the way that keeps the text upright on the screen
      // (against the map rotation of the last reload).
      double screen = folded(90 - double(reload_rotation_.load()));
      screen = folded(screen + old_angle);
      screen = folded(screen - 90);
      const int half = std::abs(int(norm360(diff)));
      const double delta = norm360(screen) < 180 ? -half : half;
      angle = folded(old_angle + eased(t, 0, delta));
    } else {
      angle = folded(old_angle + eased(t, 0, 1) * folded(new_angle - old_angle));
    }
    if (turn_done) {
      drop_attributes(graphic, rotation_attributes());
    } else {
      graphic.set_attribute(k_turn_step, Variant(turn_step + 1));
    }
    graphic.rotate(float(norm360(angle)), Geometry::Point_2D(0, 0));
  }

  bool fade_done = true;
  const unsigned word = graphic.get_attribute(k_fade).value_as_number<unsigned>();
  if ((word & fade_running) != 0) {
    const bool fading_out = (word & fade_visible) == 0;
    const int step = int(word & fade_step_mask);
    // Clamping makes the alpha hit 0 or 255 exactly, which the end test below relies on: 250 + 8
    // becomes 255, not 258.
    const int alpha = std::clamp(int(graphic.alpha()) + (fading_out ? -step : step), 0, 255);
    graphic.set_alpha(static_cast<unsigned char>(alpha));
    fade_done = fading_out ? alpha == 0 : alpha == 255;
    if (fade_done) {
      graphic.set_attribute(k_fade, Variant(word & ~fade_running));
      // Only noted here, because the caller still holds mutex_ and is going through its graphics;
      // it removes them after releasing the lock.
      if ((word & fade_remove) != 0) removals.push_back(id);
    }
  }
  return !(move_done && turn_done && fade_done);
}

bool Label_layer::step_label_animation_() {
  // Works on a copy, so the animation mutex is free again before mutex_ is taken; holding it
  // across would reverse the lock order.
  std::vector<int> ids = animated_graphic_ids_();
  if (ids.empty()) return false;
  std::vector<int> removals;
  {
    Common::Mutex_lock lock(mutex_);
    for (const int id : ids) {
      const std::shared_ptr<Graphic_2D> graphic = try_get_graphic_by_id_(id);
      bool running = false;
      if (graphic) {
        try {
          running = step_graphic_(*graphic, id, removals);
        } catch (const std::shared_ptr<Common::Exception>&) {
          // This graphic's animation is abandoned; its attributes stay.
        } catch (const std::exception&) {
        }
      }
      // Also drops ids whose graphic is gone. This happens while mutex_ is still held, since a
      // later erase could discard an id that a new change had just added again.
      if (!running) erase_animated_(id);
    }
  }
  // Removed at once, without a fade. A graphic removed by another thread
  // meanwhile is left out and the rest removed again.
  while (!removals.empty()) {
    try {
      Graphics_layer::remove_graphics(removals);
      break;
    } catch (const std::shared_ptr<Common::Exception>&) {
      removals.erase(std::remove_if(removals.begin(), removals.end(), [this](int id) { return !has_graphic(id); }),
                     removals.end());
    }
  }
  set_changed_();
  return true;
}

void Label_layer::animate_labels_() {
  animation_thread_id_.store(std::this_thread::get_id());
  try {
    while (!animation_stop_.load()) {
      const double start = now_seconds();
      if (!step_label_animation_()) break;
      // Subtracts the time the step took: after a step of 7 ms the thread sleeps 13 ms, and after
      // one of 20 ms or more it only yields.
      const int wait = animation_period_ms - int((now_seconds() - start) * 1000);
      if (wait > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
      } else {
        sched_yield();
      }
    }
  } catch (const std::shared_ptr<Common::Exception>&) {
    // Nothing may leave a detached thread; the next frame starts another.
  } catch (const std::exception&) {
  }
  // The id is cleared before the running flag, because a new thread may start as soon as the flag
  // drops and its id must not be wiped. The signal comes last, so a waiter it wakes already finds
  // the flag false.
  animation_thread_id_.store(std::thread::id());
  animation_running_.store(false);
  finished_signal_.set();
  // A graphic that joined just before the flag was cleared needs a frame to
  // start the next thread.
  Common::Mutex_lock lock(animation_mutex_);
  if (!animated_graphics_.empty()) set_changed_();
}

void Label_layer::start_animation_thread_if_needed_() {
  bool empty;
  {
    Common::Mutex_lock lock(animation_mutex_);
    empty = animated_graphics_.empty();
  }
  // The exchange stands last so that the flag is claimed only when a thread really follows; it
  // also lets just one of several callers start it.
  if (empty || animation_stop_.load() || animation_running_.exchange(true)) return;
  // The captured shared pointer keeps the layer alive for as long as the detached thread runs.
  std::thread([self = self_label_layer_()] { self->animate_labels_(); }).detach();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
