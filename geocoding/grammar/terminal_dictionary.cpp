/*
 * Fills a terminal dictionary with the texts its symbol derives, each stored with the first value
 * owner entered on the way, or null if there was none.
 */
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/grammar/symbol_values.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void Terminal_dictionary::initialize(Symbol& symbol, std::uint64_t* step_budget) {
  generate_symbol_values(
      symbol,
      [this](const wchar_t* text, std::stack<Symbol*, std::deque<Symbol*>>& owners) {
        add_string(text, owners.empty() ? nullptr : owners.top());
      },
      step_budget);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
