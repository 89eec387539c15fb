/*
 * Searches a dictionary tree for texts that may differ from the keys, and turns key ids back into
 * texts. A search keeps a list of steps, each a tree position with the penalty and cost spent to
 * reach it; each input character turns the current list into the next one, and find reads the keys
 * that end at the surviving positions. Key texts are found by descending through the key id ranges
 * of the nodes, reusing the path of the previous request. initialize must come first, because it
 * drops the ties to other dictionaries and resets the search modes. Step lists and caches belong
 * to the object and change during queries, while clones share the tree.
 */
#include "geocoding/store/dictionary_impl.h"

#include <algorithm>
#include <stdexcept>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

constexpr unsigned own_bytes_base_ = 180;
constexpr unsigned own_bytes_keys_capped_ = 10000;
constexpr unsigned key_cache_capacity_ = 16384;
// Step lists longer than this are sorted and de-duplicated first.
constexpr size_t dedup_threshold_ = 100;
const char* const too_many_steps_message_ = "dictionary search: more than 262144 steps after one input character";
static_assert(Dictionary_impl::max_search_steps == 262144, "the message names the bound");

// A binary search, so the strategy's character list must be in ascending order.
bool contains_(const std::wstring& sorted, wchar_t c) {
  return std::binary_search(sorted.begin(), sorted.end(), c);
}

}  // namespace

void Dictionary_impl::Search_state::restart() {
  current.clear();
  next.clear();
  current.reserve(reserved_search_steps);
  next.reserve(reserved_search_steps);
}

// The list may hold exactly max_search_steps steps; the push after that throws. The lists are then
// left partly filled, which does no harm because each query begins with restart().
void Dictionary_impl::Search_state::push(const Search_step& step) {
  if (next.size() >= max_search_steps) throw Geocode_exception(Geocode_error::cannot_compute, too_many_steps_message_);
  next.push_back(step);
}

Dictionary_impl::Dictionary_impl() : exact_strategy_(std::make_shared<Exact_search_strategy>()) {}

Dictionary_impl::~Dictionary_impl() = default;

void Dictionary_impl::initialize(const std::shared_ptr<Dictionary_tree>& tree, unsigned field_id,
                                 std::shared_ptr<Dictionary> parent) {
  parent_ = std::move(parent);
  tree_ = tree;
  field_id_ = field_id;
  key_count_ = tree_->num_keys();
  skip_leading_zeros_ = false;
  digits_only_ = false;
  key_text_.clear();
  key_cache_next_ = 0;
  match_cache_next_ = 0;
  words_dictionary_.reset();
  words_links_.reset();
  stan_dictionary_.reset();
  stan_links_.reset();
  // The sum is formed in 64 bits and then capped to fit unsigned. With 50000 keys it is 180 + 8 ·
  // 10000 + 4 · 50000 = 280180.
  const unsigned long long bytes = own_bytes_base_ + 8ULL * std::min(key_count_, own_bytes_keys_capped_) +
                                   4ULL * key_count_;
  own_bytes_ = bytes > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<unsigned>(bytes);
}

std::shared_ptr<Dictionary> Dictionary_impl::clone() {
  auto copy = std::make_shared<Dictionary_impl>();
  // Passing this object as parent keeps it alive as long as the copy, and needs it to be owned by
  // a shared_ptr already. The modes and ties are set afterwards because initialize resets them.
  // The tied dictionaries are cloned too, since their queries also fill caches; the relationships
  // are shared.
  copy->initialize(tree_, field_id_, shared_from_this());
  copy->skip_leading_zeros_ = skip_leading_zeros_;
  copy->digits_only_ = digits_only_;
  if (words_dictionary_) copy->set_words_dictionary(words_dictionary_->clone(), word_separators_, words_links_);
  if (stan_dictionary_) copy->set_stan_dictionary(stan_dictionary_->clone(), stan_links_);
  return copy;
}

void Dictionary_impl::preload_tree() { tree_->get_root_node(); }

void Dictionary_impl::clear_cache() {
  match_cache_.clear();
  match_cache_next_ = 0;
  // key_cache_ and key_slot_ go together: slots are indices into the cache, and an empty key_slot_
  // makes the next get_key_by_id set up both again. Text pointers handed out earlier end here.
  key_cache_.clear();
  key_slot_.clear();
  key_text_.clear();
  key_cache_next_ = 0;
  key_path_.clear();
}

void Dictionary_impl::set_words_dictionary(std::shared_ptr<Dictionary> words, const std::wstring& word_separators,
                                           std::shared_ptr<Relationship> links) {
  // Checked before anything is assigned, so a throw leaves the earlier tie as it was.
  if (word_separators.empty()) throw std::invalid_argument("Word splitters cannot be empty");
  words_dictionary_ = std::move(words);
  word_separators_ = word_separators;
  words_links_ = std::move(links);
}

void Dictionary_impl::set_stan_dictionary(std::shared_ptr<Dictionary> stan, std::shared_ptr<Relationship> links) {
  stan_dictionary_ = std::move(stan);
  stan_links_ = std::move(links);
}

// Drops steps that reach the same place in more than one way. The place is told by its first key
// id and its depth, since a node and its first child can share the first key id. Sorting puts the
// lowest penalty first, so a step with penalty 0 and cost 0 displaces one with penalty 1 at the
// same place.
void Dictionary_impl::deduplicate_(std::vector<Search_step>& steps) {
  struct Entry {
    unsigned first;
    unsigned depth;
    unsigned skip;
    unsigned penalty;
    double cost;
    size_t index;
  };
  std::vector<Entry> entries;
  entries.reserve(steps.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    const Search_step& s = steps[i];
    entries.push_back(Entry{tree_->get_first(s.position), s.depth, s.skip, s.penalty, s.cost, i});
  }
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.first != b.first) return a.first < b.first;
    if (a.depth != b.depth) return a.depth < b.depth;
    if (a.skip != b.skip) return a.skip < b.skip;
    if (a.penalty != b.penalty) return a.penalty < b.penalty;
    // Of equal penalties the cheapest survives.
    return a.cost < b.cost;
  });
  std::vector<Search_step> kept;
  // The swap below hands this vector's storage to the search state, so it takes at least the usual
  // room along.
  kept.reserve(std::max<size_t>(steps.size(), reserved_search_steps));
  const Entry* last = nullptr;
  for (const Entry& e : entries) {
    // Steps still waiting out a substitution are kept even when equal; only pairs with skip 0 on
    // both sides are merged.
    if (last && last->first == e.first && last->depth == e.depth && last->skip == 0 && e.skip == 0) continue;
    kept.push_back(steps[e.index]);
    last = &e;
  }
  steps.swap(kept);
}

// Follows the replacement text down the tree, one level per character, trying every acceptable
// character at each level. Each complete path adds a step to the next list; a path the tree lacks
// simply ends.
void Dictionary_impl::set_substitution_nodes(const std::vector<Search_strategy::Vector>& vectors, unsigned level,
                                             const Dictionary_tree::Node_id& position, const Search_step& from,
                                             unsigned length, unsigned skip, Search_state& state) {
  if (level == vectors.size()) {
    Search_step step;
    step.position = position;
    step.depth = from.depth + length;
    step.skip = skip;
    state.push(step);
    return;
  }
  for (wchar_t c : vectors[level].characters) {
    Dictionary_tree::Node_id child;
    if (tree_->find_child(position, c, child))
      set_substitution_nodes(vectors, level + 1, child, from, length, skip, state);
  }
}

void Dictionary_impl::make_substitutions(Search_strategy& strategy, const Search_strategy::Vector& vector,
                                         Search_state& state) {
  if (vector.substitutions.empty()) return;
  std::vector<Search_strategy::Vector> vectors;
  for (const auto& substitution : vector.substitutions) {
    const std::wstring& t = substitution.first;
    // An empty replacement would add a step that stays where it was.
    if (t.empty()) continue;
    // The replacement advances the tree position by its whole length at once, while the input it
    // stands for is consumed one character per round. A two-character replacement for three input
    // characters adds 2 to the depth and gets skip 2, so the step waits through the next two
    // characters.
    const auto length = static_cast<unsigned>(t.size());
    vectors.assign(length, Search_strategy::Vector());
    for (unsigned k = 0; k < length; ++k) strategy.get_search_vector(t.c_str(), length, k, vectors[k]);
    // A substitution for no input character is taken as one for one.
    const unsigned skip = substitution.second > 0 ? substitution.second - 1 : 0;
    for (const Search_step& s : state.current)
      if (s.skip == 0) set_substitution_nodes(vectors, 0, s.position, s, length, skip, state);
  }
}

// Consumes one input character: reads state.current and appends to state.next, so pushing never
// disturbs the list being walked. The caller must have swapped the lists before.
void Dictionary_impl::make_search_step(const Search_strategy::Vector& vector, Search_strategy& strategy, wchar_t ch,
                                       unsigned position, Search_state& state) {
  make_substitutions(strategy, vector, state);
  const wchar_t lo = lower_case_form(ch);
  const wchar_t up = upper_case_form(ch);
  const unsigned m = strategy.get_max_penalty(position);
  if (state.current.size() > dedup_threshold_) deduplicate_(state.current);
  const std::wstring& chars = vector.characters;
  // The children of a position whose character is acceptable here, in
  // ascending order as the acceptable characters are: the same steps in the
  // same order as looking each acceptable character up, for fewer reads. A
  // step's cost is only computed once the step is kept.
  const auto acceptable_children = [&](const Dictionary_tree::Node_id& at, const auto& each) {
    const unsigned n = tree_->get_num_children(at);
    for (unsigned i = 0; i < n; ++i) {
      const wchar_t c = tree_->get_child_char(at, i);
      if (!contains_(chars, c)) continue;
      Dictionary_tree::Node_id child;
      tree_->get_child(at, i, child);
      each(child, c);
    }
  };
  for (const Search_step& s : state.current) {
    // The character was already covered by a substitution, so the step only counts down, before
    // any penalty check.
    if (s.skip > 0) {
      Search_step kept = s;
      --kept.skip;
      state.push(kept);
      continue;
    }
    if (s.penalty > m) continue;
    // The input character is taken as superfluous: the position stays and the penalty grows by
    // one.
    if (vector.skippable && s.penalty + 1 <= m)
      state.push(Search_step{s.position, s.depth, 0, s.penalty + 1, s.cost + strategy.get_cost(ch)});
    if (!vector.free_children) {
      // Match or replace.
      acceptable_children(s.position, [&](const Dictionary_tree::Node_id& child, wchar_t c) {
        // Either case of the input character matches free of charge; another acceptable character
        // counts as a replacement and needs penalty to spare.
        if (c == lo || c == up)
          state.push(Search_step{child, s.depth + 1, 0, s.penalty, s.cost});
        else if (s.penalty + 1 <= m)
          state.push(Search_step{child, s.depth + 1, 0, s.penalty + 1, s.cost + strategy.get_cost(ch, c)});
      });
      continue;
    }
    const unsigned n = tree_->get_num_children(s.position);
    for (unsigned i = 0; i < n; ++i) {
      Dictionary_tree::Node_id child;
      tree_->get_child(s.position, i, child);
      const wchar_t cc = tree_->get_char(child);
      // Match or replace.
      const bool same = cc == lo || cc == up;
      if ((same || s.penalty + 1 <= m) && contains_(chars, cc))
        state.push(Search_step{child, s.depth + 1, 0, same ? s.penalty : s.penalty + 1,
                               same ? s.cost : s.cost + strategy.get_cost(ch, cc)});
      // Insert cc, then match or replace.
      if (s.penalty + 1 > m) continue;
      // Here cc is a key character missing from the input. For the text "ct" and the key "cat",
      // the step at "c" meets 't', passes over 'a' and lands on "cat" with depth 3 and penalty 1.
      // Replacing the grandchild's character as well costs a second penalty.
      acceptable_children(child, [&](const Dictionary_tree::Node_id& grandchild, wchar_t c2) {
        const bool match = c2 == lo || c2 == up;
        if (!match && s.penalty + 2 > m) return;
        const double k = s.cost + strategy.get_cost(cc) + (match ? 0.0 : strategy.get_cost(cc, c2));
        state.push(Search_step{grandchild, s.depth + 2, 0, match ? s.penalty + 1 : s.penalty + 2, k});
      });
    }
  }
}

std::shared_ptr<Results_browser<Search_result_item>> Dictionary_impl::find(const wchar_t* text, unsigned length,
                                                                           Search_strategy* strategy) {
  Search_state& state = search_state_;
  state.restart();
  // The start goes into next because each round begins by swapping the lists. With length 0 no
  // round runs, and only a key with empty text can match.
  state.next.push_back(Search_step{tree_->get_root_node(), 0, 0, 0, 0.0});
  Search_strategy::Vector vector;
  for (unsigned i = 0; i < length; ++i) {
    state.swap_roles();
    strategy->get_search_vector(text, length, i, vector);
    make_search_step(vector, *strategy, text[i], i, state);
  }
  const unsigned m = strategy->get_max_penalty(length);
  std::vector<std::pair<unsigned, unsigned>> ranges;
  for (const Search_step& s : state.next) {
    // A key ends at a position when its child 0 has character 0; steps that stop inside longer
    // keys are passed over. Several edit paths may reach one key, so ranges can repeat.
    if (s.penalty > m || tree_->get_child_char(s.position, 0) != 0) continue;
    Dictionary_tree::Node_id end;
    tree_->get_child(s.position, 0, end);
    ranges.emplace_back(tree_->get_first(end), tree_->get_last(end));
  }
  return Search_browser_range::create(ranges);
}

bool Dictionary_impl::get_key_by_id(unsigned key, const wchar_t** text) {
  if (key >= key_count_) throw std::out_of_range("Key id is out of range");
  // Allocated on first use, or again after clear_cache. key_slot_ maps each key id to its cache
  // slot, −1 for none.
  if (key_slot_.empty()) {
    key_cache_.assign(std::min(key_count_, key_cache_capacity_), std::pair<unsigned, std::wstring>(0, std::wstring()));
    key_slot_.assign(key_count_, -1);
  }
  if (key_slot_[key] >= 0) {
    *text = key_cache_[static_cast<size_t>(key_slot_[key])].second.c_str();
    return true;
  }
  while (key_path_.size() >= 2 && !tree_->has_id(key_path_.back(), key)) key_path_.pop_back();
  if (key_path_.empty()) key_path_.push_back(tree_->get_root_node());
  // The path left from the last request now ends at a node covering the key, or at the root. The
  // root adds no character, so the text is one shorter than the path. Going from "car" to "cat"
  // keeps "ca" and only the rest is read.
  key_text_.resize(key_path_.size() - 1);
  Dictionary_tree::Node_id end;
  for (;;) {
    const Dictionary_tree::Node_id at = key_path_.back();
    if (!tree_->has_id(at, key)) return false;
    unsigned lo = 0;
    unsigned hi = tree_->get_num_children(at);
    bool found = false;
    Dictionary_tree::Node_id child;
    // Children cover ascending, separate key ranges, which lets a binary search find the one
    // holding the key.
    while (lo < hi) {
      const unsigned mid = lo + (hi - lo) / 2;
      tree_->get_child(at, mid, child);
      if (key < tree_->get_first(child)) {
        hi = mid;
      } else if (key > tree_->get_last(child)) {
        lo = mid + 1;
      } else {
        found = true;
        break;
      }
    }
    if (!found) return false;
    const wchar_t c = tree_->get_char(child);
    // The end child is not added to the path, which keeps path and text in step for the next
    // request.
    if (c == 0) {
      end = child;
      break;
    }
    key_text_.push_back(c);
    key_path_.push_back(child);
  }
  if (!tree_->has_id(end, key) || !tree_->is_terminal(end)) throw std::runtime_error("Invalid tree");
  auto& entry = key_cache_[key_cache_next_];
  // The slot's old key loses its entry (only if it still points here: the
  // initial entries name key 0 without holding it).
  if (key_slot_[entry.first] == static_cast<int>(key_cache_next_)) key_slot_[entry.first] = -1;
  entry.first = key;
  entry.second = key_text_;
  key_slot_[key] = static_cast<int>(key_cache_next_);
  key_cache_next_ = static_cast<unsigned>((key_cache_next_ + 2ULL) % key_cache_.size());
  *text = key_text_.c_str();
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
