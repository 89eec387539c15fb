#include "geometry/operators/geodetic/measure/geodetic_area_calculator.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/geodetic/measure/curve_rings.h"
#include "geometry/operators/geodetic/measure/edge_subdivision.h"
#include "geometry/operators/geodetic/measure/equal_area_reference.h"
#include "geometry/operators/geodetic/measure/pannable_shift.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit_codes.h"
#include "geometry/storage/math_utils.h"
#include "projection/geodesy/geodesic_area.h"
#include "projection/wrappers/pe_factory.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

// The engine measures every curve but these two as a geodesic.
bool along_geodesics(Geodetic_curve::Type curve) {
  return curve != Geodetic_curve::great_elliptic && curve != Geodetic_curve::normal_section;
}

using Common::half_pi;
using Common::pi;
constexpr int max_forced_depth = 12;
// The spacing of the points that show the curves of the edges in the plane
// of degrees, where simplifying there changed a ring: metres on the usual
// spheroids.
constexpr double curve_point_spacing = 100000;

// Whether simplifying changed the rings beyond their order and direction.
bool simplify_changed(const Geometry& before, const Geometry& after) {
  if (&before == &after) return false;
  const auto& a = static_cast<const Multi_path&>(before);
  const auto& b = static_cast<const Multi_path&>(after);
  if (a.get_point_count() != b.get_point_count() || a.get_path_count() != b.get_path_count()) return true;
  const double area_a = std::fabs(a.calculate_area_2D()), area_b = std::fabs(b.calculate_area_2D());
  return !(std::fabs(area_a - area_b) <= 1e-12 * area_a);
}

// Half the zone function q(φ)/2: the area between the equator and the
// parallel φ per radian of longitude, divided by a².
double half_q(const Geodetic_area_calculator::Loxodrome_area_constants& c,
              const Geodetic_area_calculator::Loxodrome_area_variables& v) {
  return 0.5 * c.one_minus_e2 * v.s * (1 / v.w + Math_utils::atanh_u_over_u(c.e * v.s));
}

Geodetic_area_calculator::Loxodrome_area_variables mirror(Geodetic_area_calculator::Loxodrome_area_variables v) {
  if (!v.mirrored) return v;
  v.s = -v.s;
  v.t = -v.t;
  v.l = -v.l;
  std::swap(v.one_plus_s, v.one_minus_s);
  std::swap(v.p, v.m);
  std::swap(v.g, v.h);
  v.mirrored = false;
  return v;
}

}  // namespace

Geodetic_area_calculator::Loxodrome_area_constants::Loxodrome_area_constants(double e2)
    : e(std::sqrt(e2)),
      one_plus_e(1 + e),
      one_minus_e(1 - e),
      one_minus_e2(1 - e2),
      atanh_e_over_e(Math_utils::atanh_u_over_u(e)),
      half_q_pole(e2 < 1 ? ((1 - e2) * atanh_e_over_e + 1) / 2 : 1),
      quarter_pi(pi / 4),
      three_quarter_pi(3 * pi / 4) {}

void Geodetic_area_calculator::Loxodrome_area_variables::initialize(double phi, double e, double a, double b) {
  s = std::sin(phi);
  one_plus_s = 1 + s;
  one_minus_s = 1 - s;
  w = (1 + e * s) * (1 - e * s);
  p = std::sin(phi / 2 + a);
  m = std::sin(phi / 2 + b);
  const double chi = std::asin(e * s);
  g = std::sin(chi / 2 + a);
  h = std::sin(chi / 2 + b);
  l = std::log(p / m);
  t = std::log(g / h);
}

Geodetic_area_calculator::Geodetic_area_calculator(const std::shared_ptr<Spatial_reference>& sr,
                                                   Geodetic_curve::Type curve, Progress_tracker* progress)
    : sr_(sr), curve_(curve), progress_(progress) {
  if (!sr) throw std::invalid_argument("");
  // A local reference has no geographic system: get_GCS refuses it with
  // Geometry_exception bad_argument before the ellipsoid is looked at.
  gcs_ = sr->get_GCS();
  const Geodetic_utils::Spheroid spheroid = Geodetic_utils::get_spheroid(sr);
  a_ = spheroid.a;
  e2_ = spheroid.e2;
  to_radians_ = spheroid.unit_factor;
}

Geodetic_area_calculator::~Geodetic_area_calculator() = default;

double Geodetic_area_calculator::calculate(const Geometry& geometry) {
  if (geometry.is_empty() || geometry.get_dimension() < 2) return 0;
  if (geometry.get_geometry_type() == Geometry::envelope) {
    Polygon polygon(geometry.get_description());
    polygon.add_envelope(static_cast<const Envelope&>(geometry), false);
    return calculate(polygon);
  }
  if (sr_ != gcs_ && !transformation_)
    transformation_ = Projection_transformation::create_ex(sr_, gcs_, nullptr, nullptr);
  return execute_polygon_geodetic_area_(static_cast<const Polygon&>(geometry));
}

double Geodetic_area_calculator::execute_polygon_geodetic_area_(const Polygon& polygon) {
  if (polygon.has_non_linear_segments()) throw std::invalid_argument("");
  const auto simplify = Operator_simplify::local();
  const auto project = Operator_project::local();
  std::shared_ptr<Geometry> p(polygon.clone());
  p->drop_all_attributes();
  // A geographic polygon is measured along its edges as its length is: each
  // the curve between its ends, the shorter way round (Curve_rings::read).
  if (!transformation_) {
    if (const std::shared_ptr<Polygon> read = read_as_curves_(static_cast<const Polygon&>(*p))) p = read;
  }

  if (sr_->is_pannable()) {
    Envelope_2D e;
    p->query_envelope(e);
    const Envelope_2D x = sr_->get_pannable_extent();
    double dx;
    if (pannable_shift(e, x, dx)) {
      p->apply_transformation(Transformation_2D(1, 0, dx, 0, 1, 0));
      if (!e.is_empty()) {
        e.xmin += dx;
        e.xmax += dx;
      }
      p = e.xmin >= x.xmin && e.xmax <= x.xmax ? Projection_utils::clip_geometry_from_top_and_bottom(p, sr_)
                                               : project->fold_into_360_range_geodetic(p, sr_, curve_);
    }
  }

  std::shared_ptr<Geometry> g;
  if (transformation_) {
    const std::shared_ptr<Geometry> s = simplify->execute(p, sr_, false, progress_);
    g = std::shared_ptr<Geometry>(s->create_instance());
    if (!Projection_utils::project_multi_path_vertices_PCS_to_GCS(transformation_, static_cast<const Multi_path&>(*s),
                                                                  static_cast<Multi_path&>(*g), progress_))
      g = project->execute(s, transformation_, progress_);
  } else {
    g = simplify->execute(p, gcs_, false, progress_);
    // A ring flat in the plane of degrees (its vertices on one parallel) or
    // crossing itself there may bound a region on the ellipsoid, or another
    // one: there the rings are simplified again with their curves drawn.
    if (simplify_changed(*p, *g)) {
      g = simplify->execute(Curve_rings::densified(static_cast<const Polygon&>(*p), a_, e2_, curve_, to_radians_,
                                                   curve_point_spacing),
                            gcs_, false, progress_);
    }
  }
  if (!g || g->is_empty()) return 0;
  auto& geographic = static_cast<Polygon&>(*g);
  return curve_ == Geodetic_curve::loxodrome ? loxodrome_area_(geographic) : equal_area_(geographic);
}

double Geodetic_area_calculator::equal_area_(Polygon& polygon) {
  to_radians_transformation_ = Transformation_2D(to_radians_, 0, 0, 0, to_radians_, 0);
  polygon.apply_transformation(to_radians_transformation_);
  // Geodesic edges have an exact area of their own; the equal-area
  // projection and its refinement agree with it to 1e-8 at many times
  // the cost.
  double exact = 0;
  if (along_geodesics(curve_) && geodesic_area_(polygon, &exact)) return exact;

  // The geographic system in radians, so that the engine's geodesy and the
  // equal-area projection read the vertices as they stand.
  auto* geogcs = pe::PeGeogcs::fromObjptr(
      const_cast<void*>(static_cast<const Spatial_reference_impl&>(*gcs_).get_horizontal_value()->get_geogcs()));
  pe::PeAngunit* radian = pe::PeFactory::angunit(Unit_code::radian);
  pe::PeGeogcs* copy = radian ? geogcs->cloneAlterUnits(radian) : nullptr;
  if (radian) radian->Delete();
  if (copy == nullptr) throw_geometry_exception(Geometry_exception::internal_error);
  std::shared_ptr<Spatial_reference> radians;
  try {
    radians =
        Spatial_reference_impl::create_impl(copy, nullptr, Spatial_reference_precision_descriptor::integer53, true);
  } catch (...) {
    copy->Delete();
    throw;
  }
  copy->Delete();

  // Passes with a growing forced depth until the area settles. The bound is
  // ours: by then every edge is halved thousands of times.
  Prepared_polygon_ prepared = prepare_(polygon, radians);
  auto* projcs = pe::PeProjcs::fromObjptr(
      static_cast<const Spatial_reference_impl&>(*prepared.equal_area).get_horizontal_value()->get_coordsys());
  // The curve points of an edge: along the curve from its first vertex,
  // projected into the equal-area plane.
  const auto& edges = prepared.edges;
  const bool geodesic = along_geodesics(curve_);
  prepared.subdivision = std::make_unique<Edge_subdivision>(
      std::fabs(prepared.area) * 1e-10 + 1e-6, progress_, [&](const int* edge, const double* t, int n, double* xy) {
        for (int k = 0; k < n; ++k) {
          const Prepared_polygon_::Edge& e = edges[static_cast<size_t>(edge[k])];
          if (geodesic) {
            Projection::pe_geodesic_line_coordinate(&e.line, e.distance * t[k], &xy[2 * k], &xy[2 * k + 1]);
            continue;
          }
          pe::PeDouble lon, lat;
          pe::PeLineType::geodetic_coordinate(a_, e2_, e.lon, e.lat, e.distance * t[k], e.azimuth, &lon, &lat, curve_);
          xy[2 * k] = lon.getValue();
          xy[2 * k + 1] = lat.getValue();
        }
        pe::PeCSTransformations::geogToProj(projcs, n, xy);
      });
  for (const Prepared_polygon_::Edge& e : edges) prepared.subdivision->add_edge(e.p, e.c);
  double previous = execute_clipped_polygon_geodetic_area_(prepared, 0);
  double result = previous;
  for (int depth = 1; depth <= max_forced_depth; ++depth) {
    result = execute_clipped_polygon_geodetic_area_(prepared, depth);
    const double change = std::fabs((result - previous) / previous);
    if (!(change > 1e-8)) break;  // settled, or both 0
    previous = result;
  }
  return result;
}

bool Geodetic_area_calculator::geodesic_area_(const Polygon& polygon, double* area) const {
  const Projection::Pe_geodesic_area_ geodesic(a_, e2_);
  if (!geodesic.usable()) return false;
  double sum = 0;
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    double ring;
    if (!geodesic_ring_sum_(geodesic, polygon, path, 1, &ring)) return false;
    sum += ring;
  }
  *area = std::fabs(sum);
  return std::isfinite(*area);
}

bool Geodetic_area_calculator::geodesic_ring_sum_(const Projection::Pe_geodesic_area_& geodesic,
                                                  const Polygon& polygon, int path, double scale, double* sum) {
  const double zone = geodesic.authalic_r2();
  // Neumaier's compensated sum: the edge terms reach the area of a
  // hemisphere's zone while a small polygon is their small difference.
  double total = 0, lost = 0;
  const auto add = [&](double x) {
    const double t = total + x;
    lost += std::fabs(total) >= std::fabs(x) ? (total - t) + x : (x - t) + total;
    total = t;
  };
  const auto clamped = [&](int i) {
    Point_2D v = polygon.get_xy(i);
    v.x *= scale;
    v.y = std::max(-half_pi, std::min(half_pi, v.y * scale));
    return v;
  };
  const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
  Point_2D p = clamped(end - 1);
  for (int i = start; i < end; ++i) {
    const Point_2D c = clamped(i);
    const double dlon = c.x - p.x;
    const bool p_pole = Projection::Pe_geodesic_area_::at_pole(p.y);
    const bool c_pole = Projection::Pe_geodesic_area_::at_pole(c.y);
    if (p_pole && c_pole && (p.y > 0) != (c.y > 0)) {
      if (dlon != 0) return false;  // from pole to pole, but along which meridian?
    } else if (p_pole || c_pole) {
      add(((p_pole ? p.y : c.y) > 0 ? zone : -zone) * dlon);
    } else if (dlon != 0 && !(p.y == 0 && c.y == 0)) {  // edges along the equator stay on it
      if (!(std::fabs(dlon) < pi)) return false;
      add(geodesic.edge(p.x, p.y, c.x, c.y));
    }
    p = c;
  }
  *sum = total + lost;
  return true;
}

std::shared_ptr<Polygon> Geodetic_area_calculator::read_as_curves_(const Polygon& polygon) const {
  std::vector<int> winding;
  const Envelope_2D world = gcs_->get_pannable_extent();
  std::shared_ptr<Polygon> read = Curve_rings::read(polygon, world.xmax - world.xmin, to_radians_,
                                                    curve_ != Geodetic_curve::loxodrome, &winding);
  // A ring that turns about the poles bounds two regions, each holding one
  // pole: it encloses the one no larger than half the ellipsoid.
  const Projection::Pe_geodesic_area_ geodesic(a_, e2_);
  for (const int path : winding) {
    double north;
    bool south;
    if (geodesic.usable() && geodesic_ring_sum_(geodesic, *read, path, to_radians_, &north)) {
      south = std::fabs(north) > 2 * pi * geodesic.authalic_r2();
    } else {
      double latitudes = 0;
      for (int i = read->get_path_start(path); i < read->get_path_end(path) - 3; ++i) latitudes += read->get_xy(i).y;
      south = latitudes < 0;
    }
    if (south) Curve_rings::close_through_south_pole(*read, path, to_radians_);
  }
  return read;
}

std::shared_ptr<Spatial_reference> Geodetic_area_calculator::get_equal_area_PCS_instance_(
    const std::shared_ptr<Spatial_reference>& gcs, const Envelope_2D& extent) {
  Equal_area_reference::Parameters parameters;
  parameters.central_meridian = (extent.xmin + extent.xmax) / 2;
  const double middle = (extent.ymin + extent.ymax) / 2;
  if (extent.ymin > pi / 4 || extent.ymax < -pi / 4) {
    parameters.projection = Equal_area_reference::lambert_azimuthal;
    parameters.latitude_of_origin = middle >= 0 ? half_pi : -half_pi;
  } else {
    parameters.projection = Equal_area_reference::cylindrical;
    parameters.latitude_of_origin = middle;
    parameters.standard_parallel_1 = extent.ymin + (extent.ymax - extent.ymin) * 2 / 3;
  }
  return Equal_area_reference::create(gcs, parameters);
}

Geodetic_area_calculator::Prepared_polygon_ Geodetic_area_calculator::prepare_(
    const Polygon& polygon, const std::shared_ptr<Spatial_reference>& radians_gcs) const {
  Prepared_polygon_ prepared;
  Envelope_2D extent;
  polygon.query_envelope(extent);
  prepared.equal_area = get_equal_area_PCS_instance_(radians_gcs, extent);
  const std::unique_ptr<Geometry> clone = polygon.clone();
  auto* plane = static_cast<Polygon*>(clone.get());
  Projection_utils::PE_geog_to_proj(static_cast<Spatial_reference_impl&>(*prepared.equal_area), *plane);
  prepared.area = plane->calculate_area_2D();

  prepared.edges.reserve(static_cast<size_t>(polygon.get_point_count()));
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    int previous = end - 1;
    for (int i = start; i < end; previous = i++) {
      const Point_2D p = plane->get_xy(previous), c = plane->get_xy(i);
      Point_2D gp = polygon.get_xy(previous), gc = polygon.get_xy(i);
      gp.y = std::max(-half_pi, std::min(half_pi, gp.y));
      gc.y = std::max(-half_pi, std::min(half_pi, gc.y));
      // Short chords and edges along the equator stay as they are.
      if (Point_2D::distance(p, c) < 50 || (gp.y == 0 && gc.y == 0)) continue;
      pe::PeDouble distance, azimuth, back;
      pe::PeLineType::geodetic_distance(a_, e2_, gp.x, gp.y, gc.x, gc.y, &distance, &azimuth, &back, curve_);
      prepared.edges.push_back({p, c, gp.x, gp.y, distance.getValue(), azimuth.getValue(), {}});
      // The points along a geodesic edge share one set of constants.
      if (along_geodesics(curve_))
        Projection::pe_geodesic_line_init(a_, e2_, gp.x, gp.y, azimuth.getValue(), &prepared.edges.back().line);
    }
  }
  return prepared;
}

double Geodetic_area_calculator::execute_clipped_polygon_geodetic_area_(Prepared_polygon_& polygon,
                                                                        int min_depth) const {
  return std::fabs(polygon.area + polygon.subdivision->pass(min_depth));
}

double Geodetic_area_calculator::loxodrome_area_(const Polygon& polygon) const {
  const Loxodrome_area_constants c(e2_);
  Loxodrome_area_variables equator;
  equator.initialize(0, c.e, c.quarter_pi, c.three_quarter_pi);
  auto variables = [&](double phi, bool mirrored) {
    Loxodrome_area_variables v;
    v.initialize(phi, c.e, c.quarter_pi, c.three_quarter_pi);
    v.mirrored = mirrored;
    return v;
  };
  double sum = 0;
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    Point_2D previous = polygon.get_xy(end - 1);
    for (int i = start; i < end; ++i) {
      const Point_2D current = polygon.get_xy(i);
      // Radians from the reference's own unit, so grads and radians measure
      // like degrees; latitudes past the poles are held at them.
      const double lp = previous.x * to_radians_, lc = current.x * to_radians_;
      const double fp = std::max(-half_pi, std::min(half_pi, previous.y * to_radians_));
      const double fc = std::max(-half_pi, std::min(half_pi, current.y * to_radians_));
      previous = current;
      // A meridian encloses no zone: skipped, so a meridian from pole to
      // pole (the edge of the whole world) is not taken for a rhumb line
      // with no defined course.
      if (lp == lc) continue;
      if (fp * fc >= 0) {
        if (fp >= 0)
          sum += loxodrome_area_(c, lp, variables(fp, false), lc, variables(fc, false));
        else
          sum -= loxodrome_area_(c, lp, variables(fp, true), lc, variables(fc, true));
        continue;
      }
      if ((fp >= half_pi && fc <= -half_pi) || (fc >= half_pi && fp <= -half_pi))
        return std::numeric_limits<double>::quiet_NaN();
      const Loxodrome_area_variables vp = variables(fp, false), vc = variables(fc, false);
      const double psi_p = vp.isometric(c.e), psi_c = vc.isometric(c.e);
      const double l0 = (lp * psi_c - lc * psi_p) / (psi_c - psi_p);
      if (fp > 0)
        sum += loxodrome_area_(c, lp, vp, l0, equator) - loxodrome_area_(c, l0, equator, lc, variables(fc, true));
      else
        sum += -loxodrome_area_(c, lp, variables(fp, true), l0, equator) + loxodrome_area_(c, l0, equator, lc, vc);
    }
  }
  return sum * a_ * a_;
}

double Geodetic_area_calculator::loxodrome_area_(Loxodrome_area_constants c, double from_lambda,
                                                 Loxodrome_area_variables from_vars, double to_lambda,
                                                 Loxodrome_area_variables to_vars) {
  const Loxodrome_area_variables v1 = mirror(from_vars), v2 = mirror(to_vars);
  const double dlambda = to_lambda - from_lambda;
  if (std::fabs(v1.s) == 1 || std::fabs(v2.s) == 1) return dlambda * c.half_q_pole;
  const double q1 = half_q(c, v1), q2 = half_q(c, v2);
  if (v1.s == v2.s) return dlambda * q1;

  const double e = c.e;
  const double dl = std::log((v2.p * v1.m) / (v2.m * v1.p));
  const double dt = std::log((v2.g * v1.h) / (v2.h * v1.g));
  double x, v, w;
  if (c.one_minus_e2 == 0) {
    x = (v2.s / v2.w + dl - v1.s / v1.w) / 2;
    v = 0;
    w = 0;
  } else {
    const double h = c.atanh_e_over_e;
    v = -2 * h * (std::log(v2.one_plus_s / v1.one_plus_s) - e * dt);
    x = (dl - e * dt) / c.one_minus_e2;
    w = (std::log(v2.w / v1.w) + v / h) / c.one_minus_e2;
  }
  auto f = [e](double z) { return Math_utils::dilogarithm_ez_over_e(z, e); };
  const double em1 = e - 1;
  const double sigma = (f(v2.one_minus_s / c.one_plus_e) - f(v1.one_minus_s / c.one_plus_e)) +
                       (f(v2.one_plus_s / c.one_plus_e) - f(v1.one_plus_s / c.one_plus_e)) +
                       (f(v1.one_minus_s / em1) - f(v2.one_minus_s / em1)) +
                       (f(v1.one_plus_s / em1) - f(v2.one_plus_s / em1));
  double u = (0.25 / x) * (-dt * (v2.t + v1.t) + w + (1 / v1.w - 1 / v2.w) + v + 0.5 * sigma) + c.half_q_pole;
  u = std::max(u, std::min(q1, q2));
  u = std::min(u, std::max(q1, q2));
  return dlambda * u;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
