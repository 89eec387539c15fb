// The densify-by-length operator (type 10201): every segment longer than a
// maximum length of polylines, polygons, single segments and envelopes is
// split into equal pieces, the new vertices placed along the segment's own
// direction; shorter curve segments become straight lines. Points and
// multipoints pass through. The operator is a stateless shared object of the
// operator factory; a cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Progress_tracker;
class Segment;

class Operator_densify_by_length
    : public Operator,
      public Operator_accessors<Operator_densify_by_length, Operator::type_densify_by_length> {
 public:
  Operator_type get_operator_type() const override { return type_densify_by_length; }

  /// A cursor of the densified geometries of `geometries`; max_length 0 or
  /// less (or NaN) throws std::invalid_argument (empty message).
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   double max_length, Progress_tracker* tracker) = 0;
  /// One geometry densified; max_length must be positive here too (the same
  /// std::invalid_argument).
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, double max_length,
                                            Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_densify_by_length_local final : public Operator_densify_by_length {
 public:
  explicit Operator_densify_by_length_local(Operator_factory* factory) : Operator_densify_by_length(factory) {}

  using Operator_densify_by_length::execute;
  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries, double max_length,
                                           Progress_tracker* tracker) override;
};

/// Densifies each geometry of its input: empty geometries, points,
/// multipoints and segments no longer than the maximum come back themselves;
/// longer segments and envelopes come back as a polyline and a polygon.
/// Other types throw Geometry_exception reason 0. A vertex that is not
/// finite throws std::invalid_argument "NAN xy coordinates are not allowed",
/// and a result of more points than a geometry holds std::bad_alloc, both
/// before anything is allocated.
class OperatorDensifyByLengthCursor final : public Geometry_cursor {
 public:
  OperatorDensifyByLengthCursor(std::shared_ptr<Geometry_cursor> geometries, double max_length);

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

  std::shared_ptr<Geometry> densify(const std::shared_ptr<Geometry>& geometry);

 private:
  std::shared_ptr<Geometry> DensifyMultiPath(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> DensifyMultiPathLinear(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> DensifySegment(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> DensifyEnvelope(const std::shared_ptr<Geometry>& geometry);

  std::shared_ptr<Geometry_cursor> input_;
  double max_length_;
  int geometry_ID_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
