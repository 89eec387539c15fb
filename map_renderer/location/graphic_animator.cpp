/*
 * Runs the timed moves, turns, scalings and fades of one graphic and passes their combined result
 * to its layer. A request becomes an animation tagged with a type and handed to the manager, with
 * the animator as its callback. Start values and relative targets are worked out in
 * animation_will_start, from the graphic as it then is. animation_step gathers the current values
 * in transform_, which pulse clears before running the manager and sends to the layer afterwards
 * if something changed.
 */
#include "map_renderer/location/graphic_animator.h"

#include <limits>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "map_renderer/animation/animation_manager.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Properties = Animation::Animation_properties;

// Defaults for turning, scaling and fading; moves have their own pair below.
constexpr float short_duration = 0.25f;
constexpr Animation::Curve short_curve = Animation::ease_out_quad;
constexpr float move_duration = 0.5f;
constexpr Animation::Curve move_curve = Animation::ease_out_sine;
// Fills the end of a basic animation that the request cannot supply: a relative one has no target
// before it starts, an absolute one has no amount.
constexpr double nan_value = std::numeric_limits<double>::quiet_NaN();

// The centre of the graphic's loose envelope; false without a geometry or
// with an empty one.
bool geometry_center(const Graphic& graphic, Geometry::Point_2D& center) {
  const auto& geometry = graphic.geometry();
  if (!geometry) return false;
  Geometry::Envelope_2D envelope;
  geometry->query_loose_envelope(envelope);
  if (envelope.is_empty()) return false;
  // The middle of the box, not a centroid: x from 2 to 10 and y from 0 to 4 give (6, 2).
  center = Geometry::Point_2D((envelope.xmin + envelope.xmax) / 2, (envelope.ymin + envelope.ymax) / 2);
  return true;
}

}  // namespace

std::shared_ptr<Graphic_animator> Graphic_animator::create(const std::shared_ptr<Graphic>& graphic,
                                                           const std::shared_ptr<Graphics_layer>& layer) {
  // The animations hold the animator through its own reference; the owner's
  // pointer shares none of it. When the owner's last copy goes, the queued
  // animations are stopped, and with them the animator goes: else it, its
  // graphic and its layer would keep each other alive for good.
  auto animator = std::make_shared<Graphic_animator>(Private_key{}, graphic, layer);
  Graphic_animator* const raw = animator.get();
  // This second pointer has its own count, and its deleter holds the inner reference, so raw stays
  // valid until the deleter runs. shared_from_this in add_ still yields the inner reference,
  // because a weak reference already in use is not replaced.
  return std::shared_ptr<Graphic_animator>(raw, [animator](Graphic_animator*) mutable {
    animator->stop_all_animations();
    // Emptied by hand, since a weak pointer to the owner's copy can keep the deleter, and whatever
    // it captured, in memory after the last owner has gone.
    animator.reset();
  });
}

Graphic_animator::Graphic_animator(Private_key, const std::shared_ptr<Graphic>& graphic,
                                   const std::shared_ptr<Graphics_layer>& layer)
    : m_animation_manager(std::make_shared<Animation_manager>()), m_graphic(graphic), m_graphics_layer(layer) {}

// Type, callback and properties are set before the manager receives the animation, because both
// callbacks choose their case, and the class they cast to, by m_type.
void Graphic_animator::add_(const std::shared_ptr<Animation>& animation, Type type, const Properties& p) {
  animation->m_type = type;
  animation->m_callback = shared_from_this();
  animation->set_properties(p);
  m_animation_manager->add_animation(animation);
}

// parameter is the amount of a relative change and to is the target of an absolute one; callers
// pass NaN for the other. m_from is left for animation_will_start.
void Graphic_animator::add_basic_(Type type, double parameter, double to, const Properties& p) {
  auto a = std::make_shared<Basic_animation>();
  a->m_parameter = parameter;
  a->m_to = to;
  add_(a, type, p);
}

void Graphic_animator::add_point_(Type type, const Geometry::Point_2D& to, const Properties& p) {
  auto a = std::make_shared<Point_animation>();
  // Until it starts, a relative move holds its bare offset as a path from (0, 0);
  // animation_will_start then shifts both ends to the graphic's centre.
  if (type == move_type) a->m_from = Geometry::Point_2D(0, 0);
  a->m_to = to;
  add_(a, type, p);
}

// --- Requests ------------------------------------------------------------------

void Graphic_animator::move(const Geometry::Point_2D& offset, const Properties& p) { add_point_(move_type, offset, p); }
void Graphic_animator::move(const Geometry::Point_2D& offset) { move(offset, move_duration, move_curve); }
void Graphic_animator::move(const Geometry::Point_2D& offset, float duration, Animation::Curve curve) {
  move(offset, undelayed_properties(duration, curve, Animation::replace));
}

void Graphic_animator::move_to(const Geometry::Point_2D& location, const Properties& p) {
  add_point_(move_to_type, location, p);
}
void Graphic_animator::move_to(const Geometry::Point_2D& location) { move_to(location, move_duration, move_curve); }
void Graphic_animator::move_to(const Geometry::Point_2D& location, float duration, Animation::Curve curve) {
  move_to(location, undelayed_properties(duration, curve, Animation::replace));
}

// Only the amount is stored, so a turn that starts after another has finished adds to the angle
// that one left.
void Graphic_animator::rotate(float degrees, const Properties& p) { add_basic_(rotate_type, degrees, nan_value, p); }
void Graphic_animator::rotate(float degrees) { rotate(degrees, short_duration, short_curve); }
void Graphic_animator::rotate(float degrees, float duration, Animation::Curve curve) {
  rotate(degrees, undelayed_properties(duration, curve, Animation::replace));
}

void Graphic_animator::rotate_to(float degrees, const Properties& p) {
  add_basic_(rotate_to_type, nan_value, degrees, p);
}
void Graphic_animator::rotate_to(float degrees) { rotate_to(degrees, short_duration, short_curve); }
void Graphic_animator::rotate_to(float degrees, float duration, Animation::Curve curve) {
  rotate_to(degrees, undelayed_properties(duration, curve, Animation::replace));
}

void Graphic_animator::scale(float factor, const Properties& p) { add_basic_(scale_type, factor, nan_value, p); }
void Graphic_animator::scale(float factor) { scale(factor, short_duration, short_curve); }
void Graphic_animator::scale(float factor, float duration, Animation::Curve curve) {
  scale(factor, undelayed_properties(duration, curve, Animation::replace));
}

void Graphic_animator::scale_to(float factor, const Properties& p) { add_basic_(scale_to_type, nan_value, factor, p); }
void Graphic_animator::scale_to(float factor) { scale_to(factor, short_duration, short_curve); }
// Asks for Animation::queue, as the timed alpha_to does, while the other timed requests ask for
// Animation::replace. A caller who needs another mode passes full properties.
void Graphic_animator::scale_to(float factor, float duration, Animation::Curve curve) {
  scale_to(factor, undelayed_properties(duration, curve, Animation::queue));
}

void Graphic_animator::alpha_to(unsigned char alpha, const Properties& p) {
  add_basic_(alpha_to_type, nan_value, alpha, p);
}
void Graphic_animator::alpha_to(unsigned char alpha) { alpha_to(alpha, short_duration, short_curve); }
void Graphic_animator::alpha_to(unsigned char alpha, float duration, Animation::Curve curve) {
  alpha_to(alpha, undelayed_properties(duration, curve, Animation::queue));
}

// --- Stops and queries ---------------------------------------------------------

void Graphic_animator::stop_pair_(Type first, Type second) {
  // The relative and the absolute form change the same property under separate types, so both have
  // to be stopped.
  m_animation_manager->stop_animations_of_type(first);
  m_animation_manager->stop_animations_of_type(second);
}
bool Graphic_animator::has_pair_(Type first, Type second) const {
  return m_animation_manager->has_animations_of_type(first) || m_animation_manager->has_animations_of_type(second);
}

void Graphic_animator::stop_move_animations() { stop_pair_(move_type, move_to_type); }
void Graphic_animator::stop_rotation_animations() { stop_pair_(rotate_type, rotate_to_type); }
void Graphic_animator::stop_scale_animations() { stop_pair_(scale_type, scale_to_type); }
// Fading has no relative form, so a single type covers it.
void Graphic_animator::stop_alpha_animations() { m_animation_manager->stop_animations_of_type(alpha_to_type); }
void Graphic_animator::stop_all_animations() { m_animation_manager->stop_all_animations(); }

bool Graphic_animator::is_moving() const { return has_pair_(move_type, move_to_type); }
bool Graphic_animator::is_rotating() const { return has_pair_(rotate_type, rotate_to_type); }
bool Graphic_animator::is_scaling() const { return has_pair_(scale_type, scale_to_type); }
bool Graphic_animator::is_changing_alpha() const { return m_animation_manager->has_animations_of_type(alpha_to_type); }

// --- Pulse and callbacks ---------------------------------------------------------

void Graphic_animator::pulse() {
  // Cleared on each pulse, so that a property which no animation steps this time is not sent again
  // with an old value.
  transform_ = Transform_info();
  m_animation_manager->pulse();
  // The manager's mutex is free again: the layer takes its own.
  if (transform_.change_flags != 0) m_graphics_layer->transform_graphic(m_graphic->id(), transform_);
}

void Graphic_animator::animation_will_start(Animation* animation) {
  // The start values from a copy taken under the layer's mutex: other threads
  // move, turn, scale, fade and reshape the graphic through the layer
  // meanwhile (a replaced geometry is freed at once).
  const std::shared_ptr<Graphic> copy = m_graphics_layer->graphic(m_graphic->id());
  const Graphic& graphic = *copy;
  switch (animation->m_type) {
    case scale_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      a.m_from = graphic.scale_factor();
      // A graphic at scale 2 with a factor of 1.5 runs from 2 to 3.
      a.m_to = a.m_from * a.m_parameter;
      break;
    }
    case scale_to_type:
      // The request already set the target, so only the start is missing.
      static_cast<Basic_animation&>(*animation).m_from = graphic.scale_factor();
      break;
    case move_type: {
      // A relative move runs from the centre the graphic has when it starts
      // to that centre plus the offset, so it adds to where the graphic is.
      auto& a = static_cast<Point_animation&>(*animation);
      Geometry::Point_2D center;
      if (geometry_center(graphic, center)) {
        a.m_from = center;
        // Centre (10, 20) with offset (5, -3) ends at (15, 17). m_to is read as the offset and
        // overwritten with the target, so this must run once per animation.
        a.m_to = Geometry::Point_2D(center.x + a.m_to.x, center.y + a.m_to.y);
      } else {
        // With no centre there is nothing to add the offset to; the NaN start makes the
        // translation computed in animation_step NaN as well.
        a.m_from = Geometry::Point_2D(nan_value, nan_value);
      }
      break;
    }
    case move_to_type: {
      auto& a = static_cast<Point_animation&>(*animation);
      Geometry::Point_2D center;
      // Without a centre, m_from keeps the value the animation was built with.
      if (geometry_center(graphic, center)) a.m_from = center;
      break;
    }
    case rotate_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      a.m_from = graphic.orientation_angle();
      // The sum is not wrapped: 350 plus 20 runs to 370, so the graphic turns by the full signed
      // amount, even beyond a whole turn.
      a.m_to = a.m_from + a.m_parameter;
      break;
    }
    case rotate_to_type: {
      auto& a = static_cast<Basic_animation&>(*animation);
      a.m_from = graphic.orientation_angle();
      // The target is restated against the start angle, which is known only now, so the m_to set
      // by the request is not final.
      a.m_to = short_way_angle_deg(a.m_to, a.m_from);
      break;
    }
    case alpha_to_type:
      static_cast<Basic_animation&>(*animation).m_from = graphic.alpha();
      break;
    default:
      break;
  }
}

// The casts are unchecked and rely on the requests pairing types with classes: the two move types
// are Point_animation, the others Basic_animation.
void Graphic_animator::animation_step(Animation* animation) {
  switch (animation->m_type) {
    case scale_type:
    case scale_to_type:
      transform_.scale_factor = static_cast<float>(static_cast<Basic_animation&>(*animation).m_value);
      // The flag marks the field as filled. Flags are added together, so a scaling and a fade in
      // one pulse reach the layer in one call; if two animations step the same property, the later
      // value stands.
      transform_.change_flags |= Transform_info::scale;
      break;
    case move_type: {
      const auto& a = static_cast<Point_animation&>(*animation);
      // The shift since the animation started, not since the last pulse: from (10, 20) with the
      // value now (12, 21) it is (2, 1), while location is (12, 21).
      transform_.translation = Geometry::Point_2D(a.m_value.x - a.m_from.x, a.m_value.y - a.m_from.y);
      transform_.location = a.m_value;
      transform_.change_flags |= Transform_info::move;
      break;
    }
    case move_to_type: {
      const auto& a = static_cast<Point_animation&>(*animation);
      transform_.translation = a.m_value;
      transform_.location = a.m_value;
      transform_.change_flags |= Transform_info::move;
      break;
    }
    case rotate_type:
    case rotate_to_type:
      // The angle itself, not the change since the last pulse; it can pass 360 because relative
      // targets are not wrapped.
      transform_.rotation = static_cast<float>(static_cast<Basic_animation&>(*animation).m_value);
      transform_.change_flags |= Transform_info::rotate;
      break;
    // A value of 127.9 is stored as 127.
    case alpha_to_type:
      // Truncated, then kept in 8 bits.
      transform_.alpha =
          static_cast<unsigned char>(static_cast<int>(static_cast<Basic_animation&>(*animation).m_value));
      transform_.change_flags |= Transform_info::fade;
      break;
    default:
      break;
  }
}

// Nothing to undo: the callbacks keep their results in the animation itself and in transform_,
// which the next pulse clears.
void Graphic_animator::animation_did_end(Animation*) {}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
