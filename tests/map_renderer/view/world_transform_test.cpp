// The world transform: conversions both ways with y up, rotation, the clamps
// of update_transform and the refusals before the first update.
#include "map_renderer/view/world_transform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// 100 pixels per inch, 1 inch per unit: scale 100 is one unit per pixel.
World_transform make_transform() { return World_transform(100, 1); }

TEST(World_transform, converts_both_ways_with_y_up) {
  World_transform t = make_transform();
  // Centre (500, 250) shown at pixel (400, 300), two units per pixel.
  ASSERT_TRUE(t.update_transform(Point_2D(500, 250), Point_2D(400, 300), 200, 0, false));
  EXPECT_EQ(t.units_per_pixel(), 2);
  const Point_2D pixels[] = {{400, 300}, {0, 0}, {800, 600}, {410, 320}};
  const Point_2D map[] = {{500, 250}, {-300, -350}, {1300, 850}, {520, 290}};
  Point_2D out[4];
  ASSERT_TRUE(t.display_to_map(pixels, out, 4));
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(out[i].x, map[i].x) << i;
    EXPECT_DOUBLE_EQ(out[i].y, map[i].y) << i;
  }
  ASSERT_TRUE(t.map_to_display(map, out, 4));
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(out[i].x, pixels[i].x, 1e-9) << i;
    EXPECT_NEAR(out[i].y, pixels[i].y, 1e-9) << i;
  }
  // In place.
  Point_2D p(520, 290);
  ASSERT_TRUE(t.map_to_display(&p, &p, 1));
  EXPECT_NEAR(p.x, 410, 1e-9);
  EXPECT_NEAR(p.y, 320, 1e-9);
}

TEST(World_transform, rotation_turns_the_content_counter_clockwise) {
  World_transform t = make_transform();
  t.update_transform(Point_2D(0, 0), Point_2D(100, 100), 100, 90, false);
  // The map's +x axis now points up on the display.
  Point_2D p(10, 0);
  t.map_to_display(&p, &p, 1);
  EXPECT_NEAR(p.x, 100, 1e-9);
  EXPECT_NEAR(p.y, 110, 1e-9);
  Point_2D q(100, 110);
  t.display_to_map(&q, &q, 1);
  EXPECT_NEAR(q.x, 10, 1e-9);
  EXPECT_NEAR(q.y, 0, 1e-9);
}

TEST(World_transform, refuses_null_arrays_and_converts_nothing_before_the_first_update) {
  World_transform t = make_transform();
  EXPECT_FALSE(t.valid());
  Point_2D in(1, 2), out(7, 7);
  EXPECT_FALSE(t.map_to_display(&in, &out, 1));
  EXPECT_FALSE(t.display_to_map(&in, &out, 1));
  EXPECT_EQ(out.x, 7);
  EXPECT_EQ(out.y, 7);
  t.update_transform(Point_2D(0, 0), Point_2D(0, 0), 100, 0, false);
  EXPECT_FALSE(t.map_to_display(nullptr, &out, 1));
  EXPECT_FALSE(t.display_to_map(&in, nullptr, 1));
  EXPECT_TRUE(t.map_to_display(&in, &out, 0));
}

TEST(World_transform, clamps_the_scale_into_its_bounds_whatever_constrain_says) {
  struct Case {
    double requested, expected;
  };
  const Case cases[] = {{50000, 10000}, {10, 1000}, {5000, 5000}, {10000, 10000}, {1000, 1000}};
  for (bool constrain : {false, true}) {
    for (const Case& k : cases) {
      World_transform t = make_transform();
      t.set_zoomed_out_scale_bound(10000);
      t.set_zoomed_in_scale_bound(1000);
      t.update_transform(Point_2D(0, 0), Point_2D(0, 0), k.requested, 0, constrain);
      EXPECT_EQ(t.scale(), k.expected) << k.requested;
      EXPECT_EQ(t.units_per_pixel(), k.expected / 100) << k.requested;
    }
  }
}

TEST(World_transform, constrain_pulls_the_centre_onto_the_maximum_extent) {
  struct Case {
    Point_2D center;
    bool wrap_around, constrain;
    Point_2D expected;
  };
  const Case cases[] = {
      {{150, 50}, false, true, {100, 50}},   {{-5, 200}, false, true, {0, 100}},
      {{150, 200}, true, true, {150, 100}},  // with wrap-around only y is pulled
      {{150, 200}, false, false, {150, 200}}, {{50, 50}, false, true, {50, 50}},
  };
  for (const Case& k : cases) {
    World_transform t = make_transform();
    t.set_maximum_extent(Geometry::Envelope_2D(0, 0, 100, 100));
    t.set_wrap_around(k.wrap_around);
    t.update_transform(k.center, Point_2D(0, 0), 100, 0, k.constrain);
    EXPECT_EQ(t.center().x, k.expected.x);
    EXPECT_EQ(t.center().y, k.expected.y);
  }
  // An extent without positive width is no limit.
  World_transform t = make_transform();
  t.set_maximum_extent(Geometry::Envelope_2D(0, 0, 0, 0));
  t.update_transform(Point_2D(150, -20), Point_2D(0, 0), 100, 0, true);
  EXPECT_EQ(t.center().x, 150);
  EXPECT_EQ(t.center().y, -20);
}

TEST(World_transform, a_zero_scale_gives_a_zero_inverse) {
  World_transform t = make_transform();
  t.update_transform(Point_2D(5, 5), Point_2D(0, 0), 0, 0, false);
  const Geometry::Transformation_2D& m = t.map_to_display_transform();
  for (double c : {m.xx, m.xy, m.xd, m.yx, m.yy, m.yd}) EXPECT_EQ(c, 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
