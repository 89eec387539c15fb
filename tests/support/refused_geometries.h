// Test support for the OGC writers (WKB, WKT): the geometries that one form
// or another refuses, and the check of what a refusal throws. Its user
// links pelltide_geometry.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>

#include "geometry/core/point_2d.h"
#include "geometry/model/geometry.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace Kaldo_pelltide {
namespace Test_support {

struct Refused_geometries {
  Refused_geometries() : segment(Geometry::Point_2D(0, 0), Geometry::Point_2D(1, 1)) {
    two.start_path(0, 0);
    two.line_to(0, 1);
    two.line_to(1, 1);
    two.start_path(5, 5);
    two.line_to(5, 6);
    two.line_to(6, 6);
    ccw.start_path(0, 0);
    ccw.line_to(1, 0);
    ccw.line_to(1, 1);
    lines.start_path(0, 0);
    lines.line_to(1, 1);
    lines.start_path(2, 2);
    lines.line_to(3, 3);
    points.add(1, 2);
    points.add(3, 4);
  }

  Geometry::Polygon two;         // two clockwise rings: two polygons
  Geometry::Polygon ccw;         // one counter-clockwise ring: a hole without its outer ring
  Geometry::Polyline lines;      // two paths
  Geometry::Multi_point points;  // two points
  Geometry::Line segment;        // no OGC type
};

// One refusal: what is written, with which export flags, and the message of
// what is thrown.
struct Refusal {
  const Geometry::Geometry* geometry;
  int flags;
  const char* message;    // null: std::invalid_argument with an empty message
  bool argument = false;  // the message is that of a std::invalid_argument
};

// A failure unless write() refuses as the writers do: with message null,
// std::invalid_argument with the empty message; with argument, one with
// that message; else a std::logic_error or std::runtime_error with it.
template <class Write>
void expect_refusal(Write&& write, const char* message, bool argument = false) {
  try {
    write();
    ADD_FAILURE() << "written, expected a refusal";
  } catch (const std::invalid_argument& e) {
    EXPECT_TRUE(message == nullptr || argument) << e.what();
    EXPECT_STREQ(message ? message : "", e.what());
  } catch (const std::logic_error& e) {
    ASSERT_NE(nullptr, message);
    EXPECT_FALSE(argument) << e.what();
    EXPECT_STREQ(message, e.what());
  } catch (const std::runtime_error& e) {
    ASSERT_NE(nullptr, message);
    EXPECT_FALSE(argument) << e.what();
    EXPECT_STREQ(message, e.what());
  }
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
