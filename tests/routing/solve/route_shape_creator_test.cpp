// The route shape from hand-made traversal records on one street of a
// generated network (its shape replaced by a known polyline): edge parts
// joined or restarted at an M jump, junction costs and waits raising M, the
// tail vertex of a last stop's added cost, straight lines in sequence order,
// and the cases that leave the shape alone.
#include "routing/solve/route_shape_creator.h"

#include <gtest/gtest.h>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using View = Geodatabase::Transportation_network_view;
using Semantics = Geometry::Vertex_description::Semantics;

struct Shape_record {
  double from, to;  // positions on street 1; from < 0: a record without edge
  double turn, edge, junction;
};

class Route_shapes : public ::testing::Test {
 protected:
  Route_shapes() : view_(net_.network, 3), traversal_(view_) {
    auto line = std::make_shared<Geometry::Polyline>();
    line->start_path(0, 0);
    line->line_to(100, 0);
    line->line_to(200, 0);
    net_.network->get_table_for_source(0)->update(
        1, {{"SHAPE", Geodatabase::Row_value(std::shared_ptr<Geometry::Geometry>(line))}});
    result_.total_costs["Minutes"] = 0.0;
  }
  void leg(const std::vector<Shape_record>& records) {
    traversal_.start_editing({"Minutes"});
    for (const Shape_record& s : records) {
      Traversal_result::Traversal_result_record r;
      if (s.from >= 0) {
        r.edge = View::Edge_range{1, 0.0, 1.0};
        r.edge_source = View::Source_object_range{{0, 1}, s.from, s.to};
      }
      r.junction_eid = 1;
      r.turn_costs = {s.turn};
      r.edge_costs = {s.edge};
      r.junction_costs = {s.junction};
      traversal_.add_record(r);
    }
    traversal_.stop_editing({0.0});
  }
  void append(double end_added_cost, bool project = false) {
    Route_shape_creator creator(net_.network, nullptr, project);
    creator.create_route_shape(traversal_, result_, "Minutes", {}, end_added_cost);
  }
  // "x:m" per vertex.
  std::string vertices() const {
    std::string text;
    for (int k = 0; k < result_.shape->get_point_count(); ++k) {
      if (!text.empty()) text += " ";
      text += std::to_string(static_cast<int>(result_.shape->get_xy(k).x)) + ":" +
              std::to_string(static_cast<int>(result_.shape->get_attribute_as_dbl(Semantics::m, k, 0)));
    }
    return text;
  }

  Route_test::Test_network net_{[] {
    Route_test::Network_options o;
    o.columns = 4;
    o.rows = 3;
    return o;
  }()};
  View view_;
  Traversal_result traversal_;
  Route_result result_;
};

TEST_F(Route_shapes, true_shape_with_measures) {
  // Leg 1 from M 5: two parts, the turn cost between them an M jump (the
  // junction vertex repeated), then the last stop's added cost as a tail.
  result_.total_costs["Minutes"] = 5;
  leg({{0.0, 0.5, 0, 10, 1}, {0.5, 1.0, 2, 10, 0}});
  append(3);
  EXPECT_EQ(vertices(), "0:5 100:15 100:18 200:28 200:31");
  // Leg 2 after a wait (the total is 40): its first record has no edge, so
  // its junction cost raises M before the first part, travelled back.
  result_.total_costs["Minutes"] = 40;
  leg({{-1, -1, 0, 0, 2}, {1.0, 0.5, 0, 10, 0}});
  append(0, true);  // the last leg projects (onto the network's own reference)
  EXPECT_EQ(vertices(), "0:5 100:15 100:18 200:28 200:31 200:42 100:52");
  EXPECT_EQ(result_.shape->get_path_count(), 1);
  // Parts without a cost between them join at one vertex.
  result_ = Route_result();
  result_.total_costs["Minutes"] = 0;
  leg({{0.0, 0.5, 0, 10, 0}, {0.5, 1.0, 0, 10, 0}});
  append(0);
  EXPECT_EQ(vertices(), "0:0 100:10 200:20");
}

TEST_F(Route_shapes, straight_lines_and_untouched_shapes) {
  std::vector<Stop> stops;
  for (const auto& s : std::vector<std::pair<int, double>>{{2, 10}, {-1, 20}, {1, 30}, {3, 40}}) {
    Stop stop("s", std::make_shared<Geometry::Point>(0.0, 0.0));
    stop.sequence = s.first;
    stop.located_point = std::make_shared<Geometry::Point>(s.second, 7.0);
    stops.push_back(stop);
  }
  result_.output_lines = Route_shape_type::straight_line;
  Route_shape_creator(net_.network, Geometry::Spatial_reference::create(3857), true)
      .create_route_shape(traversal_, result_, "Minutes", stops, 0.0);
  ASSERT_EQ(result_.shape->get_point_count(), 3);
  EXPECT_EQ(result_.shape->get_xy(0).x, 30);
  EXPECT_EQ(result_.shape->get_xy(1).x, 10);
  EXPECT_EQ(result_.shape->get_xy(2).x, 40);
  EXPECT_FALSE(result_.shape->has_attribute(Semantics::m));

  // One sequenced stop: no line.
  result_ = Route_result();
  result_.output_lines = Route_shape_type::straight_line;
  for (Stop& s : stops) s.sequence = -1;
  stops[0].sequence = 1;
  Route_shape_creator(net_.network, nullptr, true).create_route_shape(traversal_, result_, "Minutes", stops, 0.0);
  EXPECT_TRUE(result_.shape->is_empty());

  // Output lines none: the shape stays as it is, even with records.
  result_ = Route_result();
  result_.output_lines = Route_shape_type::none;
  result_.total_costs["Minutes"] = 0;
  leg({{0.0, 1.0, 0, 10, 0}});
  append(0, true);
  EXPECT_TRUE(result_.shape->is_empty());
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
