// Angle_deg: an angle in degrees kept in (−180, 180], the fold into that range
// that the map's rotation setters and the view's matrices share, and the short
// way to a target angle that the animators turn along.
// Plain values and pure functions; any thread.
#pragma once

#include <cmath>

namespace Kaldo_pelltide {
namespace Map_renderer {

// a folded into (−180, 180] by whole turns, except that odd multiples of 180
// above 180 (540, 900, …) come out as −180. NaN and infinities stay as they are
// or become NaN.
inline double fold_angle_deg(double a) {
  if (a > 180) return a - std::floor((a + 180) / 360) * 360;
  if (a <= -180) return a + std::floor((a - 180) / -360) * 360;
  return a;
}

// target brought onto the short way from current: folded into [0, 360), then
// moved by a whole turn when it lies more than 180 degrees from current. So
// from 350 to 10 is 370, from 0 to −90 is −90.
inline double short_way_angle_deg(double target, double current) {
  double t = fold_angle_deg(target);
  if (t < 0) t += 360;
  if (t - current > 180) {
    t -= 360;
  } else if (t - current < -180) {
    t += 360;
  }
  return t;
}

class Angle_deg {
 public:
  Angle_deg() = default;
  explicit Angle_deg(double degrees) { set_angle(degrees); }

  // Stores degrees folded by fold_angle_deg.
  void set_angle(double degrees) { degrees_ = fold_angle_deg(degrees); }
  double degrees() const { return degrees_; }

 private:
  double degrees_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
