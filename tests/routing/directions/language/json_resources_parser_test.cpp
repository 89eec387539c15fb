// Language resources documents: the language, its strings and lookups, the
// style it names, the documents that give none, and the exact failures. The
// test language of tests/routing/data is read whole.
#include "routing/directions/language/json_resources_parser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "common/json_exception.h"
#include "routing/solve/ruvalo_exception.h"
#include "test_data_dir.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace {

using Language = Directions_resources::Language;

// A document whose one style object has the given members.
std::string resources_document(const std::string& style_members) {
  // The member is called "style" in a resources document and "styles" in a style document, so
  // neither parser finds its objects in the other's input.
  return R"({"directions":{"settings":{"style":[{)" + style_members + "}]}}}";
}

// Calls the parser directly, so null results and exceptions reach the test as they are, without
// the refusal of empty text that load_from_string adds.
std::unique_ptr<Language> parse_resources_text(const std::string& document) {
  return JSON_resources_parser().parse_resources(document);
}

// A document that gives no language also returns "" here, because the null result is dropped. The
// tests for null call parse_resources_text themselves.
std::string resources_failure_of(const std::string& document) {
  try {
    parse_resources_text(document);
  } catch (const std::runtime_error& e) {
    return e.what();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    return "JSON: " + e->get_message();
  }
  return "";
}

TEST(JSON_resources_parser, language_strings_and_lookups) {
  // The language's id follows its strings, and the style's id follows the whole language, so
  // required ids can be checked only once their object has ended.
  const auto language = parse_resources_text(resources_document(
      R"("language":{"strings":[{"id":"A","rule":"{a}"},{"id":"B"},{"id":"A","rule":"{again}"},)"
      R"({"id":"C","rule":5,"extra":{"id":"x"}}],"id":"en","extra":[{"id":"wrong"}],)"
      R"("lookupMapping":[{"id":"Side","value":[{"defaultValue":"{?}"},{"key":"L","value":"{left}"},7]},"plain",)"
      R"({"value":{"key":"k"}}]},"id":"ZE Videdi")"));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->style_id, "ZE Videdi");
  EXPECT_EQ(language->language, "en");
  EXPECT_EQ(language->description, "");
  // C has the number 5 as its rule, which reads as an empty text. The id "x" inside its "extra"
  // does not replace "C".
  const std::vector<std::pair<std::string, std::string>> strings{{"A", "{a}"}, {"B", ""}, {"A", "{again}"}, {"C", ""}};
  EXPECT_EQ(language->strings, strings);  // repeated ids stay, in order
  ASSERT_EQ(language->lookups.size(), 3u);
  const Directions_resources::Lookup& side = *language->lookups[0];
  EXPECT_EQ(side.id, "Side");
  EXPECT_EQ(side.default_value, "{?}");
  // The object that carries the default adds an empty pair as well, so two objects give two pairs.
  // The 7 is not an object and adds none.
  EXPECT_EQ(side.values, (std::vector<std::pair<std::string, std::string>>{{"", ""}, {"L", "{left}"}}));
  EXPECT_EQ(language->lookups[1]->id, "");  // a plain string gives an empty lookup
  EXPECT_TRUE(language->lookups[1]->values.empty());
  // This lookup has no id either, and that is not a failure, while a string without an id is
  // refused.
  EXPECT_TRUE(language->lookups[2]->values.empty());  // "value" not an array
}

TEST(JSON_resources_parser, documents_without_a_language) {
  // These documents give null and throw nothing. In the last one "directions" is an array, which
  // is not entered, although "settings" may be one.
  const char* documents[] = {
      R"({})",
      R"({"directions":{}})",
      R"({"directions":{"settings":{"style":[]}}})",
      R"({"directions":{"settings":{"style":[{"language":{"id":"en"}}]}}})",  // no style id
      R"({"directions":{"settings":{"style":[{"id":"","language":{"id":"en"}}]}}})",
      R"({"directions":[{"settings":{"style":[{"id":"ZA Duruzed","language":{"id":"en"}}]}}]})",
  };
  for (const char* document : documents) EXPECT_EQ(parse_resources_text(document), nullptr) << document;
}

TEST(JSON_resources_parser, settings_and_style_forms) {
  // Root members other than "directions" are skipped, whatever they hold;
  // "settings" need not come first; the last style object with an id wins.
  const auto language = parse_resources_text(
      R"({"version":3,"other":{"directions":{"settings":{"style":[{"id":"X","language":{"id":"xx"}}]}}},)"
      R"("directions":{"note":"n","settings":[{"style":{"id":"DE Revidavozo","language":{"id":"de"}}},)"
      R"({"style":[{"id":"ZA Duruzed","language":{"id":"en","description":"English"}},{"language":{"id":"fr"}}]}]}})");
  ASSERT_NE(language, nullptr);
  // The final style object, with the language "fr", has no id and so does not replace the one
  // before it. "settings" and "style" are each read both as an object and as an array.
  EXPECT_EQ(language->style_id, "ZA Duruzed");
  EXPECT_EQ(language->language, "en");
  EXPECT_EQ(language->description, "English");
}

TEST(JSON_resources_parser, deeply_nested_unknown_members) {
  std::string deep;
  // Nests objects, where the style parser's test nests arrays, so the skipping is tried on both
  // kinds of bracket.
  for (int i = 0; i < 100000; ++i) deep += R"({"a":)";
  deep += "1" + std::string(100000, '}');
  const std::string document = resources_document(R"("x":[)" + deep + R"(],"id":"ZA Duruzed","language":{"id":"en"})");
  const auto language = parse_resources_text(document);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->language, "en");
}

TEST(JSON_resources_parser, failures) {
  struct Case {
    // Owns its text, because resources_document returns a temporary. A const char* into it would
    // dangle once the array is built.
    std::string document;
    const char* message;
  };
  // A missing language, a language without an id and an empty id give the same message, but just
  // when the style has an id. Without a style id the result is null.
  const Case cases[] = {
      {R"([{"directions":{}}])", "Start object not found "},
      {resources_document(R"("id":"ZA Duruzed","language":{"description":"d"})"),
       "Required item is empty: language.id"},
      {resources_document(R"("id":"ZA Duruzed","language":{"id":""})"), "Required item is empty: language.id"},
      {resources_document(R"("id":"ZA Duruzed")"), "Required item is empty: language.id"},
      {resources_document(R"("language":{"id":"en","strings":[{"rule":"{a}"}]},"id":"ZA Duruzed")"),
       "Required item is empty: strings.id"},
      {resources_document(R"("id":7,"language":{"id":"en"})"), "JSON: "},
      {R"({"directions":{"settings":{"style":[{"id":"ZA Duruzed",]}}})", "JSON: "},
  };
  for (const Case& c : cases) {
    const std::string message = resources_failure_of(c.document);
    if (std::string(c.message) == "JSON: ") {
      EXPECT_EQ(message.compare(0, 6, "JSON: "), 0) << c.document << " -> " << message;
    } else {
      EXPECT_EQ(message, c.message) << c.document;
    }
  }
}

TEST(JSON_resources_parser, load_from_string) {
  try {
    // Empty text throws, while a readable document without a language gives null, so a caller of
    // load_from_string must handle both outcomes.
    Directions_resources::load_from_string("");
    FAIL() << "the empty text was read";
  } catch (const Ruvalo_exception& e) {
    EXPECT_EQ(e.value, Exception_value::set_up_errors);
    EXPECT_STREQ(e.what(), "Language was not recognized.");
    ASSERT_EQ(e.conditions.size(), 1u);
    EXPECT_EQ(e.conditions[0].code, Solve_code::directions_language_invalid);
    EXPECT_TRUE(e.conditions[0].details.empty());
  }
  EXPECT_EQ(Directions_resources::load_from_string(R"({"directions":{}})"), nullptr);
}

TEST(JSON_resources_parser, test_language) {
  std::ifstream file(PELLTIDE_TEST_DATA "/directions_language_en.json");
  // Stops at a file that cannot be opened. Otherwise the empty text would go on to
  // load_from_string and fail there as an unrecognized language.
  ASSERT_TRUE(file);
  std::stringstream text;
  text << file.rdbuf();
  const auto language = Directions_resources::load_from_string(text.str());
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->style_id, "ZA Duruzed");
  EXPECT_EQ(language->language, "en");
  // A lower bound, so strings can be added to the test data without touching this line.
  EXPECT_GT(language->strings.size(), 150u);
  // The first entry with the id decides: if its text is empty the answer is false, even if a later
  // entry repeats the id with a text.
  const auto has = [&](const std::string& id) {
    for (const auto& s : language->strings)
      if (s.first == id) return !s.second.empty();
    return false;
  };
  for (const char* id : {"ManeuverHeader", "ManeuverFooter", "ManeuverTurnOntoLocalRoad", "LocalRoadActionTurnLeft",
                         "AzimuthNW", "DistanceShort", "StopTimeWindow", "UnitSecondNeutral", "EventTimeChanged",
                         "SkipSignpostRampActionAtForkRight", "DirectionDrive"})
    EXPECT_TRUE(has(id)) << id;
}

}  // namespace
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
