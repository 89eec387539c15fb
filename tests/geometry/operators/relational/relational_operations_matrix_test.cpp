#include "geometry/operators/relational/relational_operations_matrix.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "geometry/core/geometry_exception.h"
#include "geometry/formats/wkt/operator_import_from_wkt.h"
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

Multi_point relational_operations_matrix_points_of(std::initializer_list<Point_2D> list) {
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
  EXPECT_EQ("0FFFFFFF2", matrix_of(relational_operations_matrix_points_of({{0, 0}, {0.2, 0}}), Point(0, 0), sr));
  EXPECT_EQ("0F0FFFFF2", matrix_of(relational_operations_matrix_points_of({{0, 0}, {3, 0}}), Point(0, 0), sr));
  EXPECT_EQ("FF0FFF0F2", matrix_of(relational_operations_matrix_points_of({{2, 0}, {3, 0}}), Point(0, 0), sr));
  EXPECT_EQ("0F0FFF0F2", matrix_of(relational_operations_matrix_points_of({{0, 0}, {3, 0}}),
                                   relational_operations_matrix_points_of({{0, 0}, {5, 0}})));
}

TEST(Relational_operations_matrix, cells_against_areas) {
  const Polygon square = polygon_of({rect(0, 0, 10, 10)});
  EXPECT_EQ("FF20F1FF2", matrix_of(square, Point(0, 5)));
  EXPECT_EQ("0F2FF1FF2", matrix_of(square, Point(5, 5)));
  EXPECT_EQ("FF2FF10F2", matrix_of(square, Point(15, 5)));
  EXPECT_EQ("0F20F1FF2", matrix_of(square, relational_operations_matrix_points_of({{5, 5}, {0, 5}})));
  EXPECT_EQ("FF2F01212", matrix_of(square, polygon_of({rect(10, 10, 20, 20)})));  // a shared vertex
  EXPECT_EQ("FF2F11212", matrix_of(square, polygon_of({rect(10, 0, 20, 10)})));   // a shared edge
  EXPECT_EQ("1020F1102", matrix_of(square, polyline_of({{{5, 5}, {15, 5}}})));
}

// A clockwise rectangle with every side in four edges: enough vertices that
// the relate cuts it to the window of the other operand.
Testing::Path dense_rect(double x0, double y0, double x1, double y1) {
  const Testing::Path corners = rect(x0, y0, x1, y1);
  Testing::Path ring;
  for (size_t i = 0; i < corners.size(); ++i) {
    const auto& u = corners[i];
    const auto& v = corners[(i + 1) % corners.size()];
    for (int k = 0; k < 4; ++k)
      ring.push_back({u.first + (v.first - u.first) * k / 4, u.second + (v.second - u.second) * k / 4});
  }
  return ring;
}

TEST(Relational_operations_matrix, areas_reaching_beyond_the_other_keep_every_cell) {
  const Polygon big = polygon_of({dense_rect(0, 0, 100, 100)});
  const Polygon two_parts = polygon_of({dense_rect(0, 0, 10, 10), dense_rect(1000, 0, 1010, 10)});
  const Polygon holed = polygon_of({dense_rect(0, 0, 100, 100), Testing::reversed(dense_rect(30, 30, 70, 70))});
  const struct {
    const Polygon& a;
    Polygon b;
    const char* matrix;
  } cases[] = {
      {big, polygon_of({rect(40, 40, 60, 60)}), "212FF1FF2"},            // inside
      {big, polygon_of({dense_rect(40, 40, 60, 60)}), "212FF1FF2"},      // inside, both dense
      {two_parts, polygon_of({rect(2, 2, 8, 8)}), "212FF1FF2"},          // the far part is cut off
      {big, polygon_of({dense_rect(90, 40, 110, 60)}), "212101212"},     // across an edge
      {holed, polygon_of({rect(40, 40, 60, 60)}), "FF2FF1212"},          // in the hole
      {holed, polygon_of({dense_rect(20, 20, 80, 80)}), "2121F12F2"},    // over the hole
      {big, polygon_of({dense_rect(100, 0, 200, 100)}), "FF2F11212"},    // a shared edge
      {big, polygon_of({dense_rect(100.5, 40, 120, 60)}), "FF2FF1212"},  // apart
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.matrix, matrix_of(c.a, c.b)) << c.matrix;
    std::string transposed = c.matrix;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) transposed[size_t(3 * j + i)] = c.matrix[3 * i + j];
    EXPECT_EQ(transposed, matrix_of(c.b, c.a)) << c.matrix;
  }
}

// Two polygons on the grid with vertices moved by some 5e-13, at a
// working tolerance of 3.6e-13: while they are cracked, a vertex lies at the
// tolerance of an edge, within it measured from one end of the edge and
// beyond it from the other, and the sweep and the segment intersector took
// the edge in opposite directions (the intersector then failed on a meeting
// it could not find). Every cell answers. GEOS's matrix is 212101212, but
// within the tolerance the boundaries share the stretch from (1, 7) to
// (3, 7): a's vertex (3, 7) lies 1.1e-13 from b's edge, a's (1, 7) 3.2e-13
// from b's vertex there.
TEST(Relational_operations_matrix, vertices_at_the_tolerance_of_an_edge_relate_in_every_cell) {
  const auto read = [](const char* wkt) {
    return Operator_import_from_WKT::local()->execute(0, Geometry::Geometry_type(0), wkt, nullptr);
  };
  const auto a = read(
      "POLYGON ((3.9999999999997775 5.000000000000079, 5.0000000000002967 6.9999999999996971, 2.999999999999706 "
      "7.0000000000004903, 0.99999999999972988 7.0000000000002709, 0.99999999999970335 4.0000000000000728, "
      "0.99999999999995759 1.9999999999995552, 2.9999999999995834 3.0000000000001394, 5.9999999999997558 "
      "2.9999999999998508, 3.9999999999997775 5.000000000000079))");
  const auto b = read(
      "POLYGON ((5.9999999999999609 3.0000000000002571, 4.9999999999997371 7.0000000000003482, 1.0000000000000155 "
      "7.0000000000004201, 0.9999999999996062 2.9999999999999756, 1.9999999999999005 0.99999999999977585, "
      "4.9999999999996669 -1.0000000000001839, 6.0000000000003428 1.0000000000004807, 5.9999999999999609 "
      "3.0000000000002571))");
  EXPECT_EQ("212111212", matrix_of(*a, *b));
  EXPECT_EQ("212111212", matrix_of(*b, *a));
  for (const char* pattern : {"T********", "T*T***T**", "212111212", "FF*FF****"})
    EXPECT_EQ(pattern[0] != 'F', Matrix::relate(*a, *b, nullptr, pattern, nullptr)) << pattern;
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
