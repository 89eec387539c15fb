// Signs from generated signpost tables: the true-sequence model (sequences
// from 1) and the first-last model (from 0), the sign texts with null and
// empty parts, the evaluators over the cache, its failures, and stored
// values that must not steer the queries or their memory.
#include "routing/directions/recognition/signpost_cache.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "geodatabase/core/geodatabase_error.h"
#include "routing/directions/language/name_tokens.h"
#include "routing/directions/recognition/signpost_evaluators.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/directions/language/token_test_leg.h"
#include "tests/routing/route_test_network.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

namespace gen = Network_index_gen;
using Strings = std::vector<std::string>;

constexpr long long first_object_ = 101;  // record r lies on object 101 + r

Route_test::Network_options signposts_(const std::string& signs, const std::string& streets) {
  Route_test::Network_options o;
  o.columns = 4;
  o.rows = 3;
  o.edit_definition = [signs, streets](Geodatabase::Transportation_network_definition& d) {
    auto directions = d.get_directions();
    directions.signpost_feature_class_name = signs;
    directions.signpost_streets_table_name = streets;
    // Directions are stored only with a length attribute.
    directions.length_attribute_name = d.get_attributes()[Route_test::meters_attribute].name;
    d.set_directions(directions);
  };
  return o;
}

struct Signpost_fixture : ::testing::Test {
  std::unique_ptr<Route_test::Test_network> net;
  std::unique_ptr<Geodatabase::Transportation_network_view> view;
  std::unique_ptr<Traversal_result> route;
  std::shared_ptr<Signpost_cache> cache = std::make_shared<Signpost_cache>();
  long long fcid = 0;

  void make(const std::string& signs, const std::string& streets) {
    net = std::make_unique<Route_test::Test_network>(signposts_(signs, streets));
    view = std::make_unique<Geodatabase::Transportation_network_view>(net->network, 3);
    route = std::make_unique<Traversal_result>(*view);
    fcid = net->network->get_table_id_for_source(0);
  }
  // Records on whole features 101, 102, ... along their direction.
  void leg(int records) {
    route->records.assign(static_cast<std::size_t>(records), Traversal_result::Traversal_result_record());
    for (int r = 0; r < records; ++r) {
      route->records[static_cast<std::size_t>(r)].edge_source = {{0, first_object_ + r}, 0.0, 1.0};
    }
  }
  gen::Signpost_street on_record(long long sign, long long sequence, int record, double from = 0.0, double to = 1.0) {
    return {sign, sequence, fcid, first_object_ + record, from, to};
  }
  Strings ids(int records) {
    Strings out;
    for (int r = 0; r < records; ++r) out.push_back(std::to_string(cache->get_signpost_id(r)));
    return out;
  }
};

TEST_F(Signpost_fixture, true_sequences_and_sign_texts) {
  make("Signposts", "Signpost Streets");
  gen::Signpost_sign seven{7,
                           std::string("12B"),
                           {{std::string("A"), std::string("N")}, {std::string(""), std::string("S")}},
                           {std::string("B")}};
  gen::Signpost_sign eight{8, std::nullopt, {{std::string("C"), std::nullopt}}, {}};
  gen::Signpost_sign nine{9, std::string("3"), {}, {std::string("D"), std::nullopt}};
  gen::Signpost_sign ten{10, std::string("far"), {}, {}};
  gen::create_signpost_tables(net->db, "Signposts", "Signpost Streets", 2, 2, {seven, eight, nine, ten},
                              {// 7: its first edge on record 4, its second on record 5.
                               on_record(7, 1, 4), on_record(7, 2, 5),
                               // 8: only a first edge (on record 1): never a whole sequence.
                               on_record(8, 1, 1),
                               // 9: on record 2's other half, then record 3: the halves differ.
                               on_record(9, 1, 2, 0.5, 1.0), on_record(9, 2, 3),
                               // 10: a sequence far beyond any route's length.
                               on_record(10, 1, 6), on_record(10, 2, 7), on_record(10, 2000000000, 7)});
  ASSERT_TRUE(cache->initialize(net->network));
  leg(9);
  route->records[2].edge_source.to_position = 0.5;
  cache->update(*route);
  EXPECT_EQ(ids(9), (Strings{"-1", "-1", "-1", "-1", "-1", "7", "-1", "-1", "-1"}));
  EXPECT_EQ(cache->get_signpost_exit(5), "12B");
  // "A N", and a branch without a name stays empty though it has a direction.
  EXPECT_EQ(cache->get_signpost_branches(5), (Strings{"A N", ""}));
  EXPECT_EQ(cache->get_signpost_destinations(5), (Strings{"B", ""}));
  EXPECT_EQ(cache->get_signpost_exit(4), "");
  EXPECT_TRUE(cache->get_signpost_branches(4).empty());

  // The evaluators read the same cache.
  Signpost_evaluator sign_id(cache);
  Signpost_exit_evaluator exit_name(cache);
  Branch_evaluator branches(cache);
  Destination_evaluator destinations(cache);
  int id = 0;
  sign_id.get_edge_info(5, id);
  EXPECT_EQ(id, 7);
  sign_id.get_edge_info(0, id);
  EXPECT_EQ(id, -1);
  std::string text;
  exit_name.get_edge_info(5, text);
  EXPECT_EQ(text, "12B");
  Strings list{"stale"};
  branches.get_edge_info(5, list);
  EXPECT_EQ(list, (Strings{"A N", ""}));
  destinations.get_edge_info(3, list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(sign_id.get_key_name(), "SIGN_ID");
  EXPECT_EQ(exit_name.get_key_name(), "EXIT_NAME");
  EXPECT_EQ(branches.get_key_name(), "BRANCH");
  EXPECT_EQ(destinations.get_key_name(), "DESTINATION");

  // A second run over the same cache finds its signs again; a sign whose
  // second edge the route leaves before is not one (7), and 9 now matches:
  // the route covers record 2's whole feature, ending where 9's part ends.
  leg(6);
  cache->update(*route);
  EXPECT_EQ(cache->get_signpost_id(5), 7);
  leg(5);
  cache->update(*route);
  EXPECT_EQ(ids(5), (Strings{"-1", "-1", "-1", "9", "-1"}));
  EXPECT_EQ(cache->get_signpost_destinations(3), (Strings{"D", ""}));
  // A record without a source: the sign before it is not looked for, and
  // the other records still are.
  leg(7);
  route->records[0].edge_source.source_object.source_id = -1;
  cache->update(*route);
  EXPECT_EQ(cache->get_signpost_id(5), 7);
  EXPECT_EQ(cache->get_signpost_id(1), -1);
}

TEST_F(Signpost_fixture, first_last_sequences_within_ten_records) {
  make("SignpostSigns", "SignpostStreets");
  gen::create_signpost_tables(
      net->db, "SignpostSigns", "SignpostStreets", 1, 1,
      {{3, std::string("x"), {{std::string("A"), std::nullopt}}, {}}, {4, std::string("y"), {}, {}}},
      {on_record(3, 1, 1), on_record(3, 0, 5),     // its exit 4 records later
       on_record(4, 1, 2), on_record(4, 0, 13)});  // 11 records later
  ASSERT_TRUE(cache->initialize(net->network));
  leg(16);
  cache->update(*route);
  EXPECT_EQ(cache->get_signpost_id(2), 3);
  EXPECT_EQ(cache->get_signpost_id(3), -1);
  // A null direction adds no trailing space.
  EXPECT_EQ(cache->get_signpost_branches(2), (Strings{"A"}));
}

TEST_F(Signpost_fixture, name_tokens_over_signs) {
  make("Signposts", "Signpost Streets");
  gen::Signpost_sign sign{5,
                          std::string("  12B "),
                          {{std::string(" I-5"), std::string("North  ")}, {std::string("Route 9"), std::nullopt}},
                          {std::string("\tSpringfield "), std::string("")}};
  gen::Signpost_sign blank{6, std::string("   "), {}, {}};
  gen::create_signpost_tables(net->db, "Signposts", "Signpost Streets", 2, 2, {sign, blank},
                              {on_record(5, 1, 1), on_record(5, 2, 2), on_record(6, 1, 3), on_record(6, 2, 4)});
  ASSERT_TRUE(cache->initialize(net->network));
  leg(6);
  cache->update(*route);

  Signpost_exit_evaluator exit_name(cache);
  Branch_evaluator branches(cache);
  Destination_evaluator destinations(cache);
  const std::vector<Recognition_data::Evaluator_reference> evaluators{exit_name, branches, destinations};
  const Recognition_data data(evaluators, {}, {});
  auto probe = std::make_shared<Token_test::Probe_generator>();
  const Branch_token branch(data.find_key("BRANCH"), probe);
  const Destination_token destination(data.find_key("DESTINATION"), probe);
  const Signpost_exit_token exit(data.find_key("EXIT_NAME"));
  const auto render = [&](const Text_generator& token, int record) {
    auto result = std::make_unique<Recognition_result>("exit", Recognition_result::Result_type::maneuver);
    result->set_position({record, 0.0}, {record + 1, 1.0});
    const Text_generator::Context context(result, data, Distance_units::miles, Text_generator::Attribute_units::minutes,
                                          Text_generator::Attribute_units::miles, false, false);
    std::string text;
    return token.generate(context, text) ? text : "(none)";
  };
  // The sign of record 2: its texts trimmed, in sign order, empty ones kept.
  EXPECT_EQ(render(branch, 2), "t:I-5 North|Route 9");
  EXPECT_EQ(render(destination, 2), "t:Springfield|");
  EXPECT_EQ(render(exit, 2), "12B");
  // An exit of blanks only, and a record without a sign, say nothing; the
  // empty branch slots of a sign reach the template, whose "#String" tokens
  // then render nothing.
  EXPECT_EQ(render(exit, 4), "(none)");
  EXPECT_EQ(render(branch, 4), "t:|");
  EXPECT_EQ(render(exit, 0), "(none)");
  EXPECT_EQ(render(branch, 0), "(none)");
}

TEST_F(Signpost_fixture, without_tables_and_before_a_route) {
  make("", "");
  EXPECT_FALSE(cache->initialize(net->network));
  try {
    cache->get_signpost_id(1);
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Route must be set before accessing signpost data.");
  }
  EXPECT_EQ(cache->get_signpost_exit(1), "");  // data requests ask only when initialized
  leg(3);
  cache->update(*route);
  EXPECT_EQ(cache->get_signpost_id(2), -1);
  EXPECT_TRUE(cache->get_signpost_destinations(2).empty());
}

TEST_F(Signpost_fixture, an_empty_streets_table_fails_to_initialize) {
  make("SignpostSigns", "SignpostStreets");
  gen::create_signpost_tables(net->db, "SignpostSigns", "SignpostStreets", 0, 0, {}, {});
  EXPECT_THROW(cache->initialize(net->network), Geodatabase::geodatabase_error);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
