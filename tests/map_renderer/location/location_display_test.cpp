// The location display of a shown map, its graphics read back from the map's
// location layer and the clock moved by hand: creation, settings, symbol
// choice, projection of fixes and the accuracy circle; then what fixes and
// headings do: the first fix, the movement threshold, the out-of-view jump,
// the ping, the display anchor and the map's pans and turns of every mode;
// and the location and its accuracy circle drawn on headless Mesa GL.
#include "map_renderer/location/location_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <memory>
#include <vector>

#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map_animator.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/simple_fill_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;
using Location = Location_display::Location;
using Mode = Location_display::Auto_pan_mode;

Location fix(double x, double y, double accuracy = 0, double course = 0, double speed = 0) {
  Location l;
  l.x = x;
  l.y = y;
  l.accuracy = accuracy;
  l.course = course;
  l.speed = speed;
  return l;
}

std::shared_ptr<Simple_marker_symbol> marker(Simple_marker_symbol_style style, int size = 10) {
  return Simple_marker_symbol::create(style, size, Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
}

// A map on the given spatial reference showing extent in a window of the
// given size; with wkid 0 it has no spatial reference.
std::shared_ptr<Map> shown_map(const Envelope_2D& extent, int width, int height, int wkid = 3857) {
  auto map = Testing::make_map();
  Testing::set_extent(*map, extent);
  if (wkid != 0) Testing::give_spatial_reference(*map, wkid);
  map->set_size(width, height);
  return map;
}

class Location_display_test : public ::testing::Test {
 protected:
  void SetUp() override { use(Testing::make_shown_map()); }  // 0…1000 × 0…500 in 800 × 400 pixels

  // Takes the display the map made, its layer and its three graphics.
  void use(std::shared_ptr<Map> shown) {
    map = std::move(shown);
    display = map->location_display();
    ASSERT_NE(display, nullptr);
    layer = map->GPS_layer();
    layer->set_visible(true);
    map->on_pulse_();  // the first frame
    std::vector<int> ids = layer->get_graphics_ids();
    ASSERT_EQ(ids.size(), 3u);
    // Added as the accuracy, the ping, then the location graphic.
    std::sort(ids.begin(), ids.end());
    accuracy_id = ids[0];
    ping_id = ids[1];
    location_id = ids[2];
    ASSERT_EQ(location_id, display->graphic()->id());
  }

  void give_symbols() {
    display->set_default_symbol(default_symbol);
    display->set_course_symbol(course_symbol);
    display->set_heading_symbol(heading_symbol);
  }

  // Runs the map's frames (its animator, the display's animators and the
  // layers' preparation) every 1/64 s for seconds.
  void run_for(double seconds) {
    for (int i = 0, n = static_cast<int>(std::ceil(seconds * 64)); i <= n; ++i) {
      map->on_pulse_();
      clock.advance(1.0 / 64);
    }
  }

  // The centre of a graphic's geometry where it is drawn now.
  Point_2D where(int id) const {
    const auto geometry = layer->get_geometry(id);
    if (!geometry) return Point_2D(NAN, NAN);
    Envelope_2D e;
    geometry->query_envelope(e);
    return Point_2D((e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2);
  }
  Point_2D map_center() const {
    Point_2D c;
    map->query_map_anchor(c.x, c.y);
    return c;
  }
  std::shared_ptr<Symbol> shown_symbol() const { return display->graphic()->query_symbol(); }
  std::shared_ptr<Graphic> copy_of(int id) const { return layer->graphic(id); }

  Testing::Manual_clock clock;
  std::shared_ptr<Map> map;
  std::shared_ptr<Location_display> display;
  std::shared_ptr<Graphics_layer> layer;
  int location_id = -1, accuracy_id = -1, ping_id = -1;
  std::shared_ptr<Simple_marker_symbol> default_symbol = marker(Simple_marker_symbol_style::circle);
  std::shared_ptr<Simple_marker_symbol> course_symbol = marker(Simple_marker_symbol_style::triangle, 14);
  std::shared_ptr<Simple_marker_symbol> heading_symbol = marker(Simple_marker_symbol_style::diamond);
};

void expect_near(const Point_2D& actual, const Point_2D& expected, double tolerance = 1e-6) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// --- Creation and settings -----------------------------------------------------------

TEST_F(Location_display_test, is_made_with_its_map_and_three_hidden_graphics) {
  EXPECT_EQ(Location_display::create(nullptr), nullptr);
  EXPECT_EQ(display->auto_pan_mode(), Location_display::off);
  EXPECT_EQ(display->alpha(), 255);
  EXPECT_FLOAT_EQ(display->wander_extent_factor(), 0.5f);
  EXPECT_FLOAT_EQ(display->navigation_point_height_factor(), 0.125f);
  EXPECT_TRUE(display->shows_location() && display->shows_accuracy() && display->shows_ping());
  EXPECT_TRUE(std::isnan(display->currentLocation().x));
  // Made before the map had a spatial reference: fixes are map coordinates.
  EXPECT_EQ(display->locations_spatial_reference(), nullptr);
  for (int id : {location_id, accuracy_id, ping_id}) EXPECT_FALSE(layer->is_graphic_visible(id)) << id;
  expect_near(where(location_id), Point_2D(0, 0));
  expect_near(where(ping_id), Point_2D(0, 0));
  EXPECT_EQ(layer->get_geometry(accuracy_id), nullptr);
  EXPECT_EQ(shown_symbol(), nullptr);

  const auto ping = std::dynamic_pointer_cast<Simple_marker_symbol>(display->ping_symbol());
  ASSERT_NE(ping, nullptr);
  EXPECT_EQ(ping->style(), Simple_marker_symbol_style::circle);
  EXPECT_EQ(ping->color(), Cim_rasterizer::Color_RGBA(255, 255, 255, 51));
  EXPECT_FLOAT_EQ(ping->width(), 125);
  EXPECT_FLOAT_EQ(ping->height(), 125);
  ASSERT_NE(ping->outline(), nullptr);
  EXPECT_EQ(ping->outline()->color(), Cim_rasterizer::Color_RGBA(0, 127, 255, 230));
  EXPECT_FLOAT_EQ(ping->outline()->width_points(), 2);
  const auto circle = std::dynamic_pointer_cast<Simple_fill_symbol>(display->accuracy_symbol());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->style(), Simple_fill_symbol_style::solid);
  EXPECT_EQ(circle->color(), Cim_rasterizer::Color_RGBA(255, 255, 255, 51));
  ASSERT_NE(circle->outline(), nullptr);
  EXPECT_EQ(circle->outline()->color(), Cim_rasterizer::Color_RGBA(0, 127, 255, 230));
  EXPECT_FLOAT_EQ(circle->outline()->width_points(), 1);
  // The sequences were built at once: nothing waits for a worker.
  EXPECT_FALSE(layer->processing_());
}

TEST_F(Location_display_test, wander_extent_factor_is_kept_between_0_and_1) {
  const float cases[][2] = {{2, 1}, {-1, 0}, {0.3f, 0.3f}, {0, 0}, {1, 1}};
  for (const auto& k : cases) {
    display->set_wander_extent_factor(k[0]);
    EXPECT_FLOAT_EQ(display->wander_extent_factor(), k[1]) << k[0];
  }
}

TEST_F(Location_display_test, alpha_reaches_the_location_and_accuracy_graphics) {
  display->set_alpha(128);
  EXPECT_EQ(display->alpha(), 128);
  EXPECT_EQ(copy_of(location_id)->alpha(), 128);
  EXPECT_EQ(copy_of(accuracy_id)->alpha(), 128);
  EXPECT_EQ(copy_of(ping_id)->alpha(), 255);
}

TEST_F(Location_display_test, shown_graphics_follow_their_settings_once_there_is_a_position) {
  // Before any fix there is nothing to show, whatever the settings say.
  display->set_shows_location(true);
  display->set_shows_accuracy(true);
  EXPECT_FALSE(layer->is_graphic_visible(location_id));
  EXPECT_FALSE(layer->is_graphic_visible(accuracy_id));
  display->update_location(fix(500, 250, 10));
  EXPECT_TRUE(layer->is_graphic_visible(location_id));
  EXPECT_TRUE(layer->is_graphic_visible(accuracy_id));
  EXPECT_TRUE(layer->is_graphic_visible(ping_id));
  display->set_shows_location(false);
  display->set_shows_accuracy(false);
  EXPECT_FALSE(layer->is_graphic_visible(location_id));
  EXPECT_FALSE(layer->is_graphic_visible(accuracy_id));
  display->set_shows_location(true);
  EXPECT_TRUE(layer->is_graphic_visible(location_id));
  // The ping hides at once, and shows again only with the next fix.
  display->set_shows_ping(false);
  EXPECT_FALSE(layer->is_graphic_visible(ping_id));
  display->set_shows_ping(true);
  EXPECT_FALSE(layer->is_graphic_visible(ping_id));
  run_for(2.2);  // the first ping ends
  display->update_location(fix(600, 250, 10));
  EXPECT_TRUE(layer->is_graphic_visible(ping_id));
  // A hidden kind is not shown by a fix.
  display->set_shows_accuracy(false);
  display->update_location(fix(700, 250, 10));
  EXPECT_FALSE(layer->is_graphic_visible(accuracy_id));
}

TEST_F(Location_display_test, symbols_get_their_alignments_and_replace_themselves_on_the_graphic) {
  give_symbols();
  EXPECT_EQ(default_symbol->alignment(), Marker_angle_alignment::screen);
  EXPECT_EQ(heading_symbol->alignment(), Marker_angle_alignment::screen);
  EXPECT_EQ(course_symbol->alignment(), Marker_angle_alignment::map);
  EXPECT_EQ(display->course_symbol(), course_symbol);

  display->update_location(fix(500, 250, 0, 40, 5));
  EXPECT_EQ(shown_symbol(), course_symbol);
  // A new course symbol goes on the graphic at once; its copy for mode
  // navigation is made from it.
  const auto new_course = marker(Simple_marker_symbol_style::square, 33);
  display->set_course_symbol(new_course);
  EXPECT_EQ(shown_symbol(), new_course);
  EXPECT_EQ(new_course->alignment(), Marker_angle_alignment::map);
  display->set_auto_pan_mode(Location_display::navigation);
  const auto copy = std::dynamic_pointer_cast<Simple_marker_symbol>(shown_symbol());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, new_course);
  EXPECT_EQ(copy->style(), Simple_marker_symbol_style::square);
  EXPECT_FLOAT_EQ(copy->width(), 33);
  EXPECT_EQ(copy->alignment(), Marker_angle_alignment::screen);
  // While the copy is shown a new course symbol replaces it by its own copy.
  const auto third = marker(Simple_marker_symbol_style::x, 21);
  display->set_course_symbol(third);
  const auto third_copy = std::dynamic_pointer_cast<Simple_marker_symbol>(shown_symbol());
  ASSERT_NE(third_copy, nullptr);
  EXPECT_NE(third_copy, third);
  EXPECT_EQ(third_copy->style(), Simple_marker_symbol_style::x);

  // The default symbol likewise, once shown; the heading symbol is not shown
  // here and stays off the graphic.
  display->update_location(fix(500, 250, 0, 40, 0));
  EXPECT_EQ(shown_symbol(), default_symbol);
  const auto new_default = marker(Simple_marker_symbol_style::cross);
  display->set_default_symbol(new_default);
  EXPECT_EQ(shown_symbol(), new_default);
  display->set_heading_symbol(marker(Simple_marker_symbol_style::diamond, 9));
  EXPECT_EQ(shown_symbol(), new_default);

  // The ping and accuracy symbols are the graphics' own.
  const auto ping = marker(Simple_marker_symbol_style::square, 50);
  display->set_ping_symbol(ping);
  EXPECT_EQ(display->ping_symbol(), ping);
  const auto circle = Simple_fill_symbol::create();
  display->set_accuracy_symbol(circle);
  EXPECT_EQ(display->accuracy_symbol(), circle);
}

// A host may clear a symbol (the Java bridge does for JSON of another class).
TEST_F(Location_display_test, null_symbols_clear_the_shown_ones) {
  give_symbols();
  display->update_location(fix(500, 250, 0, 40, 5));
  ASSERT_EQ(shown_symbol(), course_symbol);
  display->set_course_symbol(nullptr);
  EXPECT_EQ(display->course_symbol(), nullptr);
  EXPECT_EQ(shown_symbol(), nullptr);
  display->set_auto_pan_mode(Location_display::navigation);
  EXPECT_EQ(shown_symbol(), nullptr);
  display->set_auto_pan_mode(Location_display::compass);
  EXPECT_EQ(shown_symbol(), heading_symbol);
  display->set_heading_symbol(nullptr);
  EXPECT_EQ(shown_symbol(), nullptr);
  display->set_auto_pan_mode(Location_display::off);
  display->update_location(fix(500, 250, 0, 40, 0));
  EXPECT_EQ(shown_symbol(), default_symbol);
  display->set_default_symbol(nullptr);
  EXPECT_EQ(display->default_symbol(), nullptr);
  EXPECT_EQ(shown_symbol(), nullptr);
  display->set_ping_symbol(nullptr);
  display->set_accuracy_symbol(nullptr);
  EXPECT_EQ(display->ping_symbol(), nullptr);
  EXPECT_EQ(display->accuracy_symbol(), nullptr);
  run_for(1.5);  // the frames run without symbols
}

TEST_F(Location_display_test, symbol_follows_the_mode_and_the_speed) {
  struct Case {
    Mode mode;
    double speed;
    const char* shown;  // default, course, navigation copy or heading
    float angle;        // the location graphic's rotation once it has turned
  };
  const Case cases[] = {
      {Location_display::off, 0, "default", 0},      {Location_display::off, 5, "course", 40},
      {Location_display::recenter, 5, "course", 40}, {Location_display::navigation, 0, "default", 0},
      {Location_display::navigation, 5, "copy", 0},  {Location_display::compass, 0, "heading", 0},
      {Location_display::compass, 5, "heading", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.shown) + " in mode " + std::to_string(k.mode));
    SetUp();
    give_symbols();
    display->set_auto_pan_mode(k.mode);
    display->update_location(fix(500, 250, 0, 40, k.speed));
    const std::string shown = shown_symbol() == default_symbol   ? "default"
                              : shown_symbol() == course_symbol  ? "course"
                              : shown_symbol() == heading_symbol ? "heading"
                              : shown_symbol() != nullptr        ? "copy"
                                                                 : "none";
    EXPECT_EQ(shown, k.shown);
    run_for(0.3);  // the symbol turns over 0.25 s
    EXPECT_NEAR(layer->get_graphic_rotation(location_id), k.angle, 1e-4);
  }
}

TEST_F(Location_display_test, course_symbol_turns_over_a_quarter_second) {
  give_symbols();
  display->update_location(fix(500, 250, 0, 80, 5));
  display->pulse();  // starts at 0
  clock.advance(0.125);
  display->pulse();
  // Half the time along ease_out_quad: three quarters of the turn.
  EXPECT_NEAR(layer->get_graphic_rotation(location_id), 60, 1e-3);
  clock.advance(0.2);
  display->pulse();
  EXPECT_NEAR(layer->get_graphic_rotation(location_id), 80, 1e-4);
}

// --- Projection and the accuracy circle --------------------------------------------------

TEST_F(Location_display_test, fixes_are_projected_into_the_map_reference) {
  struct Case {
    const char* name;
    int locations_wkid;  // 0: none
    int map_wkid;        // 0: the map has none
    Point_2D given, expected;
    bool accepted;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"map coordinates", 0, 3857, {123.5, 45.25}, {123.5, 45.25}, true},
      {"equal references", 3857, 3857, {123.5, 45.25}, {123.5, 45.25}, true},
      {"geographic onto Web Mercator", 4326, 3857, {1, 0}, {111319.49079327357, 0}, true},
      {"no map reference to project into", 4326, 0, {1, 0}, {nan, nan}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(shown_map(Envelope_2D(0, 0, 1000, 500), 800, 400, k.map_wkid));
    if (k.locations_wkid != 0) {
      display->set_locations_spatial_reference(Geometry::Spatial_reference::create(k.locations_wkid));
    }
    display->update_location(fix(k.given.x, k.given.y, 7, 33, 2));
    const Location now = display->currentLocation();
    if (!k.accepted) {
      // Dropped: nothing stored, nothing shown.
      EXPECT_TRUE(std::isnan(now.x));
      EXPECT_FALSE(layer->is_graphic_visible(location_id));
      continue;
    }
    EXPECT_NEAR(now.x, k.expected.x, 1e-6);
    EXPECT_NEAR(now.y, k.expected.y, 1e-6);
    EXPECT_EQ(now.accuracy, 7);
    EXPECT_EQ(now.course, 33);
    EXPECT_EQ(now.speed, 2);
    expect_near(where(location_id), k.expected);
    expect_near(display->current_map_location(), k.expected);
  }
}

TEST_F(Location_display_test, accuracy_circle_is_measured_in_the_map_units) {
  struct Case {
    const char* name;
    int wkid;
    Envelope_2D extent;
    Point_2D at;
    double accuracy, radius;  // radius 0: no circle
  };
  const Case cases[] = {
      {"metres", 3857, {0, 0, 1000, 500}, {500, 250}, 30, 30},
      {"degrees", 4326, {0, 0, 20, 10}, {10, 5}, 30, 30 / 111194.87222222223},
      {"no accuracy", 3857, {0, 0, 1000, 500}, {500, 250}, 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    use(shown_map(k.extent, 800, 400, k.wkid));
    if (k.radius == 0) display->update_location(fix(k.at.x, k.at.y, 30));  // a circle to remove
    display->update_location(fix(k.at.x, k.at.y, k.accuracy));
    const auto circle = layer->get_geometry(accuracy_id);
    if (k.radius == 0) {
      EXPECT_EQ(circle, nullptr);
      continue;
    }
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(circle->get_geometry_type(), Geometry::Geometry::polygon);
    Envelope_2D e;
    circle->query_envelope(e);
    EXPECT_NEAR(e.xmax - e.xmin, 2 * k.radius, 2 * k.radius * 1e-3);
    EXPECT_NEAR(e.ymax - e.ymin, 2 * k.radius, 2 * k.radius * 1e-3);
    expect_near(where(accuracy_id), k.at, k.radius * 1e-3);
  }
}

TEST_F(Location_display_test, accuracy_circle_is_rebuilt_only_when_the_accuracy_changes) {
  display->update_location(fix(500, 250, 30));
  const auto first = layer->get_geometry(accuracy_id);
  display->update_location(fix(500, 250, 30 + 1e-13));
  EXPECT_EQ(layer->get_geometry(accuracy_id), first);
  display->update_location(fix(500, 250, 40));
  const auto wider = layer->get_geometry(accuracy_id);
  ASSERT_NE(wider, first);
  Envelope_2D e;
  wider->query_envelope(e);
  EXPECT_NEAR(e.xmax - e.xmin, 80, 0.1);
}

// --- Fixes --------------------------------------------------------------------------

TEST_F(Location_display_test, first_fix_places_and_shows_the_graphics_and_stops_the_map) {
  map->set_display_anchor(100, 100);
  map->map_animator()->pan_to(Point_2D(5000, 5000));
  map->map_animator()->rotate_to(45);
  display->update_location(fix(600, 300, 20));
  // Placed without animation.
  for (int id : {location_id, accuracy_id, ping_id}) expect_near(where(id), Point_2D(600, 300), 1e-3);
  EXPECT_TRUE(layer->is_graphic_visible(location_id));
  EXPECT_TRUE(layer->is_graphic_visible(accuracy_id));
  float ax = 0, ay = 0;
  map->query_display_anchor(ax, ay);
  EXPECT_FLOAT_EQ(ax, 400);
  EXPECT_FLOAT_EQ(ay, 200);
  EXPECT_FALSE(map->map_animator()->is_panning());
  EXPECT_FALSE(map->map_animator()->is_rotating());
}

TEST_F(Location_display_test, later_fixes_move_the_graphics_over_a_second) {
  give_symbols();  // a graphic without a symbol has no sequences to move
  display->update_location(fix(500, 250, 20));
  run_for(0.1);
  display->update_location(fix(600, 250, 20));
  expect_near(where(location_id), Point_2D(500, 250), 1e-9);
  display->pulse();  // starts
  clock.advance(0.5);
  display->pulse();
  // Linear: half the way after half the time, all three together.
  for (int id : {location_id, accuracy_id, ping_id}) expect_near(where(id), Point_2D(550, 250), 1e-3);
  expect_near(display->current_map_location(), Point_2D(550, 250), 1e-3);
  clock.advance(0.6);
  display->pulse();
  for (int id : {location_id, accuracy_id, ping_id}) expect_near(where(id), Point_2D(600, 250), 1e-9);
  // The map stays in mode off.
  expect_near(map_center(), Point_2D(500, 250), 1e-9);
}

TEST_F(Location_display_test, a_fix_within_a_pixel_does_not_move_the_graphics) {
  // 1.25 map units per pixel.
  give_symbols();
  display->update_location(fix(500, 250));
  display->update_location(fix(501.2, 250));
  run_for(1.1);
  expect_near(where(location_id), Point_2D(500, 250), 1e-9);
  // Each fix is measured against the last one that moved the graphics.
  display->update_location(fix(501.3, 250));
  run_for(1.1);
  expect_near(where(location_id), Point_2D(501.3, 250), 1e-9);
}

TEST_F(Location_display_test, fixes_out_of_view_jump_without_ping) {
  struct Case {
    const char* name;
    Point_2D first, second;
    bool jumps;
  };
  const Case cases[] = {
      {"both out of view", {5000, 5000}, {6000, 5000}, true},
      {"from out of view into it", {5000, 5000}, {600, 250}, false},
      {"from the view out of it", {600, 250}, {5000, 5000}, false},
  };
  for (const Mode mode : {Location_display::off, Location_display::recenter}) {
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.name) + " in mode " + std::to_string(mode));
      SetUp();
      give_symbols();
      display->set_auto_pan_mode(mode);
      display->update_location(fix(k.first.x, k.first.y, 0, 90, 5));
      // The view stays where it is (mode recenter pans to a first fix).
      map->map_animator()->stop_all_animations();
      run_for(2.2);  // a ping of the first fix ends
      const bool pinged_before = layer->is_graphic_visible(ping_id);
      display->set_shows_ping(false);
      display->set_shows_ping(true);
      display->update_location(fix(k.second.x, k.second.y, 0, 135, 5));
      if (k.jumps) {
        expect_near(where(location_id), k.second, 1e-6);
        expect_near(where(ping_id), k.second, 1e-6);
        EXPECT_NEAR(layer->get_graphic_rotation(location_id), 135, 1e-4);
        EXPECT_FALSE(layer->is_graphic_visible(ping_id));
        EXPECT_FALSE(pinged_before);
      } else {
        expect_near(where(location_id), k.first, 1e-6);
        EXPECT_TRUE(layer->is_graphic_visible(ping_id));
        run_for(1.1);
        expect_near(where(location_id), k.second, 1e-6);
      }
    }
  }
}

TEST_F(Location_display_test, ping_grows_and_fades_from_the_display_alpha) {
  const unsigned char cases[][2] = {{255, 225}, {128, 112}, {0, 0}};
  for (const auto& k : cases) {
    SCOPED_TRACE(int(k[0]));
    SetUp();
    display->set_alpha(k[0]);
    display->update_location(fix(500, 250));
    EXPECT_EQ(copy_of(ping_id)->alpha(), k[1]);
    EXPECT_FLOAT_EQ(copy_of(ping_id)->scale_factor(), 0.1f);
    EXPECT_TRUE(layer->is_graphic_visible(ping_id));
    run_for(1.0);
    // A fix while the ping runs does not restart it.
    const unsigned char midway = copy_of(ping_id)->alpha();
    display->update_location(fix(600, 250));
    EXPECT_EQ(copy_of(ping_id)->alpha(), midway);
    if (k[1] > 0) {
      EXPECT_LT(midway, k[1]);
    }
    run_for(1.2);
    EXPECT_EQ(copy_of(ping_id)->alpha(), 0);
    EXPECT_FLOAT_EQ(copy_of(ping_id)->scale_factor(), 0.75f);
  }
}

TEST_F(Location_display_test, stop_hides_the_graphics_and_the_next_fix_is_a_first_fix) {
  display->update_location(fix(500, 250, 10));
  display->stop();
  EXPECT_TRUE(std::isnan(display->currentLocation().x));
  EXPECT_EQ(display->currentLocation().accuracy, 10);
  for (int id : {location_id, accuracy_id, ping_id}) EXPECT_FALSE(layer->is_graphic_visible(id)) << id;
  display->update_location(fix(700, 300, 10));
  expect_near(where(location_id), Point_2D(700, 300), 1e-9);  // placed, not animated
  EXPECT_TRUE(layer->is_graphic_visible(location_id));
}

// --- Auto-pan ----------------------------------------------------------------------------

TEST_F(Location_display_test, recenter_pans_when_the_fix_leaves_the_wander_extent) {
  struct Case {
    float factor;
    Point_2D to;
    bool pans;
  };
  // The view is 0…100 × 0…100 at 0.25 units per pixel.
  const Case cases[] = {
      {0.5f, {70, 50}, false}, {0.5f, {75, 75}, false}, {0.5f, {80, 50}, true},
      {0, {51, 50}, true},     {0, {50.2, 50}, false},   {1, {99, 50}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.factor << " to " << k.to.x << ", " << k.to.y);
    use(shown_map(Envelope_2D(0, 0, 100, 100), 400, 400));
    display->set_wander_extent_factor(k.factor);
    display->update_location(fix(50, 50));
    display->set_auto_pan_mode(Location_display::recenter);  // pans to the fix
    EXPECT_TRUE(map->map_animator()->is_panning());
    run_for(1.1);
    ASSERT_FALSE(map->map_animator()->is_panning());
    display->update_location(fix(k.to.x, k.to.y));
    EXPECT_EQ(map->map_animator()->is_panning(), k.pans);
    if (!k.pans) continue;
    map->map_animator()->pulse();
    clock.advance(0.55);
    map->map_animator()->pulse();  // 0.5 s
    expect_near(map_center(), k.to, 1e-9);
  }
}

TEST_F(Location_display_test, navigation_holds_the_fix_low_in_the_view_and_turns_to_the_course) {
  give_symbols();
  display->update_location(fix(500, 250, 0, 30, 5));
  display->set_auto_pan_mode(Location_display::navigation);
  float ax = 0, ay = 0;
  map->query_display_anchor(ax, ay);
  EXPECT_FLOAT_EQ(ax, 400);
  EXPECT_FLOAT_EQ(ay, 350);  // an eighth of 400 pixels above the bottom
  display->set_navigation_point_height_factor(0.25f);
  map->query_display_anchor(ax, ay);
  EXPECT_FLOAT_EQ(ay, 300);
  run_for(1.1);

  display->update_location(fix(600, 300, 0, 30, 5));
  EXPECT_TRUE(map->map_animator()->is_panning());
  EXPECT_TRUE(map->map_animator()->is_rotating());
  map->map_animator()->pulse();
  clock.advance(0.5);
  map->map_animator()->pulse();
  EXPECT_NEAR(map->rotation(), 15, 1e-3);  // linear over 1 s
  run_for(1.1);  // the graphics started with the first frame
  EXPECT_NEAR(map->rotation(), 30, 1e-6);
  expect_near(map_center(), Point_2D(600, 300), 1e-6);
  float sx = 0, sy = 0;
  map->map_to_display(sx, sy, 600, 300);
  EXPECT_NEAR(sx, 400, 1e-3);
  EXPECT_NEAR(sy, 300, 1e-3);
  // The copy of the course symbol stands upright on the screen.
  EXPECT_NE(shown_symbol(), course_symbol);
  EXPECT_NEAR(layer->get_graphic_rotation(location_id), 0, 1e-6);
  expect_near(where(location_id), Point_2D(600, 300), 1e-6);

  // A fix within a pixel does not pan, but still turns to its course.
  display->update_location(fix(600.5, 300, 0, 60, 5));
  EXPECT_FALSE(map->map_animator()->is_panning());
  EXPECT_TRUE(map->map_animator()->is_rotating());
  run_for(1.1);
  EXPECT_NEAR(map->rotation(), 60, 1e-6);
}

TEST_F(Location_display_test, compass_turns_the_map_to_the_heading_and_recentres) {
  give_symbols();
  display->set_auto_pan_mode(Location_display::compass);
  display->update_location(fix(600, 300));
  EXPECT_EQ(shown_symbol(), heading_symbol);
  run_for(1.1);
  expect_near(map_center(), Point_2D(600, 300), 1e-6);

  // Centred on the fix: the heading only turns the map.
  display->update_heading(90);
  EXPECT_DOUBLE_EQ(display->heading(), 90);
  EXPECT_TRUE(map->map_animator()->is_rotating());
  EXPECT_FALSE(map->map_animator()->is_panning());
  map->map_animator()->pulse();
  clock.advance(0.375);
  map->map_animator()->pulse();
  EXPECT_NEAR(map->rotation(), 45, 1e-3);  // ease_in_out_sine is halfway at half time
  run_for(0.5);
  EXPECT_NEAR(map->rotation(), 90, 1e-6);

  // Moved off the fix by more than a pixel: the heading brings it back.
  map->set_map_anchor(500, 250);
  display->update_heading(120);
  EXPECT_TRUE(map->map_animator()->is_panning());
  run_for(1.1);
  EXPECT_NEAR(map->rotation(), 120, 1e-6);
  expect_near(map_center(), Point_2D(600, 300), 1e-6);

  // Other modes ignore headings but keep them.
  display->set_auto_pan_mode(Location_display::off);
  display->update_heading(10);
  EXPECT_DOUBLE_EQ(display->heading(), 10);
  EXPECT_FALSE(map->map_animator()->is_rotating());
}

TEST_F(Location_display_test, mode_changes_set_the_anchor_and_pan_or_stop_the_map) {
  display->update_location(fix(600, 300));
  // The current mode again changes nothing.
  map->map_animator()->pan_to(Point_2D(900, 400));
  display->set_auto_pan_mode(Location_display::off);
  EXPECT_TRUE(map->map_animator()->is_panning());
  // Into recenter: pans to the fix.
  display->set_auto_pan_mode(Location_display::recenter);
  run_for(1.1);
  expect_near(map_center(), Point_2D(600, 300), 1e-6);
  // Back to off while the location is shown: the map's pans and turns stop.
  map->map_animator()->pan_to(Point_2D(900, 400));
  map->map_animator()->rotate_to(45);
  display->set_auto_pan_mode(Location_display::off);
  EXPECT_FALSE(map->map_animator()->is_panning());
  EXPECT_FALSE(map->map_animator()->is_rotating());
  // Another value pans to the fix without an anchor of its own.
  map->set_display_anchor(100, 100);
  display->set_auto_pan_mode(Mode(7));
  EXPECT_EQ(display->auto_pan_mode(), Mode(7));
  float ax = 0, ay = 0;
  map->query_display_anchor(ax, ay);
  EXPECT_FLOAT_EQ(ax, 100);
  EXPECT_TRUE(map->map_animator()->is_panning());
}

TEST_F(Location_display_test, nothing_moves_the_map_before_the_location_is_shown) {
  float ax = 0, ay = 0, bx = 0, by = 0;
  map->query_display_anchor(ax, ay);
  display->set_auto_pan_mode(Location_display::navigation);
  display->set_navigation_point_height_factor(0.3f);
  map->query_display_anchor(bx, by);
  EXPECT_EQ(bx, ax);
  EXPECT_EQ(by, ay);
  EXPECT_FALSE(map->map_animator()->is_panning());
}

// --- Drawn ---------------------------------------------------------------------------------

// The 64 × 48 map of the graphics tests (one unit per pixel, white), its
// location layer drawn for real.
class Location_display_GL : public Test_support::Gl_test {
 protected:
  Location_display_GL() : frame_(64, 48) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    display_->set_default_symbol(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 8,
                                                              Cim_rasterizer::Color_RGBA(255, 0, 0, 255)));
    display_->set_shows_ping(false);
  }
  Test_support::Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // Pulses and draws every 1/64 s for seconds; the last frame.
  Test_support::Rgba_image run_for(double seconds) {
    for (int i = 0, n = static_cast<int>(std::ceil(seconds * 64)); i <= n; ++i) {
      clock_.advance(1.0 / 64);
      if (map_->on_pulse_()) draw();
    }
    return draw();
  }
  static bool red(const Test_support::Rgba& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
  // The circle's outline: mostly its blue, never the marker's red.
  static bool outline(const Test_support::Rgba& c) { return c.b > 200 && c.r < 150; }

  // The clock first: the map's buffers read it from their start.
  Testing::Manual_clock clock_;
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(64, 48);
  std::shared_ptr<Location_display> display_ = map_->location_display();
};

TEST_F(Location_display_GL, location_and_accuracy_circle_are_drawn_where_the_fix_is) {
  display_->update_location(fix(32, 24, 10));
  Test_support::Rgba_image image = run_for(0.1);
  EXPECT_TRUE(red(image.at(32, 24))) << image.at(32, 24);
  // The accuracy circle: 10 pixels out, its outline; inside, its faint white over white.
  EXPECT_TRUE(outline(image.at(42, 24))) << image.at(42, 24);
  EXPECT_TRUE(outline(image.at(32, 14))) << image.at(32, 14);
  EXPECT_EQ(image.at(39, 24), Graphics_test::k_white);
  EXPECT_EQ(image.at(46, 24), Graphics_test::k_white);

  // The next fix: both slide there together over a second.
  display_->update_location(fix(16, 24, 10));
  image = run_for(1.1);
  EXPECT_TRUE(red(image.at(16, 24))) << image.at(16, 24);
  EXPECT_TRUE(outline(image.at(26, 24))) << image.at(26, 24);
  EXPECT_EQ(image.at(32, 24), Graphics_test::k_white);

  // Stopped: nothing is shown.
  display_->stop();
  image = run_for(0.05);
  EXPECT_EQ(image.at(16, 24), Graphics_test::k_white);
  EXPECT_EQ(image.at(26, 24), Graphics_test::k_white);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
