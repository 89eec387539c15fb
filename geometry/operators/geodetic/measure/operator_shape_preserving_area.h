// The shape-preserving area operator (type 10314): the area on the ellipsoid
// of a polygon or envelope whose edges are the straight lines of its own
// coordinate system, the shape as drawn. Pieces are measured in equal-area
// projections made for them: strips and latitude cells for references that
// wrap around the world, three latitude bands otherwise, densified or
// subdivided until the result settles. Stateless and shared; any thread.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope_2D;
class Geometry;
class Polygon;
class Progress_tracker;
class Projection_transformation;
class Spatial_reference;

class Operator_shape_preserving_area
    : public Operator,
      public Operator_accessors<Operator_shape_preserving_area, Operator::type_shape_preserving_area> {
 public:
  Operator_type get_operator_type() const override { return type_shape_preserving_area; }

  /// The area in square metres of the ellipsoid; 0 for empty geometries,
  /// points and lines. A null or local sr throws std::invalid_argument
  /// (empty message).
  virtual double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                         Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_shape_preserving_area_local final : public Operator_shape_preserving_area {
 public:
  explicit Operator_shape_preserving_area_local(Operator_factory* factory) : Operator_shape_preserving_area(factory) {}

  double execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                 Progress_tracker* progress) override;

  /// The equal-area reference of a piece with the given extent in the unit
  /// of the geographic reference gcs: azimuthal north of 75 or south of -60
  /// degrees, conic within one hemisphere, cylindrical across the equator.
  static std::shared_ptr<Spatial_reference> get_equal_area_PCS_instance_(const std::shared_ptr<Spatial_reference>& gcs,
                                                                         const Envelope_2D& extent);

 private:
  using Polygon_ptr = std::shared_ptr<Polygon>;
  using Sr_ptr = std::shared_ptr<Spatial_reference>;
  using Transformation_ptr = std::shared_ptr<Projection_transformation>;

  // to_gcs is empty when sr is geographic: the polygon is used unchanged
  // wherever it would be projected with it.
  // Known elsewhere as _ExecuteShapePreservingAreaNonPannable.
  static double execute_shape_preserving_area_non_pannable_(const Polygon_ptr& polygon, const Sr_ptr& sr,
                                                            const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
                                                            Progress_tracker* progress);
  // Known elsewhere as _ExecuteShapePreservingAreaNonPannableHelper.
  static double execute_shape_preserving_area_non_pannable_helper_(const Polygon_ptr& polygon, double densify_length,
                                                                   const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
                                                                   Progress_tracker* progress);
  // cut_length: the densification length in the unit of gcs, for the edges
  // the band's cut adds.
  // Known elsewhere as _ExecuteShapePreservingAreaNonPannableHelper2.
  static double execute_shape_preserving_area_non_pannable_helper2_(const Polygon_ptr& polygon, const Envelope_2D& band,
                                                                    double cut_length, const Sr_ptr& gcs,
                                                                    Progress_tracker* progress);
  // Known elsewhere as _ExecuteShapePreservingAreaPannable.
  static double execute_shape_preserving_area_pannable_(const Polygon_ptr& polygon, const Sr_ptr& sr, const Sr_ptr& gcs,
                                                        const Transformation_ptr& to_gcs, Progress_tracker* progress);
  // Known elsewhere as _CalculatePannableSubArea.
  static double calculate_pannable_sub_area_(const Polygon_ptr& polygon, const Envelope_2D& cell, const Sr_ptr& sr,
                                             const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
                                             Progress_tracker* progress);
  // Known elsewhere as _CalculatePannableSubAreaDensify.
  static double calculate_pannable_sub_area_densify_(const Polygon_ptr& polygon, const Envelope_2D& cell,
                                                     const Sr_ptr& sr, const Sr_ptr& gcs,
                                                     const Transformation_ptr& to_gcs, Progress_tracker* progress);
  // Known elsewhere as _ExecuteShapePreservingAreaPannableHelper.
  static double execute_shape_preserving_area_pannable_helper_(const Polygon_ptr& polygon, double densify_length,
                                                               const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
                                                               Progress_tracker* progress);
  // Known elsewhere as _ExecuteIterativeApproach.
  static double execute_iterative_approach_(const Polygon_ptr& polygon, const Sr_ptr& sr, const Sr_ptr& gcs,
                                            const Transformation_ptr& to_gcs, int min_depth,
                                            Progress_tracker* progress);
  // Known elsewhere as _NormalizeX.
  static void normalize_x_(const Polygon_ptr& polygon, const Sr_ptr& sr);
  // A cell's piece of whole that may be changed, moved into the pannable
  // extent.
  static Polygon_ptr own_piece(const std::shared_ptr<Geometry>& piece, const Polygon_ptr& whole, const Sr_ptr& sr);
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
