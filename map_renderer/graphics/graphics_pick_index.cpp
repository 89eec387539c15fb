/*
 * Sorts boxed entries so that neighbours in the plane become neighbours in one array, then stacks
 * levels of merged boxes over it, each box covering a run of up to sixteen items below. build
 * replaces both arrays; query and bounds only read them. query descends from the top level, and a
 * child's position follows from its parent's index alone, so no child links are stored. The
 * pointers it hands out lead into the entry array and do not survive the next build.
 */
#include "map_renderer/graphics/graphics_pick_index.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Twice the centre: halving would not change the sort order.
double pick_index_centre_x_(const Graphics_pick_index::Entry& entry) {
  return entry.envelope.xmin + entry.envelope.xmax;
}
double pick_index_centre_y_(const Graphics_pick_index::Entry& entry) {
  return entry.envelope.ymin + entry.envelope.ymax;
}

// The comparisons are inclusive, so a box of zero width and height can still be hit.
bool pick_index_meets_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

}  // namespace

void Graphics_pick_index::build(std::vector<Entry> entries) {
  entries.erase(std::remove_if(entries.begin(), entries.end(), [](const Entry& e) { return e.envelope.is_empty(); }),
                entries.end());
  entries_ = std::move(entries);
  // Cleared before the early return, because query and bounds recognise an empty index by having
  // no levels.
  levels_.clear();
  if (entries_.empty()) return;
  // Sort-tile-recursive: vertical slices by centre x, each sorted by centre y.
  const std::size_t leaves = (entries_.size() + node_size_ - 1) / node_size_;
  // With 1000 entries there are 63 leaves, the root 7.94 rounds up to 8 slices, and each slice
  // takes 128 entries, the last one 104. A slice is a whole number of nodes, so no leaf straddles
  // two slices.
  const auto slices = std::size_t(std::ceil(std::sqrt(double(leaves))));
  const std::size_t per_slice = slices * node_size_;
  std::sort(entries_.begin(), entries_.end(),
            [](const Entry& a, const Entry& b) { return pick_index_centre_x_(a) < pick_index_centre_x_(b); });
  for (std::size_t start = 0; start < entries_.size(); start += per_slice) {
    const auto end = entries_.begin() + std::ptrdiff_t(std::min(entries_.size(), start + per_slice));
    std::sort(entries_.begin() + std::ptrdiff_t(start), end,
              [](const Entry& a, const Entry& b) { return pick_index_centre_y_(a) < pick_index_centre_y_(b); });
  }
  std::vector<Geometry::Envelope_2D> level;
  for (std::size_t i = 0; i < entries_.size(); i += node_size_) {
    Geometry::Envelope_2D box = entries_[i].envelope;
    for (std::size_t j = i + 1; j < std::min(entries_.size(), i + node_size_); ++j) box.merge(entries_[j].envelope);
    level.push_back(box);
  }
  levels_.push_back(std::move(level));
  // The 63 leaf boxes of 1000 entries get one level of 4 boxes above them, and the loop ends
  // there. Up to 16 entries give a single leaf box and no further level.
  while (levels_.back().size() > node_size_) {
    const std::vector<Geometry::Envelope_2D>& below = levels_.back();
    std::vector<Geometry::Envelope_2D> above;
    for (std::size_t i = 0; i < below.size(); i += node_size_) {
      Geometry::Envelope_2D box = below[i];
      for (std::size_t j = i + 1; j < std::min(below.size(), i + node_size_); ++j) box.merge(below[j]);
      above.push_back(box);
    }
    // The push may move the storage that below refers to, so below must not be read after it.
    levels_.push_back(std::move(above));
  }
}

Geometry::Envelope_2D Graphics_pick_index::bounds() const {
  Geometry::Envelope_2D all;
  if (levels_.empty()) return all;
  all = levels_.back().front();
  for (const Geometry::Envelope_2D& box : levels_.back()) all.merge(box);
  return all;
}

void Graphics_pick_index::query(const Geometry::Envelope_2D& box, std::vector<const Entry*>& out) const {
  if (levels_.empty() || box.is_empty()) return;
  // Depth-first over (level, node) pairs; the top level is scanned whole.
  struct Visit {
    std::size_t level;
    std::size_t node;
  };
  std::vector<Visit> stack;
  const std::size_t top = levels_.size() - 1;
  for (std::size_t i = 0; i < levels_[top].size(); ++i) {
    if (pick_index_meets_(levels_[top][i], box)) stack.push_back(Visit{top, i});
  }
  while (!stack.empty()) {
    const Visit visit = stack.back();
    stack.pop_back();
    // Node 3 covers items 48 to 63 of the level below; the last node may be short, hence the min
    // against the size.
    const std::size_t first = visit.node * node_size_;
    if (visit.level == 0) {
      const std::size_t end = std::min(entries_.size(), first + node_size_);
      for (std::size_t i = first; i < end; ++i) {
        if (pick_index_meets_(entries_[i].envelope, box)) out.push_back(&entries_[i]);
      }
      continue;
    }
    const std::vector<Geometry::Envelope_2D>& below = levels_[visit.level - 1];
    const std::size_t end = std::min(below.size(), first + node_size_);
    for (std::size_t i = first; i < end; ++i) {
      if (pick_index_meets_(below[i], box)) stack.push_back(Visit{visit.level - 1, i});
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
