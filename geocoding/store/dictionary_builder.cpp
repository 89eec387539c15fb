// build_dictionary: a dictionary tree built in memory from a sorted word
// list, records appended children first, root last.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>

#include "geocoding/store/dictionary_impl.h"
#include "geocoding/store/dictionary_tree.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The node table while it is being built.
class Deque_array : public Const_array<unsigned int> {
 public:
  unsigned size() override { return static_cast<unsigned>(words_.size()); }
  unsigned at(unsigned index) override { return words_.at(index); }
  std::deque<unsigned>& words() { return words_; }

 private:
  std::deque<unsigned> words_;
};

// Characters compare as signed 32-bit values, which gives the same order whether the platform's
// wchar_t is signed or not. The test is strict, so build_dictionary rejects duplicates, and a word
// sorts before its extensions; fill relies on both.
bool less_(const std::wstring& a, const std::wstring& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](wchar_t x, wchar_t y) {
    return static_cast<std::int32_t>(x) < static_cast<std::int32_t>(y);
  });
}

class Builder_ {
 public:
  Builder_(const std::vector<std::wstring>& words, std::deque<unsigned>& table) : words_(words), table_(table) {}

  // Appends the record of keys lo … hi sharing their first d characters
  // (after its children) and returns its word index.
  unsigned fill(unsigned lo, unsigned hi, size_t d) {
    std::vector<unsigned> characters;
    std::vector<unsigned> children;
    const unsigned first = lo;
    // Only the first key of a sorted group can have exactly d characters. It becomes an end child
    // with character 0, placed before the other children, and the loop below can then read
    // words_[lo][d] for the rest.
    if (words_[lo].size() == d) {
      characters.push_back(0);
      children.push_back(append_(lo, lo, {}, {}));
      ++lo;
    }
    if (lo <= hi) {
      // A key alone in its group branches no further, so its remaining characters go into this one
      // record, with 0 in place of child indices. No record starts at index 0, so 0 cannot be
      // mistaken for one.
      if (first == hi) {
        for (size_t i = d; i < words_[lo].size(); ++i) {
          characters.push_back(static_cast<unsigned>(words_[lo][i]));
          children.push_back(0);
        }
      } else {
        while (lo <= hi) {
          const wchar_t c = words_[lo][d];
          unsigned run_end = lo;
          while (run_end < hi && words_[run_end + 1][d] == c) ++run_end;
          const unsigned child = fill(lo, run_end, d + 1);
          characters.push_back(static_cast<unsigned>(c));
          children.push_back(child);
          lo = run_end + 1;
        }
      }
    }
    return append_(first, hi, characters, children);
  }

 private:
  // A record is first key, last key, count n, n characters and n child indices, 3 + 2n words in
  // all. For "a", "ab", "b" the end record of "a" starts at 1, the node "a" at 12 and the root at
  // 27.
  unsigned append_(unsigned first, unsigned last, const std::vector<unsigned>& characters,
                   const std::vector<unsigned>& children) {
    const auto index = static_cast<unsigned>(table_.size());
    table_.push_back(first);
    table_.push_back(last);
    table_.push_back(static_cast<unsigned>(characters.size()));
    table_.insert(table_.end(), characters.begin(), characters.end());
    table_.insert(table_.end(), children.begin(), children.end());
    return index;
  }

  const std::vector<std::wstring>& words_;
  std::deque<unsigned>& table_;
};

}  // namespace

std::shared_ptr<Dictionary> build_dictionary(std::vector<std::wstring> words) {
  if (words.empty() || words.size() > 0xFFFFFFFFULL) throw std::invalid_argument("Invalid dictionary words");
  for (size_t i = 1; i < words.size(); ++i)
    if (!less_(words[i - 1], words[i])) throw std::invalid_argument("Invalid dictionary words");
  auto table = std::make_shared<Deque_array>();
  // Holds word 0 for the root's index, which is known only after fill has appended the children.
  // Without it the first record would start at 0.
  table->words().push_back(0);
  Builder_ builder(words, table->words());
  const unsigned root = builder.fill(0, static_cast<unsigned>(words.size() - 1), 0);
  table->words()[0] = root;
  auto tree = std::make_shared<Dictionary_tree>();
  tree->initialize(std::static_pointer_cast<Const_array<unsigned int>>(table), true);
  auto dictionary = std::make_shared<Dictionary_impl>();
  dictionary->initialize(tree, 0, nullptr);
  return dictionary;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
