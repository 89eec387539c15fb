#include <gtest/gtest.h>

#include <string>

#include "geometry/operators/relational/area_crossing_matrix.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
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

// The answers from the walk over every vertex, which finds the rings'
// orientations first, and from the vertices crack and cluster names, which
// looks for them only once no contact is a clean crossing; empty where it
// names none.
std::pair<std::string, std::string> answers_of(const Paths& a, const Paths& b) {
  Edit_shape shape;
  const int ga = shape.add_geometry(polygon_of(a)), gb = shape.add_geometry(polygon_of(b));
  Crack_and_cluster::Coincident_vertices named;
  Crack_and_cluster::execute(shape, 1e-9, nullptr, named);
  int cells[9];
  const std::string walked = text_of(Area_crossing_matrix::evaluate(shape, ga, gb, false, cells), cells);
  if (!named.known) return {walked, ""};
  return {walked, text_of(Area_crossing_matrix::evaluate(shape, ga, gb, false, cells, &named.vertices), cells)};
}

// Contacts of every kind, in whatever order they come: clean crossings,
// corners on sides, pieces of sides in line (which show every cell only
// with the orientations), each ring either way round.
TEST(Area_crossing_matrix_named_vertices, answer_as_the_walk_over_every_vertex) {
  const Paths square = {rect(0, 0, 3, 3)};
  const struct {
    const char* name;
    Path b;
    const char* cells;
  } cases[] = {
      {"edges crossing inside both", rect(2, 2, 5, 5), "212101212"},
      {"a crossing and a shared piece of side", rect(2, 0, 5, 2), "212111212"},
      {"shifted, with sides in line", rect(0, 1, 3, 4), "212111212"},
      {"shifted, a notch along a side", {{0, 1}, {0, 4}, {3, 4}, {3, 2}, {2, 2}, {2, 1}}, "212111212"},
      {"corners touching", rect(3, 3, 5, 5), "graph"},
  };
  for (const auto& c : cases) {
    for (const bool turn : {false, true}) {
      const auto answers = answers_of(square, {turn ? reversed(c.b) : c.b});
      EXPECT_EQ(c.cells, answers.first) << c.name << turn;
      EXPECT_EQ(c.cells, answers.second) << c.name << turn;
    }
  }
  int named = 0;
  for (int x0 = -1; x0 <= 4; ++x0)
    for (int x1 = x0 + 1; x1 <= 4; ++x1)
      for (int y0 = -1; y0 <= 4; ++y0)
        for (int y1 = y0 + 1; y1 <= 4; ++y1)
          for (const bool turn : {false, true}) {
            const Path r = rect(x0, y0, x1, y1);
            const auto answers = answers_of(square, {turn ? reversed(r) : r});
            if (answers.second.empty()) continue;
            ++named;
            EXPECT_EQ(answers.first, answers.second) << x0 << y0 << x1 << y1 << turn;
          }
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
