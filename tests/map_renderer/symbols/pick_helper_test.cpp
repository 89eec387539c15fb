// Pick_helper drawing real symbols into its test frame: the area's shape
// (rectangle, oval, rotated display), what symbols add to the hit (line
// widths, marker offsets, areas tested filled) and world copies with and
// without wrap-around.
#include "map_renderer/symbols/pick_helper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "common/exception.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Color = Cim_rasterizer::Color_RGBA;
using Graphics_test::box;
using Geometry_ptr = std::shared_ptr<Geometry::Geometry>;
const Color kPick_helper_red(255, 0, 0, 255);

// A 64 × 64 window at one map unit per pixel, map (cx, cy) in its middle.
std::shared_ptr<Display_properties> display(double rotation = 0, double cx = 0, double cy = 0) {
  return Display_properties::create(1, Geometry::Point_2D(cx, cy), 100, rotation, 64, 64, 100);
}

Geometry_ptr line(double x0, double y0, double x1, double y1) {
  auto polyline = std::make_shared<Geometry::Polyline>();
  polyline->start_path(x0, y0);
  polyline->line_to(x1, y1);
  return polyline;
}

Geometry_ptr point(double x, double y) { return std::make_shared<Geometry::Point>(x, y); }

std::shared_ptr<Symbol> fill() {
  auto symbol = Simple_fill_symbol::create();
  symbol->set_color(kPick_helper_red);
  return symbol;
}

// A fill outlined by a solid line of the width.
std::shared_ptr<Symbol> outlined_fill(float width) {
  auto symbol = Simple_fill_symbol::create();
  symbol->set_color(kPick_helper_red);
  symbol->set_outline(Simple_line_symbol::create(kPick_helper_red, width, Simple_line_symbol_style::solid));
  return symbol;
}

std::shared_ptr<Symbol> stroke(float width) {
  return Simple_line_symbol::create(kPick_helper_red, width, Simple_line_symbol_style::solid);
}

std::shared_ptr<Symbol> marker(int size, float xoffset = 0, float yoffset = 0) {
  auto symbol = Simple_marker_symbol::create(Simple_marker_symbol_style::square, size, kPick_helper_red);
  symbol->set_offset(xoffset, yoffset);
  return symbol;
}

SkPath pick_helper_rectangle(float l, float t, float r, float b) {
  SkPath path;
  path.addRect(l, t, r, b);
  return path;
}

SkPath oval(float l, float t, float r, float b) {
  SkPath path;
  path.addOval(SkRect{l, t, r, b});
  return path;
}

// The envelope of the symbols' reach, points.
const Geometry::Envelope_2D k_fringe(-10, -10, 10, 10);

TEST(Pick_helper, symbols_drawn_against_the_shape_of_the_area) {
  Symbol_test::Unit_points points;
  // Screen (32, 32) is map (0, 0); the areas are about it.
  const SkPath square = pick_helper_rectangle(22, 22, 42, 42);  // map −10…10 both ways
  const SkPath round = oval(22, 22, 42, 42);        // radius 10
  auto flat_ring = std::make_shared<Geometry::Polygon>();
  flat_ring->start_path(-5, 0);
  flat_ring->line_to(0, 0);
  flat_ring->line_to(5, 0);
  struct Case {
    const char* what;
    const SkPath* area;
    Geometry_ptr geometry;
    std::function<std::shared_ptr<Symbol>()> symbol;
    bool hit;
  };
  const Case cases[] = {
      {"fill inside", &square, box(2, 2, 6, 6), fill, true},
      {"fill beside", &square, box(12, 2, 16, 6), fill, false},
      // The corner of the oval's bounding square lies outside the oval.
      {"fill in the corner, square", &square, box(8, 8, 10, 10), fill, true},
      {"fill in the corner, oval", &round, box(8, 8, 10, 10), fill, false},
      {"fill in the oval's side", &round, box(8, -1, 10, 1), fill, true},
      // A polygon a tenth of a pixel beside the area: its outline, one point
      // wide, reaches half a point over its edge into the area, so the pick
      // finds it where an intersection of the polygon alone does not.
      {"fill a tenth beside", &square, box(10.1, 2, 14, 6), fill, false},
      {"outlined fill a tenth beside", &square, box(10.1, 2, 14, 6), [] { return outlined_fill(1); }, true},
      {"outlined fill 0.7 beside", &square, box(10.7, 2, 14, 6), [] { return outlined_fill(1); }, false},
      // A polygon of no area fills nothing; its outline is still drawn.
      {"flat polygon", &square, flat_ring, fill, false},
      {"flat polygon with a line symbol", &square, flat_ring, [] { return stroke(8); }, true},
      // Areas are tested filled: a tap inside a large polygon drawn with a
      // line or a marker symbol hits it.
      {"polygon with a line symbol", &round, box(-30, -30, 30, 30), [] { return stroke(1); }, true},
      {"polygon with a marker symbol", &round, box(-30, -30, 30, 30), [] { return marker(4); }, true},
      // A line 13 pixels beside the area: reached by a line 30 points wide.
      {"thin line beside", &square, line(-20, 23, 20, 23), [] { return stroke(1); }, false},
      {"wide line beside", &square, line(-20, 23, 20, 23), [] { return stroke(30); }, true},
      {"thin line across", &round, line(-20, 0, 20, 0), [] { return stroke(1); }, true},
      // A marker is hit where it is drawn, not at its point.
      {"marker at the point", &square, point(0, 0), [] { return marker(6); }, true},
      {"marker beside", &square, point(20, 0), [] { return marker(6); }, false},
      {"marker moved onto the area", &square, point(20, 0), [] { return marker(6, -20, 0); }, true},
      {"marker moved off the area", &square, point(0, 0), [] { return marker(6, 0, 20); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Pick_helper helper(*c.area, k_fringe, display(), 1.0, true);
    EXPECT_EQ(helper.test(c.geometry, c.symbol(), 0), c.hit);
  }
}

// A marker 8 points wide moved 30 points right of its point is drawn over
// x 26…34: taps anywhere over it hit, taps beside it or at its point do not.
TEST(Pick_helper, an_offset_marker_is_hit_all_over_where_it_is_drawn) {
  Symbol_test::Unit_points points;
  struct Case {
    double tap_x;  // map x of a 2 × 2 tap about y 0
    bool hit;
  };
  const Case cases[] = {{0, false}, {23, false}, {27, true}, {30, true}, {33, true}, {37, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap_x);
    const float x = float(32 + c.tap_x);
    // The fringe as a layer reports it: the union of its symbols' reaches.
    const auto symbol = marker(8, 30, 0);
    Pick_helper helper(pick_helper_rectangle(x - 1, 31, x + 1, 33), symbol->get_inflate_envelope(), display(), 1.0, true);
    EXPECT_EQ(helper.test(point(0, 0), symbol, 0), c.hit);
  }
}

// An area replaced by the white fill keeps the outline of a fill symbol and
// takes a line symbol as its outline; world copy k is handed back replaced.
TEST(Pick_helper, an_area_symbol_comes_back_as_the_white_fill_with_the_outline) {
  Symbol_test::Unit_points points;
  Pick_helper helper(pick_helper_rectangle(22, 22, 42, 42), k_fringe, display(), 1.0, false);
  auto outlined = Simple_fill_symbol::create();
  outlined->set_outline(Simple_line_symbol::create(kPick_helper_red, 2, Simple_line_symbol_style::solid));
  auto a_line = Simple_line_symbol::create(kPick_helper_red, 3, Simple_line_symbol_style::solid);
  const struct {
    std::shared_ptr<Symbol> symbol;
    std::shared_ptr<Line_symbol> outline;
  } cases[] = {{outlined, outlined->outline()}, {a_line, a_line}, {marker(4), nullptr}};
  for (const auto& c : cases) {
    std::shared_ptr<Symbol> symbol = c.symbol;
    EXPECT_TRUE(helper.test_frame(box(-2, -2, 2, 2), symbol, 0, 0));
    auto* replaced = dynamic_cast<Simple_fill_symbol*>(symbol.get());
    ASSERT_NE(replaced, nullptr);
    EXPECT_NE(symbol, c.symbol);
    EXPECT_EQ(replaced->color(), Color(255, 255, 255, 255));
    EXPECT_EQ(replaced->outline(), c.outline);
  }
  // test() leaves the caller's symbol alone.
  std::shared_ptr<Symbol> mine = a_line;
  EXPECT_TRUE(helper.test(box(-2, -2, 2, 2), mine, 0));
  EXPECT_EQ(mine, a_line);
}

// On a rotated display the candidates are drawn north up and the area is
// turned with the display: a thin strip across the screen hits what lies
// under it on the screen, as the display itself maps it.
TEST(Pick_helper, a_rotated_display_turns_the_area_with_it) {
  Symbol_test::Unit_points points;
  const SkPath strip = pick_helper_rectangle(8, 30, 56, 34);  // screen: 48 × 4 through the middle
  const Geometry::Point_2D places[] = {{15, 0}, {0, 15}, {11, 11}, {11, -11}, {-11, 11}, {13, 7.5}, {13, -7.5}};
  for (double rotation : {0.0, 90.0, 45.0, -30.0}) {
    const auto view = display(rotation);
    Pick_helper helper(strip, Geometry::Envelope_2D(0, 0, 0, 0), view, 1.0, false);
    for (const auto& place : places) {
      SCOPED_TRACE(testing::Message() << "rotation " << rotation << " at " << place.x << ", " << place.y);
      // Where the display shows the place (y up) and whether that is in the strip.
      Geometry::Point_2D shown;
      view->map_to_display(&place, &shown, 1);
      const double x = shown.x, y = 64 - shown.y;
      const bool under = x > 8 && x < 56 && y > 30 && y < 34;
      EXPECT_EQ(helper.test(box(place.x - 1, place.y - 1, place.x + 1, place.y + 1), fill(), 0), under);
    }
  }
}

// With wrap-around every world copy the area covers is tested; without, only
// the geometry where it lies.
TEST(Pick_helper, world_copies_are_tested_with_wrap_around_only) {
  Symbol_test::Unit_points points;
  constexpr double k_world = 200;
  struct Case {
    const char* what;
    double centre_x;
    Geometry_ptr geometry;
    bool wrap;
    bool hit;
    std::shared_ptr<Symbol> symbol = fill();
  };
  const Case cases[] = {
      // The area is map 96…104 about the right edge of the central world.
      {"across the edge, wrapped", 100, box(-99, -2, -97, 2), true, true},
      {"across the edge, not wrapped", 100, box(-99, -2, -97, 2), false, false},
      {"where it lies, wrapped", 100, box(97, -2, 99, 2), true, true},
      {"where it lies, not wrapped", 100, box(97, -2, 99, 2), false, true},
      // The area in the next world, 246…254.
      {"next world, wrapped", 250, box(48, -2, 52, 2), true, true},
      {"next world, not wrapped", 250, box(48, -2, 52, 2), false, false},
      {"next world, line", 250, line(50, -20, 50, 20), true, true, stroke(2)},
      {"next world, beside", 250, box(58, -2, 62, 2), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto view = display(0, c.centre_x, 0);
    view->set_world_width(k_world);
    view->set_wrap_around(c.wrap);
    Pick_helper helper(pick_helper_rectangle(28, 28, 36, 36), k_fringe, view, 1.0, false);
    EXPECT_EQ(helper.world_width, c.wrap ? k_world : 0.0);
    EXPECT_EQ(helper.test(c.geometry, c.symbol, 0), c.hit);
  }
}

TEST(Pick_helper, reports_the_map_envelopes_and_bitmaps_it_cannot_have) {
  Symbol_test::Unit_points points;
  Pick_helper helper(pick_helper_rectangle(28, 30, 36, 34), Geometry::Envelope_2D(-2, -1, 3, 4), display(0, 5, 7), 2.0,
                     false);
  EXPECT_TRUE(helper.pick_envelope.equals(Geometry::Envelope_2D(1, 5, 9, 9)));
  // Points × pixels per point × units per pixel × ratio.
  EXPECT_TRUE(helper.symbol_envelope().equals(Geometry::Envelope_2D(-4, -2, 6, 8)));
  // Nothing in an empty area.
  Pick_helper empty(SkPath(), k_fringe, display(), 1.0, false);
  EXPECT_FALSE(empty.test(box(-30, -30, 30, 30), fill(), 0));

  EXPECT_EQ(Symbol_test::failure_of([] { Pick_helper(oval(0, 0, 1e6f, 1e6f), k_fringe, display(), 1.0, false); }),
            "Unable to allocate mask pixels.");
  EXPECT_EQ(Symbol_test::failure_of(
                [] { Pick_helper(pick_helper_rectangle(0, 0, 1e6f, 1e6f), k_fringe, display(), 1.0, false); }),
            "Unable to allocate bitmap pixels.");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
