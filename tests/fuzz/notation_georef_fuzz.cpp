// Fuzzes the GEOREF reader on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projection/notations/gars_georef.h"

namespace pe = Kaldo_pelltide::Projection;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  const char* const strings[] = {text.c_str()};
  double point[2];
  pe::pe_georef_to_geog(nullptr, 1, strings, point);
  return 0;
}
