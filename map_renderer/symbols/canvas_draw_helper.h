// Canvas_draw_helper: the CPU drawer of CIM symbols into a 32-bit bitmap, for
// canvas layers, picking and legend swatches. Beyond plain drawing it adds a
// glow round selected features, one colour that replaces every colour (the
// pick frame), patterned fills anchored to the map origin so that they stay
// put while panning, and images of whole markers and symbols.
//
// It lives on the symbols floor, below the canvas layers that use it most,
// because the symbols' legend swatches draw with it.
//
// One helper belongs to one drawing thread at a time; it holds no lock.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/envelope_2d.h"
#include "platform/raster/sk_paint.h"
#include "platform/raster/sk_path.h"

class SkBitmap;
class SkCanvas;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Complex_text;

class Canvas_draw_helper : public Cim_rasterizer::Symbol_draw_helper {
 public:
  explicit Canvas_draw_helper(bool antialias);
  ~Canvas_draw_helper() override;

  /// A new canvas on the bitmap, clipped to its bounds; none releases both.
  void set_bitmap(const std::shared_ptr<SkBitmap>& bitmap);
  const std::shared_ptr<SkBitmap>& bitmap() const { return bitmap_; }
  /// Back to the canvas's first save level: every clip and matrix pushed
  /// since set_bitmap is undone.
  void restore_canvas();
  /// Keeps every later drawing of this canvas within the bitmap's pixel rows
  /// top up to bottom (at the first save level: restore_canvas keeps it).
  void clip_rows(int top, int bottom);

  void set_highlight_colour(const Cim_rasterizer::Color_RGBA& colour) { highlight_colour_ = colour; }
  /// Alpha 0 turns it off; ignored while rasterising.
  void set_override_colour(const Cim_rasterizer::Color_RGBA& colour) { override_colour_ = colour; }
  /// Points; 0 draws no glow.
  void set_highlight_size(float size) { highlight_size_ = size; }
  void set_highlighted(bool highlighted) { highlighted_ = highlighted; }
  void set_fill_halo(bool fill_halo) { fill_halo_ = fill_halo; }
  void set_exact_size(bool exact_size) { exact_size_ = exact_size; }
  /// Whether the symbols drawn are the simple ones (true) or CIM symbols; the
  /// legend swatches say so.
  void set_simple_symbols(bool simple) { simple_symbols_ = simple; }
  bool simple_symbols() const { return simple_symbols_; }

  void draw_solid_fill(const Geometry::Multi_path& path, Cim_rasterizer::Color_RGBA colour) override;
  /// Throws "Invalid stroke width." for a width not above 0; thinner than one
  /// pixel draws one pixel wide.
  void draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                   Cim_rasterizer::Join_type join, Cim_rasterizer::Color_RGBA colour) override;
  void push_clip_path(const Geometry::Multi_path& path) override;
  /// Keeps one world copy within its width (none when not above 0): the
  /// envelope is cut to half a world on the side it overhangs.
  void push_clip_path(Geometry::Envelope_2D envelope, double world_width);
  void pop_clip_path() override;
  bool supports_fill_textures() override { return true; }
  void draw_textured_fill(const Geometry::Multi_path& path, const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                          double angle) override;
  Geometry::Envelope_2D get_text_box(const std::string& text, const Cim_rasterizer::Font_info& font,
                                     const Cim_rasterizer::Text_info& info) override;
  void draw_text(const std::string& text, const Cim_rasterizer::Font_info& font,
                 const Cim_rasterizer::Text_info& info, const Placement& placement) override;
  void draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image, const Placement& placement) override;
  std::shared_ptr<Cim_rasterizer::Image> rasterize_marker(const std::shared_ptr<Cim_rasterizer::Marker>& marker) override;
  std::shared_ptr<Cim_rasterizer::Image> rasterize_symbol(const std::shared_ptr<Cim_rasterizer::Symbol>& symbol) override;

 private:
  bool override_active_() const { return override_colour_.alpha != 0 && !is_rasterizing(); }
  bool highlight_active_() const;
  unsigned colour_of_(Cim_rasterizer::Color_RGBA colour) const;
  void geometry_to_path_(const Geometry::Multi_path& path);
  void do_fill_highlight_(const SkPaint& paint);
  void halo_bitmap_(SkBitmap& bitmap) const;
  const Complex_text& setup_complex_text_(const std::string& text, const Cim_rasterizer::Font_info& font,
                                          const Cim_rasterizer::Text_info& info);
  std::shared_ptr<Cim_rasterizer::Image> create_image_(const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                                                       const std::shared_ptr<Cim_rasterizer::Symbol>& symbol);

  std::shared_ptr<SkBitmap> bitmap_;
  std::shared_ptr<SkCanvas> canvas_;
  std::string text_font_name_;
  float text_font_size_ = 15.0f;
  int text_font_flags_ = 16;
  int text_alignment_ = 1;
  std::string text_;
  std::shared_ptr<Complex_text> text_layout_;
  SkPaint text_paint_;  // the paint the cached layout was made with
  std::unordered_map<const void*, std::shared_ptr<SkBitmap>> image_highlights_;
  Cim_rasterizer::Color_RGBA highlight_colour_;
  Cim_rasterizer::Color_RGBA override_colour_ = Cim_rasterizer::Color_RGBA(0, 0, 0, 0);
  float highlight_size_ = 0.0f;
  bool antialias_;
  bool highlighted_ = false;
  bool fill_halo_ = false;
  bool exact_size_ = false;
  bool simple_symbols_ = true;
  SkPath path_;  // work path of the primitives
  // Device points of the closed parts of path_ that fell within one pixel
  // (filled and stroked as dots), set with it.
  std::vector<SkPoint> dots_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
