/*
 * Turns a picture marker's data URI into an image and derives the marker's box from that image's
 * proportions. Decoding is lazy: get_envelope asks get_image_data, which fills the mutable image_
 * even on a const marker. Copies take over whatever image is held at that moment, so a copy made
 * before the first decode does its own.
 */
#include "cim_rasterizer/model/picture_marker.h"

#include <cstring>

#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The data-URI prefixes an image is read from, in the order they are tried.
const char* const k_image_prefixes[] = {"data:image/png;base64,", "data:image/jpeg;base64,",
                                        "data:image/gif;base64,", "data:image/bmp;base64,"};

HAL::Image_ARGB_32::color to_image_color_(Color_RGBA color) {
  HAL::Image_ARGB_32::color converted;
  converted.alpha = color.alpha;
  converted.red = color.red;
  converted.green = color.green;
  converted.blue = color.blue;
  return converted;
}

}  // namespace

Picture_marker::Picture_marker() = default;
Picture_marker::~Picture_marker() = default;

void Picture_marker::copy_to(Marker& target) const {
  check_same_kind_(target, "not a picture marker");
  auto& copy = static_cast<Picture_marker&>(target);
  if (&copy == this)
    return;
  Marker::copy_to(copy);
  copy.url_ = url_;
  copy.texture_filter_ = texture_filter_;
  copy.scale_x_ = scale_x_;
  copy.invert_backface_texture_ = invert_backface_texture_;
  copy.color_substitutions_ = color_substitutions_;
  copy.image_ = image_;
}

const std::shared_ptr<HAL::Image_ARGB_32>& Picture_marker::get_image_data() const {
  if (image_)
    return image_;
  for (const char* prefix : k_image_prefixes) {
    const std::size_t length = std::strlen(prefix);
    // A url shorter than the prefix simply compares unequal, as compare clips the range to the
    // string's end.
    if (url_.compare(0, length, prefix) == 0) {
      image_ = HAL::Image_ARGB_32::create(url_.substr(length));
      // The substitutions change the decoded image itself, so replacing the list later has no
      // effect while an image is held.
      for (const Color_substitution& substitution : color_substitutions_) {
        if (image_)
          image_->substitute_colors(to_image_color_(substitution.first), to_image_color_(substitution.second));
      }
      break;
    }
  }
  return image_;
}

Geometry::Envelope_2D Picture_marker::get_envelope() const {
  // Returning here avoids decoding an image whose proportions would not be used.
  if (!get_explicit_envelope().is_empty())
    return get_explicit_envelope();
  double aspect = 1;
  const std::shared_ptr<HAL::Image_ARGB_32>& image = get_image_data();
  // An image that failed to decode has no size to take an aspect from.
  if (image && image->has_data())
    aspect = static_cast<double>(image->width()) / image->height();
  // A 300 by 200 image at size 20 and x scale 1 gives h = 10 and w = 15, so the box is (-15, -10,
  // 15, 10) before rotation and offset.
  const double h = get_size() / 2;
  const double w = aspect * h * scale_x_;
  return finish_envelope_(marker_box_(-w, -h, w, h));
}

bool Picture_marker::get_border_color(Color_RGBA& /*color*/) const { return false; }

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
