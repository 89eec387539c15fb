// Drawable: the interface of everything the frame loop prepares (on the
// Pulse thread) and draws (on the GL thread). Concrete drawable layers derive
// from Layer_2D and Drawable; each drawable derives its own render properties,
// which the frame snapshot keeps per drawable.
#pragma once

#include <memory>

namespace Kaldo_pelltide {
namespace Common {
class Queued_thread;
}
namespace Geometry {
class Spatial_reference;
}
namespace HAL {
class Device;
}
namespace Map_renderer {

class Display_properties;
class Layer_host;

class Drawable {
 public:
  // What one prepare hands to the draws of its frame.
  class Render_properties {
   public:
    virtual ~Render_properties();
  };

  // Locks the drawable's binding for a scope (nothing for a null drawable).
  class Layer_to_map_binding_locker {
   public:
    explicit Layer_to_map_binding_locker(const std::shared_ptr<Drawable>& drawable);
    ~Layer_to_map_binding_locker();
    Layer_to_map_binding_locker(const Layer_to_map_binding_locker&) = delete;
    Layer_to_map_binding_locker& operator=(const Layer_to_map_binding_locker&) = delete;

   private:
    std::shared_ptr<Drawable> drawable_;
  };

  // Whether the drawable needs render properties to be drawn now; when true
  // and they are missing, the frame loop prepares it once more in the same
  // frame. False here.
  virtual bool render_properties_required() const;
  // Whether the drawable can be drawn in the map's spatial reference.
  virtual bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) = 0;
  // Pulse thread: produces the frame's render properties, may post work to
  // the dispatch thread; whether the frame changed.
  virtual bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
                       const std::shared_ptr<Display_properties>& display) = 0;
  // GL thread.
  virtual void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
                    const std::shared_ptr<Display_properties>& display) = 0;
  virtual void release_graphics_hardware_resources() = 0;
  virtual void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) = 0;
  virtual void lock_drawable_to_map_binding_() = 0;
  virtual void unlock_drawable_to_map_binding_() = 0;
  // Take and give back one binding lock; the map is not used here.
  virtual void bind_drawable_to_map_(Layer_host* map);
  virtual void unbind_drawable_from_map_();
  // Whether work is still in progress; false here.
  virtual bool processing_();

 protected:
  Drawable() = default;
  Drawable(const Drawable&) = default;
  Drawable& operator=(const Drawable&) = default;
  // Drawables are owned through the concrete layer's shared pointer.
  ~Drawable() = default;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
