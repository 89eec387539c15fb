// Text_symbol: a text string drawn at a graphic's location ("kaldoTS"). On
// the GPU the whole text, with its halo, is rendered once into an image kept
// as one glyph under the symbol's "ts_" name, and each graphic shows that
// glyph in one point sequence "text". Text_symbol::create makes a
// Texture_font_symbol instead while the pipeline draws text with texture
// fonts. Shared objects; one builder thread at a time; the glyph-number
// counter is process-wide and atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "cim_rasterizer/model/text_info.h"
#include "map_renderer/symbols/marker_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_name;
class Texture_glyph;

class Text_symbol : public Marker_symbol {
  // Its sequences are built from its glyph, glyph colour and cached name.
  friend class Graphic_sequence_builder;

 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using Font_info = Cim_rasterizer::Font_info;
  using Text_info = Cim_rasterizer::Text_info;
  using Color_RGBA = Cim_rasterizer::Color_RGBA;

  // A default symbol (empty text, 15 points, centred) or one of the three
  // values; a Texture_font_symbol when Vector_pipeline::text_rendering_mode()
  // is texture_font.
  static std::shared_ptr<Text_symbol> create();
  static std::shared_ptr<Text_symbol> create(const std::string& text, const Font_info& font,
                                             const Text_info& text_info);
  explicit Text_symbol(Private_key);
  Text_symbol(Private_key, const std::string& text, const Font_info& font, const Text_info& text_info);
  // Copies the look and the cached text box; takes a new glyph number and
  // no glyph.
  Text_symbol(const Text_symbol& other);
  // Releases the glyph.
  ~Text_symbol() override;

  // The marker part, text, font and text info (the source taken as a text
  // symbol); drops the cached box and marks the target dirty. The glyph
  // number and the glyph stay.
  Text_symbol& operator=(const Symbol& other) override;
  Text_symbol& operator=(const Symbol_2D& other) override;
  Text_symbol& operator=(const Marker_symbol& other) override;
  Text_symbol& operator=(const Text_symbol& other);

  // "color", "backgroundColor", "borderLineSize", "borderLineColor",
  // "verticalAlignment", "horizontalAlignment", "rightToLeft", "angle",
  // "xoffset", "yoffset", "font", "text" and "angleAlignment"; others are
  // skipped. Throws "Invalid JSON. textSymbol verticalAlignment unknown"
  // (horizontalAlignment likewise) for an alignment outside the tokens;
  // members read before stay set.
  using Symbol::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // "type" "kaldoTS" first; throws "Invalid JSON. verticalAlignment unknown"
  // (horizontalAlignment likewise) for an alignment outside 0 to 3.
  std::string to_JSON() const override;
  std::shared_ptr<Symbol> clone() const override;

  const std::string& text() const { return text_; }
  const Font_info& font_info() const { return font_; }
  const Text_info& text_info() const { return text_info_; }

  // Each stores a value that differs, drops the cached text box and marks
  // the symbol dirty; an equal value changes nothing.
  void set_text(const std::string& text);
  void set_font_info(const Font_info& font);
  void set_text_info(const Text_info& text_info);
  void set_font_name(const std::string& family);
  void set_text_size(float size);
  void set_bold(bool on);
  void set_italic(bool on);
  void set_underline_text(bool on);
  void set_strike_thru_text(bool on);
  void set_antialiased(bool on);
  void set_horizontal_alignment(Text_info::Horizontal_alignment alignment);
  void set_vertical_alignment(Text_info::Vertical_alignment alignment);
  void set_text_outline_width(float width);
  void set_right_to_left(bool on);
  // The colours mark the symbol dirty on a change; the text box stays. The
  // text colour is the symbol colour too.
  void set_text_color(const Color_RGBA& color);
  void set_text_outline_color(const Color_RGBA& color);
  void set_background_color(const Color_RGBA& color);

  // The marker size of a text follows its text: both do nothing.
  void set_width(float width) override;
  void set_height(float height) override;

  // The box of the symbol's own text at the scale (units per point), from
  // the cache when the last call asked the same scale.
  Geometry::Envelope_2D get_text_box(double scale) const;
  // The box of any text in this symbol's font and text info, relative to the
  // anchor, in units of scale per point: w × h is the laid-out extent times
  // scale plus twice the outline width; xmin 0 (left), −w/2 (center,
  // justify) or −w (right); ymin 0 (bottom), −h/2 (middle), −h (top) or
  // minus the descent (baseline). Empty when the text cannot be laid out.
  virtual Geometry::Envelope_2D measure_text(const std::string& text, double scale) const;
  // The text box at scale 1, moved by the offsets: where the text is drawn
  // about its anchor.
  Geometry::Envelope_2D get_inflate_envelope() override;
  // The blank border around the rendered image, pixels: the selection size
  // plus one.
  double margin_width() const;

  // "ts_" and the glyph number.
  bool get_unique_name_(std::string& name, int variant) const override;
  void build_internal_symbol() override;

  // While dirty or without a glyph: releases the old glyph and renders the
  // text into a new one of its own atlas under the unique name. False
  // without a buffer (or its pipeline); throws "Failed to create glyph for
  // text symbol" when no glyph results.
  bool register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // Releases the glyph and marks the symbol dirty; true.
  bool unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) override;
  // The registered glyph at a point, at each point of a multipoint and at
  // the envelope centre of a polyline or polygon, in one point sequence
  // under text_sequence_name, turned about origin (points). Null for
  // envelopes and lines, and before the glyph is registered.
  std::shared_ptr<Multi_sequence> create_sequences(const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Text sequences are not scale dependent.
  void refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                         std::shared_ptr<Multi_sequence> current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;

  // The text rendered with its halo in pixels, margin + 1 pixels free on
  // each side; stores the image's size as the marker size and clears the
  // dirty flag. Null (nothing changed) when the text renders to nothing.
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int margin, int flags) override;

  // "text".
  static const Sequence_name text_sequence_name;
  // The glyph numbers; each constructor takes one.
  static std::atomic<std::int32_t> s_next_glyph_id;

 protected:
  // Drops the cached text box (the next get_text_box measures again).
  void drop_text_box_();

  std::string text_;
  Font_info font_;
  Text_info text_info_;

 private:
  // Stores the flag bit; a change drops the box and marks the symbol dirty.
  void set_style_flag_(unsigned flag, bool on);
  void release_glyph_();

  Color_RGBA glyph_color_ = Color_RGBA(255, 255, 255, 255);
  std::int32_t glyph_number_;
  // A cache of get_text_box: the scale it holds for (NaN: none) and the box.
  mutable double cached_scale_;
  mutable Geometry::Envelope_2D cached_text_box_;
  std::shared_ptr<Texture_glyph> glyph_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
