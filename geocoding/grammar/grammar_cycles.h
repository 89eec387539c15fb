// The load-time check that no grammar symbol reaches itself without reading
// input (S -> S, S -> A "x" with A -> S, or such a cycle anywhere below the
// start symbol): the parser would expand it without end. Right recursion
// after something that reads input is fine.
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

class Symbol;

// Throws Geocode_exception code 1 when a symbol of `symbols` derives itself
// through a prefix that can match the empty text. A symbol matched in one
// step (indexed, or through its terminal dictionary) is not expanded; one
// whose dictionary may match the empty text counts as empty. Input switches
// and literal-free productions read nothing; terminals read their text
// (patterns count as reading input).
void check_grammar_cycles(const std::vector<Symbol*>& symbols);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
