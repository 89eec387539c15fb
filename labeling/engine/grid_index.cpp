/*
 * Empties the grid between passes and files each obstacle by its cell range: in the wide list if
 * the range does not fit, through insert_flat if it lies wholly in flat cells, else cell by cell
 * through link_. Ranges from cells_of hold only until the next reset, which can change the cell
 * size.
 */
#include "labeling/engine/grid_index.h"

#include <algorithm>

namespace Kaldo_pelltide {
namespace Labeling {

void Grid_index::reset(double cell_size, const Geometry::Envelope_2D& area) {
  cell_size_ = Grid_cells::usable_size(cell_size);
  for (size_t i = 0; i < filled_count_; ++i) flat_[size_t(filled_[i])] = Cell{};
  filled_count_ = 0;
  outside_.clear();
  entries_.clear();
  slot_count_ = 0;
  wide_.clear();
  // The memo compares bounds alone, so a range kept from the old cell size would pass for a
  // current one.
  cells_memo_.valid = false;

  flat_cells_ = Grid_cells::flat_over(cell_size_, area);
  if (flat_cells_.size() > std::int64_t(flat_.size())) {
    flat_.resize(size_t(flat_cells_.size()));
    filled_.resize(flat_.size());
  }
}

void Grid_index::link_(Cell& cell, std::int32_t tagged) {
  if (slot_count_ == slots_.size()) slots_.resize(std::max<size_t>(64, 2 * slots_.size()));
  const std::int32_t slot = std::int32_t(slot_count_++);
  slots_[size_t(slot)] = Slot{tagged, -1};
  if (cell.tail < 0)
    cell.head = slot;
  else
    slots_[size_t(cell.tail)].next = slot;
  cell.tail = slot;
}

void Grid_index::insert(int index, const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits) {
  if (!fits) {
    wide_.push_back(Entry{bounds, std::int32_t(index)});
    return;
  }
  const std::int32_t at = flat_at(range);
  if (at >= 0) {
    insert_flat(index, bounds, at, int(range.x1 - range.x0), int(range.y1 - range.y0));
    return;
  }
  const std::int32_t tagged = add_entry_(index, bounds) << k_entry_shift;
  for (std::int64_t y = range.y0; y <= range.y1; ++y)
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
      // Entry 3 over columns 4 to 5 of one row gets 12 + 1 + 2 = 15 in column 4 and 14 in column
      // 5, so a query starting at column 4 skips it in column 5.
      const std::int32_t tag = tagged | (x == range.x0 ? k_first_column : 0) | (y == range.y0 ? k_first_row : 0);
      const std::int64_t flat = flat_cells_.at(x, y);
      if (flat < 0) {
        link_(outside_[Grid_cells::key(x, y)], tag);
        continue;
      }
      Cell& cell = flat_[size_t(flat)];
      if (cell.head < 0) filled_[filled_count_++] = std::int32_t(flat);
      link_(cell, tag);
    }
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
