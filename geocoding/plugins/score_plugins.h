// The score plugins "CalculateScore" and "CalculatePermutableScore": the
// similarity of two texts (input 0, the address component; input 1, the
// reference value) by an Advanced_score_calculator configured from one of the
// locator's equivalency tables at a spelling sensitivity. The permutable one
// also accepts the same words in another order. Each plugin owns its
// calculator (its cache survives between calls, not between
// configurations); one query at a time.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/advanced_score_calculator.h"
#include "geocoding/values/variant.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plugin_calculate_score : public Plugin_method {
 public:
  // Reads "SpellingSensitivity" (default 80), "CharacterTable" (default
  // "default") and "CompareMode" (default empty), and configures the
  // calculator from the named table's entries at or above the sensitivity.
  // Throws Geocode_exception code 10 without tables, code 7 when no table has
  // that name (ignoring case).
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // result = the double score of the upper-cased texts of inputs 0 and 1,
  // substitutions masked by the alias flags. Throws Geocode_exception code 10
  // without inputs or unless there are exactly two; the conversions' errors
  // for an input without a text form; see get_text_alias_flags.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // The per-character alias flags carried by the extended value of input 0
  // (describing the first text) or else input 1 (the second text), `length`
  // their count; null when neither carries an array. Throws
  // std::runtime_error "Variant casting issue" for a flag of a kind other than
  // empty, boolean, number or text, and std::out_of_range "Index is out of
  // range" when the array has fewer flags than the text has characters.
  std::unique_ptr<bool[]> get_text_alias_flags(Value_buffer* inputs, unsigned& length);

 protected:
  // Reads both texts (upper-cased) into first_text_ and second_text_ and the
  // mask; throws as calculate.
  std::unique_ptr<bool[]> read_texts_(Value_buffer* inputs, unsigned& mask_length);

  // Configured by initialize.
  Advanced_score_calculator calculator_;
  // The texts of the last calculate, and the variant the inputs are read
  // into (kept for its storage only).
  std::wstring first_text_;
  std::wstring second_text_;
  Variant input_;
};

class Plugin_calculate_permutable_score : public Plugin_calculate_score {
 public:
  // result = the larger of the whole texts' score and the score of their
  // words matched greedily, each word of the first text to the best
  // remaining word of the second (0.8 + 0.2 x mean when the best word pair
  // scores at least 0.8).
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
