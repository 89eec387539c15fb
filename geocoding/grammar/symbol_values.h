// generate_symbol_values: every text a grammar symbol derives, handed to a
// callback in the order of a depth-first walk (alternatives in chain order,
// words joined by one blank), with the owner stack holding the first value
// owner entered on the way. No recursion: the grammar's depth is limited by
// memory only.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <stack>

namespace Kaldo_pelltide {
namespace Geocoding {

class Symbol;

using Symbol_values_callback = std::function<void(const wchar_t*, std::stack<Symbol*, std::deque<Symbol*>>&)>;

// The walk steps one call may take when the caller gives no budget.
constexpr std::uint64_t symbol_values_default_steps = std::uint64_t{1} << 26;

// Calls `callback` once per derived text (valid during the call only).
// Throws std::runtime_error "Unexpected regular expression set for terminal
// symbol" at a pattern terminal; Geocode_exception code 1 when a symbol
// derives itself (the list of its texts has no end), and when the walk
// would take more steps than `step_budget` holds (the budget is decreased by
// the steps taken; without one, symbol_values_default_steps). Exceptions of
// the callback propagate.
void generate_symbol_values(Symbol& symbol, Symbol_values_callback callback, std::uint64_t* step_budget = nullptr);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
