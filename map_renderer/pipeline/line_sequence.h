// Line_sequence: polylines and polygon outlines as textured strips of
// constant screen width. Each segment is a quad on its end points pushed
// sideways by pixel offsets; the pattern runs on along the path; optional
// joins close the outer side of each turn with a two-triangle fan and cut
// the overlap on the inner side. Segments crossing the world's edge of a
// wrapping sequence are split there. Built by one thread while private.
// Made only by create.
#pragma once

#include <memory>

#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Texture_glyph;

class Line_sequence : public Sequence {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  static std::shared_ptr<Line_sequence> create(const std::shared_ptr<Texture_mosaic>& mosaic,
                                               const Geometry::Point_2D& origin, double world_width, const Z_order& z,
                                               const Cim_rasterizer::Color_RGBA& color, unsigned id,
                                               unsigned vertex_count);
  Line_sequence(Private_key, const std::shared_ptr<Texture_mosaic>& mosaic, const Geometry::Point_2D& origin,
                double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                unsigned vertex_count);

  Sequence_type type() const override { return Sequence_type::line; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::line;
  }

  // Every path of two or more vertices as separate segments (a closed path
  // with its closing segment); map_units_per_pixel turns joins' pixel
  // extensions into pattern distance. Throws std::shared_ptr<Common::Exception>
  // for a segment spanning more than two worlds of a wrapping sequence and
  // once the sequence is in a buffer; segments added before stay.
  void add_lines_without_connectors(const std::shared_ptr<Texture_glyph>& pattern, const Geometry::Multi_path& lines,
                                    const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);
  // The same, the segments joined at their shared vertices.
  void add_lines_with_connectors(const std::shared_ptr<Texture_glyph>& pattern, const Geometry::Multi_path& lines,
                                 const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);

 private:
  // Absolute map points; distance runs on along the path.
  void add_relative_line_(const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                          const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                          const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);
  void add_relative_line_with_connectors_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a,
                                          const Geometry::Point_2D& b, const Geometry::Point_2D& next,
                                          bool join_start, bool join_end,
                                          const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                                          const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);
  // Points relative to the local origin.
  void add_ib_line_and_fixed_connectors_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a,
                                         const Geometry::Point_2D& b, const Geometry::Point_2D& next,
                                         bool join_start, bool join_end,
                                         const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                                         const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);
  // Splits at the world's edge and hands the relative pieces on; false when
  // the ends lie more than one world apart.
  bool add_wrapped_(const Geometry::Point_2D& previous, const Geometry::Point_2D& a, const Geometry::Point_2D& b,
                    const Geometry::Point_2D& next, bool join_start, bool join_end,
                    const std::shared_ptr<Texture_glyph>& pattern, double& distance,
                    const Cim_rasterizer::Color_RGBA& color, double map_units_per_pixel);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
