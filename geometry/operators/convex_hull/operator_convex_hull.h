// The convex hull operator (type 10102): for each geometry of a cursor the
// smallest convex geometry holding it, or in merging mode one convex polygon
// holding every geometry of the cursor; Convex_hull does the work. The
// operator is a stateless shared object of the operator factory; a cursor
// pulls its input lazily and belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Operator_convex_hull : public Operator,
                             public Operator_accessors<Operator_convex_hull, Operator::type_convex_hull> {
 public:
  Operator_type get_operator_type() const override { return type_convex_hull; }

  /// A cursor of the hulls of the input's geometries, or (merge) of one
  /// polygon, the hull of them all. A null input throws
  /// std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input, bool merge,
                                                   Progress_tracker* tracker) = 0;
  /// The hull of one geometry: the geometry itself when it is convex, a
  /// polyline for a segment or a two-vertex multipoint, else a polygon of one
  /// clockwise ring.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) = 0;
  /// Whether the geometry is its own hull (see the cursor's is_convex_).
  virtual bool is_convex(const Geometry& geometry, Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_convex_hull_local final : public Operator_convex_hull {
 public:
  explicit Operator_convex_hull_local(Operator_factory* factory) : Operator_convex_hull(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input, bool merge,
                                           Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, Progress_tracker* tracker) override;
  bool is_convex(const Geometry& geometry, Progress_tracker* tracker) override;
};

/// Yields the hull of each input geometry with the input's geometry ID, or in
/// merging mode the one merged hull (ID −1) and then null.
class Operator_convex_hull_cursor final : public Geometry_cursor {
 public:
  /// Requires: input not null. The tracker is copied.
  Operator_convex_hull_cursor(bool merge, std::shared_ptr<Geometry_cursor> input, Progress_tracker* tracker);

  std::shared_ptr<Geometry> next() override;
  /// The input's ID of the geometry whose hull came last; −1 before the
  /// first and in merging mode.
  int get_geometry_ID() override { return geometry_id_; }

  /// Empty geometries, points and envelopes are convex; segments are not;
  /// a multipoint of one vertex, a polyline of one path of at most two
  /// vertices and a polygon of one convex ring (fewer than three vertices,
  /// or every turn reliably clockwise) are.
  static bool is_convex_(const Geometry& geometry, Progress_tracker* tracker);
  static std::shared_ptr<Geometry> calculate_convex_hull_(const std::shared_ptr<Geometry>& geometry,
                                                          Progress_tracker* tracker);
  /// The hull of every geometry the cursor yields, always a polygon (empty
  /// when they hold no vertex). Types the hull does not take throw
  /// std::invalid_argument "invalid shape type"; an empty point
  /// Geometry_exception reason 3.
  static std::shared_ptr<Geometry> calculate_convex_hull_merging(std::shared_ptr<Geometry_cursor>& input,
                                                                 Progress_tracker* tracker);

 private:
  Progress_tracker progress_tracker_;  // set once in the constructor
  bool merge_;
  bool done_ = false;
  std::shared_ptr<Geometry_cursor> input_;
  int geometry_id_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
