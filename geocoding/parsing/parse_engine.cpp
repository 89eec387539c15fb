// The parse walk: depth first over grammar positions with an explicit stack
// and chronological backtracking. Dictionary browsers and terminal-dictionary
// handles are kept on side stacks so that backtracking resumes them instead
// of searching again.
#include <cstdint>
#include <stdexcept>

#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/regexp.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/parsing/parser.h"
#include "geocoding/parsing/text_variants.h"
#include "geocoding/store/data_manager.h"
#include "geocoding/store/dictionary.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// Stands for "no entry" in Parse_state's indexes: a plain non-terminal still open has no end yet,
// and an entry without children has no first child.
constexpr std::uint32_t parse_engine_none = 0xFFFFFFFFu;

bool parse_engine_plain(const Symbol& s) { return !s.indexed && !s.dictionary; }

}  // namespace

// Brings back all of current_ as it was saved, so position, input, separators and separator mode
// return together. states_ must not be empty.
void Parser::pop_state() {
  current_ = states_.back();
  states_.pop_back();
}

// With a best score of 0.85 and a minimum match score of 90, an alternative of weight 0.8 is
// skipped and one of 0.9 is tried. A weight of -1 is tried as well, since 0.85 is below 90 / 100,
// and is skipped once the best score reaches 0.9. The answer can therefore change during one
// parse.
bool Parser::should_skip_alternative(const Alternative* alternative) const {
  if (!alternative->enabled) return true;
  if (!search_extent_ && alternative->extent_only) return true;
  if (alternative->has_weight) {
    const double best = results_.get_best_score();
    if (alternative->weight != -1.0) return !(alternative->weight > best);
    return best >= minimum_match_score_ / 100.0;
  }
  return false;
}

// Each turn handles the symbol at current_.state: it saves current_ on states_, tries to read the
// symbol, and either steps to the next state or pops the entry and backtracks. The caller sets the
// start state, input and position beforehand.
void Parser::parse() {
  bool changed = false;
  search_strategy_->set_spelling_sensitivity(spelling_sensitivity_, &changed);
  // The dictionaries lose their caches only when the sensitivity really changed, so parses with
  // the same setting go on using them.
  if (changed && data_manager_) {
    const unsigned count = data_manager_->num_dictionaries();
    for (unsigned i = 0; i < count; ++i)
      if (std::shared_ptr<Dictionary> d = data_manager_->get_dictionary(i)) d->clear_cache();
  }
  search_context_array_ = std::make_shared<Search_context_array>(data_manager_);
  root_search_.name.clear();
  // The bottom search's context is the array itself, so a push made outside a named symbol reaches
  // each named search that exists by then.
  root_search_.context = search_context_array_;
  root_search_.results = std::make_shared<Parser_results_array>();
  root_search_.results->set_ranking_order(ranking_order_);
  // This stack holds plain pointers to the entries of the array. It is refilled whenever the array
  // is replaced, since the old entries may be gone with it.
  named_searches_.clear();
  named_searches_.push_back(&root_search_);
  if (!current_.state) return;

  for (;;) {
    // The resume flags count for one turn only. Clearing them here keeps a resume asked for by
    // backtrack() from being taken up by a later symbol.
    const bool resume_indexed = resume_indexed_;
    const bool resume_optimized = resume_optimized_;
    resume_indexed_ = false;
    resume_optimized_ = false;
    const State* st = current_.state;
    Symbol* s = st->symbol;
    // States without a symbol bound an alternative on both sides: the forward walk meets the one
    // after the last symbol, backtrack() the one before states[1].
    if (!s) {
      // The innermost open plain non-terminal closes; with none open (frame
      // index 0) the root production is complete.
      if (frame_index_ != 0) {
        close_non_terminal_();
        continue;
      }
      process_parse_result();
      // A complete parse is not the end: backtracking goes on to the next reading until there is
      // none or stop_parsing_ is set.
      if (stop_parsing_ || !backtrack(false)) return;
      continue;
    }
    const auto index = static_cast<std::uint32_t>(states_.size());
    switch (s->type) {
      case Symbol::non_terminal: {
        // A state without separators of its own takes those of the enclosing non-terminal, found
        // in the opener's entry.
        current_.separators = st->separators ? st->separators : states_[frame_index_].separators;
        if (!st->named_search.empty())
          named_searches_.push_back(&search_context_array_->add_or_find_named_search(st->named_search, ranking_order_));
        const bool plain = parse_engine_plain(*s);
        // A symbol read from a dictionary fills one entry and ends at index + 1. A plain one has
        // its children from index + 1 on, and its end is known only when close_non_terminal_ runs.
        current_.frame = frame_index_;
        current_.end_index = plain ? parse_engine_none : index + 1;
        current_.first_child = plain ? index + 1 : parse_engine_none;
        // The value 3 leaves the separator mode as it is. The change comes before the save, so the
        // opener's entry holds the mode its alternatives start with.
        if (st->pre_separators != 3) current_.separator_mode = st->pre_separators;
        states_.push_back(current_);
        if (s->indexed) {
          if (!match_indexed_non_terminal(resume_indexed)) {
            pop_state();
            if (!backtrack(false)) return;
          } else if (push_search_context()) {
            ++current_.state;
          } else {
            // The match was read but its search context can have no result. The entry is dropped
            // and the same symbol runs again, going on to the browser's next match instead of
            // backtracking further.
            pop_state();
            resume_indexed_ = true;
          }
        } else if (s->dictionary) {
          if (match_optimized_non_terminal(resume_optimized)) {
            ++current_.state;
          } else {
            pop_state();
            if (!backtrack(false)) return;
          }
        } else {
          // From here to the matching close, entries carry this opener's index as their frame.
          frame_index_ = index;
          const Alternative* a = s->alternatives;
          while (a && should_skip_alternative(a)) a = a->next;
          if (a) {
            current_.state = &a->states[1];
          } else {
            // The opener stays; backtracking removes it.
            current_.state = &Alternative::null_instance()->states[1];
            if (!backtrack(false)) return;
          }
        }
        break;
      }
      case Symbol::terminal:
        current_.frame = frame_index_;
        current_.end_index = index + 1;
        current_.first_child = parse_engine_none;
        states_.push_back(current_);
        if (match_terminal()) {
          ++current_.state;
        } else {
          pop_state();
          if (!backtrack(false)) return;
        }
        break;
      case Symbol::input_switch: {
        // An input may be left only when nothing but separators remains in it. No entry has been
        // saved yet, so on failure there is none to pop.
        skip_separator_characters_();
        if (*current_.position != 0) {
          if (!backtrack(false)) return;
          break;
        }
        // The entry still holds the old input and position, which is how stepping back over the
        // switch returns to them.
        current_.frame = frame_index_;
        current_.end_index = index + 1;
        current_.first_child = parse_engine_none;
        current_.separator_mode = 2;
        states_.push_back(current_);
        Parser_input& next = inputs_.at(st->switch_input);
        current_.input = &next;
        current_.position = next.begin();
        ++current_.state;
        break;
      }
      default:
        throw std::runtime_error("Invalid grammar symbol type");
    }
  }
}

// Pushes a closing entry and makes the enclosing frame current again. With the opener at index 4,
// children at 5 and 6 and the closing entry at 7, the opener's end_index becomes 8.
void Parser::close_non_terminal_() {
  current_.frame = frame_index_;
  current_.end_index = parse_engine_none;
  current_.first_child = parse_engine_none;
  states_.push_back(current_);
  // Taken after the push_back above, which may move the entries and would leave an earlier
  // reference dangling.
  Parse_state& opener = states_[frame_index_];
  frame_index_ = opener.frame;
  opener.end_index = static_cast<std::uint32_t>(states_.size());
  const State* os = opener.state;
  // Only the stack shrinks; the use count stays, because the symbol is still part of this parse.
  // backtrack() puts the search back when it enters the symbol again. The root search is never
  // popped.
  if (!os->named_search.empty() && named_searches_.size() > 1) named_searches_.pop_back();
  const unsigned m = os->post_separators;
  if (m != 3) {
    // Text read across an input switch counts as read.
    bool read = opener.input != current_.input;
    // A symbol that read nothing but white space leaves the separator mode as its children left
    // it. Positions are compared only within one input, as pointers into different buffers have no
    // order.
    for (const wchar_t* p = opener.position; !read && p && p < current_.position; ++p) read = !gc_is_white(*p);
    if (read) current_.separator_mode = static_cast<std::uint8_t>(m);
  }
  current_.state = os + 1;
}

// Walks back until something can be tried differently: a further alternative, or a further match
// of an indexed or dictionary symbol, for which it sets the resume flag. Returns false when
// nothing is left, which ends parse().
bool Parser::backtrack(bool) {
  resume_optimized_ = false;
  resume_indexed_ = false;
  for (;;) {
    const State* here = current_.state;
    // The symbol being left opened a named search when it was entered. The pointer comes off the
    // stack before the discard, which may destroy the entry.
    if (!here->named_search.empty() && here->symbol && here->symbol->type == Symbol::non_terminal &&
        named_searches_.size() > 1) {
      named_searches_.pop_back();
      search_context_array_->discard_named_search(here->named_search);
    }
    --current_.state;
    const State* st = current_.state;
    Symbol* s = st->symbol;
    if (!s) {
      // This is the state before the first symbol, so the whole alternative is undone and the
      // position is back at its start. Alternatives are tried in list order, with the skip rules
      // asked anew because the best score may have risen.
      for (const Alternative* a = st->owner ? st->owner->next : nullptr; a; a = a->next) {
        if (should_skip_alternative(a)) continue;
        current_.state = &a->states[1];
        // Symbols of the failed alternative may have changed the mode; the opener's entry has the
        // one to start from.
        current_.separator_mode = states_.back().separator_mode;
        return true;
      }
      if (states_.back().frame == 0 || states_.size() <= 1) return false;
      pop_state();
      frame_index_ = current_.frame;
      continue;
    }
    switch (s->type) {
      case Symbol::non_terminal:
        // Must precede pop_search_context(), which works on the top of the stack and would
        // otherwise pop from the wrong search.
        if (!st->named_search.empty()) {
          if (Named_search* n = search_context_array_->find_named_search(st->named_search))
            named_searches_.push_back(n);
        }
        // For a plain non-terminal this is the closing entry, so the walk continues backwards from
        // the end of its last alternative instead of jumping over it.
        pop_state();
        frame_index_ = current_.frame;
        if (s->indexed) {
          // Undoes the push of the match being given up; parse() pushes the next match in its
          // place.
          pop_search_context();
          resume_indexed_ = true;
          return true;
        }
        if (s->dictionary) {
          resume_optimized_ = true;
          return true;
        }
        break;
      // A terminal matches in one way only, so there is nothing to resume and the walk goes on
      // back.
      case Symbol::terminal:
        pop_state();
        frame_index_ = current_.frame;
        break;
      case Symbol::input_switch:
        pop_state();
        break;
      default:
        throw std::runtime_error("Invalid grammar symbol type");
    }
  }
}

// A repeat element repeats the one before it, which has already matched once, so the two together
// mean one or more. It takes all it can and gives nothing back: digit, repeat, digit fails on
// "123", because the repeat uses up the text.
bool Parser::run_pattern_(const Regexp& pattern) {
  const auto& elements = pattern.get_elements();
  const auto& sets = pattern.get_character_sets();
  // Whether element e accepts the character.
  auto accepts = [&](std::size_t e, wchar_t ch) {
    const Regexp::Element& el = elements[e];
    switch (el.kind) {
      case Regexp::Element::any:
        return true;
      case Regexp::Element::literal:
        return ch == static_cast<wchar_t>(el.value);
      case Regexp::Element::set:
        return static_cast<std::size_t>(el.value) < sets.size() && sets[static_cast<std::size_t>(el.value)].contains(ch);
      default:
        return false;
    }
  };
  const wchar_t* p = current_.position;
  std::size_t e = 0;
  while (e < elements.size()) {
    const Regexp::Element& el = elements[e];
    // At the end of the text only an end element, or a repeat that closes the pattern, still
    // matches. The position may move even on failure; the caller's pop_state() restores it.
    if (*p == 0) {
      current_.position = p;
      return el.kind == Regexp::Element::end || (el.kind == Regexp::Element::repeat && e + 1 == elements.size());
    }
    if (el.kind == Regexp::Element::end) return false;
    if (el.kind == Regexp::Element::repeat) {
      if (e > 0 && accepts(e - 1, *p))
        ++p;
      else
        ++e;
      continue;
    }
    if (!accepts(e, *p)) return false;
    ++p;
    ++e;
  }
  // A pattern without an end element may stop inside the text: digit, repeat on "12a" leaves the
  // position at the "a".
  current_.position = p;
  return true;
}

bool Parser::match_terminal() {
  const wchar_t* start = current_.position;
  if (!skip_separators()) return false;
  const Symbol& s = *current_.state->symbol;
  if (s.regexp) {
    if (!run_pattern_(*s.regexp)) return false;
  } else if (!s.text.empty() && s.text[0] == static_cast<wchar_t>(0xFFFF)) {
    // This marker reads nothing and matches only where the input is used up.
    return *current_.position == 0;
  } else {
    for (wchar_t ch : s.text) {
      if (gc_upper(ch) != gc_upper(*current_.position)) return false;
      ++current_.position;
    }
  }
  // The character after the match is checked only if something other than white space was read.
  // After "st" in "Street" the "r" is checked, while an empty match passes.
  bool blank = true;
  for (const wchar_t* p = start; blank && p < current_.position; ++p) blank = gc_is_white(*p);
  return blank || check_post_separators(*current_.position);
}

// indexes_results_ holds one entry for each indexed symbol matched on the current path. Success
// leaves the entry for a later resume, and running out of matches removes it, so that the top
// belongs to the symbol backtrack() returns to.
bool Parser::match_indexed_non_terminal(bool resume) {
  const Symbol& s = *current_.state->symbol;
  if (!skip_separators()) {
    if (resume && !indexes_results_.empty()) indexes_results_.pop_back();
    return false;
  }
  // Before the first input switch of a multi-line address the position is on
  // the emptied single-line text, not in current_.input: nothing to read
  // there, and offsets into current_.input from it would be meaningless.
  const auto at = reinterpret_cast<std::uintptr_t>(current_.position);
  const auto buffer = reinterpret_cast<std::uintptr_t>(current_.input->text.data());
  if (!resume && (at < buffer || at >= buffer + current_.input->text.capacity() * sizeof(wchar_t))) return false;
  if (!resume || indexes_results_.empty()) {
    resume = false;
    indexes_results_.emplace_back();
    if (s.synonyms && !exact_presearch_) {
      // Building the variants may move the input's text to another buffer. Base and capacity are
      // noted first, because rebase_input_ needs the old range to recognise pointers into it.
      const auto old_base = reinterpret_cast<std::uintptr_t>(current_.input->text.data());
      const unsigned old_capacity = current_.input->text.capacity();
      indexes_results_.back().variants = std::make_unique<Text_variants>(
          current_.input, current_.position, s.synonyms, current_.separators,
          Synonym_items_enumerator::own_and_canonical);
      if (reinterpret_cast<std::uintptr_t>(current_.input->text.data()) != old_base)
        rebase_input_(current_.input, old_base, old_capacity);
    }
  }
  Indexes_result& r = indexes_results_.back();
  // Read only after the rebase, since an earlier copy could point into the old buffer.
  const wchar_t* start = current_.position;
  const auto found = dictionaries_.find(static_cast<unsigned>(s.dictionary_key));
  if (s.dictionary_key < 0 || found == dictionaries_.end()) throw Geocode_exception(Geocode_error::cannot_compute);
  Dictionary& d = *found->second;
  const auto input_begin = current_.input->begin();
  // Flags are indexed one above the text: a match starting at character 4 uses flags from 5 on.
  const auto offset = static_cast<unsigned>(start - input_begin) + 1u;
  auto search = [&](unsigned length) {
    r.browser.reset();
    const bool* mask = reinterpret_cast<const bool*>(current_.input->flags[offset]);
    d.match(start, length, mask, exact_presearch_, search_strategy_.get(), false, &r.browser);
  };
  auto rest_length = [&]() {
    unsigned n = 0;
    while (start[n] != 0) ++n;
    return n;
  };
  bool fresh = !resume;
  for (;;) {
    unsigned length = 0;
    if (!r.variants) {
      // Without variants the dictionary is searched once; later turns and resumes only advance the
      // browser.
      if (fresh) {
        fresh = false;
        // The flag bytes must reach at least as far as the text does.
        length = rest_length();
        current_.input->flags[offset + length];
        search(length);
      }
      if (!r.browser || !r.browser->next(&match_item_)) {
        indexes_results_.pop_back();
        return false;
      }
    } else {
      bool have = r.browser && r.browser->next(&match_item_);
      while (!have) {
        // When only the best count, a perfect candidate cannot be beaten, so no further variants
        // are searched.
        if (best_only_ && results_.get_perfect_count() != 0) {
          indexes_results_.pop_back();
          return false;
        }
        r.browser.reset();
        unsigned variant_length = 0;
        if (!r.variants->get_next(&variant_length)) {
          indexes_results_.pop_back();
          return false;
        }
        search(variant_length);
        have = r.browser && r.browser->next(&match_item_);
      }
    }
    // A match must end inside the text it was given.
    length = rest_length();
    if (match_item_.length > length) continue;
    // For the text "Mainz" and a match of length 4, the "z" is checked; if it is refused, the loop
    // asks for the next match.
    if (check_post_separators(start[match_item_.length])) {
      current_.position = start + match_item_.length;
      return true;
    }
  }
}

// Keeps each pointer's distance from the start of the buffer: with the old base at 1000 and the
// new one at 5000, 1008 becomes 5008. Pointers outside the old range, and null ones, stay as they
// are.
void Parser::rebase_input_(Parser_input* input, std::uintptr_t old_base, unsigned old_capacity) {
  const auto new_base = reinterpret_cast<std::uintptr_t>(input->text.data());
  const std::uintptr_t old_end = old_base + static_cast<std::uintptr_t>(old_capacity) * sizeof(wchar_t);
  auto move = [&](const wchar_t*& p) {
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    if (p && at >= old_base && at < old_end) p = reinterpret_cast<const wchar_t*>(new_base + (at - old_base));
  };
  for (Parse_state& e : states_)
    if (e.input == input) move(e.position);
  if (current_.input == input) move(current_.position);
  // Handles do not record their input, so the range test alone decides which of their pointers
  // move.
  for (auto& h : match_handles_) {
    move(h.text_start);
    move(h.text_position);
    for (auto& level : h.search_stack) move(level.text_position);
  }
}

// Uses match_item_, so it must run before another match overwrites it. A push that leaves no
// possible result is taken back here, and the caller has nothing to undo.
bool Parser::push_search_context() {
  Search_context& context = *named_searches_.back()->context;
  const Symbol& s = *current_.state->symbol;
  const auto found = dictionaries_.find(static_cast<unsigned>(s.dictionary_key));
  if (found == dictionaries_.end()) throw Geocode_exception(Geocode_error::cannot_compute);
  context.push_context(match_item_.browser, found->second->get_field_id());
  if (context.has_result()) return true;
  context.pop_context();
  return false;
}

void Parser::pop_search_context() { named_searches_.back()->context->pop_context(); }

bool Parser::match_optimized_non_terminal(bool resume) {
  if (!skip_separators()) return false;
  const Grammar_dictionary<Symbol>& t = *current_.state->symbol->dictionary;
  Grammar_dictionary<Symbol>::Match_handle handle;
  // The saved handle continues after the word it last found, while a new one starts at the current
  // position. It leaves the stack while in use and returns only on success.
  if (resume && !match_handles_.empty()) {
    handle = std::move(match_handles_.back());
    match_handles_.pop_back();
  } else {
    handle.text_start = current_.position;
    handle.text_position = current_.position;
  }
  const unsigned m = current_.state->post_separators;
  for (;;) {
    const bool word = t.strategy ? t._match(handle, t.strategy) : t.match(handle);
    if (!word) return false;
    // Here a non-empty word must be followed by a separator; a word ending inside a longer one is
    // passed over for the next the dictionary offers.
    if (m == 1 && handle.text_position != handle.text_start && !is_separator(*handle.text_position)) continue;
    break;
  }
  current_.position = handle.text_position;
  if (handle.text_position != handle.text_start && !check_post_separators(*handle.text_position)) return false;
  match_handles_.push_back(std::move(handle));
  return true;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
