// Point_grid: points by cell of a uniform grid, each in the one cell that
// holds it, for the placement pass's point obstacles. Built at once from
// the points in their order: the points of the cells over the area sit in
// one array ordered by cell, each cell a contiguous run in that order; cells
// outside the area follow, found by key; points with no cell (not finite,
// out of reach, a cell size of 0) last. A query meets the same points in
// the same order as a Grid_index holding them: points without a cell first,
// then the cells the bounds cover row by row, or every point in order when
// the bounds cover too many cells. Kept between builds to be refilled
// without allocating; update thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "labeling/engine/grid_cells.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Point_grid {
 public:
  // Replaces the points; point i keeps index i.
  void build(double cell_size, const Geometry::Envelope_2D& area, const std::vector<Geometry::Point_2D>& points);
  // Calls visit(index) for the points whose x lies in [low, high) among
  // those the bounds' cells hold; true as soon as visit returns true.
  template <class Visit>
  bool any(const Geometry::Envelope_2D& bounds, double low, double high, Visit&& visit) const;

 private:
  template <class Visit>
  bool run_(std::size_t begin, std::size_t end, double low, double high, Visit& visit) const {
    for (std::size_t slot = begin; slot < end; ++slot) {
      const double x = slot_x_[slot];
      if (x >= low && x < high && visit(int(slot_index_[slot]))) return true;
    }
    return false;
  }

  double cell_size_ = 0.0;
  Grid_cells::Flat flat_;
  // Per flat cell, its first slot; one more entry closes the last cell.
  std::vector<std::int32_t> cell_start_;
  // Cells outside the flat ones: key and first slot, by key; each runs to
  // the next one's first slot (the last to the first slot without a cell).
  std::vector<std::pair<std::uint64_t, std::int32_t>> outside_;
  std::int32_t outside_end_ = 0;
  // Per slot, the point's index and x.
  std::vector<std::int32_t> slot_index_;
  std::vector<double> slot_x_;
  // Per point, its x and whether it has a cell, in point order.
  std::vector<double> point_x_;
  std::vector<bool> in_cell_;
  // Per point during build: its flat cell, or -1.
  std::vector<std::int64_t> cell_of_;
  std::vector<std::pair<std::uint64_t, std::int32_t>> outside_points_;
};

template <class Visit>
bool Point_grid::any(const Geometry::Envelope_2D& bounds, double low, double high, Visit&& visit) const {
  if (run_(size_t(outside_end_), slot_index_.size(), low, high, visit)) return true;
  Grid_cells::Range range;
  if (!Grid_cells::range_of(bounds, cell_size_, range)) {
    // Bounds too wide for the grid meet every point.
    for (size_t i = 0; i < point_x_.size(); ++i) {
      const double x = point_x_[i];
      if (in_cell_[i] && x >= low && x < high && visit(int(i))) return true;
    }
    return false;
  }
  for (std::int64_t y = range.y0; y <= range.y1; ++y) {
    const std::int64_t row_at = flat_.at(range.x0, y);
    if (row_at >= 0 && range.x1 < flat_.x0 + flat_.columns) {
      // The whole row of the range in the flat cells: one run of slots.
      const size_t begin = size_t(cell_start_[size_t(row_at)]);
      const size_t end = size_t(cell_start_[size_t(row_at + (range.x1 - range.x0) + 1)]);
      if (run_(begin, end, low, high, visit)) return true;
      continue;
    }
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
      const std::int64_t at = flat_.at(x, y);
      size_t begin = 0, end = 0;
      if (at >= 0) {
        begin = size_t(cell_start_[size_t(at)]);
        end = size_t(cell_start_[size_t(at) + 1]);
      } else if (!outside_.empty()) {
        const std::uint64_t key = Grid_cells::key(x, y);
        size_t lo = 0, hi = outside_.size();
        while (lo < hi) {
          const size_t mid = (lo + hi) / 2;
          if (outside_[mid].first < key)
            lo = mid + 1;
          else
            hi = mid;
        }
        if (lo == outside_.size() || outside_[lo].first != key) continue;
        begin = size_t(outside_[lo].second);
        end = lo + 1 < outside_.size() ? size_t(outside_[lo + 1].second) : size_t(outside_end_);
      }
      if (run_(begin, end, low, high, visit)) return true;
    }
  }
  return false;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
