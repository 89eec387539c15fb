// The sub-curve operator (type 10600): the part of a polyline or polygon
// between two distances measured along its planar length, path after path
// (a ring's closing segment included), as a polyline. Cut ends carry every
// attribute interpolated. The operator is a stateless shared object of the
// operator factory.
#pragma once

#include <memory>

#include "geometry/operators/operator.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Multi_path;

class Operator_sub_curve : public Operator, public Operator_accessors<Operator_sub_curve, Operator::type_sub_curve> {
 public:
  Operator_type get_operator_type() const override { return type_sub_curve; }

  /// The part from from_distance to to_distance (fractions of the length
  /// with as_ratio). A span covering the whole curve returns a polyline
  /// itself and a polygon as a polyline of its rings, each ending at its
  /// start again; a span starting beyond the end gives an empty polyline.
  /// from_distance > to_distance throws std::invalid_argument
  /// "fromDistance is greater than toDistance".
  virtual std::shared_ptr<Multi_path> get_sub_curve(const std::shared_ptr<Multi_path>& multipath, double from_distance,
                                                    double to_distance, bool as_ratio) = 0;

 protected:
  using Operator::Operator;
};

class Operator_sub_curve_local final : public Operator_sub_curve {
 public:
  explicit Operator_sub_curve_local(Operator_factory* factory) : Operator_sub_curve(factory) {}

  std::shared_ptr<Multi_path> get_sub_curve(const std::shared_ptr<Multi_path>& multipath, double from_distance,
                                            double to_distance, bool as_ratio) override;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
