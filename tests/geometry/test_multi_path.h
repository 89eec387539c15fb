// Test helper: polylines and polygons written as lists of vertex lists, each
// list one path (start_path at its first vertex, line_to the others).
#pragma once

#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

using Test_paths = std::vector<std::vector<Point_2D>>;

/// T is Polyline or Polygon; a path needs at least two vertices to be kept.
template <typename T>
T make_multi_path(const Test_paths& paths) {
  T g;
  for (const auto& path : paths) {
    g.start_path(path[0]);
    for (size_t i = 1; i < path.size(); ++i) g.line_to(path[i]);
  }
  return g;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
