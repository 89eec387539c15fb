// Display properties: creation, the focus operations, the maximum-resolution
// rule, the world origin, wrap-around passes and the shader matrices.
#include "map_renderer/view/display_properties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/process_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

// 100 pixels per inch and 1 inch per unit: scale 100 is one unit per pixel.
std::shared_ptr<Display_properties> make_view(Point_2D center = Point_2D(0, 0), double scale = 100,
                                              double rotation = 0, int width = 800, int height = 600) {
  return Display_properties::create(1, center, scale, rotation, width, height, 100);
}

Point_2D to_map(const Display_properties& d, Point_2D p) {
  d.display_to_map(&p, &p, 1);
  return p;
}

Point_2D to_display(const Display_properties& d, Point_2D p) {
  d.map_to_display(&p, &p, 1);
  return p;
}

void expect_near(Point_2D actual, Point_2D expected, double tolerance = 1e-9) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

TEST(Display_properties, create_centres_the_view_and_marks_it_changed) {
  auto d = make_view(Point_2D(500, 250), 250);
  EXPECT_TRUE(d->initialized());
  EXPECT_TRUE(d->changed());
  EXPECT_TRUE(d->valid());
  EXPECT_EQ(d->units_per_pixel(), 2.5);
  expect_near(d->anchor(), Point_2D(400, 300));
  expect_near(d->world_origin(), Point_2D(500, 250));
  expect_near(to_map(*d, Point_2D(400, 300)), Point_2D(500, 250));
  // The defaults of the fields the map keeps.
  EXPECT_EQ(d->requested_maximum_units_per_pixel(), -1);
  EXPECT_EQ(d->world_width(), -1);
  EXPECT_EQ(d->animation_count(), 0);
  EXPECT_EQ(d->time_extent(), Time_extent());
  EXPECT_EQ(d->time_extent().start, std::numeric_limits<std::int64_t>::min());
  d->set_animation_count(-3);
  EXPECT_EQ(d->animation_count(), 0);
}

TEST(Display_properties, copy_is_independent) {
  auto d = make_view();
  auto c = d->copy();
  c->set_scale(1000);
  c->set_changed(false);
  EXPECT_EQ(d->scale(), 100);
  EXPECT_TRUE(d->changed());
  EXPECT_EQ(c->scale(), 1000);
}

TEST(Display_properties, focus_operations_keep_the_point_under_the_focus) {
  // Screen position (600, 100) from the top-left is display pixel (600, 500).
  const float fx = 600, fy = 100;
  auto d = make_view(Point_2D(0, 0), 100, 30);
  const Point_2D under = to_map(*d, Point_2D(600, 500));
  const Point_2D anchor = d->anchor();

  d->set_scale(400, fx, fy);
  EXPECT_EQ(d->scale(), 400);
  expect_near(to_map(*d, Point_2D(600, 500)), under, 1e-9);
  expect_near(d->anchor(), anchor);

  d->set_units_per_pixel(0.5, fx, fy);
  EXPECT_EQ(d->scale(), 50);
  expect_near(to_map(*d, Point_2D(600, 500)), under, 1e-9);

  d->set_orientation(Angle_deg(-100), fx, fy);
  EXPECT_EQ(d->rotation(), -100);
  expect_near(to_map(*d, Point_2D(600, 500)), under, 1e-9);
  expect_near(d->anchor(), anchor);
}

TEST(Display_properties, units_per_pixel_about_a_focus_clamps_only_at_the_end) {
  // The focus is far outside the maximum extent: the first step puts the centre
  // there unclamped, the second brings it back in.
  auto d = make_view(Point_2D(50, 50));
  d->set_maximum_extent(Envelope_2D(0, 0, 100, 100));
  d->set_units_per_pixel(1, 0, 0);
  EXPECT_GE(d->center().x, 0);
  EXPECT_LE(d->center().x, 100);
  EXPECT_GE(d->center().y, 0);
  EXPECT_LE(d->center().y, 100);
}

TEST(Display_properties, center_at_puts_the_point_in_the_middle_wherever_the_anchor_is) {
  auto d = make_view();
  d->update_transform(Point_2D(0, 0), Point_2D(100, 50), 200, 45, true);
  d->set_changed(false);
  d->center_at(Point_2D(1000, -300));
  EXPECT_TRUE(d->changed());
  expect_near(to_map(*d, Point_2D(400, 300)), Point_2D(1000, -300), 1e-9);
  expect_near(d->anchor(), Point_2D(100, 50));
}

TEST(Display_properties, window_size_keeps_the_anchor_in_its_place) {
  auto d = make_view();
  expect_near(d->anchor(), Point_2D(400, 300));
  d->update_window_size(10, 20, 400, 300);
  expect_near(d->anchor(), Point_2D(200, 150));
  EXPECT_EQ(d->window_x(), 10);
  EXPECT_EQ(d->window_y(), 20);
  EXPECT_EQ(d->window_width(), 400);
  // From an empty window the anchor goes to the middle of the new one.
  d->update_window_size(0, 0, 0, 0);
  d->update_window_size(0, 0, 640, 480);
  expect_near(d->anchor(), Point_2D(320, 240));
  EXPECT_TRUE(std::isfinite(d->center().x));
}

TEST(Display_properties, maximum_resolution_rule) {
  struct Case {
    const char* name;
    Envelope_2D extent;
    double requested;
    bool wrap_around;
    double world_width;
    double minimum;
    double before;    // maximum units per pixel before the rule
    double expected;  // after it
  };
  const Case cases[] = {
      {"all-zero extent clears the limit", Envelope_2D(0, 0, 0, 0), -1, false, -1, 0, 7, 0},
      {"empty extent leaves it", Envelope_2D(), -1, false, -1, 0, 7, 7},
      {"extent across an 800 x 600 window", Envelope_2D(0, 0, 1600, 600), -1, false, -1, 0, 0, 2},
      {"requested maximum wins over the extent", Envelope_2D(0, 0, 1600, 600), 5, false, -1, 0, 0, 5},
      {"minimum raises it", Envelope_2D(), 5, false, -1, 8, 0, 8},
      {"one world across the window", Envelope_2D(), -1, true, 8000, 0, 0, 10},
      {"a maximum above one world is cut to it", Envelope_2D(), 50, true, 8000, 0, 0, 10},
      {"a maximum within one world stays", Envelope_2D(), 4, true, 8000, 0, 0, 4},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto d = make_view(Point_2D(0, 0), 100);
    d->set_maximum_extent(k.extent);
    d->set_requested_maximum_units_per_pixel(k.requested);
    d->set_wrap_around(k.wrap_around);
    d->set_world_width(k.world_width);
    d->set_minimum_units_per_pixel(k.minimum);
    d->set_maximum_units_per_pixel(k.before);
    d->set_zoomed_out_scale_bound(k.before * 100);
    d->update_maximum_units_per_pixel_();
    EXPECT_EQ(d->maximum_units_per_pixel(), k.expected);
    EXPECT_EQ(d->zoomed_out_scale_bound(), k.expected * 100);
  }
}

TEST(Display_properties, maximum_resolution_rule_reclamps_the_scale) {
  // With wrap-around, a world 1000 units wide on a 100-pixel window: at most
  // 10 units per pixel, and the view zoomed out beyond it comes back.
  auto d = make_view(Point_2D(0, 0), 5000, 0, 100, 100);
  d->set_wrap_around(true);
  d->set_world_width(1000);
  d->set_changed(false);
  d->update_maximum_units_per_pixel_();
  EXPECT_EQ(d->maximum_units_per_pixel(), 10);
  EXPECT_EQ(d->units_per_pixel(), 10);
  EXPECT_TRUE(d->changed());
  // Called again it finds the limit in place and changes nothing.
  d->set_changed(false);
  d->update_maximum_units_per_pixel_();
  EXPECT_FALSE(d->changed());
}

TEST(Display_properties, world_origin_moves_beyond_16384_pixels) {
  auto d = make_view(Point_2D(0, 0), 100);  // one unit per pixel
  d->set_changed(false);
  d->update_transform(Point_2D(16384, 0), d->anchor(), 100, 0, true);
  EXPECT_FALSE(d->compute_world_origin());
  expect_near(d->world_origin(), Point_2D(0, 0));
  EXPECT_FALSE(d->changed());
  d->update_transform(Point_2D(16385, 0), d->anchor(), 100, 0, true);
  EXPECT_TRUE(d->compute_world_origin());
  expect_near(d->world_origin(), Point_2D(16385, 0));
  EXPECT_TRUE(d->changed());

  // With wrap-around the new origin is the centre in the central world.
  auto w = make_view(Point_2D(0, 0), 100);
  w->set_wrap_around(true);
  w->set_world_width(40000);
  w->update_transform(Point_2D(50000, 0), w->anchor(), 100, 0, true);
  EXPECT_FALSE(w->compute_world_origin());  // 10000 pixels from the origin once folded
  w->update_transform(Point_2D(57000, 0), w->anchor(), 100, 0, true);
  EXPECT_TRUE(w->compute_world_origin());
  expect_near(w->world_origin(), Point_2D(17000, 0));
}

TEST(Display_properties, central_world_fold) {
  struct Case {
    double x, expected;
  };
  const Case cases[] = {{0, 0}, {500, 500}, {-500, -500}, {501, -499}, {1700, -300}, {-1700, 300}, {2500, -500}};
  // Odd multiples of W/2 above it come out as -W/2, as the angle fold does with 540.
  for (const Case& k : cases) EXPECT_DOUBLE_EQ(to_central_world(k.x, 1000), k.expected) << k.x;
}

TEST(Display_properties, wrap_around_passes_cover_both_edges_of_a_world_copy) {
  // World 1000 units wide; 800 pixels at one unit per pixel show 800 units.
  struct Case {
    double center_x;
    double anchor_x, offset;
  };
  const Case cases[] = {
      {0, 0, 0},         // [-400, 400] inside the copy [-500, 500]
      {300, 300, 1000},  // [-100, 700] crosses the right edge
      {-300, 700, 1000}, // [-700, 100] crosses the left edge: the anchor moves one world east
      {1300, 300, 1000}, // the same one world further east
      // Centres exactly on a world edge: both sides of the edge drawn.
      {500, 500, 1000},
      {1500, 500, 1000},
      {-1500, 500, 1000},
  };
  for (const Case& k : cases) {
    auto d = make_view(Point_2D(k.center_x, 0), 100);
    d->set_wrap_around(true);
    d->set_world_width(1000);
    Point_2D anchor;
    double offset = -1;
    d->normalized_anchor_and_offset(anchor, offset);
    EXPECT_DOUBLE_EQ(anchor.x, k.anchor_x) << k.center_x;
    EXPECT_EQ(offset, k.offset) << k.center_x;
  }
  // Without wrap-around (or a world width) the centre, one pass.
  auto d = make_view(Point_2D(1300, 7), 100);
  Point_2D anchor;
  double offset = -1;
  d->normalized_anchor_and_offset(anchor, offset);
  expect_near(anchor, Point_2D(1300, 7));
  EXPECT_EQ(offset, 0);
  d->set_wrap_around(true);
  d->normalized_anchor_and_offset(anchor, offset);
  EXPECT_EQ(offset, 0);
}

TEST(Display_properties, north_aligned_bounds_of_a_rotated_view) {
  auto d = make_view(Point_2D(0, 0), 100, 90, 200, 100);
  Point_2D lower_left, upper_right;
  d->query_north_aligned_visible_bounds(lower_left, upper_right);
  expect_near(lower_left, Point_2D(-50, -100));
  expect_near(upper_right, Point_2D(50, 100));
}

// Applies a column-major 4x4 matrix to (x, y, 0, 1).
Point_2D apply_matrix(const float m[16], double x, double y) {
  return Point_2D(m[0] * x + m[4] * y + m[12], m[1] * x + m[5] * y + m[13]);
}

TEST(Display_properties, model_view_projection_agrees_with_map_to_display) {
  ASSERT_EQ(Common::get_graphics_API(), Common::Graphics_API::OpenGL_ES);
  auto d = make_view(Point_2D(100, 200), 300, 25);
  d->update_transform(Point_2D(130, 190), Point_2D(350, 320), 300, 25, true);  // origin stays at (100, 200)
  float m[16];
  d->query_model_view_proj_mat(m);
  EXPECT_EQ(m[10], -1);
  EXPECT_EQ(m[15], 1);
  EXPECT_EQ(m[3], 0);
  for (const Point_2D& p : {Point_2D(130, 190), Point_2D(0, 0), Point_2D(-250, 400)}) {
    const Point_2D pixel = to_display(*d, p);
    const Point_2D ndc = apply_matrix(m, p.x - 100, p.y - 200);
    EXPECT_NEAR(ndc.x, (pixel.x - 400) / 400, 1e-5);
    EXPECT_NEAR(ndc.y, (pixel.y - 300) / 300, 1e-5);
  }
}

TEST(Display_properties, matrices_fold_the_rotation) {
  struct Case {
    double rotation, folded;
  };
  const Case cases[] = {{190, -170}, {540, -180}, {-180, 180}, {725, 5}};
  for (const Case& k : cases) {
    auto a = make_view(Point_2D(0, 0), 100, k.rotation);
    auto b = make_view(Point_2D(0, 0), 100, k.folded);
    float ma[16], mb[16];
    a->query_model_view_proj_mat(ma);
    b->query_model_view_proj_mat(mb);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(ma[i], mb[i], 1e-6) << k.rotation << " " << i;
    EXPECT_EQ(fold_angle_deg(k.rotation), k.folded);
  }
}

TEST(Display_properties, anti_scale_rotate_keeps_pixel_offsets_unscaled_and_unturned) {
  auto d = make_view(Point_2D(0, 0), 250, 40);
  float mvp[16], k[16];
  d->query_model_view_proj_mat(mvp);
  d->query_anti_scale_rotate_mat(k, 0, false, 1);
  EXPECT_EQ(k[10], 1);
  EXPECT_EQ(k[12], 0);
  // A 10-pixel offset to the right stays 10 pixels to the right on screen.
  const Point_2D map_offset = apply_matrix(k, 10, 0);
  const Point_2D ndc_offset(mvp[0] * map_offset.x + mvp[4] * map_offset.y, mvp[1] * map_offset.x + mvp[5] * map_offset.y);
  EXPECT_NEAR(ndc_offset.x, 10.0 / 400, 1e-6);
  EXPECT_NEAR(ndc_offset.y, 0, 1e-6);

  // Ignoring the map rotation the offset only scales (by units per pixel and
  // the size factor); an angle turns it against the map's direction.
  float ignore[16];
  d->query_anti_scale_rotate_mat(ignore, 0, true, 2);
  const Point_2D unrotated = apply_matrix(ignore, 10, 0);
  EXPECT_NEAR(unrotated.x, 10 * 2.5 * 2, 1e-4);
  EXPECT_NEAR(unrotated.y, 0, 1e-4);
  float turned[16];
  d->query_anti_scale_rotate_mat(turned, 90, true, 1);
  const Point_2D quarter = apply_matrix(turned, 10, 0);
  EXPECT_NEAR(quarter.x, 0, 1e-4);
  EXPECT_NEAR(quarter.y, -25, 1e-4);
}

TEST(Display_properties, texture_matrices) {
  auto d = make_view(Point_2D(0, 0), 200, 0);  // 2 units per pixel
  float m[16];
  d->query_anti_scale_rotate_tex_mat_1d(m);
  const float expected_1d[16] = {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected_1d[i]) << i;
  d->query_anti_scale_rotate_tex_mat_2d(m, 90, false, 3);
  // R(90): the first row (0, -1) times 3/2, the second (1, 0) times 1/2.
  EXPECT_NEAR(m[0], 0, 1e-7);
  EXPECT_NEAR(m[4], -1.5, 1e-7);
  EXPECT_NEAR(m[1], 0.5, 1e-7);
  EXPECT_NEAR(m[5], 0, 1e-7);
  EXPECT_EQ(m[10], 1);
  EXPECT_EQ(m[15], 1);
}

TEST(Display_properties, scale_and_resolution_conversions) {
  auto d = make_view();
  EXPECT_EQ(d->scale_from_units_per_pixel(2.5), 250);
  EXPECT_EQ(d->units_per_pixel_from_scale(250), 2.5);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
