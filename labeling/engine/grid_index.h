// Grid_index: the obstacles of a placement pass (placed labels, point
// symbols) by cell of a uniform grid over their bounds, so that a footprint
// is tested only against obstacles whose bounds share a cell with it. Holds
// indices into the engine's obstacle vectors; update thread only.
//
// The cells over the area given to reset (the view) sit in a flat array;
// cells outside it in a hash map. Both hold their entries as lists threaded
// through one array of slots, in insertion order, so that a query visits
// the same entries in the same order wherever the cells lie. Everything is
// kept between passes to be refilled without allocating.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "labeling/engine/grid_cells.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Grid_index {
 public:
  // Empties the index; cells of that size in map units (a size that is not
  // positive and finite keeps every entry in one list), those over the area
  // in the flat array.
  void reset(double cell_size, const Geometry::Envelope_2D& area);
  void insert(int index, const Geometry::Envelope_2D& bounds) {
    Grid_cells::Range range;
    const bool fits = cells_of_(bounds, range);
    insert(index, range, fits);
  }
  // Calls visit(index), once each, for the entries whose cells meet the
  // bounds, or the bounds moved by one world width either way when the world
  // wraps (wrap_width > 0); true as soon as visit returns true.
  template <class Visit>
  bool any(const Geometry::Envelope_2D& bounds, double wrap_width, Visit&& visit) const {
    Grid_cells::Range range;
    const bool fits = cells_of_(bounds, range);
    return any(bounds, range, fits, wrap_width, visit);
  }
  // The cells the bounds cover, as insert and any find them; false when
  // they are too many or not finite. The same at the same cell size.
  bool cells_of(const Geometry::Envelope_2D& bounds, Grid_cells::Range& range) const {
    return cells_of_(bounds, range);
  }
  // insert and any with what cells_of gave for the bounds at this cell size.
  void insert(int index, const Grid_cells::Range& range, bool fits);
  template <class Visit>
  bool any(const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits, double wrap_width,
           Visit&& visit) const;

 private:
  // An entry list: first and last slot, -1 when empty.
  struct Cell {
    std::int32_t head = -1;
    std::int32_t tail = -1;
  };
  // The cell range of the bounds; false when it is too wide or not finite.
  bool cells_of_(const Geometry::Envelope_2D& bounds, Grid_cells::Range& range) const;
  // The cell at (x, y); null when it holds nothing.
  const Cell* find_(std::int64_t x, std::int64_t y) const;
  Cell& cell_(std::int64_t x, std::int64_t y);
  template <class Visit>
  bool any_in_(const Grid_cells::Range& range, bool fits, Visit& visit) const;
  template <class Visit>
  bool any_in_cell_(const Cell& cell, Visit& visit) const;
  bool first_visit_(int index) const;

  double cell_size_ = 0.0;
  // The flat array's cells.
  Grid_cells::Flat flat_cells_;
  std::vector<Cell> flat_;
  // Flat cells that hold entries, to empty them on reset.
  std::vector<std::int32_t> filled_;
  std::unordered_map<std::uint64_t, Cell> outside_;
  // The entry of each slot and the next slot of its cell (-1 at the end).
  struct Slot {
    std::int32_t index;
    std::int32_t next;
  };
  std::vector<Slot> slots_;
  // Entries whose bounds span too many cells (or are not finite).
  std::vector<int> wide_;
  // Query stamps, one per index, so that a label in several cells is
  // visited once per query.
  mutable std::vector<std::uint32_t> visited_;
  mutable std::uint32_t query_ = 0;
  // The last answer of cells_of_: a label's footprint is queried and then
  // inserted with the same bounds, and the cell range costs four divisions.
  struct Cells_memo {
    Geometry::Envelope_2D bounds;
    Grid_cells::Range range;
    bool fits = false;
    bool valid = false;
  };
  mutable Cells_memo cells_memo_;
};

inline bool Grid_index::cells_of_(const Geometry::Envelope_2D& bounds, Grid_cells::Range& range) const {
  Cells_memo& memo = cells_memo_;
  if (memo.valid && bounds.xmin == memo.bounds.xmin && bounds.ymin == memo.bounds.ymin &&
      bounds.xmax == memo.bounds.xmax && bounds.ymax == memo.bounds.ymax) {
    range = memo.range;
    return memo.fits;
  }
  memo.fits = Grid_cells::range_of(bounds, cell_size_, memo.range);
  memo.bounds = bounds;
  memo.valid = true;
  range = memo.range;
  return memo.fits;
}

inline const Grid_index::Cell* Grid_index::find_(std::int64_t x, std::int64_t y) const {
  const std::int64_t at = flat_cells_.at(x, y);
  if (at >= 0) {
    const Cell& cell = flat_[size_t(at)];
    return cell.head < 0 ? nullptr : &cell;
  }
  if (outside_.empty()) return nullptr;
  const auto found = outside_.find(Grid_cells::key(x, y));
  return found == outside_.end() ? nullptr : &found->second;
}

template <class Visit>
bool Grid_index::any(const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits, double wrap_width,
                     Visit&& visit) const {
  if (++query_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0u);
    query_ = 1;
  }
  for (const int index : wide_)
    if (visit(index)) return true;
  if (any_in_(range, fits, visit)) return true;
  if (!(wrap_width > 0.0)) return false;
  Geometry::Envelope_2D moved = bounds;
  moved.xmin += wrap_width;
  moved.xmax += wrap_width;
  Grid_cells::Range moved_range;
  bool moved_fits = cells_of_(moved, moved_range);
  if (any_in_(moved_range, moved_fits, visit)) return true;
  moved.xmin = bounds.xmin - wrap_width;
  moved.xmax = bounds.xmax - wrap_width;
  moved_fits = cells_of_(moved, moved_range);
  return any_in_(moved_range, moved_fits, visit);
}

template <class Visit>
bool Grid_index::any_in_(const Grid_cells::Range& range, bool fits, Visit& visit) const {
  if (!fits) {
    // A query too wide for the grid meets every entry.
    for (const Slot& slot : slots_)
      if (first_visit_(slot.index) && visit(slot.index)) return true;
    return false;
  }
  for (std::int64_t y = range.y0; y <= range.y1; ++y)
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
      const Cell* cell = find_(x, y);
      if (cell && any_in_cell_(*cell, visit)) return true;
    }
  return false;
}

template <class Visit>
bool Grid_index::any_in_cell_(const Cell& cell, Visit& visit) const {
  for (std::int32_t at = cell.head; at >= 0;) {
    const Slot& slot = slots_[size_t(at)];
    if (first_visit_(slot.index) && visit(slot.index)) return true;
    at = slot.next;
  }
  return false;
}

inline bool Grid_index::first_visit_(int index) const {
  std::uint32_t& stamp = visited_[size_t(index)];
  if (stamp == query_) return false;
  stamp = query_;
  return true;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
