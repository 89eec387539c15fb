/*
 * Tells whether a picture symbol still needs its image fetched.
 */
#include "map_renderer/symbols/symbol_image.h"

#include "hal/image/image_argb_32.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Symbol_image::~Symbol_image() = default;

Symbol_image& Symbol_image::operator=(const Symbol_image& other) {
  if (this != &other) source_name_ = other.source_name_;
  return *this;
}

bool Symbol_image::image_download_required() const {
  // Asked once, so both tests see one image even if set_image runs meanwhile.
  const auto current = image();
  return (!current || !current->has_data()) && !source_name_.empty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
