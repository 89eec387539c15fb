// The difference operator (type 10002): each geometry of a cursor less a
// subtractor; and the symmetric difference operator (type 10003): what each
// geometry and a second one cover without each other. Pairs with points are
// decided by point tests within the working tolerance, a line less an area
// through the intersection operator, the rest by the topology engine. The
// operators are stateless shared objects of the operator factory; their
// cursors belong to one thread. Results may be the caller's own input
// objects: callers must not modify them.
#pragma once

#include <memory>
#include <utility>

#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Multi_point;
class Point;
class Polygon;
class Polyline;
class Progress_tracker;

class Operator_difference : public Operator, public Operator_accessors<Operator_difference, Operator::type_difference> {
 public:
  Operator_type get_operator_type() const override { return type_difference; }

  /// A cursor of the geometries of `inputs` less the first geometry of
  /// `subtractor`, which is read at once. A subtractor cursor that is null
  /// or yields nothing gives a cursor that yields nothing; a null `inputs`
  /// throws std::invalid_argument (empty message). The tracker may be null.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                                   const std::shared_ptr<Geometry_cursor>& subtractor,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker) = 0;
  /// `geometry` less `subtractor`, through the cursor form with two cursors
  /// kept on this call's stack; null when either is null.
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                    const std::shared_ptr<Geometry>& subtractor,
                                    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_difference_local final : public Operator_difference {
 public:
  explicit Operator_difference_local(Operator_factory* factory) : Operator_difference(factory) {}
  using Operator_difference::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                           const std::shared_ptr<Geometry_cursor>& subtractor,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Progress_tracker* tracker) override;

  /// The part of `g` that `s` does not cover: `g` itself when either is
  /// empty, when `s` has the lower dimension or lies apart. A point less a
  /// geometry of an unknown type throws std::invalid_argument "invalid shape
  /// type".
  static std::shared_ptr<Geometry> difference(const std::shared_ptr<Geometry>& g, const std::shared_ptr<Geometry>& s,
                                              const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker);

  // The point computations: the point (or multipoint) itself when nothing
  // is removed, else a new empty point (or a new multipoint of the points
  // kept, in input order). Points within the point distance (√2 × tolerance,
  // widened by 1e-5) count as the same; envelope tests use the tolerance.
  // The tracker is not used.
  static std::shared_ptr<Geometry> point_minus_point_(const std::shared_ptr<Point>& p, const std::shared_ptr<Point>& q,
                                                      double tolerance, Progress_tracker* tracker);
  static std::shared_ptr<Geometry> point_minus_multi_point_(const std::shared_ptr<Point>& p,
                                                            const std::shared_ptr<Multi_point>& m, double tolerance,
                                                            Progress_tracker* tracker);
  static std::shared_ptr<Geometry> point_minus_polyline_(const std::shared_ptr<Point>& p,
                                                         const std::shared_ptr<Polyline>& polyline, double tolerance,
                                                         Progress_tracker* tracker);
  static std::shared_ptr<Geometry> point_minus_polygon_(const std::shared_ptr<Point>& p,
                                                        const std::shared_ptr<Polygon>& polygon, double tolerance,
                                                        Progress_tracker* tracker);
  static std::shared_ptr<Geometry> point_minus_envelope_(const std::shared_ptr<Point>& p,
                                                         const std::shared_ptr<Envelope>& envelope, double tolerance,
                                                         Progress_tracker* tracker);
  static std::shared_ptr<Geometry> multi_point_minus_point_(const std::shared_ptr<Multi_point>& m,
                                                            const std::shared_ptr<Point>& p, double tolerance,
                                                            Progress_tracker* tracker);
  static std::shared_ptr<Geometry> multi_point_minus_envelope_(const std::shared_ptr<Multi_point>& m,
                                                               const std::shared_ptr<Envelope>& envelope,
                                                               double tolerance, Progress_tracker* tracker);
  static std::shared_ptr<Geometry> multi_point_minus_polygon_(const std::shared_ptr<Multi_point>& m,
                                                              const std::shared_ptr<Polygon>& polygon, double tolerance,
                                                              Progress_tracker* tracker);
  /// A line or polyline less a polygon or envelope: its intersection with a
  /// box around both from which the area is cut out, by the intersection's
  /// fast line-in-area path; where that path declines (a line along the
  /// area's boundary, a line segment), the topology engine's difference.
  static std::shared_ptr<Geometry> polyline_minus_area_(const std::shared_ptr<Geometry>& line,
                                                        const std::shared_ptr<Geometry>& area,
                                                        Geometry::Geometry_type area_type,
                                                        const std::shared_ptr<Spatial_reference>& sr,
                                                        Progress_tracker* tracker);
};

class Operator_symmetric_difference
    : public Operator,
      public Operator_accessors<Operator_symmetric_difference, Operator::type_symmetric_difference> {
 public:
  Operator_type get_operator_type() const override { return type_symmetric_difference; }

  /// A cursor of the symmetric differences of the geometries of `inputs`
  /// with the first geometry of `second`, which is read at once; otherwise
  /// as the difference's cursor form.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                                   const std::shared_ptr<Geometry_cursor>& second,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker) = 0;
  /// The symmetric difference of two geometries; null when either is null.
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Geometry>& second,
                                    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_symmetric_difference_local final : public Operator_symmetric_difference {
 public:
  explicit Operator_symmetric_difference_local(Operator_factory* factory) : Operator_symmetric_difference(factory) {}
  using Operator_symmetric_difference::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                           const std::shared_ptr<Geometry_cursor>& second,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Progress_tracker* tracker) override;

  /// What `a` and `b` cover without each other. Of two geometries of
  /// different types with a line or an area among them, the one of higher
  /// dimension itself (`b` for equal dimensions); of two empty ones likewise.
  static std::shared_ptr<Geometry> symmetric_difference(const std::shared_ptr<Geometry>& a,
                                                        const std::shared_ptr<Geometry>& b,
                                                        const std::shared_ptr<Spatial_reference>& sr,
                                                        Progress_tracker* tracker);
  /// A new multipoint of both points (a first), empty when they are within
  /// the point distance.
  static std::shared_ptr<Geometry> point_sym_diff_point_(const std::shared_ptr<Point>& a,
                                                         const std::shared_ptr<Point>& b, double tolerance,
                                                         Progress_tracker* tracker);
  /// A new multipoint: m without its points that match p, or, when none
  /// does, all of m followed by p.
  static std::shared_ptr<Geometry> multi_point_sym_diff_point_(const std::shared_ptr<Multi_point>& m,
                                                               const std::shared_ptr<Point>& p, double tolerance,
                                                               Progress_tracker* tracker);
};

/// The pull loop the difference and symmetric difference cursors share:
/// each next() takes one input and returns compute_() of it with the second
/// geometry, which was read once when the cursor was made.
class Overlay_second_geometry_cursor : public Geometry_cursor {
 public:
  /// Null once the inputs are exhausted, and always when the second
  /// geometry is missing.
  std::shared_ptr<Geometry> next() override;
  /// The ID of the input that the last next() worked on; -1 before the first.
  int get_geometry_ID() override { return index_; }

 protected:
  /// Requires: inputs not null. Reads the second geometry at once (a null
  /// cursor or none read makes it missing).
  Overlay_second_geometry_cursor(std::shared_ptr<Geometry_cursor> inputs,
                                 const std::shared_ptr<Geometry_cursor>& second, std::shared_ptr<Spatial_reference> sr,
                                 Progress_tracker* tracker);
  virtual std::shared_ptr<Geometry> compute_(const std::shared_ptr<Geometry>& input) = 0;

  // Set once in the constructor, except the index, which next() updates.
  std::shared_ptr<Geometry_cursor> inputs_;
  Progress_tracker* tracker_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  std::shared_ptr<Geometry> second_geometry_;
  int index_ = -1;
  bool second_missing_;
};

class OperatorDifferenceCursor final : public Overlay_second_geometry_cursor {
 public:
  OperatorDifferenceCursor(std::shared_ptr<Geometry_cursor> inputs, const std::shared_ptr<Geometry_cursor>& subtractor,
                           std::shared_ptr<Spatial_reference> sr, Progress_tracker* tracker)
      : Overlay_second_geometry_cursor(std::move(inputs), subtractor, std::move(sr), tracker) {}

 private:
  std::shared_ptr<Geometry> compute_(const std::shared_ptr<Geometry>& input) override;
};

class Operator_symmetric_difference_cursor final : public Overlay_second_geometry_cursor {
 public:
  Operator_symmetric_difference_cursor(std::shared_ptr<Geometry_cursor> inputs,
                                       const std::shared_ptr<Geometry_cursor>& second,
                                       std::shared_ptr<Spatial_reference> sr, Progress_tracker* tracker)
      : Overlay_second_geometry_cursor(std::move(inputs), second, std::move(sr), tracker) {}

 private:
  std::shared_ptr<Geometry> compute_(const std::shared_ptr<Geometry>& input) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
