// The map's view operations on a real spatial reference: the requested view
// before the display properties exist, the spatial-reference-initialised
// callback, conversions with y flipped, navigation, limits, rotation and
// wrap-around.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/core/map_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Testing::Counting_sr_callback;
using Testing::make_map;
using Testing::make_shown_map;
using Testing::scale_per_unit;

// The map point under a screen position.
Geometry::Point_2D under(const Map& map, float sx, float sy) {
  Geometry::Point_2D p;
  EXPECT_TRUE(map.display_to_map(p.x, p.y, sx, sy));
  return p;
}

void expect_point(const Geometry::Point_2D& p, double x, double y, double tolerance = 1e-9) {
  EXPECT_NEAR(p.x, x, tolerance);
  EXPECT_NEAR(p.y, y, tolerance);
}

TEST(Map_navigation, requested_view_before_the_window_is_known) {
  auto map = make_map();
  EXPECT_TRUE(std::isnan(map->get_scale()));
  EXPECT_TRUE(std::isnan(map->maximum_scale()));
  map->set_scale(5000);
  EXPECT_EQ(map->get_scale(), 5000);
  Testing::set_extent(*map, Envelope_2D(0, 0, 1000, 500));
  Testing::give_spatial_reference(*map);
  EXPECT_EQ(map->display_properties(), nullptr);
  Envelope_2D e;
  EXPECT_TRUE(map->query_extent(e));
  EXPECT_EQ(e.xmax, 1000);
  EXPECT_EQ(e.ymax, 500);
  double x = 0, y = 0;
  float sx = 0, sy = 0;
  EXPECT_FALSE(map->display_to_map(x, y, 1, 1));
  EXPECT_FALSE(map->map_to_display(sx, sy, 1, 1));
  EXPECT_FALSE(map->pan(1, 1));
  EXPECT_FALSE(map->zoom(2));
  EXPECT_EQ(map->width(), 0);
  // The window gives the view: the requested scale wins over the extent.
  map->set_size(800, 400);
  ASSERT_NE(map->display_properties(), nullptr);
  EXPECT_EQ(map->get_scale(), 5000);
  EXPECT_EQ(map->width(), 800);
  map->query_map_anchor(x, y);
  expect_point(Geometry::Point_2D(x, y), 500, 250);
}

TEST(Map_navigation, spatial_reference_callback_fires_once_from_whichever_call_completes_the_view) {
  // The spatial reference first: the callback waits for the window size.
  auto first = std::make_shared<Counting_sr_callback>();
  auto map = make_map(first);
  Testing::set_extent(*map, Envelope_2D(0, 0, 1000, 500));
  ASSERT_TRUE(Testing::give_spatial_reference(*map));
  EXPECT_EQ(first->calls, 0);
  // The callback runs without the map lock: it may ask the map.
  double scale_seen = 0;
  first->on_call = [&] { scale_seen = map->get_scale(); };
  map->set_size(800, 400);
  EXPECT_EQ(first->calls, 1);
  EXPECT_EQ(scale_seen, 1.25 * scale_per_unit);
  map->set_size(640, 480);
  EXPECT_FALSE(Testing::give_spatial_reference(*map, 4326));  // set once, never replaced
  EXPECT_EQ(first->calls, 1);

  // The window first: the spatial reference completes the view and fires it.
  auto second = std::make_shared<Counting_sr_callback>();
  auto other = make_map(second);
  other->set_size(800, 400);
  Testing::set_extent(*other, Envelope_2D(0, 0, 1000, 500));
  EXPECT_EQ(second->calls, 0);
  ASSERT_TRUE(Testing::give_spatial_reference(*other));
  EXPECT_EQ(second->calls, 1);
  std::lock_guard<std::mutex> lock(other->map_lock());
  EXPECT_FALSE(other->set_spatial_reference_(nullptr));
}

TEST(Map_navigation, extent_gives_resolution_and_centre) {
  struct Case {
    int width, height;
    double units_per_pixel;
  };
  for (const Case& k : {Case{800, 400, 1.25}, Case{400, 400, 2.5}, Case{1000, 100, 5}}) {
    auto map = make_map();
    map->set_size(k.width, k.height);
    Testing::give_spatial_reference(*map);
    Testing::set_extent(*map, Envelope_2D(0, 0, 1000, 500));
    EXPECT_DOUBLE_EQ(map->units_per_pixel(), k.units_per_pixel) << k.width;
    EXPECT_DOUBLE_EQ(map->get_scale(), k.units_per_pixel * scale_per_unit);
    double x = 0, y = 0;
    map->query_map_anchor(x, y);
    expect_point(Geometry::Point_2D(x, y), 500, 250);
    // Once shown, a new extent moves the view; one without area changes nothing.
    Testing::set_extent(*map, Envelope_2D(2000, 0, 2000, 500));
    map->query_map_anchor(x, y);
    expect_point(Geometry::Point_2D(x, y), 500, 250);
    Testing::set_extent(*map, Envelope_2D(2000, 0, 3000, 500));
    map->query_map_anchor(x, y);
    expect_point(Geometry::Point_2D(x, y), 2500, 250);
  }
}

TEST(Map_navigation, conversions_flip_y_both_ways) {
  auto map = make_shown_map();
  // Screen corners: top-left is the extent's upper-left corner.
  expect_point(under(*map, 0, 0), 0, 500);
  expect_point(under(*map, 800, 400), 1000, 0);
  expect_point(under(*map, 400, 200), 500, 250);
  expect_point(under(*map, 80, 40), 100, 450);
  float sx = 0, sy = 0;
  ASSERT_TRUE(map->map_to_display(sx, sy, 100, 450));
  EXPECT_NEAR(sx, 80, 1e-4);
  EXPECT_NEAR(sy, 40, 1e-4);
  ASSERT_TRUE(map->map_to_display(sx, sy, 1000, 0));
  EXPECT_NEAR(sx, 800, 1e-4);
  EXPECT_NEAR(sy, 400, 1e-4);
  Envelope_2D e;
  ASSERT_TRUE(map->query_extent(e));
  EXPECT_NEAR(e.xmin, 0, 1e-9);
  EXPECT_NEAR(e.ymin, 0, 1e-9);
  EXPECT_NEAR(e.xmax, 1000, 1e-9);
  EXPECT_NEAR(e.ymax, 500, 1e-9);
}

TEST(Map_navigation, pan_and_the_extent_cache) {
  auto map = make_shown_map();
  Envelope_2D before, again;
  ASSERT_TRUE(map->query_extent(before));
  ASSERT_TRUE(map->query_extent(again));
  EXPECT_TRUE(before.equals(again));
  // The point 10 pixels left of the anchor comes to the anchor.
  const Geometry::Point_2D left = under(*map, 390, 200);
  ASSERT_TRUE(map->pan(10, 0));
  expect_point(under(*map, 400, 200), left.x, left.y);
  // A pan down by 20 screen pixels shows what was 20 pixels above.
  const Geometry::Point_2D above = under(*map, 400, 180);
  ASSERT_TRUE(map->pan(0, 20));
  expect_point(under(*map, 400, 200), above.x, above.y);
  Envelope_2D after;
  ASSERT_TRUE(map->query_extent(after));
  EXPECT_DOUBLE_EQ(after.xmin, before.xmin - 12.5);
  EXPECT_DOUBLE_EQ(after.ymin, before.ymin + 25);
  // The pan does not change the requested centre.
  map->set_size(800, 400);  // the same window: nothing happens
  EXPECT_TRUE(map->query_extent(again));
  EXPECT_TRUE(after.equals(again));
}

TEST(Map_navigation, zooms_keep_their_focus) {
  auto map = make_shown_map();
  ASSERT_TRUE(map->zoom(2));
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 0.625);
  expect_point(under(*map, 400, 200), 500, 250);
  // About a screen point the map point under it stays.
  const Geometry::Point_2D p = under(*map, 100, 50);
  ASSERT_TRUE(map->zoom(0.5, 100, 50));
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 1.25);
  expect_point(under(*map, 100, 50), p.x, p.y, 1e-9);
  // zoom_to takes display pixels from the bottom: (100, 50) is screen (100, 350).
  const Geometry::Point_2D q = under(*map, 100, 350);
  ASSERT_TRUE(map->zoom_to(5, 100, 50));
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 0.25);
  expect_point(under(*map, 400, 200), q.x, q.y, 1e-9);
  // Scale and resolution about a point.
  const Geometry::Point_2D r = under(*map, 700, 300);
  map->set_scale(2 * scale_per_unit, 700, 300);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 2);
  expect_point(under(*map, 700, 300), r.x, r.y, 1e-8);
  map->set_units_per_pixel(4, 700, 300);
  EXPECT_DOUBLE_EQ(map->get_scale(), 4 * scale_per_unit);
  expect_point(under(*map, 700, 300), r.x, r.y, 1e-8);
}

TEST(Map_navigation, orientation_is_folded_and_turns_the_view) {
  struct Case {
    double requested, stored;
  };
  auto map = make_shown_map();
  for (const Case& k : {Case{190, -170}, Case{-180, 180}, Case{540, -180}, Case{45, 45}, Case{-190, 170}}) {
    map->set_orientation(k.requested);
    EXPECT_EQ(map->rotation(), k.stored) << k.requested;
    EXPECT_EQ(map->display_properties()->rotation(), k.stored) << k.requested;
  }
  // At 90 degrees the map's east points up on the screen.
  map->set_orientation(90);
  const Geometry::Point_2D centre = under(*map, 400, 200);
  const Geometry::Point_2D up = under(*map, 400, 190);
  EXPECT_NEAR(up.x - centre.x, 12.5, 1e-9);
  EXPECT_NEAR(up.y - centre.y, 0, 1e-9);
  // About a screen point, that point stays.
  const Geometry::Point_2D p = under(*map, 600, 100);
  map->set_orientation(-30, 600, 100);
  EXPECT_EQ(map->rotation(), -30);
  expect_point(under(*map, 600, 100), p.x, p.y, 1e-8);
}

TEST(Map_navigation, display_anchor_moves_the_centre_not_the_picture) {
  auto map = make_shown_map();
  const Geometry::Point_2D p = under(*map, 200, 100);
  map->set_display_anchor(200, 100);
  float ax = 0, ay = 0;
  map->query_display_anchor(ax, ay);
  EXPECT_EQ(ax, 200);
  EXPECT_EQ(ay, 100);
  expect_point(under(*map, 200, 100), p.x, p.y);
  double x = 0, y = 0;
  map->query_map_anchor(x, y);
  expect_point(Geometry::Point_2D(x, y), p.x, p.y);
  // A display anchor asked for before the view exists is applied to the new
  // view the same way: the picture stays, the centre becomes what is under it.
  auto early = make_map();
  early->set_display_anchor(0, 0);
  early->set_map_anchor(500, 250);
  early->set_units_per_pixel(1);
  Testing::give_spatial_reference(*early);
  early->set_size(800, 400);
  expect_point(under(*early, 400, 200), 500, 250);
  early->query_map_anchor(x, y);
  expect_point(Geometry::Point_2D(x, y), 100, 450);
  early->query_display_anchor(ax, ay);
  EXPECT_EQ(ax, 0);
  EXPECT_EQ(ay, 0);
}

TEST(Map_navigation, scale_limits) {
  auto map = make_shown_map();  // 1.25 units per pixel: 1:4921.25
  map->set_maximum_scale(1000);    // zoomed-in limit
  map->set_minimum_scale(20000);   // zoomed-out limit
  EXPECT_EQ(map->maximum_scale(), 1000);
  EXPECT_EQ(map->minimum_scale(), 20000);
  struct Case {
    double requested, expected;
  };
  for (const Case& k : {Case{50000, 20000}, Case{10, 1000}, Case{5000, 5000}}) {
    map->set_scale(k.requested);
    EXPECT_DOUBLE_EQ(map->get_scale(), k.expected) << k.requested;
    EXPECT_DOUBLE_EQ(map->units_per_pixel(), k.expected / scale_per_unit);
  }
  EXPECT_DOUBLE_EQ(map->maximum_units_per_pixel(), 20000 / scale_per_unit);
  EXPECT_DOUBLE_EQ(map->minimum_units_per_pixel(), 1000 / scale_per_unit);

  // A zoomed-out limit may not pass the zoomed-in one.
  auto other = make_shown_map();
  other->set_maximum_scale(200000);
  other->set_minimum_scale(100000);
  EXPECT_EQ(other->minimum_scale(), 200000);
}

TEST(Map_navigation, limits_asked_for_before_the_view_exists) {
  auto map = make_map();
  map->set_minimum_scale(20000);
  map->set_maximum_scale(1000);
  map->set_scale(100000);
  EXPECT_EQ(map->minimum_scale(), 20000);  // the requested value
  Testing::give_spatial_reference(*map);
  map->set_size(800, 400);
  Testing::set_extent(*map, Envelope_2D(0, 0, 1000, 500));
  map->set_map_anchor(0, 0);
  EXPECT_DOUBLE_EQ(map->get_scale(), 20000);
  map->set_scale(1);
  EXPECT_DOUBLE_EQ(map->get_scale(), 1000);
}

TEST(Map_navigation, resolution_limits) {
  auto map = make_shown_map();
  map->set_maximum_units_per_pixel(4);
  map->set_units_per_pixel(10);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 4);
  map->set_minimum_units_per_pixel(0.5);
  map->set_units_per_pixel(0.1);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 0.5);
  // The zoomed-in limit may not pass the zoomed-out one.
  map->set_minimum_units_per_pixel(6);
  EXPECT_DOUBLE_EQ(map->minimum_units_per_pixel(), 4);
}

TEST(Map_navigation, zoomed_in_resolution_limit_holds_without_a_zoomed_out_limit) {
  // No maximum extent and no zoomed-out limit (0): the zoomed-in limit still holds.
  for (bool before_the_view : {false, true}) {
    auto map = make_map();
    if (before_the_view) map->set_minimum_units_per_pixel(2);
    Testing::give_spatial_reference(*map);
    map->set_map_anchor(0, 0);
    map->set_units_per_pixel(10);
    map->set_size(800, 400);
    ASSERT_EQ(map->maximum_units_per_pixel(), 0);
    if (!before_the_view) map->set_minimum_units_per_pixel(2);
    EXPECT_EQ(map->minimum_units_per_pixel(), 2) << before_the_view;
    map->set_units_per_pixel(0.5);
    EXPECT_DOUBLE_EQ(map->units_per_pixel(), 2) << before_the_view;
  }
}

TEST(Map_navigation, maximum_extent_holds_the_centre) {
  auto map = make_shown_map();
  map->set_maximum_extent(Envelope_2D(0, 0, 1000, 500));
  map->set_map_anchor(5000, -300);
  double x = 0, y = 0;
  map->query_map_anchor(x, y);
  expect_point(Geometry::Point_2D(x, y), 1000, 0);
  // The extent also limits zooming out to one extent across the window.
  map->set_units_per_pixel(100);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 1.25);
  // An empty envelope stores four zeros and removes the limit.
  map->set_maximum_extent(Envelope_2D());
  const Envelope_2D stored = map->display_properties()->maximum_extent();
  EXPECT_EQ(stored.xmin, 0);
  EXPECT_EQ(stored.xmax, 0);
  EXPECT_EQ(stored.ymax, 0);
  map->set_map_anchor(5000, -300);
  map->query_map_anchor(x, y);
  expect_point(Geometry::Point_2D(x, y), 5000, -300);
  map->set_units_per_pixel(100);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 100);
}

TEST(Map_navigation, wrap_around_on_web_mercator) {
  auto map = make_shown_map();
  const double world = map->wrap_around_boundary();
  EXPECT_NEAR(world, 2 * 20037508.342789244, 1e-3);
  EXPECT_FALSE(map->wrap_around_enabled());
  map->enable_wrap_around();  // to be decided by the next pulse
  EXPECT_FALSE(map->wrap_around_enabled());
  // Switching it off brings the centre back into the central world.
  map->set_map_anchor(1.7 * world, 100);
  map->disable_wrap_around();
  double x = 0, y = 0;
  map->query_map_anchor(x, y);
  EXPECT_NEAR(x, -0.3 * world, 1e-6);
  EXPECT_EQ(y, 100);
  // Without wrap-around an extent is left where it is.
  Envelope_2D e(1.7 * world, 0, 1.8 * world, 10);
  map->normalize_extent(e);
  EXPECT_EQ(e.xmin, 1.7 * world);

  auto no_sr = make_map();
  EXPECT_EQ(no_sr->wrap_around_boundary(), -1);
  auto projected = make_map();
  Testing::give_spatial_reference(*projected, 32631);  // UTM does not repeat
  EXPECT_EQ(projected->wrap_around_boundary(), -1);
}

TEST(Map_navigation, wrap_around_decided_by_the_pulse_folds_extents) {
  auto map = make_shown_map();
  const double world = map->wrap_around_boundary();
  map->enable_wrap_around();
  map->on_pulse_();  // no layers: wrap-around is on
  ASSERT_TRUE(map->wrap_around_enabled());
  EXPECT_TRUE(map->display_properties()->wrap_around());
  // The centre may now leave the world eastwards; an extent there folds back.
  map->set_map_anchor(2.25 * world, 250);
  double x = 0, y = 0;
  map->query_map_anchor(x, y);
  EXPECT_DOUBLE_EQ(x, 2.25 * world);
  Envelope_2D e(2.2 * world, 10, 2.3 * world, 20);
  map->normalize_extent(e);
  EXPECT_NEAR((e.xmin + e.xmax) / 2, 0.25 * world, 1e-6);
  EXPECT_NEAR(e.xmax - e.xmin, 0.1 * world, 1e-6);
  EXPECT_EQ(e.ymin, 10);
  EXPECT_EQ(e.ymax, 20);
  Envelope_2D empty;
  map->normalize_extent(empty);
  EXPECT_TRUE(empty.is_empty());
  map->disable_wrap_around();
  EXPECT_FALSE(map->wrap_around_enabled());
  map->query_map_anchor(x, y);
  EXPECT_NEAR(x, 0.25 * world, 1e-6);
}

TEST(Map_navigation, geographic_map_measures_in_degrees) {
  auto map = make_map();
  Testing::give_spatial_reference(*map, 4326);
  Testing::set_extent(*map, Envelope_2D(-180, -90, 180, 90));
  map->set_size(720, 360);
  EXPECT_DOUBLE_EQ(map->units_per_pixel(), 0.5);
  // One degree of the mean Earth radius in inches, times 100 pixels per inch.
  EXPECT_NEAR(map->get_scale(), 0.5 * 250826146.76335776 * (3.14159265358979323846 / 180) * 100, 1e-3);
  EXPECT_NEAR(map->wrap_around_boundary(), 360, 1e-9);
}

TEST(Map_navigation, animating_and_interacting_flags) {
  auto early = make_map();
  early->set_animating(true);
  EXPECT_FALSE(early->animating());
  auto map = make_shown_map();
  map->set_animating(true);
  map->set_animating(true);
  map->set_animating(false);
  EXPECT_TRUE(map->animating());
  map->set_animating(false);
  map->set_animating(false);
  EXPECT_FALSE(map->animating());
  map->set_animating(true);
  EXPECT_TRUE(map->animating());
  map->set_interacting(true);
  EXPECT_TRUE(map->interacting());
  Geometry::Point_2D origin;
  map->query_world_origin(origin);
  expect_point(origin, 500, 250);
}

TEST(Map_navigation, time_extent) {
  auto map = make_shown_map();
  EXPECT_EQ(map->time_extent(), Time_extent());
  {
    std::lock_guard<std::mutex> lock(map->map_lock());
    map->set_time_extent_(Time_extent{10, 20});
  }
  EXPECT_EQ(map->time_extent(), (Time_extent{10, 20}));
  EXPECT_TRUE(map->display_properties()->time_extent_changed());
  // One asked for before the view exists is handed to it when it is made.
  auto early = make_map();
  {
    std::lock_guard<std::mutex> lock(early->map_lock());
    early->set_time_extent_(Time_extent{-5, 5});
  }
  EXPECT_EQ(early->time_extent(), (Time_extent{-5, 5}));
  Testing::set_extent(*early, Envelope_2D(0, 0, 1000, 500));
  Testing::give_spatial_reference(*early);
  early->set_size(800, 400);
  EXPECT_EQ(early->display_properties()->time_extent(), (Time_extent{-5, 5}));
  EXPECT_TRUE(early->display_properties()->time_extent_changed());
}

TEST(Map_navigation, resolution_and_centre_of_a_geometry) {
  auto map = make_shown_map();
  double resolution = 0, x = 0, y = 0;
  // A point: the current view.
  map->calculate_resolution_and_center(std::make_shared<Geometry::Point>(7, 8), 0, resolution, x, y);
  EXPECT_DOUBLE_EQ(resolution, 1.25);
  expect_point(Geometry::Point_2D(x, y), 500, 250);
  // An envelope of 2000 × 100 fills the 800-pixel width, less a margin of 40.
  auto envelope = std::make_shared<Geometry::Envelope>(Envelope_2D(1000, 0, 3000, 100));
  map->calculate_resolution_and_center(envelope, 40, resolution, x, y);
  EXPECT_DOUBLE_EQ(resolution, 2000.0 / 760);
  expect_point(Geometry::Point_2D(x, y), 2000, 50);
  // A margin wider than the window counts as none.
  map->calculate_resolution_and_center(envelope, 900, resolution, x, y);
  EXPECT_DOUBLE_EQ(resolution, 2.5);
  // Rotated by 90 degrees the envelope stands upright on the screen: 100 wide,
  // 2000 high over 400 pixels. The resolution comes from the view in force,
  // also after a set_scale that left the requested resolution behind.
  map->set_orientation(90);
  map->set_scale(2 * scale_per_unit);
  map->calculate_resolution_and_center(envelope, 0, resolution, x, y);
  EXPECT_NEAR(resolution, 5, 1e-4);
  expect_point(Geometry::Point_2D(x, y), 2000, 50, 1e-2);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
