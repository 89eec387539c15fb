#include "labeling/layout/label_layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "common/numeric_constants.h"
#include "labeling/families/feature_family.h"
#include "labeling/families/label_family.h"
#include "labeling/placement/polygon_label_point.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

// One feature of one part with one label family: a symbol w pixels wide and
// a text box 50 x 10 whose drawing origin is 2 above its bottom.
struct Layout : ::testing::Test {
  void make(Label_position position, std::vector<Point_2D> part, double w = 20) {
    label_class.set_placement_position(position);
    feature.parts = {Points(std::move(part))};
    feature.width_pixels = w;
    family = std::make_unique<Label_family>(label_class, feature);
    family->box_size = Point_2D(50, 10);
    family->origin = Point_2D(0, 2);
  }
  // Lays the label out at p and returns its footprint's bounds less the anchor.
  Envelope_2D box(Label_position p, Point_2D rotation = {1, 0}, double scale = 1, double wrap = 0) {
    Layout_spec spec;
    calc_layout_spec(*family, p, feature.parts[0], spec);
    calc_layout(*family, spec, rotation, p, rp);
    calc_footprint(*family, scale, wrap, rotation, rp, footprint);
    Envelope_2D e = footprint.bounds;
    if (wrap == 0) {
      e.xmin -= rp.feature_anchor().x, e.xmax -= rp.feature_anchor().x;
      e.ymin -= rp.feature_anchor().y, e.ymax -= rp.feature_anchor().y;
    }
    return e;
  }

  Label_class_ label_class;
  Feature_family feature;
  std::unique_ptr<Label_family> family;
  Render_position_ rp;
  Footprint footprint;
};

void expect_box(const Envelope_2D& e, double xmin, double ymin, double xmax, double ymax, int what) {
  EXPECT_NEAR(e.xmin, xmin, 1e-9) << what;
  EXPECT_NEAR(e.ymin, ymin, 1e-9) << what;
  EXPECT_NEAR(e.xmax, xmax, 1e-9) << what;
  EXPECT_NEAR(e.ymax, ymax, 1e-9) << what;
}

TEST_F(Layout, above_right_of_a_point) {
  make(Point_above_right, {{100, 100}});
  family->box_size = Point_2D(50, 12);
  Layout_spec spec;
  calc_layout_spec(*family, Point_above_right, feature.parts[0], spec);
  EXPECT_EQ(spec.start.x, 7.0710678118654755);
  EXPECT_EQ(spec.start.y, 7.071067811865475);
  EXPECT_EQ(spec.end.x, 57.071067811865476);
  EXPECT_EQ(spec.end.y, 7.071067811865475);
  EXPECT_EQ(spec.along, Layout_spec::along_from_start);
  EXPECT_EQ(spec.vertical, Layout_spec::bottom_on_baseline);
  EXPECT_EQ(spec.length(), 50);
  EXPECT_EQ(spec.anchor.x, 100);
  calc_layout(*family, spec, {1, 0}, Point_above_right, rp);
  EXPECT_EQ(rp.offset().x, spec.start.x);
  EXPECT_EQ(rp.offset().y, spec.start.y + 2);
  EXPECT_EQ(rp.angle().x, 1);
  EXPECT_EQ(rp.angle().y, 0);
  EXPECT_FALSE(rp.align_to_map());
  EXPECT_EQ(rp.feature_anchor().y, 100);
}

TEST_F(Layout, every_point_position) {
  const double k = 10 * std::sqrt(0.5);
  struct Case {
    Label_position p;
    double xmin, ymin, xmax, ymax;
  };
  const Case cases[] = {
      {Point_center_right, 10, -5, 60, 5},  {Point_above_right, k, k, k + 50, k + 10},
      {Point_above_center, -25, 10, 25, 20}, {Point_above_left, -k - 50, k, -k, k + 10},
      {Point_center_left, -60, -5, -10, 5}, {Point_below_left, -k - 50, -k - 10, -k, -k},
      {Point_below_center, -25, -20, 25, -10}, {Point_below_right, k, -k - 10, k + 50, -k},
      {Point_center_center, -25, -5, 25, 5},
  };
  for (const Case& c : cases) {
    make(c.p, {{100, 100}});
    expect_box(box(c.p), c.xmin, c.ymin, c.xmax, c.ymax, c.p);
  }
}

TEST_F(Layout, offset_angle_positions_take_the_octant) {
  struct Case {
    double angle;
    Label_position octant;
  };
  const Case cases[] = {{Common::half_pi, Point_above_center},
                        {10 * Common::radians_per_degree, Point_above_right},
                        {-Common::half_pi, Point_below_center},
                        {0, Point_center_right},
                        {Common::pi, Point_center_left},
                        {3, Point_above_left},
                        {4, Point_below_left},
                        {-0.1, Point_below_right}};
  for (const Case& c : cases) {
    for (const Label_position p : {Point_offset_angle, Point_feature_offset_angle}) {
      make(p, {{0, 0}});
      label_class.set_offset_angle(p == Point_offset_angle ? c.angle : 0.0);
      family->set_offset_angle(p == Point_feature_offset_angle ? c.angle : 0.0);
      Layout_spec spec, octant;
      calc_layout_spec(*family, p, feature.parts[0], spec);
      calc_layout_spec(*family, c.octant, feature.parts[0], octant);
      EXPECT_EQ(spec.along, octant.along) << c.angle;
      EXPECT_EQ(spec.vertical, octant.vertical) << c.angle;
      // The box is placed from the symbol's edge in the angle's own direction.
      const double u = 10 * std::cos(c.angle), t = 10 * std::sin(c.angle);
      EXPECT_NEAR(spec.start.x - u, octant.start.x - 10 * std::cos(c.octant * Common::pi / 4), 1e-12) << c.angle;
      EXPECT_NEAR(spec.start.y, t, 1e-12) << c.angle;
      EXPECT_NEAR(spec.end.x - spec.start.x, 50, 1e-12) << c.angle;
    }
  }
}

TEST_F(Layout, every_line_position_on_a_line_drawn_eastward) {
  // Line from (0, 100) to (200, 100), symbol 20 wide: above clears 10, below
  // takes 10 plus the label height.
  struct Case {
    Label_position p;
    double anchor_x;
    double xmin, ymin, xmax, ymax;
  };
  const Case cases[] = {
      {Line_above_after, 200, 0, 10, 50, 20},     {Line_above_along, 100, -25, 10, 25, 20},
      {Line_above_before, 0, -50, 10, 0, 20},     {Line_above_start, 0, 0, 10, 50, 20},
      {Line_above_end, 200, -50, 10, 0, 20},      {Line_below_after, 200, 0, -20, 50, -10},
      {Line_below_along, 100, -25, -20, 25, -10}, {Line_below_before, 0, -50, -20, 0, -10},
      {Line_below_start, 0, 0, -20, 50, -10},     {Line_below_end, 200, -50, -20, 0, -10},
      {Line_center_after, 200, 0, -5, 50, 5},     {Line_center_along, 100, -25, -5, 25, 5},
      {Line_center_before, 0, -50, -5, 0, 5},     {Line_center_start, 0, 0, -5, 50, 5},
      {Line_center_end, 200, -50, -5, 0, 5},
  };
  for (const Case& c : cases) {
    make(c.p, {{0, 100}, {200, 100}});
    expect_box(box(c.p), c.xmin, c.ymin, c.xmax, c.ymax, c.p);
    EXPECT_EQ(rp.feature_anchor().x, c.anchor_x) << c.p;
    EXPECT_EQ(rp.feature_anchor().y, 100) << c.p;
    EXPECT_TRUE(rp.align_to_map()) << c.p;
    EXPECT_EQ(rp.angle().x, 1) << c.p;
  }

  // A part of one point takes the place above right of it.
  make(Line_below_along, {{5, 5}});
  Layout_spec spec;
  calc_layout_spec(*family, Line_below_along, feature.parts[0], spec);
  EXPECT_EQ(spec.start.x, 10 * 0.7071067811865475);
  EXPECT_EQ(spec.start.y, 10 * 0.7071067811865475);
  EXPECT_EQ(spec.end.x, 10 * 0.7071067811865475 + 50);
  EXPECT_EQ(spec.along, Layout_spec::along_from_start);
}

TEST_F(Layout, line_labels_read_left_to_right) {
  // Drawn westward: the direction turns round; the offset (origin included)
  // turns with it except for the centred positions.
  for (const Label_position p : {Line_above_along, Line_center_start}) {
    make(p, {{200, 100}, {0, 100}});
    Layout_spec spec;
    calc_layout_spec(*family, p, feature.parts[0], spec);
    EXPECT_EQ(spec.get_angle().x, -1);
    const Point_2D s = spec.start;
    const Point_2D unturned(-s.x, -s.y + 2);  // s in the westward frame, plus the origin
    calc_layout(*family, spec, {1, 0}, p, rp);
    EXPECT_EQ(rp.angle().x, 1);
    EXPECT_EQ(rp.angle().y, 0);
    const double sign = p == Line_center_start ? 1 : -1;
    EXPECT_DOUBLE_EQ(rp.offset().x, sign * unturned.x) << p;
    EXPECT_DOUBLE_EQ(rp.offset().y, sign * unturned.y) << p;
  }

  // Within 5 degrees of an axis on screen the direction snaps onto it (and
  // is not renormalised); 6 degrees stays.
  struct Case {
    double degrees;
    bool snapped;
  };
  for (const Case c : {Case{3, true}, Case{6, false}, Case{-3, true}, Case{87, true}}) {
    const double a = c.degrees * Common::radians_per_degree;
    make(Line_above_along, {{0, 0}, {100 * std::cos(a), 100 * std::sin(a)}});
    box(Line_above_along);
    const bool near_vertical = c.degrees > 45;
    const double along_axis = near_vertical ? rp.angle().x : rp.angle().y;
    if (c.snapped) {
      EXPECT_EQ(along_axis, 0) << c.degrees;
      EXPECT_NEAR(near_vertical ? rp.angle().y : rp.angle().x, near_vertical ? std::sin(a) : std::cos(a), 1e-15);
    } else {
      EXPECT_NEAR(along_axis, std::sin(a), 1e-15) << c.degrees;
    }
  }
  // The same on screen under a display turned by 90 degrees: a line running
  // north on the map runs west on screen and is turned round.
  make(Line_center_along, {{0, 0}, {0, 100}});
  box(Line_center_along, {0, 1});
  EXPECT_NEAR(rp.angle().x, 0, 1e-15);
  EXPECT_EQ(rp.angle().y, -1);

  Point_2D d(0.03, 0.99);
  snap_to_axis(d, 0.08726646259971647);
  EXPECT_EQ(d.x, 0);
  d = Point_2D(0.99, -0.05);
  snap_to_axis(d, 0.08726646259971647);
  EXPECT_EQ(d.y, 0);
  d = Point_2D(-0.5, 0.5);
  EXPECT_TRUE(snap_to_left_to_right(d, -0.1));
  EXPECT_EQ(d.x, 0.5);
  EXPECT_EQ(d.y, -0.5);
  EXPECT_FALSE(snap_to_left_to_right(d, -0.1));
}

TEST_F(Layout, along_positions_at_a_fraction_and_at_the_longest_segment) {
  // The longest segment is the northward one of 40: its middle is 30 along.
  make(Line_center_along, {{0, 0}, {10, 0}, {10, 40}});
  Layout_spec spec;
  calc_layout_spec(*family, Line_center_along, feature.parts[0], spec);
  EXPECT_EQ(spec.anchor.x, 10);
  EXPECT_EQ(spec.anchor.y, 20);
  calc_layout_spec(*family, Line_center_along, 0.1, feature.parts[0], spec);
  EXPECT_EQ(spec.anchor.x, 5);
  EXPECT_EQ(spec.anchor.y, 0);
  calc_layout_spec(*family, Line_center_along, 1, feature.parts[0], spec);
  EXPECT_EQ(spec.anchor.y, 40);
  // Ends without length take their direction from the next segment inward.
  make(Line_above_start, {{0, 0}, {0, 0}, {0, 10}, {0, 10}});
  calc_layout_spec(*family, Line_above_start, feature.parts[0], spec);
  EXPECT_EQ(spec.get_angle().y, 1);
  calc_layout_spec(*family, Line_above_end, feature.parts[0], spec);
  EXPECT_EQ(spec.get_angle().y, 1);
  EXPECT_TRUE(std::isfinite(spec.start.x));
}

TEST_F(Layout, polygon_labels_sit_on_a_point_inside) {
  struct Case {
    std::vector<Point_2D> ring;
    const char* what;
  };
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, "square"},
      {{{0, 0}, {6, 0}, {6, 6}, {4, 6}, {4, 2}, {2, 2}, {2, 6}, {0, 6}, {0, 0}}, "U"},
  };
  for (const Case& c : cases) {
    make(Polygon_always_horizontal, c.ring);
    expect_box(box(Polygon_always_horizontal), -25, -5, 25, 5, 26);
    const Points& part = feature.parts[0];
    EXPECT_TRUE(part.cache_flags & Points::label_point_valid) << c.what;
    EXPECT_TRUE(is_pnt_on_polygon(part.points.begin(), part.points.end(), rp.feature_anchor())) << c.what;
  }
  EXPECT_EQ(rp.feature_anchor().x, feature.parts[0].label_point.x);
}

TEST_F(Layout, footprints_under_rotation_scale_and_wrap) {
  // A screen-aligned label under a display turned 90 degrees lies along the
  // map's y axis.
  make(Point_center_center, {{0, 0}});
  expect_box(box(Point_center_center, {0, 1}), -5, -25, 5, 25, 8);
  // Two map units per pixel double the box.
  expect_box(box(Point_center_center, {1, 0}, 2), -50, -10, 50, 10, 8);
  // East of the seam the footprint comes back by one world width.
  make(Point_center_right, {{175, 0}});
  const Envelope_2D e = box(Point_center_right, {1, 0}, 1, 360);
  EXPECT_NEAR(e.xmin, 185 - 360, 1e-12);
  EXPECT_NEAR(e.xmax, 235 - 360, 1e-12);
  EXPECT_NEAR(footprint.rect.c0.x, 185 - 360, 1e-12);
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
