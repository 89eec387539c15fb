// The geodesic buffer operator (type 10110): the buffer of one geometry, or
// of every geometry of a cursor with a list of distances, on the ellipsoid
// of the spatial reference (Geodesic_bufferer), optionally merged by the
// union operator. The operator is a stateless shared object of the operator
// factory; any thread may call it. A buffer cursor is used by one thread.
#pragma once

#include <memory>
#include <vector>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/operators/operator.h"
#include "geometry/spatial_reference/geodetic_curve.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Geometry;
class Spatial_reference;

class Operator_geodesic_buffer
    : public Operator,
      public Operator_accessors<Operator_geodesic_buffer, Operator::type_geodesic_buffer> {
 public:
  Operator_type get_operator_type() const override { return type_geodesic_buffer; }

  /// A lazy cursor of the buffers of `geometries` in sr, in metres along the
  /// ellipsoid: the i-th geometry takes distances[i], geometries past the
  /// list its last distance. max_deviation NaN or below 0.001 lets each
  /// distance choose it; second_flag is kept and changes nothing. With
  /// union_result, a cursor whose first next() is the union of all buffers.
  /// A null or local sr throws std::invalid_argument (empty message) here,
  /// before anything is read. Requires: distances not empty when a geometry
  /// is read, else next() throws std::invalid_argument (empty message). A
  /// point or vertex that is not finite makes next() throw
  /// std::invalid_argument "NAN xy coordinates are not allowed".
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Geodetic_curve::Type curve_type,
                                                   const std::vector<double>& distances, double max_deviation,
                                                   bool second_flag, bool union_result,
                                                   Progress_tracker* progress) = 0;

  /// The buffer of one geometry (a polygon in sr), through the cursor form.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry,
                                            const std::shared_ptr<Spatial_reference>& sr,
                                            Geodetic_curve::Type curve_type, double distance, double max_deviation,
                                            bool union_result, Progress_tracker* progress);

 protected:
  using Operator::Operator;
};

class Operator_geodesic_buffer_local final : public Operator_geodesic_buffer {
 public:
  explicit Operator_geodesic_buffer_local(Operator_factory* factory) : Operator_geodesic_buffer(factory) {}
  using Operator_geodesic_buffer::execute;

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Geodetic_curve::Type curve_type, const std::vector<double>& distances,
                                           double max_deviation, bool second_flag, bool union_result,
                                           Progress_tracker* progress) override;
};

/// Buffers one geometry of the input cursor per next(), on demand.
class Operator_geodesic_buffer_cursor final : public Geometry_cursor {
 public:
  /// A true first_flag throws Geometry_exception reason 9 (not supported);
  /// a null or local sr, or a null cursor, std::invalid_argument (empty
  /// message). The tracker is copied.
  Operator_geodesic_buffer_cursor(const std::shared_ptr<Geometry_cursor>& geometries,
                                  const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type,
                                  const std::vector<double>& distances, double max_deviation, bool first_flag,
                                  bool second_flag, Progress_tracker* progress);

  /// The buffer of the input's next geometry; null when the input is done.
  std::shared_ptr<Geometry> next() override;
  /// −1 before the first next(), then the input's ID of the geometry
  /// buffered last.
  int get_geometry_ID() override { return geometry_id_; }

  std::shared_ptr<Geometry> geodesic_buffer(const std::shared_ptr<Geometry>& geometry, double distance);

 private:
  // Set once in the constructor.
  std::shared_ptr<Geometry_cursor> geometries_;
  std::shared_ptr<Spatial_reference> sr_;
  Geodetic_curve::Type curve_type_;
  Progress_tracker progress_;
  std::vector<double> distances_;
  double max_deviation_;
  bool first_flag_;
  [[maybe_unused]] bool second_flag_;  // accepted and kept; changes nothing
  // Advanced by next().
  int geometry_id_ = -1;
  int distance_index_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
