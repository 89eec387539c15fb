// The route task's default settings from a network's definition, and the
// clearing of a stop's solve outputs.
#include "routing/solve/route_task.h"

#include <gtest/gtest.h>

#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "tests/routing/route_task_test_access.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

TEST(Route_task, default_settings) {
  Route_test::Network_options options;
  options.default_attributes = true;
  Route_test::Test_network net(options);
  const Route_settings s = Route_task(net.network).get_default_settings();
  EXPECT_EQ(s.impedance_attribute_name, "Height");  // of two default cost attributes, the later
  EXPECT_EQ(s.restriction_attribute_names, (std::vector<std::string>{"Oneway"}));
  EXPECT_FALSE(s.use_hierarchy);  // no default hierarchy attribute
  EXPECT_TRUE(s.relocate_stops);
  ASSERT_NE(s.input_spatial_reference, nullptr);
  EXPECT_EQ(s.input_spatial_reference->get_ID(), 3857);
  ASSERT_NE(s.output_spatial_reference, nullptr);

  Route_test::Test_network plain;
  const Route_settings p = Route_task(plain.network).get_default_settings();
  EXPECT_EQ(p.impedance_attribute_name, "");
  EXPECT_TRUE(p.restriction_attribute_names.empty());
  EXPECT_TRUE(p.relocate_stops);  // the spatial references are set all the same
}

TEST(Route_task, clearing_stop_outputs) {
  Stop stop("A", std::make_shared<Geometry::Point>(0.0, 0.0));
  stop.sequence = 3;
  stop.cumulative_costs["Minutes"] = 2.0;
  stop.arrive_time = Common::Date_time::from_unix_milliseconds(5);
  stop.wait_time = 1.0;
  stop.status = Location_status::located;
  Route_task_test_access::clear(stop);
  EXPECT_EQ(stop.sequence, -1);
  EXPECT_TRUE(stop.cumulative_costs.empty());
  EXPECT_FALSE(stop.arrive_time.has_value());
  EXPECT_EQ(stop.wait_time, 0.0);
  EXPECT_EQ(stop.status, Location_status::located);  // not an output
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
