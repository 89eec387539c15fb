/*
 * Checks the NTv2 grid reader, validator, extent trimmer, writer and text printers against grid
 * files built in memory from linear shift rules. Bytes go into a fresh temporary directory, and
 * the fixture opens them there and reads the headers at once, so a test starts from a status code
 * and a grid pointer. Shifts are loaded by a separate call, which has to come after any trimming,
 * and writing needs both kept headers and loaded shifts. Expected shifts come from evaluating the
 * same rule that produced the file.
 */
#include "projection/transformations/ntv2_grid.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "projection/geodesy/extents.h"
#include "tests/projection/transformations/ntv2_files.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Ntv2_files::Layout;
using Ntv2_files::Sub;

// Owns a unique directory for its lifetime; the destructor removes it with whatever a test wrote
// into it.
struct Temp_dir {
  std::string path;
  Temp_dir() {
    // A writable array, because mkdtemp replaces the X characters in place.
    char name[] = "/tmp/pe_ntv2_grid_test_XXXXXX";
    path = ::mkdtemp(name);
  }
  ~Temp_dir() { std::system(("rm -rf '" + path + "'").c_str()); }
};

// Opens the bytes as a grid file and reads its headers.
struct Grid {
  // Members are destroyed after the destructor body has run, so the grid is closed before its
  // directory is removed.
  Temp_dir dir;
  pe_ntv2_t* grid = nullptr;
  // Result of the header read, where 0 means success. Tests assert on it before they look into the
  // grid.
  int status = -1;
  // A nonzero keep retains the raw headers; tests that write the grid out pass 1, since without
  // them the writer returns PE_NTV2_NO_HEADERS.
  explicit Grid(const std::string& bytes, int keep = 0) {
    const std::string path = dir.path + "/grid.gsb";
    Ntv2_files::write_file(path, bytes);
    grid = pe_ntv2_open(path.c_str(), 0);
    status = pe_ntv2_hdrs_read(grid, keep);
  }
  ~Grid() { pe_ntv2_close(grid); }
  // Runs the validator into a memory stream, returns the text it printed and leaves its result in
  // code.
  std::string report() {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    code = pe_ntv2_validate(grid, out);
    // The stream must be closed before text and size are read, as only a flush or close brings
    // them up to date. The buffer then belongs to the caller, hence the free below.
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    return r;
  }
  // Captures what a callable prints to the FILE* it is given, in the same way as report() but
  // without touching code.
  template <typename F>
  std::string print(F f) {
    char* text = nullptr;
    size_t size = 0;
    FILE* out = open_memstream(&text, &size);
    f(out);
    std::fclose(out);
    std::string r(text, size);
    std::free(text);
    return r;
  }
  // Validator result of the latest report() call; 0 before the first one, so call report() before
  // checking it.
  int code = 0;
};

// Parent first, child second: tests index subgrids[0] and subgrids[1] by this order.
std::vector<Sub> two_level() { return {Ntv2_files::parent_grid(), Ntv2_files::child_grid()}; }

// The same two sub-grids written in five layouts must load to the same bounds, links and shifts.
TEST(Pe_ntv2_grid, layouts_read_alike) {
  struct Case {
    const char* label;
    Layout layout;
  };
  Layout swapped;
  swapped.swap = true;
  Layout short_ints;
  short_ints.padded = false;
  Layout both = swapped;
  both.padded = false;
  Layout minutes;
  minutes.gs_type = "minutes ";
  // Header angles are then written at 60 units per degree, so 40.5 N is stored as 2430, and shifts
  // are divided by 60. The reader has to undo both.
  minutes.to_seconds = 60;
  const Case cases[] = {{"standard", Layout()}, {"swapped", swapped}, {"12-byte integers", short_ints},
                        {"swapped 12-byte", both}, {"minutes in small letters", minutes}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Grid g(Ntv2_files::grid_bytes(two_level(), c.layout));
    // A failed assertion leaves the whole test, so the grid fields below are read only after a
    // successful header read.
    ASSERT_EQ(g.status, 0);
    // Swapped means reversed against the machine running the test, so the expectation holds on
    // hosts of either byte order.
    EXPECT_EQ(g.grid->swap, c.layout.swap ? 1 : 0);
    EXPECT_EQ(g.grid->padded_ints, c.layout.padded ? 1 : 0);
    EXPECT_EQ(g.grid->num_file, 2);
    EXPECT_EQ(g.grid->num_top, 1);
    EXPECT_DOUBLE_EQ(g.grid->to_seconds, c.layout.to_seconds);
    const pe_ntv2_subgrid_t& child = g.grid->subgrids[1];
    EXPECT_STREQ(child.sub_name, "CHILD   ");
    EXPECT_EQ(child.parent, &g.grid->subgrids[0]);
    EXPECT_EQ(g.grid->top->first_child, &child);
    EXPECT_DOUBLE_EQ(child.lat_min, 40.5);
    // The file stores longitude positive west, 32400 seconds for this edge; the loaded bounds are
    // back to east positive degrees.
    EXPECT_DOUBLE_EQ(child.lon_min, -9);
    EXPECT_DOUBLE_EQ(child.lon_max, -7);
    // Five rows from (41.5 - 40.5) / 0.25 + 1, and five columns from (9 - 7) / 0.5 + 1.
    EXPECT_EQ(child.nrows, 5);
    EXPECT_EQ(child.ncols, 5);
    EXPECT_EQ(pe_ntv2_validate(g.grid, nullptr), 0);
    ASSERT_EQ(pe_ntv2_data_read(g.grid, 1), 0);
    // Node (1, 2) of the child: 40.75 N, 8 W.
    const Ntv2_files::Rule& rule = Ntv2_files::child_grid().rule;
    // Index 7 is row 1 * 5 columns + column 2. Each node holds a pair with longitude first, the
    // reverse of the file's order; the rule gives 3.90625 here and 29.375 for latitude.
    EXPECT_FLOAT_EQ(child.shifts[2 * 7], rule.lon_shift(40.75, -8));
    EXPECT_FLOAT_EQ(child.shifts[2 * 7 + 1], rule.lat_shift(40.75, -8));
  }
}

// Headers that lie or files cut short fail to load and are never read past
// their end.
TEST(Pe_ntv2_grid, header_errors) {
  struct Case {
    const char* label;
    std::string bytes;
    int code;
  };
  Layout bad_orec;
  bad_orec.num_orec = 12;
  Layout bad_srec;
  bad_srec.num_srec = 10;
  Layout no_files;
  no_files.num_file = 0;
  Layout many_files;
  many_files.num_file = 2000000000;
  Layout furlongs;
  furlongs.gs_type = "FURLONGS";
  Sub self = Ntv2_files::child_grid();
  // Small letters on purpose: the expected result is PE_NTV2_SELF_PARENT, so the name match has to
  // ignore case.
  self.parent = "child";
  Sub orphan = Ntv2_files::child_grid();
  orphan.parent = "NOBODY";
  // Two sub-grids naming each other as parent. Alone they leave no top level; next to a valid
  // parent grid the same pair is reported as a loop.
  Sub a = Ntv2_files::child_grid(), b = Ntv2_files::child_grid();
  a.name = "A", a.parent = "B", b.name = "B", b.parent = "A";
  Sub lying = Ntv2_files::parent_grid();
  // Claims 268435456 records, 4 GiB at 16 bytes each, while only the 25 real ones are written.
  lying.gs_count = 1 << 28;
  lying.records = 25;
  // Cutting 40 * 16 = 640 bytes from this removes the 16-byte end record, the child's 400 data
  // bytes and 176 header bytes, and the parent's last 3 records. The 100-byte cut ends inside the
  // seventh record of the file header.
  const std::string whole = Ntv2_files::grid_bytes(two_level());
  const Case cases[] = {
      {"NUM_OREC 12", Ntv2_files::grid_bytes(two_level(), bad_orec), PE_NTV2_NUM_OREC},
      {"NUM_SREC 10", Ntv2_files::grid_bytes(two_level(), bad_srec), PE_NTV2_NUM_SREC},
      {"NUM_FILE 0", Ntv2_files::grid_bytes(two_level(), no_files), PE_NTV2_NUM_FILE},
      {"NUM_FILE past the file", Ntv2_files::grid_bytes(two_level(), many_files), PE_NTV2_STREAM},
      {"GS_TYPE", Ntv2_files::grid_bytes(two_level(), furlongs), PE_NTV2_GS_TYPE},
      {"own parent", Ntv2_files::grid_bytes({Ntv2_files::parent_grid(), self}), PE_NTV2_SELF_PARENT},
      {"unknown parent", Ntv2_files::grid_bytes({Ntv2_files::parent_grid(), orphan}), PE_NTV2_NO_PARENT},
      {"no top level", Ntv2_files::grid_bytes({a, b}), PE_NTV2_NO_TOP},
      {"parent loop", Ntv2_files::grid_bytes({Ntv2_files::parent_grid(), a, b}), PE_NTV2_PARENT_LOOP},
      {"GS_COUNT past the file", Ntv2_files::grid_bytes({lying}), PE_NTV2_STREAM},
      {"records cut", whole.substr(0, whole.size() - 40 * 16), PE_NTV2_STREAM},
      {"header cut", whole.substr(0, 100), PE_NTV2_STREAM},
      {"empty", "", PE_NTV2_STREAM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Grid g(c.bytes);
    EXPECT_EQ(g.status, c.code);
  }
}

TEST(Pe_ntv2_grid, blank_parent_is_top_level) {
  Sub blank = Ntv2_files::child_grid();
  blank.parent = "";
  // The gap from 6 W to 5 W keeps the two top levels from overlapping, so validation can return 0.
  blank.lon_min = -5, blank.lon_max = -3;  // beside the parent
  Grid g(Ntv2_files::grid_bytes({Ntv2_files::parent_grid(), blank}), 1);
  ASSERT_EQ(g.status, 0);
  EXPECT_EQ(g.grid->num_top, 2);
  EXPECT_STREQ(g.grid->subgrids[1].parent_name, "NONE    ");
  // A sub-grid header is 11 records of 16 bytes, so 176 skips the first one. Then 24 skips the
  // SUB_NAME record and the PARENT keyword. The kept raw header must carry the replaced name too,
  // not just the parsed field.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(g.grid->sub_hdrs) + 176 + 24, 8), "NONE    ");
  EXPECT_EQ(pe_ntv2_validate(g.grid, nullptr), 0);
}

// Geometry faults pass the header read with status 0 and show up only in validation.
TEST(Pe_ntv2_grid, validation_findings) {
  struct Case {
    const char* label;
    std::vector<Sub> subs;
    int code;
    const char* message;
  };
  Sub counted = Ntv2_files::parent_grid();
  // One less than the 5 * 5 nodes. Paired with the uneven child, which alone gives 103, the result
  // must still be 206.
  counted.gs_count = 24;
  Sub uneven = Ntv2_files::child_grid();
  // A span of 1.1 degrees is 4.4 steps of 0.25.
  uneven.lat_max = 41.6;
  Sub beside = Ntv2_files::parent_grid();
  beside.name = "BESIDE";
  // Shares the strip from 7 W to 6 W with the parent grid.
  beside.lon_min = -7, beside.lon_max = -3;
  Sub off_line = Ntv2_files::child_grid();
  // The parent's rows lie at 40, 40.5, 41 and so on, so 40.6 falls between two; the span stays a
  // whole four steps of 0.25.
  off_line.lat_min = 40.6, off_line.lat_max = 41.6;
  Sub twin = Ntv2_files::child_grid();
  twin.name = "TWIN";
  const Case cases[] = {
      {"clean", two_level(), 0, ""},
      {"count before a later warning", {counted, uneven}, 206, "  record   0: NROWS * NCOLS != COUNT\n"},
      {"range warning", {Ntv2_files::parent_grid(), uneven}, 103, "LAT range not a multiple of LAT_INC"},
      {"overlapping top levels", {Ntv2_files::parent_grid(), beside}, 211,
       "  record 0: record   1: parent overlap\n"},
      {"off the parent's rows", {Ntv2_files::parent_grid(), off_line}, 106,
       "  record   1: parent   0: subfile LAT_MIN not on parent grid line\n"},
      {"overlapping children", {Ntv2_files::parent_grid(), Ntv2_files::child_grid(), twin}, 212,
       "  record 1: record   2: subfile overlap\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Grid g(Ntv2_files::grid_bytes(c.subs));
    ASSERT_EQ(g.status, 0);
    const std::string report = g.report();
    EXPECT_EQ(g.code, c.code);
    // The code must not depend on whether a report stream is given.
    EXPECT_EQ(pe_ntv2_validate(g.grid, nullptr), c.code);
    if (c.code == 0) {
      EXPECT_EQ(report, "");
    } else {
      // rfind with position 0 tests for a prefix: the report opens with the grid's path.
      EXPECT_EQ(report.rfind(g.grid->path + std::string(":\n"), 0), 0u) << report;
      EXPECT_NE(report.find(c.message), std::string::npos) << report;
    }
  }
}

TEST(Pe_ntv2_grid, validation_report_lines) {
  Sub counted = Ntv2_files::parent_grid();
  counted.gs_count = 24;
  Grid g(Ntv2_files::grid_bytes({counted}));
  EXPECT_EQ(g.report(), std::string(g.grid->path) +
                            ":\n  record   0: NROWS * NCOLS != COUNT\n    nrows       = 5\n    ncols       = 5\n"
                            "    num         = 24\n\n");
}

// Takes west, south, east, north. The last value is pi / 180, the radians in one degree.
pe_gcs_extent_t degrees_(double west, double south, double east, double north) {
  return {west, south, east, north, 0.0, 0.017453292519943295};
}

TEST(Pe_ntv2_grid, extent_trims_whole_parent_cells) {
  Grid g(Ntv2_files::grid_bytes(two_level()), 1);
  ASSERT_EQ(g.status, 0);
  // 40.6..40.9 N, 8.9..8.1 W: the parent keeps rows 40.5..41 and columns
  // 9..8 W; the child keeps the parent cells that hold the box.
  const pe_gcs_extent_t box = degrees_(-8.9, 40.6, -8.1, 40.9);
  ASSERT_EQ(pe_ntv2_process_ext(g.grid, &box), 0);
  const pe_ntv2_subgrid_t& parent = g.grid->subgrids[0];
  const pe_ntv2_subgrid_t& child = g.grid->subgrids[1];
  EXPECT_DOUBLE_EQ(parent.lat_min, 40.5);
  EXPECT_DOUBLE_EQ(parent.lat_max, 41);
  EXPECT_DOUBLE_EQ(parent.lon_min, -9);
  EXPECT_DOUBLE_EQ(parent.lon_max, -8);
  // Two rows by two columns, a single parent cell.
  EXPECT_EQ(parent.gs_count, 4);
  EXPECT_DOUBLE_EQ(child.lat_min, 40.5);
  EXPECT_DOUBLE_EQ(child.lat_max, 41);
  EXPECT_DOUBLE_EQ(child.lon_max, -8);
  EXPECT_EQ(child.nrows, 3);
  EXPECT_EQ(child.ncols, 3);
  // Shifts are read after trimming, so they are laid out by the trimmed size: node (1, 1) is index
  // 1 * 3 + 1 = 4.
  ASSERT_EQ(pe_ntv2_data_read(g.grid, 1), 0);
  // Node (1, 1) of the trimmed child: 40.75 N, 8.5 W.
  const Ntv2_files::Rule& rule = Ntv2_files::child_grid().rule;
  EXPECT_FLOAT_EQ(child.shifts[2 * 4], rule.lon_shift(40.75, -8.5));
  EXPECT_FLOAT_EQ(child.shifts[2 * 4 + 1], rule.lat_shift(40.75, -8.5));

  // The trimmed grid written out reads back with the trimmed bounds.
  const std::string out = g.dir.path + "/trimmed.gsb";
  ASSERT_EQ(pe_ntv2_file_write(g.grid, out.c_str()), 0);
  Grid again(Ntv2_files::read_file(out));
  ASSERT_EQ(again.status, 0);
  EXPECT_EQ(pe_ntv2_validate(again.grid, nullptr), 0);
  EXPECT_DOUBLE_EQ(again.grid->subgrids[1].lon_max, -8);
  EXPECT_EQ(again.grid->subgrids[1].gs_count, 9);
}

// Trimming changes the grid in place, so the second box gets a freshly loaded one.
TEST(Pe_ntv2_grid, extent_that_misses_everything) {
  Grid g(Ntv2_files::grid_bytes(two_level()));
  const pe_gcs_extent_t box = degrees_(10, 10, 11, 11);
  EXPECT_EQ(pe_ntv2_process_ext(g.grid, &box), PE_NTV2_EXTENT);
  EXPECT_EQ(g.grid->top, nullptr);
  // The parent cell kept for this box meets the child only at the corner 40.5 N, 9 W, which is not
  // enough to keep it. The child stays in the array but is inactive and unlinked from its parent.
  const pe_gcs_extent_t around_child = degrees_(-9.5, 40.1, -9.1, 40.4);  // in the parent only
  Grid h(Ntv2_files::grid_bytes(two_level()));
  EXPECT_EQ(pe_ntv2_process_ext(h.grid, &around_child), 0);
  EXPECT_EQ(h.grid->subgrids[1].active, 0);
  EXPECT_EQ(h.grid->top->first_child, nullptr);
}

// Rewriting gives standard 16-byte records in the grid's own byte order.
TEST(Pe_ntv2_grid, rewrite_round_trips) {
  for (bool swap : {false, true}) {
    for (bool padded : {true, false}) {
      SCOPED_TRACE(std::string(swap ? "swapped" : "native") + (padded ? " 16-byte" : " 12-byte"));
      Layout layout;
      layout.swap = swap;
      layout.padded = padded;
      Grid g(Ntv2_files::grid_bytes(two_level(), layout), 1);
      ASSERT_EQ(g.status, 0);
      ASSERT_EQ(pe_ntv2_data_read(g.grid, 1), 0);
      const std::string out = g.dir.path + "/out.gsb";
      ASSERT_EQ(pe_ntv2_file_write(g.grid, out.c_str()), 0);
      Layout standard;
      standard.swap = swap;
      // Compares whole files byte for byte, so header texts, accuracy values and the end record
      // must survive as well. For 12-byte input only the integer records grow.
      EXPECT_EQ(Ntv2_files::read_file(out), Ntv2_files::grid_bytes(two_level(), standard));
    }
  }
}

// The order of the writer's checks shows here: the bare grid lacks headers and data, yet an empty
// path is reported first, then the headers, then the data.
TEST(Pe_ntv2_grid, write_needs_headers_and_data) {
  Grid bare(Ntv2_files::grid_bytes(two_level()));
  const std::string out = bare.dir.path + "/out.gsb";
  EXPECT_EQ(pe_ntv2_file_write(bare.grid, ""), PE_NTV2_NO_PATH);
  EXPECT_EQ(pe_ntv2_file_write(bare.grid, out.c_str()), PE_NTV2_NO_HEADERS);
  Grid kept(Ntv2_files::grid_bytes(two_level()), 1);
  EXPECT_EQ(pe_ntv2_file_write(kept.grid, out.c_str()), PE_NTV2_NO_DATA);
  ASSERT_EQ(pe_ntv2_data_read(kept.grid, 0), 0);
  // The directory "none" does not exist, so creating the file fails once the other checks have
  // passed.
  EXPECT_EQ(pe_ntv2_file_write(kept.grid, (kept.dir.path + "/none/out.gsb").c_str()), PE_NTV2_CREATE);
}

TEST(Pe_ntv2_grid, list_and_dump) {
  Grid g(Ntv2_files::grid_bytes(two_level()), 1);
  ASSERT_EQ(g.status, 0);
  // Listing needs no shifts; they are loaded only afterwards, for the dump.
  const std::string list = g.print([&](FILE* out) { pe_ntv2_list(g.grid, out, 1); });
  EXPECT_EQ(list,
            "filename\n"
            "  num sub-file par  lon-min  lat-min  lon-max  lat-max  d-lon  d-lat nrow ncol\n"
            "  --- -------- --- -------- -------- -------- -------- ------ ------ ---- ----\n" +
                std::string(g.grid->path) +
                "\n"
                "    0 PARENT    --  -10.000   40.000   -6.000   42.000  1.000  0.500    5    5\n"
                "    1 CHILD      0   -9.000   40.500   -7.000   41.500  0.500  0.250    5    5\n"
                "  tot --------      -10.000   40.000   -6.000   42.000\n\n");
  ASSERT_EQ(pe_ntv2_data_read(g.grid, 1), 0);
  const std::string dump = g.print([&](FILE* out) { pe_ntv2_dump(g.grid, out, 0x13); });
  // Looks for selected lines only. N_LAT is 42 * 3600 seconds, and the conversion is 1 / 3600
  // degree per second. The last line is the parent's node at 40.5 N, 8 W, with latitude shift 1 +
  // 20.25 - 2 = 19.25 printed before longitude shift 2 - 5.0625 - 3 = -6.0625.
  for (const char* line : {"========  hdr ===================================\n", "NUM_FILE    2\n",
                           "GS_TYPE  SECONDS \n", "N_LAT     151200.00000000    [      42.00000000 ]\n",
                           "num-parents      1\n", "parents          0 [ PARENT   ]\n",
                           "conversion        0.00027778  [ seconds ]\n", "parent      PARENT    [ 0 ]\n",
                           "sub files        1 [ CHILD    ]\n",
                           "     1       2     40.50000000     -8.00000000     19.25000000     -6.06250000\n"}) {
    EXPECT_NE(dump.find(line), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
