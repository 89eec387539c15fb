#include "geometry/topology/crossing_noder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Outcome = Crossing_noder::Outcome;

// The options crack and cluster calls the noder with.
Crossing_noder_options near_in_both() {
  Crossing_noder_options options;
  options.near_in_both = true;
  return options;
}

std::vector<Point_2D> vertices_of(const Edit_shape& s) {
  std::vector<Point_2D> out;
  Edit_shape::Vertex_iterator it = s.query_vertex_iterator(false);
  for (int v = it.next(); v != -1; v = it.next()) out.push_back(s.get_xy(v));
  return out;
}

std::vector<double> coordinates_of(const std::vector<Point_2D>& vertices) {
  std::vector<double> out;
  for (const Point_2D& v : vertices) out.insert(out.end(), {v.x, v.y});
  return out;
}

int count_at(const std::vector<Point_2D>& vertices, const Point_2D& p, double within) {
  int n = 0;
  for (const Point_2D& v : vertices) n += std::fabs(v.x - p.x) <= within && std::fabs(v.y - p.y) <= within;
  return n;
}

// A polyline of the given paths.
Polyline crossing_noder_polyline_of(const std::vector<std::vector<Point_2D>>& paths) {
  Polyline line;
  for (const auto& path : paths) {
    line.start_path(path[0]);
    for (size_t i = 1; i < path.size(); ++i) line.line_to(path[i]);
  }
  return line;
}

// Two segments crossing at (5, 5) at 30 degrees and the end of a third one
// 1.3 tolerances (0.01) above the crossing: beyond the tolerance of both
// segments, within the clustering tolerance of the crossing.
std::vector<std::vector<Point_2D>> crossing_beside_an_end() {
  const double c = 4 * std::cos(M_PI / 12), s = 4 * std::sin(M_PI / 12);
  return {{{5 - c, 5 - s}, {5 + c, 5 + s}}, {{5 - c, 5 + s}, {5 + c, 5 - s}}, {{5, 5.013}, {5, 8}}};
}

// paths with the one at place i replaced.
std::vector<std::vector<Point_2D>> with_path(std::vector<std::vector<Point_2D>> paths, size_t i,
                                             std::vector<Point_2D> path) {
  paths[i] = std::move(path);
  return paths;
}

// Each case: polyline paths, the tolerance, what the noder answers and, when
// it splits, the crossings it must add to both segments and whether they
// stand apart from every vertex. Whatever is not split must leave the shape
// exactly as it was.
TEST(Crossing_noder, splits_plain_crossings_and_leaves_everything_else) {
  // A line of 400 short segments along y = 0 under 40 long parallel
  // segments falling across its whole length: the pairs near in y are few
  // among many within reach in x (counted as crack and cluster asks), and
  // the first long one, whose end may lie across the line or within the
  // tolerance of it, must still be found.
  const auto line_under_slopes = [](const Point_2D& first_end) {
    std::vector<std::vector<Point_2D>> paths(1);
    for (int i = 0; i <= 400; ++i) paths[0].push_back({0.25 * i, 0});
    paths.push_back({{0.2, 40}, first_end});
    for (int k = 1; k < 40; ++k) paths.push_back({{0.2, 40 + 0.2 * k}, {99.8, 1 + 0.2 * k}});
    return paths;
  };
  // 70 segments over the same stretch of x: 2415 pairs of near envelopes.
  std::vector<std::vector<Point_2D>> stacked;
  for (int i = 0; i < 70; ++i) stacked.push_back({{0.0, double(i)}, {10.0, double(i)}});
  // A strip's two sides, one rising in x and one falling, with left sides
  // equal between them, and a segment across each: the envelopes come in
  // runs by left side, the last of the two segments alone, which the sort
  // merges.
  std::vector<std::vector<Point_2D>> strip(3);
  for (int i = 0; i <= 100; ++i) strip[0].push_back({double(i), 0.1 * (i % 2)});
  for (int i = 0; i <= 100; ++i) strip[0].push_back({double(100 - i), 1 + 0.1 * (i % 2)});
  strip[1] = {{90.5, -1}, {90.5, 0.5}};
  strip[2] = {{80.5, 0.5}, {80.5, 2}};
  // Envelopes in far too many runs by left side to merge, which the sort
  // deals into buckets: 20 falling left sides in the first bucket with
  // several others, the rest scattered about 6 a bucket (a segment far off
  // widens them); a vertical crosses the first horizontal.
  std::vector<std::vector<Point_2D>> scattered;
  for (int j = 0; j < 20; ++j) scattered.push_back({{0.01 * (20 - j), 200.0 + j}, {2, 200.0 + j}});
  for (int k = 0; k < 128; ++k)
    scattered.push_back({{double(k * 37 % 128), double(k)}, {k * 37 % 128 + 1.0, double(k)}});
  scattered.push_back({{0.5, -0.5}, {0.5, 0.5}});
  scattered.push_back({{1000, 500}, {1001, 500}});
  // A line of 1000 unit segments along y = 0 crossed at x = 100.5 and
  // 900.5, and the crossing beside an end moved to (x, 5): crossings far
  // apart along many segments, the vertex within the clustering tolerance
  // of one that is not the first.
  const auto crossings_along_a_line = [](double x) {
    std::vector<std::vector<Point_2D>> paths(1);
    for (int i = 0; i <= 1000; ++i) paths[0].push_back({double(i), 0});
    paths.push_back({{100.5, -1}, {100.5, 1}});
    paths.push_back({{900.5, -1}, {900.5, 1}});
    for (std::vector<Point_2D> path : crossing_beside_an_end()) {
      for (Point_2D& v : path) v.x += x - 5;
      paths.push_back(path);
    }
    return paths;
  };
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    double tolerance;
    bool with_point;
    Outcome outcome;
    std::vector<Point_2D> crossings;
    bool isolated = false;
    std::vector<Point_2D> lone_vertices = {};  // each a path of its own
    Crossing_noder_options options = {};
  } cases[] = {
      {"a plain crossing", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, 0.01, false, Outcome::split, {{5, 5}}, true},
      {"crossings of different segments",
       {{{0, 0}, {10, 10}, {20, 0}}, {{0, 4}, {10, 4.5}, {20, 4}}},
       0.01,
       false,
       Outcome::split,
       {{40.0 / 9.5, 40.0 / 9.5}, {20 - 40.0 / 9.5, 40.0 / 9.5}},
       true},
      {"a crossing within the clustering tolerance of another segment's end",
       crossing_beside_an_end(),
       0.01,
       false,
       Outcome::split,
       {{5, 5}},
       false},
      // The vertex beside the crossing ends a segment reaching far to the
      // left, or is a path of its own, which ends no segment.
      {"a crossing within the clustering tolerance of a long segment's far end",
       with_path(crossing_beside_an_end(), 2, {{-100, 100}, {5, 5.013}}),
       0.01,
       false,
       Outcome::split,
       {{5, 5}},
       false},
      {"crossings far apart along a line, one within the clustering tolerance of an end",
       crossings_along_a_line(505),
       0.01,
       false,
       Outcome::split,
       {{100.5, 0}, {505, 5}, {900.5, 0}},
       false},
      {"crossings far apart along a line, the last within the clustering tolerance of an end",
       crossings_along_a_line(995),
       0.01,
       false,
       Outcome::split,
       {{100.5, 0}, {900.5, 0}, {995, 5}},
       false},
      {"a crossing within the clustering tolerance of a path of one vertex",
       {crossing_beside_an_end()[0], crossing_beside_an_end()[1]},
       0.01,
       false,
       Outcome::split,
       {{5, 5}},
       false,
       {{5, 5.013}}},
      {"crossings among envelopes in a few runs by left side",
       strip,
       0.01,
       false,
       Outcome::split,
       {{90.5, 0.05}, {80.5, 1.05}},
       true},
      {"a crossing among envelopes in many runs by left side, many of them in one bucket",
       scattered,
       0.01,
       false,
       Outcome::split,
       {{0.5, 0}},
       true},
      {"crossings among many pairs within reach in x, few near in y",
       line_under_slopes({99.8, -1}),
       0.01,
       false,
       Outcome::split,
       {{0.2 + 99.6 * 40 / 41, 0}},
       true,
       {},
       near_in_both()},
      {"apart", {{{0, 0}, {10, 0}}, {{0, 1}, {10, 1}}}, 0.01, false, Outcome::apart, {}},
      {"apart among many pairs within reach in x",
       line_under_slopes({99.8, 1}),
       0.01,
       false,
       Outcome::apart,
       {},
       false,
       {},
       near_in_both()},
      {"an end within the tolerance among many pairs within reach in x",
       line_under_slopes({99.8, 0.005}),
       0.01,
       false,
       Outcome::for_the_sweep,
       {},
       false,
       {},
       near_in_both()},
      {"ends shared exactly", {{{0, 0}, {10, 0}}, {{10, 0}, {10, 10}}}, 0.01, false, Outcome::apart, {}},
      {"segments running on from one another", {{{0, 0}, {10, 0}, {20, 0.001}}}, 0.01, false, Outcome::apart, {}},
      {"a path folding back within the tolerance",
       {{{0, 0}, {10, 0}, {0, 0.005}}},
       0.01,
       false,
       Outcome::for_the_sweep,
       {}},
      {"a short segment turning off the end of a long one, its far end within the tolerance of it",
       {{{0, 0}, {10, 0}, {10.00001, 0.005}}},
       0.01,
       false,
       Outcome::for_the_sweep,
       {}},
      {"a segment crossed three times",
       {{{0, 0}, {10, 10}, {20, 0}, {30, 10}}, {{0, 4}, {30, 4}}},
       0.01,
       false,
       Outcome::for_the_sweep,
       {}},
      {"an end within the tolerance of the other segment",
       {{{0, 0}, {10, 0}}, {{5, 0.005}, {5, 5}}},
       0.01,
       false,
       Outcome::for_the_sweep,
       {}},
      {"a collinear overlap", {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}, 0.01, false, Outcome::for_the_sweep, {}},
      {"nearly parallel segments",
       {{{0, 0}, {10, 0}}, {{0, -5e-9}, {10, 5e-9}}},
       1e-12,
       false,
       Outcome::for_the_sweep,
       {}},
      {"a crossing within the separation of an end",
       {{{0, 0}, {10, 0}}, {{0.012, -5}, {0.012, 5}}},
       0.01,
       false,
       Outcome::for_the_sweep,
       {}},
      {"more pairs of near envelopes than 32 a segment", stacked, 0.01, false, Outcome::for_the_sweep, {}},
      {"a point beside a crossing", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}, 0.01, true, Outcome::for_the_sweep, {}},
  };
  for (const auto& c : cases) {
    Edit_shape s;
    const int g = s.add_geometry(crossing_noder_polyline_of(c.paths));
    for (const Point_2D& p : c.lone_vertices) s.add_point(s.insert_path(g, -1), Point(p));
    if (c.with_point) {
      Multi_point points;
      points.add(Point_2D(20, 20));
      s.add_geometry(points);
    }
    const std::vector<Point_2D> before = vertices_of(s);
    EXPECT_EQ(c.outcome != Outcome::apart, Crossing_noder::may_need_cracking(s, c.tolerance, nullptr, c.options))
        << c.what;
    bool isolated = !c.isolated;
    EXPECT_EQ(c.outcome, Crossing_noder::split_crossings(s, c.tolerance, c.tolerance * 1.4142135623730951, &isolated,
                                                         nullptr, c.options))
        << c.what;
    EXPECT_EQ(c.isolated, isolated) << c.what;
    const std::vector<Point_2D> after = vertices_of(s);
    if (c.outcome != Outcome::split) {
      EXPECT_EQ(coordinates_of(before), coordinates_of(after)) << c.what;
      continue;
    }
    ASSERT_EQ(before.size() + 2 * c.crossings.size(), after.size()) << c.what;
    for (const Point_2D& p : c.crossings) {
      EXPECT_EQ(2, count_at(after, p, 1e-12)) << c.what;
    }
    Non_simple_result reason;
    EXPECT_FALSE(Cracker::needs_cracking(s, c.tolerance, &reason, nullptr)) << c.what;
  }
}

// Given the positions the shape holds, the split reads its segments from
// them, closing segments of rings and paths of other geometries included:
// every answer, the split's vertices and its record as when it reads the
// shape.
TEST(Crossing_noder, splits_alike_from_positions_given) {
  // A ring whose closing segment, from (0, 10) back to (0, 0), is the one
  // a line crosses.
  Polygon ring;
  ring.start_path(Point_2D(0, 0));
  for (const Point_2D& p : {Point_2D(10, 0), Point_2D(10, 10), Point_2D(0, 10)}) ring.line_to(p);
  const Polyline across = crossing_noder_polyline_of({{{-5, 5}, {5, 6}}});
  const Polyline up = crossing_noder_polyline_of({{{5, -5}, {6, 5}}});
  const Polyline beside_the_closing = crossing_noder_polyline_of({{{-5, 5}, {0, 5}}});
  Multi_point points;
  points.add(Point_2D(20, 20));
  const struct {
    const char* what;
    std::vector<const Geometry*> geometries;
    Outcome outcome;
  } cases[] = {
      {"a line before the ring crossing a side", {&up, &ring}, Outcome::split},
      {"a ring's closing segment crossed", {&ring, &across}, Outcome::split},
      {"an end on a ring's closing segment", {&ring, &beside_the_closing}, Outcome::for_the_sweep},
      {"a ring alone", {&ring}, Outcome::apart},
      {"a point beside them", {&ring, &across, &points}, Outcome::for_the_sweep},
  };
  for (const auto& c : cases) {
    Edit_shape read, given;
    for (const Geometry* g : c.geometries) {
      read.add_geometry(*g);
      given.add_geometry(*g);
    }
    std::vector<Point_2D> positions;
    std::vector<int> handles;
    for (int g = given.get_first_geometry(); g != -1; g = given.get_next_geometry(g))
      for (int path = given.get_first_path(g); path != -1; path = given.get_next_path(path))
        for (int v = given.get_first_vertex(path), i = 0; i < given.get_path_size(path);
             ++i, v = given.get_next_vertex(v)) {
          positions.push_back(given.get_xy(v));
          handles.push_back(v);
        }
    Crossing_noder::Split_record read_record, given_record;
    bool read_isolated = false, given_isolated = true;
    EXPECT_EQ(c.outcome,
              Crossing_noder::split_crossings(read, 0.01, 0.015, &read_isolated, &read_record, near_in_both()))
        << c.what;
    EXPECT_EQ(c.outcome, Crossing_noder::split_crossings(given, positions.data(), handles.data(), 0.01, 0.015,
                                                         &given_isolated, &given_record, near_in_both()))
        << c.what;
    EXPECT_EQ(read_isolated, given_isolated) << c.what;
    EXPECT_EQ(coordinates_of(vertices_of(read)), coordinates_of(vertices_of(given))) << c.what;
    EXPECT_EQ(read_record.added_vertices(), given_record.added_vertices()) << c.what;
    EXPECT_EQ(read_record.holds_envelopes(), given_record.holds_envelopes()) << c.what;
    EXPECT_EQ(Crossing_noder::may_need_cracking(read, 0.01, &read_record, near_in_both()),
              Crossing_noder::may_need_cracking(given, 0.01, &given_record, near_in_both()))
        << c.what;
  }
}

// After a split, the record of what it found apart lets the next check walk
// only the pairs with a piece of a split segment: its answer must be the
// whole walk's, for crossings alone, beside other segments' ends, and among
// many segments.
TEST(Crossing_noder, a_split_record_answers_as_the_whole_walk) {
  std::vector<std::vector<Point_2D>> zigzags(2);
  for (int i = 0; i <= 200; ++i) {
    zigzags[0].push_back({double(i), i % 2 == 0 ? 0.0 : 1.0});
    zigzags[1].push_back({i + 0.5, i % 2 == 0 ? 1.0 : 0.0});
  }
  // Lines whose envelopes all overlap in x, so that the pairs near pieces
  // are too many to be tested alone.
  std::vector<std::vector<Point_2D>> crossed_lines;
  for (int i = 0; i < 30; ++i) {
    crossed_lines.push_back({{0, double(i)}, {100, double(i)}});
    crossed_lines.push_back({{2.0 * i + 1, i - 0.3}, {2.0 * i + 1.1, i + 0.3}});
  }
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
  } cases[] = {
      {"a plain crossing", {{{0, 0}, {10, 10}}, {{0, 10}, {10, 0}}}},
      {"crossings of different segments", {{{0, 0}, {10, 10}, {20, 0}}, {{0, 4}, {10, 4.5}, {20, 4}}}},
      {"a crossing within the clustering tolerance of another segment's end", crossing_beside_an_end()},
      {"two zigzags crossing 400 times", zigzags},
      {"thirty lines, each crossed once, all side by side in x", crossed_lines},
  };
  for (const auto& c : cases) {
    Edit_shape s;
    s.add_geometry(crossing_noder_polyline_of(c.paths));
    Crossing_noder::Split_record record;
    ASSERT_EQ(Outcome::split, Crossing_noder::split_crossings(s, 0.01, 0.01 * 1.4142135623730951, nullptr, &record))
        << c.what;
    const bool whole = Crossing_noder::may_need_cracking(s, 0.01);
    EXPECT_EQ(whole, Crossing_noder::may_need_cracking(s, 0.01, &record)) << c.what;
    Non_simple_result reason;
    EXPECT_EQ(whole, Cracker::needs_cracking(s, 0.01, &reason, nullptr)) << c.what;
    // A record made at another tolerance is not used.
    EXPECT_EQ(Crossing_noder::may_need_cracking(s, 0.02), Crossing_noder::may_need_cracking(s, 0.02, &record))
        << c.what;
  }
}

// The envelopes a split gave up on, kept in the record, give the contact
// spans a fresh sort gives, and are refused alike where a segment is not
// longer than the reach.
TEST(Crossing_noder, contact_spans_from_a_record_are_those_of_a_fresh_sort) {
  const std::vector<std::vector<Point_2D>> crossed_thrice = {
      {{0, 0}, {10, 0}}, {{2, -1}, {2.5, 1}}, {{7, -1}, {7.5, 1}}, {{0, 3}, {10, 3.05}}, {{4.5, -1}, {5, 1}}};
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    bool found;
  } cases[] = {
      {"a segment crossed three times", crossed_thrice, true},
      {"and a segment longer than the tolerance but not the reach", with_path(crossed_thrice, 3, {{0, 3}, {0.1, 3}}),
       false},
      // The split's walk found the ends of the boxes' reach in x at the
      // tolerance; the one at the reach searches on from there.
      {"and a segment within the reach of another's end, beyond the tolerance in x",
       with_path(crossed_thrice, 3, {{10.05, 0.02}, {12, 1}}), true},
  };
  const double tolerance = 0.01, separation = 0.01 * 1.4142135623730951, reach = 16 * tolerance;
  for (const auto& c : cases) {
    for (const bool after_split_apart : {false, true}) {
      Edit_shape s;
      s.add_geometry(crossing_noder_polyline_of(c.paths));
      Crossing_noder::Split_record record;
      ASSERT_EQ(Outcome::for_the_sweep,
                Crossing_noder::split_crossings(s, tolerance, separation, nullptr, &record, near_in_both()))
          << c.what;
      if (after_split_apart) {
        std::vector<int> left;
        bool moved = false;
        ASSERT_FALSE(
            Crossing_noder::split_apart_from_contacts(s, tolerance, separation, reach, 100, left, moved, &record))
            << c.what;
      }
      ASSERT_TRUE(record.holds_envelopes()) << c.what;
      std::vector<std::array<double, 4>> fresh, kept;
      EXPECT_EQ(c.found, Crossing_noder::contact_spans(s, reach, 100, fresh)) << c.what;
      EXPECT_EQ(c.found, Crossing_noder::contact_spans(s, reach, 100, kept, &record)) << c.what;
      EXPECT_EQ(fresh, kept) << c.what;
      EXPECT_FALSE(record.holds_envelopes()) << c.what;
    }
  }
}

// The split's envelopes, handed over in the record, make
// split_apart_from_contacts answer as a fresh sort does: where the split
// stopped at a segment crossed three times it gives up at once, and where
// it stopped at a contact (one before or after the crossings in the walk's
// order) it walks on and splits the crossings apart from the contact.
TEST(Crossing_noder, split_apart_from_contacts_answers_alike_from_a_record) {
  const std::vector<std::vector<Point_2D>> crossing = {{{20, -1}, {21, 1}}, {{20, 1}, {21, -1}}};
  const std::vector<std::vector<Point_2D>> touching_first = {
      {{0, 0}, {10, 0}}, {{5, 3}, {5, 0.005}}, crossing[0], crossing[1]};
  const std::vector<std::vector<Point_2D>> touching_after = {
      crossing[0], crossing[1], {{30, 0}, {40, 0}}, {{35, 3}, {35, 0.005}}};
  // An end near a segment, sorted first, then 70 parallel diagonals 0.014
  // apart, whose envelopes all overlap: more pairs near in both than the
  // budget, which the noder's walk stops short of counting.
  std::vector<std::vector<Point_2D>> touching_before_many = {{{-2, 0}, {-1, 0}}, {{-1.5, 0.005}, {-1.5, 3}}};
  for (int i = 0; i < 70; ++i) touching_before_many.push_back({{0.02 * i, 0.0}, {0.02 * i + 10, 10.0}});
  // 70 level lines stacked 0.05 apart, each within reach in x of all the
  // others (the walk takes its first boxes one by one, then the rest), after
  // a crossing, or a segment crossed three times, and before an end near a
  // segment.
  std::vector<std::vector<Point_2D>> stacked = {{{-20, -1}, {-19, 1}}, {{-20, 1}, {-19, -1}}};
  for (int i = 0; i < 70; ++i) stacked.push_back({{0, 0.05 * i}, {10, 0.05 * i}});
  stacked.push_back({{30, 0}, {40, 0}});
  stacked.push_back({{35, 3}, {35, 0.005}});
  std::vector<std::vector<Point_2D>> crossed_thrice_before_stacked(stacked.begin() + 2, stacked.end() - 2);
  crossed_thrice_before_stacked.insert(
      crossed_thrice_before_stacked.begin(),
      {{{-20, 0}, {-10, 0}}, {{-18, -1}, {-17.5, 1}}, {{-13, -1}, {-12.5, 1}}, {{-15.5, -1}, {-15, 1}}});
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    bool split;
  } cases[] = {
      {"a segment crossed three times",
       {{{0, 0}, {10, 0}}, {{2, -1}, {2.5, 1}}, {{7, -1}, {7.5, 1}}, {{4.5, -1}, {5, 1}}},
       false},
      {"a segment crossed three times after a plain crossing",
       {crossing[0],
        crossing[1],
        {{30, 0}, {40, 0}},
        {{32, -1}, {32.5, 1}},
        {{37, -1}, {37.5, 1}},
        {{34.5, -1}, {35, 1}}},
       false},
      {"an end near a segment before a crossing", touching_first, true},
      {"an end near a segment after a crossing", touching_after, true},
      {"an end near a segment before pairs over the budget", touching_before_many, false},
      {"a crossing, then many lines side by side in x, then an end near a segment", stacked, true},
      {"a segment crossed three times before many lines side by side in x", crossed_thrice_before_stacked, false},
  };
  const double tolerance = 0.01, separation = 0.01 * 1.4142135623730951, reach = 16 * tolerance;
  for (const auto& c : cases) {
    std::vector<double> answers[2];
    std::vector<int> lefts[2];
    for (const bool from_record : {false, true}) {
      Edit_shape s;
      s.add_geometry(crossing_noder_polyline_of(c.paths));
      Crossing_noder::Split_record record;
      if (from_record) {
        ASSERT_EQ(Outcome::for_the_sweep,
                  Crossing_noder::split_crossings(s, tolerance, separation, nullptr, &record, near_in_both()))
            << c.what;
      }
      std::vector<int> left;
      bool moved = true;
      EXPECT_EQ(c.split,
                Crossing_noder::split_apart_from_contacts(s, tolerance, separation, reach, 100, left, moved, &record))
          << c.what;
      EXPECT_FALSE(moved) << c.what;
      EXPECT_EQ(!c.split, record.holds_envelopes()) << c.what;
      answers[from_record] = coordinates_of(vertices_of(s));
      lefts[from_record] = left;
    }
    EXPECT_EQ(answers[0], answers[1]) << c.what;
    EXPECT_EQ(lefts[0], lefts[1]) << c.what;
    if (c.split) {
      EXPECT_EQ(answers[0].size(), 2 * (c.paths.size() * 2 + 2)) << c.what;
    }
  }
}

// A walk kept before the shape changed (by the contacts' split, at the
// tolerance, or by the contact spans, at the reach) answers after the
// change as the whole walk: a segment is taken as before only with its
// start vertex and both end positions unchanged, and as found apart only
// where it met nothing before. Beside many segments stacked in x the pairs
// pass the plain budget, and the walk counts them all; beside as many set
// one after another in x they do not, until they are moved. Beside them a
// long segment is found near a short one however far its left side is.
// Told which vertices moved or were added, the walk reads only the segments
// at them and answers the same.
TEST(Crossing_noder, a_kept_walk_answers_as_the_whole_walk_after_changes) {
  const double tolerance = 0.01, separation = tolerance * 1.4142135623730951, reach = 16 * tolerance;
  // A line, another 1 above it, and the end of a third within the tolerance
  // of the first.
  const std::vector<std::vector<Point_2D>> lines = {
      {{0, 0}, {10, 0}, {20, 0}}, {{0, 1}, {10, 1}, {20, 1}}, {{5, 0.005}, {5, 0.5}}};
  constexpr int stack = 150;
  std::vector<std::vector<Point_2D>> stacked = lines, in_a_row = lines;
  for (int i = 0; i < stack; ++i) {
    stacked.push_back({{30, 10.0 + i}, {40, 10.0 + i}});
    in_a_row.push_back({{30.0 + 20 * i, 10}, {40.0 + 20 * i, 10}});
  }
  // And a segment far longer than the others below them.
  for (auto* paths : {&stacked, &in_a_row}) paths->push_back({{-1000, 5}, {4000, 5}});
  const struct {
    const char* what;
    const std::vector<std::vector<Point_2D>>& paths;
  } layouts[] = {{"", lines}, {", beside stacked segments", stacked}, {", beside segments in a row", in_a_row}};
  // The first vertex of each path, in the order given.
  const auto firsts = [](const Edit_shape& s) {
    std::vector<int> out;
    for (int path = s.get_first_path(s.get_first_geometry()); path != -1; path = s.get_next_path(path))
      out.push_back(s.get_first_vertex(path));
    return out;
  };
  const auto move_contact_away = [&](Edit_shape& s) { s.set_xy(firsts(s)[2], {5, 0.2}); };
  const struct {
    const char* what;
    void (*edit)(Edit_shape&, const std::vector<int>&);
    bool contact_away;
    bool may_meet;
    bool beside_many_only = false;
    bool removes = false;  // a vertex: the changes cannot be named
  } cases[] = {
      {"nothing changed", [](Edit_shape&, const std::vector<int>&) {}, false, true},
      {"the contact moved away", [](Edit_shape&, const std::vector<int>&) {}, true, false},
      {"and moved back exactly",
       [](Edit_shape& s, const std::vector<int>& f) {
         s.set_xy(f[2], {5, 0.005});
       },
       true, true},
      {"a vertex of segments found apart moved within the tolerance of another such",
       [](Edit_shape& s, const std::vector<int>& f) {
         s.set_xy(s.get_next_vertex(f[1]), {10, 0.004});
       },
       true, true},
      {"a segment found apart split, its new vertex within the tolerance of another such",
       [](Edit_shape& s, const std::vector<int>& f) {
         const int v = s.get_next_vertex(f[1]);
         const double half = 0.5;
         s.split_segment(v, &half, 1);
         s.set_xy(s.get_next_vertex(v), {15, 0.003});
       },
       true, true},
      {"a vertex removed, and one added (its handle may come back) near an end",
       [](Edit_shape& s, const std::vector<int>& f) {
         s.remove_vertex(s.get_next_vertex(f[1]), false);
         s.add_point(s.get_path_from_vertex(f[0]), Point(20, 0.995));
       },
       true, true, false, true},
      {"a vertex moved within the tolerance of the long segment, far from its ends",
       [](Edit_shape& s, const std::vector<int>& f) {
         s.set_xy(f[3], {35, 5.005});
       },
       true, true, true},
      {"the many segments stacked, near one another in y too, none meeting: past the budget",
       [](Edit_shape& s, const std::vector<int>& f) {
         for (int i = 0; i < stack; ++i) {
           const int v = f[size_t(3 + i)];
           s.set_xy(v, {30, 10 + 0.02 * i});
           s.set_xy(s.get_next_vertex(v), {40, 11 + 0.02 * i});
         }
       },
       true, true, true},
  };
  for (const bool at_reach : {false, true}) {
    for (const auto& layout : layouts) {
      for (const auto& c : cases) {
        if (c.beside_many_only && &layout.paths == &lines) continue;
        const std::string what = std::string(c.what) + (at_reach ? ", kept at the reach" : "") + layout.what;
        Edit_shape s;
        s.add_geometry(crossing_noder_polyline_of(layout.paths));
        Crossing_noder::Split_record record;
        const Crossing_noder_options options = near_in_both();
        ASSERT_EQ(Outcome::for_the_sweep,
                  Crossing_noder::split_crossings(s, tolerance, separation, nullptr, &record, options))
            << what;
        record.keep_walks();
        if (at_reach) {
          std::vector<std::array<double, 4>> spans;
          ASSERT_TRUE(Crossing_noder::contact_spans(s, reach, 100, spans, &record)) << what;
        } else {
          std::vector<int> left;
          bool moved = false;
          ASSERT_TRUE(
              Crossing_noder::split_apart_from_contacts(s, tolerance, separation, reach, 100, left, moved, &record))
              << what;
          ASSERT_FALSE(left.empty()) << what;
        }
        // Every vertex and its position before the changes.
        std::map<int, Point_2D> before;
        for (int path = s.get_first_path(s.get_first_geometry()); path != -1; path = s.get_next_path(path))
          for (int v = s.get_first_vertex(path); v != -1; v = s.get_next_vertex(v)) before[v] = s.get_xy(v);
        if (c.contact_away) move_contact_away(s);
        c.edit(s, firsts(s));
        const bool whole = Crossing_noder::may_need_cracking(s, tolerance, nullptr, options);
        EXPECT_EQ(c.may_meet, whole) << what;
        EXPECT_EQ(whole, Crossing_noder::may_need_cracking(s, tolerance, &record, options)) << what;
        if (c.removes) continue;
        std::vector<int> changed;
        for (int path = s.get_first_path(s.get_first_geometry()); path != -1; path = s.get_next_path(path))
          for (int v = s.get_first_vertex(path); v != -1; v = s.get_next_vertex(v)) {
            const auto old = before.find(v);
            if (old == before.end() || old->second.x != s.get_xy(v).x || old->second.y != s.get_xy(v).y)
              changed.push_back(v);
          }
        EXPECT_EQ(whole, Crossing_noder::may_need_cracking(s, tolerance, record, changed, options)) << what;
      }
    }
  }
}

// Asked to, the noder also splits a segment crossed more than once, at each
// crossing in order along it, where every crossing is at a wide angle and
// they stand apart from each other; the record of that split still answers
// as the whole walk.
TEST(Crossing_noder, splits_a_segment_crossed_more_than_once_where_asked) {
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    Outcome outcome;
    std::vector<Point_2D> crossings;
    Outcome without_multiple;  // on the shape as given
  } cases[] = {
      {"a segment crossed twice",
       {{{0, 0}, {10, 10}, {20, 0}}, {{0, 4}, {20, 4}}},
       Outcome::split,
       {{4, 4}, {16, 4}},
       Outcome::split},
      {"a segment crossed three times, its crossings given in another order than along it",
       {{{0, 0}, {10, 10}, {20, 0}, {30, 10}}, {{30, 4}, {0, 4}}},
       Outcome::split,
       {{4, 4}, {16, 4}, {24, 4}},
       Outcome::for_the_sweep},
      {"a second crossing at a narrow angle",
       {{{0, 4}, {100, 4}}, {{2, 0}, {2, 10}}, {{10, 4.2}, {90, 3.8}}},
       Outcome::for_the_sweep,
       {},
       Outcome::split},
      {"two crossings of one segment within the separation",
       {{{0, 0}, {10, 0}}, {{5, -1}, {5, 1}}, {{5.012, -1}, {5.012, 1}}},
       Outcome::for_the_sweep,
       {},
       Outcome::for_the_sweep},
  };
  for (const auto& c : cases) {
    Edit_shape plain;
    plain.add_geometry(crossing_noder_polyline_of(c.paths));
    EXPECT_EQ(c.without_multiple, Crossing_noder::split_crossings(plain, 0.01, 0.01 * 1.4142135623730951)) << c.what;
    Edit_shape s;
    s.add_geometry(crossing_noder_polyline_of(c.paths));
    const std::vector<Point_2D> before = vertices_of(s);
    Crossing_noder::Split_record record;
    Crossing_noder::Options multiple;
    multiple.multiple = true;
    EXPECT_EQ(c.outcome,
              Crossing_noder::split_crossings(s, 0.01, 0.01 * 1.4142135623730951, nullptr, &record, multiple))
        << c.what;
    const std::vector<Point_2D> after = vertices_of(s);
    if (c.outcome != Outcome::split) {
      EXPECT_EQ(coordinates_of(before), coordinates_of(after)) << c.what;
      continue;
    }
    ASSERT_EQ(before.size() + 2 * c.crossings.size(), after.size()) << c.what;
    for (const Point_2D& p : c.crossings) EXPECT_EQ(2, count_at(after, p, 1e-12)) << c.what;
    Non_simple_result reason;
    EXPECT_FALSE(Cracker::needs_cracking(s, 0.01, &reason, nullptr)) << c.what;
    EXPECT_FALSE(Crossing_noder::may_need_cracking(s, 0.01)) << c.what;
    EXPECT_FALSE(Crossing_noder::may_need_cracking(s, 0.01, &record, multiple)) << c.what;
  }
}

// A segment crossed twice, split without multiple, gets the very vertices
// the sweep gives it (the sweep's second crossing lies on the piece its
// first left, elsewhere by rounding than on the whole segment), in either
// direction along it and whichever crossing the sweep meets first; where
// the split cannot tell that, the shape is the sweep's, untouched.
TEST(Crossing_noder, splits_a_segment_crossed_twice_as_the_sweep_does) {
  // Where the sweep's second crossing, on the piece, differs by rounding
  // from the one on the whole segment, both ways along it.
  const std::vector<Point_2D> zigzag = {{0.3, 0.5}, {10.1, 9.5}, {19.4, 0.1}};
  const std::vector<Point_2D> rising = {{0.1, 3.3}, {20.5, 4.5}}, falling = {rising[1], rising[0]};
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    Outcome outcome;
  } cases[] = {
      {"the second crossing's partner starting past the first", {zigzag, rising}, Outcome::split},
      {"the same, the segment run the other way", {zigzag, falling}, Outcome::split},
      {"both partners starting before both crossings",
       {{{0.3, 0.1}, {7.7, 9.3}}, {{0.9, 9.7}, {16.3, 0.2}}, rising},
       Outcome::for_the_sweep},
      {"a coordinate -0, which the sweep turns to 0", {zigzag, rising, {{-0.0, 20}, {1, 21}}}, Outcome::for_the_sweep},
  };
  for (const auto& c : cases) {
    Edit_shape split, swept;
    split.add_geometry(crossing_noder_polyline_of(c.paths));
    swept.add_geometry(crossing_noder_polyline_of(c.paths));
    const std::vector<Point_2D> before = vertices_of(split);
    EXPECT_EQ(c.outcome,
              Crossing_noder::split_crossings(split, 0.01, 0.01 * 1.4142135623730951, nullptr, nullptr, near_in_both()))
        << c.what;
    if (c.outcome != Outcome::split) {
      EXPECT_EQ(coordinates_of(before), coordinates_of(vertices_of(split))) << c.what;
      continue;
    }
    Plane_sweep_cracker_helper().sweep(swept, 0.01);
    const std::vector<double> by_split = coordinates_of(vertices_of(split)),
                              by_sweep = coordinates_of(vertices_of(swept));
    ASSERT_EQ(by_sweep.size(), by_split.size()) << c.what;
    for (size_t i = 0; i < by_split.size(); ++i)
      EXPECT_EQ(std::memcmp(&by_sweep[i], &by_split[i], sizeof(double)), 0)
          << c.what << ": " << by_sweep[i] << " by the sweep, " << by_split[i] << " by the split";
  }
}

// Asked to, the noder counts against its budget only the pairs of envelopes
// near in y as well as in x: many segments side by side in x but apart in
// y are no reason for the sweep, many near in both still are; a split
// record made so answers as the whole walk.
TEST(Crossing_noder, counts_pairs_near_in_both_where_asked) {
  // 70 segments over the same stretch of x, 1 apart in y (2415 pairs in x,
  // none in y), each crossed once by a short one.
  std::vector<std::vector<Point_2D>> stacked, crossed;
  for (int i = 0; i < 70; ++i) {
    stacked.push_back({{0.0, double(i)}, {10.0, double(i)}});
    crossed.push_back({{0.0, double(i)}, {10.0, double(i)}});
    crossed.push_back({{0.1 * i + 1, i - 0.3}, {0.1 * i + 1.05, i + 0.3}});
  }
  // 70 parallel diagonals 0.014 apart: every pair of envelopes overlaps.
  std::vector<std::vector<Point_2D>> diagonals;
  for (int i = 0; i < 70; ++i) diagonals.push_back({{0.02 * i, 0.0}, {0.02 * i + 10, 10.0}});
  // 200 slightly rising segments over the same stretch of x, 0.02 apart in
  // y, each crossed once by a short steep one (envelopes of many heights,
  // 150 pairs in x a segment) but the lowest, which reaches on under a tall
  // segment that crosses it alone; and the same with the end of one more
  // short segment within the tolerance of the 150th.
  std::vector<std::vector<Point_2D>> fan;
  for (int i = 0; i < 200; ++i) {
    const double y = 0.05 * i, x = 0.04 * i + 1, on = y + 0.003 * x;
    fan.push_back({{0.0, y}, {i == 0 ? 11.0 : 10.0, y + (i == 0 ? 0.033 : 0.03)}});
    if (i != 0) fan.push_back({{x - 0.005, on - 0.009}, {x + 0.005, on + 0.009}});
  }
  fan.push_back({{10.2, -0.5}, {10.25, 10.0}});
  // The end near the 150th, or near the 2nd, whose pairs the walk meets
  // among its first.
  const auto fan_touched_at = [&](int i) {
    std::vector<std::vector<Point_2D>> touched = fan;
    touched.push_back({{5.0, 0.05 * i + 0.015 + 0.0005}, {5.001, 0.05 * i + 0.02}});
    return touched;
  };
  const std::vector<std::vector<Point_2D>> fan_touched = fan_touched_at(150);
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    double tolerance;
    Outcome outcome;
  } cases[] = {
      {"segments side by side in x, apart in y", stacked, 0.01, Outcome::apart},
      {"segments side by side in x, each crossed once", crossed, 0.01, Outcome::split},
      {"more pairs near in both x and y than 32 a segment", diagonals, 0.01, Outcome::for_the_sweep},
      {"many segments side by side in x, each crossed once", fan, 0.001, Outcome::split},
      {"many segments side by side in x, one end near another", fan_touched, 0.001, Outcome::for_the_sweep},
      {"many segments side by side in x, one end near one of the first", fan_touched_at(2), 0.001,
       Outcome::for_the_sweep},
  };
  Crossing_noder::Options both;
  both.near_in_both = true;
  for (const auto& c : cases) {
    Edit_shape s;
    s.add_geometry(crossing_noder_polyline_of(c.paths));
    const double tolerance = c.tolerance;
    EXPECT_TRUE(Crossing_noder::may_need_cracking(s, tolerance)) << c.what;
    EXPECT_EQ(c.outcome != Outcome::apart, Crossing_noder::may_need_cracking(s, tolerance, nullptr, both)) << c.what;
    Crossing_noder::Split_record record;
    EXPECT_EQ(c.outcome,
              Crossing_noder::split_crossings(s, tolerance, tolerance * 1.4142135623730951, nullptr, &record, both))
        << c.what;
    if (c.outcome != Outcome::split) continue;
    Non_simple_result reason;
    EXPECT_FALSE(Cracker::needs_cracking(s, tolerance, &reason, nullptr)) << c.what;
    EXPECT_FALSE(Crossing_noder::may_need_cracking(s, tolerance, nullptr, both)) << c.what;
    EXPECT_FALSE(Crossing_noder::may_need_cracking(s, tolerance, &record, both)) << c.what;
  }
}

TEST(Crossing_noder, counts_the_pairs_within_reach_in_x_exactly) {
  // Segments over the same stretch of x, 1 apart in y: every two are within
  // reach in x, none in y. The budget is 32 pairs a segment: 65 segments
  // make 2080 pairs (the budget), 66 make 2145 (33 over it). Beside them, 33
  // and 33 segments whose stretches lie exactly the tolerance apart (within
  // reach) or farther (not).
  const double tolerance = 0.25;
  const auto stacked = [](int count, double from, double to, double lift) {
    std::vector<std::vector<Point_2D>> paths;
    for (int i = 0; i < count; ++i) paths.push_back({{from, i + lift}, {to, i + lift}});
    return paths;
  };
  const auto beside = [&](double gap) {
    std::vector<std::vector<Point_2D>> paths = stacked(33, 0, 10, 0), right = stacked(33, 10 + gap, 20, 0.5);
    paths.insert(paths.end(), right.begin(), right.end());
    return paths;
  };
  const struct {
    const char* what;
    std::vector<std::vector<Point_2D>> paths;
    Outcome outcome;
  } cases[] = {
      {"as many pairs as the budget", stacked(65, 0, 10, 0), Outcome::apart},
      {"more pairs than the budget", stacked(66, 0, 10, 0), Outcome::for_the_sweep},
      {"stretches the tolerance apart", beside(tolerance), Outcome::for_the_sweep},
      {"stretches farther apart", beside(2 * tolerance), Outcome::apart},
  };
  for (const auto& c : cases) {
    Edit_shape s;
    s.add_geometry(crossing_noder_polyline_of(c.paths));
    EXPECT_EQ(c.outcome != Outcome::apart, Crossing_noder::may_need_cracking(s, tolerance)) << c.what;
    EXPECT_EQ(c.outcome, Crossing_noder::split_crossings(s, tolerance, tolerance * 1.4142135623730951)) << c.what;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
