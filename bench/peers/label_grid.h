// The label benches' features: points on a grid of labels that fit, and a
// second half shifted so that each of its labels collides with its partner's.
#pragma once

#include "geometry/core/point_2d.h"
#include "map_renderer/values/normalized_extent_2d.h"

namespace Kaldo_pelltide {
namespace Bench {

struct Label_grid {
  int labels;
  int columns;
  double step_x, step_y;    // the grid of the first half
  double shift_x, shift_y;  // the second half's offset

  Geometry::Point_2D point(int i) const {
    const int j = i % (labels / 2);
    Geometry::Point_2D p((j % columns) * step_x, (j / columns) * step_y);
    if (i >= labels / 2) {
      p.x += shift_x;
      p.y += shift_y;
    }
    return p;
  }

  // The grid with a margin of 1000 map units.
  Map_renderer::Normalized_extent_2D whole_extent() const {
    Map_renderer::Normalized_extent_2D extent;
    extent.first.set_coords(-1000, -1000, columns * step_x + 1000, labels / 2 / columns * step_y + 1000);
    return extent;
  }
};

}  // namespace Bench
}  // namespace Kaldo_pelltide
