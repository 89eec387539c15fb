// Symbol_sequence_builder: the GPU work the symbols describe and the floor of
// graphic sequences does: registering a symbol's glyphs with a graphic
// buffer, building a graphic's sequences and refreshing them after a scale
// change, with the pipeline's services the symbols draw and measure with.
// Each GPU member of a symbol calls the operation of the same name with
// itself, so the symbols name graphics, buffers, glyphs and sequences by
// declaration only. The builder holds no state; each operation keeps the
// contract (results, failures, threads) of the symbol member that calls it.
#pragma once

#include <memory>
#include <string>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
struct Color_RGBA;
}
namespace Geometry {
struct Point_2D;
}
namespace Map_renderer {

class CIM_symbol;
class Composite_symbol;
class Glyph_rasterizer;
class Graphic;
class Graphic_buffer;
class Line_sequence;
class Multi_sequence;
class Picture_fill_symbol;
class Picture_marker_symbol;
class Sequence;
class Simple_fill_symbol;
class Simple_line_symbol;
class Simple_marker_symbol;
class Symbol_data_provider;
struct Symbol_picture;
class Text_symbol;
class Texture_font_symbol;
class Texture_glyph;
class Textures_manager;

class Symbol_sequence_builder {
 public:
  virtual ~Symbol_sequence_builder() = default;

  // Simple lines: the glyph key, registering the glyph, the "line" sequence.
  virtual std::string unique_name(const Simple_line_symbol& symbol) const = 0;
  virtual bool register_symbol(const Simple_line_symbol& symbol,
                               const std::shared_ptr<Graphic_buffer>& buffer) const = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Simple_line_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const Simple_line_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& current, double world_width,
                                                 double units_per_pixel,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual std::shared_ptr<Sequence> create_line_sequence(const Simple_line_symbol& symbol,
                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                         double world_width, double units_per_pixel,
                                                         const std::shared_ptr<Graphic>& graphic, short sub_order,
                                                         bool force_connectors) const = 0;
  virtual std::shared_ptr<Line_sequence> create_line_sequence(const Simple_line_symbol& symbol,
                                                              const std::shared_ptr<Graphic_buffer>& buffer,
                                                              double world_width, double units_per_pixel,
                                                              const std::shared_ptr<Graphic>& graphic,
                                                              const Cim_rasterizer::Color_RGBA& color, short sub_order,
                                                              bool force_connectors) const = 0;

  // Simple fills: the glyph key, registering the glyph and the outline, the
  // "fill" and "outline" sequences.
  virtual std::string unique_name(const Simple_fill_symbol& symbol) const = 0;
  virtual bool register_symbol(const Simple_fill_symbol& symbol,
                               const std::shared_ptr<Graphic_buffer>& buffer) const = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Simple_fill_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const Simple_fill_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& current, double world_width,
                                                 double units_per_pixel,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual std::shared_ptr<Sequence> create_area_sequence(const Simple_fill_symbol& symbol,
                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                         double world_width, double units_per_pixel,
                                                         const std::shared_ptr<Graphic>& graphic,
                                                         short sub_order) const = 0;

  // The pipeline's CPU rasteriser of glyph images, for one image and one
  // thread; owned by the caller.
  virtual std::unique_ptr<Glyph_rasterizer> create_glyph_rasterizer() const = 0;

  // Simple markers: registering the glyph (recording the store generation it
  // was found under), the "marker" sequence.
  virtual bool register_symbol(Simple_marker_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Simple_marker_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, float angle,
                                                           const Geometry::Point_2D& origin,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;

  // Composite symbols: the members' sequences renamed apart and stacked, and
  // their refresh in place.
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Composite_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel, float angle,
                                                           const Geometry::Point_2D& origin,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const Composite_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& current, double world_width,
                                                 double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;

  // CIM symbols: the parts built by the pipeline's CIM sequence builder, all
  // of them or the scale-dependent ones.
  virtual std::shared_ptr<Multi_sequence> create_sequences(const CIM_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel, float angle,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const CIM_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& current, double world_width,
                                                 double units_per_pixel, float angle,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;

  // Registers a picture symbol's glyph. Requires: the symbol's image mutex
  // held. False without a picture with pixels or once the buffer's pipeline
  // is gone; true at once unless dirty. Otherwise name (the key of the
  // current picture and size, found before the mutex was taken) becomes the
  // cached key, the glyph is stored under it (rasterised through provider on
  // first use, in an atlas of its own or packed with others), and dirty is
  // cleared; throws message (code 0, where) when no glyph results.
  virtual bool register_picture_glyph(const Graphic_buffer& buffer, const Symbol_picture& picture,
                                      const std::string& name, std::string& cached_name, bool& dirty,
                                      Symbol_data_provider* provider, bool own_mosaic, const char* message,
                                      const char* where) const = 0;
  // Picture markers: the "picture" sequence, or its placeholder while the
  // picture is fetched.
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Picture_marker_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, float angle,
                                                           const Geometry::Point_2D& origin,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  // Picture fills: the "fill" (or its placeholder) and "outline" sequences.
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Picture_fill_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, double units_per_pixel,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual void refresh_scale_dependent_sequences(const Picture_fill_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer,
                                                 const std::shared_ptr<Multi_sequence>& current, double world_width,
                                                 double units_per_pixel,
                                                 const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual std::shared_ptr<Sequence> create_area_sequence(const Picture_fill_symbol& symbol,
                                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                                         double world_width, double units_per_pixel,
                                                         const std::shared_ptr<Graphic>& graphic,
                                                         short sub_order) const = 0;

  // Text symbols: whether the pipeline draws texts with texture fonts; its
  // selection size in pixels; releasing a text's glyph; the text box; its
  // glyph's registration and "text" sequence.
  virtual bool text_rendered_with_texture_fonts() const = 0;
  virtual int selection_size_in_pixels() const = 0;
  virtual void release_glyph(Texture_glyph& glyph) const = 0;
  virtual Geometry::Envelope_2D measure_text(const Text_symbol& symbol, const std::string& text,
                                             double scale) const = 0;
  virtual bool register_symbol(Text_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Text_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, float angle,
                                                           const Geometry::Point_2D& origin,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;

  // Texture-font symbols: the font's name and URI, binding it from a
  // textures manager, registering, the "text" sequence (or its placeholder
  // while the font is fetched) and the text box in the bound font.
  virtual std::string texture_font_name(const Texture_font_symbol& symbol) const = 0;
  virtual std::string texture_font_uri(const Texture_font_symbol& symbol) const = 0;
  virtual bool bind_texture_font(Texture_font_symbol& symbol,
                                 const std::shared_ptr<Textures_manager>& textures_manager) const = 0;
  virtual bool register_symbol(Texture_font_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const = 0;
  virtual std::shared_ptr<Multi_sequence> create_sequences(const Texture_font_symbol& symbol,
                                                           const std::shared_ptr<Graphic_buffer>& buffer,
                                                           double world_width, float angle,
                                                           const std::shared_ptr<Graphic>& graphic) const = 0;
  virtual Geometry::Envelope_2D measure_text(const Texture_font_symbol& symbol, const std::string& text,
                                             double scale) const = 0;
};

// The builder of the process. Declared here and defined with its only
// implementation on the floor of graphic sequences, which the symbols do not
// include: that is what keeps them below the pipeline and the graphic model.
const Symbol_sequence_builder& symbol_sequence_builder();

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
