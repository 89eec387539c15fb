/*
 * Turns the equivalency tables, or built-in letter classes, into the answers a fuzzy dictionary
 * search needs at each key position. initialize copies the tables and calls
 * set_spelling_sensitivity, which rebuilds classes, penalty limits, text substitutions and costs,
 * and then a small dictionary of substitution sources. get_search_vector reads that state and
 * looks up the rest of the key in this dictionary through a second, stricter strategy, which
 * shares the character classes by pointer. Character sets tested by binary search have to stay
 * sorted.
 */
#include "geocoding/grammar/search_strategy_impl.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <stdexcept>

#include "geocoding/store/dictionary.h"
#include "geocoding/store/dictionary_tree.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The built-in letter classes: each class text is added to the similar
// characters of every key character of its row.
struct Search_strategy_builtin_row {
  const wchar_t* class_text;
  const wchar_t* keys;
};

// The relation need not be mutual: the row for U lists A, so a key u accepts a dictionary a, but
// the row for A has no U. The class of L also takes the digit 1.
const std::array<Search_strategy_builtin_row, 19> search_strategy_builtin_rows = {{
    {L"AOaoÀÁÄÅÓÔÕÖØàáâãäåðòóôõöøĀāăĄąŐő", L"AOao"},
    {L"EIeiÈÉÍèéêëìíîïĒēĖėęěĪīĮįİıЁё", L"EIei"},
    {L"AIUaiuÀÁÄÅÍÚÜàáâãäåìíîïùúûüĀāăĄąĪīĮįİıŪūůűų", L"Uu"},
    {L"IYiyÍìíîïýÿĪīĮįİı", L"Yy"},
    {L"BFPVbfpvß", L"BFPVbfpv"},
    {L"CGKScgksÇçĆćČčğĢģĶķŚśŞşŠš", L"Cc"},
    {L"CGJcgjÇçĆćČčğĢģ", L"Gg"},
    {L"Hhћ", L"Hh"},
    {L"GJgjğĢģ", L"Jj"},
    {L"CKckÇçĆćČčĶķ", L"Kk"},
    {L"Qq", L"Qq"},
    {L"CScsÇçĆćČčŚśŞşŠš", L"Ss"},
    {L"Xx", L"Xx"},
    {L"ZzŹźŻżŽž", L"Zz"},
    {L"DTdtĎďĐđŢţŤť", L"DTdt"},
    {L"1LlĻļĽľŁł", L"Ll"},
    {L"MNmnÑñńŅņŇň", L"MNmn"},
    {L"RrŕŘř", L"Rr"},
    {L"Ww", L"Ww"},
}};

// Key characters that may be dropped when there is no matching table; get_search_vector can still
// withdraw this next to a space or at the end of a word.
const wchar_t* const search_strategy_builtin_skippable = L" AOEIUYaoeiuy";

// Used when the matching table has penalty rows but none is active.
const std::array<unsigned, 20> search_strategy_default_max_penalties = {0, 1, 1, 1, 1, 2, 2, 2, 3, 3,
                                                                        3, 3, 4, 4, 4, 4, 5, 5, 5, 5};

// Lower and upper form of c, the smaller code first, once when equal.
std::wstring search_strategy_case_pair(wchar_t c) {
  const wchar_t lo = lower_case_form(c);
  const wchar_t up = upper_case_form(c);
  if (lo == up) return std::wstring(1, lo);
  return lo < up ? std::wstring{lo, up} : std::wstring{up, lo};
}

// Raising the sensitivity leaves fewer rows active. With 0.5, a row of level 0.5 still counts and
// one of 0.4 does not; with NaN the comparison is false for every row.
bool search_strategy_active(double level, double sensitivity) { return level >= sensitivity; }

// The characters of a character-list record: as written when verbatim,
// otherwise both case forms; sorted, each once.
std::wstring search_strategy_char_set(const Character_list_item& item) {
  std::wstring set;
  if (item.verbatim) {
    set = item.characters;
  } else {
    for (wchar_t c : item.characters) set.push_back(static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c))));
    for (wchar_t c : item.characters) set.push_back(static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c))));
  }
  remove_duplicates(set);
  return set;
}

// The result is sorted, which search_strategy_holds relies on.
std::wstring search_strategy_collect(const std::vector<Character_list_item>& list, double sensitivity) {
  std::wstring out;
  for (const Character_list_item& item : list)
    if (search_strategy_active(item.level, sensitivity)) out += search_strategy_char_set(item);
  remove_duplicates(out);
  return out;
}

// Needs a set sorted by character code, as remove_duplicates leaves it; on an unsorted one the
// search could miss characters that are present.
bool search_strategy_holds(const std::wstring& sorted, wchar_t c) {
  return std::binary_search(sorted.begin(), sorted.end(), c);
}

// Adds both case forms of c to `chars` where missing, keeping it sorted.
void search_strategy_add_cases(std::wstring& chars, wchar_t c) {
  const wchar_t lo = lower_case_form(c);
  const wchar_t up = upper_case_form(c);
  if (chars.find(lo) == std::wstring::npos) chars.push_back(lo);
  if (up != lo && chars.find(up) == std::wstring::npos) chars.push_back(up);
  std::sort(chars.begin(), chars.end());
}

template <class Map>
void search_strategy_prepare_map(Map& map) {
  map.max_load_factor(1.0f);
  map.rehash(10);
}

}  // namespace

// Searches the dictionary of substitution sources: the first character in
// either case, then only characters of the key character's class, no edits.
class Substitutions_strategy : public Search_strategy {
 public:
  // Keeps a pointer to the caller's classes, which must outlive this object, but its own copy of
  // the skip characters. A new strategy is therefore needed when those change.
  Substitutions_strategy(Search_strategy_impl::Char_classes* classes, std::wstring last_skip)
      : char_classes_(classes), last_skip_chars_(std::move(last_skip)) {}

  void get_search_vector(const wchar_t* key, unsigned length, unsigned position, Vector& out) override {
    if (position >= length) throw std::out_of_range("Position is out of range");
    // The lookup with [] adds an empty class for a character not seen before, so even this search
    // may grow the shared map.
    out.characters = position == 0 ? search_strategy_case_pair(key[0]) : (*char_classes_)[key[position]].similar;
    out.skippable = false;
    out.free_children = false;
    // Returning no substitutions keeps a substitution source from being matched through another
    // substitution.
    out.substitutions.clear();
  }
  unsigned get_max_penalty(unsigned) override { return 0; }
  const wchar_t* get_last_skip_chars() override { return last_skip_chars_.c_str(); }
  double get_cost(wchar_t) override { return 1.0; }
  double get_cost(wchar_t, wchar_t) override { return 1.0; }
  double get_double_cost(wchar_t) override { return 1.0; }
  void set_skip_stay(bool) override {}
  void set_spelling_sensitivity(double, bool*) override {}

 private:
  Search_strategy_impl::Char_classes* char_classes_;
  std::wstring last_skip_chars_;
};

// Consecutive, leading and trailing separators give no empty pieces: " a, b" split at space and
// comma gives "a" and "b".
std::vector<std::wstring> split(const std::wstring& text, const std::wstring& separators) {
  std::vector<std::wstring> pieces;
  if (text.empty()) return pieces;
  if (separators.empty()) {
    pieces.push_back(text);
    return pieces;
  }
  std::wstring piece;
  for (wchar_t c : text) {
    if (separators.find(c) != std::wstring::npos) {
      if (!piece.empty()) pieces.push_back(std::move(piece));
      // A moved-from string has an unspecified value, so it is cleared before it collects the next
      // piece.
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

void remove_duplicates(std::wstring& text) {
  // std::unique drops only neighbouring repeats, so the sort has to come first.
  std::sort(text.begin(), text.end());
  text.erase(std::unique(text.begin(), text.end()), text.end());
}

// The exclusive or gives (a, b) and (b, a) the same hash; the pair comparison in the map still
// keeps the two directions apart.
std::size_t Search_strategy_impl::Cost_table::Pair_hash::operator()(const std::pair<wchar_t, wchar_t>& p) const {
  return static_cast<std::size_t>(static_cast<std::uint32_t>(p.first) ^ static_cast<std::uint32_t>(p.second));
}

Search_strategy_impl::Cost_table::Cost_table() {
  search_strategy_prepare_map(substitution_costs_);
  search_strategy_prepare_map(char_costs_);
  search_strategy_prepare_map(duplication_costs_);
}

// Rebuilds all three maps, so nothing of an earlier table remains. When rows name the same pair or
// character, the later row's cost wins.
void Search_strategy_impl::Cost_table::initialize(const Equivalency_table& table, double threshold) {
  substitution_costs_.clear();
  for (const Transition_item& t : table.transitions) {
    for (wchar_t f : t.from_text) {
      for (wchar_t to : t.to_text) {
        // From "ab" to "bc" at cost 0.5 stores (a, b), (a, c) and (b, c); the equal pair b, b is
        // left out because get_cost answers 0 for it. A symmetric row also stores the three
        // reversed pairs.
        if (f == to) continue;
        substitution_costs_[{f, to}] = t.cost;
        if (t.symmetric) substitution_costs_[{to, f}] = t.cost;
      }
    }
  }
  const auto fill = [threshold](const std::vector<Character_list_item>& list, std::unordered_map<wchar_t, double>& map) {
    map.clear();
    for (const Character_list_item& item : list) {
      if (!search_strategy_active(item.level, threshold)) continue;
      for (wchar_t c : search_strategy_char_set(item)) map[c] = item.cost;
    }
  };
  fill(table.character_list_1, char_costs_);
  fill(table.character_list_2, duplication_costs_);
}

double Search_strategy_impl::Cost_table::get_cost(wchar_t c) const {
  const auto it = char_costs_.find(c);
  return it == char_costs_.end() ? 1.0 : it->second;
}

double Search_strategy_impl::Cost_table::get_cost(wchar_t a, wchar_t b) const {
  if (a == b) return 0.0;
  const auto it = substitution_costs_.find({a, b});
  return it == substitution_costs_.end() ? 1.0 : it->second;
}

double Search_strategy_impl::Cost_table::get_duplication_cost(wchar_t c) const {
  const auto it = duplication_costs_.find(c);
  return it == duplication_costs_.end() ? 1.0 : it->second;
}

Search_strategy_impl::Search_strategy_impl() { search_strategy_prepare_map(char_classes_); }

Search_strategy_impl::~Search_strategy_impl() = default;

// Keeps copies, so the caller may release its tables afterwards.
void Search_strategy_impl::initialize(const Equivalency_table* matching, const Equivalency_table* scoring) {
  has_matching_table_ = false;
  if (matching) {
    matching_table_ = *matching;
    has_matching_table_ = true;
  }
  has_scoring_table_ = false;
  if (scoring) {
    scoring_table_ = *scoring;
    has_scoring_table_ = true;
    cost_table_.initialize(scoring_table_, 0.0);
  }
  // The stored sensitivity starts at -1, so on a new object 0 counts as a change and triggers the
  // first build.
  set_spelling_sensitivity(0.0, nullptr);
}

Search_strategy_impl::Char_class& Search_strategy_impl::char_class_(wchar_t c) { return char_classes_[c]; }

// Fills out in layers: the key character's class, adjustments from its neighbours, text
// substitutions, and last the skip_stay_ switch, which overrides the earlier flags. The key needs
// a readable character after its last one, with 0 or a space marking the end of a word.
void Search_strategy_impl::get_search_vector(const wchar_t* key, unsigned length, unsigned position, Vector& out) {
  if (position >= length) throw std::out_of_range("Key position is out of range");
  out.skippable = false;
  out.free_children = false;
  out.characters.clear();
  out.substitutions.clear();
  const wchar_t c = key[position];
  // Positions whose penalty limit is 0 from the start of the key accept just the two case forms
  // and can be neither skipped nor extended.
  if (position < exact_prefix_length_) {
    out.characters = search_strategy_case_pair(c);
  } else {
    out.free_children = position > 0 && key[position - 1] != L' ';
    Char_class& cls = char_class_(c);
    // Built once per character and reused. The rebuild for a new sensitivity clears the classes
    // and this cache with them; a change to similar elsewhere would not show here.
    if (cls.with_cases.empty()) {
      cls.with_cases = cls.similar + search_strategy_case_pair(c);
      remove_duplicates(cls.with_cases);
    }
    out.characters = cls.with_cases;
    out.skippable = cls.skippable;
    // The strict comparison guarantees position is at least 1, so reading the previous character
    // is valid even when the exact prefix is empty.
    if (position > exact_prefix_length_) {
      const wchar_t p = key[position - 1];
      if (p == L' ') out.skippable = false;
      const wchar_t n = key[position + 1];
      // At the end of a word last_skip_chars_ decides instead of the class. With that set empty,
      // as the built-in classes leave it, the a of "lane" may be dropped but not its final e.
      if (n == 0 || n == L' ') out.skippable = search_strategy_holds(last_skip_chars_, c);
      // Lets a dictionary word double the previous character: with l in double_chars_, the a of
      // "hela" also accepts l and L.
      if (search_strategy_holds(double_chars_, p)) {
        search_strategy_add_cases(out.characters, p);
        // This runs after the end-of-word rule and overrides it, so the second l of "hall" may be
        // dropped although it ends the word.
        if (upper_case_form(c) == upper_case_form(p)) out.skippable = true;
      }
      if (n != 0 && search_strategy_holds(double_chars_, n)) search_strategy_add_cases(out.characters, n);
    }
  }
  if (substitutions_dictionary_) {
    // The lookup starts at the current position, so a source text is found wherever it begins in
    // the key. Each replacement is paired with the length of its match.
    std::shared_ptr<Results_browser<Match_result_item>> matches;
    if (substitutions_dictionary_->match(key + position, length - position, nullptr, true,
                                         substitutions_strategy_.get(), false, &matches) &&
        matches) {
      matches->reset();
      Match_result_item match;
      while (matches->next(&match)) {
        if (!match.browser) continue;
        match.browser->reset();
        Search_result_item found;
        while (match.browser->next(&found)) {
          // The id found is used as a position in the sorted word list, and substitution_index_
          // leads from there back to the entry in string_substitutions_.
          if (found.id >= substitution_index_.size()) continue;
          for (const std::wstring& t : string_substitutions_[substitution_index_[found.id]].second)
            out.substitutions.emplace_back(t, match.length);
        }
      }
    }
  }
  // Has to stay last, because it takes back flags set above, including the one for doubled
  // characters. Characters and substitutions are kept.
  if (!skip_stay_) {
    out.skippable = false;
    out.free_children = false;
  }
}

// The last limit holds for all later positions: with limits 0, 1, 2, position 7 allows 2. Without
// limits, as with the built-in classes, no edits are allowed.
unsigned Search_strategy_impl::get_max_penalty(unsigned position) {
  if (max_penalties_.empty()) return 0;
  return position < max_penalties_.size() ? max_penalties_[position] : max_penalties_.back();
}

double Search_strategy_impl::get_cost(wchar_t c) { return has_scoring_table_ ? cost_table_.get_cost(c) : 1.0; }

double Search_strategy_impl::get_cost(wchar_t a, wchar_t b) {
  return has_scoring_table_ ? cost_table_.get_cost(a, b) : 1.0;
}

double Search_strategy_impl::get_double_cost(wchar_t c) {
  return has_scoring_table_ ? cost_table_.get_duplication_cost(c) : 1.0;
}

void Search_strategy_impl::set_spelling_sensitivity(double sensitivity, bool* changed) {
  // Written as a negated equality so that NaN counts as different and forces a rebuild each time.
  const bool differs = !(sensitivity == spelling_sensitivity_);
  if (changed) *changed = differs;
  if (!differs) return;
  // The builders append to these containers, so leftovers from the previous sensitivity would mix
  // with the new data.
  char_classes_.clear();
  max_penalties_.clear();
  double_chars_.clear();
  last_skip_chars_.clear();
  string_substitutions_.clear();
  if (has_matching_table_)
    build_from_matching_table_(sensitivity);
  else
    build_builtin_classes_();
  // Several rows may have appended to one class, so repeats are removed once here, after the build
  // and before any search vector caches the result.
  for (auto& entry : char_classes_) remove_duplicates(entry.second.similar);
  cost_table_.initialize(has_scoring_table_ ? scoring_table_ : Equivalency_table{}, sensitivity);
  spelling_sensitivity_ = sensitivity;
  // Comes after the builders because it reads their substitution list and copies last_skip_chars_.
  initialize_substitutions_();
}

void Search_strategy_impl::build_from_matching_table_(double s) {
  const Equivalency_table& table = matching_table_;
  double_chars_ = search_strategy_collect(table.character_list_2, s);
  last_skip_chars_ = search_strategy_collect(table.character_list_3, s);
  if (!table.penalties.empty()) {
    const Penalties_list_item* chosen = nullptr;
    for (const Penalties_list_item& p : table.penalties)
      if (search_strategy_active(p.level, s) && (!chosen || p.level < chosen->level)) chosen = &p;
    if (chosen)
      max_penalties_.assign(chosen->max_penalties.begin(), chosen->max_penalties.end());
    else
      max_penalties_.assign(search_strategy_default_max_penalties.begin(), search_strategy_default_max_penalties.end());
  }
  exact_prefix_length_ = 0;
  // Counts the leading zero limits: 0, 0, 1, 2 gives a prefix of 2. A zero after the first
  // non-zero limit does not extend it.
  while (exact_prefix_length_ < max_penalties_.size() && max_penalties_[exact_prefix_length_] == 0)
    ++exact_prefix_length_;
  for (wchar_t c : search_strategy_collect(table.character_list_1, s)) char_class_(c).skippable = true;
  for (const Transition_item& t : table.transitions) {
    // Skipping inactive rows first means that an unsupported type throws only once its row becomes
    // active.
    if (!search_strategy_active(t.level, s)) continue;
    // Type 1 between two single characters falls through and widens a character class like type 2;
    // with any other lengths it replaces whole texts.
    if (t.transition_type == 1 && (t.from_text.size() != 1 || t.to_text.size() != 1)) {
      add_string_substitutions_(t.from_text, t.to_text);
      if (t.symmetric) add_string_substitutions_(t.to_text, t.from_text);
      continue;
    }
    if (t.transition_type != 1 && t.transition_type != 2) throw std::invalid_argument("Unsupported transition type");
    std::wstring from = t.from_text;
    std::wstring to = t.to_text;
    remove_duplicates(from);
    remove_duplicates(to);
    // Each source character gains all the targets, but not the other sources: "ab" to "cd" gives
    // both a and b the characters c and d, and c and d gain a and b only when the row is
    // symmetric.
    for (wchar_t f : from) char_class_(f).similar += to;
    if (t.symmetric)
      for (wchar_t c : to) char_class_(c).similar += from;
  }
}

void Search_strategy_impl::build_builtin_classes_() {
  for (const Search_strategy_builtin_row& row : search_strategy_builtin_rows)
    for (const wchar_t* k = row.keys; *k; ++k) char_class_(*k).similar += row.class_text;
  for (const wchar_t* k = search_strategy_builtin_skippable; *k; ++k) char_class_(*k).skippable = true;
}

// Every piece of the source maps to every piece of the target: "a,b" to "c d" gives a and b the
// list c, d. A later "a" to "b c" merges into b, c, d.
void Search_strategy_impl::add_string_substitutions_(const std::wstring& from_text, const std::wstring& to_text) {
  const std::vector<std::wstring> from = split(from_text, L" ,");
  const std::vector<std::wstring> to = split(to_text, L" ,");
  for (const std::wstring& piece : from) {
    auto it = std::find_if(string_substitutions_.begin(), string_substitutions_.end(),
                           [&piece](const auto& entry) { return entry.first == piece; });
    if (it == string_substitutions_.end()) {
      string_substitutions_.emplace_back(piece, to);
      continue;
    }
    auto& list = it->second;
    list.insert(list.end(), to.begin(), to.end());
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
  }
}

// Builds the lookup from sorted copies of the sources and leaves string_substitutions_ in its own
// order. Sources "st", "av" give the words "av", "st" and the index 1, 0.
void Search_strategy_impl::initialize_substitutions_() {
  substitutions_dictionary_.reset();
  substitutions_strategy_.reset();
  substitution_index_.clear();
  // The dictionary stays null without substitutions, and get_search_vector then skips that step.
  if (string_substitutions_.empty()) return;
  std::vector<std::pair<std::wstring, unsigned>> order;
  order.reserve(string_substitutions_.size());
  for (std::size_t i = 0; i < string_substitutions_.size(); ++i)
    order.emplace_back(string_substitutions_[i].first, static_cast<unsigned>(i));
  std::sort(order.begin(), order.end());
  std::vector<std::wstring> words;
  words.reserve(order.size());
  // Both lists grow together, so that a word's position in the dictionary input matches its slot
  // in substitution_index_.
  for (auto& entry : order) {
    words.push_back(entry.first);
    substitution_index_.push_back(entry.second);
  }
  substitutions_dictionary_ = build_dictionary(std::move(words));
  substitutions_strategy_ = std::make_shared<Substitutions_strategy>(&char_classes_, last_skip_chars_);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
