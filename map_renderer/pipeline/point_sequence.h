// Point_sequence: markers, one textured quad per glyph of a texture mosaic at
// a map position with a screen offset, rotation and colour. Built by one
// thread while private (Sequence). Made only by create.
#pragma once

#include <memory>

#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Texture_glyph;

class Point_sequence : public Sequence {
 protected:
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Room for glyph_count quads (six vertices each).
  static std::shared_ptr<Point_sequence> create(std::shared_ptr<Texture_mosaic> mosaic,
                                                const Geometry::Point_2D& origin, double world_width,
                                                const Z_order& z, const Cim_rasterizer::Color_RGBA& color,
                                                unsigned id, unsigned glyph_count);
  Point_sequence(Private_key, std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin,
                 double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                 unsigned glyph_count);

  Sequence_type type() const override { return Sequence_type::point; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::point;
  }
  // Final: add_glyph calls it directly.
  Geometry::Point_2D normalize_relative_(const Geometry::Point_2D& point) const final;

  // Appends the glyph's quad at position (map units), moved by offset and
  // turned clockwise by angle_degrees about rotation_center (both pixels
  // relative to the position). Throws once the sequence is in a buffer.
  void add_glyph(const std::shared_ptr<Texture_glyph>& glyph, const Geometry::Point_2D& position,
                 const Geometry::Point_2D& offset, const Cim_rasterizer::Color_RGBA& color, double angle_degrees,
                 const Geometry::Point_2D& rotation_center);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
