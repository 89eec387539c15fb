// Fuzzes house numbers and address ranges as reference data and address
// input give them: the UTF-8 bytes, split at line feeds, are a house, a from
// and a to text and a parity text. Each text is parsed in both fraction
// modes, the range ends are compared under every parity both strictly and
// leniently, split for house generation, and the house is matched against
// the range by MatchHouseToRange (texts and parity as given) and, read as
// numbers, by MatchZipPlus4ToRange. Scores must stay within [-0.1, 1].
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/string_utils.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/house_generation_plugin.h"
#include "geocoding/plugins/house_number_ranges.h"
#include "geocoding/plugins/house_to_range_plugins.h"
#include "geocoding/values/property_set.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

class Fuzz_house_inputs : public gc::Value_buffer {
 public:
  explicit Fuzz_house_inputs(std::vector<gc::Variant> values) : values_(std::move(values)) {}
  unsigned size() const override { return static_cast<unsigned>(values_.size()); }
  bool get_value(unsigned index, gc::Variant& value) override {
    value = values_.at(index);
    return true;
  }
  const gc::Variant& get_value_ex(unsigned) override { return gc::s_null; }

 private:
  std::vector<gc::Variant> values_;
};

std::vector<wchar_t> fuzz_house_buffer(const std::wstring& text) {
  std::vector<wchar_t> b(text.begin(), text.end());
  b.push_back(0);
  return b;
}

gc::Parsed_range_groups fuzz_house_parse(const std::wstring& text, bool fractions) {
  std::vector<wchar_t> b = fuzz_house_buffer(text);
  gc::Parsed_range_groups out;
  gc::Parsed_range_groups::parse_range(b.data(), fractions, out);
  for (const gc::Group_info& g : out.groups) (void)g.to_number();
  return out;
}

void fuzz_house_check(double score) {
  if (!(score >= -0.1 && score <= 1.0)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::wstring all;
  Kaldo_pelltide::Common::String_utils::string_to_wstring(std::string(reinterpret_cast<const char*>(data), size),
                                                          all);
  std::vector<std::wstring> texts(1);
  for (wchar_t c : all) {
    if (c == L'\n' && texts.size() < 4) {
      texts.emplace_back();
    } else if (c != 0) {
      texts.back() += c;
    }
  }
  texts.resize(4);

  for (int i = 0; i < 3; ++i) {
    fuzz_house_parse(texts[i], true);
    fuzz_house_parse(texts[i], false);
  }
  const gc::Parsed_range_groups from = fuzz_house_parse(texts[1], true);
  const gc::Parsed_range_groups to = fuzz_house_parse(texts[2], true);
  for (int parity = 0; parity < 4; ++parity) {
    for (bool strict : {false, true}) {
      for (double penalty : {-1.0, 0.0, 0.3, 1.0}) {
        unsigned count = 0;
        double ratio = 0;
        gc::Parsed_range_groups::validate_USPS_range(from, to, count, static_cast<gc::Enum_parity>(parity), ratio,
                                                     strict, penalty);
        if (!(ratio >= 0.0 && ratio <= 1.0) || count > from.groups.size()) std::abort();
      }
    }
  }
  {
    std::vector<wchar_t> f = fuzz_house_buffer(texts[1].substr(0, 63));
    std::vector<wchar_t> t = fuzz_house_buffer(texts[2].substr(0, 63));
    int from_number = 0;
    int to_number = 0;
    std::wstring prefix;
    std::wstring suffix;
    gc::Range_type type;
    gc::Plugin_generate_houses_from_range::USPS_range_parse(f.data(), t.data(), from_number, to_number, prefix,
                                                            suffix, type);
  }

  static gc::Plugin_match_house_to_range* plugin = [] {
    auto* p = new gc::Plugin_match_house_to_range();
    gc::Property_set_impl settings;
    settings.set_property("MatchHouseToRange:GroupsMismatchNumPenalty", gc::Variant(0.25));
    p->initialize(settings, nullptr, {});
    return p;
  }();
  gc::Property_set_impl properties;
  gc::Variant result;
  Fuzz_house_inputs inputs({gc::Variant(texts[0]), gc::Variant(texts[1]), gc::Variant(texts[2]),
                            gc::Variant(texts[3])});
  plugin->calculate(&inputs, &properties, result);
  fuzz_house_check(static_cast<double>(result));
  Fuzz_house_inputs three({gc::Variant(texts[0]), gc::Variant(texts[1]), gc::Variant(texts[2])});
  plugin->calculate(&three, &properties, result);
  fuzz_house_check(static_cast<double>(result));

  gc::Plugin_match_ZIP4_to_range zip4;
  zip4.calculate(&three, &properties, result);
  fuzz_house_check(static_cast<double>(result));
  return 0;
}
