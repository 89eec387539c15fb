// Service_image_layer: the dynamic map-image layer (type service image),
// whose whole content is one image of the view rendered by a map service
// and fetched by the host. When the view has settled, the layer asks the
// host for an image through its request callback; the host delivers the
// encoded image with set_image, which the image drawable base shows until
// the next one arrives. The engine fetches nothing itself.
//
// prepare runs on the pulse thread, draw on the GL thread, set_image and
// initialize on host threads; the image is guarded by the image drawable
// mutex, the request flags are atomic.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "map_renderer/canvas/image_drawable.h"
#include "map_renderer/layers/layer_2d.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace Map_renderer {

struct Time_extent;

// Whether a layer can be drawn repeated across the date line: not known
// (0), supported (1), not supported (2).
enum Layer_supports_wrap_around : int {
  wrap_around_unknown = 0,
  wrap_around_supported = 1,
  wrap_around_unsupported = 2,
};

class Service_image_layer : public Layer_2D, public Image_drawable {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // The host's side of image requests; one of the two kinds below.
  class Image_request_callback_base {
   public:
    virtual ~Image_request_callback_base();
  };
  // Asks for a north-aligned image of width × height pixels over the envelope.
  class Image_request_callback : public Image_request_callback_base {
   public:
    virtual void request_image(int width, int height, double xmin, double ymin, double xmax, double ymax,
                               const Time_extent* time_extent) = 0;
  };
  // Asks for an image of the window's size centred on the view centre,
  // rendered rotated by rotation degrees.
  class Image_request_callback_rotated : public Image_request_callback_base {
   public:
    virtual void request_image(int width, int height, double xmin, double ymin, double xmax, double ymax,
                               double rotation, const Time_extent* time_extent) = 0;
  };

  // Throws Common::Exception "Request callback pointer must not be null."
  // without a request callback, "Out of memory." when the layer cannot be made.
  static std::shared_ptr<Service_image_layer> create(
      const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
      const std::shared_ptr<Image_request_callback_base>& request_callback);
  Service_image_layer(Private_key, const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                      const std::shared_ptr<Image_request_callback_base>& request_callback);
  ~Service_image_layer() override;

  // Once: false (and still uninitialized) without a spatial reference or
  // with a full extent without area; then an image is requested on the
  // first idle pulse. Throws "Layer has already been initialized!" the
  // second time.
  bool initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                  const Geometry::Envelope_2D& full_extent,
                  const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                  Layer_supports_wrap_around support);

  bool supports_wrap_around() const override;
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override;
  const Geometry::Envelope_2D* full_extent() const override;
  // Decides whether to request an image now (the view settled, the layer
  // changed) or later; whether the shown image or the layer changed.
  bool prepare(std::shared_ptr<Drawable::Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  // The image at the layer's opacity, when visible and in scale range.
  void draw(const std::shared_ptr<HAL::Device>& device,
            const std::shared_ptr<Drawable::Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  // An image was requested and has not arrived.
  bool processing_() override;

  // The host's answer: encoded image bytes (PNG, JPEG, BMP) covering the
  // envelope, rendered rotated by rotation degrees. No bytes clear the
  // image (false). False, the shown image kept, for bytes that do not
  // decode, an image of another size than the one requested, an envelope
  // without area or not finite, or a rotation that gives no bitmap (a
  // non-finite angle, no memory).
  bool set_image(double xmin, double ymin, double xmax, double ymax, const void* data, int length, double rotation);
  // Makes the next idle pulse request an image (the host's refresh).
  void refresh() { request_pending_.store(true); }

  // The bitmap rotated by degrees about its centre into the bounds of its
  // rotated corners; null when that cannot be made.
  static std::shared_ptr<SkBitmap> rotate_bitmap_(const SkBitmap& bitmap, double degrees);

 protected:
  void set_drawable_dirty_() override;

 private:
  void request_(const Display_properties& display);

  // Set once at creation.
  const std::shared_ptr<Image_request_callback_base> request_callback_;
  // Set once by initialize, before the layer is shared with the map.
  Geometry::Envelope_2D full_extent_;
  Layer_supports_wrap_around wrap_around_support_ = wrap_around_unknown;

  std::atomic<bool> dirty_{false};
  std::atomic<bool> request_pending_{false};
  std::atomic<bool> request_outstanding_{false};
  // The size of the last request (0 before any): answers must have it.
  std::atomic<int> requested_width_{0};
  std::atomic<int> requested_height_{0};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
