// Fuzzes the vertical grid readers: the first byte picks the format and the
// interpolation type, the rest is the file. A grid that opens is read into
// memory (whole or by an extent) or kept in file mode, then its values are
// interpolated at points across and beyond its box and listed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "projection/geodesy/extents.h"
#include "projection/objects/constants.h"
#include "projection/transformations/vertical_grids.h"
#include "projection/transformations/vtm_vectors.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

struct Format {
  pe::pe_vtm_hdr_t* (*open)(const char*, FILE*);
  int (*from_file)(pe::pe_vtm_hdr_t*, int, int);
};

const Format formats_[] = {
    {pe::pe_vtm_geoid_hdr_open, pe::pe_vtm_geoid_hdr_from_file},
    {pe::pe_vtm_egm96_hdr_open, pe::pe_vtm_egm96_hdr_from_file},
    {pe::pe_vtm_egm84_hdr_open, pe::pe_vtm_egm84_hdr_from_file},
    {pe::pe_vtm_vertcon_hdr_open, pe::pe_vtm_vertcon_hdr_from_file},
    {pe::pe_vtm_vtgridfile_hdr_open, pe::pe_vtm_vtgridfile_hdr_from_file},
};
const int vertical_grid_types_[] = {2, 3, 4, 12};

void probe_(const pe::pe_vtm_hdr_t* h) {
  for (int i = 0; i <= 8; ++i) {
    for (int j = 0; j <= 8; ++j) {
      const double lon = h->lon_min + (h->lon_max - h->lon_min) * (i - 1) / 6.0;
      const double lat = h->lat_min + (h->lat_max - h->lat_min) * (j - 1) / 6.0;
      double value;
      pe::pe_vtm_std_interpolate(h, lon, lat, &value);
      const double coord[2] = {lon * 0.017453292519943295, lat * 0.017453292519943295};
      double height = 0;
      pe::pe_vtm_egm96_ns_transform(h, 1, 0, 1, 1, 0, 1, coord, &height);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const Format& format = formats_[data[0] % 5];
  const int type = vertical_grid_types_[(data[0] / 5) % 4];
  const int use = (data[0] / 20) % 3;  // memory, memory by an extent, file mode
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  FILE* fp = fmemopen(bytes.data(), bytes.size(), "rb");
  if (fp == nullptr) return 0;
  pe::pe_vtm_hdr_t* h = format.open("fuzz", fp);
  if (h == nullptr) {
    std::fclose(fp);
    return 0;
  }
  if (format.from_file(h, type, 0) != 0) {
    pe::pe_vtm_hdr_close(h);
    return 0;
  }
  pe::pe_constants_t* constants = pe::pe_constants_new();
  const pe::pe_gcs_extent_t extent = {h->lon_min + h->delta_lon * 1.5, h->lat_min + h->delta_lat * 0.5,
                                      h->lon_max - h->delta_lon * 2.5, h->lat_max, 0, 0.017453292519943295};
  if (pe::pe_vtm_std_load_constants(constants, h, use != 2, use == 1 ? &extent : nullptr) == 1) {
    probe_(h);
    if (FILE* out = std::fopen("/dev/null", "w")) {
      pe::pe_vtm_dump_hdr(out, h, 1, 1);
      pe::pe_vtm_dump_data(out, h, 1, 1, 0, 3);
      std::fclose(out);
    }
    pe::pe_vtm_std_unload_constants(constants);
  }
  pe::pe_constants_del(constants);
  return 0;
}
