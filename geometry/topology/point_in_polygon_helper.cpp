#include "geometry/topology/point_in_polygon_helper.h"

#include <algorithm>
#include <memory>

#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope_1d.h"
#include "geometry/model/envelope_2d.h"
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

const Multi_path_impl& storage(const Polygon& polygon) {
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

// Feeds the segments of the iterator's current path; true on the boundary.
bool feed_path(PointInPolygonHelper& helper, Multi_path_impl::Segment_iterator_impl& segments) {
  while (segments.has_next_segment())
    if (helper._ProcessSegment(*segments.next_segment())) return true;
  return false;
}

}  // namespace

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

bool PointInPolygonHelper::_ProcessSegment(const Segment& segment) {
  const Envelope_1D y_range = segment.query_interval(Vertex_description::position, 1);
  if (y_range.vmin > m_band_high || y_range.vmax < m_band_low) return false;
  if (m_test_border && _TestBorder(segment)) {
    m_on_boundary = true;
    return true;
  }
  if (m_point.y < y_range.vmin || m_point.y > y_range.vmax) return false;

  const int parts = segment.get_y_monotonic_parts_impl_(m_monotone_parts.data(), monotone_part_limit);
  if (parts == 0) {
    _DoOne(segment);
    return m_on_boundary;
  }
  for (int i = 0; i < parts; ++i) {
    const Segment& part = *m_monotone_parts[i].get();
    const double y0 = part.get_start_xy().y, y1 = part.get_end_xy().y;
    if (m_point.y < std::min(y0, y1) || m_point.y > std::max(y0, y1)) continue;
    _DoOne(part);
    if (m_on_boundary) return true;
  }
  return false;
}

bool PointInPolygonHelper::_TestBorder(const Segment& segment) const {
  const double t = segment.get_closest_coordinate(m_point, false);
  const Point_2D closest = segment.get_coord_2D(t);
  const double dx = closest.x - m_point.x, dy = closest.y - m_point.y;
  return dx * dx + dy * dy <= m_tolerance_sqr;
}

void PointInPolygonHelper::_DoOne(const Segment& segment) {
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
  if (x <= std::max(xs, xe)) {
    if (x < std::min(xs, xe)) return;
    if (segment.intersection_with_axis_2D_impl_(true, y, m_axis_hits.data(), nullptr) == 0) return;
    if (m_axis_hits[0] > x) return;
  }

  // Half-open at the point's height: the lower end does not count.
  if (y == ys) {
    if (ye > y) return;
  } else if (y == ye) {
    if (ys > y) return;
  }

  if (m_even_odd)
    m_crossings ^= 1;
  else
    m_crossings += ys > ye ? 1 : -1;
}

int PointInPolygonHelper::result_() const {
  if (m_on_boundary) return -1;
  return m_crossings != 0 ? 1 : 0;
}

int PointInPolygonHelper::_IsPointInPolygonInternal(const Polygon& polygon, const Point_2D& point, double tolerance) {
  PointInPolygonHelper helper(true, tolerance);
  helper.SetInputPoint(point);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = storage(polygon).query_segment_iterator();
  while (segments->next_path())
    if (feed_path(helper, *segments)) return -1;
  return helper.result_();
}

int PointInPolygonHelper::IsPointInPolygon(const Polygon& polygon, const Point_2D& point, double tolerance) {
  if (polygon.is_empty()) return 0;
  const Multi_path_impl& geometry = storage(polygon);
  if (!is_near(geometry, point, tolerance)) return 0;
  // Held for the query, so a concurrent drop of the accelerators cannot free them under us.
  if (const std::shared_ptr<Geometry_accelerators> accelerators = geometry.get_accelerators_()) {
    if (const Rasterized_geometry_2D* raster = accelerators->get_rasterized_geometry()) {
      const int hit = raster->query_point_in_geometry(point.x, point.y);
      if (hit == 1) return 1;
      if (hit == 0) return 0;
    }
  }
  return _IsPointInPolygonInternal(polygon, point, tolerance);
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
  if (segments->next_path() && feed_path(helper, *segments)) return -1;
  return helper.result_();
}

int PointInPolygonHelper::is_point_in_any_outer_ring(const Polygon& polygon, const Point_2D& point, double tolerance) {
  const Multi_path_impl& geometry = storage(polygon);
  if (!is_near(geometry, point, tolerance)) return 0;
  PointInPolygonHelper helper(false, tolerance);
  helper.SetInputPoint(point);
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = geometry.query_segment_iterator();
  while (segments->next_path()) {
    if (geometry.calculate_ring_area_2D(segments->get_path_index()) < 0) continue;  // a hole
    helper.m_crossings = 0;
    if (feed_path(helper, *segments)) return -1;
    if (helper.m_crossings != 0) return 1;
  }
  return 0;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
