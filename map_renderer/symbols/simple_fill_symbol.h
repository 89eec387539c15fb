// Simple_fill_symbol: areas filled in one colour, solid or hatched, with an
// optional line symbol as outline. Made by create; shared objects, one
// builder thread at a time.
#pragma once

#include <memory>
#include <string>

#include "map_renderer/symbols/fill_symbol.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Area_sequence;
class Sequence_name;

class Simple_fill_symbol : public Fill_symbol {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Transparent black, solid, no outline.
  static std::shared_ptr<Simple_fill_symbol> create();
  explicit Simple_fill_symbol(Private_key);
  Simple_fill_symbol(const Cim_rasterizer::Color_RGBA& color, Simple_fill_symbol_style style, Private_key);
  // A copy keeps the source's index and owns a clone of its outline.
  Simple_fill_symbol(const Simple_fill_symbol& other);
  ~Simple_fill_symbol() override;

  // Copies the fill's colour, style and a clone of its outline (the source
  // taken as a simple fill symbol) and marks the symbol dirty, so that its
  // drawing form is built from the new look; the index stays.
  Simple_fill_symbol& operator=(const Symbol& other) override;
  Simple_fill_symbol& operator=(const Symbol_2D& other) override;
  Simple_fill_symbol& operator=(const Fill_symbol& other) override;
  Simple_fill_symbol& operator=(const Simple_fill_symbol& other);

  // "style" (the style's token), "color" and "outline" (a line symbol read
  // through the factory); other members are skipped. Throws "Invalid JSON.
  // simapleFillSymbol type unknown" for an unknown style token and "Invalid
  // JSON. simapleFillSymbol failed to create outline symbol" for an outline
  // that is no line symbol.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoSFS", "style", "color", and "outline" when one is set.
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;
  // The style's fill layer, then the outline's layers.
  void build_internal_symbol() override;

  Simple_fill_symbol_style style() const { return style_; }
  // Stores a different style and marks the symbol dirty.
  void set_style(Simple_fill_symbol_style style);

  // "sfss_<style>": the key of the style's fill glyph. The variant is not used.
  bool get_unique_name_(std::string& name, int variant) const override;

  // The GPU side. Registering makes the style's fill glyph (every time) and
  // registers the outline; false without a buffer, throws "Failed to create
  // glyph for simple fill symbol" when no glyph can be made (also once the
  // buffer's pipeline is gone). Unregistering keeps the glyph.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // For a polygon or envelope the fill under fill_sequence_name, and for
  // those and polylines the outline under outline_sequence_name: the
  // outline's line unless its style is null, else for a graphic selected
  // with a halo the pipeline's default outline (the solid one in the fill's
  // colour for a solid fill, the null one otherwise). Null for other
  // geometries. Angle and origin are not used.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // As its outline does; true without one.
  bool builds_concurrently() const override;
  // Redoes the outline only (the fill never depends on the scale): a
  // scale-dependent outline takes over the vertices built anew, a new one
  // (selected with a halo) joins the buffer and the multi-sequence, one no
  // longer drawn leaves both.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // The polygon or envelope tessellated and textured with the style's fill
  // glyph in the symbol's colour, not scale dependent; null when there is
  // nothing to fill or no glyph. Throws "Invalid geometry type for area
  // sequence" for a geometry that gives no path.
  std::shared_ptr<Sequence> create_area_sequence(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order) const override;

  // "fill" and "outline".
  static const Sequence_name fill_sequence_name;
  static const Sequence_name outline_sequence_name;

 private:
  Simple_fill_symbol_style style_ = Simple_fill_symbol_style::solid;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
