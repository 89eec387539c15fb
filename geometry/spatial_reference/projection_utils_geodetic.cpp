// Projection_utils: vertices inserted where the curves that segments stand
// for cross a meridian or the equator.
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/storage/math_utils.h"
#include "geometry/topology/edit_shape.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// An offset in radians as degrees in (-180, 180].
double wrapped_degrees(double radians) {
  const double d = Angle_utils::convert_to_360_range(radians * Angle_utils::radian_to_degree_factor);
  return d > 180.0 ? d - 360.0 : d;
}

bool contains_zero(double y0, double y1) { return std::min(y0, y1) <= 0.0 && 0.0 <= std::max(y0, y1); }

// x moved by whole widths of range into it, then clamped.
double normalize_into(double x, const Envelope_1D& range) {
  const double w = range.vmax - range.vmin;
  const double v = x - std::floor((x - range.vmin) / w) * w;
  return std::min(std::max(v, range.vmin), range.vmax);
}

pe::PeProjcs* geodetic_projcs_of(const Spatial_reference_impl& sr) {
  if (sr.get_coordinate_system_type() != Spatial_reference::projected) return nullptr;
  return pe::PeProjcs::fromObjptr(sr.get_horizontal_value()->get_coordsys());
}

}  // namespace

bool Projection_utils::longitude_between_(double from, double to, double test) {
  const double e = wrapped_degrees(to - from), t = wrapped_degrees(test - from);
  return t == 0.0 || (e > 0.0 && t > 0.0 && t <= e) || (e < 0.0 && t < 0.0 && t >= e);
}

namespace {

// Bisection along the curve from `from` towards `to` for its crossing with
// the meridian `line` (at_meridian) or the equator, down to a bracket of about
// 6 micrometres on the Earth; the other coordinate of the crossing, NaN when
// the curve turns out not to reach the line.
double crossing_by_bisection(double a, double e2, const Point_2D& from, const Point_2D& to,
                             Geodetic_curve::Type type, bool at_meridian, double line) {
  auto reaches = [&](const Point_2D& start, double value) {
    return at_meridian ? Projection_utils::longitude_between_(start.x, value, line) : contains_zero(start.y, value);
  };
  pe::PeDouble s, az, back;
  pe::PeLineType::geodetic_distance(a, e2, from.x, from.y, to.x, to.y, &s, &az, &back, type);
  double low = 0.0, high = 1.0, result = at_meridian ? from.y : from.x;
  while ((high - low) * s.getValue() > a * 1e-12) {
    const double mid = 0.5 * (low + high);
    pe::PeDouble lon, lat;
    pe::PeLineType::geodetic_coordinate(a, e2, from.x, from.y, s.getValue() * mid, az.getValue(), &lon, &lat, type);
    const double along = at_meridian ? lon.getValue() : lat.getValue();
    result = at_meridian ? lat.getValue() : lon.getValue();
    if (along == line) return result;
    if (reaches(from, along)) {
      high = mid;
    } else {
      low = mid;
      if (!reaches(to, along)) return nan;
    }
  }
  return result;
}

}  // namespace

double Projection_utils::intersect_with_meridian_(double a, double e2, Point_2D p1, Point_2D p2, double meridian,
                                                  Geodetic_curve::Type type) {
  if (!longitude_between_(p1.x, p2.x, meridian)) return nan;
  return p1.x <= p2.x ? crossing_by_bisection(a, e2, p1, p2, type, true, meridian)
                      : crossing_by_bisection(a, e2, p2, p1, type, true, meridian);
}

double Projection_utils::intersect_with_equator_(double a, double e2, Point_2D p1, Point_2D p2,
                                                 Geodetic_curve::Type type) {
  if (!contains_zero(p1.y, p2.y)) return nan;
  return p1.y <= p2.y ? crossing_by_bisection(a, e2, p1, p2, type, false, 0.0)
                      : crossing_by_bisection(a, e2, p2, p1, type, false, 0.0);
}

double Projection_utils::InverseNormalizeX(double x, double a, double b, const Envelope_1D& range) {
  const double w = range.vmax - range.vmin;
  if (!(w > 0.0)) return x;
  const double middle = 0.5 * (a + b);
  return x + std::round((middle - x) / w) * w;
}

std::shared_ptr<Geometry> Projection_utils::insert_geodetic_points(const std::shared_ptr<Multi_path>& path,
                                                                   const std::shared_ptr<Spatial_reference_impl>& sr,
                                                                   Geodetic_curve::Type curve_type, bool at_meridian,
                                                                   double line_coordinate) {
  if (!sr->is_pannable()) throw std::runtime_error("invalid call");
  const Geodetic_utils::Spheroid s = Geodetic_utils::get_spheroid(sr);
  const double u = s.unit_factor;
  const Envelope_2D extent = sr->get_pannable_extent();
  const Envelope_1D x_range{extent.xmin, extent.xmax};
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), *path, false);
  pe::PeProjcs* projcs = geodetic_projcs_of(*sr);

  // The line in radians.
  double line = line_coordinate * u;
  if (projcs != nullptr) {
    double xy[2] = {at_meridian ? normalize_into(line_coordinate, x_range) : 0.5 * (extent.xmin + extent.xmax),
                    at_meridian ? 0.5 * (extent.ymin + extent.ymax) : line_coordinate};
    pe::PeCSTransformations::projToGeog(projcs, 1, xy);
    line = (at_meridian ? xy[0] : xy[1]) * u;
  }
  if (!at_meridian && line != 0.0) throw_geometry_exception(Geometry_exception::bad_argument);

  // Segment ends as geographic radians, x first brought into the extent.
  auto to_geographic = [&](Point_2D p, Point_2D q, Point_2D& gp, Point_2D& gq) {
    double xy[4] = {normalize_into(p.x, x_range), p.y, normalize_into(q.x, x_range), q.y};
    if (projcs != nullptr) pe::PeCSTransformations::projToGeogCenter(projcs, 2, xy, 0.0);
    gp = {xy[0] * u, xy[1] * u};
    gq = {xy[2] * u, xy[3] * u};
  };
  Edit_shape shape;
  const int geometry = shape.add_geometry(*path);
  // Splits the segment from v at t and places the new vertex; a ring keeps
  // its first vertex when its closing segment is split.
  auto split = [&](int p, int v, int next, double t, double x, double y) {
    if (shape.split_segment(v, &t, 1) != 1) return;
    const int inserted = shape.get_next_vertex(v);
    shape.set_xy(inserted, x, y);
    if (shape.get_first_vertex(p) == inserted) {
      shape.set_first_vertex_(p, next);
      shape.set_last_vertex_(p, inserted);
    }
  };
  const double long_segment = 0.3 * std::min(extent.xmax - extent.xmin, extent.ymax - extent.ymin);
  const double half_period = 0.5 * (extent.xmax - extent.xmin);

  for (int p = shape.get_first_path(geometry); p != -1; p = shape.get_next_path(p)) {
    const int segments = shape.get_path_size(p) - (shape.is_closed_path(p) ? 0 : 1);
    int v = shape.get_first_vertex(p);
    for (int i = 0; i < segments; ++i) {
      const int next = shape.get_next_vertex(v);
      const Point_2D a = shape.get_xy(v), b = shape.get_xy(next);
      Point_2D ga, gb;
      if (at_meridian) {
        const bool crosses = (a.x < line_coordinate - tolerance && b.x > line_coordinate + tolerance) ||
                             (b.x < line_coordinate - tolerance && a.x > line_coordinate + tolerance);
        // A long segment's curve may cross where its straight line does not
        // (the short way between ends drawn the long way), but within half a
        // period of it: a crossing farther off is of another period's copy
        // of the meridian, and a vertex on this one would lie a turn or more
        // away from the segment (and its pieces would be split again at
        // every later boundary).
        const bool near = std::min(a.x, b.x) - half_period <= line_coordinate &&
                          line_coordinate <= std::max(a.x, b.x) + half_period;
        if (crosses || (near && Point_2D::distance(a, b) > long_segment)) {
          to_geographic(a, b, ga, gb);
          const double lat = intersect_with_meridian_(s.a, s.e2, ga, gb, line, curve_type);
          if (!std::isnan(lat)) {
            // Split by geodesic distance, whatever the curve.
            pe::PeDouble total, part, az1, az2;
            pe::PeLineType::geodetic_distance(s.a, s.e2, ga.x, ga.y, gb.x, gb.y, &total, &az1, &az2,
                                              Geodetic_curve::geodesic);
            pe::PeLineType::geodetic_distance(s.a, s.e2, ga.x, ga.y, line, lat, &part, &az1, &az2,
                                              Geodetic_curve::geodesic);
            const double t = total.getValue() > 0.0
                                 ? std::min(std::max(part.getValue() / total.getValue(), 0.0), 1.0)
                                 : 0.5;
            double y = lat / u;
            if (projcs != nullptr) {
              double xy[2] = {line / u, lat / u};
              pe::PeCSTransformations::geogToProj(projcs, 1, xy);
              y = xy[1];
            }
            split(p, v, next, t, line_coordinate, y);
          }
        }
      } else if ((a.y < -tolerance && b.y > tolerance) || (b.y < -tolerance && a.y > tolerance)) {
        to_geographic(a, b, ga, gb);
        const double lon = intersect_with_equator_(s.a, s.e2, ga, gb, curve_type);
        if (!std::isnan(lon)) {
          double x = lon / u;
          if (projcs != nullptr) {
            double xy[2] = {x, 0.0};
            pe::PeCSTransformations::geogToProj(projcs, 1, xy);
            x = xy[0];
          }
          x = InverseNormalizeX(x, a.x, b.x, x_range);
          const double t = (line_coordinate - a.y) / (b.y - a.y);
          split(p, v, next, t, x, line_coordinate);
        }
      }
      v = next;
    }
  }
  return shape.get_geometry(geometry);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
