// Normalized_extent_2D: the visible extent split at the world's wrap line, as
// the label engine receives it. A plain value; any thread may copy it.
#pragma once

#include "geometry/core/envelope_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

// Invariants: count is 1 or 2; with count 1 `second` is empty (not read).
// With a wrapping world and count 2, `first` is the piece at the west edge
// (from -wrap/2) and `second` the piece that reaches the east edge (+wrap/2).
struct Normalized_extent_2D {
  Geometry::Envelope_2D first;
  Geometry::Envelope_2D second;
  unsigned count = 1;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
