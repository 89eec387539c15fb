// The animation properties of the map surface's animated view changes: the
// fixed durations and easing curves of pans, zooms and rotations, and the
// duration of a zoom to a scale or resolution, which grows as the change
// shrinks. Pure functions; any thread.
#pragma once

#include "map_renderer/animation/animation.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Seconds of an animated pan, zoom by a factor or rotation.
constexpr float map_view_animation_seconds = 0.75f;
/// Seconds of an animated move of the map anchor.
constexpr float map_anchor_animation_seconds = 1.0f;

/// Delay 0, the duration and curve given, and add mode replace (a new
/// animation stops the running ones of its kind).
inline Map_renderer::Animation::Animation_properties map_view_animation(float seconds,
                                                                        Map_renderer::Animation::Curve curve) {
  return {0.0f, seconds, curve, Map_renderer::Animation::replace};
}

/// The properties of an animated zoom from the current to the requested
/// scale or resolution: 1 + (smaller ÷ larger) seconds, so a small change
/// takes close to 2 s and a large one close to 1 s; quadratic ease in and
/// out. Values whose ratio is not a number in 0 … 1 (zero, negative or NaN
/// values) take 1 s.
inline Map_renderer::Animation::Animation_properties map_zoom_animation(double current, double requested) {
  double ratio = current > requested ? requested / current : current / requested;
  if (!(ratio >= 0.0 && ratio <= 1.0)) ratio = 0.0;
  return map_view_animation(static_cast<float>(1.0 + ratio), Map_renderer::Animation::ease_in_out_quad);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
