// The cells of the placement pass's uniform grids: cell coordinates of map
// coordinates by division (the cell boundaries decide which obstacles a
// query meets and in what order), the range of cells a box covers, and the
// part of the grid over the view kept in flat arrays. Shared by Grid_index
// and Point_grid so that both cut the plane alike.
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace Grid_cells {

// A box spanning more cells than this is not split into cells.
constexpr std::int64_t k_most_cells = 64;
// Cell coordinates stay within 32 bits.
constexpr double k_largest_cell_coordinate = 1e9;
// The flat arrays cover at most this many cells; the rest go elsewhere.
constexpr std::int64_t k_most_flat_cells = std::int64_t(1) << 18;

// Whether a cell coordinate floor(v) is in reach, |floor(v)| <
// k_largest_cell_coordinate: floor(v) > -k_largest_cell_coordinate holds
// exactly from v >= 1 - k_largest_cell_coordinate on, and floor(v) <
// k_largest_cell_coordinate below it; NaN fails both.
inline bool in_reach(double v) { return (v >= 1.0 - k_largest_cell_coordinate) & (v < k_largest_cell_coordinate); }
// floor(v) for a v in reach; cheaper than the library's floor.
inline std::int64_t floor_in_reach(double v) {
  const std::int64_t i = std::int64_t(v);
  return i - std::int64_t(double(i) > v);
}

// An inclusive range of cells.
struct Range {
  std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};

// The cells the bounds cover at that cell size; false when the size is 0,
// a coordinate is out of reach or not finite, or the bounds span more than
// k_most_cells cells.
inline bool range_of(const Geometry::Envelope_2D& bounds, double cell_size, Range& out) {
  if (cell_size == 0.0) return false;
  // Straight-line code: the four divisions overlap, and one test covers the
  // four coordinates.
  const double fx0 = bounds.xmin / cell_size, fy0 = bounds.ymin / cell_size;
  const double fx1 = bounds.xmax / cell_size, fy1 = bounds.ymax / cell_size;
  if (!(in_reach(fx0) & in_reach(fy0) & in_reach(fx1) & in_reach(fy1))) return false;
  Range r;
  r.x0 = floor_in_reach(fx0);
  r.y0 = floor_in_reach(fy0);
  r.x1 = floor_in_reach(fx1);
  r.y1 = floor_in_reach(fy1);
  if (!((r.x0 <= r.x1) & (r.y0 <= r.y1)) || (r.x1 - r.x0 + 1) * (r.y1 - r.y0 + 1) > k_most_cells) return false;
  out = r;
  return true;
}

// The cell size as given when positive and finite, else 0 (every entry in
// one list).
inline double usable_size(double cell_size) { return std::isfinite(cell_size) && cell_size > 0.0 ? cell_size : 0.0; }

// The cells over the area that go into the flat arrays: none (columns and
// rows 0) for an empty area, a size of 0, or an area of too many cells.
struct Flat {
  std::int64_t x0 = 0, y0 = 0, columns = 0, rows = 0;
  // The position of cell (x, y) in the flat arrays; -1 outside them.
  std::int64_t at(std::int64_t x, std::int64_t y) const {
    const std::int64_t column = x - x0, row = y - y0;
    // One unsigned test each for 0 <= column < columns and 0 <= row < rows.
    return (std::uint64_t(column) < std::uint64_t(columns)) & (std::uint64_t(row) < std::uint64_t(rows))
               ? row * columns + column
               : -1;
  }
  std::int64_t size() const { return columns * rows; }
};

inline Flat flat_over(double cell_size, const Geometry::Envelope_2D& area) {
  Flat flat;
  if (cell_size == 0.0 || area.is_empty()) return flat;
  const double fx0 = area.xmin / cell_size, fy0 = area.ymin / cell_size;
  const double fx1 = area.xmax / cell_size, fy1 = area.ymax / cell_size;
  if (!(in_reach(fx0) & in_reach(fy0) & in_reach(fx1) & in_reach(fy1))) return flat;
  const std::int64_t x0 = floor_in_reach(fx0), y0 = floor_in_reach(fy0);
  const std::int64_t columns = floor_in_reach(fx1) - x0 + 1, rows = floor_in_reach(fy1) - y0 + 1;
  if (columns * rows > k_most_flat_cells) return flat;
  flat.x0 = x0;
  flat.y0 = y0;
  flat.columns = columns;
  flat.rows = rows;
  return flat;
}

// The key of a cell outside the flat arrays.
inline std::uint64_t key(std::int64_t x, std::int64_t y) {
  return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
}

}  // namespace Grid_cells
}  // namespace Labeling
}  // namespace Kaldo_pelltide
