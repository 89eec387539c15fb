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
#include <limits>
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

// Opens a generated grid network in a database of its own and checks what views over it answer
// against the generator's in-memory model. The fixture's open and open_with replace network_, db_
// and model_ together, so expected values have to be read from the model that belongs to the open
// network. The tests then build views with different restrictions, parameter values, barriers or
// cost adjustments over that network. The four constants are attribute indexes in the order
// open_with adds them; the model's edge rows hold two rows per attribute, so height, index 3, is
// rows 6 and 7.
constexpr std::int32_t minutes = 0, oneway = 1, no_trucks = 2, height = 3;

// The default is stored as a float64, and that type binds later values: an int32 for "Restriction
// Usage" is refused further down.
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
  // Property triples of name, type and value. The first argument names an attribute and the second
  // a parameter, so the edge's own Height is compared with a number that a view can be given.
  a.evaluator_data = {{"Arg1AttributeNameOrConstantValue", "string", "Height"},
                      {"Arg2ParameterNameOrConstantValue", "string", "Vehicle height"}};
  // A null text leaves the property out altogether, which is another case than an unknown
  // operator: the first fails when a value is asked for, the second when the view is built.
  if (operator_text != nullptr) a.evaluator_data.push_back({"Operator", "string", operator_text});
  return a;
}

// Keeps the open network together with the model it was written from. SetUp opens a default
// network; a test that needs another calls open or open_with again, which closes the old one
// first.
class Transportation_network_views : public ::testing::Test {
 protected:
  void SetUp() override { open(view_test_function("<")); }
  void open(const Definition::Assignment& function) { open_with({function}, false); }
  // With traffic: every attribute in minutes, a historical traffic
  // assignment on every edge source both ways, and 200 profiles of 96
  // quarter-hour slices (speed factors 1 but those of `slow`).
  void open_with(const std::vector<Definition::Assignment>& assignments, bool traffic,
                 const std::vector<std::pair<std::size_t, double>>& slow = {}, std::size_t slow_profile = 0) {
    // The network is dropped before the database under it is closed, here as in TearDown.
    network_.reset();
    if (db_) Database::close(db_);
    gen::Options options;
    options.columns = 6;
    options.rows = 5;
    options.view_rows = true;
    model_ = gen::make_grid_network(options);
    // A fresh folder per opening, case0, case1 and so on: fail_existing would refuse a second
    // city.geodatabase in the same place when a test opens twice.
    const std::string folder = dir_.file("case" + std::to_string(cases_++));
    std::filesystem::create_directories(folder);
    db_ = Database::create_database(folder + "/city.geodatabase", Create_option::fail_existing, 4096);
    gen::create_source_feature_classes(db_, model_);
    // The order matters: the time zone test expects zone value 1 to be Pacific time and 2 to be
    // Tokyo, with 0 for no zone.
    gen::create_time_zone_table(db_, "Zones", {"Pacific Standard Time", "Tokyo Standard Time"});
    std::vector<std::string> slices;
    for (int k = 0; k < 96; ++k) slices.push_back("SLICE_" + std::to_string(k));
    std::vector<std::vector<double>> factors(200, std::vector<double>(96, 1.0));
    // Profile numbers start at 1, so slow_profile 3 changes row 2. A non-empty slow needs a number
    // from 1 to 200 and slices below 96; the default 0 works because slow is then empty and the
    // loop does not run.
    for (const auto& f : slow) factors[slow_profile - 1][f.first] = f.second;
    if (traffic) gen::create_profiles_table(db_, "Profiles", slices, factors);
    Definition definition("Streets_ND");
    for (const gen::Source& s : model_.sources) {
      Definition::Source source;
      source.name = s.name;
      source.element_type = static_cast<Element>(s.kind);
      definition.add_source(source);
    }
    // Parallel to types and to the generator's attribute names: entry r describes names[r], so the
    // names may not outgrow these five entries.
    const Definition::Attribute_type usages[] = {Definition::Attribute_type::cost, Definition::Attribute_type::restriction,
                                                 Definition::Attribute_type::restriction,
                                                 Definition::Attribute_type::descriptor,
                                                 Definition::Attribute_type::descriptor};
    const Definition::Attribute_value_type types[] = {
        Definition::Attribute_value_type::float64, Definition::Attribute_value_type::boolean,
        Definition::Attribute_value_type::boolean, Definition::Attribute_value_type::float64,
        Definition::Attribute_value_type::int32};
    const std::vector<std::string> names = gen::attribute_names(model_);
    // Adding the attributes in the order of names makes r the attribute's index, which minutes,
    // oneway, no_trucks and height rely on.
    for (std::size_t r = 0; r < names.size(); ++r) {
      Definition::Attribute a;
      a.name = names[r];
      a.usage_type = usages[r];
      a.data_type = types[r];
      if (traffic) a.units = Definition::Attribute_units::minutes;
      if (a.usage_type == Definition::Attribute_type::restriction) {
        // The default of -1 prohibits, so an in-use restriction blocks outright in a view that is
        // given no value of its own.
        a.parameters.push_back(
            view_test_parameter("Restriction Usage", Definition::Parameter_usage_type::restriction, -1.0));
      }
      if (r == static_cast<std::size_t>(no_trucks)) {
        a.parameters.push_back(view_test_parameter("Vehicle height", Definition::Parameter_usage_type::general, 4.0));
      }
      definition.add_attribute(a);
    }
    for (const Definition::Assignment& a : assignments) definition.add_assignment(a);
    if (traffic) {
      for (const gen::Source& source : model_.sources) {
        // Traffic is assigned to the edge sources alone, which leaves junction costs independent
        // of time.
        if (source.kind != 1) continue;
        for (auto direction : {Definition::Edge_direction::along_digitized, Definition::Edge_direction::against_digitized}) {
          Definition::Assignment a;
          a.attribute_name = "Minutes";
          a.element_type = Element::edge;
          a.source_name = source.name;
          a.edge_direction = direction;
          a.evaluator_clsid = Transportation_network_evaluators::traffic_evaluator_clsid;
          // Weekdays and weekends fall back to different attributes, so a cost shows which of the
          // two was used. A question without a time reads the stored Minutes.
          a.evaluator_data = {{"WeekdayFallbackAttributeName", "string", "Height"},
                              {"WeekendFallbackAttributeName", "string", "Minutes"},
                              {"TimeNeutralAttributeName", "string", "Minutes"}};
          definition.add_assignment(a);
        }
      }
      Definition::Traffic_data data;
      data.profiles_table_name = "Profiles";
      // 96 slices of 15 minutes make 1440 minutes, one whole day from midnight, and match the
      // columns SLICE_0 to SLICE_95 created above.
      data.time_slice_minutes = 15;
      data.first_time_slice_start = 0;
      data.first_time_slice_field_name = "SLICE_0";
      data.last_time_slice_field_name = "SLICE_95";
      definition.set_traffic_data(data);
    }
    // An element's zone number comes from this attribute. Its values in the model start at row 8,
    // after two rows for each of the four attributes before it.
    definition.set_time_zone_attribute_name("TimeZoneID");
    definition.set_time_zone_table_name("Zones");
    const std::string base = Memory_mapped_network_index::Network_index::base_path(db_->get_file(), "Streets_ND");
    // Folder, index, network, in that order: the index needs its folder, and the network is
    // created over an index already in place.
    std::filesystem::create_directories(std::filesystem::path(base).parent_path());
    gen::write_network_index(model_, base);
    network_ = Details::Transportation_network_schema::create(db_, definition);
  }
  void TearDown() override {
    network_.reset();
    // db_ is still null if opening failed before the database was created.
    if (db_) Database::close(db_);
  }
  // Stored values of the model: row of an element kind.
  double edge_value(std::int32_t row, std::int64_t eid) const {
    // Directed ids 1 and 2 are the first edge, 3 and 4 the second. Odd ids read the given row and
    // even ids the one after it: edge_value(6, 4) is row 7, value 1. So row has to be the even row
    // of a pair, the one for the along direction.
    return model_.edge_rows[static_cast<std::size_t>(row + (eid - 1) % 2)].values[static_cast<std::size_t>((eid - 1) / 2)];
  }
  double junction_value(std::int32_t row, std::int64_t eid) const {
    // Junctions have no direction, so the row is taken as given; id 1 is value 0.
    return model_.junction_rows[static_cast<std::size_t>(row)].values[static_cast<std::size_t>(eid - 1)];
  }

  // Declared first and so destroyed last, after the members whose files lie in it.
  Geodatabase_test::Temp_directory dir_;
  int cases_ = 0;
  gen::Model model_;
  std::shared_ptr<Database> db_;
  std::shared_ptr<Transportation_network> network_;
};

TEST_F(Transportation_network_views, topology_against_the_model) {
  // The second argument is the backtrack policy, read back below.
  View view(network_, 3);
  const std::int64_t junctions = static_cast<std::int64_t>(model_.junctions.size());
  // An edge of the model counts twice, once for each direction.
  const std::int64_t edges = 2 * static_cast<std::int64_t>(model_.edges.size());
  EXPECT_EQ(view.get_element_count(Element::junction), junctions);
  EXPECT_EQ(view.get_element_count(Element::edge), edges);
  EXPECT_EQ(view.get_element_count(Element::turn), model_.turn_count);
  EXPECT_EQ(view.get_max_valence(), model_.max_valence);
  EXPECT_EQ(view.get_backtrack_policy(), 3);
  const std::int32_t n = 5;  // system rows after the attributes
  for (std::int64_t j = 1; j <= junctions; ++j) {
    // The junctions' system rows begin with the two coordinates, rows 10 and 11.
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
    // An azimuth is a code from 0 to 255 in steps of 360 / 256 = 1.40625 degrees. Going against,
    // the ends change places and both turn by half a circle: codes 0 and 64, which are 0 and 90
    // degrees, become 192 and 128, or 270 and 180 degrees.
    if (!along) {
      std::swap(a, b);
      a = (a + 128) % 256;
      b = (b + 128) % 256;
    }
    EXPECT_EQ(view.get_from_to_azimuths(eid), std::make_pair(a * 1.40625, b * 1.40625)) << eid;
    const bool participates = model_.edge_rows[2 * n + 6].values[k] != 0;
    const bool interior = model_.edge_rows[2 * n + 7].values[k] != 0;
    const View::Turn_participation_type type = view.get_turn_participation_type(eid);
    // Participation is looked at first: an edge without it is not_in_turns even if its interior
    // flag is set.
    EXPECT_EQ(type, !participates ? View::Turn_participation_type::not_in_turns
                    : interior    ? View::Turn_participation_type::interior_edge
                                  : View::Turn_participation_type::starts_turns);
    ++seen[static_cast<int>(type)];
  }
  // The grid has to contain edges of the three types, or the comparison above would leave a branch
  // untried.
  EXPECT_TRUE(seen[0] > 0 && seen[1] > 0 && seen[2] > 0);
  // Ids: 0, negative and count + 1 refused with the operation's text.
  struct Bad {
    std::function<void(std::int64_t)> call;
    // The highest valid id for the kind of element that call takes; for edges that is the directed
    // count, twice the model's edges.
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
    // The bound itself is accepted, so ids run from 1 to count inclusive; -1 is the result for a
    // call that raises no error.
    EXPECT_EQ(error_code_of([&] { b.call(b.count); }), -1) << b.text;
  }
  std::string text;
  // The cast makes a value other than the junction, edge and turn kinds, which has to be refused
  // and not counted as one of them.
  EXPECT_EQ(error_code_of([&] { view.get_element_count(static_cast<Element>(3)); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_element_count");
}

// Converts one instant for every junction and directed edge and compares the shift with the offset
// of the element's zone: 12:00 UTC becomes 05:00 in zone 1 and 21:00 in zone 2.
TEST_F(Transportation_network_views, local_time_by_the_elements_time_zone) {
  View view(network_, 3);
  const Common::Date_time summer = Common::Date_time::from_unix_milliseconds(1783166400000);  // 2026-07-04 12:00 UTC
  const std::int64_t hour = 3600000;
  const std::int64_t offsets[] = {0, -7 * hour, 9 * hour};  // no zone, Pacific daylight time, Tokyo
  for (std::int64_t j = 1; j <= static_cast<std::int64_t>(model_.junctions.size()); ++j) {
    // Row 8 belongs to the time zone attribute, index 4, and its value picks the entry of offsets.
    const auto zone = static_cast<std::size_t>(junction_value(8, j));
    const Common::Date_time local = view.convert_utc_time_to_local_time(Element::junction, j, summer);
    EXPECT_EQ(local.to_unix_milliseconds() - summer.to_unix_milliseconds(), offsets[zone]) << j;
    // The way back has to land on the same instant. Noon UTC in July is far from a clock change,
    // so the local time stands for one instant.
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

// Scales multiply where they overlap, an add counts at a single position, and both work on the
// cost stored in the index, from which the expected values are computed.
TEST_F(Transportation_network_views, costs_with_adjustments) {
  using Adjustment = View::Cost_adjustment;
  const auto scale = View::Cost_adjustment_type::scale_cost;
  const auto add = View::Cost_adjustment_type::add_cost;
  View::Network_cost_adjustments adjustments;
  // On edge 1 the two scales overlap between 0.25 and 0.5, where the factor is 2 * 3 = 6.
  adjustments.edge_ranges = {{{1, 0.0, 0.5}, Adjustment{minutes, scale, 2.0}},
                             {{1, 0.25, 1.0}, Adjustment{minutes, scale, 3.0}},
                             {{3, 0.0, 1.0}, Adjustment{minutes, scale, 2.0}},
                             // Nothing: factor 1, a zero-length scale, an add of 0.
                             {{5, 0.0, 1.0}, Adjustment{minutes, scale, 1.0}},
                             {{5, 0.3, 0.3}, Adjustment{minutes, scale, 4.0}}};
  adjustments.edge_positions = {{{3, 0.4}, Adjustment{minutes, add, 5.0}}, {{5, 0.5}, Adjustment{minutes, add, 0.0}}};
  adjustments.edges = {{7, Adjustment{minutes, scale, 1.5}}};
  // Junctions 2 and 3 get the same pair in opposite orders, and both have to cost twice the stored
  // value plus 3: the add is not scaled, whatever the order of the list.
  adjustments.junctions = {{2, Adjustment{minutes, scale, 2.0}}, {2, Adjustment{minutes, add, 3.0}},
                           {3, Adjustment{minutes, add, 3.0}}, {3, Adjustment{minutes, scale, 2.0}},
                           {999999, Adjustment{minutes, add, 1.0}}};  // no valid junction needed
  View view(network_, 3, nullptr, nullptr, nullptr, &adjustments);
  const double x1 = edge_value(0, 1), x3 = edge_value(0, 3), x5 = edge_value(0, 5);
  // A quarter at factor 2, a quarter at 6 and a half at 3 make 3.5 times the stored cost.
  EXPECT_DOUBLE_EQ(view.get_edge_cost(1, minutes), 2 * 0.25 * x1 + 6 * 0.25 * x1 + 3 * 0.5 * x1);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(2, minutes), edge_value(0, 2));  // the other direction is not adjusted
  EXPECT_DOUBLE_EQ(view.get_edge_cost(3, minutes), 2 * x3 + 5);
  // The add at 0.4 counts for a range that merely touches it, at either end. The two parts cost
  // 0.8 * x3 + 5 and 1.2 * x3 + 5, together 5 more than the whole edge.
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.0, 0.4}, minutes), 0.8 * x3 + 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.4, 1.0}, minutes), 1.2 * x3 + 5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.4, 0.4}, minutes), 5);
  // A range without length costs nothing where no add sits.
  EXPECT_DOUBLE_EQ(view.get_edge_cost({3, 0.5, 0.5}, minutes), 0);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(5, minutes), x5);
  // The range contains 0.3 and 0.5, where edge 5 has its empty scale and its add of 0; half the
  // length still costs half.
  EXPECT_DOUBLE_EQ(view.get_edge_cost({5, 0.2, 0.7}, minutes), x5 * 0.5);
  EXPECT_DOUBLE_EQ(view.get_edge_cost(7, minutes), edge_value(0, 7) * 1.5);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(2, minutes), junction_value(0, 2) * 2 + 3);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(3, minutes), junction_value(0, 3) * 2 + 3);
  EXPECT_DOUBLE_EQ(view.get_junction_cost(4, minutes), junction_value(0, 4));
  EXPECT_DOUBLE_EQ(view.get_turn_cost(1, minutes), model_.turn_rows[0].values[0]);
  const Value cost = view.get_attribute_value(Element::edge, 3, minutes);
  // Asking for the value as an attribute gives the adjusted cost as well, not the stored one.
  EXPECT_EQ(cost, Value::of_float64(2 * x3 + 5));
  // Id 4 is even, so this reads row 7, the against row of height.
  EXPECT_EQ(view.get_attribute_value(Element::edge, 4, height), Value::of_float64(edge_value(6, 4)));
  EXPECT_EQ(view.get_attribute_value(Element::junction, 4, oneway),
            Value::of_bool(junction_value(2, 4) != 0));
  // A second add at the same point sums; a second scale multiplies.
  adjustments.edge_positions.push_back({{3, 0.4}, Adjustment{minutes, add, 3.0}});
  adjustments.edge_ranges.push_back({{3, 0.0, 1.0}, Adjustment{minutes, scale, 0.5}});
  View again(network_, 3, nullptr, nullptr, nullptr, &adjustments);
  // Factors 2 and 0.5 cancel out, and the adds make 5 + 3 = 8.
  EXPECT_DOUBLE_EQ(again.get_edge_cost(3, minutes), x3 + 8);
  // Refused: a cost operation on another usage, ranges out of order, turns.
  std::string text;
  EXPECT_EQ(error_code_of([&] { view.get_edge_cost(1, oneway); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_edge_cost");
  EXPECT_EQ(error_code_of([&] { view.get_edge_cost({1, 0.6, 0.5}, minutes); }), 92);
  // The attributes are numbered 0 to 4, so 5 is the first index past them.
  EXPECT_EQ(error_code_of([&] { view.get_junction_cost(1, 5); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_junction_cost");
  struct Refused {
    View::Network_cost_adjustments adjustments;
    const char* message;
  };
  // Three lists that the constructor has to refuse: an add over a stretch with length, an end past
  // position 1, and edge id 0.
  std::vector<Refused> refused(3);
  refused[0].adjustments.edge_ranges = {{{1, 0.2, 0.4}, Adjustment{minutes, add, 1.0}}};
  refused[0].message =
      "Cost_adjustment_type::add_cost can only be applied for an edge range with from_position == to_position.";
  refused[1].adjustments.edge_ranges = {{{1, 0.2, 1.5}, Adjustment{minutes, scale, 2.0}}};
  refused[1].message = "Transportation_network_view::adjust_cost_for_edge_range";
  refused[2].adjustments.edge_ranges = {{{0, 0.2, 0.4}, Adjustment{minutes, scale, 2.0}}};
  refused[2].message = "Transportation_network_view::adjust_cost_for_edge_range";
  for (const Refused& r : refused) {
    // The text arrives in one of two ways: as the additional information of a geodatabase_error,
    // or as what() of a runtime_error. Reaching ADD_FAILURE means that nothing was thrown.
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

TEST_F(Transportation_network_views, plain_edge_costs_read_decoded_as_in_place) {
  // Whole edges of a cost without adjustments come from the decoded values
  // by directed edge id: both directions of every edge, bit for bit as a
  // view reading in place gives them; part of an edge, and an id out of
  // range, take the checked way; a range from -0 is whole, one with a NaN
  // end is refused.
  View decoded(network_, 3), in_place(network_, 3);
  // Turns the decoded values off for this view while the other keeps them, so the two answer by
  // different routes.
  in_place.get_network_index_().use_decoded_copy(false);
  // The row pair starts at twice the attribute index. Without this check and the next, both views
  // could be reading the same way and their agreement would show nothing.
  ASSERT_NE(decoded.get_network_index_().get_decoded_edge_row_pair(2 * minutes), nullptr);
  EXPECT_EQ(in_place.get_network_index_().get_decoded_edge_row_pair(2 * minutes), nullptr);
  const std::int64_t edges = decoded.get_element_count(Element::edge);
  for (std::int64_t eid = 1; eid <= edges; ++eid) {
    // The views have to agree exactly; the comparison with the model allows for rounding in the
    // last digits.
    EXPECT_EQ(decoded.get_edge_cost(eid, minutes), in_place.get_edge_cost(eid, minutes)) << eid;
    EXPECT_DOUBLE_EQ(decoded.get_edge_cost(eid, minutes), edge_value(minutes, eid)) << eid;
    // -0.0 compares equal to 0.0 though its bits differ, so the last range is the whole edge.
    for (const auto& part : {std::make_pair(0.0, 0.5), std::make_pair(0.5, 1.0), std::make_pair(-0.0, 1.0)}) {
      const View::Edge_range range{eid, part.first, part.second};
      EXPECT_EQ(decoded.get_edge_cost(range, minutes), in_place.get_edge_cost(range, minutes)) << eid;
    }
  }
  // Comparisons with NaN are false, so a test for from being greater than to would let it through.
  // Both ends are tried.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(error_code_of([&] { decoded.get_edge_cost({1, 0.0, nan}, minutes); }), 92);
  EXPECT_EQ(error_code_of([&] { decoded.get_edge_cost({1, nan, 1.0}, minutes); }), 92);
  // The id after the last one and a negative attribute have to reach the checks as well, and not
  // index the decoded values.
  EXPECT_EQ(error_code_of([&] { decoded.get_edge_cost(edges + 1, minutes); }), 92);
  EXPECT_EQ(error_code_of([&] { decoded.get_edge_cost(1, -1); }), 92);
}

TEST_F(Transportation_network_views, plain_movements_decoded_as_in_place) {
  // A view with nothing left to check writes the movements of a query
  // without arrival straight from the decoded records: every junction's,
  // both ways, with and without a hierarchy limit, with a prohibiting
  // restriction and with none (every record kept), field by field as a
  // view reading in place lists them, in one reused list.
  const std::vector<std::int32_t> restricted = {oneway}, unrestricted;
  // With oneway in use its default factor of -1 prohibits; the empty list leaves no restriction to
  // apply.
  for (const auto* in_use : {&restricted, &unrestricted}) {
    View decoded(network_, 3, in_use), in_place(network_, 3, in_use);
    in_place.get_network_index_().use_decoded_copy(false);
    const View::Index_adjacency* records = nullptr;
    // A result of 0 or more shows that this view does take the plain route; without it the lists
    // below could agree and leave that route untried.
    ASSERT_GE(decoded.query_plain_adjacencies_(1, -1, -1, true, 9, records), 0);
    // Both lists are kept across the junctions, so an entry left over from a longer list would
    // show up as a difference.
    std::vector<View::Adjacency> got, expected;
    std::size_t left_out = 0;
    for (std::int64_t j = 1; j <= static_cast<std::int64_t>(model_.junctions.size()); ++j) {
      for (bool forward : {true, false}) {
        for (std::int32_t max_hierarchy : {9, 2}) {
          const std::int32_t count = decoded.query_traversable_adjacencies(j, -1, -1, forward, max_hierarchy, got);
          in_place.query_traversable_adjacencies(j, -1, -1, forward, max_hierarchy, expected);
          // Has to stop the test on a mismatch, since the loop below indexes both lists by the
          // size of one.
          ASSERT_EQ(got.size(), expected.size()) << j;
          EXPECT_EQ(count, static_cast<std::int32_t>(got.size()));
          for (std::size_t k = 0; k < got.size(); ++k) {
            const View::Adjacency &a = got[k], &b = expected[k];
            EXPECT_TRUE(a.edge.eid == b.edge.eid && a.edge.from_position == b.edge.from_position &&
                        a.edge.to_position == b.edge.to_position && a.junction == b.junction && a.turn == b.turn &&
                        a.hierarchy == b.hierarchy && a.junction_traversable == b.junction_traversable &&
                        a.edge_penalty_factor == b.edge_penalty_factor &&
                        a.junction_penalty_factor == b.junction_penalty_factor &&
                        a.turn_penalty_factor == b.turn_penalty_factor)
                << j << " " << k;
          }
          const std::size_t listed = model_.junctions[static_cast<std::size_t>(j - 1)].adjacencies.size();
          // With no restriction and the wider limit nothing may be dropped, so the list is as long
          // as the model's.
          if (in_use->empty() && max_hierarchy == 9) {
            EXPECT_EQ(got.size(), listed) << j;
          }
          left_out += listed - got.size();
        }
      }
    }
    // Some movements must have been dropped, or the filtering was not tried. In the unrestricted
    // pass the hierarchy limit of 2 is the sole cause, as the limit of 9 drops none there.
    EXPECT_GT(left_out, 0u);
  }
}

// Barriers given as ranges, positions and whole edges end up as one sorted list of separate ranges
// per directed edge, read back here from the view.
TEST_F(Transportation_network_views, barrier_ranges_merge) {
  View::Network_barriers barriers;
  // Junction 4 is listed twice, which has to be accepted as one barrier.
  barriers.junctions = {4, 4, 7};
  // The ranges of edge 1 touch at 0.4, those of edge 2 are joined by the third, 0.15 to 0.55, and
  // those of edge 3 lie apart but out of order.
  barriers.edge_ranges = {{1, 0.2, 0.4}, {1, 0.4, 0.6}, {2, 0.1, 0.2}, {2, 0.5, 0.7}, {2, 0.15, 0.55},
                          {3, 0.8, 0.9}, {3, 0.1, 0.2}, {3, 0.4, 0.5}};
  barriers.edge_positions = {{4, 0.3}};
  barriers.edges = {5};
  View view(network_, 3, nullptr, nullptr, &barriers);
  auto ranges = [&](std::int64_t eid) {
    std::vector<std::pair<double, double>> out;
    // The list can be null for an edge without barriers; that and an empty list both come out
    // empty here.
    if (const auto* list = view.get_edge_barrier_ranges_(eid)) {
      for (const View::Range& r : *list) out.emplace_back(r.from_position, r.to_position);
    }
    return out;
  };
  using R = std::vector<std::pair<double, double>>;
  EXPECT_EQ(ranges(1), (R{{0.2, 0.6}}));
  EXPECT_EQ(ranges(2), (R{{0.1, 0.7}}));
  EXPECT_EQ(ranges(3), (R{{0.1, 0.2}, {0.4, 0.5}, {0.8, 0.9}}));
  // A position becomes a range without length, and a barrier on a whole edge the range from 0 to
  // 1.
  EXPECT_EQ(ranges(4), (R{{0.3, 0.3}}));
  EXPECT_EQ(ranges(5), (R{{0.0, 1.0}}));
  EXPECT_EQ(ranges(6), R{});
  EXPECT_TRUE(view.is_junction_barrier_(4) && view.is_junction_barrier_(7));
  // The barrier on edge 5 must not leak to the junction with the same number.
  EXPECT_FALSE(view.is_junction_barrier_(5));
  View::Network_barriers on_turns;
  // The range runs backwards, from 0.5 to 0.4, and is refused and not turned round.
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
  // Factor 1 leaves costs as they are, 0 and 2 are soft factors reported for the edge, and -1
  // prohibits, which is no soft factor either.
  for (const Case& c : {Case{1.0, false}, Case{0.0, true}, Case{2.0, true}, Case{-1.0, false}}) {
    // Takes the place of the default of -1 for this view.
    const std::vector<View::Attribute_parameter_value> values = {
        {oneway, "Restriction Usage", Value::of_float64(c.factor)}};
    View view(network_, 3, &in_use, &values);
    EXPECT_EQ(view.get_restriction_attribute_penalty_factor(oneway), c.factor);
    EXPECT_EQ(view.get_in_use_restriction_attributes(), in_use);
    for (std::int64_t eid = 1; eid <= 20; ++eid) {
      // Whether an edge is restricted depends on its stored value and not on the factor, so the
      // expectation is the same in the four cases.
      const bool restricted = edge_value(2, eid) != 0;
      EXPECT_EQ(view.is_edge_restricted_(eid, oneway), restricted);
      // NoTrucks is constant false in the index: in no list, though its
      // evaluator restricts.
      EXPECT_DOUBLE_EQ(view.get_edge_soft_restriction_penalty_factor_(eid), c.soft && restricted ? c.factor : 1.0)
          << c.factor << " " << eid;
    }
    const auto& residual = view.get_edge_residual_restrictions_();
    // Restrictions still to be checked per edge can remain for a prohibiting factor alone: at -1
    // the list may hold oneway, while at 0 or more it has to be empty.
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
  // The four entries are an index past the last attribute, a negative one, a name in the wrong
  // case, and an int32 for a float64 parameter.
  for (const auto& b : bad) {
    const std::vector<View::Attribute_parameter_value> values = {b};
    std::string text;
    EXPECT_EQ(error_code_of([&] { View v(network_, 3, nullptr, &values); }, &text), 92) << std::get<1>(b);
    EXPECT_EQ(text, "Transportation_network_view (invalid attribute parameter value)");
  }
  View view(network_, 3);
  // This view was given no values, so the default set in open_with comes back.
  EXPECT_EQ(view.get_attribute_parameter_value(no_trucks, "Vehicle height"), Value::of_float64(4.0));
  std::string text;
  // Height is the name of an attribute and not of a parameter of NoTrucks.
  EXPECT_EQ(error_code_of([&] { view.get_attribute_parameter_value(no_trucks, "Height"); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_attribute_parameter_value");
  // Minutes is a cost and has no penalty factor to give.
  EXPECT_EQ(error_code_of([&] { view.get_restriction_attribute_penalty_factor(minutes); }), 92);
  EXPECT_FALSE(view.are_attribute_values_time_aware(Element::edge, no_trucks));
}

TEST_F(Transportation_network_views, function_evaluator_restricts_by_parameter) {
  // The median height of the first edges as the vehicle height.
  std::vector<double> heights;
  for (std::int64_t eid = 1; eid <= 40; ++eid) heights.push_back(edge_value(6, eid));
  // Puts the 21st smallest of the 40 heights at index 20. At most 20 heights can then be strictly
  // lower, which keeps the count below 40; a count above 0 needs at least one lower height among
  // them.
  std::nth_element(heights.begin(), heights.begin() + 20, heights.end());
  const double vehicle = heights[20];
  const std::vector<View::Attribute_parameter_value> values = {{no_trucks, "Vehicle height", Value::of_float64(vehicle)}};
  View view(network_, 3, nullptr, &values);
  int restricted = 0;
  for (std::int64_t eid = 1; eid <= 40; ++eid) {
    // The operator is <, so a height equal to the vehicle's is not restricted, and the edge whose
    // height was picked stays free.
    const bool expected = edge_value(6, eid) < vehicle;
    EXPECT_EQ(view.is_edge_restricted_(eid, no_trucks), expected) << eid;
    // The value asked for as an attribute has to agree with the restriction check, both coming
    // from the evaluator and not from the index.
    EXPECT_EQ(view.get_attribute_value(Element::edge, eid, no_trucks), Value::of_bool(expected));
    restricted += expected;
  }
  EXPECT_GT(restricted, 0);
  EXPECT_LT(restricted, 40);
  // Junctions of that attribute have no evaluator: their stored values.
  EXPECT_EQ(view.get_attribute_value(Element::junction, 1, no_trucks), Value::of_bool(false));

  // Without an operator: inconsistent data when asked, never a null call.
  open(view_test_function(nullptr));
  // Building the view succeeds; the error comes when the value of an edge is first needed.
  View without(network_, 3);
  std::string text;
  EXPECT_EQ(error_code_of([&] { without.is_edge_restricted_(1, no_trucks); }, &text), 93);
  EXPECT_EQ(text, "Function_evaluator::get_value: a function assignment without an operator");
  // An unknown operator or argument refuses the view.
  open(view_test_function("<>"));
  // Here the construction itself fails. The code is 93, as for the missing operator, where bad
  // arguments give 92.
  EXPECT_EQ(error_code_of([&] { View v(network_, 3); }, &text), 93);
  EXPECT_EQ(text,
            "Function_evaluator::Function_evaluator: a function assignment's operator \"<>\" is none of <, "
            "<=, >, >=, ==, !=, * and /");
}

TEST_F(Transportation_network_views, historical_traffic_across_slices) {
  // An edge direction of a source feature, not a hyperedge, in time zone 0,
  // with a historical record; and two without one.
  const std::int64_t day = 20000;  // a Friday
  // Days count from 1970-01-01, a Thursday, and Sunday is 0: (20000 + 4) % 7 = 5.
  const std::int32_t dow = 5;
  std::int64_t recorded = 0, weekday = 0, weekend = 0;
  for (std::size_t k = 0; k < model_.edges.size(); ++k) {
    const gen::Edge& e = model_.edges[k];
    // Zone 0 keeps local time equal to UTC, so the slices line up with the times passed below.
    if (e.chain < 0 || e.hyperedge || model_.edge_rows[8].values[k] != 0) continue;
    const auto eid = static_cast<std::int64_t>(2 * k + 1);
    // Historical records go by directed edge: entry 2 * k belongs to id 2 * k + 1.
    const gen::Historical& h = model_.historical[2 * k];
    if (h.present && recorded == 0) {
      // A single record has one profile for the whole week; otherwise the day of the week picks
      // it.
      const std::uint16_t profile = h.single ? h.profiles[0] : h.profiles[dow];
      // The profile has to be one of the 200 rows that open_with creates, and a base time of 0
      // would make the speed factors set below 0.
      if (profile >= 1 && profile <= 200 && model_.historical_seconds(h.base_code) > 0) recorded = eid;
    }
    // Takes the first two edges without a record. Both are tried on weekdays and on a Saturday.
    if (!h.present && weekday == 0) {
      weekday = eid;
    } else if (!h.present && weekend == 0) {
      weekend = eid;
    }
  }
  ASSERT_TRUE(recorded > 0 && weekday > 0 && weekend > 0);
  const std::size_t k = static_cast<std::size_t>((recorded - 1) / 2);
  const gen::Historical& h = model_.historical[2 * k];
  // profile and base are copies, because open_with below assigns model_ anew and h refers to its
  // old contents. The edge ids are carried over, which relies on the same options giving the same
  // grid.
  const std::uint16_t profile = h.single ? h.profiles[0] : h.profiles[dow];
  const double base = model_.historical_seconds(h.base_code);
  // Slice 40 (10:00) takes 60 s, slice 41 120 s: speed factors base / rate.
  open_with({view_test_function("<")}, true, {{40, base / 60}, {41, base / 120}}, profile);
  View view(network_, 3);
  EXPECT_TRUE(view.are_attribute_values_time_aware(Element::edge, minutes));
  EXPECT_FALSE(view.are_attribute_values_time_aware(Element::junction, minutes));
  // 15 minutes in milliseconds; slice 40 starts at 40 * 900000 = 36000000 ms, which is 10:00.
  const std::int64_t slice = 900000;
  constexpr double float_tolerance = 1e-6;  // profile factors are stored as floats
  auto at = [&](std::int64_t ms) { return Common::Date_time::from_unix_milliseconds(day * 86400000 + ms); };
  const auto start = View::Time_usage::time_at_start, end = View::Time_usage::time_at_end;
  // In minutes: 10 s left in slice 40, then 50/60 of the edge at 120 s.
  EXPECT_NEAR(view.get_edge_cost_at_time(recorded, minutes, at(41 * slice - 10000), start), 110.0 / 60, float_tolerance);
  // Starting at 10:00 the whole edge fits into slice 40 and takes 60 s, 1 minute; its second half
  // takes half of that.
  EXPECT_NEAR(view.get_edge_cost_at_time(recorded, minutes, at(40 * slice), start), 1.0, float_tolerance);
  EXPECT_NEAR(view.get_edge_cost_at_time({recorded, 0.5, 1.0}, minutes, at(40 * slice), start), 0.5, float_tolerance);
  // Arriving exactly at the boundary: the slice that ends there.
  EXPECT_NEAR(view.get_edge_cost_at_time(recorded, minutes, at(41 * slice), end), 1.0, float_tolerance);
  // Arriving at 10:30, the way lies within slice 41 and takes its 120 s, 2 minutes.
  EXPECT_NEAR(view.get_edge_cost_at_time(recorded, minutes, at(42 * slice), end), 2.0, float_tolerance);
  // Without a record: a whole day at the fallback of its kind (Height on
  // weekdays, Minutes on Saturdays and Sundays), day after day.
  auto fallback_walk = [&](std::int64_t eid, std::int64_t first_day) {
    // share is the part of the edge still to cover. A day uses up 86400 / rate of it: at 100000 s
    // for the whole edge the first day covers 0.864, and the other 0.136 goes at the next day's
    // rate. Days are taken whole, so the walk has to start at midnight.
    double share = 1.0, total = 0.0;
    for (std::int64_t d = first_day;; ++d) {
      // 0 is Sunday and 6 Saturday. Adding 7 before the second remainder keeps a negative day in
      // range.
      const std::int64_t w = ((d + 4) % 7 + 7) % 7;
      // Seconds for the whole edge, from stored minutes: row 0 is Minutes and row 6 is Height.
      const double rate = 60 * edge_value(w == 0 || w == 6 ? 0 : 6, eid);
      if (rate * share <= 86400) return (total + rate * share) / 60;
      total += 86400;
      share -= 86400 / rate;
    }
  };
  for (std::int64_t eid : {weekday, weekend}) {
    for (std::int64_t d : {day, day + 1, day + 3}) {  // Friday, Saturday, Monday
      // The tolerance grows with the expected cost, since these walks can last for days.
      EXPECT_NEAR(view.get_edge_cost_at_time(eid, minutes, at((d - day) * 86400000), start), fallback_walk(eid, d),
                  1e-6 * fallback_walk(eid, d))
          << eid << " " << d;
    }
  }
  // Without a time: the time-neutral attribute.
  EXPECT_DOUBLE_EQ(view.get_edge_cost(recorded, minutes), edge_value(0, recorded));
  // Without a time a part of an edge costs its share of the stored value, here a quarter.
  EXPECT_DOUBLE_EQ(view.get_edge_cost({recorded, 0.0, 0.25}, minutes), edge_value(0, recorded) * 0.25);
}

TEST_F(Transportation_network_views, traversal_under_barriers) {
  View::Network_barriers barriers;
  barriers.junctions = {7};
  // Edge 3 has two barriers with a gap between them, and the one on edge 5 starts right at the
  // edge's beginning.
  barriers.edge_ranges = {{1, 0.3, 0.6}, {3, 0.2, 0.3}, {3, 0.5, 0.7}, {5, 0.0, 0.1}};
  View view(network_, 4, nullptr, nullptr, &barriers);
  struct Case {
    std::int64_t eid;
    double position;
    double from, to;
    // Whether that end of the edge can be reached from the position without meeting a barrier.
    bool from_end, to_end;
    double factor;
  };
  // Edge 1 is blocked from 0.3 to 0.6: from 0.1 the start can be reached, from 0.8 the end, while
  // 0.45 lies inside and gets an empty range with factor -1. On edge 3, 0.4 is shut in between two
  // barriers, and 0.3, the end of one, counts as blocked. Edge 2 is edge 1 the other way and stays
  // free.
  const Case cases[] = {
      {1, 0.1, 0.0, 0.3, true, false, 1.0},   {1, 0.45, 0.45, 0.45, false, false, -1.0},
      {1, 0.8, 0.6, 1.0, false, true, 1.0},   {3, 0.4, 0.3, 0.5, false, false, 1.0},
      {3, 0.3, 0.3, 0.3, false, false, -1.0}, {2, 0.5, 0.0, 1.0, true, true, 1.0},
  };
  for (const Case& c : cases) {
    const View::Traversable_edge_range r = view.get_traversable_edge_range({c.eid, c.position});
    EXPECT_EQ(r.range.eid, c.eid);
    EXPECT_DOUBLE_EQ(r.range.from_position, c.from) << c.eid << " " << c.position;
    EXPECT_DOUBLE_EQ(r.range.to_position, c.to) << c.eid << " " << c.position;
    EXPECT_EQ(r.from_end_reachable, c.from_end) << c.eid << " " << c.position;
    EXPECT_EQ(r.to_end_reachable, c.to_end) << c.eid << " " << c.position;
    EXPECT_EQ(r.penalty_factor, c.factor) << c.eid << " " << c.position;
  }
  // -1 marks a junction that cannot be passed, and 1 one that can be passed at no extra cost.
  EXPECT_EQ(view.check_traversable_junction(7), -1.0);
  EXPECT_EQ(view.check_traversable_junction(8), 1.0);
  std::string text;
  EXPECT_EQ(error_code_of([&] { view.check_traversable_junction(0); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::junction_is_traversable");

  // Every junction's movements against the index's own list: those whose
  // entry is blocked are left out, a barrier junction cannot be passed.
  Memory_mapped_network_index::Network_index index(network_->get_schema(), network_->get_file_sections());
  // Has to match the policy the view was built with, or the two lists could differ for another
  // reason than the barriers.
  index.set_backtrack_policy(4);
  int skipped = 0, blocked_junctions = 0, listed = 0;
  for (std::int64_t j = 1; j <= static_cast<std::int64_t>(model_.junctions.size()); ++j) {
    for (bool forward : {true, false}) {
      std::vector<View::Adjacency> out;
      view.query_traversable_adjacencies(j, -1, -1, forward, 9, out);
      std::int32_t count = 0;
      const Memory_mapped_network_index::Network_index::Fast_adjacency* records = nullptr;
      bool restricted = false;
      index.query_adjacencies(static_cast<std::int32_t>(j), 0, true, 0, true, forward, 9, count, records, restricted);
      std::size_t k = 0;
      for (std::int32_t i = 0; i < count; ++i) {
        // A record holds an undirected edge and a flag: edge 3 is id 5 along and id 6 against.
        const std::int64_t eid = records[i].along ? 2 * records[i].edge - 1 : 2 * records[i].edge;
        // Edge 5 is entered at 0 going forward, inside its barrier [0, 0.1].
        if (eid == 5 && forward) {
          // Going backward edge 5 is not left out: the way runs from 1 down and meets the barrier
          // at 0.1.
          ++skipped;
          continue;
        }
        ASSERT_LT(k, out.size()) << j;
        // k moves on for kept records alone, so the view has to list them in the index's order.
        const View::Adjacency& a = out[k++];
        EXPECT_EQ(a.edge.eid, eid);
        EXPECT_EQ(a.junction, records[i].junction);
        // Without an arrival there is no turn, and the factor that goes with it is -1.
        EXPECT_EQ(a.turn, -1);
        EXPECT_EQ(a.turn_penalty_factor, -1.0);
        // The barrier inside these edges ends the way before the far junction, so that junction
        // cannot be passed even where it is no barrier itself.
        const bool barrier_edge = eid == 1 || eid == 3 || eid == 5;
        EXPECT_EQ(a.junction_traversable, !barrier_edge && a.junction != 7) << j << " " << eid;
        EXPECT_EQ(a.junction_penalty_factor, a.junction_traversable ? 1.0 : -1.0);
        // Part of the edge is open from the side it is entered, so the edge itself keeps factor 1.
        EXPECT_EQ(a.edge_penalty_factor, 1.0);
        blocked_junctions += a.junction == 7;
        ++listed;
      }
      // Nothing may be left at the end that the index did not list.
      EXPECT_EQ(k, out.size()) << j;
    }
  }
  EXPECT_GT(listed, 0);
  EXPECT_GT(blocked_junctions, 0);
  // Going forward, edge 5 leaves one junction, so it is left out exactly once.
  EXPECT_EQ(skipped, 1);
  std::vector<View::Adjacency> out;
  // A hierarchy limit of 0 is refused, and in the last call so is an arrival edge of 0, where -1
  // stands for none.
  EXPECT_EQ(error_code_of([&] { view.query_traversable_adjacencies(1, -1, -1, true, 0, out); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::query_traversable_adjacencies");
  EXPECT_EQ(error_code_of([&] { view.query_traversable_adjacencies(1, 0, -1, true, 3, out); }), 92);
}

TEST_F(Transportation_network_views, source_features_and_positions) {
  View view(network_, 3);
  // The fifth of the system rows, row 14, which start after two rows for each of the five
  // attributes.
  const std::int32_t partial_row = 2 * 5 + 4;
  int checked = 0, against_checked = 0;
  for (std::size_t k = 0; k < model_.edges.size(); ++k) {
    const gen::Edge& e = model_.edges[k];
    // Edges outside a chain have no source feature in the model to compare with; hyperedges are
    // passed over too.
    if (e.chain < 0 || e.hyperedge) continue;
    const gen::Chain& chain = model_.chains[static_cast<std::size_t>(e.chain)];
    const auto along = static_cast<std::int64_t>(2 * k + 1), against = along + 1;
    const View::Source_object object = view.get_source_object_for_edge(along);
    EXPECT_EQ(object.source_id, chain.source);
    EXPECT_EQ(object.object_id, chain.object_id);
    using Ends = std::pair<std::int64_t, std::int64_t>;
    // The junctions change places for the other direction of the same edge.
    EXPECT_EQ(view.get_from_to_junctions(along), Ends(e.from, e.to));
    EXPECT_EQ(view.get_from_to_junctions(against), Ends(e.to, e.from));
    // The middle of the edge on its feature maps back to both directions,
    // their shares adding to 1.
    const View::Source_object_position middle = view.get_source_object_for_edge(View::Edge_position{along, 0.5});
    const std::vector<View::Edge_position> back =
        view.get_edges_for_source_object(View::Source_object_position{object, middle.position}, false);
    bool found = false;
    // The positions come in pairs, along and then against for the same place. Testing i + 1 keeps
    // an empty list from being read.
    for (std::size_t i = 0; i + 1 < back.size(); i += 2) {
      EXPECT_EQ(back[i].eid + 1, back[i + 1].eid);
      EXPECT_EQ(back[i].position + back[i + 1].position, 1.0);
      // Other edges may come back for the same place, so this one is looked for and not expected
      // first.
      if (back[i].eid == along) {
        found = true;
        EXPECT_NEAR(back[i].position, 0.5, 1e-6);
      }
    }
    EXPECT_TRUE(found) << along;
    // Where this row is 0, a position on the edge is expected to be the same on the feature,
    // turned round for the against direction: 0.25 becomes 1 - 0.25 = 0.75.
    if (model_.edge_rows[static_cast<std::size_t>(partial_row)].values[k] == 0) {
      EXPECT_EQ(view.get_source_object_for_edge(View::Edge_position{against, 0.25}).position, 0.75);
      const View::Source_object_range range = view.get_source_object_for_edge(View::Edge_range{against, 0.25, 0.5});
      // The range keeps the direction of travel, so 0.25 to 0.5 becomes 0.75 to 0.5, with from as
      // the larger end.
      EXPECT_EQ(range.from_position, 0.75);
      EXPECT_EQ(range.to_position, 0.5);
      ++against_checked;
    }
    ++checked;
  }
  // Both counts guard against a grid in which the loop compared nothing.
  EXPECT_GT(checked, 0);
  EXPECT_GT(against_checked, 0);
  std::string text;
  // Source -1 does not exist; the object id and the position are ordinary values.
  EXPECT_EQ(error_code_of([&] { view.get_edges_for_source_object(View::Source_object_position{{-1, 1}, 0.5}, false); },
                          &text),
            92);
  EXPECT_EQ(text, "Transportation_network_view::get_edges_for_source_object");
  // Edge 1 is valid, so it is the position of 1.5, past the end of the edge, that has to be
  // refused.
  EXPECT_EQ(error_code_of([&] { view.get_source_object_for_edge(View::Edge_position{1, 1.5}); }, &text), 92);
  EXPECT_EQ(text, "Transportation_network_view::get_source_object_for_edge");
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
