// Envelope: the axis-aligned box as a full geometry, a planar Envelope_2D plus
// a [minimum, maximum] interval for every attribute ordinate of its vertex
// description. An envelope belongs to one thread at a time; const reads may
// run concurrently except get_state_flag, which writes the change counter.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Point;

/// Misuse throws standard exceptions (bad ordinate or corner std::out_of_range;
/// null description, wrong type, invalid box std::invalid_argument); reading
/// an attribute of an empty envelope throws Geometry_exception empty_geometry.
/// A failing call changes nothing.
class Envelope : public Geometry {
 public:
  /// Empty, default 2D description.
  Envelope();
  /// Default 2D description, the box e normalised.
  Envelope(const Envelope_2D& e);
  Envelope(double xmin, double ymin, double xmax, double ymax);
  /// Empty, description d, every interval at d's defaults.
  /// Requires: d not null, else std::invalid_argument.
  explicit Envelope(const Vertex_description* d);
  Envelope(const Vertex_description* d, const Envelope_2D& e);
  /// The box of width w and height h centred on p, with p's description and
  /// every attribute interval [v, v] of p's value; empty when p is empty.
  Envelope(const Point& p, double w, double h);
  Envelope(const Envelope& e);
  /// Takes e's description, box and intervals; e is left an empty 2D envelope.
  Envelope(Envelope&& e) noexcept;
  Envelope& operator=(const Envelope& e);
  /// Takes e's contents, leaves e an empty 2D envelope, touches this one.
  Envelope& operator=(Envelope&& e) noexcept;
  ~Envelope() override;

  // Box operations; attribute intervals are unchanged.
  void set_coords(double xmin, double ymin, double xmax, double ymax);
  void set_envelope(const Envelope_2D& e);
  void inflate(double dx, double dy);
  void reaspect(double w, double h);
  void merge(const Point_2D& p);
  void move(double dx, double dy);
  void center_at(double cx, double cy);
  void center_at(const Point_2D& c) { center_at(c.x, c.y); }

  // Queries.
  /// False when p is empty.
  bool contains(const Point& p) const;
  /// No emptiness test: NaN compares false.
  bool contains(double x, double y) const;
  bool contains(const Point_2D& p) const { return contains(p.x, p.y); }
  /// Planar containment of e's box.
  bool contains(const Envelope& e) const;
  /// The box's corner i & 3 (0 lower left, then clockwise).
  void query_corner(int i, Point_2D& out) const { out = envelope_.query_corner(i); }
  /// Corners 0..3. Requires: not empty, else std::invalid_argument.
  void query_coordinates(Point_2D out[4]) const;
  /// p takes this description, the minimum (even i) or maximum (odd i) of
  /// every interval and the position of corner i.
  /// Requires: 0 <= i <= 3, else std::out_of_range.
  void query_corner_by_val(int i, Point& p) const;
  /// p takes this description, the middle of every interval and of the box;
  /// an empty envelope empties p.
  void get_center(Point& p) const;

  // Attribute intervals.
  /// Stores [i.vmin, i.vmax] without reordering; adds the attribute when missing.
  /// Requires: a valid ordinate (0 or 1 for the position), else std::out_of_range.
  void set_interval(Vertex_description::Semantics s, int k, const Envelope_1D& i);
  /// The interval [a, b] normalised.
  void set_interval(Vertex_description::Semantics s, int k, double a, double b);
  /// Adds z; box and z interval from e, normalised.
  void set_envelope(const Envelope_3D& e);
  /// Merges e's box and, for e's attributes, its intervals; this envelope
  /// gains e's attributes first.
  void merge(const Envelope& e);
  /// Merges p's position and attribute values; this envelope gains p's attributes first.
  void merge(const Point& p);
  /// Requires: e empty or min <= max on both axes, else std::invalid_argument.
  void merge(const Envelope_2D& e);

  // Geometry.
  Geometry_type get_geometry_type() const override { return envelope; }
  int get_dimension() const override { return 2; }
  const Vertex_description* get_description() const override { return description_; }
  void assign_vertex_description(const Vertex_description* d) override;
  void merge_vertex_description(const Vertex_description* d) override;
  bool has_attribute(Vertex_description::Semantics s) const override { return description_->has_attribute(s); }
  void add_attribute(Vertex_description::Semantics s) override;
  void drop_attribute(Vertex_description::Semantics s) override;
  void drop_all_attributes() override;
  /// [minimum, maximum] of ordinate k of s, normalised; empty envelope throws
  /// Geometry_exception empty_geometry.
  Envelope_1D query_interval(Vertex_description::Semantics s, int k) const override;
  void query_envelope(Envelope& e) const override { copy_to(e); }
  void query_envelope(Envelope_2D& e) const final { e = envelope_; }
  /// z from the z interval, [0, 0] without z; empty envelope throws
  /// Geometry_exception empty_geometry.
  void query_envelope(Envelope_3D& e) const override;
  void query_loose_envelope(Envelope_2D& e) const override { e = envelope_; }
  void query_loose_envelope(Envelope_3D& e) const override { query_envelope(e); }
  bool is_empty() const override { return envelope_.is_empty(); }
  /// Empty box; every interval back to its default.
  void set_empty() override;
  /// The bounding box of the four transformed corners.
  void apply_transformation(const Transformation_2D& t) override;
  /// Adds z; the 3D box transformed (emptied when its z range is empty).
  void apply_transformation(const Transformation_3D& t) override;
  std::unique_ptr<Geometry> create_instance() const override;
  void copy_to(Geometry& g) const override;
  double calculate_area_2D() const override;
  /// The perimeter.
  double calculate_length_2D() const override;
  /// Boundary::calculate: a closed polyline around the box, empty for an
  /// empty envelope.
  std::unique_ptr<Geometry> get_boundary() const override;
  std::unique_ptr<Geometry> clone() const override;
  /// Same description and emptiness, equal box, attribute values identical
  /// bit for bit.
  bool equals(const Geometry& g) const override;
  /// Box within tol; attribute values within tol or NaN in both.
  bool equals(const Geometry& g, double tol) const override;
  /// Requires: g is an envelope, else std::invalid_argument("wrong geometry type").
  void swap(Geometry& g) override;
  int estimate_memory_size() const override;
  int get_state_flag() const override;
  int get_hash_code() const override;
  Geometry* get_impl_() override { return nullptr; }
  const Geometry* get_impl_() const override { return nullptr; }

 private:
  // Both forms of equals: exact when tol is null.
  bool equals_(const Geometry& g, const double* tol) const;
  void touch_();
  void ensure_attributes_();
  void release_attributes_() { attributes_.reset(); }
  void assign_vertex_description_impl_(const Vertex_description* d);
  void assign_owned_(const Vertex_description* d);
  // end 0 = minimum, 1 = maximum.
  double get_attribute_as_dbl_impl_(int end, Vertex_description::Semantics s, int k) const;
  void set_attribute_as_dbl_impl_(int end, Vertex_description::Semantics s, int k, double v);
  // Index of the minimum of ordinate k of s in attributes_, -1 when absent.
  int attribute_slot_(Vertex_description::Semantics s, int k) const;
  int attribute_value_count_() const { return description_->get_total_component_count() - 2; }
  void set_from_point_(const Point& p, double w, double h);
  void take_(Envelope& e) noexcept;

  const Vertex_description* description_;  // one counted reference
  Envelope_2D envelope_;
  std::unique_ptr<double[]> attributes_;  // n minimums, then n maximums; or null
  mutable int state_flag_ = 0;
};

/// Shift from an attribute's minimum to its maximum in an envelope's array:
/// end 0 gives 0, end 1 the number of attribute ordinates after x and y.
int get_end_point_offset(const Vertex_description* description, int end);

}  // namespace Geometry
}  // namespace Kaldo_pelltide
