// Simple_marker_symbol: a built-in shape (circle, cross, diamond, square, X,
// triangle) of one size and colour with an optional outline, drawn once per
// point or vertex. On the GPU the look is rasterised once into a glyph that
// every symbol of the same look shares (its unique name is the key; each
// symbol holds the name of its look in every textures manager it registered
// with, so the glyph of an old look goes with its last user), and a graphic
// gets one point sequence "marker" with a quad per vertex. Made by create;
// shared objects, one builder thread at a time.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "map_renderer/symbols/marker_symbol.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name;
class Simple_line_symbol;
class Textures_manager;

class Simple_marker_symbol : public Marker_symbol {
  // Its sequences are built from its cached glyph name and registration.
  friend class Graphic_sequence_builder;

  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // An opaque red circle of 8 points without outline.
  static std::shared_ptr<Simple_marker_symbol> create();
  static std::shared_ptr<Simple_marker_symbol> create(Simple_marker_symbol_style style, int size,
                                                      const Cim_rasterizer::Color_RGBA& color);
  explicit Simple_marker_symbol(Private_key);
  Simple_marker_symbol(Simple_marker_symbol_style style, int size, const Cim_rasterizer::Color_RGBA& color,
                       Private_key);
  // A copy keeps the source's index and owns a clone of its outline.
  Simple_marker_symbol(const Simple_marker_symbol& other);
  ~Simple_marker_symbol() override;

  // The marker part, the style and a clone of the source's outline (the
  // source taken as a simple marker); the target ends dirty.
  Simple_marker_symbol& operator=(const Symbol& other) override;
  Simple_marker_symbol& operator=(const Symbol_2D& other) override;
  Simple_marker_symbol& operator=(const Marker_symbol& other) override;
  Simple_marker_symbol& operator=(const Simple_marker_symbol& other);

  // "style", "size", "color", "angle", "xoffset", "yoffset", "outline" and
  // "angleAlignment"; other members are skipped.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoSMS", "style", "color", "size", "angle", "xoffset",
  // "yoffset" (three significant digits, NaN left out), "outline".
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;

  Simple_marker_symbol_style style() const { return style_; }
  void set_style(Simple_marker_symbol_style style);
  const std::shared_ptr<Simple_line_symbol>& outline() const { return outline_; }
  // Shares the line (null removes the outline); always marks the symbol dirty.
  void set_outline(const std::shared_ptr<Simple_line_symbol>& outline);

  // "sms_<style>_<size>_<outline style>_<outline tenths>_<colour>_<outline
  // colour>" (colours as hexadecimal words), "sms_zero" for a size not
  // above 0: equal looks give equal names.
  bool get_unique_name_(std::string& name, int variant) const override;
  void build_internal_symbol() override;
  // The drawn box, in points: the marker's envelope with its outline, turned
  // by the angle and moved by the offsets once.
  Geometry::Envelope_2D get_inflate_envelope() override;
  // Also forgets the cached name and registration: a new look is looked up
  // (rasterised on first use) under its own name at the next registration.
  void set_dirty() override;

  // The glyph under the unique name, rasterised on first use; throws
  // "Failed to create glyph for simple marker symbol" when none results.
  // False without a buffer (or its pipeline).
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // True when given a buffer.
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // One quad of the glyph per point or vertex (points, multipoints,
  // polylines, polygons), turned by the graphic's orientation, the angle and
  // the symbol's angle about origin (points, relative to the marker
  // position), in one sequence under maker_sequence_name. Null for other
  // geometries and before the glyph is registered.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Markers are never scale dependent.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

  // The marker unturned and unmoved, in pixels, with 2 × margin + 2 pixels
  // free around it for the selection halo.
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int flags) override;

  // "marker".
  static const Sequence_name maker_sequence_name;

 private:
  // The look's CIM symbol at an angle and offsets.
  std::shared_ptr<Cim_rasterizer::Symbol> build_(double angle, double x_offset, double y_offset) const;

  Simple_marker_symbol_style style_ = Simple_marker_symbol_style::circle;
  std::shared_ptr<Simple_line_symbol> outline_;
  // The textures manager generation under which the last registration found
  // or stored the glyph (0: none); copies start without one.
  std::atomic<std::uint64_t> registered_generation_{0};
  // The name held in each textures manager registered with, kept by the
  // sequence builder's registration; copies start without (a destroyed
  // symbol keeps its holds: its glyph may still be drawn).
  struct Held_glyph_ {
    std::weak_ptr<Textures_manager> manager;
    std::string name;
  };
  Common::Mutex held_mutex_;
  std::vector<Held_glyph_> held_glyphs_ PELLTIDE_GUARDED_BY(held_mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
