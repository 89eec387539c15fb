/*
 * Moves an alpha linearly to fully opaque or transparent. reset() sets up the fade, start() begins
 * its clock and step() updates the alpha until the time is up. m_mutex is taken only around access
 * to the timer pointer.
 */
#include "map_renderer/animation/fader.h"

#include <algorithm>
#include <limits>

#include "map_renderer/animation/timer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// NaN becomes 0, as std::max keeps its first argument.
float clamp_unit(float a) { return std::min(1.0f, std::max(0.0f, a)); }

}  // namespace

Fader::Fader() = default;

Fader::~Fader() = default;

void Fader::reset(Type type, float start_alpha, double duration) {
  const float alpha = clamp_unit(start_alpha);
  // Only the remaining share of the duration is used: fading in from 0.25 over 2 s takes 1.5 s.
  m_fade_time = type == fade_in ? (1.0 - alpha) * duration : alpha * duration;
  m_duration = duration;
  m_alpha = std::numeric_limits<float>::quiet_NaN();
  m_start_alpha = alpha;
  m_type = type;
  Common::Mutex_lock lock(m_mutex);
  m_timer.reset();
}

void Fader::start() {
  if (m_fade_time > 0) {
    auto timer = std::make_shared<Timer>();
    {
      Common::Mutex_lock lock(m_mutex);
      m_timer = std::move(timer);
    }
    m_alpha = m_start_alpha;
  } else {
    m_alpha = final_alpha_();
  }
}

void Fader::step() {
  std::shared_ptr<Timer> timer;
  {
    Common::Mutex_lock lock(m_mutex);
    // The copy keeps the timer alive if reset() drops it meanwhile.
    timer = m_timer;
  }
  if (!timer) return;
  const double elapsed = timer->elapsed();
  if (elapsed >= m_fade_time) {
    // A fade out ends transparent, a fade in opaque.
    m_alpha = final_alpha_();
    Common::Mutex_lock lock(m_mutex);
    m_timer.reset();
    return;
  }
  const double a = m_start_alpha;
  // In that 1.5 s fade in, 0.75 s gives 0.25 + 0.75 * 0.5 = 0.625.
  const double alpha = m_type == fade_in ? a + (1 - a) * elapsed / m_fade_time : a - elapsed * a / m_fade_time;
  m_alpha = clamp_unit(static_cast<float>(alpha));
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
