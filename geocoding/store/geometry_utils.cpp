// The geometry helpers of geometry_utils.h.
#include "geocoding/store/geometry_utils.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/numeric_constants.h"
#include "geocoding/values/geocode_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

using Common::pi;
using Geometry::Multi_path;
using Geometry::Point;
using Geometry::Vertex_description;

const char* const default_spatial_reference_text_ =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],AUTHORITY[\"EPSG\",4326]]";

double meters_per_unit_(Unit_type unit) {
  switch (unit) {
    case Unit_type::inches: return meters_per_inch;
    case Unit_type::points: return meters_per_inch / 72;
    case Unit_type::feet: return 12 * meters_per_inch;
    case Unit_type::yards: return 36 * meters_per_inch;
    case Unit_type::miles: return 63360 * meters_per_inch;
    case Unit_type::nautical_miles: return 72963.24 * meters_per_inch;
    case Unit_type::millimeters: return 0.001;
    case Unit_type::centimeters: return 0.01;
    // A decimeter taken as a meter would be ten times too long.
    case Unit_type::decimeters: return 0.1;
    case Unit_type::kilometers: return 1000;
    case Unit_type::decimal_degrees: return earth_half_circumference / 180;
    default: return 1;
  }
}

const Multi_path* multi_path_(const std::shared_ptr<Geometry::Geometry>& g) {
  if (!g || !Geometry::Geometry::is_multi_path(g->get_geometry_type())) return nullptr;
  return static_cast<const Multi_path*>(g.get());
}

double latitude_factor_(double y1, double y2) { return std::cos((y1 + y2) / 2 * pi / 180); }

// The factor of a line: its first and last points' mean latitude when geographic.
double line_factor_(const Multi_path& line, bool geographic) {
  const int n = line.get_point_count();
  if (!geographic || n == 0) return 1;
  return latitude_factor_(line.get_xy(n - 1).y, line.get_xy(0).y);
}

double segment_length_(const Geometry::Point_2D& a, const Geometry::Point_2D& b, double factor) {
  const double dx = (b.x - a.x) * factor;
  const double dy = b.y - a.y;
  return std::sqrt(dx * dx + dy * dy);
}

// Calls visit(i, s, sum) for every segment from vertex i − 1 to vertex i of
// every path, in order, with its length s and the running length sum up to
// its end, until visit returns true.
template <class Visit>
void walk_segments_(const Multi_path& line, double factor, Visit&& visit) {
  double sum = 0;
  for (int path = 0; path < line.get_path_count(); ++path) {
    const int end = line.get_path_end(path);
    for (int i = line.get_path_start(path) + 1; i < end; ++i) {
      const double s = segment_length_(line.get_xy(i - 1), line.get_xy(i), factor);
      sum += s;
      if (visit(i, s, sum)) return;
    }
  }
}

// The point at distance d of the segment ending at vertex i (of length s,
// the walk at `sum` at its end), offset h to its left.
void place_(const Multi_path& line, int i, double s, double sum, double d, double h, double factor, bool has_z,
            Point& out) {
  const Geometry::Point_2D a = line.get_xy(i - 1);
  const Geometry::Point_2D b = line.get_xy(i);
  const double t = (sum - d) / s;
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  double x = b.x - t * dx;
  double y = b.y - t * dy;
  if (h != 0) {
    x -= dy * h / s / factor;
    y += dx * h / s * factor;
  }
  out.set_xy(x, y);
  if (has_z) {
    const double z1 = line.get_xyz(i).z;
    out.set_z(z1 - (z1 - line.get_xyz(i - 1).z) * t);
  }
}

struct Window {
  double low;
  double high;
};

Window window_(double end_offset, bool offset_is_ratio, double length) {
  if (end_offset <= 0) return {0, 1};
  if (offset_is_ratio) return {end_offset, 1 - end_offset};
  if (2 * end_offset < length) return {end_offset / length, (length - end_offset) / length};
  return {0.5, 0.5};
}

void first_vertex_(const Multi_path& line, bool has_z, Point& out) {
  const Geometry::Point_2D p = line.get_xy(0);
  out.set_xy(p.x, p.y);
  if (has_z) out.set_z(line.get_xyz(0).z);
}

}  // namespace

void to_std_units(double value, Unit_type unit, double& meters, double& radians) {
  meters = value * meters_per_unit_(unit);
  radians = meters * 180 / earth_half_circumference * pi / 180;
}

double get_distance_in_units(const std::shared_ptr<Geometry::Spatial_reference>& reference, Unit_type unit,
                             double value) {
  if (unit == Unit_type::none) return value;
  double meters = 0;
  double radians = 0;
  to_std_units(value, unit, meters, radians);
  const int type = reference ? reference->get_coordinate_system_type() : 0;
  if (type == 0) return radians / (pi / 180);
  const double factor = reference->get_unit()->get_unit_factor();
  return type == Geometry::Spatial_reference::geographic ? radians / factor : meters / factor;
}

double dot(const Point& a, const Point& b) {
  const Geometry::Point_2D p = a.get_xy();
  const Geometry::Point_2D q = b.get_xy();
  return p.x * q.x + p.y * q.y;
}

double norm(const Point& p) { return std::sqrt(dot(p, p)); }

double dist(const Point& a, const Point& b) {
  const Geometry::Point_2D p = a.get_xy();
  const Geometry::Point_2D q = b.get_xy();
  return std::hypot(p.x - q.x, p.y - q.y);
}

double approx_geo_dist(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const double& factor) {
  const double dx = (a.x - b.x) * factor;
  const double dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

double approx_geo_dist(const Geometry::Point_2D& a, const Geometry::Point_2D& b) {
  return approx_geo_dist(a, b, latitude_factor_(a.y, b.y));
}

double arc_get_length(const std::shared_ptr<Geometry::Geometry>& line, double factor) {
  const Multi_path* mp = multi_path_(line);
  if (!mp || mp->get_point_count() < 2) return 0;
  double length = 0;
  walk_segments_(*mp, factor, [&](int, double, double sum) {
    length = sum;
    return false;
  });
  return length;
}

std::shared_ptr<Point> arc_calc_along(const std::shared_ptr<Geometry::Geometry>& line, double side_offset,
                                      bool offset_is_ratio, double end_offset, double ratio, bool geographic) {
  if (line && line->get_geometry_type() == Geometry::Geometry::point) return std::static_pointer_cast<Point>(line);
  auto out = std::make_shared<Point>();
  const Multi_path* mp = multi_path_(line);
  if (!mp || mp->get_point_count() == 0) return out;
  const bool has_z = mp->has_attribute(Vertex_description::z);
  const double factor = line_factor_(*mp, geographic);
  const double length = arc_get_length(line, factor);
  if (end_offset > 0) {
    const Window w = window_(end_offset, offset_is_ratio, length);
    ratio = w.low + ratio * (w.high - w.low);
  }
  const double target = std::min(ratio * length, length);
  if (length == 0) {
    first_vertex_(*mp, has_z, *out);
    return out;
  }
  walk_segments_(*mp, factor, [&](int i, double s, double sum) {
    if (s == 0 || sum < target) return false;
    place_(*mp, i, s, sum, target, side_offset, factor, has_z, *out);
    return true;
  });
  return out;
}

void range_arc_find_closest(int from_number, int to_number, const Point& target,
                            const std::shared_ptr<Geometry::Geometry>& line, double side_offset,
                            bool offset_is_ratio, double end_offset, bool geographic, double& ratio, Point& point,
                            double& distance, int& number) {
  point.set_xy(0, 0);
  point.set_z(0);
  distance = std::numeric_limits<double>::max();
  const long long span = std::llabs(static_cast<long long>(to_number) - from_number);
  const bool same_parity = (span % 2) == 0;
  long long step = same_parity ? 2 : 1;
  const long long count = same_parity ? span / 2 : span;
  if (to_number < from_number) step = -step;
  const long long low = std::min(from_number, to_number);
  const long long high = std::max(from_number, to_number);

  const Multi_path* mp = multi_path_(line);
  if (!mp) throw Geocode_exception(Geocode_error::cannot_compute);
  if (mp->get_point_count() == 0) return;
  const bool has_z = mp->has_attribute(Vertex_description::z);
  const double factor = line_factor_(*mp, geographic);
  const Geometry::Point_2D to = target.get_xy();
  auto measure = [&](const Point& p) {
    return geographic ? approx_geo_dist(p.get_xy(), to) : dist(p, target);
  };
  const double length = arc_get_length(line, factor);
  if (length == 0) {
    first_vertex_(*mp, has_z, point);
    distance = measure(point);
    number = from_number;
    return;
  }
  const Window w = window_(end_offset, offset_is_ratio, length);
  long long n = from_number;
  double r = w.low;
  double d = length * r;
  Point placed;
  walk_segments_(*mp, factor, [&](int i, double s, double sum) {
    if (s == 0) return false;
    while (sum >= d && n >= low && n <= high) {
      place_(*mp, i, s, sum, d, side_offset, factor, has_z, placed);
      const double e = measure(placed);
      if (e < distance) {
        distance = e;
        point.set_xy(placed.get_xy());
        if (has_z) point.set_z(placed.get_z());
        ratio = r;
        number = static_cast<int>(n);
      }
      n += step;
      // A single number (count 0) is placed once: n has left the range.
      if (count != 0) r += (w.high - w.low) / static_cast<double>(count);
      d = std::min(length * r, length);
    }
    return n < low || n > high;
  });
}

void create_default_spatial_reference(std::shared_ptr<Geometry::Spatial_reference>& out) {
  out = Geometry::Spatial_reference::create(default_spatial_reference_text_);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
