// Multi_point: the geometry of a list of points with attributes (type 0x2206,
// dimension 0). A handle owning one Multi_point_impl and forwarding to it;
// const use may be concurrent, modification is exclusive.
#pragma once

#include <memory>

#include "geometry/model/multi_point_impl.h"
#include "geometry/model/multi_vertex_geometry_handle.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Instantiated once, in the .cpp.
extern template class Multi_vertex_geometry_handle<Multi_point_impl>;

class Multi_point : public Multi_vertex_geometry_handle<Multi_point_impl> {
 public:
  /// Empty, with the default 2D description.
  Multi_point();
  explicit Multi_point(const Vertex_description* d);
  /// The default 2D description filled with points[0 .. count).
  Multi_point(const Point_2D* points, int count);
  /// Takes the source's description, values and cached state.
  Multi_point(const Multi_point& other);
  /// The source holds no storage afterwards and may only be destroyed or assigned.
  Multi_point(Multi_point&& other) noexcept = default;
  Multi_point& operator=(const Multi_point& other);
  Multi_point& operator=(Multi_point&& other) noexcept = default;
  ~Multi_point() override;

  Geometry_type get_geometry_type() const override { return Geometry_type::multi_point; }
  int get_dimension() const override { return 0; }
  std::unique_ptr<Geometry> create_instance() const override;
  /// Requires: target is a multipoint, else std::invalid_argument.
  void copy_to(Geometry& target) const override;
  double calculate_area_2D() const override { return 0.0; }
  double calculate_length_2D() const override { return 0.0; }
  std::unique_ptr<Geometry> get_boundary() const override { return nullptr; }
  /// False unless `other` is a multipoint with equal storage.
  bool equals(const Geometry& other) const override;
  bool equals(const Geometry& other, double tolerance) const override;
  /// Requires: other is a multipoint handle, else std::invalid_argument.
  void swap(Geometry& other) override;
  int estimate_memory_size() const override;

  // Editing; see Multi_point_impl.
  void insert_point(int index, const Point_2D& p) { impl_->insert_point(index, p); }
  void insert_point(int index, const Point& p) { impl_->insert_point(index, p); }
  void remove_point(int index) { impl_->remove_point(index); }
  void add(const Point& p) { impl_->add(p); }
  void add(double x, double y) { impl_->add(x, y); }
  void add(const Point_2D& p) { impl_->add(p); }
  void add(double x, double y, double z) { impl_->add(x, y, z); }
  void add(const Point_3D& p) { impl_->add(p); }
  void add(const Multi_vertex_geometry& source, int begin, int end) { impl_->add(source, begin, end); }
  void add_points(const Point_2D* points, int size, int begin, int end) { impl_->add_points(points, size, begin, end); }
  void add_points(const Point_3D* points, int size, int begin, int end) { impl_->add_points(points, size, begin, end); }
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
