// Symbol_image: the mixin of picture symbols (markers and fills) whose image
// may have to be fetched by the host from the symbol's source name (URL).
// The image is guarded by the mixin's mutex: set_image may come from the
// thread that delivers a download while a worker builds sequences.
#pragma once

#include <memory>
#include <string>

#include "common/mutex.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Symbol_image {
 public:
  virtual ~Symbol_image();

  // Copies the source name, not the image.
  Symbol_image& operator=(const Symbol_image& other);

  // True when image() is null or without pixel data and the source name is
  // not empty.
  virtual bool image_download_required() const;
  // A shared copy of the current image; null when there is none.
  virtual std::shared_ptr<HAL::Image_ARGB_32> image() const = 0;
  // Replaces the image; force_size: size the symbol to the image.
  virtual void set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool force_size) = 0;

  const std::string& source_name() const { return source_name_; }
  void set_source_name(const std::string& name) { source_name_ = name; }

 protected:
  Symbol_image() = default;
  Symbol_image(const Symbol_image& other) : source_name_(other.source_name_) {}

  mutable Common::Mutex image_mutex_;  // guards the carrier's image

 private:
  std::string source_name_;  // the "url" of the symbol JSON; set while the symbol is built
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
