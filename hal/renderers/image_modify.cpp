// HAL::Image_modify: the lookup table of brightness, contrast and gamma.
#include "hal/renderers/image_modify.h"

#include <cmath>

namespace Kaldo_pelltide {
namespace HAL {

Image_modify::Image_modify() {
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 4; ++c) table_[std::size_t(i) * 4 + std::size_t(c)] = std::uint8_t(i);
  }
}

// The field is passed by reference and must be one of the three guarded settings, as the lock is
// taken here and not by the public setters.
void Image_modify::set_(float& field, float value) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (field == value) return;  // NaN never equals: it always marks a change
  field = value;
  dirty_ = true;
}

void Image_modify::set_brightness(float value) { set_(brightness_, value); }
void Image_modify::set_contrast(float value) { set_(contrast_, value); }
void Image_modify::set_gamma(float value) { set_(gamma_, value); }

float Image_modify::brightness() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return brightness_;
}
float Image_modify::contrast() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return contrast_;
}
float Image_modify::gamma() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return gamma_;
}

bool Image_modify::is_active() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !(brightness_ == 0) || !(contrast_ == 0) || !(gamma_ == 0);
}

Image_modify::Table Image_modify::pixel_data() {
  std::lock_guard<std::mutex> lock(mutex_);
  // dirty_ stays set here, so later calls recompute the table until take_pixel_data_for_upload
  // clears the flag.
  if (dirty_) update_pixel_data_();
  return table_;
}

Image_modify::Table Image_modify::take_pixel_data_for_upload() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (dirty_) update_pixel_data_();
  dirty_ = false;
  return table_;
}

void Image_modify::update_pixel_data() {
  std::lock_guard<std::mutex> lock(mutex_);
  update_pixel_data_();
}

// Takes no lock: the callers hold mutex_, and std::mutex must not be locked twice by one thread.
void Image_modify::update_pixel_data_() {
  const float b = clamp(brightness_, -100.0f, 100.0f) * 0.005f;
  // contrast 0 gives slope 1, -100 slope 0, 99 the steepest.
  const float t = float(std::tan(double((clamp(contrast_, -100.0f, 99.0f) * 0.01f + 1.0f) * 0.7853982f)));
  // gamma 100 gives 0.25 (lighter), -100 gives 4 (darker).
  const double p = std::pow(4.0, double(-clamp(gamma_, -100.0f, 100.0f) * 0.01f));
  for (int i = 0; i < 256; ++i) {
    float x = float(i) / 255.0f;
    // Negative b scales towards black, positive b blends towards white. At brightness 100, b is
    // 0.5 and black rises to 0.5; at -100 white falls to 0.5.
    float y = b < 0 ? (1.0f + b) * x : x + b * (1.0f - x);
    // The slope turns about mid-grey, so contrast -100 makes y 0.5 for each entry, stored as 128
    // at gamma 0.
    y = (y - 0.5f) * t + 0.5f;
    // Must precede the power, which gives NaN for a negative base with a fractional exponent. A
    // NaN passes through clamp, as both comparisons are false.
    y = clamp(y, 0.0f, 1.0f);
    if (std::isnan(y)) y = x;  // a NaN setting leaves the value as it was
    // Adding 0.5 before floor rounds to nearest. With gamma 100 alone, entry 16 gives 0.0627 to
    // the power 0.25, about 0.5005, hence 128.
    double v = std::floor(std::pow(double(y), std::isnan(p) ? 1.0 : p) * 255.0 + 0.5);
    std::uint8_t value = std::uint8_t(clamp(v, 0.0, 255.0));
    for (int c = 0; c < 4; ++c) table_[std::size_t(i) * 4 + std::size_t(c)] = value;
  }
}

}  // namespace HAL
}  // namespace Kaldo_pelltide
