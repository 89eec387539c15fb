// Fuzzes the GARS reader on any text, as corners and as centres.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projection/notations/gars_georef.h"

namespace pe = Kaldo_pelltide::Projection;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  const char* const strings[] = {text.c_str()};
  double point[2];
  pe::pe_gars_to_geog(nullptr, 1, strings, 0, point);
  pe::pe_gars_to_geog(nullptr, 1, strings, 1, point);
  return 0;
}
