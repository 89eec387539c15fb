#include "map_renderer/animation/animation.h"

#include <cmath>
#include <limits>

#include "map_renderer/animation/easing.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

using Easing_function = double (*)(double, double, double, double);

// Indexed by the Curve value.
constexpr Easing_function easing_functions[] = {
    linear_tween,      ease_in_quad,      ease_out_quad,    ease_in_out_quad, ease_in_cubic,    ease_out_cubic,
    ease_in_out_cubic, ease_in_quart,     ease_out_quart,   ease_in_out_quart, ease_in_quint,   ease_out_quint,
    ease_in_out_quint, ease_in_sine,      ease_out_sine,    ease_in_out_sine, ease_in_expo,     ease_out_expo,
    ease_in_out_expo,  ease_in_circ,      ease_out_circ,    ease_in_out_circ,
};
constexpr int curve_count = static_cast<int>(sizeof easing_functions / sizeof easing_functions[0]);

// The value of one coordinate at elapsed time e. Past the duration it is the
// end value exactly. An animation without duration is at its end from the
// start: easing over d = 0 divides 0 by 0, and a NaN step would reach whatever
// the callback animates (the map's view) before the end value comes.
double step_value(const Animation& a, double e, double from, double to) {
  if (e > a.m_duration || a.m_duration == 0) return to;
  return tweened_value(a.m_curve, e, from, to - from, a.m_duration);
}

}  // namespace

double tweened_value(Animation::Curve curve, double t, double b, double c, double d) {
  const int index = static_cast<int>(curve);
  if (index < 0 || index >= curve_count) return nan_value;
  return easing_functions[index](t, b, c, d);
}

Animation::~Animation() = default;

Animation& Animation::set_duration(float seconds) {
  m_duration = seconds;
  return *this;
}

Animation& Animation::set_delay(float seconds) {
  m_delay = seconds;
  return *this;
}

Animation& Animation::set_curve(Curve curve) {
  m_curve = curve;
  return *this;
}

Animation& Animation::set_add_mode(Add_mode mode) {
  m_add_mode = mode;
  return *this;
}

void Animation::set_properties(const Animation_properties& properties) {
  set_delay(properties.delay);
  set_duration(properties.duration);
  set_curve(properties.curve);
  set_add_mode(properties.add_mode);
}

void Animation::pulse_() {
  if (m_finished) return;
  if (!m_started) {
    if (m_delay > 0) {
      // The first pulse of a delayed animation only starts the delay clock.
      if (!m_delay_timer) {
        m_delay_timer = std::make_unique<Timer>();
        return;
      }
      if (static_cast<double>(m_delay) > m_delay_timer->elapsed()) return;
    }
    m_timer = std::make_unique<Timer>();
    if (m_callback) m_callback->animation_will_start(this);
    m_started = true;
  }
  const double elapsed = m_timer->elapsed();
  process_step_(elapsed);
  if (m_callback) m_callback->animation_step(this);
  if (elapsed > m_duration && !m_finished) {
    m_finished = true;
    if (m_callback) m_callback->animation_did_end(this);
  }
}

Basic_animation::Basic_animation()
    : m_from(nan_value), m_to(nan_value), m_value(nan_value), m_last_value(nan_value), m_parameter(nan_value) {}

void Basic_animation::process_step_(double elapsed) {
  m_last_value = std::isnan(m_last_value) ? m_from : m_value;
  m_value = step_value(*this, elapsed, m_from, m_to);
}

Point_animation::Point_animation()
    : m_from(nan_value, nan_value),
      m_to(nan_value, nan_value),
      m_value(nan_value, nan_value),
      m_last_value(nan_value, nan_value) {}

void Point_animation::process_step_(double elapsed) {
  m_last_value = std::isnan(m_last_value.x) ? m_from : m_value;
  m_value.x = step_value(*this, elapsed, m_from.x, m_to.x);
  m_value.y = step_value(*this, elapsed, m_from.y, m_to.y);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
