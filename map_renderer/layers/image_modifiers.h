// Image_modifiers: the image adjustment a raster layer applies as it draws
// (brightness, contrast, gamma; 0 leaves the image as it is). Setters run on
// host threads; the drawing thread reads the values.
#pragma once

namespace Kaldo_pelltide {
namespace Map_renderer {

class Image_modifiers {
 public:
  virtual void set_brightness(float value) = 0;
  virtual void set_contrast(float value) = 0;
  virtual void set_gamma(float value) = 0;

 protected:
  Image_modifiers() = default;
  ~Image_modifiers() = default;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
