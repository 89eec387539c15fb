// CIM_sequence_builder: the GPU side of the CIM symbol traversal. A build
// walks the parts of a graphic's CIM symbol and turns every primitive the
// traversal calls into one sequence: strokes into line sequences, fills into
// tessellated area sequences, marker placements into point sequences of one
// marker glyph, texts into text sequences of the built-in font. The
// sequences come back as one named multi-sequence, not yet in the buffer.
// A builder is made for one build and used by one thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/draw/symbol_draw_helper.h"
#include "map_renderer/pipeline/geometry_type.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/symbols/symbol_data_provider.h"
#include "map_renderer/symbols/cim_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Fill_symbol;
class Graphic_buffer;
class Line_symbol;
class Multi_sequence;
class Symbol;
class Sequence_tessellator;
class Texture_glyph;
class Vector_pipeline;

class CIM_sequence_builder : public Symbol_data_provider, public Cim_rasterizer::Symbol_draw_helper {
 public:
  // all: every sequence; scale_dependent: only those that depend on the map
  // scale (strokes, textured strokes and the markers of non-point graphics).
  enum class Build_mode : std::int32_t { all = 0, scale_dependent = 1 };

  explicit CIM_sequence_builder(Build_mode mode);
  ~CIM_sequence_builder() override;
  CIM_sequence_builder(const CIM_sequence_builder&) = delete;
  CIM_sequence_builder& operator=(const CIM_sequence_builder&) = delete;

  // The sequences of one graphic, each named "<part name>.<serial number>",
  // with z-orders counting up from z_order's third component. world_width:
  // the layer's when it wraps around, else -1; resolution in map units per
  // pixel; rotation in degrees, added to marker and text angles. Throws
  // std::shared_ptr<Common::Exception> as the primitives, the traversal and
  // the textures manager do; the sequences made before are dropped with the
  // multi-sequence. A buffer whose pipeline is gone gives an empty set.
  std::shared_ptr<Multi_sequence> build(const std::vector<CIM_symbol::Symbol_part>& parts,
                                        const std::shared_ptr<Graphic_buffer>& buffer, double world_width,
                                        double resolution, float rotation_degrees,
                                        std::shared_ptr<Geometry::Geometry> geometry, const Sequence::Z_order& z_order,
                                        int graphic_id);

  // Marker-textured strokes and fills come here whole.
  bool supports_stroke_textures() override;
  bool supports_fill_textures() override;
  // The primitives; paths and positions in map units, widths and offsets in points.
  void draw_solid_fill(const Geometry::Multi_path& path, Cim_rasterizer::Color_RGBA color) override;
  void draw_stroke(const Geometry::Multi_path& path, double width, Cim_rasterizer::Cap_type cap,
                   Cim_rasterizer::Join_type join, Cim_rasterizer::Color_RGBA color) override;
  void draw_marker(const std::shared_ptr<Cim_rasterizer::Marker>& marker, const Geometry::Point_2D& position,
                   const Geometry::Transformation_2D& placement) override;
  void draw_textured_fill(const Geometry::Multi_path& path, const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                          double angle) override;
  void draw_textured_stroke(const Geometry::Multi_path& path,
                            const std::shared_ptr<Cim_rasterizer::Marker>& marker) override;
  // The box of the text in the built-in font, in points.
  Geometry::Envelope_2D get_text_box(const std::string& text, const Cim_rasterizer::Font_info& font,
                                     const Cim_rasterizer::Text_info& info) override;
  void draw_text(const std::string& text, const Cim_rasterizer::Font_info& font,
                 const Cim_rasterizer::Text_info& info, const Placement& placement) override;
  // Pictures reach the GPU inside marker glyphs: nothing.
  void draw_image(const std::shared_ptr<Cim_rasterizer::Image>& image, const Placement& placement) override;

  // The current marker drawn at its envelope's size with room for halos
  // (margins of 2 · selection size + 4 pixels); called back by the textures
  // manager while draw_marker asks for a glyph it does not hold yet.
  std::shared_ptr<HAL::Image_ARGB_32> get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y, bool& made,
                                                      Geometry::Point_2D& glyph_min, Geometry::Point_2D& glyph_max,
                                                      float& width, float& height, int selection_size,
                                                      int flags) override;

  // Numbers the sequences of every build of the process; atomic.
  static std::atomic<std::uint32_t> ms_serial_number;

 private:
  // Names the sequence after the current part and stores it in the result.
  void add_sequence_(const std::shared_ptr<Sequence>& sequence);
  // The z-order of the next sequence; counts the sequences made.
  Sequence::Z_order next_z_order_();
  // The glyph name of the current part's marker.
  std::string marker_glyph_name_(const Cim_rasterizer::Marker& marker) const;
  // The current part's size factor for point graphics, else 1.
  float size_factor_() const;
  HAL::Orientation_mode orientation_mode_() const;
  // The current part's glyph of a marker pattern; throws failure (with
  // where) when the textures manager gives none.
  std::shared_ptr<Texture_glyph> marker_pattern_glyph_(const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                                                       Geometry_type type, const char* failure, const char* where);

  Build_mode m_build_mode;
  std::shared_ptr<Multi_sequence> m_multi_sequence;
  std::shared_ptr<Sequence_tessellator> m_tessellator;
  std::shared_ptr<Vector_pipeline> m_vector_pipeline;
  std::shared_ptr<Geometry::Geometry> m_geometry;
  Sequence::Z_order m_z_order{0, 0, 0};
  std::uint32_t m_graphic_id = 0;
  Geometry::Point_2D m_local_origin;
  double m_world_width = -1.0;
  double m_resolution = 1.0;
  const Cim_rasterizer::Color_RGBA m_sequence_color{255, 255, 255, 255};
  bool m_point_geometry = false;
  bool m_use_index_buffer = false;
  float m_rotation = 0.0f;
  const CIM_symbol::Symbol_part* m_current_part = nullptr;
  std::string m_glyph_name;
  std::shared_ptr<Cim_rasterizer::Marker> m_current_marker;
  Geometry::Envelope_2D m_marker_envelope;  // pixels
  std::int32_t m_symbol_id = 0;
};

// Splits t into a uniform scale, a clockwise angle in degrees and the
// translation turned back by that angle. False (outputs untouched, but the
// scale once the axes are equally long) when t has unequal axis lengths or
// shears.
bool breakdown_transformation(const Geometry::Transformation_2D& t, double& scale, double& angle_degrees,
                              Geometry::Point_2D& translation);

// target := source through the target class's own assignment, for a source
// that is a simple marker, picture marker, simple line, simple fill or CIM
// symbol. False, copying nothing, for a null pointer, another source kind or
// a target whose type code has a bit the source's lacks.
bool copy_symbol(Symbol* source, Symbol* target);
// The same for simple line sources only.
bool copy_line_symbol(Line_symbol* source, Line_symbol* target);
// The same for simple fill sources only.
bool copy_fill_symbol(Fill_symbol* source, Fill_symbol* target);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
