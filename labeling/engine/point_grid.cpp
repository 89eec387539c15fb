/*
 * Lays the points out by a counting sort: the first loop finds each point's cell and counts, a
 * running sum turns the counts into run starts, and the second loop writes index and x into the
 * slots. Both loops go in point order, which keeps each run in that order. Later steps rely on the
 * marks the first loop leaves in in_cell_ and cell_of_.
 */
#include "labeling/engine/point_grid.h"

#include <algorithm>

namespace Kaldo_pelltide {
namespace Labeling {

void Point_grid::build(double cell_size, const Geometry::Envelope_2D& area,
                       const std::vector<Geometry::Point_2D>& points) {
  cell_size_ = Grid_cells::usable_size(cell_size);
  flat_ = Grid_cells::flat_over(cell_size_, area);
  const size_t n = points.size();
  point_x_.resize(n);
  in_cell_.assign(n, false);
  cell_of_.assign(n, -1);
  outside_points_.clear();
  cell_start_.assign(size_t(flat_.size()) + 1, 0);
  for (size_t i = 0; i < n; ++i) {
    const Geometry::Point_2D& p = points[i];
    point_x_[i] = p.x;
    // The cell of the point's degenerate box, as an index of boxes finds it.
    Grid_cells::Range range;
    if (!Grid_cells::range_of(Geometry::Envelope_2D(p.x, p.y, p.x, p.y), cell_size_, range)) continue;
    in_cell_[i] = true;
    const std::int64_t at = flat_.at(range.x0, range.y0);
    if (at >= 0) {
      cell_of_[i] = at;
      // Counted one entry ahead, so the running sum leaves in entry c the number of points before
      // cell c: counts 2, 0, 3 become starts 0, 2, 2, 5.
      ++cell_start_[size_t(at) + 1];
    } else {
      outside_points_.emplace_back(Grid_cells::key(range.x0, range.y0), std::int32_t(i));
    }
  }
  for (size_t c = 1; c < cell_start_.size(); ++c) cell_start_[c] += cell_start_[c - 1];
  const std::int32_t flat_end = cell_start_.back();
  // By key, and within a key in point order.
  std::sort(outside_points_.begin(), outside_points_.end());
  outside_end_ = flat_end + std::int32_t(outside_points_.size());

  slot_index_.resize(n);
  slot_x_.resize(n);
  // Fill each cell's run from its start, then restore the starts.
  std::int32_t next_without_cell = outside_end_;
  for (size_t i = 0; i < n; ++i) {
    std::int32_t slot;
    if (cell_of_[i] >= 0)
      slot = cell_start_[size_t(cell_of_[i])]++;
    else if (!in_cell_[i])
      slot = next_without_cell++;
    else
      continue;
    slot_index_[size_t(slot)] = std::int32_t(i);
    slot_x_[size_t(slot)] = points[i].x;
  }
  // The fill moved each start to the end of its run, which is the next cell's start: 2, 2, 5, 5
  // shifts back to 0, 2, 2, 5. Going from the back reads each entry before it is overwritten.
  for (size_t c = cell_start_.size() - 1; c > 0; --c) cell_start_[c] = cell_start_[c - 1];
  cell_start_[0] = 0;
  outside_.clear();
  for (size_t k = 0; k < outside_points_.size(); ++k) {
    const std::int32_t slot = flat_end + std::int32_t(k);
    const std::int32_t i = outside_points_[k].second;
    slot_index_[size_t(slot)] = i;
    slot_x_[size_t(slot)] = points[size_t(i)].x;
    if (outside_.empty() || outside_.back().first != outside_points_[k].first)
      outside_.emplace_back(outside_points_[k].first, slot);
  }
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
