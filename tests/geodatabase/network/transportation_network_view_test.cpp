// Network views over a generated grid network with the view's rows:
// element ids and directions, azimuths, coordinates, turn participation and
// local times read back against the generator's model; costs with scaled
// and added adjustments, barrier ranges, restriction lists, parameter
// values and function evaluators.
#include "geodatabase/network/transportation_network_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_index.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_evaluators.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

namespace gen = Network_index_gen;
using View = Transportation_network_view;
using Definition = Transportation_network_definition;
using Value = Definition::Attribute_value;
using Element = Definition::Element_type;
using Geodatabase_test::error_code_of;

constexpr std::int32_t minutes = 0, oneway = 1, no_trucks = 2, height = 3;

Definition::Attribute::Parameter view_test_parameter(const char* name, Definition::Parameter_usage_type usage,
                                                     double value) {
  Definition::Attribute::Parameter p;
  p.name = name;
  p.usage_type = usage;
  p.value = Value::of_float64(value);
  return p;
}

// A function assignment on edges of NoTrucks: Height < "Vehicle height".
Definition::Assignment view_test_function(const char* operator_text) {
  Definition::Assignment a;
  a.attribute_name = "NoTrucks";
  a.element_type = Element::edge;
  a.evaluator_clsid = Transportation_network_evaluators::function_evaluator_clsid;
  a.evaluator_data = {{"Arg1AttributeNameOrConstantValue", "string", "Height"},
                      {"Arg2ParameterNameOrConstantValue", "string", "Vehicle height"}};
  if (operator_text != nullptr) a.evaluator_data.push_back({"Operator", "string", operator_text});
  return a;
}

class Transportation_network_views : public ::testing::Test {
 protected:
  void SetUp() override { open(view_test_function("<")); }
  void open(const Definition::Assignment& function) {
    network_.reset();
    if (db_) Database::close(db_);
    gen::Options options;
    options.columns = 6;
    options.rows = 5;
    options.view_rows = true;
    model_ = gen::make_grid_network(options);
    const std::string folder = dir_.file("case" + std::to_string(cases_++));
    std::filesystem::create_directories(folder);
    db_ = Database::create_database(folder + "/city.geodatabase", Create_option::fail_existing, 4096);
    gen::create_source_feature_classes(db_, model_);
    gen::create_time_zone_table(db_, "Zones", {"Pacific Standard Time", "Tokyo Standard Time"});
    Definition definition("Streets_ND");
    for (const gen::Source& s : model_.sources) {
      Definition::Source source;
      source.name = s.name;
      source.element_type = static_cast<Element>(s.kind);
      definition.add_source(source);
    }
    const Definition::Attribute_type usages[] = {Definition::Attribute_type::cost, Definition::Attribute_type::restriction,
                                                 Definition::Attribute_type::restriction,
                                                 Definition::Attribute_type::descriptor,
                                                 Definition::Attribute_type::descriptor};
    const Definition::Attribute_value_type types[] = {
        Definition::Attribute_value_type::float64, Definition::Attribute_value_type::boolean,
        Definition::Attribute_value_type::boolean, Definition::Attribute_value_type::float64,
        Definition::Attribute_value_type::int32};
    const std::vector<std::string> names = gen::attribute_names(model_);
    for (std::size_t r = 0; r < names.size(); ++r) {
      Definition::Attribute a;
      a.name = names[r];
      a.usage_type = usages[r];
      a.data_type = types[r];
      if (a.usage_type == Definition::Attribute_type::restriction) {
        a.parameters.push_back(
            view_test_parameter("Restriction Usage", Definition::Parameter_usage_type::restriction, -1.0));
      }
      if (r == static_cast<std::size_t>(no_trucks)) {
        a.parameters.push_back(view_test_parameter("Vehicle height", Definition::Parameter_usage_type::general, 4.0));
      }
      definition.add_attribute(a);
    }
    definition.add_assignment(function);
    definition.set_time_zone_attribute_name("TimeZoneID");
    definition.set_time_zone_table_name("Zones");
    const std::string base = Memory_mapped_network_index::Network_index::base_path(db_->get_file(), "Streets_ND");
    std::filesystem::create_directories(std::filesystem::path(base).parent_path());
    gen::write_network_index(model_, base);
    network_ = Details::Transportation_network_schema::create(db_, definition);
  }
  void TearDown() override {
    network_.reset();
    if (db_) Database::close(db_);
  }
  // Stored values of the model: row of an element kind.
  double edge_value(std::int32_t row, std::int64_t eid) const {
    return model_.edge_rows[static_cast<std::size_t>(row + (eid - 1) % 2)].values[static_cast<std::size_t>((eid - 1) / 2)];
  }
  double junction_value(std::int32_t row, std::int64_t eid) const {
    return model_.junction_rows[static_cast<std::size_t>(row)].values[static_cast<std::size_t>(eid - 1)];
  }

  Geodatabase_test::Temp_directory dir_;
  int cases_ = 0;
  gen::Model model_;
  std::shared_ptr<Database> db_;
  std::shared_ptr<Transportation_network> network_;
};

TEST_F(Transportation_network_views, topology_against_the_model) {
  View view(network_, 3);
  const std::int64_t junctions = static_cast<std::int64_t>(model_.junctions.size());
  const std::int64_t edges = 2 * static_cast<std::int64_t>(model_.edges.size());
  EXPECT_EQ(view.get_element_count(Element::junction), junctions);
  EXPECT_EQ(view.get_element_count(Element::edge), edges);
  EXPECT_EQ(view.get_element_count(Element::turn), model_.turn_count);
  EXPECT_EQ(view.get_max_valence(), model_.max_valence);
  EXPECT_EQ(view.get_backtrack_policy(), 3);
  const std::int32_t n = 5;  // system rows after the attributes
  for (std::int64_t j = 1; j <= junctions; ++j) {
    EXPECT_EQ(view.get_junction_coordinates(j), std::make_pair(junction_value(2 * n, j), junction_value(2 * n + 1, j)));
  }
  int seen[3] = {};
  for (std::int64_t eid = 1; eid <= edges; ++eid) {
    const std::size_t k = static_cast<std::size_t>((eid - 1) / 2);
    const bool along = eid % 2 == 1;
    EXPECT_EQ(view.get_edge_direction(eid), along ? View::Edge_direction::along_digitized
                                                  : View::Edge_direction::against_digitized);
    EXPECT_EQ(view.get_edge_in_other_direction(eid), along ? eid + 1 : eid - 1);
    auto a = static_cast<int>(model_.edge_rows[2 * n + 2].values[k]);
    auto b = static_cast<int>(model_.edge_rows[2 * n + 3].values[k]);
    if (!along) {
      std::swap(a, b);
      a = (a + 128) % 256;
      b = (b + 128) % 256;
    }
    EXPECT_EQ(view.get_from_to_azimuths(eid), std::make_pair(a * 1.40625, b * 1.40625)) << eid;
    const bool participates = model_.edge_rows[2 * n + 6].values[k] != 0;
    const bool interior = model_.edge_rows[2 * n + 7].values[k] != 0;
    const View::Turn_participation_type type = view.get_turn_participation_type(eid);
    EXPECT_EQ(type, !participates ? View::Turn_participation_type::not_in_turns
                    : interior    ? View::Turn_participation_type::interior_edge
                                  : View::Turn_participation_type::starts_turns);
    ++seen[static_cast<int>(type)];
  }
  EXPECT_TRUE(seen[0] > 0 && seen[1] > 0 && seen[2] > 0);
  // Ids: 0, negative and count + 1 refused with the operation's text.
  struct Bad {
    std::function<void(std::int64_t)> call;
    std::int64_t count;
    const char* text;
  };
  const Bad bad[] = {
      {[&](std::int64_t e) { view.get_edge_direction(e); }, edges, "Transportation_network_view::get_edge_direction"},
      {[&](std::int64_t e) { view.get_edge_in_other_direction(e); }, edges,
       "Transportation_network_view::get_edge_in_other_direction"},
      {[&](std::int64_t e) { view.get_junction_coordinates(e); }, junctions,
       "Transportation_network_view::get_junction_coordinates"},
      {[&](std::int64_t e) { view.get_from_to_azimuths(e); }, edges, "Transportation_network_view::get_from_to_azimuths"},
      {[&](std::int64_t e) { view.get_turn_participation_type(e); }, edges,
       "Transportation_network_view::get_turn_participation_type"},
      {[&](std::int64_t e) { view.convert_utc_time_to_local_time(Element::turn, e, Common::Date_time()); },
       model_.turn_count, "Transportation_network_view::convert_utc_time_to_local_time"},
      {[&](std::int64_t e) { view.get_attribute_value(Element::junction, e, minutes); }, junctions,
       "Transportation_network_view::get_attribute_value"},
      {[&](std::int64_t e) { view.get_edge_cost(e, minutes); }, edges, "Transportation_network_view::get_edge_cost"},
      {[&](std::int64_t e) { view.get_turn_cost(e, minutes); }, model_.turn_count,
       "Transportation_network_view::get_turn_cost"},
  };
  for (const Bad& b : bad) {
    for (std::int64_t e : {std::int64_t{0}, std::int64_t{-1}, b.count + 1}) {
      std::string text;
      EXPECT_EQ(error_code_of([&] { b.call(e); }, &text), 92) << b.text << " " << e;
      EXPECT_EQ(text, b.text);
    }
    EXPECT_EQ(error_code_of([&] { b.call(b.count); }), -1) << b.text;
  }
  std::string text;
  EXPECT_EQ(error_code_of([&] { view.get_element_count(static_cast<Element>(3)); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_element_count");
}

TEST_F(Transportation_network_views, local_time_by_the_elements_time_zone) {
  View view(network_, 3);
  const Common::Date_time summer = Common::Date_time::from_unix_milliseconds(1783166400000);  // 2026-07-04 12:00 UTC
  const std::int64_t hour = 3600000;
  const std::int64_t offsets[] = {0, -7 * hour, 9 * hour};  // no zone, Pacific daylight time, Tokyo
  for (std::int64_t j = 1; j <= static_cast<std::int64_t>(model_.junctions.size()); ++j) {
    const auto zone = static_cast<std::size_t>(junction_value(8, j));
    const Common::Date_time local = view.convert_utc_time_to_local_time(Element::junction, j, summer);
    EXPECT_EQ(local.to_unix_milliseconds() - summer.to_unix_milliseconds(), offsets[zone]) << j;
    EXPECT_EQ(view.convert_local_time_to_utc_time(Element::junction, j, local), summer);
  }
  for (std::int64_t eid = 1; eid <= 2 * static_cast<std::int64_t>(model_.edges.size()); ++eid) {
    // Both directions take the along value.
    const auto zone = static_cast<std::size_t>(edge_value(8, eid - (eid % 2 == 0 ? 1 : 0)));
    EXPECT_EQ(view.convert_utc_time_to_local_time(Element::edge, eid, summer).to_unix_milliseconds() -
                  summer.to_unix_milliseconds(),
              offsets[zone])
        << eid;
  }
}

TEST_F(Transportation_network_views, costs_with_adjustments) {
  using Adjustment = View::Cost_adjustment;
  const auto scale = View::Cost_adjustment_type::scale_cost;
  const auto add = View::Cost_adjustment_type::add_cost;
  View::Network_cost_adjustments adjustments;
  adjustments.edge_ranges = {{{1, 0.0, 0.5}, Adjustment{minutes, scale, 2.0}},
                             {{1, 0.25, 1.0}, Adjustment{minutes, scale, 3.0}},
                             {{3, 0.0, 1.0}, Adjustment{minutes, scale, 2.0}},
                             // Nothing: factor 1, a zero-length scale, an add of 0.
                             {{5, 0.0, 1.0}, Adjustment{minutes, scale, 1.0}},
                             {{5, 0.3, 0.3}, Adjustment{minutes, scale, 4.0}}};
  adjustments.edge_positions = {{{3, 0.4}, Adjustment{minutes, add, 5.0}}, {{5, 0.5}, Adjustment{minutes, add, 0.0}}};
  adjustments.edges = {{7, Adjustment{minutes, scale, 1.5}}};
  adjustments.junctions = {{2, Adjustment{minutes, scale, 2.0}}, {2, Adjustment{minutes, add, 3.0}},
                           {3, Adjustment{minutes, add, 3.0}}, {3, Adjustment{minutes, scale, 2.0}},
                           {999999, Adjustment{minutes, add, 1.0}}};  // no valid junction needed
  View view(network_, 3, nullptr, nullptr, nullptr, &adjustments);
  const double x1 = edge_value(0, 1), x3 = edge_value(0, 3), x5 = edge_value(0, 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(1, minutes), 2 * 0.25 * x1 + 6 * 0.25 * x1 + 3 * 0.5 * x1);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(2, minutes), edge_value(0, 2));  // the other direction is not adjusted
  EXPECT_DOUBLE_EQ(view.get_edge_cost(3, minutes), 2 * x3 + 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.0, 0.4}, minutes), 0.8 * x3 + 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.4, 1.0}, minutes), 1.2 * x3 + 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.4, 0.4}, minutes), 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.5, 0.5}, minutes), 0);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(5, minutes), x5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({5, 0.2, 0.7}, minutes), x5 * 0.5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(7, minutes), edge_value(0, 7) * 1.5);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(2, minutes), junction_value(0, 2) * 2 + 3);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(3, minutes), junction_value(0, 3) * 2 + 3);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(4, minutes), junction_value(0, 4));
  EXPECT_DOUBLE_EQ(view.get_turn_cost(1, minutes), model_.turn_rows[0].values[0]);
  const Value cost = view.get_attribute_value(Element::edge, 3, minutes);
  EXPECT_EQ(cost, Value::of_float64(2 * x3 + 5));
  EXPECT_EQ(view.get_attribute_value(Element::edge, 4, height), Value::of_float64(edge_value(6, 4)));
  EXPECT_EQ(view.get_attribute_value(Element::junction, 4, oneway),
            Value::of_bool(junction_value(2, 4) != 0));
  // A second add at the same point sums; a second scale multiplies.
  adjustments.edge_positions.push_back({{3, 0.4}, Adjustment{minutes, add, 3.0}});
  adjustments.edge_ranges.push_back({{3, 0.0, 1.0}, Adjustment{minutes, scale, 0.5}});
  View again(network_, 3, nullptr, nullptr, nullptr, &adjustments);
  EXPECT_DOUBLE_EQ(again.get_edge_cost(3, minutes), x3 + 8);
  // Refused: a cost operation on another usage, ranges out of order, turns.
  std::string text;
  EXPECT_EQ(error_code_of([&] { view.get_edge_cost(1, oneway); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_edge_cost");
  EXPECT_EQ(error_code_of([&] { view.get_edge_cost({1, 0.6, 0.5}, minutes); }), 92);
  EXPECT_EQ(error_code_of([&] { view.get_junction_cost(1, 5); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_junction_cost");
  struct Refused {
    View::Network_cost_adjustments adjustments;
    const char* message;
  };
  std::vector<Refused> refused(3);
  refused[0].adjustments.edge_ranges = {{{1, 0.2, 0.4}, Adjustment{minutes, add, 1.0}}};
  refused[0].message =
      "Cost_adjustment_type::add_cost can only be applied for an edge range with from_position == to_position.";
  refused[1].adjustments.edge_ranges = {{{1, 0.2, 1.5}, Adjustment{minutes, scale, 2.0}}};
  refused[1].message = "Transportation_network_view::adjust_cost_for_edge_range";
  refused[2].adjustments.edge_ranges = {{{0, 0.2, 0.4}, Adjustment{minutes, scale, 2.0}}};
  refused[2].message = "Transportation_network_view::adjust_cost_for_edge_range";
  for (const Refused& r : refused) {
    try {
      View v(network_, 3, nullptr, nullptr, nullptr, &r.adjustments);
      ADD_FAILURE() << r.message;
    } catch (const geodatabase_error& e) {
      EXPECT_EQ(e.get_additional_information(), r.message);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), r.message);
    }
  }
}

TEST_F(Transportation_network_views, barrier_ranges_merge) {
  View::Network_barriers barriers;
  barriers.junctions = {4, 4, 7};
  barriers.edge_ranges = {{1, 0.2, 0.4}, {1, 0.4, 0.6}, {2, 0.1, 0.2}, {2, 0.5, 0.7}, {2, 0.15, 0.55},
                          {3, 0.8, 0.9}, {3, 0.1, 0.2}, {3, 0.4, 0.5}};
  barriers.edge_positions = {{4, 0.3}};
  barriers.edges = {5};
  View view(network_, 3, nullptr, nullptr, &barriers);
  auto ranges = [&](std::int64_t eid) {
    std::vector<std::pair<double, double>> out;
    if (const auto* list = view.get_edge_barrier_ranges_(eid)) {
      for (const View::Range& r : *list) out.emplace_back(r.from_position, r.to_position);
    }
    return out;
  };
  using R = std::vector<std::pair<double, double>>;
  EXPECT_EQ(ranges(1), (R{{0.2, 0.6}}));
  EXPECT_EQ(ranges(2), (R{{0.1, 0.7}}));
  EXPECT_EQ(ranges(3), (R{{0.1, 0.2}, {0.4, 0.5}, {0.8, 0.9}}));
  EXPECT_EQ(ranges(4), (R{{0.3, 0.3}}));
  EXPECT_EQ(ranges(5), (R{{0.0, 1.0}}));
  EXPECT_EQ(ranges(6), R{});
  EXPECT_TRUE(view.is_junction_barrier_(4) && view.is_junction_barrier_(7));
  EXPECT_FALSE(view.is_junction_barrier_(5));
  View::Network_barriers on_turns;
  on_turns.edge_ranges = {{1, 0.5, 0.4}};
  std::string text;
  EXPECT_EQ(error_code_of([&] { View v(network_, 3, nullptr, nullptr, &on_turns); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::add_barrier_for_edge_range");
}

TEST_F(Transportation_network_views, restrictions_and_parameter_values) {
  const std::vector<std::int32_t> in_use = {oneway, no_trucks};
  struct Case {
    double factor;
    bool soft;
  };
  for (const Case& c : {Case{1.0, false}, Case{0.0, true}, Case{2.0, true}, Case{-1.0, false}}) {
    const std::vector<View::Attribute_parameter_value> values = {
        {oneway, "Restriction Usage", Value::of_float64(c.factor)}};
    View view(network_, 3, &in_use, &values);
    EXPECT_EQ(view.get_restriction_attribute_penalty_factor(oneway), c.factor);
    EXPECT_EQ(view.get_in_use_restriction_attributes(), in_use);
    for (std::int64_t eid = 1; eid <= 20; ++eid) {
      const bool restricted = edge_value(2, eid) != 0;
      EXPECT_EQ(view.is_edge_restricted_(eid, oneway), restricted);
      // NoTrucks is constant false in the index: in no list, though its
      // evaluator restricts.
      EXPECT_DOUBLE_EQ(view.get_edge_soft_restriction_penalty_factor_(eid), c.soft && restricted ? c.factor : 1.0)
          << c.factor << " " << eid;
    }
    const auto& residual = view.get_edge_residual_restrictions_();
    EXPECT_TRUE(residual.empty() || (c.factor < 0 && residual == std::vector<std::int32_t>{oneway}));
    if (c.factor >= 0) {
      EXPECT_TRUE(residual.empty());
    }
  }
  // Parameter values checked by attribute, name and type.
  const View::Attribute_parameter_value bad[] = {{5, "Restriction Usage", Value::of_float64(1.0)},
                                                 {-1, "Restriction Usage", Value::of_float64(1.0)},
                                                 {oneway, "restriction usage", Value::of_float64(1.0)},
                                                 {oneway, "Restriction Usage", Value::of_int32(1)}};
  for (const auto& b : bad) {
    const std::vector<View::Attribute_parameter_value> values = {b};
    std::string text;
    EXPECT_EQ(error_code_of([&] { View v(network_, 3, nullptr, &values); }, &text), 92) << std::get<1>(b);
    EXPECT_EQ(text, "Transportation_network_view (invalid attribute parameter value)");
  }
  View view(network_, 3);
  EXPECT_EQ(view.get_attribute_parameter_value(no_trucks, "Vehicle height"), Value::of_float64(4.0));
  std::string text;
  EXPECT_EQ(error_code_of([&] { view.get_attribute_parameter_value(no_trucks, "Height"); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_attribute_parameter_value");
  EXPECT_EQ(error_code_of([&] { view.get_restriction_attribute_penalty_factor(minutes); }), 92);
  EXPECT_FALSE(view.are_attribute_values_time_aware(Element::edge, no_trucks));
}

TEST_F(Transportation_network_views, function_evaluator_restricts_by_parameter) {
  // The median height of the first edges as the vehicle height.
  std::vector<double> heights;
  for (std::int64_t eid = 1; eid <= 40; ++eid) heights.push_back(edge_value(6, eid));
  std::nth_element(heights.begin(), heights.begin() + 20, heights.end());
  const double vehicle = heights[20];
  const std::vector<View::Attribute_parameter_value> values = {{no_trucks, "Vehicle height", Value::of_float64(vehicle)}};
  View view(network_, 3, nullptr, &values);
  int restricted = 0;
  for (std::int64_t eid = 1; eid <= 40; ++eid) {
    const bool expected = edge_value(6, eid) < vehicle;
    EXPECT_EQ(view.is_edge_restricted_(eid, no_trucks), expected) << eid;
    EXPECT_EQ(view.get_attribute_value(Element::edge, eid, no_trucks), Value::of_bool(expected));
    restricted += expected;
  }
  EXPECT_GT(restricted, 0);
  EXPECT_LT(restricted, 40);
  // Junctions of that attribute have no evaluator: their stored values.
  EXPECT_EQ(view.get_attribute_value(Element::junction, 1, no_trucks), Value::of_bool(false));

  // Without an operator: inconsistent data when asked, never a null call.
  open(view_test_function(nullptr));
  View without(network_, 3);
  std::string text;
  EXPECT_EQ(error_code_of([&] { without.is_edge_restricted_(1, no_trucks); }, &text), 93);
  EXPECT_EQ(text, "Function_evaluator::get_value");
  // An unknown operator or argument refuses the view.
  open(view_test_function("<>"));
  EXPECT_EQ(error_code_of([&] { View v(network_, 3); }, &text), 93);
  EXPECT_EQ(text, "Function_evaluator::Function_evaluator");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
