// Grid_cell: one geographic quadrangle (a zone/band cell or a column of them)
// projected into the map as a closed, densified ring. A value type; copies
// are independent and may be read from any thread.
#pragma once

#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Projection_cache;

struct Grid_cell {
  // Invariants: outline is empty or closed (back() == front()), running
  // south-west, north-west, north-east, south-east, south-west;
  // south_west_index == 0 <= north_west_index <= north_east_index <=
  // south_east_index < outline.size(); extent is the envelope of outline.
  std::vector<Geometry::Point_2D> outline;
  Geometry::Envelope_2D extent;
  int south_west_index = 0;
  int north_west_index = 0;
  int north_east_index = 0;
  int south_east_index = 0;
  // The west edge has constant x and the south edge constant y, so clipping
  // may use extent.
  bool is_rectangle = false;
  // The projected west edge is straight.
  bool has_straight_edges = false;

  /// The cell with no outline, served for cells that do not exist.
  static const Grid_cell empty_cell;

  /// The quadrangle west..east x south..north (degrees) projected through
  /// cache; empty_cell when an edge or outline point cannot be projected.
  static Grid_cell construct(double west, double south, double east, double north,
                             const std::shared_ptr<Projection_cache>& cache);
  /// The column of cells (south to north, each with an outline, the same
  /// zone) as one cell; shared band boundary points are kept once.
  static Grid_cell construct_from_south_north_adjacent(const std::vector<Grid_cell>& cells);

  /// The outline points at the south-west, north-west, north-east and
  /// south-east corners. Requires: a non-empty outline.
  void corners(Geometry::Point_2D (&out)[4]) const;
  /// Middle of the west edge to middle of the east edge; false when empty.
  bool central_west_east_line(Geometry::Point_2D& a, Geometry::Point_2D& b) const;
  /// Middle of the south edge to middle of the north edge; false when empty.
  bool central_south_north_line(Geometry::Point_2D& a, Geometry::Point_2D& b) const;
  /// Where the two central lines cross (the extent's centre for a
  /// rectangle); false, out untouched, when empty or they do not cross.
  bool centre_point(Geometry::Point_2D& out) const;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
