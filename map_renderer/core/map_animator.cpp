/*
 * Turns pan, zoom and rotation requests into animations and applies their steps to one map. A
 * request stores what is known when it is made and goes through add_ to the manager; start values
 * read from the map's view are filled in by animation_will_start when the animation begins.
 * animation_step then moves the map by the change since the last step or sets it to the current
 * value. animation_will_start and animation_did_end also raise and lower the map's count of
 * running animations. The map is held weakly, so the callbacks do nothing once it is gone.
 */
#include "map_renderer/core/map_animator.h"

#include <cmath>
#include <limits>

#include "map_renderer/animation/animation_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Properties = Animation::Animation_properties;

// The defaults of the short forms.
constexpr float zoom_duration = 0.25f;
constexpr float pan_duration = 0.5f;
constexpr Animation::Curve zoom_curve = Animation::ease_out_quad;
constexpr Animation::Curve pan_curve = Animation::ease_out_sine;

// The map's angle in [0, 360).
double current_angle(const Map& map) {
  // The map may hold a negative angle; -90 becomes 270 here.
  const double c = map.rotation();
  return c < 0 ? c + 360 : c;
}

// add_scalar_ fills m_anchor only when it is given a point, so two entries mean "about this screen
// point" and anything else means "no point given".
bool has_anchor(const Animation& a) { return a.m_anchor.size() == 2; }

}  // namespace

// Private_key cannot be named outside the class, so animators are made here, under a shared_ptr.
// add_ depends on that, since it calls shared_from_this().
std::shared_ptr<Map_animator> Map_animator::create(const std::shared_ptr<Map>& map) {
  return std::make_shared<Map_animator>(Private_key{}, map);
}

Map_animator::Map_animator(Private_key, const std::shared_ptr<Map>& map)
    : m_animation_manager(std::make_shared<Animation_manager>()), m_map(map) {}

Map_animator::~Map_animator() = default;

// The type, callback and properties must all be in place before add_animation, because from then
// on a pulse on another thread may start the animation.
void Map_animator::add_(const std::shared_ptr<Animation>& animation, Type type, const Properties& properties) {
  animation->m_type = type;
  animation->m_callback = shared_from_this();
  animation->set_properties(properties);
  m_animation_manager->add_animation(animation);
}

// parameter is a relative amount and to an absolute target; callers pass NaN for the one they do
// not have. The anchor's two values are copied, so the caller's array need not outlive the call.
void Map_animator::add_scalar_(Type type, double parameter, double to, const float* anchor,
                               const Properties& properties) {
  auto a = std::make_shared<Basic_animation>();
  a->m_parameter = parameter;
  a->m_to = to;
  if (anchor != nullptr) a->m_anchor = {anchor[0], anchor[1]};
  add_(a, type, properties);
}

// More units per pixel means further out. With limits 1 and 100, a target of 250 becomes 100 and
// one of 0.5 becomes 1. A NaN fails both comparisons and stays as it is.
void Map_animator::clamp_units_(const Map& map, double& units) {
  const double maximum = map.maximum_units_per_pixel();
  const double minimum = map.minimum_units_per_pixel();
  if (maximum > 0 && units > maximum) {
    units = maximum;
  } else if (minimum > 0 && minimum > units) {
    units = minimum;
  }
}

// --- Requests ----------------------------------------------------------------------

void Map_animator::zoom(float factor) { zoom(factor, zoom_duration, zoom_curve); }
// Each family chains the same way: the short form supplies duration and curve, this form adds the
// mode, and the properties form queues the animation.
void Map_animator::zoom(float factor, float duration, Animation::Curve curve) {
  zoom(factor, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::zoom(float factor, const Properties& p) {
  // The target stays NaN until animation_will_start, because the resolution the factor applies to
  // may still change while the request waits.
  add_scalar_(zoom_type, factor, std::numeric_limits<double>::quiet_NaN(), nullptr, p);
}
void Map_animator::zoom(float factor, float x, float y) { zoom(factor, x, y, zoom_duration, zoom_curve); }
void Map_animator::zoom(float factor, float x, float y, float duration, Animation::Curve curve) {
  // A pinch: each zoom about a point supersedes the one before and compounds on its target.
  zoom(factor, x, y, undelayed_properties(duration, curve, Animation::supersede));
}
void Map_animator::zoom(float factor, float x, float y, const Properties& p) {
  const float anchor[2] = {x, y};
  add_scalar_(zoom_type, factor, std::numeric_limits<double>::quiet_NaN(), anchor, p);
}

void Map_animator::zoom_to(double units) { zoom_to(units, zoom_duration, zoom_curve); }
void Map_animator::zoom_to(double units, float duration, Animation::Curve curve) {
  zoom_to(units, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::zoom_to(double units, const Properties& p) {
  add_scalar_(zoom_to_type, std::numeric_limits<double>::quiet_NaN(), units, nullptr, p);
}
void Map_animator::zoom_to(double units, const Geometry::Point_2D& center) {
  zoom_to(units, center, zoom_duration, zoom_curve);
}
void Map_animator::zoom_to(double units, const Geometry::Point_2D& center, float duration, Animation::Curve curve) {
  zoom_to(units, center, undelayed_properties(duration, curve, Animation::replace));
}
// Both animations get the same properties, so in the short form the pan also runs for
// zoom_duration and not for pan_duration.
void Map_animator::zoom_to(double units, const Geometry::Point_2D& center, const Properties& p) {
  pan_to(center, p);
  zoom_to(units, p);
}

void Map_animator::zoom_to_scale(double scale) { zoom_to_scale(scale, zoom_duration, zoom_curve); }
void Map_animator::zoom_to_scale(double scale, float duration, Animation::Curve curve) {
  zoom_to_scale(scale, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::zoom_to_scale(double scale, const Properties& p) {
  add_scalar_(zoom_to_scale_type, std::numeric_limits<double>::quiet_NaN(), scale, nullptr, p);
}
void Map_animator::zoom_to_scale(double scale, const Geometry::Point_2D& center) {
  zoom_to_scale(scale, center, zoom_duration, zoom_curve);
}
void Map_animator::zoom_to_scale(double scale, const Geometry::Point_2D& center, float duration,
                                 Animation::Curve curve) {
  zoom_to_scale(scale, center, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::zoom_to_scale(double scale, const Geometry::Point_2D& center, const Properties& p) {
  pan_to(center, p);
  zoom_to_scale(scale, p);
}

void Map_animator::pan(float dx, float dy) { pan(dx, dy, pan_duration, pan_curve); }
void Map_animator::pan(float dx, float dy, float duration, Animation::Curve curve) {
  pan(dx, dy, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::pan(float dx, float dy, const Properties& p) {
  auto a = std::make_shared<Point_animation>();
  // The animation runs over the offset itself, from nothing to (dx, dy), so it needs no start
  // value from the map and animation_will_start has no case for it.
  a->m_from = Geometry::Point_2D(0, 0);
  a->m_to = Geometry::Point_2D(dx, dy);
  add_(a, pan_type, p);
}

void Map_animator::pan_to(const Geometry::Point_2D& point) { pan_to(point, pan_duration, pan_curve); }
void Map_animator::pan_to(const Geometry::Point_2D& point, float duration, Animation::Curve curve) {
  pan_to(point, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::pan_to(const Geometry::Point_2D& point, const Properties& p) {
  auto a = std::make_shared<Point_animation>();
  // m_from is left open here; animation_will_start sets it to the map's centre at that moment.
  a->m_to = point;
  add_(a, pan_to_type, p);
}

void Map_animator::rotate(float degrees) { rotate(degrees, zoom_duration, zoom_curve); }
void Map_animator::rotate(float degrees, float duration, Animation::Curve curve) {
  rotate(degrees, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::rotate(float degrees, const Properties& p) {
  add_scalar_(rotate_type, degrees, std::numeric_limits<double>::quiet_NaN(), nullptr, p);
}
void Map_animator::rotate(float degrees, float x, float y) { rotate(degrees, x, y, zoom_duration, zoom_curve); }
void Map_animator::rotate(float degrees, float x, float y, float duration, Animation::Curve curve) {
  rotate(degrees, x, y, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::rotate(float degrees, float x, float y, const Properties& p) {
  const float anchor[2] = {x, y};
  add_scalar_(rotate_type, degrees, std::numeric_limits<double>::quiet_NaN(), anchor, p);
}

void Map_animator::rotate_to(float degrees) { rotate_to(degrees, zoom_duration, zoom_curve); }
void Map_animator::rotate_to(float degrees, float duration, Animation::Curve curve) {
  rotate_to(degrees, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::rotate_to(float degrees, const Properties& p) { add_rotate_to_(degrees, nullptr, p); }
void Map_animator::rotate_to(float degrees, float x, float y) {
  rotate_to(degrees, x, y, zoom_duration, zoom_curve);
}
void Map_animator::rotate_to(float degrees, float x, float y, float duration, Animation::Curve curve) {
  rotate_to(degrees, x, y, undelayed_properties(duration, curve, Animation::replace));
}
void Map_animator::rotate_to(float degrees, float x, float y, const Properties& p) {
  const float anchor[2] = {x, y};
  add_rotate_to_(degrees, anchor, p);
}

// Unlike rotate, this needs the map at request time, to choose the direction. The target may lie
// outside [0, 360): from 350 to 10 the short way ends at 370, and the map folds the angle when a
// step is applied.
void Map_animator::add_rotate_to_(float degrees, const float* anchor, const Properties& p) {
  const std::shared_ptr<Map> map = m_map.lock();
  if (!map) return;
  // The target on the short way from the current angle: never more than 180 degrees.
  const double to = short_way_angle_deg(degrees, current_angle(*map));
  add_scalar_(rotate_to_type, std::numeric_limits<double>::quiet_NaN(), to, anchor, p);
}

// --- Callbacks ---------------------------------------------------------------------

void Map_animator::animation_will_start(Animation* animation) {
  const std::shared_ptr<Map> map = m_map.lock();
  if (!map) return;
  switch (animation->m_type) {
    case zoom_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      const double current = map->units_per_pixel();
      double base = current;
      // A zoom that superseded another compounds on that one's target.
      if (auto* previous = dynamic_cast<Basic_animation*>(a.m_previous.get())) {
        // Map at 100, zoom by 2: the target is 50. If a second zoom by 2 supersedes it at 80, the
        // base is 50 and the new target 25, not 40. A superseded zoom that never started still has
        // a NaN target, and then the current resolution counts.
        if (!std::isnan(previous->m_to)) base = previous->m_to;
      }
      a.m_from = current;
      a.m_to = base / a.m_parameter;
      // Clamped after the division, so that the curve ends at a resolution the limits allow.
      clamp_units_(*map, a.m_to);
      break;
    }
    case zoom_to_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      a.m_from = map->units_per_pixel();
      clamp_units_(*map, a.m_to);
      break;
    }
    case zoom_to_scale_type:
      static_cast<Basic_animation&>(*animation).m_from = map->get_scale();
      break;
    case pan_to_type: {
      auto& a = static_cast<Point_animation&>(*animation);
      map->query_map_anchor(a.m_from.x, a.m_from.y);
      break;
    }
    case rotate_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      a.m_from = current_angle(*map);
      // Not folded, so that the value runs evenly through the full turn: 350 plus 20 goes to 370
      // and does not fall back to 10.
      a.m_to = a.m_from + a.m_parameter;
      break;
    }
    case rotate_to_type:
      static_cast<Basic_animation&>(*animation).m_from = current_angle(*map);
      break;
    default:
      break;
  }
  // Raises a count in the map, which animation_did_end lowers again; the two calls must stay
  // paired.
  map->set_animating(true);
}

// zoom_type and pan_type apply only the change since the last step, so other navigation during the
// animation is kept. The remaining types set an absolute value and overwrite it.
void Map_animator::animation_step(Animation* animation) {
  const std::shared_ptr<Map> map = m_map.lock();
  if (!map) return;
  switch (animation->m_type) {
    case zoom_type: {
      const auto& a = static_cast<const Basic_animation&>(*animation);
      // Map::zoom divides the resolution by the factor, hence last over current: going from 100 to
      // 80 gives 1.25, and 100 / 1.25 is 80.
      const float factor = static_cast<float>(a.m_last_value / a.m_value);
      if (has_anchor(a)) {
        map->zoom(factor, static_cast<float>(a.m_anchor[0]), static_cast<float>(a.m_anchor[1]));
      } else {
        map->zoom(factor);
      }
      break;
    }
    case zoom_to_type:
      map->set_units_per_pixel(static_cast<const Basic_animation&>(*animation).m_value);
      break;
    case zoom_to_scale_type:
      map->set_scale(static_cast<const Basic_animation&>(*animation).m_value);
      break;
    case pan_type: {
      const auto& a = static_cast<const Point_animation&>(*animation);
      // m_value is the offset covered so far. Going from 4 to 10 pans by the 6 pixels in between.
      map->pan(static_cast<float>(a.m_value.x - a.m_last_value.x), static_cast<float>(a.m_value.y - a.m_last_value.y));
      break;
    }
    case pan_to_type: {
      const auto& a = static_cast<const Point_animation&>(*animation);
      map->set_map_anchor(a.m_value.x, a.m_value.y);
      break;
    }
    case rotate_type:
    case rotate_to_type: {
      const auto& a = static_cast<const Basic_animation&>(*animation);
      if (has_anchor(a)) {
        map->set_orientation(a.m_value, static_cast<float>(a.m_anchor[0]), static_cast<float>(a.m_anchor[1]));
      } else {
        map->set_orientation(a.m_value);
      }
      break;
    }
    default:
      break;
  }
}

// The map counts its animations, so with a pan and a zoom side by side it remains animating until
// both have ended.
void Map_animator::animation_did_end(Animation*) {
  if (const std::shared_ptr<Map> map = m_map.lock()) map->set_animating(false);
}

// --- Queries and stops -------------------------------------------------------------

void Map_animator::pulse() { m_animation_manager->pulse(); }

bool Map_animator::is_zooming() const {
  return m_animation_manager->has_animations_of_type(zoom_type) ||
         m_animation_manager->has_animations_of_type(zoom_to_type);
}

bool Map_animator::is_panning() const {
  return m_animation_manager->has_animations_of_type(pan_type) ||
         m_animation_manager->has_animations_of_type(pan_to_type);
}

bool Map_animator::is_rotating() const {
  return m_animation_manager->has_animations_of_type(rotate_type) ||
         m_animation_manager->has_animations_of_type(rotate_to_type);
}

bool Map_animator::has_pending_animations() const { return m_animation_manager->animating(); }

void Map_animator::stop_zoom_animations() {
  m_animation_manager->stop_animations_of_type(zoom_to_type);
  m_animation_manager->stop_animations_of_type(zoom_type);
}

// A zoom to a centre queues its pan separately, so this stops that pan and leaves the zoom
// running.
void Map_animator::stop_pan_animations() {
  m_animation_manager->stop_animations_of_type(pan_type);
  m_animation_manager->stop_animations_of_type(pan_to_type);
}

void Map_animator::stop_rotation_animations() {
  m_animation_manager->stop_animations_of_type(rotate_type);
  m_animation_manager->stop_animations_of_type(rotate_to_type);
}

void Map_animator::stop_all_animations() { m_animation_manager->stop_all_animations(); }

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
