// The shared curve functions: points along a path and sub-curves between
// two distances, zero-length segments and the ends of the path included.
#include "cim_rasterizer/carto/curve_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
namespace Geo = Kaldo_pelltide::Geometry;

std::string paths_text(const Geo::Multi_path& g) {
  std::string text;
  for (int path = 0; path < g.get_path_count(); ++path) {
    text += "(";
    for (int i = g.get_path_start(path); i < g.get_path_end(path); ++i) {
      const Geo::Point_2D p = g.get_xy(i);
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "%s%g %g", i == g.get_path_start(path) ? "" : ", ", p.x, p.y);
      text += buffer;
    }
    text += ")";
  }
  return text;
}

// Segments of lengths 3 and 4, with a zero-length segment between them.
Geo::Polyline three_four() {
  Geo::Polyline g;
  g.start_path(0, 0);
  g.line_to(3, 0);
  g.line_to(3, 0);
  g.line_to(3, 4);
  return g;
}

// The lengths taken several at a time are those of get_length_2D bit for
// bit, whichever lane a square out of range (zero, tiny, huge, infinite, NaN)
// falls in and whatever the count left over; so are they with the limits
// beside them, each its length + the tolerance.
TEST(Curve_functions, get_lengths_2D_as_get_length_2D) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const std::vector<Geo::Point_2D> points = {
      {0, 0},     {1, 1},      {1, 1},      {4, 5},      {0, 0},    {1e-160, 0}, {1e200, 5},
      {-1e200, 0}, {inf, 0},   {3, nan},    {3, 3},      {2.5, -7.25}, {1e-310, 0}, {0, 0},
      {6, 8},     {6.5, 8.25}, {-3, 2},     {-3.5, 2.5}, {100, 0.125}};
  for (size_t first = 0; first < 4; ++first) {
    for (size_t count = 0; first + count < points.size(); ++count) {
      SCOPED_TRACE(std::to_string(first) + " " + std::to_string(count));
      std::vector<double> lengths(count + 1, -1.0), limited(count + 1, -1.0), limits(count + 1, -1.0);
      get_lengths_2D(points.data() + first, int(count), lengths.data());
      get_lengths_2D(points.data() + first, int(count), limited.data(), 1e-4, limits.data());
      for (size_t i = 0; i < count; ++i) {
        const double expected = get_length_2D(points[first + i], points[first + i + 1]);
        const double limit = expected + 1e-4;
        EXPECT_EQ(std::memcmp(&lengths[i], &expected, sizeof expected), 0) << i << ": " << lengths[i];
        EXPECT_EQ(std::memcmp(&limited[i], &expected, sizeof expected), 0) << i << ": " << limited[i];
        EXPECT_EQ(std::memcmp(&limits[i], &limit, sizeof limit), 0) << i << ": " << limits[i];
      }
      // Nothing written past the count.
      EXPECT_EQ(lengths[count], -1.0);
      EXPECT_EQ(limited[count], -1.0);
      EXPECT_EQ(limits[count], -1.0);
    }
  }
}

TEST(Curve_functions, add_lengths_2D_as_get_length_2D_added_in_turn) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  // Lengths of very different sizes, so that the order of the additions shows.
  const std::vector<Geo::Point_2D> points = {
      {0, 0},     {1e16, 0},  {1e16, 1},  {1e16, 2.5},  {1e16, 3},   {0.1, 0.2}, {1e-160, 0}, {1e200, 5},
      {-1e200, 0}, {3, 3},    {2.5, -7.25}, {1e-310, 0}, {0, 0},     {6, 8},     {6.5, 8.25}, {-3, 2},
      {-3.5, 2.5}, {100, 0.125}, {inf, 0}, {3, nan}};
  for (size_t first = 0; first < 4; ++first) {
    for (size_t count = 0; first + count < points.size(); ++count) {
      SCOPED_TRACE(std::to_string(first) + " " + std::to_string(count));
      double expected = 0.25;
      for (size_t i = 0; i < count; ++i) expected += get_length_2D(points[first + i], points[first + i + 1]);
      const double sum = add_lengths_2D(0.25, points.data() + first, int(count));
      EXPECT_EQ(std::memcmp(&sum, &expected, sizeof expected), 0) << sum << " " << expected;
    }
  }
}

TEST(Curve_functions, get_quotients_as_one_division_each) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const std::vector<double> values = {1, 0, 7.3, inf, 1e-310, nan, 2.5, 1e300, 0.1, 3, 5};
  for (const double divisor : {0.83, 3.0, 1e-310, inf}) {
    for (size_t count = 0; count <= values.size(); ++count) {
      SCOPED_TRACE(std::to_string(divisor) + " " + std::to_string(count));
      std::vector<double> quotients(count + 1, -1.0);
      get_quotients(values.data(), int(count), divisor, quotients.data());
      for (size_t i = 0; i < count; ++i) {
        const double expected = values[i] / divisor;
        EXPECT_EQ(std::memcmp(&quotients[i], &expected, sizeof expected), 0) << i << ": " << quotients[i];
      }
      EXPECT_EQ(quotients[count], -1.0);  // nothing written past the count
    }
  }
}

TEST(Curve_functions, get_point_along) {
  const Geo::Polyline g = three_four();
  struct Case {
    double distance;
    bool found;
    double x, y;
  };
  const Case cases[] = {{0, true, 0, 0}, {1.5, true, 1.5, 0}, {3, true, 3, 0}, {5, true, 3, 2},
                        {7, false, 9, 9}, {8, false, 9, 9},   {-1, true, -1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    Geo::Point_2D p(9, 9);
    EXPECT_EQ(get_point_along(g, 0, c.distance, p), c.found);
    EXPECT_DOUBLE_EQ(p.x, c.x);
    EXPECT_DOUBLE_EQ(p.y, c.y);
  }
}

TEST(Curve_functions, get_sub_curve) {
  // Two segments of length 10 and a second path, which is never reached.
  Geo::Polyline g;
  g.start_path(0, 0);
  g.line_to(10, 0);
  g.line_to(10, 10);
  g.start_path(50, 50);
  g.line_to(60, 50);
  struct Case {
    double from, to;
    const char* expected;
  };
  const Case cases[] = {
      {1, 8, "(1 0, 8 0)"},
      {5, 15, "(5 0, 10 0, 10 5)"},
      {0, 20, "(0 0, 10 0, 10 10)"},
      {12, 30, "(10 2, 10 10)"},
      {10, 12, "(10 0, 10 2)"},
      {25, 30, ""},
      {20, 30, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " " + std::to_string(c.to));
    std::shared_ptr<Geo::Polyline> sub = get_sub_curve(g, 0, c.from, c.to);
    ASSERT_TRUE(sub);
    EXPECT_EQ(paths_text(*sub), c.expected);
  }
  // append_sub_curve adds one path per call after what the target holds.
  Geo::Polyline out;
  EXPECT_TRUE(append_sub_curve(out, g, 0, 1, 2));
  EXPECT_TRUE(append_sub_curve(out, g, 1, 5, 20));
  EXPECT_EQ(paths_text(out), "(1 0, 2 0)(55 50, 60 50)");
}

TEST(Curve_functions, to_multi_path_and_get_angle) {
  auto envelope = std::make_shared<Geo::Envelope>(0, 0, 2, 1);
  std::shared_ptr<Geo::Multi_path> ring = to_multi_path(envelope);
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->get_geometry_type(), Geo::Geometry::polygon);
  EXPECT_EQ(paths_text(*ring), "(0 0, 0 1, 2 1, 2 0)");
  auto polyline = std::make_shared<Geo::Polyline>(three_four());
  EXPECT_EQ(to_multi_path(polyline), polyline);  // the same object, not a copy

  Geo::Line segment(Geo::Point_2D(1, 1), Geo::Point_2D(1, 3));
  EXPECT_DOUBLE_EQ(get_angle(segment, 0.7), Kaldo_pelltide::Common::half_pi);
  Geo::Line back(Geo::Point_2D(0, 0), Geo::Point_2D(-1, 0));
  EXPECT_DOUBLE_EQ(get_angle(back, 0), Kaldo_pelltide::Common::pi);
}

}  // namespace
