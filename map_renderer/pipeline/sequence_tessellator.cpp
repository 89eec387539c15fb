#include "map_renderer/pipeline/sequence_tessellator.h"

#include <cmath>
#include <limits>

#include "map_renderer/pipeline/area_sequence.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// floor(value) as an int; NaN gives 0 and values beyond the int range its
// ends, where a plain conversion would be undefined.
int floor_to_int(double value) {
  const double f = std::floor(value);
  if (!(f == f)) return 0;
  if (f <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (f >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(f);
}

}  // namespace

Sequence_tessellator::Sequence_tessellator(Winding_rule rule) : Tessellator(rule) {}

Sequence_tessellator::~Sequence_tessellator() = default;

void Sequence_tessellator::construct_triangle_vertex_(unsigned slot, const Geometry::Point_3D& point) {
  Fill_vertex_info& info = m_triangle[slot];
  const double w = m_world_width, h = 0.5 * w;
  info.x = point.x;
  info.y = point.y;
  if (m_wraps && w > 0.0) {
    // The copy the fold takes x from, so that wrapped_x = x - world_index * w
    // holds also for x on a world edge ((k + 1/2) w), where floor((x + h) / w)
    // names the copy beside it and the cut would stretch the triangle far
    // across the world.
    info.wrapped_x = Sequence::fold_x_(info.x, w);
    info.world_index = floor_to_int((info.x - info.wrapped_x) / w + 0.5);
  } else {
    info.world_index = w > 0.0 ? floor_to_int((info.x + h) / w) : 0;
    info.wrapped_x = info.x;
  }
  info.wrapped_y = info.y;
  info.local_x = info.wrapped_x - m_local_origin.x;
  info.local_y = info.wrapped_y - m_local_origin.y;
  // Both divided by the tile's height: the sequence keeps the tile's aspect
  // beside the vertices. u from the unfolded x.
  const double th = m_tile.ymax - m_tile.ymin;
  info.u = float((info.x - m_tile.xmin) / th);
  info.v = float((info.y - m_tile.ymin) / th);
  info.vertex_index = -1;
}

void Sequence_tessellator::move_triangle_vertex_(unsigned to, unsigned from) { m_triangle[to] = m_triangle[from]; }

int Sequence_tessellator::triangle_ready_() {
  const int wi0 = m_triangle[0].world_index, wi1 = m_triangle[1].world_index, wi2 = m_triangle[2].world_index;
  if (!m_wraps || (wi0 == wi1 && wi1 == wi2)) {
    set_triangle_from_fill_vertex_info_(m_triangle);
    return 0;
  }
  // The lone vertex L and the two others P and Q, in cyclic order after L.
  int lone, p, q;
  if (wi0 == wi1) {
    lone = 2, p = 0, q = 1;
  } else if (wi1 == wi2) {
    lone = 0, p = 1, q = 2;
  } else if (wi0 == wi2) {
    lone = 1, p = 2, q = 0;
  } else {
    return -1;  // spans three copies of the world
  }
  split_(0) = m_triangle[lone];
  split_(3) = m_triangle[p];
  split_(4) = m_triangle[q];
  split_(6) = m_triangle[q];
  if (!calculate_mid_vertices_(0, 3, 1, 5) || !calculate_mid_vertices_(0, 4, 2, 7)) return -1;
  split_(8) = split_(5);
  for (auto& triangle : m_split) set_triangle_from_fill_vertex_info_(triangle);
  return 0;
}

bool Sequence_tessellator::calculate_mid_vertices_(int a, int b, int mid_a, int mid_b) {
  const Fill_vertex_info& from = split_(a);
  const Fill_vertex_info& to = split_(b);
  const int d = to.world_index - from.world_index;
  if (d != 1 && d != -1) return false;
  const double w = m_world_width;
  // The boundary in the local coordinates of a's side; t along the unfolded x.
  const double boundary = 0.5 * d * w - m_local_origin.x;
  const double t = (boundary - from.local_x) / (to.x - from.x);
  const double local_y = from.local_y + (to.local_y - from.local_y) * t;
  const float u = float(double(from.u) + (double(to.u) - double(from.u)) * t);
  const float v = float(double(from.v) + (double(to.v) - double(from.v)) * t);
  Fill_vertex_info& near_side = split_(mid_a);
  Fill_vertex_info& far_side = split_(mid_b);
  near_side.local_x = boundary;
  far_side.local_x = -0.5 * d * w - m_local_origin.x;
  for (Fill_vertex_info* mid : {&near_side, &far_side}) {
    mid->local_y = local_y;
    mid->u = u;
    mid->v = v;
    mid->vertex_index = -1;
  }
  return true;
}

bool Sequence_tessellator::set_triangle_from_fill_vertex_info_(Fill_vertex_info (&triangle)[3]) {
  if (!m_sequence) return true;
  for (Fill_vertex_info& info : triangle) add_tesselator_vertex_ib_(info);
  return true;
}

int Sequence_tessellator::add_tesselator_vertex_ib_(Fill_vertex_info& info) {
  if (info.vertex_index != -1) return m_block.append_shared_vertex(info.vertex_index);
  info.vertex_index = m_block.append_unique_vertex(float(info.local_x), float(info.local_y), 0, 0, info.u, info.v,
                                                   m_block_color, m_block_id);
  return info.vertex_index;
}

void Sequence_tessellator::reset_() {
  Tessellator::reset_();
  m_block.m_vertices.clear();
  m_block.m_indices.clear();
  if (m_sequence) {
    m_block.m_use_index_buffer = m_sequence->uses_index_buffer();
    m_block_color = m_sequence->fill_color().to_uint32();
    m_block_id = m_sequence->id();
  }
}

int Sequence_tessellator::end_polygon() {
  try {
    Tessellator::end_polygon();
  } catch (...) {
    hand_over_block_();
    throw;
  }
  hand_over_block_();
  return status();
}

void Sequence_tessellator::hand_over_block_() {
  if (m_sequence && !m_block.m_vertices.empty()) m_sequence->append_vertices(m_block);
  m_block.m_vertices.clear();
  m_block.m_indices.clear();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
