#include "labeling/placement/footprint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Envelope_2D;
using Geometry::Point_2D;

Footprint footprint(Point_2D p0, Point_2D p1, double h) {
  Footprint f;
  f.rect.assign(p0, p1, h);
  f.bounds = f.rect.bnds();
  return f;
}

// Axis-aligned, from x0 to x1 and y0 to y1.
Footprint box(double x0, double y0, double x1, double y1) { return footprint({x0, y0}, {x1, y0}, y1 - y0); }

// Turned by 45 degrees about its bottom-left corner, a diagonal of w.
Footprint turned(double x, double y, double w) { return footprint({x, y}, {x + w / 2, y + w / 2}, w / 2); }

TEST(Footprint, overlaps_footprints_across_the_seam) {
  struct Case {
    Footprint a, b;
    double wrap;
    bool overlaps;
    const char* what;
  };
  const Case cases[] = {
      {box(0, 0, 10, 4), box(10, 0, 20, 4), 0, true, "axis-aligned bounds touching"},
      {turned(0, 0, 4), turned(2, 2, 4), 0, false, "turned, sharing an edge"},
      {turned(0, 0, 4), turned(2.5, 0, 4), 0, true, "turned, overlapping"},
      {turned(0, 0, 4), box(1.8, 3.2, 3, 4), 0, false, "bounds meet, rectangles apart"},
      {box(-185, 0, -175, 4), box(170, 0, 179, 4), 360, true, "west one moved east overlaps"},
      {box(170, 0, 179, 4), box(-185, 0, -175, 4), 360, true, "either order"},
      {box(-185, 0, -175, 4), box(170, 0, 175, 4), 360, false, "touches after the move"},
      {box(-185, 0, -175, 4), box(170, 0, 179, 4), 0, false, "no wrap"},
      {box(-185, 0, -175, 4), box(170, 4, 179, 8), 360, false, "heights only touch"},
      {box(-185, 0, -175, 4), box(-190, 5, -182, 8), 360, false, "both west"},
      {turned(-185, 0, 8), turned(176, 0, 8), 360, true, "turned across the seam"},
      {turned(-185, 0, 8), turned(180, 4, 8), 360, false, "turned, bounds cross, rectangles apart"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.a.overlaps(c.b, c.wrap), c.overlaps) << c.what;
    EXPECT_EQ(c.b.overlaps(c.a, c.wrap), c.overlaps) << c.what;
  }
}

TEST(Footprint, overlaps_envelopes_and_circles_across_the_seam) {
  struct Env_case {
    Footprint f;
    Envelope_2D env;
    double wrap;
    bool overlaps;
    const char* what;
  };
  const Env_case env_cases[] = {
      {box(0, 0, 10, 4), Envelope_2D(10, 4, 12, 6), 0, true, "touching corner"},
      {turned(0, 0, 4), Envelope_2D(1.8, 3.2, 3, 4), 0, false, "turned, bounds meet only"},
      {turned(0, 0, 4), Envelope_2D(1, 1, 2, 2), 0, true, "turned, inside"},
      {box(175, 0, 179, 4), Envelope_2D(-190, 1, -183, 2), 360, true, "env west, moved east"},
      {box(-190, 0, -183, 4), Envelope_2D(175, 1, 179, 2), 360, true, "env east, moved west"},
      {box(-190, 0, -183, 4), Envelope_2D(175, 1, 179, 2), 0, false, "no wrap"},
      {box(178, 0, 179.5, 4), Envelope_2D(-190, 1, -183, 2), 360, false, "apart after the move"},
  };
  for (const Env_case& c : env_cases) EXPECT_EQ(c.f.overlaps(c.env, c.wrap), c.overlaps) << c.what;

  struct Circle_case {
    Footprint f;
    Point_2D centre;
    double radius, wrap;
    bool overlaps;
    const char* what;
  };
  const Circle_case circle_cases[] = {
      {box(0, 0, 10, 4), {5, 2}, 0.5, 0, true, "centre inside"},
      {box(0, 0, 10, 4), {12, 2}, 2, 0, false, "touching"},
      {box(0, 0, 10, 4), {12, 2}, 2.1, 0, true, "crossing an edge"},
      {box(175, 0, 179, 4), {-181, 2}, 1.5, 360, true, "circle west, moved east"},
      {box(-186, 0, -182, 4), {177, 2}, 1.5, 360, true, "circle east, moved west"},
      {box(-186, 0, -182, 4), {177, 2}, 1.5, 0, false, "no wrap"},
  };
  for (const Circle_case& c : circle_cases)
    EXPECT_EQ(c.f.overlaps_circle(c.centre, c.radius, c.wrap), c.overlaps) << c.what;
}

TEST(Footprint, normalizes_its_east_edge_into_the_world) {
  struct Case {
    double xmax, wrap, moved;
  };
  const Case cases[] = {{190, 360, -360}, {180, 360, -360}, {-180, 360, 0}, {-181, 360, 360},
                        {900, 360, -1080}, {190, 0, 0},      {std::nan(""), 360, 0}};
  for (const Case& c : cases) {
    Footprint f = box(c.xmax - 10, 0, c.xmax, 4);
    f.normalize_for_wrap_around(c.wrap);
    if (std::isnan(c.xmax)) continue;
    EXPECT_EQ(f.bounds.xmax, c.xmax + c.moved) << c.xmax;
    EXPECT_EQ(f.bounds.xmin, c.xmax - 10 + c.moved) << c.xmax;
    EXPECT_EQ(f.rect.c1.x, c.xmax + c.moved) << c.xmax;
    EXPECT_EQ(f.rect.c3.x, c.xmax - 10 + c.moved) << c.xmax;
    EXPECT_EQ(f.rect.c2.y, 4);
  }
}

TEST(Footprint, view_containment) {
  Map_renderer::Normalized_extent_2D one;
  one.first = Envelope_2D(-50, -10, 50, 10);
  Map_renderer::Normalized_extent_2D seam;
  seam.first = Envelope_2D(-180, -10, -170, 10);
  seam.second = Envelope_2D(170, -10, 180, 10);
  seam.count = 2;
  Map_renderer::Normalized_extent_2D world;
  world.first = Envelope_2D(-180, -10, 180, 10);
  struct Case {
    const Map_renderer::Normalized_extent_2D& view;
    Envelope_2D env;
    double wrap;
    bool inside;
    const char* what;
  };
  const Case cases[] = {
      {one, Envelope_2D(-50, -10, 50, 10), 0, true, "bounds included"},
      {one, Envelope_2D(-51, 0, 0, 1), 0, false, "sticks out west"},
      {seam, Envelope_2D(171, 0, 175, 1), 0, true, "second part, no wrap"},
      {seam, Envelope_2D(-185, 0, -175, 1), 0, false, "across, no wrap"},
      {seam, Envelope_2D(-185, 0, -175, 1), 360, true, "through the stretch -190 to -170"},
      {seam, Envelope_2D(-195, 0, -185, 1), 360, false, "west of the stretch"},
      {seam, Envelope_2D(172, 0, 178, 1), 360, true, "inside the second part"},
      {seam, Envelope_2D(-175, 0, -172, 11), 360, false, "too high"},
      {world, Envelope_2D(500, 0, 900, 1), 360, true, "a world-wide view holds every width"},
      {one, Envelope_2D(-40, 0, 40, 1), 360, true, "one part, wrapping"},
      {one, Envelope_2D(40, 0, 60, 1), 360, false, "one part, sticks out"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(extent_contains_envelope(c.view, c.env, c.wrap), c.inside) << c.what;
    Footprint f = box(c.env.xmin, c.env.ymin, c.env.xmax, c.env.ymax);
    EXPECT_EQ(f.is_contained_in(c.view, c.wrap), c.inside) << c.what;
  }
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
