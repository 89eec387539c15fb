// Geometry_converter: geometry back to control points. The measures stored
// on vertex 0 (texture-1D t: a width or offset in map units; texture-2D a:
// a bearing in degrees or a second width) place the derived points; offset
// and third points go on a fixed side of the line at the stored distance.
#include "military/processing/geometry_converter.h"

#include <cmath>
#include <iomanip>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "geometry/model/multi_path.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/point.h"
#include "map_renderer/grids/projection_cache.h"
#include "military/dictionary/military_constants.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Geometry::Point_2D;
using Semantics = Geometry::Vertex_description::Semantics;

// Bearings are kept in degrees while std::sin and std::cos take radians, so a bearing of 180
// becomes about 3.14159.
constexpr double control_points_radians_ = 0.017453292519943295;  // pi / 180
// Under std::fixed this counts the digits after the decimal point, so 12.5 is written as 12.50000.
constexpr int control_points_decimals_ = 5;
// The circle's vertex opposite its first; the circular ring's.
constexpr int control_points_circle_opposite_ = 18;
constexpr int control_points_circular_opposite_ = 9;
// The vertex counts of the freehand templates.
constexpr int control_points_arrow_template_ = 26;
constexpr int control_points_line_template_ = 46;

// Gives the centre of a shape when a and b are opposite vertices, and the middle of an edge when
// they are neighbours.
Point_2D control_points_mid_(const Point_2D& a, const Point_2D& b) {
  return Point_2D((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// The unit normal to the left of d.
Point_2D control_points_left_(const Point_2D& d) {
  // Turns d a quarter turn counterclockwise and scales it to length 1: d = (3, 4) has length 5 and
  // gives (-0.8, 0.6). Requires d not to be the zero vector, since its length is the divisor.
  const double length = std::sqrt(d.x * d.x + d.y * d.y);
  return Point_2D(-d.y / length, d.x / length);
}

// A negative t lands on the other side of q, which is how one normal serves both points of a
// symmetric pair.
Point_2D control_points_plus_(const Point_2D& q, double t, const Point_2D& e) {
  return Point_2D(q.x + t * e.x, q.y + t * e.y);
}

// Bearings run clockwise from the positive y axis, hence sine for x and cosine for y: bearing 90
// and distance 10 move q by (10, 0).
Point_2D control_points_at_bearing_(const Point_2D& q, double bearing, double distance) {
  const double b = bearing * control_points_radians_;
  return Point_2D(q.x + distance * std::sin(b), q.y + distance * std::cos(b));
}

// The result points from b to a, so the argument order decides which side control_points_left_
// calls left.
Point_2D control_points_minus_(const Point_2D& a, const Point_2D& b) { return Point_2D(a.x - b.x, a.y - b.y); }

// The points as control-point text; "more" appends a ";" and nothing else
// (the arrow with offset without a path).
std::string control_points_text_(const std::vector<Point_2D>& points, bool trailing_separator = false) {
  std::ostringstream out;
  out << std::fixed << std::setprecision(control_points_decimals_);
  for (std::size_t i = 0; i < points.size(); ++i) {
    // The separator goes before each point but the first, so (1, 2) and (3, 4.5) give
    // "1.00000,2.00000;3.00000,4.50000" and no points give "".
    if (i > 0) out << ';';
    out << points[i].x << ',' << points[i].y;
  }
  if (trailing_separator) out << ';';
  return out.str();
}

}  // namespace

std::string Geometry_converter::control_points_from_geometry(
    const std::shared_ptr<Geometry::Geometry>& geometry,
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference, const std::string& kind) {
  if (!geometry || !control_points_are_derivable(kind)) return std::string();
  const auto cache = cache_.lock();
  // With the cache gone the geometry is read in the coordinates it already has.
  const auto g = cache ? cache->project_from(spatial_reference, geometry) : geometry;
  // Outside the reference's domain the projection is empty: no points there.
  if (!g || g->is_empty()) return std::string();
  // A single point has no vertex list to read below, so it is answered here, and any kind but the
  // point kind gets "".
  if (const auto* point = dynamic_cast<const Geometry::Point*>(g.get()))
    return kind == Military::gct_point ? control_points_text_({point->get_xy()}) : std::string();
  const auto* vertices = dynamic_cast<const Geometry::Multi_vertex_geometry*>(g.get());
  if (!vertices) return std::string();
  const int n = vertices->get_point_count();
  // Checks the index before the read, so a kind with fixed vertex numbers fails with an exception
  // on a short geometry: a circle of 10 vertices throws at vertex 18.
  const auto v = [&](int k) {
    if (k < 0 || k >= n) throw std::out_of_range("control point vertex out of range");
    return vertices->get_xy(k);
  };
  // A measure the geometry does not carry counts as 0, which puts the derived points on the line
  // itself.
  const auto measure = [&](Semantics semantics) {
    return n > 0 && vertices->has_attribute(semantics) ? vertices->get_attribute_as_dbl(semantics, 0, 0) : 0.0;
  };
  const double t = measure(Semantics::texture_1D), a = measure(Semantics::texture_2D);
  std::vector<Point_2D> out;

  if (kind == Military::gct_point) {
    out.push_back(v(0));
  } else if (kind == Military::gct_polyline || kind == Military::gct_polygon) {
    for (int k = 0; k < n; ++k) out.push_back(v(k));
    // The ring is closed in the text by repeating its first point, unless the last vertex already
    // equals it exactly: A, B, C gives A;B;C;A.
    if (kind == Military::gct_polygon && n > 2 && (v(n - 1).x != v(0).x || v(n - 1).y != v(0).y)) out.push_back(v(0));
  } else if (kind == Military::gct_arrow || kind == Military::gct_arrow_with_offset) {
    // The vertices run opposite to the control points, so the last vertex is written first.
    for (int k = n - 1; k >= 0; --k) out.push_back(v(k));
    if (kind == Military::gct_arrow_with_offset) {
      const auto* path = dynamic_cast<const Geometry::Multi_path*>(g.get());
      if (!path || path->get_path_count() == 0 || path->get_path_size(0) < 2)
        return control_points_text_(out, true);
      // The path end is one past its last vertex. The final segment gives the direction: from (0,
      // 0) to (10, 0) with t = 2 the offset point is (10, 2).
      const int last = path->get_path_end(0) - 1;
      const Point_2D s = v(last - 1), e = v(last);
      out.push_back(control_points_plus_(e, t, control_points_left_(control_points_minus_(e, s))));
    }
  } else if (kind == Military::gct_u_or_t_shape) {
    // Vertex 1 is the middle of the open side: pa = (0, 0), pb = (10, 0) and t = 3 give (10, 3),
    // (10, -3), then pa.
    const Point_2D pa = v(0), pb = v(1), e = control_points_left_(control_points_minus_(pb, pa));
    out = {control_points_plus_(pb, t, e), control_points_plus_(pb, -t, e), pa};
  } else if (kind == Military::gct_arrow_with_tail) {
    // The bearings a and a - 180 are opposite, so the two tail points lie t away from m on either
    // side of it.
    const Point_2D m = v(0), tip = v(1);
    out = {tip, control_points_at_bearing_(m, a, t), control_points_at_bearing_(m, a - 180, t)};
  } else if (kind == Military::gct_triple_arrow) {
    // The direction runs from the tip back to m, so left is as seen from the tip: m = (0, 0), tip
    // = (10, 0) and t = 2 give (0, -2) first, then (0, 2).
    const Point_2D m = v(0), tip = v(1), e = control_points_left_(control_points_minus_(m, tip));
    out = {control_points_plus_(m, t, e), control_points_plus_(m, -t, e), tip};
  } else if (kind == Military::gct_parallel_lines || kind == Military::gct_parallel_lines_midline ||
             kind == Military::gct_t || kind == Military::gct_hook) {
    const Point_2D pa = v(0), pb = v(1);
    // For pa = (0, 0) and pb = (10, 0), forward is (0, 1) and backward is (0, -1). The kinds
    // differ in which side they use and in whether the third point hangs on pa or pb; the hook
    // also swaps its first two points.
    const Point_2D forward = control_points_left_(control_points_minus_(pb, pa));
    const Point_2D backward = control_points_left_(control_points_minus_(pa, pb));
    if (kind == Military::gct_parallel_lines)
      out = {pa, pb, control_points_plus_(pb, t, forward)};
    else if (kind == Military::gct_parallel_lines_midline)
      out = {pa, pb, control_points_plus_(pb, t, backward)};
    else if (kind == Military::gct_t)
      out = {pa, pb, control_points_plus_(pa, t, forward)};
    else
      out = {pb, pa, control_points_plus_(pa, t, backward)};
  } else if (kind == Military::gct_parallel_lines_with_ticks) {
    // Here t is half the spacing: each line lies t from the stored centre line, and both ends of
    // one line come before the other's.
    const Point_2D pa = v(0), pb = v(1), e = control_points_left_(control_points_minus_(pb, pa));
    out = {control_points_plus_(pa, t, e), control_points_plus_(pb, t, e), control_points_plus_(pa, -t, e),
           control_points_plus_(pb, -t, e)};
  } else if (kind == Military::gct_horns) {
    // Here t and a are full widths at the two ends, so they are halved: t = 6 and a = 10 give
    // offsets of 3 at pa and 5 at pb.
    const Point_2D pa = v(0), pb = v(1), e = control_points_left_(control_points_minus_(pb, pa));
    out = {control_points_plus_(pa, t / 2, e), control_points_plus_(pa, -t / 2, e), control_points_plus_(pb, a / 2, e),
           control_points_plus_(pb, -a / 2, e)};
  } else if (kind == Military::gct_circle) {
    out = {control_points_mid_(v(0), v(control_points_circle_opposite_)), v(0)};
  } else if (kind == Military::gct_open_triangle) {
    out = {v(1), v(0), v(2)};
  } else if (kind == Military::gct_two_line) {
    if (n <= 3) return std::string();
    out = {v(0), v(1), v(3)};
  } else if (kind == Military::gct_two_line_3_or_4_pt) {
    // A positive t marks the four-point form, where vertex 0 is the middle of a pair lying t to
    // either side along bearing a.
    if (t > 0)
      out = {v(1), control_points_at_bearing_(v(0), a - 180, t), control_points_at_bearing_(v(0), a, t), v(3)};
    else
      out = {v(0), v(1), v(3)};
  } else if (kind == Military::gct_circular) {
    out = {control_points_mid_(v(0), v(control_points_circular_opposite_))};
  } else if (kind == Military::gct_rectangular) {
    // The ends of the centre line: corners (0, 0), (10, 0), (10, 4), (0, 4) give (0, 2) and (10,
    // 2).
    out = {control_points_mid_(v(0), v(3)), control_points_mid_(v(1), v(2))};
  } else if (kind == Military::gct_freehand_arrow || kind == Military::gct_freehand_reverse_arrow) {
    // Only a geometry of the template's layout gives its control points.
    if (n < control_points_arrow_template_) return std::string();
    out = kind == Military::gct_freehand_arrow ? std::vector<Point_2D>{v(0), v(n - 1), v(12)}
                                               : std::vector<Point_2D>{v(n - 1), v(0), v(12)};
  } else if (kind == Military::gct_freehand_line) {
    if (n < control_points_line_template_) return std::string();
    out = {v(0), v(n - 1), v(22)};
  } else if (kind == Military::gct_freehand_u) {
    // The four points are the two at each end of the vertex list, read from the last one back.
    out = {v(n - 1), v(n - 2), v(1), v(0)};
  } else if (kind == Military::gct_rectangular_1pt) {
    // The middle of the two edge middles is the centre: the corners of a 10 by 4 box at the origin
    // give (5, 2).
    out = {control_points_mid_(control_points_mid_(v(0), v(3)), control_points_mid_(v(1), v(2)))};
  }
  return control_points_text_(out);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
