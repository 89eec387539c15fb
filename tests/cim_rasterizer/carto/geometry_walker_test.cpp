// The dash pattern and the geometry walker: pattern set-up, parts between
// control points with their fitting ratios, moves past the path's end with
// each end behaviour, curves across vertices and zero-length segments.
#include "cim_rasterizer/carto/geometry_walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/carto/dash_pattern.h"
#include "common/numeric_constants.h"
#include "geometry/model/line.h"
#include "tests/cim_rasterizer/carto/carto_test_support.h"

namespace {

using namespace Kaldo_pelltide::Cim_rasterizer;
using namespace Carto_test;

void expect_point(const Geo::Point_2D& p, double x, double y) {
  EXPECT_DOUBLE_EQ(p.x, x);
  EXPECT_DOUBLE_EQ(p.y, y);
}

Dash_pattern pattern_of(const std::vector<double>& values, double end_offset = 0.0) {
  Dash_pattern pattern;
  pattern.init(values, false, false);
  pattern.set_end_offset(end_offset);
  return pattern;
}

TEST(Dash_pattern, init) {
  struct Case {
    std::vector<double> values;
    bool double_if_odd, clamp_min;
    bool result;
    std::vector<double> expected;
    double length;
  };
  const Case cases[] = {
      {{-4, 2}, false, false, true, {4, 2}, 6},
      {{3, 1, 2}, true, false, true, {3, 1, 2}, 12},
      {{3, 1, 2}, false, false, true, {3, 1, 2}, 6},
      {{0, 0}, false, true, true, {1e-7, 1e-7}, 2e-7},
      {{0}, false, false, false, {0}, 0},
      {{}, true, true, false, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    Dash_pattern pattern;
    pattern.set_end_offset(5);
    EXPECT_EQ(pattern.init(c.values, c.double_if_odd, c.clamp_min), c.result);
    ASSERT_EQ(pattern.size(), int(c.expected.size()));
    EXPECT_DOUBLE_EQ(pattern.length(), c.length);
    for (double v : c.expected) EXPECT_DOUBLE_EQ(pattern.next_value(), v);
  }
  Dash_pattern pattern = pattern_of({4, 2}, 1);
  pattern.scale(2);
  EXPECT_EQ(pattern.length(), 12);
  EXPECT_EQ(pattern.end_offset(), 2);
  pattern.reset();
  const double cycle[] = {8, 4, 8, 4, 8};
  for (double v : cycle) EXPECT_EQ(pattern.next_value(), v);
}

TEST(Geometry_walker, fitting_ratio) {
  // Length 10 unless said: the part, the pattern, its end offset, the ratio.
  struct Case {
    double path_length;
    std::vector<double> pattern;
    double end_offset;
    bool adjust;
    double ratio;
  };
  const Case cases[] = {
      {10, {3, 1}, 0, true, 10.0 / 12},  // k = floor(10/4 + 0.5) = 3
      {10, {3, 1}, 1, true, 1.0},        // F = 2, k = 2
      {10, {3, 1}, 0, false, 1.0},
      {0.001, {0.5, 0.5}, 0, true, 1.0},  // k = 1, ratio 0.001 below 0.01
      {3, {3, 1}, 2, true, 0.75},         // k < 1 with F > 0: k = 0, ratio 3/4
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path_length);
    Geometry_walker walker;
    ASSERT_TRUE(walker.init(polyline({{{0, 0}, {c.path_length, 0}}}), 0, pattern_of(c.pattern, c.end_offset),
                            c.adjust));
    EXPECT_DOUBLE_EQ(walker.ratio(), c.ratio);
  }
}

TEST(Geometry_walker, fitted_moves_reach_the_end_exactly) {
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(polyline({{{0, 0}, {4, 0}, {10, 0}}}), 0, pattern_of({3, 1}), true));
  Geo::Point_2D p;
  for (int i = 1; i <= 12; ++i) {
    EXPECT_FALSE(walker.is_path_end()) << i;
    ASSERT_TRUE(walker.next_point(1, p)) << i;
    EXPECT_NEAR(p.x, i * 10.0 / 12, 1e-12);
  }
  EXPECT_TRUE(walker.is_path_end());
  EXPECT_FALSE(walker.next_point(1e-9));
}

TEST(Geometry_walker, control_points_split_the_path_into_parts) {
  // Vertex 1 has ID 1: parts of 4 and 6, each fitted to the pattern (3, 1).
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(polyline({{{0, 0}, {4, 0}, {10, 0}}}, {1}), 0, pattern_of({3, 1}), true));
  EXPECT_DOUBLE_EQ(walker.ratio(), 1.0);  // 4 / 4
  Geometry_walker::Position pos;
  ASSERT_TRUE(walker.next_position(4, pos, nullptr, Geometry_walker::end_fails));
  EXPECT_TRUE(pos.at_part_end);
  EXPECT_FALSE(pos.at_path_end);
  ASSERT_TRUE(walker.next_point(4));
  EXPECT_FALSE(walker.is_path_end());
  ASSERT_TRUE(walker.next_point(1));  // into the second part: k = floor(6/4 + 0.5) = 2, ratio 6/8
  EXPECT_DOUBLE_EQ(walker.ratio(), 0.75);
  Geo::Point_2D p;
  double c = 0, s = 0;
  ASSERT_TRUE(walker.cur_point_and_angle(p, c, s));
  EXPECT_DOUBLE_EQ(p.x, 4.75);
  ASSERT_TRUE(walker.next_point(7));
  EXPECT_TRUE(walker.is_path_end());
  // A control point at the path's end still ends the path.
  ASSERT_TRUE(walker.init(polyline({{{0, 0}, {4, 0}}}, {1}), 0, pattern_of({3, 1}), true));
  ASSERT_TRUE(walker.next_point(4));
  EXPECT_TRUE(walker.is_path_end());
}

TEST(Geometry_walker, moves_past_the_end) {
  const auto line = polyline({{{0, 0}, {5, 0}}});
  struct Case {
    Geometry_walker::End_type end;
    bool moved;
    double x;
    bool at_path_end;
  };
  const Case cases[] = {{Geometry_walker::end_fails, false, 0, false},
                        {Geometry_walker::end_stops, true, 5, true},
                        {Geometry_walker::end_extends, true, 7, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    Geometry_walker walker;
    ASSERT_TRUE(walker.init(line, 0, Dash_pattern(), false));
    Geo::Point_2D p(-1, -1);
    double cos_a = 0, sin_a = 0;
    EXPECT_EQ(walker.next_point_and_angle(7, p, cos_a, sin_a, c.end), c.moved);
    EXPECT_EQ(walker.is_path_end(), c.at_path_end);
    if (c.moved) {
      EXPECT_DOUBLE_EQ(p.x, c.x);
      EXPECT_EQ(cos_a, 1.0);
      EXPECT_EQ(sin_a, 0.0);
    }
    walker.cur_point_and_angle(p, cos_a, sin_a);
    EXPECT_DOUBLE_EQ(p.x, c.x);  // nothing moved after a failed move
  }
}

TEST(Geometry_walker, failed_move_keeps_the_position_across_segments) {
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(polyline({{{0, 0}, {3, 0}, {3, 4}, {6, 4}}}), 0, Dash_pattern(), false));
  Geo::Point_2D p;
  double angle = 0;
  ASSERT_TRUE(walker.next_point_and_angle(5, p, angle));
  expect_point(p, 3, 2);
  EXPECT_DOUBLE_EQ(angle, Kaldo_pelltide::Common::half_pi);
  EXPECT_FALSE(walker.next_point(20));
  ASSERT_TRUE(walker.next_point_and_angle(3, p, angle));
  expect_point(p, 4, 4);
  EXPECT_EQ(angle, 0.0);
}

TEST(Geometry_walker, uncommitted_move_leaves_the_committed_position) {
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(polyline({{{0, 0}, {3, 0}, {3, 4}}}), 0, Dash_pattern(), false));
  Geometry_walker::Position pos;
  ASSERT_TRUE(walker.next_position(5, pos, nullptr, Geometry_walker::end_fails));
  Geo::Point_2D p;
  ASSERT_TRUE(Geometry_walker::get_point(pos, p));
  expect_point(p, 3, 2);
  // The walker still stands at the start, and moves on from there.
  double c = 0, s = 0;
  ASSERT_TRUE(walker.cur_point_and_angle(p, c, s));
  expect_point(p, 0, 0);
  EXPECT_EQ(c, 1.0);
  ASSERT_TRUE(walker.next_point(1, p));
  expect_point(p, 1, 0);
}

TEST(Geometry_walker, curves) {
  // Segments 3 (with a zero-length one after it), 4 and 3: length 10.
  const auto line = polyline({{{0, 0}, {3, 0}, {3, 0}, {3, 4}, {6, 4}}});
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(line, 0, Dash_pattern(), false));
  expect_point(walker.get_path_end(), 6, 4);
  EXPECT_EQ(walker.next_curve(0), nullptr);
  struct Step {
    double d;
    Paths expected;
    bool at_end;
  };
  const Step steps[] = {
      {1, {{{0, 0}, {1, 0}}}, false},
      {4, {{{1, 0}, {3, 0}, {3, 2}}}, false},
      {2, {{{3, 2}, {3, 4}}}, false},  // ends exactly on a vertex
      {1, {{{3, 4}, {4, 4}}}, false},  // starts there without repeating it
      {9, {{{4, 4}, {6, 4}}}, true},   // stops at the path's end
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.d);
    const std::shared_ptr<Geo::Polyline> curve = walker.next_curve(step.d);
    ASSERT_NE(curve, nullptr);
    expect_paths(paths_of(*curve), step.expected);
    EXPECT_EQ(walker.is_path_end(), step.at_end);
  }
  EXPECT_EQ(walker.next_curve(1), nullptr);
}

// The curves are the walker's: whatever the caller did to one returned
// before, the next curve holds the piece alone, for short and long pieces.
TEST(Geometry_walker, next_curve_after_the_caller_changed_its_curves) {
  std::vector<Geo::Point_2D> xs;
  for (int x = 0; x <= 80; ++x) xs.push_back({double(x), 0});
  const auto line = polyline({xs});
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(line, 0, Dash_pattern(), false));
  auto piece = [](double from, double to) {
    std::vector<Geo::Point_2D> p{{from, 0}};
    for (int x = int(std::floor(from)) + 1; x < to; ++x) p.push_back({double(x), 0});
    p.push_back({to, 0});
    return Paths{p};
  };
  const double steps[][2] = {{0, 0.5}, {0.5, 0.75}, {0.75, 2.5}, {2.5, 2.75}, {2.75, 40.5}, {40.5, 70.25}, {70.25, 71}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step[1]);
    const std::shared_ptr<Geo::Polyline> curve = walker.next_curve(step[1] - step[0]);
    ASSERT_NE(curve, nullptr);
    expect_paths(paths_of(*curve), piece(step[0], step[1]));
    // Grown by a vertex and a second path, as a caller may leave it.
    curve->line_to(9, 9);
    curve->add_path(*line, 0, true);
  }
}

// A piece is written where the curve keeps its vertices: it may need more
// room than the last one left, or more than one block of that storage; the
// next, shorter piece is cut back to its own vertices, and what the curve
// derives from its vertices (its length) follows each piece, also one of the
// same count as the last.
TEST(Geometry_walker, next_curve_pieces_of_every_size) {
  constexpr int k_last = 40000;
  std::vector<Geo::Point_2D> xs;
  for (int x = 0; x <= k_last; ++x) xs.push_back({double(x), 0});
  const auto line = polyline({xs});
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(line, 0, Dash_pattern(), false));
  const double steps[][2] = {{0, 0.5},         {0.5, 300.25},     {300.25, 302},     {302, 20000.5},
                             {20000.5, 20001}, {20001, 20001.25}, {20001.25, k_last}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step[1]);
    const std::shared_ptr<Geo::Polyline> curve = walker.next_curve(step[1] - step[0]);
    ASSERT_NE(curve, nullptr);
    ASSERT_EQ(curve->get_path_count(), 1);
    const int count = curve->get_point_count();
    ASSERT_EQ(count, int(std::ceil(step[1]) - std::floor(step[0])) + 1);
    EXPECT_EQ(curve->get_xy(0).x, step[0]);
    for (int i = 1; i + 1 < count; ++i) ASSERT_EQ(curve->get_xy(i).x, std::floor(step[0]) + i) << i;
    EXPECT_EQ(curve->get_xy(count - 1).x, step[1]);
    EXPECT_EQ(curve->calculate_length_2D(), step[1] - step[0]);
  }
  EXPECT_TRUE(walker.is_path_end());
}

TEST(Geometry_walker, closed_path_walks_round_to_its_start) {
  const auto square = polygon({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}});
  Geometry_walker walker;
  ASSERT_TRUE(walker.init(square, 0, Dash_pattern(), false));
  expect_point(walker.get_path_end(), 0, 0);
  const std::shared_ptr<Geo::Polyline> curve = walker.next_curve(7);
  ASSERT_NE(curve, nullptr);
  expect_paths(paths_of(*curve), {{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}}});
  EXPECT_TRUE(walker.next_point(1));
  EXPECT_TRUE(walker.is_path_end());
}

// Tens of thousands of vertices span several blocks of the position storage
// and many of the walker's windows of segments: every piece of a walk is
// still the one the vertex list gives, across both, with zero-length
// segments, control points and a ring's closing segment.
TEST(Geometry_walker, long_paths_across_storage_blocks) {
  // Unit steps along y = 0 with a repeated vertex now and then; the ring
  // comes back along y = 1 and closes with a unit step down.
  constexpr int k_steps = 20000;
  Path line;
  for (int i = 0; i <= k_steps; ++i) {
    line.push_back({double(i), 0});
    if (i % 777 == 5) line.push_back({double(i), 0});
  }
  Path ring = line;
  for (int i = k_steps; i >= 0; --i) ring.push_back({double(i), 1});
  constexpr double k_step = 2.5;  // every distance and point exact
  for (const bool closed : {false, true}) {
    for (const bool with_control_points : {false, true}) {
      SCOPED_TRACE(testing::Message() << "closed " << closed << ", control points " << with_control_points);
      const Path& path = closed ? ring : line;
      std::shared_ptr<Geo::Multi_path> geometry;
      if (closed) geometry = polygon({path});
      else geometry = polyline({path});
      if (with_control_points) {
        geometry->add_attribute(Geo::Vertex_description::id);
        for (int v = 500; v < int(path.size()); v += 1000) geometry->set_attribute(Geo::Vertex_description::id, v, 0, 1);
      }
      // The vertices walked, a ring's first again at its end, and the distance of each.
      Path walked = path;
      if (closed) walked.push_back(path.front());
      std::vector<double> at(walked.size(), 0.0);
      for (size_t i = 1; i < walked.size(); ++i)
        at[i] = at[i - 1] + std::fabs(walked[i].x - walked[i - 1].x) + std::fabs(walked[i].y - walked[i - 1].y);
      auto point_at = [&](double t) {
        size_t i = size_t(std::upper_bound(at.begin(), at.end(), t) - at.begin());
        if (i == at.size()) return walked.back();
        const Geo::Point_2D& a = walked[i - 1];
        const Geo::Point_2D& b = walked[i];
        return Geo::Point_2D(a.x + (b.x - a.x) * (t - at[i - 1]), a.y + (b.y - a.y) * (t - at[i - 1]));
      };
      Geometry_walker walker;
      ASSERT_TRUE(walker.init(geometry, 0, Dash_pattern(), false));
      size_t next_vertex = 1;
      int pieces = 0;
      for (double from = 0; from < at.back(); from += k_step, ++pieces) {
        const double to = std::min(from + k_step, at.back());
        Path expected{point_at(from)};
        for (; next_vertex < walked.size() && at[next_vertex] < to; ++next_vertex)
          if (at[next_vertex] > from && at[next_vertex] > at[next_vertex - 1]) expected.push_back(walked[next_vertex]);
        expected.push_back(point_at(to));
        const std::shared_ptr<Geo::Polyline> curve = walker.next_curve(k_step);
        ASSERT_NE(curve, nullptr) << from;
        const Paths got = paths_of(*curve);
        ASSERT_EQ(got.size(), 1u) << from;
        ASSERT_EQ(got[0].size(), expected.size()) << from;
        for (size_t i = 0; i < expected.size(); ++i) {
          ASSERT_EQ(got[0][i].x, expected[i].x) << from;
          ASSERT_EQ(got[0][i].y, expected[i].y) << from;
        }
      }
      EXPECT_EQ(pieces, int(std::ceil(at.back() / k_step)));
      EXPECT_TRUE(walker.is_path_end());
      EXPECT_EQ(walker.next_curve(k_step), nullptr);
    }
  }
}

// Fitted walks over many length windows and parts (ratios other than 1)
// land where stepping segment by segment lands: on the same segment at the
// same distance, bit for bit.
TEST(Geometry_walker, fitted_long_walks_land_as_segment_by_segment) {
  constexpr int k_vertices = 3000;
  constexpr double k_period = 10;  // pattern (7, 3)
  Path path;
  unsigned state = 7;
  for (int i = 0; i < k_vertices; ++i) {
    state = state * 1103515245u + 12345u;
    path.push_back({i * 0.9, double(state >> 16 & 0x3FF) / 1000.0});
  }
  for (const bool with_control_points : {false, true}) {
    SCOPED_TRACE(with_control_points);
    const std::shared_ptr<Geo::Polyline> geometry = polyline({path});
    std::vector<bool> control(k_vertices, false);
    if (with_control_points) {
      geometry->add_attribute(Geo::Vertex_description::id);
      for (int v = 450; v < k_vertices - 1; v += 700) {
        geometry->set_attribute(Geo::Vertex_description::id, v, 0, 1);
        control[size_t(v)] = true;
      }
    }
    std::vector<double> lengths;
    for (int k = 0; k + 1 < k_vertices; ++k) lengths.push_back(get_length_2D(path[size_t(k)], path[size_t(k) + 1]));
    // The fitting ratio of the part starting at segment k, and its last segment.
    auto part_from = [&](int k, int& last) {
      double length = 0;
      for (last = k;; ++last) {
        length += lengths[size_t(last)];
        if (last + 1 == int(lengths.size()) || control[size_t(last) + 1]) break;
      }
      return length / (std::max(1.0, std::floor(length / k_period + 0.5)) * k_period);
    };
    int k = 0, last = 0;
    double distance = 0, ratio = part_from(0, last);
    Geometry_walker walker;
    ASSERT_TRUE(walker.init(geometry, 0, pattern_of({7, 3}), true));
    for (int move = 0;; ++move) {
      double d = move % 2 ? 3 : 7;
      bool inside = true;
      for (;;) {  // the walker's step, one segment at a time
        const double target = d * ratio + distance;
        if (target <= lengths[size_t(k)] + Geometry_walker::k_tolerance) {
          distance = target;
          break;
        }
        d -= (lengths[size_t(k)] - distance) / ratio;
        if (k + 1 == int(lengths.size())) {
          inside = false;
          break;
        }
        distance = 0;
        if (++k > last) ratio = part_from(k, last);
      }
      Geo::Point_2D p, expected;
      double c, s;
      const bool moved = walker.next_point_and_angle(move % 2 ? 3 : 7, p, c, s, Geometry_walker::end_fails);
      ASSERT_EQ(moved, inside) << move;
      if (!moved) break;
      Geo::Line::query_coord_2D_(distance / lengths[size_t(k)], path[size_t(k)], path[size_t(k) + 1], expected);
      ASSERT_EQ(p.x, expected.x) << move;
      ASSERT_EQ(p.y, expected.y) << move;
    }
  }
}

// A fitted walk of a path that an unfitted walk just went along whole takes
// its length from that walk: the same ratio, bit for bit, as a walk of a
// copy measuring afresh; never a length of another path, of a path changed
// since, of a walk that stopped short, or one counting moves not committed.
TEST(Geometry_walker, fitted_walk_after_a_whole_walk_of_its_path) {
  Paths paths(2);
  unsigned state = 11;
  for (int i = 0; i < 300; ++i) {  // several length windows of uneven steps
    state = state * 1103515245u + 12345u;
    const double y = double(state >> 16 & 0x3FF) / 700.0;
    paths[0].push_back({i * 0.7, y});
    if (i < 200) paths[1].push_back({i * 1.3, -y});
  }
  enum Walk { points, curves, short_of_the_end, with_trial_moves };
  struct Case {
    const char* name;
    int walked_path;
    Walk walk;
    bool moved_after;  // a vertex of path 0 moved after the walk
    int fitted_path;
  };
  const Case cases[] = {
      {"same path", 0, points, false, 0},
      {"same path, by curves", 0, curves, false, 0},
      {"trial moves between", 0, with_trial_moves, false, 0},
      {"path changed since", 0, points, true, 0},
      {"walk stopped short", 0, short_of_the_end, false, 0},
      {"another path", 0, points, false, 1},
      {"another path walked", 1, points, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Paths now = paths;
    const std::shared_ptr<Geo::Polyline> geometry = polyline(now);
    Geometry_walker unfitted;
    ASSERT_TRUE(unfitted.init(geometry, c.walked_path, Dash_pattern(), false));
    const int moves = c.walk == short_of_the_end ? 20 : 1000;
    for (int i = 0; i < moves; ++i) {
      if (c.walk == with_trial_moves) {
        Geometry_walker::Position trial;
        unfitted.next_position(40.0, trial, nullptr, Geometry_walker::end_stops);
      }
      if (c.walk == curves ? !unfitted.next_curve(5.3) : !unfitted.next_point(5.3)) break;
    }
    ASSERT_EQ(unfitted.is_path_end() || !unfitted.next_point(5.3), c.walk != short_of_the_end);
    if (c.moved_after) {
      now[0][150].y += 3.0;
      geometry->set_xy(150, now[0][150]);
    }
    Geometry_walker fitted, fresh;
    ASSERT_TRUE(fitted.init(geometry, c.fitted_path, pattern_of({3, 1}), true));
    ASSERT_TRUE(fresh.init(polyline(now), c.fitted_path, pattern_of({3, 1}), true));
    EXPECT_EQ(fitted.ratio(), fresh.ratio());
  }
}

// A dash and its gap in one call move as next_curve and then next_point
// do: the same pieces vertex for vertex, the same positions bit for bit, the
// gap failing where next_point fails (past the path's end) and skipped where
// the piece ends the path; fitted or not, across parts, zero-length
// segments, windows and a ring's closing segment.
TEST(Geometry_walker, next_curve_and_gap_moves_as_next_curve_then_next_point) {
  Path zigzag;
  unsigned state = 7;
  for (int i = 0; i < 150; ++i) {  // more than two windows of segments
    state = state * 1103515245u + 12345u;
    zigzag.push_back({i * 0.8, double(state >> 16 & 0xFF) / 300.0});
    if (i % 37 == 3) zigzag.push_back(zigzag.back());
  }
  struct Case {
    const char* name;
    std::shared_ptr<Geo::Multi_path> geometry;
    std::vector<double> pattern;
    bool adjust;
  };
  const Case cases[] = {
      {"zigzag", polyline({zigzag}), {2.3, 0.9}, false},
      {"zigzag fitted", polyline({zigzag}), {2.3, 0.9}, true},
      {"zigzag, long gaps", polyline({zigzag}), {0.5, 7.1}, false},
      {"parts fitted", polyline({{{0, 0}, {4, 0}, {10, 0}, {10, 3}}}, {1, 2}), {1.5, 1}, true},
      {"ends on a piece", polyline({{{0, 0}, {6, 0}}}), {2, 1}, false},
      {"ends in a gap", polyline({{{0, 0}, {7, 0}}}), {2, 1}, false},
      {"ring", polygon({{{0, 0}, {0, 2}, {2, 2}, {2, 0}}}), {1.7, 0.6}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Geometry_walker fused, apart;
    ASSERT_TRUE(fused.init(c.geometry, 0, pattern_of(c.pattern), c.adjust));
    ASSERT_TRUE(apart.init(c.geometry, 0, pattern_of(c.pattern), c.adjust));
    for (int step = 0;; ++step) {
      SCOPED_TRACE(step);
      // The fused walk last, so that the length it sums is the one a later walk recalls.
      const double piece = c.pattern[0], gap = c.pattern[1];
      const std::shared_ptr<Geo::Polyline> expected = apart.next_curve(piece);
      const Paths expected_paths = expected ? paths_of(*expected) : Paths();
      const bool expected_gap = expected && !apart.is_path_end() && apart.next_point(gap);
      bool gap_moved = true;
      const std::shared_ptr<Geo::Polyline> got = fused.next_curve_and_gap(piece, gap, gap_moved);
      EXPECT_EQ(gap_moved, expected_gap);
      ASSERT_EQ(got == nullptr, expected == nullptr);
      if (!got) break;
      const Paths got_paths = paths_of(*got);
      ASSERT_EQ(got_paths.size(), 1u);
      ASSERT_EQ(got_paths[0].size(), expected_paths[0].size());
      for (size_t i = 0; i < got_paths[0].size(); ++i) {
        EXPECT_EQ(got_paths[0][i].x, expected_paths[0][i].x) << i;
        EXPECT_EQ(got_paths[0][i].y, expected_paths[0][i].y) << i;
      }
      EXPECT_EQ(fused.is_path_end(), apart.is_path_end());
      Geo::Point_2D p, q;
      double pc = 0, ps = 0, qc = 0, qs = 0;
      ASSERT_TRUE(fused.cur_point_and_angle(p, pc, ps));
      ASSERT_TRUE(apart.cur_point_and_angle(q, qc, qs));
      EXPECT_EQ(p.x, q.x);
      EXPECT_EQ(p.y, q.y);
      EXPECT_EQ(pc, qc);
      EXPECT_EQ(ps, qs);
      EXPECT_EQ(fused.ratio(), apart.ratio());
      if (!gap_moved || fused.is_path_end()) break;
    }
    // The length the walk summed on its way, for a fitted walk after it.
    Geometry_walker fitted, fresh;
    ASSERT_TRUE(fitted.init(c.geometry, 0, pattern_of({3, 1}), true));
    std::shared_ptr<Geo::Multi_path> copy;
    if (c.geometry->get_geometry_type() == Geo::Geometry::polygon)
      copy = std::make_shared<Geo::Polygon>(static_cast<const Geo::Polygon&>(*c.geometry));
    else
      copy = std::make_shared<Geo::Polyline>(static_cast<const Geo::Polyline&>(*c.geometry));
    ASSERT_TRUE(fresh.init(copy, 0, pattern_of({3, 1}), true));
    EXPECT_EQ(fitted.ratio(), fresh.ratio());
  }
}

TEST(Geometry_walker, paths_without_segments) {
  Geometry_walker walker;
  EXPECT_FALSE(walker.init(nullptr, 0, Dash_pattern(), true));
  EXPECT_FALSE(walker.init(polyline({{{0, 0}, {1, 0}}}), 1, Dash_pattern(), true));
  EXPECT_FALSE(walker.init(std::make_shared<Geo::Polyline>(), 0, Dash_pattern(), true));
  EXPECT_FALSE(walker.next_point(1));
  EXPECT_EQ(walker.next_curve(1), nullptr);
}

}  // namespace
