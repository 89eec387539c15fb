// Character properties: scripts from tables of ICU's answers, and the
// bidirectional classes that can leave level 0 from ICU's property look-up
// (what is saved is the paragraph analysis).
#include "map_renderer/symbols/text/char_properties.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <atomic>
#include <cstdint>

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Any thread may fill a page; the first one stored stays.
const std::int16_t* script_page(int page) {
  auto* filled = new std::int16_t[256];
  for (int i = 0; i < 256; ++i) {
    UErrorCode status = U_ZERO_ERROR;
    filled[i] = std::int16_t(uscript_getScript((page << 8) | i, &status));
  }
  const std::int16_t* expected = nullptr;
  if (bmp_script_pages[page].compare_exchange_strong(expected, filled, std::memory_order_acq_rel)) return filled;
  delete[] filled;
  return expected;
}

// The classes that give a character, or what follows it, an odd level or a
// level above 0 in a left-to-right paragraph.
constexpr std::uint32_t leaves_level_0 =
    (1u << U_RIGHT_TO_LEFT) | (1u << U_RIGHT_TO_LEFT_ARABIC) | (1u << U_ARABIC_NUMBER) |
    (1u << U_LEFT_TO_RIGHT_EMBEDDING) | (1u << U_LEFT_TO_RIGHT_OVERRIDE) | (1u << U_RIGHT_TO_LEFT_EMBEDDING) |
    (1u << U_RIGHT_TO_LEFT_OVERRIDE) | (1u << U_POP_DIRECTIONAL_FORMAT) | (1u << U_FIRST_STRONG_ISOLATE) |
    (1u << U_LEFT_TO_RIGHT_ISOLATE) | (1u << U_RIGHT_TO_LEFT_ISOLATE) | (1u << U_POP_DIRECTIONAL_ISOLATE);
static_assert(U_CHAR_DIRECTION_COUNT <= 32, "one bit per class");

// Below the Hebrew block every character is of a class that stays at level 0
// (left to right, numbers, separators, neutrals, marks, boundary neutrals).
constexpr unsigned first_right_to_left_block = 0x0590;

}  // namespace

std::atomic<const std::int16_t*> bmp_script_pages[256];

int script_of_from_icu(int code_point) {
  if (code_point >= 0 && code_point < 0x10000) {
    const std::int16_t* page = bmp_script_pages[code_point >> 8].load(std::memory_order_acquire);
    return (page ? page : script_page(code_point >> 8))[code_point & 0xFF];
  }
  UErrorCode status = U_ZERO_ERROR;
  return uscript_getScript(code_point, &status);
}

bool stays_left_to_right(const unsigned short* units, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    UChar32 c = units[i];
    if (unsigned(c) < first_right_to_left_block) continue;
    if (U16_IS_LEAD(c) && i + 1 < count && U16_IS_TRAIL(units[i + 1])) c = U16_GET_SUPPLEMENTARY(c, units[++i]);
    if ((leaves_level_0 >> unsigned(u_charDirection(c))) & 1u) return false;
  }
  return true;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
