// Geometry_converter: control points to geometry, one construction per
// control-geometry kind. Bearings are clockwise from +y in [0, 360).
#include "military/processing/geometry_converter.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "map_renderer/grids/projection_cache.h"
#include "map_renderer/values/property_set.h"
#include "military/dictionary/military_constants.h"
#include "military/processing/freehand_templates.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Geometry::Point_2D;
using Semantics = Geometry::Vertex_description::Semantics;

constexpr double converter_degrees_ = 57.29577951308232;   // 180 / pi
constexpr double converter_radians_ = 0.017453292519943295;  // pi / 180
// Defaults of the measures a message may give, meters and degrees.
constexpr double converter_default_size_ = 200.0;
constexpr char converter_radius_[] = "Radius";
constexpr char converter_width_[] = "width";
constexpr char converter_length_[] = "length";
constexpr char converter_orientation_[] = "Orientation";
// The circle kind: vertices every 10 degrees from the edge point, 33 of them.
constexpr int converter_circle_vertices_ = 33;
// Shared by the circle kind and the freehand U, so a change here alters both. The circle's 33
// vertices are 32 steps apart, 320 degrees, which leaves its path open by 40 degrees.
constexpr double converter_circle_step_ = 10.0;
// The freehand U's arc: at most a full turn of 10-degree steps.
constexpr int converter_freehand_u_max_arc_ = 36;
// The circular kind: 18 vertices every 20 degrees from due north.
constexpr int converter_circular_vertices_ = 18;

// Thrown for a control point that does not project into the map (outside
// the source reference's domain) and for a vertex that comes out NaN or
// infinite (measures of outside input such as NaN or 1e999), caught by
// control_points_to_geometry: such input builds nothing.
struct Converter_no_geometry_ {};

// Throws instead of returning a flag, so that a bad vertex found deep inside a construction ends
// it at once; control_points_to_geometry turns the throw into a null result.
void converter_check_finite_(const Point_2D& point) {
  if (!std::isfinite(point.x) || !std::isfinite(point.y)) throw Converter_no_geometry_();
}

// Two coordinates near 1e308 overflow in the sum and give an infinite midpoint, which
// converter_build_ refuses once it becomes a vertex.
Point_2D converter_mid_(const Point_2D& a, const Point_2D& b) {
  return Point_2D((a.x + b.x) * 0.5, (a.y + b.y) * 0.5);
}

// The x difference goes first into atan2, which makes the angle start at +y and grow clockwise.
// From (0, 0), a point at (1, 0) gives 90, and one at (-1, 0) gives -90, shifted to 270.
// Coincident points give 0.
double converter_bearing_(const Point_2D& a, const Point_2D& b) {
  double bearing = std::atan2(b.x - a.x, b.y - a.y) * converter_degrees_;
  if (bearing < 0) bearing += 360.0;
  return bearing;
}

// The inverse of converter_bearing_: sine drives x and cosine drives y. Bearings below 0 or above
// 360 work too, because both functions are periodic, and callers rely on that for theta - 90 and
// for the circle's running angle.
Point_2D converter_at_bearing_(const Point_2D& q, double bearing, double distance) {
  const double b = bearing * converter_radians_;
  return Point_2D(q.x + distance * std::sin(b), q.y + distance * std::cos(b));
}

// One path (ring) per list of points; a vertex that is not finite throws.
template <class Path_geometry>
std::shared_ptr<Path_geometry> converter_build_(const std::vector<std::vector<Point_2D>>& paths) {
  // The first point of each list opens a new path, so an empty list adds nothing. The check runs
  // before the vertex is added, and a throw discards the half-built geometry with its shared_ptr.
  auto geometry = std::make_shared<Path_geometry>();
  for (const auto& path : paths) {
    for (std::size_t i = 0; i < path.size(); ++i) {
      converter_check_finite_(path[i]);
      if (i == 0)
        geometry->start_path(path[i]);
      else
        geometry->line_to(path[i]);
    }
  }
  return geometry;
}

std::shared_ptr<Geometry::Polyline> converter_paths_(const std::vector<std::vector<Point_2D>>& paths) {
  return converter_build_<Geometry::Polyline>(paths);
}

// The ring is not closed by hand: a polygon joins its last vertex to its first, so the rectangle
// and circular kinds list each corner once.
std::shared_ptr<Geometry::Polygon> converter_ring_(const std::vector<Point_2D>& ring) {
  return converter_build_<Geometry::Polygon>({ring});
}

// A freehand template bent by the affine map of its three control points
// onto the destination triangle; in map coordinates, neither projected nor
// simplified (a degenerate template triangle maps everything to 0, 0).
std::shared_ptr<Geometry::Polyline> converter_bend_template_(const char* coordinates,
                                                             const std::vector<Point_2D>& template_triangle,
                                                             const std::vector<Point_2D>& destination) {
  // Both triangles must hold three points, in matching order, because only their data pointers are
  // handed on and no length is checked here.
  std::vector<Point_2D> points;
  Geometry_converter::control_points_string_to_points(coordinates, points);
  Geometry::Transformation_2D transformation;
  transformation.set_from_two_triangles(template_triangle.data(), destination.data());
  auto polyline = converter_paths_({points});
  polyline->apply_transformation(transformation);
  return polyline;
}

// Sets a measure on vertex 0, adding the attribute (throws without a vertex 0).
void converter_set_measure_(Geometry::Geometry& geometry, Semantics semantics, double value) {
  // The cast is to a reference, so a geometry without vertices of its own, such as a point, throws
  // std::bad_cast. Callers rule out empty geometries first, and the value goes to vertex 0 alone.
  auto& vertices = dynamic_cast<Geometry::Multi_vertex_geometry&>(geometry);
  vertices.add_attribute(semantics);
  vertices.set_attribute(semantics, 0, 0, value);
}

}  // namespace

// A property that is absent or holds no value gives the default, while a uuid gives 0. The
// difference matters to the callers: a missing radius means 200 meters, but a radius of 0 builds
// nothing.
double prop_as_double(const Property_set& properties, const std::string& name, double default_value) {
  if (!properties.exists(name)) return default_value;
  const Variant& value = properties.property(name);
  switch (value.value_type()) {
    case type_empty:
    case type_unknown:
    case type_no_attribute:
      return default_value;
    case type_uuid:
      return 0.0;
    default:
      return value.value_as_number<double>();
  }
}

std::shared_ptr<Geometry_converter> Geometry_converter::create(const std::shared_ptr<Projection_cache>& cache) {
  return std::make_shared<Geometry_converter>(cache, Private_key());
}

// The cache is held weakly and locked for each build, so a converter does not keep it alive. The
// operator pointer is null if the factory's result has another type, and simplify_ copes with
// that.
Geometry_converter::Geometry_converter(const std::shared_ptr<Projection_cache>& cache, Private_key)
    : cache_(cache),
      simplify_operator_(std::dynamic_pointer_cast<Geometry::Operator_simplify>(
          Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_simplify))) {}

// The list has to match the branches of build_geometry_, so a new kind needs an entry in both.
// True says only that a construction exists; too few control points still give null.
bool Geometry_converter::control_points_are_derivable(const std::string& kind) {
  for (const char* known :
       {Military::gct_point, Military::gct_polyline, Military::gct_polygon, Military::gct_arrow,
        Military::gct_arrow_with_offset, Military::gct_arrow_with_tail, Military::gct_circle, Military::gct_circular,
        Military::gct_freehand_arrow, Military::gct_freehand_line, Military::gct_freehand_reverse_arrow,
        Military::gct_freehand_u, Military::gct_hook, Military::gct_horns, Military::gct_open_triangle,
        Military::gct_parallel_lines, Military::gct_parallel_lines_midline, Military::gct_parallel_lines_with_ticks,
        Military::gct_rectangular, Military::gct_rectangular_1pt, Military::gct_t, Military::gct_triple_arrow,
        Military::gct_two_line, Military::gct_two_line_3_or_4_pt, Military::gct_u_or_t_shape})
    if (kind == known) return true;
  return false;
}

// Commas and semicolons are equal separators, and numbers are paired purely by position: "1,2;3,4"
// gives (1, 2) and (3, 4). Earlier contents of `points` are dropped.
void Geometry_converter::control_points_string_to_points(const std::string& text, std::vector<Point_2D>& points) {
  points.clear();
  std::vector<double> numbers;
  std::size_t position = 0;
  while (position < text.size()) {
    const std::size_t end = text.find_first_of(",;", position);
    const std::size_t stop = end == std::string::npos ? text.size() : end;
    // An empty field is skipped, not read as 0, so "1,,2" gives the one point (1, 2). Text that is
    // no number reads as 0, and strtod also accepts "nan", "inf" and 1e999, hence the finite check
    // in build_geometry_.
    if (stop > position) numbers.push_back(std::strtod(text.substr(position, stop - position).c_str(), nullptr));
    if (end == std::string::npos) break;
    position = end + 1;
  }
  // Stops before an unpaired last number: "1,2,3" gives one point and the 3 is ignored.
  for (std::size_t i = 0; i + 1 < numbers.size(); i += 2) points.emplace_back(numbers[i], numbers[i + 1]);
}

// Never returns null or an empty point: each failure becomes Converter_no_geometry_, which lets
// the constructions dereference the result without a check.
std::shared_ptr<Geometry::Point> Geometry_converter::get_point_in_map_coordinates_(
    const Point_2D& point, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
    Projection_cache& cache) const {
  std::shared_ptr<Geometry::Geometry> projected;
  try {
    projected = cache.project_to(spatial_reference, std::make_shared<Geometry::Point>(point));
  } catch (const std::exception&) {
    throw Converter_no_geometry_();
  }
  auto as_point = std::dynamic_pointer_cast<Geometry::Point>(projected);
  // Covers both a null or differently typed result, where the cast yields null, and a point that
  // projected to nothing.
  if (!as_point || as_point->is_empty()) throw Converter_no_geometry_();
  return as_point;
}

// Both geometries must already be in map coordinates, so the stored distance is in map units.
// Vertex 0 must exist to carry it, which is why an empty polyline is left alone.
void Geometry_converter::measure_map_distance_and_add_as_texture_1D_value_(const Geometry::Geometry& a,
                                                                         const Geometry::Geometry& b,
                                                                         Geometry::Polyline& polyline) const {
  if (polyline.is_empty()) return;
  const auto distance = std::dynamic_pointer_cast<Geometry::Operator_distance>(
      Geometry::Operator_factory_local::get_instance()->get_operator(Geometry::Operator::type_distance));
  converter_set_measure_(polyline, Semantics::texture_1D, distance->execute(a, b, nullptr));
}

// The unit factor is meters per map unit, so 200 meters on a map in kilometers (factor 1000)
// become 0.2. A result of 0 also stands for a length or a unit that cannot be used.
double Geometry_converter::convert_length_from_meters_to_map_distance_units_(double meters,
                                                                           Projection_cache& cache) const {
  // Written as a negated comparison so that NaN, which fails every comparison, is turned away
  // together with zero and negative lengths.
  if (!(meters > 0)) return 0;
  const auto& reference = cache.spatial_reference();
  const auto unit = reference ? reference->get_unit() : nullptr;
  const double factor = unit ? unit->get_unit_factor() : 0;
  if (!(factor > 0)) return 0;
  return meters / factor;
}

// 1 when c lies to the left of the direction from a to b, -1 when to the right, 0 when on the
// line. The robust test keeps rounding from flipping the sign for nearly collinear points.
int Geometry_converter::side_(const Point_2D& a, const Point_2D& b, const Point_2D& c) {
  return Point_2D::orientation_robust(a, b, c);
}

std::shared_ptr<Geometry::Geometry> Geometry_converter::simplify_(
    const std::shared_ptr<Geometry::Geometry>& geometry) const {
  // Without the operator the geometry passes through unchanged, so callers cannot count on a
  // simplified result.
  if (!simplify_operator_) return geometry;
  try {
    return simplify_operator_->execute(geometry, nullptr, false, nullptr);
  } catch (const Geometry::Geometry_exception& e) {
    // Finite control points can still lie beyond the range the geometry
    // engine computes with (near ±1e308): it refuses them as a bad
    // argument, and such input builds nothing.
    if (e.reason == Geometry::Geometry_exception::bad_argument) throw Converter_no_geometry_();
    // Other engine errors are not a matter of bad input; they pass through
    // control_points_to_geometry, which catches just Converter_no_geometry_, and reach its caller.
    throw;
  }
}

// Null is the single answer for an unknown kind, too few points, unusable measures and points that
// do not project; the caller cannot tell them apart.
std::shared_ptr<Geometry::Geometry> Geometry_converter::control_points_to_geometry(
    const std::string& control_points, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
    const Property_set& properties, const std::string& kind) {
  try {
    return build_geometry_(control_points, spatial_reference, properties, kind);
  } catch (const Converter_no_geometry_&) {
    return nullptr;
  }
}

// Two orders of work occur. Kinds defined by control points alone mostly build in source
// coordinates and project the result. Those that need a radius, a width or a template project the
// points first and build in map coordinates, so their results must not be projected again. Extra
// measures travel on vertex 0 as texture_1D and texture_2D.
std::shared_ptr<Geometry::Geometry> Geometry_converter::build_geometry_(
    const std::string& control_points, const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference,
    const Property_set& properties, const std::string& kind) {
  // The locked pointer keeps the cache alive for the whole call; the lambdas below use it by
  // reference.
  const auto cache = cache_.lock();
  if (!cache) return nullptr;
  std::vector<Point_2D> p;
  control_points_string_to_points(control_points, p);
  // From here p[0] exists, so the kinds that need one point do not test the count again.
  if (p.empty()) return nullptr;
  // Outside input: a coordinate that is not finite builds nothing.
  for (const Point_2D& point : p)
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return nullptr;
  // Keeps the original count even after the arrow with offset removes a point from p.
  const std::size_t n = p.size();
  // Control points outside the source reference's domain (huge or
  // out-of-range coordinates) can make the project operator throw: such
  // input builds nothing rather than failing the message.
  const auto project = [&](const std::shared_ptr<Geometry::Geometry>& g) {
    // Converter_no_geometry_ does not derive from std::exception, so it is never mistaken for an
    // operator's error in handlers such as this one.
    try {
      return cache->project_to(spatial_reference, g);
    } catch (const std::exception&) {
      throw Converter_no_geometry_();
    }
  };
  const auto map_point = [&](const Point_2D& q) { return get_point_in_map_coordinates_(q, spatial_reference, *cache); };
  const auto as_polyline = [](const std::shared_ptr<Geometry::Geometry>& g) {
    return std::dynamic_pointer_cast<Geometry::Polyline>(g);
  };
  // Does nothing when the projected result is no polyline, so the constructions can call it
  // without testing the type.
  const auto measure = [&](const Geometry::Geometry& a, const Geometry::Geometry& b,
                           const std::shared_ptr<Geometry::Geometry>& r) {
    if (auto polyline = as_polyline(r)) measure_map_distance_and_add_as_texture_1D_value_(a, b, *polyline);
  };
  // Takes its argument by value and returns a new list, leaving p in its order.
  const auto reversed = [](std::vector<Point_2D> points) {
    return std::vector<Point_2D>(points.rbegin(), points.rend());
  };

  if (kind == Military::gct_point) return project(std::make_shared<Geometry::Point>(p[0]));
  if (kind == Military::gct_polyline) {
    if (n < 2) return nullptr;
    return project(simplify_(converter_paths_({p})));
  }
  if (kind == Military::gct_polygon) {
    if (n < 3) return nullptr;
    return project(simplify_(converter_ring_(p)));
  }
  if (kind == Military::gct_arrow) {
    if (n < 2) return nullptr;
    // The path runs from the last control point to the first, so it ends at p[0] and vertex 0 is
    // the last control point.
    return project(simplify_(converter_paths_({reversed(p)})));
  }
  if (kind == Military::gct_arrow_with_offset) {
    if (n < 3) return nullptr;
    // The last control point is no part of the arrow; it marks a distance from it. It has to be
    // read before pop_back, and three points are required so that two remain for the path.
    const auto offset = map_point(p[n - 1]);
    p.pop_back();
    auto r = project(simplify_(converter_paths_({reversed(p)})));
    const auto path = as_polyline(r);
    // An arrow that simplifies away has no last segment to measure from.
    if (!path || path->get_path_count() == 0 || path->get_path_size(0) < 2) return r;
    // get_path_end is one past the path's last vertex. The segment is taken from the projected
    // path, not from p, because simplifying may have changed the vertices. With (0, 0), (10, 0)
    // and offset (0, 3), the path is (10, 0) to (0, 0) and the measure is 3, if projection changes
    // nothing.
    const int last = path->get_path_end(0) - 1;
    const auto segment = converter_paths_({{path->get_xy(last - 1), path->get_xy(last)}});
    measure(*offset, *segment, r);
    return r;
  }
  if (kind == Military::gct_u_or_t_shape) {
    if (n < 3) return nullptr;
    // The line runs from p[2] to the middle of the side p[0]-p[1], and the measure is half that
    // side. For (0, 0), (0, 10), (20, 5) the path is (20, 5) to (0, 5) with a measure of 5, in
    // unprojected numbers.
    const Point_2D m = converter_mid_(p[0], p[1]);
    auto r = project(converter_paths_({{p[2], m}}));
    measure(*map_point(p[0]), *map_point(m), r);
    return r;
  }
  if (kind == Military::gct_arrow_with_tail) {
    if (n < 3) return nullptr;
    // The tail is the side p[1]-p[2]: texture_1D carries half its length and texture_2D the
    // bearing from its middle to p[1], so the slant of the tail survives although the path itself
    // only joins its middle to p[0].
    const Point_2D m = converter_mid_(p[1], p[2]);
    auto r = project(converter_paths_({{m, p[0]}}));
    const auto a = map_point(p[1]), b = map_point(m);
    measure(*a, *b, r);
    // The other measure guards itself against an empty or differently typed result; this direct
    // call needs the test here.
    if (as_polyline(r) && !r->is_empty())
      converter_set_measure_(*r, Semantics::texture_2D, converter_bearing_(b->get_xy(), a->get_xy()));
    return r;
  }
  if (kind == Military::gct_triple_arrow) {
    if (n < 3) return nullptr;
    // The arrow always leaves the middle of the base at a right angle; p[2] decides only its
    // length and side. For base (0, 0) to (10, 0) and p[2] (8, 4), the nearest base point is (8,
    // 0), d is 4, the side is left and the tip is (5, 4).
    const Point_2D m = converter_mid_(p[0], p[1]);
    const Geometry::Line base(p[0].x, p[0].y, p[1].x, p[1].y);
    Point_2D q;
    base.query_coord_2D(base.get_closest_coordinate(p[2], false), q);
    const double d = Point_2D::distance(q, p[2]);
    const double dx = p[1].x - p[0].x, dy = p[1].y - p[0].y;
    // On the line itself the tip has no side: it goes to the left.
    Point_2D direction = side_(p[0], p[1], p[2]) == -1 ? Point_2D(dy, -dx) : Point_2D(-dy, dx);
    // Must be scaled to length 1 before use, since the perpendicular starts out as long as the
    // base and would multiply d.
    direction.normalize();
    const Point_2D tip(m.x + d * direction.x, m.y + d * direction.y);
    auto r = project(converter_paths_({{m, tip}}));
    measure(*map_point(p[0]), *map_point(m), r);
    return r;
  }
  if (kind == Military::gct_parallel_lines || kind == Military::gct_parallel_lines_midline ||
      kind == Military::gct_t || kind == Military::gct_hook) {
    if (n < 3) return nullptr;
    // The last control point gives the distance from the line, whatever the count, and is not
    // drawn. The hook uses the same line in reverse, which puts its measure on p[1] instead of
    // p[0].
    const auto offset = map_point(p[n - 1]);
    auto r = project(kind == Military::gct_hook ? converter_paths_({{p[1], p[0]}}) : converter_paths_({{p[0], p[1]}}));
    measure(*offset, *r, r);
    return r;
  }
  if (kind == Military::gct_parallel_lines_with_ticks) {
    if (n < 4) return nullptr;
    // The points pair up across the two lines, p[0] with p[2] and p[1] with p[3], and the path is
    // the midline. For (0, 0), (10, 0), (0, 4), (10, 4) it runs from (0, 2) to (10, 2), and the
    // measure is 2, half the spacing.
    auto r = project(converter_paths_({{converter_mid_(p[0], p[2]), converter_mid_(p[1], p[3])}}));
    measure(*map_point(p[0]), *r, r);
    return r;
  }
  if (kind == Military::gct_horns) {
    if (n < 4) return nullptr;
    // Here neighbours pair up, p[0] with p[1] and p[2] with p[3]. The measures are the full widths
    // of the two ends, the first in texture_1D and the second in texture_2D.
    auto r = project(converter_paths_({{converter_mid_(p[0], p[1]), converter_mid_(p[2], p[3])}}));
    measure(*map_point(p[0]), *map_point(p[1]), r);
    if (as_polyline(r) && !r->is_empty())
      converter_set_measure_(*r, Semantics::texture_2D,
                             Point_2D::distance(map_point(p[2])->get_xy(), map_point(p[3])->get_xy()));
    return r;
  }
  if (kind == Military::gct_open_triangle) {
    if (n < 3) return nullptr;
    // p[0] is the tip between the two arms; the path is left open.
    return project(converter_paths_({{p[1], p[0], p[2]}}));
  }
  if (kind == Military::gct_two_line) {
    if (n < 3) return nullptr;
    return project(converter_paths_({{p[0], p[1]}, {p[0], p[2]}}));
  }
  if (kind == Military::gct_two_line_3_or_4_pt) {
    if (n < 3) return nullptr;
    const bool four = n >= 4;
    // With three points the two lines start at p[0]. With four or more they start midway between
    // p[1] and p[2] and run to p[0] and p[3].
    const Point_2D a = four ? converter_mid_(p[1], p[2]) : p[0], b = four ? p[0] : p[1], c = four ? p[3] : p[2];
    auto r = project(converter_paths_({{a, b}, {a, c}}));
    // Exactly four points also carry the opening at the start: the bearing from its middle to p[2]
    // and half its width.
    if (n == 4 && as_polyline(r) && !r->is_empty()) {
      const auto ma = map_point(a), m2 = map_point(p[2]);
      converter_set_measure_(*r, Semantics::texture_2D, converter_bearing_(ma->get_xy(), m2->get_xy()));
      measure(*ma, *m2, r);
    }
    return r;
  }
  if (kind == Military::gct_circle) {
    if (n < 2) return nullptr;
    // Projected before the radius is taken, so the path is round on the map. It starts at the edge
    // point itself, because a0 is that point's bearing from the center.
    const Point_2D c = map_point(p[0])->get_xy(), e = map_point(p[1])->get_xy();
    const double radius = Point_2D::distance(c, e), a0 = converter_bearing_(c, e);
    std::vector<Point_2D> path;
    // Counted, not compared: the angles of outside input must not decide
    // how long this runs.
    double a = a0;
    for (int i = 0; i < converter_circle_vertices_; ++i, a += converter_circle_step_)
      path.push_back(converter_at_bearing_(c, a, radius));
    return converter_paths_({path});
  }
  if (kind == Military::gct_circular) {
    const double meters = prop_as_double(properties, converter_radius_, converter_default_size_);
    if (meters == 0) return nullptr;
    const double r = convert_length_from_meters_to_map_distance_units_(meters, *cache);
    // Also stops negative and NaN radii, which pass the test for 0 above but convert to 0.
    if (!(r > 0)) return nullptr;
    const Point_2D c = map_point(p[0])->get_xy();
    std::vector<Point_2D> ring;
    // The bearings run from 0 to 340; the polygon's closing side covers the last 20 degrees.
    for (int i = 0; i < converter_circular_vertices_; ++i) ring.push_back(converter_at_bearing_(c, 20.0 * i, r));
    auto simplified = simplify_(converter_ring_(ring));
    if (simplified && !simplified->is_empty()) converter_set_measure_(*simplified, Semantics::texture_1D, r);
    return simplified;
  }
  if (kind == Military::gct_rectangular) {
    if (n < 2) return nullptr;
    const double meters = prop_as_double(properties, converter_width_, converter_default_size_);
    if (meters == 0) return nullptr;
    const double w = convert_length_from_meters_to_map_distance_units_(meters, *cache);
    const Point_2D a = map_point(p[0])->get_xy(), b = map_point(p[1])->get_xy();
    // The corners lie half a width to either side of the line from a to b, left side first. For
    // (0, 0) to (10, 0) and w 4, theta is 90 and the ring is (0, 2), (10, 2), (10, -2), (0, -2).
    const double theta = converter_bearing_(a, b), h = w * 0.5;
    auto polygon = converter_ring_({converter_at_bearing_(a, theta - 90, h), converter_at_bearing_(b, theta - 90, h),
                                    converter_at_bearing_(b, theta + 90, h), converter_at_bearing_(a, theta + 90, h)});
    converter_set_measure_(*polygon, Semantics::texture_1D, w);
    return polygon;
  }
  if (kind == Military::gct_rectangular_1pt) {
    const double width = prop_as_double(properties, converter_width_, converter_default_size_);
    if (width == 0) return nullptr;
    const double length = prop_as_double(properties, converter_length_, converter_default_size_);
    if (length == 0) return nullptr;
    const double w = convert_length_from_meters_to_map_distance_units_(width, *cache);
    const double l = convert_length_from_meters_to_map_distance_units_(length, *cache);
    // Unlike the bearings, this angle turns counter-clockwise from +x. At 0 the length lies along
    // x, at 90 along y.
    const double phi = prop_as_double(properties, converter_orientation_, 0.0) * converter_radians_;
    const Point_2D c = map_point(p[0])->get_xy();
    const Point_2D u(std::cos(phi), std::sin(phi)), v(-std::sin(phi), std::cos(phi));
    // su and sv are -1 or 1 and choose the end along the length and the side across it. With
    // center (0, 0), l 10, w 4 and no turn, corner(-1, 1) is (-5, 2).
    const auto corner = [&](double su, double sv) {
      return Point_2D(c.x + su * (l / 2) * u.x + sv * (w / 2) * v.x, c.y + su * (l / 2) * u.y + sv * (w / 2) * v.y);
    };
    return converter_ring_({corner(-1, 1), corner(1, 1), corner(1, -1), corner(-1, -1)});
  }
  if (kind == Military::gct_freehand_arrow || kind == Military::gct_freehand_reverse_arrow) {
    if (n < 3) return nullptr;
    const Point_2D a = map_point(p[0])->get_xy(), b = map_point(p[1])->get_xy(), c = map_point(p[2])->get_xy();
    const bool reverse = kind == Military::gct_freehand_reverse_arrow;
    // The third control point belongs to the template's second one. The reverse arrow swaps the
    // two ends, which turns the same template around.
    return converter_bend_template_(c_str_local_freehand_arrow_coords,
                                    {c_pnt_freehand_arrow_control1, c_pnt_freehand_arrow_control2,
                                     c_pnt_freehand_arrow_control3},
                                    {reverse ? b : a, c, reverse ? a : b});
  }
  if (kind == Military::gct_freehand_line) {
    if (n < 3) return nullptr;
    if (n == 3)
      return converter_bend_template_(
          c_str_local_freehand_line_coords,
          {c_pnt_freehand_line_control1, c_pnt_freehand_line_control2, c_pnt_freehand_line_control3},
          {map_point(p[0])->get_xy(), map_point(p[2])->get_xy(), map_point(p[1])->get_xy()});
    // The second control point is the end of the line.
    std::vector<Point_2D> path{p[0]};
    // Five points therefore run p[0], p[2], p[3], p[4], p[1]. The three-point form follows the
    // same rule: p[2] shapes the middle and p[1] is the end.
    path.insert(path.end(), p.begin() + 2, p.end());
    path.push_back(p[1]);
    return project(converter_paths_({path}));
  }
  if (kind == Military::gct_freehand_u) {
    if (n < 4) return nullptr;
    // The arc from p2 to p1 about their midpoint, turning counter-clockwise
    // in steps of 10 degrees (18 vertices for the half circle); counted, so
    // that no angle of outside input decides how long it runs.
    const Point_2D c = converter_mid_(p[1], p[2]);
    const double s = converter_bearing_(c, p[2]);
    double e = converter_bearing_(c, p[1]);
    // Raises the end above the start so that phi can count upward. If p[1] and p[2] coincide, both
    // bearings are 0, the loop adds nothing and the path is just the four control points.
    if (s > e) e += 360.0;
    std::vector<Point_2D> path{p[3], p[2]};
    const Point_2D d(p[2].x - c.x, p[2].y - c.y);
    double phi = s;
    for (int k = 0; k < converter_freehand_u_max_arc_ && phi < e; ++k, phi += converter_circle_step_) {
      // The bearings supply just the amount of turn; the rotation itself is counter-clockwise from
      // p[2]. With p[1] (0, 0) and p[2] (0, 10), the center is (0, 5), and a turn of 90 gives (-5,
      // 5).
      const double turn = (phi - s) * converter_radians_;
      path.emplace_back(c.x + d.x * std::cos(turn) - d.y * std::sin(turn),
                        c.y + d.x * std::sin(turn) + d.y * std::cos(turn));
    }
    path.push_back(p[1]);
    path.push_back(p[0]);
    // The first arc step has a turn of 0 and repeats p[2]; simplifying removes such a segment
    // without length.
    return simplify_(project(converter_paths_({path})));
  }
  // GCT_Indeterminate and unknown kinds have no geometry.
  return nullptr;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
