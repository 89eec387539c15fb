// The two range-matching plugins: "MatchHouseToRange" scores a house number
// against the from/to house numbers of a street side (with its parity) and
// reports where along the range it lies ("Pct_along") and the number to show
// ("House"); "MatchZipPlus4ToRange" scores a ZIP+4 add-on against a low/high
// range ("ZIP4"). Made by the plugin registry, shared by every evaluation of
// their method, used by one query at a time; calculate changes nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/expressions/plugin_method.h"
#include "geocoding/plugins/house_number_ranges.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The distance score of a house number against a range end: 0 when `b` is
// 0, else 0.25 x (1 - |a - b| / (max(a, b) + 10000)), in [0, 0.25].
double empirical_house_score(std::uint32_t a, std::uint32_t b);

class Plugin_match_house_to_range : public Plugin_method {
 public:
  // How a house scores against a range end it lies beyond. Configured and
  // checked from the settings; the matching walk itself scores with
  // empirical_house_score whichever method is configured.
  class House_distance_scoring_method {
   public:
    virtual ~House_distance_scoring_method() = default;
    // Throws Geocode_exception code 7 for settings out of their range.
    virtual void initialize(Property_set&) {}
    virtual double score(unsigned house, unsigned other) = 0;
  };

  Plugin_match_house_to_range() = default;

  // Reads the scoring method ("Empirical", "Linear", "Exponential"), the four
  // parity texts and the group-count penalty. Throws Geocode_exception code
  // 7 for an unknown method, a penalty outside [0, 1] other than -1, or
  // scoring settings out of range; std::runtime_error "Variant casting
  // issue" for a setting of a kind that does not convert.
  void initialize(Property_set& settings, const std::vector<Equivalency_table*>* tables,
                  const std::unordered_map<std::string, unsigned>& field_indexes) override;
  // Inputs: house, from, to and optionally the parity text. result: the
  // double score; `properties` (when given) gets "Pct_along" (0 to 100) and
  // "House". Throws Geocode_exception code 7 for other than 3 or 4 inputs (or
  // none) and std::runtime_error "Variant casting issue" for an input that
  // has no text form. A text outside the house-number grammar is no error.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;

  // The parity the text names (case ignored): even, odd, both, default in
  // that order of test. False, `parity` unchanged, for any other text.
  bool get_parity(const wchar_t* text, Enum_parity& parity) const;

  // Matches the house against the range from-to with the parity text:
  // `score` in [0, 1] (-0.1 for a range 0-0), `pct` in [0, 1] the share along
  // the range from `from`, `house_out` the number to report. The buffers are
  // parsed in place (house_number_ranges.h). True when the house lies on the
  // range; false when it does not, or a text does not parse (`pct` then keeps
  // the caller's value).
  // Requires: the three buffers are writable and NUL-terminated.
  bool relaxed_USPS_range_comp(wchar_t* house, wchar_t* from, wchar_t* to, const wchar_t* parity_text, double& pct,
                               std::wstring& house_out, double& score) const;

  // The configured scoring method; null before initialize.
  const std::shared_ptr<House_distance_scoring_method>& get_distance_scoring() const { return distance_scoring_; }

 private:
  // Set by initialize.
  std::wstring parity_even_value_;
  std::wstring parity_odd_value_;
  std::wstring parity_both_value_;
  std::wstring parity_default_value_;
  double groups_mismatch_num_penalty_ = -1.0;
  std::shared_ptr<House_distance_scoring_method> distance_scoring_;
};

class Plugin_match_ZIP4_to_range : public Plugin_method {
 public:
  void initialize(Property_set&, const std::vector<Equivalency_table*>*,
                  const std::unordered_map<std::string, unsigned>&) override {}
  // Inputs: the add-on, low and high, each read as a 32-bit integer. result:
  // 1.0 inside low-high, else the empirical score against the nearer end;
  // `properties` (when given) gets "ZIP4", the add-on or that end. Throws
  // Geocode_exception code 10 for other than 3 inputs and
  // std::runtime_error "Variant casting issue" for an input of another kind.
  void calculate(Value_buffer* inputs, Property_set* properties, Variant& result) override;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
