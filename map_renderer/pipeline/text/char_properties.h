// The Unicode properties that script runs and bidirectional runs are cut
// by, answered without ICU for the characters labels are mostly made of and
// by ICU for the rest, always as ICU answers.
#pragma once

#include <cstddef>

namespace Kaldo_pelltide {
namespace Map_renderer {

// The ICU script code of a code point (USCRIPT_INVALID_CODE, −1, outside
// Unicode), as uscript_getScript gives it; the Basic Multilingual Plane
// comes from tables of ICU's own answers. Any thread.
int script_of(int code_point);

// Whether the units hold no character that can leave level 0 of a paragraph
// whose default direction is left to right: none of bidirectional class
// right to left (R, AL), Arabic number, explicit embedding, override or
// isolate, or paragraph separator. ICU's analysis of such a text is known
// without running it: one left-to-right run of the whole text. Any thread.
bool stays_left_to_right(const unsigned short* units, std::size_t count);

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
