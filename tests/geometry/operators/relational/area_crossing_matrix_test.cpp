#include "geometry/operators/relational/area_crossing_matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>

#include "geometry/model/polygon.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/simplificator.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Path;
using Testing::Paths;
using Testing::polygon_of;
using Testing::rect;
using Testing::reversed;
using Testing::Xy;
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

// Two single rings are read at every contact, whichever way each runs: the
// cells that the contacts together show at their largest values answer.
// Simplified, only a clean crossing answers.
TEST(Area_crossing_matrix, answers_where_the_contacts_show_every_cell) {
  const Paths square = {rect(0, 0, 4, 4)};
  const struct {
    const char* name;
    Paths b;
    const char* raw;
    const char* simplified;
  } cases[] = {
      {"edges crossing inside both", {rect(2, 2, 6, 6)}, "212101212", "212101212"},
      {"a crossing and a shared piece of edge", {rect(2, 0, 6, 2)}, "212111212", "212111212"},
      {"crossing at a vertex of both", {{{4, 4}, {3, 2}, {5, 1}}}, "212101212", "212101212"},
      // Each corner lies on the other's side, and the sides between share
      // a piece: no clean crossing, as at the ends of two shifted strips.
      {"shifted, with sides in line", {rect(0, 1, 4, 5)}, "212111212", "graph"},
      {"shifted, a notch along a side", {{{0, 1}, {0, 5}, {4, 5}, {4, 3}, {2, 3}, {2, 1}}}, "212111212", "graph"},
      {"disjoint", {rect(5, 5, 6, 6)}, "graph", "graph"},
      {"inside without contact", {rect(1, 1, 2, 2)}, "graph", "graph"},
      {"corners touching", {rect(4, 4, 6, 6)}, "graph", "graph"},
      {"one edge shared", {rect(4, 0, 6, 4)}, "graph", "graph"},
      {"the same square", {rect(0, 0, 4, 4)}, "graph", "graph"},
      {"touching from inside along a piece of edge", {rect(0, 1, 2, 2)}, "graph", "graph"},
      {"inside, a corner on a side", {{{4, 2}, {1, 1}, {1, 3}}}, "graph", "graph"},
  };
  for (const auto& c : cases) {
    for (const bool turn_a : {false, true}) {
      for (const bool turn_b : {false, true}) {
        const Answers answers =
            answers_of(turn_a ? Paths{reversed(square[0])} : square, turn_b ? Paths{reversed(c.b[0])} : c.b);
        EXPECT_EQ(c.raw, answers.raw) << c.name << turn_a << turn_b;
        EXPECT_EQ(c.simplified, answers.simplified) << c.name << turn_a << turn_b;
      }
    }
  }
}

// Calls f(clockwise rectangle, turned, label) for every rectangle on a
// small grid about the square [0, 3] x [0, 3], each way round.
template <class F>
void for_each_grid_rectangle(F&& f) {
  for (int x0 = -1; x0 <= 4; ++x0)
    for (int x1 = x0 + 1; x1 <= 4; ++x1)
      for (int y0 = -1; y0 <= 4; ++y0)
        for (int y1 = y0 + 1; y1 <= 4; ++y1)
          for (const bool turn : {false, true})
            f(rect(x0, y0, x1, y1), turn,
              std::to_string(x0) + std::to_string(y0) + std::to_string(x1) + std::to_string(y1) + (turn ? "t" : ""));
}

// Rectangles on a small grid against a square, each way round: every raw
// answer is GEOS's matrix of the clockwise rectangle (a lone ring running
// the other way is simplified into it).
TEST(Area_crossing_matrix, raw_answers_of_rectangles_are_geos_matrices) {
  Testing::Geos_oracle geos;
  const Paths square = {rect(0, 0, 3, 3)};
  int answered = 0;
  for_each_grid_rectangle([&](const Path& r, bool turn, const std::string& label) {
    const std::string raw = answers_of(square, {turn ? reversed(r) : r}).raw;
    if (raw == "graph") return;
    ++answered;
    EXPECT_EQ(geos.relate(polygon_of(square), polygon_of({r})), raw) << label;
  });
  EXPECT_GT(answered, 0);
}

// Random rectangles and L shapes on a small grid, each turned or mirrored
// and run either way: they share corners and pieces of sides in every
// manner, and every raw answer is GEOS's matrix of the clockwise rings.
// PELLTIDE_CONTACT_PAIRS sets the count (100,000 by hand: none differed).
TEST(Area_crossing_matrix, raw_answers_of_ells_are_geos_matrices) {
  Testing::Geos_oracle geos;
  const char* count = std::getenv("PELLTIDE_CONTACT_PAIRS");
  const int pairs = count ? std::atoi(count) : 2000;
  std::mt19937 random(9);
  std::uniform_int_distribution<int> grid(0, 6), coin(0, 1);
  const auto three_steps = [&](int v[3]) {
    do {
      for (int k = 0; k < 3; ++k) v[k] = grid(random);
      std::sort(v, v + 3);
    } while (!(v[0] < v[1] && v[1] < v[2]));
  };
  // Clockwise.
  const auto shape = [&] {
    int x[3], y[3];
    three_steps(x);
    three_steps(y);
    Path p = coin(random) ? rect(x[0], y[0], x[2], y[1])
                          : Path{{x[0], y[0]}, {x[0], y[2]}, {x[1], y[2]}, {x[1], y[1]}, {x[2], y[1]}, {x[2], y[0]}};
    if (coin(random))
      for (Xy& q : p) q = {6 - q.second, q.first};
    if (coin(random)) {
      for (Xy& q : p) q.first = 6 - q.first;
      p = reversed(p);
    }
    return p;
  };
  int answered = 0;
  for (int k = 0; k < pairs; ++k) {
    const Path a = shape(), b = shape();
    const Answers answers = answers_of({coin(random) ? reversed(a) : a}, {coin(random) ? reversed(b) : b});
    if (answers.raw == "graph" || answers.raw == "simplify first") continue;
    answered += answers.simplified == "graph";
    EXPECT_EQ(geos.relate(polygon_of({a}), polygon_of({b})), answers.raw) << k;
  }
  // Some answered where no clean crossing does.
  EXPECT_GT(answered, 0);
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

// The answers from the walk over every vertex, which finds the rings'
// orientations first, and from the vertices crack and cluster names, which
// looks for them only once no contact is a clean crossing; empty where it
// names none.
std::pair<std::string, std::string> walked_and_named_of(const Paths& a, const Paths& b) {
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
TEST(Area_crossing_matrix, named_vertices_answer_as_the_walk_over_every_vertex) {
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
      const auto answers = walked_and_named_of(square, {turn ? reversed(c.b) : c.b});
      EXPECT_EQ(c.cells, answers.first) << c.name << turn;
      EXPECT_EQ(c.cells, answers.second) << c.name << turn;
    }
  }
  int named = 0;
  for_each_grid_rectangle([&](const Path& r, bool turn, const std::string& label) {
    const auto answers = walked_and_named_of(square, {turn ? reversed(r) : r});
    if (answers.second.empty()) return;
    ++named;
    EXPECT_EQ(answers.first, answers.second) << label;
  });
  EXPECT_GT(named, 0);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
