#include "geometry/topology/crack_and_cluster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/line.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Whether a cracking pass could change the shape: true as soon as two
// segments meet within the tolerance other than at a shared end point, each
// pair whose envelopes come within the tolerance tested as the segment
// intersector tests it before cutting. Points, segments not longer than
// the tolerance and coordinates that are not finite (which have no place in
// the order by left sides) are left to the cracker itself. The pairs come
// from a sweep over the envelopes sorted by their left sides: far cheaper
// than a cracking sweep that finds nothing, which the pass after the last
// crack is.
// True also when the pairs grow too many to be cheaper.
bool may_need_cracking(const Edit_shape& shape, double tolerance) {
  struct Box {
    double xmin, xmax, ymin, ymax;
    Point_2D start, end;
  };
  std::vector<Box> boxes;
  boxes.reserve(size_t(shape.get_total_point_count()));
  Line line;
  Edit_shape::Vertex_iterator it = shape.query_vertex_iterator(false);
  for (int v = it.next(); v != -1; v = it.next()) {
    if (Geometry::is_point_like(shape.get_geometry_type(shape.get_geometry_from_path(shape.get_path_from_vertex(v)))))
      return true;
    if (!shape.query_line_connector(v, line)) continue;
    if (line.is_degenerate(tolerance)) return true;
    const Point_2D a = line.get_start_xy(), b = line.get_end_xy();
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y))) return true;
    boxes.push_back({std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y), a, b});
  }
  std::sort(boxes.begin(), boxes.end(), [](const Box& p, const Box& q) { return p.xmin < q.xmin; });
  // Envelopes that overlap by the hundred (a boundary zigzagging across its
  // own course) would make the pairs quadratic: past a budget of pairs per
  // segment the sweep decides. (A budget judged as the check goes gave up
  // too early on toothed rings, whose pairs crowd where the sort starts.)
  size_t budget = 32 * boxes.size();
  Line other;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Box& p = boxes[i];
    const double right = p.xmax + tolerance, bottom = p.ymin - tolerance, top = p.ymax + tolerance;
    for (size_t j = i + 1; j < boxes.size() && boxes[j].xmin <= right; ++j) {
      if (budget-- == 0) return true;
      const Box& q = boxes[j];
      if (q.ymax < bottom || q.ymin > top) continue;
      line.set_start_xy(p.start);
      line.set_end_xy(p.end);
      other.set_start_xy(q.start);
      other.set_end_xy(q.end);
      // The segment intersector's own test of whether it cuts anything.
      if ((line.is_intersecting_(other, tolerance, true) & 5) != 0) return true;
    }
  }
  return false;
}

// The debug check of a skipped pass: the simplicity sweep agrees (it may
// stop at an overlap first). Its comparator extrapolates long segments, so
// on extreme shapes it can name a pair that does not meet (a cracking sweep
// then fails on that pair): only a pair the segment intersector would cut
// contradicts the skip.
[[maybe_unused]] bool sweep_finds_a_pair_to_cut(Edit_shape& shape, double tolerance) {
  Non_simple_result reason;
  if (!Cracker::needs_cracking(shape, tolerance, &reason, nullptr) || reason.reason != Non_simple_result::cracking)
    return false;
  Line a, b;
  return shape.query_line_connector(reason.index1, a) && shape.query_line_connector(reason.index2, b) &&
         (a.is_intersecting_(b, tolerance, true) & 5) != 0;
}

}  // namespace

bool Crack_and_cluster::execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker) {
  Crack_and_cluster driver(shape, tolerance, tracker);
  const bool changed = driver.do_();
  assert(shape.check_invariants_());
  return changed;
}

bool Crack_and_cluster::cluster_(double cluster_tolerance) {
  return Clusterer::execute_non_reciprocal(shape_, cluster_tolerance);
}

bool Crack_and_cluster::crack_() {
  // Up to 14 vertices the cracker goes pair by pair anyway.
  if (shape_.get_total_point_count() > 14 && !may_need_cracking(shape_, tolerance_)) {
    assert(!sweep_finds_a_pair_to_cut(shape_, tolerance_));
    return false;
  }
  return Cracker::execute(shape_, tolerance_, progress_tracker_);
}

bool Crack_and_cluster::do_() {
  const long long n = shape_.get_total_point_count();
  const long long limit = n > 20 ? 1000 : (n + 10) * (n + 10);
  // Vertices within tolerance of a segment end up to tolerance * sqrt(2) apart.
  const double cluster_tolerance = (tolerance_ * 1.4142135623730951) * 1.00001;
  bool changed = false;
  for (long long i = 0;; ++i) {
    if (i > limit) throw_geometry_exception(Geometry_exception::internal_error, 700);
    const bool clustered = cluster_(cluster_tolerance);
    const int filtered = shape_.filter_close_points(cluster_tolerance, true);
    const bool cracked = crack_();
    changed = changed || clustered || cracked || filtered != 0;
    if (!cracked) return changed;
    geometry_progress(progress_tracker_);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
