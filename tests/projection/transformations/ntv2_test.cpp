/*
 * Checks NTv2 grid shifting at three levels: direct calls on a grid, calls through a geographic
 * transformation, and comparison with PROJ on installed grids. The synthetic grids come from known
 * shift rules, so expected coordinates are computed from the rule and not read back from the code
 * under test. Each synthetic test first builds a temporary data home, because grids opened by name
 * are looked up there, and that home must outlive the open grid. The direct calls take longitude
 * and latitude pairs in radians, while the transformation calls take degrees, so the tests convert
 * between the two.
 */
#include "projection/transformations/ntv2.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "projection/conversions/geog_geog.h"
#include "projection/core/methlist.h"
#include "projection/geodesy/extents.h"
#include "projection/objects/geogcs.h"
#include "projection/objects/geogtran.h"
#include "projection/objects/parameter.h"
#include "projection/support/datahome.h"
#include "tests/projection/transformations/ntv2_files.h"
#include "tests/support/peer_projection.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;

// Radians per degree; points are written in degrees and multiplied by this before a direct grid
// call.
constexpr double kDeg = 0.017453292519943295;
using Ntv2_files::Rule;

// A data home whose "ntv2" holds the two-level test grid as TWO_LEVEL.GSB
// and a grid that fails validation.
struct Home {
  std::string root;
  Home() {
    // mkdtemp overwrites the X characters in place, so the template has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/pe_ntv2_test_XXXXXX";
    root = ::mkdtemp(name);
    ::mkdir((root + "/ntv2").c_str(), 0700);
    // The file name is in upper case while the tests ask for "two_level", so opening it also
    // exercises the case-blind lookup.
    Ntv2_files::write_file(root + "/ntv2/TWO_LEVEL.GSB",
                           Ntv2_files::grid_bytes({Ntv2_files::parent_grid(), Ntv2_files::child_grid()}));
    Ntv2_files::Sub counted = Ntv2_files::parent_grid();
    // Only the node count in the sub-grid header is replaced; the rule and the rest of the grid
    // stay those of the parent.
    counted.gs_count = 24;
    Ntv2_files::write_file(root + "/ntv2/miscounted.gsb", Ntv2_files::grid_bytes({counted}));
    // This grid sits one directory above ntv2, so "../outside" names a file that exists and its
    // failure cannot be put down to a missing file.
    Ntv2_files::write_file(root + "/outside.gsb", Ntv2_files::grid_bytes({Ntv2_files::parent_grid()}));
    pe_datahome_setdir(root.c_str());
  }
  ~Home() {
    pe_datahome_setdir("");
    std::system(("rm -rf '" + root + "'").c_str());
  }
};

// The test grid loaded in memory or in file mode.
struct Loaded {
  // Declared ahead of the grid so that the files exist before the constructor body opens one, and
  // are removed only after the destructor body has closed it.
  Home home;
  pe_ntv2_t* grid;
  explicit Loaded(int load = 1) {
    grid = pe_ntv2_open("two_level", 1);
    // A constructor cannot use ASSERT, so a failed load is turned into a null grid that each test
    // checks first.
    if (pe_ntv2_load(nullptr, grid, load, nullptr) != 1) grid = nullptr;
  }
  ~Loaded() { pe_ntv2_close(grid); }
};

// Compares each shifted point with the rule of the sub-grid that should serve it. All four edges
// of the child belong to the child, and beyond the parent the shift fades over one cell: at
// longitude -5.5, half a one-degree cell past the edge at -6, half of the edge's shift applies.
TEST(Pe_ntv2, forward_chooses_the_sub_grid_and_edge) {
  const Rule parent = Ntv2_files::parent_grid().rule;
  const Rule child = Ntv2_files::child_grid().rule;
  struct Case {
    const char* label;
    double lat, lon;
    const Rule* rule;  // null: left alone
    double lat_at, lon_at, share;  // where the rule is read, and which part of it applies
  };
  const Case cases[] = {
      {"parent only", 40.2, -9.6, &parent, 40.2, -9.6, 1},
      {"inside the child", 41.1, -8.3, &child, 41.1, -8.3, 1},
      {"child's north edge", 41.5, -8.3, &child, 41.5, -8.3, 1},
      {"child's west edge", 41.1, -9, &child, 41.1, -9, 1},
      {"child's north-west corner", 41.5, -9, &child, 41.5, -9, 1},
      {"child's south edge", 40.5, -8.3, &child, 40.5, -8.3, 1},
      {"child's east edge", 41.1, -7, &child, 41.1, -7, 1},
      {"parent's north edge", 42, -8.3, &parent, 42, -8.3, 1},
      {"half a cell east of the grid", 40.2, -5.5, &parent, 40.2, -6, 0.5},
      {"half a cell north of the grid", 42.25, -9.6, &parent, 42, -9.6, 0.5},
      {"a cell west of the grid", 40.2, -11, nullptr, 0, 0, 0},
      {"far away", 0, 0, nullptr, 0, 0, 0},
  };
  // Both modes must give the same numbers: 1 holds the nodes in memory, 0 reads them from the
  // file.
  for (int load : {1, 0}) {
    Loaded g(load);
    ASSERT_NE(g.grid, nullptr);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (load ? " (memory)" : " (file)"));
      double p[2] = {c.lon * kDeg, c.lat * kDeg};
      // The return value counts the points shifted, so a point outside the grid gives 0 and must
      // keep its coordinates.
      ASSERT_EQ(pe_ntv2_fwd(g.grid, 1, p), c.rule != nullptr ? 1 : 0);
      double lon = c.lon, lat = c.lat;
      if (c.rule != nullptr) {
        // Shifts are in seconds of arc, hence the 3600. NTv2 counts longitude positive to the
        // west, so its shift is subtracted here while the latitude shift is added.
        lon -= c.share * c.rule->lon_shift(c.lat_at, c.lon_at) / 3600;
        lat += c.share * c.rule->lat_shift(c.lat_at, c.lon_at) / 3600;
      }
      EXPECT_NEAR(p[0] / kDeg, lon, 1e-12);
      EXPECT_NEAR(p[1] / kDeg, lat, 1e-12);
    }
  }
}

TEST(Pe_ntv2, inverse_undoes_forward) {
  Loaded g;
  ASSERT_NE(g.grid, nullptr);
  // The points cover the parent, the child, a spot just inside the child's south edge, the fading
  // cell east of the grid at -5.6, and the parent's north-east corner region.
  const double points[][2] = {{-9.6, 40.2}, {-8.3, 41.1}, {-7.9, 40.6}, {-5.6, 40.2}, {-6.2, 41.9}};
  for (const auto& point : points) {
    SCOPED_TRACE(testing::Message() << point[0] << " " << point[1]);
    double p[2] = {point[0] * kDeg, point[1] * kDeg};
    ASSERT_EQ(pe_ntv2_fwd(g.grid, 1, p), 1);
    ASSERT_EQ(pe_ntv2_inv(g.grid, 1, p), 1);
    EXPECT_NEAR(p[0], point[0] * kDeg, 1e-14);
    EXPECT_NEAR(p[1], point[1] * kDeg, 1e-14);
  }
  // These are radians, about 5.7 and 11.5 degrees, far from the grid.
  double far[2] = {0.1, 0.2};
  EXPECT_EQ(pe_ntv2_inv(g.grid, 1, far), 0);
  EXPECT_EQ(far[0], 0.1);
  EXPECT_EQ(far[1], 0.2);
  EXPECT_EQ(pe_ntv2_inv(nullptr, 1, far), 0);
  EXPECT_EQ(pe_ntv2_fwd(g.grid, 0, far), 0);
}

// Source and target use this same system, so any change in the coordinates comes from the grid
// alone.
const char* const kGcs =
    "GEOGCS[\"GCS_A\",DATUM[\"D_A\",SPHEROID[\"Clarke_1866\",6378206.4,294.9786982]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]]";

pe_geogtran_t* ntv2_transformation_(const char* dataset, double value) {
  // The dataset goes in the last of the sixteen slots and the others stay null; its name carries
  // the grid name and its value is the number passed in.
  pe_parameter_t* slots[16] = {};
  slots[15] = pe_parameter_new(dataset, value);
  return pe_geogtran_new("T", pe_geogcs_from_string(kGcs), pe_geogcs_from_string(kGcs),
                         pe_methlist_method_from_name("NTv2", nullptr), slots);
}

// Through the datum conversion: the grid is found by name in any case,
// loaded once, in memory or read per node, and a grid that cannot be loaded
// leaves every call at -1 with the coordinates untouched.
TEST(Pe_ntv2, datum_conversion_loads_the_named_grid) {
  Home home;
  const double start[4] = {-8.3, 41.1, -9.6, 40.2};
  // Expected results come from a direct call on the same grid, converted to radians for the call
  // and back to degrees afterwards.
  std::vector<double> want(start, start + 4);
  {
    pe_ntv2_t* grid = pe_ntv2_open("Dataset_two_level", 1);
    ASSERT_EQ(pe_ntv2_load(nullptr, grid, 1, nullptr), 1);
    for (double& v : want) v *= kDeg;
    ASSERT_EQ(pe_ntv2_fwd(grid, 2, want.data()), 2);
    for (double& v : want) v /= kDeg;
    pe_ntv2_close(grid);
  }
  for (double value : {0.0, 1.0}) {
    SCOPED_TRACE(value);
    pe_geogtran_t* gt = ntv2_transformation_("Dataset_two_level", value);
    ASSERT_NE(gt, nullptr);
    // Checked before the first conversion, so a transformation counts as usable while its grid is
    // still unloaded.
    EXPECT_EQ(pe_geogtran_usable(gt), 1);
    double p[4] = {start[0], start[1], start[2], start[3]};
    ASSERT_EQ(pe_geog_to_geog(gt, 2, p, nullptr, 0), 2);
    EXPECT_EQ(pe_geogtran_constants_status(gt), 1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], want[i], 1e-12);
    // The last argument selects the direction: 0 above went forward, 1 here must bring the points
    // back to the start.
    ASSERT_EQ(pe_geog_to_geog(gt, 2, p, nullptr, 1), 2);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(p[i], start[i], 1e-12);
    pe_geogtran_del(gt);
  }
  for (const char* dataset : {"Dataset_missing", "Dataset_miscounted", "Dataset_../outside"}) {
    SCOPED_TRACE(dataset);
    pe_geogtran_t* gt = ntv2_transformation_(dataset, 0.0);
    ASSERT_NE(gt, nullptr);
    // The second call meets a transformation whose load has already failed and must give the same
    // answer.
    for (int call = 0; call < 2; ++call) {
      double p[2] = {start[0], start[1]};
      EXPECT_EQ(pe_geog_to_geog(gt, 1, p, nullptr, 0), -1);
      EXPECT_EQ(p[0], start[0]);
      EXPECT_EQ(p[1], start[1]);
    }
    EXPECT_EQ(pe_geogtran_constants_status(gt), -1);
    pe_geogtran_del(gt);
  }
}

TEST(Pe_ntv2, extent_that_misses_the_grid_fails_the_load) {
  Home home;
  pe_geogtran_t* gt = ntv2_transformation_("Dataset_two_level", 0.0);
  // Longitudes and latitudes 10 to 11 lie wholly outside the grid. The status is then -2, distinct
  // from the -1 of a grid that cannot be loaded.
  const pe_gcs_extent_t away = {10, 10, 11, 11, 0, kDeg};
  EXPECT_EQ(pe_geogtran_load_constants_with_extent(gt, 1, &away), 0);
  EXPECT_EQ(pe_geogtran_constants_status(gt), -2);
  pe_geogtran_del(gt);
  pe_geogtran_t* near = ntv2_transformation_("Dataset_two_level", 0.0);
  // This box lies within the child, so the point at -8.3, 40.7 must still get the child's shift
  // after a load limited to the box.
  const pe_gcs_extent_t box = {-8.9, 40.6, -8.1, 40.9, 0, kDeg};
  ASSERT_EQ(pe_geogtran_load_constants_with_extent(near, 1, &box), 1);
  double p[2] = {-8.3, 40.7};
  EXPECT_EQ(pe_geog_to_geog(near, 1, p, nullptr, 0), 1);
  const Rule child = Ntv2_files::child_grid().rule;
  EXPECT_NEAR(p[0], -8.3 - child.lon_shift(40.7, -8.3) / 3600, 1e-12);
  EXPECT_NEAR(p[1], 40.7 + child.lat_shift(40.7, -8.3) / 3600, 1e-12);
  pe_geogtran_del(near);
}

// The shipped grids of the peer library's data package, against its own
// grid shift at interior points of every top-level sub-grid.
TEST(Pe_ntv2, real_grids_agree_with_the_peer) {
  const char* const files[] = {"BETA2007", "ntf_r93", "nzgd2kgrid0005", "CHENYX06"};
  int tried = 0;
  for (const char* file : files) {
    const std::string path = std::string("/usr/share/proj/") + file + ".gsb";
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) continue;
    SCOPED_TRACE(file);
    ++tried;
    // A full path is passed with 0 here, where the lookups by name pass 1.
    pe_ntv2_t* grid = pe_ntv2_open(path.c_str(), 0);
    ASSERT_EQ(pe_ntv2_load(nullptr, grid, 1, nullptr), 1);
    std::vector<double> points;  // radians
    // Only top-level sub-grids are walked; where a child covers a point, choosing it is left to
    // the shift itself.
    for (const pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling) {
      const int n = 13;
      for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
          // The uneven fractions keep points off the edges: over a span of 13 degrees they fall at
          // 0.37, 1.37 and so on up to 12.37.
          points.push_back((s->lon_min + (s->lon_max - s->lon_min) * (i + 0.37) / n) * kDeg);
          points.push_back((s->lat_min + (s->lat_max - s->lat_min) * (j + 0.61) / n) * kDeg);
        }
      }
    }
    const size_t n = points.size() / 2;
    const Peer_projection shift("+proj=hgridshift +grids=" + path);
    ASSERT_TRUE(shift.valid());
    for (PJ_DIRECTION direction : {PJ_FWD, PJ_INV}) {
      SCOPED_TRACE(direction == PJ_FWD ? "forward" : "inverse");
      // Both sides transform in place, so each direction starts from fresh copies of the same
      // points.
      std::vector<double> mine(points), peer(points);
      const int count = direction == PJ_FWD ? pe_ntv2_fwd(grid, int(n), mine.data())
                                            : pe_ntv2_inv(grid, int(n), mine.data());
      EXPECT_EQ(count, int(n));
      shift.transform(direction, peer.data(), n);
      int off = 0;
      for (size_t i = 0; i < 2 * n; ++i) {
        if (std::isinf(peer[i])) continue;  // outside every sub-grid to the peer
        // The counter rises for each coordinate more than 1e-9 degrees apart, but only the first
        // three are printed, which keeps a broad mismatch readable.
        if (std::fabs(mine[i] - peer[i]) / kDeg > 1e-9 && ++off <= 3)
          ADD_FAILURE() << "point " << i / 2 << ": " << mine[i] / kDeg << " vs " << peer[i] / kDeg;
      }
      EXPECT_EQ(off, 0);
    }
    pe_ntv2_close(grid);
  }
  // Without this, a machine that has none of the grids would report a pass although nothing was
  // compared.
  if (tried == 0) GTEST_SKIP() << "no grids installed";
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
