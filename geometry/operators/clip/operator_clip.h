// The clip operator (type 10004): each geometry of a cursor, or one geometry,
// cut down to an axis-aligned envelope by Clipper::clip. The operator is a
// stateless shared object of the operator factory; its cursor pulls one
// input geometry per next() and belongs to one thread.
#pragma once

#include <memory>

#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Operator_clip : public Operator, public Operator_accessors<Operator_clip, Operator::type_clip> {
 public:
  Operator_type get_operator_type() const override { return type_clip; }

  /// A cursor that yields each geometry of `input` clipped to `envelope`
  /// when pulled. An empty `input` throws std::invalid_argument (empty
  /// message). The tracker is not used.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input,
                                                   const Envelope_2D& envelope,
                                                   const std::shared_ptr<Spatial_reference>& sr,
                                                   Progress_tracker* tracker) = 0;
  /// `geometry` clipped to `envelope` (possibly `geometry` itself); null for
  /// a null geometry.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, const Envelope_2D& envelope,
                                            const std::shared_ptr<Spatial_reference>& sr,
                                            Progress_tracker* tracker) = 0;

 protected:
  using Operator::Operator;
};

class Operator_clip_local final : public Operator_clip {
 public:
  explicit Operator_clip_local(Operator_factory* factory) : Operator_clip(factory) {}

  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& input, const Envelope_2D& envelope,
                                           const std::shared_ptr<Spatial_reference>& sr,
                                           Progress_tracker* tracker) override;
  std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, const Envelope_2D& envelope,
                                    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) override;
};

/// Yields its input's geometries clipped, with the input's geometry IDs.
class OperatorClipCursor final : public Geometry_cursor {
 public:
  /// Requires: inputs not null. The tolerance is the working tolerance of
  /// the envelope and the spatial reference, passed on to the clipper.
  OperatorClipCursor(std::shared_ptr<Geometry_cursor> inputs, std::shared_ptr<Spatial_reference> sr,
                     const Envelope_2D& envelope, double tolerance);

  std::shared_ptr<Geometry> next() override;
  /// The input's ID of the geometry returned last; -1 before the first.
  int get_geometry_ID() override { return index_; }

 private:
  // Set once in the constructor, except the index, which each next() updates.
  std::shared_ptr<Geometry_cursor> inputs_;
  std::shared_ptr<Spatial_reference> spatial_reference_;
  Envelope_2D envelope_;
  double tolerance_;
  int index_ = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
