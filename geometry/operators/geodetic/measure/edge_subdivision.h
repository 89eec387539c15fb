// Edge_subdivision: the correction of a polygon's planar area in an
// equal-area plane for edges that are curves there, not chords. Each edge is
// halved adaptively and the signed triangle between a half's chord and the
// curve point over its middle is summed. The halving trees are kept from
// pass to pass, so that a pass with a larger forced depth computes only the
// curve points the earlier passes did not need, and each round of new points
// goes to the curve in one batch. Made and used by one thread.
#pragma once

#include <functional>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Progress_tracker;

class Edge_subdivision {
 public:
  /// Fills xy[2k] and xy[2k + 1] with the plane position of the point at
  /// parameter t[k] in (0, 1) of edge edge[k], for every k < n.
  using Curve_points = std::function<void(const int* edge, const double* t, int n, double* xy)>;

  /// Halves are split while their term exceeds tolerance.
  Edge_subdivision(double tolerance, Progress_tracker* progress, Curve_points curve_points);

  /// Adds the edge from p to c (plane positions); edges are numbered from 0
  /// in the order added.
  void add_edge(const Point_2D& p, const Point_2D& c);

  /// The sum over the edges, in order, of their triangle terms
  /// (counter-clockwise positive), each edge's terms summed parent before
  /// halves. Every half whose term is not 0 is split at least min_depth
  /// times, and further while its term exceeds the tolerance; a half that
  /// would need more pending halves than the stacks hold is taken as it is.
  double pass(int min_depth);

  static constexpr int stack_size = 40;

 private:
  struct Node {
    double t;
    double term = 0;
    Point_2D m;
    int left = -1;        // the halves, left and left + 1
    int split_pass = -1;  // the last pass that split this half
  };
  // A half to decide on in this pass, with its ends.
  struct Item {
    int node, edge;
    Point_2D a, b;
    double ta, tb;
    int depth;    // forced splits still to make
    int pending;  // halves waiting on the stacks of the one-edge walk
  };
  struct Batch {
    std::vector<int> node, edge;
    std::vector<double> t, xy;
    std::vector<Point_2D> a, b;
  };
  int add_node_(double t, int edge, const Point_2D& a, const Point_2D& b);
  void evaluate_();

  double tolerance_;
  Progress_tracker* progress_;  // not owned, may be null
  Curve_points curve_points_;
  std::vector<Point_2D> ends_;  // p and c of every edge
  std::vector<int> roots_;
  std::vector<Node> nodes_;
  Batch batch_;
  std::vector<Item> current_, next_;
  std::vector<int> walk_;
  int passes_ = 0;
  long steps_ = 0;  // progress every 1000 decisions
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
