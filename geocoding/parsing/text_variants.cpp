/*
 * Steps through the combinations of segment forms like an odometer. The constructor saves the text
 * and flags, cuts the saved copy into segments (an enumerator of forms plus a literal tail each),
 * makes room for the longest combination and resets. Each get_next then advances the last segment,
 * falls back to an earlier one when it runs out, and rewrites the input from there on. The
 * enumerators point into strings this object owns, so those must not change once segments exist.
 */
#include "geocoding/parsing/text_variants.h"


#include "geocoding/grammar/charset.h"
#include "geocoding/parsing/parser_input.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// offset_ is one less than the text's index, and every use adds one back; for index 0 it wraps to
// the largest unsigned value and the addition returns it to 0. Later steps read saved_text_,
// because `text` may dangle once the input grows.
Text_variants::Text_variants(Parser_input* input, const wchar_t* text, const Synonym_dictionary* dictionary,
                             const Charset* separators, Synonym_items_enumerator::Option option)
    : offset_(static_cast<unsigned>(text - input->text.data()) - 1u), input_(input), saved_text_(text),
      option_(option) {
  saved_flags_.reserve(saved_text_.size());
  for (std::size_t i = 0; i < saved_text_.size(); ++i)
    saved_flags_.push_back(*input_->flags[offset_ + 1 + static_cast<unsigned>(i)] != 0);
  if (dictionary->word_mode)
    initialize_words_(*dictionary, separators);
  else
    initialize_substrings_(*dictionary);
  make_room_();
  reset();
}

// Only whether a flag byte was nonzero was saved, so 1 or 0 comes back. The terminator cuts off
// what remains of a longer variant.
Text_variants::~Text_variants() {
  unsigned w = offset_ + 1;
  for (std::size_t i = 0; i < saved_text_.size(); ++i, ++w) {
    *input_->text[w] = saved_text_[i];
    *input_->flags[w] = saved_flags_[i] ? 1 : 0;
  }
  *input_->text[w] = 0;
}

bool Text_variants::is_separator_(wchar_t ch, const Charset* separators) const {
  return (separators && separators->contains(ch)) || gc_is_white(ch);
}

// For "12  Main St", word_text_ becomes "12 Main St" and piece_text_ holds three terminated runs:
// a blank, a blank and an empty one. separator_runs[k] is the offset of the run after word k.
void Text_variants::initialize_words_(const Synonym_dictionary& dictionary, const Charset* separators) {
  std::vector<std::size_t> word_starts, word_ends, separator_runs;
  std::vector<bool> word_flags;
  bool in_word = false;
  bool run_open = false;
  for (std::size_t i = 0;; ++i) {
    const wchar_t ch = i < saved_text_.size() ? saved_text_[i] : 0;
    if (ch != 0 && !is_separator_(ch, separators)) {
      if (!in_word) {
        word_starts.push_back(word_text_.size());
        word_flags.push_back(saved_flags_[i]);
        if (run_open) piece_text_.push_back(0);
        run_open = false;
        in_word = true;
      }
      word_text_.push_back(ch);
      continue;
    }
    if (in_word) {
      separator_runs.push_back(piece_text_.size());
      word_ends.push_back(word_text_.size());
      word_text_.push_back(L' ');
      in_word = false;
      run_open = true;
    }
    if (ch == 0) {
      piece_text_.push_back(0);
      break;
    }
    if (piece_text_.empty() || piece_text_.back() != L' ') piece_text_.push_back(L' ');
  }
  if (!word_text_.empty() && word_text_.back() == L' ') word_text_.pop_back();
  // The strings are final from here on: segments point into them.
  const wchar_t* words = word_text_.c_str();
  std::size_t j = 0;
  while (j < word_starts.size()) {
    const std::size_t start = word_starts[j];
    std::size_t end = word_ends[j];
    std::size_t last = j;
    const Synonym_items_enumerator::Value* items = nullptr;
    if (!word_flags[j]) {
      Grammar_dictionary<Synonym>::Match_handle handle;
      handle.text_start = words + start;
      handle.text_position = words + start;
      while (dictionary.match(handle)) {
        const wchar_t* at = handle.text_position;
        // A match counts only where a word ends, so an entry "Sain" does not match the word
        // "Saint". A later accepted match replaces an earlier one.
        if (at > words + start && (*at == L' ' || *at == 0) && handle.result) {
          items = handle.result->values;
          end = static_cast<std::size_t>(at - words);
        }
      }
      while (last + 1 < word_starts.size() && word_starts[last + 1] < end) ++last;
    }
    segments_.push_back({Synonym_items_enumerator(words + start, words + end, piece_text_.c_str() + separator_runs[last],
                                                  word_flags[j], items, option_),
                         0});
    j = last + 1;
  }
}

void Text_variants::initialize_substrings_(const Synonym_dictionary& dictionary) {
  struct Pending {
    std::size_t first, last, tail;
    const Synonym_items_enumerator::Value* items;
  };
  std::vector<Pending> pending;
  // This empty segment carries the literal text before the first match as its tail. For "abXcd"
  // with a synonym for X, the tails "ab" and "cd" start at 0 and 3. Offsets are kept because
  // piece_text_ is still growing.
  pending.push_back({0, 0, 0, nullptr});
  const wchar_t* text = saved_text_.c_str();
  std::size_t p = 0;
  while (p < saved_text_.size()) {
    std::size_t furthest = p;
    const Synonym_items_enumerator::Value* items = nullptr;
    if (!saved_flags_[p]) {
      Grammar_dictionary<Synonym>::Match_handle handle;
      handle.text_start = text + p;
      handle.text_position = text + p;
      while (dictionary.match(handle)) {
        const auto e = static_cast<std::size_t>(handle.text_position - text);
        if (e > furthest && handle.result) {
          furthest = e;
          items = handle.result->values;
        }
      }
    }
    if (furthest > p) {
      piece_text_.push_back(0);
      pending.push_back({p, furthest, piece_text_.size(), items});
      p = furthest;
    } else {
      piece_text_.push_back(text[p]);
      ++p;
    }
  }
  piece_text_.push_back(0);
  for (const Pending& s : pending)
    segments_.push_back({Synonym_items_enumerator(text + s.first, text + s.last, piece_text_.c_str() + s.tail, false,
                                                  s.items, option_),
                         0});
}

// The longest form plus the tail of each segment bounds every variant. The two index expressions
// are there for their effect on the buffers and reach one element past the longest variant's
// terminator.
void Text_variants::make_room_() {
  unsigned total = 0;
  for (const Segment& s : segments_) {
    total += s.items.get_max_length();
    for (const wchar_t* t = s.items.get_tail(); *t; ++t) ++total;
  }
  input_->text[offset_ + 1 + total + 1];
  input_->flags[offset_ + 1 + total + 1];
}

void Text_variants::reset() {
  level_ = 0;
  produced_ = 0;
  empty_given_ = false;
  *input_->text[offset_ + 1] = 0;
  if (!segments_.empty()) segments_[0].place = offset_ + 1;
  for (Segment& s : segments_) s.items.reset();
}

bool Text_variants::get_next(unsigned* length) {
  *length = 0;
  if (segments_.empty()) {
    if (empty_given_) return false;
    empty_given_ = true;
    return true;
  }
  if (level_ < 0 || produced_ >= max_variants) return false;
  // With two segments of two forms each, level_ stays at 1 after the first variant, so the second
  // call rewrites only the second segment. The third call finds it exhausted, resets it, steps
  // back to 0 and rewrites both.
  for (;;) {
    Segment& segment = segments_[static_cast<std::size_t>(level_)];
    bool own = false;
    const wchar_t* text = segment.items.get_next(&own);
    if (!text) {
      segment.items.reset();
      if (--level_ < 0) return false;
      continue;
    }
    unsigned w = segment.place;
    const std::uint8_t flag = (segment.items.is_substituted() || !own) ? 1 : 0;
    for (; *text; ++text, ++w) {
      *input_->text[w] = *text;
      *input_->flags[w] = flag;
    }
    for (const wchar_t* t = segment.items.get_tail(); *t; ++t, ++w) {
      *input_->text[w] = *t;
      *input_->flags[w] = 0;
    }
    if (static_cast<std::size_t>(level_) + 1 == segments_.size()) {
      *input_->text[w] = 0;
      *length = w - (offset_ + 1);
      ++produced_;
      return true;
    }
    // The next segment's place depends on the length of the form just written, so it is set anew
    // on every descent.
    segments_[static_cast<std::size_t>(level_) + 1].place = w;
    ++level_;
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
