// Non_simple_result: why a simplicity test found a geometry not simple: a
// reason code and up to two vertex, path or ring indices. A plain value.
#pragma once

namespace Kaldo_pelltide {
namespace Geometry {

struct Non_simple_result {
  enum Reason : int {
    none = 0,
    structure = 1,
    degenerate_segments = 2,
    clustering = 3,
    cracking = 4,
    cross_over = 5,
    ring_orientation = 6,
    ring_order = 7,
    OGC_self_tangency = 8,
    OGC_polygon_self_tangency = 9,
    OGC_disconnected_interior = 10,
  };

  int reason = none;
  int index1 = -1;
  int index2 = -1;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
