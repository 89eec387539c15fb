// The parse engine over a small generated grammar: every parse of an address
// text as a tree, in the order the walk finds them (terminals by text and
// pattern with their separator rules, terminal-dictionary words shortest
// first, alternatives in order, one enabled by a property, input switches);
// alternatives skipped by their weights; node values read by the result
// expressions' property set; synonym variants written into the input.
#include <gtest/gtest.h>

#include <cwctype>
#include <memory>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/expressions/candidate.h"
#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/parser_property_set.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/parser_input.h"
#include "geocoding/parsing/result_matcher.h"
#include "geocoding/parsing/result_tree.h"
#include "geocoding/expressions/database_record.h"
#include "geocoding/expressions/virtual_row.h"
#include "geocoding/parsing/text_variants.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/definition/definition_test_support.h"
#include "tests/geocoding/geocode_error_code.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_codes::geocode_error_code;

std::string parse_test_narrow(const std::wstring& w) {
  std::string s;
  Common::String_utils::wstring_to_string(w, s);
  return s;
}

std::string parse_test_trim(std::wstring text) {
  while (!text.empty() && std::iswspace(static_cast<std::wint_t>(text.back()))) text.pop_back();
  std::size_t first = 0;
  while (first < text.size() && std::iswspace(static_cast<std::wint_t>(text[first]))) ++first;
  return parse_test_narrow(text.substr(first));
}

// Records every complete parse as a tree: Name( ... ) for a plain
// non-terminal, Name'text' for a dictionary word, 'text' for a terminal,
// $ for an input switch.
class Recording_parser : public Parser {
 public:
  using Parser::Parser;
  void process_parse_result() override {
    const auto& st = get_states();
    std::string tree;
    for (std::size_t i = 1; i < st.size(); ++i) {
      const Parse_state& e = st[i];
      const Symbol* s = e.state ? e.state->symbol : nullptr;
      if (!s) {
        tree += ")";
        continue;
      }
      if (s->name == "TERMINATOR") continue;
      if (!tree.empty() && tree.back() != '(') tree += " ";
      if (s->type == Symbol::input_switch) {
        tree += "$";
        continue;
      }
      const bool plain = s->type == Symbol::non_terminal && !s->dictionary && !s->indexed;
      if (plain) {
        tree += s->name + "(";
        continue;
      }
      std::wstring text;
      if (i + 1 < st.size() && st[i + 1].input == e.input)
        text.assign(e.position, st[i + 1].position);
      else
        text.assign(e.position);
      tree += (s->type == Symbol::terminal ? "" : s->name) + "'" + parse_test_trim(text) + "'";
    }
    parses.push_back(tree);
    if (record) {
      std::vector<Result_node> nodes;
      generate_parse_result_tree(nodes);
      get_query_processor()->set_data(record, nullptr);
      Result_matcher matcher(this, "");
      std::vector<Candidate::Component_score_info> components;
      matcher.reset(&components);
      walk_result_tree(nodes, matcher);
      scores.push_back(matcher.get_score());
    }
    Parser::process_parse_result();
  }
  std::vector<std::string> parses;
  // With a record set: the score of every parse against it.
  std::shared_ptr<Database_record> record;
  std::vector<double> scores;
};

struct Parse_grammar {
  std::shared_ptr<Orbisk_configuration> configuration;
  std::unique_ptr<Recording_parser> parser;
  explicit Parse_grammar(bool extra = false) {
    auto locator = std::make_shared<Property_set_impl>();
    if (extra) locator->set_property("UseExtra", Variant(L"true"));
    configuration = Definition_test::load_definition("parse_grammar.locb", locator);
    parser = std::make_unique<Recording_parser>(configuration, nullptr);
  }
  std::vector<std::string> parse(const std::unordered_map<std::string, std::string>& address) {
    parser->parses.clear();
    std::vector<std::shared_ptr<Candidate>> out;
    parser->find_address(address, true, false, nullptr, out);
    EXPECT_TRUE(out.empty());  // no expression makes candidates here
    return parser->parses;
  }
};

TEST(Parse_engine, texts_to_parse_trees) {
  struct Case {
    const char* text;
    std::vector<std::string> parses;
  };
  const std::vector<Case> cases = {
      // The shorter dictionary word first, the longer after backtracking.
      {"12 MAIN ST", {"Address(House('12') Name'MAIN' Kind('ST'))", "Address(House('12') Name'MAIN ST' Kind())"}},
      // ST needs a separator after it, so only STREET reads the kind here.
      {"12 main street", {"Address(House('12') Name'main' Kind('street'))"}},
      {"  12   Elm  ", {"Address(House('12') Name'Elm' Kind())"}},
      // The digits stop at A, which is no separator.
      {"123A MAIN", {}},
      {"MAIN", {}},
      {"12 OAK", {}},
      {"", {}},
      {"12 PO BOX", {}},  // the alternative is disabled
  };
  Parse_grammar g;
  for (const Case& c : cases) EXPECT_EQ(g.parse({{"SingleLine", c.text}}), c.parses) << c.text;
  Parse_grammar extra(true);
  EXPECT_EQ(extra.parse({{"Single Line", "12 po box"}}), std::vector<std::string>{"Address(House('12') 'po box')"});
}

TEST(Parse_engine, input_switches) {
  Parse_grammar g;
  // The house field is optional and read like the required street.
  EXPECT_EQ(g.parse({{"House", "12"}, {"Street", "MAIN ST"}}),
            std::vector<std::string>{"Fields($ House('12') $ Name'MAIN ST')"});
  // Text left in a field before the next input fails the switch.
  EXPECT_TRUE(g.parse({{"House", "12 X"}, {"Street", "ELM"}}).empty());
  EXPECT_EQ(geocode_error_code([&] { g.parse({{"House", "12"}}); }), Geocode_error::empty_address);
}

TEST(Parse_engine, alternatives_skipped_by_weight) {
  Parse_grammar g;
  Parser& p = *g.parser;
  Alternative weighted, any, hidden;
  weighted.has_weight = true;
  weighted.weight = 0.8;
  any.has_weight = true;
  any.weight = -1.0;
  hidden.extent_only = true;
  EXPECT_FALSE(p.should_skip_alternative(&weighted));
  EXPECT_FALSE(p.should_skip_alternative(&any));
  EXPECT_TRUE(p.should_skip_alternative(&hidden));  // no search extent
  auto candidate = std::make_shared<Candidate>();
  candidate->set_score(0.85);  // the minimum match score is 90 by default
  p.get_results().push_back(candidate, false, false);
  EXPECT_TRUE(p.should_skip_alternative(&weighted));
  EXPECT_FALSE(p.should_skip_alternative(&any));
  auto perfect = std::make_shared<Candidate>();
  perfect->set_score(0.9);
  p.get_results().push_back(perfect, false, false);
  EXPECT_TRUE(p.should_skip_alternative(&any));
  weighted.enabled = false;
  weighted.weight = 2.0;
  EXPECT_TRUE(p.should_skip_alternative(&weighted));
}

// A record of the grammar's two data fields.
struct Parse_test_record : Database_record {
  std::vector<std::wstring> values;
  unsigned get_id() const override { return 1; }
  bool get_value(unsigned field, std::wstring& text) const override {
    if (field >= values.size()) return false;
    text = values[field];
    return true;
  }
  bool get_geometry(std::shared_ptr<Geometry::Geometry>*) const override { return false; }
};

// Each parse scored against records: components fold as 3C - 2 with their
// weights (a third each here), the kind (no data field) as a level of
// nothing scored, which counts as perfect; dictionary words compare through
// the dictionary's entries (a common value owner) or as texts, other texts
// ignoring case and leading blanks.
TEST(Result_matcher, parses_scored_against_records) {
  struct Case {
    const char* text;
    std::vector<std::wstring> record;
    std::vector<double> scores;
  };
  const std::vector<Case> cases = {
      {"12 MAIN", {L"12", L"MAIN"}, {1.0}},
      {"12 main", {L" 12", L"Main"}, {1.0}},
      {"13 MAIN", {L"12", L"MAIN"}, {0.0}},
      {"13 ELM", {L"12", L"MAIN"}, {-1.0}},
      // MAIN then MAIN ST: words of no value owner are the same only as texts.
      {"12 MAIN ST", {L"12", L"MAIN ST"}, {0.0, 1.0}},
      {"12 MAIN", {L"12 ", L"MAIN"}, {0.0}},                  // a trailing blank counts
  };
  Parse_grammar g;
  for (const Case& c : cases) {
    auto record = std::make_shared<Parse_test_record>();
    record->values = c.record;
    g.parser->record = record;
    g.parser->scores.clear();
    g.parse({{"SingleLine", c.text}});
    ASSERT_EQ(g.parser->scores.size(), c.scores.size()) << c.text;
    for (std::size_t i = 0; i < c.scores.size(); ++i) EXPECT_NEAR(g.parser->scores[i], c.scores[i], 1e-12) << c.text;
  }
}

// A parse reader answering child n with the text "child n".
struct Fake_parse_reader : Parse_reader {
  bool get_parsed_terminal(unsigned state_index, unsigned n, Variant& out) override {
    out = Variant(L"child " + std::to_wstring(n) + L" of " + std::to_wstring(state_index));
    return true;
  }
  void get_candidates(const std::string& name, bool original, std::vector<std::shared_ptr<Candidate>>& out) override {
    if (name != "addr") throw Geocode_exception(Geocode_error::cannot_compute);
    out.assign(original ? 1 : 2, std::make_shared<Candidate>());
  }
};

TEST(Parser_property_set, reads_the_parse_and_stores_inward) {
  Property_set_impl inner;
  Parser_property_set set(&inner);
  Variant v;
  EXPECT_EQ(geocode_error_code([&] { set.get_property("_1", v); }), Geocode_error::cannot_compute);
  Fake_parse_reader reader;
  set.set_parser_state(&reader, 7);
  ASSERT_TRUE(set.get_property("_2", v));
  EXPECT_EQ(v.text, L"child 2 of 7");
  for (const char* name : {"_0", "_x", "", "kept"}) EXPECT_FALSE(set.get_property(name, v)) << name;
  ASSERT_TRUE(set.get_property(".addr", v));
  EXPECT_EQ(v.type, Variant::Variant_type::array);
  EXPECT_EQ(v.items.size(), 2u);
  ASSERT_TRUE(set.get_property("..addr", v));
  EXPECT_EQ(v.items.size(), 1u);
  EXPECT_EQ(v.items[0].type, Variant::Variant_type::candidate);
  EXPECT_EQ(geocode_error_code([&] { set.get_property(".other", v); }), Geocode_error::cannot_compute);
  set.set_property("kept", Variant(1));
  EXPECT_TRUE(inner.get_property("kept", v));
  EXPECT_FALSE(set.get_property("kept", v));  // the inner set is not read back
  EXPECT_EQ(geocode_error_code([&] { set.set_property("_1", Variant(1)); }), Geocode_error::cannot_compute);
}

// Synonym groups as the loader adds them: each group's head first.
std::unique_ptr<Synonym_dictionary> parse_test_synonyms(bool word_mode,
                                                        const std::vector<std::vector<std::wstring>>& groups) {
  auto d = std::make_unique<Synonym_dictionary>();
  d->word_mode = word_mode;
  for (const auto& g : groups) {
    d->start_group();
    for (const auto& text : g) d->add_synonym(text);
  }
  return d;
}

std::vector<std::string> parse_test_enumerate(Synonym_items_enumerator& e) {
  std::vector<std::string> out;
  bool own = false;
  while (const wchar_t* t = e.get_next(&own)) out.push_back(parse_test_narrow(t) + (own ? "*" : ""));
  return out;
}

TEST(Synonym_items_enumerator, options) {
  auto d = parse_test_synonyms(true, {{L"A", L"B", L"C"}, {L"X", L"B"}});
  auto items = [&](const wchar_t* text) {
    const Grammar_dictionary<Synonym>::Value* v = nullptr;
    d->find(text, &v);
    return v;
  };
  struct Case {
    const wchar_t* segment;
    Synonym_items_enumerator::Option option;
    std::vector<std::string> texts;  // * marks the own text
  };
  const std::vector<Case> cases = {
      {L"C", Synonym_items_enumerator::all_forms, {"A", "C", "B"}},
      {L"C", Synonym_items_enumerator::own_and_canonical, {"C*", "A"}},
      {L"a", Synonym_items_enumerator::own_and_canonical, {"a*"}},
      // B is in both groups; the later group comes first.
      {L"B", Synonym_items_enumerator::own_and_canonical, {"B*", "X", "A"}},
      {L"Q", Synonym_items_enumerator::all_forms, {"Q*"}},
      {L"Q", Synonym_items_enumerator::own_and_canonical, {"Q*"}},
  };
  for (const Case& c : cases) {
    const std::wstring segment = c.segment;
    Synonym_items_enumerator e(segment.c_str(), segment.c_str() + segment.size(), L"", false, items(c.segment),
                               c.option);
    EXPECT_EQ(parse_test_enumerate(e), c.texts) << parse_test_narrow(segment);
    e.reset();
    EXPECT_EQ(parse_test_enumerate(e), c.texts) << "again";
  }
}

// The variants with a flag string beside each (1 where a synonym wrote).
std::vector<std::string> parse_test_variants(Synonym_dictionary& d, const wchar_t* text,
                                             Synonym_items_enumerator::Option option, const Charset* separators,
                                             std::vector<std::string>* flags = nullptr) {
  Parser_input input(4);
  input.set(text, true);
  std::vector<std::string> out;
  {
    Text_variants variants(&input, input.begin(), &d, separators, option);
    unsigned length = 0;
    while (variants.get_next(&length)) {
      out.push_back(parse_test_narrow(std::wstring(input.begin(), length)));
      if (flags) {
        std::string f;
        for (unsigned i = 0; i < length; ++i) f += *input.flags[1 + i] ? '1' : '0';
        flags->push_back(f);
      }
    }
  }
  // The input has its text back.
  EXPECT_EQ(std::wstring(input.begin()), std::wstring(text));
  return out;
}

TEST(Text_variants, word_and_substring_modes) {
  auto words = parse_test_synonyms(true, {{L"STREET", L"ST", L"STR"}, {L"SAINT LOUIS", L"ST LOUIS"}});
  std::vector<std::string> flags;
  EXPECT_EQ(parse_test_variants(*words, L"MAIN ST", Synonym_items_enumerator::own_and_canonical, nullptr, &flags),
            (std::vector<std::string>{"MAIN ST", "MAIN STREET"}));
  EXPECT_EQ(flags, (std::vector<std::string>{"0000000", "00000111111"}));
  flags.clear();
  EXPECT_EQ(parse_test_variants(*words, L"MAIN ST", Synonym_items_enumerator::all_forms, nullptr, &flags),
            (std::vector<std::string>{"MAIN STREET", "MAIN STR", "MAIN ST"}));
  EXPECT_EQ(flags[2], "0000011");
  Charset comma;
  comma.initialize(L",", true);
  EXPECT_EQ(parse_test_variants(*words, L"MAIN,  ST", Synonym_items_enumerator::own_and_canonical, &comma),
            (std::vector<std::string>{"MAIN ST", "MAIN STREET"}));
  // A synonym of two words is one segment; ST inside STATE is none.
  EXPECT_EQ(parse_test_variants(*words, L"SAINT LOUIS AVE", Synonym_items_enumerator::all_forms, nullptr),
            (std::vector<std::string>{"SAINT LOUIS AVE", "ST LOUIS AVE"}));
  EXPECT_EQ(parse_test_variants(*words, L"STATE ST", Synonym_items_enumerator::all_forms, nullptr),
            (std::vector<std::string>{"STATE STREET", "STATE STR", "STATE ST"}));
  // Two segments of 3 and 3 forms: 9 variants, the last segment fastest.
  EXPECT_EQ(parse_test_variants(*words, L"ST ST", Synonym_items_enumerator::all_forms, nullptr).size(), 9u);
  std::wstring long_text = L"ST";
  for (int k = 0; k < 20; ++k) long_text += L" ST";
  EXPECT_EQ(parse_test_variants(*words, long_text.c_str(), Synonym_items_enumerator::all_forms, nullptr).size(),
            static_cast<std::size_t>(Text_variants::max_variants));
  auto inner = parse_test_synonyms(false, {{L"STRASSE", L"STR"}});
  EXPECT_EQ(parse_test_variants(*inner, L"HAUPTSTRASSE", Synonym_items_enumerator::all_forms, nullptr),
            (std::vector<std::string>{"HAUPTSTRASSE", "HAUPTSTR"}));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
