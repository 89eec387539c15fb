// Map_renderer::Animation: a value eased from a start to an end over a duration,
// optionally after a delay, with its two kinds Basic_animation (a number) and
// Point_animation (a point), the callback interface that gives the values their
// meaning, and tweened_value over the easing curves. Animations are shared
// objects; once added to an Animation_manager only the manager's pulse changes
// them, under the manager's mutex.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"
#include "map_renderer/animation/timer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Animation_manager;

class Animation {
 public:
  // Easing curves by value; 0 is linear_tween, every other value the function
  // of easing.h named like its enumerator.
  enum Curve : std::int32_t {
    linear = 0,
    ease_in_quad = 1,
    ease_out_quad = 2,
    ease_in_out_quad = 3,
    ease_in_cubic = 4,
    ease_out_cubic = 5,
    ease_in_out_cubic = 6,
    ease_in_quart = 7,
    ease_out_quart = 8,
    ease_in_out_quart = 9,
    ease_in_quint = 10,
    ease_out_quint = 11,
    ease_in_out_quint = 12,
    ease_in_sine = 13,
    ease_out_sine = 14,
    ease_in_out_sine = 15,
    ease_in_expo = 16,
    ease_out_expo = 17,
    ease_in_out_expo = 18,
    ease_in_circ = 19,
    ease_out_circ = 20,
    ease_in_out_circ = 21,
  };

  // How Animation_manager::add_animation treats the animations of the same type.
  enum Add_mode : std::int32_t {
    queue = 0,           // runs when those queued before it have ended
    replace = 1,         // the running one is stopped and the queue dropped first
    supersede = 2,       // at the next pulse it ends the running one and takes its place
    replace_queued = 3,  // those waiting behind the running one are dropped first
  };

  // The settings an animator copies into each animation it makes.
  struct Animation_properties {
    float delay = 0;
    float duration = 0.25f;
    Curve curve = ease_out_quad;
    Add_mode add_mode = queue;
  };

  // Fills in an animation's values when it starts, applies each step and learns
  // of its end. Runs on the thread that pulses the manager, with the manager's
  // mutex held: it must not call back into the same manager. An implementation
  // hands shared_from_this() to the animations it makes, so that queued
  // animations keep it alive.
  class Animation_callback : public std::enable_shared_from_this<Animation_callback> {
   public:
    virtual void animation_step(Animation* animation) = 0;
    virtual void animation_will_start(Animation* animation) = 0;
    virtual void animation_did_end(Animation* animation) = 0;
    virtual ~Animation_callback() = default;
  };

  Animation() = default;
  Animation(const Animation&) = delete;
  Animation& operator=(const Animation&) = delete;
  virtual ~Animation();

  // Each stores its value and returns this animation, for chaining.
  virtual Animation& set_duration(float seconds);
  virtual Animation& set_delay(float seconds);
  virtual Animation& set_curve(Curve curve);
  virtual Animation& set_add_mode(Add_mode mode);
  // Copies the four properties.
  void set_properties(const Animation_properties& properties);

  // Computes the value at elapsed run time e (seconds): the eased value, or the
  // end value once e is past the duration.
  virtual void process_step_(double elapsed) = 0;

  // Run clock, made when the run phase starts; delay clock, made at the first
  // pulse of a delayed animation.
  std::unique_ptr<Timer> m_timer;
  std::unique_ptr<Timer> m_delay_timer;
  Add_mode m_add_mode = queue;
  float m_duration = 0.25f;
  // Not greater than 0: no delay.
  float m_delay = 0;
  Curve m_curve = ease_out_quad;
  // Chosen by the owner; the manager queues by it.
  std::int32_t m_type = 0;
  bool m_started = false;
  bool m_finished = false;
  std::shared_ptr<Animation_callback> m_callback;
  // The animation of the same type this one superseded (add mode supersede).
  std::shared_ptr<Animation> m_previous;
  // Empty, or (x, y): the display point in pixels a zoom or rotation turns about.
  std::vector<double> m_anchor;

 private:
  friend class Animation_manager;

  // One pulse of the first animation of a queue: the delay phase, the start,
  // a step and, past the duration, the end (reported after the last step).
  void pulse_();
};

// A number eased from m_from to m_to. All values are NaN at construction.
class Basic_animation : public Animation {
 public:
  void process_step_(double elapsed) override;

  double m_from;
  double m_to;
  // The latest step's value, and the one before it (m_from after the first step).
  double m_value;
  double m_last_value;
  // An operand the callback interprets (a zoom factor, a rotation step).
  double m_parameter;

  Basic_animation();
};

// A point eased coordinate by coordinate with one curve. All NaN at construction.
class Point_animation : public Animation {
 public:
  void process_step_(double elapsed) override;

  Geometry::Point_2D m_from;
  Geometry::Point_2D m_to;
  Geometry::Point_2D m_value;
  Geometry::Point_2D m_last_value;

  Point_animation();
};

// The eased value at elapsed time t of a change from b by c over the duration d
// along curve; NaN for a value outside 0 to 21.
double tweened_value(Animation::Curve curve, double t, double b, double c, double d);

// Properties without a delay: those of the animators' short forms.
inline Animation::Animation_properties undelayed_properties(float duration, Animation::Curve curve,
                                                            Animation::Add_mode add_mode) {
  return {0, duration, curve, add_mode};
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
