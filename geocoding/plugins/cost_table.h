// Cost_table: the character costs of the text similarity score (replacement
// costs between listed characters, insertion and deletion costs of
// insignificant characters, the cost of dropping a doubled character), kept
// as given and normalised to a maximum of 100 on first use after a change;
// Substitution(s): the whole-text replacements (abbreviations and their long
// forms) with their penalty. Plain values owned by one score calculator; one
// thread at a time.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

class Charset;

class Cost_table {
 public:
  struct Item {
    wchar_t character;
    std::wstring replacements;
    double cost;
  };

  Cost_table();
  ~Cost_table();
  Cost_table(const Cost_table&) = delete;
  Cost_table& operator=(const Cost_table&) = delete;

  // `c` may be replaced by each character of `replacements` at `cost`
  // (directional; a later item for the same pair wins).
  void add_item(wchar_t c, const std::wstring& replacements, double cost);
  // `c` may be inserted or deleted at `cost`.
  void add_item(wchar_t c, double cost);
  // The characters whose doubling costs `cost` to drop (every character a
  // member). An empty text means no double characters. Throws
  // std::invalid_argument "Invalid parameters" for a character the character
  // set cannot hold (negative, or a code or span above 0x10000).
  void set_double_chars(const std::wstring& characters, double cost);
  // Rebuilds the normalised costs: every cost is scaled by 100 / M, M the
  // largest of the default cost (1.0), the item and the insertion costs.
  void initialize();
  // Forgets items, insertion costs and double characters; the default and the
  // double-character cost stay.
  void reset();

  // 0 for a == b; the normalised replacement cost of (a, b) when an item
  // names it, else the normalised default cost.
  double get_cost(wchar_t a, wchar_t b) {
    if (a == b) return 0.0;
    if (dirty_) initialize();
    if (static_cast<unsigned>(a) < ascii_size_ && static_cast<unsigned>(b) < ascii_size_)
      return ascii_replacement_[static_cast<std::size_t>(a) * ascii_size_ + static_cast<unsigned>(b)];
    return replacement_cost_slow_(a, b);
  }
  // The normalised insertion and deletion cost of `c`; 100 (not normalised)
  // for a character without one.
  double get_cost(wchar_t c) {
    if (dirty_) initialize();
    if (static_cast<unsigned>(c) < ascii_size_) return ascii_insertion_[static_cast<unsigned>(c)];
    const auto found = insertion_.find(c);
    return found == insertion_.end() ? max_cost : found->second;
  }
  // The edit distance's fast path: the costs get_cost(a, b) of `a` to every
  // b below 128 (indexed by b, 0 at a itself), or null when `a` is not below
  // 128. Valid until the next change.
  const double* replacement_row(wchar_t a) {
    if (dirty_) initialize();
    if (static_cast<unsigned>(a) >= ascii_size_) return nullptr;
    return ascii_replacement_.data() + static_cast<std::size_t>(a) * ascii_size_;
  }
  double normalized_default_cost() {
    if (dirty_) initialize();
    return normalized_default_cost_;
  }
  static constexpr unsigned ascii_size = 128;
  // The normalised double-character cost for a member of the double
  // characters, else half the normalised default cost.
  double get_double_char_cost(wchar_t c);
  static double get_normalized_max_cost() { return max_cost; }

  static constexpr double max_cost = 100.0;

 private:
  static constexpr unsigned ascii_size_ = ascii_size;

  double replacement_cost_slow_(wchar_t a, wchar_t b) const;

  // As given; set by the add/set calls, emptied by reset.
  double default_cost_ = 1.0;
  double double_char_cost_ = 0.0;
  std::vector<Item> items_;
  std::vector<std::pair<wchar_t, double>> insignificant_;
  std::shared_ptr<Charset> double_chars_;

  // Derived by initialize while dirty_ is set. The ASCII arrays mirror the
  // maps for characters below 128: ascii_replacement_[a * 128 + b] is
  // get_cost(a, b) (0 for a == b, the default where no item names (a, b)).
  std::unordered_map<wchar_t, std::unordered_map<wchar_t, double>> replacement_;
  std::unordered_map<wchar_t, double> insertion_;
  double normalized_double_char_cost_ = 0.0;
  double normalized_default_cost_ = max_cost;
  std::vector<double> ascii_replacement_;
  std::array<double, ascii_size_> ascii_insertion_;
  bool dirty_ = true;
};

struct Substitution {
  std::wstring from;
  std::vector<std::wstring> to;
  double cost = 0.0;
  // Working flag of the score calculator: `from` is nowhere in the text.
  bool exhausted = false;
};

class Substitutions {
 public:
  // Appends `to` to the replacements of the substitution whose `from` equals
  // `from` ignoring case (its cost stays), else adds a new substitution. An
  // empty `from` is ignored: it would match everywhere without consuming
  // anything.
  void add(const std::wstring& from, const std::wstring& to, double cost);
  void clear() { items_.clear(); }
  std::vector<Substitution>& items() { return items_; }

 private:
  // In insertion order.
  std::vector<Substitution> items_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
