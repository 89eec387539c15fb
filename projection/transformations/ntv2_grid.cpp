/*
 * Turns an NTv2 file into an array of sub-grids in file order, linked by pointers into a tree that
 * point searches walk down. Control runs from opening a stream through reading the headers, which
 * also builds the tree, to validation, trimming to an extent, and loading the node shifts;
 * writing, listing and dumping work on the result. The grid object carries the state these steps
 * share: the stream, byte order, integer padding, unit factors and kept header copies. Trimming
 * edits bounds, counts and byte skips together, and both the size check and the data read depend
 * on their agreement. Since trimming can deactivate sub-grids, it rebuilds the tree when it has
 * done so.
 */
#include "projection/transformations/ntv2_grid.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/numeric_constants.h"
#include "projection/errors/guard.h"
#include "projection/geodesy/extents.h"
#include "projection/geodesy/latitudes.h"
#include "projection/support/datahome.h"
#include "projection/support/memory.h"
#include "projection/support/mutex.h"
#include "projection/support/strings.h"
#include "projection/support/system.h"

namespace Kaldo_pelltide {
namespace Projection {

namespace {

// Size of a header slot in memory, an 8 byte keyword followed by an 8 byte value, and also of a
// node record in the file, which is four floats.
constexpr int kRecord_ = 16;
// Serves both as the number of records in a block and as the value that the first two overview
// records must hold. A block in memory takes 11 * 16 = 176 bytes, so PE_NTV2_HDR_LEN must not be
// smaller.
constexpr int kRecords_ = 11;

// Record kinds of the two header blocks: integer, text, double.
constexpr char kOverview_kinds_[kRecords_ + 1] = "iiittttdddd";
// Letter i describes slot i, so this string and the slot numbers below must change together: slots
// 0 to 3 are text, 4 to 9 doubles and 10 an integer.
constexpr char kSub_kinds_[kRecords_ + 1] = "ttttddddddi";

// Slots of the records used by name.
enum { kNum_orec_ = 0, kNum_srec_ = 1, kNum_file_ = 2, kGs_type_ = 3 };
// A value lies at slot * kRecord_ + 8 in a block, past its keyword; kGs_count_ is thus at 10 * 16
// + 8 = 168.
enum {
  kSub_name_ = 0,
  kParent_ = 1,
  kS_lat_ = 4,
  kN_lat_ = 5,
  kE_long_ = 6,
  kW_long_ = 7,
  kLat_inc_ = 8,
  kLong_inc_ = 9,
  kGs_count_ = 10
};

// Reverses n bytes in place by exchanging the ends and moving inwards; for n = 4 the pairs are (0,
// 3) and (1, 2).
void swap_bytes_(unsigned char* p, int n) {
  for (int i = 0, j = n - 1; i < j; ++i, --j) {
    const unsigned char t = p[i];
    p[i] = p[j];
    p[j] = t;
  }
}

// A value of the file in its byte order.
template <typename T>
T get_(const unsigned char* p, bool swap) {
  // Copying through a local buffer allows p to have any alignment and leaves the source bytes
  // unswapped, so the same block can be read again.
  unsigned char b[sizeof(T)];
  std::memcpy(b, p, sizeof(T));
  if (swap) swap_bytes_(b, sizeof(T));
  T v;
  std::memcpy(&v, b, sizeof(T));
  return v;
}

// The inverse of get_: the value is copied first and reversed where it lies, so p needs sizeof(T)
// writable bytes but no alignment.
template <typename T>
void put_(unsigned char* p, T v, bool swap) {
  std::memcpy(p, &v, sizeof(T));
  if (swap) swap_bytes_(p, sizeof(T));
}

int32_t ntv2_grid_get_int_(const unsigned char* p, bool swap) { return get_<int32_t>(p, swap); }
double ntv2_grid_get_double_(const unsigned char* p, bool swap) { return get_<double>(p, swap); }
float ntv2_grid_get_float_(const unsigned char* p, bool swap) { return get_<float>(p, swap); }

// Keyword mode: blanks, capitals and '_' stay, small letters become
// capitals, and the first other byte blanks itself and the rest.
void normalise_keyword_(char* s) {
  // Digits count as other bytes here, so "Lat1_inc" becomes "LAT" and five blanks. A
  // zero-terminated "seconds" becomes "SECONDS " and can then match the unit table.
  for (int i = 0; i < 8; ++i) {
    const char c = s[i];
    if (c == ' ' || (c >= 'A' && c <= 'Z') || c == '_') continue;
    if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
      continue;
    }
    // The inner loop advances the same index, so the outer loop ends as soon as the rest is blank.
    for (; i < 8; ++i) s[i] = ' ';
  }
}

// Name mode: the first control or non-ASCII byte blanks itself and the rest.
void normalise_name_(char* s) {
  // Unlike in keyword mode, digits, punctuation and small letters stay, so "ab1" followed by a
  // zero byte and anything else becomes "ab1" and five blanks.
  for (int i = 0; i < 8; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x20 && c <= 0x7F) continue;
    for (; i < 8; ++i) s[i] = ' ';
  }
}

// The comparison covers the full 8 character field, so a literal passed here has to be padded with
// blanks, as "NONE    " is.
bool names_equal_(const char* a, const char* b) { return pe_strncmp_ci(a, b, 8) == 0; }

// Strictly less, with values that pe_eq takes as equal left out, so bounds that differ by rounding
// alone count as touching and not as crossing.
bool less_(double a, double b) { return a < b && !pe_eq(a, b); }

// The integer part of q + 0.5 with the range an int can hold (NaN as 0),
// so that any header reads into counts without overflow.
int nearest_(double q) {
  const double r = q + 0.5;
  // The test is negated so that NaN, for which every ordered comparison is false, enters this
  // branch too. Both limits must be handled before the cast, because converting a double outside
  // the range of int is undefined.
  if (!(r > -2147483647.0)) return r != r ? 0 : -2147483647;
  if (r >= 2147483647.0) return 2147483647;
  return static_cast<int>(r);
}

// Nodes along a range: the nearest count of increments plus one; 0 for a
// range that gives no count (negative, not finite, or too many).
int node_count_(double range, double inc) {
  // Adding 0.5 before truncation absorbs rounding in the division. A range of 1 with increment
  // 0.25 gives 4.5, hence 4 cells and 5 nodes.
  const double q = range / inc + 0.5;
  // The negated test also rejects NaN from 0 / 0, while the infinity from a zero increment meets
  // the upper limit. That limit keeps the added one within int.
  if (!(q >= 0.0) || q >= 1073741823.0) return 0;
  return static_cast<int>(q) + 1;
}

// floor(q) as a count of cells to drop: none when negative or not a number.
int drop_count_(double q) {
  // Rounding down drops just the cells that lie wholly outside the extent: 2.7 cells beyond it
  // give 2, and the cell that the boundary cuts is kept.
  const double f = std::floor(q);
  if (!(f > 0.0)) return 0;
  return f >= 1073741823.0 ? 1073741823 : static_cast<int>(f);
}

// Offsets go through the off_t calls and 64-bit integers, so positions are not limited by the
// width of long.
int64_t tell_(FILE* fp) { return static_cast<int64_t>(ftello(fp)); }
bool seek_(FILE* fp, int64_t pos) { return fseeko(fp, static_cast<off_t>(pos), SEEK_SET) == 0; }
// A short read counts as failure, so callers need not tell end of file from a stream error.
bool read_(FILE* fp, void* buf, size_t n) { return std::fread(buf, 1, n, fp) == n; }

// Header bytes in the file of one block: 11 records, integers 12 bytes
// without padding.
int64_t block_len_(const char* kinds, bool padded) {
  // The three integers of the overview make it 3 * 12 + 8 * 16 = 164 bytes without padding, and
  // the single one of a sub-grid header makes that 172; padded, both are 176.
  int64_t len = 0;
  for (int i = 0; i < kRecords_; ++i) len += kinds[i] == 'i' && !padded ? 12 : 16;
  return len;
}

// Reads the 11 records of a block into 16-byte slots (integers padded
// with zeros); false on a stream error.
bool read_block_(pe_ntv2_t* grid, const char* kinds, unsigned char* block) {
  // Whatever the record length in the file, slot i starts at i * 16 in memory, so later code can
  // address values without knowing the padding.
  std::memset(block, 0, PE_NTV2_HDR_LEN);
  for (int i = 0; i < kRecords_; ++i) {
    unsigned char* slot = block + i * kRecord_;
    const size_t len = kinds[i] == 'i' && !grid->padded_ints ? 12 : 16;
    if (!read_(grid->fp, slot, len)) return false;
    // Padding from the file is cleared as well. pe_ntv2_file_write emits the slots whole, and
    // zeros in bytes 12 to 15 are what read_headers_ recognises as padded integers.
    if (kinds[i] == 'i') std::memset(slot + 12, 0, 4);
  }
  return true;
}

// The 8 byte fields carry no terminator of their own, so out needs room for 9 bytes.
void text_of_(const unsigned char* slot, char* out) {
  std::memcpy(out, slot, 8);
  out[8] = '\0';
}

// Header copies: keywords in keyword mode, text values in name mode.
void normalise_block_(unsigned char* block, const char* kinds) {
  // Numeric values are left alone, as they are binary and still in the byte order of the file.
  for (int i = 0; i < kRecords_; ++i) {
    char* slot = reinterpret_cast<char*>(block + i * kRecord_);
    normalise_keyword_(slot);
    if (kinds[i] == 't') normalise_name_(slot + 8);
  }
}

// Compares exactly 8 bytes, so type must already be in capitals and padded with blanks. The
// outputs are untouched when no unit matches.
bool gs_type_(const char* type, double* to_degrees, double* to_seconds) {
  struct Unit {
    const char* name;
    double to_degrees, to_seconds;
  };
  // One factor takes file values to degrees for bounds and the other to seconds of arc for shifts;
  // a shift of 0.5 in a grid in minutes is 0.5 * 60 = 30 seconds.
  static const Unit units[] = {{"SECONDS ", 1.0 / 3600.0, 1.0},
                               {"MINUTES ", 1.0 / 60.0, 60.0},
                               {"DEGREES ", 1.0, 3600.0},
                               {"RADIANS ", Common::degrees_per_radian, 206264.80624709636}};
  for (const Unit& u : units) {
    if (std::memcmp(type, u.name, 8) != 0) continue;
    *to_degrees = u.to_degrees;
    *to_seconds = u.to_seconds;
    return true;
  }
  return false;
}

// Null stands for a zero count, a byte size that would overflow size_t, and a failed allocation
// alike. The size is used as a divisor and must not be zero. Callers rely on the zeroed memory for
// null pointers and clear flags in new grids and sub-grids.
void* allocate_zero_(size_t count, size_t size) {
  if (count == 0 || count > SIZE_MAX / size) return nullptr;
  void* p = pe_allocate_rtn(count * size, 0, 0);
  if (p != nullptr) std::memset(p, 0, count * size);
  return p;
}

// Clearing the pointers lets a later data read or close call this again without releasing the same
// memory twice.
void free_data_(pe_ntv2_subgrid_t* s) {
  pe_deallocate_rtn(s->shifts, 0, 0);
  pe_deallocate_rtn(s->accuracies, 0, 0);
  s->shifts = nullptr;
  s->accuracies = nullptr;
}

// The header copies lie in file order, so the lookup uses the sub-grid's index and not its place
// in the tree. Null means that the headers were not kept.
unsigned char* sub_hdr_(pe_ntv2_t* grid, const pe_ntv2_subgrid_t* s) {
  return grid->sub_hdrs != nullptr ? grid->sub_hdrs + static_cast<size_t>(s->index) * PE_NTV2_HDR_LEN : nullptr;
}

// The bounds and counts of a sub-grid from its header block.
void subgrid_from_block_(pe_ntv2_t* grid, pe_ntv2_subgrid_t* s, const unsigned char* block) {
  // Numbers are read in the file's byte order and scaled to degrees, so nothing after this needs
  // the file's angular unit for bounds.
  const bool swap = grid->swap != 0;
  text_of_(block + kSub_name_ * kRecord_ + 8, s->sub_name);
  text_of_(block + kParent_ * kRecord_ + 8, s->parent_name);
  normalise_name_(s->sub_name);
  normalise_name_(s->parent_name);
  const double k = grid->to_degrees;
  s->lat_min = ntv2_grid_get_double_(block + kS_lat_ * kRecord_ + 8, swap) * k;
  s->lat_max = ntv2_grid_get_double_(block + kN_lat_ * kRecord_ + 8, swap) * k;
  // The file counts longitude positive west, so the sign flips and the western bound becomes the
  // minimum. With seconds, a W_LONG of 504000 gives lon_min = -140 and an E_LONG of 500400 gives
  // lon_max = -139.
  s->lon_min = -ntv2_grid_get_double_(block + kW_long_ * kRecord_ + 8, swap) * k;
  s->lon_max = -ntv2_grid_get_double_(block + kE_long_ * kRecord_ + 8, swap) * k;
  s->lat_inc = ntv2_grid_get_double_(block + kLat_inc_ * kRecord_ + 8, swap) * k;
  s->lon_inc = ntv2_grid_get_double_(block + kLong_inc_ * kRecord_ + 8, swap) * k;
  // The declared count is kept apart from the one derived from the bounds, so that validation and
  // the data read can compare the two.
  s->gs_count = ntv2_grid_get_int_(block + kGs_count_ * kRecord_ + 8, swap);
  // A range or increment that gives no count leaves 0 here, which records_fit_ later refuses.
  s->nrows = node_count_(s->lat_max - s->lat_min, s->lat_inc);
  s->ncols = node_count_(s->lon_max - s->lon_min, s->lon_inc);
  // The skips are byte counts and begin at zero, meaning that every record in the file belongs to
  // the sub-grid until an extent trims it.
  s->skip_south = s->skip_north = s->skip_west = s->skip_east = 0;
  s->active = 1;
}

// Validation report: the path before the first finding, an empty line
// after each.
struct Report_ {
  // May be null, in which case the findings still set the code but nothing is printed.
  FILE* out;
  const char* path;
  int code = 0;
  bool any = false;

  // Call once per finding, before its lines, since this prints the path heading and settles the
  // result.
  void find(int found) {
    if (out != nullptr && !any) std::fprintf(out, "%s:\n", path);
    any = true;
    // Codes from 200 up outrank the lower ones, and within the same rank the last finding wins.
    // Findings 103, 205 and 104 in that order leave 205, so a later minor finding cannot hide one
    // that makes pe_ntv2_load refuse the grid.
    if (code < 200 || found >= 200) code = found;
  }
  // The arguments go straight to fprintf, so their types must match the format: int for %d, double
  // for %.17g and const char* for %s.
  template <typename... Args>
  void line(const char* format, Args... args) {
    if (out != nullptr) std::fprintf(out, format, args...);
  }
  void end() {
    if (out != nullptr) std::fputc('\n', out);
  }
};

// Two rectangles overlap when their ranges cross in both latitude and longitude. Sharing an edge
// is allowed: 40 to 45 and 45 to 50 do not overlap, while 40 to 45.1 and 45 to 50 do.
bool overlap_(const pe_ntv2_subgrid_t* a, const pe_ntv2_subgrid_t* b) {
  return less_(a->lat_min, b->lat_max) && less_(b->lat_min, a->lat_max) && less_(a->lon_min, b->lon_max) &&
         less_(b->lon_min, a->lon_max);
}

// Checks one sub-grid against itself and carries on after a finding, so that one report covers all
// its problems. Bounds are printed in degrees, after the sign change of longitude.
void check_subfile_(Report_& r, const pe_ntv2_subgrid_t* s) {
  const int rec = s->index;
  if (s->lat_inc <= 0) {
    r.find(103);
    r.line("  record %3d: %s\n", rec, "LAT_INC <= 0");
    r.line("    LAT_INC     = %.17g\n", s->lat_inc);
    r.end();
  }
  if (s->lat_max <= s->lat_min) {
    r.find(101);
    r.line("  record %3d: %s\n", rec, "LAT_MIN >= LAT_MAX");
    r.line("    LAT_MIN     = %.17g\n", s->lat_min);
    r.line("    LAT_MAX     = %.17g\n", s->lat_max);
    r.end();
  }
  if (s->lon_inc <= 0) {
    r.find(103);
    r.line("  record %3d: %s\n", rec, "LON_INC <= 0");
    r.line("    LON_INC     = %.17g\n", s->lon_inc);
    r.end();
  }
  if (s->lon_max <= s->lon_min) {
    r.find(102);
    r.line("  record %3d: %s\n", rec, "LON_MIN >= LON_MAX");
    r.line("    LON_MIN     = %.17g\n", s->lon_min);
    r.line("    LON_MAX     = %.17g\n", s->lon_max);
    r.end();
  }
  // A count of zero or less is an error in its own right, even where the derived counts agree with
  // it.
  if (s->gs_count <= 0) {
    r.find(205);
    r.line("  record %3d: %s\n", rec, "GS_COUNT <= 0");
    r.line("    num         = %d\n", s->gs_count);
    r.end();
  }
  struct Range {
    const char* message;
    const char* min_label;
    const char* max_label;
    const char* inc_label;
    double min, max, inc;
    int n;
    int code;
  };
  // Each range is rebuilt from its minimum and whole cells and then compared with its maximum.
  // From 40 to 41 by 0.3 there are 3 whole cells, which reach 40.9, so finding 103 is raised.
  const Range ranges[] = {{"LAT range not a multiple of LAT_INC", "LAT_MIN", "LAT_MAX", "LAT_INC", s->lat_min,
                           s->lat_max, s->lat_inc, s->nrows - 1, 103},
                          {"LON range not a multiple of LON_INC", "LON_MIN", "LON_MAX", "LON_INC", s->lon_min,
                           s->lon_max, s->lon_inc, s->ncols - 1, 104}};
  for (const Range& g : ranges) {
    const double t = g.n * g.inc + g.min;
    if (pe_eq(t, g.max)) continue;
    r.find(g.code);
    r.line("  record %3d: %s\n", rec, g.message);
    r.line("    %-11s = %.17g\n", g.min_label, g.min);
    r.line("    %-11s = %.17g\n", g.max_label, g.max);
    r.line("    range       = %.17g\n", g.max - g.min);
    r.line("    %-11s = %.17g\n", g.inc_label, g.inc);
    r.line("    n           = %d\n", g.n);
    r.line("    t           = %.17g\n", t);
    r.end();
  }
  // The product is formed in 64 bits because two int counts can exceed int. Together with the
  // count check this gives a code of 200 or more to a sub-grid whose bounds yield no rows or
  // columns: a positive count fails here and any other fails there.
  if (static_cast<int64_t>(s->nrows) * s->ncols != s->gs_count) {
    r.find(206);
    r.line("  record %3d: %s\n", rec, "NROWS * NCOLS != COUNT");
    r.line("    nrows       = %d\n", s->nrows);
    r.line("    ncols       = %d\n", s->ncols);
    r.line("    num         = %d\n", s->gs_count);
    r.end();
  }
}

// A sub-grid against its top-level parent: increments that divide the
// parent's, bounds inside it and on its grid lines, no overlapping siblings.
void check_child_(Report_& r, const pe_ntv2_subgrid_t* p, const pe_ntv2_subgrid_t* s) {
  const int rec = s->index;
  const int par = p->index;
  // The ratio is rounded and multiplied back, so it must be whole to pass. A parent increment of
  // 0.25 over 0.05 gives 5 and passes; over 0.1 it gives 3, and 3 * 0.1 is not 0.25.
  int cells = nearest_(p->lat_inc / s->lat_inc);
  if (!pe_eq(p->lat_inc, cells * s->lat_inc)) {
    r.find(117);
    r.line("  record %3d : parent %3d: %s\n", rec, par, "subfile LAT_INC not a multiple of parent LAT_INC");
    r.line("    sub lat_inc = %.17g\n", s->lat_inc);
    r.line("    par lat_inc = %.17g\n", p->lat_inc);
    r.line("    num cells   = %d\n", cells);
    r.line("    should be   = %.17g\n", cells * s->lat_inc);
    r.end();
  }
  // Reports a bound that lies outside the parent, printing the two values in the order they are
  // passed.
  auto below = [&](int code, const char* message, const char* first, double a, const char* second, double b) {
    r.find(code);
    r.line("  record %3d: parent %3d: %s\n", rec, par, message);
    r.line("    %s = %.17g\n", first, a);
    r.line("    %s = %.17g\n", second, b);
    r.end();
  };
  // Reports a bound that falls between the parent's grid lines, with the nearest line computed as
  // the value it should have.
  auto off_line = [&](int code, const char* message, const char* what, double par_value, const char* inc_label,
                      double inc, int n, const char* sub_label, double sub_value, double should) {
    r.find(code);
    r.line("  record %3d: parent %3d: %s\n", rec, par, message);
    r.line("    par %s = %.17g\n", what, par_value);
    r.line("    par %s = %.17g\n", inc_label, inc);
    r.line("    num cells   = %d\n", n);
    r.line("    sub %s = %.17g\n", sub_label, sub_value);
    r.line("    should be   = %.17g\n", should);
    r.end();
  };
  if (less_(s->lat_min, p->lat_min))
    below(105, "subfile LAT_MIN < parent LAT_MIN", "sub lat_min", s->lat_min, "par lat_min", p->lat_min);
  cells = nearest_((s->lat_min - p->lat_min) / p->lat_inc);
  double should = p->lat_min + cells * p->lat_inc;
  if (!pe_eq(s->lat_min, should))
    off_line(105, "subfile LAT_MIN not on parent grid line", "LAT_MIN", p->lat_min, "LAT_INC", p->lat_inc, cells,
             "LAT_MIN", s->lat_min, should);
  if (less_(p->lat_max, s->lat_max))
    below(106, "subfile LAT_MAX > parent LAT_MAX", "par lat_max", p->lat_max, "sub lat_max", s->lat_max);
  // The maximum is measured down from the parent's maximum, so rounding is not carried across the
  // parent's whole height.
  cells = nearest_((p->lat_max - s->lat_max) / p->lat_inc);
  should = p->lat_max - cells * p->lat_inc;
  if (!pe_eq(s->lat_max, should))
    off_line(106, "subfile LAT_MAX not on parent grid line", "LAT_MAX", p->lat_max, "LAT_INC", p->lat_inc, cells,
             "LAT_MAX", s->lat_max, should);
  cells = nearest_(p->lon_inc / s->lon_inc);
  if (!pe_eq(p->lon_inc, cells * s->lon_inc)) {
    r.find(118);
    r.line("  record %3d: parent %3d: %s\n", rec, par, "subfile LON_INC not a multiple of parent LON_INC");
    r.line("    sub lon_inc = %.17g\n", s->lon_inc);
    r.line("    num cells   = %d\n", cells);
    r.line("    par lon_inc = %.17g\n", p->lon_inc);
    r.line("    should be   = %.17g\n", cells * s->lon_inc);
    r.end();
  }
  if (less_(s->lon_min, p->lon_min))
    below(119, "subfile LON_MIN < parent LON_MIN", "par lon_min", p->lon_min, "sub lon_min", s->lon_min);
  cells = nearest_((s->lon_min - p->lon_min) / p->lon_inc);
  should = p->lon_min + cells * p->lon_inc;
  if (!pe_eq(s->lon_min, should))
    off_line(119, "subfile LON_MIN not on parent grid line", "LON_MIN", p->lon_min, "LON_INC", p->lon_inc, cells,
             "LON_MIN", s->lon_min, should);
  if (less_(p->lon_max, s->lon_max))
    below(110, "subfile LON_MAX > parent LON_MAX", "par lon_max", p->lon_max, "sub lon_max", s->lon_max);
  cells = nearest_((p->lon_max - s->lon_max) / p->lon_inc);
  should = p->lon_max - cells * p->lon_inc;
  if (!pe_eq(s->lon_max, should))
    off_line(110, "subfile LON_MAX not on parent grid line", "LON_MAX", p->lon_max, "LON_INC", p->lon_inc, cells,
             "LON_MAX", s->lon_max, should);
  // Looks at later siblings alone, since earlier ones have already been compared with this one;
  // each pair is reported once.
  for (const pe_ntv2_subgrid_t* t = s->next_sibling; t != nullptr; t = t->next_sibling) {
    if (!overlap_(s, t)) continue;
    r.find(212);
    r.line("  record %d: record %3d: %s\n", rec, t->index, "subfile overlap");
    r.end();
  }
}

// The bytes of a sub-grid's records in the file, checked against its size:
// rows of stride bytes from the first row read.
bool records_fit_(const pe_ntv2_t* grid, const pe_ntv2_subgrid_t* s) {
  // An empty sub-grid has nothing to read and is refused before the sizes are worked out.
  if (s->nrows <= 0 || s->ncols <= 0) return false;
  // The full length of a row in the file, including columns trimmed at either end. With 2 columns
  // dropped in the east, 10 kept and 1 dropped in the west it is 32 + 160 + 16 = 208 bytes.
  const int64_t stride = s->skip_east + static_cast<int64_t>(s->ncols) * kRecord_ + s->skip_west;
  const int64_t end = s->data_pos + s->skip_south + static_cast<int64_t>(s->nrows) * stride;
  return s->data_pos >= 0 && end <= grid->file_size;
}

// Recovers the unit from the stored factor, as the grid does not keep its name; "?" covers a
// factor that matches none.
const char* unit_name_(double to_degrees) {
  if (pe_eq(to_degrees, 1.0 / 3600.0)) return "seconds";
  if (pe_eq(to_degrees, 1.0 / 60.0)) return "minutes";
  if (pe_eq(to_degrees, 1.0)) return "degrees";
  if (pe_eq(to_degrees, Common::degrees_per_radian)) return "radians";
  return "?";
}

// Writes a sub-grid and then its descendants, so a parent comes before its children in the file.
// The caller must have made sure that header copies exist and that the shifts are loaded.
void write_subgrid_(pe_ntv2_t* grid, const pe_ntv2_subgrid_t* s, FILE* out) {
  const bool swap = grid->swap != 0;
  std::fwrite(sub_hdr_(grid, s), 1, PE_NTV2_HDR_LEN, out);
  // Shifts held in seconds are divided back into the file's unit. Accuracies were stored without
  // scaling and go out unchanged.
  const double to_file = grid->shifts_in_seconds ? 1.0 / grid->to_seconds : 1.0;
  const int64_t count = static_cast<int64_t>(s->nrows) * s->ncols;
  unsigned char record[kRecord_];
  for (int64_t i = 0; i < count; ++i) {
    // Memory holds {longitude, latitude} pairs while a file record puts latitude first, so the two
    // are exchanged here, as they were on reading.
    put_<float>(record, static_cast<float>(s->shifts[2 * i + 1] * to_file), swap);
    put_<float>(record + 4, static_cast<float>(s->shifts[2 * i] * to_file), swap);
    put_<float>(record + 8, s->accuracies != nullptr ? s->accuracies[2 * i + 1] : 0.0f, swap);
    put_<float>(record + 12, s->accuracies != nullptr ? s->accuracies[2 * i] : 0.0f, swap);
    std::fwrite(record, 1, kRecord_, out);
  }
  // The recursion follows the tree links, so sub-grids that were deactivated before the last
  // rebuild are not reached.
  for (const pe_ntv2_subgrid_t* c = s->first_child; c != nullptr; c = c->next_sibling) write_subgrid_(grid, c, out);
}

// In a sub-grid header the doubles are bounds and increments, so they are shown in degrees as
// well; longitudes keep the file's sign, positive west.
void dump_raw_block_(FILE* out, const unsigned char* block, const char* kinds, bool swap, double to_degrees, bool sub) {
  for (int i = 0; i < kRecords_; ++i) {
    const unsigned char* slot = block + i * kRecord_;
    char keyword[9];
    text_of_(slot, keyword);
    if (kinds[i] == 'i') {
      std::fprintf(out, sub ? "%s %6d\n" : "%s %4d\n", keyword, ntv2_grid_get_int_(slot + 8, swap));
    } else if (kinds[i] == 't') {
      char value[9];
      text_of_(slot + 8, value);
      std::fprintf(out, "%s %s\n", keyword, value);
    } else if (sub) {
      const double v = ntv2_grid_get_double_(slot + 8, swap);
      std::fprintf(out, "%s %16.8f    [ %16.8f ]\n", keyword, v, v * to_degrees);
    } else {
      std::fprintf(out, "%s %16.8f\n", keyword, ntv2_grid_get_double_(slot + 8, swap));
    }
  }
  std::fputc('\n', out);
}

int read_headers_(pe_ntv2_t* grid, int keep);
void discard_headers_(pe_ntv2_t* grid);

}  // namespace

extern "C" {

// Takes ownership of the stream: it is closed here if the allocation fails and otherwise by
// pe_ntv2_close. Nothing is read yet, and a null path leaves the stored one empty because the grid
// starts zeroed.
pe_ntv2_t* pe_ntv2_open_stream(FILE* fp, const char* path) {
  if (fp == nullptr) return nullptr;
  pe_ntv2_t* grid = static_cast<pe_ntv2_t*>(allocate_zero_(1, sizeof(pe_ntv2_t)));
  if (grid == nullptr) {
    std::fclose(fp);
    return nullptr;
  }
  grid->fp = fp;
  if (path != nullptr) pe_strncpy(grid->path, path, sizeof grid->path);
  return grid;
}

pe_ntv2_t* pe_ntv2_open(const char* name, int mode) {
  // A longer path would be cut to another file's name.
  if (name == nullptr || std::strlen(name) >= 256) return nullptr;
  char path[256];
  FILE* fp;
  // Mode 1 looks the name up through the data home; any other mode takes it as a path. If the open
  // fails, the null stream makes pe_ntv2_open_stream return null as well.
  if (mode == 1) {
    fp = pe_datahome_open(path, "ntv2", nullptr, name, "gsb", 1);
  } else {
    pe_strncpy(path, name, sizeof path);
    fp = pe_path_fopen(path, "rb");
  }
  return pe_ntv2_open_stream(fp, path);
}

// Works at any stage of loading, since what was not reached yet is still null from the zeroed
// allocation.
void pe_ntv2_close(pe_ntv2_t* grid) {
  if (grid == nullptr) return;
  if (grid->fp != nullptr) std::fclose(grid->fp);
  pe_mutex_delete(grid->mutex);
  pe_deallocate_rtn(grid->ovr_hdr, 0, 0);
  pe_deallocate_rtn(grid->sub_hdrs, 0, 0);
  if (grid->subgrids != nullptr) {
    // Deactivated sub-grids are included, as they may still own shifts read earlier. This must
    // come before the array itself is released.
    for (int i = 0; i < grid->num_file; ++i) free_data_(&grid->subgrids[i]);
  }
  pe_deallocate_rtn(grid->subgrids, 0, 0);
  pe_deallocate_rtn(grid, 0, 0);
}

int pe_ntv2_hdrs_read(pe_ntv2_t* grid, int keep) {
  if (grid == nullptr) return PE_NTV2_NULL_GRID;
  // Headers that are already present are left as they are, so keep has no effect on a repeated
  // call.
  if (grid->subgrids != nullptr) return 0;
  const int result = read_headers_(grid, keep);
  // Headers that failed are not kept half read: a second call fails again.
  if (result != 0) discard_headers_(grid);
  return result;
}

}  // extern "C"

namespace {

int read_headers_(pe_ntv2_t* grid, int keep) {
  // Byte order is settled anew, so a value left by an earlier failed attempt cannot influence this
  // one.
  grid->swap = 0;
  FILE* fp = grid->fp;
  // Going to the end gives the file size, against which later counts and offsets are checked.
  if (fp == nullptr || fseeko(fp, 0, SEEK_END) != 0) return PE_NTV2_STREAM;
  grid->file_size = tell_(fp);
  if (grid->file_size < 0 || !seek_(fp, 0)) return PE_NTV2_STREAM;

  // NUM_OREC settles the byte order and the integer record length.
  unsigned char first[kRecord_];
  if (!read_(fp, first, kRecord_)) return PE_NTV2_STREAM;
  // The known value 11 shows the byte order. Read in the wrong order it appears as 11 * 2^24 =
  // 184549376, so the two cannot be confused.
  if (ntv2_grid_get_int_(first + 8, false) != kRecords_) {
    grid->swap = 1;
    if (ntv2_grid_get_int_(first + 8, true) != kRecords_) return PE_NTV2_NUM_OREC;
  }
  // An unpadded integer record ends after 12 bytes, so the next four would be the start of the
  // following keyword, which is text and not zero. Zero reads the same in either byte order, so no
  // swap is needed.
  grid->padded_ints = ntv2_grid_get_int_(first + 12, false) == 0 ? 1 : 0;
  const bool padded = grid->padded_ints != 0;
  const bool swap = grid->swap != 0;
  unsigned char overview[PE_NTV2_HDR_LEN];
  // The first record was read before its length was known, so the block is read again from the
  // start.
  if (!seek_(fp, 0) || !read_block_(grid, kOverview_kinds_, overview)) return PE_NTV2_STREAM;
  // The sub-grid layout is fixed at 11 records, so any other count means that the blocks could not
  // be parsed.
  if (ntv2_grid_get_int_(overview + kNum_srec_ * kRecord_ + 8, swap) != kRecords_) return PE_NTV2_NUM_SREC;
  const int num_file = ntv2_grid_get_int_(overview + kNum_file_ * kRecord_ + 8, swap);
  if (num_file < 1) return PE_NTV2_NUM_FILE;
  char type[9];
  text_of_(overview + kGs_type_ * kRecord_ + 8, type);
  // Folding case and blanking stray bytes lets units written in small letters or ended by zeros
  // match the table.
  normalise_keyword_(type);
  if (!gs_type_(type, &grid->to_degrees, &grid->to_seconds)) return PE_NTV2_GS_TYPE;
  // A count of sub-files whose headers cannot fit in the file is a lie;
  // checking it first keeps the allocation within the file's size.
  const int64_t sub_len = block_len_(kSub_kinds_, padded);
  if (static_cast<int64_t>(num_file) * sub_len > grid->file_size - block_len_(kOverview_kinds_, padded))
    return PE_NTV2_STREAM;

  // The allocations stay in local variables until all have succeeded, so failures up to that point
  // release them here and leave the grid without sub-grids.
  pe_ntv2_subgrid_t* subgrids = static_cast<pe_ntv2_subgrid_t*>(allocate_zero_(num_file, sizeof(pe_ntv2_subgrid_t)));
  if (subgrids == nullptr) return PE_NTV2_NO_MEMORY;
  unsigned char* ovr_hdr = nullptr;
  unsigned char* sub_hdrs = nullptr;
  if (keep) {
    ovr_hdr = static_cast<unsigned char*>(allocate_zero_(1, PE_NTV2_HDR_LEN));
    sub_hdrs = static_cast<unsigned char*>(allocate_zero_(num_file, PE_NTV2_HDR_LEN));
    if (ovr_hdr == nullptr || sub_hdrs == nullptr) {
      pe_deallocate_rtn(ovr_hdr, 0, 0);
      pe_deallocate_rtn(sub_hdrs, 0, 0);
      pe_deallocate_rtn(subgrids, 0, 0);
      return PE_NTV2_NO_MEMORY;
    }
    normalise_block_(overview, kOverview_kinds_);
    std::memcpy(ovr_hdr, overview, PE_NTV2_HDR_LEN);
  }
  // From here the grid owns the memory, and on later errors this function simply returns;
  // pe_ntv2_hdrs_read then discards it.
  grid->subgrids = subgrids;
  grid->num_file = num_file;
  grid->ovr_hdr = ovr_hdr;
  grid->sub_hdrs = sub_hdrs;
  grid->keep_hdrs = keep ? 1 : 0;

  for (int i = 0; i < num_file; ++i) {
    unsigned char block[PE_NTV2_HDR_LEN];
    if (!read_block_(grid, kSub_kinds_, block)) return PE_NTV2_STREAM;
    if (keep) {
      // Names and keywords are cleaned before the copy is stored, so a written file carries the
      // cleaned text. The numbers are not affected.
      normalise_block_(block, kSub_kinds_);
      std::memcpy(sub_hdrs + static_cast<size_t>(i) * PE_NTV2_HDR_LEN, block, PE_NTV2_HDR_LEN);
    }
    pe_ntv2_subgrid_t* s = &subgrids[i];
    // The index equals the position in the array; header lookup and the building of child lists
    // both depend on that.
    s->index = i;
    subgrid_from_block_(grid, s, block);
    // The stream stands just past the header, where the node records begin.
    s->data_pos = tell_(fp);
    // Records that would run past the end of the file: a truncated file.
    const int64_t records = s->gs_count > 0 ? static_cast<int64_t>(s->gs_count) * kRecord_ : 0;
    // The count is compared with the bytes left before seeking, because a seek beyond the end of a
    // file can succeed. A count of zero or less skips nothing, and the next header is read at
    // once.
    if (s->data_pos < 0 || records > grid->file_size - s->data_pos || !seek_(fp, s->data_pos + records))
      return PE_NTV2_STREAM;
  }
  // The end record is not required.
  return pe_ntv2_build_tree(grid);
}

// Leaves the stream open and the counts at zero, so the grid can still be closed or have its
// headers read again.
void discard_headers_(pe_ntv2_t* grid) {
  pe_deallocate_rtn(grid->ovr_hdr, 0, 0);
  pe_deallocate_rtn(grid->sub_hdrs, 0, 0);
  pe_deallocate_rtn(grid->subgrids, 0, 0);
  grid->ovr_hdr = grid->sub_hdrs = nullptr;
  grid->subgrids = grid->top = nullptr;
  grid->num_file = grid->num_top = 0;
}

}  // namespace

extern "C" {

int pe_ntv2_build_tree(pe_ntv2_t* grid) {
  // The vector below can throw when memory runs out, so the body runs under guarded_call with the
  // out-of-memory code as its failure result.
  return guarded_call(nullptr, "pe_ntv2_build_tree", PE_NTV2_NO_MEMORY, [&]() -> int {
    if (grid == nullptr) return PE_NTV2_NULL_GRID;
    pe_ntv2_subgrid_t* const subgrids = grid->subgrids;
    const int n = grid->subgrids != nullptr ? grid->num_file : 0;
    // Trimming calls this a second time, so every old link has to go before the active sub-grids
    // are linked again.
    for (int i = 0; i < n; ++i) {
      subgrids[i].parent = subgrids[i].first_child = subgrids[i].next_sibling = nullptr;
      subgrids[i].num_children = 0;
    }
    grid->top = nullptr;
    grid->num_top = 0;
    pe_ntv2_subgrid_t* last_top = nullptr;
    for (int i = 0; i < n; ++i) {
      pe_ntv2_subgrid_t* s = &subgrids[i];
      if (!s->active) continue;
      // Takes at most two turns: a blank parent that matches nothing is renamed to "NONE    " and
      // the second turn makes the sub-grid top-level.
      for (;;) {
        if (names_equal_(s->parent_name, "NONE    ")) {
          (last_top != nullptr ? last_top->next_sibling : grid->top) = s;
          // Appending at the tail keeps top-level sub-grids in file order, the order in which a
          // search tries them.
          last_top = s;
          ++grid->num_top;
          break;
        }
        if (names_equal_(s->parent_name, s->sub_name)) return PE_NTV2_SELF_PARENT;
        // The search stops at the first active match, so with duplicate names the earliest in the
        // file becomes the parent.
        for (int j = 0; j < n && s->parent == nullptr; ++j) {
          if (j != i && subgrids[j].active && names_equal_(subgrids[j].sub_name, s->parent_name))
            s->parent = &subgrids[j];
        }
        if (s->parent != nullptr) {
          ++s->parent->num_children;
          break;
        }
        if (std::memcmp(s->parent_name, "        ", 8) != 0) return PE_NTV2_NO_PARENT;
        std::memcpy(s->parent_name, "NONE    ", 8);
        // The kept header gets the same change, so a written file agrees with the tree.
        if (unsigned char* hdr = sub_hdr_(grid, s)) std::memcpy(hdr + kParent_ * kRecord_ + 8, "NONE    ", 8);
      }
    }
    if (grid->num_top == 0) return PE_NTV2_NO_TOP;
    // The bound on a chain of parents. With 5 sub-grids of which 2 are top-level it is 5 - 2 + 1 =
    // 4, more than a real chain can need, while a loop runs past it.
    const int64_t longest = static_cast<int64_t>(grid->num_file) - grid->num_top + 1;
    // This must come before the child lists are linked, because deactivation recurses down those
    // lists and would not end in a loop.
    for (int i = 0; i < n; ++i) {
      int64_t length = 0;
      for (const pe_ntv2_subgrid_t* p = subgrids[i].parent; p != nullptr; p = p->parent)
        if (++length > longest) return PE_NTV2_PARENT_LOOP;
    }
    // Remembers the tail of each child list, indexed by the parent, so children are appended in
    // file order without walking the list.
    std::vector<pe_ntv2_subgrid_t*> last_child(static_cast<size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
      pe_ntv2_subgrid_t* s = &subgrids[i];
      if (!s->active || s->parent == nullptr) continue;
      pe_ntv2_subgrid_t*& last = last_child[static_cast<size_t>(s->parent->index)];
      (last != nullptr ? last->next_sibling : s->parent->first_child) = s;
      last = s;
    }
    return 0;
  });
}

// Gives 0 when nothing is found. With a null stream it still returns the code, which is how
// pe_ntv2_load uses it.
int pe_ntv2_validate(pe_ntv2_t* grid, FILE* out) {
  if (grid == nullptr) return PE_NTV2_NULL_GRID;
  if (grid->subgrids == nullptr) return PE_NTV2_NO_SUBGRIDS;
  Report_ r{out, grid->path};
  for (int i = 0; i < grid->num_file; ++i) check_subfile_(r, &grid->subgrids[i]);
  // The comparisons with a parent divide by increments, so they run only once every sub-grid has
  // passed its own checks.
  if (r.any) return r.code;
  for (const pe_ntv2_subgrid_t* a = grid->top; a != nullptr; a = a->next_sibling) {
    // Starts after a, so each pair of top-level sub-grids is compared once.
    for (const pe_ntv2_subgrid_t* b = a->next_sibling; b != nullptr; b = b->next_sibling) {
      if (!overlap_(a, b)) continue;
      r.find(211);
      r.line("  record %d: record %3d: %s\n", a->index, b->index, "parent overlap");
      r.end();
    }
  }
  for (const pe_ntv2_subgrid_t* p = grid->top; p != nullptr; p = p->next_sibling)
    for (const pe_ntv2_subgrid_t* s = p->first_child; s != nullptr; s = s->next_sibling) check_child_(r, p, s);
  return r.code;
}

// Clears the flag through the whole subtree, since a child left active under an inactive parent
// would make the rebuild fail for want of a parent. Links and data stay, so the caller has to
// rebuild the tree afterwards.
void pe_ntv2_deactivate(pe_ntv2_subgrid_t* subgrid) {
  if (subgrid == nullptr) return;
  subgrid->active = 0;
  for (pe_ntv2_subgrid_t* c = subgrid->first_child; c != nullptr; c = c->next_sibling) pe_ntv2_deactivate(c);
}

int pe_ntv2_process_ext(pe_ntv2_t* grid, const pe_gcs_extent_t* extent) {
  // No extent means no limit: the grid is left whole, and this counts as success.
  if (extent == nullptr || pe_gcs_extent_is_empty(extent)) return 0;
  if (grid == nullptr) return PE_NTV2_NULL_GRID;
  if (grid->subgrids == nullptr) return PE_NTV2_NO_SUBGRIDS;
  // Brings the extent to degrees, the unit of the sub-grid bounds. The prime meridian offset is
  // added without scaling, so it has to be in degrees already.
  const double k = extent->factor * Common::degrees_per_radian;
  const double west = extent->llon * k + extent->primem;
  const double east = extent->rlon * k + extent->primem;
  const double south = extent->slat * k;
  const double north = extent->nlat * k;
  const bool swap = grid->swap != 0;
  bool deactivated = false;
  for (int i = 0; i < grid->num_file; ++i) {
    pe_ntv2_subgrid_t* s = &grid->subgrids[i];
    if (!s->active) continue;
    // An extent that merely touches an edge counts as outside. Children go with their parent, and
    // the loop then skips them as inactive.
    if (west >= s->lon_max || south >= s->lat_max || east <= s->lon_min || north <= s->lat_min) {
      pe_ntv2_deactivate(s);
      deactivated = true;
      continue;
    }
    if (west <= s->lon_min && east >= s->lon_max && south <= s->lat_min && north >= s->lat_max) continue;
    // Cuts are made in whole cells of the parent, so a trimmed child still starts and ends on the
    // parent's grid lines; a top-level sub-grid uses its own cells.
    const pe_ntv2_subgrid_t* p = s->parent != nullptr ? s->parent : s;
    // A sub-grid with more nodes than the file has records is left for the
    // data read to refuse; this also bounds every skip below.
    if (static_cast<int64_t>(s->nrows) * s->ncols > grid->file_size / kRecord_) continue;
    // Increments of opposite signs give no ratio: whole own cells then.
    const int kx = s->parent != nullptr ? std::max(1, nearest_(p->lon_inc / s->lon_inc)) : 1;
    const int ky = s->parent != nullptr ? std::max(1, nearest_(p->lat_inc / s->lat_inc)) : 1;
    // Parent cells are turned into the sub-grid's own columns. With increments 0.5 and 0.1, kx is
    // 5; an extent starting 1.2 inside covers 2.4 parent cells, so 2 are dropped, which is 10
    // columns or 1.0 degree.
    const int64_t drop_w = static_cast<int64_t>(kx) * drop_count_((west - s->lon_min) / p->lon_inc);
    const int64_t drop_e = static_cast<int64_t>(kx) * drop_count_((s->lon_max - east) / p->lon_inc);
    const int64_t drop_s = static_cast<int64_t>(ky) * drop_count_((south - s->lat_min) / p->lat_inc);
    const int64_t drop_n = static_cast<int64_t>(ky) * drop_count_((s->lat_max - north) / p->lat_inc);
    if (drop_w + drop_e + drop_s + drop_n == 0) continue;
    const int64_t ncols = s->ncols - drop_w - drop_e;
    const int64_t nrows = s->nrows - drop_s - drop_n;
    // Nothing remains between the two cuts, so the sub-grid is treated like one outside the
    // extent.
    if (ncols <= 0 || nrows <= 0) {
      pe_ntv2_deactivate(s);
      deactivated = true;
      continue;
    }
    const int64_t row_bytes = static_cast<int64_t>(s->ncols) * kRecord_;
    // A dropped row is skipped at its full file length, so this must use the column count and side
    // skips from before this cut. With 100 untrimmed columns, 3 rows in the south are 3 * 1600 =
    // 4800 bytes.
    s->skip_south += drop_s * (row_bytes + s->skip_east + s->skip_west);
    s->skip_north += drop_n * (row_bytes + s->skip_east + s->skip_west);
    // Rows run from east to west in the file, so the eastern skip comes before the kept nodes of a
    // row and the western one after them.
    s->skip_east += drop_e * kRecord_;
    s->skip_west += drop_w * kRecord_;
    // Bounds move by exactly the dropped cells, so node positions computed from them still match
    // the records that will be read.
    s->lon_min += drop_w * s->lon_inc;
    s->lon_max -= drop_e * s->lon_inc;
    s->lat_min += drop_s * s->lat_inc;
    s->lat_max -= drop_n * s->lat_inc;
    s->ncols = static_cast<int>(ncols);
    s->nrows = static_cast<int>(nrows);
    // Kept equal to rows times columns because pe_ntv2_data_read refuses a mismatch; the cap
    // guards the narrowing to int.
    s->gs_count = nrows * ncols > 2147483647 ? 2147483647 : static_cast<int>(nrows * ncols);
    // The kept header follows the trimmed bounds, back in the file's unit and byte order.
    // Longitudes change sign again, so lon_max supplies the eastern value.
    if (unsigned char* hdr = sub_hdr_(grid, s)) {
      const double to_file = 1.0 / grid->to_degrees;
      put_<int32_t>(hdr + kGs_count_ * kRecord_ + 8, s->gs_count, swap);
      put_<double>(hdr + kS_lat_ * kRecord_ + 8, s->lat_min * to_file, swap);
      put_<double>(hdr + kN_lat_ * kRecord_ + 8, s->lat_max * to_file, swap);
      put_<double>(hdr + kE_long_ * kRecord_ + 8, -s->lon_max * to_file, swap);
      put_<double>(hdr + kW_long_ * kRecord_ + 8, -s->lon_min * to_file, swap);
    }
  }
  // Trimming alone changes no links, so the tree is rebuilt only after a deactivation.
  if (!deactivated) return 0;
  int active = 0;
  for (int i = 0; i < grid->num_file; ++i) active += grid->subgrids[i].active;
  if (active == 0) {
    // Nothing is left to search, read or write.
    grid->top = nullptr;
    grid->num_top = 0;
    return PE_NTV2_EXTENT;
  }
  // The header states the number still active, as only those are written. num_file stays the size
  // of the array, so indices remain valid.
  if (grid->ovr_hdr != nullptr) put_<int32_t>(grid->ovr_hdr + kNum_file_ * kRecord_ + 8, active, swap);
  return pe_ntv2_build_tree(grid);
}

int pe_ntv2_data_read(pe_ntv2_t* grid, int convert) {
  return guarded_call(nullptr, "pe_ntv2_data_read", PE_NTV2_NO_MEMORY, [&]() -> int {
    if (grid == nullptr) return PE_NTV2_NULL_GRID;
    if (grid->num_file == 0 || grid->subgrids == nullptr) return PE_NTV2_NO_SUBGRIDS;
    if (grid->fp == nullptr) return PE_NTV2_STREAM;
    const bool swap = grid->swap != 0;
    // Without conversion the shifts keep the file's unit; accuracies are stored unscaled in either
    // case.
    const double factor = convert ? grid->to_seconds : 1.0;
    std::vector<unsigned char> row;
    for (int i = 0; i < grid->num_file; ++i) {
      pe_ntv2_subgrid_t* s = &grid->subgrids[i];
      if (!s->active) continue;
      // Releases the data of an earlier read, so reading twice does not leak.
      free_data_(s);
      // Only rows that lie inside the file and fill the count it declares.
      if (!records_fit_(grid, s) || static_cast<int64_t>(s->nrows) * s->ncols != s->gs_count) return PE_NTV2_STREAM;
      const size_t count = static_cast<size_t>(s->gs_count);
      s->shifts = static_cast<float*>(allocate_zero_(2 * count, sizeof(float)));
      // Accuracies are loaded only along with kept headers, which writing the file needs too.
      if (grid->keep_hdrs) s->accuracies = static_cast<float*>(allocate_zero_(2 * count, sizeof(float)));
      if (s->shifts == nullptr || (grid->keep_hdrs && s->accuracies == nullptr)) return PE_NTV2_NO_MEMORY;
      const int64_t stride = s->skip_east + static_cast<int64_t>(s->ncols) * kRecord_ + s->skip_west;
      row.resize(static_cast<size_t>(s->ncols) * kRecord_);
      for (int r = 0; r < s->nrows; ++r) {
        // Each row is reached by its own seek, which passes the trimmed rows and columns. The row
        // buffer holds the kept columns alone.
        if (!seek_(grid->fp, s->data_pos + s->skip_south + r * stride + s->skip_east) ||
            !read_(grid->fp, row.data(), row.size()))
          return PE_NTV2_STREAM;
        for (int c = 0; c < s->ncols; ++c) {
          const unsigned char* rec = row.data() + static_cast<size_t>(c) * kRecord_;
          const size_t node = static_cast<size_t>(r) * static_cast<size_t>(s->ncols) + static_cast<size_t>(c);
          // A record holds latitude shift, longitude shift, latitude accuracy and longitude
          // accuracy; memory puts longitude first in both pairs.
          s->shifts[2 * node] = static_cast<float>(ntv2_grid_get_float_(rec + 4, swap) * factor);
          s->shifts[2 * node + 1] = static_cast<float>(ntv2_grid_get_float_(rec, swap) * factor);
          if (s->accuracies != nullptr) {
            s->accuracies[2 * node] = ntv2_grid_get_float_(rec + 12, swap);
            s->accuracies[2 * node + 1] = ntv2_grid_get_float_(rec + 8, swap);
          }
        }
      }
    }
    // Set once all sub-grids are read. Users of the shifts need it to know their unit, as
    // write_subgrid_ does when it scales them back.
    grid->shifts_in_seconds = convert ? 1 : 0;
    return 0;
  });
}

int pe_ntv2_file_write(pe_ntv2_t* grid, const char* path) {
  if (path == nullptr || *path == '\0') return PE_NTV2_NO_PATH;
  if (grid == nullptr) return PE_NTV2_NULL_GRID;
  // Writing copies the stored header blocks, so the headers must have been read with keep set.
  if (!grid->keep_hdrs || grid->ovr_hdr == nullptr || grid->sub_hdrs == nullptr) return PE_NTV2_NO_HEADERS;
  if (grid->top == nullptr) return PE_NTV2_NO_DATA;
  // Every sub-grid written needs its records in memory.
  for (int i = 0; i < grid->num_file; ++i) {
    const pe_ntv2_subgrid_t& s = grid->subgrids[i];
    if (s.active && s.shifts == nullptr) return PE_NTV2_NO_DATA;
  }
  FILE* out = pe_path_fopen(path, "wb");
  if (out == nullptr) return PE_NTV2_CREATE;
  // The blocks go out in 16 byte slots, so integers are padded in the result even if the source
  // had them in 12 bytes.
  std::fwrite(grid->ovr_hdr, 1, PE_NTV2_HDR_LEN, out);
  for (const pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling) write_subgrid_(grid, s, out);
  // The keyword fills 8 bytes and the initialiser leaves the other 8 zero.
  static const unsigned char end_record[kRecord_] = {'E', 'N', 'D', ' ', ' ', ' ', ' ', ' '};
  std::fwrite(end_record, 1, kRecord_, out);
  const bool failed = std::ferror(out) != 0;
  // The stream is closed even after a failed write. Its result counts too, because buffered data
  // may reach the disk only now and fail there.
  const bool closed = std::fclose(out) == 0;
  return failed || !closed ? PE_NTV2_STREAM : 0;
}

void pe_ntv2_list(pe_ntv2_t* grid, FILE* out, int heading) {
  if (grid == nullptr || out == nullptr || grid->subgrids == nullptr) return;
  if (heading) {
    std::fputs("filename\n", out);
    std::fputs("  num sub-file par  lon-min  lat-min  lon-max  lat-max  d-lon  d-lat nrow ncol\n", out);
    std::fputs("  --- -------- --- -------- -------- -------- -------- ------ ------ ---- ----\n", out);
  }
  std::fprintf(out, "%s\n", grid->path);
  for (int i = 0; i < grid->num_file; ++i) {
    const pe_ntv2_subgrid_t* s = &grid->subgrids[i];
    if (!s->active) continue;
    char parent[16];
    if (s->parent != nullptr)
      std::snprintf(parent, sizeof parent, "%3d", s->parent->index);
    else
      std::strcpy(parent, " --");
    std::fprintf(out, "  %3d %-8s %3s %8.3f %8.3f %8.3f %8.3f %6.3f %6.3f %4d %4d\n", s->index, s->sub_name, parent,
                 s->lon_min, s->lat_min, s->lon_max, s->lat_max, s->lon_inc, s->lat_inc, s->nrows, s->ncols);
  }
  if (grid->num_file > 1) {
    // Starts from a reversed range, so the first top-level sub-grid replaces these values.
    // Top-level bounds are enough for the total, as validation reports children that reach beyond
    // their parent.
    double lon_min = 360, lat_min = 90, lon_max = -360, lat_max = -90;
    for (const pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling) {
      lon_min = std::fmin(lon_min, s->lon_min);
      lat_min = std::fmin(lat_min, s->lat_min);
      lon_max = std::fmax(lon_max, s->lon_max);
      lat_max = std::fmax(lat_max, s->lat_max);
    }
    std::fprintf(out, "  %3s %-8s %3s %8.3f %8.3f %8.3f %8.3f\n", "tot", "--------", "   ", lon_min, lat_min, lon_max,
                 lat_max);
  }
  std::fputc('\n', out);
}

// Flag 1 prints the raw header blocks, 2 the parsed values and 0x10 the node shifts; 0x20 matters
// only together with 0x10. Inactive sub-grids are left out.
void pe_ntv2_dump(pe_ntv2_t* grid, FILE* out, int flags) {
  if (grid == nullptr || out == nullptr || grid->subgrids == nullptr) return;
  const bool swap = grid->swap != 0;
  // Raw output needs the header copies; without them the request is dropped and the parsed section
  // prints its own headings.
  const bool raw = (flags & 1) != 0 && grid->ovr_hdr != nullptr && grid->sub_hdrs != nullptr;
  if (raw) {
    std::fprintf(out, "filename %s\n", grid->path);
    std::fputs("========  hdr ===================================\n", out);
    dump_raw_block_(out, grid->ovr_hdr, kOverview_kinds_, swap, grid->to_degrees, false);
  }
  if (flags & 2) {
    if (!raw) {
      std::fprintf(out, "filename    %s\n", grid->path);
      std::fputs("========  hdr ==============\n", out);
    }
    std::fprintf(out, "num-recs    %6d\n", grid->num_file);
    std::fprintf(out, "num-parents %6d\n", grid->num_top);
    const char* label = "parents";
    // The label is blanked after the first line, so it heads the list once.
    for (const pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling, label = "")
      std::fprintf(out, "%-11s %6d [ %s ]\n", label, s->index, s->sub_name);
    std::fprintf(out, "conversion  %16.8f  [ %-7s ]\n", grid->to_degrees, unit_name_(grid->to_degrees));
    std::fputc('\n', out);
  }
  for (int i = 0; i < grid->num_file; ++i) {
    const pe_ntv2_subgrid_t* s = &grid->subgrids[i];
    if (!s->active) continue;
    if (raw) {
      std::fprintf(out, "======== %4d ===================================\n", s->index);
      dump_raw_block_(out, sub_hdr_(grid, s), kSub_kinds_, swap, grid->to_degrees, true);
    }
    if (flags & 2) {
      if (!raw) std::fprintf(out, "======== %4d ==============\n", s->index);
      std::fprintf(out, "name        %s\n", s->sub_name);
      std::fprintf(out, "parent      %s", s->parent_name);
      if (s->parent != nullptr) std::fprintf(out, "  [ %d ]", s->parent->index);
      std::fputc('\n', out);
      std::fprintf(out, "num subs    %6d\n", s->num_children);
      const char* label = "sub files";
      for (const pe_ntv2_subgrid_t* c = s->first_child; c != nullptr; c = c->next_sibling, label = "")
        std::fprintf(out, "%-11s %6d [ %s ]\n", label, c->index, c->sub_name);
      std::fprintf(out, "num recs    %6d\n", s->gs_count);
      std::fprintf(out, "num cols    %6d\n", s->ncols);
      std::fprintf(out, "num rows    %6d\n", s->nrows);
      std::fprintf(out, "lat min     %16.8f\n", s->lat_min);
      std::fprintf(out, "lat max     %16.8f\n", s->lat_max);
      std::fprintf(out, "lat inc     %16.8f\n", s->lat_inc);
      std::fprintf(out, "lon min     %16.8f\n", s->lon_min);
      std::fprintf(out, "lon max     %16.8f\n", s->lon_max);
      std::fprintf(out, "lon inc     %16.8f\n", s->lon_inc);
      std::fputc('\n', out);
    }
    if ((flags & 0x10) && s->shifts != nullptr) {
      // Accuracies take the place of the node coordinates, so both flags must be set and the data
      // loaded; otherwise the coordinates are printed.
      const bool accuracies = (flags & 0x30) == 0x30 && s->accuracies != nullptr;
      for (int r = 0; r < s->nrows; ++r) {
        std::fputs(accuracies ? "   row     col       lat-shift       lon-shift    lat-accuracy    lon-accuracy\n"
                              : "   row     col        latitude       longitude       lat-shift       lon-shift\n",
                   out);
        std::fputs("------  ------  --------------  --------------  --------------  --------------\n", out);
        for (int c = 0; c < s->ncols; ++c) {
          // Row 0 is the southernmost and column 0 the easternmost. With lon_max -139 and
          // increment 0.25, column 2 is printed at -139.5.
          const size_t node = static_cast<size_t>(r) * static_cast<size_t>(s->ncols) + static_cast<size_t>(c);
          // Shifts are printed in the unit they are held in, which is seconds of arc after a
          // converting read and the file's unit otherwise.
          const double lat_shift = s->shifts[2 * node + 1];
          const double lon_shift = s->shifts[2 * node];
          if (accuracies)
            std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c, lat_shift, lon_shift,
                         static_cast<double>(s->accuracies[2 * node + 1]),
                         static_cast<double>(s->accuracies[2 * node]));
          else
            std::fprintf(out, "%6d  %6d  %14.8f  %14.8f  %14.8f  %14.8f\n", r, c, s->lat_min + r * s->lat_inc,
                         s->lon_max - c * s->lon_inc, lat_shift, lon_shift);
        }
        std::fputc('\n', out);
      }
    }
  }
}

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
