/*
 * Scores how alike two texts are by feeding upper-cased copies to a calculator configured from one
 * equivalency table. initialize must run first: it picks the table, then loads the character lists
 * and transitions that reach the sensitivity. Each calculate goes through read_texts_, which fills
 * the two text members and only then asks for the alias flags, because the flag count is taken
 * from those members. The permutable variant starts from the same whole-text score and, below 1.0,
 * also tries a word-by-word match. The text members are overwritten by every call, so calls on one
 * object must not overlap.
 */
#include "geocoding/plugins/score_plugins.h"

#include <algorithm>
#include <cwctype>
#include <stdexcept>

#include "common/string_utils.h"
#include "geocoding/expressions/equivalency_table.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

const char* const score_index_out_of_range_ = "Index is out of range";
constexpr double score_default_sensitivity_ = 80.0;

// The cast to an unsigned code keeps a negative wchar_t out of the ASCII table. Codes below 128
// use the table and so do not depend on the C locale, as towlower does.
wchar_t score_lower_(wchar_t c) {
  const auto u = static_cast<std::uint32_t>(c);
  return u < 128 ? static_cast<wchar_t>(ascii_lower[u]) : static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
}

void score_upper_in_place_(std::wstring& text) {
  for (wchar_t& c : text) {
    const auto u = static_cast<std::uint32_t>(c);
    c = u < 128 ? static_cast<wchar_t>(ascii_upper[u]) : gc_upper(c);
  }
}

// The union of the characters of every entry at or above the sensitivity,
// sorted and without repeats, at the cost of the qualifying entry of the
// lowest level; false when no entry qualifies.
bool score_merge_list_(const std::vector<Character_list_item>& items, double sensitivity, std::wstring& characters,
                       double& cost) {
  characters.clear();
  const Character_list_item* chosen = nullptr;
  // The strict comparison below keeps the first entry when levels tie. With sensitivity 80 and
  // levels 95 (cost 0.1), 85 (cost 0.3) and 70, the last is skipped, the characters of the first
  // two are merged and the cost is 0.3.
  double lowest = 101.0;
  for (const Character_list_item& item : items) {
    if (item.level < sensitivity) continue;
    if (item.level < lowest) {
      chosen = &item;
      lowest = item.level;
    }
    if (item.verbatim) {
      characters += item.characters;
    } else {
      // Both case forms go in, so an entry matches whichever case it was written in; characters
      // without case are added twice and lose the repeat below.
      for (wchar_t c : item.characters) characters += gc_upper(c);
      for (wchar_t c : item.characters) characters += score_lower_(c);
    }
  }
  if (!chosen) return false;
  // std::unique removes only adjacent repeats, so the sort has to come first.
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  cost = chosen->cost;
  return true;
}

bool score_flag_(const Variant& v) {
  using Type = Variant::Variant_type;
  switch (v.type) {
    case Type::empty: return false;
    case Type::boolean:
    case Type::integer:
    case Type::real:
    case Type::text: return static_cast<bool>(v);
    default: throw std::runtime_error(variant_casting_issue);
  }
}

// The wide text of `v`, upper-cased, into `out`; a text's storage is
// swapped rather than copied (`v` is only scratch).
void score_read_text_(Variant& v, std::wstring& out) {
  if (v.type != Variant::Variant_type::text) {
    out = static_cast<std::wstring>(v);
  } else {
    // Afterwards v.text holds the previous contents of `out`, so `v` must be refilled before it is
    // read again.
    out.swap(v.text);
  }
  score_upper_in_place_(out);
}

bool score_word_separator_(wchar_t c) { return c == L' ' || c == L',' || c == L'-'; }

// Words between runs of separators; a leading or trailing separator gives an
// empty first or last word.
std::vector<std::wstring> score_split_words_(const std::wstring& text) {
  // The result has at least one word, even for an empty text. "MAIN ST, N" gives "MAIN", "ST",
  // "N", since the comma and space form one run; "A-" gives "A" and an empty word.
  std::vector<std::wstring> words;
  std::size_t i = 0;
  for (;;) {
    std::size_t j = i;
    while (j < text.size() && !score_word_separator_(text[j])) ++j;
    words.emplace_back(text, i, j - i);
    if (j == text.size()) break;
    while (j < text.size() && score_word_separator_(text[j])) ++j;
    i = j;
  }
  return words;
}

}  // namespace

void Plugin_calculate_score::initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                                        const std::unordered_map<std::string, unsigned>&) {
  if (!tables) throw Geocode_exception(Geocode_error::cannot_compute);
  double sensitivity = score_default_sensitivity_;
  std::wstring table_name;
  std::wstring mode;
  get_property<double>(settings, "SpellingSensitivity", score_default_sensitivity_, sensitivity);
  get_property<std::wstring>(settings, "CharacterTable", L"default", table_name);
  get_property<std::wstring>(settings, "CompareMode", std::wstring(), mode);
  const Equivalency_table* table = nullptr;
  for (const Equivalency_table* t : *tables) {
    // Null tables are skipped, names must also agree in length, and the first match wins.
    if (t && gc_stricmp(t->name, table_name) == 0 && t->name.size() == table_name.size()) {
      table = t;
      break;
    }
  }
  if (!table) {
    std::string name;
    Common::String_utils::wstring_to_string(table_name, name);
    throw Geocode_exception::with_detail(Geocode_error::invalid_configuration,
                                         "no equivalency table " + quoted_name(name) + " to score with");
  }

  // Reached only once a table is found, so a failed lookup leaves the previous calculator
  // configuration in place.
  calculator_.reset();
  calculator_.set_scoring_mode(mode);
  std::wstring characters;
  double cost = 0.0;
  // The two lists share these buffers. A failed merge leaves `cost` as it was, which is why the
  // other branch passes an explicit empty text and 0.0.
  if (score_merge_list_(table->character_list_1, sensitivity, characters, cost))
    calculator_.set_insignificant_character(characters, cost);
  else
    calculator_.set_insignificant_character(std::wstring(), 0.0);
  // No qualifying entry means no double characters.
  if (score_merge_list_(table->character_list_2, sensitivity, characters, cost))
    calculator_.set_double_characters(characters, cost);
  else
    calculator_.set_double_characters(std::wstring(), 0.0);
  for (const Transition_item& t : table->transitions) {
    if (t.level < sensitivity) continue;
    // Copies, because the table is const, upper-cased to agree with the texts that calculate
    // compares.
    std::wstring from = t.from_text;
    std::wstring to = t.to_text;
    score_upper_in_place_(from);
    score_upper_in_place_(to);
    const double c = t.cost;
    if (t.transition_type == 1) {
      // Only a one-to-one pair becomes a cost item; other lengths need a substitution. "PH" to "F"
      // takes the second branch, and when symmetric also adds "F" to "PH".
      if (from.size() == 1 && to.size() == 1) {
        calculator_.add_cost_item(from[0], to, c);
        if (t.symmetric) calculator_.add_cost_item(to[0], from, c);
      } else {
        calculator_.add_substitution(from, to, c);
        if (t.symmetric) calculator_.add_substitution(to, from, c);
      }
    } else if (t.transition_type == 2) {
      // Here `from` is a set of characters: "AE" adds one item for A and one for E, both with the
      // whole of `to`. Transitions of other types are ignored.
      for (wchar_t ch : from) calculator_.add_cost_item(ch, to, c);
    }
  }
}

// Relies on read_texts_ having checked `inputs` and filled both texts. An array on input 0 wins,
// and input 1 is then not examined.
std::unique_ptr<bool[]> Plugin_calculate_score::get_text_alias_flags(Value_buffer* inputs, unsigned& length) {
  length = 0;
  const Variant* flags = nullptr;
  const Variant& first = inputs->get_value_ex(0);
  if (first.type == Variant::Variant_type::array) {
    flags = &first;
    length = static_cast<unsigned>(first_text_.size());
  } else {
    const Variant& second = inputs->get_value_ex(1);
    if (second.type != Variant::Variant_type::array) return nullptr;
    flags = &second;
    length = static_cast<unsigned>(second_text_.size());
  }
  std::unique_ptr<bool[]> mask(new bool[length == 0 ? 1 : length]);
  if (length == 0) return mask;
  // Surplus flags are ignored: a text of 5 characters uses the first 5 of 7 flags, but throws with
  // 4.
  if (flags->items.size() < length) throw std::out_of_range(score_index_out_of_range_);
  for (unsigned i = 0; i < length; ++i) mask[i] = score_flag_(flags->items[i]);
  return mask;
}

std::unique_ptr<bool[]> Plugin_calculate_score::read_texts_(Value_buffer* inputs, unsigned& mask_length) {
  if (!inputs || inputs->size() != 2) throw Geocode_exception(Geocode_error::cannot_compute);
  // Through one kept variant: its text's storage, and the two texts', are
  // reused from call to call.
  inputs->get_value(0, input_);
  score_read_text_(input_, first_text_);
  inputs->get_value(1, input_);
  score_read_text_(input_, second_text_);
  return get_text_alias_flags(inputs, mask_length);
}

void Plugin_calculate_score::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  unsigned n = 0;
  const std::unique_ptr<bool[]> mask = read_texts_(inputs, n);
  result = Variant(calculator_.calculate(first_text_.c_str(), second_text_.c_str(), mask.get(), n));
}

void Plugin_calculate_permutable_score::calculate(Value_buffer* inputs, Property_set*, Variant& result) {
  result = Variant();
  unsigned n = 0;
  const std::unique_ptr<bool[]> mask = read_texts_(inputs, n);
  const double whole = calculator_.calculate(first_text_.c_str(), second_text_.c_str(), mask.get(), n);
  // A whole-text score of 1.0 or more is returned at once, without splitting into words.
  if (whole >= 1.0) {
    result = Variant(whole);
    return;
  }
  const std::vector<std::wstring> first = score_split_words_(first_text_);
  std::vector<std::wstring> second = score_split_words_(second_text_);
  // Dividing by the larger word count makes unmatched words lower the mean. It is at least 1, as a
  // split never yields an empty list.
  const double count = static_cast<double>(std::max(first.size(), second.size()));
  double best = -1.0;
  double sum = 0.0;
  for (const std::wstring& w : first) {
    if (second.empty()) break;
    std::size_t chosen = 0;
    double chosen_score = 0.0;
    for (std::size_t k = 0; k < second.size(); ++k) {
      // No mask is passed, since its flags are indexed by position in the whole text, not in a
      // word.
      const double s = calculator_.calculate(w.c_str(), second[k].c_str(), nullptr, 0);
      // The k == 0 test makes the first candidate the starting choice whatever its score.
      if (k == 0 || s > chosen_score) {
        chosen = k;
        chosen_score = s;
      }
    }
    sum += chosen_score;
    best = std::max(best, chosen_score);
    // A matched word is removed so that it cannot be used twice; the outcome can therefore depend
    // on the order of the first text's words.
    second.erase(second.begin() + static_cast<std::ptrdiff_t>(chosen));
  }
  // With pair scores 1.0 and 1.0 against three words, this gives 0.8 + 0.2 * 2 / 3, about 0.93.
  // With 0.5 and 0.7 over two words, the best is under 0.8 and the plain mean 0.6 is used.
  const double alternative = best >= 0.8 ? 0.8 + 0.2 * sum / count : sum / count;
  result = Variant(std::max(whole, alternative));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
