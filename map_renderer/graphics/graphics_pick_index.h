// Graphics_pick_index: a packed R-tree (sort-tile-recursive, 16 entries a
// node) of the graphics' geometry envelopes, so that a path pick visits the
// graphics near the pick area instead of every graphic. Built whole from a
// snapshot; the layer rebuilds it after any change of its store or of a
// stored geometry. Entries point at the store's own pointers: valid while
// the index is not stale.
//
// No lock: the holding layer guards it with its mutex.
#pragma once

#include <cstddef>
#include <vector>

#include <memory>

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Graphic_2D;

class Graphics_pick_index {
 public:
  struct Entry {
    Geometry::Envelope_2D envelope;  // not empty
    int id;
    const std::shared_ptr<Graphic_2D>* graphic;  // the store's entry
  };

  // Replaces the index with the entries (empty envelopes are left out).
  void build(std::vector<Entry> entries);
  // Appends the entries whose envelopes meet box (bounds included) to out,
  // in no particular order.
  void query(const Geometry::Envelope_2D& box, std::vector<const Entry*>& out) const;
  std::size_t size() const { return entries_.size(); }
  // The union of the envelopes; empty for an empty index.
  Geometry::Envelope_2D bounds() const;

 private:
  static constexpr std::size_t node_size_ = 16;
  // Invariants: levels_[0][i] bounds entries_[i × node_size_, (i + 1) ×
  // node_size_); levels_[k][i] bounds levels_[k − 1] likewise; the last
  // level has at most node_size_ boxes.
  std::vector<Entry> entries_;
  std::vector<std::vector<Geometry::Envelope_2D>> levels_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
