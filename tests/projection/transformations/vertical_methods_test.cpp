/*
 * Checks vertical transformation methods, which shift heights by a value read from a grid or by a
 * fixed offset and slope. The grid tests write a small grid of a known surface, build a
 * transformation on it with verttran_, load its constants and send points through run_, then
 * compare the heights with the surface's own formula. Loading has to come before running, and the
 * caller deletes the transformation afterwards. Interpolation and offset routines are also called
 * directly with hand-made headers and parameter arrays, and the last test compares a real geoid
 * grid with PROJ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "projection/core/methlist.h"
#include "projection/errors/errors.h"
#include "projection/geodesy/extents.h"
#include "projection/objects/parameter.h"
#include "projection/objects/vertcs.h"
#include "projection/objects/verttran.h"
#include "projection/objects/vtmethod.h"
#include "projection/transformations/vtm_vectors.h"
#include "tests/projection/objects/wkt_samples.h"
#include "tests/projection/transformations/vertical_grid_support.h"
#include "tests/support/peer_projection.h"
#include "tests/support/wgs84.h"

namespace Kaldo_pelltide {
namespace Projection {
namespace {

using Test_support::Peer_projection;
using Test_support::wgs84_a;
using Test_support::wgs84_e2;

namespace vs = Vertical_grid_support;
namespace ws = Wkt_samples;

constexpr double kVertical_methods_deg_ = 0.017453292519943295;
const double kSphere_[2] = {wgs84_a, wgs84_e2};

// Linear in both coordinates, so bilinear weights reproduce it between nodes, and the unequal
// slopes expose swapped axes. At (12.5, 21.5) it gives 3.125 + 43 + 1 = 47.125.
double plane_(double lon, double lat) { return 0.25 * lon + 2 * lat + 1; }

// A vertical transformation by the registry method of that name on the
// dataset (slot 15) and, when given, the interpolation type (slot 12).
pe_verttran_t* verttran_(const char* method, const char* dataset, double interpolation = -1, pe_err_t* err = nullptr) {
  pe_parameter_t* slots[16] = {};
  if (dataset != nullptr) slots[15] = pe_parameter_new(dataset, 0.0);
  if (interpolation >= 0) slots[12] = pe_parmlist_parameter_from_code_value(100065, interpolation, nullptr);
  pe_vertcs_t* from = pe_vertcs_from_string(ws::wgs84_height.c_str());
  pe_vertcs_t* to = pe_vertcs_from_string(ws::egm96.c_str());
  pe_vtmethod_t* m = pe_vtmethlist_vtmethod_from_name(method, nullptr);
  pe_verttran_t* vt = pe_verttran_new_errext("T", nullptr, from, to, m, slots, err);
  // On failure the parts still belong to this function and are deleted here. On success they go
  // with the transformation, so callers delete only the returned pointer.
  if (vt == nullptr) {
    pe_vertcs_del(from);
    pe_vertcs_del(to);
    pe_vtmethod_del(m);
    for (pe_parameter_t* p : slots) pe_parameter_del(p);
  }
  return vt;
}

// Runs the transformation's forward or inverse routine on points in
// degrees with f1 = f2 = 1.
int run_(pe_verttran_t* vt, int direction, const std::vector<double>& points, std::vector<double>* heights,
         double primem = 0) {
  pe_vtmethod_t* m = pe_verttran_vtmethod(vt);
  pe_vtm_fwd_rtn routine = direction == 0 ? pe_vtmethod_forward(m) : pe_vtmethod_inverse(m);
  const double parm[16] = {};
  // The number of heights sets the point count, so points must hold twice as many values, as
  // longitude and latitude pairs. Heights change in place; the result is the count of changed
  // points, 0 before loading, or -1 after a failed load.
  return routine(vt, kSphere_, kVertical_methods_deg_, primem, 1, 1, parm, static_cast<int>(heights->size()),
                 points.data(), heights->data());
}

struct Method_case {
  const char* method;
  const vs::Format* format;
  vs::Shape shape;
  double sign;  // of the grid value in the forward direction
};

TEST(Vertical_grid_methods, every_grid_method_in_memory_and_file_mode) {
  vs::Grid_home home;
  const Method_case cases[] = {
      {"EGM84", &vs::egm84, {37, 19, 0, -90, 10, 10}, -1},
      {"EGM84_Natural_Spline", &vs::egm84, {37, 19, 0, -90, 10, 10}, -1},
      {"EGM96", &vs::egm96, {7, 5, 10, 20, 1, 1}, -1},
      {"EGM96_Natural_Spline", &vs::egm96, {7, 5, 10, 20, 1, 1}, -1},
      {"GEOID", &vs::geoid, {7, 5, 10, 20, 1, 1}, -1},
      {"VERTCON", &vs::vertcon, {24, 5, 10, 20, 1, 1}, 1},
      {"VTGridFile", &vs::vtgridfile, {7, 5, 10, 20, 1, 1}, -1},
  };
  for (const Method_case& c : cases) {
    ASSERT_EQ(vs::write_grid(*c.format, home.path(*c.format, "grid"), c.shape, plane_, false), 0);
    for (int load : {1, 0}) {
      SCOPED_TRACE(std::string(c.method) + (load ? " in memory" : " from the file"));
      pe_verttran_t* vt = verttran_(c.method, "Dataset_grid", std::string(c.method) == "VTGridFile" ? 0 : -1);
      ASSERT_NE(vt, nullptr);
      EXPECT_EQ(pe_verttran_usable(vt), 1);
      ASSERT_EQ(pe_verttran_load_constants(vt, load), 1);
      // Cell centres (where the smooth weights are the bilinear ones) and
      // one point outside the grid.
      const double lon = c.shape.lon_min + 2.5 * c.shape.delta_lon;
      const double lat = c.shape.lat_min + 1.5 * c.shape.delta_lat;
      // For the GEOID row the first point is (10 + 2.5, 20 + 1.5) = (12.5, 21.5); the second lies
      // one cell further on both axes.
      const std::vector<double> points = {lon, lat, lon + c.shape.delta_lon, lat + c.shape.delta_lat, lon, 95};
      std::vector<double> heights = {100, 200, 300};
      // The point outside is skipped without failing the call and keeps its height. For GEOID the
      // first height becomes 100 - 47.125 = 52.875, for VERTCON 100 + 47.125 = 147.125.
      ASSERT_EQ(run_(vt, 0, points, &heights), 2);
      EXPECT_NEAR(heights[0], 100 + c.sign * plane_(lon, lat), 1e-4);
      EXPECT_NEAR(heights[1], 200 + c.sign * plane_(points[2], points[3]), 1e-4);
      EXPECT_EQ(heights[2], 300);
      // The inverse undoes the same grid value, so rounding in the stored grid cancels and the
      // tolerance can be far tighter than for the forward check.
      ASSERT_EQ(run_(vt, 1, points, &heights), 2);
      EXPECT_NEAR(heights[0], 100, 1e-9);
      EXPECT_NEAR(heights[1], 200, 1e-9);
      pe_verttran_del(vt);
    }
  }
}

TEST(Vertical_grid_methods, a_grid_that_fails_to_load_fails_every_call) {
  vs::Grid_home home;
  ASSERT_EQ(vs::write_grid(vs::geoid, home.path(vs::geoid, "grid"), {7, 5, 10, 20, 1, 1}, plane_, false), 0);
  std::string bytes = vs::read_file(home.path(vs::geoid, "grid"));
  // Without its last four bytes the file is too short for its 7 by 5 nodes, and the load has to
  // fail as a whole.
  bytes.resize(bytes.size() - 4);
  vs::write_file(home.path(vs::geoid, "short"), bytes);
  const std::vector<double> points = {12.5, 21.5};
  // The third name reaches the good grid through a parent directory and has to be refused although
  // the file exists.
  for (const char* dataset : {"Dataset_missing", "Dataset_short", "Dataset_../geoid/grid"}) {
    SCOPED_TRACE(dataset);
    pe_verttran_t* vt = verttran_("GEOID", dataset);
    ASSERT_NE(vt, nullptr);
    std::vector<double> heights = {100};
    EXPECT_EQ(run_(vt, 0, points, &heights), 0);  // not loaded yet
    EXPECT_EQ(pe_verttran_load_constants(vt, 1), 0);
    EXPECT_EQ(pe_verttran_constants_status(vt), -1);
    // A failed load is remembered: both directions return -1, also when repeated, instead of the 0
    // given before loading.
    for (int direction : {0, 1, 0}) EXPECT_EQ(run_(vt, direction, points, &heights), -1);
    EXPECT_EQ(heights[0], 100);
    pe_verttran_del(vt);
  }
  // An extent away from the grid.
  pe_verttran_t* vt = verttran_("GEOID", "Dataset_grid");
  // The grid spans longitudes 10 to 16 and latitudes 20 to 24, so this box from (100, 0) to (110,
  // 10) shares nothing with it. Status -2 tells this case from the -1 of a file that can't be
  // loaded.
  const pe_gcs_extent_t away = {100, 0, 110, 10, 0, kVertical_methods_deg_};
  EXPECT_EQ(pe_verttran_load_constants_with_extent(vt, 1, &away), 0);
  EXPECT_EQ(pe_verttran_constants_status(vt), -2);
  std::vector<double> heights = {100};
  EXPECT_EQ(run_(vt, 0, points, &heights), -1);
  pe_verttran_del(vt);
}

// One point through a loaded grid method: the height after the forward
// routine (h = 0) and whether it was counted.
struct Point_case {
  const char* what;
  double lon;
  double lat;
  double value;  // the grid value read, NAN when the point is skipped
};

// Sends the points one at a time, so that the return value shows whether that single point was
// counted.
void check_points_(pe_verttran_t* vt, const Point_case* cases, size_t count, double primem = 0) {
  for (size_t i = 0; i < count; ++i) {
    const Point_case& c = cases[i];
    SCOPED_TRACE(c.what);
    std::vector<double> heights = {0};
    const int changed = run_(vt, 0, {c.lon, c.lat}, &heights, primem);
    if (std::isnan(c.value)) {
      EXPECT_EQ(changed, 0);
      EXPECT_EQ(heights[0], 0);
    } else {
      EXPECT_EQ(changed, 1);
      // Starting from height 0, a method that subtracts its grid value leaves minus that value, so
      // the sign is turned before comparing. A method that adds its shift can't be checked with
      // this helper.
      EXPECT_NEAR(-heights[0], c.value, 1e-6);  // fractions in single precision
    }
  }
}

TEST(Vertical_grid_methods, points_at_the_edges_of_a_grid) {
  vs::Grid_home home;
  ASSERT_EQ(vs::write_grid(vs::vtgridfile, home.path(vs::vtgridfile, "regional"), {3, 3, -100, 30, 1, 1}, plane_, false),
            0);
  ASSERT_EQ(vs::write_grid(vs::vtgridfile, home.path(vs::vtgridfile, "world"), {13, 7, 0, -90, 30, 30}, plane_, false),
            0);
  // The nodes cover longitudes -100 to -98 and latitudes 30 to 32. Points on the last row or
  // column have no cell beyond them and still have to be read. West of the grid, 1e-13 degree is
  // snapped to the edge, while 1e-9 is already outside.
  pe_verttran_t* regional = verttran_("VTGridFile", "Dataset_regional", 2);
  ASSERT_EQ(pe_verttran_load_constants(regional, 1), 1);
  const Point_case on_regional[] = {
      {"east edge", -98, 30.5, plane_(-98, 30.5)},
      {"north edge", -99.5, 32, plane_(-99.5, 32)},
      {"north-east corner", -98, 32, plane_(-98, 32)},
      {"just west, snapped", -100 - 1e-13, 31, plane_(-100, 31)},
      {"west, outside", -100 - 1e-9, 31, NAN},
      {"north, outside", -99, 32.5, NAN},
      {"not a number", NAN, 31, NAN},
  };
  check_points_(regional, on_regional, std::size(on_regional));
  // Longitudes relative to a prime meridian 10 degrees east.
  const Point_case east_meridian[] = {{"relative longitude", -109.5, 31, plane_(-99.5, 31)}};
  // The meridian is added before the grid is searched: -109.5 + 10 = -99.5, where the value is
  // -24.875 + 62 + 1 = 38.125.
  check_points_(regional, east_meridian, 1, 10);
  pe_verttran_del(regional);

  // Thirteen columns 30 degrees apart run from 0 to 360, so -10 has to be wrapped to 350. The
  // plane makes a missed wrap visible: 118.5 at 350, but 28.5 at -10.
  pe_verttran_t* world = verttran_("VTGridFile", "Dataset_world", 2);
  ASSERT_EQ(pe_verttran_load_constants(world, 0), 1);
  const Point_case on_world[] = {
      {"west longitude read east", -10, 15, plane_(350, 15)},
      {"beyond the antimeridian", 190, 15, plane_(190, 15)},
      {"south pole", 10, -90, plane_(10, -90)},
  };
  check_points_(world, on_world, std::size(on_world));
  pe_verttran_del(world);
}

TEST(Vertical_grid_methods, missing_nodes_and_larger_stencils) {
  // In memory: 5 x 5 nodes one degree apart from (0, 0), of a surface of
  // the stencil's degree, with one node missing.
  struct Case {
    const char* what;
    int type;
    double (*z)(double, double);
    double lon, lat;
    int result;
    double expected;
  } cases[] = {
      {"bilinear beside the missing node", 2, [](double x, double y) { return 3 * x + y; }, 0.5, 3.5, -1, 0},
      {"bilinear away from it", 2, [](double x, double y) { return 3 * x + y; }, 1.5, 1.5, 0, 6},
      {"smooth at a cell's centre", 12, [](double x, double y) { return 3 * x + y; }, 1.5, 0.5, 0, 5},
      {"smooth a quarter in", 12, [](double x, double) { return x; }, 1.25, 0.5, 0, 1.15625},
      {"3 x 3 of a quadratic", 3, [](double x, double y) { return x * x - 2 * y * y + x * y; }, 1.3, 1.6, 0,
       1.3 * 1.3 - 2 * 1.6 * 1.6 + 1.3 * 1.6},
      {"4 x 4 of a cubic", 4, [](double x, double y) { return x * x * x - y * y * x; }, 0.7, 1.2, 0,
       0.7 * 0.7 * 0.7 - 1.2 * 1.2 * 0.7},
      {"3 x 3 falls back to the cell", 3, [](double x, double y) { return 3 * x + y; }, 1.5, 3.5, 0, 8},
      {"4 x 4 falls back to the cell", 4, [](double x, double y) { return 3 * x + y; }, 1.5, 3.5, 0, 8},
      {"unknown type", 5, [](double x, double y) { return 3 * x + y; }, 1.5, 1.5, -1, 0},
  };
  // The smooth type weights a fraction t by t^2 (3 - 2t): a quarter into the cell this is 0.0625 *
  // 2.5 = 0.15625, so the surface x gives 1.15625 instead of 1.25. In the fallback cases the cell
  // around (1.5, 3.5) has its four nodes, and the plane gives 4.5 + 3.5 = 8 there.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Node (col, r) is stored at r * 5 + col, with row 0 at latitude 0. The header only points to
    // this array, which has to outlive it.
    std::vector<float> nodes(25);
    for (int r = 0; r < 5; ++r)
      for (int col = 0; col < 5; ++col) nodes[r * 5 + col] = static_cast<float>(c.z(col, r));
    nodes[4 * 5 + 0] = 9999;  // row 4, column 0
    pe_vtm_hdr_t h{};
    h.data = nodes.data();
    h.ncols = h.nrows = 5;
    h.lon_max = h.lat_max = 4;
    h.delta_lon = h.delta_lat = 1;
    h.scale = 1;
    // A node equal to this value counts as missing. It is a corner of the grid, so just one cell,
    // from (0, 3) to (1, 4), loses a node.
    h.empty = 9999;
    h.interp_type = c.type;
    double value = 0;
    ASSERT_EQ(pe_vtm_std_interpolate(&h, c.lon, c.lat, &value), c.result);
    if (c.result == 0) {
      EXPECT_NEAR(value, c.expected, 1e-5);
    }
  }
  const double four[4] = {1, 2, 3, 4};
  // A null array or an unknown type gives 0. With both fractions at 1 the result is the fourth
  // value, so the last corner is the far one on both axes.
  EXPECT_EQ(pe_vtm_interpolate(2, 0.5, 0.5, nullptr), 0);
  EXPECT_EQ(pe_vtm_interpolate(7, 0.5, 0.5, four), 0);
  EXPECT_EQ(pe_vtm_interpolate(2, 1, 1, four), 4);
}

TEST(Vertical_grid_methods, natural_spline_blocks_on_the_global_quarter_degree_grid) {
  vs::Grid_home home;
  // Values that count the columns: the block's span shows in the value.
  ASSERT_EQ(vs::write_grid(vs::egm96, home.path(vs::egm96, "ww15mgh"), {1441, 721, 0, -90, 0.25, 0.25},
                           [](double lon, double) { return 4 * lon; }, false),
            0);
  // From longitude 10 a one-degree block spans values 40 to 44 and a two-degree block 40 to 48. At
  // 10.25 the fractions are 0.25 and 0.125, giving 40.625 and 40.34375, where plain bilinear would
  // give 41. In the half-degree block from 78.5 the fraction is 0.1 / 0.5 = 0.2, giving 314.208.
  const double w_quarter = 0.15625, w_eighth = 0.04296875, w_fifth = 0.104;  // t^2 (3 - 2t)
  for (int load : {1, 0}) {
    SCOPED_TRACE(load);
    pe_verttran_t* vt = verttran_("EGM96_Natural_Spline", "Dataset_ww15mgh");
    ASSERT_EQ(pe_verttran_load_constants(vt, load), 1);
    const Point_case cases[] = {
        {"one-degree block", 10.25, 30.1, 40 + 4 * w_quarter},
        {"two-degree block", 10.25, 70, 40 + 8 * w_eighth},
        {"half-degree block in a region", 78.6, 36.7, 314 + 2 * w_fifth},
        {"north pole", 10.25, 90, 40 + 8 * w_eighth},
        {"east edge", 360, 10, 1440},
    };
    check_points_(vt, cases, std::size(cases));
    pe_verttran_del(vt);
  }
}

TEST(Vertical_offset_methods, offsets_and_slopes) {
  const double sphere[2] = {6371000, 0};
  double parm[16] = {};
  parm[0] = 1.5;
  parm[2] = 10 * kVertical_methods_deg_;
  parm[6] = 45 * kVertical_methods_deg_;
  parm[13] = 1e-6;
  parm[14] = 2e-6;
  const pe_vtm_vector_t* offset = pe_vtmethlist_from_name("Vertical_Offset");
  const pe_vtm_vector_t* slope = pe_vtmethlist_from_name("Vertical_Offset_and_Slope");
  double h[3] = {1, 2, 3};
  // These routines take their values from parm, so the transformation may be null, and a constant
  // offset needs no points either. Forward is (h * f1 + offset) * f2: (2 + 1.5) * 3 = 10.5.
  EXPECT_EQ(offset->forward(nullptr, sphere, kVertical_methods_deg_, 0, 2, 3, parm, 3, nullptr, h), 3);
  EXPECT_EQ(h[0], (2 * 1 + 1.5) * 3);
  EXPECT_EQ(offset->inverse(nullptr, sphere, kVertical_methods_deg_, 0, 2, 3, parm, 3, nullptr, h), 3);
  // The inverse scales by f2 on the way in and by f1 on the way out: (31.5 - 1.5) * 2 = 60.
  // Unequal factors show which one is applied first.
  EXPECT_EQ(h[0], (3 * 10.5 - 1.5) * 2);
  EXPECT_EQ(offset->forward(nullptr, sphere, kVertical_methods_deg_, 0, 1, 1, parm, 3, nullptr, nullptr), 0);
  EXPECT_EQ(offset->forward(nullptr, sphere, kVertical_methods_deg_, 0, 1, 1, parm, 0, nullptr, h), 0);

  const double points[4] = {10, 45, 11, 46};
  double heights[2] = {100, 100};
  EXPECT_EQ(slope->forward(nullptr, sphere, kVertical_methods_deg_, 0, 1, 1, parm, 2, points, heights), 2);
  EXPECT_DOUBLE_EQ(heights[0], 101.5);
  // The first point is the origin of the slopes and gets the offset alone; this one lies a degree
  // away on both axes. The longitude term shrinks with the cosine of the point's own latitude, 46,
  // not the origin's 45. The sum is about 0.1112 + 0.1545 = 0.2657.
  const double tilt = 1e-6 * 6371000 * kVertical_methods_deg_ +
                      2e-6 * 6371000 * kVertical_methods_deg_ * std::cos(46 * kVertical_methods_deg_);
  EXPECT_NEAR(heights[1], 101.5 + tilt, 1e-9);
  EXPECT_EQ(slope->inverse(nullptr, sphere, kVertical_methods_deg_, 0, 1, 1, parm, 2, points, heights), 2);
  EXPECT_NEAR(heights[1], 100, 1e-9);
  EXPECT_EQ(slope->forward(nullptr, sphere, kVertical_methods_deg_, 0, 1, 1, parm, 2, nullptr, heights), 0);
}

TEST(Vertical_methods, parameters_defaults_and_usability) {
  vs::Grid_home home;
  ASSERT_EQ(vs::write_grid(vs::vtgridfile, home.path(vs::vtgridfile, "grid"), {3, 3, 0, 0, 1, 1}, plane_, false), 0);
  struct Case {
    const char* method;
    int defaults;
    const char* missing;  // the first parameter reported when none is given
  } cases[] = {
      {"EGM84", 1, "Dataset_"},
      {"GEOID", 1, "Dataset_"},
      {"VTGridFile", 2, "Interpolation_Type"},
      {"Vertical_Offset", 1, "Vertical_Offset"},
      {"Vertical_Offset_and_Slope", 5, "Vertical_Offset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    pe_vtmethod_t* m = pe_vtmethlist_vtmethod_from_name(c.method, nullptr);
    pe_parameter_t* slots[16] = {};
    EXPECT_EQ(pe_vtmethod_defaults(m, slots), c.defaults);
    for (pe_parameter_t* p : slots) pe_parameter_del(p);
    pe_vtmethod_del(m);
    pe_err_t err;
    // Empty slots make construction fail, and verttran_ then releases the parts. For VTGridFile
    // the report names the interpolation type in slot 12 before the dataset in slot 15.
    EXPECT_EQ(verttran_(c.method, nullptr, -1, &err), nullptr);
    EXPECT_EQ(err.number, 347);
    EXPECT_NE(std::string(err.message).find(c.missing), std::string::npos) << err.message;
  }
  struct Usable {
    const char* method;
    const char* dataset;
    int usable;
  } usable[] = {
      {"VTGridFile", "Dataset_grid", 1},
      {"VTGridFile", "Dataset_other", 0},
      {"VTGridFile", "Dataset_../vtgridfiles/grid", 0},
      {"GEOID", "Dataset_grid", 0},
  };
  for (const Usable& u : usable) {
    SCOPED_TRACE(std::string(u.method) + " " + u.dataset);
    pe_verttran_t* vt = verttran_(u.method, u.dataset, 2);
    ASSERT_NE(vt, nullptr);
    // Usability is asked without loading. The one grid written is in the VTGridFile format, so the
    // same dataset name isn't usable for GEOID.
    EXPECT_EQ(pe_verttran_usable(vt), u.usable);
    pe_verttran_del(vt);
  }
}

// The peer's EGM96 geoid grid copied into a standard grid file: its
// bilinear heights compared with the peer's on the same points.
TEST(Vertical_grid_methods, agrees_with_the_peer_on_a_real_geoid_grid) {
  const char* const peer_grid = "/usr/share/proj/egm96_15.gtx";
  vs::Grid_home home;
  if (!vs::copy_peer_grid(peer_grid, home.path(vs::vtgridfile, "egm96_15"))) GTEST_SKIP() << "no peer grid";

  std::vector<double> points, heights;
  for (double lat = -89.3; lat < 89.5; lat += 4.7)
    for (double lon = -179.1; lon < 179.5; lon += 6.1) {
      points.insert(points.end(), {lon, lat});
      heights.push_back(100);
    }
  pe_verttran_t* vt = verttran_("VTGridFile", "Dataset_egm96_15", 2);
  ASSERT_EQ(pe_verttran_load_constants(vt, 1), 1);
  ASSERT_EQ(run_(vt, 0, points, &heights), static_cast<int>(heights.size()));
  pe_verttran_del(vt);

  const Peer_projection peer(std::string("+proj=vgridshift +grids=") + peer_grid);
  ASSERT_TRUE(peer.valid());
  const size_t n = heights.size();
  std::vector<double> radians(points), peer_heights(n, 100);
  // PROJ takes radians, so a copy is converted and points stays in degrees for the failure
  // messages. Both sides start at 100 and subtract the geoid height going forward.
  for (double& v : radians) v *= kVertical_methods_deg_;
  peer.transform(PJ_FWD, radians.data(), n, 2, peer_heights.data());
  for (size_t i = 0; i < n; ++i)
    ASSERT_NEAR(heights[i], peer_heights[i], 1e-4) << points[2 * i] << ", " << points[2 * i + 1];
}

}  // namespace
}  // namespace Projection
}  // namespace Kaldo_pelltide
