// Polygon: the area geometry of rings (type 0x6C08, dimension 2); a
// Multi_path handle over a polygon storage. Every ring is closed; a ring
// running clockwise (y up) has positive area and is exterior.
#pragma once

#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Polygon : public Multi_path {
 public:
  Polygon() : Multi_path(true) {}
  explicit Polygon(const Vertex_description* d) : Multi_path(d, true) {}
  Polygon(const Polygon& other) : Multi_path(other) {}
  Polygon(Polygon&& other) noexcept = default;
  Polygon& operator=(const Polygon& other) {
    assign_copy_(other);
    return *this;
  }
  /// Takes the other's storage and bumps its change counter.
  Polygon& operator=(Polygon&& other) noexcept {
    assign_move_(std::move(other));
    return *this;
  }
  ~Polygon() override = default;

  Geometry_type get_geometry_type() const override { return Geometry_type::polygon; }
  int get_dimension() const override { return 2; }
  std::unique_ptr<Geometry> create_instance() const override { return std::make_unique<Polygon>(get_description()); }
  /// False unless `other` is a polygon handle with equal storage.
  bool equals(const Geometry& other) const override;
  bool equals(const Geometry& other, double tolerance) const override;
  int estimate_memory_size() const override { return Multi_path::estimate_memory_size(); }

  /// Linear in the distance along one ring, wrapping around it.
  void interpolate_attributes(int path, int from_vertex, int to_vertex) {
    impl_ref_().interpolate_attributes(path, from_vertex, to_vertex);
  }
  void interpolate_attributes(Semantics s, int path, int from_vertex, int to_vertex) {
    impl_ref_().interpolate_attributes(s, path, from_vertex, to_vertex);
  }
  /// Signed ring area (positive for a clockwise ring with y up).
  double calculate_ring_area_2D(int path) const { return impl_ref_().calculate_ring_area_2D(path); }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
