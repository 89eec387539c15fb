// Map_renderer::Map_animator: animated pan, zoom and rotation of one map. Each
// request becomes an animation of the animator's own manager; its steps are
// applied through the map's navigation operations. Requests come from any
// thread; the map pulses the animator on its pulse thread. The animator holds
// the map weakly, and every queued animation holds the animator. Lock order:
// the manager's mutex, then the map lock (inside each map operation).
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/core/point_2d.h"
#include "map_renderer/animation/animation.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Animation_manager;
class Map;

class Map_animator : public Animation::Animation_callback {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Animation type codes; the manager runs their queues in this order.
  enum Type : std::int32_t {
    zoom_type = 1000,           // by a factor
    zoom_to_type = 1010,        // to a resolution
    zoom_to_scale_type = 1020,  // to a scale
    pan_type = 1030,            // by a screen offset
    pan_to_type = 1040,         // to a map point
    rotate_type = 1050,         // by an angle
    rotate_to_type = 1060,      // to an angle, the short way
  };

  // A new animator of map with a manager of its own.
  static std::shared_ptr<Map_animator> create(const std::shared_ptr<Map>& map);
  Map_animator(Private_key, const std::shared_ptr<Map>& map);

  // The callback side: fill in start values, apply steps, end. Run by pulse().
  void animation_step(Animation* animation) override;
  void animation_will_start(Animation* animation) override;
  void animation_did_end(Animation* animation) override;
  ~Map_animator() override;

  // Requests. The short forms and the duration-and-curve forms use delay 0 and
  // the add mode of their family (supersede for the anchored zoom, replace for
  // the rest); the properties forms take all four settings from properties.
  // Durations are seconds, x and y screen pixels, angles degrees. Each throws
  // std::bad_weak_ptr on an animator not made by create.
  void zoom(float factor);
  void zoom(float factor, float duration, Animation::Curve curve);
  void zoom(float factor, const Animation::Animation_properties& properties);
  void zoom(float factor, float x, float y);
  void zoom(float factor, float x, float y, float duration, Animation::Curve curve);
  void zoom(float factor, float x, float y, const Animation::Animation_properties& properties);
  void zoom_to(double units_per_pixel);
  void zoom_to(double units_per_pixel, float duration, Animation::Curve curve);
  void zoom_to(double units_per_pixel, const Animation::Animation_properties& properties);
  // A pan to center and a zoom, side by side.
  void zoom_to(double units_per_pixel, const Geometry::Point_2D& center);
  void zoom_to(double units_per_pixel, const Geometry::Point_2D& center, float duration, Animation::Curve curve);
  void zoom_to(double units_per_pixel, const Geometry::Point_2D& center,
               const Animation::Animation_properties& properties);
  void zoom_to_scale(double scale);
  void zoom_to_scale(double scale, float duration, Animation::Curve curve);
  void zoom_to_scale(double scale, const Animation::Animation_properties& properties);
  void zoom_to_scale(double scale, const Geometry::Point_2D& center);
  void zoom_to_scale(double scale, const Geometry::Point_2D& center, float duration, Animation::Curve curve);
  void zoom_to_scale(double scale, const Geometry::Point_2D& center,
                     const Animation::Animation_properties& properties);
  void pan(float dx, float dy);
  void pan(float dx, float dy, float duration, Animation::Curve curve);
  void pan(float dx, float dy, const Animation::Animation_properties& properties);
  void pan_to(const Geometry::Point_2D& point);
  void pan_to(const Geometry::Point_2D& point, float duration, Animation::Curve curve);
  void pan_to(const Geometry::Point_2D& point, const Animation::Animation_properties& properties);
  void rotate(float degrees);
  void rotate(float degrees, float duration, Animation::Curve curve);
  void rotate(float degrees, const Animation::Animation_properties& properties);
  void rotate(float degrees, float x, float y);
  void rotate(float degrees, float x, float y, float duration, Animation::Curve curve);
  void rotate(float degrees, float x, float y, const Animation::Animation_properties& properties);
  // Nothing is queued once the map is gone.
  void rotate_to(float degrees);
  void rotate_to(float degrees, float duration, Animation::Curve curve);
  void rotate_to(float degrees, const Animation::Animation_properties& properties);
  void rotate_to(float degrees, float x, float y);
  void rotate_to(float degrees, float x, float y, float duration, Animation::Curve curve);
  void rotate_to(float degrees, float x, float y, const Animation::Animation_properties& properties);

  // One pulse of the manager; called by the map once per frame.
  void pulse();
  // Zooms by a factor or to a resolution (not to a scale).
  bool is_zooming() const;
  bool is_panning() const;
  bool is_rotating() const;
  // Some animation has started and not ended.
  bool has_pending_animations() const;
  void stop_zoom_animations();
  void stop_pan_animations();
  void stop_rotation_animations();
  void stop_all_animations();

  // Set once by create.
  std::shared_ptr<Animation_manager> m_animation_manager;
  std::weak_ptr<Map> m_map;

 private:
  // Gives animation its type, this animator as callback and the properties,
  // then hands it to the manager.
  void add_(const std::shared_ptr<Animation>& animation, Type type,
            const Animation::Animation_properties& properties);
  void add_scalar_(Type type, double parameter, double to, const float* anchor,
                   const Animation::Animation_properties& properties);
  void add_rotate_to_(float degrees, const float* anchor, const Animation::Animation_properties& properties);
  // m_to clamped into the map's resolution limits (a limit counts when > 0).
  static void clamp_units_(const Map& map, double& units);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
