// The house-to-range and ZIP+4 matching plugins of house_to_range_plugins.h.
#include "geocoding/plugins/house_to_range_plugins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geocoding/expressions/value_buffer.h"
#include "geocoding/values/gc_string.h"
#include "geocoding/values/geocode_exception.h"
#include "geocoding/values/property_set.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

using Scoring_method_ = Plugin_match_house_to_range::House_distance_scoring_method;

// The settings shared by the linear and the exponential scoring.
struct House_delta_settings_ {
  // The distance at which the score has fallen to house_delta_score; with a nonzero delta score
  // both curves pass through that point.
  int house_delta = 0;
  double house_delta_score = 0.0;
  double max_out_of_range_score = 0.0;

  void read(Property_set& settings, int delta_default, double delta_score_default) {
    get_property(settings, "MatchHouseToRange:DistanceScoring:HouseDelta", delta_default, house_delta);
    get_property(settings, "MatchHouseToRange:DistanceScoring:HouseDeltaScore", delta_score_default,
                 house_delta_score);
    get_property(settings, "MatchHouseToRange:DistanceScoring:MaxOutOfRangeScore", 1.0, max_out_of_range_score);
    // The score ranges are tested in negated form so that a value that is not a number is rejected
    // too. A positive delta prevents a division by zero, and a delta score no larger than the
    // maximum keeps the curves from rising with distance.
    if (house_delta <= 0 || !(max_out_of_range_score >= 0.0 && max_out_of_range_score <= 1.0) ||
        !(house_delta_score >= 0.0 && house_delta_score <= max_out_of_range_score))
      throw Geocode_exception(Geocode_error::invalid_configuration);
  }

  double distance(unsigned house, unsigned other) const {
    return std::fabs(static_cast<double>(static_cast<int>(house)) - static_cast<double>(static_cast<int>(other)));
  }
};

// With a maximum of 1, a delta of 1000 and a delta score of 0.2, a distance of 500 scores 0.6;
// past the point where the line crosses zero the score stays 0.
class House_distance_scoring_method_linear : public Scoring_method_ {
 public:
  void initialize(Property_set& settings) override { s_.read(settings, 1000, 0.0); }
  double score(unsigned house, unsigned other) override {
    if (s_.house_delta_score == 0.0) return 0.0;
    const double v = s_.max_out_of_range_score - s_.distance(house, other) *
                                                     (s_.max_out_of_range_score - s_.house_delta_score) /
                                                     s_.house_delta;
    return std::max(0.0, v);
  }

 private:
  House_delta_settings_ s_;
};

// With a maximum of 1, a delta of 200 and a delta score of 0.5, the score halves every 200
// numbers: 0.5 at 200, 0.25 at 400.
class House_distance_scoring_method_exponential : public Scoring_method_ {
 public:
  void initialize(Property_set& settings) override { s_.read(settings, 200, 0.5); }
  double score(unsigned house, unsigned other) override {
    // A delta score of 0 would be a zero divisor in the base of the power, so it is answered up
    // front.
    if (s_.house_delta == 0 || s_.house_delta_score == 0.0) return 0.0;
    return s_.max_out_of_range_score * std::pow(s_.max_out_of_range_score / s_.house_delta_score,
                                                -s_.distance(house, other) / s_.house_delta);
  }

 private:
  House_delta_settings_ s_;
};

class House_distance_scoring_method_empirical : public Scoring_method_ {
 public:
  double score(unsigned house, unsigned other) override { return empirical_house_score(house, other); }
};

// Room of the fixed text buffers the matching parses in place.
constexpr std::size_t house_range_buffer_size = 64;

// The parser writes into its text, so each value gets a buffer of its own. The zero initializer
// runs before the constructor body and at most 63 characters are copied, so a NUL always remains.
struct House_range_buffer_ {
  explicit House_range_buffer_(const std::wstring& text) {
    const std::size_t n = std::min(text.size(), house_range_buffer_size - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n), chars);
  }
  wchar_t chars[house_range_buffer_size] = {};
};

}  // namespace

// Starts at 0.25 for equal numbers and falls slowly with the gap: 110 against 100 gives 0.25 * (1
// - 10/10110), about 0.2498. The arguments are not interchangeable at 0: callers pass the range
// end as `b`, and an end of 0 scores nothing.
double empirical_house_score(std::uint32_t a, std::uint32_t b) {
  if (b == 0) return 0.0;
  const std::uint32_t hi = std::max(a, b);
  const std::uint32_t lo = std::min(a, b);
  const double v = 0.25 * (1.0 - static_cast<double>(hi - lo) / (static_cast<double>(hi) + 10000.0));
  return std::max(0.0, v);
}

void Plugin_match_house_to_range::initialize(Property_set& settings, const std::vector<Equivalency_table*>*,
                                             const std::unordered_map<std::string, unsigned>&) {
  std::wstring method;
  get_property(settings, "MatchHouseToRange:DistanceScoring:Method", std::wstring(L"Empirical"), method);
  std::shared_ptr<House_distance_scoring_method> scoring;
  if (gc_stricmp(method, L"Empirical") == 0)
    scoring = std::make_shared<House_distance_scoring_method_empirical>();
  else if (gc_stricmp(method, L"Linear") == 0)
    scoring = std::make_shared<House_distance_scoring_method_linear>();
  else if (gc_stricmp(method, L"Exponential") == 0)
    scoring = std::make_shared<House_distance_scoring_method_exponential>();
  else
    throw Geocode_exception(Geocode_error::invalid_configuration);
  distance_scoring_ = scoring;
  distance_scoring_->initialize(settings);
  get_property(settings, "MatchHouseToRange:Value:ParityEven", std::wstring(L"E"), parity_even_value_);
  get_property(settings, "MatchHouseToRange:Value:ParityOdd", std::wstring(L"O"), parity_odd_value_);
  get_property(settings, "MatchHouseToRange:Value:ParityBoth", std::wstring(L"B"), parity_both_value_);
  get_property(settings, "MatchHouseToRange:Value:ParityDefault", std::wstring(L"D"), parity_default_value_);
  get_property(settings, "MatchHouseToRange:GroupsMismatchNumPenalty", -1.0, groups_mismatch_num_penalty_);
  const double p = groups_mismatch_num_penalty_;
  // Valid are a penalty per surplus group from 0 to 1, or exactly -1, which makes
  // validate_USPS_range divide the smaller group count by the larger. A value that is not a number
  // is rejected.
  if (!(p >= 0.0 && p <= 1.0) && p != -1.0) throw Geocode_exception(Geocode_error::invalid_configuration);
}

// The names are tried in the order even, odd, both, default, so the first wins when the settings
// give two of them the same text. `parity` is left untouched when none matches.
bool Plugin_match_house_to_range::get_parity(const wchar_t* text, Enum_parity& parity) const {
  const struct {
    const std::wstring& value;
    Enum_parity parity;
  } names[] = {
      {parity_even_value_, Enum_parity::parity_even},
      {parity_odd_value_, Enum_parity::parity_odd},
      {parity_both_value_, Enum_parity::parity_both},
      {parity_default_value_, Enum_parity::parity_default},
  };
  for (const auto& n : names) {
    if (gc_stricmp(text, n.value) == 0) {
      parity = n.parity;
      return true;
    }
  }
  return false;
}

// Works in three stages: weigh the two ends against each other, skip the leading groups that all
// three texts share, then interpolate in the first group that differs. False leaves the text of
// one range end in `house_out`, or nothing when a text or the parity cannot be read or the range
// is empty. Parsing rewrites the buffers.
bool Plugin_match_house_to_range::relaxed_USPS_range_comp(wchar_t* house, wchar_t* from, wchar_t* to,
                                                          const wchar_t* parity_text, double& pct,
                                                          std::wstring& house_out, double& score) const {
  house_out.clear();
  score = 0.0;
  Enum_parity parity = Enum_parity::parity_default;
  if (!get_parity(parity_text, parity)) return false;
  Parsed_range_groups f;
  Parsed_range_groups t;
  if (!Parsed_range_groups::parse_range(from, true, f) || !Parsed_range_groups::parse_range(to, true, t)) return false;
  unsigned count = 0;
  double range_ratio = 1.0;
  // The ends are compared with each other before the house is looked at: `count` limits how many
  // groups take part, and `range_ratio` lowers the score when the ends do not fit together.
  Parsed_range_groups::validate_USPS_range(f, t, count, parity, range_ratio, false, groups_mismatch_num_penalty_);
  Parsed_range_groups h;
  if (!Parsed_range_groups::parse_range(house, true, h)) return false;
  if (h.groups.empty() && h.numerator != 0 && h.suffix == 0) {
    // A house written as a fraction alone stands for a number near it.
    const std::uint32_t v = h.denominator - h.numerator <= 4 ? h.numerator : (h.numerator + h.denominator) / 2;
    Group_info g;
    g.text = Geocoding::to_wstring<unsigned int>(v);
    g.type = Range_type::numeric;
    h.groups.push_back(std::move(g));
  }
  auto zero_range = [](const Parsed_range_groups& r) {
    return r.groups.size() == 1 && r.groups[0].type == Range_type::numeric &&
           Geocoding::stol(r.groups[0].text, nullptr) == 0;
  };
  if ((f.groups.empty() && t.groups.empty()) || (zero_range(f) && zero_range(t))) {
    // The negative score separates a range without usable numbers from a house that merely fails
    // to match, whose score is 0.
    pct = 0.5;
    score = -0.1;
    return false;
  }
  score = 0.0;
  pct = 0.0;
  house_out.clear();
  Enum_parity working = parity;

  // The house is not on the range: it reports the nearer end's whole text.
  auto close_with_range_text = [&]() {
    // pct must be settled before this is called, since it selects the end. The text replaces any
    // groups collected so far and comes from the parsed buffer, so its letters are in upper case
    // and trailing blanks are gone.
    score *= range_ratio;
    house_out = pct == 1.0 ? std::wstring(to) : std::wstring(from);
    return false;
  };
  auto fraction_step = [&]() {
    if (f.numerator == 0) {
      score *= range_ratio;
      return true;
    }
    if (h.numerator == 0) return close_with_range_text();
    // Each value is multiplied by the other two denominators, so all three compare as integers
    // over one common denominator. House 1/2 on 1/4 to 3/4 gives 16 between 8 and 24.
    const std::uint32_t fv = f.numerator * t.denominator * h.denominator;
    const std::uint32_t hv = h.numerator * t.denominator * f.denominator;
    const std::uint32_t tv = t.numerator * h.denominator * f.denominator;
    const auto hs = static_cast<std::uint32_t>(h.suffix);
    if (hv < fv) {
      pct = 0.0;
      score = empirical_house_score(hv, fv);
      return close_with_range_text();
    }
    if (tv < hv) {
      pct = 1.0;
      score = empirical_house_score(hv, tv);
      return close_with_range_text();
    }
    if (hv == fv && static_cast<int>(h.suffix) < static_cast<int>(f.suffix)) {
      pct = 0.0;
      score = empirical_house_score(hs, static_cast<std::uint32_t>(f.suffix));
      return close_with_range_text();
    }
    if (tv == hv && static_cast<int>(h.suffix) > static_cast<int>(t.suffix)) {
      pct = 1.0;
      score = empirical_house_score(hs, static_cast<std::uint32_t>(t.suffix));
      return close_with_range_text();
    }
    score = 1.0 * range_ratio;
    return true;
  };

  const std::size_t nh = h.groups.size();
  const std::size_t nf = f.groups.size();
  std::size_t n = count;
  // A house with as many groups as the from end, or with one letter more such as '150A' on 100 to
  // 198, uses the range's own count. Either way n never exceeds the groups of the house or of the
  // from end, which the indexing below relies on.
  if (nh != nf && !(nh == nf + 1 && h.groups.back().type == Range_type::alpha)) n = std::min(nh, nf);
  if (n == 0) return fraction_step();
  if (h.groups[0].type != f.groups[0].type) return close_with_range_text();
  std::size_t i = 0;
  for (;; ++i) {
    // More identical leading groups than the to value has: nothing of it is
    // left to interpolate in.
    if (i >= t.groups.size()) return close_with_range_text();
    const Group_info& hg = h.groups[i];
    if (hg.text == f.groups[i].text && hg.text == t.groups[i].text) {
      house_out += hg.text;
      pct = 0.5;
      score = 1.0;
      if (i + 1 == n) return fraction_step();
      if (h.groups[i + 1].type != f.groups[i + 1].type) return close_with_range_text();
      continue;
    }
    break;
  }

  // Interpolates in the first differing group i.
  const Group_info& hg = h.groups[i];
  std::uint32_t hn = 0;
  std::uint32_t fn = 0;
  std::uint32_t tn = 0;
  if (hg.type == Range_type::separator) return close_with_range_text();
  if (hg.type == Range_type::alpha) {
    if (working != Enum_parity::parity_default && working != Enum_parity::parity_both) return close_with_range_text();
    auto first = [](const Group_info& g) { return g.text.empty() ? 0u : static_cast<std::uint32_t>(g.text[0]); };
    hn = first(hg);
    fn = first(f.groups[i]);
    tn = first(t.groups[i]);
  } else {
    hn = hg.to_number();
    fn = f.groups[i].to_number();
    tn = t.groups[i].to_number();
    // Without a given parity the ends decide: 100 to 198 is even, 101 to 199 odd, 100 to 199 both.
    if (working == Enum_parity::parity_default) {
      if (fn % 2 == 0 && tn % 2 == 0)
        working = Enum_parity::parity_even;
      else if (fn % 2 == 1 && tn % 2 == 1)
        working = Enum_parity::parity_odd;
      else
        working = Enum_parity::parity_both;
    }
  }
  // A house with one group or a fraction more than the range ends lies just
  // before the to number.
  if ((h.numerator != 0 && i + 1 == nh && t.numerator == 0) || nh == nf + 1)
    tn -= working == Enum_parity::parity_both ? 1u : 2u;
  // Ordering the ends lets a descending range share the arithmetic below. There `lo` is the to
  // end, so `reversed` has to flip each pct to keep it measured from the from end.
  const std::uint32_t lo = std::min(fn, tn);
  const std::uint32_t hi = std::max(fn, tn);
  const bool reversed = fn > tn;
  // A house of the wrong parity is moved by one before the bounds test, even numbers up and odd
  // ones down. 199 on 100 to 198 is tested as 198, and 100 on 101 to 199 as 101, so both are still
  // accepted, at half the score.
  int shift = 0;
  if (hn % 2 == 0 && working == Enum_parity::parity_odd) shift = 1;
  if (hn % 2 == 1 && working == Enum_parity::parity_even) shift = -1;
  const bool mismatch = shift != 0;
  const long long shifted = static_cast<long long>(hn) + shift;
  if (shifted < static_cast<long long>(lo)) {
    pct = reversed ? 1.0 : 0.0;
    score = empirical_house_score(hn, lo) / (mismatch ? 2.0 : 1.0);
    return close_with_range_text();
  }
  if (shifted > static_cast<long long>(hi)) {
    pct = reversed ? 0.0 : 1.0;
    score = empirical_house_score(hn, hi) / (mismatch ? 2.0 : 1.0);
    return close_with_range_text();
  }
  const double span = static_cast<double>(static_cast<long long>(hi) - static_cast<long long>(lo));
  // A range of a single number has no length to divide by, so the house sits in its middle. The
  // subtraction is signed because house 100 on 101 to 199 lies one below `lo`.
  pct = lo == hi ? 0.5 : static_cast<double>(static_cast<long long>(hn) - static_cast<long long>(lo)) / span;
  const double x = static_cast<double>(lo) + pct * span;
  // A house of the wrong parity moves up to the side's next number: 151 on 100 to 198 reports 152,
  // and 150 on 101 to 199 reports 151.
  std::uint32_t reported;
  if (mismatch)
    reported = lo % 2 == 0 ? static_cast<std::uint32_t>(2 * std::trunc((x + 1) / 2))
                           : static_cast<std::uint32_t>(2 * std::trunc(x / 2) + 1);
  else
    reported = static_cast<std::uint32_t>(std::trunc(x + 0.5));
  // Rounding an odd house up to an even side's number (or an even one to an
  // odd side's) passes the range's last number: 199 against 100-198 is 198,
  // not 200 at 102 %.
  reported = std::min(reported, hi);
  // Recomputed from the reported number so that position and number agree: for 152 on 100 to 198
  // it is 52/98, not 51/98.
  if (lo != hi) pct = static_cast<double>(static_cast<long long>(reported) - static_cast<long long>(lo)) / span;
  house_out += hg.type == Range_type::alpha ? house_letter_text(reported) : Geocoding::to_wstring<unsigned int>(reported);
  if (reversed) pct = 1.0 - pct;
  score = (mismatch ? 0.5 : 1.0) * range_ratio;
  return true;
}

void Plugin_match_house_to_range::calculate(Value_buffer* inputs, Property_set* properties, Variant& result) {
  result = Variant();
  const unsigned n = inputs ? inputs->size() : 0;
  if (n != 3 && n != 4) throw Geocode_exception(Geocode_error::invalid_configuration);
  std::wstring texts[4];
  Variant value;
  for (unsigned i = 0; i < n; ++i) {
    inputs->get_value(i, value);
    texts[i] = static_cast<std::wstring>(value);
  }
  // The literal default parity, whatever text the settings give it.
  const std::wstring parity = n == 4 && !texts[3].empty() ? texts[3] : std::wstring(L"D");
  House_range_buffer_ house(texts[0]);
  House_range_buffer_ from(texts[1]);
  House_range_buffer_ to(texts[2]);
  double pct = 0.0;
  double score = 0.0;
  std::wstring house_text;
  // Exact hits on an end are settled while the buffers are still unparsed, so they score 1
  // whatever the parity says. A house equal to both ends is placed in the middle.
  if (gc_stricmp(house.chars, from.chars) == 0) {
    score = 1.0;
    pct = gc_stricmp(house.chars, to.chars) == 0 ? 0.5 : 0.0;
    house_text = from.chars;
  } else if (gc_stricmp(house.chars, to.chars) == 0) {
    score = 1.0;
    pct = 1.0;
    house_text = to.chars;
  } else {
    pct = 0.5;
    // The return value is not needed, because the outputs already describe a house off the range.
    // The pct of 0.5 set above survives when a text or the parity cannot be read.
    relaxed_USPS_range_comp(house.chars, from.chars, to.chars, parity.c_str(), pct, house_text, score);
  }
  result = Variant(score);
  if (properties) {
    properties->set_property("Pct_along", Variant(pct * 100.0));
    properties->set_property("House", Variant(house_text));
  }
}

void Plugin_match_ZIP4_to_range::calculate(Value_buffer* inputs, Property_set* properties, Variant& result) {
  result = Variant(0.0);
  if (!inputs || inputs->size() != 3) throw Geocode_exception(Geocode_error::cannot_compute);
  int values[3];
  Variant value;
  for (unsigned i = 0; i < 3; ++i) {
    inputs->get_value(i, value);
    values[i] = static_cast<int>(value);
  }
  const int z = values[0];
  const int low = values[1];
  const int high = values[2];
  if (low <= z && z <= high) {
    if (properties) properties->set_property("ZIP4", Variant(z));
    result = Variant(1.0);
    return;
  }
  // Outside the range the nearer end is reported instead: 1060 on 1001 to 1050 gives the ZIP4 1050
  // and a score of 0.25 * (1 - 10/11060), just under 0.25.
  const int end = z < low ? low : high;
  result = Variant(empirical_house_score(static_cast<std::uint32_t>(z), static_cast<std::uint32_t>(end)));
  if (properties) properties->set_property("ZIP4", Variant(end));
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
