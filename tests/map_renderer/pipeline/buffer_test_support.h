// Test support of graphic buffers: a sequence filled vertex by vertex, and a
// run visitor that puts every visible sequence into one run and records the
// sequences it was handed.
#pragma once

#include <memory>
#include <vector>

#include "cim_rasterizer/properties/color_rgba.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/pipeline/graphic_buffer.h"
#include "map_renderer/pipeline/sequence.h"
#include "map_renderer/pipeline/sequence_run_visitor.h"
#include "map_renderer/pipeline/sequence_runs.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace Pipeline_test {

// A concrete area sequence whose vertices tests add by hand. The constructor is public because
// std::make_shared has to call it, but its first parameter is the private Key, which outside code
// cannot name, so callers go through create or with_vertices and get a shared_ptr.
class Filled_sequence : public Sequence {
  struct Key {};

 public:
  Filled_sequence(Key, const Geometry::Point_2D& origin, const Z_order& z)
      : Sequence(nullptr, origin, 0.0, z, Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 7, 6) {}

  static std::shared_ptr<Filled_sequence> create(bool indexed, const Z_order& z = Z_order(0, 0, 0),
                                                 const Geometry::Point_2D& origin = Geometry::Point_2D(0, 0)) {
    auto sequence = std::make_shared<Filled_sequence>(Key(), origin, z);
    // Index use is settled here, before with_vertices or a caller adds a first vertex.
    sequence->set_use_index_buffer(indexed);
    return sequence;
  }
  // count vertices at (i, 0), i = 0, 1, ... relative to the origin.
  static std::shared_ptr<Filled_sequence> with_vertices(bool indexed, int count,
                                                        const Z_order& z = Z_order(0, 0, 0)) {
    auto sequence = create(indexed, z);
    // A count of 3 adds (0, 0), (1, 0) and (2, 0), and 0 leaves the sequence empty. The points lie
    // on one line and span no area, so use add_triangle where a surface has to show.
    for (int i = 0; i < count; ++i) sequence->add_vertex(Geometry::Point_2D(i, 0));
    return sequence;
  }

  Sequence_type type() const override { return Sequence_type::area; }
  HAL::Vertex_attributes_format vertex_attributes_format() const override {
    return HAL::Vertex_attributes_format::area;
  }
  void add_vertex(const Geometry::Point_2D& at) {
    add_vertex_relative_(at, Geometry::Point_2D(0, 0), 0, 0, Cim_rasterizer::Color_RGBA(255, 0, 0, 255));
  }
  // Makes three add_vertex calls and does not look for shared corners: two triangles with a common
  // edge make six calls.
  void add_triangle(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const Geometry::Point_2D& c) {
    add_vertex(a);
    add_vertex(b);
    add_vertex(c);
  }
};

class One_run_visitor : public Sequence_run_visitor {
 public:
  explicit One_run_visitor(const std::shared_ptr<HAL::Device>& device, const char* name = "draw")
      : Sequence_run_visitor(Sequence_name(name)), device_(device) {}

  bool begin(const std::shared_ptr<Graphic_buffer>& buffer) override {
    // Counted before the base class answers, so a begin that returns false counts too.
    ++begins;
    return Sequence_run_visitor::begin(buffer);
  }
  void end() override {
    ++ends;
    Sequence_run_visitor::end();
  }
  bool visit(const std::shared_ptr<Sequence>& sequence) override {
    // Recorded ahead of the base class's decision, so a sequence that is_included_in_run_ rejects
    // as invisible still appears in visited.
    visited.push_back(sequence);
    return Sequence_run_visitor::visit(sequence);
  }

  int begins = 0;
  int ends = 0;
  // The sequences walked while runs were built.
  std::vector<std::shared_ptr<Sequence>> visited;

 protected:
  bool is_included_in_run_(const std::shared_ptr<Sequence>& sequence) override { return sequence->visible(); }
  // Accepting any pair means that two visible sequences are never separated for being
  // incompatible.
  bool are_run_compatible_(const std::shared_ptr<Sequence>&, const std::shared_ptr<Sequence>&) override {
    return true;
  }
  void finalize_runs(const std::shared_ptr<Sequence_runs>& runs) override { runs->finalize_run_construction(device_); }

 private:
  std::shared_ptr<HAL::Device> device_;
};

}  // namespace Pipeline_test
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
