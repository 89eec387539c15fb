// The administrative-border field evaluator: made only when the style names
// the attribute and some source names a field; answers the default where
// no value of the default's type applies.
#include "routing/directions/recognition/field_value_evaluator.h"

#include <gtest/gtest.h>

#include "geodatabase/network/transportation_network_view.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Field_test_sources_ = Field_evaluator_factory::Source_directions;
using Field_test_attribute_ = Directions_configuration::Attribute;

Field_test_sources_ admin_source_(const std::string& field) {
  Field_test_sources_ d;
  d.admin_area_field_name = field;
  return d;
}

TEST(Field_value_evaluators, cross_admin_border_from_style_and_sources) {
  const std::vector<Field_test_attribute_> style{
      {"NAME", ""}, {"CROSSADMINBORDER", "none"}, {"CROSSADMINBORDER", "second"}};
  const auto make = [&](const std::vector<Field_test_attribute_>& attributes,
                        const std::vector<Field_test_sources_>& sources) {
    return Field_evaluator_factory::create("CROSSADMINBORDER", Cross_admin_border_field(), String_field(), attributes,
                                           sources);
  };
  EXPECT_FALSE(make({{"NAME", ""}}, {admin_source_("OBJECTID")}));
  EXPECT_FALSE(make(style, {admin_source_(""), admin_source_("")}));
  EXPECT_FALSE(make(style, {}));
  const auto evaluator = make(style, {admin_source_("OBJECTID"), admin_source_("")});
  ASSERT_TRUE(evaluator);
  EXPECT_EQ(evaluator->get_key_name(), "CROSSADMINBORDER");
  EXPECT_EQ(evaluator->get_value_type(), Geodatabase::Value_type::text);

  Route_test::Test_network net;
  Geodatabase::Transportation_network_view view(net.network, 3);
  Traversal_result traversal(view);
  traversal.records.resize(3);
  traversal.records[0].edge = {Route_test::row_street_edge(view, net, 150, true), 0.0, 1.0};
  traversal.records[0].edge_source = view.get_source_object_for_edge(traversal.records[0].edge);
  traversal.records[1].edge = {-1, 0.0, 0.0};  // no edge
  traversal.records[2].edge = {1, 0.0, 1.0};
  traversal.records[2].edge_source = {{1, 1}, 0.0, 1.0};  // a source without a field
  Route_settings settings;
  evaluator->update({traversal, settings, 0, 1, {0, 1}, 0.0, 0.0, false});
  // Record 0's feature is read, but an object id is no text: the default
  // (the first attribute of that name).
  for (int r = 0; r < 3; ++r) {
    std::string text = "stale";
    evaluator->get_edge_info(r, text);
    EXPECT_EQ(text, "none") << r;
  }
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
