// The grammar model, symbol value generation (orders, blanks, value owners,
// self-derivation, the step budget) and the grammar and synonym dictionaries.
#include "geocoding/grammar/symbol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/grammar/grammar_cycles.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/regexp.h"
#include "geocoding/grammar/symbol_values.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/geocode_error_code.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

using Test_codes::geocode_error_code;
// Symbols of one test grammar, freed together.
class Grammar_builder {
 public:
  // Every terminal is named "t", so tests that look at names set their own. The pointer stays
  // valid only as long as the builder lives.
  Symbol* terminal(const wchar_t* text) {
    Symbol* s = make_("t");
    s->type = Symbol::terminal;
    s->text = text;
    return s;
  }
  // One alternative per list of symbols.
  Symbol* rule(const std::string& name, std::vector<std::vector<Symbol*>> alternatives, bool owner = false) {
    // An empty outer list gives a symbol with no alternatives, while {{}} gives one alternative
    // with no symbols, which tests fill in later when a rule must refer to itself.
    Symbol* s = make_(name);
    s->type = Symbol::non_terminal;
    s->value_owner = owner;
    // `link` is the address of the pointer to fill next, first the symbol's own and then each
    // `next`, so the alternatives keep the order of the argument.
    Alternative** link = &s->alternatives;
    for (const auto& states : alternatives) {
      *link = new Alternative();
      (*link)->initialize(static_cast<unsigned>(states.size()), "", false);
      // Symbols start at state 1, because state 0 stands before the first symbol.
      for (std::size_t i = 0; i < states.size(); ++i) (*link)->states[i + 1].symbol = states[i];
      link = &(*link)->next;
    }
    return s;
  }

 private:
  Symbol* make_(const std::string& name) {
    symbols_.push_back(std::make_unique<Symbol>());
    symbols_.back()->name = name;
    return symbols_.back().get();
  }
  // Held through unique_ptr so that the addresses handed out survive growth of the vector.
  // Grammars link symbols by plain pointers, so even cyclic ones are freed once each.
  std::vector<std::unique_ptr<Symbol>> symbols_;
};

// One derived text and the value owner reported with it; the owner is null when no value owner was
// entered.
struct Generated {
  std::wstring text;
  Symbol* owner;
};

// Collects the generated values in the order the callback receives them. A given budget is counted
// down in place, so the caller can read what is left.
std::vector<Generated> values_of_(Symbol& s, std::uint64_t* budget = nullptr) {
  std::vector<Generated> out;
  generate_symbol_values(
      s,
      [&](const wchar_t* text, std::stack<Symbol*, std::deque<Symbol*>>& owners) {
        // Nested owners must not pile up: the stack holds the one owner that counts, or nothing.
        EXPECT_LE(owners.size(), 1u);
        out.push_back({text, owners.empty() ? nullptr : owners.top()});
      },
      budget);
  return out;
}

std::vector<std::wstring> texts_(const std::vector<Generated>& values) {
  std::vector<std::wstring> out;
  for (const auto& v : values) out.push_back(v.text);
  return out;
}

TEST(Grammar_model, alternatives_states_and_logs) {
  Grammar_builder g;
  Symbol* street = g.terminal(L"street");
  street->name = "st";
  Symbol* n = g.rule("N", {{street}});
  Symbol input;
  input.name = "in";
  input.type = Symbol::input_switch;
  Alternative a;
  a.initialize(3, "alt", false);
  a.states[1].symbol = street;
  a.states[2].symbol = n;
  a.states[3].symbol = &input;
  // The old content shows that to_log_string replaces the string and does not append to it.
  std::string log = "stale";
  a.to_log_string(log);
  // The log shows names, not texts: a terminal in quotes ("st", though its text is street), a
  // non-terminal in brackets and an input switch after a dollar sign, each followed by a blank.
  EXPECT_EQ(log, "\"st\" [N] $in ");
  EXPECT_EQ(a.states[0].owner, &a);
  // Three symbols fill states 1 to 3; states 0 and 4 lie on either side and still need their owner
  // set.
  EXPECT_EQ(a.states[4].owner, &a);
  EXPECT_EQ(a.states[2].pre_separators, 3);
  Alternative empty;
  empty.initialize(0, "", false);
  empty.to_log_string(log);
  EXPECT_EQ(log, "");

  const Alternative* null = Alternative::null_instance();
  EXPECT_TRUE(null->enabled);
  EXPECT_EQ(null->states[0].owner, null);
  EXPECT_EQ(null->states[1].owner, nullptr);
  EXPECT_EQ(null->states[1].symbol, nullptr);

  Symbol* only_extent = g.rule("E", {{street}});
  only_extent->alternatives->extent_only = true;
  // With no usable alternative the result is the shared null instance, not a null pointer, so
  // comparing with nullptr would not detect this case.
  EXPECT_EQ(only_extent->get_first_alternative(false), null);
  EXPECT_EQ(only_extent->get_first_alternative(true), only_extent->alternatives);

  n->text = L"kept";
  // reset() turns the symbol back into a terminal without alternatives but keeps its name and
  // text.
  n->reset();
  EXPECT_EQ(n->type, Symbol::terminal);
  EXPECT_EQ(n->alternatives, nullptr);
  EXPECT_EQ(n->name, "N");
  EXPECT_EQ(n->text, L"kept");
}

TEST(Symbol_values, orders_blanks_and_owners) {
  Grammar_builder g;
  Symbol* street = g.terminal(L"street");
  EXPECT_EQ(texts_(values_of_(*street)), std::vector<std::wstring>{L"street"});

  Symbol* kinds = g.rule("K", {{street}, {g.terminal(L"st")}, {g.terminal(L"str")}});
  EXPECT_EQ(texts_(values_of_(*kinds)), (std::vector<std::wstring>{L"street", L"st", L"str"}));

  Symbol* a = g.rule("A", {{g.terminal(L"north")}, {g.terminal(L"n")}});
  Symbol* b = g.rule("B", {{g.terminal(L"east")}, {g.terminal(L"e")}});
  Symbol* ab = g.rule("N", {{a, b}});
  // The last symbol varies fastest: both values of B are paired with north before A moves on to n.
  EXPECT_EQ(texts_(values_of_(*ab)), (std::vector<std::wstring>{L"north east", L"north e", L"n east", L"n e"}));

  Symbol* blank = g.terminal(L"");
  // A blank is added before a symbol once something precedes it, even if the symbol's text is
  // empty. So street, "", street gives two blanks, a leading "" gives none, and a trailing ""
  // leaves one at the end.
  EXPECT_EQ(texts_(values_of_(*g.rule("X", {{street, blank, street}, {blank, street}, {street, blank}}))),
            (std::vector<std::wstring>{L"street  street", L"street", L"street "}));

  // No alternatives, or only extent-only ones: the empty text; an extent-only
  // alternative between two usable ones gives nothing.
  EXPECT_EQ(texts_(values_of_(*g.rule("Empty", {}))), std::vector<std::wstring>{L""});
  Symbol* middle = g.rule("M", {{g.terminal(L"a")}, {g.terminal(L"b")}, {g.terminal(L"c")}});
  middle->alternatives->next->extent_only = true;
  EXPECT_EQ(texts_(values_of_(*middle)), (std::vector<std::wstring>{L"a", L"c"}));

  // Owners: the first value owner entered on the way.
  Symbol* w1 = g.rule("W1", {{g.terminal(L"x")}}, true);
  Symbol* w2 = g.rule("W2", {{g.terminal(L"y")}, {g.terminal(L"z")}}, true);
  // V is itself an owner and is entered first, so it hides W1 and W2 below it.
  for (const Generated& v : values_of_(*g.rule("V", {{w1}, {w2}}, true))) EXPECT_EQ(v.owner->name, "V");
  // Both owners lie on the way here, and W1 wins because it comes first in the alternative.
  for (const Generated& v : values_of_(*g.rule("P", {{w1, w2}}))) EXPECT_EQ(v.owner, w1);
  const auto split = values_of_(*g.rule("Q", {{w1}, {w2}}));
  // Q gives x from W1, then y and z from W2; the count must hold before the three entries are
  // indexed.
  ASSERT_EQ(split.size(), 3u);
  EXPECT_EQ(split[0].owner, w1);
  EXPECT_EQ(split[1].owner, w2);
  EXPECT_EQ(split[2].owner, w2);
}

TEST(Symbol_values, refused_grammars) {
  Grammar_builder g;
  Symbol* pattern = g.terminal(L"");
  pattern->regexp = new Regexp(L"[0-9]+", 0);
  std::vector<Generated> before;
  Symbol* with_pattern = g.rule("R", {{g.terminal(L"one")}, {pattern}});
  try {
    generate_symbol_values(*with_pattern, [&](const wchar_t* t, std::stack<Symbol*, std::deque<Symbol*>>&) {
      before.push_back({t, nullptr});
    });
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Unexpected regular expression set for terminal symbol");
  }
  // The text "one" was delivered before the pattern was reached, so a caller can have received
  // values by the time the exception comes.
  EXPECT_EQ(before.size(), 1u);

  // S -> S; S -> A "x", A -> S; a cycle below the start symbol: no end.
  Symbol* s = g.rule("S", {{}});
  // A symbol cannot be named in its own rule() call, so the empty alternative is initialized again
  // once the pointer exists.
  s->alternatives->initialize(1, "", false);
  s->alternatives->states[1].symbol = s;
  EXPECT_EQ(geocode_error_code([&] { values_of_(*s); }), 1);
  Symbol* s2 = g.rule("S2", {{}});
  Symbol* a = g.rule("A", {{s2}});
  s2->alternatives->initialize(2, "", false);
  s2->alternatives->states[1].symbol = a;
  s2->alternatives->states[2].symbol = g.terminal(L"x");
  EXPECT_EQ(geocode_error_code([&] { values_of_(*s2); }), 1);
  // Top is not part of the cycle and first yields y; the walk must still detect the loop between A
  // and S2.
  EXPECT_EQ(geocode_error_code([&] { values_of_(*g.rule("Top", {{g.terminal(L"y")}, {a}})); }), 1);
  // Deep chains (past the depth the walk scans) still find their cycle, and
  // a deep chain without one derives its text.
  Symbol* bottom = g.rule("Bottom", {{}});
  Symbol* chain = bottom;
  // The loop leaves `chain` at the top of 100 nested rules above Bottom. The same symbols serve
  // both checks: first Bottom ends in a terminal, then it points back to the top, closing a cycle
  // of 101 symbols.
  for (int i = 0; i < 100; ++i) chain = g.rule("C", {{chain}});
  bottom->alternatives->initialize(1, "", false);
  bottom->alternatives->states[1].symbol = g.terminal(L"end");
  EXPECT_EQ(texts_(values_of_(*chain)), std::vector<std::wstring>{L"end"});
  bottom->alternatives->states[1].symbol = chain;
  EXPECT_EQ(geocode_error_code([&] { values_of_(*chain); }), 1);
  // The same symbol twice in a row is no cycle.
  Symbol* twice = g.rule("T", {{g.terminal(L"a")}});
  EXPECT_EQ(texts_(values_of_(*g.rule("TT", {{twice, twice}}))), std::vector<std::wstring>{L"a a"});

  // S_i -> S_(i-1) S_(i-1) over 40 levels: 2^40 steps, stopped by the budget.
  Symbol* level = g.rule("L0", {});
  for (int i = 1; i <= 40; ++i) level = g.rule("L", {{level, level}});
  std::uint64_t budget = 100000;
  EXPECT_EQ(geocode_error_code([&] { values_of_(*level, &budget); }), 1);
  // A spent budget gives the same code 1 as a cycle, so the zero left over is what shows which
  // limit stopped the walk.
  EXPECT_EQ(budget, 0u);
}

// Symbols reaching themselves without reading input are refused; recursion
// after something read loads.
TEST(Grammar_model, cycles_without_input) {
  struct Case {
    const char* name;
    // Builds the grammar in the given builder and returns its non-terminals, the symbols handed to
    // check_grammar_cycles.
    std::function<std::vector<Symbol*>(Grammar_builder&)> grammar;
    int code;  // -1: loads
  };
  // Makes S -> S rest. It assigns a new alternative over the old pointer, so `s` must come without
  // any.
  const auto self_first = [](Grammar_builder& g, Symbol* s, std::vector<Symbol*> rest) {
    s->alternatives = new Alternative();
    s->alternatives->initialize(static_cast<unsigned>(rest.size() + 1), "", false);
    s->alternatives->states[1].symbol = s;
    for (std::size_t i = 0; i < rest.size(); ++i) s->alternatives->states[i + 2].symbol = rest[i];
    (void)g;
  };
  const std::vector<Case> cases = {
      {"S -> S", [&](Grammar_builder& g) {
         Symbol* s = g.rule("S", {});
         self_first(g, s, {});
         return std::vector<Symbol*>{s};
       }, 1},
      {"S -> A x, A -> S", [&](Grammar_builder& g) {
         Symbol* s = g.rule("S", {});
         // The alternative "a" does not rescue the grammar: S still reaches itself through A
         // before anything is read.
         Symbol* a = g.rule("A", {{s}, {g.terminal(L"a")}});
         s->alternatives = new Alternative();
         s->alternatives->initialize(2, "", false);
         s->alternatives->states[1].symbol = a;
         s->alternatives->states[2].symbol = g.terminal(L"X");
         return std::vector<Symbol*>{s, a};
       }, 1},
      {"below the start, through an empty symbol", [&](Grammar_builder& g) {
         // E derives the empty text, so in B -> E B the second state is reached with no input read
         // and B meets itself. S reads "go" first and is not in the cycle.
         Symbol* e = g.rule("E", {{}});
         Symbol* b = g.rule("B", {{g.terminal(L"b")}});
         b->alternatives->next = new Alternative();
         b->alternatives->next->initialize(2, "", false);
         b->alternatives->next->states[1].symbol = e;
         b->alternatives->next->states[2].symbol = b;
         Symbol* s = g.rule("S", {{g.terminal(L"go"), b}});
         return std::vector<Symbol*>{s, b, e};
       }, 1},
      {"right recursion after a literal", [&](Grammar_builder& g) {
         // S -> y | x S passes because x is read before S comes round again.
         Symbol* s = g.rule("S", {{g.terminal(L"y")}});
         s->alternatives->next = new Alternative();
         s->alternatives->next->initialize(2, "", false);
         s->alternatives->next->states[1].symbol = g.terminal(L"x");
         s->alternatives->next->states[2].symbol = s;
         return std::vector<Symbol*>{s};
       }, -1},
      {"a symbol twice in a row", [&](Grammar_builder& g) {
         Symbol* t = g.rule("T", {{g.terminal(L"a")}});
         return std::vector<Symbol*>{g.rule("TT", {{t, t}}), t};
       }, -1},
  };
  for (const Case& c : cases) {
    // A fresh builder per row owns the symbols; it is declared before the list of borrowed
    // pointers and outlives their use.
    Grammar_builder g;
    const std::vector<Symbol*> symbols = c.grammar(g);
    EXPECT_EQ(geocode_error_code([&] { check_grammar_cycles(symbols); }), c.code) << c.name;
  }
}

TEST(Grammar_dictionary, texts_items_and_prefix_matches) {
  Terminal_dictionary d;
  Symbol a, b;
  const Grammar_dictionary<Symbol>::Value* values = nullptr;
  // A dictionary with nothing added answers false to both find and match.
  EXPECT_FALSE(d.find(L"x", &values));
  Grammar_dictionary<Symbol>::Match_handle none;
  none.text_start = none.text_position = L"x";
  EXPECT_FALSE(d.match(none));

  d.add_string(L"Main", &a);
  d.add_string(L"MAIN", &a);
  d.add_string(L"main", &b);
  ASSERT_TRUE(d.find(L"mAiN", &values));
  ASSERT_NE(values, nullptr);
  // The three spellings share one key, as case is ignored. The item added last comes first, and
  // `a`, added twice under this key, is listed once.
  EXPECT_EQ(values->item, &b);
  ASSERT_NE(values->next, nullptr);
  EXPECT_EQ(values->next->item, &a);
  EXPECT_EQ(values->next->next, nullptr);

  Terminal_dictionary s;
  for (const wchar_t* t : {L"STREET", L"S", L"ST"}) s.add_string(t, &a);
  // STR lies on the path to STREET but was never added, and STREETS runs past it: find needs the
  // whole text to be a stored word.
  EXPECT_FALSE(s.find(L"STR", &values));
  EXPECT_FALSE(s.find(L"STREETS", &values));
  const std::wstring text = L"street 5";
  // The handle carries the search from one call to the next, and text_position is the end of the
  // current match. Once exhausted, it must keep answering false.
  auto run = [&](const Terminal_dictionary& dict) {
    std::vector<std::size_t> ends;
    Grammar_dictionary<Symbol>::Match_handle h;
    h.text_start = h.text_position = text.c_str();
    while (dict.match(h)) ends.push_back(static_cast<std::size_t>(h.text_position - text.c_str()));
    EXPECT_FALSE(dict.match(h));
    return ends;
  };
  // In "street 5" the words S, ST and STREET end at 1, 2 and 6, shortest first although STREET was
  // added first.
  EXPECT_EQ(run(s), (std::vector<std::size_t>{1, 2, 6}));
  s.add_string(L"", &b);
  // The empty text matches too, with its end at 0, but comes after all longer words.
  EXPECT_EQ(run(s), (std::vector<std::size_t>{1, 2, 6, 0}));
  ASSERT_TRUE(s.find(L"", &values));
  EXPECT_EQ(values->item, &b);

  // A terminal dictionary holds what its symbol derives, with the owners.
  Grammar_builder g;
  Symbol* owner = g.rule("Dir", {{g.terminal(L"North")}, {g.terminal(L"N")}}, true);
  Symbol* top = g.rule("Top", {{owner}, {g.terminal(L"East")}});
  Terminal_dictionary t;
  t.initialize(*top);
  ASSERT_TRUE(t.find(L"north", &values));
  // The item stored for a derived text is its value owner, here Dir; East is reached without
  // passing one and gets null.
  EXPECT_EQ(values->item, owner);
  ASSERT_TRUE(t.find(L"EAST", &values));
  EXPECT_EQ(values->item, nullptr);
}

TEST(Synonym_dictionary, groups_link_through_their_heads) {
  Synonym_dictionary d;
  for (const wchar_t* t : {L"A", L"B", L"C"}) d.add_synonym(t);
  // Words added from here on form a second group. The first group needed no such call.
  d.start_group();
  d.add_synonym(L"X");
  d.add_synonym(L"b");
  const Grammar_dictionary<Synonym>::Value* values = nullptr;
  ASSERT_TRUE(d.find(L"B", &values));
  // The later group first; each item is a group head.
  ASSERT_NE(values->next, nullptr);
  // B belongs to both groups, since b and B are the same key, and each entry leads to the head of
  // its group, here X.
  EXPECT_EQ(values->item->text, L"X");
  const Synonym* head = values->next->item;
  std::vector<std::wstring> group;
  for (const Synonym* s = head; s; s = s->next) group.push_back(s->text);
  // Each new word is linked in right behind the head: A, then A B, then A C B. Starting from B
  // itself would miss the others, which is why the items are heads.
  EXPECT_EQ(group, (std::vector<std::wstring>{L"A", L"C", L"B"}));
  // The count is of added words, not keys, so B and b count separately.
  EXPECT_EQ(d.get_all_synonyms().size(), 5u);
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
