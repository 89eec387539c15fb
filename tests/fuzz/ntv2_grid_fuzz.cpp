// Fuzzes the NTv2 grid reader: any bytes as a grid file, loaded in memory
// and in file mode and shifted forward and back, then read with header
// copies, validated, limited to an extent, listed, dumped and rewritten.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "projection/geodesy/extents.h"
#include "projection/transformations/ntv2.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

pe::pe_ntv2_t* open_(std::string& bytes) {
  FILE* fp = fmemopen(bytes.data(), bytes.size(), "rb");
  return fp != nullptr ? pe::pe_ntv2_open_stream(fp, "fuzz.gsb") : nullptr;
}

void shift_(pe::pe_ntv2_t* grid) {
  constexpr double kDeg = 0.017453292519943295;
  double points[] = {-8.3 * kDeg, 41.1 * kDeg, 7.5 * kDeg, 47.2 * kDeg, 174.8 * kDeg, -41.3 * kDeg, 0, 0};
  pe::pe_ntv2_fwd(grid, 4, points);
  pe::pe_ntv2_inv(grid, 4, points);
  // Points at the corners of every sub-grid and just outside them.
  for (const pe::pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling) {
    double corners[] = {s->lon_min * kDeg, s->lat_max * kDeg, s->lon_max * kDeg, s->lat_min * kDeg,
                        (s->lon_max + 0.5 * s->lon_inc) * kDeg, (s->lat_max + 0.5 * s->lat_inc) * kDeg};
    pe::pe_ntv2_fwd(grid, 3, corners);
    pe::pe_ntv2_inv(grid, 3, corners);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (int load : {1, 0}) {
    pe::pe_ntv2_t* grid = open_(bytes);
    if (grid == nullptr) return 0;
    if (pe::pe_ntv2_load(nullptr, grid, load, nullptr) != 1) continue;  // closed by the load
    shift_(grid);
    pe::pe_ntv2_close(grid);
  }
  pe::pe_ntv2_t* grid = open_(bytes);
  if (grid == nullptr) return 0;
  FILE* sink = std::fopen("/dev/null", "w");
  if (pe::pe_ntv2_hdrs_read(grid, 1) == 0) {
    pe::pe_ntv2_validate(grid, sink);
    const pe::pe_gcs_extent_t box = {-9.0, 40.6, -8.1, 47.0, 0, 0.017453292519943295};
    pe::pe_ntv2_process_ext(grid, &box);
    if (pe::pe_ntv2_data_read(grid, 1) == 0) {
      shift_(grid);
      pe::pe_ntv2_file_write(grid, "/dev/null");
    }
    pe::pe_ntv2_list(grid, sink, 1);
    pe::pe_ntv2_dump(grid, sink, 0x33);
  }
  if (sink != nullptr) std::fclose(sink);
  pe::pe_ntv2_close(grid);
  return 0;
}
