// Area_crossing_matrix: the intersection matrix of two polygons of a cracked
// and clustered edit shape, read off the vertices where the two boundaries
// meet, where those show every cell (a clean crossing does); the topology
// graph is then not needed. Stateless; any thread may call it on a shape it alone uses.
#pragma once

#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

class Edit_shape;

class Area_crossing_matrix {
 public:
  enum class Verdict {
    cells,           // the cells are written
    simplify_first,  // not without the simplificator: ask again after it
    none,            // no clean crossing: the graph decides
  };

  /// Where the boundaries of polygons `a` and `b` of `shape` show every cell
  /// but BB at its largest value at the positions where they meet, writes
  /// the nine cells (II, IB, IE, BI, BB, BE, EI, EB, EE; -1 empty, else the
  /// dimension) to `cells`; else leaves them untouched.
  ///
  /// A position counts where exactly one vertex of each polygon lies, its
  /// edges of nonzero length, every two directions either the same edge of
  /// both or more than `angle_margin` apart. The edges split the plane
  /// around it into sectors, each inside or outside either polygon, and
  /// each edge of one polygon alone has the other's interior or exterior on
  /// both sides: these raise II, IE, EI, and BI, BE, IB, EB, and an edge of
  /// both raises BB to 1. Which side of an edge is inside follows from its
  /// ring's orientation, so only two single rings are read so at every such
  /// position (their orientation sure under rounding); otherwise only a
  /// clean crossing counts: four edges whose directions alternate between
  /// the two polygons, whose quadrants each lie in a different pair of the
  /// two interiors and exteriors whatever the orientations. Once every cell
  /// but BB is at its largest, BB is 1 where a segment of one polygon has
  /// the same two end positions as a segment of the other, else 0. These
  /// are the cells a topology graph of the shape gives.
  ///
  /// Without `simplified` it answers only where each polygon is one ring of
  /// at least three vertices, none NaN and no two at one position: such a
  /// ring is simple, the simplificator would only orient it, and the cells
  /// do not depend on orientation. Other polygons get simplify_first.
  ///
  /// Requires: the shape was cracked and clustered at the pair's tolerance
  /// (vertices of one cluster have equal positions, no vertex lies on
  /// another's segment) and, with `simplified`, both polygons were
  /// simplified (each edge has its polygon's interior on exactly one side).
  ///
  /// coincident, when given, holds every vertex whose position another
  /// vertex has too, and every vertex of a segment has finite coordinates:
  /// only those vertices are then looked at.
  static Verdict evaluate(const Edit_shape& shape, int a, int b, bool simplified, int cells[9],
                          const std::vector<int>* coincident = nullptr);

  /// The least angle, in radians, between two edges of a clean crossing; far
  /// above the rounding of any angle comparison of the graph.
  static constexpr double angle_margin = 1e-9;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
