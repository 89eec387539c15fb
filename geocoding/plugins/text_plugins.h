// The text plugins "NoOp", "Concatenate", "Substring", "Translate", "Compare"
// and "Select": pass, join, cut, translate, compare and choose values. Made by
// the plugin registry, shared by every evaluation of their method and used by
// one query at a time; calculate changes nothing but its result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// result = input 0 as delivered (any kind), empty without inputs; the other
// inputs are never evaluated.
class Plugin_NOP : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

// result = the text forms of all inputs joined without separators; empty (not
// an empty text) without inputs. Throws "Variant casting issue" for an input
// without a text form.
class Plugin_concatenate : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

// Inputs text, start, count. A negative start counts from the end (-1 is the
// end); a negative count takes the piece ending at start. Both are clamped to
// the text. Throws Geocode_exception code 10 unless there are exactly 3 inputs.
class Plugin_substring : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

// Translates the characters of input 0 by the settings "Translate::From" and
// "Translate::To", or with 3 inputs by inputs 1 and 2 for that call only.
// Throws Geocode_exception code 10 for an input count other than 1 and 3.
class Plugin_translate : public Plugin_method {
 public:
  // Two-level table over the codes 0 to 0xFFFF: 256 pages of 256 entries,
  // a page made only when a listed character falls in it. Entry 0xFFFF keeps
  // the character, 0 deletes it, any other value replaces it.
  class Table {
   public:
    static constexpr std::uint32_t keep = 0xFFFF;

    // Rebuilds the table: each character of `from` (null: empty) maps to the
    // character at the same position of `to` (0 once `to` is exhausted); a
    // character listed twice takes its last translation; characters above
    // 0xFFFF are skipped.
    void initialize(const wchar_t* from, const wchar_t* to);
    // The entry of `c`; `c` itself when the table is not initialized, c has
    // no page or lies above 0xFFFF.
    std::uint32_t get(wchar_t c) const;
    // Frees every page; the table stays initialized.
    void reset();

   private:
    using Page_ = std::array<std::uint32_t, 256>;
    std::array<std::unique_ptr<Page_>, 256> pages_;
    bool initialized_ = false;
  };

  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize.
  Table table_;
};

// Inputs left, operator ("=", ">=", ">", "<", "<="), right. Numbers compare
// numerically unless "AsText"; otherwise the text forms compare code by code
// (upper-cased unless "CaseSensitive"). result: a boolean. Throws
// Geocode_exception code 10 for another input count or operator.
class Plugin_compare : public Plugin_method {
 public:
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize.
  bool case_sensitive_ = true;
  bool as_text_ = false;
};

// Inputs condition, value if true, value if false; only the chosen value is
// evaluated and delivered as it is. Throws Geocode_exception code 10 without
// an input buffer, "Variant casting issue" for a condition without a truth
// value, "Field index is out of range" for a missing chosen input.
class Plugin_select : public Plugin_method {
 public:
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

 private:
  // Set by initialize.
  bool ignore_spaces_ = true;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
