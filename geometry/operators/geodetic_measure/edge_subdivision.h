// Edge_subdivision: the correction of a polygon's planar area in an
// equal-area plane for edges that are curves there, not chords. Each edge is
// halved adaptively and the signed triangle between a half's chord and the
// curve point over its middle is summed; pending halves live on two fixed
// stacks instead of recursing. One per pass, one thread.
#pragma once

#include <cmath>

#include "geometry/model/point_2d.h"
#include "geometry/model/progress_tracker.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Edge_subdivision {
 public:
  /// Halves are split while their term exceeds tolerance.
  Edge_subdivision(double tolerance, Progress_tracker* progress) : tolerance_(tolerance), progress_(progress) {}

  /// The sum of the triangle terms (counter-clockwise positive) of the edge
  /// from p to c, both plane positions; curve_point(t) gives the plane
  /// position of the edge's point at parameter t in (0, 1). Every half whose
  /// term is not 0 is split at least min_depth times. A half that would
  /// need more levels than the stacks hold is taken as it is.
  template <class Curve_point>
  double subdivide(const Point_2D& p, const Point_2D& c, int min_depth, Curve_point&& curve_point) {
    End a{p, 0}, b{c, 1};
    ends_[0] = b;
    depths_[0] = min_depth;
    int sp = 0, depth = min_depth;
    double sum = 0;
    for (;;) {
      if (steps_ % 1000 == 0) geometry_progress(progress_);
      ++steps_;
      const double t = (a.t + b.t) / 2;
      const Point_2D m = curve_point(t);
      const double term = -0.5 * m.offset(a.xy, b.xy) * Point_2D::distance(a.xy, b.xy);
      sum += term;
      const double size = std::fabs(term);
      if ((size > tolerance_ || (size > 0 && depth > 0)) && sp + 1 < stack_size) {
        const int k = sp + 1;
        b = {m, t};
        ends_[k] = b;
        if (size <= tolerance_) {  // forced: both halves get one level less
          --depth;
          depths_[sp] = depth;
        }
        depths_[k] = depth;
        sp = k;
      } else {
        if (sp == 0) break;
        --sp;
        a = b;
        b = ends_[sp];
        depth = depths_[sp];
      }
    }
    return sum;
  }

  static constexpr int stack_size = 40;

 private:
  struct End {
    Point_2D xy;
    double t;
  };
  double tolerance_;
  Progress_tracker* progress_;  // not owned, may be null
  long steps_ = 0;              // over the whole pass: progress every 1000 steps
  End ends_[stack_size];
  int depths_[stack_size];
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
