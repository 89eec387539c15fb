// The text placement operators on points, multipoints, lines and areas:
// anchors, translations, angles and alignment overrides per method, and the
// walks that fail or have nothing to walk.
#include "cim_rasterizer/carto/text_placement_operators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "cim_rasterizer/effects/text_placement.h"
#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;
using Kaldo_pelltide::Common::half_pi;

// The values of both directions overlap: left and top are 0, center and middle are 1. They are
// told apart only by the slot they stand in, horizontal or vertical, and bottom is 3, not 2.
enum { left = 0, center = 1, right = 2, top = 0, middle = 1, bottom = 3, none = -1 };

struct Text_placed {
  double x, y;         // anchor
  double tx, ty;       // translation of the text's origin (after the rotation)
  double angle;        // of the rotation
  int horizontal, vertical;
};

// Collects placements until the cursor returns null. The default box reaches 5 to each side of the
// origin, which is where the 7 in the north cases comes from: 5 plus the offset 2.
std::vector<Text_placed> text_placement_operators_place(const Text_placement& placement, const std::shared_ptr<Geo::Geometry>& geometry,
                               const Geo::Envelope_2D& envelope = Geo::Envelope_2D(-5, -5, 5, 5)) {
  std::shared_ptr<Text_transformation_cursor> cursor = placement.execute(geometry, envelope, 3.0);
  std::vector<Text_placed> out;
  for (;;) {
    // The start values are ones no case expects, so an anchor the cursor does not write shows up
    // as -99. The alignments start as none, so an expected none means that no override was given.
    Geo::Point_2D anchor(-99, -99);
    int h = none, v = none;
    const std::shared_ptr<Geo::Transformation_2D> t = cursor->next(anchor, h, v);
    if (!t) {
      // The call that ends the walk must not hand out alignments either.
      EXPECT_EQ(h, none);
      EXPECT_EQ(v, none);
      break;
    }
    // xd and yd are read from the finished matrix, so they already include the turn of the text.
    // The angle comes from the image of the x axis, (xx, yx).
    out.push_back({anchor.x, anchor.y, t->xd, t->yd, std::atan2(t->yx, t->xx), h, v});
  }
  return out;
}

void expect_placed(const std::vector<Text_placed>& actual, const std::vector<Text_placed>& expected) {
  // The loop indexes expected by the positions of actual, so unequal sizes must return first. This
  // leaves only the helper; the calling test goes on.
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    const Text_placed& a = actual[i];
    const Text_placed& e = expected[i];
    EXPECT_NEAR(a.x, e.x, 1e-8) << i;
    EXPECT_NEAR(a.y, e.y, 1e-8) << i;
    EXPECT_NEAR(a.tx, e.tx, 1e-12) << i;
    EXPECT_NEAR(a.ty, e.ty, 1e-12) << i;
    EXPECT_NEAR(a.angle, e.angle, 1e-12) << i;
    EXPECT_EQ(a.horizontal, e.horizontal) << i;
    EXPECT_EQ(a.vertical, e.vertical) << i;
  }
}

// Type 200 selects placement on a point; parameter 0 is the method and 1 the distance kept from
// the symbol's box.
std::shared_ptr<Text_placement> point_placement(int method, double offset) {
  auto p = std::make_shared<Text_placement>();
  p->set_type(200);
  p->set_as_integer(0, method);
  p->set_as_double(1, offset);
  return p;
}

// Methods 2 to 9 go clockwise round the box, starting above it. Method 3 stands at the top right:
// x = 2 + 2 = 4 and y = 4 + 2 = 6. The alignment is the side of the text that faces the symbol,
// there left and bottom, so the text grows away from it. Methods 0 and 10 neither move nor align
// the text.
TEST(Operator_text_on_point, methods_around_the_symbol_envelope) {
  const auto point = std::make_shared<Geo::Point>(100, 200);
  // Symbol envelope (-4, -6, 2, 4): centre (-1, -1); offset 2.
  struct Case {
    int method;
    double tx, ty;
    int horizontal, vertical;
  };
  const Case cases[] = {
      {0, 0, 0, none, none},       {1, -1, -1, center, middle}, {2, -1, 6, center, bottom},
      {3, 4, 6, left, bottom},     {4, 4, -1, left, middle},    {5, 4, -8, left, top},
      {6, -1, -8, center, top},    {7, -6, -8, right, top},     {8, -6, -1, right, middle},
      {9, -6, 6, right, bottom},   {10, 0, 0, none, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    expect_placed(text_placement_operators_place(*point_placement(c.method, 2), point, Geo::Envelope_2D(-4, -6, 2, 4)),
                  {{100, 200, c.tx, c.ty, 0, c.horizontal, c.vertical}});
  }
}

TEST(Operator_text_on_point, geometry_kinds) {
  // The reference below points into this object, so the shared pointer has to stay alive for the
  // whole test.
  const std::shared_ptr<Text_placement> north_text = point_placement(2, 2);
  const Text_placement& north = *north_text;
  auto points = std::make_shared<Geo::Multi_point>();
  points->add(1, 2);
  points->add(3, 4);
  points->add(5, 6);
  expect_placed(text_placement_operators_place(north, points),
                {{1, 2, 0, 7, 0, center, bottom}, {3, 4, 0, 7, 0, center, bottom}, {5, 6, 0, 7, 0, center, bottom}});
  expect_placed(text_placement_operators_place(north, std::make_shared<Geo::Multi_point>()), {});
  // Anything else: once, at the centre of its envelope.
  expect_placed(text_placement_operators_place(north, polyline({{{0, 0}, {10, 4}}})), {{5, 2, 0, 7, 0, center, bottom}});
  expect_placed(text_placement_operators_place(north, nullptr), {});
}

// The defaults describe straight text at the best place, without offset or constraint. The cases
// give only the leading fields they need and let the rest fall back to these.
struct Line_text {
  int method = 1;  // straight
  bool centered = false;
  double offset = 0;
  int along = 0;  // best
  double along_value = 0;
  int unit = 2;  // pt
  int constraint = 0;
};

// Type 201 selects placement on a line. Parameter 3 is not set here and keeps the placement's own
// default.
std::shared_ptr<Text_placement> line_placement(const Line_text& l) {
  auto p = std::make_shared<Text_placement>();
  p->set_type(201);
  p->set_as_integer(0, l.method);
  p->set_as_boolean(1, l.centered);
  p->set_as_double(2, l.offset);
  p->set_as_integer(4, l.along);
  p->set_as_double(5, l.along_value);
  p->set_as_integer(6, l.unit);
  p->set_as_integer(7, l.constraint);
  return p;
}

// Two things are checked at once: where along the line the anchor falls, and how far across it the
// text is moved. The first shows in the anchor and the horizontal alignment, the second in the
// translation and the vertical one.
TEST(Operator_text_on_line, positions_along_and_across) {
  enum { horizontal = 0, straight = 1, curved = 2, perpendicular = 3 };
  enum { best = 0, before_start = 1, from_start = 2, from_end = 3, after_end = 4 };
  enum { mm = 0, percent = 3 };
  enum { above = 1, below = 2, left_of = 3 };
  const auto line = polyline({{{0, 0}, {10, 0}}});
  const auto vertical = polyline({{{0, 0}, {0, 10}}});
  // The box is uneven on purpose of the vertical cases: 2 above and 1 below the origin. With
  // offset 1, above gives 2 + 1 = 3 and below gives -1 - 1 = -2, so a mix-up of the two sides
  // would be seen.
  const Geo::Envelope_2D e(-5, -1, 5, 2);
  struct Case {
    const char* name;
    Line_text text;
    std::shared_ptr<Geo::Polyline> geometry;
    Text_placed expected;
  };
  // Before the start and after the end the anchor stays on the end point and the distance goes
  // into the translation, -3 or 3. A place beyond the line, 25 on a length of 10, falls back to
  // the centre of the line's envelope, (5, 0), but keeps the alignment of its method. From the
  // start, 10 % aligns left while 20 % is centred.
  const Case cases[] = {
      {"best", {}, line, {5, 0, 0, 0, 0, center, middle}},
      {"best, vertical line", {}, vertical, {0, 5, 0, 0, half_pi, center, middle}},
      {"from start 20 %", {straight, false, 0, from_start, 20, percent}, line, {2, 0, 0, 0, 0, center, middle}},
      {"from start 10 %", {straight, false, 0, from_start, 10, percent}, line, {1, 0, 0, 0, 0, left, middle}},
      {"from start 3 mm", {straight, false, 0, from_start, 3, mm}, line, {3, 0, 0, 0, 0, left, middle}},
      {"from end 10 %", {straight, false, 0, from_end, 10, percent}, line, {9, 0, 0, 0, 0, right, middle}},
      {"from end 4", {straight, false, 0, from_end, 4, mm}, line, {6, 0, 0, 0, 0, right, middle}},
      {"before start", {straight, false, 0, before_start, 3}, line, {0, 0, -3, 0, 0, right, middle}},
      {"after end", {straight, false, 0, after_end, 3}, line, {10, 0, 3, 0, 0, left, middle}},
      {"beyond the line", {straight, false, 0, from_start, 25, mm}, line, {5, 0, 0, 0, 0, left, middle}},
      {"unknown along method", {straight, false, 0, 7}, vertical, {0, 5, 0, 0, 0, center, middle}},
      {"perpendicular", {perpendicular}, line, {5, 0, 0, 0, -half_pi, center, middle}},
      {"perpendicular, beyond", {perpendicular, false, 0, from_start, 25}, line, {5, 0, 0, 0, -half_pi, center, bottom}},
      {"horizontal keeps angle 0", {horizontal}, vertical, {0, 5, 0, 0, 0, center, middle}},
      {"curved", {curved}, vertical, {0, 5, 0, 0, half_pi, center, middle}},
      {"unknown method: no walk", {9}, vertical, {0, 5, 0, 0, 0, center, middle}},
      {"above", {straight, false, 1, best, 0, mm, above}, line, {5, 0, 0, 3, 0, center, bottom}},
      {"below", {straight, false, 1, best, 0, mm, below}, line, {5, 0, 0, -2, 0, center, top}},
      {"left of: no offset", {straight, false, 1, best, 0, mm, left_of}, line, {5, 0, 0, 0, 0, center, middle}},
      {"centred wins", {straight, true, 1, best, 0, mm, above}, line, {5, 0, 0, 0, 0, center, middle}},
      // Perpendicular exchanges the roles: across → horizontal, along → vertical.
      {"perpendicular above", {perpendicular, false, 1, before_start, 2, mm, above}, line,
       // translation (3, -2) turned by -pi/2 gives (-2, -3)
       {0, 0, -2, -3, -half_pi, right, top}},
      // The translation is turned with the text: (0, 3) by pi/2 is (-3, 0).
      {"vertical above", {straight, false, 1, best, 0, mm, above}, vertical, {0, 5, -3, 0, half_pi, center, bottom}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_placed(text_placement_operators_place(*line_placement(c.text), c.geometry, e), {c.expected});
  }
}

// The walk needs a path. Null gives no placement at all, whereas a geometry without a path still
// gets one at its own place.
TEST(Operator_text_on_line, geometries_without_a_line) {
  const std::shared_ptr<Text_placement> line_text = line_placement({});
  const Text_placement& straight = *line_text;
  expect_placed(text_placement_operators_place(straight, nullptr), {});
  // A point has no path to walk: its own place, angle 0.
  expect_placed(text_placement_operators_place(straight, std::make_shared<Geo::Point>(4, 5)), {{4, 5, 0, 0, 0, center, middle}});
  // A polygon ring is walked from its first vertex: half of 40 is (10, 10),
  // the end of the segment along +x.
  expect_placed(text_placement_operators_place(straight, polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}})),
                {{10, 10, 0, 0, 0, center, middle}});
}

// Zones 0 to 7 run clockwise round the area's envelope from the top left corner, and the offset 1
// pushes the text outwards: zone 2 is the corner (10, 10) moved by (1, 1). Alignment again faces
// the area, so the text lies outside it.
TEST(Operator_text_on_area, zones) {
  const auto square = polygon({{{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  struct Case {
    int method, zone;
    Text_placed expected;
  };
  // Methods 3 and 4 use the zone. With methods 0 and 2, or with zones 8 and 11, the text sits at
  // the centre (5, 5), and neither the offset nor an alignment is applied.
  const Case cases[] = {
      {3, 2, {10, 10, 1, 1, 0, left, bottom}},  {3, 0, {0, 10, -1, 1, 0, right, bottom}},
      {4, 1, {5, 10, 0, 1, 0, center, bottom}}, {3, 3, {10, 5, 1, 0, 0, left, middle}},
      {3, 4, {10, 0, 1, -1, 0, left, top}},     {3, 5, {5, 0, 0, -1, 0, center, top}},
      {3, 6, {0, 0, -1, -1, 0, right, top}},    {3, 7, {0, 5, -1, 0, 0, right, middle}},
      {3, 8, {5, 5, 0, 0, 0, none, none}},      {3, 11, {5, 5, 0, 0, 0, none, none}},
      {0, 2, {5, 5, 0, 0, 0, none, none}},      {2, 2, {5, 5, 0, 0, 0, none, none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + " " + std::to_string(c.zone));
    Text_placement p;
    p.set_type(202);
    p.set_as_integer(0, c.method);
    p.set_as_integer(1, c.zone);
    p.set_as_double(2, 1);
    expect_placed(text_placement_operators_place(p, square), {c.expected});
  }
  // Only the type is set here; a null geometry gives no placement whatever the other parameters
  // hold.
  Text_placement p;
  p.set_type(202);
  expect_placed(text_placement_operators_place(p, nullptr), {});
}

}  // namespace
