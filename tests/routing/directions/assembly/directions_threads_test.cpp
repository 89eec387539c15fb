// Two routes solved with directions on two threads at once, in the English
// test language, whose templates use the threshold, sector, switch and
// position tokens (they write while they render). The ways to share: each
// thread opens the network's file for its own task (only the process-wide
// tables and the locale are shared); two tasks over one opened network, one
// of them also made and dropped per solve; one task for both threads. All
// but the first share one database connection, which the tasks' database
// use lock keeps to one solve at a time. Each thread's
// maneuvers must equal those of the same solve alone. Also run under
// ThreadSanitizer.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "test_data_dir.h"
#include "tests/routing/directions/assembly/directions_test_support.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// What a solve says: every maneuver's type, length and texts, in order.
struct Directions_said {
  int type;
  double length;
  std::vector<Route_result::Direction_string> strings;
  bool operator==(const Directions_said& other) const {
    return type == other.type && length == other.length && strings == other.strings;
  }
};

std::vector<Directions_said> threads_test_said(const Route_result& result) {
  std::vector<Directions_said> out;
  for (const auto& maneuver : result.maneuvers)
    out.push_back({static_cast<int>(maneuver.maneuver_type), maneuver.length, maneuver.strings});
  return out;
}

// Two routes of three stops each through the grid, in two length units.
Route_settings threads_test_route(int which) {
  Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.return_directions = true;
  settings.directions_time_attribute_name = "Minutes";
  settings.directions_length_units = which == 0 ? Distance_units::kilometers : Distance_units::miles;
  settings.input_spatial_reference = settings.output_spatial_reference = Geometry::Spatial_reference::create(3857);
  const std::vector<std::pair<double, double>> stops =
      which == 0 ? std::vector<std::pair<double, double>>{{150, 3}, {497, 240}, {220, 403}}
                 : std::vector<std::pair<double, double>>{{3, 350}, {303, 60}, {460, 397}};
  for (const auto& xy : stops) settings.stops.emplace_back("s", std::make_shared<Geometry::Point>(xy.first, xy.second));
  return settings;
}

// Route `which` solved `times` times on `task`.
std::vector<std::vector<Directions_said>> threads_test_solve_on(Route_task& task, int which, int times) {
  std::vector<std::vector<Directions_said>> out;
  for (int i = 0; i < times; ++i) {
    Route_settings settings = threads_test_route(which);
    out.push_back(threads_test_said(task.solve(settings, Route_cancel())));
  }
  return out;
}

// On the calling thread: opens the file, makes a task with the language and
// solves route `which` `times` times.
std::vector<std::vector<Directions_said>> threads_test_solve(const std::string& file, const std::string& language,
                                                             int which, int times) {
  auto db = Geodatabase::Database::open_database(file);
  std::vector<std::vector<Directions_said>> out;
  {
    Route_task task(Geodatabase::Details::Transportation_network_schema::open(db, "Streets_ND"));
    task.set_directions_json_content(language);
    out = threads_test_solve_on(task, which, times);
  }
  Geodatabase::Database::close(db);
  return out;
}

class Directions_threads : public ::testing::Test {
 protected:
  static constexpr int times_ = 8;

  void SetUp() override {
    std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
    std::stringstream stream;
    stream << file.rdbuf();
    language_ = stream.str();
  }

  // Routes 0 and 1 on two threads at once, `solve(which)` giving a thread's
  // results, then each alone on a fresh thread over a database of its own;
  // every result at once must equal its route's lone one.
  void expect_same_as_alone(const std::function<std::vector<std::vector<Directions_said>>(int)>& solve) {
    std::vector<std::vector<Directions_said>> results[2];
    std::thread threads[2];
    for (int which = 0; which < 2; ++which) threads[which] = std::thread([&, which] { results[which] = solve(which); });
    for (std::thread& thread : threads) thread.join();
    std::vector<Directions_said> alone[2];
    for (int which = 0; which < 2; ++which) {
      std::thread([&, which] {
        alone[which] = threads_test_solve(net_.db->get_file(), language_, which, 1).front();
      }).join();
      ASSERT_GE(alone[which].size(), 4u) << which;
    }
    // The two routes say different things, so a mix-up would show.
    ASSERT_FALSE(alone[0] == alone[1]);
    for (int which = 0; which < 2; ++which) {
      ASSERT_EQ(results[which].size(), static_cast<std::size_t>(times_));
      for (const auto& result : results[which]) EXPECT_TRUE(result == alone[which]) << which;
    }
  }

  const Route_test::Test_network net_{Directions_test::directions_network_options()};
  std::string language_;
};

// First of the three, so that the process-wide tables are first used by
// both threads together.
TEST_F(Directions_threads, two_tasks_at_once) {
  expect_same_as_alone([&](int which) { return threads_test_solve(net_.db->get_file(), language_, which, times_); });
}

TEST_F(Directions_threads, two_tasks_over_one_opened_network) {
  Route_task tasks[2] = {Route_task(net_.network), Route_task(net_.network)};
  for (Route_task& task : tasks) task.set_directions_json_content(language_);
  expect_same_as_alone([&](int which) { return threads_test_solve_on(tasks[which], which, times_); });
}

// A task dropped after each solve, while the other thread's task solves:
// what the dropped one's directions keep goes back to the shared database.
TEST_F(Directions_threads, task_dropped_while_another_solves) {
  Route_task kept(net_.network);
  kept.set_directions_json_content(language_);
  expect_same_as_alone([&](int which) {
    if (which == 0) return threads_test_solve_on(kept, which, times_);
    std::vector<std::vector<Directions_said>> out;
    for (int i = 0; i < times_; ++i) {
      Route_task dropped(net_.network);
      dropped.set_directions_json_content(language_);
      out.push_back(threads_test_solve_on(dropped, which, 1).front());
    }
    return out;
  });
}

TEST_F(Directions_threads, one_task_for_two_threads) {
  Route_task task(net_.network);
  task.set_directions_json_content(language_);
  expect_same_as_alone([&](int which) { return threads_test_solve_on(task, which, times_); });
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
