// Candidate_formatter: composes a candidate's output text from an ordered
// list of entries, each an expression with the separator written before it,
// a text that stands for no value, and a path to the (source) candidate it is
// evaluated on. The formatter is itself the host of its entries' expressions;
// it is built once with the locator definition and used by one query at a
// time.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "geocoding/expressions/virtual_value.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Candidate;

class Candidate_formatter : public Virtual_record_base {
 public:
  struct Entry {
    Entry() = default;
    // Clones the value; the clone keeps the host of the original.
    Entry(const Entry& other);
    Entry(Entry&& other) noexcept;
    Entry& operator=(const Entry&) = delete;
    Entry& operator=(Entry&&) = delete;
    ~Entry() { delete value; }

    // Owned; null in a moved-from entry or where the definition leaves the
    // expression absent (always an empty piece).
    Virtual_value* value = nullptr;
    // Written before the entry's text when both it and the text so far are
    // not empty.
    std::wstring separator;
    // An entry text equal to it (ignoring case) counts as empty.
    std::wstring null_text;
    // One-based source-candidate numbers, descending from the candidate.
    std::vector<unsigned> path;
  };

  Candidate_formatter() = default;
  // Takes the entries over and hosts them; the host state starts cleared.
  Candidate_formatter(Candidate_formatter&& other);

  // Hosts and takes ownership of `value` (may be null).
  void add_entry(Virtual_value* value, const std::wstring& separator, const std::wstring& null_text,
                 const std::vector<unsigned>& path);
  const std::vector<Entry>& get_entries() const { return entries_; }

  // Builds the text into `text`. On every exit the candidate's row and the
  // formatter are detached; on failure (std::runtime_error "Variant casting
  // issue" for a value without text form, or what an expression throws)
  // `text` is unchanged.
  void format_candidate(const std::shared_ptr<Candidate>& candidate, std::wstring& text);
  // The same, storing the text as the candidate's text.
  void format_candidate(const std::shared_ptr<Candidate>& candidate);

 private:
  std::vector<Entry> entries_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
