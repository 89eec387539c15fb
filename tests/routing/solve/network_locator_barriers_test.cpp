// Line and polygon barriers located on the generated grid network (streets
// every 100 m; row street 1 runs west to east along y 0 over 7 edges of
// 100 m): edges covered whole, partial ranges in each direction's own
// positions, crossings, covered junctions, empty geometries and relocation.
#include "routing/solve/network_locator.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;

using Route_test::test_box;
using Route_test::test_line;

class Barrier_locating : public ::testing::Test {
 protected:
  Barrier_locating()
      : view_(net_.network, 3),
        locator_(view_, "Minutes", std::vector<std::string>{}, sr_, sr_, -1, -1, -1, -1),
        street_length_(100.0 * (net_.model.options.columns - 1)) {}

  // The directed edge of row street 1 over x in [100 k, 100 (k + 1)].
  std::int64_t street_edge(int k, bool along) const {
    return Route_test::row_street_edge(view_, net_, 100.0 * k + 50.0, along);
  }
  // The ranges of the barrier on that edge.
  static std::vector<View::Edge_range> on_edge(const Covering_barrier_location& b, std::int64_t eid) {
    std::vector<View::Edge_range> out;
    for (const View::Edge_range& r : b.partial_edge_ranges) {
      if (r.eid == eid) out.push_back(r);
    }
    return out;
  }

  Route_test::Test_network net_;
  std::shared_ptr<Geometry::Spatial_reference> sr_ = Geometry::Spatial_reference::create(3857);
  View view_;
  Network_locator locator_;
  double street_length_;
};

TEST_F(Barrier_locating, polygon_over_a_whole_street_and_a_third_of_an_edge) {
  std::vector<Polygon_barrier> barriers = {Polygon_barrier(test_box(-10, -10, street_length_ + 10, 10)),
                                           Polygon_barrier(test_box(100 + 100.0 / 3, -5, 100 + 200.0 / 3, 5))};
  EXPECT_TRUE(locator_.locate_polygon_barriers(barriers, false));
  // Every edge of street 1, both directions, covered whole.
  const Polygon_barrier& whole = barriers[0];
  EXPECT_EQ(whole.is_located, 1);
  for (int k = 0; k < net_.model.options.columns - 1; ++k) {
    for (const bool along : {true, false}) {
      const std::int64_t eid = street_edge(k, along);
      EXPECT_EQ(std::count(whole.covered_edges.begin(), whole.covered_edges.end(), eid), 1) << k;
      EXPECT_TRUE(on_edge(whole, eid).empty());
    }
  }
  // Junction features along y 0 are covered; column streets in part.
  std::size_t featured = 0;
  for (int c = 0; c < net_.model.options.columns; ++c) {
    const auto& j = net_.model.junctions[static_cast<std::size_t>(c)];
    if (j.source < 0) continue;
    ++featured;
    EXPECT_EQ(std::count(whole.covered_junctions.begin(), whole.covered_junctions.end(), c + 1), 1) << c;
  }
  EXPECT_EQ(whole.covered_junctions.size(), featured);
  EXPECT_FALSE(whole.partial_edge_ranges.empty());

  // The middle third of the second edge: one range per direction, each in
  // its edge's own positions.
  const Polygon_barrier& third = barriers[1];
  EXPECT_TRUE(third.covered_edges.empty());
  EXPECT_TRUE(third.covered_junctions.empty());
  ASSERT_EQ(third.partial_edge_ranges.size(), 2u);
  for (const bool along : {true, false}) {
    const std::vector<View::Edge_range> r = on_edge(third, street_edge(1, along));
    ASSERT_EQ(r.size(), 1u) << along;
    EXPECT_NEAR(r[0].from_position, 1.0 / 3, 1e-6);
    EXPECT_NEAR(r[0].to_position, 2.0 / 3, 1e-6);
  }
}

TEST_F(Barrier_locating, line_crossing_and_along_a_street) {
  std::vector<Line_barrier> barriers = {Line_barrier(test_line(250, -20, 250, 20)), Line_barrier(test_line(420, 0, 480, 0)),
                                        Line_barrier(test_line(420, 30, 480, 30)), Line_barrier(std::make_shared<Geometry::Polyline>())};
  EXPECT_TRUE(locator_.locate_line_barriers(barriers, false));
  // A crossing: a range of no length at the crossing, for each direction.
  ASSERT_EQ(barriers[0].partial_edge_ranges.size(), 2u);
  for (const bool along : {true, false}) {
    const std::vector<View::Edge_range> r = on_edge(barriers[0], street_edge(2, along));
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(r[0].from_position, 0.5, 1e-6);
    EXPECT_EQ(r[0].from_position, r[0].to_position);
  }
  EXPECT_TRUE(barriers[0].covered_edges.empty());
  // Along part of a street: the overlap in both directions.
  for (const bool along : {true, false}) {
    const std::vector<View::Edge_range> r = on_edge(barriers[1], street_edge(4, along));
    ASSERT_EQ(r.size(), 1u) << along;
    EXPECT_NEAR(r[0].from_position, 0.2, 1e-6);
    EXPECT_NEAR(r[0].to_position, 0.8, 1e-6);
  }
  EXPECT_TRUE(barriers[1].covered_junctions.empty());
  // Beside the street, and an empty geometry: nothing, but located.
  for (std::size_t k : {2u, 3u}) {
    EXPECT_EQ(barriers[k].is_located, 1);
    EXPECT_TRUE(barriers[k].partial_edge_ranges.empty() && barriers[k].covered_edges.empty() &&
                barriers[k].covered_junctions.empty());
  }
}

TEST_F(Barrier_locating, line_touching_a_junction_and_relocation) {
  // A line ending on the junction at (100, 0) (a junction feature when
  // junction 2 has one) covers it; the column street there is crossed at
  // its start.
  ASSERT_GE(net_.model.junctions[1].source, 0);
  std::vector<Line_barrier> barriers = {Line_barrier(test_line(100, 0, 150, 0))};
  locator_.locate_line_barriers(barriers, false);
  EXPECT_EQ(barriers[0].covered_junctions, (std::vector<std::int32_t>{2}));
  const std::vector<View::Edge_range> along = on_edge(barriers[0], street_edge(1, true));
  ASSERT_EQ(along.size(), 1u);
  EXPECT_NEAR(along[0].from_position, 0.0, 1e-6);
  EXPECT_NEAR(along[0].to_position, 0.5, 1e-6);
  const std::vector<View::Edge_range> against = on_edge(barriers[0], street_edge(1, false));
  ASSERT_EQ(against.size(), 1u);
  EXPECT_NEAR(against[0].from_position, 0.5, 1e-6);
  EXPECT_NEAR(against[0].to_position, 1.0, 1e-6);

  // Located barriers keep their lists unless relocated.
  barriers[0].covered_junctions = {77};
  EXPECT_FALSE(locator_.locate_line_barriers(barriers, false));
  EXPECT_EQ(barriers[0].covered_junctions, (std::vector<std::int32_t>{77}));
  EXPECT_TRUE(locator_.locate_line_barriers(barriers, true));
  EXPECT_EQ(barriers[0].covered_junctions, (std::vector<std::int32_t>{2}));
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
