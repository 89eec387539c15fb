/*
 * Builds small synthetic shift grids, each a latitude and a longitude file, in a temporary data
 * home, and checks how they are opened, loaded, interpolated, inverted, written and listed. A
 * Pair_ describes the geometry, the shift fields and any deliberate defect; bytes_ lays it out,
 * Home_ stores it and points the data home there, and load_ and shift_ drive the reader. The Home_
 * has to exist before a grid is opened, because names are looked up under the current data home.
 * The last test takes the same path through whole transformations, where the grid is named by a
 * parameter.
 */
#include "projection/transformations/nadcon_grid.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "projection/conversions/geog_geog.h"
#include "projection/core/methlist.h"
#include "projection/geodesy/extents.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/parameter.h"
#include "projection/support/datahome.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

constexpr double kNadcon_grid_deg_ = 0.017453292519943295;
// Marks a header count as not overridden. It is not -1, because a negative count such as -1 is
// itself one of the values written to the header.
constexpr int32_t kSame_ = INT32_MIN;

// A grid pair as the files hold it, written byte by byte here so that the
// reader is checked against the layout rather than against the writer.
struct Pair_ {
  // The default grid has five columns from -100 to -96 degrees and four rows from 30 to 31.5. Most
  // expected numbers below follow from these and from the two linear fields.
  int32_t ncols = 5;
  int32_t nrows = 4;
  // Count of four-byte words before the first value of each row: (5 + 20) * 4 = 100. The header
  // occupies 96 bytes, so it fits in the first record.
  int32_t nz = 20;  // L = 100 bytes
  float xmin = -100;
  float dx = 1;
  float ymin = 30;
  float dy = 0.5f;
  float angle = 0;
  bool swap = false;
  // Linear fields, which bilinear interpolation reproduces exactly.
  std::function<float(int, int)> las = [](int r, int c) { return 1.0f + 0.5f * c + 0.25f * r; };
  // Seconds, positive towards the west: the forward shift subtracts them from an east-positive
  // longitude.
  std::function<float(int, int)> los = [](int r, int c) { return 2.0f - 0.125f * c + 0.375f * r; };
  // Header counts that differ from the layout (kSame_: the layout's own).
  int32_t header_ncols = kSame_;
  // The header overrides change the stored numbers alone; the rows are still laid out from ncols,
  // nrows and nz.
  int32_t header_nrows = kSame_;
  int32_t header_nz = kSame_;
  size_t cut_las = 0;  // bytes cut off the end of each file
  size_t cut_los = 0;
};

// Stores one four-byte number at a byte offset, reversed if swap is set. memcpy serves both the
// float and the integer fields without aliasing or alignment trouble.
void put_(std::string* out, size_t at, const void* value, bool swap) {
  unsigned char b[4];
  std::memcpy(b, value, 4);
  if (swap) std::swap(b[0], b[3]), std::swap(b[1], b[2]);
  std::memcpy(&(*out)[at], b, 4);
}

// Returns the bytes of one file of the pair. One header record is followed by one record per row,
// so the default grid gives 100 * (4 + 1) = 500 bytes.
std::string bytes_(const Pair_& p, bool latitude) {
  // Widened before adding, so that neither the sum nor the product is computed in 32 bits.
  const int64_t reclen = (int64_t{p.ncols} + p.nz) * 4;
  std::string out(static_cast<size_t>(reclen * (p.nrows + 1)), '\0');
  std::memcpy(&out[0], "synthetic grid", 14);
  const int32_t ints[3] = {p.header_ncols != kSame_ ? p.header_ncols : p.ncols,
                           p.header_nrows != kSame_ ? p.header_nrows : p.nrows,
                           p.header_nz != kSame_ ? p.header_nz : p.nz};
  const float floats[5] = {p.xmin, p.dx, p.ymin, p.dy, p.angle};
  // Three integers at bytes 64, 68 and 72, then five floats from 76 to 95. The text before them
  // fills the first 64 bytes.
  for (int i = 0; i < 3; ++i) put_(&out, 64 + 4 * i, &ints[i], p.swap);
  for (int i = 0; i < 5; ++i) put_(&out, 76 + 4 * i, &floats[i], p.swap);
  for (int r = 0; r < p.nrows; ++r)
    for (int c = 0; c < p.ncols; ++c) {
      const float v = latitude ? p.las(r, c) : p.los(r, c);
      // Row r lies in record r + 1, after nz leading words. In the default grid row 1, column 2
      // starts at 2 * 100 + (2 + 20) * 4 = 288.
      const int64_t at = (r + 1) * reclen + (c + p.nz) * 4;
      put_(&out, static_cast<size_t>(at), &v, p.swap);
    }
  // The minimum keeps the subtraction from wrapping if a cut is longer than the file.
  out.resize(out.size() - std::min(out.size(), latitude ? p.cut_las : p.cut_los));
  return out;
}

void write_(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

// A data home with "nadcon" and "harn" directories, set for the test.
struct Home_ {
  std::string root;
  Home_() {
    // A writable array, because mkdtemp replaces the trailing X characters in place.
    char name[] = "/tmp/pe_nadcon_test_XXXXXX";
    root = ::mkdtemp(name);
    ::mkdir((root + "/nadcon").c_str(), 0700);
    ::mkdir((root + "/harn").c_str(), 0700);
    ::mkdir((root + "/out").c_str(), 0700);
    pe_datahome_setdir(root.c_str());
  }
  ~Home_() {
    // The data home is changed before the directory it named is removed.
    pe_datahome_setdir("");
    std::system(("rm -rf '" + root + "'").c_str());
  }
  // Both files share one description, so their headers agree; the flag picks the field and the cut
  // that belong to each.
  void add(const std::string& dir, const std::string& file, const Pair_& p) const {
    write_(root + "/" + dir + "/" + file + ".las", bytes_(p, true));
    write_(root + "/" + dir + "/" + file + ".los", bytes_(p, false));
  }
};

// Opened and loaded (in memory unless load is 0); null on failure, with
// the loader's result in *result.
pe_mth_nh_t* load_(const char* name, int load = 1, const pe_gcs_extent_t* extent = nullptr, int* result = nullptr) {
  pe_mth_nh_t* grid = pe_mth_nh_open(name, "nadcon");
  // A pair that could not be opened is reported as -1, the same value the tests expect for
  // unusable files.
  int r = grid != nullptr ? pe_mth_nh_load_constants(nullptr, grid, load, extent) : -1;
  if (result != nullptr) *result = r;
  return r == 1 ? grid : nullptr;
}

// {lon, lat} in degrees through the grid; the count returned.
int shift_(pe_mth_nh_t* grid, bool forward, std::vector<double>* degrees) {
  // Works on a copy in radians and converts back. The round trip can change the last bits even of
  // a point that was not shifted, so the grid tests compare such points with a small tolerance.
  std::vector<double> rad(*degrees);
  for (double& v : rad) v *= kNadcon_grid_deg_;
  const int n = static_cast<int>(rad.size() / 2);
  const int count = forward ? pe_mth_nh_fwd(grid, n, rad.data()) : pe_mth_nh_inv(grid, n, rad.data());
  for (size_t i = 0; i < rad.size(); ++i) (*degrees)[i] = rad[i] / kNadcon_grid_deg_;
  return count;
}

TEST(Nadcon_grid, forward_interpolates_with_a_zero_margin) {
  Home_ home;
  home.add("nadcon", "main", Pair_{});
  // Columns run from -200 to -160 in steps of 10, rows from 10 to 25 in steps of 5.
  Pair_ pacific;  // west of the antimeridian, negative longitudes
  pacific.xmin = -200;
  pacific.dx = 10;
  pacific.ymin = 10;
  pacific.dy = 5;
  home.add("nadcon", "pacific", pacific);

  struct Case_ {
    const char* grid;
    double lon, lat;
    bool shifted;
    double dlon_s, dlat_s;  // expected longitude (subtracted) and latitude shifts in seconds
    double lat_sign;
  };
  // Traced for the first case: -99.5 is column 0.5 and 30.75 is row 1.5, so the longitude shift is
  // 2 - 0.0625 + 0.5625 = 2.5 seconds and the latitude shift 1 + 0.25 + 0.375 = 1.625. In the cell
  // around the grid the missing nodes count as zero, which fades the shift out: -95.25 is column
  // 4.75 and takes a quarter of the last column.
  const Case_ cases[] = {
      {"main", -99.5, 30.75, true, 2 - 0.125 * 0.5 + 0.375 * 1.5, 1 + 0.5 * 0.5 + 0.25 * 1.5, 1},
      {"main", -96, 31.5, true, 2 - 0.125 * 4 + 0.375 * 3, 1 + 0.5 * 4 + 0.25 * 3, 1},  // the last node
      {"main", -100.5, 30, true, 0.5 * 2, 0.5 * 1, 1},  // half a cell west: half the western column
      {"main", -95.25, 31.5, true, 0.25 * (2 - 0.5 + 1.125), 0.25 * (1 + 2 + 0.75), 1},  // east margin, last row
      {"main", -98, 32, false, 0, 0, 1},  // one cell north
      {"main", -101, 30.5, false, 0, 0, 1},  // exactly one cell west: outside
      {"main", -98, 29.45, false, 0, 0, 1},  // beyond the southern margin
      {"main", NAN, 31, false, 0, 0, 1},
      {"pacific", 170, 15, true, 2 - 0.125 + 0.375, 1 + 0.5 + 0.25, 1},  // 170 E looked up at -190
      {"pacific", -170, -14, true, 2 - 0.125 * 3 + 0.375 * 0.8, 1 + 0.5 * 3 + 0.25 * 0.8, -1},  // mirrored
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(std::string(k.grid) + " " + std::to_string(k.lon) + " " + std::to_string(k.lat));
    pe_mth_nh_t* grid = load_(k.grid);
    ASSERT_NE(grid, nullptr);
    std::vector<double> p = {k.lon, k.lat};
    EXPECT_EQ(shift_(grid, true, &p), k.shifted ? 1 : 0);
    if (k.shifted) {
      // Brings an eastern longitude into the grid's range, 170 - 360 = -190. The remainder below
      // returns the expected value to the range from -180 to 180.
      const double lon = k.lon > 140 ? k.lon - 360 : k.lon;
      EXPECT_NEAR(p[0], std::remainder(lon - k.dlon_s / 3600, 360.0), 1e-12);
      // A southern point is looked up at its absolute latitude, and the shift is applied to that
      // before the sign returns. At -14 the row is (14 - 10) / 5 = 0.8 and the latitude moves away
      // from the equator.
      EXPECT_NEAR(p[1], k.lat_sign * (std::fabs(k.lat) + k.dlat_s / 3600), 1e-12);
    } else if (!std::isnan(k.lon)) {
      // A NaN longitude is left out here, since it compares unequal to itself; for that point the
      // count of 0 is the check.
      EXPECT_NEAR(p[0], k.lon, 1e-12);
      EXPECT_NEAR(p[1], k.lat, 1e-12);
    }
    pe_mth_nh_close(grid);
  }
}

TEST(Nadcon_grid, inverse_returns_the_forward_point) {
  Home_ home;
  Pair_ p;
  // Curved fields, so that the shift changes from point to point and the inverse cannot reuse the
  // shift at the target.
  p.las = [](int r, int c) { return 3.0f * std::sin(0.7f * c) + 0.5f * r; };
  p.los = [](int r, int c) { return -2.0f + std::cos(0.9f * r + c); };
  home.add("nadcon", "curved", p);
  pe_mth_nh_t* grid = load_("curved");
  ASSERT_NE(grid, nullptr);
  // The second half of the list lies in the margin: column -0.4 with row 3.8, and column 4.4 with
  // row -0.4. The inverse must work there as well as inside the grid.
  const std::vector<double> start = {-99.7, 30.1, -97.25, 31.3, -100.4, 31.9, -95.6, 29.8};
  std::vector<double> q = start;
  ASSERT_EQ(shift_(grid, true, &q), 4);
  ASSERT_EQ(shift_(grid, false, &q), 4);
  for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], start[i], 1e-11) << i;

  // A target whose estimate leaves the margin comes back at the last
  // estimate, counted.
  Pair_ steep;
  steep.los = [](int, int) { return 7200.0f; };  // two degrees west
  home.add("nadcon", "steep", steep);
  pe_mth_nh_t* far = load_("steep");
  // Column 4.5 is half a cell into the margin, so the shift is half of 7200 seconds, or one
  // degree. The first estimate is -95.5 + 1 = -94.5, past the margin's end at -95, and no further
  // lookup is possible.
  std::vector<double> t = {-95.5, 31};
  EXPECT_EQ(shift_(far, false, &t), 1);
  EXPECT_NEAR(t[0], -94.5, 1e-12);  // the first correction leaves the margin
  pe_mth_nh_close(far);
  pe_mth_nh_close(grid);
}

TEST(Nadcon_grid, every_way_of_reading_gives_the_same_shifts) {
  Home_ home;
  home.add("nadcon", "native", Pair_{});
  Pair_ swapped;
  swapped.swap = true;
  home.add("nadcon", "swapped", swapped);
  const std::vector<double> points = {-99.5, 30.75, -97.2, 31.1, -98.9, 31.4};
  pe_mth_nh_t* reference = load_("native");
  ASSERT_NE(reference, nullptr);
  std::vector<double> expected = points;
  ASSERT_EQ(shift_(reference, true, &expected), 3);
  // Native order must not be taken for swapped; the other cases are measured against this grid.
  EXPECT_EQ(reference->swap, 0);

  // Degrees east of Greenwich, around the points.
  const pe_gcs_extent_t inner = {-99.6, 30.6, -97.1, 31.45, 0, kNadcon_grid_deg_};
  struct Case_ {
    const char* grid;
    int load;
    const pe_gcs_extent_t* extent;
    int ncols, nrows;
  };
  // The extent keeps whole cells. Its west side -99.6 falls in the cell from -100 and its east
  // side -97.1 in the cell up to -97, which makes four columns. Latitudes 30.6 to 31.45 need the
  // rows 30.5, 31 and 31.5, which makes three.
  const Case_ cases[] = {
      {"swapped", 1, nullptr, 5, 4}, {"native", 0, nullptr, 5, 4},  // file mode
      {"swapped", 0, nullptr, 5, 4}, {"native", 1, &inner, 4, 3},   // whole cells outside dropped
      {"swapped", 1, &inner, 4, 3},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(std::string(k.grid) + (k.load ? " memory" : " file") + (k.extent ? " extent" : ""));
    pe_mth_nh_t* grid = load_(k.grid, k.load, k.extent);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ncols, k.ncols);
    EXPECT_EQ(grid->nrows, k.nrows);
    // In file mode no array is held in memory.
    EXPECT_EQ(grid->las_data == nullptr, k.load == 0);
    std::vector<double> q = points;
    EXPECT_EQ(shift_(grid, true, &q), 3);
    for (size_t i = 0; i < q.size(); ++i) EXPECT_NEAR(q[i], expected[i], 1e-12) << i;
    pe_mth_nh_close(grid);
  }
  // An extent that misses the grid fails the load with -2.
  const pe_gcs_extent_t away = {10, 30, 20, 31, 0, kNadcon_grid_deg_};
  int result = 0;
  // A distinct result, so a grid that simply lies elsewhere can be told from a file that cannot be
  // used, which gives -1.
  EXPECT_EQ(load_("native", 1, &away, &result), nullptr);
  EXPECT_EQ(result, -2);
  pe_mth_nh_close(reference);
}

TEST(Nadcon_grid, lying_or_truncated_files_fail_to_load) {
  struct Case_ {
    const char* what;
    // Applied to a fresh default Pair_, so each case departs from a loadable grid in the way its
    // label says.
    std::function<void(Pair_*)> change;
  };
  // The default files are 500 bytes, so a cut of 500 - 40 = 460 leaves 40 bytes, less than a
  // header. The one-column case raises nz to 30 to keep the record at 124 bytes, so that its
  // length is not the reason for failing. In the case beyond int, the leading words alone come to
  // more than 2^31 bytes.
  const Case_ cases[] = {
      {"latitude rows cut short", [](Pair_* p) { p->cut_las = 1; }},
      {"longitude rows cut short", [](Pair_* p) { p->cut_los = 1; }},
      {"header cut short", [](Pair_* p) { p->cut_las = 100 * 5 - 40; }},
      {"one column", [](Pair_* p) { p->ncols = 1, p->nz = 30; }},
      {"one row", [](Pair_* p) { p->nrows = 1; }},
      {"no rows", [](Pair_* p) { p->nrows = 0; }},
      {"negative skip", [](Pair_* p) { p->header_nz = -1; }},
      {"more rows than the files", [](Pair_* p) { p->header_nrows = 4000; }},
      {"record shorter than the header", [](Pair_* p) { p->nz = 0; }},
      {"column count in neither byte order", [](Pair_* p) { p->header_ncols = 200000; }},
      {"record length beyond int", [](Pair_* p) { p->header_nz = 0x7fffff00; }},
      {"zero spacing", [](Pair_* p) { p->dx = 0; }},
      {"negative spacing", [](Pair_* p) { p->dy = -0.5f; }},
      {"NaN origin", [](Pair_* p) { p->xmin = NAN; }},
      {"infinite spacing", [](Pair_* p) { p->dy = INFINITY; }},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(k.what);
    Home_ home;
    Pair_ p;
    k.change(&p);
    home.add("nadcon", "bad", p);
    // Both modes must fail at load time, so file mode cannot put off the checks until a point is
    // looked up.
    for (int load : {1, 0}) {
      int result = 0;
      EXPECT_EQ(load_("bad", load, nullptr, &result), nullptr) << load;
      EXPECT_EQ(result, -1) << load;
    }
  }
}

TEST(Nadcon_grid, open_finds_pairs_under_the_data_home_only) {
  Home_ home;
  home.add("harn", "Alpha", Pair_{});
  write_(home.root + "/nadcon/lonely.las", bytes_(Pair_{}, true));  // no longitude file
  // A complete pair outside the searched directories: joining nadcon with the name ../out/secret
  // would reach real files, so a null result comes from the name and not from a missing file.
  home.add("out", "secret", Pair_{});
  struct Case_ {
    const char* name;
    const char* dirs;
    bool found;
  };
  // Names match without regard to case and may carry the Dataset_ prefix. The directory argument
  // is a comma-separated list, and a file in harn is not found when nadcon alone is given.
  const Case_ cases[] = {
      {"alpha", "nadcon,harn", true},  {"Dataset_ALPHA", "harn", true}, {"alpha", "nadcon", false},
      {"lonely", "nadcon", false},     {"../out/secret", "nadcon", false}, {"secret", "../out", false},
      {"out/secret", nullptr, false},  {"", "harn", false},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(std::string(k.name) + " in " + (k.dirs ? k.dirs : "(null)"));
    pe_mth_nh_t* grid = pe_mth_nh_open(k.name, k.dirs);
    EXPECT_EQ(grid != nullptr, k.found);
    if (grid != nullptr) {
      // The stored path has the file's own spelling, not the one asked for.
      EXPECT_EQ(std::string(grid->los_path), home.root + "/harn/Alpha.los");
    }
    // Also reached with null for the names that are not found, so closing must accept null.
    pe_mth_nh_close(grid);
  }
}

// Returns an empty string if the file cannot be opened; the caller's size check then fails.
std::string read_file_(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) out.append(buf, n);
  std::fclose(f);
  return out;
}

TEST(Nadcon_grid, written_grids_read_back_the_same) {
  Home_ home;
  Pair_ wide;
  wide.ncols = 30;  // L = 136 > 96
  wide.nz = 4;
  home.add("nadcon", "wide", wide);
  // Without leading words: a subset of four columns would have L = 16,
  // so the writer widens the skip until row 1 follows the header.
  Pair_ narrow = wide;
  narrow.nz = 0;
  narrow.swap = true;
  home.add("nadcon", "narrow", narrow);
  struct Case_ {
    const char* grid;
    int subset;
    const pe_gcs_extent_t* extent;
  };
  const pe_gcs_extent_t inner = {-99.6, 30.6, -97.1, 31.45, 0, kNadcon_grid_deg_};
  // Covers a whole grid, a subset named after its bounds, and a grid cut by an extent on loading
  // but written under its plain name.
  const Case_ cases[] = {{"wide", 0, nullptr}, {"wide", 1, &inner}, {"narrow", 0, &inner}};
  for (const Case_& k : cases) {
    SCOPED_TRACE(std::string(k.grid) + (k.subset ? " subset" : ""));
    pe_mth_nh_t* grid = load_(k.grid, 1, k.extent);
    ASSERT_NE(grid, nullptr);
    const int ncols = grid->ncols;
    const int nrows = grid->nrows;
    // Copied out now, because the grid is closed before the written file is read back.
    const std::vector<float> las_values(grid->las_data, grid->las_data + ncols * nrows);
    ASSERT_EQ(pe_mth_nh_write_files(grid, (home.root + "/out").c_str(), k.subset), 0);
    // The bounds in the name are whole degrees that enclose the loaded part, which spans -100 to
    // -97 and 30.5 to 31.5.
    const std::string name = std::string(k.grid) + (k.subset ? "_-100_30_-96_32" : "");
    // Writing also redirects the grid's own paths to the new files.
    EXPECT_EQ(std::string(grid->las_path), home.root + "/out/" + name + ".las");
    const std::string bytes = read_file_(grid->las_path);
    ASSERT_GE(bytes.size(), 96u);
    // The title starts with the grid name. For a subset the added text must begin right after it,
    // at the length of the name; otherwise the name itself is found at position 0.
    EXPECT_EQ(bytes.substr(0, 64).find(k.subset ? " subset (-100, 30) to (-96, 32)" : k.grid),
              k.subset ? std::strlen(k.grid) : 0u);
    // The title is padded with blanks up to the last of its 64 bytes.
    EXPECT_EQ(bytes[63], ' ');
    const int swap = grid->swap;
    pe_mth_nh_close(grid);

    pe_mth_nh_t* again = pe_mth_nh_open(name.c_str(), "out");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(pe_mth_nh_load_constants(nullptr, again, 1, nullptr), 1);
    EXPECT_EQ(again->ncols, ncols);
    EXPECT_EQ(again->nrows, nrows);
    EXPECT_EQ(again->swap, swap);  // the byte order is kept
    EXPECT_GE(again->reclen, 96);
    // One header record and one record per row, with nothing after them.
    EXPECT_EQ(bytes.size(), static_cast<size_t>(again->reclen) * (nrows + 1));
    // Compared without a tolerance, since writing and reading must keep the stored bits, swapped
    // or not.
    EXPECT_EQ(std::vector<float>(again->las_data, again->las_data + ncols * nrows), las_values);
    pe_mth_nh_close(again);
  }
  // Grids without arrays, or unwritable places, are refused.
  pe_mth_nh_t* file_mode = load_("wide", 0);
  ASSERT_NE(file_mode, nullptr);
  EXPECT_EQ(pe_mth_nh_write_files(file_mode, (home.root + "/out").c_str(), 0), -1);
  pe_mth_nh_close(file_mode);
  pe_mth_nh_t* grid = load_("wide");
  // Neither a directory that does not exist nor a 300-character path may be reported as written.
  EXPECT_EQ(pe_mth_nh_write_files(grid, (home.root + "/missing").c_str(), 0), -1);
  EXPECT_EQ(pe_mth_nh_write_files(grid, std::string(300, 'd').c_str(), 0), -1);
  EXPECT_EQ(pe_mth_nh_write_files(nullptr, nullptr, 0), -1);
  pe_mth_nh_close(grid);
}

TEST(Nadcon_grid, listings) {
  Home_ home;
  Pair_ p;
  p.ncols = 2;
  p.nrows = 2;
  // (2 + 22) * 4 = 96 bytes, so the record is exactly as long as the header.
  p.nz = 22;
  home.add("nadcon", "tiny", p);
  // Longer than the 14-character name column, so the listing puts the name on a line of its own
  // and keeps the numbers aligned.
  home.add("nadcon", "a_very_long_grid_name", p);
  pe_mth_nh_t* grid = load_("tiny");
  pe_mth_nh_t* long_name = load_("a_very_long_grid_name");
  ASSERT_NE(grid, nullptr);
  char* text = nullptr;
  size_t size = 0;
  FILE* f = open_memstream(&text, &size);
  // The last argument asks for the column headings, which should appear once above the two grids.
  EXPECT_EQ(pe_mth_nh_dump_hdr(grid, f, 1), 1);
  EXPECT_EQ(pe_mth_nh_dump_hdr(long_name, f, 0), 1);
  EXPECT_EQ(pe_mth_nh_dump_data(grid, f), 2);
  // The stream must be closed before text and size are read; they are not up to date until it is
  // flushed or closed. The buffer then belongs to the test and is freed below.
  std::fclose(f);
  // Node values come straight from the fields: row 1, column 1 has a longitude shift of 2 - 0.125
  // + 0.375 = 2.25 and a latitude shift of 1 + 0.5 + 0.25 = 1.75. The longitude shift is printed
  // as stored, positive to the west.
  const std::string expected =
      "name           cols rows   lon-min  lat-min  lon-max  lat-max  lon-inc  lat-inc\n"
      "-------------- ---- ---- --------- -------- -------- -------- -------- --------\n"
      "tiny              2    2 -100.000   30.000  -99.000   30.500    1.000    0.500\n"
      "a_very_long_grid_name\n"
      "                  2    2 -100.000   30.000  -99.000   30.500    1.000    0.500\n"
      "\n row   col       longitude        latitude       lon-shift       lat-shift\n"
      "----  ----  --------------  --------------  --------------  --------------\n"
      "   0     0   -100.00000000     30.00000000      2.00000000      1.00000000\n"
      "   0     1    -99.00000000     30.00000000      1.87500000      1.50000000\n"
      "\n row   col       longitude        latitude       lon-shift       lat-shift\n"
      "----  ----  --------------  --------------  --------------  --------------\n"
      "   1     0   -100.00000000     30.50000000      2.37500000      1.25000000\n"
      "   1     1    -99.00000000     30.50000000      2.25000000      1.75000000\n";
  EXPECT_EQ(std::string(text, size), expected);
  std::free(text);
  EXPECT_EQ(pe_mth_nh_dump_data(nullptr, stdout), 0);
  pe_mth_nh_close(grid);
  pe_mth_nh_close(long_name);
}

// The methods as the datum conversion runs them: the grid named by the
// transformation's "Dataset_" parameter, found under the data home.
const char* nad27_ =
    "GEOGCS[\"GCS_North_American_1927\",DATUM[\"D_North_American_1927\",SPHEROID[\"Clarke_1866\",6378206.4,"
    "294.9786982]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
const char* nad83_ =
    "GEOGCS[\"GCS_North_American_1983\",DATUM[\"D_North_American_1983\",SPHEROID[\"GRS_1980\",6378137.0,"
    "298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";

// The grid's name travels in the parameter's name and the reading mode in its value. The methods
// look for this parameter in slot 15, and the other slots stay null.
pe_geogtran_t* nadcon_grid_transformation_(const char* method, const char* dataset, double mode) {
  pe_parameter_t* slots[16] = {};
  slots[15] = pe_parameter_new(dataset, mode);
  return pe_geogtran_new("T", pe_geogcs_from_string(nad27_), pe_geogcs_from_string(nad83_),
                         pe_methlist_method_from_name(method, nullptr), slots);
}

TEST(Nadcon_method, transformations_load_their_grid_from_the_data_home) {
  Home_ home;
  home.add("nadcon", "Conus", Pair_{});
  Pair_ other;
  // A constant 9 seconds, easily told from the 1.625 seconds of the pair in nadcon, so the
  // latitude shift reveals which directory was used.
  other.las = [](int, int) { return 9.0f; };
  home.add("harn", "conus", other);
  struct Case_ {
    const char* method;
    const char* dataset;
    double mode;
    double dlat_s;  // expected latitude shift at the point; NAN: fails to load
  };
  const double main_shift = 1 + 0.5 * 0.5 + 0.25 * 1.5;
  const Case_ cases[] = {
      {"NADCON", "Dataset_conus", 0, main_shift},  // any case in "nadcon"
      {"NADCON", "Dataset_conus", 1, main_shift},  // file mode
      {"HARN", "Dataset_conus", 0, 9},              // its own directory first
      {"HARN", "Dataset_Conus", 0, 9},
      {"NADCON", "Dataset_missing", 0, NAN},
      {"NADCON", "Dataset_../nadcon/Conus", 0, NAN},  // names from text stay inside the home
      {"HARN", "Dataset_harn/conus", 0, NAN},
  };
  for (const Case_& k : cases) {
    SCOPED_TRACE(std::string(k.method) + " " + k.dataset + " mode " + std::to_string(k.mode));
    pe_geogtran_t* gt = nadcon_grid_transformation_(k.method, k.dataset, k.mode);
    ASSERT_NE(gt, nullptr);
    // Repeated on one transformation, so that calls after the first, with the grid already loaded
    // or already refused, must give the same answer.
    for (int call = 0; call < 3; ++call) {
      double coord[] = {-99.5, 30.75};
      const int result = pe_geog_to_geog(gt, 1, coord, nullptr, 0);
      if (std::isnan(k.dlat_s)) {
        EXPECT_EQ(result, -1);
        // Exact equality: a failed load must leave the caller's degrees untouched, without even a
        // round trip through radians.
        EXPECT_EQ(coord[0], -99.5);
        EXPECT_EQ(coord[1], 30.75);
      } else {
        EXPECT_EQ(result, 1);
        EXPECT_NEAR(coord[1], 30.75 + k.dlat_s / 3600, 1e-12);
        ASSERT_EQ(pe_geog_to_geog(gt, 1, coord, nullptr, 1), 1);  // and back
        EXPECT_NEAR(coord[0], -99.5, 1e-11);
        EXPECT_NEAR(coord[1], 30.75, 1e-11);
      }
    }
    // The outcome of loading stays with the transformation: 1 after success, -1 after failure.
    EXPECT_EQ(pe_geogtran_constants_status(gt), std::isnan(k.dlat_s) ? -1 : 1);
    pe_geogtran_del(gt);  // unloads the grid
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
