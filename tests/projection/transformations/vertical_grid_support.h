#pragma once
// Small synthetic vertical grids for the tests: each format's functions,
// a data home with the vertical directories, and a writer that makes a
// grid file of a format from a surface function through the format's own
// writer.

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "projection/support/datahome.h"
#include "projection/support/memory.h"
#include "projection/support/numbers.h"
#include "projection/transformations/vertical_grids.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace Vertical_grid_support {

struct Format {
  const char* name;
  pe_vtm_hdr_t* (*open)(const char*, FILE*);
  void (*defaults)(pe_vtm_hdr_t*, int, int);
  int (*from_file)(pe_vtm_hdr_t*, int, int);
  int (*to_file)(pe_vtm_hdr_t*);
  const char* subdirectory;
  const char* extension;
};

inline const Format geoid{"geoid",
                          pe_vtm_geoid_hdr_open,
                          pe_vtm_geoid_hdr_default,
                          pe_vtm_geoid_hdr_from_file,
                          pe_vtm_geoid_hdr_to_file,
                          "geoid",
                          ".bin"};
inline const Format egm96{"egm96",
                          pe_vtm_egm96_hdr_open,
                          pe_vtm_egm96_hdr_default,
                          pe_vtm_egm96_hdr_from_file,
                          pe_vtm_egm96_hdr_to_file,
                          "egm",
                          ".grd"};
inline const Format egm84{"egm84",
                          pe_vtm_egm84_hdr_open,
                          pe_vtm_egm84_hdr_default,
                          pe_vtm_egm84_hdr_from_file,
                          pe_vtm_egm84_hdr_to_file,
                          "egm",
                          ".grd"};
inline const Format vertcon{"vertcon",
                            pe_vtm_vertcon_hdr_open,
                            pe_vtm_vertcon_hdr_default,
                            pe_vtm_vertcon_hdr_from_file,
                            pe_vtm_vertcon_hdr_to_file,
                            "vertcon",
                            ""};
inline const Format vtgridfile{"vtgridfile",
                               pe_vtm_vtgridfile_hdr_open,
                               pe_vtm_vtgridfile_hdr_default,
                               pe_vtm_vtgridfile_hdr_from_file,
                               pe_vtm_vtgridfile_hdr_to_file,
                               "vtgridfiles",
                               ".vtd"};

// The nodes of a grid: counts, south-west node and spacing in degrees.
struct Shape {
  int ncols;
  int nrows;
  double lon_min;
  double lat_min;
  double delta_lon;
  double delta_lat;
};

using Surface = std::function<double(double lon, double lat)>;

// A temporary data home holding the vertical directories; set as the data
// home while it lives.
struct Grid_home {
  std::string root;
  Grid_home() {
    char name[] = "/tmp/pe_vertical_grid_XXXXXX";
    root = ::mkdtemp(name);
    ::mkdir((root + "/vertical").c_str(), 0700);
    for (const char* d : {"geoid", "egm", "vertcon", "vtgridfiles"})
      ::mkdir((root + "/vertical/" + d).c_str(), 0700);
    pe_datahome_setdir(root.c_str());
  }
  ~Grid_home() {
    pe_datahome_setdir("");
    std::system(("rm -rf '" + root + "'").c_str());
  }
  std::string path(const Format& f, const std::string& name) const {
    return root + "/vertical/" + f.subdirectory + "/" + name + f.extension;
  }
};

// Writes the surface's values (metres) at the shape's nodes as a grid of
// the format at path, in the other byte order when flip is set; the
// writer's result (0, or -1 when the format refuses the grid).
inline int write_grid(const Format& f, const std::string& path, const Shape& s, const Surface& z, bool flip,
                      int mode = 0) {
  FILE* fp = std::fopen(path.c_str(), "wb+");
  if (fp == nullptr) return -1;
  pe_vtm_hdr_t* h = f.open("grid", fp);
  f.defaults(h, 2, 0);
  h->ncols = s.ncols;
  h->nrows = s.nrows;
  h->lon_min = s.lon_min;
  h->lat_min = s.lat_min;
  h->delta_lon = s.delta_lon;
  h->delta_lat = s.delta_lat;
  h->lon_max = s.lon_min + (s.ncols - 1) * s.delta_lon;
  h->lat_max = s.lat_min + (s.nrows - 1) * s.delta_lat;
  h->cm = (h->lon_min + h->lon_max) / 2;
  h->qbyteflip = flip ? 1 : 0;
  if (mode != 0) h->mode = mode;
  const size_t count = static_cast<size_t>(s.ncols) * s.nrows;
  h->data = static_cast<float*>(pe_allocate_rtn(count * sizeof(float), 0, 0));
  for (int r = 0; r < s.nrows; ++r)
    for (int c = 0; c < s.ncols; ++c)
      h->data[r * s.ncols + c] = static_cast<float>(z(s.lon_min + c * s.delta_lon, s.lat_min + r * s.delta_lat));
  int result = f.to_file(h);
  if (result == 0) result = pe_vtm_std_write_data(h);
  pe_vtm_hdr_close(h);
  return result;
}

// The grid at path opened as the format with its header read; null when
// either fails.
inline pe_vtm_hdr_t* open_grid(const Format& f, const std::string& path, int interp_type = 2) {
  FILE* fp = std::fopen(path.c_str(), "rb");
  if (fp == nullptr) return nullptr;
  pe_vtm_hdr_t* h = f.open("grid", fp);
  if (h != nullptr && f.from_file(h, interp_type, 0) == 0) return h;
  pe_vtm_hdr_close(h);
  return nullptr;
}

inline std::string read_file(const std::string& path) {
  std::string bytes;
  if (FILE* fp = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, fp)) > 0;) bytes.append(buffer, n);
    std::fclose(fp);
  }
  return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  FILE* fp = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), fp);
  std::fclose(fp);
}

// The peer's geoid grid file (a 40-byte big-endian header of south-west
// latitude and longitude, spacings, rows and columns, then big-endian
// floats from the south-west) copied into a standard grid file at path;
// false when it is missing or cannot be copied.
inline bool copy_peer_grid(const char* peer_grid, const std::string& path) {
  const std::string bytes = read_file(peer_grid);
  if (bytes.size() < 40) return false;
  double origin[4];
  int32_t counts[2];
  std::memcpy(origin, bytes.data(), 32);
  std::memcpy(counts, bytes.data() + 32, 8);
  if (pe_is_little_endian()) {
    pe_swap8_dbl(origin, 4);
    pe_swap4_int(counts, 2);
  }
  FILE* fp = std::fopen(path.c_str(), "wb");
  if (fp == nullptr) return false;
  pe_vtm_hdr_t* h = pe_vtm_vtgridfile_hdr_open("peer", fp);
  pe_vtm_vtgridfile_hdr_default(h, 2, 0);
  h->lat_min = origin[0];
  h->lon_min = origin[1];
  h->delta_lat = origin[2];
  h->delta_lon = origin[3];
  h->nrows = counts[0];
  h->ncols = counts[1];
  h->lat_max = h->lat_min + (h->nrows - 1) * h->delta_lat;
  h->lon_max = h->lon_min + (h->ncols - 1) * h->delta_lon;
  h->cm = (h->lon_min + h->lon_max) / 2;
  h->qbyteflip = pe_is_little_endian();  // the values stay big-endian
  const bool copied = pe_vtm_vtgridfile_hdr_to_file(h) == 0 &&
                      std::fwrite(bytes.data() + 40, 1, bytes.size() - 40, fp) == bytes.size() - 40;
  pe_vtm_hdr_close(h);
  return copied;
}

}  // namespace Vertical_grid_support
}  // namespace Projection
}  // namespace Kaldo_pelltide
