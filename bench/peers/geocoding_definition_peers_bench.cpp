// Loading the generated benchmark definition (tests/geocoding/data_gen/,
// "definition_bench.locb": 10^4 synonyms in 2500 groups, a grammar of 50
// symbols and 200 productions, five of its symbols with terminal
// dictionaries) into a configuration, from its bytes in memory, against a
// plain reader loop over the same section bytes written here: the synonyms
// into a hash map from upper-cased wide text to group numbers, the grammar
// into vectors of symbols, productions and wide literals.
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "common/string_utils.h"
#include "geocoding/definition/orbisk_configuration.h"
#include "geocoding/grammar/symbol.h"
#include "geocoding/grammar/synonym_dictionary.h"
#include "test_locators.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gc = Kaldo_pelltide::Geocoding;

// Binary mode keeps every byte as stored. The benchmark calls this once before the comparison, so
// disk access is not measured.
std::vector<unsigned char> definition_bytes_() {
  std::ifstream in(std::string(PELLTIDE_TEST_LOCATORS) + "/definition_bench.locb", std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The peer: a cursor over the bytes, little-endian numbers, counted strings.
struct Peer_cursor {
  // Borrowed: the byte vector must outlive the cursor. Every read moves p past what it took, so
  // calls must follow the order of the stored fields.
  const unsigned char* p;
  // Put together from single bytes, so it works at any alignment: 0x34 0x12 gives 0x1234.
  std::uint16_t u16() {
    const std::uint16_t v = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    p += 2;
    return v;
  }
  std::uint8_t u8() { return *p++; }
  // The count is in bytes and precedes the text: 02 00 41 42 gives "AB" and moves p by 4.
  std::string text() {
    const std::uint16_t n = u16();
    std::string s(reinterpret_cast<const char*>(p), n);
    p += n;
    return s;
  }
  std::wstring wide() {
    std::wstring w;
    Kaldo_pelltide::Common::String_utils::string_to_wstring(text(), w);
    return w;
  }
};

struct Peer_symbol {
  std::string name;
  std::vector<std::vector<std::wstring>> productions;  // literal words; "" for a symbol state
};

struct Peer_definition {
  // A word gets one number per item it appears in, so the lengths of these vectors add up to the
  // number of items with text.
  std::unordered_map<std::wstring, std::vector<unsigned>> synonyms;
  std::vector<Peer_symbol> symbols;
};

// The section table starts at byte 8 with a 16-bit count, followed by entries of 9 bytes: a
// one-byte id and an eight-byte offset. Three entries thus end at byte 8 + 2 + 27 = 37. An id that
// is not listed gives 0, and a repeated one gives its last offset.
std::uint32_t peer_section_(const std::vector<unsigned char>& bytes, unsigned id) {
  Peer_cursor c{bytes.data() + 8};
  const std::uint16_t n = c.u16();
  std::uint32_t offset = 0;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t section = c.u8();
    std::uint32_t low;
    // Takes the low half of the offset by memcpy, since the field may lie unaligned; the step of 8
    // then passes the high half too.
    std::memcpy(&low, c.p, 4);
    c.p += 8;
    if (section == id) offset = low;
  }
  return offset;
}

Peer_definition peer_load_(const std::vector<unsigned char>& bytes) {
  Peer_definition d;
  Peer_cursor c{bytes.data() + peer_section_(bytes, 4)};
  // Runs on across dictionaries: if the first has 3 groups, numbered 0 to 2, the second starts at
  // 3.
  unsigned group_number = 0;
  for (unsigned k = c.u16(); k-- > 0;) {
    // Optional fields must be consumed even though their values are dropped, or every later read
    // would be out of step.
    if (c.u8() & 0x02) c.u16();
    for (unsigned g = c.u16(); g-- > 0; ++group_number) {
      for (unsigned items = c.u16(); items-- > 0;) {
        const std::uint8_t flags = c.u8();
        if (flags & 0x01) c.u16();
        // An item without this bit carries no text, so there is nothing more to read or store for
        // it.
        if (!(flags & 0x02)) continue;
        std::wstring w = c.wide();
        for (wchar_t& ch : w) ch = static_cast<wchar_t>(std::towupper(static_cast<std::wint_t>(ch)));
        d.synonyms[w].push_back(group_number);
      }
    }
  }
  c = Peer_cursor{bytes.data() + peer_section_(bytes, 5)};
  c.u16();
  d.symbols.resize(c.u16());
  for (Peer_symbol& s : d.symbols) {
    const std::uint8_t flags = c.u8();
    s.name = c.text();
    // This number is present only when both bits are set. Flags 0x0E therefore skip two numbers
    // here, one for 0x06 and one for 0x08, while 0x0A skips just one.
    if ((flags & 0x06) == 0x06) c.u16();
    if (flags & 0x08) c.u16();
    if (flags & 0x10) c.u16();
    s.productions.resize(c.u16());
    for (auto& production : s.productions) {
      const std::uint16_t a = c.u16();
      // Such a production holds one number in place of a word list; a single empty word stands for
      // it.
      if (a & 0x0001) {
        c.u16();
        production.emplace_back();
        continue;
      }
      production.resize(c.u16());
      for (std::wstring& word : production) {
        const std::uint16_t f = c.u16();
        // With f = 0x0401 the number comes before the text. Without 0x0400 the word stays empty
        // but keeps its place.
        if (f & 0x0001) c.u16();
        if (f & 0x0400) word = c.wide();
      }
    }
  }
  return d;
}

void BM_definition_load_against_plain_reader(benchmark::State& state) {
  const std::vector<unsigned char> bytes = definition_bytes_();
  std::size_t engine_count = 0;
  std::size_t peer_count = 0;
  auto engine = [&] {
    // Built and destroyed in every round, as the peer's definition is.
    gc::Orbisk_configuration c(bytes, nullptr);
    for (gc::Synonym_dictionary* s : c.get_synonym_dictionaries()) engine_count += s->get_all_synonyms().size();
    for (gc::Symbol* s : c.get_grammar().symbols)
      for (gc::Alternative* a = s->alternatives; a; a = a->next) ++engine_count;
  };
  auto peer = [&] {
    Peer_definition d = peer_load_(bytes);
    for (const auto& entry : d.synonyms) peer_count += entry.second.size();
    for (const auto& s : d.symbols) peer_count += s.productions.size();
  };
  Bench::side_by_side(state, engine, peer);
  // Both counts are running totals over the rounds, so they compare only if each side ran equally
  // often.
  if (engine_count != peer_count) state.SkipWithError("the two sides read different counts");
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK(BM_definition_load_against_plain_reader)->Unit(benchmark::kMillisecond);
