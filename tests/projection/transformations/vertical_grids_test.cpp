/*
 * Writes small vertical grids from a known plane and reads them back through each format's
 * functions, covering headers, byte order, partial reads, name lookup, loading and text listings.
 * The usual path is to write a grid, open it, read its header and then read its data, and these
 * steps depend on each other in that order. Formats differ in header length, row order and unit,
 * yet data read into memory must come out in metres with the southern row first. Damaged files are
 * made by changing bytes of a file that opened properly, so a failure can be traced to the one
 * change.
 */
#include "projection/transformations/vertical_grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "projection/geodesy/extents.h"
#include "projection/objects/constants.h"
#include "projection/support/numbers.h"
#include "tests/projection/transformations/vertical_grid_support.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

namespace vs = Vertical_grid_support;

// Radians per degree, passed as the unit of the extents.
constexpr double kVertical_grids_deg_ = 0.017453292519943295;

// A plane with different slopes along longitude and latitude, so swapped axes or reversed rows
// give wrong values. At -100, 30 it is -25 + 60 + 1 = 36.
double surface_(double lon, double lat) { return 0.25 * lon + 2 * lat + 1; }

// A grid to write and the header values expected when it is read back.
struct Format_case {
  const vs::Format* format;
  vs::Shape shape;
  int hdrlen;
  // 1 when the file starts with its southern row, 2 when it starts with its northern one.
  int lat_dir;
  int mode;
  // Stored units per metre; 1000 means the file holds millimetres.
  double scale;
};

// The shapes respect each format's limits: the egm84 case is a whole-world grid of 37 by 19 nodes
// and has no header at all, and the vertcon case has enough columns for its header record.
const Format_case formats_[] = {
    {&vs::geoid, {4, 3, -100, 30, 0.5, 0.5}, 44, 1, 1, 1},
    {&vs::egm96, {5, 4, 0, -1.5, 1, 0.5}, 24, 2, 1, 1},
    {&vs::egm84, {37, 19, 0, -90, 10, 10}, 0, 2, 1, 1},
    {&vs::vertcon, {24, 3, -110, 35, 0.25, 0.25}, 100, 1, 2, 1000},
    {&vs::vtgridfile, {3, 5, 10, -20, 2, 1}, 240, 1, 1, 1},
};

// The first stored number of the file's first row, in the file's order.
float first_stored_(const std::string& bytes, const pe_vtm_hdr_t* h, bool flip) {
  // Copied byte by byte because the position in the file image need not be aligned for a float.
  // The left padding of the row is skipped along with the header.
  float v;
  std::memcpy(&v, bytes.data() + h->hdrlen + h->l_pad, 4);
  if (flip) pe_swap4_flt(&v, 1);
  return v;
}

TEST(Vertical_grid_files, write_then_read_in_both_byte_orders) {
  vs::Grid_home home;
  for (const Format_case& c : formats_) {
    for (bool flip : {false, true}) {
      SCOPED_TRACE(std::string(c.format->name) + (flip ? " flipped" : ""));
      const std::string path = home.path(*c.format, "grid");
      ASSERT_EQ(vs::write_grid(*c.format, path, c.shape, surface_, flip), 0);
      // 12 differs from the default of 2 used elsewhere, so finding it in the header shows that
      // the argument was carried through.
      pe_vtm_hdr_t* h = vs::open_grid(*c.format, path, 12);
      ASSERT_NE(h, nullptr);
      EXPECT_EQ(h->ncols, c.shape.ncols);
      EXPECT_EQ(h->nrows, c.shape.nrows);
      EXPECT_EQ(h->hdrlen, c.hdrlen);
      EXPECT_EQ(h->lat_dir, c.lat_dir);
      EXPECT_EQ(h->mode, c.mode);
      EXPECT_EQ(h->scale, c.scale);
      EXPECT_EQ(h->interp_type, 12);
      EXPECT_EQ(h->lon_min, c.shape.lon_min);
      EXPECT_EQ(h->lat_min, c.shape.lat_min);
      EXPECT_EQ(h->delta_lon, c.shape.delta_lon);
      // The far edge is the last node and not one cell beyond it: three rows from 30 at a spacing
      // of 0.5 end at 31.
      EXPECT_EQ(h->lat_max, c.shape.lat_min + (c.shape.nrows - 1) * c.shape.delta_lat);
      EXPECT_EQ(h->cm, (h->lon_min + h->lon_max) / 2);
      // Nothing tells an EGM84 file's byte order: it is read big-endian.
      EXPECT_EQ(h->qbyteflip, c.format == &vs::egm84 ? pe_is_little_endian() : flip ? 1 : 0);
      // The file's first row is its northern one for the north-to-south
      // formats, in the format's unit.
      const double first_lat = c.lat_dir == 1 ? h->lat_min : h->lat_max;
      // For vertcon this is the node at -110, 35: -27.5 + 70 + 1 = 43.5 metres, stored as 43500.
      // For egm96 it is the northern row at latitude 0, where the plane gives 1.
      EXPECT_FLOAT_EQ(first_stored_(vs::read_file(path), h, h->qbyteflip != 0),
                      surface_(h->lon_min, first_lat) * c.scale);
      ASSERT_EQ(pe_vtm_std_read_data(h, nullptr), 1);
      // Reading all the data closes the file, so the header no longer holds a stream.
      EXPECT_EQ(h->fp, nullptr);
      for (int r = 0; r < h->nrows; ++r)
        for (int col = 0; col < h->ncols; ++col)
          ASSERT_NEAR(h->data[r * h->ncols + col],
                      surface_(h->lon_min + col * h->delta_lon, h->lat_min + r * h->delta_lat), 1e-4)
              << r << "," << col;
      pe_vtm_hdr_close(h);
    }
  }
}

TEST(Vertical_grid_files, header_facts) {
  vs::Grid_home home;
  const std::string path = home.path(vs::egm96, "world");
  // Thirteen columns 30 degrees apart run from 0 to 360, which makes the grid wrap and puts its
  // central meridian at 180.
  ASSERT_EQ(vs::write_grid(vs::egm96, path, {13, 7, 0, -90, 30, 30}, surface_, true), 0);
  pe_vtm_hdr_t* h = vs::open_grid(vs::egm96, path);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->wrap, 1);
  EXPECT_EQ(h->cm, 180);
  pe_vtm_hdr_close(h);

  // The standard header's mark tells the byte order; the listing says so.
  const std::string std_path = home.path(vs::vtgridfile, "big");
  // Flipping only on a little-endian machine makes the file big-endian on either kind of machine.
  ASSERT_EQ(vs::write_grid(vs::vtgridfile, std_path, {3, 3, 0, 0, 1, 1}, surface_, pe_is_little_endian() != 0), 0);
  const std::string bytes = vs::read_file(std_path);
  // The explicit length is needed because the expected bytes contain zeros, which would otherwise
  // end the string.
  EXPECT_EQ(bytes.substr(4, 4), std::string("\0\0\0\1", 4));
  h = vs::open_grid(vs::vtgridfile, std_path);
  ASSERT_NE(h, nullptr);
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  pe_vtm_dump_hdr(out, h, 1, 0);
  // The stream must be closed before the text is used, since that is when the buffer pointer and
  // size are brought up to date; the buffer is then released with free.
  std::fclose(out);
  // The listing shows the name given when the header was opened, which the helper sets to "grid"
  // whatever the file is called.
  EXPECT_NE(std::string(text).find("pathname  = grid\n"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("qbyteflip = yes  (file is big-endian)\n"), std::string::npos) << text;
  EXPECT_NE(std::string(text).find("lat-dir   = S-N\nwrap      = no\nmode      = ABOVE\n"), std::string::npos);
  std::free(text);
  pe_vtm_hdr_close(h);
}

// A written file changed at one offset (an int32 in the machine's order,
// the file being written in it), or cut to a length.
struct Damage {
  const char* what;
  const vs::Format* format;
  int offset;  // -1: cut the file to `value` bytes from its end
  // The number written at the offset or, for a cut, how many bytes to remove from the end.
  int32_t value;
};

TEST(Vertical_grid_files, lying_or_truncated_headers_fail_to_open) {
  vs::Grid_home home;
  // Values are chosen against the sound shapes. The geoid grid has 4 by 3 floats, 48 bytes, so
  // cutting 40 more leaves 4 of its 44 header bytes. The standard grid has 5 rows of 3 floats, so
  // 6 rows or a row length of 16 contradict the file. The huge counts and offsets would overflow
  // 32-bit size arithmetic.
  const Damage cases[] = {
      {"geoid rows cut", &vs::geoid, -1, 1},
      {"geoid header cut", &vs::geoid, -1, 40 + 4 * 12},
      {"geoid rows claimed", &vs::geoid, 32, 4},
      {"geoid columns negative", &vs::geoid, 36, -3},
      {"geoid columns huge", &vs::geoid, 36, 0x7fffffff},
      {"egm96 rows cut", &vs::egm96, -1, 4},
      {"egm84 rows cut", &vs::egm84, -1, 4},
      {"vertcon rows cut", &vs::vertcon, -1, 4},
      {"vertcon columns too few for its header record", &vs::vertcon, 64, 2},
      {"vertcon rows claimed", &vs::vertcon, 68, 1000},
      {"standard rows cut", &vs::vtgridfile, -1, 4},
      {"standard magic", &vs::vtgridfile, 0, 0x11235814},
      {"standard rows claimed", &vs::vtgridfile, 148, 6},
      {"standard row length", &vs::vtgridfile, 156, 16},
      {"standard header length", &vs::vtgridfile, 152, 200},
      {"standard rows past the end", &vs::vtgridfile, 152, 0x7ffffff0},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    const Format_case* fc = nullptr;
    // Finds the sound shape for the damaged format; each format in the cases also appears in the
    // table.
    for (const Format_case& c : formats_)
      if (c.format == d.format) fc = &c;
    const std::string path = home.path(*d.format, "damaged");
    ASSERT_EQ(vs::write_grid(*d.format, path, fc->shape, surface_, false), 0);
    // Opening the untouched file first shows that the later failure comes from the damage.
    pe_vtm_hdr_t* sound = vs::open_grid(*d.format, path);
    ASSERT_NE(sound, nullptr);
    pe_vtm_hdr_close(sound);
    std::string bytes = vs::read_file(path);
    if (d.offset < 0)
      bytes.resize(bytes.size() - d.value);
    else
      std::memcpy(&bytes[d.offset], &d.value, 4);
    vs::write_file(path, bytes);
    EXPECT_EQ(vs::open_grid(*d.format, path), nullptr);
  }
  // Spacings that make no grid.
  const std::string path = home.path(vs::egm96, "flat");
  ASSERT_EQ(vs::write_grid(vs::egm96, path, {5, 4, 0, -1.5, 1, 0.5}, surface_, false), 0);
  std::string bytes = vs::read_file(path);
  // Offset 20 is the last float of the 24-byte header. NaN needs its own case because it compares
  // false with everything, so a plain test for zero or less would let it through.
  for (float spacing : {0.0f, -1.0f, NAN}) {
    std::memcpy(&bytes[20], &spacing, 4);
    vs::write_file(path, bytes);
    EXPECT_EQ(vs::open_grid(vs::egm96, path), nullptr) << spacing;
  }
}

TEST(Vertical_grid_files, writers_refuse_grids_their_format_cannot_hold) {
  vs::Grid_home home;
  // The egm84 case with 36 columns stops at 350 degrees, one column short of the 37 that close the
  // circle. The vertcon pair sits on both sides of the smallest width that is accepted, 21 and 22
  // columns.
  struct Case {
    const vs::Format* format;
    vs::Shape shape;
    int result;
  } cases[] = {
      {&vs::vertcon, {21, 3, 0, 0, 1, 1}, -1},  // the header record would be shorter than the header
      {&vs::vertcon, {22, 3, 0, 0, 1, 1}, 0},
      {&vs::egm84, {36, 19, 0, -90, 10, 10}, -1},
      {&vs::egm96, {0, 3, 0, 0, 1, 1}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.format->name) + " " + std::to_string(c.shape.ncols));
    const std::string path = home.path(*c.format, "refused");
    EXPECT_EQ(vs::write_grid(*c.format, path, c.shape, surface_, false), c.result);
    if (c.result == 0) {
      pe_vtm_hdr_t* h = vs::open_grid(*c.format, path);
      ASSERT_NE(h, nullptr);
      ASSERT_EQ(pe_vtm_std_read_data(h, nullptr), 1);
      // Second row, second column, which is the node at 1, 1, where the plane gives 3.25.
      EXPECT_NEAR(h->data[h->ncols + 1], surface_(1, 1), 1e-4);
      pe_vtm_hdr_close(h);
    }
  }
  // An EGM96 header whose box does not give its counts back.
  FILE* fp = std::fopen(home.path(vs::egm96, "box").c_str(), "wb");
  pe_vtm_hdr_t* h = pe_vtm_egm96_hdr_open("box", fp);
  pe_vtm_egm96_hdr_default(h, 2, 0);
  // Five columns at a spacing of 1 span 4 degrees, so an east edge of 9 does not fit them when the
  // grid starts at 0. The writer has to refuse, because a reader could not recover the counts.
  h->ncols = 5;
  h->nrows = 3;
  h->delta_lon = h->delta_lat = 1;
  h->lon_max = 9;
  h->lat_max = 2;
  EXPECT_EQ(pe_vtm_egm96_hdr_to_file(h), -1);
  pe_vtm_hdr_close(h);
}

// Takes the sides in the order west, south, east, north, in degrees.
pe_gcs_extent_t extent_(double west, double south, double east, double north) {
  return {west, south, east, north, 0, kVertical_grids_deg_};
}

TEST(Vertical_grid_files, an_extent_reads_the_part_it_covers) {
  vs::Grid_home home;
  const std::string regional = home.path(vs::vtgridfile, "regional");
  ASSERT_EQ(vs::write_grid(vs::vtgridfile, regional, {11, 11, 0, 0, 1, 1}, surface_, false), 0);
  const std::string north_first = home.path(vs::egm96, "north_first");
  ASSERT_EQ(vs::write_grid(vs::egm96, north_first, {11, 11, 0, 0, 1, 1}, surface_, false), 0);
  const std::string world = home.path(vs::egm96, "world");
  ASSERT_EQ(vs::write_grid(vs::egm96, world, {37, 19, 0, -90, 10, 10}, surface_, false), 0);
  // The nodes kept can reach well beyond the extent: 2.5 to 3.5 keeps columns 2 to 7, and 6.2 to 7
  // keeps rows 3 to 7. On the 0-360 grid -125 becomes 235 and is widened to the node at 230, while
  // an extent across the seam keeps all columns. Merely touching an edge counts as a miss, and the
  // zeros in those cases are not compared.
  struct Case {
    const char* what;
    const vs::Format* format;
    const std::string* path;
    pe_gcs_extent_t extent;
    int result;
    double lon_min, lon_max, lat_min, lat_max;
  } cases[] = {
      {"inside", &vs::vtgridfile, &regional, extent_(2.5, 3.5, 6.2, 7), 1, 2, 7, 3, 7},
      {"rows stored north first", &vs::egm96, &north_first, extent_(2.5, 3.5, 6.2, 7), 1, 2, 7, 3, 7},
      {"beyond", &vs::vtgridfile, &regional, extent_(-5, -5, 20, 20), 1, 0, 10, 0, 10},
      {"touching the west edge", &vs::vtgridfile, &regional, extent_(-5, 2, 0, 4), -2, 0, 0, 0, 0},
      {"touching the north edge", &vs::vtgridfile, &regional, extent_(2, 10, 4, 12), -2, 0, 0, 0, 0},
      {"west longitudes on a 0-360 grid", &vs::egm96, &world, extent_(-125, 20, -65, 50), 1, 230, 300, 20, 50},
      {"across the seam of a 0-360 grid", &vs::egm96, &world, extent_(-15, 20, 15, 50), 1, 0, 360, 20, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    pe_vtm_hdr_t* h = vs::open_grid(*c.format, *c.path);
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(pe_vtm_std_read_data(h, &c.extent), c.result);
    // Holds for a miss as well: the file is closed whether or not the read succeeds.
    EXPECT_EQ(h->fp, nullptr);
    if (c.result == 1) {
      EXPECT_EQ(h->lon_min, c.lon_min);
      EXPECT_EQ(h->lon_max, c.lon_max);
      EXPECT_EQ(h->lat_min, c.lat_min);
      EXPECT_EQ(h->lat_max, c.lat_max);
      // Both end nodes count, so columns 2 to 7 at a spacing of 1 make 6.
      EXPECT_EQ(h->ncols, static_cast<int>((c.lon_max - c.lon_min) / h->delta_lon) + 1);
      EXPECT_EQ(h->nrows, static_cast<int>((c.lat_max - c.lat_min) / h->delta_lat) + 1);
      // Checking each value against its node shows that the data moved together with the new
      // corner, also where the file stores its northern row first.
      for (int r = 0; r < h->nrows; ++r)
        for (int col = 0; col < h->ncols; ++col)
          ASSERT_NEAR(h->data[r * h->ncols + col],
                      surface_(h->lon_min + col * h->delta_lon, h->lat_min + r * h->delta_lat), 1e-4);
    }
    pe_vtm_hdr_close(h);
  }
}

TEST(Vertical_grid_files, names_are_found_inside_the_data_home_only) {
  vs::Grid_home home;
  ASSERT_EQ(vs::write_grid(vs::geoid, home.path(vs::geoid, "g2012"), {4, 3, -100, 30, 0.5, 0.5}, surface_, false),
            0);
  ASSERT_EQ(vs::write_grid(vs::vertcon, home.path(vs::vertcon, "vertconw.94"), {24, 3, 0, 0, 1, 1}, surface_, false),
            0);
  // A copy of a sound grid, so "../outside" is refused for its name and not for its content.
  vs::write_file(home.root + "/vertical/outside.bin", vs::read_file(home.path(vs::geoid, "g2012")));
  // A leading "Dataset_" is dropped, but letter case counts, unlike in the NTv2 lookup. The
  // vertcon format adds no extension, so the name carries its own ".94".
  struct Case {
    const vs::Format* format;
    const char* name;
    bool found;
  } cases[] = {
      {&vs::geoid, "g2012", true},
      {&vs::geoid, "Dataset_g2012", true},
      {&vs::geoid, "G2012", false},
      {&vs::geoid, "../outside", false},
      {&vs::geoid, "/etc/passwd", false},
      {&vs::geoid, "", false},
      {&vs::vertcon, "vertconw.94", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With a null stream the open function has to find the file by name.
    pe_vtm_hdr_t* h = c.format->open(c.name, nullptr);
    EXPECT_EQ(h != nullptr, c.found);
    if (h != nullptr) {
      EXPECT_EQ(std::string(h->pathname), home.path(*c.format, c.format == &vs::geoid ? "g2012" : "vertconw.94"));
      // Opening only finds the file; its header is read in this separate step.
      EXPECT_EQ(c.format->from_file(h, 2, 0), 0);
    }
    pe_vtm_hdr_close(h);
  }
}

TEST(Vertical_grid_files, loading_keeps_the_grid_in_memory_or_open) {
  vs::Grid_home home;
  const std::string path = home.path(vs::geoid, "g");
  ASSERT_EQ(vs::write_grid(vs::geoid, path, {4, 3, -100, 30, 0.5, 0.5}, surface_, false), 0);
  for (int load : {1, 0}) {
    SCOPED_TRACE(load);
    pe_constants_t* c = pe_constants_new();
    pe_vtm_hdr_t* h = vs::open_grid(vs::geoid, path);
    // After a successful load the constants hold the header itself, so from here on it is released
    // by unloading and not by the test.
    ASSERT_EQ(pe_vtm_std_load_constants(c, h, load, nullptr), 1);
    EXPECT_EQ(pe_constants_data(c), h);
    EXPECT_EQ(h->data != nullptr, load == 1);
    EXPECT_EQ(h->fp != nullptr, load == 0);
    // The mutex exists only in file mode, where later reads share one open stream.
    EXPECT_EQ(h->mutex != nullptr, load == 0);
    EXPECT_EQ(pe_vtm_std_unload_constants(c), 0);
    EXPECT_EQ(pe_constants_data(c), nullptr);
    // Unloading again with nothing held is allowed and also returns 0.
    EXPECT_EQ(pe_vtm_std_unload_constants(c), 0);
    pe_constants_del(c);
  }
  // A failed read closes the grid.
  pe_constants_t* c = pe_constants_new();
  pe_gcs_extent_t away = extent_(10, 10, 20, 20);
  // The test keeps no pointer to this header, so the failed load is the only place left that can
  // release it.
  EXPECT_EQ(pe_vtm_std_load_constants(c, vs::open_grid(vs::geoid, path), 1, &away), -2);
  EXPECT_EQ(pe_constants_data(c), nullptr);
  pe_constants_del(c);
}

// Captures the listing in memory; the text is copied into a string before the buffer is freed.
std::string listing_(const pe_vtm_hdr_t* h, int long_form, int heading) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  pe_vtm_dump_hdr(out, h, long_form, heading);
  std::fclose(out);
  std::string result(text);
  std::free(text);
  return result;
}

TEST(Vertical_grid_files, listings) {
  // The header lives on the stack and is filled by hand, so it is not passed to the close
  // function.
  pe_vtm_hdr_t h{};
  // The 7 is the file type, which the long listing has to show again.
  pe_vtm_vertcon_hdr_default(&h, 2, 7);
  std::strcpy(h.pathname, "/data/vertical/vertcon/vertconw.94");
  h.ncols = 12;
  h.nrows = 2;
  h.lon_min = -1;
  h.lat_min = 40;
  h.delta_lon = h.delta_lat = 0.5;
  h.lon_max = 4.5;
  h.lat_max = 40.5;
  // Only the last part of the path is printed in the short listing.
  EXPECT_EQ(listing_(&h, 0, 1),
            "filename         nrow  ncol   lonmin   lonmax   latmin   latmax   d-lon   d-lat\n"
            "--------------- ----- ----- -------- -------- -------- -------- ------- -------\n"
            "vertconw.94         2    12   -1.000    4.500   40.000   40.500   0.500   0.500\n");
  // This name is wider than the 15-character column, so it gets a line of its own and the numbers
  // follow on the next, still aligned.
  std::strcpy(h.pathname, "a_name_of_sixteen");
  EXPECT_EQ(listing_(&h, 0, 0),
            "a_name_of_sixteen\n"
            "                    2    12   -1.000    4.500   40.000   40.500   0.500   0.500\n");
  const std::string long_form = listing_(&h, 1, 0);
  EXPECT_EQ(long_form.substr(0, 62), "-----------\npathname  = a_name_of_sixteen\ninfo      = vertcon\n");
  EXPECT_NE(long_form.find("file-type = 7\n"), std::string::npos);

  std::vector<float> values(24);
  // Numbered from the south-west: 0 to 11 form the row at latitude 40, and 12 to 23 the row at
  // 40.5.
  for (int i = 0; i < 24; ++i) values[i] = static_cast<float>(i);
  // The vector keeps ownership of the values and must stay alive while the header points at them.
  h.data = values.data();
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  pe_vtm_dump_data(out, &h, 1, 1, 2, 1);
  std::fclose(out);
  // Rows count from 0, so row 1 is the northern one, starting at 12. Ten values fit on a line; the
  // eleventh lies at -1 + 10 * 0.5 = 4, which the second heading shows.
  EXPECT_STREQ(text,
               "-------- Record      1 Row      1 - (  -1.000,   40.500)\n"
               "  12.000  13.000  14.000  15.000  16.000  17.000  18.000  19.000  20.000  21.000\n"
               "--------                            (   4.000,   40.500)\n"
               "  22.000  23.000\n"
               "\n");
  std::free(text);
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
