// Fuzzes the notation front end: the first two bytes are the options, the
// rest is split at line ends into a batch of strings of mixed notations.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "projection/notations/notation.h"
#include "tests/fuzz/fuzz_lines.h"

namespace pe = Kaldo_pelltide::Projection;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int options = (data[0] | (data[1] << 8)) & 0x7F0F;
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data + 2, size - 2);
  std::vector<double> points(2 * lines.texts.size());
  std::vector<std::int32_t> statuses(lines.texts.size());
  pe::pe_notation_convert(nullptr, options, lines.count(), lines.pointers.data(), nullptr, points.data(),
                          statuses.data());
  return 0;
}
