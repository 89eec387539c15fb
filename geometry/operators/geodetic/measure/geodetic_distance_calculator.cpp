/*
 * Finds the smallest vertex-to-vertex distance between two multipoints on the ellipsoid of a
 * spatial reference. Both inputs are first brought into the geographic system, then searched pair
 * by pair with the larger set in the outer loop. When the smaller set has two or more points, its
 * envelope is used to pass over outer vertices without measuring their pairs. Envelope tests and
 * pair measurements share one distance routine, which relies on the spheroid values stored at
 * construction.
 */
#include "geometry/operators/geodetic/measure/geodetic_distance_calculator.h"

#include <limits>

#include "geometry/core/envelope_1d.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/multi_point.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = ::Kaldo_pelltide::KALDO_Tessmar_PE;

// sr is dereferenced in the initializer list, so the caller must have ruled out null before
// constructing.
GeodeticDistanceCalculator::GeodeticDistanceCalculator(const std::shared_ptr<Spatial_reference>& sr,
                                                       Geodetic_curve::Type curve_type, Progress_tracker* progress)
    : sr_(sr), gcs_(sr->get_GCS()), curve_type_(curve_type), progress_(progress) {
  const Geodetic_utils::Spheroid s = Geodetic_utils::get_spheroid(sr);
  a_ = s.a;
  e2_ = s.e2;
  unit_factor_ = s.unit_factor;
}

// The two pointers have no owner and only borrow the arguments, which must outlive the call.
double GeodeticDistanceCalculator::calculate(const Geometry& geometry_1, const Geometry& geometry_2) {
  const std::shared_ptr<const Geometry> g1(std::shared_ptr<const Geometry>(), &geometry_1);
  const std::shared_ptr<const Geometry> g2(std::shared_ptr<const Geometry>(), &geometry_2);
  return execute_brute_force_(normalize_and_project_(g1), normalize_and_project_(g2));
}

std::shared_ptr<const Geometry> GeodeticDistanceCalculator::normalize_and_project_(
    const std::shared_ptr<const Geometry>& geometry) {
  const std::shared_ptr<Operator_project> project = Operator_project::local();
  // The operator never changes its input; it takes it by a mutable pointer.
  std::shared_ptr<Geometry> result = std::const_pointer_cast<Geometry>(geometry);
  // Folding needs periods: a reference that does not pan (a UTM zone) has
  // none, and its points are unprojected as they are.
  if (sr_->is_pannable()) result = project->fold_into_360_range(result, sr_);
  // Folding comes before this step because it works in the units of sr_; afterwards the
  // coordinates are geographic, as distance_ expects.
  if (sr_->get_coordinate_system_type() == Spatial_reference::projected) {
    const auto to_gcs = Projection_transformation::create_ex(sr_, gcs_, nullptr, nullptr);
    result = project->execute(result, to_gcs, progress_);
  }
  // For a geographic reference that does not pan, this is still the caller's own geometry, not a
  // copy.
  return result;
}

double GeodeticDistanceCalculator::execute_brute_force_(const std::shared_ptr<const Geometry>& g1,
                                                        const std::shared_ptr<const Geometry>& g2) {
  // The type test has to precede the static casts below, which check nothing themselves.
  if (!g1 || !g2 || g1->get_geometry_type() != Geometry::multi_point ||
      g2->get_geometry_type() != Geometry::multi_point)
    return std::numeric_limits<double>::quiet_NaN();
  auto m1 = std::static_pointer_cast<const Multi_point>(g1);
  auto m2 = std::static_pointer_cast<const Multi_point>(g2);
  if (m1->get_point_count() >= m2->get_point_count()) return brute_force_multi_point_multi_point_gcs_(m1, m2, false, 0);
  return brute_force_multi_point_multi_point_gcs_(m2, m1, false, 0);
}

double GeodeticDistanceCalculator::brute_force_multi_point_multi_point_gcs_(
    const std::shared_ptr<const Multi_point>& larger, const std::shared_ptr<const Multi_point>& smaller, bool, double) {
  const int ka = larger->get_point_count();
  const int kb = smaller->get_point_count();
  if (ka == 0 || kb == 0) return std::numeric_limits<double>::quiet_NaN();
  Envelope_2D envelope;
  smaller->query_envelope(envelope);
  double best = std::numeric_limits<double>::max();
  for (int i = 0; i < ka; ++i) {
    const Point_2D p = larger->get_xy(i);
    // A skipped vertex costs one distance instead of kb. With kb = 1 the envelope is just that
    // point, so the test would only measure the same pair twice. The first vertex is never
    // skipped, since best starts at the largest double.
    if (kb >= 2 && envelope_point_geodetic_distance_(envelope, p) > best) continue;
    for (int j = 0; j < kb; ++j) {
      const double d = distance_(p, smaller->get_xy(j));
      if (d < best) {
        best = d;
        // No distance can be below zero, so the search can stop here.
        if (d == 0) return 0;
      }
    }
  }
  return best;
}

// Clamps the point to the envelope axis by axis and measures to the result. For x from 10 to 20
// and y from 40 to 50, the point (25, 45) is measured to (20, 45); a point inside or on the border
// gives 0.
double GeodeticDistanceCalculator::envelope_point_geodetic_distance_(const Envelope_2D& envelope,
                                                                     const Point_2D& point) {
  Envelope_1D x;
  Envelope_1D y;
  envelope.query_interval_x(x);
  envelope.query_interval_y(y);
  const bool in_x = x.contains(point.x);
  const bool in_y = y.contains(point.y);
  if (in_x && in_y) return 0;
  Point_2D q;
  q.x = in_x ? point.x : point.x < x.vmin ? x.vmin : x.vmax;
  q.y = in_y ? point.y : point.y < y.vmin ? y.vmin : y.vmax;
  return distance_(point, q);
}

double GeodeticDistanceCalculator::distance_(const Point_2D& p, const Point_2D& q) const {
  const double k = unit_factor_;
  pe::PeDouble d;
  pe::PeLineType::geodetic_distance(a_, e2_, k * p.x, k * p.y, k * q.x, k * q.y, &d, nullptr, nullptr, curve_type_);
  return d.value;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
