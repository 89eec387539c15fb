// The map's path conversions between screen paths and map multi-paths on the
// shown test map (screen (0, 0) is map (0, 500), 1.25 units per pixel).
#include <gtest/gtest.h>

#include <memory>

#include "common/exception.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "platform/raster/sk_path.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// The closing line back to (0, 0) is not stored as a fifth point; the repeated (400, 200) adds
// nothing, so the second contour keeps two points and the total is six. Point (80, 40) becomes x =
// 80 * 1.25 = 100 and y = 500 - 40 * 1.25 = 450.
TEST(Map_paths, a_closed_square_gives_four_points_without_the_closing_line) {
  auto map = Testing::make_shown_map();
  SkPath square;
  square.moveTo(0, 0);
  square.lineTo(80, 0);
  square.lineTo(80, 40);
  square.lineTo(0, 40);
  square.close();
  square.moveTo(400, 200);  // a second, open contour
  square.lineTo(400, 200);  // degenerate: skipped
  square.lineTo(480, 200);
  Geometry::Polygon out;
  ASSERT_TRUE(map->display_to_map(out, square));
  ASSERT_EQ(out.get_path_count(), 2);
  EXPECT_EQ(out.get_path_size(0), 4);
  const Geometry::Point_2D expected[] = {{0, 500}, {100, 500}, {100, 450}, {0, 450}, {500, 250}, {600, 250}};
  ASSERT_EQ(out.get_point_count(), 6);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(out.get_xy(i).x, expected[i].x, 1e-9) << i;
    EXPECT_NEAR(out.get_xy(i).y, expected[i].y, 1e-9) << i;
  }
  // A path that yields no line returns false: an empty one, and one that holds a move alone.
  EXPECT_FALSE(map->display_to_map(out, SkPath()));
  SkPath lone;
  lone.moveTo(5, 5);
  EXPECT_FALSE(map->display_to_map(out, lone));
}

// The exception is thrown as a shared_ptr, so the handler has to name that pointer type; a handler
// for the plain class would not match it.
TEST(Map_paths, curves_are_refused) {
  auto map = Testing::make_shown_map();
  SkPath curve;
  curve.moveTo(0, 0);
  curve.cubicTo(10, 0, 20, 10, 30, 30);
  Geometry::Polyline out;
  try {
    map->display_to_map(out, curve);
    FAIL() << "no exception";
  } catch (const std::shared_ptr<Common::Not_implemented_exception>& e) {
    EXPECT_STREQ(e->what(), "Not implemented.");
    // The text spells out the whole signature, so changing the parameters, the constness or the
    // namespace of display_to_map changes this string too.
    EXPECT_STREQ(e->where(),
                 "bool Kaldo_pelltide::Map_renderer::Map::display_to_map(Kaldo_pelltide::Geometry::Multi_path&, "
                 "const SkPath&) const");
    EXPECT_EQ(e->code(), 0);
  }
}

// The ring is given three points and no closing one; the polygon type is what adds the close verb.
// The polyline gets only its move and its line, which makes two verbs.
TEST(Map_paths, map_paths_become_screen_contours) {
  auto map = Testing::make_shown_map();
  Geometry::Polygon ring;
  ring.start_path(0, 500);
  ring.line_to(100, 500);
  ring.line_to(100, 450);
  Geometry::Polyline line;
  line.start_path(500, 250);
  line.line_to(600, 250);
  SkPath out;
  ASSERT_TRUE(map->map_to_display(out, ring));
  // move, two lines, close
  ASSERT_EQ(out.countVerbs(), 4);
  EXPECT_EQ(out.verbs().back(), SkPath::kClose_Verb);
  EXPECT_NEAR(out.getPoint(1).fX, 80, 1e-4);
  EXPECT_NEAR(out.getPoint(2).fY, 40, 1e-4);
  // The same SkPath is passed again on purpose: were it appended to, the count would be six verbs
  // and point 0 would still belong to the ring.
  ASSERT_TRUE(map->map_to_display(out, line));
  ASSERT_EQ(out.countVerbs(), 2);  // the previous content is gone
  EXPECT_NEAR(out.getPoint(0).fX, 400, 1e-4);
  EXPECT_NEAR(out.getPoint(0).fY, 200, 1e-4);
  EXPECT_FALSE(map->map_to_display(out, Geometry::Polyline()));
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
