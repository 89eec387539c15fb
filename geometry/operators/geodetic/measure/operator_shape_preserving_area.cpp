/*
 * Computes ellipsoidal area by cutting a simplified polygon into latitude bands, projecting each
 * piece into an equal-area plane fitted to that piece, and summing the planar areas. The public
 * entry validates, turns envelopes into polygons, and sends pannable references to a grid of
 * strips and cells, others to three bands. Two refinements bring a result to rest: densifying ever
 * more finely before projecting, or keeping the vertices and adding a correction for the curve of
 * each edge. Cells are cut in the input's own coordinates, bands in geographic ones. The methods
 * are static and pass all state as arguments, so one polygon serves every cell and must not be
 * changed by any of them.
 */
#include "geometry/operators/geodetic/measure/operator_shape_preserving_area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/densify/operator_densify_by_length.h"
#include "geometry/operators/geodetic/measure/edge_subdivision.h"
#include "geometry/operators/geodetic/measure/equal_area_reference.h"
#include "geometry/operators/geodetic/measure/pannable_shift.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/spatial_reference/unit.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

// Latitude band limits: -90, -85, -60, 75, 85, 90.
enum Band { south_pole, south_cap, south, north, north_cap, north_pole };
using Band_limits = std::array<double, 6>;

// In the geographic unit: degrees, or radians when the unit's factor is
// exactly 1; any other unit gets the degree numbers.
Band_limits band_limits(const Spatial_reference& gcs) {
  Band_limits limits = {-90, -85, -60, 75, 85, 90};
  // The factor is radians per unit, so exactly 1 means the limits must be in radians to be
  // comparable with the coordinates.
  if (gcs.get_unit()->get_unit_factor() == 1)
    for (double& y : limits) y *= Common::radians_per_degree;
  return limits;
}

double length_of(const Geometry& g) { return g.calculate_length_2D(); }

// The project operator's result, or the geometry itself without a
// transformation.
std::shared_ptr<Geometry> project_(const std::shared_ptr<Geometry>& g,
                                   const std::shared_ptr<Projection_transformation>& transformation,
                                   Progress_tracker* progress) {
  // Without a transformation the caller gets the same object back, not a copy, so the result may
  // still be shared and must be treated as read-only.
  return transformation ? Operator_project::local()->execute(g, transformation, progress) : g;
}

// The polygon cut into pieces of at most d in its own coordinates and
// carried into the geographic system.
std::shared_ptr<Geometry> densified_geographic(const std::shared_ptr<Polygon>& polygon, double d,
                                               const std::shared_ptr<Projection_transformation>& to_gcs,
                                               Progress_tracker* progress) {
  // Densifying comes before projecting: the added points lie on the edges as drawn, and projecting
  // them carries the drawn shape along. In the reverse order they would lie on straight lines
  // between the projected ends.
  return project_(Operator_densify_by_length::local()->execute(polygon, d, progress), to_gcs, progress);
}

// The planar area of a geographic polygon in the equal-area reference of
// its extent.
double equal_area_of(const std::shared_ptr<Geometry>& g, const std::shared_ptr<Spatial_reference>& gcs,
                     Progress_tracker* progress) {
  Envelope_2D extent;
  g->query_envelope(extent);
  // The plane is fitted to this geometry's own extent, not to the band or cell it was cut from, so
  // a small piece gets a projection centred on itself. The extent must be in the unit of gcs.
  const auto q = Operator_shape_preserving_area_local::get_equal_area_PCS_instance_(gcs, extent);
  const auto to_q = Projection_transformation::create_ex(gcs, q, nullptr, nullptr);
  return Operator_project::local()->execute(g, to_q, progress)->calculate_area_2D();
}

bool is_empty(const std::shared_ptr<Geometry>& g) { return !g || g->is_empty(); }

// A refinement stops when the result is within 1 of 0 or changed by at most
// 1e-8 of itself.
bool settled(double previous, double next) {
  // For a result of 2e8 a change of up to 2 is accepted. The absolute test comes into play near
  // zero, where a relative one might never be met. NaN fails both comparisons and so never
  // settles; the callers' fixed round counts end the work.
  return std::fabs(next) <= 1 || std::fabs(next - previous) <= std::fabs(next) * 1e-8;
}

// Refinement by densification: f(d), f(d/2), ... up to `halvings` times.
template <class Area>
double refine_by_halving(double d, int halvings, Area area) {
  // With 3 halvings the area is taken at most four times, at d, d/2, d/4 and d/8. The finer of two
  // agreeing values is returned, and the last one if none agree.
  double r = area(d);
  for (int i = 0; i < halvings; ++i) {
    d /= 2;
    const double next = area(d);
    if (settled(r, next)) return next;
    r = next;
  }
  return r;
}

}  // namespace

double Operator_shape_preserving_area_local::execute(const Geometry& geometry,
                                                     const std::shared_ptr<Spatial_reference>& sr,
                                                     Progress_tracker* progress) {
  // The reference is checked before the geometry, so a bad one throws even when the geometry is
  // empty.
  if (!sr || sr->get_coordinate_system_type() == Spatial_reference::local) throw std::invalid_argument("");
  if (geometry.is_empty() || geometry.get_dimension() < 2) return 0;
  // An envelope is rewritten as a polygon and sent through once more; the second call cannot enter
  // this branch again. The steps below rely on this, since they cast the geometry to Polygon.
  if (geometry.get_geometry_type() == Geometry::envelope) {
    Polygon polygon(geometry.get_description());
    polygon.add_envelope(static_cast<const Envelope&>(geometry), false);
    return execute(polygon, sr, progress);
  }
  const Sr_ptr gcs = sr->get_GCS();
  Transformation_ptr to_gcs;
  // The transformation stays empty when the input is already geographic, and the helpers take that
  // as the sign to skip projecting.
  if (gcs != sr) to_gcs = Projection_transformation::create_ex(sr, gcs, nullptr, nullptr);

  // The input is not copied for simplifying; a result that is the input
  // itself is copied, since later steps may change it.
  const std::shared_ptr<Geometry> input(const_cast<Geometry*>(&geometry), [](Geometry*) {});
  // The shared pointer has a deleter that does nothing, because the caller owns the geometry; it
  // must not be kept beyond this call.
  std::shared_ptr<Geometry> simple = Operator_simplify::local()->execute(input, sr, false, progress);
  if (is_empty(simple)) return 0;
  if (simple.get() == &geometry) simple = std::shared_ptr<Geometry>(geometry.clone());
  const auto polygon = std::static_pointer_cast<Polygon>(simple);
  return sr->is_pannable() ? execute_shape_preserving_area_pannable_(polygon, sr, gcs, to_gcs, progress)
                           : execute_shape_preserving_area_non_pannable_(polygon, sr, gcs, to_gcs, progress);
}

std::shared_ptr<Spatial_reference> Operator_shape_preserving_area_local::get_equal_area_PCS_instance_(
    const std::shared_ptr<Spatial_reference>& gcs, const Envelope_2D& extent) {
  const double k = gcs->get_unit()->get_unit_factor();
  Equal_area_reference::Parameters parameters;
  // The centre is the middle of the extent: longitudes 10 to 30 give a central meridian of 20.
  parameters.central_meridian = extent.xmin + (extent.xmax - extent.xmin) / 2;
  parameters.latitude_of_origin = extent.ymin + (extent.ymax - extent.ymin) / 2;
  // Multiplying by k brings the extent to radians for the comparison. This test must come first,
  // because a polar piece also lies within one hemisphere and would otherwise be given the conic.
  // The limits match the band limits above, so pieces of the polar bands come here; change both
  // together.
  if (extent.ymin * k >= 75 * Common::radians_per_degree || extent.ymax * k <= -60 * Common::radians_per_degree) {
    parameters.projection = Equal_area_reference::lambert_azimuthal;
  } else if (extent.ymin > 0 || extent.ymax < 0) {
    parameters.projection = Equal_area_reference::albers;
    // The standard parallels stand at one and two thirds of the latitude range: an extent from 30
    // to 60 gives 40 and 50, with the origin at 45.
    parameters.standard_parallel_1 = extent.ymin + (extent.ymax - extent.ymin) / 3;
    parameters.standard_parallel_2 = extent.ymin + (extent.ymax - extent.ymin) * 2 / 3;
  } else {
    // An extent that merely touches the equator also comes here, since the conic needs both limits
    // strictly on one side. From -30 to 60 the standard parallel is -30 + 90 * 2 / 3 = 30.
    parameters.projection = Equal_area_reference::cylindrical;
    parameters.standard_parallel_1 = extent.ymin + (extent.ymax - extent.ymin) * 2 / 3;
  }
  return Equal_area_reference::create(gcs, parameters);
}

double Operator_shape_preserving_area_local::execute_shape_preserving_area_non_pannable_(
    const Polygon_ptr& polygon, const Sr_ptr& /*sr*/, const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
    Progress_tracker* progress) {
  // A perimeter of 4,000,000 units starts with pieces of 2000 and may go down to 250. The length
  // is taken in the polygon's own coordinates, the same ones in which it is densified.
  return refine_by_halving(length_of(*polygon) / 2000, 3, [&](double d) {
    return execute_shape_preserving_area_non_pannable_helper_(polygon, d, gcs, to_gcs, progress);
  });
}

double Operator_shape_preserving_area_local::execute_shape_preserving_area_non_pannable_helper_(
    const Polygon_ptr& polygon, double densify_length, const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
    Progress_tracker* progress) {
  const auto g = std::static_pointer_cast<Polygon>(densified_geographic(polygon, densify_length, to_gcs, progress));
  if (is_empty(g)) return 0;
  Envelope_2D b;
  g->query_envelope(b);
  const Band_limits y = band_limits(*gcs);
  double sum = 0;
  // The densification length in the geographic unit, for the band cuts.
  double cut_length = densify_length;
  // Without a transformation the length is already in the geographic unit and stays as it is.
  if (to_gcs) {
    const Geodetic_utils::Spheroid spheroid = Geodetic_utils::get_spheroid(gcs);
    // The length becomes metres, then radians by dividing by the semi-major axis, then geographic
    // units. 10,000 m on an axis of 6,378,137 m is about 0.00157 radians, or 0.09 degrees.
    cut_length *= to_gcs->get_input_SR()->get_unit()->get_unit_factor() / (spheroid.a * spheroid.unit_factor);
  }
  // Neighbouring bands share a limit, so together they cover every latitude once. The entries
  // index the array from band_limits, which ties them to the order of the enum.
  const Band bands[3][2] = {{north, north_pole}, {south, north}, {south_pole, south}};
  for (const auto& limits : bands) {
    Envelope_2D band(b.xmin, y[limits[0]], b.xmax, y[limits[1]]);
    // The box grows by one percent on either side in x only, so its vertical sides stay clear of
    // the polygon and just the parallels cut it. Growing it in y would make the bands overlap and
    // count area twice.
    band.inflate(0.01 * (band.xmax - band.xmin), 0);
    sum += execute_shape_preserving_area_non_pannable_helper2_(g, band, cut_length, gcs, progress);
  }
  return sum;
}

double Operator_shape_preserving_area_local::execute_shape_preserving_area_non_pannable_helper2_(
    const Polygon_ptr& polygon, const Envelope_2D& band, double cut_length, const Sr_ptr& gcs,
    Progress_tracker* progress) {
  std::shared_ptr<Geometry> clipped = Operator_clip::local()->execute(polygon, band, gcs, progress);
  if (is_empty(clipped)) return 0;
  // A cut along a parallel is one straight edge, which each band's plane
  // would take as its own chord, so the bands would not meet: it is cut
  // into pieces like the rest of the shape.
  clipped = Operator_densify_by_length::local()->execute(clipped, cut_length, progress);
  return equal_area_of(clipped, gcs, progress);
}

double Operator_shape_preserving_area_local::execute_shape_preserving_area_pannable_(const Polygon_ptr& polygon,
                                                                                     const Sr_ptr& sr,
                                                                                     const Sr_ptr& gcs,
                                                                                     const Transformation_ptr& to_gcs,
                                                                                     Progress_tracker* progress) {
  Band_limits y = band_limits(*gcs);
  Envelope_2D b;
  polygon->query_envelope(b);
  if (sr->get_coordinate_system_type() == Spatial_reference::projected) {
    // The six limits are carried into the projected system as x, y pairs and only y is read back.
    // The cells are upright boxes, so this rests on a parallel having one y for every x.
    double points[12];
    for (int i = 0; i < 6; ++i) {
      points[2 * i] = 0;
      points[2 * i + 1] = y[static_cast<size_t>(i)];
    }
    auto* projcs = pe::PeProjcs::fromObjptr(
        static_cast<const Spatial_reference_impl&>(*sr).get_horizontal_value()->get_coordsys());
    pe::PeCSTransformations::geogToProj(projcs, 6, points);
    for (int i = 0; i < 6; ++i) y[static_cast<size_t>(i)] = points[2 * i + 1];
  }
  const Envelope_2D x = sr->get_pannable_extent();
  // A strip spans two thirds of the world, so no piece reaches a full turn. On an extent from -180
  // to 180 that is 240: a polygon from 0 to 300 is cut into -3 to 237 and 237 to 300.
  const double w = (x.xmax - x.xmin) * 2 / 3;
  double x0 = b.xmin - 0.01 * (b.xmax - b.xmin), x1;
  double sum = 0;
  do {
    x1 = std::min(b.xmax, x0 + w);
    // Five cells are summed for each strip. The two beyond 85 degrees are measured by densifying,
    // the three between them by correcting the edges.
    sum += calculate_pannable_sub_area_densify_(polygon, Envelope_2D(x0, y[north_cap], x1, y[north_pole]), sr, gcs,
                                                to_gcs, progress);
    sum +=
        calculate_pannable_sub_area_(polygon, Envelope_2D(x0, y[north], x1, y[north_cap]), sr, gcs, to_gcs, progress);
    sum += calculate_pannable_sub_area_(polygon, Envelope_2D(x0, y[south], x1, y[north]), sr, gcs, to_gcs, progress);
    sum +=
        calculate_pannable_sub_area_(polygon, Envelope_2D(x0, y[south_cap], x1, y[south]), sr, gcs, to_gcs, progress);
    sum += calculate_pannable_sub_area_densify_(polygon, Envelope_2D(x0, y[south_pole], x1, y[south_cap]), sr, gcs,
                                                to_gcs, progress);
    // The next strip starts exactly where this one ended, leaving neither gap nor overlap. The
    // loop ends once a strip has reached the polygon's right side.
    x0 = x1;
  } while (x1 < b.xmax);
  return sum;
}

std::shared_ptr<Polygon> Operator_shape_preserving_area_local::own_piece(const std::shared_ptr<Geometry>& piece,
                                                                         const Polygon_ptr& whole, const Sr_ptr& sr) {
  // The operators hand back their input when it needs no work; the whole
  // polygon is shared by every cell, so a piece to be moved is a copy then.
  const std::shared_ptr<Geometry> own_geometry =
      piece.get() == whole.get() ? std::shared_ptr<Geometry>(piece->clone()) : piece;
  // The shift changes the polygon in place, so it must follow the copy above; moving the shared
  // polygon would displace it for the cells still to come.
  const auto own = std::static_pointer_cast<Polygon>(own_geometry);
  normalize_x_(own, sr);
  return own;
}

double Operator_shape_preserving_area_local::calculate_pannable_sub_area_(const Polygon_ptr& polygon,
                                                                          const Envelope_2D& cell, const Sr_ptr& sr,
                                                                          const Sr_ptr& gcs,
                                                                          const Transformation_ptr& to_gcs,
                                                                          Progress_tracker* progress) {
  std::shared_ptr<Geometry> c = Operator_clip::local()->execute(polygon, cell, sr, progress);
  if (is_empty(c)) return 0;
  // Pieces of at most 10 degrees or 1000 km, so that every edge's curve
  // point is near its chord.
  const double length = length_of(*c), u = sr->get_unit()->get_unit_factor();
  // n counts how many limit lengths fit into the perimeter, with u turning it into radians or
  // metres. A perimeter of 35 degrees gives n = 3.5, rounded up to 4, and pieces of at most 8.75
  // degrees. At n of 1 or less every edge is already short enough.
  const double n = sr->get_coordinate_system_type() == Spatial_reference::geographic
                       ? length * u / (10 * Common::radians_per_degree)
                       : length * u / 1000000;
  if (n > 1) c = Operator_densify_by_length::local()->execute(c, length / std::ceil(n), progress);
  if (is_empty(c)) return 0;
  const auto piece = own_piece(c, polygon, sr);
  // Up to seven rounds run on the same piece, and only the minimum depth given to the edge
  // subdivision differs. A deeper round checks the one before it, and two that agree end the loop.
  double r = execute_iterative_approach_(piece, sr, gcs, to_gcs, 0, progress);
  for (int i = 1; i <= 6; ++i) {
    const double next = execute_iterative_approach_(piece, sr, gcs, to_gcs, i, progress);
    if (settled(r, next)) return next;
    r = next;
  }
  return r;
}

double Operator_shape_preserving_area_local::calculate_pannable_sub_area_densify_(const Polygon_ptr& polygon,
                                                                                  const Envelope_2D& cell,
                                                                                  const Sr_ptr& sr, const Sr_ptr& gcs,
                                                                                  const Transformation_ptr& to_gcs,
                                                                                  Progress_tracker* progress) {
  const std::shared_ptr<Geometry> c = Operator_clip::local()->execute(polygon, cell, sr, progress);
  if (is_empty(c)) return 0;
  const auto piece = own_piece(c, polygon, sr);
  // The starting length comes from this piece's own perimeter, so a small cell is cut as finely in
  // proportion as a large one. Four halvings allow pieces down to 1/32000 of the perimeter.
  return refine_by_halving(length_of(*piece) / 2000, 4, [&](double d) {
    return execute_shape_preserving_area_pannable_helper_(piece, d, gcs, to_gcs, progress);
  });
}

double Operator_shape_preserving_area_local::execute_shape_preserving_area_pannable_helper_(
    const Polygon_ptr& polygon, double densify_length, const Sr_ptr& gcs, const Transformation_ptr& to_gcs,
    Progress_tracker* progress) {
  const auto g = densified_geographic(polygon, densify_length, to_gcs, progress);
  if (is_empty(g)) return 0;
  return equal_area_of(g, gcs, progress);
}

double Operator_shape_preserving_area_local::execute_iterative_approach_(const Polygon_ptr& polygon,
                                                                         const Sr_ptr& /*sr*/, const Sr_ptr& gcs,
                                                                         const Transformation_ptr& to_gcs,
                                                                         int min_depth, Progress_tracker* progress) {
  // For a geographic input this is the caller's piece itself, which is used again in the next
  // round, so it is only read here.
  const auto g = std::static_pointer_cast<Multi_path>(project_(polygon, to_gcs, progress));
  if (is_empty(g)) return 0;
  Envelope_2D extent;
  g->query_envelope(extent);
  const auto q = get_equal_area_PCS_instance_(gcs, extent);
  const auto to_q = Projection_transformation::create_ex(gcs, q, nullptr, nullptr);
  const auto project = Operator_project::local();
  // The first estimate, before the curves of the edges are accounted for; the subdivision's result
  // is added to it at the end.
  const double area = project->execute(g, to_q, progress)->calculate_area_2D();

  // Each vertex's position in the plane, in vertex order.
  const int count = g->get_point_count();
  // The vertices are projected as loose points so that index i in the plane still belongs to
  // vertex i of g. A projected polygon gives no such promise, as projecting may add or drop
  // vertices.
  const auto vertices = std::make_shared<Multi_point>();
  vertices->add(*g, 0, count);
  const auto plane = std::static_pointer_cast<Multi_point>(project->execute(vertices, to_q, progress));
  // A vertex cut away by the plane's horizon leaves the positions without
  // their vertices: the planar area stands uncorrected.
  if (is_empty(plane) || plane->get_point_count() != count) return area;

  auto* projcs =
      pe::PeProjcs::fromObjptr(static_cast<const Spatial_reference_impl&>(*q).get_horizontal_value()->get_coordsys());
  // Every edge of every ring, last to first included; its curve points lie
  // on the straight line between its geographic ends.
  std::vector<Point_2D> ends;
  // The tolerance follows the size of the piece: an area of 1e12 allows about 100, while the
  // constant term keeps it above zero when the area is 0. The callback reads ends by reference, so
  // the list may be filled after this point but must be complete before pass runs.
  Edge_subdivision subdivision(std::fabs(area) * 1e-10 + 1e-8, progress,
                               [&](const int* edge, const double* t, int n, double* xy) {
                                 // Edge e has its geographic ends at 2e and 2e + 1, so edge 3
                                 // reads entries 6 and 7. With t = 0.25 between (10, 40) and (14,
                                 // 44) the point is (11, 41), which is then projected in place
                                 // with the whole batch.
                                 for (int k = 0; k < n; ++k) {
                                   const Point_2D& gp = ends[2 * static_cast<size_t>(edge[k])];
                                   const Point_2D& gc = ends[2 * static_cast<size_t>(edge[k]) + 1];
                                   xy[2 * k] = gp.x + t[k] * (gc.x - gp.x);
                                   xy[2 * k + 1] = gp.y + t[k] * (gc.y - gp.y);
                                 }
                                 pe::PeCSTransformations::geogToProj(projcs, n, xy);
                               });
  for (int path = 0; path < g->get_path_count(); ++path) {
    const int start = g->get_path_start(path), end = g->get_path_end(path);
    // Starting from the last vertex makes the closing edge the first one: a ring of vertices 0 to
    // 3 gives 3-0, 0-1, 1-2 and 2-3. All edges keep the ring's direction.
    int previous = end - 1;
    for (int i = start; i < end; previous = i++) {
      // Two ends are stored for each edge added, in the same order; skipping one without the other
      // would pair later edges with the wrong geographic positions.
      ends.push_back(g->get_xy(previous));
      ends.push_back(g->get_xy(i));
      subdivision.add_edge(plane->get_xy(previous), plane->get_xy(i));
    }
  }
  return area + subdivision.pass(min_depth);
}

void Operator_shape_preserving_area_local::normalize_x_(const Polygon_ptr& polygon, const Sr_ptr& sr) {
  Envelope_2D b;
  polygon->query_envelope(b);
  double dx;
  // dx has no value until pannable_shift sets it, so it is read only when that call returns true.
  // The transformation is a pure move along x, leaving shape and latitudes alone.
  if (pannable_shift(b, sr->get_pannable_extent(), dx))
    polygon->apply_transformation(Transformation_2D(1, 0, dx, 0, 1, 0));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
