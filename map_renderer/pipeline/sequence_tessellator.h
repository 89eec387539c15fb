// Sequence_tessellator: turns a polygon into the triangles of an area
// sequence, its pattern texture coordinates taken from the tile rectangle.
// The interface area sequences fill through; one thread at a time (the
// graphic buffer owns one).
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Multi_path;
}
namespace Map_renderer {

class Area_sequence;

class Sequence_tessellator {
 public:
  virtual ~Sequence_tessellator() = default;

  // Stores the target sequence's origin, world width and wrap flag.
  void prepare(const Geometry::Point_2D& local_origin, double world_width, bool wraps) {
    m_local_origin = local_origin;
    m_world_width = world_width;
    m_wraps = wraps;
  }
  // Appends the triangles of all paths as one polygon to m_sequence;
  // 0 on success, else the tessellator's status.
  virtual int tesselate(const Geometry::Multi_path& polygon) = 0;

  Geometry::Point_2D m_local_origin;
  double m_world_width = 0.0;
  bool m_wraps = false;
  // Set by Area_sequence::add_fill while it runs, emptied afterwards.
  std::shared_ptr<Area_sequence> m_sequence;
  Geometry::Envelope_2D m_tile;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
