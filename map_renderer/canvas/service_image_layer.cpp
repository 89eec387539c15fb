/*
 * Turns view changes into image requests and checks the host's answer before it replaces the shown
 * image. A changed view just sets request_pending_; a later prepare without motion calls request_,
 * which notes the pixel size and calls the host. The answer enters through set_image, which
 * decodes it, compares it with the noted size, rotates it if needed and passes it to the image
 * drawable base. dirty_ carries the news of a changed drawable to the next prepare, which reports
 * it to its caller. Until initialize has succeeded, prepare does nothing.
 */
#include "map_renderer/canvas/service_image_layer.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "common/exception.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_matrix.h"
#include "platform/raster/sk_paint.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Service_image_layer::Image_request_callback_base::~Image_request_callback_base() = default;

std::shared_ptr<Service_image_layer> Service_image_layer::create(
    const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
    const std::shared_ptr<Image_request_callback_base>& request_callback) {
  static const char where[] =
      "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Service_image_layer> "
      "Kaldo_pelltide::Map_renderer::Service_image_layer::create(const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Layer::Spatial_reference_status_callback>&, const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Service_image_layer::Image_request_callback_base>&)";
  if (!request_callback) Common::throw_exception("Request callback pointer must not be null.", where);
  try {
    // Private_key is a private type with an explicit constructor, so callers outside the class can
    // neither name it nor pass {} for it. The constructor can thus be public, as make_shared
    // needs, while create with its null check stays the way in.
    return std::make_shared<Service_image_layer>(Private_key(), status_callback, request_callback);
  } catch (const std::bad_alloc&) {
    Common::throw_exception("Out of memory.", where);
  }
}

// Layer is a virtual base, so the most derived class constructs it and any Layer initializer in
// Layer_2D is skipped. That is why the type is given twice.
Service_image_layer::Service_image_layer(Private_key,
                                         const std::shared_ptr<Spatial_reference_status_callback>& status_callback,
                                         const std::shared_ptr<Image_request_callback_base>& request_callback)
    : Layer(Type::service_image), Layer_2D(status_callback, Type::service_image), request_callback_(request_callback) {}

Service_image_layer::~Service_image_layer() = default;

bool Service_image_layer::initialize(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                     const Geometry::Envelope_2D& full_extent,
                                     const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported,
                                     Layer_supports_wrap_around support) {
  check_initialized_();
  // The comparisons are negated so that a NaN coordinate, for which > is false, is refused as
  // well. Nothing has been stored yet at this point.
  if (!spatial_reference || !(full_extent.xmax > full_extent.xmin && full_extent.ymax > full_extent.ymin)) {
    return false;
  }
  request_pending_.store(true);
  full_extent_ = full_extent;
  wrap_around_support_ = support;
  set_spatial_reference_(spatial_reference, supported);
  initialized_ = true;
  return true;
}

// Unknown support gives false, just like no support.
bool Service_image_layer::supports_wrap_around() const { return wrap_around_support_ == wrap_around_supported; }

bool Service_image_layer::check_spatial_reference(
    const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  return verify_spatial_reference(map_spatial_reference);
}

const Geometry::Envelope_2D* Service_image_layer::full_extent() const { return &full_extent_; }

bool Service_image_layer::processing_() { return request_outstanding_.load(); }

// prepare takes the flag with exchange, so several calls between two pulses are reported once.
void Service_image_layer::set_drawable_dirty_() {
  dirty_.store(true);
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

bool Service_image_layer::prepare(std::shared_ptr<Drawable::Render_properties>&, Common::Queued_thread*,
                                  const std::shared_ptr<Display_properties>& display) {
  if (!initialized() || !display || !is_in_scale_range(display->scale())) return false;
  // Comes after the early return, so a pulse out of scale range does not take the change.
  const bool changed = take_changed_();
  const bool moving = display->animation_count() > 0 || display->interacting();
  // An image asked for now would be out of date with the next movement, so the wish is only noted
  // and a later pulse with a still, unchanged view sends it.
  if (display->changed()) {
    request_pending_.store(true);
  } else if (changed) {
    if (moving) {
      request_pending_.store(true);
    } else {
      request_(*display);
    }
  } else if (!moving && request_pending_.load()) {
    request_(*display);
  }
  // The exchange stands left of || so that it runs even when changed is true; the other way round,
  // dirty_ would stay set and the next pulse would report the same change again.
  return dirty_.exchange(false) || changed;
}

void Service_image_layer::request_(const Display_properties& d) {
  // Cleared before the request is made: a refresh() from another thread during the call sets it
  // again and is not lost.
  request_pending_.store(false);
  double r = d.units_per_pixel();
  const float own = render_pixels_per_inch();
  // Scales the map units per pixel to the layer's own resolution. With 10 units per pixel,
  // pixels_per_inch() of 192 and a render value of 96, r becomes 20.
  if (own > 0) r = r * pixels_per_inch() / own;
  if (auto* rotated = dynamic_cast<Image_request_callback_rotated*>(request_callback_.get())) {
    const Geometry::Point_2D middle(d.window_width() / 2.0, d.window_height() / 2.0);
    Geometry::Point_2D centre;
    d.display_to_map(&middle, &centre, 1);
    Geometry::Envelope_2D envelope;
    envelope.set_coords(centre, d.window_width() * r, d.window_height() * r);
    // Size and outstanding flag are stored before the callback runs, because the host may answer
    // with set_image from inside it. Set afterwards, the flag would stay true after the answer.
    requested_width_.store(d.window_width());
    requested_height_.store(d.window_height());
    request_outstanding_.store(true);
    rotated->request_image(d.window_width(), d.window_height(), envelope.xmin, envelope.ymin, envelope.xmax,
                           envelope.ymax, d.rotation(), &d.time_extent());
  } else if (auto* plain = dynamic_cast<Image_request_callback*>(request_callback_.get())) {
    Geometry::Point_2D lo;
    Geometry::Point_2D hi;
    d.query_north_aligned_visible_bounds(lo, hi);
    // Rounds up to whole pixels, and the envelope is then widened to match. A width of 1001 units
    // at r = 10 gives 101 pixels and an envelope 1010 units wide, so a pixel still measures
    // exactly r.
    const int w = static_cast<int>(std::ceil((hi.x - lo.x) / r));
    const int h = static_cast<int>(std::ceil((hi.y - lo.y) / r));
    requested_width_.store(w);
    requested_height_.store(h);
    request_outstanding_.store(true);
    plain->request_image(w, h, lo.x, lo.y, lo.x + w * r, lo.y + h * r, &d.time_extent());
  }
}

void Service_image_layer::draw(const std::shared_ptr<HAL::Device>& device,
                               const std::shared_ptr<Drawable::Render_properties>&,
                               const std::shared_ptr<Display_properties>& display) {
  if (!display || !is_in_scale_range(display->scale()) || !visible() || !group_visible()) return;
  const float a = opacity() * group_opacity();
  // Written as a negation so that a NaN opacity draws nothing, like zero.
  if (!(a > 0)) return;
  draw_(device, display, a);
}

bool Service_image_layer::set_image(double xmin, double ymin, double xmax, double ymax, const void* data, int length,
                                    double rotation) {
  if (data == nullptr || length <= 0) {
    clear_image();
    set_drawable_dirty_();
    return false;
  }
  // The host's answer is outside input: its envelope and size must be those
  // of a drawable image of the request before anything is replaced.
  if (!std::isfinite(xmin) || !std::isfinite(ymin) || !std::isfinite(xmax) || !std::isfinite(ymax) ||
      !(xmax > xmin && ymax > ymin)) {
    return false;
  }
  std::shared_ptr<SkBitmap> bitmap = decode_bitmap_(data, length);
  if (!bitmap || bitmap->drawsNothing() || bitmap->config() != SkBitmap::kARGB_8888_Config) return false;
  // A width of 0 means that nothing has been requested yet; an image set by the host unasked is
  // then taken at any size.
  const int wanted_width = requested_width_.load();
  const int wanted_height = requested_height_.load();
  if (wanted_width > 0 && (bitmap->width() != wanted_width || bitmap->height() != wanted_height)) return false;
  // Units per pixel, measured along the longer side and taken before rotation, which changes the
  // bitmap's size but not its scale. A 100 × 100 image over 200 × 200 units has r = 2; turned by
  // 45 degrees it is 142 × 142 and its envelope 284 × 284 about the same centre.
  const double r = bitmap->width() > bitmap->height() ? (xmax - xmin) / bitmap->width() : (ymax - ymin) / bitmap->height();
  Geometry::Envelope_2D envelope(xmin, ymin, xmax, ymax);
  if (rotation != 0) {
    // NaN counts as a rotation, and gives no bitmap: the shown image stays.
    const Geometry::Point_2D centre((xmin + xmax) / 2, (ymin + ymax) / 2);
    bitmap = rotate_bitmap_(*bitmap, rotation);
    if (!bitmap) return false;
    envelope.set_coords(centre, bitmap->width() * r, bitmap->height() * r);
  }
  request_outstanding_.store(false);
  return Image_drawable::set_image(*bitmap, envelope, r);
}

std::shared_ptr<SkBitmap> Service_image_layer::rotate_bitmap_(const SkBitmap& bitmap, double degrees) {
  if (!std::isfinite(degrees) || bitmap.drawsNothing()) return nullptr;
  const float w = static_cast<float>(bitmap.width());
  const float h = static_cast<float>(bitmap.height());
  SkMatrix m;
  m.setRotate(static_cast<SkScalar>(degrees), w / 2, h / 2);
  SkPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  m.mapPoints(corners, 4);
  float x0 = corners[0].fX, x1 = corners[0].fX, y0 = corners[0].fY, y1 = corners[0].fY;
  for (const SkPoint& p : corners) {
    x0 = std::min(x0, p.fX);
    x1 = std::max(x1, p.fX);
    y0 = std::min(y0, p.fY);
    y1 = std::max(y1, p.fY);
  }
  // Checked as double before the casts to int. A 100 × 100 bitmap at 45 degrees measures 141.4 and
  // is rounded up to 142, so no corner is cut off.
  const double width = std::ceil(x1 - x0);
  const double height = std::ceil(y1 - y0);
  if (!(width >= 1 && height >= 1 && width <= Layer::max_bitmap_dimension * 2 &&
        height <= Layer::max_bitmap_dimension * 2)) {
    return nullptr;
  }
  auto rotated = std::make_shared<SkBitmap>();
  rotated->setConfig(SkBitmap::kARGB_8888_Config, static_cast<int>(width), static_cast<int>(height));
  if (!rotated->allocPixels()) return nullptr;
  SkCanvas canvas(*rotated);
  SkPaint paint;
  paint.setAntiAlias(true);
  paint.setFilterBitmap(true);
  // The matrix turns about the source's centre, so half the size difference moves that centre to
  // the middle of the new bitmap. For 100 to 142 pixels that is 21: the corners at -20.7 and 120.7
  // land at 0.3 and 141.7.
  canvas.translate(static_cast<SkScalar>((width - w) / 2), static_cast<SkScalar>((height - h) / 2));
  canvas.drawBitmapMatrix(bitmap, m, &paint);
  return rotated;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
