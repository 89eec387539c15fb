// Unit conversions, polyline lengths and walks, house-number placement and
// the default spatial reference.
#include "geocoding/store/geometry_utils.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

#include "geocoding/values/geocode_exception.h"
#include "geometry/core/point_2d.h"
#include "geometry/core/point_3d.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Geometry::Point;
using Geometry::Point_2D;

// One path through the points, or several when a point is NaN (a path break).
std::shared_ptr<Geometry::Geometry> line_(const std::vector<Point_2D>& points) {
  auto line = std::make_shared<Geometry::Polyline>();
  bool start = true;
  for (const Point_2D& p : points) {
    if (p.x != p.x) {
      start = true;
    } else if (start) {
      line->start_path(p);
      start = false;
    } else {
      line->line_to(p);
    }
  }
  return line;
}

Point_2D xy_(const std::shared_ptr<Point>& p) { return p->get_xy(); }

TEST(Geometry_utils, units_to_meters_and_radians) {
  struct Case {
    Unit_type unit;
    double meters;
  };
  const Case cases[] = {
      {Unit_type::none, 1.0},
      {Unit_type::inches, 0.025400050800101603},
      {Unit_type::feet, 0.30480060960121924},
      {Unit_type::miles, 1609.3472186944375},
      {Unit_type::kilometers, 1000.0},
      {Unit_type::decimal_degrees, 111194.87222222223},
      {Unit_type::decimeters, 0.1},
  };
  for (const Case& c : cases) {
    double meters = 0, radians = 0;
    to_std_units(1, c.unit, meters, radians);
    EXPECT_DOUBLE_EQ(meters, c.meters) << static_cast<int>(c.unit);
    EXPECT_DOUBLE_EQ(radians, c.meters / 20015077.0 * 3.14159265358979323846) << static_cast<int>(c.unit);
  }
}

TEST(Geometry_utils, distance_in_the_units_of_a_reference) {
  std::shared_ptr<Geometry::Spatial_reference> wgs84;
  create_default_spatial_reference(wgs84);
  ASSERT_NE(wgs84, nullptr);
  EXPECT_EQ(wgs84->get_ID(), 4326);
  EXPECT_EQ(wgs84->get_coordinate_system_type(), Geometry::Spatial_reference::geographic);
  EXPECT_NEAR(get_distance_in_units(wgs84, Unit_type::meters, 100), 100 / 111194.87222222223, 1e-15);
  EXPECT_EQ(get_distance_in_units(wgs84, Unit_type::none, 100), 100);
  // No reference: degrees on the sphere.
  EXPECT_NEAR(get_distance_in_units(nullptr, Unit_type::kilometers, 1), 1000 / 111194.87222222223, 1e-15);
  const auto feet = Geometry::Spatial_reference::create(2263);  // a projected system in US feet
  ASSERT_NE(feet, nullptr);
  EXPECT_NEAR(get_distance_in_units(feet, Unit_type::meters, 0.3048006096012192), 1.0, 1e-12);
}

TEST(Geometry_utils, lengths_and_plane_distances) {
  EXPECT_EQ(arc_get_length(line_({{0, 0}, {3, 4}, {3, 10}}), 1), 11);
  EXPECT_EQ(arc_get_length(line_({{0, 0}, {4, 3}}), 0.5), std::sqrt(4.0 + 9.0));
  // No segment joins two paths.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(arc_get_length(line_({{0, 0}, {1, 0}, {nan, nan}, {100, 0}, {101, 0}}), 1), 2);
  EXPECT_EQ(arc_get_length(line_({{0, 0}}), 1), 0);
  EXPECT_EQ(arc_get_length(std::make_shared<Point>(1, 2), 1), 0);
  EXPECT_EQ(dist(Point(0, 0), Point(3, 4)), 5);
  EXPECT_EQ(dot(Point(1, 2), Point(3, 4)), 11);
  EXPECT_EQ(norm(Point(3, 4)), 5);
  EXPECT_DOUBLE_EQ(approx_geo_dist(Point_2D(0, 60), Point_2D(2, 60)), 1.0);
  EXPECT_EQ(approx_geo_dist(Point_2D(0, 0), Point_2D(3, 4), 1.0), 5);
}

TEST(Geometry_utils, points_along_a_line) {
  struct Case {
    const char* what;
    double side_offset;
    bool offset_is_ratio;
    double end_offset;
    double ratio;
    Point_2D expected;
  };
  const Case cases[] = {
      {"middle, left side", 1, false, 0, 0.5, {5, 1}},
      {"right side", -2, false, 0, 0.25, {2.5, -2}},
      {"end offset as distance, start", 1, false, 2, 0, {2, 1}},
      {"end offset as distance, end", 1, false, 2, 1, {8, 1}},
      {"end offset as ratio", 0, true, 0.1, 0, {1, 0}},
      {"end offset beyond half", 0, false, 6, 0, {5, 0}},
  };
  const auto line = line_({{0, 0}, {10, 0}});
  for (const Case& c : cases) {
    const Point_2D p = xy_(arc_calc_along(line, c.side_offset, c.offset_is_ratio, c.end_offset, c.ratio, false));
    EXPECT_DOUBLE_EQ(p.x, c.expected.x) << c.what;
    EXPECT_DOUBLE_EQ(p.y, c.expected.y) << c.what;
  }
  // Across a zero-length segment and a bend.
  const Point_2D bend = xy_(arc_calc_along(line_({{0, 0}, {0, 0}, {4, 0}, {4, 4}}), 0, false, 0, 0.75, false));
  EXPECT_DOUBLE_EQ(bend.x, 4);
  EXPECT_DOUBLE_EQ(bend.y, 2);
}

TEST(Geometry_utils, points_along_special_lines) {
  const auto point = std::make_shared<Point>(7, 8);
  EXPECT_EQ(arc_calc_along(point, 1, false, 0, 0.5, false), point);
  EXPECT_TRUE(arc_calc_along(std::make_shared<Geometry::Polyline>(), 0, false, 0, 0.5, false)->is_empty());
  EXPECT_TRUE(arc_calc_along(std::make_shared<Geometry::Multi_point>(), 0, false, 0, 0.5, false)->is_empty());
  const Point_2D first = xy_(arc_calc_along(line_({{3, 3}, {3, 3}}), 1, false, 0, 0.5, false));
  EXPECT_EQ(first.x, 3);
  EXPECT_EQ(first.y, 3);

  auto with_z = std::make_shared<Geometry::Polyline>();
  with_z->start_path(Geometry::Point_3D{0, 0, 10});
  with_z->line_to(Geometry::Point_3D{10, 0, 20});
  const auto p = arc_calc_along(with_z, 0, false, 0, 0.3, false);
  EXPECT_DOUBLE_EQ(p->get_xy().x, 3);
  EXPECT_DOUBLE_EQ(p->get_z(), 13);

  // Geographic: x differences shrink with the cosine of the latitude, so the
  // side offset of 1 (in y units) moves x by 1 / cos 60° = 2 on a north-going line.
  const auto north = arc_calc_along(line_({{10, 59}, {10, 61}}), 1, false, 0, 0.5, true);
  EXPECT_NEAR(north->get_xy().x, 8, 1e-9);
  EXPECT_NEAR(north->get_xy().y, 60, 1e-9);
}

TEST(Geometry_utils, closest_house_number) {
  const auto line = line_({{0, 0}, {100, 0}});
  struct Case {
    int from;
    int to;
    Point_2D target;
    int number;
    double ratio;
  };
  const Case cases[] = {
      {101, 109, {0, 5}, 101, 0.0},     {101, 109, {26, 5}, 103, 0.25}, {101, 109, {49, 0}, 105, 0.5},
      {101, 109, {74, 0}, 107, 0.75},   {101, 109, {100, 5}, 109, 1.0}, {109, 101, {74, 0}, 103, 0.75},
      {1, 4, {34, 0}, 2, 1.0 / 3},      {7, 7, {90, 0}, 7, 0.0},
      // A tie between 103 and 105 keeps the earlier one.
      {101, 109, {37.5, 0}, 103, 0.25},
  };
  for (const Case& c : cases) {
    double ratio = -1, distance = 0;
    int number = 0;
    Point point;
    range_arc_find_closest(c.from, c.to, Point(c.target), line, 0, false, 0, false, ratio, point, distance, number);
    EXPECT_EQ(number, c.number) << c.from << "-" << c.to << " at " << c.target.x;
    EXPECT_DOUBLE_EQ(ratio, c.ratio) << c.from << "-" << c.to << " at " << c.target.x;
    EXPECT_DOUBLE_EQ(point.get_xy().x, 100 * c.ratio);
    EXPECT_DOUBLE_EQ(distance, dist(point, Point(c.target)));
  }
}

TEST(Geometry_utils, closest_house_number_on_special_lines) {
  double ratio = -1, distance = 0;
  int number = 0;
  Point point;
  range_arc_find_closest(1, 9, Point(0, 4), line_({{3, 0}, {3, 0}}), 0, false, 0, false, ratio, point, distance,
                         number);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(distance, 5);
  EXPECT_EQ(ratio, -1);

  number = 42;
  range_arc_find_closest(1, 9, Point(0, 4), std::make_shared<Geometry::Polyline>(), 0, false, 0, false, ratio, point,
                         distance, number);
  EXPECT_EQ(number, 42);
  EXPECT_EQ(distance, std::numeric_limits<double>::max());
  EXPECT_EQ(point.get_xy().x, 0);

  try {
    range_arc_find_closest(1, 9, Point(0, 4), std::make_shared<Point>(1, 1), 0, false, 0, false, ratio, point,
                           distance, number);
    ADD_FAILURE() << "a point is no line";
  } catch (const Geocode_exception& e) {
    EXPECT_EQ(e.code, Geocode_error::cannot_compute);
  }
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
