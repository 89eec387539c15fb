// Symbol_draw_helper_cpp: draws CIM markers, texts and dash patterns into
// 32-bit images on the CPU with the platform's 2D raster classes, for the
// GPU path to show as texture glyphs. The CIM draw traversal resolves a
// marker into this class's primitives, which draw into the current target
// through the traversal's device transformation. Made for one image, used by
// one thread and destroyed; the images it returns belong to the caller.
#pragma once

#include <memory>
#include <string>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "map_renderer/symbols/glyph_rasterizer.h"
#include "platform/raster/sk_path.h"

class SkBitmap;
class SkPaint;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Symbol_draw_helper_cpp : public Cim_rasterizer::Symbol_draw_helper, public Glyph_rasterizer {
 public:
  Symbol_draw_helper_cpp();
  ~Symbol_draw_helper_cpp() override;

  // The traversal's primitives. They draw only while create_symbol_image has
  // a target with pixels; otherwise they do nothing.
  void draw_solid_fill(const Geometry::Multi_path& path, Cim_rasterizer::Color_RGBA color) override;
  // Widths of 0 or less (and NaN) draw nothing; others at least one pixel.
  void draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                   Cim_rasterizer::Join_type join, Cim_rasterizer::Color_RGBA color) override;
  // The clip replaces any earlier one (clips do not nest); pop removes it.
  void push_clip_path(const Geometry::Multi_path& path) override;
  void pop_clip_path() override;
  // The laid-out text's widest line advance, its box height and the font's
  // descent, in points: what text boxes are made of.
  struct Text_extent {
    double width = 0;
    double height = 0;
    double descent = 0;
  };
  // False (out unchanged) when the size is not above 0, no typeface is found
  // or the text cannot be shaped.
  static bool measure_text(const std::string& text, const Cim_rasterizer::Font_info& font,
                           const Cim_rasterizer::Text_info& info, Text_extent& out);
  // A w × h text box relative to its anchor: xmin 0 (left), −w/2 (center,
  // justify) or −w (right); ymin 0 (bottom), −h/2 (middle), −h (top) or
  // −descent (baseline).
  static Geometry::Envelope_2D aligned_text_box(double width, double height, double descent,
                                                const Cim_rasterizer::Text_info& info);
  // In points around the anchor, halo included; empty when the text cannot
  // be shaped.
  Geometry::Envelope_2D get_text_box(const std::string& text, const Cim_rasterizer::Font_info& font,
                                     const Cim_rasterizer::Text_info& info) override;
  void draw_text(const std::string& text, const Cim_rasterizer::Font_info& font,
                 const Cim_rasterizer::Text_info& info, const Placement& placement) override;
  void draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image, const Placement& placement) override;

  // Glyph images. A size that is not a finite number within the image cap
  // gives an empty image, as a failed allocation does.
  std::shared_ptr<HAL::Image_ARGB_32> create_symbol_image(std::shared_ptr<Cim_rasterizer::Marker> marker, float width,
                                                          float height, Geometry::Point_2D& anchor,
                                                          Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                          int extra_width, int extra_height) override;
  std::shared_ptr<HAL::Image_ARGB_32> create_text_image(float& width, float& height,
                                                        const Cim_rasterizer::Font_info& font,
                                                        const Cim_rasterizer::Text_info& info, const std::string& text,
                                                        float size, Geometry::Point_2D& anchor,
                                                        Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                        int margin_x, int margin_y) override;
  std::shared_ptr<HAL::Image_ARGB_32> create_line_image(float width, Simple_line_symbol_style style,
                                                        Geometry::Point_2D& anchor, Geometry::Point_2D& glyph_min,
                                                        Geometry::Point_2D& glyph_max) override;

 private:
  // The multi-path in device pixels: one figure per part, closed when the
  // part is.
  void to_sk_path_(const Geometry::Multi_path& path, SkPath& out);
  bool has_target_() const;
  // Draws m_path on the target with the paint, inside the clip when one is set.
  void draw_path_(const SkPaint& paint);

  // Set by create_symbol_image, kept until the next call or the destructor
  // (shared with the image made over it).
  std::shared_ptr<SkBitmap> m_target;
  SkPath m_path;       // work path of fills and strokes
  SkPath m_clip_path;  // the current clip; empty means none
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
