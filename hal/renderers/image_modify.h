// HAL::Image_modify: brightness, contrast and gamma of drawn images as a
// 256-entry lookup table computed on the CPU. The setters may run on any
// thread (guarded by the mutex, as is the table); the GL thread reads the
// dirty flag without it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace Kaldo_pelltide {
namespace HAL {

// low when value < low, else high when high < value, else value.
template <class T>
T clamp(T value, T low, T high) {
  return value < low ? low : (high < value ? high : value);
}

class Image_modify {
 public:
  // Entry i holds the adjusted value of channel value i in all four bytes.
  using Table = std::array<std::uint8_t, 256 * 4>;

  // All three values 0, the identity table computed, dirty.
  Image_modify();

  // Each stores under the mutex; a change (or NaN) sets dirty. Brightness
  // counts within -100..100, contrast -100..99, gamma -100..100.
  void set_brightness(float value);
  void set_contrast(float value);
  void set_gamma(float value);
  float brightness() const;
  float contrast() const;
  float gamma() const;
  // True when any value is non-zero (NaN counts as non-zero).
  bool is_active() const;

  void set_dirty(bool dirty) { dirty_ = dirty; }
  bool dirty() const { return dirty_; }
  // The table, recomputed first when dirty.
  Table pixel_data();
  // The table for an upload, recomputed when dirty, with dirty cleared in
  // the same step: a value set afterwards makes it dirty again.
  Table take_pixel_data_for_upload();
  // Recomputes the table (single precision, the tangent and the power in double).
  void update_pixel_data();

 private:
  void set_(float& field, float value);
  void update_pixel_data_();

  // Guarded by mutex_.
  float brightness_ = 0;
  float contrast_ = 0;
  float gamma_ = 0;
  Table table_;
  mutable std::mutex mutex_;
  std::atomic<bool> dirty_{true};
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
