/*
 * Walks all derivations of a symbol with explicit stacks in place of recursion. The forward part
 * of the loop moves through states, appends terminal words and enters non-terminals, while
 * `returns` holds the states whose symbols are still being expanded. Each entry into and exit from
 * a symbol is logged in `history`. After a text is reported, the inner loop undoes that log from
 * the end until it finds a symbol with another usable alternative, and an empty log ends the walk.
 */
#include "geocoding/grammar/symbol_values.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "geocoding/grammar/symbol.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// One undoable step. With `choice` set, `state` is the opening sentinel of the alternative taken;
// otherwise it is the parent state that was popped when its symbol was finished. `length` is the
// text length to go back to.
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
  // start[1] keeps its null symbol and so acts as the closing sentinel of this production.
  start[0].symbol = &symbol;

  std::wstring text;
  std::size_t length = 0;
  const State* current = &start[0];
  std::vector<const State*> returns;
  // A deep return stack also keeps its symbols in a set (each is there at
  // most once: a second entry is a symbol deriving itself), so the check
  // below never walks a long stack; a shallow one is scanned.
  constexpr std::size_t shallow = 32;
  std::unordered_set<const Symbol*> expanding;
  const auto push_return = [&](const State* state) {
    returns.push_back(state);
    if (returns.size() <= shallow) return;
    // The 33rd entry fills the set from the whole stack; later ones are added singly until the
    // stack drops below 32.
    if (expanding.empty()) {
      for (const State* r : returns) expanding.insert(r->symbol);
    } else {
      expanding.insert(state->symbol);
    }
  };
  const auto pop_return = [&] {
    const State* state = returns.back();
    returns.pop_back();
    if (expanding.empty()) return state;
    if (returns.size() < shallow)
      expanding.clear();
    else
      expanding.erase(state->symbol);
    return state;
  };
  const auto is_expanding = [&](const Symbol* s) {
    if (!expanding.empty()) return expanding.count(s) != 0;
    for (const State* r : returns)
      if (r->symbol == s) return true;
    return false;
  };
  std::vector<Symbol_values_record> history;
  std::stack<Symbol*, std::deque<Symbol*>> owners;
  int owner_depth = 0;

  for (;;) {
    if (budget == 0)
      throw Geocode_exception::damaged(
          "grammar: dictionary and synonym values that take more steps to make than allowed");
    --budget;
    Symbol* s = current->symbol;
    bool backtrack = false;
    if (!s) {
      if (returns.empty()) {
        // Backtracking lowers only `length`, so the buffer may still hold words of an abandoned
        // branch.
        text.resize(length);
        callback(text.c_str(), owners);
        backtrack = true;
      } else {
        const State* parent = pop_return();
        history.push_back({parent, false, length});
        current = parent + 1;
      }
    } else if (s->type == Symbol::terminal) {
      if (s->regexp) throw std::runtime_error("Unexpected regular expression set for terminal symbol");
      text.resize(length);
      // With "new" in the buffer (length 3), the terminal "york" gives "new york" and length 8.
      if (length != 0) text += L' ';
      text += s->text;
      length = text.size();
      ++current;
    } else {
      // A symbol already being expanded derives itself: its texts never end.
      if (is_expanding(s)) throw Geocode_exception::damaged("grammar: a dictionary symbol derives itself");
      push_return(current);
      // A symbol with no usable alternative gets the null one, whose states[1] is a sentinel, so
      // it adds no words.
      const Alternative* a = s->get_first_alternative(false);
      history.push_back({&a->states[0], true, length});
      if (s->value_owner) {
        if (owner_depth == 0) {
          owners.push(s);
          owner_depth = 1;
        } else {
          // The depth counts value owners entered in the current derivation, finished ones
          // included; it falls only on backtracking, so the first owner stays on the stack for the
          // words after it.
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
        // Undoing an exit reopens the symbol, so that its remaining alternatives can be tried.
        push_return(r.state);
        continue;
      }
      const Alternative* b = symbol_values_next_usable(r.state->owner);
      if (b) {
        history.push_back({&b->states[0], true, length});
        current = &b->states[1];
        break;
      }
      // Later exits are already undone here, so the top of the stack is the state of the exhausted
      // symbol.
      const State* parent = pop_return();
      if (parent->symbol->value_owner && --owner_depth == 0) owners.pop();
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
