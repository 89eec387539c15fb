// Sequence_vertex_list: the vertices of one sequence, as interleaved 32-byte
// records relative to a local origin, and their optional index list. A plain
// value; one thread at a time.
#pragma once

#include <cstring>
#include <map>
#include <vector>

#include "geometry/core/point_2d.h"
#include "hal/device/gl_utils.h"
#include "hal/resources/vertex_attributes.h"
#include "map_renderer/pipeline/block_pool.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// The record, little-endian 32-bit words, one stream:
//   0 "mapcoor"   2 floats  position relative to m_origin, map units
//   8 "vertex"    2 floats  screen offset from it, pixels, y up
//  16 "tex_coord" 2 floats  texture coordinates
//  24 "color"     4 bytes   red, green, blue, alpha
//  28 "id"        4 bytes   the sequence identifier, low byte first
class Sequence_vertex_list {
 public:
  static constexpr int vertex_size_in_bytes = 32;
  static constexpr int vertex_size_in_uints = 8;
  // Where the "id" bytes of a record begin.
  static constexpr int id_offset_in_bytes = 28;
  static constexpr int index_size_in_bytes = 4;
  static constexpr int index_size_in_uints = 1;

  Sequence_vertex_list() = default;
  // Reserves room for capacity_hint vertices (and as many indices with the
  // index buffer).
  Sequence_vertex_list(const Geometry::Point_2D& origin, unsigned capacity_hint, bool use_index_buffer);

  // Appends a vertex (and its index with the index buffer); returns its index.
  int append_unique_vertex(float x, float y, float ox, float oy, float u, float v, unsigned color, unsigned id);
  // Repeats vertex index: by index with the index buffer, else as a copy.
  // Requires: 0 <= index < vertex count.
  int append_shared_vertex(int index);
  // As append_unique_vertex; the tolerance is not used.
  int append_shared_vertex(float x, float y, float ox, float oy, float u, float v, unsigned color, unsigned id,
                           float tolerance);
  using Record = unsigned[vertex_size_in_uints];
  // Fills a record as append_unique_vertex stores it.
  static void make_record(Record& record, float x, float y, float ox, float oy, float u, float v, unsigned color,
                          unsigned id) {
    make_platform_record(record, x, y, ox, oy, u, v, HAL::color_to_platform_color(color), id);
  }
  // As make_record, with the colour already in platform order.
  static void make_platform_record(Record& record, float x, float y, float ox, float oy, float u, float v,
                                   unsigned platform_color, unsigned id) {
    const float words[] = {x, y, ox, oy, u, v};
    std::memcpy(record, words, sizeof words);
    record[6] = platform_color;
    record[7] = id;
  }
  // Appends the quad of records q0 to q3 as triangles (q0, q1, q3) and
  // (q3, q1, q2): as four vertices and six indices with the index buffer,
  // else as six records; the same as appending q0, q1, q3 as unique vertices,
  // then q3 and q1 as shared ones, then q2.
  void append_quad(const Record& q0, const Record& q1, const Record& q2, const Record& q3);
  int vertex_count() const { return int(m_vertices.size()) / vertex_size_in_uints; }
  // Appends block's vertices and, with the index buffer, its indices moved
  // past this list's vertices. Requires: block uses the index buffer as this
  // list does.
  void append_list(const Sequence_vertex_list& block);

  // The record as element type -> element, built once.
  static const std::map<int, HAL::Vertex_attributes::Vertex_element>& vertex_attribute_descriptions();

  // Invariants: m_vertices.size() is a multiple of vertex_size_in_uints;
  // m_indices is empty unless m_use_index_buffer, and every index names a vertex.
  bool m_use_index_buffer = false;
  Geometry::Point_2D m_origin;
  // From the block pool: a marker's six records fit a pooled block.
  std::vector<unsigned, Block_pool::Allocator<unsigned>> m_vertices;
  std::vector<unsigned> m_indices;
  float m_vertices_cw_rotation_deg = 0.0f;  // clockwise rotation already in the offsets
  float m_vertices_screen_scale = 1.0f;     // scale already in the offsets
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
