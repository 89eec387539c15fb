/*
 * Keeps a recognizer's identity as a name with its hash, and optional extra values in a small
 * typed store. The store is created by the first set_extra call, and until then each get_extra
 * answers false. Within it a list sorted by type points into one value list per kind, so both
 * setting and getting start with a binary search.
 */
#include "routing/directions/core/recognition_result.h"

#include <algorithm>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace Kaldo_pelltide {
namespace Ruvalo {

// Mixes the bytes four at a time, then the remainder, then scrambles the whole once more. Words
// are put together by shifts from unsigned bytes, so the result depends neither on the machine's
// byte order nor on alignment or the sign of char. The length goes into the starting value; an
// empty id reads no byte.
std::uint32_t recognition_id_hash(std::string_view id) {
  constexpr std::uint32_t multiplier = 0x5bd1e995u;
  const auto* bytes = reinterpret_cast<const unsigned char*>(id.data());
  std::size_t length = id.size();
  std::uint32_t hash = 0xc70f6907u ^ static_cast<std::uint32_t>(length);
  while (length >= 4) {
    std::uint32_t word = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    word *= multiplier;
    word ^= word >> 24;
    word *= multiplier;
    hash *= multiplier;
    hash ^= word;
    bytes += 4;
    length -= 4;
  }
  // The cases fall through on purpose so that each leftover byte is mixed in: an id of 7
  // characters has one full word, then enters at case 3 with bytes 4 to 6.
  switch (length) {
    case 3:
      hash ^= static_cast<std::uint32_t>(bytes[2]) << 16;
      [[fallthrough]];
    case 2:
      hash ^= static_cast<std::uint32_t>(bytes[1]) << 8;
      [[fallthrough]];
    case 1:
      hash ^= static_cast<std::uint32_t>(bytes[0]);
      hash *= multiplier;
      break;
    default:
      break;
  }
  hash ^= hash >> 13;
  hash *= multiplier;
  hash ^= hash >> 15;
  return hash;
}

// The extra data: entries sorted by type, each naming its kind and the index
// of its value in that kind's list. Invariant: entry.index < size of the list
// of entry.kind; each type occurs once.
class Recognition_result::Extra_data_ {
 public:
  enum class Kind : std::uint8_t { int32 = 0, int64 = 1, real = 2, text = 3 };

  // A default-made value of the bare type serves as a tag that selects the list and the kind by
  // overload. The first int stored gets index 0 in ints_; setting the same type again overwrites
  // that slot, so indexes already handed out stay good.
  template <class Value>
  void set(Extra_data_type type, Value&& value) {
    auto& list = list_of_(std::remove_cv_t<std::remove_reference_t<Value>>());
    const Kind kind = kind_of_(std::remove_cv_t<std::remove_reference_t<Value>>());
    auto at = lower_bound_(type);
    if (at != entries_.end() && at->type == type) {
      // Thrown before anything is changed, so the earlier value stays readable.
      if (at->kind != kind) throw std::logic_error("Recognition_result::set_extra: the type holds another kind");
      list[at->index] = std::forward<Value>(value);
      return;
    }
    // The value goes in before its entry, so an entry never names a missing slot. `at` survives
    // the push because that grows a value list, not entries_.
    list.push_back(std::forward<Value>(value));
    entries_.insert(at, Entry_{type, kind, list.size() - 1});
  }

  template <class Value>
  bool get(Extra_data_type type, Value& out) const {
    const auto at = std::lower_bound(entries_.begin(), entries_.end(), type,
                                     [](const Entry_& e, Extra_data_type t) { return e.type < t; });
    // The kind must match exactly: an int is not found when asked for as long long. On false,
    // `out` keeps what it held.
    if (at == entries_.end() || at->type != type || at->kind != kind_of_(out)) return false;
    out = list_of_(out)[at->index];
    return true;
  }

 private:
  struct Entry_ {
    Extra_data_type type;
    Kind kind;
    std::size_t index;
  };

  std::vector<Entry_>::iterator lower_bound_(Extra_data_type type) {
    // Inserting at this position is what keeps entries_ sorted, which the search in get relies on.
    return std::lower_bound(entries_.begin(), entries_.end(), type,
                            [](const Entry_& e, Extra_data_type t) { return e.type < t; });
  }
  static Kind kind_of_(int) { return Kind::int32; }
  static Kind kind_of_(long long) { return Kind::int64; }
  static Kind kind_of_(double) { return Kind::real; }
  static Kind kind_of_(const std::string&) { return Kind::text; }
  std::vector<int>& list_of_(int) { return ints_; }
  std::vector<long long>& list_of_(long long) { return longs_; }
  std::vector<double>& list_of_(double) { return doubles_; }
  std::vector<std::string>& list_of_(const std::string&) { return texts_; }
  const std::vector<int>& list_of_(int) const { return ints_; }
  const std::vector<long long>& list_of_(long long) const { return longs_; }
  const std::vector<double>& list_of_(double) const { return doubles_; }
  const std::vector<std::string>& list_of_(const std::string&) const { return texts_; }

  std::vector<Entry_> entries_;
  std::vector<int> ints_;
  std::vector<long long> longs_;
  std::vector<double> doubles_;
  std::vector<std::string> texts_;
};

Recognition_result::Recognition_result(const std::string& recognizer, Result_type result_type)
    : type(result_type), recognizer_id_(recognition_id_hash(recognizer)), recognizer_name_(recognizer) {}

// Defined here because Extra_data_ is a complete type only in this file, and deleting it through
// its owning pointer needs that.
Recognition_result::~Recognition_result() = default;

// Hash and name have to change together, or the id would no longer belong to the name.
void Recognition_result::set_recognizer(const std::string& recognizer) {
  recognizer_id_ = recognition_id_hash(recognizer);
  recognizer_name_ = recognizer;
}

void Recognition_result::set_extra(Extra_data_type type, int value) {
  if (!extra_) extra_ = std::make_unique<Extra_data_>();
  extra_->set(type, value);
}

void Recognition_result::set_extra(Extra_data_type type, long long value) {
  if (!extra_) extra_ = std::make_unique<Extra_data_>();
  extra_->set(type, value);
}

void Recognition_result::set_extra(Extra_data_type type, double value) {
  if (!extra_) extra_ = std::make_unique<Extra_data_>();
  extra_->set(type, value);
}

// The text is taken by value and moved on into the store, which saves a second copy.
void Recognition_result::set_extra(Extra_data_type type, std::string value) {
  if (!extra_) extra_ = std::make_unique<Extra_data_>();
  extra_->set(type, std::move(value));
}

// The test of extra_ comes first, so a result without extra data answers false without touching
// the store.
bool Recognition_result::get_extra(Extra_data_type type, int& out) const { return extra_ && extra_->get(type, out); }

bool Recognition_result::get_extra(Extra_data_type type, long long& out) const {
  return extra_ && extra_->get(type, out);
}

bool Recognition_result::get_extra(Extra_data_type type, double& out) const {
  return extra_ && extra_->get(type, out);
}

bool Recognition_result::get_extra(Extra_data_type type, std::string& out) const {
  return extra_ && extra_->get(type, out);
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
