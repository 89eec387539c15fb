// Geodesic ellipses and sectors of Geodetic_utils. The ellipse is traced
// point by point with the direct geodesic problem in geographic radians and
// cut at the antimeridian (closed over the pole when it covers one); the
// sector is drawn in an azimuthal equidistant plane around its centre, where
// distances from the centre are geodesic, and projected to the caller's
// reference.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/spatial_reference/angular_tolerances.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/pe_coord_sys_value.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/spatial_reference_precision_descriptor.h"
#include "geometry/spatial_reference/unit_codes.h"
#include "projection/geodesy/geodesic.h"
#include "projection/wrappers/pe_factory.h"
#include "projection/wrappers/pe_objects.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

using Common::pi;
using Common::two_pi;
constexpr int azimuthal_equidistant = 43032;

using Points = std::vector<Point_2D>;

bool supported_(Geometry::Geometry_type type) {
  return type == Geometry::polygon || type == Geometry::polyline || type == Geometry::multi_point;
}

std::shared_ptr<Geometry> empty_(Geometry::Geometry_type type) { return Geometry::create(type, nullptr); }

const Spatial_reference_impl& impl_(const std::shared_ptr<Spatial_reference>& sr) {
  return static_cast<const Spatial_reference_impl&>(*sr);
}

// The centre in sr's geographic system; false when the project operator
// gives nothing usable back (outside the horizon, or not convertible).
bool to_geographic_(const std::shared_ptr<Spatial_reference>& sr, const Point_2D& center, Point_2D& out) {
  if (sr->get_coordinate_system_type() == Spatial_reference::geographic) {
    out = center;
    return true;
  }
  Point_2D geo;
  if (Operator_project::local()->transform(impl_(sr).get_SR_to_GCS_transform(), &center, 1, &geo) < 1) return false;
  if (std::isnan(geo.x) || std::isnan(geo.y)) return false;
  out = geo;
  return true;
}

// A count from a non-negative value (already rounded as the caller wants),
// capped; NaN and infinity give the cap.
unsigned capped_count_(double value, unsigned cap) {
  if (!(value < cap)) return cap;
  return value > 0 ? static_cast<unsigned>(value) : 0u;
}

// The geodesic distance from c (radians) to its antipode.
double distance_to_antipode_(double a, double e2, const Point_2D& c) {
  double lon = c.x + pi;
  if (lon > two_pi) lon -= two_pi;
  double d = 0;
  Projection::pe_geodesic_distance(a, e2, c.x, c.y, lon, -c.y, &d, nullptr, nullptr);
  return d;
}

// Whether the pole at latitude pole (±π/2) lies inside the ellipse of
// semi-axes A (along azimuth π/2 − direction, where the traced points put
// it) and B around c.
bool covers_one_pole_(double a, double e2, const Point_2D& c, double pole, double B, double A, double direction) {
  if (B <= 0) return false;  // a segment encloses nothing
  double d = 0, azimuth = 0;
  Projection::pe_geodesic_distance(a, e2, c.x, c.y, 0.0, pole, &d, &azimuth, nullptr);
  if (d == 0) return true;
  const double theta = azimuth - (pi / 2 - direction);
  const double x = d * std::cos(theta) / A, y = d * std::sin(theta) / B;
  return x * x + y * y <= 1.0;
}

bool covers_pole_(double a, double e2, const Point_2D& c, double B, double A, double direction) {
  return covers_one_pole_(a, e2, c, pi / 2, B, A, direction) || covers_one_pole_(a, e2, c, -pi / 2, B, A, direction);
}

// Inserts, where consecutive points of the closed ring cross the
// antimeridian, the seam points (and for a polygon the pole's edge along the
// top or bottom of the world) and records for a polyline where the first and
// the last path beyond a seam begin. True when the ring crossed the seam.
bool add_pole_(Points& list, double jump, double tolerance, Geometry::Geometry_type type, int& first_split,
               int& second_split) {
  if (list.empty()) return false;
  Points out;
  out.reserve(list.size() + 10);
  out.push_back(list[0]);
  bool crossed = false;
  for (size_t i = 1; i < list.size(); ++i) {
    const Point_2D p = list[i - 1], q = list[i];
    double seam;
    if (p.x < 0 && q.x > 0 && q.x - p.x > jump) {
      seam = -pi;
    } else if (p.x > 0 && q.x < 0 && q.x - p.x < -jump) {
      seam = pi;
    } else {
      out.push_back(q);
      continue;
    }
    crossed = true;
    const bool p_on_seam = std::fabs(p.x - seam) <= tolerance;
    const bool q_on_seam = std::fabs(q.x + seam) <= tolerance;
    const double lat = p_on_seam ? p.y : q_on_seam ? q.y : (p.y + q.y) / 2;
    if (type == Geometry::polygon) {
      // Westward over the seam the ring runs around the north pole,
      // eastward around the south pole.
      const double pole = seam < 0 ? pi / 2 : -pi / 2;
      if (!p_on_seam) out.push_back({seam, lat});
      out.push_back({seam, pole});
      out.push_back({0.0, pole});
      out.push_back({-seam, pole});
      if (!q_on_seam) out.push_back({-seam, lat});
    } else if (type == Geometry::polyline) {
      if (!p_on_seam) out.push_back({seam, lat});
      const int beyond = static_cast<int>(out.size());
      if (!q_on_seam) out.push_back({-seam, lat});
      if (first_split == -1)
        first_split = beyond;
      else
        second_split = beyond;
    }
    out.push_back(q);
  }
  list.swap(out);
  return crossed;
}

// The geometry of the closed ring (its first point repeated at the end).
// A polyline is cut into paths at the splits, walking once around the ring.
std::shared_ptr<Geometry> assemble_(Geometry::Geometry_type type, const Points& ring, int first_split,
                                    int second_split) {
  std::shared_ptr<Geometry> result = empty_(type);
  const int m = static_cast<int>(ring.size());
  if (type == Geometry::multi_point) {
    static_cast<Multi_point&>(*result).add_points(ring.data(), m, 0, m);
    return result;
  }
  auto& paths = static_cast<Multi_path&>(*result);
  if (type == Geometry::polygon || first_split == -1) {
    paths.add_path(ring.data(), type == Geometry::polygon ? m - 1 : m, true);
    return result;
  }
  // Around the distinct points only: the closing copy would add a
  // zero-length segment where the walk passes the ring's start.
  const int distinct = m - 1;
  const int first = first_split % distinct;
  const int second = second_split < 0 ? -1 : second_split % distinct;
  for (int k = 0; k < distinct; ++k) {
    const int index = (first + k) % distinct;
    if (index == first || index == second)
      paths.start_path(ring[index]);
    else
      paths.line_to(ring[index]);
  }
  return result;
}

// The pannable extent of a geographic reference as a clockwise ring.
void add_world_(Multi_path& polygon, const Spatial_reference& gcs) {
  const Envelope_2D world = gcs.get_pannable_extent();
  const Point_2D ring[] = {
      {world.xmax, world.ymax}, {world.xmax, world.ymin}, {world.xmin, world.ymin}, {world.xmin, world.ymax}};
  polygon.add_path(ring, 4, true);
}

// Owns the parts of a new projected system until it holds them.
struct Pe_parts {
  pe::PeGeogcs* geogcs = nullptr;
  pe::PeProjection* projection = nullptr;
  pe::PeParameter* parameters[16] = {};
  pe::PeLinunit* unit = nullptr;
  void release() {
    geogcs = nullptr;
    projection = nullptr;
    std::fill(std::begin(parameters), std::end(parameters), nullptr);
    unit = nullptr;
  }
  ~Pe_parts() {
    if (geogcs) geogcs->Delete();
    if (projection) projection->Delete();
    for (pe::PeParameter* p : parameters)
      if (p) p->Delete();
    if (unit) unit->Delete();
  }
};

// A floating-point azimuthal equidistant reference in metres centred on
// center (in the units of gcs), on a copy of gcs's engine system.
std::shared_ptr<Spatial_reference> azimuthal_equidistant_(const std::shared_ptr<Spatial_reference>& gcs,
                                                          const Point_2D& center) {
  Pe_parts parts;
  const void* geogcs = impl_(gcs).get_horizontal_value()->get_geogcs();
  parts.geogcs = pe::PeGeogcs::fromObjptr(const_cast<void*>(geogcs))->clone();
  parts.projection = pe::PeFactory::projection(azimuthal_equidistant);
  parts.unit = pe::PeFactory::linunit(Unit_code::metre);
  const struct {
    const char* name;
    double value;
  } values[] = {{"Central_Meridian", center.x},
                {"Latitude_of_Origin", center.y},
                {"False_Easting", 0.0},
                {"False_Northing", 0.0}};
  for (const auto& v : values) {
    pe::PeParameter* p = pe::PeParameter::fromArgs(v.name, v.value);
    if (p == nullptr) throw_geometry_exception(Geometry_exception::internal_error);
    parts.parameters[p->getIndex()] = p;
  }
  if (!parts.geogcs || !parts.projection || !parts.unit)
    throw_geometry_exception(Geometry_exception::internal_error);
  pe::PeProjcs* projcs = pe::PeProjcs::fromArgs("INTERNALAzimutalEquidistant", parts.geogcs, parts.projection,
                                                parts.parameters, parts.unit);
  if (projcs == nullptr) throw_geometry_exception(Geometry_exception::internal_error);
  parts.release();
  struct Deleter {
    void operator()(pe::PeProjcs* p) const { p->Delete(); }
  };
  const std::unique_ptr<pe::PeProjcs, Deleter> owned(projcs);
  return Spatial_reference_impl::create_impl(projcs, nullptr, Spatial_reference_precision_descriptor::floating_point,
                                             false);
}

}  // namespace

std::shared_ptr<Geometry> Geodetic_utils::construct_geodesic_ellipse(Geometry::Geometry_type type,
                                                                     const std::shared_ptr<Spatial_reference>& sr,
                                                                     const Point_2D& center, double semi_axis_1,
                                                                     double semi_axis_2, double axis_direction,
                                                                     unsigned point_count, Progress_tracker*) {
  if (!sr || !(semi_axis_1 >= 0) || !(semi_axis_2 >= 0) || !supported_(type))
    throw std::invalid_argument("construct_geodesic_ellipse");
  unsigned n = std::max(point_count, 10u);
  const double A = std::max(semi_axis_1, semi_axis_2), B = std::min(semi_axis_1, semi_axis_2);
  if (A == 0) {
    std::shared_ptr<Geometry> result = empty_(type);
    if (type == Geometry::multi_point) static_cast<Multi_point&>(*result).add(center);
    return result;
  }
  if (B == 0) {
    if (type == Geometry::polygon) return empty_(type);
    n = 2;
  }
  const Spheroid s = get_spheroid(sr);
  Point_2D c;
  if (!to_geographic_(sr, center, c))
    throw std::invalid_argument("construct_geodesic_ellipse: center point is outside the horizon");
  c = {c.x * s.unit_factor, c.y * s.unit_factor};

  std::shared_ptr<Geometry> result;
  if (B > distance_to_antipode_(s.a, s.e2, c)) {
    // Wider than the globe everywhere: the whole world, which has no outline.
    result = empty_(type);
    if (type == Geometry::polygon) add_world_(static_cast<Multi_path&>(*result), *sr->get_GCS());
  } else {
    const bool pole = covers_pole_(s.a, s.e2, c, B, A, axis_direction);
    const bool circle = semi_axis_1 == semi_axis_2;
    const double major_azimuth = pi / 2 - axis_direction;
    Points ring;
    ring.reserve(n + 1);
    for (unsigned i = 0; i < n; ++i) {
      const double t = i * two_pi / n;
      const double x = A * std::cos(t), y = B * std::sin(t);
      const double azimuth = circle ? major_azimuth + t : std::atan2(y, x) + major_azimuth;
      Point_2D p;
      Projection::pe_geodesic_coordinate(s.a, s.e2, c.x, c.y, std::hypot(x, y), azimuth, &p.x, &p.y);
      // Without a pole the ring stays in one piece: each longitude next to
      // the one before it.
      if (!pole && !ring.empty()) {
        const double previous = ring.back().x;
        if (p.x - previous > 1.1 * pi)
          p.x -= two_pi;
        else if (p.x - previous < -1.1 * pi)
          p.x += two_pi;
      }
      ring.push_back(p);
    }
    ring.push_back(ring.front());
    int first_split = -1, second_split = -1;
    bool forward = true;
    if (pole) forward = add_pole_(ring, 1.1 * pi, horizon_tolerance_radians / s.unit_factor, type, first_split, second_split);
    for (Point_2D& p : ring) p = {p.x / s.unit_factor, p.y / s.unit_factor};
    if (forward) {
      result = assemble_(type, ring, first_split, second_split);
    } else if (type == Geometry::polygon) {
      // A pole inside, yet the ring never crossed the seam: it covers both
      // poles and runs anticlockwise around the part of the world it leaves
      // out, which becomes a hole in the whole world. (Clockwise, it is the
      // ellipse itself, the pole only grazed between two vertices.)
      auto hole = empty_(type);
      static_cast<Multi_path&>(*hole).add_path(ring.data(), static_cast<int>(ring.size()) - 1, true);
      result = empty_(type);
      if (hole->calculate_area_2D() < 0) add_world_(static_cast<Multi_path&>(*result), *sr->get_GCS());
      static_cast<Multi_path&>(*result).add_path(static_cast<const Multi_path&>(*hole), 0, true);
    } else {
      std::reverse(ring.begin(), ring.end());
      result = assemble_(type, ring, first_split, second_split);
    }
  }
  if (sr->get_coordinate_system_type() == Spatial_reference::geographic) return result;
  return Operator_project::local()->execute(result, impl_(sr).get_GCS_to_SR_transform(), nullptr);
}

std::shared_ptr<Geometry> Geodetic_utils::construct_geodesic_ellipse2(
    Geometry::Geometry_type type, const std::shared_ptr<Spatial_reference>& sr, const Point_2D& center,
    double semi_axis_1, double semi_axis_2, double axis_direction, double max_segment_length,
    unsigned max_point_count, Progress_tracker* progress) {
  if (max_point_count == 0) throw std::invalid_argument("max_point_count");
  const double A = std::max(semi_axis_1, semi_axis_2), B = std::min(semi_axis_1, semi_axis_2);
  // A² / B is the largest radius of curvature: the flattest arc sets the
  // count. A segment length of 0 or less asks for the most points.
  unsigned count = max_point_count;
  if (B != 0 && max_segment_length > 0)
    count = capped_count_(std::floor(two_pi * A * A / B / max_segment_length + 0.5), max_point_count);
  return construct_geodesic_ellipse(type, sr, center, semi_axis_1, semi_axis_2, axis_direction, count, progress);
}

std::shared_ptr<Geometry> Geodetic_utils::construct_geodesic_sector(
    Geometry::Geometry_type type, const std::shared_ptr<Spatial_reference>& sr, const Point_2D& center,
    double semi_axis_1, double semi_axis_2, double axis_direction, double start_direction, double sector_angle,
    unsigned arc_point_count, unsigned radius_point_count, Progress_tracker* progress) {
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local)
    throw std::invalid_argument("construct_geodesic_sector: local sr");
  if (!supported_(type)) throw std::invalid_argument("construct_geodesic_sector");
  const double A = std::max(std::fabs(semi_axis_1), std::fabs(semi_axis_2));
  const double B = std::min(std::fabs(semi_axis_1), std::fabs(semi_axis_2));
  const double alpha = std::fabs(sector_angle);
  const unsigned n_a = std::max(arc_point_count, 10u), n_r = std::max(radius_point_count, 10u);

  // The outline in the plane, metres east and north of the centre: the arc
  // clockwise from start_direction, back along its last radius to the
  // centre and out along its first.
  Points outline;
  outline.reserve(n_a + 2 * n_r);
  for (unsigned i = 0; i < n_a; ++i) {
    const double psi = i + 1 == n_a ? start_direction - alpha : start_direction - i * alpha / (n_a - 1);
    const double theta = psi - axis_direction;
    const double bc = B * std::cos(theta), as = A * std::sin(theta);
    const double denominator = bc * bc + as * as;
    // Zero only along the major axis of a segment (or for a point): the
    // radius there is A.
    const double r = denominator > 0 ? A * B / std::sqrt(denominator) : A;
    outline.push_back({r * std::cos(psi), r * std::sin(psi)});
  }
  const Point_2D first = outline.front(), last = outline.back();
  const double steps = n_r - 1;
  for (unsigned k = n_r - 1; k-- > 0;) outline.push_back({last.x * (k / steps), last.y * (k / steps)});
  const unsigned out_end = type == Geometry::polyline ? n_r : n_r - 1;
  for (unsigned k = 1; k < out_end; ++k) outline.push_back({first.x * (k / steps), first.y * (k / steps)});

  std::shared_ptr<Geometry> shape = empty_(type);
  const int size = static_cast<int>(outline.size());
  if (type == Geometry::multi_point)
    static_cast<Multi_point&>(*shape).add_points(outline.data(), size, 0, size);
  else
    static_cast<Multi_path&>(*shape).add_path(outline.data(), size, true);

  Point_2D c;
  if (!to_geographic_(sr, center, c))
    throw std::invalid_argument("construct_geodesic_sector: center point is outside the horizon");
  const std::shared_ptr<Spatial_reference> plane = azimuthal_equidistant_(sr->get_GCS(), c);
  // The plane is not cut to its own horizon; sr's geographic horizon still
  // cuts the result.
  Projection_transformation::Extended_params params;
  params.use_PCS_horizon = false;
  params.use_GCS_horizon = true;
  const auto transformation = Projection_transformation::create_ex(plane, sr, nullptr, &params);
  return Operator_project::local()->execute(shape, transformation, progress);
}

std::shared_ptr<Geometry> Geodetic_utils::construct_geodesic_sector2(
    Geometry::Geometry_type type, const std::shared_ptr<Spatial_reference>& sr, const Point_2D& center,
    double semi_axis_1, double semi_axis_2, double axis_direction, double start_direction, double sector_angle,
    double max_segment_length, unsigned max_point_count, Progress_tracker* progress) {
  if (max_point_count == 0) throw std::invalid_argument("max_point_count");
  const double A = std::max(std::fabs(semi_axis_1), std::fabs(semi_axis_2));
  const double B = std::min(std::fabs(semi_axis_1), std::fabs(semi_axis_2));
  unsigned arc = max_point_count / 2, radius = max_point_count / 2;
  if (B != 0 && max_segment_length > 0) {
    arc = capped_count_(std::floor(A * A / B * std::fabs(sector_angle) / max_segment_length + 0.5),
                        max_point_count);
    radius = capped_count_(A / max_segment_length, max_point_count);
    const std::uint64_t sum = std::uint64_t(arc) + radius;
    if (sum > max_point_count) {
      radius = static_cast<unsigned>(std::uint64_t(max_point_count) * radius / sum);
      arc = max_point_count - radius;
    }
  }
  return construct_geodesic_sector(type, sr, center, A, B, axis_direction, start_direction, sector_angle, arc,
                                   radius, progress);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
