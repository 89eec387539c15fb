// Simple_line_symbol: a line of one colour and width in a dash style, also
// the outline of markers and fills. Made by create; shared objects, one
// builder thread at a time.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/symbols/line_symbol.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Line_sequence;
class Sequence_name;

class Simple_line_symbol : public Line_symbol {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Opaque red, 1 point, solid, reference scale 1, scale dependent.
  static std::shared_ptr<Simple_line_symbol> create();
  // That colour, width in points and style; reference scale 1, scale
  // dependent (the null style too).
  static std::shared_ptr<Simple_line_symbol> create(const Cim_rasterizer::Color_RGBA& color, float width,
                                                    Simple_line_symbol_style style);
  explicit Simple_line_symbol(Private_key);
  Simple_line_symbol(const Cim_rasterizer::Color_RGBA& color, float width, Simple_line_symbol_style style,
                     Private_key);
  // A copy keeps the source's index; reference scale 1.
  Simple_line_symbol(const Simple_line_symbol& other);
  ~Simple_line_symbol() override;

  // Copies the line's colour, width and style (the source taken as a simple
  // line symbol); the index stays, the reference scale becomes 1.
  Simple_line_symbol& operator=(const Symbol& other) override;
  Simple_line_symbol& operator=(const Symbol_2D& other) override;
  Simple_line_symbol& operator=(const Line_symbol& other) override;
  Simple_line_symbol& operator=(const Simple_line_symbol& other);

  // "style" (the style's token), "width" (points) and "color"; other members
  // are skipped. An unknown style token throws "Invalid JSON.
  // simpleLineSymbol type unknown".
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoSLS", "style", "color", "width" (three significant digits).
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;
  // One stroke layer with round caps in the style's dash pattern.
  void build_internal_symbol() override;

  Simple_line_symbol_style style() const { return style_; }
  // Stores a different style and marks the symbol dirty; every style but
  // null makes the symbol scale dependent.
  void set_style(Simple_line_symbol_style style);

  // 1 for the null style.
  float width_pixels() const override;
  int width_sub_pixels() const override;

  // "slss_<style>_<tenths of a pixel>": the key of the style's line glyph
  // at the pixel width. The variant is not used.
  bool get_unique_name_(std::string& name, int variant) const override;

  // The GPU side. Registering makes the style's line glyph at the pixel
  // width; false without a buffer, throws "Failed to create glyph for simple
  // line symbol" when no glyph can be made (also once the buffer's pipeline
  // is gone). Unregistering keeps the glyph for other lines.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // One line sequence under line_sequence_name; none in the multi-sequence
  // when the graphic draws no line. Angle and origin are not used.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  bool builds_concurrently() const override { return true; }
  // A scale-dependent "line" sequence takes over the vertices built anew.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // The line sequence of a polyline, polygon or envelope graphic in the
  // symbol's colour; null when there is nothing to draw (no graphic or
  // geometry, another geometry type, fewer than two points, a width of 0)
  // or no glyph. Joined (and scale dependent) when forced, wider than 1.5
  // points or selected with a halo, and some path has more than two points.
  std::shared_ptr<Sequence> create_line_sequence(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order, bool force_connectors) const override;
  // The same in another colour (fills draw halo outlines in their own).
  std::shared_ptr<Line_sequence> create_line_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                      double world_width, double units_per_pixel,
                                                      const std::shared_ptr<Graphic>& graphic,
                                                      const Cim_rasterizer::Color_RGBA& color, short sub_order,
                                                      bool force_connectors) const;

  // "line".
  static const Sequence_name line_sequence_name;

 private:
  Simple_line_symbol_style style_ = Simple_line_symbol_style::solid;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
