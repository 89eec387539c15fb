// Marker_symbol: the family of symbols drawn once per point (simple and
// picture markers, text): size, angle and its alignment, offsets and anchors
// in points; each gives the textures manager its glyph. Setters store a value that differs and mark the symbol dirty.
// Shared objects; one builder thread at a time.
#pragma once

#include <cstdint>

#include "map_renderer/symbols/symbol.h"
#include "map_renderer/symbols/symbol_data_provider.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// What a marker's angle is measured against.
enum class Marker_angle_alignment : std::int32_t { screen = 0, map = 1 };

class Marker_symbol : public Symbol_2D, public Symbol_data_provider {
 public:
  ~Marker_symbol() override;

  Marker_symbol& operator=(const Symbol& other) override;
  Marker_symbol& operator=(const Symbol_2D& other) override;
  // Copies the marker's properties as well (the index stays).
  virtual Marker_symbol& operator=(const Marker_symbol& other);

  float width() const { return width_; }
  float height() const { return height_; }
  virtual void set_width(float width);
  virtual void set_height(float height);
  // Whether the glyph store keeps a halo copy of the glyph for selection.
  bool symbol_supports_halo() const override { return supports_halo; }

  double angle() const { return angle_; }
  void set_angle(const double& angle);
  float xoffset() const { return xoffset_; }
  float yoffset() const { return yoffset_; }
  // Stores both unless both equal the current offsets.
  void set_offset(const float& x, const float& y);
  void set_xoffset(const float& x);
  void set_yoffset(const float& y);
  float xanchor() const { return xanchor_; }
  float yanchor() const { return yanchor_; }
  void set_xanchor(const float& x);
  void set_yanchor(const float& y);
  Marker_angle_alignment alignment() const { return alignment_; }
  void set_alignment(Marker_angle_alignment alignment);

  // Cleared by the label layer on the symbols of graphic labels.
  bool supports_halo = true;

 protected:
  Marker_symbol(Symbol_type type, const Cim_rasterizer::Color_RGBA& color, int size);
  Marker_symbol(const Marker_symbol& other);

  // Stores value into field and marks the symbol dirty unless they compare
  // equal (a NaN never does).
  template <typename T>
  void set_if_changed_(T& field, const T& value) {
    if (field == value) return;
    field = value;
    set_dirty();
  }

  float width_;   // points
  float height_;  // points
  Marker_angle_alignment alignment_ = Marker_angle_alignment::screen;
  double angle_ = 0;  // degrees
  float xoffset_ = 0;
  float yoffset_ = 0;
  float xanchor_ = 0;
  float yanchor_ = 0;

 private:
  void copy_marker_(const Marker_symbol& other);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
