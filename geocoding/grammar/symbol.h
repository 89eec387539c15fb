// The address grammar model: Symbol (a terminal, a non-terminal or an input
// switch), Alternative (one production, a chain owned from the symbol) and
// State (one position of a production, with a sentinel at each end). Plain
// data filled while the locator definition loads and read-only afterwards;
// the null alternative is shared by every grammar and never written after
// program start.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Kaldo_pelltide {
namespace Geocoding {

class Alternative;
class Charset;
class Regexp;
class Result_evaluator;
class Synonym_dictionary;
template <class T>
class Grammar_dictionary;

class Symbol {
 public:
  enum Type : std::uint8_t { terminal = 0, non_terminal = 1, input_switch = 2 };

  Symbol() = default;
  Symbol(const Symbol&) = delete;
  Symbol& operator=(const Symbol&) = delete;
  ~Symbol();

  // Clears every flag and link, frees the alternatives, pattern and terminal
  // dictionary; the name and text stay. The symbol becomes a terminal.
  void reset();
  // The first enabled alternative (extent-only ones only when admitted), else
  // the null alternative.
  const Alternative* get_first_alternative(bool include_extent_only) const;
  // '"name" ' for a terminal, "[name] " for a non-terminal, "$name " for an
  // input switch.
  void append_to_log(std::string& log) const;

  std::string name;
  // Values generated through this symbol are recorded with it.
  bool value_owner = false;
  // A terminal dictionary of the symbol's values is built at load.
  bool has_dictionary = false;
  // Matched against a data-store dictionary.
  bool indexed = false;
  std::uint8_t type = terminal;
  // Not owned.
  Symbol* base_symbol = nullptr;
  // Owned.
  Grammar_dictionary<Symbol>* dictionary = nullptr;
  std::int32_t dictionary_key = -1;
  // Owned chain.
  Alternative* alternatives = nullptr;
  // The literal of a terminal.
  std::wstring text;
  // Owned.
  Regexp* regexp = nullptr;
  std::int32_t field_index = -1;
  // Not owned.
  Synonym_dictionary* synonyms = nullptr;
};

// One position of a production. Sentinels (symbol null) open and close every
// state array; their `owner` is the alternative.
class State {
 public:
  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();

  // An ordinary state's weight.
  double weight = 0.0;
  // A sentinel's alternative.
  Alternative* owner = nullptr;
  // The parser input of an input-switch state (the definition's field position).
  std::uint32_t switch_input = 0;
  // Not owned; null marks a sentinel.
  Symbol* symbol = nullptr;
  // Owned; only the closing sentinel holds one.
  Result_evaluator* evaluator = nullptr;
  std::string named_search;
  // Separator modes: 0 none allowed, 1 required, 2 optional, 3 inherit.
  std::uint8_t pre_separators = 3;
  std::uint8_t post_separators = 3;
  // Owned.
  Charset* separators = nullptr;
};

class Alternative {
 public:
  Alternative() = default;
  Alternative(const Alternative&) = delete;
  Alternative& operator=(const Alternative&) = delete;
  // Deletes the states and the rest of the chain.
  ~Alternative();

  // count + 2 fresh states, the two ends sentinels owned by this alternative.
  void initialize(unsigned count, const std::string& text, bool extent_only);
  // The empty production: enabled, two sentinels.
  static const Alternative* null_instance();
  // The log forms of the symbols of the positions, in order.
  void to_log_string(std::string& log) const;
  // Number of positions (the states between the sentinels).
  unsigned get_state_count() const { return state_count_; }

  // Owned.
  Alternative* next = nullptr;
  std::string text;
  bool enabled = true;
  bool extent_only = false;
  double weight = 0.0;
  bool has_weight = false;
  // count + 2 elements; owned.
  State* states = nullptr;

 private:
  unsigned state_count_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
