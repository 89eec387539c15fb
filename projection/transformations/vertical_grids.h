#pragma once
// Vertical transformation grids: regular latitude/longitude grids of float
// values (geoid undulations, height corrections) in five file formats (the
// 240-byte standard header, the geoid "bin" files, the EGM96 and EGM84 "grd"
// files and VERTCON), each read into one internal header on which the
// shared reading, writing, loading and listing work.
//
// Every header read checks its counts and offsets against the file's size:
// a grid whose rows would run past the end of its file, or whose layout
// the format cannot hold, fails to open (-1) and no value beyond the file
// is ever read. Writers refuse (-1) a grid their format cannot hold and
// write the layout their reader derives.
//
// A header is one caller's until it is loaded into a constants container;
// a grid kept in file mode guards each point's seeks and reads with its own
// mutex, a grid in memory is read only.

#include <cstdint>
#include <cstdio>

namespace Kaldo_pelltide {
namespace Projection {

extern "C" {

struct pe_constants_t;
struct pe_gcs_extent_t;
struct pe_mutex_t;

constexpr int PE_VTM_PATH_LEN = 256;
constexpr int PE_VTM_INFO_LEN = 128;

// Interpolation types.
constexpr int PE_VTM_INTERP_BILINEAR = 2;
constexpr int PE_VTM_INTERP_3X3 = 3;
constexpr int PE_VTM_INTERP_4X4 = 4;
constexpr int PE_VTM_INTERP_SMOOTH = 12;

// Grid modes: a value is the height of a surface above the ellipsoid, or a
// correction to add.
constexpr int PE_VTM_MODE_ABOVE = 1;
constexpr int PE_VTM_MODE_ADD = 2;

struct pe_vtm_hdr_t {
  FILE* fp;           // the open grid file, null once the values are in memory
  pe_mutex_t* mutex;  // made only for a grid read per point from its file
  float* data;        // nrows x ncols metres, row 0 at lat_min, column 0 at lon_min
  char pathname[PE_VTM_PATH_LEN];
  char info[PE_VTM_INFO_LEN];
  int32_t ncols;
  int32_t nrows;
  int32_t hdrlen;     // byte offset of the first row
  int32_t reclen;     // bytes per row in the file
  int32_t qbyteflip;  // 1: the file's numbers are in the other byte order
  int32_t l_pad;      // bytes before the values of a row
  int32_t r_pad;      // bytes after them
  int32_t lat_dir;    // 1: rows run south to north; else north to south
  int32_t mode;       // PE_VTM_MODE_*
  int32_t version;
  int32_t reserved;
  int32_t file_type;
  int32_t wrap;  // 1 when lon_max - lon_min is exactly 360
  int32_t interp_type;
  // Degrees, but for scale (stored value = scale x metres) and empty.
  double lon_min;
  double lon_max;
  double lat_min;
  double lat_max;
  double delta_lon;
  double delta_lat;
  double scale;
  double cm;     // the grid's central longitude
  double empty;  // the value of a node without data
};

// The standard 240-byte header as it lies in the file.
struct pe_vtm_file_hdr_t {
  int32_t magic;  // 0x11235813
  int32_t mark;   // 1 in the writer's byte order
  int32_t version;
  int32_t reserved;
  char info[PE_VTM_INFO_LEN];
  int32_t ncols;
  int32_t nrows;
  int32_t hdrlen;
  int32_t reclen;
  int32_t lat_dir;
  int32_t mode;
  double lon_min;
  double lon_max;
  double lat_min;
  double lat_max;
  double delta_lon;
  double delta_lat;
  double scale;
  double cm;
  double empty;
};
static_assert(sizeof(pe_vtm_file_hdr_t) == 240, "the standard header is 240 bytes");

constexpr int32_t PE_VTM_MAGIC = 0x11235813;

// Per format: open (a new zero-filled header holding the name, on the file
// given or else on the format's file under the data home, found by exact
// name; null for an empty or refused name, a missing file or no memory),
// default (the format's defaults; fp and pathname untouched), from_file
// (the defaults, then the format's header read from fp and checked against
// the file: 0 or -1) and to_file (the format's header written at the
// file's position in the grid's byte order: 0 or -1).
pe_vtm_hdr_t* pe_vtm_geoid_hdr_open(const char* name, FILE* fp);
void pe_vtm_geoid_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_geoid_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_geoid_hdr_to_file(pe_vtm_hdr_t* hdr);
pe_vtm_hdr_t* pe_vtm_egm96_hdr_open(const char* name, FILE* fp);
void pe_vtm_egm96_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_egm96_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_egm96_hdr_to_file(pe_vtm_hdr_t* hdr);
pe_vtm_hdr_t* pe_vtm_egm84_hdr_open(const char* name, FILE* fp);
void pe_vtm_egm84_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_egm84_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_egm84_hdr_to_file(pe_vtm_hdr_t* hdr);
pe_vtm_hdr_t* pe_vtm_vertcon_hdr_open(const char* name, FILE* fp);
void pe_vtm_vertcon_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_vertcon_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_vertcon_hdr_to_file(pe_vtm_hdr_t* hdr);
pe_vtm_hdr_t* pe_vtm_vtgridfile_hdr_open(const char* name, FILE* fp);
void pe_vtm_vtgridfile_hdr_default(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_vtgridfile_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_vtgridfile_hdr_to_file(pe_vtm_hdr_t* hdr);

// The standard header: 240 bytes read or written (-1 for a null argument
// or a short transfer), the magic test in either byte order, whether the
// file is in the other byte order (0 for null), the swaps in place and the
// two conversions.
int pe_vtm_file_hdr_read(pe_vtm_file_hdr_t* buffer, FILE* fp);
int pe_vtm_file_hdr_write(const pe_vtm_file_hdr_t* hdr, FILE* fp);
int pe_vtm_file_hdr_is_valid(const pe_vtm_file_hdr_t* hdr);
int pe_vtm_file_hdr_needs_flipping(const pe_vtm_file_hdr_t* hdr);
void pe_vtm_file_hdr_flip(pe_vtm_file_hdr_t* hdr);
void pe_vtm_hdr_flip(pe_vtm_hdr_t* hdr);
void pe_vtm_file_hdr_to_intr_hdr(const pe_vtm_file_hdr_t* file_hdr, int interp_type, pe_vtm_hdr_t* hdr);
void pe_vtm_intr_hdr_to_file_hdr(pe_vtm_file_hdr_t* file_hdr, const pe_vtm_hdr_t* hdr);
int pe_vtm_std_hdr_from_file(pe_vtm_hdr_t* hdr, int interp_type, int file_type);
int pe_vtm_std_hdr_to_file(pe_vtm_hdr_t* hdr);

// The values into memory (the part an extent covers, when one is given):
// 1; -1 on a failed read or no memory, -2 when the extent misses the grid;
// the file is closed either way.
int pe_vtm_std_read_data(pe_vtm_hdr_t* hdr, const pe_gcs_extent_t* extent);
// The values in memory written as rows at hdrlen: 0, or -1 (no values, a
// failed seek or a short write).
int pe_vtm_std_write_data(pe_vtm_hdr_t* hdr);

// Attaches the header to the container, with its values read into memory
// (load flag set) or its file kept open behind a new mutex: 1, or the
// read's failure with the header closed.
int pe_vtm_std_load_constants(pe_constants_t* constants, pe_vtm_hdr_t* hdr, int load_flag,
                              const pe_gcs_extent_t* extent);
// Closes the container's grid and clears its data: 0 (also when it held
// none).
int pe_vtm_std_unload_constants(pe_constants_t* constants);
// Deletes the mutex, closes the file, frees the values and the header;
// null is ignored.
void pe_vtm_hdr_close(pe_vtm_hdr_t* hdr);

// Listings: the header field by field (long form) or as a table line (with
// the column heading first when asked), and the values in memory row by
// row (direction 1 from the south, 2 from the north, else the file's),
// at most row_limit rows when it is positive. Nothing for null arguments;
// the values listing needs values in memory.
void pe_vtm_dump_hdr(FILE* out, const pe_vtm_hdr_t* hdr, int long_form, int heading);
void pe_vtm_dump_data(FILE* out, const pe_vtm_hdr_t* hdr, int record_headings, int coordinates, int direction,
                      int row_limit);

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
