#include "projection/transformations/ntv2.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "common/numeric_constants.h"
#include "projection/geodesy/latitudes.h"
#include "projection/objects/constants.h"
#include "projection/objects/geogtran.h"
#include "projection/support/mutex.h"
#include "projection/transformations/mth_vectors.h"

// NTv2 (9615): latitude and longitude shifts interpolated in the sub-grid
// tree of an NTv2 grid file named by the "Dataset_" parameter. Shifts are
// used in seconds of arc, longitude shifts positive west; node (r, c) lies
// at lat_min + r * lat_inc, lon_max - c * lon_inc.

namespace Kaldo_pelltide {
namespace Projection {

namespace {

constexpr int kMax_evaluations_ = 51;

// How a point meets the sub-grid it is interpolated in.
enum Case_ { kNone_ = 0, kInside_ = 1, kNorth_edge_ = 2, kWest_edge_ = 3, kNorth_west_ = 4, kMargin_ = 5 };

bool inside_(const pe_ntv2_subgrid_t* s, double lam, double phi) {
  return s->lat_min <= phi && phi < s->lat_max && s->lon_min < lam && lam <= s->lon_max;
}

// The edge case of a point on a sub-grid's north or west edge or corner.
Case_ edge_(const pe_ntv2_subgrid_t* s, double lam, double phi) {
  if (phi == s->lat_max && s->lon_min < lam && lam <= s->lon_max) return kNorth_edge_;
  if (lam == s->lon_min && s->lat_min <= phi && phi < s->lat_max) return kWest_edge_;
  if (lam == s->lon_min && phi == s->lat_max) return kNorth_west_;
  return kNone_;
}

bool in_margin_(const pe_ntv2_subgrid_t* s, double lam, double phi) {
  return s->lon_min - s->lon_inc < lam && lam < s->lon_max + s->lon_inc && s->lat_min - s->lat_inc < phi &&
         phi < s->lat_max + s->lat_inc;
}

// The sub-grid a point (degrees) is interpolated in, and how: the first
// top-level sub-grid holding it, else the best edge or margin candidate;
// then down through the finest children holding it or their edges.
const pe_ntv2_subgrid_t* find_subgrid_(const pe_ntv2_t* grid, double lam, double phi, Case_* found) {
  const pe_ntv2_subgrid_t* current = nullptr;
  Case_ k = kNone_;
  for (const pe_ntv2_subgrid_t* s = grid->top; s != nullptr; s = s->next_sibling) {
    if (inside_(s, lam, phi)) {
      current = s;
      k = kInside_;
      break;
    }
    const Case_ edge = edge_(s, lam, phi);
    if (edge == kNorth_edge_) {
      if (k != kNorth_edge_) current = s, k = kNorth_edge_;
    } else if (edge == kNorth_west_) {
      if (k == kNone_ || k == kMargin_) current = s, k = kNorth_west_;
    } else if (k == kNone_ && in_margin_(s, lam, phi)) {
      current = s, k = kMargin_;
    }
  }
  while (current != nullptr && current->first_child != nullptr && k != kMargin_) {
    const pe_ntv2_subgrid_t* best = nullptr;
    Case_ best_case = kNone_;
    for (const pe_ntv2_subgrid_t* c = current->first_child; c != nullptr; c = c->next_sibling) {
      if (inside_(c, lam, phi)) {
        best = c;
        best_case = kInside_;
        break;
      }
      const Case_ edge = edge_(c, lam, phi);
      if (edge != kNone_ && (best_case == kNone_ || edge < best_case)) best = c, best_case = edge;
    }
    if (best == nullptr) break;
    current = best;
    k = best_case;
  }
  *found = k;
  return current;
}

int clamp_(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Node (r, c)'s {longitude, latitude} shifts in seconds of arc; indices are
// clamped into the sub-grid, so a degenerate grid never reads outside it.
void node_(const pe_ntv2_t* grid, const pe_ntv2_subgrid_t* s, int r, int c, double out[2]) {
  r = clamp_(r, 0, s->nrows - 1);
  c = clamp_(c, 0, s->ncols - 1);
  if (s->shifts != nullptr) {
    const float* v = s->shifts + 2 * (static_cast<size_t>(r) * static_cast<size_t>(s->ncols) + static_cast<size_t>(c));
    const double k = grid->shifts_in_seconds ? 1.0 : grid->to_seconds;
    out[0] = v[0] * k;
    out[1] = v[1] * k;
    return;
  }
  out[0] = out[1] = 0.0;
  if (grid->fp == nullptr) return;
  // The record of the node in the file, past the rows and columns an extent
  // dropped; a read past the end of the file counts as no shift.
  const int64_t stride = s->skip_east + static_cast<int64_t>(s->ncols) * 16 + s->skip_west;
  const int64_t pos = s->data_pos + s->skip_south + r * stride + s->skip_east + static_cast<int64_t>(c) * 16;
  unsigned char b[8];
  pe_mutex_enter(grid->mutex);
  const bool read = pos + 8 <= grid->file_size && fseeko(grid->fp, static_cast<off_t>(pos), SEEK_SET) == 0 &&
                    std::fread(b, 1, 8, grid->fp) == 8;
  pe_mutex_leave(grid->mutex);
  if (!read) return;
  float lat, lon;
  if (grid->swap) {
    for (int i = 0; i < 2; ++i) std::swap(b[4 * i], b[4 * i + 3]), std::swap(b[4 * i + 1], b[4 * i + 2]);
  }
  std::memcpy(&lat, b, 4);
  std::memcpy(&lon, b + 4, 4);
  out[0] = lon * grid->to_seconds;
  out[1] = lat * grid->to_seconds;
}

// A cell of the grid extended by one cell of zeros: the integer part and
// remainder of t, with the edge code (-1 before the first node, 1 past the
// last) and the cell clamped to the grid.
void margin_cell_(double t, int count, int* cell, double* f, int* edge) {
  int i;
  if (t < 0) {
    i = -1;
    *f = t + 1;
  } else {
    i = t < 2147483647.0 ? static_cast<int>(t) : 2147483647;
    *f = t - i;
  }
  *edge = i < 0 ? -1 : i >= count - 1 ? 1 : 0;
  *cell = clamp_(i, 0, count - 2);
}

// The interpolated {longitude, latitude} shifts (seconds of arc) at the
// point, t_row northward and t_col westward in cells from node (0, 0).
void shifts_(const pe_ntv2_t* grid, const pe_ntv2_subgrid_t* s, Case_ k, double t_row, double t_col,
             double out[2]) {
  out[0] = out[1] = 0.0;
  if (s->nrows < 1 || s->ncols < 1) return;
  double a00[2], a01[2], a10[2], a11[2];
  int r, c;
  double fy, fx;
  if (k == kMargin_) {
    int ey, ex;
    margin_cell_(t_row, s->nrows, &r, &fy, &ey);
    margin_cell_(t_col, s->ncols, &c, &fx, &ex);
    // Column edges: ex 1 lies east of column 0, -1 west of the last column.
    ex = -ex;
    node_(grid, s, r, c, a00);
    node_(grid, s, r, c + 1, a01);
    node_(grid, s, r + 1, c, a10);
    node_(grid, s, r + 1, c + 1, a11);
    for (int i = 0; i < 2; ++i) {
      if (ex == 1) {
        a01[i] = a00[i], a11[i] = a10[i];
        a00[i] = a10[i] = 0.0;
      } else if (ex == -1) {
        a00[i] = a01[i], a10[i] = a11[i];
        a01[i] = a11[i] = 0.0;
      }
      if (ey == -1) {
        a10[i] = a00[i], a11[i] = a01[i];
        a00[i] = a01[i] = 0.0;
      } else if (ey == 1) {
        a00[i] = a10[i], a01[i] = a11[i];
        a10[i] = a11[i] = 0.0;
      }
      out[i] = a00[i] + (a01[i] - a00[i]) * fx + (a10[i] - a00[i]) * fy + (a11[i] - a10[i] - a01[i] + a00[i]) * fx * fy;
    }
    return;
  }
  // Cells stay inside the sub-grid even where rounding puts a point on its
  // far boundary: the last cell, at fraction 1.
  const int row_limit = k == kNorth_edge_ || k == kNorth_west_ ? s->nrows - 1 : s->nrows - 2;
  const int col_limit = k == kWest_edge_ || k == kNorth_west_ ? s->ncols - 1 : s->ncols - 2;
  r = clamp_(static_cast<int>(std::fmax(0.0, std::fmin(t_row, 2147483647.0))), 0, row_limit < 0 ? 0 : row_limit);
  c = clamp_(static_cast<int>(std::fmax(0.0, std::fmin(t_col, 2147483647.0))), 0, col_limit < 0 ? 0 : col_limit);
  fy = t_row - r;
  fx = t_col - c;
  node_(grid, s, r, c, a00);
  switch (k) {
    case kInside_:
      node_(grid, s, r, c + 1, a01);
      node_(grid, s, r + 1, c, a10);
      node_(grid, s, r + 1, c + 1, a11);
      for (int i = 0; i < 2; ++i)
        out[i] = a00[i] + (a01[i] - a00[i]) * fx + (a10[i] - a00[i]) * fy + (a11[i] - a10[i] - a01[i] + a00[i]) * fx * fy;
      break;
    case kNorth_edge_:
      node_(grid, s, r, c + 1, a01);
      for (int i = 0; i < 2; ++i) out[i] = a00[i] + (a01[i] - a00[i]) * fx;
      break;
    case kWest_edge_:
      node_(grid, s, r + 1, c, a10);
      for (int i = 0; i < 2; ++i) out[i] = a00[i] + (a10[i] - a00[i]) * fy;
      break;
    default:
      out[0] = a00[0];
      out[1] = a00[1];
      break;
  }
}

// The shifts at a point in degrees; false outside every sub-grid.
bool shift_at_(const pe_ntv2_t* grid, double lam, double phi, double out[2]) {
  Case_ k;
  const pe_ntv2_subgrid_t* s = find_subgrid_(grid, lam, phi, &k);
  if (s == nullptr) return false;
  shifts_(grid, s, k, (phi - s->lat_min) / s->lat_inc, (s->lon_max - lam) / s->lon_inc, out);
  return true;
}

pe_ntv2_t* ntv2_grid_of_(pe_geogtran_t* gt) {
  return static_cast<pe_ntv2_t*>(pe_constants_data(pe_geogtran_constants(gt)));
}

int pe_mth_ntv2_fwd(pe_geogtran_t* gt, const double*, const double*, const double*, int n, double* coord, double*) {
  pe_ntv2_t* grid = ntv2_grid_of_(gt);
  return grid != nullptr ? pe_ntv2_fwd(grid, n, coord) : 0;
}

int pe_mth_ntv2_inv(pe_geogtran_t* gt, const double*, const double*, const double*, int n, double* coord, double*) {
  pe_ntv2_t* grid = ntv2_grid_of_(gt);
  return grid != nullptr ? pe_ntv2_inv(grid, n, coord) : 0;
}

int pe_mth_ntv2_constants(pe_constants_t* constants, const char* dataset, int load, const pe_gcs_extent_t* extent) {
  if (constants == nullptr) return -1;
  // The name comes from text: the data home confines it, and a refused or
  // missing name opens nothing.
  pe_ntv2_t* grid = pe_ntv2_open(dataset, 1);
  if (grid == nullptr) return -1;
  return pe_ntv2_load(constants, grid, load, extent);
}

}  // namespace

extern "C" {

int pe_ntv2_load(pe_constants_t* constants, pe_ntv2_t* grid, int load, const pe_gcs_extent_t* extent) {
  if (grid == nullptr) return -1;
  if (pe_ntv2_hdrs_read(grid, 0) != 0 || pe_ntv2_validate(grid, nullptr) >= 200) {
    pe_ntv2_close(grid);
    return -1;
  }
  if (pe_ntv2_process_ext(grid, extent) != 0) {
    pe_ntv2_close(grid);
    return -2;
  }
  if (load) {
    if (pe_ntv2_data_read(grid, 1) != 0) {
      pe_ntv2_close(grid);
      return -1;
    }
    std::fclose(grid->fp);
    grid->fp = nullptr;
  } else if ((grid->mutex = pe_mutex_create()) == nullptr) {
    pe_ntv2_close(grid);
    return -1;
  }
  pe_constants_data_set(constants, grid);
  return 1;
}

void pe_ntv2_unload(pe_constants_t* constants) {
  pe_ntv2_close(static_cast<pe_ntv2_t*>(pe_constants_data(constants)));
  pe_constants_data_set(constants, nullptr);
}

int pe_ntv2_fwd(pe_ntv2_t* grid, int n, double* coord) {
  if (grid == nullptr || coord == nullptr || n <= 0) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    const double lam = p[0] * Common::degrees_per_radian;
    const double phi = p[1] * Common::degrees_per_radian;
    double d[2];
    if (!shift_at_(grid, lam, phi, d)) continue;
    p[0] = pe_delta((lam - d[0] / 3600.0) * Common::radians_per_degree);
    p[1] = (phi + d[1] / 3600.0) * Common::radians_per_degree;
    ++count;
  }
  return count;
}

int pe_ntv2_inv(pe_ntv2_t* grid, int n, double* coord) {
  if (grid == nullptr || coord == nullptr || n <= 0) return 0;
  int count = 0;
  for (int i = 0; i < n; ++i) {
    double* p = coord + 2 * i;
    const double lam_t = p[0] * Common::degrees_per_radian;
    const double phi_t = p[1] * Common::degrees_per_radian;
    double lam = lam_t;
    double phi = phi_t;
    bool outside = false;
    for (int evaluation = 1; evaluation <= kMax_evaluations_; ++evaluation) {
      double d[2];
      if (!shift_at_(grid, lam, phi, d)) {
        outside = evaluation == 1;
        break;
      }
      const double j_lam = lam - d[0] / 3600.0 - lam_t;
      const double j_phi = phi + d[1] / 3600.0 - phi_t;
      if (std::fabs(j_lam) <= Common::negligible && std::fabs(j_phi) <= Common::negligible) break;
      if (evaluation == kMax_evaluations_) break;
      lam -= j_lam;
      phi -= j_phi;
    }
    if (outside) continue;
    p[0] = pe_delta(lam * Common::radians_per_degree);
    p[1] = phi * Common::radians_per_degree;
    ++count;
  }
  return count;
}

const pe_mth_vector_t pe_mth_ntv2_vector = {9615,
                                            "EPSG",
                                            "8.2.6",
                                            "NTv2",
                                            pe_mth_ntv2_fwd,
                                            pe_mth_ntv2_inv,
                                            pe_mth_ntv2_constants,
                                            pe_ntv2_unload,
                                            pe_mth_dataset_parms,
                                            pe_mth_dataset_valid,
                                            pe_mth_ntv2_usable};

}  // extern "C"

}  // namespace Projection
}  // namespace Kaldo_pelltide
