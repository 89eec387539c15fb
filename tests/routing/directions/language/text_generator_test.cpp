// Text generators: how sequences drop phrases whose tokens are empty, how
// required parts empty their sequence, lookups, and the context's data.
#include "routing/directions/language/text_generator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "routing/directions/core/recognition_data.h"
#include "routing/directions/core/recognition_result.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Shared_generator = std::shared_ptr<Text_generator>;
using Network_units = Text_generator::Attribute_units;

// A token that gives a fixed text; the policy decides whether empty fails.
template <typename Policy>
class Fixed_text_token : public Token_generator<Policy> {
 public:
  explicit Fixed_text_token(std::string text) : text_(std::move(text)) {}

 protected:
  std::string get_text_(const Text_generator::Context&) const override { return text_; }

 private:
  std::string text_;
};

Shared_generator make_constant(const char* text) { return std::make_shared<Constant_generator>(text); }
Shared_generator make_token(const char* text) { return std::make_shared<Fixed_text_token<Allow_empty>>(text); }
Shared_generator make_required_token(const char* text) {
  return std::make_shared<Fixed_text_token<Restrict_empty>>(text);
}
template <typename Policy = Allow_empty>
Shared_generator make_sequence(std::vector<Shared_generator> elements) {
  return std::make_shared<Sequence_generator<Policy>>(std::move(elements));
}

class Text_generator_test : public ::testing::Test {
 protected:
  // Renders into a text that already holds something, so replacing is seen.
  std::pair<bool, std::string> render(const Shared_generator& generator) {
    Text_generator::Context context(result_, data_, Distance_units::meters, Network_units::minutes,
                                    Network_units::meters, false, false);
    std::string text = "stale";
    const bool ok = generator->generate(context, text);
    return {ok, text};
  }

  std::unique_ptr<Recognition_result> result_;
  const Recognition_data data_{{}, {}, {}};
};

TEST_F(Text_generator_test, sequences) {
  const struct {
    const char* name;
    Shared_generator generator;
    bool ok;
    const char* text;
  } cases[] = {
      {"constant", make_constant("Turn"), true, "Turn"},
      {"no elements", make_sequence({}), true, ""},
      {"constant, empty token", make_sequence({make_constant("Turn "), make_token("")}), true, ""},
      {"constant, empty and full token", make_sequence({make_constant("Turn "), make_token(""), make_token("left")}),
       true, "Turn left"},
      {"constant, empty sequence", make_sequence({make_constant("Go"), make_sequence({make_token("")})}), true, "Go"},
      {"failing required part", make_sequence({make_constant("Go"), make_sequence<Restrict_empty>({make_token("")})}),
       true, ""},
      {"failing required part, restricted",
       make_sequence<Restrict_empty>({make_constant("Go"), make_sequence<Restrict_empty>({make_token("")})}), false,
       ""},
      {"required token with text", make_sequence({make_constant("on "), make_required_token("Main")}), true, "on Main"},
      {"required empty token", make_sequence({make_constant("on "), make_required_token("")}), true, ""},
      {"restricted sequence of constants", make_sequence<Restrict_empty>({make_constant("a"), make_constant("b")}),
       true, "ab"},
      {"empty token alone", make_token(""), true, ""},
      {"empty required token alone", make_required_token(""), false, ""},
  };
  for (const auto& c : cases) {
    const auto [ok, text] = render(c.generator);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
  EXPECT_EQ(make_constant("x")->get_result_type(), 0);
  EXPECT_EQ(make_sequence({})->get_result_type(), 1);
  EXPECT_EQ(make_token("")->get_result_type(), 2);
}

TEST_F(Text_generator_test, lookups) {
  const auto lookup = [](Shared_generator key, Shared_generator value) -> Shared_generator {
    return std::make_shared<Lookup_generator>(
        std::vector<std::pair<std::string, Shared_generator>>{{"x", make_constant("first")}, {"x", value}},
        std::move(key));
  };
  const struct {
    const char* name;
    Shared_generator generator;
    bool ok;
    const char* text;
  } cases[] = {
      {"mapped, last of a repeated key", lookup(make_constant("x"), make_constant("y")), true, "y"},
      {"unknown key stands for itself", lookup(make_constant("z"), make_constant("y")), true, "z"},
      {"empty key fails", lookup(make_token(""), make_constant("y")), false, ""},
      {"failing value gives the key", lookup(make_constant("x"), make_required_token("")), true, "x"},
  };
  for (const auto& c : cases) {
    const auto [ok, text] = render(c.generator);
    EXPECT_EQ(ok, c.ok) << c.name;
    EXPECT_EQ(text, c.text) << c.name;
  }
}

TEST_F(Text_generator_test, context_additional_data) {
  Text_generator::Context context(result_, data_, Distance_units::miles, Network_units::hours, Network_units::feet,
                                  true, false);
  EXPECT_EQ(&context.data, &data_);
  EXPECT_NE(context.locale, nullptr);
  double number = 3.0;
  std::string text = "kept";
  EXPECT_FALSE(context.get_additional_data(0, number));
  EXPECT_FALSE(context.get_additional_data(0, text));
  EXPECT_EQ(number, 3.0);
  EXPECT_EQ(text, "kept");
  context.add_additional_data(12.5);
  context.add_additional_data(std::string("km"));
  EXPECT_TRUE(context.get_additional_data(0, number));
  EXPECT_EQ(number, 12.5);
  EXPECT_FALSE(context.get_additional_data(1, number));
  EXPECT_TRUE(context.get_additional_data(0, text));
  EXPECT_EQ(text, "km");
  // Tokens read the result the caller's pointer holds when they run.
  result_ = std::make_unique<Recognition_result>("Turn", Recognition_result::Result_type::maneuver);
  EXPECT_EQ(context.result.get(), result_.get());
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
