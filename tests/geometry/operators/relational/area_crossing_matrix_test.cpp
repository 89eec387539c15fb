#include "geometry/operators/relational/area_crossing_matrix.h"

#include <gtest/gtest.h>

#include <string>

#include "geometry/model/polygon.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/simplificator.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;
using Testing::polygon_of;
using Testing::rect;
using Testing::reversed;

// The cells the vertices give for a pair prepared as relate prepares it, as
// "F012" characters, or "graph" where they leave it to the graph.
std::string cells_of(const Paths& a, const Paths& b) {
  Edit_shape shape;
  const int ga = shape.add_geometry(polygon_of(a)), gb = shape.add_geometry(polygon_of(b));
  Crack_and_cluster::execute(shape, 1e-9, nullptr);
  Simplificator::execute(shape, ga, -1, false);
  Simplificator::execute(shape, gb, -1, false);
  int cells[9];
  if (!Area_crossing_matrix::evaluate(shape, ga, gb, cells)) return "graph";
  std::string out;
  for (const int c : cells) out += c < 0 ? 'F' : char('0' + c);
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
      {"crossing, with a hole outside the other", {rect(2, 2, 6, 6), reversed(rect(5, 5, 5.5, 5.5))}, "212101212"},
      {"disjoint", {rect(5, 5, 6, 6)}, "graph"},
      {"inside without contact", {rect(1, 1, 2, 2)}, "graph"},
      {"corners touching", {rect(4, 4, 6, 6)}, "graph"},
      {"one edge shared", {rect(4, 0, 6, 4)}, "graph"},
      {"the same square", {rect(0, 0, 4, 4)}, "graph"},
      {"touching from inside along a piece of edge", {rect(0, 1, 2, 2)}, "graph"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.cells, cells_of(square, c.b)) << c.name;
}

// Where one boundary passes twice through the contact, the graph decides.
TEST(Area_crossing_matrix, a_ring_passing_twice_is_left_to_the_graph) {
  EXPECT_EQ("graph", cells_of({rect(0, 0, 2, 2), rect(2, 2, 4, 4)}, {{{2, 2}, {0, 4}, {1, 4}}}));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
