/*
 * Checks three small helpers of the geometry model: a cursor that hands out shared geometries one
 * by one, a progress tracker that forwards reports to a callback, and the result record of a
 * proximity query. The cursor cases pair next() with get_geometry_ID(), since the ID follows the
 * last geometry handed out and starts at -1. The tracker cases share the counter calls, which has
 * to be zeroed before use.
 */
#include "geometry/model/geometry_cursor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/model/proximity_2d_result.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

std::vector<std::shared_ptr<Geometry>> geometry_cursor_points(int n) {
  std::vector<std::shared_ptr<Geometry>> v;
  for (int i = 0; i < n; ++i) v.push_back(std::make_shared<Point>(i, i));
  return v;
}

TEST(Simple_geometry_cursor, single_geometry_once) {
  auto p = std::make_shared<Point>(1, 2);
  Simple_geometry_cursor cursor{std::shared_ptr<Geometry>(p)};
  EXPECT_EQ(-1, cursor.get_geometry_ID());
  EXPECT_EQ(p, cursor.next());
  EXPECT_EQ(0, cursor.get_geometry_ID());
  EXPECT_EQ(nullptr, cursor.next());
  EXPECT_EQ(nullptr, cursor.next());
  EXPECT_EQ(0, cursor.get_geometry_ID());

  // A null geometry makes an empty cursor: the first next() returns null and the ID stays at -1.
  Simple_geometry_cursor none(std::shared_ptr<Geometry>{});
  EXPECT_EQ(nullptr, none.next());
  EXPECT_EQ(-1, none.get_geometry_ID());
}

TEST(Simple_geometry_cursor, vector_in_order) {
  for (int n : {0, 3}) {
    auto v = geometry_cursor_points(n);
    Simple_geometry_cursor cursor{std::vector<std::shared_ptr<Geometry>>(v)};
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(v[i], cursor.next());
      EXPECT_EQ(i, cursor.get_geometry_ID());
    }
    EXPECT_EQ(nullptr, cursor.next());
    // After the end the ID stays on the last geometry, 2 for n = 3, and for n = 0 it is still -1.
    EXPECT_EQ(n - 1, cursor.get_geometry_ID());
  }
}

TEST(Simple_geometry_cursor, shared_vector_count_is_fixed) {
  auto shared = std::make_shared<std::vector<std::shared_ptr<Geometry>>>(geometry_cursor_points(2));
  Simple_geometry_cursor grown(shared);
  // The cursor counted two geometries when it was built, so this third one is not handed out.
  shared->push_back(std::make_shared<Point>(9, 9));
  EXPECT_NE(nullptr, grown.next());
  EXPECT_NE(nullptr, grown.next());
  EXPECT_EQ(nullptr, grown.next());

  // A vector that shrinks after construction is never read past its end.
  auto shrinking = std::make_shared<std::vector<std::shared_ptr<Geometry>>>(geometry_cursor_points(3));
  Simple_geometry_cursor cursor(shrinking);
  shrinking->resize(1);
  EXPECT_NE(nullptr, cursor.next());
  EXPECT_EQ(nullptr, cursor.next());
  EXPECT_EQ(nullptr, cursor.next());
  EXPECT_EQ(nullptr, cursor.next());
}

int calls = 0;
// Adds the int behind data, so with the value 2 one report raises calls by 2.
void count_call(const std::shared_ptr<void>& data) { calls += *static_cast<int*>(data.get()); }

TEST(Progress_tracker, reports_to_its_callback) {
  calls = 0;
  Progress_tracker tracker(std::make_shared<int>(2), &count_call);
  geometry_progress(&tracker);
  geometry_progress(tracker);
  EXPECT_EQ(4, calls);
  Progress_tracker copy(&tracker);
  geometry_progress(&copy);
  EXPECT_EQ(6, calls);

  Progress_tracker empty(nullptr);
  geometry_progress(&empty);
  geometry_progress(nullptr);
  // Assigning null takes the callback away, so the report below leaves calls at 6.
  copy.assign(nullptr);
  geometry_progress(copy);
  EXPECT_EQ(6, calls);
}

TEST(Proximity_2D_result, emptiness_and_side) {
  EXPECT_TRUE(Proximity_2D_result(Point_2D(1, 1), -1, 0.0).is_empty());
  Proximity_2D_result r(Point_2D(1, 2), 0, 3.0);
  EXPECT_FALSE(r.is_empty());
  EXPECT_FALSE(r.is_right_side());
  r.set_right_side(true);
  EXPECT_TRUE(r.is_right_side());
  r.set_right_side(false);
  EXPECT_FALSE(r.is_right_side());
  EXPECT_EQ(3.0, r.get_distance());
  EXPECT_EQ(2.0, r.get_coordinate().y);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
