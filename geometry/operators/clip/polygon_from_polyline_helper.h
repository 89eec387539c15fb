// Polygon_from_polyline_helper: a polygon rebuilt from the pieces of its
// rings that were cut off at the edge of an envelope. Pieces that end inside
// the envelope are joined to the piece that continues them; pieces that reach
// the boundary are joined by runs along the boundary (its corners, optionally
// densified) to where the next piece enters. Positions on the boundary are
// compared exactly. Each call works on its own helper; calls may run on any
// number of threads.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polygon;

class Polygon_from_polyline_helper {
 public:
  /// One path end on the envelope's boundary.
  struct Boundary_struct {
    double distance;  // boundary distance of the end
    int path;
    int vertex;  // start vertex of the segment that touches the boundary
    bool is_start;
  };

  explicit Polygon_from_polyline_helper(const Envelope_2D& envelope) : envelope_(envelope) {}

  /// The polygon of the pieces of `multi_path` within `envelope`, after the
  /// envelope's own ring when begin_with_envelope (densified by
  /// densify_distance when that is not 0). orientation -1 pairs the boundary
  /// ends as the data says and walks the boundary clockwise; 0 or positive
  /// choose the pairing shift and walk towards the next entry. The unused
  /// argument has no effect. A piece that ends inside with no piece to
  /// continue it throws Geometry_exception reason 0.
  static std::shared_ptr<Polygon> create_polygon_from_polyline(const std::shared_ptr<Multi_path>& multi_path,
                                                               const Envelope_2D& envelope, bool begin_with_envelope,
                                                               double unused, double densify_distance, int orientation);

  /// Appends to the polygon's last path the run along the boundary from
  /// `from` to `to` (neither of them), clockwise or not, its sides split
  /// into pieces of at most densify_distance when that is not 0.
  static void add_boundary_points_(const Point_2D& from, const Point_2D& to, const std::shared_ptr<Polygon>& polygon,
                                   const Envelope_2D& envelope, bool clockwise, double densify_distance);

  const Multi_path* get_multi_path() const { return multi_path_; }
  const Envelope_2D& get_envelope() const { return envelope_; }

 private:
  std::shared_ptr<Polygon> create_polygon_from_polyline_impl_(bool begin_with_envelope, double unused,
                                                              double densify_distance, int orientation);

  const Multi_path* multi_path_ = nullptr;
  Envelope_2D envelope_;
};

/// The order of boundary ends: by boundary distance, then by the direction in
/// which each path leaves the common point.
class Clipper_compare_boundary_structs {
 public:
  explicit Clipper_compare_boundary_structs(const Polygon_from_polyline_helper* helper) : helper_(helper) {}
  bool operator()(const Polygon_from_polyline_helper::Boundary_struct& a,
                  const Polygon_from_polyline_helper::Boundary_struct& b) const;

 private:
  Point_2D direction_(const Polygon_from_polyline_helper::Boundary_struct& end) const;

  const Polygon_from_polyline_helper* helper_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
