#include "geometry/operators/relational/relational_operations_matrix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/boundary.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/relational/relational_operations.h"
#include "tests/geometry/fixed_spatial_reference.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Matrix = Relational_operations_matrix;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

// The matrix, cell by cell, as the relate answers patterns of one cell.
std::string matrix_of(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr = nullptr) {
  std::string out;
  for (int cell = 0; cell < 9; ++cell) {
    char found = '?';
    for (const char value : {'F', '0', '1', '2'}) {
      std::string pattern(9, '*');
      pattern[cell] = value;
      if (Matrix::relate(a, b, sr, pattern, nullptr)) found = value;
    }
    out += found;
  }
  return out;
}

Multi_point points_of(std::initializer_list<Point_2D> list) {
  Multi_point m;
  for (const Point_2D& p : list) m.add(p);
  return m;
}

TEST(Relational_operations_matrix, malformed_patterns_are_refused) {
  const Point p(0, 0);
  for (const char* pattern : {"********", "**********", "", "T*F**fFF*", "T*F**FFF3", "T*F**FF-*"}) {
    try {
      Matrix::relate(p, p, nullptr, pattern, nullptr);
      ADD_FAILURE() << pattern;
    } catch (const Geometry_exception& e) {
      EXPECT_EQ(Geometry_exception::bad_argument, e.reason) << pattern;
    }
  }
  EXPECT_TRUE(Matrix::relate(p, Polygon(), nullptr, "*********", nullptr));
}

TEST(Relational_operations_matrix, predicate_patterns_by_dimensions) {
  using Ro = Relational_operations;
  struct Case {
    const char* pattern;
    int dim_a, dim_b, code;
  };
  const Case cases[] = {
      {"T*F**FFF*", 0, 2, Ro::equals},
      {"FF*FF****", 1, 1, Ro::disjoint},
      {"F***T****", 0, 1, Ro::touches},
      {"F***T****", 1, 0, 0},
      {"F***T****", 0, 0, 0},
      {"F***T****", 2, 2, Ro::touches},
      {"FT*******", 1, 1, Ro::touches},
      {"FT*******", 1, 2, 0},
      {"F**T*****", 2, 1, Ro::touches},
      {"F**T*****", 2, 2, 0},
      {"T*****T**", 2, 1, Ro::crosses},
      {"T*****T**", 1, 2, 0},
      {"0********", 1, 1, Ro::crosses},
      {"T*****FF*", 2, 0, Ro::contains},
      {"1*T***T**", 1, 1, Ro::overlaps},
      {"T*T***T**", 2, 2, Ro::overlaps},
      {"T*T***T**", 1, 1, 0},
      {"T*F**F***", 2, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.code, Matrix::get_predefined_relation_(c.pattern, c.dim_a, c.dim_b))
        << c.pattern << " " << c.dim_a << c.dim_b;
  EXPECT_EQ("012345678", Matrix::transpose_matrix_("036147258"));
}

TEST(Relational_operations_matrix, cells_of_point_pairs) {
  const auto sr = Testing::reference_with_xy_tolerance(0.5);
  EXPECT_EQ("0FFFFFFF2", matrix_of(Point(0, 0), Point(0.3, 0.4), sr));
  EXPECT_EQ("FF0FFF0F2", matrix_of(Point(0, 0), Point(0.3, 0.41), sr));
  EXPECT_EQ("0FFFFFFF2", matrix_of(points_of({{0, 0}, {0.2, 0}}), Point(0, 0), sr));
  EXPECT_EQ("0F0FFFFF2", matrix_of(points_of({{0, 0}, {3, 0}}), Point(0, 0), sr));
  EXPECT_EQ("FF0FFF0F2", matrix_of(points_of({{2, 0}, {3, 0}}), Point(0, 0), sr));
  EXPECT_EQ("0F0FFF0F2", matrix_of(points_of({{0, 0}, {3, 0}}), points_of({{0, 0}, {5, 0}})));
}

TEST(Relational_operations_matrix, cells_against_areas) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  EXPECT_EQ("FF20F1FF2", matrix_of(square, Point(0, 5)));
  EXPECT_EQ("0F2FF1FF2", matrix_of(square, Point(5, 5)));
  EXPECT_EQ("FF2FF10F2", matrix_of(square, Point(15, 5)));
  EXPECT_EQ("0F20F1FF2", matrix_of(square, points_of({{5, 5}, {0, 5}})));
  EXPECT_EQ("FF2F01212", matrix_of(square, polygon_of({rect(10, 10, 20, 20)})));  // a shared vertex
  EXPECT_EQ("FF2F11212", matrix_of(square, polygon_of({rect(10, 0, 20, 10)})));   // a shared edge
  EXPECT_EQ("1020F1102", matrix_of(square, polyline_of({{{5, 5}, {15, 5}}})));
}

TEST(Relational_operations_matrix, cells_of_line_pairs) {
  const Polyline a = polyline_of({{{0, 0}, {10, 0}}});
  EXPECT_EQ("0F1FF0102", matrix_of(a, polyline_of({{{5, -5}, {5, 5}}})));   // crossing
  EXPECT_EQ("1010F0102", matrix_of(a, polyline_of({{{5, 0}, {15, 0}}})));   // overlapping along a stretch
  EXPECT_EQ("FF1F00102", matrix_of(a, polyline_of({{{10, 0}, {10, 5}}})));  // end to end
  // A path whose ends meet has no boundary point there (count 2).
  const Polyline loop = polyline_of({{{0, 0}, {5, 0}, {5, 5}, {0, 0}}});
  EXPECT_EQ("0F1FFFFF2", matrix_of(loop, Point(0, 0)));
  EXPECT_EQ("FF10F0FF2", matrix_of(a, Point(0, 0)));
}

TEST(Relational_operations_matrix, closed_paths_have_no_boundary) {
  // The rings of a polygon's boundary are closed paths of a polyline.
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  const std::unique_ptr<Geometry> rings = Boundary::calculate(square, nullptr);
  ASSERT_EQ(Geometry::polyline, rings->get_geometry_type());
  ASSERT_TRUE(static_cast<const Polyline&>(*rings).is_closed_path(0));
  EXPECT_EQ("0F1FFFFF2", matrix_of(*rings, Point(0, 0)));
  EXPECT_EQ("FF21FFFF2", matrix_of(square, *rings));
}

TEST(Relational_operations_matrix, thin_envelopes_relate_as_segments_and_points) {
  const auto sr = Testing::reference_with_xy_tolerance(0.1);
  const Polyline across = polyline_of({{{5, -5}, {5, 5}}});
  EXPECT_EQ(matrix_of(polyline_of({{{0, 0}, {10, 0.05}}}), across, sr),
            matrix_of(Envelope(0, 0, 10, 0.05), across, sr));
  EXPECT_EQ("0FFFFF102", matrix_of(Envelope(5, 0, 5.05, 0.05), across, sr));
  EXPECT_EQ(Geometry::point,
            Matrix::convert_geometry_(std::make_shared<Envelope>(5, 0, 5.05, 0.05), 0.1)->get_geometry_type());
  EXPECT_EQ(Geometry::polygon, Matrix::convert_geometry_(std::make_shared<Envelope>(), 0.1)->get_geometry_type());
}

TEST(Relational_operations_matrix, predicate_patterns_go_to_the_predicates) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  const Polygon inner = polygon_of({rect(2, 2, 4, 4)});
  EXPECT_TRUE(Matrix::relate(square, square, nullptr, "T*F**FFF*", nullptr));
  EXPECT_TRUE(Matrix::relate(inner, square, nullptr, "T*F**F***", nullptr));  // within, by the matrix
  EXPECT_FALSE(Matrix::relate(square, inner, nullptr, "T*F**F***", nullptr));
  const Polyline line = polyline_of({{{0, 0}, {10, 0}}});
  EXPECT_TRUE(Matrix::relate(Point(0, 0), line, nullptr, "F***T****", nullptr));   // touches
  EXPECT_FALSE(Matrix::relate(line, Point(0, 0), nullptr, "F***T****", nullptr));  // a point has no boundary
  EXPECT_THROW(Matrix::relate(Polygon(), Point(), nullptr, "*F0FFF102", nullptr), Geometry_exception);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
