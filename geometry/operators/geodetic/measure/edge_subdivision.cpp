#include "geometry/operators/geodetic/measure/edge_subdivision.h"

#include <cmath>
#include <utility>

#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

Edge_subdivision::Edge_subdivision(double tolerance, Progress_tracker* progress, Curve_points curve_points)
    : tolerance_(tolerance), progress_(progress), curve_points_(std::move(curve_points)) {}

void Edge_subdivision::add_edge(const Point_2D& p, const Point_2D& c) {
  const int edge = static_cast<int>(roots_.size());
  ends_.push_back(p);
  ends_.push_back(c);
  roots_.push_back(add_node_(0.5, edge, p, c));
}

int Edge_subdivision::add_node_(double t, int edge, const Point_2D& a, const Point_2D& b) {
  const int index = static_cast<int>(nodes_.size());
  Node node;
  node.t = t;
  nodes_.push_back(node);
  batch_.node.push_back(index);
  batch_.edge.push_back(edge);
  batch_.t.push_back(t);
  batch_.a.push_back(a);
  batch_.b.push_back(b);
  return index;
}

void Edge_subdivision::evaluate_() {
  const int n = static_cast<int>(batch_.node.size());
  if (n == 0) return;
  batch_.xy.resize(2 * static_cast<size_t>(n));
  curve_points_(batch_.edge.data(), batch_.t.data(), n, batch_.xy.data());
  for (int k = 0; k < n; ++k) {
    Node& node = nodes_[static_cast<size_t>(batch_.node[k])];
    node.m = Point_2D(batch_.xy[2 * k], batch_.xy[2 * k + 1]);
    // The signed area of the triangle a, b, m: offset is positive on the right.
    node.term = -0.5 * node.m.offset(batch_.a[k], batch_.b[k]) * Point_2D::distance(batch_.a[k], batch_.b[k]);
  }
  batch_.node.clear();
  batch_.edge.clear();
  batch_.t.clear();
  batch_.a.clear();
  batch_.b.clear();
}

double Edge_subdivision::pass(int min_depth) {
  const int pass = passes_++;
  evaluate_();  // the roots of edges added since the last pass
  current_.clear();
  for (size_t e = 0; e < roots_.size(); ++e)
    current_.push_back(Item{roots_[e], static_cast<int>(e), ends_[2 * e], ends_[2 * e + 1], 0, 1, min_depth, 0});

  // Level by level: decide on every half of the level, then compute the
  // curve points of the new halves in one batch.
  while (!current_.empty()) {
    next_.clear();
    for (const Item& item : current_) {
      if (steps_ % 1000 == 0) geometry_progress(progress_);
      ++steps_;
      Node& node = nodes_[static_cast<size_t>(item.node)];
      const double size = std::fabs(node.term);
      if (!((size > tolerance_ || (size > 0 && item.depth > 0)) && item.pending + 1 < stack_size)) continue;
      const int depth = size <= tolerance_ ? item.depth - 1 : item.depth;  // forced: one level less
      node.split_pass = pass;
      const Point_2D m = node.m;
      const double tm = node.t;
      int left = node.left;
      if (left < 0) {  // halves no earlier pass needed
        left = add_node_((item.ta + tm) / 2, item.edge, item.a, m);
        add_node_((tm + item.tb) / 2, item.edge, m, item.b);
        nodes_[static_cast<size_t>(item.node)].left = left;
      }
      next_.push_back(Item{left, item.edge, item.a, m, item.ta, tm, depth, item.pending + 1});
      next_.push_back(Item{left + 1, item.edge, m, item.b, tm, item.tb, depth, item.pending});
    }
    evaluate_();
    std::swap(current_, next_);
  }

  // Each edge's terms in the order of a depth-first walk, parent first.
  double total = 0;
  for (const int root : roots_) {
    double sum = 0;
    walk_.assign(1, root);
    while (!walk_.empty()) {
      const Node& node = nodes_[static_cast<size_t>(walk_.back())];
      walk_.pop_back();
      sum += node.term;
      if (node.split_pass == pass) {
        walk_.push_back(node.left + 1);
        walk_.push_back(node.left);
      }
    }
    total += sum;
  }
  return total;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
