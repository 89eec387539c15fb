// The text generator factory over hand-made languages: templates, groups,
// references, lookups, the shared cache, and the templates it refuses.
#include "routing/directions/language/text_generator_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

class Text_generator_factory_test : public ::testing::Test {
 protected:
  Text_generator_factory_test() {
    language_.language = "en";
    language_.style_id = "ZA Duruzed";
    auto side = std::make_unique<Directions_resources::Lookup>();
    side->id = "Side";
    side->values = {{"L", "{left}"}, {"R", "({right }@Word)"}};
    language_.lookups.push_back(std::move(side));
    auto empty = std::make_unique<Directions_resources::Lookup>();
    empty->id = "Nothing";
    language_.lookups.push_back(std::move(empty));
  }

  void add(const std::string& id, const std::string& text) { language_.strings.emplace_back(id, text); }

  std::string render(const std::string& id) {
    Text_generator_factory factory(style_, language_);
    std::unique_ptr<Recognition_result> result;
    Text_generator::Context context(result, data_, Distance_units::meters, Text_generator::Attribute_units::minutes,
                                    Text_generator::Attribute_units::meters, false, false);
    std::string text;
    factory.create(id, data_)->generate(context, text);
    return text;
  }

  std::string failure_of(const std::string& id) {
    Text_generator_factory factory(style_, language_);
    try {
      factory.create(id, data_);
    } catch (const std::runtime_error& error) {
      return error.what();
    }
    return "(no failure)";
  }

  Directions_configuration::Style style_;
  Directions_resources::Language language_;
  const Recognition_data data_{{}, {}, {}};
};

TEST_F(Text_generator_factory_test, renders_templates) {
  add("Word", "{Main}");
  add("Turn", "{Turn }{left}");
  add("Number", "12");
  add("Nested", "{a}({b}({c}))@Word");
  add("Required", "{x}@@Word");
  add("LookupL", "@Side({L})");
  add("LookupR", "@Side({R})");
  add("LookupOther", "@Side(12)");
  add("Lines", "{a}\n  {b}\n");
  const std::pair<const char*, const char*> cases[] = {
      {"Turn", "Turn left"}, {"Number", "12"},          {"Nested", "abcMain"}, {"Required", "xMain"},
      {"LookupL", "left"},   {"LookupR", "right Main"}, {"LookupOther", "12"}, {"Lines", "ab"},
  };
  for (const auto& c : cases) {
    try {
      EXPECT_EQ(render(c.first), c.second) << c.first;
    } catch (const std::runtime_error& error) {
      ADD_FAILURE() << c.first << ": " << error.what();
    }
  }
}

TEST_F(Text_generator_factory_test, shares_generators) {
  add("A", "{x}@C");
  add("B", "{x}@C");
  add("C", "{c}");
  add("Word", "{w}");
  add("L1", "@Side({L})");
  add("L2", "@Side({R})");
  Text_generator_factory factory(style_, language_);
  const auto a = factory.create("A", data_);
  EXPECT_EQ(factory.create("A", data_), a);
  EXPECT_EQ(factory.create("C", data_), factory.create("C", data_));
  EXPECT_NE(factory.create("B", data_), a);  // another id, built anew
  EXPECT_NE(factory.create("L1", data_), factory.create("L2", data_));
}

TEST_F(Text_generator_factory_test, refused_templates) {
  add("Empty", "");
  add("Blanks", "  ");
  add("Comma", "{x},{y}");
  add("Unbalanced", "({x}");
  add("Closing", "{x})");
  add("Open", "{x");
  add("Function", "#Foo");
  add("Missing", "{a}@Nowhere");
  add("Self", "{a}@Self");
  add("Ping", "@Pong");
  add("Pong", "@Ping");
  add("NoPairs", "@Nothing({a})");
  add("NoArgument", "@Side");
  add("EmptyGroup", "{a}()");
  add("Deep", std::string(70, '(') + "{x}" + std::string(70, ')'));
  add("Shallow", std::string(60, '(') + "{x}" + std::string(60, ')'));
  // Every level references the next twice: 2^40 nodes to render.
  for (int level = 0; level < 40; ++level)
    add("D" + std::to_string(level), "@D" + std::to_string(level + 1) + " @D" + std::to_string(level + 1));
  add("D40", "{x}");
  // Fewer levels, but a long text at the bottom: 2^12 copies of 1,000 bytes.
  for (int level = 0; level < 12; ++level)
    add("E" + std::to_string(level), "@E" + std::to_string(level + 1) + " @E" + std::to_string(level + 1));
  add("E12", "{" + std::string(1000, 'y') + "}");
  const std::pair<const char*, const char*> cases[] = {
      {"Unknown", "Failed to parse string: the language \"en\" has no string \"Unknown\""},
      {"Empty", "Failed to parse string: the string \"Empty\" of the language \"en\" is empty"},
      {"Blanks", "Failed to parse string:   "},
      {"Comma", "Unknown token"},
      {"Unbalanced", "Unexpected end of expression at \"{x} \""},
      {"Closing", "Unexpected end of expression at"},
      {"Open", "Unexpected end of expression at \"{x \""},
      {"Function", "Unknown function: Foo"},
      {"Missing", "Failed to parse string: the language \"en\" has no string \"Nowhere\""},
      {"Self", "Failed to parse string: {a}@Self"},
      {"Ping", "Failed to parse string: @Pong"},
      {"NoPairs", "Failed to create lookup map: Nothing"},
      {"NoArgument", "Failed to parse string: Side"},
      {"EmptyGroup", "Failed to parse string: "},
      {"Deep", "Failed to parse string: (((((({x}))))))"},
      {"Shallow", "(no failure)"},
      {"D0", "Failed to parse string: @D22 @D22"},
      {"E0", "Failed to parse string: @E2 @E2"},
      {"E3", "(no failure)"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure_of(c.first), c.second) << c.first;
}

TEST_F(Text_generator_factory_test, road_class_token_without_road_classes) {
  // This data has no ROADGROUP evaluator: the token stands as a part that
  // always fails, so its phrase goes and the rest of the text stays.
  Directions_configuration::Select_token road;
  road.id = "Road";
  road.feed_type = Directions_configuration::Token_feed_type::class_value;
  road.cases = {{"kaldoRCHighway", Route_result::Direction_maneuver_type::unknown, "Word"}};
  style_.select_tokens.push_back(road);
  add("Word", "{highway}");
  add("Phrase", "{a}({on the }#Road)");
  EXPECT_EQ(render("Phrase"), "a");
}

TEST_F(Text_generator_factory_test, failure_keeps_finished_parts) {
  add("Good", "{g}");
  add("Bad", "@Good ,");
  Text_generator_factory factory(style_, language_);
  EXPECT_THROW(factory.create("Bad", data_), std::runtime_error);
  EXPECT_THROW(factory.create("Bad", data_), std::runtime_error);  // not cached: fails again
  EXPECT_NE(factory.create("Good", data_), nullptr);
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
