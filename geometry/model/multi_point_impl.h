// Multi_point_impl: the storage of a multipoint (type 0x2206), the
// multi-vertex storage with point-list editing. Owned by one Multi_point
// handle; sharing rules are those of Multi_vertex_geometry_impl.
#pragma once

#include "geometry/model/multi_vertex_geometry_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_vertex_geometry;

class Multi_point_impl : public Multi_vertex_geometry_impl {
 public:
  Multi_point_impl() = default;
  explicit Multi_point_impl(const Vertex_description* d) : Multi_vertex_geometry_impl(d) {}
  /// The default 2D description filled with points[0 .. count).
  Multi_point_impl(const Point_2D* points, int count);

  Geometry_type get_geometry_type() const override { return Geometry_type::multi_point; }
  int get_dimension() const override { return 0; }
  void set_empty() override { set_empty_impl_(); }
  void apply_transformation(const Transformation_2D& t) override;
  using Multi_vertex_geometry_impl::apply_transformation;
  std::unique_ptr<Geometry> create_instance() const override;
  double calculate_area_2D() const override { return 0.0; }
  double calculate_length_2D() const override { return 0.0; }
  std::unique_ptr<Geometry> get_boundary() const override { return nullptr; }
  /// Only handles clone and swap: Geometry_exception reason 0.
  std::unique_ptr<Geometry> clone() const override;
  void swap(Geometry& other) override;

  bool build_rasterized_geometry_accelerator_(double, Geometry_acceleration_degree) override { return false; }
  bool build_quad_tree_accelerator_(Geometry_acceleration_degree) override { return false; }
  int get_hash_code_impl_() const override { return 534326; }
  bool equals_impl_(const Multi_vertex_geometry_impl&) const override { return true; }
  bool equals_impl_tol_(const Multi_vertex_geometry_impl&, double) const override { return true; }
  void copy_to_impl_(Multi_vertex_geometry_impl&) const override {}

  /// index > point count throws std::out_of_range; a negative index appends.
  /// Other attributes take their defaults.
  void insert_point(int index, const Point_2D& p);
  /// Merges p's description; attributes p lacks take their defaults. An empty
  /// p throws std::invalid_argument.
  void insert_point(int index, const Point& p);
  /// index outside [0, point count): std::out_of_range.
  void remove_point(int index);
  /// An empty p throws std::invalid_argument.
  void add(const Point& p);
  void add(double x, double y);
  void add(const Point_2D& p) { add(p.x, p.y); }
  /// Adds z when missing.
  void add(double x, double y, double z);
  void add(const Point_3D& p) { add(p.x, p.y, p.z); }
  /// Appends vertices [begin, end) of any multi-vertex geometry (end < 0: all);
  /// a bad range throws std::invalid_argument before anything changes.
  void add(const Multi_vertex_geometry& source, int begin, int end);
  /// Appends points[begin, end) (end < 0: size); a bad range throws
  /// std::invalid_argument before anything changes.
  void add_points(const Point_2D* points, int size, int begin, int end);
  /// The same with z; requires z (std::logic_error "AttributeStream :
  /// Geometry does not have the attribute", nothing appended).
  void add_points(const Point_3D* points, int size, int begin, int end);

  void resize(int n) { resize_impl_(n); }
  void reserve(int n) { reserve_impl_(n); }
  void reserve_rounded(int n) { reserve_rounded_(n); }
  /// The x,y extent of all points, computed afresh.
  Envelope_2D calculate_envelope_2D() const { return update_xy_impl_(true); }

 private:
  // Checks a [begin, end) range of size elements; returns the resolved end.
  static int check_range_(int size, int begin, int end);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
