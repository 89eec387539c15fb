// How a dictionary search forgives spelling: per input position the
// acceptable dictionary characters, drops, insertions, substitutions, the
// edit limit and the edit costs. Exact_search_strategy allows no edit.
// Strategies are used by one search at a time.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

class Search_strategy {
 public:
  // What the strategy allows at one input position.
  struct Vector {
    // Dictionary characters acceptable here, ascending (a letter with at
    // least its upper- and lower-case forms).
    std::wstring characters;
    // The input character may be dropped.
    bool skippable = false;
    // Every child of a tree position is tried, and one dictionary character
    // may be inserted.
    bool free_children = false;
    // Replacement texts standing for the given number of input characters
    // starting here.
    std::vector<std::pair<std::wstring, unsigned>> substitutions;
  };

  virtual ~Search_strategy() = default;
  // Fills `out` for text[position]; throws std::out_of_range when
  // position >= length.
  virtual void get_search_vector(const wchar_t* text, unsigned length, unsigned position, Vector& out) = 0;
  // The largest number of edits allowed after `position` characters.
  virtual unsigned get_max_penalty(unsigned position) = 0;
  // 0-terminated characters that may end a word besides the key.
  virtual const wchar_t* get_last_skip_chars() = 0;
  // Cost of inserting or dropping c.
  virtual double get_cost(wchar_t c) = 0;
  // Cost of replacing a by b (0 when equal).
  virtual double get_cost(wchar_t a, wchar_t b) = 0;
  // Cost of a doubled c.
  virtual double get_double_cost(wchar_t c) = 0;
  virtual void set_skip_stay(bool stay) = 0;
  virtual void set_spelling_sensitivity(double sensitivity, bool* changed) = 0;
};

// Both case forms of each input character, no edit (maximum penalty 0),
// every cost 1, no last skip characters.
class Exact_search_strategy : public Search_strategy {
 public:
  // Throws std::out_of_range "Index is out of range" when position >= length.
  void get_search_vector(const wchar_t* text, unsigned length, unsigned position, Vector& out) override;
  unsigned get_max_penalty(unsigned) override { return 0; }
  const wchar_t* get_last_skip_chars() override { return L""; }
  double get_cost(wchar_t) override { return 1.0; }
  double get_cost(wchar_t, wchar_t) override { return 1.0; }
  double get_double_cost(wchar_t) override { return 1.0; }
  void set_skip_stay(bool) override {}
  void set_spelling_sensitivity(double, bool* changed) override;
};

// Lower- and upper-case forms of one character: below 128 through the
// ascii tables, from 128 up through towlower / towupper.
wchar_t lower_case_form(wchar_t c);
wchar_t upper_case_form(wchar_t c);

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
