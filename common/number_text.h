// Numbers to text as the C library's "%.*g" prints them in the C locale,
// bit for bit, at a fraction of its cost: exact integer arithmetic where the
// rounding is decided by it, the library itself for the rest (exact halves,
// subnormals, magnitudes outside 1e-22 to 2^64, infinities and NaN).
#pragma once

namespace Kaldo_pelltide {
namespace Common {

// "%.*g" of value with digits clamped to 0..17, written at `at`, which has
// room for 32 characters. Returns the end of the text; no terminator.
char* write_general_number(double value, int digits, char* at);

}  // namespace Common
}  // namespace Kaldo_pelltide
