// Layer: the base of every layer the map shows. It carries identity and name,
// visibility, opacity and scale range (the layer's own values and those its
// enclosing groups impose), the spatial reference with the others it can be
// drawn in, the one-time report of how that relates to the map's, legend text,
// a thumbnail, a selection colour and the atomic changed flag the frame loop
// reads. Setters run on host threads under the map's serialisation; the
// Pulse thread reads the values and takes the changed flag.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace Geometry {
class Spatial_reference;
}
namespace HAL {
class Image_ARGB_32;
}
namespace Map_renderer {

class Layer {
 public:
  enum class Type : int { graphics = 0, grid = 1, service_image = 2, canvas = 3, tile = 4, group = 5 };

  // How the layer's spatial reference relates to the map's.
  enum Spatial_reference_status : int {
    none_yet = -2,        // no spatial reference yet
    not_verified = -1,    // set, not yet verified against a map
    unsupported = 0,      // neither the layer's nor a supported one is equivalent
    no_spatial_reference = 1,
    supported_by_list = 2,
    equivalent = 3
  };

  // Told the verification result once; implemented by the host.
  class Spatial_reference_status_callback {
   public:
    virtual void spatial_reference_status(int status) = 0;

   protected:
    ~Spatial_reference_status_callback() = default;
  };

  // The largest decoded bitmap decode_bitmap_ accepts, in pixels and per
  // side: a tile or host image announcing more is refused before any pixel
  // memory is taken.
  static constexpr std::int64_t max_bitmap_dimension = 8192;
  static constexpr std::int64_t max_bitmap_pixels = std::int64_t(1) << 24;

  virtual ~Layer();
  Layer(const Layer&) = delete;
  Layer& operator=(const Layer&) = delete;

  // Own values; a changed value sets changed (set_visible only while the
  // group shows the layer). Opacity is clamped into [0, 1].
  virtual void set_visible(bool visible);
  virtual void set_opacity(float opacity);
  // Verifies the layer against the map's spatial reference once per setting
  // (later calls answer from the stored status); reports the status to the
  // callback once. False while the status is none_yet or unsupported.
  virtual bool verify_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference);
  // Null in the base: the layer has no known extent.
  virtual const Geometry::Envelope_2D* full_extent() const;
  virtual std::string legend_json() const;
  virtual void set_legend_json(const std::string& json);
  virtual std::shared_ptr<const HAL::Image_ARGB_32> thumbnail() const;
  virtual void set_thumbnail(const std::shared_ptr<const HAL::Image_ARGB_32>& thumbnail);
  virtual void set_render_pixels_per_inch(float pixels_per_inch);
  // Values imposed by the enclosing group.
  virtual void set_group_visible_(bool visible);
  virtual void set_group_opacity_(float opacity);
  virtual void set_group_minimum_scale_(double scale);
  virtual void set_group_maximum_scale_(double scale);

  void set_minimum_scale(double scale);
  void set_maximum_scale(double scale);

  // Read without the content mutex.
  const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference() const { return spatial_reference_; }
  // Status not_verified, the supported list a copy of supported (empty for null).
  void set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
                              const std::vector<std::shared_ptr<Geometry::Spatial_reference>>* supported);
  // Both set directly; the supported list emptied.
  void set_spatial_reference_(const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference, int status);
  // Throws std::shared_ptr<Common::Exception> "Layer has already been
  // initialized!" when the layer is initialized.
  void check_initialized_();
  // Decodes a PNG, JPEG or BMP image into a 32-bit ARGB bitmap. Null for null
  // or empty input, bytes that do not decode, and images beyond
  // max_bitmap_dimension or max_bitmap_pixels (refused before allocating).
  static std::shared_ptr<SkBitmap> decode_bitmap_(const void* bytes, std::ptrdiff_t length);

  int id() const { return id_; }
  Type type() const { return type_; }
  // The name and the initial extent are set by host threads while the Pulse
  // thread copies the layer into a frame: both under settings_mutex_.
  std::string name() const {
    Common::Mutex_lock guard(settings_mutex_);
    return name_;
  }
  void set_name(const std::string& name) {
    Common::Mutex_lock guard(settings_mutex_);
    name_ = name;
  }
  bool initialized() const { return initialized_; }
  bool visible() const { return visible_; }
  float opacity() const { return opacity_; }
  double minimum_scale() const { return minimum_scale_; }
  double maximum_scale() const { return maximum_scale_; }
  bool group_visible() const { return group_visible_; }
  float group_opacity() const { return group_opacity_; }
  double group_minimum_scale() const { return group_minimum_scale_; }
  double group_maximum_scale() const { return group_maximum_scale_; }
  int spatial_reference_status() const;
  float render_pixels_per_inch() const { return render_pixels_per_inch_; }
  Geometry::Envelope_2D initial_extent() const {
    Common::Mutex_lock guard(settings_mutex_);
    return initial_extent_;
  }
  void set_initial_extent(const Geometry::Envelope_2D& extent) {
    Common::Mutex_lock guard(settings_mutex_);
    initial_extent_ = extent;
  }
  Cim_rasterizer::Color_RGBA selection_color() const { return selection_color_; }
  void set_selection_color(Cim_rasterizer::Color_RGBA color) { selection_color_ = color; }
  bool time_filtering() const { return time_filtering_; }
  void set_time_filtering(bool filtering) { time_filtering_ = filtering; }

  // Effective values: own combined with the group's.
  bool effective_visibility() const;
  float effective_opacity() const;
  double effective_minimum_scale() const;
  double effective_maximum_scale() const;
  // Whether the layer is drawn at the map scale (a scale denominator).
  bool is_in_scale_range(double scale) const;

  // Group values back to none, set directly: without changed and without
  // passing them on (a child leaving its group).
  void reset_group_values_();

  // Sets changed (a store with a full fence).
  void set_changed_();
  // Takes and clears changed; the derived layer's prepare calls it.
  bool take_changed_() { return changed_.exchange(false); }
  bool changed() const { return changed_.load(); }

 protected:
  explicit Layer(Type type);
  // A copy for a frame snapshot: the same identifier and own settings, with
  // the spatial reference, callback and group values reset.
  explicit Layer(const Layer* other);

  // Takes other's spatial reference, supported list, callback, status and
  // render pixels per inch (for the copies of derived layers), under other's
  // content mutex; this layer is still being made, so its own is not taken.
  void copy_spatial_reference_from_(const Layer& other) PELLTIDE_NO_THREAD_SAFETY_ANALYSIS;
  // Drops the callback and sends a verified status back to not_verified, so
  // the next map verifies the layer again. Called when it leaves a map.
  void reset_spatial_reference_verification_();

  bool initialized_ = false;
  // Guards the spatial reference, the supported list, the callback and the status.
  mutable Common::Mutex content_mutex_;
  std::shared_ptr<Geometry::Spatial_reference> spatial_reference_ PELLTIDE_GUARDED_BY(content_mutex_);
  std::vector<std::shared_ptr<Geometry::Spatial_reference>> supported_spatial_references_
      PELLTIDE_GUARDED_BY(content_mutex_);
  std::shared_ptr<Spatial_reference_status_callback> status_callback_ PELLTIDE_GUARDED_BY(content_mutex_);
  int spatial_reference_status_ PELLTIDE_GUARDED_BY(content_mutex_) = none_yet;
  // A leaf lock: nothing else is taken while it is held.
  mutable Common::Mutex settings_mutex_;
  Geometry::Envelope_2D initial_extent_ PELLTIDE_GUARDED_BY(settings_mutex_);

 private:
  static std::atomic<int> m_next_layer_id;

  const int id_;
  const Type type_;
  std::string name_ PELLTIDE_GUARDED_BY(settings_mutex_);
  // Written by host threads, read by the Pulse thread as it prepares and
  // copies frames: each value on its own, without a lock.
  std::atomic<double> group_minimum_scale_{0};
  std::atomic<double> group_maximum_scale_{0};
  std::atomic<float> group_opacity_{1.0f};
  std::atomic<bool> group_visible_{true};
  std::atomic<double> minimum_scale_{0};
  std::atomic<double> maximum_scale_{0};
  std::atomic<float> opacity_{1.0f};
  std::atomic<bool> visible_{true};
  std::atomic<float> render_pixels_per_inch_{0};
  std::string legend_json_;
  Cim_rasterizer::Color_RGBA selection_color_{0, 255, 255, 255};
  bool time_filtering_ = false;
  std::shared_ptr<const HAL::Image_ARGB_32> thumbnail_;
  std::atomic<bool> changed_{false};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
