/*
 * Counts the vertices a densification will add, refuses input that is too large or not finite, and
 * splits straight x/y paths into equal pieces. Callers run check_densifiable first, because
 * densify_linear itself tests neither the size of its result nor its coordinates. Both the count
 * and the split rest on ceil(length / max_length) pieces per segment. No state is kept between
 * calls.
 */
#include "geometry/operators/densify/densify_segment.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <vector>

#include "geometry/core/vertex_description.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Densify_internal {

namespace {

// The new points of a segment of `length` split into pieces of at most
// max_length.
double new_points(const Segment& segment, double max_length) {
  // A length of 10 with max_length 3 gives ceil(3.33) = 4 pieces, hence 3 new points; a length of
  // exactly 3 gives none.
  const double length = segment.calculate_conservative_length_2D();
  return length > max_length ? std::ceil(length / max_length) - 1 : 0;
}

}  // namespace

void check_point_count(double points) {
  // The test is negated so that NaN, for which <= is false, throws too. Halving INT_MAX leaves
  // room for two doubles per point.
  if (!(points <= INT_MAX / 2)) throw std::bad_alloc();
}

void check_densifiable(const Multi_path& multipath, double max_length) {
  Internal_utils::check_finite_xy(static_cast<const Multi_path_impl&>(*multipath.get_impl_()));
  check_point_count(multipath.get_point_count() + added_points(multipath, max_length));
}

double added_points(const Multi_path& multipath, double max_length) {
  double points = 0;
  Multi_path::Segment_iterator it = multipath.query_segment_iterator();
  while (it.next_path())
    while (it.has_next_segment()) points += new_points(*it.next_segment(), max_length);
  return points;
}

void check_densifiable(const Segment& segment, double max_length) {
  const Point_2D a = segment.get_start_xy(), b = segment.get_end_xy();
  if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
    throw std::invalid_argument(Internal_utils::nan_xy_message);
  check_point_count(2 + new_points(segment, max_length));
}

bool is_linear_xy(const Multi_path& multipath) {
  return !multipath.has_non_linear_segments() && multipath.get_description()->get_attribute_count() == 1;
}

namespace {

// Appends to `out` the new points of the segment p -> q and then q.
void densify_linear_segment(const Point_2D& p, const Point_2D& q, double max_length, bool canonical,
                            std::vector<Point_2D>& out) {
  const double dx = q.x - p.x, dy = q.y - p.y;
  double length = std::sqrt(dx * dx + dy * dy);
  // Past about 1e154 the squares overflow; hypot then gives the length that
  // the point count was checked with before allocating.
  if (length == HUGE_VAL) length = std::hypot(dx, dy);
  if (length > max_length) {
    const double pieces = std::ceil(length / max_length);
    Point_2D r;
    if (canonical) {
      // The cap comes before the cast, since converting a double too large for int64_t is
      // undefined.
      const int64_t n = pieces > 2147483647.0 ? 2147483647 : int64_t(pieces);
      const bool upwards = p.y < q.y || (p.y == q.y && p.x <= q.x);
      const double inverse = double(n);
      if (upwards) {
        for (int64_t k = 1; k < n; ++k) {
          Line::query_coord_2D_(double(k) / inverse, p, q, r);
          out.push_back(r);
        }
      } else {
        // q is the lower end here, so fractions count from q, and k runs down to keep the output
        // in p to q order: from y = 9 to y = 0 in 3 pieces, k = 2 gives y = 6, then k = 1 gives y
        // = 3.
        for (int64_t k = n - 1; k > 0; --k) {
          Line::query_coord_2D_(double(k) / inverse, q, p, r);
          out.push_back(r);
        }
      }
    } else {
      const double step = 1.0 / pieces;
      double t = 0;
      // k decides when to stop, not t, so rounding gathered in t cannot change the number of
      // points.
      for (double k = 1; k < pieces; ++k) {
        t += step;
        Line::query_coord_2D_(t, p, q, r);
        out.push_back(r);
      }
    }
  }
  // q is appended as given, not computed, so original vertices keep their exact coordinates.
  out.push_back(q);
}

}  // namespace

std::shared_ptr<Geometry> densify_linear(const std::shared_ptr<Geometry>& geometry, double max_length, bool canonical) {
  if (!(max_length > 0)) return geometry;
  const auto& src = static_cast<const Multi_path&>(*geometry);
  std::shared_ptr<Geometry> result(geometry->create_instance());
  auto& dst = static_cast<Multi_path&>(*result);
  dst.reserve(src.get_point_count());
  const std::vector<Point_2D> points = src.get_coordinates_2D();
  std::vector<Point_2D> path_points;
  for (int path = 0; path < src.get_path_count(); ++path) {
    const int start = src.get_path_start(path), end = src.get_path_end(path);
    // An empty path has no start vertex to open the buffer with. Skipping it lets path numbers in
    // dst fall behind those in src, which is why the closing test below asks for dst's last path.
    if (start == end) continue;
    path_points.clear();
    path_points.push_back(points[start]);
    for (int i = start + 1; i < end; ++i)
      densify_linear_segment(points[i - 1], points[i], max_length, canonical, path_points);
    const bool closed = src.is_closed_path(path);
    if (closed) {
      densify_linear_segment(points[end - 1], points[start], max_length, canonical, path_points);
      // The closing segment ends at the start vertex, which already opens the buffer, so the copy
      // just appended is dropped.
      path_points.pop_back();
    }
    dst.add_path(path_points.data(), int(path_points.size()), true);
    if (closed && !dst.is_closed_path(dst.get_path_count() - 1)) dst.close_path_with_line();
  }
  return result;
}

std::shared_ptr<Geometry> envelope_polygon(const Envelope& envelope) {
  auto polygon = std::make_shared<Polygon>(envelope.get_description());
  polygon->add_envelope(envelope, false);
  return polygon;
}

}  // namespace Densify_internal
}  // namespace Geometry
}  // namespace Kaldo_pelltide
