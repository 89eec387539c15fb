// The cut operator (type 10005): a polyline or polygon split along a
// polyline into what lies left of it, what lies right of it, the pieces
// whose side is undetermined and what the cutter left whole. Every piece is
// computed inside execute; the cursor only hands them out. The operator is a
// stateless shared object of the operator factory; a cursor belongs to one
// thread.
#pragma once

#include <memory>

#include "geometry/core/dynamic_array.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;
class Polyline;
class Progress_tracker;

class Operator_cut : public Operator, public Operator_accessors<Operator_cut, Operator::type_cut> {
 public:
  Operator_type get_operator_type() const override { return type_cut; }

  /// A cursor of the pieces of `cuttee` cut along `cutter`: first one
  /// geometry of everything left of the cutter, then one of everything right
  /// of it (a polyline's stretches along the cutter included), then each
  /// piece whose side is undetermined, last what no cut reached (a
  /// polyline's untouched paths, or a polygon's part no piece took). Left or
  /// right may be empty while the other is not. Nothing when the cutter cuts
  /// nothing or the cuttee is not a polyline or polygon. With consider_touch
  /// a polyline is split also where the cutter touches it or ends on it.
  /// Both inputs are read only during the call. The tracker is not used.
  virtual std::shared_ptr<Geometry_cursor> execute(bool consider_touch, const Geometry& cuttee, const Polyline& cutter,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_cut_local final : public Operator_cut {
 public:
  /// One piece of a polyline cut and its side code: 0 left of the cutter, 1
  /// right, 2 along it (a shared stretch), 3 undetermined, 4 a path the
  /// cutter did not touch (or the whole cuttee when it is empty).
  struct Cut_pair {
    std::shared_ptr<Multi_path> geometry;
    int side = 4;
  };

  explicit Operator_cut_local(Operator_factory* factory) : Operator_cut(factory) {}

  std::shared_ptr<Geometry_cursor> execute(bool consider_touch, const Geometry& cuttee, const Polyline& cutter,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Progress_tracker* tracker) override;
};

/// Hands out the pieces the cut computed when it was made.
class OperatorCutCursor final : public Geometry_cursor {
 public:
  /// Computes every piece at once; the references are used only here.
  OperatorCutCursor(bool consider_touch, const Geometry& cuttee, const Polyline& cutter, double tolerance);

  /// The next piece, then null for good.
  std::shared_ptr<Geometry> next() override;
  /// Always 0.
  int get_geometry_ID() override { return 0; }

 private:
  // Known elsewhere as _CutPolyline.
  void cut_polyline_(bool consider_touch, const Polyline& cuttee, const Polyline& cutter);
  // Known elsewhere as _CutPolygon.
  void cut_polygon_(const Geometry& cuttee, const Polyline& cutter);

  // Filled by the constructor; position_ advances with next().
  double tolerance_;
  int position_ = -1;
  Dynamic_array<std::shared_ptr<Multi_path>, 10> results_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
