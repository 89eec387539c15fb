#include "geometry/operators/geodetic/measure/operator_shape_preserving_length.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/model/segment.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = ::Kaldo_pelltide::KALDO_Tessmar_PE;

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

// The engine's projected system of sr, or null for a geographic sr.
pe::PeProjcs* projcs_of_(const Spatial_reference& sr) {
  if (sr.get_coordinate_system_type() != Spatial_reference::projected) return nullptr;
  return pe::PeProjcs::fromObjptr(
      static_cast<const Spatial_reference_impl&>(sr).get_horizontal_value()->get_coordsys());
}

// One end of an interval of the subdivision: its geographic position
// (radians), its geocentric point, its parameter on the segment and the
// length measured from the interval's other end (NaN while unknown).
struct Interval_end_ {
  double lambda, phi;
  Point_3D p;
  double t, d;
};

}  // namespace

double Operator_shape_preserving_length_local::execute(const Geometry& geometry,
                                                       const std::shared_ptr<Spatial_reference>& sr,
                                                       Progress_tracker* progress) {
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  if (geometry.is_empty() || geometry.get_dimension() == 0) return 0.0;
  const std::shared_ptr<Spatial_reference> gcs = sr->get_GCS();
  const int type = geometry.get_geometry_type();
  if (type == Geometry::envelope) {
    Polygon ring(geometry.get_description());
    ring.add_envelope(static_cast<const Envelope&>(geometry), false);
    return execute_shape_preserving_length_(ring, sr, gcs, progress);
  }
  if (Geometry::is_segment(type)) {
    Polyline line(geometry.get_description());
    line.add_segment(static_cast<const Segment&>(geometry), true);
    return execute_shape_preserving_length_(line, sr, gcs, progress);
  }
  return execute_shape_preserving_length_(static_cast<const Multi_path&>(geometry), sr, gcs, progress);
}

double Operator_shape_preserving_length_local::execute_shape_preserving_length_(
    const Multi_path& path, const std::shared_ptr<Spatial_reference>& sr, const std::shared_ptr<Spatial_reference>& gcs,
    Progress_tracker* progress) {
  // Not owned; the operators below only read it and return new geometries
  // (or this one) for what is kept.
  const std::shared_ptr<Geometry> input(std::shared_ptr<Geometry>(), const_cast<Multi_path*>(&path));
  std::shared_ptr<Geometry> kept = input;
  if (!sr->is_pannable()) {
    // A projection without a horizon has no known limit: the path counts as
    // it lies.
    const std::shared_ptr<Geometry> horizon =
        static_cast<const Spatial_reference_impl&>(*sr).get_horizontal_value()->get_PCS_horizon();
    if (horizon) kept = Operator_intersection::local()->execute(input, horizon, sr, progress);
  } else {
    // A quarter turn in the geographic unit: 90 for degrees, pi/2 for
    // radians, 100 for grads.
    const double quarter_turn = Common::half_pi / Geodetic_utils::get_spheroid(gcs).unit_factor;
    double limits[4] = {0.0, quarter_turn, 0.0, -quarter_turn};
    if (pe::PeProjcs* projcs = projcs_of_(*sr)) pe::PeCSTransformations::geogToProj(projcs, 2, limits);
    Envelope_2D box;
    path.query_envelope(box);
    box.ymin = limits[3];
    box.ymax = limits[1];
    kept = Operator_clip::local()->execute(input, box, sr, progress);
  }
  if (!kept || kept->is_empty()) return 0.0;
  return execute_iterative_approach_(static_cast<const Multi_path&>(*kept), sr, gcs, 1, progress);
}

double Operator_shape_preserving_length_local::execute_iterative_approach_(
    const Multi_path& path, const std::shared_ptr<Spatial_reference>& sr, const std::shared_ptr<Spatial_reference>& gcs,
    int min_depth, Progress_tracker* progress) {
  const Geodetic_utils::Spheroid spheroid = Geodetic_utils::get_spheroid(gcs);
  const double a = spheroid.a, e2 = spheroid.e2, k = spheroid.unit_factor;
  pe::PeProjcs* const projcs = projcs_of_(*sr);
  // xy: n pairs in sr's coordinates, turned into radians in place.
  auto to_geographic = [&](double* xy, int n) {
    if (projcs != nullptr) pe::PeCSTransformations::projToGeog(projcs, n, xy);
    for (int i = 0; i < 2 * n; ++i) xy[i] *= k;
  };
  auto end_at = [&](const double* lambda_phi, double t) {
    Interval_end_ end{lambda_phi[0], lambda_phi[1], Point_3D(), t, nan_};
    get_3D_point(a, e2, end.lambda, end.phi, end.p);
    return end;
  };

  constexpr int stack_size = 40;
  constexpr int last_split_at = stack_size - 3;  // a split leaves room for one more end
  std::vector<Interval_end_> ends(stack_size);
  std::vector<int> depths(stack_size);
  long long steps = 0;
  double total = 0.0;
  for (Multi_path::Segment_iterator it = path.query_segment_iterator(); it.next_path();) {
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const Point_2D s = segment.get_start_xy(), e = segment.get_end_xy();
      double both[4] = {s.x, s.y, e.x, e.y};
      to_geographic(both, 2);
      Interval_end_ A = end_at(both, 0.0), B = end_at(both + 2, 1.0);
      B.d = distance_3D(a, A.p, B.p);
      ends[0] = B;
      depths[0] = min_depth;
      int sp = 0, depth = min_depth;
      for (;;) {
        if (steps % 1000 == 0) geometry_progress(progress);
        ++steps;
        const double t_m = (A.t + B.t) / 2.0;
        double m[2] = {s.x + t_m * (e.x - s.x), s.y + t_m * (e.y - s.y)};
        to_geographic(m, 1);
        Interval_end_ M = end_at(m, t_m);
        const double d_am = distance_3D(a, A.p, M.p), d_mb = distance_3D(a, B.p, M.p);
        const double d_ab = std::isnan(B.d) ? distance_3D(a, A.p, B.p) : B.d;
        const double sum = d_am + d_mb, gap = std::fabs(sum - d_ab);
        const bool room = sp <= last_split_at;
        const bool refine = depth == min_depth && sum >= 20.0 && gap > (d_ab + sum) * 1e-8 && room;
        const bool forced = !refine && room && gap > 0.0 && depth > 0;
        if (refine || forced) {
          ends[sp].d = d_mb;  // the pending end now measures from m
          M.d = d_am;
          B = M;
          ends[++sp] = B;
          if (refine) {
            depth = min_depth;
            depths[sp] = min_depth;
          } else {
            --depth;
            depths[sp - 1] = depths[sp] = depth;
          }
          continue;
        }
        total += sum;
        if (sp == 0) break;
        --sp;
        A = B;
        B = ends[sp];
        depth = depths[sp];
      }
    }
  }
  return total;
}

void Operator_shape_preserving_length_local::get_3D_point(double a, double e2, double lambda, double phi,
                                                          Point_3D& out) {
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  const double n = a / std::sqrt(1.0 - e2 * sin_phi * sin_phi);
  out = Point_3D(n * cos_phi * std::cos(lambda), n * cos_phi * std::sin(lambda), n * (1.0 - e2) * sin_phi);
}

double Operator_shape_preserving_length_local::distance_3D(double r, const Point_3D& p, const Point_3D& q) {
  const double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
  const double half_chord = std::sqrt(dx * dx + dy * dy + dz * dz) / (2.0 * r);
  // Rounding can put two antipodal equator points a hair more than a
  // diameter apart, where asin would give NaN; a NaN chord stays NaN.
  return 2.0 * r * std::asin(half_chord > 1.0 ? 1.0 : half_chord);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
