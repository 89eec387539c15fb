// The geodetic densify operators: densify by length along a curve on the
// ellipsoid (type 10310; curve type shape_preserving gives shape-preserving
// densification by length) and shape-preserving densify by length, deviation
// or both (type 10317). Both run lazily over a cursor through
// Operator_geodetic_densify_cursor, which densifies each geometry with
// Geodetic_densify::densify. Operators are stateless shared objects of the
// operator factory; a cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Operator_geodetic_densify_by_length
    : public Operator,
      public Operator_accessors<Operator_geodetic_densify_by_length, Operator::type_geodetic_densify_by_length> {
 public:
  Operator_type get_operator_type() const override { return type_geodetic_densify_by_length; }

  /// A cursor of the densified geometries. A null or local sr, or a length
  /// that is not positive, throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   double max_segment_length,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Geodetic_curve::Type type, Progress_tracker* progress) = 0;
  /// One geometry densified (null for null); the same checks.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, double max_segment_length,
                                            const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type,
                                            Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_geodetic_densify_by_length_local final : public Operator_geodetic_densify_by_length {
 public:
  explicit Operator_geodetic_densify_by_length_local(Operator_factory* factory)
      : Operator_geodetic_densify_by_length(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           double max_segment_length, const std::shared_ptr<Spatial_reference>& sr,
                                           Geodetic_curve::Type type, Progress_tracker* progress) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, double max_segment_length,
                                    const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type,
                                    Progress_tracker* progress) override;
};

class Operator_shape_preserving_densify
    : public Operator,
      public Operator_accessors<Operator_shape_preserving_densify, Operator::type_shape_preserving_densify> {
 public:
  Operator_type get_operator_type() const override { return type_shape_preserving_densify; }

  /// A cursor of the densified geometries; a positive length, a positive
  /// deviation or both. A positive third_limit throws Geometry_exception
  /// not_implemented; a null or local sr, or no positive limit,
  /// std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   double max_segment_length, double max_deviation,
                                                   double third_limit, Progress_tracker* progress) = 0;
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& sr, double max_segment_length,
                                            double max_deviation, double third_limit,
                                            Progress_tracker* progress) = 0;

 protected:
  using Operator::Operator;
};

class Operator_shape_preserving_densify_local final : public Operator_shape_preserving_densify {
 public:
  explicit Operator_shape_preserving_densify_local(Operator_factory* factory)
      : Operator_shape_preserving_densify(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           const std::shared_ptr<Spatial_reference>& sr, double max_segment_length,
                                           double max_deviation, double third_limit,
                                           Progress_tracker* progress) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                    const std::shared_ptr<Spatial_reference>& sr, double max_segment_length,
                                    double max_deviation, double third_limit, Progress_tracker* progress) override;
};

/// Yields each input geometry densified, in input order; null at the end (a
/// null input geometry counts as the end). The arguments are checked when the
/// cursor is made.
class Operator_geodetic_densify_cursor final : public Geometry_cursor {
 public:
  Operator_geodetic_densify_cursor(const std::shared_ptr<Geometry_cursor>& geometries,
                                   const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type type,
                                   double max_segment_length, double max_deviation, double third_limit,
                                   Progress_tracker* progress);

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

 private:
  std::shared_ptr<Geometry> geodetic_densify(const std::shared_ptr<Geometry>& geometry);

  std::shared_ptr<Geometry_cursor> input_;
  std::shared_ptr<Spatial_reference> sr_;
  Geodetic_curve::Type type_;
  double max_segment_length_;
  double max_deviation_;
  double third_limit_;
  Progress_tracker progress_;
  int geometry_ID_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
