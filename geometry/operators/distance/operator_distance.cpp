/*
 * Finds the shortest distance between two geometries together with the closest point on each. The
 * operator turns single points, envelopes and segments into multi-vertex geometries and hands them
 * to a calculator, which compares the two envelopes and then dispatches on the pair of types. Each
 * search passes boxes and a measuring function to search_closest_pair, working in squared
 * distances seeded from the maximum. The calculator's two envelopes are shared state: calculate
 * fills them before any search, and they are swapped whenever the geometries are passed in the
 * opposite order. Inside the calculator +∞ means nothing lies within the maximum, and the operator
 * turns that into NaN.
 */
#include "geometry/operators/distance/operator_distance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/distance/closest_pair_search.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// A multipath's segments in path order (a closed path's last segment back
// to its start), as the vertex indices of their ends.
struct Segment_list {
  struct Ends {
    int start, end;
  };
  std::vector<Point_2D> points;
  std::vector<Ends> ends;

  // Copies the coordinates once and indexes into them. For a closed path of 4 vertices starting at
  // index 10 the ends are 10-11, 11-12, 12-13 and 13-10, the last one wrapping because k + 1
  // reaches the path size. An open path has one segment fewer, so it never wraps.
  explicit Segment_list(const Multi_path& mp) : points(mp.get_coordinates_2D()) {
    ends.reserve(static_cast<size_t>(mp.get_segment_count()));
    for (int path = 0, count = mp.get_path_count(); path < count; ++path) {
      const int first = mp.get_path_start(path), size = mp.get_path_size(path);
      for (int k = 0, n = mp.get_segment_count(path); k < n; ++k)
        ends.push_back({first + k, k + 1 < size ? first + k + 1 : first});
    }
  }
  int count() const { return static_cast<int>(ends.size()); }
  int start(int segment) const { return ends[static_cast<size_t>(segment)].start; }
  const Point_2D& start_xy(int segment) const { return points[static_cast<size_t>(start(segment))]; }
  const Point_2D& end_xy(int segment) const {
    return points[static_cast<size_t>(ends[static_cast<size_t>(segment)].end)];
  }
  // The ends are ordered on each axis separately, so the direction of the segment does not matter.
  // A horizontal or vertical segment gives a box of zero height or width.
  Envelope_2D box(int segment) const {
    const Point_2D &p = start_xy(segment), &q = end_xy(segment);
    Envelope_2D e;
    e.xmin = p.x < q.x ? p.x : q.x;
    e.xmax = p.x < q.x ? q.x : p.x;
    e.ymin = p.y < q.y ? p.y : q.y;
    e.ymax = p.y < q.y ? q.y : p.y;
    return e;
  }
};

Envelope_2D box_of(const Point_2D& p) {
  Envelope_2D e;
  e.xmin = e.xmax = p.x;
  e.ymin = e.ymax = p.y;
  return e;
}

// Squared, so that pairs compare directly with the squared best without taking a root for each.
inline double sqr_length(const Point_2D& p, const Point_2D& q) {
  return (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
}

const double no_parameter = std::numeric_limits<double>::quiet_NaN();

}  // namespace

double Operator_distance_local::execute(const Geometry& geometry_a, const Geometry& geometry_b,
                                        Progress_tracker* tracker) {
  return execute(geometry_a, geometry_b, tracker, nullptr, nullptr, std::numeric_limits<double>::quiet_NaN());
}

double Operator_distance_local::execute(const Geometry& geometry_a, const Geometry& geometry_b,
                                        Progress_tracker* tracker, Output* output_a, Output* output_b,
                                        double max_distance) {
  // Far coordinates are answered (a distance needs no crack); NaN ones not.
  Internal_utils::check_finite_xy(geometry_a);
  // Both checks run before the empty test, so a vertex that is not finite is refused even when the
  // other geometry is empty.
  Internal_utils::check_finite_xy(geometry_b);
  if (geometry_a.is_empty() || geometry_b.is_empty()) return std::numeric_limits<double>::quiet_NaN();
  if (std::isnan(max_distance)) max_distance = infinity;

  // Points, envelopes and segments are searched as the multi-vertex
  // geometries they amount to.
  const auto searchable = [](const Geometry& g, std::unique_ptr<Geometry>& holder) -> const Geometry& {
    // Returns g itself when it is already of a multi-vertex type and leaves holder null. Otherwise
    // the converted geometry belongs to holder and the returned reference points into it.
    const int type = g.get_geometry_type();
    if (type == Geometry::point) {
      auto points = std::make_unique<Multi_point>();
      points->add(static_cast<const Point&>(g).get_xy());
      holder = std::move(points);
    } else if (type == Geometry::envelope) {
      auto polygon = std::make_unique<Polygon>();
      polygon->add_envelope(static_cast<const Envelope&>(g), false);
      holder = std::move(polygon);
    } else if (Geometry::is_segment(type)) {
      auto polyline = std::make_unique<Polyline>();
      polyline->add_segment(static_cast<const Segment&>(g), true);
      holder = std::move(polyline);
    } else {
      return g;
    }
    return *holder;
  };
  // The holders must outlive a and b, which may refer to the geometries they own, so they are
  // declared here and not inside the lambda.
  std::unique_ptr<Geometry> holder_a, holder_b;
  const Geometry& a = searchable(geometry_a, holder_a);
  const Geometry& b = searchable(geometry_b, holder_b);

  const double d = DistanceCalculator(max_distance, tracker).calculate(a, b, output_a, output_b);
  // The +∞ that calculate gives for a pair beyond a finite maximum is greater than that maximum,
  // so it comes back as NaN.
  return d > max_distance ? std::numeric_limits<double>::quiet_NaN() : d;
}

// With a maximum of 5, the points (0,0) and (3,4) have the square 25, which is strictly below the
// seed just above 25, so the pair is kept and its root 5 passes the later checks. With a maximum
// of 0 the product is 0 and nextafter lifts it to the smallest positive double, so touching pairs
// still count. An infinite maximum stays infinite. max_distance_ has to be declared before
// sqr_max_distance_, which reads it here.
DistanceCalculator::DistanceCalculator(double max_distance, Progress_tracker* tracker)
    : progress_tracker_(tracker),
      max_distance_(std::isnan(max_distance) ? infinity : max_distance),
      // The searches keep pairs strictly nearer than their seed: seeded a
      // few rounding errors above the square, a pair exactly at the maximum
      // still counts (calculate drops those beyond it).
      sqr_max_distance_(
          std::nextafter(max_distance_ * max_distance_ * (1 + 8 * std::numeric_limits<double>::epsilon()), infinity)) {}

double DistanceCalculator::calculate(const Geometry& a, const Geometry& b, Output* output_a, Output* output_b) {
  if (a.is_empty() || b.is_empty()) return 0;
  a.query_envelope(envelope_a_);
  b.query_envelope(envelope_b_);
  // The gap between the envelopes is a lower bound on the distance, so no search is needed beyond
  // this point. A negative maximum also ends here, although its square would be positive.
  if (envelope_a_.distance(envelope_b_) > max_distance_) return infinity;
  // The searches write to local outputs, so the caller's are touched only once the distance is
  // known to lie within the maximum.
  Output local_a, local_b;
  const double d = execute_brute_force_(a, b, &local_a, &local_b);
  // The seed lies slightly above the squared maximum, so a pair a few rounding errors too far can
  // come back from the search and is dropped here.
  if (d > max_distance_) return infinity;
  if (output_a) *output_a = local_a;
  if (output_b) *output_b = local_b;
  return d;
}

void DistanceCalculator::swap_envelopes_() { std::swap(envelope_a_, envelope_b_); }

// Chooses the search by type and, for two geometries of the same kind, passes the one with more
// vertices first. When the order is reversed, the envelopes and the output pointers are reversed
// with it, so output_a still describes a.
double DistanceCalculator::execute_brute_force_(const Geometry& a, const Geometry& b, Output* output_a,
                                                Output* output_b) {
  geometry_progress(progress_tracker_);
  // Disjoint envelopes rule out both crossing and containment. The test is symmetric, so the value
  // holds after a swap as well.
  const bool no_crossing = !envelope_a_.is_intersecting(envelope_b_);
  const int type_a = a.get_geometry_type(), type_b = b.get_geometry_type();
  const bool path_a = Geometry::is_multi_path(type_a), path_b = Geometry::is_multi_path(type_b);
  const bool points_a = type_a == Geometry::multi_point, points_b = type_b == Geometry::multi_point;
  // Stays 0 when no branch below takes the pair of types.
  double d = 0;
  if (path_a && path_b) {
    const auto& mp_a = static_cast<const Multi_path&>(a);
    const auto& mp_b = static_cast<const Multi_path&>(b);
    // Strictly fewer: with 5 vertices on each side the else branch runs and b goes first.
    if (mp_b.get_point_count() < mp_a.get_point_count()) {
      d = brute_force_multi_path_multi_path_(mp_a, mp_b, no_crossing, output_a, output_b);
    } else {
      swap_envelopes_();
      d = brute_force_multi_path_multi_path_(mp_b, mp_a, no_crossing, output_b, output_a);
      // Swapped back so that the envelopes match a and b again on return.
      swap_envelopes_();
    }
  } else if (points_a && path_b) {
    swap_envelopes_();
    d = brute_force_multi_path_multi_point_(static_cast<const Multi_path&>(b), static_cast<const Multi_point&>(a),
                                            no_crossing, output_b, output_a);
    swap_envelopes_();
  } else if (path_a && points_b) {
    d = brute_force_multi_path_multi_point_(static_cast<const Multi_path&>(a), static_cast<const Multi_point&>(b),
                                            no_crossing, output_a, output_b);
  } else if (points_a && points_b) {
    const auto& mp_a = static_cast<const Multi_point&>(a);
    const auto& mp_b = static_cast<const Multi_point&>(b);
    if (mp_b.get_point_count() < mp_a.get_point_count()) {
      d = brute_force_multi_point_multi_point_(mp_a, mp_b, no_crossing, output_a, output_b);
    } else {
      swap_envelopes_();
      d = brute_force_multi_point_multi_point_(mp_b, mp_a, no_crossing, output_b, output_a);
      swap_envelopes_();
    }
  }
  return d;
}

// One vertex per path is enough: a path that leaves the polygon crosses its boundary, and the
// segment search then finds 0, while a path that does not cross lies wholly inside or wholly
// outside. Both directions are tried, since either geometry may hold the other.
bool DistanceCalculator::weak_intersection_test_(const Multi_path& a, const Multi_path& b, Output* output_a,
                                                 Output* output_b) {
  const auto inside = [&](const Multi_path& polygon, const Multi_path& other) {
    if (polygon.get_geometry_type() != Geometry::polygon) return false;
    for (int path = 0, count = other.get_path_count(); path < count; ++path) {
      if (other.get_segment_count(path) == 0) continue;
      const int start = other.get_path_start(path);
      const Point_2D p = other.get_xy(other.get_path_size(path) > 1 ? start + 1 : start);
      // With a tolerance of 0, a vertex exactly on the boundary also counts as contact, since
      // anything other than outside is accepted.
      if (Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(polygon), p, 0) !=
          Polygon_utils::pip_outside) {
        *output_a = output(p, -1, no_parameter);
        *output_b = output(p, -1, no_parameter);
        return true;
      }
    }
    return false;
  };
  return inside(a, b) || inside(b, a);
}

double DistanceCalculator::brute_force_multi_path_multi_path_(const Multi_path& a, const Multi_path& b,
                                                              bool no_crossing, Output* output_a, Output* output_b) {
  // Containment has to be settled before the segments are measured. A 1 by 1 square centred in a
  // 10 by 10 one is 4.5 away from its boundary, yet the distance is 0.
  if (!no_crossing && weak_intersection_test_(a, b, output_a, output_b)) return 0;

  const Segment_list sa(a), sb(b);
  // Segments whose boxes lie apart by more than the crossing test's
  // rounding allowances (a few tens of epsilons of the largest coordinate,
  // in its side and projection tests) cannot meet: the test would find
  // nothing and is passed over, which leaves the distance as it was.
  const double apart = 256 * std::numeric_limits<double>::epsilon() *
                       std::max(std::max(std::fabs(envelope_a_.xmin), std::fabs(envelope_a_.xmax)),
                                std::max(std::max(std::fabs(envelope_a_.ymin), std::fabs(envelope_a_.ymax)),
                                         std::max(std::max(std::fabs(envelope_b_.xmin), std::fabs(envelope_b_.xmax)),
                                                  std::max(std::fabs(envelope_b_.ymin), std::fabs(envelope_b_.ymax)))));
  // Every call of measure overwrites these four, and the outputs are read from them after the
  // final call.
  Line s, t;
  double ts = 0, tt = 0;
  const auto measure = [&](int i, int j, const Envelope_2D& box_s, const Envelope_2D& box_t) {
    s.set_start_xy(sa.start_xy(i));
    s.set_end_xy(sa.end_xy(i));
    t.set_start_xy(sb.start_xy(j));
    t.set_end_xy(sb.end_xy(j));
    // A gap on a single axis is enough to rule out a crossing. With coordinates up to 1000, apart
    // is about 5.7e-11, so a box ending at x = 3 and another starting at x = 5 skip the crossing
    // test.
    const bool cannot_cross = no_crossing || box_t.xmin - box_s.xmax > apart || box_s.xmin - box_t.xmax > apart ||
                              box_t.ymin - box_s.ymax > apart || box_s.ymin - box_t.ymax > apart;
    const double d = s.distance(t, cannot_cross, &ts, &tt);
    return d * d;
  };
  Closest_pair best{sqr_max_distance_};
  // The envelope passed must be that of the second geometry, which is why callers swap the
  // envelopes along with the arguments.
  search_closest_pair(
      sa.count(), [&sa](int i) { return sa.box(i); }, sb.count(), [&sb](int j) { return sb.box(j); }, envelope_b_, best,
      measure);
  // No pair was nearer than the seed, so nothing lies within the maximum.
  if (best.item_a < 0) return infinity;
  // The pair measured last need not be the best one, so the winner is measured again to put its
  // segments and parameters back into s, t, ts and tt.
  measure(best.item_a, best.item_b, sa.box(best.item_a), sb.box(best.item_b));
  *output_a = output(s.get_coord_2D(ts), sa.start(best.item_a), ts);
  *output_b = output(t.get_coord_2D(tt), sb.start(best.item_b), tt);
  return std::sqrt(best.sqr_distance);
}

// A point in or on a polygon gives 0 at once, and the first such point in index order is reported.
// Otherwise each candidate point is projected onto a segment and the squared gap compared.
double DistanceCalculator::brute_force_multi_path_multi_point_(const Multi_path& a, const Multi_point& b,
                                                               bool no_crossing, Output* output_a, Output* output_b) {
  const std::vector<Point_2D> points = b.get_coordinates_2D();
  const int n = static_cast<int>(points.size());
  if (n == 0) return infinity;
  // The points are tested for containment before any segment, so that
  // pruning the segments against a maximum distance cannot skip the test.
  if (!no_crossing && a.get_geometry_type() == Geometry::polygon) {
    const auto& polygon = static_cast<const Polygon&>(a);
    for (int i = 0; i < n; ++i) {
      if (Polygon_utils::is_point_in_polygon_2D(polygon, points[static_cast<size_t>(i)], 0) !=
          Polygon_utils::pip_outside) {
        *output_a = output(points[static_cast<size_t>(i)], -1, no_parameter);
        *output_b = output(points[static_cast<size_t>(i)], i, 0);
        return 0;
      }
    }
  }

  const Segment_list sa(a);
  Line s;
  double ts = 0;
  Point_2D closest;
  // The boxes are ignored, because a point and a segment need no crossing test. ts and closest
  // keep the result of the latest call.
  const auto measure = [&](int i, int j, const Envelope_2D&, const Envelope_2D&) {
    s.set_start_xy(sa.start_xy(i));
    s.set_end_xy(sa.end_xy(i));
    ts = s.get_closest_coordinate(points[static_cast<size_t>(j)], false);
    closest = s.get_coord_2D(ts);
    return sqr_length(points[static_cast<size_t>(j)], closest);
  };
  Closest_pair best{sqr_max_distance_};
  search_closest_pair(
      sa.count(), [&sa](int i) { return sa.box(i); }, n,
      [&points](int j) { return box_of(points[static_cast<size_t>(j)]); }, envelope_b_, best, measure);
  if (best.item_a < 0) return infinity;
  // Measured again to restore ts and closest for the winning pair; empty envelopes will do because
  // measure does not read them.
  measure(best.item_a, best.item_b, Envelope_2D(), Envelope_2D());
  *output_a = output(closest, sa.start(best.item_a), ts);
  *output_b = output(points[static_cast<size_t>(best.item_b)], best.item_b, 0);
  return std::sqrt(best.sqr_distance);
}

// The crossing flag is unused: points have no interior or segments, and coinciding ones simply
// measure 0. The outputs are the input points themselves, so the winning pair is not measured
// again.
double DistanceCalculator::brute_force_multi_point_multi_point_(const Multi_point& a, const Multi_point& b, bool,
                                                                Output* output_a, Output* output_b) {
  const std::vector<Point_2D> pa = a.get_coordinates_2D(), pb = b.get_coordinates_2D();
  Closest_pair best{sqr_max_distance_};
  search_closest_pair(
      static_cast<int>(pa.size()), [&pa](int i) { return box_of(pa[static_cast<size_t>(i)]); },
      static_cast<int>(pb.size()), [&pb](int j) { return box_of(pb[static_cast<size_t>(j)]); }, envelope_b_, best,
      [&](int i, int j, const Envelope_2D&, const Envelope_2D&) {
        return sqr_length(pa[static_cast<size_t>(i)], pb[static_cast<size_t>(j)]);
      });
  if (best.item_a < 0) return infinity;
  *output_a = output(pa[static_cast<size_t>(best.item_a)], best.item_a, 0);
  *output_b = output(pb[static_cast<size_t>(best.item_b)], best.item_b, 0);
  return std::sqrt(best.sqr_distance);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
