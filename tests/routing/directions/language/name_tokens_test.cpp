// Name tokens over hand-made records: the crossing roads at a junction, the
// signpost lists and exit name trimmed, exit numbers, signs, landmark names
// and attribute values on edges and junctions.
#include "routing/directions/language/name_tokens.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/routing/directions/language/token_test_leg.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Token_test::Leg;
using Token_test::Probe_generator;
using Name_extra = Recognition_result::Extra_data_type;
using Name_element = Attribute_token::Element_type;
using Name_units = Text_generator::Attribute_units;

// The flag is what generate returned and the string is the text it left, so comparing with this
// pair checks that a token both fails and writes nothing.
const std::pair<bool, std::string> no_name_text{false, ""};

TEST(Cross_names, other_roads_at_the_junction) {
  Leg leg({"ADJACENCIES", "NAME"}, {"NAME"});
  auto& names = leg.key("NAME");
  // Leaving A (record 3) into C (record 4) at a junction whose other ways
  // are B, A, the empty name, B again and D.
  names.texts = {{3, "A"}, {4, "C"}, {6, "E"}};
  leg.key("ADJACENCIES").lists[3] = {0, 1, 2, 3, 4, 5};
  // The keys pair the record before the crossing with an index into its adjacency list. Walked in
  // that order, B is taken, A drops out as the road being left, the empty name and the second B
  // are skipped, D is taken and C drops out as the road entered, which gives B|D.
  names.adjacent_texts = {{{3, 0}, "B"}, {{3, 1}, "A"}, {{3, 2}, ""}, {{3, 3}, "B"}, {{3, 4}, "D"}, {{3, 5}, "C"}};
  auto probe = std::make_shared<Probe_generator>();
  const Cross_names token(probe);

  EXPECT_EQ(leg.render(token), no_name_text);  // no crossing record
  leg.result->set_extra(Name_extra::cross_record, 4);
  // Kilometers and meters go in, yet the probe sees miles for both and minutes: the token renders
  // its template in units of its own, not in the caller's.
  EXPECT_EQ(leg.render(token, Distance_units::kilometers, Name_units::meters).second, "t:B|D");
  EXPECT_EQ(probe->seen_distance, Distance_units::miles);
  EXPECT_EQ(probe->seen_length, Name_units::miles);
  EXPECT_EQ(probe->seen_time, Name_units::minutes);

  // The road entered is the maneuver record's when there is one (E), so C
  // counts as crossing; -1 stands for none.
  leg.result->set_extra(Name_extra::maneuver_record, 6);
  // C stands at index 5, after D, so it comes out last now that it no longer equals the road
  // entered.
  EXPECT_EQ(leg.render(token).second, "t:B|D|C");
  leg.result->set_extra(Name_extra::maneuver_record, -1);
  EXPECT_EQ(leg.render(token).second, "t:B|D");

  // Staying on A: one crossing name, B.
  Leg stay({"ADJACENCIES", "NAME"}, {"NAME"});
  stay.key("NAME").texts = {{0, "A"}, {1, "A"}};
  stay.key("ADJACENCIES").lists[0] = {0, 1, 2};
  stay.key("NAME").adjacent_texts = {{{0, 0}, "B"}, {{0, 1}, "A"}, {{0, 2}, ""}};
  stay.result->set_extra(Name_extra::cross_record, 1);
  EXPECT_EQ(stay.render(token).second, "t:B");
  // No other names: the template renders without texts.
  stay.key("NAME").adjacent_texts.clear();
  EXPECT_EQ(stay.render(Cross_names(std::make_shared<Probe_generator>("-"))), no_name_text);
  // A crossing at record 0 has no road before it.
  stay.result->set_extra(Name_extra::cross_record, 0);
  EXPECT_EQ(stay.render(token), no_name_text);

  // Without adjacencies or road names there is no_name_text to tell.
  Leg no_names({"ADJACENCIES", "NAME"});
  no_names.result->set_extra(Name_extra::cross_record, 4);
  EXPECT_EQ(no_names.render(token), no_name_text);
  Leg no_adjacencies({"NAME"}, {"NAME"});
  no_adjacencies.result->set_extra(Name_extra::cross_record, 4);
  EXPECT_EQ(no_adjacencies.render(token), no_name_text);
}

TEST(Signpost_tokens, lists_and_exit_names) {
  Leg leg({"BRANCH", "DESTINATION", "EXIT_NAME"});
  leg.result->set_position({2, 0.5}, {4, 1.0});
  // Entries lose the blanks, tabs and newlines at their ends, while the space inside "I-5 North"
  // stays. The empty middle entry keeps its place, hence the two bars in "t:I-5 North||Route 9".
  leg.key("BRANCH").text_lists[2] = {"  I-5 North ", "", "\tRoute 9\n"};
  leg.key("DESTINATION").text_lists[2] = {"Springfield"};
  leg.key("EXIT_NAME").texts = {{2, " 12B  "}, {3, "   "}};
  auto probe = std::make_shared<Probe_generator>("");
  const struct {
    const char* name;
    std::shared_ptr<Text_generator> token;
    std::pair<bool, std::string> at_2, at_3;
  } cases[] = {
      {"branch",
       std::make_shared<Branch_token>(leg.index("BRANCH"), probe),
       {true, "t:I-5 North||Route 9"},
       no_name_text},
      {"destination",
       std::make_shared<Destination_token>(leg.index("DESTINATION"), probe),
       {true, "t:Springfield"},
       no_name_text},
      {"no key", std::make_shared<Branch_token>(-1, probe), no_name_text, no_name_text},
      {"exit", std::make_shared<Signpost_exit_token>(leg.index("EXIT_NAME")), {true, "12B"}, no_name_text},
      {"exit, no key", std::make_shared<Signpost_exit_token>(-1), no_name_text, no_name_text},
  };
  for (const auto& c : cases) {
    // The leg is shared and the previous pass left it at record 3, so the start goes back to 2
    // first; lists and exit names are looked up at the start record.
    leg.result->set_position({2, 0.5}, {4, 1.0});
    EXPECT_EQ(leg.render(*c.token), c.at_2) << c.name;
    leg.result->set_position({3, 0.0}, {4, 1.0});  // a blank exit name and no lists
    EXPECT_EQ(leg.render(*c.token), c.at_3) << c.name;
  }
}

TEST(Exit_number, junctions_with_ways_off) {
  Leg leg({"ADJACENCIES"});
  auto& adjacencies = leg.key("ADJACENCIES");
  // A record counts when more than one way leads off at its end: here 2, 4 and 5, but not 3. The
  // exit number is one more than that count, taken from the start record up to but without the end
  // record. From 2 to 5 this finds 2 and 4 and gives 3; from 2 to 6 it also finds 5 and gives 4.
  adjacencies.outgoing = {{2, {0, 1}}, {3, {0}}, {4, {0, 1, 2}}, {5, {0, 1}}};
  const Exit_number token(leg.index("ADJACENCIES"));
  const struct {
    int start, end, sequence_end;
    const char* text;
  } cases[] = {
      {2, 5, -1, "3"},                   // junctions at the ends of 2 and 4
      {2, 6, -1, "4"}, {0, 2, -1, "1"},  // junctions 0 and 1: none
      {2, 2, -1, "1"}, {2, 3, 5, "3"},   // the sequence's own end counts
      {0, 0, -1, "1"},
  };
  for (const auto& c : cases) {
    // A new result for each case keeps the sequence end of one case out of the next. With the 5 of
    // the case before it, the last case would run from 0 to 5 and give 3 instead of 1.
    leg.result = std::make_unique<Recognition_result>("exit", Recognition_result::Result_type::maneuver);
    leg.result->set_position({c.start, 0.0}, {c.end, 1.0});
    // This datum takes the place of the position's end: 2 to 3 would count one junction and give
    // 2, but with 5 the count covers 2 to 5 and gives 3.
    if (c.sequence_end >= 0) leg.result->set_extra(Name_extra::sequence_end_record, c.sequence_end);
    EXPECT_EQ(leg.render(token).second, c.text) << c.start << ".." << c.end;
  }
  // Without an adjacency key the token fails, which differs from a range without junctions, where
  // it gives "1".
  EXPECT_EQ(leg.render(Exit_number(-1)), no_name_text);
}

TEST(Simple_name_tokens, sign_and_landmark) {
  Leg leg;
  const Sign_token sign;
  const struct {
    std::vector<double> numbers;
    std::pair<bool, std::string> text;
  } signs[] = {{{-0.5}, {true, "-"}},         {{0.0}, {true, "+"}},   {{-0.0}, {true, "+"}},
               {{std::nan("")}, {true, "+"}}, {{3, -1}, {true, "+"}}, {{}, no_name_text}};
  // The first number alone decides, so 3 followed by -1 gives a plus. A minus needs a value below
  // zero, and neither -0.0 nor NaN compares less than zero.
  for (const auto& s : signs) {
    EXPECT_EQ(leg.render(sign, Distance_units::miles, Name_units::miles, Name_units::minutes, s.numbers), s.text);
  }
  const Landmark_name landmark;
  EXPECT_EQ(leg.render(landmark), no_name_text);
  leg.result->set_extra(Name_extra::landmark_name, std::string("Town hall"));
  EXPECT_EQ(leg.render(landmark).second, "Town hall");
}

TEST(Attribute_token, edges_and_junctions) {
  Leg leg({"LANES", "Intersection"});
  leg.key("LANES").texts = {{0, "  5 "}, {3, "two"}};
  auto& intersection = leg.key("Intersection");
  // Record 0 has a text, yet the case starting there expects none, so the start of the first
  // record is not named. With the last road datum the token reads the far junction of that record
  // instead: 1 gives "Gate" although the start is 3.
  intersection.from_junction_texts = {{0, "start"}, {3, " Plaza "}};
  intersection.to_junction_texts = {{1, "Gate"}};
  const struct {
    const char* name;
    Attribute_token token;
    int start;
    int maneuver_record;  // -2: none
    int last_road;        // -2: none
    std::pair<bool, std::string> text;
  } cases[] = {
      {"edge", {"LANES", Name_element::edge}, 0, -2, -2, {true, "5"}},
      {"edge at the maneuver record", {"LANES", Name_element::edge}, 0, 3, -2, {true, "two"}},
      {"turn", {"LANES", Name_element::turn}, 3, -2, -2, no_name_text},
      {"absent attribute", {"WIDTH", Name_element::edge}, 0, -2, -2, no_name_text},
      {"junction where the record starts", {"Intersection", Name_element::junction}, 3, -2, -2, {true, "Plaza"}},
      {"junction at record 0", {"Intersection", Name_element::junction}, 0, -2, -2, no_name_text},
      {"junction after the last road", {"Intersection", Name_element::junction}, 3, -2, 1, {true, "Gate"}},
  };
  for (const auto& c : cases) {
    leg.result = std::make_unique<Recognition_result>("a", Recognition_result::Result_type::maneuver);
    leg.result->set_position({c.start, 0.0}, {c.start, 1.0});
    if (c.maneuver_record != -2) leg.result->set_extra(Name_extra::maneuver_record, c.maneuver_record);
    if (c.last_road != -2) leg.result->set_extra(Name_extra::last_road_record, c.last_road);
    EXPECT_EQ(leg.render(c.token), c.text) << c.name;
  }
  // A junction attribute whose evaluator answers no junction query fails as
  // the evaluator does.
  struct Edge_only : Recognition_data::Evaluator_base {
    Edge_only() : Evaluator_base("GATE", Geodatabase::Value_type::none) {}
    using Evaluator_base::get_edge_info;
    // This override would hide the base's other get_edge_info overloads; the using line above
    // keeps them visible.
    void get_edge_info(int, std::string& out) override { out = "edge"; }
  } gate;
  const std::vector<Recognition_data::Evaluator_reference> evaluators{gate};
  const Recognition_data data(evaluators, {}, {});
  auto result = std::make_unique<Recognition_result>("a", Recognition_result::Result_type::maneuver);
  result->set_position({2, 0.0}, {2, 1.0});
  // Time comes before length in this constructor, while Leg::render takes length before time. Both
  // have the same type, so a swap would compile.
  const Text_generator::Context context(result, data, Distance_units::miles, Name_units::minutes, Name_units::miles,
                                        false, false);
  std::string text;
  // Success here shows that the evaluator is found by its name, so the throw below comes from the
  // junction query; an absent attribute would give no text instead of throwing.
  EXPECT_TRUE(Attribute_token("GATE", Name_element::edge).generate(context, text));
  EXPECT_THROW(Attribute_token("GATE", Name_element::junction).generate(context, text), std::runtime_error);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
