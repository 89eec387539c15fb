/*
 * Builds, walks and frees the grammar's ownership tree: a symbol owns its chain of alternatives,
 * an alternative its array of states, and a state its separators and evaluator. States point back
 * to symbols without owning them, so deletion ends even where the grammar refers to itself. Walks
 * over a production rely on the sentinels that initialize() sets up and stop at the first state
 * without a symbol.
 */
#include "geocoding/grammar/symbol.h"

#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/regexp.h"
#include "geocoding/grammar/result_evaluator.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The null alternative: two sentinels, the first owned by the alternative.
struct Symbol_null_alternative {
  Symbol_null_alternative() {
    alternative.initialize(0, std::string(), false);
    // Only the opening sentinel leads back to this alternative; the closing one has no owner.
    alternative.states[1].owner = nullptr;
  }
  Alternative alternative;
};

}  // namespace

Symbol::~Symbol() { reset(); }

void Symbol::reset() {
  value_owner = has_dictionary = indexed = false;
  type = terminal;
  dictionary_key = field_index = -1;
  synonyms = nullptr;
  base_symbol = nullptr;
  delete alternatives;
  alternatives = nullptr;
  delete regexp;
  regexp = nullptr;
  delete dictionary;
  dictionary = nullptr;
}

const Alternative* Symbol::get_first_alternative(bool include_extent_only) const {
  for (const Alternative* a = alternatives; a; a = a->next)
    if (a->enabled && (include_extent_only || !a->extent_only)) return a;
  // Callers can read states[0] and states[1] of the result without a null check.
  return Alternative::null_instance();
}

void Symbol::append_to_log(std::string& log) const {
  switch (type) {
    case terminal: log += '"' + name + '"'; break;
    case non_terminal: log += '[' + name + ']'; break;
    default: log += '$' + name; break;
  }
  log += ' ';
}

State::~State() {
  delete separators;
  delete evaluator;
}

Alternative::~Alternative() {
  delete[] states;
  // The chain is deleted iteratively: a long chain must not exhaust the stack.
  Alternative* rest = next;
  // Unlinking each node before its deletion makes its own destructor find no chain, so the nesting
  // stays one level deep.
  while (rest) {
    Alternative* following = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = following;
  }
}

void Alternative::initialize(unsigned count, const std::string& alternative_text, bool extent) {
  delete[] states;
  states = nullptr;
  state_count_ = 0;
  text.clear();
  enabled = true;
  text = alternative_text;
  extent_only = extent;
  // A count of 0 still gives two states, states[0] and states[1], both sentinels.
  states = new State[static_cast<std::size_t>(count) + 2];
  state_count_ = count;
  states[0].owner = this;
  states[count + 1].owner = this;
}

const Alternative* Alternative::null_instance() {
  static const Symbol_null_alternative instance;
  return &instance.alternative;
}

void Alternative::to_log_string(std::string& log) const {
  log.clear();
  if (!states) return;
  for (const State* s = states + 1; s->symbol; ++s) s->symbol->append_to_log(log);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
