#include "labeling/engine/grid_index.h"

#include <algorithm>
#include <cmath>

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// An entry or query spanning more cells than this is not split into cells.
constexpr std::int64_t k_most_cells = 64;
// Cell coordinates stay within 32 bits.
constexpr double k_largest_cell_coordinate = 1e9;

}  // namespace

void Grid_index::reset(double cell_size) {
  const double size = std::isfinite(cell_size) && cell_size > 0.0 ? cell_size : 0.0;
  // Passes over the same view fill the same cells: keep them and their room
  // unless the cells change or too many stand empty.
  if (size != cell_size_ || cells_.size() > 4 * (entries_ + 64)) {
    cells_.clear();
  } else {
    for (auto& cell : cells_) cell.second.clear();
  }
  cell_size_ = size;
  entries_ = 0;
  wide_.clear();
  std::fill(visited_.begin(), visited_.end(), 0u);
  query_ = 0;
}

bool Grid_index::cells_of_(const Geometry::Envelope_2D& bounds, std::int64_t& x0, std::int64_t& y0,
                                   std::int64_t& x1, std::int64_t& y1) const {
  if (cell_size_ == 0.0) return false;
  const double fx0 = std::floor(bounds.xmin / cell_size_), fy0 = std::floor(bounds.ymin / cell_size_);
  const double fx1 = std::floor(bounds.xmax / cell_size_), fy1 = std::floor(bounds.ymax / cell_size_);
  // NaN fails every comparison and so lands here too.
  if (!(std::fabs(fx0) < k_largest_cell_coordinate && std::fabs(fy0) < k_largest_cell_coordinate &&
        std::fabs(fx1) < k_largest_cell_coordinate && std::fabs(fy1) < k_largest_cell_coordinate && fx0 <= fx1 &&
        fy0 <= fy1))
    return false;
  x0 = std::int64_t(fx0);
  y0 = std::int64_t(fy0);
  x1 = std::int64_t(fx1);
  y1 = std::int64_t(fy1);
  return (x1 - x0 + 1) * (y1 - y0 + 1) <= k_most_cells;
}

void Grid_index::insert(int index, const Geometry::Envelope_2D& bounds) {
  if (size_t(index) >= visited_.size()) visited_.resize(size_t(index) + 1, 0u);
  ++entries_;
  std::int64_t x0, y0, x1, y1;
  if (!cells_of_(bounds, x0, y0, x1, y1)) {
    wide_.push_back(index);
    return;
  }
  for (std::int64_t y = y0; y <= y1; ++y)
    for (std::int64_t x = x0; x <= x1; ++x) cells_[key_(x, y)].push_back(index);
}

bool Grid_index::first_visit_(int index) const {
  std::uint32_t& stamp = visited_[size_t(index)];
  if (stamp == query_) return false;
  stamp = query_;
  return true;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
