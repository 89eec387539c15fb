#include "geometry/topology/crack_and_cluster.h"

#include <cassert>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

bool Crack_and_cluster::execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker) {
  Crack_and_cluster driver(shape, tolerance, tracker);
  const bool changed = driver.do_();
  assert(shape.check_invariants_());
  return changed;
}

bool Crack_and_cluster::cluster_(double cluster_tolerance) {
  return Clusterer::execute_non_reciprocal(shape_, cluster_tolerance);
}

bool Crack_and_cluster::crack_() { return Cracker::execute(shape_, tolerance_, progress_tracker_); }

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
