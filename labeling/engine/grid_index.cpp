#include "labeling/engine/grid_index.h"

namespace Kaldo_pelltide {
namespace Labeling {

void Grid_index::reset(double cell_size, const Geometry::Envelope_2D& area) {
  cell_size_ = Grid_cells::usable_size(cell_size);
  for (const std::int32_t cell : filled_) flat_[size_t(cell)] = Cell{};
  filled_.clear();
  outside_.clear();
  entries_.clear();
  slots_.clear();
  wide_.clear();
  cells_memo_.valid = false;

  flat_cells_ = Grid_cells::flat_over(cell_size_, area);
  if (flat_cells_.size() > std::int64_t(flat_.size())) flat_.resize(size_t(flat_cells_.size()));
}

Grid_index::Cell& Grid_index::cell_(std::int64_t x, std::int64_t y) {
  const std::int64_t at = flat_cells_.at(x, y);
  if (at >= 0) {
    Cell& cell = flat_[size_t(at)];
    if (cell.head < 0) filled_.push_back(std::int32_t(at));
    return cell;
  }
  return outside_[Grid_cells::key(x, y)];
}

void Grid_index::insert(int index, const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits) {
  // Within 32 bits: a range that fits is within k_largest_cell_coordinate.
  const Entry entry{bounds, std::int32_t(index), std::int32_t(range.x0), std::int32_t(range.y0)};
  if (!fits) {
    wide_.push_back(entry);
    return;
  }
  const std::int32_t added = std::int32_t(entries_.size());
  entries_.push_back(entry);
  for (std::int64_t y = range.y0; y <= range.y1; ++y)
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
      Cell& cell = cell_(x, y);
      const std::int32_t slot = std::int32_t(slots_.size());
      slots_.push_back(Slot{added, -1});
      if (cell.tail < 0)
        cell.head = slot;
      else
        slots_[size_t(cell.tail)].next = slot;
      cell.tail = slot;
    }
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
