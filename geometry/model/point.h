// Point: the geometry of a single vertex, a position plus the values of every
// other attribute of its vertex description, kept inline (no streams). Also
// the scratch vertex through which other geometries hand out single vertices.
// A point belongs to one thread at a time; const reads may run concurrently
// except get_state_flag, which writes the change counter.
#pragma once

#include <memory>

#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

/// Misuse throws standard exceptions (bad ordinate std::out_of_range, wrong
/// geometry type std::invalid_argument); reading an empty point throws
/// Geometry_exception empty_geometry. A failing call changes nothing.
class Point : public Geometry {
 public:
  /// Empty, default 2D description.
  Point();
  /// Empty, with description d and its default attribute values.
  /// Requires: d not null, else std::invalid_argument("null argument").
  explicit Point(const Vertex_description* d);
  Point(double x, double y);
  Point(const Point_2D& p);
  /// Default 3D description.
  Point(double x, double y, double z);
  Point(const Point& p);
  /// Takes p's description and values; p is left an empty 2D point.
  Point(Point&& p) noexcept;
  Point& operator=(const Point& p);
  /// Takes p's description and values, leaves p an empty 2D point and
  /// touches both.
  Point& operator=(Point&& p) noexcept;
  ~Point() override;

  // Position and attributes.
  Point_2D get_xy() const;
  /// z is 0 (its default) when the description has no z.
  Point_3D get_xyz() const;
  double get_z() const;
  /// NaN (the default) when the description has no m.
  double get_m() const;
  /// 0 when the description has no id.
  int get_ID() const;
  void set_xy(const Point_2D& p) { set_xy(p.x, p.y); }
  void set_xy(double x, double y);
  void set_x(double x);
  void set_y(double y);
  /// Adds z when missing.
  void set_xyz(const Point_3D& p);
  void set_z(double v) { set_attribute(Vertex_description::z, 0, v); }
  void set_m(double v) { set_attribute(Vertex_description::m, 0, v); }
  void set_ID(int v) { set_attribute(Vertex_description::id, 0, v); }
  /// Ordinate k of an attribute (x and y for the position); the default value
  /// for an attribute the description lacks.
  /// Requires: 0 <= k < component count, else std::out_of_range.
  double get_attribute_as_dbl(Vertex_description::Semantics s, int k) const;
  /// As get_attribute_as_dbl, truncated toward zero; NaN and values outside
  /// the int range give -2147483648.
  int get_attribute_as_int(Vertex_description::Semantics s, int k) const;
  /// Sets ordinate k, adding the attribute when missing.
  void set_attribute(Vertex_description::Semantics s, int k, double v);
  void set_attribute(Vertex_description::Semantics s, int k, int v) { set_attribute(s, k, double(v)); }
  /// Exact equality of both coordinates; emptiness is not tested.
  bool is_equal_xy(const Point_2D& p) const { return is_equal_xy(p.x, p.y); }
  bool is_equal_xy(double x, double y) const { return x_ == x && y_ == y; }
  bool is_equal_xy(const Point_2D& p, double tol) const { return is_equal_xy(p.x, p.y, tol); }
  bool is_equal_xy(double x, double y, double tol) const;

  // Geometry.
  Geometry_type get_geometry_type() const override { return point; }
  int get_dimension() const override { return 0; }
  const Vertex_description* get_description() const override { return description_; }
  void assign_vertex_description(const Vertex_description* d) override;
  void merge_vertex_description(const Vertex_description* d) override;
  bool has_attribute(Vertex_description::Semantics s) const override { return description_->has_attribute(s); }
  void add_attribute(Vertex_description::Semantics s) override;
  void drop_attribute(Vertex_description::Semantics s) override;
  void drop_all_attributes() override;
  /// Empty for an empty point, else [v, v].
  Envelope_1D query_interval(Vertex_description::Semantics s, int k) const override;
  /// e becomes this point with every attribute interval degenerate.
  void query_envelope(Envelope& e) const override;
  void query_envelope(Envelope_2D& e) const override;
  void query_envelope(Envelope_3D& e) const override;
  void query_loose_envelope(Envelope_2D& e) const override { query_envelope(e); }
  void query_loose_envelope(Envelope_3D& e) const override { query_envelope(e); }
  bool is_empty() const override { return is_empty_impl_(); }
  /// NaN position, attributes back to their defaults; the description stays.
  void set_empty() override;
  void apply_transformation(const Transformation_2D& t) override;
  /// Adds z when missing.
  void apply_transformation(const Transformation_3D& t) override;
  std::unique_ptr<Geometry> create_instance() const override;
  void copy_to(Geometry& g) const override;
  double calculate_area_2D() const override { return 0.0; }
  double calculate_length_2D() const override { return 0.0; }
  /// Null: a point has no boundary.
  std::unique_ptr<Geometry> get_boundary() const override { return nullptr; }
  std::unique_ptr<Geometry> clone() const override;
  /// Same description, same emptiness, equal coordinates; attribute values
  /// equal or NaN in both.
  bool equals(const Geometry& g) const override;
  bool equals(const Geometry& g, double tol) const override;
  /// Requires: g is a point, else std::invalid_argument("wrong geometry type").
  void swap(Geometry& g) override;
  int estimate_memory_size() const override;
  int get_state_flag() const override;
  int get_hash_code() const override;
  Geometry* get_impl_() override { return nullptr; }
  const Geometry* get_impl_() const override { return nullptr; }

 private:
  // Both forms of equals: exact when tol is null.
  bool equals_(const Geometry& g, const double* tol) const;
  bool is_empty_impl_() const;
  double getZ_impl() const;
  void touch_();
  // Creates a missing attribute array filled with the description's defaults.
  void ensure_attributes_();
  void release_attributes_() { attributes_.reset(); }
  void assign_vertex_description_impl_(const Vertex_description* d);
  // Assigns d and gives back the reference the caller obtained for it.
  void assign_owned_(const Vertex_description* d);
  // Index of ordinate k of semantics s in attributes_, or -1 when absent.
  // Requires: a valid ordinate of a non-position semantics.
  int attribute_slot_(Vertex_description::Semantics s, int k) const;
  int attribute_value_count_() const { return description_->get_total_component_count() - 2; }
  // Takes p's contents and leaves p an empty 2D point.
  void take_(Point& p) noexcept;

  const Vertex_description* description_;  // one counted reference
  double x_;
  double y_;
  std::unique_ptr<double[]> attributes_;  // the ordinates after x and y, or null
  mutable int state_flag_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
