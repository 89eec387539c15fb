/*
 * Keeps a sequence's vertices as one flat array of 32-bit words, eight to a record. With the index
 * buffer a repeated vertex costs one more index; without it the whole record is stored again, so
 * the array itself is in draw order. Indices of new vertices come from the vertex count taken
 * before the insertion.
 */
#include "map_renderer/pipeline/sequence_vertex_list.h"

#include <cstring>

#include "hal/device/gl_utils.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

Sequence_vertex_list::Sequence_vertex_list(const Geometry::Point_2D& origin, unsigned capacity_hint,
                                           bool use_index_buffer)
    : m_use_index_buffer(use_index_buffer), m_origin(origin) {
  // Widened before the product, so that a large hint does not wrap in unsigned arithmetic. Storage
  // is only reserved; the list stays empty.
  m_vertices.reserve(std::size_t(capacity_hint) * vertex_size_in_uints);
  if (use_index_buffer) m_indices.reserve(capacity_hint);
}

int Sequence_vertex_list::append_unique_vertex(float x, float y, float ox, float oy, float u, float v, unsigned color,
                                               unsigned id) {
  const int index = vertex_count();
  Record record;
  make_record(record, x, y, ox, oy, u, v, color, id);
  m_vertices.insert(m_vertices.end(), record, record + vertex_size_in_uints);
  if (m_use_index_buffer) m_indices.push_back(unsigned(index));
  return index;
}

void Sequence_vertex_list::append_quad(const Record& q0, const Record& q1, const Record& q2, const Record& q3) {
  // One insertion per list instead of one per vertex: quads are the bulk of
  // every marker and text sequence. Records in list order: with indices each
  // corner once, else the shared corners q3 and q1 repeated; each copy has a
  // fixed size, so that it compiles to a few moves.
  constexpr std::size_t n = vertex_size_in_uints;
  unsigned block[6 * n];
  auto put = [&block](std::size_t at, const Record& record) { std::memcpy(block + at * n, record, sizeof(Record)); };
  put(0, q0);
  put(1, q1);
  put(2, q3);
  if (m_use_index_buffer) {
    put(3, q2);
    // Taken before the insertion, which changes the count. In a list of 4 vertices the quad
    // becomes vertices 4 to 7 (q0, q1, q3, q2) and the indices 4, 5, 6, 6, 5, 7.
    const unsigned base = unsigned(vertex_count());
    m_vertices.insert(m_vertices.end(), block, block + 4 * n);
    const unsigned indices[6] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
    m_indices.insert(m_indices.end(), indices, indices + 6);
    return;
  }
  put(3, q3);
  put(4, q1);
  put(5, q2);
  m_vertices.insert(m_vertices.end(), block, block + 6 * n);
}

// Gives back the index it was given in both modes; without the index buffer that names the earlier
// record, not the copy now at the end.
int Sequence_vertex_list::append_shared_vertex(int index) {
  if (m_use_index_buffer) {
    m_indices.push_back(unsigned(index));
  } else {
    const std::size_t start = std::size_t(index) * vertex_size_in_uints;
    // insert from its own storage: copy first, the insertion may reallocate.
    unsigned record[vertex_size_in_uints];
    std::memcpy(record, &m_vertices[start], sizeof record);
    m_vertices.insert(m_vertices.end(), record, record + vertex_size_in_uints);
  }
  return index;
}

void Sequence_vertex_list::append_list(const Sequence_vertex_list& block) {
  // Must be read before the vertices go in: with 10 vertices here, the block's index 2 becomes 12.
  // Coordinates are copied unchanged and the origins are not compared, so both lists need the same
  // origin.
  const unsigned base = unsigned(vertex_count());
  m_vertices.insert(m_vertices.end(), block.m_vertices.begin(), block.m_vertices.end());
  if (!m_use_index_buffer) return;
  const std::size_t start = m_indices.size();
  m_indices.resize(start + block.m_indices.size());
  unsigned* out = m_indices.data() + start;
  for (unsigned index : block.m_indices) *out++ = base + index;
}

int Sequence_vertex_list::append_shared_vertex(float x, float y, float ox, float oy, float u, float v, unsigned color,
                                               unsigned id, float) {
  return append_unique_vertex(x, y, ox, oy, u, v, color, id);
}

const std::map<int, HAL::Vertex_attributes::Vertex_element>& Sequence_vertex_list::vertex_attribute_descriptions() {
  using Type = HAL::Vertex_attributes::Vertex_element_type;
  // The byte offsets must follow the word order of make_platform_record: the colour is word 6,
  // hence 24, and the identifier word 7, hence 28.
  static const std::map<int, HAL::Vertex_attributes::Vertex_element> descriptions = {
      {0, {Type(0), 0, 2, "mapcoor", 0}},  {1, {Type(1), 0, 2, "tex_coord", 16}}, {2, {Type(2), 0, 2, "vertex", 8}},
      {5, {Type(5), 0, 4, "color", 24}},   {6, {Type(6), 0, 4, "id", 28}},
  };
  return descriptions;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
