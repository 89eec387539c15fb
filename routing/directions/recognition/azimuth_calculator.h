// Ruvalo::Azimuth_calculator: the from and to azimuths of a record's edge,
// and of the edges adjacent at its end, as a driver perceives them near the
// junction (a short distance into the shape), falling back to the network's
// stored azimuths; cached per leg. Shared by the evaluators manager and the
// two azimuth evaluators; one thread.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "geometry/core/point_2d.h"
#include "routing/directions/core/recognition_data.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Polyline;
class Spatial_reference;
}  // namespace Geometry
namespace Ruvalo {

class Traversal_result;

/// The angle brought into [start, start + 360) degrees; NaN for an infinite
/// or NaN angle.
double normalize_angle_(double angle, double start);

class Azimuth_calculator {
 public:
  /// Reads shapes through `shape` (SHAPE) and road classes through
  /// `road_class` (ROADGROUP); both must outlive the calculator. The
  /// spatial reference gives the distance into the shape: 8.98312e-6
  /// degrees per meter when geographic, else its linear unit's size in
  /// meters (a null reference counts as meters).
  Azimuth_calculator(Recognition_data::Evaluator_base& shape, Recognition_data::Evaluator_base& road_class,
                     const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference);

  /// Starts a leg: forgets every pair.
  void reset(const Traversal_result& traversal);

  /// (from, to) azimuths in degrees clockwise from north, [0, 360), of the
  /// record's edge, or of adjacent `adjacent` at the record's end junction.
  /// A record without an edge (an empty shape) takes the next record's
  /// pair, (0, 0) at the leg's end. Requires: reset before, valid indexes.
  const std::pair<double, double>& get_from_to_azimuth(int record);
  const std::pair<double, double>& get_from_to_azimuth(int record, int adjacent);

  static constexpr double s_geographic_distance_unit = 8.98312e-6;

 private:
  const std::pair<double, double>& get_from_to_azimuth_(int record, unsigned position);
  double get_native_distance_threshold_(Recognition_data::Road_class road_class) const;
  static double calculate_azimuth_(const Geometry::Point_2D& from, const Geometry::Point_2D& to);
  static bool get_exact_point_(const std::shared_ptr<Geometry::Polyline>& polyline, double distance, bool from_start,
                               Geometry::Point_2D& out);
  std::pair<double, double> stored_azimuths_(int record, unsigned position) const;

  // Set by the constructor.
  Recognition_data::Evaluator_base& shape_evaluator_;
  Recognition_data::Evaluator_base& road_class_evaluator_;
  double distance_unit_;
  // Per leg, set by reset.
  unsigned record_count_ = 0;
  // azimuths_[r][0]: the record's edge; [r][j + 1]: adjacent j. A pair not
  // computed yet holds (DBL_MAX, DBL_MAX).
  std::vector<std::vector<std::pair<double, double>>> azimuths_;
  const Traversal_result* traversal_ = nullptr;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
