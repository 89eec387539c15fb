// Ruvalo::Azimuth_calculator: azimuths a short walk into each end of the
// shape (10 m, 1 m on the pedestrian connectors), cached per leg.
#include "routing/directions/recognition/azimuth_calculator.h"

#include <cfloat>
#include <cmath>

#include "common/numeric_constants.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "geometry/storage/math_utils.h"
#include "routing/solve/traversal_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {
// Marks a cache slot as empty. Zero could not serve, since it is a valid azimuth and also the
// answer for a missing direction.
const std::pair<double, double> azimuth_not_computed_{DBL_MAX, DBL_MAX};
}  // namespace

// Brings an angle into [start, start + 360), the upper end excluded: 370 with start 0 gives 10,
// and -190 with start -180 gives 170.
double normalize_angle_(double angle, double start) {
  static constexpr double s_circle_degrees = 360.0;
  if (angle >= start && angle < start + s_circle_degrees) return angle;
  // fmod, not repeated steps of 360: those never end on an infinite or huge
  // angle (sums of evaluator angles); such an angle gives NaN.
  double offset = std::fmod(angle - start, s_circle_degrees);
  if (std::isnan(offset)) return offset;
  // fmod keeps the sign of its first argument, so an angle below `start` leaves a negative offset
  // that needs one more turn.
  if (offset < 0.0) offset += s_circle_degrees;
  const double normalized = start + offset;
  // A tiny negative offset such as -1e-20 rounds to exactly 360 when the turn is added; the result
  // would then equal the excluded upper end, so `start` is returned.
  return normalized < start + s_circle_degrees ? normalized : start;
}

Azimuth_calculator::Azimuth_calculator(Recognition_data::Evaluator_base& shape,
                                       Recognition_data::Evaluator_base& road_class,
                                       const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference)
    : shape_evaluator_(shape), road_class_evaluator_(road_class), distance_unit_(1.0) {
  // Without a spatial reference the factor stays 1.0, and the walk distances are 1 and 10 in the
  // units of the coordinates.
  if (!spatial_reference) return;
  if (spatial_reference->get_coordinate_system_type() == Geometry::Spatial_reference::geographic) {
    distance_unit_ = s_geographic_distance_unit;
  } else if (std::shared_ptr<Geometry::Unit> unit = spatial_reference->get_unit()) {
    distance_unit_ = unit->get_unit_factor();
  }
}

// Must run for each leg before any azimuth is asked for: it sizes the cache and drops the old
// values. The traversal is kept by pointer and has to live until the next reset. Each record
// starts with one slot, for its own edge.
void Azimuth_calculator::reset(const Traversal_result& traversal) {
  record_count_ = static_cast<unsigned>(traversal.records.size());
  azimuths_.assign(record_count_, std::vector<std::pair<double, double>>(1, azimuth_not_computed_));
  traversal_ = &traversal;
}

const std::pair<double, double>& Azimuth_calculator::get_from_to_azimuth(int record) {
  return get_from_to_azimuth_(record, 0);
}

// Slot 0 belongs to the record itself, so adjacent edge k is kept in slot k + 1. The reference
// points into the record's list, which may grow on a request for another adjacent edge; copy the
// pair before making one.
const std::pair<double, double>& Azimuth_calculator::get_from_to_azimuth(int record, int adjacent) {
  return get_from_to_azimuth_(record, static_cast<unsigned>(adjacent) + 1);
}

double Azimuth_calculator::get_native_distance_threshold_(Recognition_data::Road_class road_class) const {
  const int value = static_cast<int>(road_class);
  // Both bounds are included. Class 0, the value the caller starts from, takes the longer walk.
  return value >= 11 && value <= 15 ? distance_unit_ : 10.0 * distance_unit_;
}

// Degrees clockwise from north, from `a` towards `b`. Coinciding points give 0, which cannot be
// told from due north.
double Azimuth_calculator::calculate_azimuth_(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  const double epsilon = DBL_EPSILON;
  const double dx = std::fabs(a.x - b.x);
  const double dy = std::fabs(a.y - b.y);
  if (dx <= epsilon && dy <= epsilon) return 0.0;
  if (dy < epsilon) return a.x > b.x ? 270.0 : 90.0;
  if (dx < epsilon) return a.y > b.y ? 180.0 : 0.0;
  // The arguments of atan2 are swapped, x before y, which measures from north instead of from
  // east: a step of (1, 1) gives 45 and (1, -1) gives 135. A westward step comes out negative,
  // (-1, 1) as -45, and is brought to 315.
  return Geometry::Angle_utils::convert_to_360_range(std::atan2(b.x - a.x, b.y - a.y) * Common::degrees_per_radian);
}

// Walks from one end, vertex by vertex, until `distance` is covered, then interpolates on the last
// segment. For (0,0), (4,0), (4,20) and distance 10 the walk reaches 24 with a last segment of 20,
// so t = (10 - 4) / 20 = 0.3 and the point is (4,6). The polyline needs at least one point, as the
// first is read unasked.
bool Azimuth_calculator::get_exact_point_(const std::shared_ptr<Geometry::Polyline>& polyline, double distance,
                                          bool from_start, Geometry::Point_2D& out) {
  const int n = polyline->get_point_count();
  const int step = from_start ? 1 : -1;
  int vertex = from_start ? 0 : n - 1;
  double walked = 0.0;
  double last_segment = 0.0;
  Geometry::Point_2D previous = polyline->get_xy(vertex);
  Geometry::Point_2D current = previous;
  while (walked < distance && vertex + step >= 0 && vertex + step < n) {
    vertex += step;
    previous = current;
    current = polyline->get_xy(vertex);
    last_segment = std::hypot(current.x - previous.x, current.y - previous.y);
    walked += last_segment;
  }
  // Without a last segment of positive length there is nothing to divide by or to extend. This
  // happens when a shape shorter than `distance` finishes the walk on repeated points. The negated
  // test also catches NaN.
  if (!(last_segment > 0.0)) return false;
  // Past the end of a short shape t exceeds 1: the point lies on the
  // extension of the last segment walked.
  const double t = (distance - (walked - last_segment)) / last_segment;
  out.x = previous.x + (current.x - previous.x) * t;
  out.y = previous.y + (current.y - previous.y) * t;
  return true;
}

// Fallback for shapes that give no direction: the pair the network view holds for the edge.
std::pair<double, double> Azimuth_calculator::stored_azimuths_(int record, unsigned position) const {
  const std::int64_t eid = position == 0
                               ? traversal_->records[static_cast<std::size_t>(record)].edge.eid
                               : traversal_->get_adjacent_edge_element_info(record, static_cast<int>(position) - 1).eid;
  // No edge element: no stored azimuths either.
  if (eid <= 0) return {0.0, 0.0};
  return traversal_->network_view->get_from_to_azimuths(eid);
}

// Returns the cached pair or computes it from the shape, with the stored azimuths or the next
// record as fallback. The evaluators must deliver a shape object, even if an empty one, since it
// is used without a null test.
const std::pair<double, double>& Azimuth_calculator::get_from_to_azimuth_(int record, unsigned position) {
  std::vector<std::pair<double, double>>& pairs = azimuths_[static_cast<std::size_t>(record)];
  // Skipped slots get the marker too: if adjacent edge 2 is asked for first, the list grows to 4
  // slots, and those of edges 0 and 1 still read as not computed.
  if (pairs.size() < position + 1) pairs.resize(position + 1, azimuth_not_computed_);
  if (pairs[position].first != DBL_MAX && pairs[position].second != DBL_MAX) return pairs[position];

  int road_class = 0;
  std::shared_ptr<Geometry::Polyline> shape;
  if (position == 0) {
    road_class_evaluator_.get_edge_info(record, road_class);
    shape_evaluator_.get_edge_info(record, shape);
  } else {
    road_class_evaluator_.get_adjacent_info(record, static_cast<int>(position) - 1, road_class);
    shape_evaluator_.get_adjacent_info(record, static_cast<int>(position) - 1, shape);
  }
  const int n = shape->get_point_count();
  // A record without an edge has an empty shape: no direction of its own,
  // as a degenerate shape.
  const Geometry::Point_2D first = n > 0 ? shape->get_xy(0) : Geometry::Point_2D();
  const Geometry::Point_2D last = n > 0 ? shape->get_xy(n - 1) : Geometry::Point_2D();

  std::pair<double, double> result;
  // Equal ends alone do not make a shape degenerate: a loop with more than two points still has a
  // direction at each end, whereas two equal points have none.
  if (n > 0 && (first.x != last.x || first.y != last.y || n > 2)) {
    const double threshold = get_native_distance_threshold_(static_cast<Recognition_data::Road_class>(road_class));
    Geometry::Point_2D near_start, near_end;
    if (get_exact_point_(shape, threshold, true, near_start) && get_exact_point_(shape, threshold, false, near_end)) {
      // Both azimuths point in the direction of travel, hence near_end comes before last. On an
      // eastward line of length 4 with a walk of 10 the points fall at 10 and -6, beyond the ends,
      // and both azimuths are still 90.
      result = {calculate_azimuth_(first, near_start), calculate_azimuth_(near_end, last)};
    } else {
      result = stored_azimuths_(record, position);
    }
  } else if (position == 0) {
    // A degenerate shape gives no direction: borrow the next record's.
    if (record_count_ == 1) {
      result = stored_azimuths_(record, 0);
    } else if (static_cast<unsigned>(record) + 1 < record_count_) {
      // A run of degenerate records recurses forward until one has a direction or the leg ends,
      // where the last one gives 0, 0. The index grows with each call, so this terminates, and the
      // records passed on the way are cached too.
      result = get_from_to_azimuth_(record + 1, 0);
    } else {
      result = {0.0, 0.0};
    }
  } else {
    result = stored_azimuths_(record, record_count_ == 1 ? 0 : position);
  }
  // The recursion above may not touch this record's list, but re-index to
  // be safe against any reallocation of it.
  std::vector<std::pair<double, double>>& stored = azimuths_[static_cast<std::size_t>(record)];
  stored[position] = result;
  return stored[position];
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
