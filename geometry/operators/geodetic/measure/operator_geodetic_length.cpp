/*
 * Measures the length of a line, or of the outline of an area, as the sum of the geodetic
 * distances between the ends of its segments. Every accepted geometry is first reduced to a
 * multipath. Geographic input is summed directly, while projected input is clipped and normalised
 * where the reference pans, then unprojected, and only then summed.
 */
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"

#include <stdexcept>

#include "geometry/core/envelope_1d.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = ::Kaldo_pelltide::KALDO_Tessmar_PE;

namespace {

// The line whose length is measured: a boundary or a one-segment polyline
// made here, or the caller's polyline itself.
std::shared_ptr<const Geometry> line_of_(const Geometry& geometry) {
  // Reducing every kind to a multipath here is what makes the static casts to Multi_path in
  // execute valid.
  const int type = geometry.get_geometry_type();
  if (type == Geometry::polygon || type == Geometry::envelope)
    return std::shared_ptr<const Geometry>(geometry.get_boundary());
  if (Geometry::is_segment(type)) {
    auto line = std::make_shared<Polyline>(geometry.get_description());
    line->add_segment(static_cast<const Segment&>(geometry), true);
    return line;
  }
  return std::shared_ptr<const Geometry>(std::shared_ptr<const Geometry>(), &geometry);  // not owned
}

}  // namespace

double Operator_geodetic_length_local::execute(const Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                               Geodetic_curve::Type curve, Progress_tracker* progress) {
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  // The reference is checked first, so a null or local sr throws even for an empty geometry or a
  // point.
  if (geometry.is_empty() || geometry.get_dimension() == 0) return 0.0;
  const Geodetic_utils::Spheroid s = Geodetic_utils::get_spheroid(sr);
  const std::shared_ptr<const Geometry> line = line_of_(geometry);
  if (sr->get_coordinate_system_type() == Spatial_reference::geographic)
    return execute_multi_path_geodetic_length_(static_cast<const Multi_path&>(*line), curve, s.a, s.e2, s.unit_factor);

  const auto to_gcs = static_cast<const Spatial_reference_impl&>(*sr).get_SR_to_GCS_transform();
  // Nothing below changes the caller's geometry: a clipped or normalised
  // line is a copy.
  std::shared_ptr<Geometry> clipped = std::const_pointer_cast<Geometry>(line);
  // Clipping and normalising work in projected units, so both must precede the unprojection. If
  // the clipped result is still the caller's own polyline, it is cloned before set_xy writes to
  // it; a line built by line_of_ can be changed in place.
  if (sr->is_pannable()) {
    clipped = Projection_utils::clip_geometry_from_top_and_bottom(clipped, sr);
    if (clipped.get() == &geometry) clipped = std::shared_ptr<Geometry>(geometry.clone());
    // Vertices beyond the pannable extent move back by whole world widths.
    auto& path = static_cast<Multi_path&>(*clipped);
    Envelope_1D range;
    sr->get_pannable_extent().query_interval_x(range);
    // Each vertex moves on its own and only in x, so a segment across the edge of the range may
    // end up spanning most of it in coordinates. The sum reads just the end points, and the
    // distance runs the shorter way round.
    for (int i = 0, n = path.get_point_count(); i < n; ++i) {
      const Point_2D p = path.get_xy(i);
      path.set_xy(i, Projection_utils::normalize_x(p.x, range), p.y);
    }
  }
  // The vertex-by-vertex projection is tried first, into an empty geometry of the same type. If it
  // reports false, whatever it wrote is dropped and the general project operator supplies the
  // result instead.
  std::shared_ptr<Geometry> geographic(clipped->create_instance());
  if (!Projection_utils::project_multi_path_vertices_PCS_to_GCS(to_gcs, static_cast<const Multi_path&>(*clipped),
                                                                static_cast<Multi_path&>(*geographic), progress))
    geographic = Operator_project::local()->execute(clipped, to_gcs, progress);
  return execute_multi_path_geodetic_length_(static_cast<const Multi_path&>(*geographic), curve, s.a, s.e2,
                                             s.unit_factor);
}

// Walks path by path, so the gap between the end of one path and the start of the next adds
// nothing. A multipath without segments gives 0.
double Operator_geodetic_length_local::execute_multi_path_geodetic_length_(const Multi_path& path,
                                                                           Geodetic_curve::Type curve, double a,
                                                                           double e2, double k) {
  double total = 0.0;
  Multi_path::Segment_iterator it = path.query_segment_iterator();
  while (it.next_path()) {
    while (it.has_next_segment()) {
      const Segment* segment = it.next_segment();
      const Point_2D& p = segment->get_start_xy();
      const Point_2D& q = segment->get_end_xy();
      pe::PeDouble d;
      // The factor k turns geographic units into radians: in a reference in degrees, k is π/180
      // and a longitude of 90 enters as about 1.5708. The result is in the unit of a.
      pe::PeLineType::geodetic_distance(a, e2, k * p.x, k * p.y, k * q.x, k * q.y, &d, nullptr, nullptr, curve);
      total += d.value;
    }
  }
  return total;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
