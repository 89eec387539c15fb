#include "labeling/engine/grid_index.h"

#include <cmath>

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// An entry or query spanning more cells than this is not split into cells.
constexpr std::int64_t k_most_cells = 64;
// Cell coordinates stay within 32 bits.
constexpr double k_largest_cell_coordinate = 1e9;
// The flat array covers at most this many cells; the rest go to the map.
constexpr std::int64_t k_most_flat_cells = std::int64_t(1) << 18;

// floor(v) into c when |floor(v)| < k_largest_cell_coordinate; false
// otherwise (NaN included). Cheaper than the library's floor.
bool cell_coordinate_(double v, std::int64_t& c) {
  if (!(std::fabs(v) < 2 * k_largest_cell_coordinate)) return false;
  std::int64_t i = std::int64_t(v);
  if (double(i) > v) --i;
  c = i;
  return i > -k_largest_cell_coordinate && i < k_largest_cell_coordinate;
}

}  // namespace

void Grid_index::reset(double cell_size, const Geometry::Envelope_2D& area) {
  cell_size_ = std::isfinite(cell_size) && cell_size > 0.0 ? cell_size : 0.0;
  for (const std::int32_t cell : filled_) flat_[size_t(cell)] = Cell{};
  filled_.clear();
  outside_.clear();
  slot_index_.clear();
  slot_next_.clear();
  wide_.clear();
  std::fill(visited_.begin(), visited_.end(), 0u);
  query_ = 0;
  cells_memo_.valid = false;

  std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  if (cell_size_ == 0.0 || area.is_empty() || !cell_coordinate_(area.xmin / cell_size_, x0) ||
      !cell_coordinate_(area.ymin / cell_size_, y0) || !cell_coordinate_(area.xmax / cell_size_, x1) ||
      !cell_coordinate_(area.ymax / cell_size_, y1) || (x1 - x0 + 1) * (y1 - y0 + 1) > k_most_flat_cells) {
    x1 = x0 - 1;
    y1 = y0 - 1;
  }
  const std::int64_t columns = x1 - x0 + 1, rows = y1 - y0 + 1;
  if (columns * rows > std::int64_t(flat_.size())) flat_.resize(size_t(columns * rows));
  x0_ = x0;
  y0_ = y0;
  columns_ = columns;
  rows_ = rows;
}

bool Grid_index::cells_of_(const Geometry::Envelope_2D& bounds, std::int64_t& x0, std::int64_t& y0, std::int64_t& x1,
                           std::int64_t& y1) const {
  if (cell_size_ == 0.0) return false;
  Cells_memo& memo = cells_memo_;
  if (memo.valid && bounds.xmin == memo.bounds.xmin && bounds.ymin == memo.bounds.ymin &&
      bounds.xmax == memo.bounds.xmax && bounds.ymax == memo.bounds.ymax) {
    x0 = memo.x0;
    y0 = memo.y0;
    x1 = memo.x1;
    y1 = memo.y1;
    return memo.fits;
  }
  std::int64_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
  const bool fits = cell_coordinate_(bounds.xmin / cell_size_, c0) && cell_coordinate_(bounds.ymin / cell_size_, r0) &&
                    cell_coordinate_(bounds.xmax / cell_size_, c1) &&
                    cell_coordinate_(bounds.ymax / cell_size_, r1) && c0 <= c1 && r0 <= r1 &&
                    (c1 - c0 + 1) * (r1 - r0 + 1) <= k_most_cells;
  memo.bounds = bounds;
  memo.x0 = x0 = c0;
  memo.y0 = y0 = r0;
  memo.x1 = x1 = c1;
  memo.y1 = y1 = r1;
  memo.fits = fits;
  memo.valid = true;
  return fits;
}

Grid_index::Cell& Grid_index::cell_(std::int64_t x, std::int64_t y) {
  const std::int64_t column = x - x0_, row = y - y0_;
  if (column >= 0 && column < columns_ && row >= 0 && row < rows_) {
    const std::int32_t at = std::int32_t(row * columns_ + column);
    Cell& cell = flat_[size_t(at)];
    if (cell.head < 0) filled_.push_back(at);
    return cell;
  }
  return outside_[key_(x, y)];
}

void Grid_index::insert(int index, const Geometry::Envelope_2D& bounds) {
  if (size_t(index) >= visited_.size()) visited_.resize(size_t(index) + 1, 0u);
  std::int64_t x0, y0, x1, y1;
  if (!cells_of_(bounds, x0, y0, x1, y1)) {
    wide_.push_back(index);
    return;
  }
  for (std::int64_t y = y0; y <= y1; ++y)
    for (std::int64_t x = x0; x <= x1; ++x) {
      Cell& cell = cell_(x, y);
      const std::int32_t slot = std::int32_t(slot_index_.size());
      slot_index_.push_back(index);
      slot_next_.push_back(-1);
      if (cell.tail < 0)
        cell.head = slot;
      else
        slot_next_[size_t(cell.tail)] = slot;
      cell.tail = slot;
    }
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
