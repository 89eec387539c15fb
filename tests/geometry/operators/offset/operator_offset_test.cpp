/*
 * Runs Operator_offset on small shapes with hand-computed results, on seeded random shapes, and
 * beside GEOS's offset curve. Most tests call the offset helper, read the result back as plain
 * vertex lists through paths_of, and compare vertices, areas or distances. For polylines and rings
 * a positive distance moves the curve to the right of travel, so it shrinks a clockwise ring,
 * whereas a Line and a mitered Envelope move the other way.
 */
#include "geometry/operators/offset/operator_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"
#include "tests/geometry/random_geometries.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Shared = std::shared_ptr<Geometry>;
using Testing::Paths;
using Testing::paths_of;
using Join = Operator_offset::Join_type;

Shared offset(const Shared& g, double d, Join join = Operator_offset::join_round, double bevel_ratio = 2,
              double flatten_error = 0.01) {
  return Operator_offset::local()->execute(g, nullptr, d, join, bevel_ratio, flatten_error, nullptr);
}

void expect_path_near(const Testing::Path& expected, const Testing::Path& got, const char* what) {
  // The loop indexes both paths, so the sizes must match first. A failed ASSERT leaves this helper
  // but not the calling test. The 1e-4 below suits expected values written with four decimals.
  ASSERT_EQ(expected.size(), got.size()) << what;
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(expected[i].first, got[i].first, 1e-4) << what << " vertex " << i;
    EXPECT_NEAR(expected[i].second, got[i].second, 1e-4) << what << " vertex " << i;
  }
}

// The ring's vertices rotated to start at the smallest (x, y).
Testing::Path from_lowest(Testing::Path ring) {
  // Rounding comes before the search for the smallest vertex: with x values of 1 and 1 - 1e-15 the
  // noise, not y, would pick the start. It also lets callers compare rings with exact equality.
  for (auto& p : ring) p = {std::round(p.first * 1e9) / 1e9, std::round(p.second * 1e9) / 1e9};
  // A rotation keeps the direction, so a ring that runs the wrong way still fails the comparison.
  std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
  return ring;
}

Shared line_of(const Paths& p) { return std::make_shared<Polyline>(Testing::polyline_of(p)); }
Shared ring_of(const Paths& p) { return std::make_shared<Polygon>(Testing::polygon_of(p)); }

const Join all_joins[] = {Operator_offset::join_round, Operator_offset::join_bevel, Operator_offset::join_miter,
                          Operator_offset::join_square};

TEST(Operator_offset, registered_pass_through_and_errors) {
  EXPECT_EQ(10108,
            int(Operator_factory_local::get_instance()->get_operator(Operator::type_offset)->get_operator_type()));
  const Shared line = line_of({{{0, 0}, {10, 0}}}), empty = std::make_shared<Polygon>();
  // Shared pointers compare by address, so a zero distance and an empty input must give back the
  // very object passed in, not an equal copy.
  EXPECT_EQ(line, offset(line, 0));
  EXPECT_EQ(empty, offset(empty, 1));
  for (const Shared& bad : {Shared(), Shared(std::make_shared<Point>(1, 1)), Shared(std::make_shared<Multi_point>())})
    EXPECT_THROW(offset(bad, 1), std::invalid_argument);
  // A path whose points are all equal contributes nothing.
  EXPECT_TRUE(offset(line_of({{{3, 3}, {3, 3}, {3, 3}}}), 1)->is_empty());
}

TEST(Operator_offset, open_paths_lie_on_one_side) {
  for (const Join join : all_joins) {
    // Travel is towards +x, so the right-hand side is below: distance 1 gives y = -1. With no
    // corner, the join has nothing to shape.
    expect_path_near({{0, -1}, {10, -1}}, paths_of(offset(line_of({{{0, 0}, {10, 0}}}), 1, join)).at(0), "right");
    expect_path_near({{0, 1}, {10, 1}}, paths_of(offset(line_of({{{0, 0}, {10, 0}}}), -1, join)).at(0), "left");
    // Repeated vertices give no corners.
    expect_path_near({{0, -1}, {10, -1}},
                     paths_of(offset(line_of({{{0, 0}, {0, 0}, {10, 0}, {10, 0}}}), 1, join)).at(0), "repeats");
  }
  // A segment moves to its left.
  const Shared moved = offset(std::make_shared<Line>(0, 0, 10, 0), 1);
  // These points and this distance gave y = -1 as a polyline and give y = 1 as a Line. The type is
  // asserted first because the static_casts below do not check it.
  ASSERT_EQ(Geometry::line, moved->get_geometry_type());
  EXPECT_EQ(1, static_cast<const Line&>(*moved).get_start_xy().y);
  EXPECT_EQ(10, static_cast<const Line&>(*moved).get_end_xy().x);
}

TEST(Operator_offset, miter_limit) {
  // The tip of this right angle is (11, -1), sqrt(2) = 1.414 from the vertex. A ratio of 1.2 cuts
  // it square to the diagonal at distance 1.2, which on y = -1 is x = 10 + 1.2 * 1.4142 - 1 =
  // 10.6971. The ratio of 1.5 further down exceeds 1.414, so the tip stays.
  expect_path_near({{0, -1}, {10.6971, -1}, {11, -0.6971}, {11, 10}},
                   paths_of(offset(line_of({{{0, 0}, {10, 0}, {10, 10}}}), 1, Operator_offset::join_miter, 1.2)).at(0),
                   "cut tip");
  expect_path_near({{0, -1}, {11, -1}, {11, 10}},
                   paths_of(offset(line_of({{{0, 0}, {10, 0}, {10, 10}}}), 1, Operator_offset::join_miter, 1.5)).at(0),
                   "whole tip");
  // A 20 degree corner: the tip at 1/sin(10 deg) = 5.76 d; with ratio 2 it is
  // cut at 2 d from the vertex, square to the bisector.
  const double a = 20 * 3.14159265358979323846 / 180;
  // The path arrives heading 20 degrees below +x and leaves along -x, a right turn, so the
  // negative distance puts the offset on the outside of the corner.
  const Shared corner = line_of({{{-10 * std::cos(a), 10 * std::sin(a)}, {0, 0}, {-10, 0}}});
  const Paths cut = paths_of(offset(corner, -1, Operator_offset::join_miter, 2));
  ASSERT_EQ(1u, cut.size());
  ASSERT_EQ(4u, cut[0].size());
  const Point_2D bisector(std::cos(-a / 2), std::sin(-a / 2));
  // Vertices 1 and 2 are the ends of the cut. Both project onto the bisector at ratio 2 times
  // distance 1, which proves the cut's distance and its right angle together.
  for (int k : {1, 2}) EXPECT_NEAR(2, cut[0][k].first * bisector.x + cut[0][k].second * bisector.y, 1e-12) << k;
  // A straight turn back is beveled: the ends of the two offset lines.
  expect_path_near({{0, -1}, {10, -1}, {10, 1}, {0, 1}},
                   paths_of(offset(line_of({{{0, 0}, {10, 0}, {0, 0}}}), 1, Operator_offset::join_miter, 2)).at(0),
                   "turn back");
}

TEST(Operator_offset, square_rings_and_envelopes) {
  const Shared square = ring_of({Testing::rect(0, 0, 10, 10)});
  for (const Join join : all_joins) {
    // Moving inwards by 1 turns 10 by 10 into 8 by 8, area 64. The corners are inner ones, where
    // neighbouring sides simply meet, so the four joins agree.
    const Shared inner = offset(square, 1, join);
    ASSERT_EQ(1, static_cast<const Multi_path&>(*inner).get_path_count());
    EXPECT_EQ((Testing::Path{{1, 1}, {1, 9}, {9, 9}, {9, 1}}), from_lowest(paths_of(inner)[0]));
    EXPECT_NEAR(64, inner->calculate_area_2D(), 1e-9);
  }
  // Outwards and round: chords that touch the circle of radius 1 at every corner.
  const Shared outer = offset(square, -1, Operator_offset::join_round, 2, 0.01);
  // The sides add four strips of 10 by 1. True quarter circles would add pi, and chords outside
  // the circle add slightly more; square corners would add 4, so staying below 143.5 shows that
  // the corners are rounded.
  const double area = outer->calculate_area_2D();
  EXPECT_GT(area, 100 + 40 + 3.14159);
  EXPECT_LT(area, 100 + 40 + 4 - 0.5);
  const auto& ring = static_cast<const Multi_path&>(*outer);
  for (int i = 0; i < ring.get_point_count(); ++i) {
    const Point_2D p = ring.get_xy(i);
    // The distance to the square along each axis, zero within its span: (11, 5) gives 1 and 0, and
    // (-0.6, -0.8) gives 0.6 and 0.8, so both are 1 away.
    const double dx = std::max({0.0, -p.x, p.x - 10}), dy = std::max({0.0, -p.y, p.y - 10});
    EXPECT_GE(std::hypot(dx, dy), 1 - 1e-9);
    EXPECT_LE(std::hypot(dx, dy), 1.01);
  }
  // Envelopes: a miter or a negative distance keeps the envelope; a positive
  // distance with another join offsets its clockwise ring.
  const Shared envelope = std::make_shared<Envelope>(0, 0, 10, 10);
  Envelope_2D e;
  offset(envelope, 1, Operator_offset::join_miter)->query_envelope(e);
  EXPECT_EQ(Geometry::envelope, offset(envelope, 1, Operator_offset::join_miter)->get_geometry_type());
  EXPECT_EQ(-1, e.xmin);
  EXPECT_EQ(11, e.ymax);
  offset(envelope, -1, Operator_offset::join_round)->query_envelope(e);
  EXPECT_EQ(1, e.xmin);
  EXPECT_EQ(9, e.ymax);
  // The distance that grew the mitered envelope to 12 by 12 shrinks it here to 8 by 8, because the
  // ring rule applies and the result is a polygon.
  const Shared shrunk = offset(envelope, 1, Operator_offset::join_round);
  EXPECT_EQ(Geometry::polygon, shrunk->get_geometry_type());
  EXPECT_NEAR(64, shrunk->calculate_area_2D(), 1e-9);
}

TEST(Operator_offset, folds_are_cut) {
  // A closed polyline path: the inner square as an open path.
  auto closed = std::make_shared<Polyline>(Testing::polyline_of({Testing::rect(0, 0, 10, 10)}));
  closed->close_path_with_line();
  for (const Join join : all_joins) {
    const Paths got = paths_of(offset(closed, 1, join));
    ASSERT_EQ(1u, got.size());
    EXPECT_FALSE(static_cast<const Multi_path&>(*offset(closed, 1, join)).is_closed_path(0));
    EXPECT_EQ((Testing::Path{{1, 1}, {1, 9}, {9, 9}, {9, 1}}), from_lowest(got[0]));
  }
  // A segment shorter than the distance between two turns: the offset of
  // the first segment meets the outer corner of the second turn.
  for (const Join join : all_joins) {
    // The offset goes to the left: y = 1 for the first segment, x = 9 for the middle one, y = 1.5
    // for the last. The middle segment is 0.5 long against a distance of 1, so its offset from (9,
    // 0) to (9, 0.5) lies below y = 1 and must disappear with the fold.
    const Paths got = paths_of(offset(line_of({{{0, 0}, {10, 0}, {10, 0.5}, {20, 0.5}}}), -1, join));
    ASSERT_EQ(1u, got.size()) << int(join);
    EXPECT_NEAR(0, got[0].front().first, 1e-12);
    EXPECT_EQ(1, got[0].front().second);
    EXPECT_NEAR(20, got[0].back().first, 1e-12);
    EXPECT_NEAR(1.5, got[0].back().second, 1e-12);
    for (const auto& p : got[0]) EXPECT_GE(p.second, 1 - 1e-12) << int(join);
  }
}

TEST(Operator_offset, cursor_reports_progress_per_geometry) {
  const Shared a = line_of({{{0, 0}, {10, 0}}}), b = ring_of({Testing::rect(0, 0, 10, 10)});
  auto reports = std::make_shared<int>(0);
  // The tracker is passed by address and the cursor works lazily, so the tracker has to outlive
  // the cursor; declaring it first ensures that.
  Progress_tracker count(reports, [](const std::shared_ptr<void>& d) { ++*static_cast<int*>(d.get()); });
  const auto cursor = Operator_offset::local()->execute(
      std::make_shared<Simple_geometry_cursor>(Simple_geometry_cursor::Geometry_vector{a, b}), nullptr, 1,
      Operator_offset::join_bevel, 2, 0, &count);
  EXPECT_EQ(0, *reports) << "nothing before the first next";
  EXPECT_EQ(Geometry::polyline, cursor->next()->get_geometry_type());
  EXPECT_EQ(0, cursor->get_geometry_ID());
  EXPECT_NEAR(64, cursor->next()->calculate_area_2D(), 1e-9);
  EXPECT_EQ(1, cursor->get_geometry_ID());
  EXPECT_EQ(nullptr, cursor->next());
  // One report for each geometry: the final call that returned null added none.
  EXPECT_EQ(2, *reports);
}

// Folds of every kind (short segments, grid-aligned repeats, spikes) on
// random shapes: every result is finite.
TEST(Operator_offset, random_shapes_give_finite_results) {
  Testing::Random_geometries random(7);
  for (int round = 0; round < 300; ++round) {
    random.set_grid(round % 2 == 0);
    const Shared g = round % 3 == 0 ? random.polygon() : random.polyline();
    // Gives -1.3, -0.6, 0.1, 0.8 and 1.5. The added 0.1 keeps the distance off zero, which would
    // hand back the input and test nothing.
    const double d = (round % 5 - 2) * 0.7 + 0.1;
    for (const Join join : all_joins) {
      // The ratio runs through 0.5, 1.5, 2.5 and 3.5, and in one round of seven the flatten error
      // is far larger than the distance itself.
      const Shared r = offset(g, d, join, 0.5 + round % 4, round % 7 == 0 ? 100.0 : 0.01);
      const auto& m = static_cast<const Multi_path&>(*r);
      for (int i = 0; i < m.get_point_count(); ++i)
        ASSERT_TRUE(std::isfinite(m.get_xy(i).x) && std::isfinite(m.get_xy(i).y)) << round << " " << int(join);
    }
  }
}

// GEOS's offset curve takes a positive distance to the left.
TEST(Operator_offset, agrees_with_GEOS_offset_curves_of_open_lines) {
  Testing::Geos_oracle geos;
  std::mt19937 rng(102);
  // A turn of at most 1.2 radians shortens an inner offset by at most tan(0.6) = 0.68 at each end,
  // so segments of length 3 or more survive a distance of 1.
  std::uniform_real_distribution<double> turn(-1.2, 1.2), length(3, 6);
  for (int round = 0; round < 60; ++round) {
    auto line = std::make_shared<Polyline>();
    double x = 0, y = 0, heading = 0;
    line->start_path(x, y);
    for (int i = 0, n = 1 + round % 6; i < n; ++i) {
      heading += turn(rng);
      const double l = length(rng);
      line->line_to(x += l * std::cos(heading), y += l * std::sin(heading));
    }
    const double d = round % 2 ? 1 : -1;
    const Join join = round % 3 == 0 ? Operator_offset::join_round : Operator_offset::join_miter;
    // The sign is flipped to match this operator's right-hand side. The join codes are GEOS's own,
    // 1 for round and 2 for mitre. A miter here reaches at most 1 / cos(0.6) = 1.21, so the limit
    // of 100 never cuts one.
    const Testing::Geos_oracle::Geos_geometry expected = geos.own_(GEOSOffsetCurve_r(
        geos.context(), geos.convert(*line).get(), -d, 64, join == Operator_offset::join_round ? 1 : 2, 100));
    const Testing::Geos_oracle::Geos_geometry got = geos.convert(*offset(line, d, join, 100, 0.001));
    double hausdorff = 0;
    GEOSHausdorffDistance_r(geos.context(), expected.get(), got.get(), &hausdorff);
    EXPECT_LT(hausdorff, 0.01) << "round " << round << "\n" << geos.wkt(expected.get()) << "\n" << geos.wkt(got.get());
  }
}


TEST(Operator_offset, smooth_lines_through_inflections_keep_their_offset) {
  // Vertices at the inflections lie on a straight stretch: the two offsets
  // there meet within rounding and their fold had nothing to be cut at.
  Testing::Path sine;
  // Two periods of 100 with amplitude 50. The tightest radius, at the crests, is about 5.07, so an
  // offset of 2 has no real fold and the curve should come through whole.
  for (int i = 0; i < 2000; ++i) sine.push_back({0.1 * i, 50 * std::sin(2 * M_PI * 0.1 * i / 100)});
  for (const Join join : all_joins) {
    for (const double d : {-2.0, 2.0}) {
      const Paths got = paths_of(offset(line_of({sine}), d, join, 4, 0.03));
      ASSERT_EQ(1u, got.size()) << "join " << join << " d " << d;
      const auto& ends = got[0];
      EXPECT_NEAR(std::fabs(d), std::hypot(ends.front().first - sine.front().first,
                                           ends.front().second - sine.front().second), 1e-9);
      EXPECT_NEAR(std::fabs(d), std::hypot(ends.back().first - sine.back().first,
                                           ends.back().second - sine.back().second), 1e-9);
      // Matching ends alone would not show a large piece cut out of the middle, so at least 1000
      // vertices must remain.
      EXPECT_GE(ends.size(), sine.size() / 2);
    }
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
