// Test support of the vector pipeline: a graphic buffer that records what
// its sequences report, a placed glyph, readers of the vertex records, and a
// tessellator for convex areas.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/exception.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/multi_path.h"
#include "map_renderer/pipeline/area_sequence.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_tessellator.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Pipeline_test {

class Recording_buffer : public Graphic_buffer {
 public:
  explicit Recording_buffer(HAL::Buffer_type type = HAL::Buffer_type::no_index)
      : Graphic_buffer(Private_key(), nullptr, type) {}

  void on_sequence_properties_changed(const Sequence::sptr& sequence, Property_change_flags flags) override {
    properties.push_back(flags);
    Graphic_buffer::on_sequence_properties_changed(sequence, flags);
  }
  void on_sequence_content_changed(const Sequence::sptr& sequence, Vertex_data_change_flags flags,
                                   const Sequence_vertex_list* replaced) override {
    content.push_back(flags);
    replaced_given.push_back(replaced != nullptr);
    content_locked_by_reporter.push_back(holds_content_lock_());
    Graphic_buffer::on_sequence_content_changed(sequence, flags, replaced);
  }
  void clear() {
    properties.clear();
    content.clear();
    replaced_given.clear();
    content_locked_by_reporter.clear();
  }

  std::vector<unsigned> properties;
  std::vector<unsigned> content;
  std::vector<bool> replaced_given;
  // Whether the reporting thread held the content lock while it reported.
  std::vector<bool> content_locked_by_reporter;

 private:
  // Only a thread that holds the lock can release it; taken back at once.
  bool holds_content_lock_() {
    try {
      content_lock().unlock();
    } catch (const std::shared_ptr<Common::Exception>&) {
      return false;
    }
    content_lock().lock_read();
    return true;
  }
};

// One vertex record read back.
struct Vertex {
  float x, y, ox, oy, u, v;
  unsigned color, id;
};

inline Vertex vertex_of(const Sequence_vertex_list& list, int index) {
  Vertex out;
  std::memcpy(&out, &list.m_vertices[std::size_t(index) * Sequence_vertex_list::vertex_size_in_uints], sizeof out);
  return out;
}

// A glyph placed as a packed 14 × 10 image would be: quad (-2, -12)..(12, 2),
// texture u 0.25..0.5, v 0.125..0.375.
inline std::shared_ptr<Texture_glyph> quad_glyph(const std::string& name = "quad", float advance = 0) {
  auto glyph = Texture_glyph::create(name, 14, 10);
  glyph->quad_left = -2;
  glyph->quad_bottom = -12;
  glyph->quad_right = 12;
  glyph->quad_top = 2;
  glyph->tex_u0 = 0.25f;
  glyph->tex_u1 = 0.5f;
  glyph->tex_v0 = 0.125f;
  glyph->tex_v1 = 0.375f;
  glyph->advance_x = advance;
  return glyph;
}

inline std::vector<Vertex> vertices_of(const Sequence& sequence) {
  std::vector<Vertex> all;
  for (int i = 0; i < sequence.vertex_list().vertex_count(); ++i) all.push_back(vertex_of(sequence.vertex_list(), i));
  return all;
}

// A tessellator that fans the first path (right for convex areas) and
// records what the fill gave it.
class Fan_tessellator : public Sequence_tessellator {
 public:
  Fan_tessellator() : Sequence_tessellator(Winding_rule::odd) {}
  int tesselate(const Geometry::Multi_path& polygon) override {
    EXPECT_TRUE(m_sequence);
    tile_seen = m_tile;
    const int first = polygon.get_path_start(0), end = polygon.get_path_end(0);
    for (int i = first + 1; i + 1 < end; ++i) {
      for (int corner : {first, i, i + 1}) {
        const Geometry::Point_2D p = polygon.get_xy(corner);
        m_sequence->append_unique_vertex(float(p.x - m_local_origin.x), float(p.y - m_local_origin.y), 0, 0, 0, 0,
                                         m_sequence->fill_color().to_uint32());
      }
    }
    return status;
  }
  int status = 0;
  Geometry::Envelope_2D tile_seen;
};

}  // namespace Pipeline_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
