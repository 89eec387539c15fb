#pragma once
// NTv2 grid files: a tree of rectangular sub-grids of latitude and
// longitude shifts, finer sub-grids nested in coarser parents. Opening,
// reading the headers into the sub-grid tree, validation, limiting to an
// extent, reading the shift records, writing, listing and dumping. Every
// count and offset a header gives is checked against the file's size before
// it is used, so a truncated or lying file fails with an error code and is
// never read past its end. No function here takes a lock; the grid's mutex
// is for the per-node reads of a transformation in file mode.
//
// File layout: 16-byte records (an 8-character keyword and an 8-byte
// value): 11 overview records, then per sub-file 11 header records and
// GS_COUNT grid records of four float32 (latitude shift, longitude shift
// positive west, their accuracies), rows from south to north, each row from
// east to west; last "END     " and 8 zero bytes. Integer records of 12
// bytes (no padding) and the other byte order are read too.

#include <cstdint>
#include <cstdio>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_gcs_extent_t;
struct pe_mutex_t;

// Error codes of the file functions; validation warnings are below 200.
enum {
  PE_NTV2_NO_MEMORY = 1,
  PE_NTV2_STREAM = 2,  // a read or write error, or records that would run past the end of the file
  PE_NTV2_NULL_GRID = 3,
  PE_NTV2_NUM_OREC = 201,
  PE_NTV2_NUM_SREC = 202,
  PE_NTV2_NUM_FILE = 203,
  PE_NTV2_GS_TYPE = 204,
  PE_NTV2_GS_COUNT = 205,
  PE_NTV2_NROWS_NCOLS = 206,
  PE_NTV2_SELF_PARENT = 207,
  PE_NTV2_NO_PARENT = 208,
  PE_NTV2_NO_TOP = 209,
  PE_NTV2_PARENT_LOOP = 210,
  PE_NTV2_TOP_OVERLAP = 211,
  PE_NTV2_SUB_OVERLAP = 212,
  PE_NTV2_EXTENT = 213,
  PE_NTV2_NO_SUBGRIDS = 214,
  PE_NTV2_NO_PATH = 401,
  PE_NTV2_NO_HEADERS = 402,
  PE_NTV2_NO_DATA = 403,
  PE_NTV2_CREATE = 404,
};

// Size of an overview or sub-file header held as 11 16-byte records.
constexpr int PE_NTV2_HDR_LEN = 176;

struct pe_ntv2_subgrid_t {
  char sub_name[9];     // normalised, blank padded
  char parent_name[9];  // normalised; "NONE    " at the top level
  int active;           // 1 while in use
  pe_ntv2_subgrid_t* parent;
  pe_ntv2_subgrid_t* first_child;
  pe_ntv2_subgrid_t* next_sibling;  // also chains the top-level list
  int num_children;
  int index;     // record number in the file, from 0
  int gs_count;  // GS_COUNT; nrows * ncols once limited to an extent
  int nrows, ncols;
  // Degrees, longitudes east positive.
  double lat_min, lat_max, lat_inc, lon_min, lon_max, lon_inc;
  int64_t data_pos;  // file offset of the first grid record
  // Bytes skipped when reading an extent-limited sub-grid: before the
  // first row, after the last, and at the west and east end of each row.
  int64_t skip_south, skip_north, skip_west, skip_east;
  float* shifts;      // per node: longitude shift, latitude shift; or null
  float* accuracies;  // per node: longitude accuracy, latitude accuracy; or null
};

struct pe_ntv2_t {
  char path[256];
  int num_file;  // NUM_FILE: the size of subgrids
  int num_top;
  int keep_hdrs;          // the headers were kept (writing, raw dump)
  int padded_ints;        // 1 for 16-byte integer records
  int swap;               // 1 for the other byte order
  int shifts_in_seconds;  // the shifts in memory are in seconds of arc
  double to_degrees, to_seconds;  // the GS_TYPE unit's factors
  pe_ntv2_subgrid_t* subgrids;
  pe_ntv2_subgrid_t* top;
  FILE* fp;                // null after an in-memory load
  pe_mutex_t* mutex;       // file mode only
  unsigned char* ovr_hdr;  // the overview header as read (file byte order, 16-byte records), or null
  unsigned char* sub_hdrs;  // num_file sub-file headers likewise, or null
  int64_t file_size;        // bytes, measured when the headers are read
};

// A grid record for the file: mode 1 takes a grid name and opens its "gsb"
// file in "ntv2" under the data home (names matched in any case, confined
// to the home); mode 0 opens the path as given. Null when the file cannot
// be opened or memory runs out.
pe_ntv2_t* pe_ntv2_open(const char* name, int mode);
// A grid record over an open stream, which it takes over (closed by
// pe_ntv2_close, also when this fails); path may be null.
pe_ntv2_t* pe_ntv2_open_stream(FILE* fp, const char* path);
// Closes the file and frees everything; null is ignored.
void pe_ntv2_close(pe_ntv2_t* grid);

// Reads the headers and builds the sub-grid tree (0 or an error code);
// keeps copies of the headers when keep is set. Does nothing once read.
int pe_ntv2_hdrs_read(pe_ntv2_t* grid, int keep);
// Links the active sub-grids into the tree: 0, 207, 208, 209 or 210.
int pe_ntv2_build_tree(pe_ntv2_t* grid);
// 0, a warning (below 200) or an error (200 or more); with a file, writes
// a report of the findings.
int pe_ntv2_validate(pe_ntv2_t* grid, FILE* report);
// Limits the sub-grids to the extent (null or empty: no change): 0, 3 or
// 213 when no sub-grid is left.
int pe_ntv2_process_ext(pe_ntv2_t* grid, const pe_gcs_extent_t* extent);
// Deactivates the sub-grid and everything below it.
void pe_ntv2_deactivate(pe_ntv2_subgrid_t* subgrid);
// Reads the records of every active sub-grid; the shifts converted to
// seconds of arc when convert is set. 0, 1, 2, 3 or 214.
int pe_ntv2_data_read(pe_ntv2_t* grid, int convert);
// Writes the grid (kept headers, shifts in memory) as a file of 16-byte
// records in the grid's byte order: 0, 2, 401, 402, 403 or 404.
int pe_ntv2_file_write(pe_ntv2_t* grid, const char* path);
// A table of the active sub-grids, with a heading when asked.
void pe_ntv2_list(pe_ntv2_t* grid, FILE* out, int heading);
// Flags: 1 the raw headers (kept copies only), 2 a summary, 0x10 the nodes
// of sub-grids in memory (with 0x20 their accuracies instead of positions).
void pe_ntv2_dump(pe_ntv2_t* grid, FILE* out, int flags);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
