// The parser over the generated town definition: settings and their
// defaults, enabled alternatives, the fuzzy strategy's sensitivity, address
// loading (single line, fields, names and aliases, trimming, code 8), the
// separator rules by mode, and the candidate order with ties.
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/plugin_parameters_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/expressions/virtual_value.h"
#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "tests/geocoding/definition/definition_test_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

std::shared_ptr<Orbisk_configuration> parser_town(const std::vector<std::pair<std::string, std::wstring>>& settings) {
  auto locator = std::make_shared<Property_set_impl>();
  for (const auto& s : settings) locator->set_property(s.first, Variant(s.second.c_str()));
  return Definition_test::load_definition("town.locb", locator);
}

std::wstring parser_text(Parser_input& in) { return std::wstring(in.begin()); }

TEST(Parser_input, set_trim_reset_and_growth) {
  Parser_input in(4);
  in.set(L"  Main  St \t", true);
  EXPECT_EQ(*in.text[0], L' ');
  EXPECT_EQ(parser_text(in), L"Main  St");
  EXPECT_EQ(*in.flags[3], 0);
  in.set(L" x ", false);
  EXPECT_EQ(parser_text(in), L" x ");
  in.reset();
  EXPECT_EQ(*in.text[0], 0);
  EXPECT_EQ(*in.text[1], 0);
  in.set(L"", true);
  EXPECT_EQ(parser_text(in), L"");
  in.set(L"\x3000\x00A0", true);  // wide white space (as the C library classifies it)
  const std::wstring huge(100000, L'a');
  in.set(huge.c_str(), true);
  EXPECT_EQ(parser_text(in), huge);
  EXPECT_GE(in.text.capacity(), 100002u);
}

TEST(Parser, settings_and_enabled_alternatives) {
  struct Case {
    std::vector<std::pair<std::string, std::wstring>> settings;
    int perfect, max;
    double minimum, sensitivity;
  };
  // The town's own "MinimumMatchScore" (85) stands unless the locator gives one.
  const std::vector<Case> cases = {
      {{}, 20, 200, 85.0, 80.0},
      {{{"MaxPerfectCandidates", L"0"}, {"MaxCandidates", L"-4"}, {"MinimumMatchScore", L"70"}}, 20, 200, 70.0, 80.0},
      {{{"MaxPerfectCandidates", L"3"}, {"MaxCandidates", L"7"}, {"SpellingSensitivity", L"55"}}, 3, 7, 85.0, 55.0},
  };
  for (const Case& c : cases) {
    auto configuration = parser_town(c.settings);
    Parser p(configuration, nullptr);
    EXPECT_EQ(p.get_max_perfect_candidates(), c.perfect);
    EXPECT_EQ(p.get_max_candidates(), c.max);
    EXPECT_EQ(p.get_minimum_match_score(), c.minimum);
    EXPECT_EQ(p.get_spelling_sensitivity(), c.sensitivity);
    EXPECT_TRUE(p.get_dictionaries().empty());  // no data
    ASSERT_NE(p.get_search_strategy(), nullptr);
    // The "default" table's penalty rows at sensitivity 0: the 0.5 one.
    EXPECT_EQ(p.get_search_strategy()->get_max_penalties(), (std::vector<unsigned>{1, 2, 3}));
  }

  // An alternative named by its text is enabled by that property only.
  auto configuration = parser_town({{"StreetOnly", L"true"}});
  Parser p(configuration, nullptr);
  const Alternative* full = configuration->get_grammar().symbols[0]->alternatives;
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->text, "Full");
  EXPECT_FALSE(full->enabled);
  ASSERT_NE(full->next, nullptr);
  EXPECT_EQ(full->next->text, "StreetOnly");
  EXPECT_TRUE(full->next->enabled);
  ASSERT_NE(full->next->next, nullptr);
  EXPECT_TRUE(full->next->next->enabled);  // no text
}

TEST(Parser, set_address) {
  auto configuration = parser_town({});
  Parser p(configuration, nullptr);
  Grammar& g = configuration->get_grammar();
  const State* root = &g.text_symbol.alternatives->states[1];

  // Single line wins over the fields; keys by name or alias, any case.
  p.set_address({{"street", "Elm"}, {"full ADDRESS", "  12 Main St, Town  "}});
  EXPECT_EQ(p.get_current().state, root);
  EXPECT_EQ(root->symbol, g.single_line_symbol);
  EXPECT_EQ(root->weight, 1.0);
  EXPECT_EQ(p.get_current().input, &p.get_single_line_input());
  EXPECT_EQ(std::wstring(p.get_current().position), L"12 Main St, Town");
  EXPECT_EQ(p.get_states().size(), 1u);

  // Fields: each is read, the optional City as well as the required Street.
  p.set_address({{"STREET", " Main St "}, {"City", "Springfield"}, {"Other", "x"}});
  EXPECT_EQ(root->symbol, g.start_symbol);
  ASSERT_EQ(p.get_inputs().size(), 2u);
  EXPECT_TRUE(p.is_input_used(1));
  EXPECT_EQ(parser_text(p.get_inputs()[0]), L"Main St");
  EXPECT_EQ(parser_text(p.get_inputs()[1]), L"Springfield");
  EXPECT_EQ(p.get_current().input, &p.get_inputs()[0]);
  EXPECT_EQ(*p.get_current().position, 0);
  // A used field missing from the map: code 8, the message names it.
  for (const auto& address : std::vector<std::unordered_map<std::string, std::string>>{{{"City", "Springfield"}}, {}}) {
    try {
      p.set_address(address);
      ADD_FAILURE() << "no failure";
    } catch (const Geocode_exception& e) {
      EXPECT_EQ(e.code, Geocode_error::empty_address);
      EXPECT_EQ(e.message, "the address lacks the field \"Street\" (give it, empty when unknown)");
    }
  }
}

TEST(Parser, separators_by_mode) {
  auto configuration = parser_town({});
  Parser p(configuration, nullptr);
  p.set_address({{"Full Address", "A - B"}});
  Parse_state& current = p.get_current();
  const wchar_t* text = current.position;  // "A - B"
  State s;
  current.state = &s;
  Charset dash;
  dash.initialize(L"-", true);
  struct Case {
    int offset;
    std::uint8_t pre, carried;
    bool with_dash;
    bool answer;
    int after;
  };
  const std::vector<Case> cases = {
      {0, 1, 0, false, true, 0},   // element 0 is a separator: mode 1 holds at the start
      {1, 1, 0, false, true, 2},   // at a blank: skipped
      {2, 0, 0, false, true, 2},   // mode 0 at a word: no skip
      {1, 0, 0, false, false, 1},  // mode 0 at a blank: refused
      {1, 2, 0, false, true, 2},   // the hyphen is a word without the set
      {1, 2, 0, true, true, 4},    // with the set it is skipped like a blank
      {1, 3, 1, false, true, 2},   // inherit the carried mode
      {1, 7, 0, false, true, 1},   // unknown modes skip nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset * 100 + c.pre);
    s.pre_separators = c.pre;
    current.separator_mode = c.carried;
    current.separators = c.with_dash ? &dash : nullptr;
    current.position = text + c.offset;
    EXPECT_EQ(p.skip_separators(), c.answer);
    EXPECT_EQ(current.position - text, c.after);
  }
  current.separators = nullptr;
  s.pre_separators = 1;
  current.position = text + 4;  // "B" after a blank
  EXPECT_TRUE(p.skip_separators());
  current.position = text + 2;
  EXPECT_TRUE(p.skip_separators());  // the character before is a blank

  // After a match: the end of the text counts as a separator.
  struct Post {
    std::uint8_t mode;
    wchar_t next;
    bool answer;
    std::uint8_t carried;
  };
  const std::vector<Post> posts = {{0, L'x', true, 0}, {0, 0, false, 9}, {0, L' ', false, 9}, {1, L' ', true, 1},
                                   {1, 0, true, 1},    {1, L'x', false, 9}, {2, L'x', true, 2}, {3, L'x', true, 3}};
  for (const Post& c : posts) {
    s.post_separators = c.mode;
    current.separator_mode = 9;
    EXPECT_EQ(p.check_post_separators(c.next), c.answer) << int(c.mode);
    EXPECT_EQ(current.separator_mode, c.carried) << int(c.mode);
  }
  EXPECT_TRUE(p.is_separator(0));
  EXPECT_TRUE(p.is_separator(L'\t'));
  EXPECT_FALSE(p.is_separator(L'-'));
  current.state = nullptr;
}

TEST(Parser, candidate_order_and_ties) {
  struct Item {
    double score, rank;
    const wchar_t* text;
    int id;
  };
  const std::vector<Item> items = {{0.9, 1, L"B", 0}, {1.0, 1, L"Z", 1}, {0.9, 3, L"A", 2},
                                   {0.9, 1, L"A", 3}, {0.9, 1, L"A", 4}, {0.5, 0, L"", 5}};
  auto run = [&](bool ascending, int max) {
    std::vector<std::shared_ptr<Candidate>> candidates;
    std::vector<int> ids;
    for (const Item& i : items) {
      auto c = std::make_shared<Candidate>();
      c->set_score(i.score);
      c->set_rank(i.rank);
      c->set_text(i.text);
      c->set_property("id", Variant(i.id));
      candidates.push_back(c);
    }
    Parser::sort_candidates(candidates, ascending, max);
    for (auto& c : candidates) {
      int id = -1;
      get_property(*c, "id", -1, id);
      ids.push_back(id);
    }
    return ids;
  };
  // Descending rank: 3 first; equal texts keep their order.
  EXPECT_EQ(run(false, 200), (std::vector<int>{1, 2, 3, 4, 0, 5}));
  EXPECT_EQ(run(true, 200), (std::vector<int>{1, 3, 4, 0, 2, 5}));
  EXPECT_EQ(run(true, 2), (std::vector<int>{1, 3}));
}

TEST(Plugin_parameters_list, values_by_position) {
  Virtual_value_variant first(Variant(L"first"));
  Virtual_value_variant second(Variant(7));
  Plugin_parameters_list list({&first, &second});
  EXPECT_EQ(list.size(), 2u);
  Variant v(L"stale");
  EXPECT_TRUE(list.get_value(1, v));
  EXPECT_EQ(static_cast<int>(v), 7);
  EXPECT_TRUE(list.get_value(0, v));
  EXPECT_EQ(static_cast<std::wstring>(v), L"first");
  for (unsigned bad : {2u, 100u}) {
    try {
      list.get_value(bad, v);
      ADD_FAILURE() << bad;
    } catch (const std::out_of_range& e) {
      EXPECT_STREQ(e.what(), "Field index is out of range");
    }
    EXPECT_THROW(list.get_value_ex(bad), std::out_of_range);
  }
}

// The typed readers the parser's settings go through.
TEST(Parser, typed_setting_reads) {
  Property_set_impl set;
  set.set_property("d", Variant(2.9));
  set.set_property("n", Variant(-2.9));
  set.set_property("t", Variant(L"12abc"));
  set.set_property("f", Variant(0.1));
  set.set_property("i", Variant(42));
  set.set_property("b", Variant(true));
  int i = 0;
  get_property(set, "d", 5, i);
  EXPECT_EQ(i, 2);
  get_property(set, "n", 5, i);
  EXPECT_EQ(i, -2);
  get_property(set, "t", 5, i);
  EXPECT_EQ(i, 12);
  get_property(set, "b", 5, i);
  EXPECT_EQ(i, 1);
  get_property(set, "absent", 5, i);
  EXPECT_EQ(i, 5);
  std::wstring w;
  get_property(set, "f", std::wstring(), w);
  EXPECT_EQ(w, L"0.1");
  get_property(set, "i", std::wstring(), w);
  EXPECT_EQ(w, L"42");
  get_property(set, "b", std::wstring(), w);
  EXPECT_EQ(w, L"true");
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
