// Graphic_sequence_builder: the symbols' sequence builder, which reads the
// graphic it builds for (geometry, draw order, visibility, selection,
// opacity) and fills the pipeline's sequences in the graphic buffer from what
// each symbol describes. One stateless instance, symbol_sequence_builder();
// its operations are defined by family, one file each
// (graphic_sequence_builder_<family>.cpp).
#pragma once

#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Holds no data and all its operations are const, so one shared instance can serve many graphics.
// The symbol's static type picks the overload, which is why the same names recur for each kind of
// symbol. Anything that must last between calls has to live in the symbol, the buffer or the
// sequences. A signature here has to follow any change to its counterpart in the base class, or
// override stops the build.
class Graphic_sequence_builder final : public Symbol_sequence_builder {
 public:
  std::string unique_name(const Simple_line_symbol& symbol) const override;
  // Graphic_2D has the symbol register with the buffer before each build, but makes no such call
  // of its own before a refresh. The symbol is const here, so registration cannot record anything
  // in it through this reference.
  bool register_symbol(const Simple_line_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const override;
  // The result may be null: Graphic_2D then installs nothing and keeps what it had. While this
  // runs the graphic still holds its previous sequences, as the new ones are adopted afterwards.
  // The making step may run on another thread than the installing one. A world_width of -1 means
  // no wrap-around.
  std::shared_ptr<Multi_sequence> create_sequences(const Simple_line_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // current is changed in place: the pointer is const and nothing is returned, and Graphic_2D goes
  // on using the same object, reading its scale dependence again afterwards. Graphic_2D comes this
  // way only with existing sequences; without any it builds instead.
  void refresh_scale_dependent_sequences(const Simple_line_symbol& symbol,
                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                         const std::shared_ptr<Multi_sequence>& current, double world_width,
                                         double units_per_pixel,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // Gives one sequence rather than a whole set, with sub_order supplied by the caller.
  std::shared_ptr<Sequence> create_line_sequence(const Simple_line_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order, bool force_connectors) const override;
  // Differs from the overload above by the explicit colour, and returns the concrete Line_sequence
  // so that a caller can use line operations without a cast.
  std::shared_ptr<Line_sequence> create_line_sequence(const Simple_line_symbol& symbol,
                                                      const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                      double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                      const Cim_rasterizer::Color_RGBA& color, short sub_order,
                                                      bool force_connectors) const override;
  std::string unique_name(const Simple_fill_symbol& symbol) const override;
  bool register_symbol(const Simple_fill_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const override;
  std::shared_ptr<Multi_sequence> create_sequences(const Simple_fill_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  void refresh_scale_dependent_sequences(const Simple_fill_symbol& symbol,
                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                         const std::shared_ptr<Multi_sequence>& current, double world_width,
                                         double units_per_pixel,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // The area counterpart of the single line sequence. It takes no colour and no connector choice.
  std::shared_ptr<Sequence> create_area_sequence(const Simple_fill_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order) const override;
  // Each call hands a rasterizer to the caller, who owns it alone through the unique pointer; this
  // class keeps none.
  std::unique_ptr<Glyph_rasterizer> create_glyph_rasterizer() const override;
  // The marker is not const, unlike the line and fill symbols, so registering may write to it.
  // create_sequences takes it as const, so whatever it needs from registration has to be in place
  // by then.
  bool register_symbol(Simple_marker_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const override;
  // No units_per_pixel is passed and simple markers have no refresh overload here, so a build
  // cannot depend on the current map scale through its arguments.
  std::shared_ptr<Multi_sequence> create_sequences(const Simple_marker_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   float angle, const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Takes both the scale and the angle with its origin, as a composite can need what line and fill
  // symbols use as well as what markers use.
  std::shared_ptr<Multi_sequence> create_sequences(const Composite_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Needs the same angle and origin as the build, so that parts rebuilt here line up with those
  // left alone.
  void refresh_scale_dependent_sequences(const Composite_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer,
                                         const std::shared_ptr<Multi_sequence>& current, double world_width,
                                         double units_per_pixel, float angle, const Geometry::Point_2D& origin,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // Takes an angle but no origin, unlike the composite and marker overloads, so an anchor given to
  // the graphic does not arrive here as an argument.
  std::shared_ptr<Multi_sequence> create_sequences(const CIM_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel, float angle,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  void refresh_scale_dependent_sequences(const CIM_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer,
                                         const std::shared_ptr<Multi_sequence>& current, double world_width,
                                         double units_per_pixel, float angle,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  // Works from a picture and a name instead of a symbol. cached_name and dirty are references the
  // call can write to, so the caller must pass variables that it keeps and reads along with the
  // returned bool.
  bool register_picture_glyph(const Graphic_buffer& buffer, const Symbol_picture& picture, const std::string& name,
                              std::string& cached_name, bool& dirty, Symbol_data_provider* provider, bool own_mosaic,
                              const char* message, const char* where) const override;
  // Follows the simple marker's build: angle and origin, no scale, and no refresh overload.
  std::shared_ptr<Multi_sequence> create_sequences(const Picture_marker_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   float angle, const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  std::shared_ptr<Multi_sequence> create_sequences(const Picture_fill_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   double units_per_pixel,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  // Picture fills have a refresh while picture markers do not, in line with their build taking
  // units_per_pixel.
  void refresh_scale_dependent_sequences(const Picture_fill_symbol& symbol,
                                         const std::shared_ptr<Graphic_buffer>& buffer,
                                         const std::shared_ptr<Multi_sequence>& current, double world_width,
                                         double units_per_pixel,
                                         const std::shared_ptr<Graphic>& graphic) const override;
  std::shared_ptr<Sequence> create_area_sequence(const Picture_fill_symbol& symbol,
                                                 const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                 double units_per_pixel, const std::shared_ptr<Graphic>& graphic,
                                                 short sub_order) const override;
  bool text_rendered_with_texture_fonts() const override;
  int selection_size_in_pixels() const override;
  // Takes the glyph by non-const reference, so the caller's own object may be altered; it is not a
  // pointer that could be null.
  void release_glyph(Texture_glyph& glyph) const override;
  // Needs neither buffer nor graphic, so text can be measured before anything is registered or
  // built.
  Geometry::Envelope_2D measure_text(const Text_symbol& symbol, const std::string& text, double scale) const override;
  // Not const for the same reason as the simple marker: registration may write to the symbol, and
  // the build that follows can only read it.
  bool register_symbol(Text_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const override;
  std::shared_ptr<Multi_sequence> create_sequences(const Text_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   float angle, const Geometry::Point_2D& origin,
                                                   const std::shared_ptr<Graphic>& graphic) const override;
  std::string texture_font_name(const Texture_font_symbol& symbol) const override;
  std::string texture_font_uri(const Texture_font_symbol& symbol) const override;
  // Works on a textures manager instead of a graphic buffer, so a font can be bound apart from the
  // registration below. The symbol may be altered here too.
  bool bind_texture_font(Texture_font_symbol& symbol,
                         const std::shared_ptr<Textures_manager>& textures_manager) const override;
  bool register_symbol(Texture_font_symbol& symbol, const std::shared_ptr<Graphic_buffer>& buffer) const override;
  // Takes an angle without an origin, unlike the other text build. The graphic will own the
  // returned sequences, so a shared pointer back to it kept inside them would hold both alive
  // until the graphic drops its sequences.
  std::shared_ptr<Multi_sequence> create_sequences(const Texture_font_symbol& symbol,
                                                   const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                                   float angle, const std::shared_ptr<Graphic>& graphic) const override;
  Geometry::Envelope_2D measure_text(const Texture_font_symbol& symbol, const std::string& text,
                                     double scale) const override;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
