// Fuzzes the NADCON/HARN grid reader: the first byte picks in-memory or
// file mode, an extent and whether the two files differ; the rest becomes
// the latitude file (and, split in half, the longitude file) under a data
// home of its own. A loaded grid shifts a few points both ways and is
// listed.
#include <stdlib.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "projection/geodesy/extents.h"
#include "projection/support/datahome.h"
#include "projection/transformations/nadcon_grid.h"

namespace {

namespace pe = Kaldo_pelltide::Projection;

std::string root_;

void remove_home_() { std::system(("rm -rf '" + root_ + "'").c_str()); }

const std::string& home_() {
  if (root_.empty()) {
    char name[] = "/tmp/pe_nadcon_fuzz_XXXXXX";
    root_ = ::mkdtemp(name);
    ::mkdir((root_ + "/nadcon").c_str(), 0700);
    pe::pe_datahome_setdir(root_.c_str());
    std::atexit(remove_home_);
  }
  return root_;
}

void nadcon_grid_write_(const std::string& path, const std::uint8_t* data, std::size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string& root = home_();
  const int flags = data[0];
  const std::uint8_t* bytes = data + 1;
  const std::size_t n = size - 1;
  const std::size_t las_size = (flags & 4) != 0 ? n / 2 : n;
  nadcon_grid_write_(root + "/nadcon/g.las", bytes, las_size);
  if ((flags & 4) != 0)
    nadcon_grid_write_(root + "/nadcon/g.los", bytes + las_size, n - las_size);
  else
    nadcon_grid_write_(root + "/nadcon/g.los", bytes, n);

  const pe::pe_gcs_extent_t extent = {-120, 20, -70, 50, 0, 0.017453292519943295};
  pe::pe_mth_nh_t* grid = pe::pe_mth_nh_open("g", "nadcon");
  if (grid == nullptr) return 0;
  if (pe::pe_mth_nh_load_constants(nullptr, grid, flags & 1, (flags & 2) != 0 ? &extent : nullptr) != 1) return 0;
  // Points around the grid's corners, its centre and beyond its margin.
  const double xs[] = {grid->xmin, (grid->xmin + grid->xmax) / 2, grid->xmax, grid->xmin - grid->dx / 2};
  const double ys[] = {grid->ymin, (grid->ymin + grid->ymax) / 2, grid->ymax, grid->ymax + grid->dy / 2};
  double coord[32];
  for (int i = 0; i < 16; ++i) {
    coord[2 * i] = xs[i % 4] * 0.017453292519943295;
    coord[2 * i + 1] = ys[i / 4] * 0.017453292519943295;
  }
  pe::pe_mth_nh_fwd(grid, 16, coord);
  pe::pe_mth_nh_inv(grid, 16, coord);
  if (FILE* sink = std::fopen("/dev/null", "w")) {
    pe::pe_mth_nh_dump_hdr(grid, sink, 1);
    if (grid->ncols <= 64 && grid->nrows <= 64) pe::pe_mth_nh_dump_data(grid, sink);
    std::fclose(sink);
  }
  pe::pe_mth_nh_close(grid);
  return 0;
}
