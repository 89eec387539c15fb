/*
 * Shifts geographic points by interpolating two matching grids of seconds, one for longitude and
 * one for latitude, and also trims, writes and lists such grids. A pair is opened by name and its
 * header checked; then either both arrays are loaded and the files closed, or the files stay open
 * under a mutex. The forward and inverse routines fold a point into the grid's range, find its
 * cell and blend four corner values from memory or file. The header step must come first, because
 * the record length it stores marks a grid as usable.
 */
#include "projection/transformations/nadcon_grid.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "common/numeric_constants.h"
#include "projection/geodesy/extents.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/support/datahome.h"
#include "projection/support/memory.h"
#include "projection/support/mutex.h"
#include "projection/support/numbers.h"
#include "projection/support/paths.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

// The shared grid reader and point routines of the NADCON and HARN methods:
// bilinear interpolation of seconds-of-arc shifts with a one-cell zero
// margin, the inverse by fixed-point iteration. Every count and offset of a
// header is checked against the files' sizes before anything is read.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// 64 characters of identification, three 4-byte integers and five 4-byte floats: 64 + 12 + 20 =
// 96.
constexpr int kHeader_ = 96;
constexpr int kPath_ = 256;
constexpr int64_t kMax_columns_ = 99999;  // beyond it a column count means the other byte order
// The last evaluation is checked but not followed by a correction, so 51 evaluations allow at most
// 50 corrections.
constexpr int kInverse_evaluations_ = 51;

// Leaves the file positioned at its end, so whoever reads next must seek first. A null file or a
// failed seek gives -1, which fails the caller's minimum-size test.
int64_t nadcon_grid_file_size_(FILE* fp) {
  if (fp == nullptr || fseeko(fp, 0, SEEK_END) != 0) return -1;
  return static_cast<int64_t>(ftello(fp));
}

// A short read counts as a failure. Seek and read share the file's one position, so threads using
// the same file must hold a lock around the call.
bool read_at_(FILE* fp, int64_t offset, void* out, size_t bytes) {
  return fseeko(fp, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(out, 1, bytes, fp) == bytes;
}

// Nulling each pointer makes a second call harmless. That happens when a refused header closes the
// files and pe_mth_nh_close then runs on the same grid.
void close_files_(pe_mth_nh_t* grid) {
  for (FILE** fp : {&grid->las_fp, &grid->los_fp}) {
    if (*fp != nullptr) std::fclose(*fp);
    *fp = nullptr;
  }
}

// Copying the bytes avoids an unaligned or wrongly typed read from the byte buffer.
int32_t int_at_(const unsigned char* header, int offset, bool swap) {
  int value;
  std::memcpy(&value, header + offset, 4);
  if (swap) pe_swap4_int(&value, 1);
  return value;
}

double float_at_(const unsigned char* header, int offset, bool swap) {
  float value;
  std::memcpy(&value, header + offset, 4);
  if (swap) pe_swap4_flt(&value, 1);
  return value;
}

// Byte offset of node (row, column) of a file: rows follow the header
// record, each after its nz skipped words.
int64_t nadcon_grid_node_offset_(const pe_mth_nh_t* grid, int64_t row, int64_t column) {
  // With 30 columns and nz 2 a record is 128 bytes, so node (0, 0) lies at 1 * 128 + 2 * 4 = 136.
  // Row and column count from the file's own first node, and reclen keeps the header's value after
  // trimming, so the formula still holds for a grid cut to an extent.
  return (row + 1) * grid->reclen + (column + grid->nz) * 4;
}

// Where a point falls: the cell's lower-left node (c, r), the fractions and
// the edge codes (-1 west/south of the grid, 1 east/north, 0 inside).
struct Cell_ {
  int c, r, ex, ey;
  double fx, fy;
};

// Splits a position counted in nodes into a lower node, an edge code and a fraction. With count 5,
// t = 2.25 gives node 2, edge 0, fraction 0.25; t = -0.3 gives node 0, edge -1, fraction 0.7; t =
// 4.5 gives node 3, edge 1, fraction 0.5. The node stays within 0 to count - 2, so node + 1 can be
// read too.
void locate_axis_(double t, int count, int* node, int* edge, double* fraction) {
  int i;
  // Negative positions need their own branch: the cast below truncates toward zero and would put
  // -0.3 in cell 0.
  if (t < 0) {
    i = -1;
    *fraction = t + 1;
  } else {
    i = static_cast<int>(t);
    *fraction = t - i;
  }
  *edge = i < 0 ? -1 : i > count - 2 ? 1 : 0;
  *node = i < 0 ? 0 : i < count - 2 ? i : count - 2;
}

// Requires: (lon - xmin) / dx and (lat - ymin) / dy lie in [-1, count + 1).
Cell_ locate_(const pe_mth_nh_t* grid, double lon, double lat) {
  Cell_ cell;
  locate_axis_((lon - grid->xmin) / grid->dx, grid->ncols, &cell.c, &cell.ex, &cell.fx);
  locate_axis_((lat - grid->ymin) / grid->dy, grid->nrows, &cell.r, &cell.ey, &cell.fy);
  return cell;
}

// The shift in seconds at the point, from the longitude or latitude values;
// false when a file read fails.
bool interpolate_(pe_mth_nh_t* grid, const Cell_& cell, bool longitude, double* shift) {
  // The first digit is the row and the second the column: s00 south-west, s01 south-east, s10
  // north-west, s11 north-east.
  float s[4];  // s00, s01, s10, s11
  const float* data = longitude ? grid->los_data : grid->las_data;
  if (data != nullptr) {
    const float* row = data + static_cast<int64_t>(cell.r) * grid->ncols + cell.c;
    s[0] = row[0];
    s[1] = row[1];
    s[2] = row[grid->ncols];
    s[3] = row[grid->ncols + 1];
  } else {
    FILE* fp = longitude ? grid->los_fp : grid->las_fp;
    if (fp == nullptr) return false;
    // A grid read from its files has not been trimmed, so the cell's row and column are also the
    // file's.
    const int64_t at = nadcon_grid_node_offset_(grid, cell.r, cell.c);
    // One lock covers both seeks and reads, so no other thread can move the file position between
    // them. Each read takes two neighbouring floats, the second pair one record further north.
    pe_mutex_enter(grid->mutex);
    const bool ok = read_at_(fp, at, s, 8) && read_at_(fp, at + grid->reclen, s + 2, 8);
    pe_mutex_leave(grid->mutex);
    if (!ok) return false;
    if (grid->swap) pe_swap4_flt(s, 4);
  }
  double a00 = s[0], a01 = s[1], a10 = s[2], a11 = s[3];
  // In the margin the real cell is replaced by the one beside it: the grid's edge values move to
  // the inner side and the outer side becomes zero. West of the grid an edge value of 2 at
  // fraction 0.7 gives 1.4, so the shift fades to nothing over one cell without a jump at the
  // edge. Values must be copied before their source is cleared.
  if (cell.ex == -1) {
    a01 = a00;
    a11 = a10;
    a00 = a10 = 0;
  } else if (cell.ex == 1) {
    a00 = a01;
    a10 = a11;
    a01 = a11 = 0;
  }
  // Works on the corners as the longitude step left them. Beyond a grid corner both steps apply
  // and a single non-zero value remains; south-west of the grid that is s00, moved to a11.
  if (cell.ey == -1) {
    a10 = a00;
    a11 = a01;
    a00 = a01 = 0;
  } else if (cell.ey == 1) {
    a00 = a10;
    a01 = a11;
    a10 = a11 = 0;
  }
  *shift = a00 + (a01 - a00) * cell.fx + (a10 - a00) * cell.fy + (a11 - a10 - a01 + a00) * cell.fx * cell.fy;
  return true;
}

// Stops at the first failed read, leaving the remaining output unset, so callers must not use
// either shift when this returns false.
bool shifts_at_(pe_mth_nh_t* grid, double lon, double lat, double* dlon, double* dlat) {
  const Cell_ cell = locate_(grid, lon, lat);
  return interpolate_(grid, cell, true, dlon) && interpolate_(grid, cell, false, dlat);
}

// The point in degrees as the grids expect it: Pacific longitudes west of
// the antimeridian negative, southern Pacific latitudes mirrored (sign -1).
// False when it lies outside the grid and its margin (NaN included).
bool nadcon_grid_grid_point_(const pe_mth_nh_t* grid, const double* coord, double* lon, double* lat, double* sign) {
  *lon = coord[0] * Common::degrees_per_radian;
  *lat = coord[1] * Common::degrees_per_radian;
  // Must precede the mirroring test, which relies on the shifted value: longitude 170 becomes
  // -190, which is below -164, so latitude -14 there becomes 14 with sign -1.
  if (*lon > 140) *lon -= 360;
  *sign = 1;
  if (*lat < 0 && *lon < -164) {
    *lat = -*lat;
    *sign = -1;
  }
  // The strict comparisons are all false for NaN. They also keep the point within the range that
  // locate_ requires.
  return grid->xmin - grid->dx < *lon && *lon < grid->xmax + grid->dx && grid->ymin - grid->dy < *lat &&
         *lat < grid->ymax + grid->dy;
}

// A record length below the header size means that no header has been accepted. Beyond that, both
// arrays or both files must be present; one half of a pair is not enough.
bool loaded_(const pe_mth_nh_t* grid) {
  return grid != nullptr && grid->reclen >= kHeader_ &&
         ((grid->las_data != nullptr && grid->los_data != nullptr) ||
          (grid->las_fp != nullptr && grid->los_fp != nullptr));
}

// Reads ncols values of each of nrows rows, starting at file row `first`
// and column `west`, into a new array in the machine's byte order.
float* read_rows_(const pe_mth_nh_t* grid, FILE* fp, int64_t first, int64_t west) {
  // Uses the grid's current ncols and nrows, so any trimming must be done before the call.
  const size_t row_bytes = static_cast<size_t>(grid->ncols) * 4;
  auto* data = static_cast<float*>(pe_allocate_rtn(row_bytes * static_cast<size_t>(grid->nrows), 0, 0));
  if (data == nullptr) return nullptr;
  for (int64_t r = 0; r < grid->nrows; ++r) {
    float* row = data + r * grid->ncols;
    // Rows are read one by one because skipped words, and any trimmed columns, lie between them in
    // the file.
    if (!read_at_(fp, nadcon_grid_node_offset_(grid, first + r, west), row, row_bytes)) {
      pe_deallocate_rtn(data, 0, 0);
      return nullptr;
    }
    // From here on the arrays are in native order: interpolation from memory does not swap, and
    // the writer swaps its own copy.
    if (grid->swap) pe_swap4_flt(row, grid->ncols);
  }
  return data;
}

// Whole cells outside [low, high] at one end of an axis, keeping at least
// two nodes; NaN and negative counts drop nothing.
int64_t trim_(double outside, double step, int64_t count) {
  // An excess of 2.7 at a step of 0.5 is 5.4 cells, so 5 are dropped; with 4 nodes left the limit
  // is 2. Rounding down keeps the node at or just outside the bound, so the extent's edge stays
  // covered.
  const double k = std::floor(outside / step);
  if (!(k > 0)) return 0;
  // The comparison is made in double before the cast, since a huge quotient would not fit an
  // integer.
  return k < static_cast<double>(count - 2) ? static_cast<int64_t>(k) : count - 2;
}

bool write_all_(FILE* fp, const void* data, size_t bytes) { return std::fwrite(data, 1, bytes, fp) == bytes; }

// The integer part of a bound, within int's range, for the subset's name.
int integer_part_(double v) {
  // The negated test also catches NaN, which gives 0, while values at or below the lower limit
  // give INT32_MIN. Casting either directly would be undefined.
  if (!(v > -2147483648.0)) return v < 0 ? INT32_MIN : 0;
  return v < 2147483647.0 ? static_cast<int>(v) : INT32_MAX;
}

// One file of a pair: header record, then the rows with their skipped words.
bool write_file_(const pe_mth_nh_t* grid, const char* path, const char* ident, int32_t nz, const float* data) {
  FILE* fp = pe_path_fopen(path, "wb");
  if (fp == nullptr) return false;
  // Computed from the columns now held and the nz passed in, not from grid->reclen, which still
  // describes the file that was read.
  const int64_t reclen = (static_cast<int64_t>(grid->ncols) + nz) * 4;
  unsigned char* record = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(reclen), 1));
  bool ok = record != nullptr;
  if (ok) {
    std::memcpy(record, ident, 64);
    // Local copies, so that swapping for the file leaves the grid's own fields in native order.
    int ints[3] = {grid->ncols, grid->nrows, nz};
    float floats[5] = {static_cast<float>(grid->xmin), static_cast<float>(grid->dx), static_cast<float>(grid->ymin),
                       static_cast<float>(grid->dy), static_cast<float>(grid->angle)};
    if (grid->swap) {
      pe_swap4_int(ints, 3);
      pe_swap4_flt(floats, 5);
    }
    std::memcpy(record + 64, ints, sizeof ints);
    std::memcpy(record + 76, floats, sizeof floats);
    ok = write_all_(fp, record, static_cast<size_t>(reclen));
    // Clears the header bytes from the reused buffer so that the skipped words of every row are
    // written as zeros.
    std::memset(record, 0, static_cast<size_t>(reclen));
    float* values = reinterpret_cast<float*>(record + static_cast<size_t>(nz) * 4);
    for (int64_t r = 0; ok && r < grid->nrows; ++r) {
      std::memcpy(values, data + r * grid->ncols, static_cast<size_t>(grid->ncols) * 4);
      if (grid->swap) pe_swap4_flt(values, grid->ncols);
      ok = write_all_(fp, record, static_cast<size_t>(reclen));
    }
  }
  std::free(record);
  // fclose is called first so that the file is closed even after an earlier failure. Its result
  // counts because buffered data may not reach the disk until then.
  return std::fclose(fp) == 0 && ok;
}

}  // namespace

extern "C" {

pe_mth_nh_t* pe_mth_nh_open(const char* grid, const char* directories) {
  if (grid == nullptr || *grid == '\0') return nullptr;
  // strtok_r writes into the string it splits, so the directory list is copied first.
  char list[kPath_];
  pe_strncpy(list, directories != nullptr && *directories != '\0' ? directories : ".", sizeof list);
  char* save = nullptr;
  for (char* dir = strtok_r(list, ",", &save); dir != nullptr; dir = strtok_r(nullptr, ",", &save)) {
    char las_path[kPath_];
    char los_path[kPath_];
    FILE* las = pe_datahome_open(las_path, dir, nullptr, grid, "las", 1);
    if (las == nullptr) continue;
    FILE* los = pe_datahome_open(los_path, dir, nullptr, grid, "los", 1);
    // Both files must come from the same directory. A lone las file is closed and the search goes
    // on with the next entry.
    if (los == nullptr) {
      std::fclose(las);
      continue;
    }
    auto* nh = static_cast<pe_mth_nh_t*>(pe_allocate_rtn(sizeof(pe_mth_nh_t), 0, 0));
    if (nh == nullptr) {
      std::fclose(las);
      std::fclose(los);
      return nullptr;
    }
    // The zeroed record has null pointers and reclen 0, so it is refused for conversion until a
    // header has been accepted.
    std::memset(nh, 0, sizeof *nh);
    nh->las_fp = las;
    nh->los_fp = los;
    pe_strncpy(nh->las_path, las_path, sizeof nh->las_path);
    pe_strncpy(nh->los_path, los_path, sizeof nh->los_path);
    return nh;
  }
  return nullptr;
}

void pe_mth_nh_close(pe_mth_nh_t* grid) {
  if (grid == nullptr) return;
  close_files_(grid);
  pe_mutex_delete(grid->mutex);
  pe_deallocate_rtn(grid->las_data, 0, 0);
  pe_deallocate_rtn(grid->los_data, 0, 0);
  pe_deallocate_rtn(grid, 0, 0);
}

// On failure the files are closed but the record itself is not freed; the caller still has to
// close the grid.
int pe_mth_nh_hdr_from_file(pe_mth_nh_t* grid) {
  if (grid == nullptr) return -1;
  unsigned char header[kHeader_];
  const int64_t las_size = nadcon_grid_file_size_(grid->las_fp);
  const int64_t los_size = nadcon_grid_file_size_(grid->los_fp);
  bool ok = las_size >= kHeader_ && los_size >= kHeader_ && read_at_(grid->las_fp, 0, header, kHeader_);
  if (ok) {
    // A count of 121 stored in the other order reads as 0x79000000, or 2030043136, far above the
    // limit. Widening to 64 bits first lets llabs take the most negative 32-bit value.
    const bool swap = std::llabs(static_cast<int64_t>(int_at_(header, 64, false))) > kMax_columns_;
    // Held in 64 bits so that the sums and products below cannot overflow before they are checked.
    const int64_t ncols = int_at_(header, 64, swap);
    const int64_t nrows = int_at_(header, 68, swap);
    const int64_t nz = int_at_(header, 72, swap);
    const double xmin = float_at_(header, 76, swap);
    const double dx = float_at_(header, 80, swap);
    const double ymin = float_at_(header, 84, swap);
    const double dy = float_at_(header, 88, swap);
    const int64_t reclen = (ncols + nz) * 4;
    // Row 1 starts at byte L, so a record shorter than the header would
    // have its first row inside the header: no file can hold such a grid.
    ok = ncols >= 2 && ncols <= kMax_columns_ && nrows >= 2 && nz >= 0 && nz <= INT32_MAX / 4 &&
         reclen >= kHeader_ && reclen <= INT32_MAX && std::isfinite(xmin) && std::isfinite(ymin) && dx > 0 &&
         dy > 0 && std::isfinite(dx) && std::isfinite(dy);
    // Both files must hold every row the header promises.
    ok = ok && (nrows + 1) <= las_size / reclen && (nrows + 1) <= los_size / reclen;
    // Fields are stored once every check above has passed, so a refused header does not leave half
    // its values in the grid.
    if (ok) {
      grid->ncols = static_cast<int32_t>(ncols);
      grid->nrows = static_cast<int32_t>(nrows);
      grid->nz = static_cast<int32_t>(nz);
      grid->reclen = static_cast<int32_t>(reclen);
      grid->swap = swap ? 1 : 0;
      grid->xmin = xmin;
      grid->dx = dx;
      grid->ymin = ymin;
      grid->dy = dy;
      grid->angle = float_at_(header, 92, swap);
      // The bounds are the positions of the last nodes, hence count - 1: 30 columns from -100 at
      // 0.25 end at -92.75.
      grid->xmax = (ncols - 1) * dx + xmin;
      grid->ymax = (nrows - 1) * dy + ymin;
      ok = std::isfinite(grid->xmax) && std::isfinite(grid->ymax) &&
           fseeko(grid->las_fp, static_cast<off_t>(reclen), SEEK_SET) == 0 &&
           fseeko(grid->los_fp, static_cast<off_t>(reclen), SEEK_SET) == 0;
      // Marks the header as unread again, since loaded_ and the array loader both test reclen.
      if (!ok) grid->reclen = 0;
    }
  }
  if (!ok) close_files_(grid);
  return ok ? 0 : -1;
}

// Takes over the grid: on every failure it has been freed, and the caller must not touch or close
// it again.
int pe_mth_nh_data_from_file(pe_mth_nh_t* grid, const pe_gcs_extent_t* extent) {
  if (grid == nullptr) return -1;
  if (grid->las_fp == nullptr || grid->los_fp == nullptr || grid->reclen < kHeader_) {
    pe_mth_nh_close(grid);
    return -1;
  }
  int64_t first_row = 0;
  int64_t west_column = 0;
  if (!pe_gcs_extent_is_empty(extent)) {
    // Turns the extent's units into degrees by way of radians. The prime meridian offset is added
    // after scaling, so it is already in degrees, and it applies to longitudes alone.
    const double scale = extent->factor * Common::degrees_per_radian;
    const double west = extent->llon * scale + extent->primem;
    const double east = extent->rlon * scale + extent->primem;
    const double south = extent->slat * scale;
    const double north = extent->nlat * scale;
    // An extent that merely touches the grid's edge counts as a miss.
    if (west >= grid->xmax || south >= grid->ymax || grid->xmin >= east || grid->ymin >= north) {
      pe_mth_nh_close(grid);
      return -2;
    }
    // Each side is trimmed against the count left by the side before, which keeps two nodes at
    // least. With xmin -100, step 0.25 and 30 columns, an extent from -98.9 to -95.1 drops 4
    // columns in the west (xmin -99, 26 left), then 9 in the east (xmax -95, 17 left).
    int64_t k = trim_(west - grid->xmin, grid->dx, grid->ncols);
    west_column = k;
    grid->ncols -= static_cast<int32_t>(k);
    grid->xmin += k * grid->dx;
    k = trim_(grid->xmax - east, grid->dx, grid->ncols);
    grid->ncols -= static_cast<int32_t>(k);
    grid->xmax -= k * grid->dx;
    k = trim_(south - grid->ymin, grid->dy, grid->nrows);
    // Rows dropped in the south shift where reading starts in the file. Those dropped in the north
    // just end the reading earlier, so they need no offset.
    first_row = k;
    grid->nrows -= static_cast<int32_t>(k);
    grid->ymin += k * grid->dy;
    k = trim_(grid->ymax - north, grid->dy, grid->nrows);
    grid->nrows -= static_cast<int32_t>(k);
    grid->ymax -= k * grid->dy;
  }
  grid->las_data = read_rows_(grid, grid->las_fp, first_row, west_column);
  // The second read is skipped when the first failed, so the single null test below covers both
  // arrays.
  grid->los_data = grid->las_data != nullptr ? read_rows_(grid, grid->los_fp, first_row, west_column) : nullptr;
  if (grid->los_data == nullptr) {
    pe_mth_nh_close(grid);
    return -1;
  }
  close_files_(grid);
  return 1;
}

int pe_mth_nh_load_constants(pe_constants_t* constants, pe_mth_nh_t* grid, int load, const pe_gcs_extent_t* extent) {
  if (grid == nullptr) return -1;
  if (pe_mth_nh_hdr_from_file(grid) != 0) {
    pe_mth_nh_close(grid);
    return -1;
  }
  if (load != 0) {
    // The loader frees the grid itself on failure, so its result is passed on without another
    // close, which would free the grid twice.
    const int result = pe_mth_nh_data_from_file(grid, extent);
    if (result != 1) return result;
  } else {
    // Needed here because point routines will share the open files. Loaded arrays are not changed
    // by those routines and go without a lock.
    grid->mutex = pe_mutex_create();
    if (grid->mutex == nullptr) {
      pe_mth_nh_close(grid);
      return -1;
    }
  }
  // Ownership passes to the container here, after every step that can fail. Without a container
  // the caller keeps the grid and must close it.
  if (constants != nullptr) pe_constants_data_set(constants, grid);
  return 1;
}

void pe_mth_nh_unload_constants(pe_constants_t* constants) {
  pe_mth_nh_close(static_cast<pe_mth_nh_t*>(pe_constants_data(constants)));
  // Keeps the container from pointing at freed memory.
  pe_constants_data_set(constants, nullptr);
}

int pe_mth_nh_fwd(pe_mth_nh_t* grid, int n, double* coord) {
  if (!loaded_(grid) || coord == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    double lon, lat, sign, dlon, dlat;
    // Skips the point before anything is stored, so it keeps its original coordinates.
    if (!nadcon_grid_grid_point_(grid, p, &lon, &lat, &sign) || !shifts_at_(grid, lon, lat, &dlon, &dlat)) continue;
    // The longitude shift is subtracted from an east-positive value, so a positive shift moves the
    // point west: 1.8 seconds is 0.0005 degrees. The latitude shift is added before the sign
    // restores a mirrored hemisphere.
    p[0] = pe_delta((lon - dlon / 3600) * Common::radians_per_degree);
    p[1] = (lat + dlat / 3600) * Common::radians_per_degree * sign;
    ++count;
  }
  return count;
}

// Looks for the point whose forward shift lands on the given one, starting from the given point
// and subtracting the remaining error each time. With a constant longitude shift of 3.6 seconds,
// -100 first misses by -0.001 degrees, the estimate becomes -99.999, and the next evaluation finds
// no error.
int pe_mth_nh_inv(pe_mth_nh_t* grid, int n, double* coord) {
  if (!loaded_(grid) || coord == nullptr) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    double lon, lat, sign;
    if (!nadcon_grid_grid_point_(grid, p, &lon, &lat, &sign)) continue;
    double e_lon = lon;
    double e_lat = lat;
    bool read = true;
    for (int evaluation = 1;; ++evaluation) {
      // Written negated so that a NaN estimate stops too.
      const double tx = (e_lon - grid->xmin) / grid->dx;
      const double ty = (e_lat - grid->ymin) / grid->dy;
      // Keeps the estimate within what locate_ accepts, as a correction may carry it out of the
      // margin. The loop then ends with the current estimate, which is stored and counted.
      if (!(tx >= -1 && tx < grid->ncols && ty >= -1 && ty < grid->nrows)) break;
      double dlon, dlat;
      read = shifts_at_(grid, e_lon, e_lat, &dlon, &dlat);
      if (!read) break;
      const double j_lon = e_lon - dlon / 3600 - lon;
      const double j_lat = e_lat + dlat / 3600 - lat;
      // Tested before the correction, so the accepted estimate is the very one whose error was
      // measured.
      if (std::fabs(j_lon) <= Common::negligible && std::fabs(j_lat) <= Common::negligible) break;
      if (evaluation == kInverse_evaluations_) break;
      e_lon -= j_lon;
      e_lat -= j_lat;
    }
    // A failed read is the one way out of the loop that leaves the point unchanged; reaching the
    // evaluation limit still stores the last estimate.
    if (!read) continue;
    p[0] = pe_delta(e_lon * Common::radians_per_degree);
    p[1] = e_lat * Common::radians_per_degree * sign;
    ++count;
  }
  return count;
}

int pe_mth_nh_write_files(pe_mth_nh_t* grid, const char* directory, int subset) {
  if (grid == nullptr || grid->las_data == nullptr || grid->los_data == nullptr) return -1;
  // What the reader would refuse or misread, the writer refuses.
  if (grid->ncols < 2 || grid->ncols > kMax_columns_ || grid->nrows < 2 || grid->nz < 0) return -1;
  // Row 1 starts at byte L: widen the skipped words until the header fits.
  const int32_t nz = grid->ncols + grid->nz < kHeader_ / 4 ? kHeader_ / 4 - grid->ncols : grid->nz;
  // A subset of 17 columns with nz 0 is given 7 skipped words above, making 24 words or 96 bytes.
  // The widened count goes to the files; grid->nz stays as it was.
  if ((static_cast<int64_t>(grid->ncols) + nz) * 4 > INT32_MAX) return -1;

  char base[kPath_];
  // The base name is copied now because las_path is overwritten before the second file is written.
  pe_strncpy(base, pe_path_basename(grid->las_path), sizeof base);
  if (char* dot = std::strrchr(base, '.')) *dot = '\0';
  char suffix[64] = "";
  char description[80] = "";
  if (subset != 0) {
    const int x0 = integer_part_(grid->xmin);
    const int y0 = integer_part_(grid->ymin);
    // Moves a positive fractional upper bound to the next whole degree: 45.25 becomes 46.249 and
    // then 46, while 45 stays 45.
    const int x1 = integer_part_(grid->xmax + 0.999);
    const int y1 = integer_part_(grid->ymax + 0.999);
    pe_snprintf(suffix, sizeof suffix, "_%d_%d_%d_%d", x0, y0, x1, y1);
    pe_snprintf(description, sizeof description, " subset (%d, %d) to (%d, %d)", x0, y0, x1, y1);
  }
  char ident[65];
  // The identification has a fixed width of 64 characters: short text is padded with spaces and
  // longer text is cut.
  std::memset(ident, ' ', 64);
  ident[64] = '\0';
  char text[kPath_ + 80];
  pe_snprintf(text, sizeof text, "%s%s", base, description);
  std::memcpy(ident, text, std::min<size_t>(std::strlen(text), 64));

  char las_path[kPath_];
  char los_path[kPath_];
  const char* dir = directory != nullptr ? directory : ".";
  // The extra 6 bytes are the slash, the four characters of the extension and the terminating
  // null. A path that is too long is refused before any file is created.
  const size_t needed = std::strlen(dir) + std::strlen(base) + std::strlen(suffix) + 6;
  if (needed >= static_cast<size_t>(kPath_)) return -1;
  pe_snprintf(las_path, sizeof las_path, "%s/%s%s.las", dir, base, suffix);
  pe_snprintf(los_path, sizeof los_path, "%s/%s%s.los", dir, base, suffix);
  // A write error is a failed write, however late it comes.
  const bool las_ok = write_file_(grid, las_path, ident, nz, grid->las_data);
  pe_strncpy(grid->las_path, las_path, sizeof grid->las_path);
  // Attempted even if the first file failed; the result below requires both.
  const bool los_ok = write_file_(grid, los_path, ident, nz, grid->los_data);
  pe_strncpy(grid->los_path, los_path, sizeof grid->los_path);
  return las_ok && los_ok ? 0 : -1;
}

int pe_mth_nh_dump_hdr(const pe_mth_nh_t* grid, FILE* fp, int heading) {
  if (grid == nullptr || fp == nullptr) return 0;
  char name[kPath_];
  pe_strncpy(name, pe_path_basename(grid->las_path), sizeof name);
  if (char* dot = std::strrchr(name, '.')) *dot = '\0';
  if (heading != 0) {
    std::fputs("name           cols rows   lon-min  lat-min  lon-max  lat-max  lon-inc  lat-inc\n", fp);
    std::fputs("-------------- ---- ---- --------- -------- -------- -------- -------- --------\n", fp);
  }
  // A name wider than its 14-character column gets a line of its own, and the blank left in its
  // place keeps the numbers aligned.
  if (std::strlen(name) > 14) {
    std::fprintf(fp, "%s\n", name);
    name[0] = '\0';
  }
  std::fprintf(fp, "%-14s %4d %4d %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\n", name, grid->ncols, grid->nrows, grid->xmin,
               grid->ymin, grid->xmax, grid->ymax, grid->dx, grid->dy);
  return 1;
}

int pe_mth_nh_dump_data(const pe_mth_nh_t* grid, FILE* fp) {
  if (grid == nullptr || fp == nullptr || grid->las_data == nullptr || grid->los_data == nullptr) return 0;
  if (grid->nrows <= 0) return 0;
  for (int i = 0; i < grid->nrows; ++i) {
    std::fputs("\n row   col       longitude        latitude       lon-shift       lat-shift\n", fp);
    std::fputs("----  ----  --------------  --------------  --------------  --------------\n", fp);
    for (int j = 0; j < grid->ncols; ++j) {
      const int64_t k = static_cast<int64_t>(i) * grid->ncols + j;
      // Node positions are rebuilt from the lower bounds, so row 0 is the southernmost. Positions
      // are in degrees and shifts in seconds, longitude before latitude as in the heading.
      std::fprintf(fp, "%4d  %4d  %14.8f  %14.8f  %14.8f  %14.8f\n", i, j, j * grid->dx + grid->xmin,
                   i * grid->dy + grid->ymin, grid->los_data[k], grid->las_data[k]);
    }
  }
  return grid->nrows;
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
