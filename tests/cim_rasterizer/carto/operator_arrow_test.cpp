// The arrow effect: open-ended, block and crossed outlines on a straight
// line with their control points, short lines shortening the head, the
// unknown type, and a dash fitted to each side of the outline.
#include "cim_rasterizer/carto/operator_arrow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/effects/geometric_effect.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

enum Arrow_type { open_ended = 0, block = 1, crossed = 2 };

std::shared_ptr<Geometric_effect> arrow(int type, double width) {
  auto effect = std::make_shared<Geometric_effect>();
  effect->set_type(11);
  effect->set_as_integer(0, type);
  effect->set_as_double(1, width);
  return effect;
}

TEST(Operator_arrow, outlines_and_their_control_points) {
  struct Case {
    const char* name;
    int type;
    Path line;
    Path expected;
    std::vector<int> ids;
  };
  const Path twenty = {{0, 0}, {20, 0}};
  const Path open = {{0, 1}, {18, 1}, {18, 1.5}, {20, 0}, {18, -1.5}, {18, -1}, {0, -1}};
  const double x1 = 20 - 2 * 2.732050807568877, xm = 20 - 2 * 1.8660254037844386;
  const Case cases[] = {
      {"open-ended", open_ended, twenty, open, {0, 0, 1, 1, 1, 0, 0}},
      {"unknown type: open-ended", 7, twenty, open, {0, 0, 1, 1, 1, 0, 0}},
      {"block", block, twenty,
       {{0, 1}, {18, 1}, {18, 1.5}, {20, 0}, {18, -1.5}, {18, -1}, {0, -1}, {0, 1}}, {1, 0, 1, 1, 1, 0, 1, 1}},
      {"crossed", crossed, twenty,
       {{0, -1}, {x1, -1}, {xm, 0}, {18, 1}, {18, 1.5}, {20, 0}, {18, -1.5}, {18, -1}, {xm, 0}, {x1, 1}, {0, 1}},
       {0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0}},
      // Length 3 below twice the width: head 1.5.
      {"short open-ended", open_ended, {{0, 0}, {3, 0}},
       {{0, 1}, {1.5, 1}, {1.5, 1.5}, {3, 0}, {1.5, -1.5}, {1.5, -1}, {0, -1}}, {0, 0, 1, 1, 1, 0, 0}},
      // Length 5 below 3.732 widths: X = 5 / 3.732, shafts to 5 - 2.732 X and 5 - X.
      {"short crossed", crossed, {{0, 0}, {5, 0}},
       {{0, -1}, {5 - 5 * 2.732050807568877 / 3.732050807568877, -1}, {5 - 5 * 1.8660254037844386 / 3.732050807568877, 0},
        {5 - 5 / 3.732050807568877, 1}, {5 - 5 / 3.732050807568877, 1.5}, {5, 0}, {5 - 5 / 3.732050807568877, -1.5},
        {5 - 5 / 3.732050807568877, -1}, {5 - 5 * 1.8660254037844386 / 3.732050807568877, 0},
        {5 - 5 * 2.732050807568877 / 3.732050807568877, 1}, {0, 1}},
       {0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto out = pull_all(*arrow(c.type, 2)->execute(cursor_of({polyline({c.line})}), 1));
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0]->get_geometry_type(), Geo::Geometry::polyline);
    const auto& outline = static_cast<const Geo::Multi_path&>(*out[0]);
    expect_paths(paths_of(outline), {c.expected}, 1e-9);
    EXPECT_EQ(ids_of(outline), std::vector<std::vector<int>>{c.ids});
  }
}

TEST(Operator_arrow, width_times_the_units_and_polylines_only) {
  const auto out = pull_all(*arrow(open_ended, 1)->execute(
      cursor_of({polygon({{{0, 0}, {0, 20}, {20, 20}}}), polyline({{{0, 0}, {20, 0}}})}), 2));
  ASSERT_EQ(out.size(), 1u);
  expect_paths(paths_of(static_cast<const Geo::Multi_path&>(*out[0])),
               {{{0, 1}, {18, 1}, {18, 1.5}, {20, 0}, {18, -1.5}, {18, -1}, {0, -1}}}, 1e-9);
}

TEST(Operator_arrow, a_dash_after_it_is_fitted_to_each_side) {
  // HalfPattern (1, 1) fitted per side between the control points: every
  // side starts and ends with half a dash, so the tip is the middle of one
  // dash. Fitted over the whole outline instead, the tip falls in a gap.
  Geometric_effect dash;
  dash.set_type(14);
  dash.set_as_double_array(0, {1, 1});
  dash.set_as_integer(1, 1);
  const auto outline = pull_all(*arrow(open_ended, 2)->execute(cursor_of({polyline({{{0, 0}, {20, 0}}})}), 1));
  ASSERT_EQ(outline.size(), 1u);
  for (bool control_points : {true, false}) {
    SCOPED_TRACE(control_points);
    std::shared_ptr<Geo::Geometry> input = outline[0];
    if (!control_points) {
      auto plain = std::make_shared<Geo::Polyline>(static_cast<const Geo::Polyline&>(*outline[0]));
      plain->drop_attribute(Geo::Vertex_description::id);
      input = plain;
    }
    int through_tip = 0;
    // Each dash is the cursor's one curve, refilled by the next pull.
    const auto dashes = dash.execute(input, 1);
    while (const auto d = dashes->next()) {
      for (const Path& path : paths_of(static_cast<const Geo::Multi_path&>(*d))) {
        for (const Geo::Point_2D& p : path) {
          if (std::fabs(p.x - 20) > 1e-9 || std::fabs(p.y) > 1e-9) continue;
          ++through_tip;
          EXPECT_NEAR(std::hypot(path.front().x - 20, path.front().y), std::hypot(path.back().x - 20, path.back().y),
                      1e-9);
        }
      }
    }
    EXPECT_EQ(through_tip, control_points ? 1 : 0);
  }
}

}  // namespace
