// Area_crossing_matrix: the intersection matrix of two polygons of a cracked
// and clustered edit shape, read off their vertices alone where the two
// boundaries cross cleanly at some vertex; the topology graph is then not
// needed. Stateless; any thread may call it on a shape it alone uses.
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

  /// Where the boundaries of polygons `a` and `b` of `shape` cross cleanly
  /// somewhere, writes the nine cells (II, IB, IE, BI, BB, BE, EI, EB, EE;
  /// -1 empty, else the dimension) to `cells`; else leaves them untouched.
  ///
  /// A clean crossing is a position where exactly one vertex of each polygon
  /// lies, with four edges of nonzero length whose directions alternate
  /// between the two polygons around it, every two of them more than
  /// `angle_margin` apart. All four quadrants around it then lie in a
  /// different pair of the two interiors and exteriors, so every cell but BB
  /// has its largest value; BB is 1 where a segment of one polygon has the
  /// same two end positions as a segment of the other, else 0. These are the
  /// cells a topology graph of the shape gives.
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
