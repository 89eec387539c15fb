// Fuzzes the degree notation readers (DD, DDM, DMS and packed degrees) on
// any text, and reads back what the writers make of a point read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "projection/notations/degrees.h"

namespace pe = Kaldo_pelltide::Projection;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);  // NUL-terminated copy
  pe::pe_not_info_t info;
  pe::pe_not_info_init(&info);
  double point[2] = {0.0, 0.0};
  pe::pe_not_ddp_to_lat_lon(&info, text.c_str(), point);
  if (pe::pe_not_dms_to_lat_lon(&info, text.c_str(), point) == 0) {
    char buffer[56];
    char* strings[] = {buffer};
    const char* const read[] = {buffer};
    pe::pe_geog_to_dms(nullptr, 1, point, static_cast<int>(size % 17), strings);
    pe::pe_dms_to_geog(nullptr, 1, read, point);
  }
  return 0;
}
