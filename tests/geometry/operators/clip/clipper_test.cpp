#include "geometry/operators/clip/clipper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>

#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/operator.h"
#include "tests/geometry/geos_oracle.h"
#include "tests/geometry/polygon_paths.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Testing::Geos_oracle;
using Testing::Path;
using Testing::Paths;
using Testing::Xy;
using Testing::paths_of;
using Testing::polygon_of;
using Testing::polyline_of;
using Testing::rect;

const Envelope_2D box(0, 0, 10, 10);

std::shared_ptr<Geometry> clip(const std::shared_ptr<Geometry>& g, const Envelope_2D& e = box, double densify = 0) {
  return Clipper::clip(g, e, 1e-12, densify);
}

std::shared_ptr<Geometry> shared_polygon(const Paths& rings) { return std::make_shared<Polygon>(polygon_of(rings)); }
std::shared_ptr<Geometry> shared_polyline(const Paths& paths) { return std::make_shared<Polyline>(polyline_of(paths)); }

TEST(Clipper, check_segment_intersection) {
  struct Case {
    Envelope_2D segment;
    int side;
    double v;
    int expected;
  };
  const Case cases[] = {
      {{1, 0, 3, 1}, 0, 1, 1},  {{1, 0, 3, 1}, 0, 3, 0}, {{1, 0, 3, 1}, 0, 2, -1}, {{1, 0, 1, 5}, 0, 1, 1},
      {{0, 1, 1, 3}, 1, 1, 1},  {{0, 1, 1, 3}, 1, 3, 0}, {{1, 0, 3, 1}, 2, 3, 1},  {{1, 0, 3, 1}, 2, 1, 0},
      {{1, 0, 3, 1}, 2, 2, -1}, {{0, 1, 1, 3}, 3, 1, 0}, {{0, 1, 1, 3}, 3, 2, -1}, {{0, 1, 1, 3}, 4, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, check_segment_intersection_(c.segment, c.side, c.v)) << c.side << " " << c.v;
}

TEST(Clipper, quick_answers) {
  const auto point_inside = std::make_shared<Point>(10, 5);  // on a side: kept
  EXPECT_EQ(point_inside, clip(point_inside));
  const auto point_outside = clip(std::make_shared<Point>(11, 5));
  EXPECT_EQ(Geometry::point, point_outside->get_geometry_type());
  EXPECT_TRUE(point_outside->is_empty());
  EXPECT_TRUE(clip(std::make_shared<Point>(std::nan(""), 5))->is_empty());

  const auto empty = std::make_shared<Polygon>();
  EXPECT_EQ(empty, clip(empty));
  const auto polygon = shared_polygon({rect(1, 1, 9, 9)});
  EXPECT_EQ(polygon, clip(polygon));
  const auto nowhere = clip(polygon, Envelope_2D());
  EXPECT_EQ(Geometry::polygon, nowhere->get_geometry_type());
  EXPECT_TRUE(nowhere->is_empty());
  EXPECT_TRUE(clip(shared_polygon({rect(20, 20, 30, 30)}))->is_empty());

  // An envelope sharing an edge keeps that edge as a degenerate envelope.
  const auto edge = clip(std::make_shared<Envelope>(10, 2, 15, 4));
  Envelope_2D e;
  edge->query_envelope(e);
  EXPECT_FALSE(e.is_empty());
  EXPECT_EQ(Envelope_2D(10, 2, 10, 4).xmin, e.xmin);
  EXPECT_EQ(0.0, e.xmax - e.xmin);
  EXPECT_EQ(4.0, e.ymax);
}

TEST(Clipper, multipoints_keep_the_inside_points_in_order) {
  auto all_in = std::make_shared<Multi_point>();
  all_in->add(1, 1);
  all_in->add(0, 10);
  EXPECT_EQ(all_in, clip(all_in));

  auto mixed = std::make_shared<Multi_point>();
  for (const Point_2D& p : {Point_2D(-1, 0), Point_2D(1, 1), Point_2D(2, 2), Point_2D(20, 0), Point_2D(3, 3)})
    mixed->add(p);
  const auto result = clip(mixed);
  const auto& kept = static_cast<const Multi_point&>(*result);
  ASSERT_EQ(3, kept.get_point_count());
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*kept.get_impl_());
  EXPECT_EQ(1.0, impl.get_xy(0).x);
  EXPECT_EQ(2.0, impl.get_xy(1).x);
  EXPECT_EQ(3.0, impl.get_xy(2).x);

  auto all_out = std::make_shared<Multi_point>();
  all_out->add(-1, -1);
  all_out->add(11, 11);
  const auto none = clip(all_out);
  EXPECT_NE(all_out, none);
  EXPECT_TRUE(none->is_empty());
}

TEST(Clipper, polylines_are_cut_where_they_leave) {
  struct Case {
    Paths input;
    Envelope_2D extent;
    Paths expected;
  };
  const Case cases[] = {
      // Across the box: the inside part as one path, crossings on the sides.
      {{{{-5, 5}, {5, 5}, {15, 5}}}, box, {{{0, 5}, {5, 5}, {10, 5}}}},
      // Leaving and re-entering: two paths.
      {{{{2, 2}, {2, 15}, {8, 15}, {8, 2}}}, box, {{{2, 2}, {2, 10}}, {{8, 10}, {8, 2}}}},
      // A zero-width box keeps only what lies on its line.
      {{{{5, 2}, {5, 8}}, {{0, 0}, {10, 10}}}, Envelope_2D(5, 0, 5, 10), {{{5, 2}, {5, 8}}}},
      // Touching a side from outside is not inside.
      {{{{-5, 0}, {0, 5}, {-5, 10}}}, box, {}},
  };
  for (const Case& c : cases) {
    const auto result = clip(shared_polyline(c.input), c.extent);
    ASSERT_EQ(Geometry::polyline, result->get_geometry_type());
    EXPECT_EQ(c.expected, paths_of(*result));
  }
}

TEST(Clipper, line_that_crosses_is_clipped_as_a_one_segment_polyline) {
  // Cutting it used to throw "internal error".
  struct Case {
    Line input;
    Point_2D start, end;
  };
  const Case cases[] = {
      {Line(-5, 2, 15, 2), {0, 2}, {10, 2}},
      {Line(5, 5, 15, 10), {5, 5}, {10, 7.5}},
      {Line(4, 20, 4, -20), {4, 10}, {4, 0}},
  };
  for (const Case& c : cases) {
    const auto result = clip(std::make_shared<Line>(c.input));
    ASSERT_EQ(Geometry::line, result->get_geometry_type());
    const auto& kept = static_cast<const Line&>(*result);
    EXPECT_EQ(c.start.x, kept.get_start_xy().x);
    EXPECT_EQ(c.start.y, kept.get_start_xy().y);
    EXPECT_EQ(c.end.x, kept.get_end_xy().x);
    EXPECT_EQ(c.end.y, kept.get_end_xy().y);
  }
  const auto inside = std::make_shared<Line>(1, 1, 2, 2);
  EXPECT_EQ(inside, clip(inside));
  // Through a corner only: nothing is kept, as for a line wholly outside.
  EXPECT_EQ(Geometry::line, clip(std::make_shared<Line>(-5, 5, 5, 15))->get_geometry_type());
}

TEST(Clipper, polygon_crossed_by_one_side_gets_a_straight_edge_on_it) {
  const auto result = clip(shared_polygon({{{5, 3}, {15, 7}, {15, 1}}}));
  const Paths rings = paths_of(*result);
  ASSERT_EQ(1u, rings.size());
  int on_side = 0;
  for (const auto& p : rings[0]) on_side += p.first == 10.0;
  EXPECT_EQ(2, on_side);  // both crossings lie exactly on x = 10
  EXPECT_DOUBLE_EQ(7.5, result->calculate_area_2D());
}

TEST(Clipper, doubled_back_runs_along_a_side_cancel) {
  // A U whose bottom bar lies below the box: the ring runs along y = 0 in
  // both directions over [4, 6] and falls apart into the two arms.
  const auto u = shared_polygon({{{2, -5}, {2, 8}, {4, 8}, {4, -2}, {6, -2}, {6, 8}, {8, 8}, {8, -5}}});
  const auto result = clip(u);
  const Paths rings = paths_of(*result);
  ASSERT_EQ(2u, rings.size());
  EXPECT_EQ(4u, rings[0].size());
  EXPECT_EQ(4u, rings[1].size());
  EXPECT_DOUBLE_EQ(32.0, result->calculate_area_2D());
}

TEST(Clipper, polygons_that_only_touch_disappear) {
  const Paths cases[] = {
      {rect(-5, 2, 0, 4)},           // along part of an edge
      {{{-5, 2}, {-5, 6}, {0, 4}}},  // at a vertex
      {rect(-5, -5, 15, 0)},         // below, along the whole bottom
  };
  for (const Paths& rings : cases) {
    const auto result = clip(shared_polygon(rings));
    EXPECT_EQ(Geometry::polygon, result->get_geometry_type());
    EXPECT_TRUE(result->is_empty());
  }
  EXPECT_TRUE(clip(shared_polygon({rect(-5, -5, 15, 15)}), Envelope_2D(2, 0, 2, 10))->is_empty());
}

// Far-flung vertices cut by the extent (the one an intersection of the ring
// with a short line cut it to) leave two-vertex rings on its sides, which
// are discarded once each: walking one back to its removed first vertex went
// on over freed vertices.
TEST(Clipper, rings_cut_to_two_vertices_are_discarded) {
  const auto ring = shared_polygon({{{1.4620604971374467e+122, 2.677850697e-315},
                                     {19.0, 1.129143179972186e+89},
                                     {2.5196941890073337e+180, 10.0},
                                     {0.0, 0.0}}});
  const Envelope_2D extent(-26215389.001525879, -26215400.001525879, 26477560.001525879, 26215405.001541138);
  const auto result = Clipper::clip(ring, extent, 0, 0);
  ASSERT_TRUE(result);
  EXPECT_EQ(Geometry::polygon, result->get_geometry_type());
}

TEST(Clipper, densify_along_the_sides) {
  const auto square = shared_polygon({rect(-5, -5, 15, 15)});
  // Its edges along the extent below are longer than the largest double.
  const auto wide = shared_polygon({{{-1.5e308, 0}, {-1.5e308, 10}, {0, 20}, {1.5e308, 10}, {1.5e308, 0}}});
  struct Case {
    Envelope_2D extent;
    double distance;
    int points;
    const std::shared_ptr<Geometry>* polygon = nullptr;  // the square when null
  };
  const Case cases[] = {
      {box, 0.0, 4},
      {box, std::nan(""), 4},
      {box, 3.0, 4 + 4 * 3},                          // n = ceil(10 / 3) = 4 pieces per side
      {Envelope_2D(0, 0, 1, 1), 1e-9, 4 + 4 * 2047},  // capped at 2048 pieces
      // An infinite length over an infinite distance: the edge is left whole.
      {Envelope_2D(-1.5e308, 0, 1.5e308, 10), std::numeric_limits<double>::infinity(), 4, &wide},
  };
  for (const Case& c : cases) {
    const auto result = clip(c.polygon ? *c.polygon : square, c.extent, c.distance);
    EXPECT_EQ(c.points, static_cast<const Multi_path&>(*result).get_point_count()) << c.distance;
  }
}

TEST(Clipper, raster_accelerator_answers_first) {
  // A frame: a square with a large hole.
  auto frame = std::make_shared<Polygon>(polygon_of({rect(0, 0, 100, 100), Testing::reversed(rect(10, 10, 90, 90))}));
  auto& impl = static_cast<Multi_vertex_geometry_impl&>(*frame->get_impl_());
  ASSERT_TRUE(impl.build_rasterized_geometry_accelerator_(1e-12, acceleration_high));
  const auto in_hole = clip(frame, Envelope_2D(40, 40, 60, 60));
  EXPECT_TRUE(in_hole->is_empty());
  // Wholly inside: the envelope itself as a new polygon.
  const auto in_rim = clip(frame, Envelope_2D(3, 40, 6, 43));
  EXPECT_EQ((Paths{rect(3, 40, 6, 43)}), paths_of(*in_rim));
  Operator::deaccelerate_geometry(*frame);
}

// The clipped area and length agree with GEOS's intersection with the box,
// and clipped polygons are valid, on star polygons of the integer grid and
// boxes on and off the grid.
TEST(Clipper, agrees_with_GEOS_on_random_polygons_and_polylines) {
  Geos_oracle geos;
  std::mt19937 rng(15);
  std::uniform_real_distribution<double> coordinate(-4, 24);
  std::uniform_int_distribution<int> grid(-4, 24);
  for (int trial = 0; trial < 300; ++trial) {
    const Paths rings = Testing::random_star(rng, 10.5, 10.5);
    const auto polygon = shared_polygon(rings);
    double x0, y0, x1, y1;
    if (trial % 2) {
      x0 = grid(rng), y0 = grid(rng), x1 = grid(rng), y1 = grid(rng);
    } else {
      x0 = coordinate(rng), y0 = coordinate(rng), x1 = coordinate(rng), y1 = coordinate(rng);
    }
    const Envelope_2D extent(x0, y0, x1, y1);
    const auto g_box = geos.convert(Envelope(extent));

    const auto clipped = clip(polygon, extent);
    const auto expected = geos.intersection(geos.convert(*polygon).get(), g_box.get());
    EXPECT_NEAR(geos.area(expected.get()), clipped->calculate_area_2D(), 1e-9) << trial;
    // A ring may touch itself where an input vertex lies on a side: the
    // clipper relinks only runs along the sides, so that pinch stays.
    Point_2D where;
    const std::string reason = geos.validity_reason(geos.convert(*clipped).get(), &where);
    if (!reason.empty()) {
      EXPECT_EQ("Ring Self-intersection", reason) << trial;
      EXPECT_TRUE(extent.is_point_on_boundary(where, 0.0) && extent.contains(where)) << trial;
    }

    Paths lines = rings;
    lines[0].push_back(lines[0][0]);
    const auto polyline = shared_polyline(lines);
    const auto cut = clip(polyline, extent);
    const auto expected_line = geos.intersection(geos.convert(*polyline).get(), g_box.get());
    EXPECT_NEAR(geos.length(expected_line.get()), cut->calculate_length_2D(), 1e-9) << trial;
  }
}

// A digest of every vertex of a result in order: the path sizes, the bits of
// the coordinates and of every other attribute.
std::uint64_t clipped_digest(const Multi_path& result) {
  std::uint64_t h = 1469598103934665603ull;
  const auto mix = [&h](std::uint64_t word) {
    for (int i = 0; i < 8; ++i, word >>= 8) h = (h ^ (word & 0xff)) * 1099511628211ull;
  };
  const auto mix_double = [&mix](double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    mix(bits);
  };
  const Vertex_description* d = result.get_description();
  for (int path = 0; path < result.get_path_count(); ++path) {
    mix(std::uint64_t(result.get_path_size(path)));
    for (int i = result.get_path_start(path); i < result.get_path_end(path); ++i) {
      const Point_2D p = result.get_xy(i);
      mix_double(p.x);
      mix_double(p.y);
      for (int a = 1; a < d->get_attribute_count(); ++a) {
        const Vertex_description::Semantics s = d->get_semantics(a);
        for (int k = 0; k < Vertex_description::get_component_count(s); ++k)
          mix_double(result.get_attribute_as_dbl(s, i, k));
      }
    }
  }
  return h;
}

// Paths of a walk from the middle of 0..100 by steps of up to `step` drawn
// from the raw generator (so the same on every standard library), rounded to
// the integer grid with `grid` (vertices and runs on the box's sides,
// repeated vertices); z, m (NaN on every seventh vertex) and ids with
// `attributes`. As a polygon, the midpoints of a square displaced outward and
// inward, a coast crossing the box's sides many times.
std::shared_ptr<Multi_path> clip_input(bool polygon, unsigned seed, int n, double step, bool grid, bool attributes) {
  std::mt19937 rng(seed);
  const auto unit = [&rng] { return double(rng()) / 4294967296.0; };
  std::vector<Point_2D> points;
  if (polygon) {
    points = {{10, 10}, {10, 90}, {90, 90}, {90, 10}};
    for (double roughness = 0.3; int(points.size()) < n; roughness *= 0.8) {
      std::vector<Point_2D> finer;
      for (size_t i = 0; i < points.size(); ++i) {
        const Point_2D a = points[i], b = points[(i + 1) % points.size()];
        const double k = (2 * unit() - 1) * roughness;
        finer.push_back(a);
        finer.emplace_back(0.5 * (a.x + b.x) - k * (b.y - a.y), 0.5 * (a.y + b.y) + k * (b.x - a.x));
      }
      points.swap(finer);
    }
  } else {
    Point_2D p(50, 50);
    for (int i = 0; i < n; ++i) {
      points.push_back(p);
      p.x += (2 * unit() - 1) * step;
      p.y += (2 * unit() - 1) * step;
    }
  }
  if (grid)
    for (Point_2D& p : points) p = Point_2D(std::round(p.x), std::round(p.y));
  std::shared_ptr<Multi_path> g;
  if (polygon)
    g = std::make_shared<Polygon>();
  else
    g = std::make_shared<Polyline>();
  if (attributes)
    for (const auto s : {Vertex_description::z, Vertex_description::m, Vertex_description::id}) g->add_attribute(s);
  const int paths = polygon ? 1 : 3;
  for (int i = 0; i < int(points.size()); ++i) {
    if (i % (int(points.size()) / paths) == 0)
      g->start_path(points[size_t(i)]);
    else
      g->line_to(points[size_t(i)]);
  }
  if (attributes)
    for (int i = 0; i < g->get_point_count(); ++i) {
      g->set_attribute(Vertex_description::z, i, 0, 0.25 * i);
      g->set_attribute(Vertex_description::m, i, 0, i % 7 == 0 ? std::nan("") : 100.0 - i);
      g->set_attribute(Vertex_description::id, i, 0, i % 5);
    }
  return g;
}

// The cut vertices, their order and their attributes are those the clipper
// gave before it cut in one pass (digests recorded then), on walks and coasts
// crossing every side, running along the sides and touching them.
TEST(Clipper, cuts_are_those_recorded) {
  struct Case {
    bool polygon;
    unsigned seed;
    int n;
    double step;
    bool grid;
    bool attributes;
    Envelope_2D extent;
    std::uint64_t digest;
  };
  const Envelope_2D inner(35, 30, 65, 70), on_grid(40, 40, 60, 60), wide(20, -10, 80, 60);
  const Envelope_2D coast_side(0, 20, 30, 70), coast_corner(5, 5, 40, 40);
  const Case cases[] = {
      {false, 1, 3000, 2.0, false, false, inner, 5601877113334555270ull},
      {false, 2, 3000, 2.0, false, true, inner, 18109323406326621779ull},
      {false, 3, 3000, 3.0, true, false, on_grid, 7626250715752403273ull},
      {false, 4, 3000, 1.5, true, true, on_grid, 10718756102882587666ull},
      {false, 5, 2000, 4.0, false, true, wide, 10448260391831709387ull},
      {true, 6, 2000, 0, false, false, coast_side, 12954776657375742624ull},
      {true, 7, 2000, 0, false, true, wide, 525784273472840254ull},
      {true, 8, 1000, 0, true, false, coast_corner, 8325940461079525775ull},
      {true, 9, 1000, 0, true, true, coast_side, 6199586277297655439ull},
  };
  for (const Case& c : cases) {
    const auto input = clip_input(c.polygon, c.seed, c.n, c.step, c.grid, c.attributes);
    const auto result = clip(input, c.extent);
    ASSERT_EQ(input->get_geometry_type(), result->get_geometry_type());
    const auto& cut = static_cast<const Multi_path&>(*result);
    EXPECT_GT(cut.get_point_count(), 0) << c.seed;
    EXPECT_EQ(c.digest, clipped_digest(cut)) << c.seed;
  }
}

// Short walks cut by boxes on and off the grid, many crossing a side next
// to a vertex whose m is NaN: a cut carries that NaN to the piece's far end,
// and the next side's segment starts there. One digest over all of them.
TEST(Clipper, cuts_of_short_walks_are_those_recorded) {
  std::mt19937 rng(21);
  const auto unit = [&rng] { return double(rng()) / 4294967296.0; };
  std::uint64_t digest = 0;
  for (int trial = 0; trial < 600; ++trial) {
    const bool grid = trial % 2 != 0;
    auto walk = std::make_shared<Polyline>();
    for (const auto s : {Vertex_description::z, Vertex_description::m, Vertex_description::id}) walk->add_attribute(s);
    if (trial % 3 == 0) walk->add_attribute(Vertex_description::texture_2D);
    Point_2D p(10 * unit(), 10 * unit());
    for (int i = 0, n = 3 + int(unit() * 40); i < n; ++i) {
      p.x += (2 * unit() - 1) * 3;
      p.y += (2 * unit() - 1) * 3;
      const Point_2D q = grid ? Point_2D(std::round(p.x), std::round(p.y)) : p;
      if (i == 0)
        walk->start_path(q);
      else
        walk->line_to(q);
    }
    for (int i = 0; i < walk->get_point_count(); ++i) {
      walk->set_attribute(Vertex_description::z, i, 0, 10 * unit());
      walk->set_attribute(Vertex_description::m, i, 0, i % 5 == 0 ? std::nan("") : unit());
      walk->set_attribute(Vertex_description::id, i, 0, int(unit() * 100));
      if (trial % 3 == 0)
        for (int k = 0; k < 2; ++k) walk->set_attribute(Vertex_description::texture_2D, i, k, unit());
    }
    double e[4];
    for (double& v : e) v = grid ? std::round(12 * unit() - 1) : 12 * unit() - 1;
    const auto result = clip(walk, Envelope_2D(e[0], e[1], e[2], e[3]));
    digest = digest * 31 + clipped_digest(static_cast<const Multi_path&>(*result));
  }
  EXPECT_EQ(11712552073372965487ull, digest);
}

// Polygons whose rings lie every way against the box: holes, several parts,
// rings wholly inside, wholly outside and around it, rings touching its
// sides from outside and inside, runs along a side that meet, abut or
// double back, and bays whose runs along a side nest. The results are those
// recorded before the rings left standing skipped the edit shape.
TEST(Clipper, polygon_cuts_are_those_recorded) {
  struct Case {
    const char* name;
    Paths rings;
    std::uint64_t digest;
  };
  const Case cases[] = {
      {"hole inside",
       {{{-5, -5}, {-5, 15}, {15, 15}, {15, -5}}, {{2, 2}, {8, 2}, {8, 8}, {2, 8}}},
       12756054368847281475ull},
      {"hole across a side",
       {{{-5, -5}, {-5, 15}, {15, 15}, {15, -5}}, {{-2, 2}, {3, 2}, {3, 8}, {-2, 8}}},
       9276924424617900779ull},
      {"hole around the box",
       {{{-9, -9}, {-9, 19}, {19, 19}, {19, -9}}, {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}},
       1469598103934665603ull},
      {"parts inside, outside, across",
       {{{1, 1}, {1, 3}, {3, 3}, {3, 1}}, {{20, 20}, {20, 25}, {25, 25}, {25, 20}}, {{8, 4}, {8, 6}, {14, 6}, {14, 4}}},
       16596338533488813059ull},
      {"ring around the box", {{{-1, -2}, {-1, 12}, {11, 12}, {11, -2}}}, 1354326059696327143ull},
      {"touching a side from outside",
       {{{10, 2}, {10, 5}, {14, 5}, {14, 2}}, {{1, 1}, {1, 12}, {3, 12}, {3, 1}}},
       4025103734358379815ull},
      {"touching a side from inside",
       {{{0, 2}, {0, 5}, {4, 5}, {4, 2}}, {{2, 6}, {2, 10}, {6, 10}, {6, 6}}},
       18270545425848453187ull},
      {"corner cut", {{{-3, 5}, {5, 13}, {13, 5}, {5, -3}}}, 12171830650473118315ull},
      {"comb: runs along a side abut",
       {{{2, -3},
         {2, 5},
         {3, 5},
         {3, -3},
         {4, -3},
         {4, 5},
         {5, 5},
         {5, -3},
         {6, -3},
         {6, 5},
         {7, 5},
         {7, 8},
         {1, 8},
         {1, -3}}},
       3486330202317746381ull},
      {"bays nest along a side",
       {{{5, 1}, {-4, 1}, {-4, 9}, {5, 9}, {5, 7}, {-2, 7}, {-2, 3}, {5, 3}}},
       1509436236695182339ull},
      {"doubled back along a side",
       {{{2, 5}, {2, -4}, {6, -4}, {6, 5}, {5, 5}, {5, -2}, {3, -2}, {3, 5}}},
       5543619140436201155ull},
      {"two parts meeting on a side",
       {{{-3, 2}, {-3, 4}, {3, 4}, {3, 2}}, {{-3, 4}, {-3, 6}, {3, 6}, {3, 4}}},
       16247389303539037123ull},
  };
  for (const Case& c : cases) {
    const auto result = clip(shared_polygon(c.rings));
    ASSERT_EQ(Geometry::polygon, result->get_geometry_type()) << c.name;
    const auto& cut = static_cast<const Multi_path&>(*result);
    EXPECT_EQ(c.digest, clipped_digest(cut)) << c.name;
    for (int path = 0; path < cut.get_path_count(); ++path) EXPECT_TRUE(cut.is_closed_path(path)) << c.name;
  }
}

// Which vertex a cut ring starts at depends on where the input ring starts:
// a first vertex cut away, a first or closing segment crossing a side, a
// vertex beyond two sides. Every start of each ring, cut by boxes that cut
// one to four sides, on and off the vertices' grid, gives the results
// recorded before the sides were cut in one walk. The non-finite rings cut
// through the crossings their infinite and NaN coordinates give.
TEST(Clipper, every_start_of_a_ring_cuts_as_recorded) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const Path rings[] = {
      // A star about the box's corner: spikes beyond one side and beyond two.
      {{0, -6}, {3, -1}, {7, -3}, {6, 2}, {12, 4}, {7, 6}, {11, 12}, {5, 8}, {-1, 13}, {-2, 7}, {-7, 5}, {-1, 2}},
      // On the grid of the boxes: vertices and runs on the side lines.
      {{0, 0}, {4, -2}, {4, 0}, {10, 0}, {10, 4}, {12, 4}, {10, 6}, {10, 10}, {6, 10}, {6, 12}, {0, 10}, {-2, 5}},
      // Zigzagging across one side, with a vertex on it.
      {{-3, 1}, {2, 2}, {-3, 3}, {2, 4}, {0, 5}, {2, 6}, {-3, 7}, {2, 9}, {14, 9}, {14, 1}},
      {{-2, 2}, {5, inf}, {12, 2}, {5, 5}},
      {{-2, 2}, {5, 20}, {5, nan}, {12, 2}, {5, 4}},
  };
  const Envelope_2D boxes[] = {
      {-1, -20, 20, 20},  // cuts x = -1
      {1, 1, 20, 20},     // a corner
      {0.5, 1, 9.5, 20},  // three sides
      {0, 0, 10, 10},     // four, on the grid
      {1, 0.5, 8.5, 9},   // four, off it
  };
  std::uint64_t digest = 0;
  for (const Path& ring : rings)
    for (size_t start = 0; start < ring.size(); ++start) {
      Path rotated(ring.begin() + std::ptrdiff_t(start), ring.end());
      rotated.insert(rotated.end(), ring.begin(), ring.begin() + std::ptrdiff_t(start));
      // Built from the vertex list as it stands: the builder refuses NaN.
      std::vector<Point_2D> points;
      for (const Xy& p : rotated) points.emplace_back(p.first, p.second);
      const auto polygon = std::make_shared<Polygon>();
      polygon->add_path(points.data(), int(points.size()), true);
      for (const Envelope_2D& e : boxes)
        digest = digest * 31 + clipped_digest(static_cast<const Multi_path&>(*clip(polygon, e)));
    }
  EXPECT_EQ(7935477727849007631ull, digest);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
