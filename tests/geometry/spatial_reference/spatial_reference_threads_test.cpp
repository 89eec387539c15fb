// The process-wide caches of the spatial references under threads: the
// interning caches, the projection cache and the quick ID cache of the
// geographic transformations, reached at once by threads that create
// references, make transformations and project.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// One projection: from one WKID to another, of one point in the input system.
struct Projection_case {
  int from;
  int to;
  double x, y;
};

// Projects the case's point, creating everything afresh (one reference by
// WKID, the other by its text) as each of the engine's threads would.
Point_2D project_once(const Projection_case& c) {
  const auto from = Spatial_reference::create(c.from);
  const auto to = Spatial_reference::create(Spatial_reference::create(c.to)->get_text());
  const auto transformation = Projection_transformation::create(from, to);
  const auto projected = Operator_project::local()->execute(std::make_shared<Point>(c.x, c.y), transformation, nullptr);
  return static_cast<const Point&>(*projected).get_xy();
}

// Every thread gets, for every case, the very point that one thread alone
// gets: no cache hands out a half-built or another system's value.
TEST(Spatial_reference_threads, create_transform_and_project_at_once) {
  const std::vector<Projection_case> cases = {
      {4326, 3857, 2.35, 48.85},    {4326, 32633, 15.0, 52.0}, {4267, 4326, -100.0, 40.0},
      {4326, 4269, -90.0, 35.0},    {4230, 4326, 10.0, 50.0},  {3857, 4326, 261848.2, 6250566.7},
      {32632, 4258, 500000, 5.5e6}, {4277, 27700, -1.5, 52.5},
  };
  std::vector<Point_2D> expected;
  for (const auto& c : cases) {
    expected.push_back(project_once(c));
    ASSERT_FALSE(std::isnan(expected.back().x) || std::isnan(expected.back().y)) << c.from << " to " << c.to;
  }

  constexpr int thread_count = 8, rounds = 20;
  std::vector<int> mismatches(thread_count, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < rounds; ++i) {
        const size_t k = static_cast<size_t>(i + t) % cases.size();
        const Point_2D p = project_once(cases[k]);
        if (!(p.x == expected[k].x && p.y == expected[k].y)) ++mismatches[static_cast<size_t>(t)];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < thread_count; ++t) EXPECT_EQ(mismatches[static_cast<size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
