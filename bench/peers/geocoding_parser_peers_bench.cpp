// Street names of 10^4 address texts found in a grammar terminal dictionary
// of 10^5 generated names (one to three words each): from every word start,
// the dictionary's resumable prefix match reports every stored name the text
// begins with there, and those that end at a word boundary count. The peer
// splits the same texts at blanks and looks every run of one to three words
// up, upper-cased, in a hash set of the names. Both sides must find the same
// number of names. A second benchmark runs the engine's match through the
// fuzzy strategy with the built-in letter classes (no peer of that kind: the
// ratio there is against the same exact hash look-ups).
#include <cstdint>
#include <cwctype>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geocoding/grammar/grammar_dictionary.h"
#include "geocoding/grammar/search_strategy_impl.h"
#include "geocoding/grammar/symbol.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;

// Deterministic pseudo-words from syllables.
struct Parser_bench_data {
  std::vector<std::wstring> names;
  std::vector<std::wstring> texts;
};

std::wstring parser_bench_word(std::uint64_t& seed) {
  static const wchar_t* const syllables[] = {L"ba", L"ker", L"lin", L"mo", L"ro", L"sa", L"ton", L"vi",
                                             L"del", L"an", L"ma", L"pel", L"gar", L"wood", L"field", L"hill"};
  std::wstring word;
  const unsigned n = 2 + static_cast<unsigned>(seed % 3);
  for (unsigned i = 0; i < n; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    word += syllables[(seed >> 33) % 16];
  }
  return word;
}

const Parser_bench_data& parser_bench_data() {
  static const Parser_bench_data data = [] {
    Parser_bench_data d;
    std::uint64_t seed = 89;
    static const wchar_t* const kinds[] = {L"ST", L"AVE", L"RD", L"LN"};
    std::unordered_set<std::wstring> seen;
    while (d.names.size() < 100000) {
      std::wstring name = parser_bench_word(seed);
      const unsigned words = static_cast<unsigned>(seed >> 60) % 3;
      if (words >= 1) name += L" " + parser_bench_word(seed);
      if (words >= 2) name += std::wstring(L" ") + kinds[(seed >> 40) % 4];
      for (wchar_t& c : name) c = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
      if (seen.insert(name).second) d.names.push_back(name);
    }
    for (unsigned i = 0; i < 10000; ++i) {
      std::wstring lower = d.names[(i * 7919u) % d.names.size()];
      for (wchar_t& c : lower) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
      d.texts.push_back(std::to_wstring(100 + i) + L" " + lower + L" SPRINGFIELD 12345");
    }
    return d;
  }();
  return data;
}

bool parser_bench_boundary(wchar_t c) { return c == 0 || c == L' '; }

std::size_t parser_bench_engine(const gc::Terminal_dictionary& dictionary, const std::vector<std::wstring>& texts) {
  std::size_t found = 0;
  for (const std::wstring& text : texts) {
    const wchar_t* t = text.c_str();
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (i > 0 && t[i - 1] != L' ') continue;
      gc::Grammar_dictionary<gc::Symbol>::Match_handle h;
      h.text_start = h.text_position = t + i;
      const wchar_t* last_end = nullptr;
      while (dictionary.match(h)) {
        if (h.text_position != last_end && parser_bench_boundary(*h.text_position)) ++found;
        last_end = h.text_position;
      }
    }
  }
  return found;
}

std::size_t parser_bench_peer(const std::unordered_set<std::wstring>& names, const std::vector<std::wstring>& texts) {
  std::size_t found = 0;
  std::vector<std::wstring> words;
  std::wstring key;
  for (const std::wstring& text : texts) {
    words.clear();
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
      if (i == text.size() || text[i] == L' ') {
        if (i > start) words.push_back(text.substr(start, i - start));
        start = i + 1;
      }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      key.clear();
      for (std::size_t j = i; j < words.size() && j < i + 3; ++j) {
        if (j > i) key += L' ';
        for (wchar_t c : words[j]) key += static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(c)));
        if (names.count(key)) ++found;
      }
    }
  }
  return found;
}

void parser_bench_run(benchmark::State& state, bool fuzzy) {
  const Parser_bench_data& data = parser_bench_data();
  gc::Symbol owner;
  gc::Terminal_dictionary dictionary;
  for (const std::wstring& name : data.names) dictionary.add_string(name.c_str(), &owner);
  if (fuzzy) {
    auto strategy = std::make_shared<gc::Search_strategy_impl>();
    strategy->initialize(nullptr, nullptr);
    dictionary.strategy = strategy;
  }
  const std::unordered_set<std::wstring> names(data.names.begin(), data.names.end());
  std::size_t engine_count = 0;
  std::size_t peer_count = 0;
  auto engine = [&] { engine_count = parser_bench_engine(dictionary, data.texts); };
  auto peer = [&] { peer_count = parser_bench_peer(names, data.texts); };
  Bench::side_by_side(state, engine, peer);
  if (!fuzzy && engine_count != peer_count) state.SkipWithError("the two sides found different counts");
  if (fuzzy && engine_count < peer_count) state.SkipWithError("the fuzzy walk missed exact names");
  state.counters["found"] = static_cast<double>(engine_count);
}

void BM_street_names_exact_against_hash_lookups(benchmark::State& state) { parser_bench_run(state, false); }
void BM_street_names_fuzzy_against_hash_lookups(benchmark::State& state) { parser_bench_run(state, true); }

}  // namespace

BENCHMARK(BM_street_names_exact_against_hash_lookups)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_street_names_fuzzy_against_hash_lookups)->Unit(benchmark::kMillisecond);
