/*
 * Stores the settings layers have in common and combines them with the values their groups impose.
 * Setters keep own and group values apart and raise the changed flag when a stored value differs;
 * the effective getters combine the two on each read, so neither side has to be recomputed when
 * the other moves. The spatial reference, its supported list and its status change together under
 * the content mutex, and the comparison with the map waits until verify_spatial_reference is
 * called. A separate helper turns encoded image bytes into bitmaps of bounded size.
 */
#include "map_renderer/layers/layer.h"

#include <algorithm>
#include <cmath>

#include "common/exception.h"
#include "common/mutex.h"
#include "map_renderer/settings/map_utilities.h"
#include "platform/raster/sk_bitmap.h"
#include "platform/raster/sk_canvas.h"
#include "platform/raster/sk_image_decoder.h"
#include "platform/raster/sk_stream.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::atomic<int> Layer::m_next_layer_id{0};

namespace {

// Applied before the setters compare, so setting 1.7 on a layer already at 1 changes nothing.
float clamp_opacity_(float opacity) {
  if (opacity > 1.0f) return 1.0f;
  if (opacity < 0.0f) return 0.0f;
  return opacity;  // NaN passes
}

}  // namespace

// fetch_add returns the value before the increment, so the first layer gets 0 and layers made on
// several threads at once get different ids.
Layer::Layer(Type type) : id_(m_next_layer_id.fetch_add(1)), type_(type) {}

// Takes the source's id instead of drawing a new one, so a snapshot can be matched with its layer.
// name() and initial_extent() lock the source's settings mutex, one after the other; the scales,
// opacity and visibility are loaded singly.
Layer::Layer(const Layer* other)
    : initialized_(other->initialized_),
      initial_extent_(other->initial_extent()),
      id_(other->id_),
      type_(other->type_),
      name_(other->name()),
      minimum_scale_(other->minimum_scale_.load()),
      maximum_scale_(other->maximum_scale_.load()),
      opacity_(other->opacity_.load()),
      visible_(other->visible_.load()),
      selection_color_(other->selection_color_) {}

Layer::~Layer() = default;

void Layer::set_changed_() { changed_.store(true, std::memory_order_seq_cst); }

void Layer::set_visible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  // While the group hides the layer its own switch alters nothing on the map; the value is kept
  // and takes effect when the group is shown.
  if (group_visible_) set_changed_();
}

void Layer::set_group_visible_(bool visible) {
  if (visible == group_visible_) return;
  group_visible_ = visible;
  // The mirror case: a layer hidden by its own switch stays hidden whatever the group does, so no
  // change is reported.
  if (visible_) set_changed_();
}

void Layer::set_opacity(float opacity) {
  opacity = clamp_opacity_(opacity);
  if (opacity == opacity_) return;
  opacity_ = opacity;
  set_changed_();
}

void Layer::set_group_opacity_(float opacity) {
  opacity = clamp_opacity_(opacity);
  if (opacity == group_opacity_) return;
  group_opacity_ = opacity;
  set_changed_();
}

void Layer::set_minimum_scale(double scale) {
  if (scale == minimum_scale_) return;
  minimum_scale_ = scale;
  set_changed_();
}

void Layer::set_maximum_scale(double scale) {
  if (scale == maximum_scale_) return;
  maximum_scale_ = scale;
  set_changed_();
}

void Layer::set_group_minimum_scale_(double scale) {
  if (scale == group_minimum_scale_) return;
  group_minimum_scale_ = scale;
  set_changed_();
}

void Layer::set_group_maximum_scale_(double scale) {
  if (scale == group_maximum_scale_) return;
  group_maximum_scale_ = scale;
  set_changed_();
}

void Layer::reset_group_values_() {
  group_opacity_ = 1.0f;
  group_visible_ = true;
  group_minimum_scale_ = 0;
  group_maximum_scale_ = 0;
}

void Layer::set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                   const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported) {
  Common::Mutex_lock guard(content_mutex_);
  // Makes the next verification compare afresh, also for a null reference, which then ends as
  // no_spatial_reference.
  spatial_reference_status_ = not_verified;
  spatial_reference_ = spatial_reference;
  if (supported != nullptr) {
    supported_spatial_references_ = *supported;
  } else {
    supported_spatial_references_.clear();
  }
}

void Layer::set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                                   int status) {
  Common::Mutex_lock guard(content_mutex_);
  spatial_reference_ = spatial_reference;
  // Any status other than not_verified stands as given, because verification acts on not_verified
  // alone.
  spatial_reference_status_ = status;
  supported_spatial_references_.clear();
}

void Layer::copy_spatial_reference_from_(const Layer& other) {
  Common::Mutex_lock guard(other.content_mutex_);
  spatial_reference_ = other.spatial_reference_;
  supported_spatial_references_ = other.supported_spatial_references_;
  status_callback_ = other.status_callback_;
  spatial_reference_status_ = other.spatial_reference_status_;
  render_pixels_per_inch_ = other.render_pixels_per_inch_.load();
}

void Layer::reset_spatial_reference_verification_() {
  Common::Mutex_lock guard(content_mutex_);
  status_callback_.reset();
  // The negative states stay: a none_yet layer moved to not_verified would be verified as
  // no_spatial_reference and then accepted.
  if (spatial_reference_status_ >= 0) spatial_reference_status_ = not_verified;
}

int Layer::spatial_reference_status() const {
  Common::Mutex_lock guard(content_mutex_);
  return spatial_reference_status_;
}

// The cases run from the cheapest to the search of the supported list, and the first match settles
// the status. A layer with no reference at all is accepted, as are equivalent and
// supported_by_list.
bool Layer::verify_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) {
  Common::Mutex_lock guard(content_mutex_);
  if (spatial_reference_status_ == not_verified) {
    if (!spatial_reference_) {
      spatial_reference_status_ = no_spatial_reference;
    } else if (are_spatial_references_equivalent(spatial_reference_, map_spatial_reference)) {
      spatial_reference_status_ = equivalent;
    } else if (supported_spatial_references_.empty()) {
      // The layer's own reference has just failed the comparison, so without alternatives nothing
      // is left to try.
      spatial_reference_status_ = unsupported;
    } else if (supported_spatial_references_.size() == 1 && supported_spatial_references_[0] == spatial_reference_) {
      spatial_reference_status_ = supported_by_list;
    } else {
      const bool any = std::any_of(supported_spatial_references_.begin(), supported_spatial_references_.end(),
                                   [&](const std::shared_ptr<Geometry::Spatial_reference>& supported) {
                                     return are_spatial_references_equivalent(supported, map_spatial_reference);
                                   });
      spatial_reference_status_ = any ? supported_by_list : unsupported;
    }
    // Reached once per verification, with the content mutex held. Dropping the callback afterwards
    // means that a reference set later is verified without a further report.
    if (status_callback_ && spatial_reference_status_ >= 0) {
      status_callback_->spatial_reference_status(spatial_reference_status_);
      status_callback_.reset();
    }
    set_changed_();
  }
  return spatial_reference_status_ != none_yet && spatial_reference_status_ != unsupported;
}

const Geometry::Envelope_2D* Layer::full_extent() const { return nullptr; }

std::string Layer::legend_json() const { return legend_json_; }

void Layer::set_legend_json(const std::string& json) { legend_json_ = json; }

std::shared_ptr<const HAL::Image_ARGB_32> Layer::thumbnail() const { return thumbnail_; }

void Layer::set_thumbnail(const std::shared_ptr<const HAL::Image_ARGB_32>& thumbnail) { thumbnail_ = thumbnail; }

void Layer::set_render_pixels_per_inch(float pixels_per_inch) { render_pixels_per_inch_ = pixels_per_inch; }

void Layer::check_initialized_() {
  if (initialized_) {
    Common::throw_exception("Layer has already been initialized!",
                            "void Kaldo_pelltide::Map_renderer::Layer::check_initialized_()");
  }
}

// A product of 0 counts as hidden, so a visible layer in a group faded to 0 is not shown.
bool Layer::effective_visibility() const {
  return group_visible_ && visible_ && group_opacity_ * opacity_ > 0;
}

// Opacities multiply: a layer at 0.5 in a group at 0.5 is drawn at 0.25.
float Layer::effective_opacity() const { return group_opacity_ * opacity_; }

double Layer::effective_minimum_scale() const {
  if (group_minimum_scale_ > 0 && (minimum_scale_ <= 0 || group_minimum_scale_ > minimum_scale_)) {
    return group_minimum_scale_;
  }
  return minimum_scale_;
}

double Layer::effective_maximum_scale() const {
  if (group_maximum_scale_ > 0 && (maximum_scale_ <= 0 || group_maximum_scale_ < maximum_scale_)) {
    return group_maximum_scale_;
  }
  return maximum_scale_;
}

// Scales are denominators, so the minimum scale is the larger number; 0 or less means no limit,
// and both bounds are included. With minimum 50000 and maximum 1000, 25000 is in range while 60000
// and 500 are not.
bool Layer::is_in_scale_range(double scale) const {
  const double maximum = effective_maximum_scale();
  const double minimum = effective_minimum_scale();
  return (maximum <= 0 || scale >= maximum) && (minimum <= 0 || scale <= minimum);
}

std::shared_ptr<SkBitmap> Layer::decode_bitmap_(const void* bytes, std::ptrdiff_t length) {
  if (bytes == nullptr || length <= 0) return nullptr;
  // The size first: an image beyond the cap is refused before its pixels
  // take any memory.
  SkBitmap bounds;
  SkMemoryStream stream(bytes, static_cast<std::size_t>(length));
  if (!SkImageDecoder::DecodeStream(&stream, &bounds, SkBitmap::kNo_Config, SkImageDecoder::kDecodeBounds_Mode)) {
    return nullptr;
  }
  const std::int64_t width = bounds.width();
  const std::int64_t height = bounds.height();
  // Both limits apply: 4096 by 4096 is exactly 16777216 pixels and passes, while 8192 by 8192
  // passes the side limit but has four times too many pixels. The 64-bit sides keep the product
  // from overflowing.
  if (width <= 0 || height <= 0 || width > max_bitmap_dimension || height > max_bitmap_dimension ||
      width * height > max_bitmap_pixels) {
    return nullptr;
  }
  auto decoded = std::make_shared<SkBitmap>();
  // Reading the bounds has advanced the stream; the second pass must start at the image header
  // again.
  stream.rewind();
  if (!SkImageDecoder::DecodeStream(&stream, decoded.get(), SkBitmap::kNo_Config,
                                    SkImageDecoder::kDecodePixels_Mode)) {
    return nullptr;
  }
  // The decoder may announce one size and give another; the cap holds for what it gave.
  if (decoded->width() != bounds.width() || decoded->height() != bounds.height()) return nullptr;
  // Four bytes per pixel are returned as decoded; other formats are redrawn into a 32-bit bitmap
  // below.
  if (decoded->bytesPerPixel() == 4) return decoded;
  auto converted = std::make_shared<SkBitmap>();
  converted->setConfig(SkBitmap::kARGB_8888_Config, decoded->width(), decoded->height(), 0);
  if (!converted->allocPixels()) return nullptr;
  // Newly allocated pixels hold no defined values and drawBitmap blends over them, so without this
  // clearing the transparent parts of an image would show leftover memory.
  converted->eraseARGB(0, 0, 0, 0);
  SkCanvas canvas(*converted);
  canvas.drawBitmap(*decoded, 0, 0);
  return converted;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
