// Map_renderer::Fader: a linear opacity fade in (towards 1) or out (towards 0)
// over the part of a duration the start opacity leaves. Tile and image drawables
// own one each: a worker may start it while the pulse thread steps it (the mutex
// guards the timer); the opacity is a plain float the drawing thread reads.
#pragma once

#include <cstdint>
#include <memory>

#include "common/mutex.h"
#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Timer;

class Fader {
 public:
  enum Type : std::int32_t { fade_in = 0, fade_out = 1 };

  // Fade in, no time, opacity 0, no timer, until the first reset.
  Fader();
  ~Fader();
  Fader(const Fader&) = delete;
  Fader& operator=(const Fader&) = delete;

  // Prepares a fade from start_alpha (clamped to [0, 1]) over the share of
  // duration (seconds) left to go; the opacity is NaN until start.
  void reset(Type type, float start_alpha, double duration) PELLTIDE_EXCLUDES(m_mutex);
  // Starts the clock at the start opacity, or completes a fade without time at once.
  void start() PELLTIDE_EXCLUDES(m_mutex);
  // Moves the opacity to the elapsed share of the fade; at its end the final
  // opacity stays. Does nothing before start or after the end.
  void step() PELLTIDE_EXCLUDES(m_mutex);

  // The opacity to draw with, 0 to 1.
  float alpha() const { return m_alpha; }

  double m_duration = 0;
  double m_fade_time = 0;
  float m_start_alpha = 0;
  float m_alpha = 0;
  Type m_type = fade_in;
  Common::Mutex m_mutex;
  // Present while a fade runs.
  std::shared_ptr<Timer> m_timer PELLTIDE_GUARDED_BY(m_mutex);

 private:
  float final_alpha_() const { return m_type == fade_in ? 1.0f : 0.0f; }
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
