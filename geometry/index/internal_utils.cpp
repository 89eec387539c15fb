/*
 * Works out tolerances, refuses coordinates that are not finite or lie too far out, finds the way
 * a ring runs, and joins or converts geometries. A range check takes the operand's envelope,
 * compares its four bounds with one limit and passes a failing box to a function that picks the
 * exception and does not return. The tolerance functions reduce their input to an envelope or
 * interval, and all of them finish in one shared rule that weighs the data's value against the
 * spatial reference's.
 */
#include "geometry/index/internal_utils.h"

#include <cmath>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double data_factor = 4.0;
constexpr double spatial_reference_factor = 1.1;

// A bound of the box lies beyond the coordinate limit (NaN bounds do not).
bool beyond_xy_range(const Envelope_2D& box) {
  constexpr double l = Internal_utils::max_xy_magnitude;
  // The comparisons are strict: a bound exactly at the limit passes, while an infinite one counts
  // as beyond.
  return std::fabs(box.xmin) > l || std::fabs(box.xmax) > l || std::fabs(box.ymin) > l || std::fabs(box.ymax) > l;
}

// The larger of both; the spatial reference's value when they do not compare.
double working_tolerance(double data_tolerance, double sr_tolerance, bool conservative) {
  // The factors apply before the comparison and can change the winner. With data 0.001 and
  // reference 0.002 the plain result is 0.002; the conservative one compares 0.004 with 0.0022 and
  // gives 0.004.
  if (conservative) {
    data_tolerance *= data_factor;
    sr_tolerance *= spatial_reference_factor;
  }
  return data_tolerance > sr_tolerance ? data_tolerance : sr_tolerance;
}

}  // namespace

void Internal_utils::refuse_far_xy(bool finite) {
  if (!finite) throw std::invalid_argument(nan_xy_message);
  throw_geometry_exception(Geometry_exception::bad_argument, 0, far_xy_message);
}

void Internal_utils::check_far_xy_(const Geometry& geometry, const Envelope_2D& envelope) {
  // The inline caller runs this for both operands once their joint maximum fails, so an operand
  // that is itself within the limit must pass here unharmed.
  if (!Geometry::is_point_like(geometry.get_geometry_type())) check_xy_range(envelope);
}

void Internal_utils::refuse_non_finite_xy() { throw std::invalid_argument(nan_xy_message); }

void Internal_utils::check_finite_xy(const Geometry& operand) {
  Envelope_2D envelope;
  if (!operand.query_finite_envelope(envelope)) refuse_non_finite_xy();
}

bool Internal_utils::is_within_xy_range(const Geometry& operand) {
  Envelope_2D envelope;
  if (!operand.query_finite_envelope(envelope)) return false;
  return Geometry::is_point_like(operand.get_geometry_type()) || !beyond_xy_range(envelope);
}

void Internal_utils::check_xy_range(const Geometry& operand) {
  if (!Geometry::is_point_like(operand.get_geometry_type())) check_vertices_xy_range(operand);
}

void Internal_utils::check_vertices_xy_range(const Geometry& operand) {
  Envelope_2D envelope;
  // Finiteness is asked separately because the box test below lets a box pass when its only odd
  // bounds are NaN.
  if (!operand.query_finite_envelope(envelope)) refuse_non_finite_xy();
  check_xy_range(envelope);
}

void Internal_utils::check_xy_range(const Envelope_2D& box) {
  // The finiteness of the bounds matters only for the choice of exception: a bound of 1e200 gives
  // the coordinate limit error, an infinite bound the NaN message.
  if (beyond_xy_range(box))
    refuse_far_xy(std::isfinite(box.xmin) && std::isfinite(box.xmax) && std::isfinite(box.ymin) &&
                  std::isfinite(box.ymax));
}

void Internal_utils::check_distance_reach(double distance, Envelope_2D box, double growth) {
  if (!std::isfinite(distance)) throw std::invalid_argument(non_finite_distance_message);
  // The box is a copy, so growing it leaves the caller's envelope as it was. With zero or negative
  // growth the box is tested as given.
  if (growth > 0) box.inflate(growth, growth);
  if (std::isfinite(box.xmin) && std::isfinite(box.ymin) && std::isfinite(box.xmax) && std::isfinite(box.ymax))
    check_xy_range(box);
}

double Internal_utils::calculate_tolerance_from_geometry(const Spatial_reference* sr, const Envelope_2D& envelope,
                                                         bool conservative) {
  return working_tolerance(envelope.calculate_tolerance_from_envelope(), position_tolerance(sr), conservative);
}

double Internal_utils::position_tolerance(const Spatial_reference* sr) {
  // Without a spatial reference 0 enters the comparison, so a positive data tolerance decides.
  return sr ? sr->get_tolerance(Vertex_description::position) : 0.0;
}

double Internal_utils::calculate_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                         bool conservative) {
  Envelope_2D envelope;
  geometry.query_envelope(envelope);
  return calculate_tolerance_from_geometry(sr, envelope, conservative);
}

double Internal_utils::calculate_tolerance_from_geometry(const std::shared_ptr<Spatial_reference>& sr,
                                                         const Geometry& geometry, bool conservative) {
  return calculate_tolerance_from_geometry(sr.get(), geometry, conservative);
}

double Internal_utils::calculate_z_tolerance_from_geometry(const Spatial_reference* sr, const Geometry& geometry,
                                                           bool conservative) {
  const Envelope_1D interval = geometry.query_interval(Vertex_description::z, 0);
  const double sr_tolerance = sr ? sr->get_tolerance(Vertex_description::z) : 0.0;
  return working_tolerance(interval.calculate_tolerance_from_envelope(), sr_tolerance, conservative);
}

Envelope_2D Internal_utils::get_merged_extent(const Geometry& a, const Geometry& b) {
  Envelope_2D result;
  a.query_loose_envelope(result);
  Envelope_2D other;
  b.query_loose_envelope(other);
  result.merge(other);
  return result;
}

Envelope_2D Internal_utils::get_merged_extent(const Geometry& a, const Envelope_2D& envelope) {
  Envelope_2D result;
  a.query_loose_envelope(result);
  result.merge(envelope);
  return result;
}

int Internal_utils::ring_turn_at_top(const Multi_path_impl& multipath, int path) {
  const int start = multipath.get_path_start(path);
  const int end = multipath.get_path_end(path);
  if (end - start < 2) return 0;
  const int high = multipath.get_highest_point_index(path);
  // A ring whose every vertex is NaN has no highest vertex and no orientation.
  if (high < 0) return 0;
  // The neighbours wrap around the ring. For vertices 4 to 7 (end is 8), a highest vertex 4 has
  // neighbours 7 and 5, and a highest vertex 7 has 6 and 4.
  const int prev = high == start ? end - 1 : high - 1;
  const int next = high == end - 1 ? start : high + 1;
  const int turn = Point_2D::orientation_robust(multipath.get_xy(prev), multipath.get_xy(high), multipath.get_xy(next));
  // The ring cannot bend inwards at its highest vertex, so this one turn settles the whole ring;
  // the sign is flipped to make clockwise 1. A ring of two vertices has the same neighbour on both
  // sides, gives turn 0 and is left to the area.
  return turn != 0 ? -turn : ring_turn_by_area;
}

int Internal_utils::ring_orientation(const Multi_path_impl& multipath, int path) {
  const int turn = ring_turn_at_top(multipath, path);
  // A 0 from the turn is a final answer, not a request for the area; only the special value goes
  // on to it.
  if (turn != ring_turn_by_area) return turn;
  const double area = multipath.calculate_ring_area_2D(path);
  return area > 0 ? 1 : area < 0 ? -1 : 0;
}

bool Internal_utils::is_weak_simple(const Multi_vertex_geometry& geometry, double tolerance) {
  const auto& impl = *static_cast<const Multi_vertex_geometry_impl*>(geometry.get_impl_());
  double known_tolerance = 0.0;
  // The tolerance the call writes back is not used; any result of zero or below reads as not known
  // to be simple.
  return impl.get_is_simple(tolerance, known_tolerance) > 0;
}

std::shared_ptr<Multi_path> Internal_utils::combine_all_multi_paths_into_single_geometry(
    const std::vector<std::shared_ptr<Multi_path>>& parts) {
  if (parts.empty()) throw std::invalid_argument("");
  // Cloning keeps the first part unchanged and gives the result its own storage. The released
  // pointer passes straight into the shared pointer, which owns it from then on.
  std::shared_ptr<Multi_path> result(static_cast<Multi_path*>(parts[0]->clone().release()));
  auto& target = *static_cast<Multi_path_impl*>(result->get_impl_());
  // Starts at 1 because the clone already holds the paths of part 0. Parts of 2, 1 and 3 paths
  // give 6, and a part listed twice contributes its paths twice.
  for (size_t i = 1; i < parts.size(); ++i) {
    const auto& source = *static_cast<const Multi_path_impl*>(parts[i]->get_impl_());
    for (int path = 0, n = source.get_path_count(); path < n; ++path) target.add_path(source, path, true);
  }
  return result;
}

std::shared_ptr<Geometry> Internal_utils::convert_geometry(const std::shared_ptr<Geometry>& geometry) {
  const int type = geometry->get_geometry_type();
  if (type == Geometry::envelope) {
    auto polygon = std::make_shared<Polygon>(geometry->get_description());
    polygon->add_envelope(static_cast<const Envelope&>(*geometry), false);
    return polygon;
  }
  if (Geometry::is_segment(type)) {
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry), true);
    return polyline;
  }
  // This is the caller's own object, not a copy, so changing the result changes the input; the two
  // conversions above return new objects.
  return geometry;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
