#pragma once
// NADCON and HARN grid pairs: a latitude-shift file ("las") and a
// longitude-shift file ("los") of seconds of arc on one regular
// longitude/latitude grid, found under the data home, read into memory or
// read per point from the open files, interpolated bilinearly with a zero
// margin of one cell, written back and listed. A grid is owned by whoever
// opened it until it becomes a constants container's data; then the
// method's unload routine frees it. Loading, unloading and writing are not
// locked; point routines on a loaded grid may run on any number of threads
// (file mode serialises its seeks and reads on the grid's own mutex).
//
// File layout, both files alike: records of L = (ncols + nz) * 4 bytes.
// Record 0 holds the 96-byte header (64 characters of identification, int32
// ncols, nrows, nz, float32 xmin, dx, ymin, dy, angle) padded with zeros to
// L; records 1 to nrows are the rows from south to north, each nz skipped
// words then ncols float32 shifts from west to east. The machine's byte
// order, or the other one when |ncols| read natively exceeds 99999.

#include <cstdint>
#include <cstdio>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_gcs_extent_t;
struct pe_mutex_t;

// One grid pair. Invariants once the header is read: ncols >= 2,
// nrows >= 2, nz >= 0, reclen = (ncols + nz) * 4 >= 96 (row 1 starts after
// the header), both files hold at least (nrows + 1) * reclen bytes, dx and
// dy are finite and positive, xmax = (ncols - 1) * dx + xmin and
// ymax = (nrows - 1) * dy + ymin are finite.
struct pe_mth_nh_t {
  FILE* las_fp;           // open latitude file, null once closed
  FILE* los_fp;           // open longitude file, null once closed
  float* las_data;        // nrows * ncols latitude shifts, south row first; null in file mode
  float* los_data;        // the longitude shifts alike
  pe_mutex_t* mutex;      // file mode only: held around each seek and read
  char las_path[256];     // full paths of the two files
  char los_path[256];
  int32_t ncols;          // columns and rows in memory (fewer after a load limited to an extent)
  int32_t nrows;
  int32_t nz;             // leading words of every record
  int32_t reclen;         // L, from the header
  int32_t swap;           // 1: the files are in the other byte order
  double xmin, xmax, dx;  // degrees, east positive
  double ymin, ymax, dy;
  double angle;           // kept and written back, not used
};

// The pair named grid (a leading "dataset_" of any case dropped) in the
// first directory of the ","-separated list ("." when null or empty) where
// both files open under the data home, names matched without regard to
// case; the data home's confinement applies (a refused name is not found).
// Null when no directory has both or memory runs out.
pe_mth_nh_t* pe_mth_nh_open(const char* grid, const char* directories);
// Closes the files, deletes the mutex, frees the arrays and the record;
// null is ignored.
void pe_mth_nh_close(pe_mth_nh_t* grid);
// Reads the header of the latitude file, checks it against both files'
// sizes and positions both at row 1: 0, or -1 for a null grid, a missing
// file, a short read or a header that the files cannot hold (then both
// files are closed).
int pe_mth_nh_hdr_from_file(pe_mth_nh_t* grid);
// Reads both shift arrays, limited to the extent when it is not empty
// (whole columns and rows outside it dropped, two kept at least), and
// closes both files: 1, -1 (no memory, no header read, a read error) or
// -2 (the extent misses the grid); on -1 and -2 the grid is freed.
int pe_mth_nh_data_from_file(pe_mth_nh_t* grid, const pe_gcs_extent_t* extent);
// Header, then the arrays (load non-zero) or the mutex with the files left
// open (load 0); on success the grid becomes the container's data (when a
// container is given) and 1 is returned, else the failure of the step
// that failed, the grid freed.
int pe_mth_nh_load_constants(pe_constants_t* constants, pe_mth_nh_t* grid, int load, const pe_gcs_extent_t* extent);
// Closes the container's grid and sets its data to null.
void pe_mth_nh_unload_constants(pe_constants_t* constants);
// n {longitude, latitude} pairs in radians shifted in place, forward or
// back (by fixed-point iteration); the number of points shifted. Points
// outside the grid and its one-cell margin, NaN points and points whose
// file read fails keep their values and are not counted.
int pe_mth_nh_fwd(pe_mth_nh_t* grid, int n, double* coord);
int pe_mth_nh_inv(pe_mth_nh_t* grid, int n, double* coord);
// Writes the in-memory arrays as a new pair named after the latitude
// file's base name (with the subset flag "_xmin_ymin_xmax_ymax" added) in
// the directory ("." when null), in the grid's byte order; the record
// length is that of the grid as held, the skipped words widened so that
// row 1 starts after the header. Both paths then name the new files.
// 0, or -1 when the grid cannot be written (no arrays, a shape the format
// cannot hold, a path of 256 bytes or more) or either file cannot be
// created or written.
int pe_mth_nh_write_files(pe_mth_nh_t* grid, const char* directory, int subset);
// Text listings: the header line (with a heading when asked) and every node
// of the in-memory arrays; the number of grid rows listed (0 for a null
// grid or file, or no arrays).
int pe_mth_nh_dump_hdr(const pe_mth_nh_t* grid, FILE* fp, int heading);
int pe_mth_nh_dump_data(const pe_mth_nh_t* grid, FILE* fp);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
