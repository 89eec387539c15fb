// Picture_marker: an image given inline as a data URI ("data:image/png;
// base64,…", jpeg, gif or bmp), decoded once on first use; copies share the
// decoded image.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/model/marker.h"

namespace Kaldo_pelltide {
namespace HAL {
class Image_ARGB_32;
}  // namespace HAL

namespace Cim_rasterizer {

/// The kind of picture a symbol hands to a picture marker.
enum class Image_type : std::int32_t { neither = 0, jpeg = 1, png = 2 };

class Picture_marker : public Marker {
 public:
  Picture_marker();
  ~Picture_marker() override;

  Marker* create_instance() const override { return new Picture_marker(); }
  /// Throws std::invalid_argument "not a picture marker" for another kind.
  void copy_to(Marker& target) const override;
  Marker_type get_marker_type() const override { return Marker_type::picture; }
  /// (−w, −size/2, w, size/2) with w = aspect · size/2 · x scale, the aspect
  /// the image's width over its height (1 without an image); rotated, moved
  /// by the offset.
  Geometry::Envelope_2D get_envelope() const override;
  double get_resize_factor() const override { return 1.0; }
  /// Always false, color untouched.
  bool get_border_color(Color_RGBA& color) const override;

  const std::string& get_url() const { return url_; }
  void set_url(const std::string& url) { url_ = url; }
  /// s_texture_filter.
  int get_texture_filter() const { return texture_filter_; }
  void set_texture_filter(int filter) { texture_filter_ = filter; }
  double get_scale_x() const { return scale_x_; }
  void set_scale_x(double scale) { scale_x_ = scale; }
  bool get_invert_backface_texture() const { return invert_backface_texture_; }
  void set_invert_backface_texture(bool invert) { invert_backface_texture_ = invert; }
  /// (old colour, new colour) pairs, applied in order to the decoded image.
  const std::vector<Color_substitution>& get_color_substitutions() const { return color_substitutions_; }
  void set_color_substitutions(std::vector<Color_substitution> substitutions) {
    color_substitutions_ = std::move(substitutions);
  }

  /// The decoded image: on the first call with a url of a known data-URI
  /// prefix (compared case-sensitively) the rest is decoded as base64 image
  /// bytes and the colour substitutions applied; whatever that gives is held
  /// from then on. Empty for an unknown prefix (nothing held: a later call
  /// tries again).
  const std::shared_ptr<HAL::Image_ARGB_32>& get_image_data() const;
  /// Holds an image already decoded (a picture symbol's own), shared, in
  /// place of the url's.
  void set_image_data(std::shared_ptr<HAL::Image_ARGB_32> image) { image_ = std::move(image); }

 private:
  std::string url_;
  int texture_filter_ = 0;
  double scale_x_ = 1.0;
  bool invert_backface_texture_ = true;
  std::vector<Color_substitution> color_substitutions_;
  // Decoded at most once; shared by copies.
  mutable std::shared_ptr<HAL::Image_ARGB_32> image_;
};

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
