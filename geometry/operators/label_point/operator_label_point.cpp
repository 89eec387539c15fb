/*
 * Chooses a label position by a separate rule for each geometry type. Both execute calls end in
 * label_point, the cursor one by pulling a geometry at a time through next. For a polygon, the
 * first ring gives the centroid and the width, and scan_ tries vertical lines in a left, a middle
 * and a right band through CalculateParacentroid. The candidates are scored by their distance from
 * the boundary of the whole polygon, weighted by nearness to the centroid, and the best one wins.
 */
#include "geometry/operators/label_point/operator_label_point.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

double squared_distance_(const Point_2D& a, const Point_2D& b) {
  return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

double distance_to_boundary_(const Polygon& polygon, const Point_2D& p) {
  return Operator_proximity_2D::local()->get_nearest_coordinate(polygon, p, false, false).get_distance();
}

// A possible label position with its distance from the boundary as score. The starting score of -1
// is below every real distance, so scan_ accepts even a point on the boundary until a better one
// turns up.
struct Candidate {
  Point_2D point{nan_, nan_};
  double score = -1;
  bool takes_part = false;
};

// A scan-line candidate: the first of the fractions whose point lies inside,
// farther than tol from the boundary, else the farthest from the boundary.
// fraction(k) gives the k-th of `tries` fractions of the first ring's width.
template <class Fraction>
Candidate scan_(const Polygon& polygon, double xmin, double width, double tol, int tries, Fraction fraction) {
  Candidate best;
  for (int k = 0; k < tries; ++k) {
    const Point_2D p = OperatorLabelPointCursor::CalculateParacentroid(polygon, xmin + fraction(k) * width, tol);
    // A line that crosses fewer than two segments has no stretch inside.
    if (p.is_NAN()) continue;
    const double d = distance_to_boundary_(polygon, p);
    if (d > tol && Polygon_utils::is_point_in_polygon_2D(polygon, p, tol) == Polygon_utils::pip_inside)
      return {p, d, true};
    if (d > best.score) best = {p, d, true};
  }
  return best;
}

}  // namespace

std::shared_ptr<Geometry_cursor> Operator_label_point_local::execute(const std::shared_ptr<Geometry_cursor>& geometries,
                                                                     Progress_tracker*) {
  return std::make_shared<OperatorLabelPointCursor>(geometries);
}

std::shared_ptr<Geometry> Operator_label_point_local::execute(const std::shared_ptr<Geometry>& geometry,
                                                              Progress_tracker*) {
  const OperatorLabelPointCursor cursor(nullptr);
  return cursor.label_point(geometry);
}

OperatorLabelPointCursor::OperatorLabelPointCursor(std::shared_ptr<Geometry_cursor> input) : input_(std::move(input)) {}

std::shared_ptr<Geometry> OperatorLabelPointCursor::next() {
  const std::shared_ptr<Geometry> geometry = input_ ? input_->next() : nullptr;
  if (!geometry) return nullptr;
  geometry_id_ = input_->get_geometry_ID();
  return label_point(geometry);
}

std::shared_ptr<Geometry> OperatorLabelPointCursor::label_point(const std::shared_ptr<Geometry>& geometry) const {
  if (!geometry) throw std::invalid_argument("null pointer is not allowed");
  Internal_utils::check_xy_range(*geometry);
  const int type = geometry->get_geometry_type();
  // Tested before emptiness, so an empty point also comes back itself.
  if (type == Geometry::point) return geometry;
  if (geometry->is_empty()) return std::make_shared<Point>(geometry->get_description());
  Point_2D label;
  switch (type) {
    case Geometry::envelope: {
      Envelope_2D e;
      geometry->query_envelope(e);
      label = Point_2D((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
      break;
    }
    case Geometry::multi_point: {
      Envelope_2D e;
      geometry->query_envelope(e);
      const Point_2D centre((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
      label = Operator_proximity_2D::local()->get_nearest_coordinate(*geometry, centre, false, false).get_coordinate();
      break;
    }
    case Geometry::polyline:
      label = polyline_label_(static_cast<const Polyline&>(*geometry));
      break;
    case Geometry::polygon:
      label = polygon_label_(static_cast<const Polygon&>(*geometry));
      break;
    default:
      throw std::invalid_argument("geometry is not supported");
  }
  return std::make_shared<Point>(label);
}

Point_2D OperatorLabelPointCursor::polyline_label_(const Polyline& polyline) {
  const int paths = polyline.get_path_count();
  // More than two vertices per path on average means that at least one path has more than two, so
  // longest is set below. A path of three beside a lone vertex, 4 points in 2 paths, fails the
  // test and goes by first segments.
  if (2 * paths < polyline.get_point_count()) {
    // The middle vertex of the longest path of more than two vertices.
    int longest = -1;
    double best = 0;
    for (int path = 0; path < paths; ++path) {
      if (polyline.get_path_size(path) <= 2) continue;
      const double length = polyline.calculate_path_length_2D(path);
      if (longest < 0 || length > best) {
        longest = path;
        best = length;
      }
    }
    // The end index is one past the last vertex, so an even count gives the later of the two
    // middle ones: start 0 and end 4 give vertex 2.
    return polyline.get_xy((polyline.get_path_start(longest) + polyline.get_path_end(longest)) / 2);
  }
  // The middle of the longest first segment of a path.
  double best = -std::numeric_limits<double>::max();
  Point_2D label = polyline.get_xy(0);  // every path a lone vertex: its first one
  for (int path = 0; path < paths; ++path) {
    if (polyline.get_segment_count(path) == 0) continue;
    const int start = polyline.get_path_start(path);
    const Line first(polyline.get_xy(start), polyline.get_xy(polyline.get_path_size(path) > 1 ? start + 1 : start));
    const double length = first.calculate_length_2D();
    if (length > best) {
      best = length;
      label = first.get_coord_2D(0.5);
    }
  }
  return label;
}

Point_2D OperatorLabelPointCursor::polygon_label_(const Polygon& polygon) {
  Envelope_2D ring_envelope;
  for (int i = polygon.get_path_start(0); i < polygon.get_path_end(0); ++i) ring_envelope.merge(polygon.get_xy(i));
  const double width = ring_envelope.xmax - ring_envelope.xmin;
  const double tol = Internal_utils::calculate_tolerance_from_geometry(nullptr, polygon, true);
  const Point_2D centroid = CalculateCentroidOfRing(polygon, 0, tol);
  if (centroid.is_NAN())
    return Point_2D((ring_envelope.xmin + ring_envelope.xmax) / 2, (ring_envelope.ymin + ring_envelope.ymax) / 2);
  // A triangle contains its centroid, so no search is needed.
  if (polygon.get_point_count() < 4) return centroid;

  Candidate candidates[4];
  const auto proximity = Operator_proximity_2D::local();
  // With interior testing on, distance 0 means in or on the polygon. A centroid in a hole or in
  // the bay of a crescent takes no part.
  if (proximity->get_nearest_coordinate(polygon, centroid, true, false).get_distance() == 0)
    candidates[0] = {centroid, distance_to_boundary_(polygon, centroid), true};
  const double xmin = ring_envelope.xmin;
  candidates[1] = scan_(polygon, xmin, width, tol, 15, [](int k) { return 0.25 - 0.01 * k; });
  // 0.5, 0.51, 0.48, 0.53, … 0.32, 0.69: twenty tries within [0.3, 0.7].
  candidates[2] = scan_(polygon, xmin, width, tol, 20, [](int k) { return 0.5 + (k % 2 ? 0.01 : -0.01) * k; });
  candidates[3] = scan_(polygon, xmin, width, tol, 15, [](int k) { return 0.75 + 0.01 * k; });

  // The candidates that take part, nearest to the centroid first (a stable
  // sort); nearer ones weigh more.
  int order[4], count = 0;
  for (int c = 0; c < 4; ++c)
    if (candidates[c].takes_part) order[count++] = c;
  if (count == 0) return centroid;
  for (int i = 0; i < count; ++i)
    for (int j = 0; j + 1 < count - i; ++j)
      if (squared_distance_(candidates[order[j + 1]].point, centroid) <
          squared_distance_(candidates[order[j]].point, centroid))
        std::swap(order[j], order[j + 1]);
  static const double weights[4] = {2, 1.66666666, 1.33333333, 1};
  // A centroid that takes part is at distance 0 from itself, sorts first and gets weight 2.
  // Without it the ranks start at 1.66666666, and as at most three candidates are left, the index
  // stays below 4. A centroid 3 from the boundary scores 6, so the next nearest candidate must be
  // more than about 3.6 from the boundary to win.
  const int first_weight = candidates[0].takes_part ? 0 : 1;
  int winner = -1;
  double best = 0;
  for (int i = 0; i < count; ++i) {
    const double weighted = candidates[order[i]].score * weights[i + first_weight];
    if (weighted > best) {
      best = weighted;
      winner = order[i];
    }
  }
  // No weighted score was above 0, as when all candidates lie on the boundary: the centroid is
  // preferred, then the left band, then the nearest.
  if (winner < 0) winner = candidates[0].takes_part ? 0 : (candidates[1].takes_part ? 1 : order[0]);
  return candidates[winner].point;
}

// Sums the signed triangles from the first vertex to each edge; working relative to that vertex
// keeps the products small for coordinates far from zero. sum_c is twice the signed area, and its
// sign cancels in the division, so either ring direction works. A square of side 2 at (10, 10)
// gives sum_c = 8 and sum_x = 24, hence x = 10 + 24 / 24 = 11.
Point_2D OperatorLabelPointCursor::CalculateCentroidOfRing(const Multi_path& polygon, int ring, double tol) {
  const int start = polygon.get_path_start(ring), size = polygon.get_path_size(ring);
  if (size < 2) return Point_2D(nan_, nan_);
  const Point_2D origin = polygon.get_xy(start);
  double sum_c = 0, sum_x = 0, sum_y = 0;
  for (int i = 0; i < size; ++i) {
    const Point_2D a = polygon.get_xy(start + i), b = polygon.get_xy(start + (i + 1) % size);
    const double ax = a.x - origin.x, ay = a.y - origin.y, bx = b.x - origin.x, by = b.y - origin.y;
    const double c = ax * by - bx * ay;
    sum_c += c;
    sum_x += (ax + bx) * c;
    sum_y += (ay + by) * c;
  }
  // The factor 2 is there because sum_c is twice the area; the test also keeps the divisions below
  // from dividing by zero.
  if (std::fabs(sum_c) <= 2 * tol * tol) return Point_2D(nan_, nan_);
  return Point_2D(origin.x + sum_x / (3 * sum_c), origin.y + sum_y / (3 * sum_c));
}

Point_2D OperatorLabelPointCursor::CalculateParacentroid(const Polygon& polygon, double x, double tol) {
  Envelope_2D envelope;
  polygon.query_envelope(envelope);
  const Line scan(Point_2D(x, envelope.ymin - 1), Point_2D(x, envelope.ymax + 1));
  const auto& impl = *static_cast<const Multi_path_impl*>(polygon.get_impl_());
  std::vector<Point_2D> crossing(2);
  double low = std::numeric_limits<double>::max(), high = std::numeric_limits<double>::max();
  int crossings = 0;
  Line segment;
  for (int ring = 0; ring < impl.get_path_count(); ++ring) {
    const int start = impl.get_path_start(ring), size = impl.get_path_size(ring);
    for (int i = 0; i < size; ++i) {
      const Point_2D a = impl.get_xy(start + i), b = impl.get_xy(start + (i + 1) % size);
      if (std::fmax(a.x, b.x) < x || std::fmin(a.x, b.x) > x) continue;
      segment.set_start_xy(a);
      segment.set_end_xy(b);
      // A vertical edge lying along the line meets it in more than one point and is skipped; its
      // neighbours can still count by their end points.
      if (segment.intersect_(scan, &crossing, nullptr, nullptr, tol) != 1) continue;
      ++crossings;
      // Keep the two smallest y.
      const double y = crossing[0].y;
      // Crossings at y = 5, 2, 9, 3 leave low = 2 and high = 3, so the result is 2.5. A vertex on
      // the line can be counted for both its edges, which makes low and high equal; scan_ then
      // finds distance 0 and goes on to the next fraction.
      if (y < high) {
        if (y < low) {
          high = low;
          low = y;
        } else {
          high = y;
        }
      }
    }
  }
  if (crossings < 2) return Point_2D(nan_, nan_);
  return Point_2D(x, (low + high) / 2);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
