// The offset operator (type 10108): the curve parallel to each polyline,
// polygon, segment or envelope at a signed distance (paths to the right of
// their direction for a positive distance, so exterior rings shrink), its
// outer corners joined round, bevelled, mitred or square. The construction
// is Construct_offset. The operator is a stateless shared object of the
// operator factory; a cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Spatial_reference;

class Operator_offset : public Operator, public Operator_accessors<Operator_offset, Operator::type_offset> {
 public:
  enum Join_type : int32_t { join_round = 0, join_bevel = 1, join_miter = 2, join_square = 3 };

  Operator_type get_operator_type() const override { return type_offset; }

  /// A cursor of the offsets of `geometries`; nothing is computed before
  /// the first next(). bevel_ratio limits a miter tip to bevel_ratio x
  /// |distance| from its vertex; flatten_error is the largest deviation of
  /// arc chords from the true arc, and 0 or less takes the working
  /// tolerance of each geometry (with the spatial reference, which may be
  /// null). Each next() reports progress once and refuses what the
  /// one-geometry form refuses.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                   double distance, Join_type join, double bevel_ratio,
                                                   double flatten_error, Progress_tracker* tracker) = 0;
  /// One geometry's offset; no progress is reported. A distance that is NaN
  /// or infinite throws std::invalid_argument "the distance is not finite"
  /// (Internal_utils::non_finite_distance_message), as the buffer does. A
  /// null geometry, a point or a multipoint throws std::invalid_argument
  /// (empty message); other types than segments, envelopes, polylines and
  /// polygons Geometry_exception reason 9. Distance 0 or an empty geometry
  /// gives the geometry itself. A polygon ring shrunk by half its width or
  /// height or more gives nothing. Limit: where the offset moves lines
  /// beyond the envelope (paths by |distance| either way; exterior rings
  /// for a negative distance, holes for a positive one; an envelope mitred
  /// by a positive one), the envelope grown by |distance| must lie within
  /// the coordinate limit (2^510, Internal_utils::max_xy_magnitude), else
  /// Geometry_exception bad_argument with the limit's text
  /// (Internal_utils::far_xy_message), as the buffer refuses.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& spatial_reference,
                                            double distance, Join_type join, double bevel_ratio, double flatten_error,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_offset_local final : public Operator_offset {
 public:
  explicit Operator_offset_local(Operator_factory* factory) : Operator_offset(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           const std::shared_ptr<Spatial_reference>& spatial_reference, double distance,
                                           Join_type join, double bevel_ratio, double flatten_error,
                                           Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                    const std::shared_ptr<Spatial_reference>& spatial_reference, double distance,
                                    Join_type join, double bevel_ratio, double flatten_error,
                                    Progress_tracker* tracker) override;
};

/// Offsets each geometry of its input.
class OperatorOffsetCursor final : public Geometry_cursor {
 public:
  /// `geometries` may be null for a cursor that only runs offset().
  OperatorOffsetCursor(std::shared_ptr<Geometry_cursor> geometries,
                       std::shared_ptr<Spatial_reference> spatial_reference, Progress_tracker* tracker, double distance,
                       double bevel_ratio, Operator_offset::Join_type join, double flatten_error);

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

  std::shared_ptr<Geometry> offset(const std::shared_ptr<Geometry>& geometry);

 private:
  std::shared_ptr<Geometry_cursor> input_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  Progress_tracker progress_tracker_;
  double distance_;
  double bevel_ratio_;
  Operator_offset::Join_type join_;
  double flatten_error_;
  int geometry_ID_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
