#include "geocoding/grammar/symbol_values.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "geocoding/grammar/symbol.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

struct Symbol_values_record {
  const State* state;
  bool choice;
  std::size_t length;
};

const Alternative* symbol_values_next_usable(const Alternative* a) {
  for (a = a->next; a; a = a->next)
    if (a->enabled && !a->extent_only) return a;
  return nullptr;
}

}  // namespace

void generate_symbol_values(Symbol& symbol, Symbol_values_callback callback, std::uint64_t* step_budget) {
  std::uint64_t own_budget = symbol_values_default_steps;
  std::uint64_t& budget = step_budget ? *step_budget : own_budget;

  // A one-position production deriving exactly `symbol`.
  State start[2];
  start[0].symbol = &symbol;

  std::wstring text;
  std::size_t length = 0;
  const State* current = &start[0];
  std::vector<const State*> returns;
  std::vector<Symbol_values_record> history;
  std::stack<Symbol*, std::deque<Symbol*>> owners;
  int owner_depth = 0;

  for (;;) {
    if (budget == 0) throw Geocode_exception(Geocode_error::bad_format);
    --budget;
    Symbol* s = current->symbol;
    bool backtrack = false;
    if (!s) {
      if (returns.empty()) {
        text.resize(length);
        callback(text.c_str(), owners);
        backtrack = true;
      } else {
        const State* parent = returns.back();
        returns.pop_back();
        history.push_back({parent, false, length});
        current = parent + 1;
      }
    } else if (s->type == Symbol::terminal) {
      if (s->regexp) throw std::runtime_error("Unexpected regular expression set for terminal symbol");
      text.resize(length);
      if (length != 0) text += L' ';
      text += s->text;
      length = text.size();
      ++current;
    } else {
      // A symbol already being expanded derives itself: its texts never end.
      for (const State* r : returns)
        if (r->symbol == s) throw Geocode_exception(Geocode_error::bad_format);
      returns.push_back(current);
      const Alternative* a = s->get_first_alternative(false);
      history.push_back({&a->states[0], true, length});
      if (s->value_owner) {
        if (owner_depth == 0) {
          owners.push(s);
          owner_depth = 1;
        } else {
          ++owner_depth;
        }
      }
      current = &a->states[1];
    }
    if (!backtrack) continue;
    for (;;) {
      if (history.empty()) return;
      const Symbol_values_record r = history.back();
      history.pop_back();
      length = r.length;
      if (!r.choice) {
        returns.push_back(r.state);
        continue;
      }
      const Alternative* b = symbol_values_next_usable(r.state->owner);
      if (b) {
        history.push_back({&b->states[0], true, length});
        current = &b->states[1];
        break;
      }
      const State* parent = returns.back();
      returns.pop_back();
      if (parent->symbol->value_owner && --owner_depth == 0) owners.pop();
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
