/*
 * Converts points from the caller's reference to its geographic system, has the projection engine
 * solve the geodetic problem in radians on that system's spheroid, and converts moved points back.
 * Both point operations first reject the curve type the engine lacks, then take the axis, squared
 * eccentricity and angular unit factor from one shared lookup. Multiplying by that factor gives
 * the engine radians; dividing by it restores geographic units before the return projection.
 */
#include "geometry/spatial_reference/geodetic_utils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "geometry/core/geometry_exception.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

constexpr unsigned batch_size = 100;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

bool is_nan(const Point_2D& p) { return std::isnan(p.x) || std::isnan(p.y); }

// Must run before the type reaches the engine, which receives the enum value unchanged as its line
// type.
void check_curve_(Geodetic_curve::Type type) {
  if (type == Geodetic_curve::shape_preserving) throw_geometry_exception(Geometry_exception::not_implemented);
}

}  // namespace

Geodetic_utils::Spheroid Geodetic_utils::get_spheroid(const std::shared_ptr<Spatial_reference>& sr) {
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  const std::shared_ptr<Spatial_reference> gcs = sr->get_GCS();
  const auto& value = static_cast<const Spatial_reference_impl&>(*gcs).get_horizontal_value();
  auto* geogcs = pe::PeGeogcs::fromObjptr(const_cast<void*>(value->get_geogcs()));
  pe::PeSpheroid* spheroid = geogcs->getDatum()->getSpheroid();
  const double f = spheroid->getFlattening();
  // The squared eccentricity follows from the flattening: f = 0.01 gives 1.99 * 0.01 = 0.0199. The
  // unit factor comes from the geographic system, even when sr is projected.
  return {spheroid->getAxis(), (2.0 - f) * f, gcs->get_unit()->get_unit_factor()};
}

double Geodetic_utils::calculate_distance_and_azimuth(const std::shared_ptr<Spatial_reference>& sr, Point_2D& p1,
                                                      Point_2D& p2, Geodetic_curve::Type type, double& azimuth_12,
                                                      double& azimuth_21) {
  check_curve_(type);
  const Spheroid s = get_spheroid(sr);
  const auto& impl = static_cast<const Spatial_reference_impl&>(*sr);
  const Point_2D in[2] = {p1, p2};
  Point_2D geo[2];
  // Both points must convert. With fewer than two the function returns before writing either
  // azimuth, and NaN stays distinct from the zero distance of coincident points.
  if (Operator_project::local()->transform(impl.get_SR_to_GCS_transform(), in, 2, geo) < 2) return nan;
  pe::PeDouble distance, az12, az21;
  pe::PeLineType::geodetic_distance(s.a, s.e2, geo[0].x * s.unit_factor, geo[0].y * s.unit_factor,
                                    geo[1].x * s.unit_factor, geo[1].y * s.unit_factor, &distance, &az12, &az21,
                                    type);
  azimuth_12 = az12.getValue();
  azimuth_21 = az21.getValue();
  return distance.getValue();
}

int Geodetic_utils::move_points_by_distance(const std::shared_ptr<Spatial_reference>& sr, Point_2D* points,
                                            unsigned count, double distance, double azimuth,
                                            Geodetic_curve::Type type) {
  check_curve_(type);
  const Spheroid s = get_spheroid(sr);
  const auto& impl = static_cast<const Spatial_reference_impl&>(*sr);
  const std::shared_ptr<Projection_transformation> to = impl.get_SR_to_GCS_transform();
  const std::shared_ptr<Projection_transformation> from = impl.get_GCS_to_SR_transform();
  // Batches on the stack: no heap buffer for long arrays, many points per
  // conversion call.
  Point_2D batch[batch_size];
  Point_2D geo[batch_size];
  int total = 0;
  for (unsigned start = 0; start < count; start += batch_size) {
    // The last batch may be short: 250 points run as 100, 100 and 50.
    const unsigned n = std::min(batch_size, count - start);
    std::copy(points + start, points + start + n, batch);
    if (Projection_utils::transform_points_in_place(to, batch, n, geo) != 0) {
      for (unsigned i = 0; i < n; ++i) {
        // An unconverted point keeps its slot, so results still line up with the caller's array.
        if (is_nan(geo[i])) continue;
        pe::PeDouble lon, lat;
        pe::PeLineType::geodetic_coordinate(s.a, s.e2, geo[i].x * s.unit_factor, geo[i].y * s.unit_factor, distance,
                                            azimuth, &lon, &lat, type);
        geo[i] = {lon.getValue() / s.unit_factor, lat.getValue() / s.unit_factor};
      }
      // The moved points become the input of the return conversion, which writes its output to geo
      // again.
      std::copy(geo, geo + n, batch);
      total += Projection_utils::transform_points_in_place(from, batch, n, geo);
    }
    // Runs even when nothing in the batch converted, so the caller's original coordinates are
    // overwritten in that case too.
    std::copy(geo, geo + n, points + start);
  }
  return total;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
