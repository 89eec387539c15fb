// Fuzzes the UTM notation reader: the first byte picks hemisphere letters
// or bands, the rest is split at line ends into a batch.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "projection/notations/utm.h"
#include "tests/fuzz/fuzz_lines.h"

namespace pe = Kaldo_pelltide::Projection;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int mode = (data[0] & 1) != 0 ? pe::PE_UTM_USE_NS : 0;
  const Kaldo_pelltide::Fuzz::Lines lines = Kaldo_pelltide::Fuzz::split_lines(data + 1, size - 1);
  std::vector<double> points(2 * lines.texts.size());
  pe::pe_utm_to_geog(nullptr, lines.count(), lines.pointers.data(), mode, points.data());
  return 0;
}
