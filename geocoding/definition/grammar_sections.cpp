// The grammar and synonym-dictionary sections, and the completion of the
// grammar once every section is read.
#include <memory>
#include <utility>

#include "geocoding/definition/data_reader.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/grammar_cycles.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/regexp.h"
#include "geocoding/grammar/result_evaluator.h"
#include "geocoding/grammar/search_strategy_impl.h"
#include "geocoding/grammar/symbol_values.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// "<what> <n> of <count>", the text of a number past its list.
std::string grammar_past(const char* what, unsigned n, std::size_t count) {
  return std::string(what) + " " + std::to_string(n) + " of " + std::to_string(count);
}

// The least number of bytes of each record, by which each count is checked
// against the rest of its section.
constexpr unsigned symbol_bytes = 5;
constexpr unsigned alternative_bytes = 2;
constexpr unsigned state_bytes = 2;
constexpr unsigned synonym_dictionary_bytes = 3;
constexpr unsigned synonym_group_bytes = 2;
constexpr unsigned synonym_item_bytes = 1;

std::uint8_t grammar_mode(unsigned bits) {
  static const std::uint8_t modes[4] = {3, 1, 2, 0};
  return modes[bits & 3];
}

Symbol* grammar_new_symbol(std::vector<Symbol*>& list, std::uint8_t type) {
  list.push_back(nullptr);
  list.back() = new Symbol();
  list.back()->type = type;
  return list.back();
}

// Temporary symbols of the synonym groups, freed after each group; the list
// is kept from group to group.
struct Grammar_temporary_symbols {
  Grammar_temporary_symbols() { symbols.reserve(1024); }
  ~Grammar_temporary_symbols() { clear(); }
  void clear() {
    for (Symbol* s : symbols) delete s;
    symbols.clear();
  }
  Grammar_temporary_symbols(const Grammar_temporary_symbols&) = delete;
  Grammar_temporary_symbols& operator=(const Grammar_temporary_symbols&) = delete;
  std::vector<Symbol*> symbols;
};

}  // namespace

void Orbisk_configuration::load_grammar(const Section_map& sections, Data_reader& in,
                                        const std::map<unsigned, unsigned>& input_fields,
                                        std::unordered_map<Symbol*, unsigned>& symbol_dictionaries) {
  if (!seek_(sections, 5, in)) return;
  const std::uint16_t start = in.read_uint16();
  const std::uint16_t count = in.read_count(symbol_bytes);
  auto& symbols = grammar_.symbols;
  symbols.reserve(count);
  for (unsigned i = 0; i < count; ++i) grammar_new_symbol(symbols, Symbol::non_terminal);
  if (start > count) in.fail(grammar_past("start symbol", start, count));
  grammar_.start_symbol = start ? symbols[start - 1u] : nullptr;
  std::vector<Symbol*> extra;
  extra.reserve(1024);
  try {
    for (unsigned i = 0; i < count; ++i) {
      Symbol& s = *symbols[i];
      const std::uint8_t flags = in.read_uint8();
      s.value_owner = (flags & 0x01) != 0;
      s.has_dictionary = (flags & 0x02) != 0;
      if (s.value_owner && s.has_dictionary)
        in.fail("symbol " + std::to_string(i + 1) + " both first and a dictionary");
      s.name = in.read_string();
      if ((flags & 0x06) == 0x06) {
        const std::uint16_t table = in.read_uint16();
        if (table == 0 || table > equivalency_tables_.size())
          in.fail("symbol " + quoted_name(s.name) + " searches with " +
                  grammar_past("table", table, equivalency_tables_.size()));
        symbol_tables_[&s] = table - 1u;
      }
      if (flags & 0x08) {
        const std::uint16_t base = in.read_uint16();
        if (base == 0 || base > count)
          in.fail("symbol " + quoted_name(s.name) + " refers to " + grammar_past("symbol", base, count));
        s.base_symbol = symbols[base - 1u];
      }
      if (flags & 0x10) {
        const std::uint16_t dictionary = in.read_uint16();
        if (dictionary == 0) in.fail("symbol " + quoted_name(s.name) + " has synonym dictionary 0");
        symbol_dictionaries[&s] = dictionary - 1u;
      }
      load_alternatives_(in, input_fields, s, extra);
    }
  } catch (...) {
    for (Symbol* s : extra) delete s;
    throw;
  }
  symbols.insert(symbols.end(), extra.begin(), extra.end());
  for (const auto& w : wrapper_targets_) w.first->name = w.second->name;
  wrapper_targets_.clear();
  // The weights of the non-terminal positions of each production add up to 1.
  for (Symbol* s : symbols) {
    for (Alternative* a = s->alternatives; a; a = a->next) {
      double sum = 0.0;
      for (unsigned k = 1; k <= a->get_state_count(); ++k)
        if (a->states[k].symbol && a->states[k].symbol->type == Symbol::non_terminal) sum += a->states[k].weight;
      if (sum <= 0.0) continue;
      for (unsigned k = 1; k <= a->get_state_count(); ++k)
        if (a->states[k].symbol && a->states[k].symbol->type == Symbol::non_terminal) a->states[k].weight /= sum;
    }
  }
}

void Orbisk_configuration::load_alternatives_(Data_reader& in, const std::map<unsigned, unsigned>& input_fields,
                                              Symbol& symbol, std::vector<Symbol*>& extra) {
  const std::size_t symbol_count = grammar_.symbols.size();
  Alternative** tail = &symbol.alternatives;
  while (*tail) tail = &(*tail)->next;
  const std::uint16_t count = in.read_count(alternative_bytes);
  for (unsigned i = 0; i < count; ++i) {
    const std::uint16_t flags = in.read_uint16();
    const std::uint16_t single = (flags & 0x0001) ? in.read_uint16() : 0;
    const std::wstring characters = (flags & 0x0020) ? in.read_wstring() : std::wstring();
    const std::string tag = (flags & 0x0040) ? in.read_string() : std::string();
    const double weight = (flags & 0x0080) ? in.read_float32() : 1.0;
    const std::string name = (flags & 0x0100) ? in.read_string() : std::string();
    const double score = (flags & 0x0400) ? in.read_float32() : 0.0;
    *tail = new Alternative();
    Alternative& a = **tail;
    tail = &a.next;
    std::unique_ptr<Result_evaluator> evaluator;
    if (flags & 0x1000) {
      const std::uint8_t evaluator_flags = in.read_uint8();
      const std::string address_type = (evaluator_flags & 0x02) ? in.read_string() : std::string();
      const std::uint16_t formatter = (evaluator_flags & 0x01) ? in.read_uint16() : 0;
      if (formatter > formatters_.size())
        in.fail("a result of symbol " + quoted_name(symbol.name) + " names " +
                grammar_past("formatter", formatter, formatters_.size()));
      Virtual_value* value = load_virtual_value(in);
      evaluator.reset(new Result_evaluator(address_type, value, formatter ? formatters_[formatter - 1u] : nullptr));
    }
    const bool hidden = (flags & 0x0800) != 0;
    if (single != 0) {
      if (single > symbol_count)
        in.fail("an alternative of symbol " + quoted_name(symbol.name) + " names " +
                grammar_past("symbol", single, symbol_count));
      a.initialize(1, name, hidden);
      State& s = a.states[1];
      s.weight = weight;
      s.symbol = grammar_.symbols[single - 1u];
      s.named_search = tag;
      s.pre_separators = grammar_mode(flags >> 1);
      s.post_separators = grammar_mode(flags >> 3);
      if (!characters.empty()) {
        s.separators = new Charset();
        s.separators->initialize(characters.c_str(), true);
      }
    } else {
      const std::uint16_t states = in.read_count(state_bytes);
      a.initialize(states, name, hidden);
      for (unsigned k = 1; k <= states; ++k) load_state_(in, input_fields, a.states[k], extra);
    }
    if (score > 0.0) {
      a.weight = score / 100.0;
      a.has_weight = true;
    } else if (flags & 0x0200) {
      a.weight = -1.0;
      a.has_weight = true;
    }
    if (evaluator) a.states[a.get_state_count() + 1].evaluator = evaluator.release();
  }
}

void Orbisk_configuration::load_state_(Data_reader& in, const std::map<unsigned, unsigned>& input_fields,
                                       State& state, std::vector<Symbol*>& extra) {
  const std::size_t symbol_count = grammar_.symbols.size();
  const std::uint16_t flags = in.read_uint16();
  const std::uint16_t number = (flags & 0x0001) ? in.read_uint16() : 0;
  if (flags & 0x0020) {
    const std::wstring characters = in.read_wstring();
    state.separators = new Charset();
    state.separators->initialize(characters.c_str(), true);
  }
  state.named_search = (flags & 0x0040) ? in.read_string() : std::string();
  state.weight = (flags & 0x0080) ? in.read_float32() : 1.0;
  const std::uint16_t base = (flags & 0x0200) ? in.read_uint16() : 0;
  const std::wstring literal = (flags & 0x0400) ? in.read_wstring() : std::wstring();
  state.pre_separators = grammar_mode(flags >> 1);
  state.post_separators = grammar_mode(flags >> 3);
  if (base > symbol_count) in.fail("a state refers to " + grammar_past("symbol", base, symbol_count));
  Symbol* base_symbol = base ? grammar_.symbols[base - 1u] : nullptr;
  if (flags & 0x0100) {
    const auto field = input_fields.find(static_cast<unsigned>(number) - 1u);
    if (number == 0 || field == input_fields.end())
      in.fail("a state reads input " + std::to_string(number) + ", which is no address field of the inputs");
    state.symbol = grammar_new_symbol(extra, Symbol::input_switch);
    state.switch_input = field->second;
    return;
  }
  if (number != 0) {
    if (number > symbol_count) in.fail("a state names " + grammar_past("symbol", number, symbol_count));
    Symbol* target = grammar_.symbols[number - 1u];
    if (!base_symbol) {
      state.symbol = target;
      return;
    }
    Symbol* wrapper = grammar_new_symbol(extra, Symbol::non_terminal);
    // Named when every symbol of the file is read: the target may come later.
    wrapper_targets_.emplace_back(wrapper, target);
    wrapper->base_symbol = base_symbol;
    wrapper->alternatives = new Alternative();
    wrapper->alternatives->initialize(1, std::string(), false);
    wrapper->alternatives->states[1].symbol = target;
    state.symbol = wrapper;
    return;
  }
  if (literal.empty()) in.fail("a state of no symbol, input or literal");
  Symbol* terminal = grammar_new_symbol(extra, Symbol::terminal);
  if (literal.size() > 2 && literal.front() == L'`' && literal.back() == L'`')
    terminal->regexp = new Regexp(literal.substr(1, literal.size() - 2).c_str(), 0);
  else
    terminal->text = literal;
  terminal->base_symbol = base_symbol;
  state.symbol = terminal;
}

void Orbisk_configuration::load_aliases(const Section_map& sections, Data_reader& in) {
  for (Synonym_dictionary* d : synonym_dictionaries_) delete d;
  synonym_dictionaries_.clear();
  if (!seek_(sections, 4, in)) return;
  const std::uint16_t count = in.read_count(synonym_dictionary_bytes);
  for (unsigned i = 0; i < count; ++i) {
    synonym_dictionaries_.push_back(nullptr);
    synonym_dictionaries_.back() = new Synonym_dictionary();
    Synonym_dictionary& dictionary = *synonym_dictionaries_.back();
    const std::uint8_t flags = in.read_uint8();
    dictionary.word_mode = (flags & 0x01) != 0;
    if (flags & 0x02) {
      const std::uint16_t table = in.read_uint16();
      if (table == 0 || table > equivalency_tables_.size())
        in.fail("synonym dictionary " + std::to_string(i + 1) + " searches with " +
                grammar_past("table", table, equivalency_tables_.size()));
      synonym_tables_[&dictionary] = table - 1u;
    }
    const std::uint16_t groups = in.read_count(synonym_group_bytes);
    Grammar_temporary_symbols temporary;
    const auto add = [&dictionary](const wchar_t* value, std::stack<Symbol*, std::deque<Symbol*>>&) {
      dictionary.add_synonym(std::wstring(value));
    };
    for (unsigned g = 0; g < groups; ++g) {
      temporary.clear();
      Symbol* root = grammar_new_symbol(temporary.symbols, Symbol::non_terminal);
      Alternative** tail = &root->alternatives;
      const std::uint16_t items = in.read_count(synonym_item_bytes);
      for (unsigned k = 0; k < items; ++k) {
        *tail = new Alternative();
        (*tail)->initialize(1, std::string(), false);
        State& state = (*tail)->states[1];
        tail = &(*tail)->next;
        const std::uint8_t item_flags = in.read_uint8();
        const std::uint16_t number = (item_flags & 0x01) ? in.read_uint16() : 0;
        const std::wstring text = (item_flags & 0x02) ? in.read_wstring() : std::wstring();
        if (item_flags & 0x01) {
          if (number == 0 || number > grammar_.symbols.size())
            in.fail("a synonym names " + grammar_past("symbol", number, grammar_.symbols.size()));
          state.symbol = grammar_.symbols[number - 1u];
        } else if (item_flags & 0x02) {
          Symbol* literal = grammar_new_symbol(temporary.symbols, Symbol::terminal);
          literal->text = text;
          state.symbol = literal;
        }
      }
      dictionary.start_group();
      generate_symbol_values(*root, add, &value_steps_);
    }
  }
}

void Orbisk_configuration::complete_grammar_(unsigned single_line_symbol,
                                             const std::unordered_map<Symbol*, unsigned>& symbol_dictionaries) {
  auto& symbols = grammar_.symbols;
  if (single_line_symbol > symbols.size())
    throw Geocode_exception::damaged("inputs: the single-line input starts at " +
                                     grammar_past("symbol", single_line_symbol, symbols.size()));
  grammar_.single_line_symbol = single_line_symbol ? symbols[single_line_symbol - 1u] : nullptr;
  for (const auto& link : symbol_dictionaries) {
    if (link.second >= synonym_dictionaries_.size())
      throw Geocode_exception::damaged(
          "grammar: symbol " + quoted_name(link.first->name) + " has " +
          grammar_past("synonym dictionary", link.second + 1u, synonym_dictionaries_.size()));
    link.first->synonyms = synonym_dictionaries_[link.second];
  }
  for (Symbol* s : symbols) {
    if (!s->has_dictionary) continue;
    auto* dictionary = new Terminal_dictionary();
    s->dictionary = dictionary;
    dictionary->initialize(*s, &value_steps_);
  }
  // Dictionaries that name an equivalency table search fuzzily with it (no
  // scoring table: every cost is 1).
  const auto fuzzy = [this](unsigned table) {
    auto strategy = std::make_shared<Search_strategy_impl>();
    strategy->initialize(equivalency_tables_.at(table), nullptr);
    return strategy;
  };
  for (const auto& link : symbol_tables_)
    if (link.first->dictionary) link.first->dictionary->strategy = fuzzy(link.second);
  for (const auto& link : synonym_tables_) link.first->strategy = fuzzy(link.second);
  Symbol& text = grammar_.text_symbol;
  text.name = "$TEXT";
  text.type = Symbol::non_terminal;
  text.alternatives = new Alternative();
  text.alternatives->initialize(2, std::string(), false);
  for (unsigned k = 1; k <= 2; ++k) {
    text.alternatives->states[k].weight = 0.0;
    text.alternatives->states[k].pre_separators = 2;
    text.alternatives->states[k].post_separators = 3;
  }
  text.alternatives->states[2].symbol = &grammar_.terminator_symbol;
  Symbol& terminator = grammar_.terminator_symbol;
  terminator.name = "TERMINATOR";
  terminator.type = Symbol::terminal;
  terminator.text = std::wstring(1, wchar_t(0xFFFF));
  // A symbol that reaches itself without reading input would be expanded
  // without end by the parser.
  check_grammar_cycles(symbols);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
