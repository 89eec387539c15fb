// The Unicode properties that script runs and bidirectional runs are cut
// by, answered without ICU for the characters labels are mostly made of and
// by ICU for the rest, always as ICU answers.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Kaldo_pelltide {
namespace Map_renderer {

// The scripts of the Basic Multilingual Plane in pages of 256 code points,
// each filled with ICU's answers when first asked (null until then); they
// live as long as the process.
extern std::atomic<const std::int16_t*> bmp_script_pages[256];
// script_of through ICU, filling the code point's page on the way.
int script_of_from_icu(int code_point);

// The ICU script code of a code point (USCRIPT_INVALID_CODE, −1, outside
// Unicode), as uscript_getScript gives it; the Basic Multilingual Plane
// comes from tables of ICU's own answers. Any thread.
inline int script_of(int code_point) {
  if (unsigned(code_point) < 0x10000)
    if (const std::int16_t* page = bmp_script_pages[code_point >> 8].load(std::memory_order_acquire))
      return page[code_point & 0xFF];
  return script_of_from_icu(code_point);
}

// Whether the units hold no character that can leave level 0 of a paragraph
// whose default direction is left to right: none of bidirectional class
// right to left (R, AL), Arabic number, explicit embedding, override or
// isolate, or paragraph separator. ICU's analysis of such a text is known
// without running it: one left-to-right run of the whole text. Any thread.
bool stays_left_to_right(const unsigned short* units, std::size_t count);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
