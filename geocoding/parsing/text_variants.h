// Text_variants: the variants of a piece of address text in which segments
// are replaced by their synonyms, written one after the other in place into
// the parser input that holds the text (flag byte 1 on substituted
// characters), so that the parser reads them where the text was. Word mode
// cuts the text into words at separators (a segment is a run of whole words
// that a synonym covers, separators become single blanks); substring mode
// looks synonyms up at every character. The input gets its text and flags
// back when the object is destroyed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "geocoding/grammar/synonym_dictionary.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Charset;
class Parser_input;

class Text_variants {
 public:
  // Variants one object writes at most: each word with a synonym doubles
  // their number, so an address text of many such words would otherwise
  // make the parse (and the result tree, which keeps every form) exponential.
  static constexpr unsigned max_variants = 256;

  // `text` points into `input`'s text and runs to its terminator. The input
  // may grow so that the longest variant fits (its buffer may move).
  Text_variants(Parser_input* input, const wchar_t* text, const Synonym_dictionary* dictionary,
                const Charset* separators, Synonym_items_enumerator::Option option);
  Text_variants(const Text_variants&) = delete;
  Text_variants& operator=(const Text_variants&) = delete;
  ~Text_variants();

  void reset();
  // Writes the next variant; false (length 0) when there is none left or
  // max_variants were written since the last reset.
  bool get_next(unsigned* length);

 private:
  struct Segment {
    Synonym_items_enumerator items;
    // The input element the segment's text is written at.
    unsigned place;
  };
  void initialize_words_(const Synonym_dictionary& dictionary, const Charset* separators);
  void initialize_substrings_(const Synonym_dictionary& dictionary);
  void make_room_();
  bool is_separator_(wchar_t ch, const Charset* separators) const;

  // Word mode: the words joined by single blanks; the separator runs, each
  // terminated. Substring mode: the literal pieces between segments.
  std::wstring word_text_;
  std::wstring piece_text_;
  std::vector<Segment> segments_;
  int level_ = 0;
  unsigned produced_ = 0;
  bool empty_given_ = false;
  unsigned offset_;
  Parser_input* input_;
  std::wstring saved_text_;
  std::vector<bool> saved_flags_;
  Synonym_items_enumerator::Option option_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
