// Layer_host: what a bound layer may use of the map it is bound to. The map
// implements it; layers, their drawables and the location display bind to
// it, so nothing on the layer floors needs the map itself. Each member keeps
// the map's own rules (its lock, its thread); the comments say which.
#pragma once

#include <memory>

#include "map_renderer/animation/animation.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
struct Envelope_2D;
struct Point_2D;
}  // namespace Geometry
namespace HAL {
class Graphics_hardware_resource;
class Offscreen_buffer;
}  // namespace HAL
namespace Labeling {
class Label_engine;
}
namespace Map_renderer {

class Dispatch_thread;
class Display_properties;
class Graphics_layer;
class Vector_pipeline;
struct Time_extent;

class Layer_host {
 public:
  // --- Building and drawing --------------------------------------------------

  // The pipeline every layer of the map builds and binds its sequences in.
  virtual const std::shared_ptr<Vector_pipeline>& vector_pipeline() const = 0;
  // The thread that hands layer messages to the worker pool.
  virtual Dispatch_thread* dispatch_thread() const = 0;
  // Made on first request; GL thread only, no lock.
  virtual std::shared_ptr<HAL::Offscreen_buffer>& offscreen_buffer() = 0;
  // Keeps a GPU object given up off the GL thread until the next draw finds
  // nobody else holding it. Null is ignored.
  virtual void queue_for_release(const std::shared_ptr<HAL::Graphics_hardware_resource>& resource) = 0;
  // Drops the drawables of the layer list under the map lock, so the next
  // frame makes them again (a group's children changed).
  virtual void clear_drawables() = 0;

  // --- The view ----------------------------------------------------------------

  // The live display properties (null before they exist) and a deep copy.
  virtual std::shared_ptr<Display_properties> display_properties() const = 0;
  virtual std::shared_ptr<Display_properties> copy_display_properties() const = 0;
  // The process-wide selection size of the vector pipeline, in points.
  virtual int selection_size() = 0;
  virtual const Time_extent& time_extent() const = 0;
  // Null until set, never replaced afterwards.
  virtual std::shared_ptr<Geometry::Spatial_reference> spatial_reference() const = 0;
  // The visible extent; true when it has area.
  virtual bool query_extent(Geometry::Envelope_2D& extent) const = 0;
  virtual double units_per_pixel() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // The screen position the centre is shown at.
  virtual void set_display_anchor(float x, float y) = 0;
  // Without the map lock. -1 when the world does not repeat; otherwise the
  // width of one world.
  virtual double wrap_around_boundary() = 0;
  virtual bool wrap_around_enabled() const = 0;

  // --- Labels and the location layer ---------------------------------------------

  // The one label engine of the map, held by its label layer.
  virtual std::shared_ptr<Labeling::Label_engine> label_engine() = 0;
  // The layer the location display shows its graphics in, made and bound on
  // first request.
  virtual std::shared_ptr<Graphics_layer>& GPS_layer() = 0;

  // --- Animated navigation, through the map's animator -----------------------------

  virtual void animate_pan_to(const Geometry::Point_2D& point, float duration, Animation::Curve curve) = 0;
  virtual void animate_rotate_to(float degrees, float duration, Animation::Curve curve) = 0;
  virtual void animate_rotate_to(float degrees, const Animation::Animation_properties& properties) = 0;
  virtual bool is_pan_animating() const = 0;
  virtual void stop_pan_animations() = 0;
  virtual void stop_rotation_animations() = 0;

  // --- Binding -----------------------------------------------------------------

  // True once no shared reference to the host is left: its destruction has
  // begun, and a layer must not start using it.
  virtual bool being_destroyed() const = 0;

 protected:
  Layer_host() = default;
  Layer_host(const Layer_host&) = default;
  Layer_host& operator=(const Layer_host&) = default;
  ~Layer_host() = default;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
