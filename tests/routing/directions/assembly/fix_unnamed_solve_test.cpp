// Whole solves with the default style (which lists the FixUnnamed plugin)
// over a generated grid whose rows y 0 and y 100, or y 0 and y 200, are
// both "Main St" and whose column x 100 has no name: a route from one row
// to the other up that column tells the short unnamed piece as Main St,
// leaves a piece too long for the plugin unnamed, and one that the route
// starts on unnamed too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "tests/routing/directions/assembly/directions_test_support.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

// Rows 0 and `other_row` are Main St; column 1 (x 100) is unnamed.
Route_test::Network_options fix_unnamed_network(int other_row) {
  Route_test::Network_options options = Directions_test::directions_network_options(true);
  const auto named = options.edit_model;
  options.edit_model = [named, other_row](Route_test::gen::Model& model) {
    named(model);
    const std::int32_t rows = model.options.rows;
    for (Route_test::gen::Feature_field& field : model.feature_fields) {
      if (field.name != "Name") continue;
      field.texts[1] = field.texts[other_row + 1] = "Main St";
      field.texts.erase(rows + 1 + 1);
    }
  };
  return options;
}

// The street text of every drive, with whether the drive runs up the
// column x 100 for some of its way.
struct Fix_unnamed_drive_ {
  std::string street;
  bool on_column;
};

// By default from beside row 0, west along it to x 100, up the column, west
// along the other row (both stops on the right of travelling west).
std::vector<Fix_unnamed_drive_> fix_unnamed_drives(int other_row, double start_x = 150.0, double start_y = 3.0) {
  Route_test::Test_network net(fix_unnamed_network(other_row));
  Route_task task(net.network);
  task.set_directions_json_content(Directions_test::test_language_document());
  Route_settings settings = Directions_test::directions_solve_settings();
  settings.stops.emplace_back("A", std::make_shared<Geometry::Point>(start_x, start_y));
  settings.stops.emplace_back("B", std::make_shared<Geometry::Point>(50.0, 100.0 * other_row + 3.0));
  const Route_result result = task.solve(settings, Route_cancel());
  std::vector<Fix_unnamed_drive_> drives;
  for (const Route_result::Direction_maneuver& m : result.maneuvers) {
    if (m.length == 0.0) continue;
    Fix_unnamed_drive_ drive{"", false};
    for (const auto& s : m.strings) {
      if (s.second == Route_result::Direction_string_type::street_name) drive.street = s.first;
    }
    const auto& line = static_cast<const Geometry::Polyline&>(*m.geometry);
    for (int i = 0; i + 1 < line.get_point_count(); ++i) {
      const Geometry::Point_2D a = line.get_xy(i), b = line.get_xy(i + 1);
      drive.on_column = drive.on_column ||
                        (std::fabs(a.x - 100.0) < 1e-3 && std::fabs(b.x - 100.0) < 1e-3 && std::fabs(a.y - b.y) > 1.0);
    }
    drives.push_back(drive);
  }
  return drives;
}

TEST(Fix_unnamed_solve, short_unnamed_piece_takes_the_name) {
  const std::vector<Fix_unnamed_drive_> drives = fix_unnamed_drives(1);
  ASSERT_FALSE(drives.empty());
  bool column = false;
  for (const Fix_unnamed_drive_& d : drives) {
    EXPECT_EQ(d.street, "Main St") << d.on_column;
    column = column || d.on_column;
  }
  EXPECT_TRUE(column);
}

// 200 m of column between two 50 m pieces of Main St: neither short enough
// nor short beside its neighbours.
TEST(Fix_unnamed_solve, long_unnamed_piece_stays) {
  const std::vector<Fix_unnamed_drive_> drives = fix_unnamed_drives(2);
  bool column = false;
  for (const Fix_unnamed_drive_& d : drives) {
    if (!d.on_column) continue;
    column = true;
    EXPECT_EQ(d.street, "");
  }
  EXPECT_TRUE(column);
}

// From the junction of row 0 and the column, located at the end of a piece
// of row 0: that piece, of no length, is no drive of Main St to fill the
// column's name from.
TEST(Fix_unnamed_solve, a_stop_on_the_junction_lends_no_name) {
  const std::vector<Fix_unnamed_drive_> drives = fix_unnamed_drives(1, 100.0, 0.0);
  ASSERT_EQ(drives.size(), 2u);
  EXPECT_TRUE(drives[0].on_column);
  EXPECT_EQ(drives[0].street, "");
  EXPECT_FALSE(drives[1].on_column);
  EXPECT_EQ(drives[1].street, "Main St");
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
