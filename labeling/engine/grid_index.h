// Grid_index: the obstacles of a placement pass (placed labels, point
// symbols) by cell of a uniform grid over their bounds, so that a footprint
// is tested only against obstacles whose bounds share a cell with it. Holds
// indices into the engine's obstacle vectors; update thread only.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Grid_index {
 public:
  // Empties the index; cells of that size in map units (a size that is not
  // positive and finite keeps every entry in one list).
  void reset(double cell_size);
  void insert(int index, const Geometry::Envelope_2D& bounds);
  // Calls visit(index), once each, for the entries whose cells meet the
  // bounds, or the bounds moved by one world width either way when the world
  // wraps (wrap_width > 0); true as soon as visit returns true.
  template <class Visit>
  bool any(const Geometry::Envelope_2D& bounds, double wrap_width, Visit&& visit) const;

 private:
  // The cell range of the bounds; false when it is too wide or not finite.
  bool cells_of_(const Geometry::Envelope_2D& bounds, std::int64_t& x0, std::int64_t& y0, std::int64_t& x1,
                 std::int64_t& y1) const;
  static std::uint64_t key_(std::int64_t x, std::int64_t y) {
    return (std::uint64_t(std::uint32_t(x)) << 32) | std::uint32_t(y);
  }
  template <class Visit>
  bool any_in_(const Geometry::Envelope_2D& bounds, Visit& visit) const;
  bool first_visit_(int index) const;

  double cell_size_ = 0.0;
  size_t entries_ = 0;  // inserted since the last reset
  std::unordered_map<std::uint64_t, std::vector<int>> cells_;
  // Entries whose bounds span too many cells (or are not finite).
  std::vector<int> wide_;
  // Query stamps, one per index, so that a label in several cells is
  // visited once per query.
  mutable std::vector<std::uint32_t> visited_;
  mutable std::uint32_t query_ = 0;
};

template <class Visit>
bool Grid_index::any(const Geometry::Envelope_2D& bounds, double wrap_width, Visit&& visit) const {
  if (++query_ == 0) {
    std::fill(visited_.begin(), visited_.end(), 0u);
    query_ = 1;
  }
  for (const int index : wide_)
    if (visit(index)) return true;
  if (any_in_(bounds, visit)) return true;
  if (!(wrap_width > 0.0)) return false;
  Geometry::Envelope_2D moved = bounds;
  moved.xmin += wrap_width;
  moved.xmax += wrap_width;
  if (any_in_(moved, visit)) return true;
  moved.xmin = bounds.xmin - wrap_width;
  moved.xmax = bounds.xmax - wrap_width;
  return any_in_(moved, visit);
}

template <class Visit>
bool Grid_index::any_in_(const Geometry::Envelope_2D& bounds, Visit& visit) const {
  std::int64_t x0, y0, x1, y1;
  if (!cells_of_(bounds, x0, y0, x1, y1)) {
    // A query too wide for the grid meets every entry.
    for (const auto& cell : cells_)
      for (const int index : cell.second)
        if (first_visit_(index) && visit(index)) return true;
    return false;
  }
  for (std::int64_t y = y0; y <= y1; ++y)
    for (std::int64_t x = x0; x <= x1; ++x) {
      const auto cell = cells_.find(key_(x, y));
      if (cell == cells_.end()) continue;
      for (const int index : cell->second)
        if (first_visit_(index) && visit(index)) return true;
    }
  return false;
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
