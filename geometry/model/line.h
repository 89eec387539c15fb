// Line: the straight segment S→E, the only segment kind (type 0x1402), with
// the tolerance-aware planar predicates the topology, relational and
// constructive code relies on. Plain mutable value; tests are read-only.
// Error bounds are multiples of ε = 2^-52 scaled by the magnitudes involved.
#pragma once

#include <utility>
#include <vector>

#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Line final : public Segment {
 public:
  Line() = default;
  explicit Line(const Vertex_description* d) : Segment(d) {}
  Line(double x0, double y0, double x1, double y1);
  Line(const Point_2D& start, const Point_2D& end);
  Line(const Line& other);
  Line& operator=(const Line& other);
  ~Line() override = default;

  Geometry_type get_geometry_type() const override;
  void query_envelope(Envelope& out) const override;
  void query_envelope(Envelope_2D& out) const override;
  bool query_finite_envelope(Envelope_2D& out) const override;
  void query_envelope(Envelope_3D& out) const override;
  void query_loose_envelope(Envelope_2D& out) const override { query_envelope(out); }
  void query_loose_envelope(Envelope_3D& out) const override { query_envelope(out); }
  void apply_transformation(const Transformation_2D& t) override;
  /// z defaults to 0 when absent; z is added by the write.
  void apply_transformation(const Transformation_3D& t) override;
  std::unique_ptr<Geometry> create_instance() const override;
  std::unique_ptr<Geometry> clone() const override;
  double calculate_length_2D() const override;

  void query_coord_2D(double t, Point_2D& out) const override { query_coord_2D_(t, out); }
  double get_coord_x(double t) const override { return get_coord_x_(t); }
  double get_coord_y(double t) const override { return get_coord_y_(t); }
  std::shared_ptr<Segment> cut(double t0, double t1) const override;
  void cut(double t0, double t1, Segment_buffer& out) const override;
  /// Linear attributes interpolate; id takes the start value below t = 0.5;
  /// normals throw Geometry_exception reason 9.
  double get_attribute_as_dbl(double t, Semantics semantics, int component) const override;
  /// 0.5 for a zero-length line.
  double get_closest_coordinate(const Point_2D& p, bool unclamped) const override;
  bool is_monotone_quick_and_dirty() const override { return true; }
  double intersection_of_y_monotonic_with_axis_x(double y, double x_if_horizontal) const override;
  bool is_curve() const override { return false; }
  bool is_degenerate(double tolerance) const override { return calculate_length_2D() <= tolerance; }
  int intersection_with_axis_2D_impl_(bool horizontal, double value, double* coords, double* params) const override;
  int get_y_monotonic_parts_impl_(Segment_buffer*, unsigned) const override { return 0; }
  double t_to_length(double t) const override { return calculate_length_2D() * t; }
  double length_to_t(double length) const override { return length / calculate_length_2D(); }
  int estimate_memory_size_impl_() const override { return 0; }
  bool is_intersecting_point_(const Point_2D& p, double tolerance, bool exclude_exact_ends) const override;
  Point_2D get_tangent_(double) const override;
  double calculate_area_2D_helper_() const override;
  void copy_to_impl_(Segment&) const override {}
  bool equals_impl_(const Segment&) const override { return true; }
  bool equals_impl_(const Segment&, double) const override { return true; }
  void reverse_impl_() override {}
  int get_hash_code_impl_() const override { return 962078803; }
  void swap_impl_(Segment&) override {}
  int intersect_(const Point_2D& p, std::vector<double>* params, double tolerance) const override;
  using Segment::intersect_;

  // Interpolation from the nearer end, so t = 0 and t = 1 give S and E exactly.
  double get_coord_x_(double t) const;
  double get_coord_y_(double t) const;
  void query_coord_2D_(double t, Point_2D& out) const { query_coord_2D_(t, get_start_xy(), get_end_xy(), out); }
  // Inline: the dash and marker walks take one point per piece they place.
  static void query_coord_2D_(double t, const Point_2D& start, const Point_2D& end, Point_2D& out) {
    out.x = interpolate_(start.x, end.x, t);
    out.y = interpolate_(start.y, end.y, t);
  }
  static double interpolate_(double s, double e, double t) {
    return t <= 0.5 ? s + (e - s) * t : e - (e - s) * (1.0 - t);
  }

  /// Swaps the ends when E lies below S (or level with it and to its left).
  void orient_bottom_up_();
  /// -1 when the point lies left of S→E, 1 right, 0 on the line within the
  /// rounding error.
  int side_(double x, double y) const;
  int side_(const Point_2D& p) const { return side_(p.x, p.y); }
  /// The parameter of p on the line within the tolerance (snapped to the ends),
  /// or NaN. With exclude_exact_ends a p exactly at an end gives NaN. Whether
  /// p lies within the tolerance does not depend on the line's direction.
  double intersection_(const Point_2D& p, double tolerance, bool exclude_exact_ends) const;
  /// The same test measured from s, as one direction sees it.
  static double intersection_(const Point_2D& s, const Point_2D& e, const Point_2D& p, double tolerance,
                              bool exclude_exact_ends);
  /// Whether some end of `other` projects at or behind the base end along `direction`.
  bool projection_intersect_helper_(const Line& other, const Point_2D& direction, bool from_start) const;
  bool projection_intersect_(const Line& other) const;
  /// True when the closed segments touch or cross.
  static bool is_intersecting_helper_(const Line& a, const Line& b);
  /// 0 no contact, 1 a common end, 2 both ends common (only with
  /// exclude_touch), 4 any other contact within the tolerance.
  static int is_intersecting_line_line_(const Line& a, const Line& b, double tolerance, bool exclude_touch);
  /// 0, 1 or 2 intersections; entries go to the given vectors from index 0,
  /// never past their sizes (callers supply room for two). Two results are
  /// ordered by the parameter on a.
  static int intersect_line_line_(const Line& a, const Line& b, std::vector<Point_2D>* points,
                                  std::vector<double>* params_a, std::vector<double>* params_b, double tolerance);
  /// Records the crossing of a and b alone as intersect_line_line_ does
  /// when no end lies on the other line: 1, or 0 when they do not cross.
  static int record_crossing_(const Line& a, const Line& b, std::vector<Point_2D>* points,
                              std::vector<double>* params_a, std::vector<double>* params_b, double tolerance);
  /// The crossing parameters (ta, tb), both NaN when there is none.
  static std::pair<double, double> intersect_helper_1_(const Line& a, const Line& b, double tolerance);
  /// Intersections from exactly equal end points only.
  static int intersect_line_line_exact_(const Line& a, const Line& b, std::vector<Point_2D>* points,
                                        std::vector<double>* params_a, std::vector<double>* params_b);
  /// The crossing of the two infinite lines; false when they are parallel.
  static bool intersect_infinite_lines(const Line& a, const Line& b, double* ta, double* tb);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
