#include "geocoding/grammar/grammar_cycles.h"

#include <cstdint>
#include <unordered_map>

#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Expanded alternative by alternative by the parser.
bool grammar_cycles_expands(const Symbol& s) {
  return s.type == Symbol::non_terminal && !s.indexed && !s.dictionary;
}

// Whether a symbol matched in one step, or a leaf, may match nothing.
bool grammar_cycles_leaf_empty(const Symbol& s) {
  if (s.type == Symbol::input_switch) return true;
  if (s.type == Symbol::terminal) return s.text.empty() && !s.regexp;
  // Data-store dictionaries may hold the empty value.
  if (s.indexed) return true;
  if (s.dictionary) {
    const auto& nodes = s.dictionary->get_nodes();
    const std::uint32_t root = s.dictionary->get_root();
    return root < nodes.size() && nodes[root].ch == 0;
  }
  return false;
}

}  // namespace

void check_grammar_cycles(const std::vector<Symbol*>& symbols) {
  std::unordered_map<const Symbol*, unsigned> index;
  index.reserve(symbols.size());
  for (const Symbol* s : symbols)
    if (s) index.emplace(s, static_cast<unsigned>(index.size()));
  const auto id = [&index](const Symbol* s) {
    const auto it = index.find(s);
    return it == index.end() ? ~0u : it->second;
  };
  const std::size_t n = index.size();
  std::vector<const Symbol*> by_id(n);
  for (const auto& e : index) by_id[e.second] = e.first;

  // Which symbols may match the empty text: a worklist over the count of
  // not-yet-empty positions of every alternative.
  struct Production {
    unsigned owner;
    unsigned remaining;
  };
  std::vector<Production> productions;
  std::vector<std::vector<unsigned>> occurs(n);
  std::vector<char> empty(n, 0);
  std::vector<unsigned> work;
  const auto mark = [&](unsigned s) {
    if (!empty[s]) {
      empty[s] = 1;
      work.push_back(s);
    }
  };
  for (unsigned s = 0; s < n; ++s) {
    const Symbol& symbol = *by_id[s];
    if (!grammar_cycles_expands(symbol)) {
      if (grammar_cycles_leaf_empty(symbol)) mark(s);
      continue;
    }
    if (!symbol.alternatives) mark(s);  // the empty production
    for (const Alternative* a = symbol.alternatives; a; a = a->next) {
      const unsigned p = static_cast<unsigned>(productions.size());
      productions.push_back({s, 0});
      for (unsigned k = 1; k <= a->get_state_count(); ++k) {
        const unsigned x = id(a->states[k].symbol);
        if (x == ~0u) continue;  // a symbol outside the list reads input
        ++productions[p].remaining;
        occurs[x].push_back(p);
      }
      if (productions[p].remaining == 0) mark(s);
    }
  }
  while (!work.empty()) {
    const unsigned x = work.back();
    work.pop_back();
    for (unsigned p : occurs[x])
      if (--productions[p].remaining == 0) mark(productions[p].owner);
  }

  // Edges S -> X for every expanded X that an alternative of S reaches
  // through empty positions; a cycle among them is refused.
  std::vector<std::vector<unsigned>> edges(n);
  std::vector<unsigned> incoming(n, 0);
  for (unsigned s = 0; s < n; ++s) {
    const Symbol& symbol = *by_id[s];
    if (!grammar_cycles_expands(symbol)) continue;
    for (const Alternative* a = symbol.alternatives; a; a = a->next) {
      for (unsigned k = 1; k <= a->get_state_count(); ++k) {
        const unsigned x = id(a->states[k].symbol);
        if (x == ~0u) break;
        if (grammar_cycles_expands(*by_id[x])) {
          edges[s].push_back(x);
          ++incoming[x];
        }
        if (!empty[x]) break;
      }
    }
  }
  std::vector<unsigned> ready;
  for (unsigned s = 0; s < n; ++s)
    if (incoming[s] == 0) ready.push_back(s);
  std::size_t removed = 0;
  while (!ready.empty()) {
    const unsigned s = ready.back();
    ready.pop_back();
    ++removed;
    for (unsigned x : edges[s])
      if (--incoming[x] == 0) ready.push_back(x);
  }
  if (removed != n) throw Geocode_exception::damaged("grammar: a symbol reaches itself without reading input");
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
