#include "geometry/topology/point_in_polygon_helper.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_iterator_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// A curved segment splits into at most three y-monotone parts.
constexpr int monotone_part_limit = 3;

const Multi_path_impl& point_in_polygon_helper_storage(const Polygon& polygon) {
  return static_cast<const Multi_path_impl&>(*polygon.get_impl_());
}

// The loose envelope of the whole geometry grown by the tolerance rejects
// far points (and NaN points) before any segment is read.
bool is_near(const Multi_path_impl& geometry, const Point_2D& point, double tolerance) {
  Envelope_2D envelope;
  geometry.query_loose_envelope(envelope);
  envelope.inflate(tolerance, tolerance);
  return envelope.contains(point);
}

// Whether a segment's ends lie both above the band or both below it (false
// for NaN, so such a segment goes on to the full test).
inline bool clear_of_band(double y0, double y1, double band_low, double band_high) {
  return ((y0 > band_high) & (y1 > band_high)) | ((y0 < band_low) & (y1 < band_low));
}

// Of the n segments from vertex[0] through vertex[n], the number (from 1)
// of the first not clear of the band, n + 1 when all are. The loop is
// nearly all the cost of a plain point test on a large ring and runs at the
// speed of its place in the cache lines: on its own and aligned, it keeps
// that place wherever the code around it moves.
__attribute__((noinline, aligned(64))) int first_segment_in_band(const Point_2D* vertex, int n, double band_low,
                                                                 double band_high) {
  double ys = vertex[0].y;
  for (int j = 1; j <= n; ++j) {
    const double ye = vertex[j].y;
    if (__builtin_expect(!clear_of_band(ys, ye, band_low, band_high), 0)) return j;
    ys = ye;
  }
  return n + 1;
}

}  // namespace

bool PointInPolygonHelper::feed_path_(Multi_path_impl::Segment_iterator_impl& segments) {
  if (!segments.has_only_lines_()) {
    while (segments.has_next_segment())
      if (process_segment_(*segments.next_segment())) return true;
    return false;
  }
  // The first test of process_segment_, the y band, needs only a segment's
  // ends and rejects nearly every segment of a large ring. It is run here on
  // the ends straight from the geometry's vertices, without branches that
  // follow a ring's zigzag: both ends above the band or both below it (false
  // for NaN, so such a segment goes on to the full test). Only the segments
  // it lets through are built and fed.
  const int count = segments.get_segment_count();
  if (count == 0) return false;
  // The ends are read block run by block run: within a run, segment k ends
  // at the vertex after its start, so the inner loop has no other branch
  // than the band's. The closing segment of a closed path (which ends at the
  // first vertex) comes last, on its own.
  const int open_count = segments.is_path_closed() ? count - 1 : count;
  int run = 0;
  const Point_2D* vertex = segments.get_segment_start_run_(0, run);
  const double first_y = vertex->y;
  double ys = first_y;
  const double band_low = m_band_low, band_high = m_band_high;
  auto passes_band = [band_low, band_high](double y0, double y1) {
    return !clear_of_band(y0, y1, band_low, band_high);
  };
  auto feed_segment = [&segments, this](int k) {
    segments.reset_to_segment_(k);
    return process_segment_(*segments.next_segment());
  };
  for (int k = 0; k < open_count;) {
    if (run == 1) {
      // Segment k's end starts the next block.
      vertex = segments.get_segment_start_run_(k + 1, run);
      const double ye = vertex->y;
      if (passes_band(ys, ye) && feed_segment(k)) return true;
      ys = ye;
      ++k;
      continue;
    }
    const int m = std::min(run - 1, open_count - k);
    for (int j = 0; (j += first_segment_in_band(vertex + j, m - j, band_low, band_high)) <= m;)
      if (feed_segment(k + j - 1)) return true;
    ys = vertex[m].y;
    k += m;
    vertex += m;
    run -= m;
  }
  if (open_count < count && passes_band(ys, first_y) && feed_segment(count - 1)) return true;
  segments.reset_to_last_segment();
  return false;
}

PointInPolygonHelper::PointInPolygonHelper(bool even_odd, double tolerance)
    : m_tolerance(tolerance),
      m_tolerance_sqr(tolerance * tolerance),
      m_even_odd(even_odd),
      m_test_border(tolerance != 0.0) {
  m_point.set_NAN();
  m_monotone_parts.resize(monotone_part_limit);
  m_axis_hits.resize(10);
}

void PointInPolygonHelper::SetInputPoint(const Point_2D& point) {
  m_point = point;
  m_band_low = point.y - m_tolerance;
  m_band_high = point.y + m_tolerance;
}

bool PointInPolygonHelper::process_segment_(const Segment& segment) {
  const Envelope_1D y_range = segment.query_interval(Vertex_description::position, 1);
  if (y_range.vmin > m_band_high || y_range.vmax < m_band_low) return false;
  if (m_test_border && test_border_(segment)) {
    m_on_boundary = true;
    return true;
  }
  if (m_point.y < y_range.vmin || m_point.y > y_range.vmax) return false;

  const int parts = segment.get_y_monotonic_parts_impl_(m_monotone_parts.data(), monotone_part_limit);
  if (parts == 0) {
    do_one_(segment);
    return m_on_boundary;
  }
  for (int i = 0; i < parts; ++i) {
    const Segment& part = *m_monotone_parts[i].get();
    const double y0 = part.get_start_xy().y, y1 = part.get_end_xy().y;
    if (m_point.y < std::min(y0, y1) || m_point.y > std::max(y0, y1)) continue;
    do_one_(part);
    if (m_on_boundary) return true;
  }
  return false;
}

bool PointInPolygonHelper::test_border_(const Segment& segment) const {
  const double t = segment.get_closest_coordinate(m_point, false);
  const Point_2D closest = segment.get_coord_2D(t);
  const double dx = closest.x - m_point.x, dy = closest.y - m_point.y;
  return dx * dx + dy * dy <= m_tolerance_sqr;
}

void PointInPolygonHelper::do_one_(const Segment& segment) {
  const double xs = segment.get_start_xy().x, ys = segment.get_start_xy().y;
  const double xe = segment.get_end_xy().x, ye = segment.get_end_xy().y;
  const double x = m_point.x, y = m_point.y;

  // With zero tolerance, hitting a vertex exactly is the only boundary test.
  if (!m_test_border && ((m_even_odd && x == xs && y == ys) || (x == xe && y == ye))) {
    m_on_boundary = true;
    return;
  }
  if (ys == y && ye == ys) {
    if (m_even_odd && !m_test_border && std::min(xs, xe) < x && x < std::max(xs, xe)) m_on_boundary = true;
    return;
  }

  // The ray runs towards decreasing x; a crossing exactly at x counts.
  // Mirrored, the crossings beyond x count instead.
  bool at_or_left;
  if (x > std::max(xs, xe)) {
    at_or_left = true;
  } else if (x < std::min(xs, xe)) {
    if (!m_ray_right) return;
    at_or_left = false;
  } else {
    if (segment.intersection_with_axis_2D_impl_(true, y, m_axis_hits.data(), nullptr) == 0) return;
    at_or_left = m_axis_hits[0] <= x;
  }
  if (at_or_left == m_ray_right) return;

  // Half-open at the point's height: the lower end does not count.
  if (y == ys) {
    if (ye > y) return;
  } else if (y == ye) {
    if (ys > y) return;
  }

  if (m_even_odd)
    m_crossings ^= 1;
  else
    m_crossings += (ys > ye) != m_ray_right ? 1 : -1;
}

int PointInPolygonHelper::result_() const {
  if (m_on_boundary) return -1;
  return m_crossings != 0 ? 1 : 0;
}

int PointInPolygonHelper::is_point_in_polygon_internal_(const Polygon& polygon, const Point_2D& point,
                                                        double tolerance) {
  PointInPolygonHelper helper(true, tolerance);
  helper.SetInputPoint(point);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments =
      point_in_polygon_helper_storage(polygon).query_segment_iterator();
  while (segments->next_path())
    if (helper.feed_path_(*segments)) return -1;
  return helper.result_();
}

int PointInPolygonHelper::is_point_in_polygon_indexed_(const Multi_path_impl& geometry, const Quad_tree_impl& quad_tree,
                                                       const Point_2D& point, double tolerance) {
  PointInPolygonHelper helper(true, tolerance);
  // A segment can count a crossing or hold the point on its boundary only
  // when its envelope meets the ray of the count within the tolerance, so
  // the segments the quad tree finds for that ray give the answer of all
  // segments: the parity does not depend on their order, and any segment on
  // the boundary gives -1. The search is a little wider than the tolerance,
  // so that rounding never drops such a segment; the segments fed test
  // themselves exactly.
  //
  // The quad tree's cost grows with the length of the ray, most of all where
  // it runs along the boundary, so the ray goes to the nearest side of the
  // extent: left, or right (mirrored, see m_ray_right), which give the same
  // answer to the bit. Up or down (the count on the geometry with x and y
  // swapped, a reflection, which keeps the parity) may round differently for
  // a point within a few units of rounding of a segment, so those are taken
  // only with a tolerance, where such a point is on the boundary by every ray.
  Envelope_2D extent;
  geometry.query_loose_envelope(extent);
  const double margin =
      2 * std::fabs(tolerance) + 1e-12 * (1 + std::fabs(point.x) + std::fabs(point.y) +
                                          std::max(extent.xmax - extent.xmin, extent.ymax - extent.ymin));
  const double to_left = point.x - extent.xmin, to_right = extent.xmax - point.x;
  const double to_bottom = point.y - extent.ymin, to_top = extent.ymax - point.y;
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = geometry.query_segment_iterator();
  const bool swapped =
      helper.m_test_border && segments->has_only_lines_() && std::min(to_bottom, to_top) < std::min(to_left, to_right);
  Envelope_2D ray;
  if (swapped) {
    helper.m_ray_right = to_top < to_bottom;
    helper.SetInputPoint(Point_2D(point.y, point.x));
    ray = helper.m_ray_right ? Envelope_2D(point.x, point.y, point.x, std::max(extent.ymax, point.y))
                             : Envelope_2D(point.x, std::min(extent.ymin, point.y), point.x, point.y);
  } else {
    helper.m_ray_right = to_right < to_left;
    helper.SetInputPoint(point);
    ray = helper.m_ray_right ? Envelope_2D(point.x, point.y, std::max(extent.xmax, point.x), point.y)
                             : Envelope_2D(std::min(extent.xmin, point.x), point.y, point.x, point.y);
  }
  Quad_tree_impl::Quad_tree_iterator_impl found(&quad_tree);
  found.reset_iterator(ray, margin);
  Line mirrored;
  for (int element = found.next(); element != -1; element = found.next()) {
    segments->reset_to_vertex(quad_tree.get_element(element), -1);
    const Segment& segment = *segments->next_segment();
    if (swapped) {
      const Point_2D s = segment.get_start_xy(), e = segment.get_end_xy();
      mirrored.set_start_xy(Point_2D(s.y, s.x));
      mirrored.set_end_xy(Point_2D(e.y, e.x));
      if (helper.process_segment_(mirrored)) return -1;
    } else if (helper.process_segment_(segment)) {
      return -1;
    }
  }
  return helper.result_();
}

int PointInPolygonHelper::IsPointInPolygon(const Polygon& polygon, const Point_2D& point, double tolerance) {
  if (polygon.is_empty()) return 0;
  const Multi_path_impl& geometry = point_in_polygon_helper_storage(polygon);
  if (!is_near(geometry, point, tolerance)) return 0;
  // Held for the query, so a concurrent drop of the accelerators cannot free them under us.
  if (const std::shared_ptr<Geometry_accelerators> accelerators = geometry.get_accelerators_()) {
    if (const Rasterized_geometry_2D* raster = accelerators->get_rasterized_geometry()) {
      // A cell's answer holds for the point only where no boundary lies
      // within the tolerance of it.
      const int hit = raster->query_point_in_geometry(point.x, point.y, tolerance);
      if (hit == 1) return 1;
      if (hit == 0) return 0;
    }
    if (const Quad_tree_impl* quad_tree = accelerators->get_quad_tree())
      return is_point_in_polygon_indexed_(geometry, *quad_tree, point, tolerance);
  }
  return is_point_in_polygon_internal_(polygon, point, tolerance);
}

int PointInPolygonHelper::IsPointInPolygon(const Polygon& polygon, const Point& point, double tolerance) {
  if (point.is_empty()) return 0;
  return IsPointInPolygon(polygon, point.get_xy(), tolerance);
}

int PointInPolygonHelper::IsPointInRing(const Multi_path_impl& polygon, int ring_index, const Point_2D& point,
                                        double tolerance) {
  if (!is_near(polygon, point, tolerance)) return 0;
  PointInPolygonHelper helper(true, tolerance);
  helper.SetInputPoint(point);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = polygon.query_segment_iterator();
  segments->reset_to_path(ring_index);
  if (segments->next_path() && helper.feed_path_(*segments)) return -1;
  return helper.result_();
}

int PointInPolygonHelper::is_point_in_any_outer_ring(const Polygon& polygon, const Point_2D& point, double tolerance) {
  const Multi_path_impl& geometry = point_in_polygon_helper_storage(polygon);
  if (!is_near(geometry, point, tolerance)) return 0;
  PointInPolygonHelper helper(false, tolerance);
  helper.SetInputPoint(point);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = geometry.query_segment_iterator();
  while (segments->next_path()) {
    if (geometry.calculate_ring_area_2D(segments->get_path_index()) < 0) continue;  // a hole
    helper.m_crossings = 0;
    if (helper.feed_path_(*segments)) return -1;
    if (helper.m_crossings != 0) return 1;
  }
  return 0;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
