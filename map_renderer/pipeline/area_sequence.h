// Area_sequence: fills, the triangles of a tessellated polygon textured with
// a repeating pattern tile anchored at the polygon's centre of gravity.
// Oriented with the map by default; never drawn with a halo. Built by one
// thread while private. Made only by create.
#pragma once

#include <memory>

#include "map_renderer/pipeline/sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Sequence_tessellator;
class Texture_glyph;

// The mean of all vertices of all paths; (0, 0) without vertices.
Geometry::Point_2D compute_center_of_gravity(const Geometry::Multi_path& area);

class Area_sequence : public Sequence {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // The mosaic by value, as Sequence takes it: a builder hands over the one
  // it locked.
  static std::shared_ptr<Area_sequence> create(std::shared_ptr<Texture_mosaic> mosaic,
                                               const Geometry::Point_2D& origin, double world_width, const Z_order& z,
                                               const Cim_rasterizer::Color_RGBA& color, unsigned id,
                                               unsigned vertex_count);
  Area_sequence(Private_key, std::shared_ptr<Texture_mosaic> mosaic, const Geometry::Point_2D& origin,
                double world_width, const Z_order& z, const Cim_rasterizer::Color_RGBA& color, unsigned id,
                unsigned vertex_count);

  Sequence_type type() const override { return Sequence_type::area; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::area;
  }
  bool halo() const override { return false; }

  // Tessellates the area into this sequence with the pattern tile of
  // x_scale × y_scale map units per pattern pixel. The float after the
  // pattern is not read. Throws std::shared_ptr<Common::Exception> with the
  // tessellator's status as code when tessellation fails (the triangles
  // made before stay).
  void add_fill(const std::shared_ptr<Sequence_tessellator>& tessellator, const Geometry::Multi_path& area,
                const std::shared_ptr<Texture_glyph>& pattern, float, const Cim_rasterizer::Color_RGBA& color,
                float x_scale, float y_scale);

  const Cim_rasterizer::Color_RGBA& fill_color() const { return m_fill_color; }
  // Height / width of the pattern tile in map units.
  float texture_aspect() const { return m_texture_aspect; }
  // Whether the pattern is opaque white everywhere (Texture_glyph::plain),
  // so that the fill is its colour alone.
  bool plain_fill() const { return m_plain_fill; }

 private:
  Cim_rasterizer::Color_RGBA m_fill_color;
  float m_texture_aspect = 1.0f;
  bool m_plain_fill = false;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
