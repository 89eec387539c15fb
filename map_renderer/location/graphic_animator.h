// Map_renderer::Graphic_animator: animated move, rotation, scale and fade of
// one graphic of a GPU graphics layer. Each request becomes an animation of the
// animator's own manager; each pulse gathers the current values of the running
// animations into one Transform_info and hands it to the layer's
// transform_graphic. Requests, stops and queries come from any thread; one
// owner thread pulses. Held by std::shared_ptr only (create): every queued
// animation holds the animator, until the owner lets it go. Lock order: the manager's mutex is released
// before transform_graphic takes the layer mutex.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/core/point_2d.h"
#include "map_renderer/animation/animation.h"
#include "map_renderer/graphic_model/graphic_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Animation_manager;
class Graphic;
class Graphics_layer;

class Graphic_animator : public Animation::Animation_callback {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Animation type codes; the manager runs their queues in this order, so of
  // two running animations of one property the later type's value wins.
  enum Type : std::int32_t {
    scale_type = 1120,      // by a factor
    scale_to_type = 1130,   // to a factor
    move_type = 1140,       // by an offset in map units
    move_to_type = 1150,    // to a map point
    rotate_type = 1160,     // by degrees
    rotate_to_type = 1170,  // to degrees, the short way
    alpha_to_type = 1180,   // to an alpha
  };

  // A new animator of graphic, held by layer, with a manager of its own. The
  // pointer is the owner's: when its last copy goes, the animator's
  // animations are stopped and the animator is destroyed.
  // Requires: graphic and layer are not null.
  static std::shared_ptr<Graphic_animator> create(const std::shared_ptr<Graphic>& graphic,
                                                  const std::shared_ptr<Graphics_layer>& layer);
  Graphic_animator(Private_key, const std::shared_ptr<Graphic>& graphic, const std::shared_ptr<Graphics_layer>& layer);

  // The callback side, run by pulse() inside the manager: the start reads the
  // graphic's current values (without the layer mutex), each step writes the
  // animation's current value into the gathered transform.
  void animation_step(Animation* animation) override;
  void animation_will_start(Animation* animation) override;
  void animation_did_end(Animation* animation) override;

  // Requests. The properties forms take delay, duration, curve and add mode
  // from properties; the short forms use delay 0, 0.25 s and ease_out_quad
  // (moves: 0.5 s and ease_out_sine); the duration-and-curve forms delay 0.
  // Both latter forms replace the running animations of the same type, except
  // scale_to and alpha_to, which queue behind them. Durations are seconds,
  // offsets and locations map units, angles degrees. Start values are read
  // when an animation starts, not when it is requested. Each throws
  // std::bad_weak_ptr on an animator not held by a shared pointer.
  void move(const Geometry::Point_2D& offset, const Animation::Animation_properties& properties);
  void move(const Geometry::Point_2D& offset);
  void move(const Geometry::Point_2D& offset, float duration, Animation::Curve curve);
  void move_to(const Geometry::Point_2D& location, const Animation::Animation_properties& properties);
  void move_to(const Geometry::Point_2D& location);
  void move_to(const Geometry::Point_2D& location, float duration, Animation::Curve curve);
  void rotate(float degrees, const Animation::Animation_properties& properties);
  void rotate(float degrees);
  void rotate(float degrees, float duration, Animation::Curve curve);
  void rotate_to(float degrees, const Animation::Animation_properties& properties);
  void rotate_to(float degrees);
  void rotate_to(float degrees, float duration, Animation::Curve curve);
  void scale(float factor, const Animation::Animation_properties& properties);
  void scale(float factor);
  void scale(float factor, float duration, Animation::Curve curve);
  void scale_to(float factor, const Animation::Animation_properties& properties);
  void scale_to(float factor);
  void scale_to(float factor, float duration, Animation::Curve curve);
  void alpha_to(unsigned char alpha, const Animation::Animation_properties& properties);
  void alpha_to(unsigned char alpha);
  void alpha_to(unsigned char alpha, float duration, Animation::Curve curve);

  // End the running animations of both types of the pair (or of every type)
  // and drop their queues; the graphic keeps what the last pulse applied.
  void stop_move_animations();
  void stop_rotation_animations();
  void stop_scale_animations();
  void stop_alpha_animations();
  void stop_all_animations();

  // Whether either type of the pair has an animation queued or running.
  bool is_moving() const;
  bool is_rotating() const;
  bool is_scaling() const;
  bool is_changing_alpha() const;

  // Owner's thread, once per map pulse: advances the animations and applies
  // their values in at most one transform_graphic call, none when nothing
  // runs. Throws what transform_graphic throws ("Invalid graphic ID!" once
  // the graphic left its layer).
  void pulse();

  // Set once by create.
  std::shared_ptr<Animation_manager> m_animation_manager;
  std::shared_ptr<Graphic> m_graphic;
  std::shared_ptr<Graphics_layer> m_graphics_layer;

 private:
  // Gives animation its type, this animator as callback and the properties,
  // then hands it to the manager.
  void add_(const std::shared_ptr<Animation>& animation, Type type, const Animation::Animation_properties& properties);
  void add_basic_(Type type, double parameter, double to, const Animation::Animation_properties& properties);
  void add_point_(Type type, const Geometry::Point_2D& to, const Animation::Animation_properties& properties);
  // Both types of a pair.
  void stop_pair_(Type first, Type second);
  bool has_pair_(Type first, Type second) const;

  // Touched by pulse only, on the owner's thread: rebuilt at its start.
  Transform_info transform_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
