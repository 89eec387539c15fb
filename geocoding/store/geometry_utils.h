// Geometry helpers the locators and the search plugins share: distances in a
// unit converted to a spatial reference's units, polyline lengths and walks
// with a latitude correction for geographic data, a point at a ratio along a
// street with a side offset, the house number of a range nearest a point,
// and the default geographic spatial reference. Pure functions; any thread.
// Distances on the earth use a sphere whose half circumference is 20015077 m.
#pragma once

#include <memory>

#include "geocoding/values/unit_type.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Point;
class Spatial_reference;
struct Point_2D;
}  // namespace Geometry

namespace Geocoding {

// Meters of half the earth's circumference on the geocoding sphere.
constexpr double earth_half_circumference = 20015077.0;
// Meters per inch (1 / 39.37 m).
constexpr double meters_per_inch = 0.025400050800101603;

// `meters` = `value` in `unit` converted to meters (units without a factor
// are taken as meters); `radians` = the angle that distance spans.
void to_std_units(double value, Unit_type unit, double& meters, double& radians);

// `value` in `unit` converted to the units of `reference`: degrees for a
// reference without a coordinate system (or none at all), the angular unit of
// a geographic one, the linear unit otherwise. Unit_type::none returns
// `value` unchanged.
double get_distance_in_units(const std::shared_ptr<Geometry::Spatial_reference>& reference, Unit_type unit,
                             double value);

double dot(const Geometry::Point& a, const Geometry::Point& b);
double norm(const Geometry::Point& p);
// The plane distance.
double dist(const Geometry::Point& a, const Geometry::Point& b);

// √(((a.x − b.x) × factor)² + (a.y − b.y)²); the two-point form takes the
// factor of the mean latitude of a and b in degrees.
double approx_geo_dist(const Geometry::Point_2D& a, const Geometry::Point_2D& b, const double& factor);
double approx_geo_dist(const Geometry::Point_2D& a, const Geometry::Point_2D& b);

// The summed segment lengths of every path, x differences scaled by
// `factor`; 0 for a geometry that is no polyline or polygon or has fewer than
// 2 points. No segment joins one path to the next.
double arc_get_length(const std::shared_ptr<Geometry::Geometry>& line, double factor);

// The point at `ratio` along `line`, inside the window `end_offset` keeps
// from both ends (a ratio when `offset_is_ratio`, else a distance), moved
// `side_offset` to the left of the direction of travel (right when negative);
// z interpolated when the line has z. With `geographic`, x differences are
// scaled by the cosine of the line's mean latitude. A point is returned
// itself; a line of zero length gives its first vertex; a line without
// points, or a geometry that is neither a point nor a polyline or polygon,
// gives an empty point.
std::shared_ptr<Geometry::Point> arc_calc_along(const std::shared_ptr<Geometry::Geometry>& line, double side_offset,
                                                bool offset_is_ratio, double end_offset, double ratio,
                                                bool geographic);

// The house number of the range `from_number` … `to_number` (every other
// number when both have one parity) nearest `target`, the numbers spread
// evenly over the window of `line` as arc_calc_along places them. Out: the
// ratio, the placed point, its distance to `target` and the number; on a tie
// the earlier number stays. A line of zero length gives its first vertex and
// `from_number` (the ratio is not set); a line without points leaves the point
// (0, 0, z 0) and the distance the largest double. Throws Geocode_exception
// code 10 for a geometry that is no polyline or polygon.
void range_arc_find_closest(int from_number, int to_number, const Geometry::Point& target,
                            const std::shared_ptr<Geometry::Geometry>& line, double side_offset,
                            bool offset_is_ratio, double end_offset, bool geographic, double& ratio,
                            Geometry::Point& point, double& distance, int& number);

// GCS WGS 1984 (well-known ID 4326).
void create_default_spatial_reference(std::shared_ptr<Geometry::Spatial_reference>& out);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
