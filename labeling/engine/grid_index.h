// Grid_index: the obstacles of a placement pass (placed labels, point
// symbols) by cell of a uniform grid over their bounds, so that a footprint
// is tested only against obstacles whose bounds share a cell with it. Holds
// indices into the engine's obstacle vectors, each with its bounds, so that
// a query rejects the entries it meets without a trip to the obstacle;
// update thread only.
//
// The cells over the area given to reset (the view) sit in a flat array;
// cells outside it in a hash map. Both hold their entries as lists threaded
// through one array of small slots, in insertion order, so that a query
// visits the same entries in the same order wherever the cells lie; each
// entry's bounds are kept once, however many cells it lies in. An entry in
// several cells is visited in the first of them (row-major) that the query
// covers, which is where a walk in cell order meets it first: no per-query
// marks. Everything is kept between passes to be refilled without
// allocating.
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
    insert(index, bounds, range, fits);
  }
  // Calls visit(index, bounds), once each, for the entries whose cells meet
  // the bounds, or the bounds moved by one world width either way when the
  // world wraps (wrap_width > 0); true as soon as visit returns true. Wide
  // entries first, then by cell in row-major order, then insertion order.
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
  void insert(int index, const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits);
  template <class Visit>
  bool any(const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits, double wrap_width,
           Visit&& visit) const;
  // Where the range's first cell sits in the flat array when every cell of
  // the range is a flat one, else -1: the same while the cell size and the
  // area stay. A range flat_at placed spans x_span + 1 columns and y_span + 1
  // rows from there.
  std::int32_t flat_at(const Grid_cells::Range& range) const {
    const Grid_cells::Flat& f = flat_cells_;
    const bool in = (range.x0 >= f.x0) & (range.x1 < f.x0 + f.columns) & (range.y0 >= f.y0) &
                    (range.y1 < f.y0 + f.rows) & (range.x0 <= range.x1) & (range.y0 <= range.y1);
    return in ? std::int32_t((range.y0 - f.y0) * f.columns + (range.x0 - f.x0)) : -1;
  }
  // insert and any (in a world that does not wrap) for a range flat_at
  // placed: the cells are not looked up one by one.
  void insert_flat(int index, const Geometry::Envelope_2D& bounds, std::int32_t at, int x_span, int y_span);
  template <class Visit>
  bool any_flat(std::int32_t at, int x_span, int y_span, Visit&& visit) const;

 private:
  // An entry, once however many cells it lies in: its bounds and index.
  struct Entry {
    Geometry::Envelope_2D bounds;
    std::int32_t index;
  };
  // An entry in one of its cells (small: a label lies in a few): the entry,
  // times 4, plus whether the cell is in the entry's first column (1) and
  // first row (2); and the next slot of the cell (-1 at the end). A query
  // visits the entry in the cell that is the first of the entry's within
  // its range: in a first column (the entry's or the range's) and a first
  // row, read from the slot without a trip to the entry.
  struct Slot {
    std::int32_t entry;
    std::int32_t next;
  };
  static constexpr std::int32_t k_first_column = 1, k_first_row = 2, k_entry_shift = 2;
  // Whether the query visits the slot's entry in a cell of its range's
  // first column and row (or not).
  static bool visits_(std::int32_t tagged, bool first_column, bool first_row) {
    return ((first_column | ((tagged & k_first_column) != 0)) & (first_row | ((tagged & k_first_row) != 0))) != 0;
  }
  // A cell's list: first and last slot, -1 when empty.
  struct Cell {
    std::int32_t head = -1;
    std::int32_t tail = -1;
  };
  // The cell range of the bounds; false when it is too wide or not finite.
  bool cells_of_(const Geometry::Envelope_2D& bounds, Grid_cells::Range& range) const;
  // The cell at (x, y); null when it holds nothing.
  const Cell* find_(std::int64_t x, std::int64_t y) const;
  // Appends a slot of the (tagged) entry to the cell's list.
  void link_(Cell& cell, std::int32_t tagged);
  // Appends the entry to the wide ones or to the entries in cells; its
  // number there.
  std::int32_t add_entry_(int index, const Geometry::Envelope_2D& bounds);
  // any() with wide entries, a range that does not fit or a wrapping world.
  template <class Visit>
  bool any_everywhere_(const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits,
                       double wrap_width, Visit& visit) const;
  // Visits the entries in the range's cells, once each, but those that also
  // lie in one of the earlier ranges (already visited there).
  template <class Visit>
  bool any_in_(const Grid_cells::Range& range, const Grid_cells::Range* earlier, int earlier_count, Visit& visit) const;
  // any_in_ without earlier ranges for a range flat_at placed.
  template <class Visit>
  bool any_in_flat_(std::int32_t at, int x_span, int y_span, Visit& visit) const;
  // Visits every entry in insertion order, but those in the earlier ranges.
  template <class Visit>
  bool any_at_all_(const Grid_cells::Range* earlier, int earlier_count, Visit& visit) const;
  // Whether the entry, which lies in the cells its bounds cover, lies in
  // one of the ranges.
  bool in_any_(const Entry& entry, const Grid_cells::Range* ranges, int count) const;

  double cell_size_ = 0.0;
  // The flat array's cells.
  Grid_cells::Flat flat_cells_;
  std::vector<Cell> flat_;
  // Flat cells that hold entries, to empty them on reset: the first
  // filled_count_, the vector as large as the flat cells.
  std::vector<std::int32_t> filled_;
  std::size_t filled_count_ = 0;
  std::unordered_map<std::uint64_t, Cell> outside_;
  // The entries in cells, in insertion order, and their slots: the first
  // slot_count_ of slots_, which grows ahead so that an insert checks its
  // room once.
  std::vector<Entry> entries_;
  std::vector<Slot> slots_;
  std::size_t slot_count_ = 0;
  // Entries whose bounds span too many cells (or are not finite).
  std::vector<Entry> wide_;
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
  // The common query: no wide entries, cells that fit, a world that does
  // not wrap; the rest apart, so that this path stays short.
  if (wide_.empty() && fits && !(wrap_width > 0.0)) {
    const std::int32_t at = flat_at(range);
    if (at >= 0) return any_in_flat_(at, int(range.x1 - range.x0), int(range.y1 - range.y0), visit);
    return any_in_(range, nullptr, 0, visit);
  }
  return any_everywhere_(bounds, range, fits, wrap_width, visit);
}

template <class Visit>
inline __attribute__((always_inline)) bool Grid_index::any_flat(std::int32_t at, int x_span, int y_span,
                                                                Visit&& visit) const {
  for (const Entry& entry : wide_)
    if (visit(int(entry.index), entry.bounds)) return true;
  return any_in_flat_(at, x_span, y_span, visit);
}

// Inline into the caller's loop: the placement pass queries once per label.
template <class Visit>
inline __attribute__((always_inline)) bool Grid_index::any_in_flat_(std::int32_t at, int x_span, int y_span,
                                                                    Visit& visit) const {
  const std::int64_t columns = flat_cells_.columns;
  const Cell* row = flat_.data() + at;
  const Slot* const slots = slots_.data();
  const Entry* const entries = entries_.data();
  for (int dy = 0; dy <= y_span; ++dy, row += columns)
    for (int dx = 0; dx <= x_span; ++dx)
      for (std::int32_t next = row[dx].head; next >= 0;) {
        const Slot slot = slots[next];
        next = slot.next;
        if (!visits_(slot.entry, dx == 0, dy == 0)) continue;
        const Entry& entry = entries[slot.entry >> k_entry_shift];
        if (visit(int(entry.index), entry.bounds)) return true;
      }
  return false;
}

inline std::int32_t Grid_index::add_entry_(int index, const Geometry::Envelope_2D& bounds) {
  const std::int32_t added = std::int32_t(entries_.size());
  entries_.push_back(Entry{bounds, std::int32_t(index)});
  return added;
}

// Inline into the caller: the placement pass inserts every label it places.
inline __attribute__((always_inline)) void Grid_index::insert_flat(int index, const Geometry::Envelope_2D& bounds,
                                                                   std::int32_t at, int x_span, int y_span) {
  const std::int32_t tagged = add_entry_(index, bounds) << k_entry_shift;
  const size_t cells = size_t(x_span + 1) * size_t(y_span + 1);
  if (slot_count_ + cells > slots_.size()) slots_.resize(std::max(slot_count_ + cells, 2 * slots_.size()));
  Slot* const slots = slots_.data();
  Cell* row = flat_.data() + at;
  std::int32_t slot = std::int32_t(slot_count_);
  slot_count_ += cells;
  for (int dy = 0; dy <= y_span; ++dy, row += flat_cells_.columns)
    for (int dx = 0; dx <= x_span; ++dx, ++slot) {
      Cell& cell = row[dx];
      slots[slot] = Slot{tagged | (dx == 0 ? k_first_column : 0) | (dy == 0 ? k_first_row : 0), -1};
      if (cell.tail < 0) {
        cell.head = slot;
        filled_[filled_count_++] = std::int32_t(&cell - flat_.data());
      } else {
        slots[cell.tail].next = slot;
      }
      cell.tail = slot;
    }
}

template <class Visit>
bool Grid_index::any_everywhere_(const Geometry::Envelope_2D& bounds, const Grid_cells::Range& range, bool fits,
                                 double wrap_width, Visit& visit) const {
  for (const Entry& entry : wide_)
    if (visit(int(entry.index), entry.bounds)) return true;
  // After a query too wide for the grid every entry has been met.
  if (!fits) return any_at_all_(nullptr, 0, visit);
  if (any_in_(range, nullptr, 0, visit)) return true;
  if (!(wrap_width > 0.0)) return false;
  Grid_cells::Range ranges[2] = {range, {}};
  Geometry::Envelope_2D moved = bounds;
  moved.xmin += wrap_width;
  moved.xmax += wrap_width;
  if (!cells_of_(moved, ranges[1])) return any_at_all_(ranges, 1, visit);
  if (any_in_(ranges[1], ranges, 1, visit)) return true;
  moved.xmin = bounds.xmin - wrap_width;
  moved.xmax = bounds.xmax - wrap_width;
  Grid_cells::Range last;
  if (!cells_of_(moved, last)) return any_at_all_(ranges, 2, visit);
  return any_in_(last, ranges, 2, visit);
}

template <class Visit>
bool Grid_index::any_in_(const Grid_cells::Range& range, const Grid_cells::Range* earlier, int earlier_count,
                         Visit& visit) const {
  for (std::int64_t y = range.y0; y <= range.y1; ++y)
    for (std::int64_t x = range.x0; x <= range.x1; ++x) {
      const Cell* cell = find_(x, y);
      if (!cell) continue;
      const bool first_column = x == range.x0, first_row = y == range.y0;
      for (std::int32_t at = cell->head; at >= 0;) {
        const Slot& slot = slots_[size_t(at)];
        at = slot.next;
        if (!visits_(slot.entry, first_column, first_row)) continue;
        const Entry& entry = entries_[size_t(slot.entry >> k_entry_shift)];
        if (earlier_count > 0 && in_any_(entry, earlier, earlier_count)) continue;
        if (visit(int(entry.index), entry.bounds)) return true;
      }
    }
  return false;
}

template <class Visit>
bool Grid_index::any_at_all_(const Grid_cells::Range* earlier, int earlier_count, Visit& visit) const {
  for (const Entry& entry : entries_) {
    if (!in_any_(entry, earlier, earlier_count) && visit(int(entry.index), entry.bounds)) return true;
  }
  return false;
}

inline bool Grid_index::in_any_(const Entry& entry, const Grid_cells::Range* ranges, int count) const {
  if (count == 0) return false;
  Grid_cells::Range own;
  Grid_cells::range_of(entry.bounds, cell_size_, own);
  for (int i = 0; i < count; ++i) {
    const Grid_cells::Range& r = ranges[i];
    if (own.x0 <= r.x1 && r.x0 <= own.x1 && own.y0 <= r.y1 && r.y0 <= own.y1) return true;
  }
  return false;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
