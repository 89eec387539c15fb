/*
 * Nine method vectors at the end publish the conversions, and each points at the routines that
 * serve it. A grid method first runs its constants routine, which opens the grid, reads its header
 * and attaches it to the constants container; the forward and inverse routines then take that
 * header back from the verttran. Each point goes from caller units to grid degrees, then to a node
 * block, an interpolated value and a changed height written in place. Forward and inverse share
 * one body and differ only in a direction flag, 0 or 1. Points that a grid cannot serve keep their
 * height and are left out of the returned count.
 */
#include <cmath>
#include <cstdio>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/objects/parameter.h"
#include "projection/objects/verttran.h"
#include "projection/support/datahome.h"
#include "projection/support/mutex.h"
#include "projection/support/numbers.h"
#include "projection/transformations/mth_vectors.h"
#include "projection/transformations/vertical_grids.h"
#include "projection/transformations/vtm_vectors.h"

// The vertical transformation methods: seven interpolate a height value in
// a grid (geoid undulations, height corrections), two add a constant
// offset or an offset and a slope. The grid routines read only the loaded
// grid; a grid in file mode reads each point's nodes under its mutex.

namespace Kaldo_pelltide {
namespace Projection {

namespace {


// The container hands back an untyped pointer. The cast holds because the grid methods here fill
// the container through pe_vtm_std_load_constants, which attaches a pe_vtm_hdr_t. Callers test for
// null before using it.
const pe_vtm_hdr_t* grid_of_(const pe_verttran_t* vt) {
  return static_cast<const pe_vtm_hdr_t*>(pe_constants_data(pe_verttran_constants(vt)));
}

// Whether the verttran's grid failed to load: every call then fails.
bool failed_(const pe_verttran_t* vt) { return pe_verttran_constants_status(vt) < 0; }

// Unit conversion leaves rounding noise, so a point meant to lie on an edge can come out a hair
// beyond it, for example 360.0000000001 against a lon_max of 360. Without the snap the closed box
// test would drop such a point.
double snap_(double v, double min, double max) {
  if (pe_eq(v, min)) return min;
  if (pe_eq(v, max)) return max;
  return v;
}

// The point in the grid's degrees: the longitude taken to Greenwich and
// within 180 degrees of the grid's centre, both snapped onto the box's
// edges; whether it lies in the closed box.
bool vertical_methods_grid_point_(const pe_vtm_hdr_t* h, double x, double y, double unit_factor, double primem, double* lon,
                 double* lat) {
  // x times unit_factor is in radians, while primem and cm are in degrees and are divided down to
  // match before they are combined.
  double lambda = x * unit_factor + primem / Common::degrees_per_radian;
  // Centring on the grid makes the caller's longitude convention irrelevant: on a grid from 0 to
  // 360 with cm 180, a longitude of -10 becomes 350. This must come before the snap and the box
  // test, which compare with the grid's own edges.
  lambda = pe_delta_center(lambda, h->cm / Common::degrees_per_radian);
  *lon = snap_(lambda * Common::degrees_per_radian, h->lon_min, h->lon_max);
  *lat = snap_(y * unit_factor * Common::degrees_per_radian, h->lat_min, h->lat_max);
  // A NaN coordinate fails these comparisons and so counts as outside.
  return h->lon_min <= *lon && *lon <= h->lon_max && h->lat_min <= *lat && *lat <= h->lat_max;
}

// The height change of one point by the grid value n with the grid's sign.
double changed_(double h, double s, double n, double f1, double f2, int direction) {
  // With both factors 1, h = 100, n = 30 and s = -1, forward gives 100 - 30 = 70, and inverse
  // takes 70 back to 70 + 30 = 100. The two factors swap places between the directions.
  return direction == 0 ? (f1 * h + s * n) * f2 : (f2 * h - s * n) * f1;
}

// A surface height above the ellipsoid is subtracted in the forward direction, a correction is
// added. Every mode other than PE_VTM_MODE_ABOVE yields +1 here, so the transforms check
// usable_mode_ first.
double sign_(const pe_vtm_hdr_t* h) { return h->mode == PE_VTM_MODE_ABOVE ? -1.0 : 1.0; }
// A grid with another mode changes nothing: both transforms return 0 for it.
bool usable_mode_(const pe_vtm_hdr_t* h) { return h->mode == PE_VTM_MODE_ABOVE || h->mode == PE_VTM_MODE_ADD; }

// The byte of node (row from the south, column) in the grid's file.
int64_t vertical_methods_node_offset_(const pe_vtm_hdr_t* h, int32_t row, int32_t column) {
  // Rows are counted from the south throughout this code, and only this line knows the file's
  // order. With 50 rows stored north to south, row 49 is file row 0; with hdrlen 240 and no left
  // padding, its column 3 starts at byte 240 + 12 = 252.
  const int32_t file_row = h->lat_dir == 1 ? row : h->nrows - 1 - row;
  // The products are widened to 64 bits before multiplying, so offsets in large files do not
  // overflow 32-bit arithmetic.
  return h->hdrlen + static_cast<int64_t>(file_row) * h->reclen + h->l_pad + 4 * static_cast<int64_t>(column);
}

// count stored values of one row from the file, starting at column; the
// caller holds the grid's mutex.
bool read_values_(const pe_vtm_hdr_t* h, int32_t row, int32_t column, int count, float* out) {
  // The seek and the read share the stream's one file position, so another thread between them
  // would shift the values read. The values come out raw: byte order and scale are the caller's
  // work.
  return fseeko(h->fp, static_cast<off_t>(vertical_methods_node_offset_(h, row, column)), SEEK_SET) == 0 &&
         std::fread(out, sizeof(float), static_cast<size_t>(count), h->fp) == static_cast<size_t>(count);
}

// The first node of a k x k block holding the fractional position t of an
// axis of n nodes.
bool block_start_(int type, double t, int32_t n, int32_t* start) {
  // Bilinear and smooth interpolation both use the 2 x 2 cell, hence the default of 2.
  const int k = type == PE_VTM_INTERP_3X3 ? 3 : type == PE_VTM_INTERP_4X4 ? 4 : 2;
  // The negated comparisons also reject NaN, and the bounds keep the cast to int32_t in range. An
  // axis with fewer than k nodes cannot hold the block at all.
  if (n < k || !(t >= 0) || !(t < n)) return false;
  const int32_t i = static_cast<int32_t>(t);
  // At the last node the cell moves back by one, so t = n - 1 gives start n - 2 and a fraction of
  // 1 rather than a read past the row.
  if (k == 2) {
    *start = i == n - 1 ? n - 2 : i;
  } else {
    // The block starts one node before the cell and is then pushed inside the axis. For k = 4 and
    // n = 10, t = 4.3 starts at 3, t = 0.5 would start at -1 and gets 0, and t = 9 would start at
    // 8 and gets 6.
    const int32_t first = i - 1;
    *start = first < 0 ? 0 : first > n - k ? n - k : first;
  }
  return true;
}

// The k x k node values from (r0, c0), row after row from the south, in
// metres; false when a read fails or a node is missing.
bool gather_(const pe_vtm_hdr_t* h, int k, int32_t c0, int32_t r0, double* values) {
  // Room for the largest block, 4 x 4.
  float raw[16];
  // Values in memory are already in metres and native byte order, so only the file branch swaps
  // and scales.
  if (h->data != nullptr) {
    for (int j = 0; j < k; ++j)
      for (int i = 0; i < k; ++i) raw[j * k + i] = h->data[static_cast<size_t>(r0 + j) * h->ncols + c0 + i];
  } else {
    if (h->fp == nullptr) return false;
    // One lock covers the whole block. A failed read ends the loop instead of returning, so that
    // the mutex is left on every path.
    pe_mutex_enter(h->mutex);
    bool ok = true;
    for (int j = 0; ok && j < k; ++j) ok = read_values_(h, r0 + j, c0, k, raw + j * k);
    pe_mutex_leave(h->mutex);
    if (!ok) return false;
    // The swap must come before the division, which needs the numbers in native byte order.
    if (h->qbyteflip) pe_swap4_flt(raw, k * k);
    if (h->scale != 1)
      for (int i = 0; i < k * k; ++i) raw[i] = static_cast<float>(raw[i] / h->scale);
  }
  for (int i = 0; i < k * k; ++i) {
    // One missing node spoils the whole block, since each node carries weight in the result. The
    // test runs after scaling, so empty is compared with values in metres.
    if (raw[i] == h->empty) return false;
    values[i] = raw[i];
  }
  return true;
}

// The one-dimensional Lagrange weights of k nodes evenly spread over 0..1.
void lagrange_(int k, double t, double* w) {
  // t runs over the whole block, not over one cell: s is the position counted in nodes. For k = 3
  // and t = 0.25, s is 0.5 and the weights are 0.375, 0.75 and -0.125; they sum to 1, and a weight
  // may be negative.
  const double s = t * (k - 1);
  for (int i = 0; i < k; ++i) {
    double v = 1;
    for (int m = 0; m < k; ++m)
      if (m != i) v *= (s - m) / (i - m);
    w[i] = v;
  }
}

// Rises from 0 to 1 with zero slope at both ends, and smooth_(t) + smooth_(1 - t) is 1, so the
// four products built from it also sum to 1. For example, 0.25 gives 0.15625 and 0.75 gives
// 0.84375.
double smooth_(double t) { return t * t * (3 - 2 * t); }

// The 53 regions of the global quarter-degree grid where the natural-spline
// step is half a degree: south, north, west, east (degrees east, 0 to 360).
constexpr double kHalf_degree_regions_[][4] = {
    {74.5, 75.5, 273.5, 280},  {66.5, 67.5, 293.5, 295}, {62.5, 64, 133, 136.5},     {60.5, 61.5, 208.5, 210},
    {60.5, 61, 219, 220.5},    {51, 53, 172, 174.5},     {52, 53, 192.5, 194},       {51, 52, 188.5, 191},
    {50, 52, 178, 182.5},      {43, 46, 148, 153.5},     {43, 45, 84, 89.5},         {40, 41, 70.5, 72},
    {36.5, 37, 78.5, 79},      {36, 37, 348, 349.5},     {35, 36, 171, 172.5},       {34, 35, 140.5, 142},
    {29.5, 31, 78.5, 81},      {28.5, 30, 81.5, 83},     {26.5, 30, 142, 143.5},     {26, 29, 91.5, 96},
    {27.5, 29, 84, 86.5},      {28, 29, 342.5, 344},     {26.5, 28, 88.5, 90},       {25, 26, 189, 190.5},
    {23, 24, 195, 196.5},      {21, 21.5, 204, 204.5},   {20, 21, 283.5, 288},       {18.5, 20.5, 204, 205.5},
    {18, 20, 291, 296.5},      {17, 18, 298, 299.5},     {15, 16, 122, 123.5},       {12, 14, 144.5, 147},
    {11, 12, 141.5, 144},      {9.5, 11.5, 125, 127.5},  {10, 11, 286, 287.5},       {6, 9.5, 287, 289.5},
    {5, 7, 124, 128.5},        {-1, 1, 125, 128.5},      {-3, -1.5, 281, 282.5},     {-7, -5, 150.5, 155},
    {-8, -7, 107, 108.5},      {-9, -7, 147, 149.5},     {-11, -10, 161.5, 163},     {-14.5, -13.5, 166, 167.5},
    {-18.5, -17, 186.5, 188},  {-20.5, -20, 168, 169.5}, {-23, -20, 184.5, 187},     {-27, -24, 288, 290.5},
    {-53, -52, 312, 313.5},    {-56, -55, 333, 334.5},   {-61.5, -60, 312.5, 317},   {-61.5, -60.5, 300.5, 303},
    {-73, -72, 24.5, 26},
};

// Exact comparison works here because 90, 360 and 0.25 have exact binary forms. A grid that is off
// by any amount takes the general step rule instead.
bool global_quarter_degree_(const pe_vtm_hdr_t* h) {
  return h->lat_min == -90 && h->lat_max == 90 && h->lon_min == 0 && h->lon_max == 360 && h->delta_lat == 0.25 &&
         h->delta_lon == 0.25;
}

// The natural-spline step of the global quarter-degree grid at a point.
int quarter_degree_step_(double lon, double lat) {
  // South and west edges belong to a region, north and east edges do not. Longitudes can be
  // compared directly because this grid's box runs from 0 to 360.
  for (const auto& r : kHalf_degree_regions_)
    if (r[0] <= lat && lat < r[1] && r[2] <= lon && lon < r[3]) return 2;
  // The step is in quarter-degree nodes: 4 is one degree, 8 is two degrees towards the poles, and
  // the 2 above is half a degree. Latitude 60 itself already takes 8, while -60 takes 4.
  return -60 <= lat && lat < 60 ? 4 : 8;
}

// Steps of at least one node: a grid coarser than half a degree keeps its
// own spacing.
int32_t step_of_(double delta) {
  // The whole number of nodes nearest to a quarter degree: a spacing of 0.05 gives floor(5.5) = 5,
  // and a spacing of 1 gives floor(0.75) = 0, which becomes 1. The range test also turns an
  // infinite or NaN quotient into 1.
  const double k = std::floor(0.25 / delta + 0.5);
  return k >= 1 && k < 1e6 ? static_cast<int32_t>(k) : 1;
}

// The natural-spline value at a grid point; false when it cannot be had.
bool egm96_ns_value_(const pe_vtm_hdr_t* h, double lon, double lat, double* value) {
  // Only the two 2 x 2 types are handled below, which is why the final call can use four nodes.
  if (h->interp_type != PE_VTM_INTERP_BILINEAR && h->interp_type != PE_VTM_INTERP_SMOOTH)
    return pe_vtm_std_interpolate(h, lon, lat, value) == 0;  // the larger stencils as on any grid
  double a, b;
  int32_t kc, kr;
  // Both branches give the position in nodes from the south-west corner, together with the step in
  // columns and rows. Plain bilinear uses a step of 1, the grid's own cells.
  if (h->interp_type == PE_VTM_INTERP_SMOOTH && global_quarter_degree_(h)) {
    a = (lon - h->lon_min) * 4;
    b = (lat + 90) * 4;
    kc = kr = quarter_degree_step_(lon, lat);
  } else {
    a = (lon - h->lon_min) / h->delta_lon;
    b = (lat - h->lat_min) / h->delta_lat;
    kc = h->interp_type == PE_VTM_INTERP_SMOOTH ? step_of_(h->delta_lon) : 1;
    kr = h->interp_type == PE_VTM_INTERP_SMOOTH ? step_of_(h->delta_lat) : 1;
  }
  // Keeps the casts below in range and the starting node inside the grid; NaN fails as well.
  if (!(a >= 0) || !(b >= 0) || !(a < h->ncols) || !(b < h->nrows)) return false;
  // Integer division rounds down to the start of a step. On the global grid, longitude 10.6 and
  // latitude 45.1 give a = 42.4 and b = 540.4 with step 4, so v = 40, w = 540, fx = 0.6 and fy =
  // 0.1, and the far nodes are column 44 and row 544.
  const int32_t v = static_cast<int32_t>(a) / kc * kc;
  const int32_t w = static_cast<int32_t>(b) / kr * kr;
  // The eastern column is taken modulo the row length, so a step past the last column continues at
  // the start of the row and the index stays inside it.
  const int32_t u = static_cast<int32_t>((static_cast<int64_t>(v) + kc) % h->ncols);
  // Rows do not wrap. Where the step would leave the grid, both rows are w, and fy then has no
  // effect on the result.
  const int32_t x = static_cast<int64_t>(w) + kr < h->nrows ? w + kr : w;
  const double fx = (a - v) / kc;
  const double fy = (b - w) / kr;
  // South-west, south-east, north-west, north-east: the order in which pe_vtm_interpolate expects
  // its four values.
  const int32_t rows[4] = {w, w, x, x};
  const int32_t columns[4] = {v, u, v, u};
  float raw[4];
  if (h->data != nullptr) {
    for (int i = 0; i < 4; ++i) raw[i] = h->data[static_cast<size_t>(rows[i]) * h->ncols + columns[i]];
  } else {
    if (h->fp == nullptr) return false;
    pe_mutex_enter(h->mutex);
    bool ok = true;
    // The corners may lie several nodes apart or wrap round, so each is read by itself, all four
    // under one lock.
    for (int i = 0; ok && i < 4; ++i) ok = read_values_(h, rows[i], columns[i], 1, raw + i);
    pe_mutex_leave(h->mutex);
    if (!ok) return false;
    if (h->qbyteflip) pe_swap4_flt(raw, 4);
  }
  const double z[4] = {raw[0], raw[1], raw[2], raw[3]};
  *value = pe_vtm_interpolate(h->interp_type, fx, fy, z);
  return true;
}

// A grid method: its file format, where its files lie and its default
// interpolation.
struct Grid_method_ {
  // open and from_file belong to the same format and run in that order: the first makes the
  // header, the second fills it from the file. Two methods may share a format and differ only in
  // default_interpolation.
  pe_vtm_hdr_t* (*open)(const char*, FILE*);
  int (*from_file)(pe_vtm_hdr_t*, int, int);
  const char* subdirectory;
  const char* extension;
  int default_interpolation;
};

// Returns the loader's result, or -1 when the container is not valid, the grid cannot be opened or
// its header is refused. An interpolation of 0 selects the method's default.
int grid_constants_(const Grid_method_& m, pe_constants_t* constants, const char* dataset, int interpolation,
                    int load, const pe_gcs_extent_t* extent) {
  if (!pe_constants_p(constants)) return -1;
  pe_vtm_hdr_t* hdr = m.open(dataset, nullptr);
  if (hdr == nullptr) return -1;
  if (m.from_file(hdr, interpolation != 0 ? interpolation : m.default_interpolation, 0) != 0) {
    // Until the loader is called the header belongs to this function, which must close it.
    pe_vtm_hdr_close(hdr);
    return -1;
  }
  // From here the loader owns the header and closes it itself on failure, so closing it here too
  // would free it twice.
  return pe_vtm_std_load_constants(constants, hdr, load, extent);
}

// Slot 15 of the parameter array carries the dataset name. A missing parameter leaves the name
// empty, which makes the method unusable without a search.
int grid_usable_(const Grid_method_& m, pe_parameter_t* const* parameters) {
  char grid[PE_NAME_LEN] = "";
  if (parameters[15] != nullptr) pe_parameter_name(parameters[15], grid);
  return grid[0] != '\0' && pe_datahome_find(nullptr, "vertical", m.subdirectory, grid, m.extension, 0) != 0 ? 1 : 0;
}

// Drops the status so that the signature fits the vector's unload slot.
void grid_unload_(pe_constants_t* constants) { pe_vtm_std_unload_constants(constants); }

// Direction 0 is forward; std_inv_ passes 1 through the same body.
int std_fwd_(pe_verttran_t* vt, const double* sphere, double u, double pm, double f1, double f2, const double* parm,
             int n, const double* coord, double* heights) {
  return pe_vtm_std_transform(vt, sphere, u, pm, f1, f2, parm, 0, n, coord, heights);
}
int std_inv_(pe_verttran_t* vt, const double* sphere, double u, double pm, double f1, double f2, const double* parm,
             int n, const double* coord, double* heights) {
  return pe_vtm_std_transform(vt, sphere, u, pm, f1, f2, parm, 1, n, coord, heights);
}

// The transform below takes a grid header and cannot see the verttran's load status, so the failed
// load is reported here as -1, before the grid is fetched.
int pe_vtm_egm96_ns_fwd(pe_verttran_t* vt, const double*, double u, double pm, double f1, double f2, const double*,
                        int n, const double* coord, double* heights) {
  if (failed_(vt)) return -1;
  return pe_vtm_egm96_ns_transform(grid_of_(vt), u, pm, f1, f2, 0, n, coord, heights);
}
int pe_vtm_egm96_ns_inv(pe_verttran_t* vt, const double*, double u, double pm, double f1, double f2, const double*,
                        int n, const double* coord, double* heights) {
  if (failed_(vt)) return -1;
  return pe_vtm_egm96_ns_transform(grid_of_(vt), u, pm, f1, f2, 1, n, coord, heights);
}

constexpr Grid_method_ kEgm84_ = {pe_vtm_egm84_hdr_open, pe_vtm_egm84_hdr_from_file, "egm", "grd",
                                  PE_VTM_INTERP_BILINEAR};
// Same files as kEgm84_, with smooth interpolation as the default.
constexpr Grid_method_ kEgm84_ns_ = {pe_vtm_egm84_hdr_open, pe_vtm_egm84_hdr_from_file, "egm", "grd",
                                     PE_VTM_INTERP_SMOOTH};
constexpr Grid_method_ kEgm96_ = {pe_vtm_egm96_hdr_open, pe_vtm_egm96_hdr_from_file, "egm", "grd",
                                  PE_VTM_INTERP_BILINEAR};
// The smooth default is what switches egm96_ns_value_ to its wider steps.
constexpr Grid_method_ kEgm96_ns_ = {pe_vtm_egm96_hdr_open, pe_vtm_egm96_hdr_from_file, "egm", "grd",
                                     PE_VTM_INTERP_SMOOTH};
constexpr Grid_method_ kGeoid_ = {pe_vtm_geoid_hdr_open, pe_vtm_geoid_hdr_from_file, "geoid", "bin",
                                  PE_VTM_INTERP_BILINEAR};
constexpr Grid_method_ kVertcon_ = {pe_vtm_vertcon_hdr_open, pe_vtm_vertcon_hdr_from_file, "vertcon", "",
                                    PE_VTM_INTERP_BILINEAR};
constexpr Grid_method_ kVtgridfile_ = {pe_vtm_vtgridfile_hdr_open, pe_vtm_vtgridfile_hdr_from_file, "vtgridfiles",
                                       "vtd", PE_VTM_INTERP_BILINEAR};

// Each grid method's constants and usability routines, named after it.
#define PELLTIDE_VTM_GRID_ROUTINES(prefix, method)                                                            \
  int pe_vtm_##prefix##_constants(pe_constants_t* c, const char* dataset, int interpolation, int load,       \
                                  const pe_gcs_extent_t* extent) {                                            \
    return grid_constants_(method, c, dataset, interpolation, load, extent);                                  \
  }                                                                                                           \
  int pe_vtm_##prefix##_usable(pe_parameter_t* const* parameters) { return grid_usable_(method, parameters); }

// Each line yields a pair such as pe_vtm_egm84_constants and pe_vtm_egm84_usable. The vector's
// function pointers have no argument for a Grid_method_, so each method needs functions of its own
// with the method bound in.
PELLTIDE_VTM_GRID_ROUTINES(egm84, kEgm84_)
PELLTIDE_VTM_GRID_ROUTINES(egm84_ns, kEgm84_ns_)
PELLTIDE_VTM_GRID_ROUTINES(egm96, kEgm96_)
PELLTIDE_VTM_GRID_ROUTINES(egm96_ns, kEgm96_ns_)
PELLTIDE_VTM_GRID_ROUTINES(geoid, kGeoid_)
PELLTIDE_VTM_GRID_ROUTINES(vertcon, kVertcon_)
PELLTIDE_VTM_GRID_ROUTINES(vtgridfile, kVtgridfile_)

#undef PELLTIDE_VTM_GRID_ROUTINES

int offset_(double a, double f1, double f2, int direction, int n, double* heights) {
  if (heights == nullptr || n <= 0) return 0;
  // With both factors 1 and a = 2.5, forward takes 10 to 12.5 and inverse takes 12.5 back to 10.
  for (int i = 0; i < n; ++i) heights[i] = direction == 0 ? (f1 * heights[i] + a) * f2 : (f2 * heights[i] - a) * f1;
  return n;
}
int pe_vtm_vertical_offset_fwd(pe_verttran_t*, const double*, double, double, double f1, double f2,
                               const double* parm, int n, const double*, double* heights) {
  // Without parameters the offset is 0 and only the unit factors act.
  return offset_(parm != nullptr ? parm[0] : 0, f1, f2, 0, n, heights);
}
int pe_vtm_vertical_offset_inv(pe_verttran_t*, const double*, double, double, double f1, double f2,
                               const double* parm, int n, const double*, double* heights) {
  return offset_(parm != nullptr ? parm[0] : 0, f1, f2, 1, n, heights);
}

int pe_vtm_vertical_offset_and_slope_fwd(pe_verttran_t*, const double* sphere, double u, double, double f1, double f2,
                                         const double* parm, int n, const double* coord, double* heights) {
  return pe_vtm_vertical_offset_and_slope_apply(sphere, parm, u, f1, f2, 0, n, coord, heights);
}
int pe_vtm_vertical_offset_and_slope_inv(pe_verttran_t*, const double* sphere, double u, double, double f1, double f2,
                                         const double* parm, int n, const double* coord, double* heights) {
  return pe_vtm_vertical_offset_and_slope_apply(sphere, parm, u, f1, f2, 1, n, coord, heights);
}

int no_files_needed_(pe_parameter_t* const*) { return 1; }

// Puts grid_unload_ into every vector it builds, so a method without a grid must not be built with
// it.
constexpr pe_vtm_vector_t grid_vector_(int32_t code, int32_t coordsys_type, const char* name, pe_vtm_fwd_rtn fwd,
                                       pe_vtm_fwd_rtn inv, pe_vtm_const_rtn constants, pe_mth_dflts_rtn defaults,
                                       pe_mth_valid_rtn valid, pe_mth_usable_rtn usable) {
  return {code, coordsys_type, "KALDO", "10.2.1", name, fwd, inv, constants, grid_unload_, defaults, valid, usable};
}

}  // namespace

extern "C" {

// Returns -1 when the grid failed to load, 0 when there is nothing to work on, and otherwise the
// number of heights changed. A count below n shows that points were skipped, but not which ones.
int pe_vtm_std_transform(pe_verttran_t* vt, const double*, double unit_factor, double primem, double f1, double f2,
                         const double*, int direction, int n, const double* coord, double* heights) {
  if (failed_(vt)) return -1;
  const pe_vtm_hdr_t* h = grid_of_(vt);
  if (h == nullptr || coord == nullptr || heights == nullptr || n <= 0 || !usable_mode_(h)) return 0;
  const double s = sign_(h);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lon, lat, value;
    // Coordinates lie in pairs, x (longitude) before y (latitude), one pair for each height.
    if (!vertical_methods_grid_point_(h, coord[2 * i], coord[2 * i + 1], unit_factor, primem, &lon, &lat)) continue;
    if (pe_vtm_std_interpolate(h, lon, lat, &value) != 0) continue;
    heights[i] = changed_(heights[i], s, value, f1, f2, direction);
    ++count;
  }
  return count;
}

// Returns 0 with the value set, or -1 with the value untouched. The position must be in the grid's
// degrees, already centred and snapped as vertical_methods_grid_point_ does.
int pe_vtm_std_interpolate(const pe_vtm_hdr_t* h, double lon, double lat, double* value) {
  if (h == nullptr || value == nullptr) return -1;
  int type = h->interp_type;
  // pe_vtm_interpolate returns 0 for an unknown type, which would look like a real height, so such
  // a type is refused here.
  if (type != PE_VTM_INTERP_BILINEAR && type != PE_VTM_INTERP_SMOOTH && type != PE_VTM_INTERP_3X3 &&
      type != PE_VTM_INTERP_4X4)
    return -1;
  const double a = (lon - h->lon_min) / h->delta_lon;
  const double b = (lat - h->lat_min) / h->delta_lat;
  double values[16];
  // Runs at most twice: the second pass is always bilinear, and a failure there ends in -1. A 4 x
  // 4 block touching a missing node can therefore still succeed on the cell alone.
  for (;;) {
    const int k = type == PE_VTM_INTERP_3X3 ? 3 : type == PE_VTM_INTERP_4X4 ? 4 : 2;
    int32_t c0, r0;
    if (block_start_(type, a, h->ncols, &c0) && block_start_(type, b, h->nrows, &r0) && gather_(h, k, c0, r0, values)) {
      const int d = k - 1;
      // The fraction spans the whole block, as lagrange_ expects: with a = 4.3 and c0 = 3 in a 4 x
      // 4 block it is 1.3 / 3. It is rounded to float before use, so keeping it in double would
      // change results in their last digits.
      const float fx = static_cast<float>((a - c0) / d);
      const float fy = static_cast<float>((b - r0) / d);
      *value = pe_vtm_interpolate(type, fx, fy, values);
      return 0;
    }
    // The larger stencils fall back to the cell's own four nodes.
    if (k == 2) return -1;
    type = PE_VTM_INTERP_BILINEAR;
  }
}

// v holds the nodes row after row from the south, west to east within a row, and fx and fy run
// from 0 to 1 across the block.
double pe_vtm_interpolate(int type, double fx, double fy, const double* v) {
  if (v == nullptr) return 0;
  switch (type) {
    case PE_VTM_INTERP_BILINEAR:
      // With values 10, 12, 14 and 20, fx = 0.5 and fy = 0.25 this is 10 + 1 + 1 + 4 * 0.125 =
      // 12.5.
      return v[0] + (v[1] - v[0]) * fx + (v[2] - v[0]) * fy + (v[3] - v[1] - v[2] + v[0]) * fx * fy;
    case PE_VTM_INTERP_SMOOTH:
      return v[0] * smooth_(1 - fx) * smooth_(1 - fy) + v[1] * smooth_(fx) * smooth_(1 - fy) +
             v[2] * smooth_(1 - fx) * smooth_(fy) + v[3] * smooth_(fx) * smooth_(fy);
    case PE_VTM_INTERP_3X3:
    case PE_VTM_INTERP_4X4: {
      // The polynomial through every node of the block: exact for surfaces
      // of degree k - 1 in each direction.
      const int k = type == PE_VTM_INTERP_3X3 ? 3 : 4;
      double wx[4], wy[4];
      lagrange_(k, fx, wx);
      lagrange_(k, fy, wy);
      double sum = 0;
      // The weights separate by axis, so k weights for each direction cover all k x k nodes.
      for (int j = 0; j < k; ++j)
        for (int i = 0; i < k; ++i) sum += wy[j] * wx[i] * v[j * k + i];
      return sum;
    }
    default:
      return 0;
  }
}

// The same loop and count as pe_vtm_std_transform, but with the value taken from egm96_ns_value_
// and the load status left to the caller.
int pe_vtm_egm96_ns_transform(const pe_vtm_hdr_t* h, double unit_factor, double primem, double f1, double f2,
                              int direction, int n, const double* coord, double* heights) {
  if (h == nullptr || coord == nullptr || heights == nullptr || n <= 0 || !usable_mode_(h)) return 0;
  const double s = sign_(h);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double lon, lat, value;
    if (!vertical_methods_grid_point_(h, coord[2 * i], coord[2 * i + 1], unit_factor, primem, &lon, &lat)) continue;
    if (!egm96_ns_value_(h, lon, lat, &value)) continue;
    heights[i] = changed_(heights[i], s, value, f1, f2, direction);
    ++count;
  }
  return count;
}

// Adds a constant and a plane tilted about the point (lambda0, phi0), where the tilt term is 0 and
// only the constant acts. Returns n, or 0 with the heights untouched when an argument is null or n
// is not positive.
int pe_vtm_vertical_offset_and_slope_apply(const double sphere[2], const double parm[16], double unit_factor, double f1,
                                           double f2, int direction, int n, const double* coord, double* heights) {
  if (sphere == nullptr || parm == nullptr || coord == nullptr || heights == nullptr || n <= 0) return 0;
  // Fixed slots of the 16-value parameter array: 0 offset, 2 and 6 the origin's longitude and
  // latitude, 13 and 14 the north and east inclinations.
  const double a = parm[0], lambda0 = parm[2], phi0 = parm[6], incl_n = parm[13], incl_e = parm[14];
  // Both radii depend only on the origin's latitude, so they are computed once for all points.
  const double rho0 = pe_m(sphere[0], sphere[1], phi0);
  const double nu0 = pe_n(sphere[0], sphere[1], phi0);
  for (int i = 0; i < n; ++i) {
    const double lambda = coord[2 * i] * unit_factor;
    const double phi = coord[2 * i + 1] * unit_factor;
    // Inclination times radius times angle: with incl_n = 1e-6, rho0 = 6370000 and a latitude
    // difference of 0.01 radians, the north part is 0.0637. The east part shrinks with the cosine
    // of the point's own latitude, not the origin's.
    const double t = incl_n * rho0 * pe_delta(phi - phi0) + incl_e * nu0 * pe_delta(lambda - lambda0) * std::cos(phi);
    // The inverse takes off a first and t last, the reverse of the forward order. Here a is added
    // after f2, whereas offset_ adds its constant before it.
    heights[i] = direction == 0 ? (f1 * heights[i] + t) * f2 + a : (f2 * heights[i] - a) * f1 - t;
  }
  return n;
}

const pe_vtm_vector_t pe_vtm_egm84_vector =
    grid_vector_(129861, 1, "EGM84", std_fwd_, std_inv_, pe_vtm_egm84_constants, pe_mth_dataset_parms,
                 pe_mth_dataset_valid, pe_vtm_egm84_usable);
// Runs through the standard transform, so its smooth interpolation works on the grid's own cells
// rather than on the wider steps of the EGM96 natural spline.
const pe_vtm_vector_t pe_vtm_egm84_ns_vector =
    grid_vector_(129961, 1, "EGM84_Natural_Spline", std_fwd_, std_inv_, pe_vtm_egm84_ns_constants,
                 pe_mth_dataset_parms, pe_mth_dataset_valid, pe_vtm_egm84_ns_usable);
const pe_vtm_vector_t pe_vtm_egm96_vector =
    grid_vector_(129661, 1, "EGM96", std_fwd_, std_inv_, pe_vtm_egm96_constants, pe_mth_dataset_parms,
                 pe_mth_dataset_valid, pe_vtm_egm96_usable);
// The only grid vector with its own forward and inverse routines.
const pe_vtm_vector_t pe_vtm_egm96_ns_vector =
    grid_vector_(129761, 3, "EGM96_Natural_Spline", pe_vtm_egm96_ns_fwd, pe_vtm_egm96_ns_inv,
                 pe_vtm_egm96_ns_constants, pe_mth_dataset_parms, pe_mth_dataset_valid, pe_vtm_egm96_ns_usable);
const pe_vtm_vector_t pe_vtm_geoid_vector =
    grid_vector_(129665, 1, "GEOID", std_fwd_, std_inv_, pe_vtm_geoid_constants, pe_mth_dataset_parms,
                 pe_mth_dataset_valid, pe_vtm_geoid_usable);
const pe_vtm_vector_t pe_vtm_vertcon_vector =
    grid_vector_(129658, 3, "VERTCON", std_fwd_, std_inv_, pe_vtm_vertcon_constants, pe_mth_dataset_parms,
                 pe_mth_dataset_valid, pe_vtm_vertcon_usable);
// Takes its defaults and its validity check from the interpolated dataset pair, where the other
// grid methods use the plain dataset pair.
const pe_vtm_vector_t pe_vtm_vtgridfile_vector =
    grid_vector_(129600, 1, "VTGridFile", std_fwd_, std_inv_, pe_vtm_vtgridfile_constants,
                 pe_vtm_interpolated_dataset_parms, pe_vtm_interpolated_dataset_valid, pe_vtm_vtgridfile_usable);
// There is no grid to load or release, so the constants and unload slots are null and must be
// tested before a call.
const pe_vtm_vector_t pe_vtm_vertical_offset_vector = {
    129616,           0, "KALDO", "10.2.1", "Vertical_Offset", pe_vtm_vertical_offset_fwd, pe_vtm_vertical_offset_inv,
    nullptr,          nullptr, pe_vtm_offset_parms, pe_vtm_offset_valid, no_files_needed_};
const pe_vtm_vector_t pe_vtm_vertical_offset_and_slope_vector = {129657,
                                                                 1,
                                                                 "KALDO",
                                                                 "10.2.1",
                                                                 "Vertical_Offset_and_Slope",
                                                                 pe_vtm_vertical_offset_and_slope_fwd,
                                                                 pe_vtm_vertical_offset_and_slope_inv,
                                                                 nullptr,
                                                                 nullptr,
                                                                 pe_vtm_offset_and_slope_parms,
                                                                 pe_vtm_offset_and_slope_valid,
                                                                 no_files_needed_};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
