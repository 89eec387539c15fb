// Text similarity scores of 10^5 candidate pairs (a street name as written,
// with one or two letters changed, a blank dropped or its kind written out,
// against a reference street name) through the "CalculateScore" plugin,
// configured from an equivalency table: blanks cheap to drop, vowels
// replacing each other at half cost, a doubled L cheap, ST and STREET, AVE
// and AVENUE standing for each other. The peer is a plain weighted
// Levenshtein over the same pairs with the same per-character costs (no
// doublings, no substitutions, no cache), written here. Every pair is
// distinct, so the plugin's cache of 100 pairs never answers. Both sides
// read the same pairs; the plugin gets them through a value buffer that
// evaluates each text into the caller's variant. The counters give both
// sides' mean scores.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geocoding/expressions/equivalency_table.h"
#include "geocoding/expressions/plugin_method.h"
#include "geocoding/expressions/value_buffer.h"
#include "geocoding/plugins/plugin_registry.h"
#include "geocoding/values/property_set.h"
#include "geocoding/values/variant.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;

constexpr unsigned score_bench_pairs = 100000;

std::uint64_t score_bench_next(std::uint64_t& seed) {
  seed = seed * 6364136223846793005ull + 1442695040888963407ull;
  return seed >> 33;
}

std::wstring score_bench_name(std::uint64_t& seed) {
  static const wchar_t* const syllables[] = {L"MA", L"PLE", L"OAK", L"CE", L"DAR", L"RI", L"VER", L"LAKE",
                                             L"HILL", L"PI", L"NE", L"WIL", L"LOW", L"BIR", L"EL", L"SPRU"};
  static const wchar_t* const kinds[] = {L" ST", L" AVE", L" RD", L" LN"};
  std::wstring name;
  const unsigned n = 2 + static_cast<unsigned>(score_bench_next(seed) % 3);
  for (unsigned i = 0; i < n; ++i) name += syllables[score_bench_next(seed) % 16];
  return name + kinds[score_bench_next(seed) % 4];
}

// The address component as written: a reference name with a change or two.
std::wstring score_bench_written(std::wstring name, std::uint64_t& seed) {
  static const wchar_t vowels[] = L"AEIOU";
  const unsigned changes = 1 + static_cast<unsigned>(score_bench_next(seed) % 2);
  for (unsigned k = 0; k < changes; ++k) {
    const std::size_t at = score_bench_next(seed) % name.size();
    switch (score_bench_next(seed) % 5) {
      case 0: name[at] = vowels[score_bench_next(seed) % 5]; break;
      case 1: name[at] = static_cast<wchar_t>(L'A' + score_bench_next(seed) % 26); break;
      case 2: name.erase(at, 1); break;
      case 3: {
        const std::size_t blank = name.rfind(L' ');
        if (blank != std::wstring::npos) name.erase(blank, 1);
        break;
      }
      default: {
        const std::size_t kind = name.rfind(L" ST");
        if (kind != std::wstring::npos && kind + 3 == name.size()) name += L"REET";
        const std::size_t avenue = name.rfind(L" AVE");
        if (avenue != std::wstring::npos && avenue + 4 == name.size()) name += L"NUE";
        break;
      }
    }
  }
  return name;
}

std::vector<std::pair<std::wstring, std::wstring>> score_bench_pairs_() {
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  std::unordered_set<std::wstring> seen;
  std::uint64_t seed = 91;
  while (pairs.size() < score_bench_pairs) {
    const std::wstring reference = score_bench_name(seed);
    // One in four pairs compares with some other street.
    const std::wstring written =
        score_bench_next(seed) % 4 == 0 ? score_bench_name(seed) : score_bench_written(reference, seed);
    if (seen.insert(written + L'|' + reference).second) pairs.emplace_back(written, reference);
  }
  return pairs;
}

gc::Equivalency_table score_bench_table() {
  gc::Equivalency_table table;
  table.name = "scoring";
  table.character_list_1 = {{L" ", 90.0, 0.1, true}};
  table.character_list_2 = {{L"L", 90.0, 0.2, false}};
  const auto transition = [](const wchar_t* from, const wchar_t* to, std::uint8_t type, double cost) {
    gc::Transition_item t;
    t.from_text = from;
    t.to_text = to;
    t.transition_type = type;
    t.cost = cost;
    t.level = 90.0;
    t.symmetric = type == 1;
    return t;
  };
  table.transitions = {transition(L"AEIOU", L"AEIOU", 2, 0.5), transition(L"ST", L"STREET", 1, 0.1),
                       transition(L"AVE", L"AVENUE", 1, 0.1)};
  return table;
}

// The plugin's two inputs, evaluated as text variants from the same pair the
// peer reads (as a field's value is evaluated into the caller's variant).
class Score_bench_inputs : public gc::Value_buffer {
 public:
  unsigned size() const override { return 2; }
  bool get_value(unsigned index, gc::Variant& value) override {
    value.type = gc::Variant::Variant_type::text;
    value.text = index == 0 ? pair->first : pair->second;
    return true;
  }
  const gc::Variant& get_value_ex(unsigned) override { return gc::s_null; }
  const std::pair<std::wstring, std::wstring>* pair = nullptr;
};

// The peer: Wagner-Fischer with the table's costs on the normalised scale
// (the largest cost is 1.0, so 100 per unit).
double score_bench_cost(wchar_t c) { return c == L' ' ? 10.0 : 100.0; }

bool score_bench_vowel(wchar_t c) { return c == L'A' || c == L'E' || c == L'I' || c == L'O' || c == L'U'; }

double score_bench_levenshtein(const std::wstring& a, const std::wstring& b, std::vector<double>& previous,
                               std::vector<double>& current) {
  const std::size_t n = a.size();
  const std::size_t m = b.size();
  if (n == 0 && m == 0) return 1.0;
  previous.resize(m + 1);
  current.resize(m + 1);
  for (std::size_t j = 0; j <= m; ++j) previous[j] = 100.0 * static_cast<double>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    const wchar_t x = a[i - 1];
    const double remove = score_bench_cost(x);
    current[0] = 100.0 * static_cast<double>(i);
    for (std::size_t j = 1; j <= m; ++j) {
      const wchar_t y = b[j - 1];
      const double replace = x == y ? 0.0 : score_bench_vowel(x) && score_bench_vowel(y) ? 50.0 : 100.0;
      current[j] = std::min({previous[j - 1] + replace, current[j - 1] + score_bench_cost(y), previous[j] + remove});
    }
    std::swap(previous, current);
  }
  return 1.0 - previous[m] / (100.0 * static_cast<double>(std::max(n, m) + 1));
}

void BM_score_plugin_against_weighted_levenshtein(benchmark::State& state) {
  const auto pairs = score_bench_pairs_();
  gc::Equivalency_table table = score_bench_table();
  std::vector<gc::Equivalency_table*> tables = {&table};
  std::shared_ptr<gc::Plugin_method> plugin = gc::create_plugin("CalculateScore");
  gc::Property_set_impl settings;
  settings.set_property("CharacterTable", gc::Variant(L"scoring"));
  plugin->initialize(settings, &tables, {});

  double engine_sum = 0.0;
  double peer_sum = 0.0;
  Score_bench_inputs inputs;
  gc::Variant result;
  auto engine = [&] {
    engine_sum = 0.0;
    for (const auto& p : pairs) {
      inputs.pair = &p;
      plugin->calculate(&inputs, nullptr, result);
      engine_sum += result.value.d;
    }
  };
  std::vector<double> previous, current;
  auto peer = [&] {
    peer_sum = 0.0;
    for (const auto& p : pairs) peer_sum += score_bench_levenshtein(p.first, p.second, previous, current);
  };
  Bench::side_by_side(state, engine, peer);
  state.counters["pairs_per_round"] = static_cast<double>(pairs.size());
  state.counters["engine_mean_score"] = engine_sum / static_cast<double>(pairs.size());
  state.counters["peer_mean_score"] = peer_sum / static_cast<double>(pairs.size());
}

}  // namespace

BENCHMARK(BM_score_plugin_against_weighted_levenshtein)->Unit(benchmark::kMillisecond);
