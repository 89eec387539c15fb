// Fuzzes character-set texts and terminal patterns: byte 0 chooses a range
// text, a plain list or a pattern; the rest are characters of 3 bytes each
// (little-endian, so members past 0x10000 and negative after sign
// extension occur). Whatever loads must keep its invariants, and every
// membership test stays inside the bitmap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "geocoding/grammar/charset.h"
#include "geocoding/grammar/regexp.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

void charset_fuzz_check(const gc::Charset& set, const std::wstring& text) {
  if (set.get_base() < 0 || set.get_span() > 0x10000 || set.get_length() != set.get_span() / 8 + 1) std::abort();
  for (wchar_t c : text) set.contains(c);
  for (std::int64_t c = set.get_base() - 9; c < set.get_base() + set.get_span() + 9; c += 7)
    set.contains(static_cast<wchar_t>(c));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::wstring text;
  for (std::size_t i = 1; i + 3 <= size; i += 3) {
    std::int32_t c = data[i] | (data[i + 1] << 8) | (data[i + 2] << 16);
    if (c & 0x800000) c -= 0x1000000;
    // 0 ends a text: it stands for an ASCII character here.
    text += static_cast<wchar_t>(c == 0 ? '-' : c);
  }
  try {
    switch (data[0] % 3) {
      case 0:
      case 1: {
        gc::Charset set;
        set.initialize(text.c_str(), data[0] % 3 == 1);
        charset_fuzz_check(set, text);
        break;
      }
      default: {
        gc::Regexp pattern(text.c_str(), 0);
        for (const auto& e : pattern.get_elements())
          if (e.kind == gc::Regexp::Element::set &&
              (e.value < 0 || static_cast<std::size_t>(e.value) >= pattern.get_character_sets().size()))
            std::abort();
        for (const auto& set : pattern.get_character_sets()) charset_fuzz_check(set, text);
      }
    }
  } catch (const std::invalid_argument&) {
  }
  return 0;
}
