// The auto-complete operator (type 10008): the areas that drawn polylines,
// with the boundaries of existing polygons, close off where no existing
// polygon lies, as new polygons. The existing polygons are unioned first;
// the planar work is the topology engine's. The operator is a stateless
// shared object of the operator factory; a cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Operator_auto_complete : public Operator,
                               public Operator_accessors<Operator_auto_complete, Operator::type_auto_complete> {
 public:
  Operator_type get_operator_type() const override { return type_auto_complete; }

  /// A cursor of the new polygons (IDs 0, 1, …). Nothing is read before the
  /// first next(), which consumes both cursors; without a non-empty polyline
  /// it yields nothing and the polygons are not read. Geometries of the
  /// wrong kind are passed over; envelopes count as their polygons.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& polygons,
                                                   const std::shared_ptr<Geometry_cursor>& polylines,
                                                   const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                   Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_auto_complete_local final : public Operator_auto_complete {
 public:
  explicit Operator_auto_complete_local(Operator_factory* factory) : Operator_auto_complete(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& polygons,
                                           const std::shared_ptr<Geometry_cursor>& polylines,
                                           const std::shared_ptr<Spatial_reference>& spatial_reference,
                                           Progress_tracker* tracker) override;
};

class Operator_auto_complete_cursor final : public Geometry_cursor {
 public:
  Operator_auto_complete_cursor(std::shared_ptr<Geometry_cursor> polygons, std::shared_ptr<Geometry_cursor> polylines,
                                std::shared_ptr<Spatial_reference> spatial_reference, Progress_tracker* tracker);

  std::shared_ptr<Geometry> next() override;
  /// The result cursor's ID, -1 while there is none.
  int get_geometry_ID() override;

 private:
  void perform_operation();

  std::shared_ptr<Geometry_cursor> polygons_;
  std::shared_ptr<Geometry_cursor> polylines_;
  std::shared_ptr<Geometry_cursor> result_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  Progress_tracker progress_tracker_;
  bool pending_ = true;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
