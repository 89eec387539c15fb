/*
 * Builds a candidate's text by walking the entries in order: for each one the formatter, which
 * hosts every entry's expression, is pointed at the candidate the entry's path leads to, the
 * expression is evaluated, and the non-empty pieces are joined. A local guard detaches the
 * candidate and the formatter on every exit, exceptions included. Because expressions keep a raw
 * pointer to their host, both adding an entry and moving a formatter set that pointer to the new
 * owner.
 */
#include "geocoding/expressions/candidate_formatter.h"

#include <utility>

#include "geocoding/expressions/candidate.h"
#include "geocoding/values/gc_string.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

class Candidate_formatter_guard {
 public:
  Candidate_formatter_guard(Candidate& candidate, Candidate_formatter& formatter)
      : candidate_(candidate), formatter_(formatter) {}
  ~Candidate_formatter_guard() {
    candidate_.reset_data();
    formatter_.set_data(nullptr, nullptr);
  }
  Candidate_formatter_guard(const Candidate_formatter_guard&) = delete;
  Candidate_formatter_guard& operator=(const Candidate_formatter_guard&) = delete;

 private:
  Candidate& candidate_;
  Candidate_formatter& formatter_;
};

}  // namespace

Candidate_formatter::Entry::Entry(const Entry& other)
    : separator(other.separator), null_text(other.null_text), path(other.path) {
  // Copy constructors such as Virtual_value_component's drop the host, so it is carried over here;
  // on a method node set_host also reaches the cloned parameters.
  if (other.value) {
    value = other.value->clone();
    value->set_host(other.value->get_host());
  }
}

Candidate_formatter::Entry::Entry(Entry&& other) noexcept
    : value(other.value), separator(std::move(other.separator)), null_text(std::move(other.null_text)),
      path(std::move(other.path)) {
  // Both entries would otherwise delete the same value.
  other.value = nullptr;
}

Candidate_formatter::Candidate_formatter(Candidate_formatter&& other) : entries_(std::move(other.entries_)) {
  other.entries_.clear();
  // The moved values still name `other` as their host, and it may be destroyed before this object.
  for (Entry& entry : entries_)
    if (entry.value) entry.value->set_host(this);
}

void Candidate_formatter::add_entry(Virtual_value* value, const std::wstring& separator,
                                    const std::wstring& null_text, const std::vector<unsigned>& path) {
  Entry entry;
  entry.value = value;
  if (value) value->set_host(this);
  entry.separator = separator;
  entry.null_text = null_text;
  entry.path = path;
  // The local entry owns the value by now, so it is deleted if push_back throws.
  entries_.push_back(std::move(entry));
}

void Candidate_formatter::format_candidate(const std::shared_ptr<Candidate>& candidate, std::wstring& text) {
  Candidate_formatter_guard guard(*candidate, *this);
  std::wstring result;
  for (const Entry& entry : entries_) {
    if (entry.path.empty()) {
      set_data(candidate->get_record(), candidate.get());
      candidate->set_data();
    } else {
      Candidate* current = candidate.get();
      std::shared_ptr<Candidate> source;
      bool reached = true;
      for (unsigned k : entry.path) {
        // k is one-based: 0 and numbers past the sources skip the entry.
        if (k == 0 || k - 1 >= current->get_source_candidates_count()) {
          reached = false;
          break;
        }
        // The call completes before `source` releases the previous step's candidate, which
        // `current` still points to.
        source = current->get_source_candidate(k - 1);
        set_data(source->get_record(), source.get());
        // The data goes to the starting candidate, not to `current`; that is the one the guard
        // resets.
        candidate->set_data(source.get());
        current = source.get();
      }
      // A path that breaks off partway leaves the host on the last candidate reached, but every
      // entry that is evaluated sets the host again first.
      if (!reached) continue;
    }
    Variant value;
    if (entry.value) entry.value->get_value(value);
    std::wstring piece = static_cast<std::wstring>(value);
    if (!entry.null_text.empty() && gc_stricmp(piece, entry.null_text) == 0) piece.clear();
    // With ", " as each separator, the pieces "12", "" and "Main" give "12, Main": the first has
    // no text before it and the second is empty.
    if (!piece.empty() && !result.empty() && !entry.separator.empty()) result += entry.separator;
    result += piece;
  }
  text = std::move(result);
}

void Candidate_formatter::format_candidate(const std::shared_ptr<Candidate>& candidate) {
  std::wstring text;
  format_candidate(candidate, text);
  candidate->set_text(text);
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
