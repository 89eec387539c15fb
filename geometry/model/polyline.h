// Polyline: the line geometry of paths (type 0x6407, dimension 1); a
// Multi_path handle over a polyline storage.
#pragma once

#include "geometry/model/multi_path.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Polyline : public Multi_path {
 public:
  Polyline() : Multi_path(false) {}
  explicit Polyline(const Vertex_description* d) : Multi_path(d, false) {}
  Polyline(const Polyline& other) : Multi_path(other) {}
  Polyline(Polyline&& other) noexcept = default;
  Polyline& operator=(const Polyline& other) {
    assign_copy_(other);
    return *this;
  }
  /// Takes the other's storage and bumps its change counter.
  Polyline& operator=(Polyline&& other) noexcept {
    assign_move_(std::move(other));
    return *this;
  }
  ~Polyline() override = default;

  Geometry_type get_geometry_type() const override { return Geometry_type::polyline; }
  int get_dimension() const override { return 1; }
  std::unique_ptr<Geometry> create_instance() const override { return std::make_unique<Polyline>(get_description()); }
  /// False unless `other` is a polyline handle with equal storage.
  bool equals(const Geometry& other) const override;
  bool equals(const Geometry& other, double tolerance) const override;
  int estimate_memory_size() const override { return Multi_path::estimate_memory_size(); }

  /// Linear in the distance along the paths; std::invalid_argument across
  /// closed paths, for a missing or angular attribute.
  void interpolate_attributes(int from_path, int from_vertex, int to_path, int to_vertex) {
    impl_ref_().interpolate_attributes(from_path, from_vertex, to_path, to_vertex);
  }
  void interpolate_attributes(Semantics s, int from_path, int from_vertex, int to_path, int to_vertex) {
    impl_ref_().interpolate_attributes(s, from_path, from_vertex, to_path, to_vertex);
  }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
