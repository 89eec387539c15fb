// Segment: the abstract piece of a path between two vertices, with the full
// vertex attributes of both ends and the parametric operations every segment
// kind offers (t runs from 0 at the start to 1 at the end). Line is the only
// kind. A segment is a plain mutable value: no locking; one thread at a time.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Point;
class Segment_buffer;

class Segment : public Geometry {
 public:
  using Semantics = Vertex_description::Semantics;

  ~Segment() override;

  // Geometry interface: what every segment kind does the same way.
  int get_dimension() const override { return 1; }
  const Vertex_description* get_description() const override { return description_; }
  /// Re-lays the attribute values: attributes that `d` lacks are dropped, new
  /// ones take their defaults; x and y are untouched.
  void assign_vertex_description(const Vertex_description* d) override {
    if (d != description_) assign_vertex_description_impl_(d);
  }
  void merge_vertex_description(const Vertex_description* d) override;
  bool has_attribute(Semantics semantics) const override;
  void add_attribute(Semantics semantics) override;
  void drop_attribute(Semantics semantics) override;
  void drop_all_attributes() override;
  /// The interval spanned by the start and end values of one component.
  Envelope_1D query_interval(Semantics semantics, int component) const override;
  /// A segment is never empty.
  bool is_empty() const override { return false; }
  void set_empty() override {}
  /// Requires: `target` has the same type code, else std::invalid_argument.
  void copy_to(Geometry& target) const override;
  double calculate_area_2D() const override { return 0.0; }
  /// The multipoint of the two end points (empty when they coincide in x,y).
  std::unique_ptr<Geometry> get_boundary() const override;
  /// Same type, same description, equal coordinates (NaN never equal) and
  /// bitwise equal attributes.
  bool equals(const Geometry& other) const override;
  /// Same type and description; coordinates and attributes within the
  /// tolerance, NaN equal only to NaN.
  bool equals(const Geometry& other, double tolerance) const override;
  /// Requires: `other` is of the same type, else std::invalid_argument
  /// "wrong geometry type".
  void swap(Geometry& other) override;
  int estimate_memory_size() const override;
  int get_state_flag() const override;
  int get_hash_code() const override;
  Geometry* get_impl_() override { return nullptr; }
  const Geometry* get_impl_() const override { return nullptr; }

  // Operations the concrete kind supplies.
  virtual void query_coord_2D(double t, Point_2D& out) const = 0;
  virtual double get_coord_x(double t) const = 0;
  virtual double get_coord_y(double t) const = 0;
  /// A new segment from t0 to t1 (t0 > t1 reverses; outside [0, 1] extrapolates).
  virtual std::shared_ptr<Segment> cut(double t0, double t1) const = 0;
  virtual void cut(double t0, double t1, Segment_buffer& out) const = 0;
  /// The interpolated attribute value at t.
  virtual double get_attribute_as_dbl(double t, Semantics semantics, int component) const = 0;
  /// Parameter of the point closest to p, clamped to [0, 1] unless `unclamped`.
  virtual double get_closest_coordinate(const Point_2D& p, bool unclamped) const = 0;
  virtual bool is_monotone_quick_and_dirty() const { return false; }
  virtual double intersection_of_y_monotonic_with_axis_x(double y, double x_if_horizontal) const = 0;
  virtual bool is_curve() const = 0;
  virtual bool is_degenerate(double tolerance) const = 0;
  virtual double calculate_conservative_length_2D() const { return calculate_length_2D(); }
  virtual int intersection_with_axis_2D_impl_(bool horizontal, double value, double* coords, double* params) const = 0;
  virtual int get_y_monotonic_parts_impl_(Segment_buffer* parts, unsigned count) const = 0;
  virtual double t_to_length(double t) const = 0;
  virtual double length_to_t(double length) const = 0;
  virtual int estimate_memory_size_impl_() const = 0;
  virtual bool is_intersecting_point_(const Point_2D& p, double tolerance, bool exclude_exact_ends) const = 0;
  virtual Point_2D get_tangent_(double t) const = 0;
  virtual double calculate_area_2D_helper_() const = 0;
  virtual void copy_to_impl_(Segment& target) const = 0;
  virtual bool equals_impl_(const Segment& other) const = 0;
  virtual bool equals_impl_(const Segment& other, double tolerance) const = 0;
  virtual void reverse_impl_() = 0;
  virtual int get_hash_code_impl_() const = 0;
  virtual void swap_impl_(Segment& other) = 0;
  /// Number of parameters of p on the segment (0 or 1); the parameter goes to
  /// (*params)[0]. Requires: a given `params` is not empty (std::out_of_range).
  virtual int intersect_(const Point_2D& p, std::vector<double>* params, double tolerance) const = 0;

  // Planar end points; none of these touches the state flag.
  const Point_2D& get_start_xy() const { return start_; }
  const Point_2D& get_end_xy() const { return end_; }
  void set_start_xy(const Point_2D& p) { start_ = p; }
  void set_start_xy(double x, double y) { start_ = Point_2D(x, y); }
  void set_end_xy(const Point_2D& p) { end_ = p; }
  void set_end_xy(double x, double y) { end_ = Point_2D(x, y); }
  void set_start_xy_internal_(const Point_2D& p) { start_ = p; }
  void set_start_xy_internal_(double x, double y) { start_ = Point_2D(x, y); }
  void set_end_xy_internal_(const Point_2D& p) { end_ = p; }
  void set_end_xy_internal_(double x, double y) { end_ = Point_2D(x, y); }
  /// end: 0 the start, 1 the end.
  const Point_2D& get_xy_(int end) const { return end == 0 ? start_ : end_; }
  void set_xy_(int end, const Point_2D& p) { (end == 0 ? start_ : end_) = p; }

  // 3D end points: z is 0 (its default) when the description has none;
  // setting adds z when missing.
  Point_3D get_xyz_(int end) const;
  void set_xyz_(int end, const Point_3D& p);
  Point_3D get_start_xyz() const { return get_xyz_(0); }
  void set_start_xyz(const Point_3D& p) { set_xyz_(0, p); }
  void set_start_xyz(double x, double y, double z) { set_xyz_(0, Point_3D(x, y, z)); }

  /// One component of one end. The position addresses x (0) or y (1); an
  /// absent attribute reads as its default. A component outside the
  /// attribute throws std::out_of_range.
  double get_attribute_as_dbl_(int end, Semantics semantics, int component) const;
  int get_attribute_as_int_(int end, Semantics semantics, int component) const;
  /// Writing an absent attribute adds it first.
  void set_attribute_(int end, Semantics semantics, int component, double value);
  void set_attribute_(int end, Semantics semantics, int component, int value);
  void set_start_attribute(Semantics semantics, int component, double value) {
    set_attribute_(0, semantics, component, value);
  }
  void set_start_attribute(Semantics semantics, int component, int value) {
    set_attribute_(0, semantics, component, value);
  }
  void set_end_attribute(Semantics semantics, int component, double value) {
    set_attribute_(1, semantics, component, value);
  }
  void set_end_attribute(Semantics semantics, int component, int value) {
    set_attribute_(1, semantics, component, value);
  }

  /// `out` takes the segment's description and every value of one end.
  void get_(int end, Point& out) const;
  void query_start(Point& out) const { get_(0, out); }
  /// Stores x, y and every attribute of `p` (adding those the segment lacks).
  /// An empty point throws Geometry_exception reason 3.
  void set_(int end, const Point& p);
  void set_start(const Point& p) { set_(0, p); }

  Point_2D get_coord_2D(double t) const {
    Point_2D p;
    query_coord_2D(t, p);
    return p;
  }
  /// The point at t with every attribute interpolated.
  void query_coord(double t, Point& out) const;

  /// Exchanges the ends with all their values.
  void reverse();
  /// Line against line only (Geometry_exception reason 0 otherwise): 0 no
  /// contact, 1 a common end, 2 both ends common (exclude_touch), 4 other contact.
  int is_intersecting_(const Segment& other, double tolerance, bool exclude_touch) const;
  /// Line against line only: the number of intersections (0, 1 or 2).
  int intersect_(const Segment& other, std::vector<Point_2D>* points, std::vector<double>* params_this,
                 std::vector<double>* params_other, double tolerance) const;
  /// Crossings with the axis y = value (horizontal) or x = value; each given
  /// vector is left with exactly 9 elements. -1 when the segment lies on it.
  int intersection_with_axis_2D(bool horizontal, double value, std::vector<double>* coords,
                                std::vector<double>* params) const;
  /// Minimum planar distance and the parameters of a closest pair (outputs
  /// may be null).
  double distance(const Segment& other, bool skip_intersection_test, double* t_this, double* t_other) const;
  double distance(const Segment& other, bool skip_intersection_test) const {
    return distance(other, skip_intersection_test, nullptr, nullptr);
  }
  /// Resizes `parts` to 3 and returns how many y-monotonic pieces were written.
  int get_y_monotonic_parts(std::vector<Segment_buffer>& parts) const;

  /// Advances the change counter once between two get_state_flag reads.
  void touch_();

 protected:
  /// Zero coordinates, the default 2D description.
  Segment();
  /// Zero coordinates, attribute defaults of `d`; null throws std::invalid_argument.
  explicit Segment(const Vertex_description* d);
  Segment(const Segment&) = delete;
  Segment& operator=(const Segment&) = delete;

  /// Count of attribute values per end (total components minus x and y).
  int attribute_values_per_end_() const;
  /// Index of component k of the attribute at position i for one end.
  int attribute_slot_(int end, int attribute_position, int k) const;
  /// Exchanges the two ends with their attribute halves (no touch).
  void swap_ends_();

 private:
  // Both forms of equals: exact when tolerance is null.
  bool equals_(const Geometry& other, const double* tolerance) const;
  void assign_vertex_description_impl_(const Vertex_description* d);

  Point_2D start_;
  Point_2D end_;
  // 2·(C − 2) values: the start's half, then the end's, in description order.
  std::unique_ptr<double[]> attributes_;
  const Vertex_description* description_ = nullptr;  // one counted reference
  mutable int state_flag_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
