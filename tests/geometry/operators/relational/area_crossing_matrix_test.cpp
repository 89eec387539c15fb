#include "geometry/operators/relational/area_crossing_matrix.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/model/polygon.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/simplificator.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Path;
using Testing::Paths;
using Testing::polygon_of;
using Testing::rect;
using Testing::reversed;
using Verdict = Area_crossing_matrix::Verdict;

std::string text_of(Verdict verdict, const int cells[9]) {
  if (verdict == Verdict::simplify_first) return "simplify first";
  if (verdict == Verdict::none) return "graph";
  std::string out;
  for (int i = 0; i < 9; ++i) out += cells[i] < 0 ? 'F' : char('0' + cells[i]);
  return out;
}

struct Answers {
  std::string raw;         // cracked and clustered
  std::string simplified;  // then simplified, as relate asks
};

// The answers for a pair prepared as relate prepares it: the cells as
// "F012" characters, or what is left to do.
Answers answers_of(const Paths& a, const Paths& b) {
  Edit_shape shape;
  const int ga = shape.add_geometry(polygon_of(a)), gb = shape.add_geometry(polygon_of(b));
  Crack_and_cluster::execute(shape, 1e-9, nullptr);
  int cells[9];
  Answers out;
  out.raw = text_of(Area_crossing_matrix::evaluate(shape, ga, gb, false, cells), cells);
  Simplificator::execute(shape, ga, -1, false);
  Simplificator::execute(shape, gb, -1, false);
  out.simplified = text_of(Area_crossing_matrix::evaluate(shape, ga, gb, true, cells), cells);
  return out;
}

TEST(Area_crossing_matrix, answers_only_at_a_clean_crossing) {
  const Paths square = {rect(0, 0, 4, 4)};
  const struct {
    const char* name;
    Paths b;
    const char* cells;
  } cases[] = {
      {"edges crossing inside both", {rect(2, 2, 6, 6)}, "212101212"},
      {"a crossing and a shared piece of edge", {rect(2, 0, 6, 2)}, "212111212"},
      {"crossing at a vertex of both", {{{4, 4}, {3, 2}, {5, 1}}}, "212101212"},
      {"disjoint", {rect(5, 5, 6, 6)}, "graph"},
      {"inside without contact", {rect(1, 1, 2, 2)}, "graph"},
      {"corners touching", {rect(4, 4, 6, 6)}, "graph"},
      {"one edge shared", {rect(4, 0, 6, 4)}, "graph"},
      {"the same square", {rect(0, 0, 4, 4)}, "graph"},
      {"touching from inside along a piece of edge", {rect(0, 1, 2, 2)}, "graph"},
  };
  for (const auto& c : cases) {
    const Answers answers = answers_of(square, c.b);
    EXPECT_EQ(c.cells, answers.simplified) << c.name;
    // Two simple rings get the same answer before the simplificator.
    EXPECT_EQ(c.cells, answers.raw) << c.name;
  }
}

// Whatever the simplificator may change more than the orientation of one
// ring waits for it; a ring passing twice through the contact is left to the
// graph.
TEST(Area_crossing_matrix, rings_that_are_not_plainly_simple_wait_for_the_simplificator) {
  const struct {
    const char* name;
    Paths a, b;
    const char* simplified;
  } cases[] = {
      {"a hole", {rect(0, 0, 4, 4), reversed(rect(1, 1, 1.5, 1.5))}, {rect(2, 2, 6, 6)}, "212101212"},
      {"a ring crossing itself", {{{0, 0}, {4, 4}, {4, 0}, {0, 4}}}, {rect(1, -1, 3, 5)}, "212101212"},
      {"a ring passing twice through the contact", {rect(0, 0, 2, 2), rect(2, 2, 4, 4)}, {{{2, 2}, {0, 4}, {1, 4}}},
       "graph"},
  };
  for (const auto& c : cases) {
    const Answers answers = answers_of(c.a, c.b);
    EXPECT_EQ("simplify first", answers.raw) << c.name;
    EXPECT_EQ(c.simplified, answers.simplified) << c.name;
  }
}

// A ring of n vertices around (cx, cy) whose radius zigzags between r - w
// and r + w (from r + w where w > 0).
Paths zigzag_ring(int n, double cx, double cy, double r, double w) {
  Path ring;
  for (int i = 0; i < n; ++i) {
    const double t = -6.283185307179586 * i / n, radius = i % 2 == 0 ? r + w : r - w;
    ring.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
  }
  return {ring};
}

// Where crack and cluster names the vertices that may share a position,
// looking at those alone gives the answer of looking at all.
TEST(Area_crossing_matrix, answers_alike_from_the_named_vertices) {
  const Paths ring = zigzag_ring(40, 0, 0, 10, 1);
  const struct {
    const char* name;
    Paths b;
    const char* cells;
  } cases[] = {
      {"crossing all along", zigzag_ring(40, 0, 0, 10, -1), "212101212"},
      {"crossing at one side", zigzag_ring(40, 18, 0.5, 10, 1), "212101212"},
      {"disjoint", zigzag_ring(40, 30, 0, 10, 1), "graph"},
      {"inside without contact", zigzag_ring(40, 0, 0, 3, 1), "graph"},
  };
  for (const auto& c : cases) {
    Edit_shape shape;
    const int ga = shape.add_geometry(polygon_of(ring)), gb = shape.add_geometry(polygon_of(c.b));
    Crack_and_cluster::Coincident_vertices coincident;
    Crack_and_cluster::execute(shape, 1e-9, nullptr, coincident);
    ASSERT_TRUE(coincident.known) << c.name;
    int cells[9];
    EXPECT_EQ(c.cells, text_of(Area_crossing_matrix::evaluate(shape, ga, gb, false, cells), cells)) << c.name;
    EXPECT_EQ(c.cells, text_of(Area_crossing_matrix::evaluate(shape, ga, gb, false, cells, &coincident.vertices), cells))
        << c.name;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
