/*
 * Cuts polylines and polygons with a polyline and checks the pieces that the result cursor
 * delivers: first what lies left of the cutter's direction, then what lies right, then what could
 * not be assigned to a side or was not reached. The cut helpers drain the cursor into type, path
 * count and measure, which expect_results compares in order. Separate tests look at the side, the
 * attributes and the input types that yield nothing, and a random run checks that no length or
 * area is lost or counted twice.
 */
#include "geometry/operators/cut/operator_cut.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Paths;
using Testing::rect;

// What one result holds: its type, path count and length or area.
struct Result {
  Geometry::Geometry_type type;
  int paths;
  double measure;
};

// An empty vector means that the cursor gave null at once, which is the answer for a cuttee that
// is not cut, not an unchanged copy of it.
std::vector<Result> cut(const Geometry& cuttee, const Paths& cutter, bool consider_touch = false) {
  const Polyline line = Testing::polyline_of(cutter);
  const auto cursor = Operator_cut::local()->execute(consider_touch, cuttee, line, nullptr, nullptr);
  std::vector<Result> out;
  for (std::shared_ptr<Geometry> g = cursor->next(); g; g = cursor->next()) {
    // The ID names the cuttee, not the piece: with one cuttee it stays 0 for all results.
    EXPECT_EQ(0, cursor->get_geometry_ID());
    // Relies on the results being polylines or polygons; a point would have no paths to count.
    const auto& mp = static_cast<const Multi_path&>(*g);
    out.push_back({g->get_geometry_type(), mp.get_path_count(),
                   g->get_dimension() == 2 ? g->calculate_area_2D() : g->calculate_length_2D()});
  }
  EXPECT_EQ(nullptr, cursor->next()) << "and null for good";
  return out;
}

std::vector<Result> cut(const Paths& cuttee, const Paths& cutter, bool consider_touch = false) {
  return cut(Testing::polyline_of(cuttee), cutter, consider_touch);
}

// Returns void because the ASSERT macros leave the function with a plain return. The size has to
// match before the loop may index both vectors.
void expect_results(const std::vector<Result>& expected, const std::vector<Result>& actual, const std::string& name) {
  ASSERT_EQ(expected.size(), actual.size()) << name;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].type, actual[i].type) << name << " result " << i;
    EXPECT_EQ(expected[i].paths, actual[i].paths) << name << " result " << i;
    EXPECT_NEAR(expected[i].measure, actual[i].measure, 1e-9) << name << " result " << i;
  }
}

constexpr auto L = Geometry::polyline;
constexpr auto A = Geometry::polygon;

TEST(Operator_cut, registered_under_its_code) {
  EXPECT_EQ(10005, int(Operator_factory_local::get_instance()->get_operator(Operator::type_cut)->get_operator_type()));
}

TEST(Operator_cut, polylines) {
  const Paths horizontal{{{0, 0}, {10, 0}}};
  struct Case {
    const char* name;
    Paths cuttee, cutter;
    // Passed on as consider_touch. It decides whether the cuttee is split where the cutter meets
    // it without crossing, by turning back or by ending on it.
    bool touch;
    // Left is seen along the cutter. The one running down from (4, 5) to (4, -5) has the larger x
    // on its left, so the 6 long piece comes before the 4 long one. A side that gets nothing is
    // still reported, with 0 paths, when a touch splits: both halves of the line lie left of the
    // cutter that turns back at (5, 0), giving 2 paths of 10 in all.
    std::vector<Result> expected;
  } const cases[] = {
      {"crossed once: left, then right", horizontal, {{{5, -5}, {5, 5}}}, false, {{L, 1, 5}, {L, 1, 5}}},
      {"crossed at a cutter vertex", horizontal, {{{5, -5}, {5, 0}, {5, 5}}}, false, {{L, 1, 5}, {L, 1, 5}}},
      {"crossed at a cuttee vertex", {{{0, 0}, {4, 0}, {10, 0}}}, {{{4, 5}, {4, -5}}}, false, {{L, 1, 6}, {L, 1, 4}}},
      {"a missed path comes last",
       {{{0, 0}, {10, 0}}, {{0, 20}, {10, 20}}},
       {{{5, -5}, {5, 5}}},
       false,
       {{L, 1, 5}, {L, 1, 5}, {L, 1, 10}}},
      {"a cutter that misses", horizontal, {{{5, 1}, {5, 5}}}, false, {}},
      {"a touch and turn back, ignored", horizontal, {{{3, -5}, {5, 0}, {7, -5}}}, false, {}},
      {"a touch and turn back, split", horizontal, {{{3, -5}, {5, 0}, {7, -5}}}, true, {{L, 2, 10}, {L, 0, 0}}},
      {"a cutter ending on it, ignored", horizontal, {{{5, -5}, {5, 0}}}, false, {}},
      {"a cutter ending on it, split", horizontal, {{{5, -5}, {5, 0}}}, true, {{L, 1, 5}, {L, 1, 5}}},
      {"a shared stretch goes right",
       horizontal,
       {{{3, -5}, {3, 0}, {7, 0}, {7, 5}}},
       false,
       {{L, 1, 3}, {L, 2, 4 + 3}}},
      // Across a short cutter, round its top and across again the same way:
      // the piece between the two crossings cannot be placed.
      {"round the end of the cutter",
       {{{0, 0}, {10, 0}, {10, 3}, {0, 3}, {0, -0.5}, {10, -0.5}}},
       {{{5, -1}, {5, 1}}},
       false,
       {{L, 1, 5}, {L, 1, 5}, {L, 1, 5 + 3 + 10 + 3.5 + 5}}},
  };
  for (const Case& c : cases) expect_results(c.expected, cut(c.cuttee, c.cutter, c.touch), c.name);
}

TEST(Operator_cut, polygons) {
  const Polygon square = Testing::polygon_of({rect(0, 0, 10, 10)});
  const Polygon two_parts = Testing::polygon_of({rect(0, 0, 10, 10), rect(20, 0, 30, 10)});
  const Polygon holed = Testing::polygon_of({rect(0, 0, 10, 10), Testing::reversed(rect(4, 4, 6, 6))});
  struct Case {
    const char* name;
    // A reference, so the polygons declared above have to outlive the table.
    const Polygon& cuttee;
    Paths cutter;
    // The cut through the hole shares out 100 - 4 = 96 as 48 on each side. Each half is one path,
    // since the hole's boundary becomes part of the outer ring.
    std::vector<Result> expected;
  } const cases[] = {
      {"edge to edge", square, {{{5, -5}, {5, 15}}}, {{A, 1, 50}, {A, 1, 50}}},
      {"the other way", square, {{{5, 15}, {5, -5}}}, {{A, 1, 50}, {A, 1, 50}}},
      {"a part not reached comes last", two_parts, {{{5, -5}, {5, 15}}}, {{A, 1, 50}, {A, 1, 50}, {A, 1, 100}}},
      {"through the hole", holed, {{{5, -5}, {5, 15}}}, {{A, 1, 48}, {A, 1, 48}}},
      {"touching a corner", square, {{{-5, -5}, {0, 0}, {-5, 5}}}, {}},
      {"missing it", square, {{{20, -5}, {20, 15}}}, {}},
      {"entering without leaving", square, {{{5, -5}, {5, 5}}}, {}},
  };
  for (const Case& c : cases) expect_results(c.expected, cut(c.cuttee, c.cutter), c.name);
  // The left polygon lies left of the cutter's direction.
  const Polyline up = Testing::polyline_of({{{5, -5}, {5, 15}}});
  // Both halves have area 50, so the table cannot tell the sides apart; the envelope of the first
  // result can.
  const auto cursor = Operator_cut::local()->execute(false, square, up, nullptr, nullptr);
  Envelope_2D left;
  cursor->next()->query_envelope(left);
  EXPECT_EQ(0.0, left.xmin);
  EXPECT_EQ(5.0, left.xmax);
}

TEST(Operator_cut, pieces_keep_the_cuttee_attributes) {
  Polyline cuttee;
  cuttee.add_attribute(Vertex_description::m);
  cuttee.start_path(Point_2D(0, 0));
  cuttee.line_to(Point_2D(10, 0));
  // The measure runs from 0 to 10 along a line of length 10, so its value at the cut equals x
  // there.
  cuttee.set_attribute(Vertex_description::m, 0, 0, 0.0);
  cuttee.set_attribute(Vertex_description::m, 1, 0, 10.0);
  Polyline cutter;
  cutter.add_attribute(Vertex_description::z);
  cutter.start_path(Point_3D(5, -5, 1));
  cutter.line_to(Point_3D(5, 5, 1));
  const auto cursor = Operator_cut::local()->execute(false, cuttee, cutter, nullptr, nullptr);
  const std::shared_ptr<Geometry> left = cursor->next();
  ASSERT_NE(nullptr, left);
  // The pieces take the cuttee's attributes alone: m is there, while the cutter's z is not added.
  EXPECT_TRUE(left->has_attribute(Vertex_description::m));
  EXPECT_FALSE(left->has_attribute(Vertex_description::z));
  // The cut point's m is interpolated along the cuttee.
  EXPECT_DOUBLE_EQ(5.0, static_cast<const Polyline&>(*left).get_attribute_as_dbl(Vertex_description::m, 1, 0));
}

TEST(Operator_cut, other_inputs_give_nothing) {
  // Crosses the segment, the envelope and the point's position, so the empty results come from the
  // type of the cuttee or from a lack of vertices, not from a miss.
  const Paths cutter{{{5, -5}, {5, 5}}};
  EXPECT_TRUE(cut(Point(5, 0), cutter).empty());
  EXPECT_TRUE(cut(Multi_point(), cutter).empty());
  EXPECT_TRUE(cut(Envelope(0, -1, 10, 1), cutter).empty());
  EXPECT_TRUE(cut(Line(0, 0, 10, 0), cutter).empty());
  EXPECT_TRUE(cut(Polyline(), cutter).empty());
  EXPECT_TRUE(cut(Polygon(), cutter).empty());
  // An empty cutter cuts nothing, even with a valid polyline as cuttee.
  EXPECT_TRUE(cut(Testing::polyline_of({{{0, 0}, {10, 0}}}), {}).empty());
}

TEST(Operator_cut, pieces_add_up_to_the_cuttee) {
  // Random cuttees and cutters on the grid, where contacts at vertices,
  // touches and shared stretches are common: whatever is cut, the results
  // together hold the whole cuttee once.
  Testing::Random_geometries gen(77);
  int cut_polygons = 0, cut_polylines = 0;
  for (int trial = 0; trial < 240; ++trial) {
    // Every fourth trial leaves the grid. Those trials are odd, so it is polygons that get cut off
    // the grid, while polyline cuttees stay on it.
    gen.set_grid(trial % 4 != 3);
    // Off the grid a jittered star can fold over itself: polygons are
    // simplified first, so that their area is the area to share out.
    const std::shared_ptr<Geometry> cuttee =
        trial % 2 ? Operator_simplify::local()->execute(gen.polygon(), nullptr, false, nullptr) : gen.polyline();
    const auto cutter = std::static_pointer_cast<Polyline>(gen.polyline());
    // Each pair is cut both ways, because splitting at touches makes other pieces but must keep
    // the same total.
    for (const bool touch : {false, true}) {
      const auto cursor = Operator_cut::local()->execute(touch, *cuttee, *cutter, nullptr, nullptr);
      double sum = 0;
      int results = 0;
      for (std::shared_ptr<Geometry> g = cursor->next(); g; g = cursor->next(), ++results)
        sum += cuttee->get_dimension() == 2 ? g->calculate_area_2D() : g->calculate_length_2D();
      // No results means that the cutter did not cut, so there is no sum to compare. The counters
      // below make sure that this does not swallow the whole test.
      if (results == 0) continue;
      const double whole = cuttee->get_dimension() == 2 ? cuttee->calculate_area_2D() : cuttee->calculate_length_2D();
      // The tolerance grows with the size of the cuttee, and the added 1 keeps it from vanishing
      // for small ones.
      EXPECT_NEAR(whole, sum, 1e-9 * (1 + whole)) << "trial " << trial << (touch ? " with touches" : "");
      // Both branches are variables of the same type, so the conditional yields the counter itself
      // and the increment reaches it.
      ++(cuttee->get_dimension() == 2 ? cut_polygons : cut_polylines);
    }
  }
  // Each counter could reach 240, from 120 trials with two modes each. The lower bound guards
  // against generators whose cutters rarely meet the cuttee.
  EXPECT_GT(cut_polygons, 50);
  EXPECT_GT(cut_polylines, 50);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
