#include "geometry/topology/simplificator.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/operator_simplify_local_helper.h"
#include "tests/geometry/test_rings.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

struct Repaired {
  bool changed = false;
  Test_paths rings;  // in path order, each from its first vertex
  double area = 0.0;
};

// Cracks, clusters and repairs the polygon, then checks what the repair
// leaves: closed, consistently linked rings that match the path records
// and counts, and a polygon the planar simplicity test accepts.
Repaired repair(const Test_paths& input) {
  const Polygon polygon = make_multi_path<Polygon>(input);
  Edit_shape shape;
  const int g = shape.add_geometry(polygon);
  Crack_and_cluster::execute(shape, 1e-9, nullptr);
  Repaired out;
  out.changed = Simplificator::execute(shape, g, -1, false);

  int points = 0;
  int paths = 0;
  for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
    ++paths;
    const int size = shape.get_path_size(p);
    points += size;
    EXPECT_GE(size, 3);
    EXPECT_TRUE(shape.is_closed_path(p));
    const int first = shape.get_first_vertex(p);
    EXPECT_EQ(shape.get_last_vertex(p), shape.get_prev_vertex(first));
    Test_ring r;
    int v = first;
    for (int i = 0; i < size; ++i, v = shape.get_next_vertex(v)) {
      EXPECT_EQ(shape.get_path_from_vertex(v), p);
      EXPECT_EQ(shape.get_prev_vertex(shape.get_next_vertex(v)), v);
      r.push_back(shape.get_xy(v));
    }
    EXPECT_EQ(v, first) << "the ring closes after its size";
    EXPECT_NEAR(shape.get_ring_area(p), test_ring_area(r), 1e-9);
    out.area += shape.get_ring_area(p);
    out.rings.push_back(r);
  }
  EXPECT_EQ(paths, shape.get_path_count(g));
  EXPECT_EQ(points, shape.get_point_count(g));
  EXPECT_EQ(points, shape.get_total_point_count());

  const std::shared_ptr<Geometry> result = shape.get_geometry(g);
  Non_simple_result why;
  EXPECT_EQ(2, OperatorSimplifyLocalHelper::is_simple_planar(*result, nullptr, false, &why, nullptr))
      << "reason " << why.reason << " at " << why.index1 << ", " << why.index2;
  return out;
}

struct Simplificator_case {
  std::string name;
  Test_paths rings;
  double area;     // of the input under the odd-even rule
  int ring_count;  // -1: not checked
  bool changed;
};

TEST(Simplificator, repairs_to_the_odd_even_area) {
  const Test_ring shell{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}};
  const Test_ring hole_at_shell{{5, 0}, {7, 3}, {3, 3}};  // counter-clockwise, touches the shell at (5, 0)
  const std::vector<Simplificator_case> cases{
      {"spike out of a square", {{{0, 0}, {0, 10}, {5, 10}, {5, 15}, {5, 10}, {10, 10}, {10, 0}}}, 100, 1, true},
      {"clean square", {test_square(0, 0, 10, true)}, 100, 1, false},
      {"counter-clockwise square", {test_square(0, 0, 10, false)}, 100, 1, true},
      {"spike into a square, through the closing vertex",
       {{{5, 0}, {5, 5}, {5, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}},
       100,
       1,
       true},
      {"ring collapsing to a spike beside a square",
       {test_square(0, 0, 10, true), {{20, 0}, {30, 0}, {25, 0}}},
       100,
       1,
       true},
      {"ring that is only a spike", {{{20, 0}, {30, 0}, {25, 0}}}, 0, 0, true},
      {"clockwise squares sharing an edge", {test_square(0, 0, 10, true), test_square(10, 0, 10, true)}, 200, 1, true},
      {"counter-clockwise squares sharing an edge",
       {test_square(0, 0, 10, false), test_square(10, 0, 10, false)},
       200,
       1,
       true},
      {"squares sharing an edge run the same way",
       {test_square(0, 0, 10, true), test_square(10, 0, 10, false)},
       200,
       1,
       true},
      {"ring crossing itself at a vertex",
       {{{0, 5}, {5, 5}, {10, 5}, {10, 0}, {5, 0}, {5, 5}, {5, 10}, {0, 10}}},
       50,
       -1,
       true},
      {"overlapping squares, crossing where they are cracked",
       {test_square(0, 0, 10, true), test_square(5, 5, 10, true)},
       150,
       -1,
       true},
      {"square over its own copy",
       {test_square(0, 0, 10, true), test_square(0, 0, 10, true), test_square(20, 0, 1, true)},
       1,
       1,
       true},
      {"squares touching at a corner", {test_square(0, 0, 10, true), test_square(10, 10, 10, true)}, 200, 2, false},
      {"hole touching its shell at a vertex", {shell, hole_at_shell}, 94, 2, false},
      {"clean square with a hole", {test_square(0, 0, 10, true), test_square(2, 2, 6, false)}, 64, 2, false},
      // No two vertices at one point: the rings are only turned and ordered,
      // each told apart at its lowest height.
      {"square with a hole, both run the wrong way",
       {test_square(0, 0, 10, false), test_square(2, 2, 6, true)},
       64,
       2,
       true},
      {"island in a hole, listed inside out and run the wrong way",
       {test_square(5, 5, 10, false), test_square(2, 2, 16, true), test_square(0, 0, 20, false)},
       244,
       3,
       true},
      {"squares apart, the later one lower and counter-clockwise",
       {test_square(0, 10, 10, true), test_square(20, 0, 10, false)},
       200,
       2,
       true},
      {"squares apart, the later one lower, both clockwise",
       {test_square(0, 10, 10, true), test_square(20, 0, 10, true)},
       200,
       2,
       false},
  };
  for (const Simplificator_case& c : cases) {
    SCOPED_TRACE(c.name);
    const Repaired r = repair(c.rings);
    EXPECT_EQ(r.changed, c.changed);
    EXPECT_NEAR(r.area, c.area, 1e-9);
    if (c.ring_count >= 0) {
      EXPECT_EQ(int(r.rings.size()), c.ring_count);
    }
    if (!c.changed) {
      // Left as it was: the same rings from the same first vertices.
      ASSERT_EQ(r.rings.size(), c.rings.size());
      for (size_t i = 0; i < c.rings.size(); ++i) {
        ASSERT_EQ(r.rings[i].size(), c.rings[i].size()) << i;
        for (size_t k = 0; k < c.rings[i].size(); ++k) {
          EXPECT_EQ(r.rings[i][k].x, c.rings[i][k].x) << i << ", " << k;
          EXPECT_EQ(r.rings[i][k].y, c.rings[i][k].y) << i << ", " << k;
        }
      }
    }
  }
}

// Where no ring touches itself, splitting self-tangent rings finds nothing,
// so the repair must leave the same rings, vertex for vertex from the same
// first vertex and in the same order, whether it works on the vertices at
// shared points alone (no split asked) or on every vertex in sweep order.
TEST(Simplificator, shared_points_alone_repair_as_every_vertex) {
  const Test_ring shell{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {5, 0}};
  const Test_ring hole_at_shell{{5, 0}, {7, 3}, {3, 3}};
  const std::vector<std::pair<std::string, Test_paths>> cases{
      {"squares sharing an edge", {test_square(0, 0, 10, true), test_square(10, 0, 10, true)}},
      {"squares sharing an edge run the same way", {test_square(0, 0, 10, true), test_square(10, 0, 10, false)}},
      {"overlapping squares", {test_square(0, 0, 10, true), test_square(5, 5, 10, true)}},
      {"square over its own copy", {test_square(0, 0, 10, true), test_square(0, 0, 10, true)}},
      {"squares touching at a corner, run the wrong way",
       {test_square(0, 0, 10, false), test_square(10, 10, 10, false)}},
      {"hole touching its shell, listed first", {hole_at_shell, shell}},
      {"three squares around a corner, a fourth beside them",
       {test_square(0, 0, 10, true), test_square(10, 10, 10, false), test_square(0, 10, 10, true),
        test_square(30, 0, 5, false)}},
  };
  for (const auto& [name, rings] : cases) {
    SCOPED_TRACE(name);
    const Polygon polygon = make_multi_path<Polygon>(rings);
    Test_paths out[2];
    bool changed[2];
    std::vector<bool> exterior[2];
    for (int split = 0; split < 2; ++split) {
      Edit_shape shape;
      const int g = shape.add_geometry(polygon);
      Crack_and_cluster::execute(shape, 1e-9, nullptr);
      changed[split] = Simplificator::execute(shape, g, -1, split == 1);
      for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
        Test_ring r;
        for (int i = 0, v = shape.get_first_vertex(p); i < shape.get_path_size(p); ++i, v = shape.get_next_vertex(v))
          r.push_back(shape.get_xy(v));
        out[split].push_back(r);
        exterior[split].push_back(shape.is_exterior_path(p));
      }
    }
    EXPECT_EQ(changed[0], changed[1]);
    EXPECT_EQ(exterior[0], exterior[1]);
    ASSERT_EQ(out[0].size(), out[1].size());
    for (size_t i = 0; i < out[0].size(); ++i) {
      ASSERT_EQ(out[0][i].size(), out[1][i].size()) << i;
      for (size_t k = 0; k < out[0][i].size(); ++k) {
        EXPECT_EQ(out[0][i][k].x, out[1][i][k].x) << i << ", " << k;
        EXPECT_EQ(out[0][i][k].y, out[1][i][k].y) << i << ", " << k;
      }
    }
  }
}

// A NaN vertex has no angle around a point, so a crossing at a point shared
// with its neighbours could be reconnected back and forth for ever (found by
// fuzzing the shape import: the far vertex makes the tolerance large enough
// that both rings meet at (0, 0) and (0, 10)). The repair must end: the NaN
// vertex is now refused as the caller's input before the rings are cracked.
TEST(Simplificator, crossings_beside_a_NaN_vertex_end) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Test_paths rings{{{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}},
                         {{0, 0}, {0, 0}, {0, 10}, {10, 10}, {-1e20, 0}}};
  const auto polygon = std::make_shared<Polygon>(make_multi_path<Polygon>(rings));
  polygon->set_xy(0, 0, nan);  // the path builder refuses a NaN vertex; readers keep it
  try {
    Operator_simplify::local()->execute(polygon, nullptr, false, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ("NAN xy coordinates are not allowed", e.what());
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
