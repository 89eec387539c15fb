// Sequence_tessellator: turns a polygon into the triangles of an area
// sequence, with local coordinates and pattern texture coordinates taken from
// the tile rectangle; for a sequence whose world repeats it cuts each
// triangle that crosses the boundary between two copies of the world into
// three that each lie in one copy. The graphic buffer owns one (odd winding
// rule) that every producer of its fills shares: one thread at a time.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/pipeline/sequence_vertex_list.h"
#include "map_renderer/pipeline/tessellation/tessellator.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Area_sequence;

class Sequence_tessellator : public Tessellator {
 public:
  // One vertex of a GLU triangle, or of a cut one.
  struct Fill_vertex_info {
    double x = 0, y = 0;                // map units, as GLU returned it
    double wrapped_x = 0, wrapped_y = 0;  // x folded into the main world when wrapping
    double local_x = 0, local_y = 0;    // wrapped minus the local origin
    int world_index = 0;                // the copy of the world x lies in
    float u = 0, v = 0;                 // pattern texture coordinates
    int vertex_index = -1;              // index in m_sequence once appended
  };

  explicit Sequence_tessellator(Winding_rule rule);
  ~Sequence_tessellator() override;

  // Stores the target sequence's origin, world width (0 or less: no
  // repetition) and wrap flag.
  void prepare(const Geometry::Point_2D& local_origin, double world_width, bool wraps) {
    m_local_origin = local_origin;
    m_world_width = world_width;
    m_wraps = wraps;
  }

  Geometry::Point_2D m_local_origin;
  double m_world_width = 0.0;
  bool m_wraps = false;
  // Set by Area_sequence::add_fill while it runs, emptied afterwards; with
  // no sequence the triangles are discarded.
  std::shared_ptr<Area_sequence> m_sequence;
  // The pattern tile in map units; u and v are distances from its lower
  // left corner in tile heights.
  Geometry::Envelope_2D m_tile;

  // Hands the polygon's triangles to m_sequence in one block once GLU is
  // done, also when it failed or a hook threw.
  int end_polygon() override;

 protected:
  void construct_triangle_vertex_(unsigned slot, const Geometry::Point_3D& point) override;
  void move_triangle_vertex_(unsigned to, unsigned from) override;
  int triangle_ready_() override;
  // Also starts an empty block for m_sequence.
  void reset_() override;

 private:
  // Split vertex k (0 to 8) of m_split.
  Fill_vertex_info& split_(int k) { return m_split[k / 3][k % 3]; }
  // The two vertices where the edge split_(a) to split_(b) meets the world
  // boundary, one on each side of the fold; false when the edge does not
  // cross exactly one boundary.
  bool calculate_mid_vertices_(int a, int b, int mid_a, int mid_b);
  bool set_triangle_from_fill_vertex_info_(Fill_vertex_info (&triangle)[3]);
  int add_tesselator_vertex_ib_(Fill_vertex_info& info);
  void hand_over_block_();

  Fill_vertex_info m_triangle[3];
  // S0 to S8: the three triangles of a cut triangle.
  Fill_vertex_info m_split[3][3];
  // The polygon's vertices for m_sequence, built apart so that the
  // sequence's storage grows once per polygon, after GLU has freed its own;
  // vertex_index values count in it. Its storage is kept for the next polygon.
  Sequence_vertex_list m_block;
  unsigned m_block_color = 0;
  unsigned m_block_id = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
