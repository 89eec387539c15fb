// The wave effect: triangle and square waves against their vertices, fitted
// to the path and to each part between control points, the sine's sampling,
// the random wave's bounds and spacing with a seeded sequence, and the paths
// left unchanged or straightened.
#include "cim_rasterizer/carto/operator_wave.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "common/numeric_constants.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

enum Waveform { sinus = 0, square = 1, triangle = 2, random_wave = 3 };

// A full up-and-down of the wave takes two periods, 20 here, and the amplitude is measured from
// crest to trough, so 4 swings 2 to each side of the path.
struct Wave {
  double period = 10;
  double amplitude = 4;
  int waveform = triangle;
};

std::vector<std::shared_ptr<Geo::Geometry>> wave(const Wave& w, std::shared_ptr<Geo::Geometry> input,
                                                 double units = 1) {
  Geometric_effect effect;
  effect.set_type(31);
  effect.set_as_double(0, w.period);
  effect.set_as_double(1, w.amplitude);
  effect.set_as_integer(2, w.waveform);
  // The same value in every call, so differences between two outputs cannot come from this
  // property.
  effect.set_as_integer(3, 5);
  return pull_all(*effect.execute(cursor_of({std::move(input)}), units));
}

Path waved_path(const Wave& w, const Path& line) {
  const auto out = wave(w, polyline({line}));
  EXPECT_EQ(out.size(), 1u);
  // EXPECT does not stop the function, so this return keeps out[0] from being read when there is
  // no output.
  if (out.size() != 1) return {};
  EXPECT_EQ(out[0]->get_geometry_type(), Geo::Geometry::polyline);
  const Paths paths = paths_of(static_cast<const Geo::Multi_path&>(*out[0]));
  EXPECT_EQ(paths.size(), 1u);
  return paths.empty() ? Path{} : paths[0];
}

TEST(Operator_wave, triangle_and_square_vertices) {
  struct Case {
    const char* name;
    Wave wave;
    Path line;
    std::vector<int> control_points;
    Path expected;
  };
  const Path forty = {{0, 0}, {40, 0}};
  // The length is divided by 20 and rounded to whole waves: 40 gives two, and 15 gives one
  // squeezed to 15, with crests at 3.75 and 11.25. A length of 0.1 rounds to none and leaves only
  // the first and last point, so the middle vertex of the short square case disappears. Negative
  // settings count by magnitude. The first crest is left of the direction of travel: positive x on
  // the way down, negative x on the way up, as in (13, 5).
  const Case cases[] = {
      {"triangle", {10, 4, triangle}, forty, {}, {{0, 0}, {5, 2}, {15, -2}, {20, 0}, {25, 2}, {35, -2}, {40, 0}}},
      {"square", {10, 4, square}, forty, {},
       {{0, 0}, {0, 2}, {10, 2}, {10, -2}, {20, -2}, {20, 0}, {20, 2}, {30, 2}, {30, -2}, {40, -2}, {40, 0}}},
      {"negative period and amplitude", {-10, -4, triangle}, forty, {},
       {{0, 0}, {5, 2}, {15, -2}, {20, 0}, {25, 2}, {35, -2}, {40, 0}}},
      {"one period fitted to 15", {10, 4, triangle}, {{0, 0}, {15, 0}}, {}, {{0, 0}, {3.75, 2}, {11.25, -2}, {15, 0}}},
      {"too short: straight", {10, 4, triangle}, {{0, 0}, {0.1, 0}}, {}, {{0, 0}, {0.1, 0}}},
      {"square too short: straight", {10, 4, square}, {{0, 0}, {0.05, 0.05}, {0.1, 0}}, {}, {{0, 0}, {0.1, 0}}},
      {"left of the direction", {10, 4, triangle}, {{0, 40}, {0, 20}}, {}, {{0, 40}, {2, 35}, {-2, 25}, {0, 20}}},
      {"fitted per part", {10, 4, triangle}, {{0, 0}, {15, 0}, {15, 20}}, {1},
       {{0, 0}, {3.75, 2}, {11.25, -2}, {15, 0}, {13, 5}, {17, 15}, {15, 20}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto input = polyline({c.line});
    // The id attribute is added only for cases that name control points; the others run on a line
    // without it.
    if (!c.control_points.empty()) {
      input->add_attribute(Geo::Vertex_description::id);
      for (int v : c.control_points) input->set_attribute(Geo::Vertex_description::id, v, 0, 1);
    }
    const auto out = wave(c.wave, input);
    ASSERT_EQ(out.size(), 1u);
    expect_paths(paths_of(static_cast<const Geo::Multi_path&>(*out[0])), {c.expected}, 1e-9);
  }
}

TEST(Operator_wave, sine_samples_sixteen_points_a_period) {
  const Path out = waved_path({10, 4, sinus}, {{0, 0}, {40, 0}});
  // The start, 64 steps of 0.625, the path's end.
  ASSERT_EQ(out.size(), 66u);
  EXPECT_EQ(out[0].x, 0);
  EXPECT_EQ(out[0].y, 0);
  for (int i = 1; i <= 64; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(out[i].x, 0.625 * i, 1e-9);
    // The phase lags the position by one sample and is divided by 65, not 64: sample 1 is at x =
    // 0.625 but has phase 0, and sample 2 has 2 * sin(4 * pi / 65), about 0.384. The last sample
    // therefore stops short of two full waves, and the path's end is added after it.
    EXPECT_NEAR(out[i].y, 2 * std::sin(4 * Kaldo_pelltide::Common::pi * (i - 1) / 65.0), 1e-9);
    EXPECT_LE(std::fabs(out[i].y), 2);
  }
  EXPECT_EQ(out[1].y, 0);  // t = 0 lies on the path
  EXPECT_NEAR(out[65].x, 40, 1e-12);
  EXPECT_EQ(out[65].y, 0);
  // Any waveform outside the four draws a sine.
  expect_paths({waved_path({10, 4, 9}, {{0, 0}, {40, 0}})}, {out}, 0);
}

TEST(Operator_wave, random_wave_stays_within_its_bounds) {
  srand48(12345);
  const Path first = waved_path({10, 4, random_wave}, {{0, 0}, {40, 0}});
  ASSERT_EQ(first.size(), 66u);
  double largest = 0;
  for (int i = 1; i <= 64; ++i) {
    EXPECT_NEAR(first[i].x, 0.625 * i, 1e-9);
    largest = std::fmax(largest, std::fabs(first[i].y));
  }
  // The bound is 2.6, wider than the 2 of the regular waves. The next check rules out a flat line,
  // which would meet this bound as well.
  EXPECT_LE(largest, 0.65 * 4);
  EXPECT_GT(largest, 0);
  EXPECT_EQ(first[65].x, 40);
  EXPECT_EQ(first[65].y, 0);
  // Its numbers come from the seeded sequence alone.
  srand48(12345);
  // The first call has used up numbers of the process-wide sequence, so only seeding again makes
  // the points equal, here with no tolerance.
  expect_paths({waved_path({10, 4, random_wave}, {{0, 0}, {40, 0}})}, {first}, 0);
}

TEST(Operator_wave, unchanged_paths_and_rings) {
  const Path bent = {{0, 0}, {5, 0}, {5, 5}};
  // An amplitude or a period of zero leaves the path as it is, bend included, unlike a path too
  // short for a wave, which is straightened.
  for (const Wave& w : {Wave{10, 0, triangle}, Wave{0, 4, sinus}}) {
    const auto input = polyline({bent, {{9, 9}, {9, 9}}});
    const auto out = wave(w, input);
    // Each path comes out as a geometry of its own, even the second, whose length is zero.
    ASSERT_EQ(out.size(), 2u);
    // The result is a new object although its points are unchanged.
    EXPECT_NE(out[0], input);
    expect_paths(paths_of(static_cast<const Geo::Multi_path&>(*out[0])), {bent}, 0);
  }

  // The 40 x 40 ring, 160 long: 8 triangle periods, closed at its start.
  const auto out = wave({10, 4, triangle}, polygon({{{0, 0}, {0, 40}, {40, 40}, {40, 0}}}));
  ASSERT_EQ(out.size(), 1u);
  ASSERT_EQ(out[0]->get_geometry_type(), Geo::Geometry::polygon);
  const Paths ring = paths_of(static_cast<const Geo::Multi_path&>(*out[0]));
  ASSERT_EQ(ring.size(), 1u);
  // Each wave adds a crest, a trough and a return to the path; the start point makes 25. The last
  // return lies on the start and is kept as a vertex.
  ASSERT_EQ(ring[0].size(), 8 * 3 + 1u);
  EXPECT_NEAR(ring[0][1].x, -2, 1e-9);  // left of the way up the first side
  EXPECT_NEAR(ring[0][1].y, 5, 1e-9);
  EXPECT_NEAR(ring[0].back().x, 0, 1e-9);
  EXPECT_NEAR(ring[0].back().y, 0, 1e-9);
}

TEST(Operator_wave, lengths_times_the_units) {
  expect_paths({waved_path({5, 2, triangle}, {{0, 0}, {40, 0}})},
               {{{0, 0}, {2.5, 1}, {7.5, -1}, {10, 0}, {12.5, 1}, {17.5, -1}, {20, 0}, {22.5, 1}, {27.5, -1},
                 {30, 0}, {32.5, 1}, {37.5, -1}, {40, 0}}});
  // Scaled once, 5 and 2 become 10 and 4. Scaled twice they would be 20 and 8, with the first
  // crest at (10, 4) instead of (5, 2).
  const auto out = wave({5, 2, triangle}, polyline({{{0, 0}, {40, 0}}}), 2);
  ASSERT_EQ(out.size(), 1u);
  expect_paths(paths_of(static_cast<const Geo::Multi_path&>(*out[0])),
               {{{0, 0}, {5, 2}, {15, -2}, {20, 0}, {25, 2}, {35, -2}, {40, 0}}});
}

}  // namespace
