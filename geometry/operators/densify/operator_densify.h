// The densify operator (type 10202): extra vertices in the segments of
// polylines, polygons, single segments and envelopes, so that no piece is
// longer than a maximum length (the deviation and angle limits never split a
// straight segment). New vertices of a segment are placed from its lower end
// (smaller y, then smaller x), so a segment and its reverse get bit-identical
// points. Points and multipoints pass through. The operator is a stateless
// shared object of the operator factory; a cursor belongs to one thread.
#pragma once

#include <memory>

#include "geometry/model/geometry_cursor.h"
#include "geometry/model/point.h"
#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Envelope;
class Multi_path;
class Progress_tracker;
class Segment;
class Segment_buffer;

class Operator_densify : public Operator, public Operator_accessors<Operator_densify, Operator::type_densify> {
 public:
  Operator_type get_operator_type() const override { return type_densify; }

  /// A cursor of the densified geometries of `geometries`. max_length 0 or
  /// less throws std::invalid_argument (empty message); max_angle (radians)
  /// above pi/2 counts as pi/2. The tracker is not used.
  virtual std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                   double max_length, double max_deviation, double max_angle,
                                                   Progress_tracker* tracker) = 0;
  /// One geometry densified. Here max_length 0 or less means that nothing is
  /// split by length: line geometries of x and y come back themselves, others
  /// as an equal new geometry.
  virtual std::shared_ptr<Geometry> execute(const std::shared_ptr<Geometry>& geometry, double max_length,
                                            double max_deviation, double max_angle, Progress_tracker* tracker);

 protected:
  using Operator::Operator;
};

class Operator_densify_local final : public Operator_densify {
 public:
  explicit Operator_densify_local(Operator_factory* factory) : Operator_densify(factory) {}

  using Operator_densify::execute;
  std::shared_ptr<Geometry_cursor> execute(const std::shared_ptr<Geometry_cursor>& geometries, double max_length,
                                           double max_deviation, double max_angle, Progress_tracker* tracker) override;
};

/// Densifies each geometry of its input: empty geometries, points and
/// multipoints come back themselves; segments and envelopes come back as a
/// polyline and a polygon. Curve segments throw Geometry_exception reason 9,
/// other types reason 0. With a max_length above 0, a vertex that is not
/// finite throws std::invalid_argument "NAN xy coordinates are not allowed",
/// and a result of more points than a geometry holds std::bad_alloc, both
/// before anything is allocated.
class Operator_densify_local_cursor final : public Geometry_cursor {
 public:
  Operator_densify_local_cursor(std::shared_ptr<Geometry_cursor> geometries, double max_length, double max_deviation,
                                double max_angle);
  ~Operator_densify_local_cursor() override;

  std::shared_ptr<Geometry> next() override;
  int get_geometry_ID() override { return geometry_ID_; }

  std::shared_ptr<Geometry> densify(const std::shared_ptr<Geometry>& geometry);

 private:
  std::shared_ptr<Geometry> densify_multi_path_(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> densify_multi_path_linear_(const std::shared_ptr<Geometry>& geometry);
  std::shared_ptr<Geometry> densify_segment_(const Segment& segment);
  std::shared_ptr<Geometry> densify_envelope_(const Envelope& envelope);
  // The subdivision step of one segment as a fraction of its parameter range.
  double segment_step_(const Segment& segment) const;
  void densify_segment_by_length_(const Segment& segment, double step, Multi_path& output, bool start_new_path,
                                  bool skip_end);

  std::shared_ptr<Geometry_cursor> input_;
  double max_length_;
  double max_deviation_;
  double max_angle_;
  int geometry_ID_ = -1;
  // Made on first use: the reversed copy of a segment that runs downwards.
  std::shared_ptr<Segment_buffer> reversed_;
  Point point_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
