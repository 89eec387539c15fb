// Projection_utils: clipping geographic geometries to the part a projection
// can project (its geographic horizon), to the latitude range of a pannable
// world, snapping x onto a world's edge, and which poles a polygon encloses.
// Stateless; the cached horizons are only read (copied before any move).
#include <cmath>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/spatial_reference/angular_tolerances.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "geometry/topology/polygon_utils.h"
#include "projection/horizons/pcsinfo.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Common::pi;

// Shifts the geometry in place along x only, so a caller must own what it passes; a cached horizon
// has to be cloned first.
void horizon_move_x(Geometry& geometry, double dx) {
  geometry.apply_transformation(Transformation_2D(1.0, 0.0, dx, 0.0, 1.0, 0.0));
}

Envelope_2D envelope_of(const Geometry& geometry) {
  Envelope_2D env;
  geometry.query_envelope(env);
  return env;
}

// Appends the vertices (multipoint) or paths (multipath) of piece.
void add_piece(Geometry& result, const Geometry& piece) {
  // A result of any other type, such as a single point, is left as it is, so the first piece found
  // for it is the one kept.
  const int type = result.get_geometry_type();
  if (type == Geometry::multi_point) {
    const auto& points = static_cast<const Multi_vertex_geometry&>(piece);
    static_cast<Multi_point&>(result).add(points, 0, points.get_point_count());
  } else if (Geometry::is_multi_path(type)) {
    static_cast<Multi_path&>(result).add(static_cast<const Multi_path&>(piece), false);
  }
}

// A box horizon two turns wide limits latitudes only.
bool limits_latitudes_only(const Envelope_2D& box, double d1) {
  // The horizon tolerance is turned from radians to degrees and then, through d1, into the unit of
  // the GCS. A box a hair under 720 degrees wide therefore still counts, while one of 360 degrees
  // does not.
  return box.xmax - box.xmin > 720.0 * d1 - horizon_tolerance_radians * 180.0 / pi * d1;
}

// Moves x only when it lies outside the extent by less than the tolerance. With an extent of -180
// to 180 and a tolerance of 0.001, 180.0004 becomes 180, while 180.002 and 179.9999 stay as they
// are.
double projection_utils_horizon_snap_value(double x, const Envelope_2D& extent, double tolerance) {
  if (x > extent.xmax && x - extent.xmax < tolerance) return extent.xmax;
  if (x < extent.xmin && extent.xmin - x < tolerance) return extent.xmin;
  return x;
}

}  // namespace

// Cuts latitudes to the poles, then treats a latitude-only horizon directly. For other horizons it
// folds the geometry into one turn and compares it with the horizon turn by turn: an inclusive
// horizon keeps what lies inside, any other is subtracted. The result can be the input object
// itself, and the input may be moved in place, so callers must not count on it staying unchanged.
std::shared_ptr<Geometry> Projection_utils::intersect_with_GCS_horizon(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference_impl>& sr) {
  if (geometry->is_empty()) return geometry;
  const std::shared_ptr<Spatial_reference> gcs = sr->get_GCS();
  const auto& value = sr->get_horizontal_value();
  // Each angular constant below is scaled by d1, so the code works in any angular unit: in
  // gradians d1 is about 1.111 and the period 400.
  const double d1 = value->get_one_degree_GCS_unit();
  const double period = 360.0 * d1;
  std::shared_ptr<Geometry> current = geometry;
  Envelope_2D env = envelope_of(*current);
  if (env.ymin < -90.0 * d1 || env.ymax > 90.0 * d1) {
    // The box is a degree wider than the geometry on both sides, so that only its top and bottom
    // can cut.
    current = Operator_clip::local()->execute(
        current, Envelope_2D(env.xmin - d1, -90.0 * d1, env.xmax + d1, 90.0 * d1), gcs, nullptr);
    if (current->is_empty()) return current;
    // The band built further down and the containment test need the extent after the cut, not the
    // one before it.
    env = envelope_of(*current);
  }
  const std::shared_ptr<Geometry> horizon = value->get_GCS_horizon();
  const bool inclusive = value->get_GCS_horison_is_inclusive();
  if (horizon && horizon->get_geometry_type() == Geometry::envelope) {
    const Envelope_2D box = envelope_of(*horizon);
    if (limits_latitudes_only(box, d1)) {
      if (box.contains(env)) return current;
      // The x range comes from the geometry, not from the horizon, so longitudes beyond the two
      // turns of the box survive. This branch returns before folding, and longitudes keep their
      // turn.
      const Envelope_2D band(env.xmin - d1, box.ymin, env.xmax + d1, box.ymax);
      // A new edge along a parallel is a curve in most projections: it gets
      // vertices as the edges of an inclusive horizon do.
      if (Geometry::is_multi_path(current->get_geometry_type())) {
        return Clipper::clip(current, band, Internal_utils::calculate_tolerance_from_geometry(gcs.get(), band, false),
                             0.5 * d1);
      }
      return Operator_intersection::local()->execute(current, std::make_shared<Envelope>(band), gcs, nullptr);
    }
  }
  // After folding, longitudes start at -180 degrees and span one turn, which is why a single shift
  // by a period is enough to find the first copy below.
  std::shared_ptr<Geometry> folded = fold_geometry(current, -180.0 * d1, period, gcs, true, 0.0, true);
  if (folded->is_empty() || !horizon) return folded;
  Envelope_2D genv = envelope_of(*folded);
  // No vertex with a longitude: nothing lies within the horizon (and the
  // turn-by-turn walk below needs a finite extent to end).
  if (genv.is_empty()) return std::shared_ptr<Geometry>(folded->create_instance());
  const Envelope_2D hbox = envelope_of(*horizon);
  const bool box_horizon = horizon->get_geometry_type() == Geometry::envelope;
  double tolerance = 0.0;
  if (box_horizon) {
    if (hbox.contains(genv)) return folded;
    tolerance = Internal_utils::calculate_tolerance_from_geometry(gcs.get(), hbox, false);
  }
  const int type = folded->get_geometry_type();
  std::shared_ptr<Geometry> result;
  if (inclusive) {
    result = std::shared_ptr<Geometry>(folded->create_instance());
    // The folded geometry is ours to move unless it is the caller's input,
    // which the contract lets us change too.
    std::shared_ptr<Geometry> moving = folded;
    // The horizon may reach into the next turn. With a horizon of 100 to 260 and a geometry of
    // -170 to -120, 260 - 360 = -100 is greater than -170, so the geometry starts at 190 to 240,
    // where it meets the horizon.
    if (hbox.xmax - period > genv.xmin) {
      horizon_move_x(*moving, period);
      genv.xmin += period;
      genv.xmax += period;
    }
    const double densify = Geometry::is_multi_path(type) ? 0.5 * d1 : 0.0;
    for (;;) {
      std::shared_ptr<Geometry> piece =
          box_horizon ? Clipper::clip(moving, hbox, tolerance, densify)
                      : Operator_intersection::local()->execute(moving, horizon, gcs, nullptr);
      if (piece && !piece->is_empty()) {
        if (result->is_empty()) {
          // The clone keeps the result apart from the moving geometry, which the next turn shifts
          // in place, even if the piece were that same object.
          result = std::shared_ptr<Geometry>(piece->clone());
        } else {
          add_piece(*result, *piece);
        }
      }
      // The extent is stepped by arithmetic and must stay in step with the moves. It is tested
      // before the geometry is shifted, so the walk ends without a useless move once the next copy
      // would lie left of the horizon or just touch it.
      genv.xmin -= period;
      genv.xmax -= period;
      if (genv.xmax <= hbox.xmin) break;
      horizon_move_x(*moving, -period);
    }
  } else {
    // Here the geometry stays put and the horizon walks to the right. The flag records that hole
    // is still the shared cached object, which must be cloned before its first move.
    std::shared_ptr<Geometry> hole = horizon;
    bool cached = true;
    // With a horizon of 100 to 260 and a geometry of -170 to 170, the walk starts with a copy at
    // -260 to -100, then subtracts the one at 100 to 260 and stops, as 260 is past 170.
    if (hbox.xmax - period > genv.xmin) {
      hole = std::shared_ptr<Geometry>(horizon->clone());
      horizon_move_x(*hole, -period);
      cached = false;
    }
    Envelope_2D hole_box = envelope_of(*hole);
    result = folded;
    for (;;) {
      // Each pass subtracts from what the previous one left. The extent in genv is not refreshed,
      // but it still bounds the shrinking result.
      result = Operator_difference::local()->execute(result, hole, gcs, nullptr);
      if (hole_box.xmax >= genv.xmax) break;
      hole_box.xmin += period;
      hole_box.xmax += period;
      if (hole_box.xmin >= genv.xmax) break;
      if (cached) {
        hole = std::shared_ptr<Geometry>(hole->clone());
        cached = false;
      }
      horizon_move_x(*hole, period);
    }
  }
  if (Geometry::is_multi_vertex(result->get_geometry_type())) static_cast<Multi_vertex_geometry&>(*result).notify_modified();
  return result;
}

// True when the horizon passes the 180 degree meridian on either side, as one of 100 to 260 does.
// A latitude-only box passes it too but is ruled out first, since its longitudes limit nothing.
bool Projection_utils::GCS_horizon_spans_turns(Spatial_reference_impl& sr) {
  const auto& value = sr.get_horizontal_value();
  const std::shared_ptr<Geometry> horizon = value ? value->get_GCS_horizon() : nullptr;
  if (!horizon) return false;
  const double d1 = value->get_one_degree_GCS_unit();
  const Envelope_2D box = envelope_of(*horizon);
  if (horizon->get_geometry_type() == Geometry::envelope && limits_latitudes_only(box, d1)) return false;
  return box.xmin < -180.0 * d1 || box.xmax > 180.0 * d1;
}

std::shared_ptr<Geometry> Projection_utils::clip_geometry_from_top_and_bottom(
    const std::shared_ptr<Geometry>& geometry, const std::shared_ptr<Spatial_reference>& sr) {
  const Envelope_2D extent = sr->get_pannable_extent();
  const Envelope_2D env = envelope_of(*geometry);
  if (env.is_empty()) return geometry;
  // The margin is one percent of the extent's height. It keeps the sides of the box off the
  // geometry and gives a vertical line a box of some width.
  const double grow = 0.01 * (extent.ymax - extent.ymin);
  const Envelope_2D box(env.xmin - grow, extent.ymin, env.xmax + grow, extent.ymax);
  if (box.contains(env)) return geometry;
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(sr.get(), env, false);
  return Clipper::clip(geometry, box, tolerance, 0.0);
}

// Works in place and leaves y alone. Polygons are deliberately passed through unchanged, and a
// type not listed throws.
void Projection_utils::snap_to_horizon_envelope(Geometry& geometry, const Envelope_2D& extent, double tolerance) {
  const int type = geometry.get_geometry_type();
  switch (type) {
    case Geometry::polygon:
      return;
    case Geometry::multi_point:
    case Geometry::polyline: {
      auto& vertices = static_cast<Multi_vertex_geometry&>(geometry);
      bool changed = false;
      for (int i = 0, n = vertices.get_point_count(); i < n; ++i) {
        const Point_2D p = vertices.get_xy(i);
        const double x = projection_utils_horizon_snap_value(p.x, extent, tolerance);
        if (x != p.x) {
          vertices.set_xy(i, x, p.y);
          changed = true;
        }
      }
      // One notification after the loop covers all the changed vertices; an untouched geometry
      // gets none.
      if (changed) vertices.notify_modified();
      return;
    }
    case Geometry::envelope: {
      auto& box = static_cast<Envelope&>(geometry);
      if (box.is_empty()) return;
      Envelope_2D e;
      box.query_envelope(e);
      // Both ends are snapped separately, so a box lying wholly within the tolerance beyond an
      // edge collapses to zero width on that edge.
      box.set_coords(projection_utils_horizon_snap_value(e.xmin, extent, tolerance), e.ymin, projection_utils_horizon_snap_value(e.xmax, extent, tolerance), e.ymax);
      return;
    }
    case Geometry::point: {
      auto& point = static_cast<Point&>(geometry);
      if (point.is_empty()) return;
      const double x = point.get_xy().x;
      const double snapped = projection_utils_horizon_snap_value(x, extent, tolerance);
      if (snapped != x) point.set_x(snapped);
      return;
    }
    default:
      throw_geometry_exception(Geometry_exception::internal_error);
  }
}

// A negative ring means the whole polygon; an open ring yields 0.
int Projection_utils::get_ring_pole_bits(const Polygon& polygon, int ring, const Spatial_reference_impl& sr) {
  if (ring >= 0 && !polygon.is_closed_path(ring)) return 0;
  const auto& value = sr.get_horizontal_value();
  if (!value) return 0;
  if (sr.get_coordinate_system_type() == Spatial_reference::geographic) {
    const double d1 = value->get_one_degree_GCS_unit();
    const double limit = 90.0 * d1 - horizon_tolerance_radians * 180.0 / pi * d1;
    const Envelope_2D env = envelope_of(polygon);
    // For geographic coordinates the envelope of the whole polygon decides, whatever the ring, and
    // the answer is 1 for either pole. Callers can't tell the poles apart from it.
    return !env.is_empty() && (env.ymax >= limit || env.ymin <= -limit) ? 1 : 0;
  }
  const Projection::pe_pcsinfo_t* info = value->get_PCS_info(false);
  if (info == nullptr) return 0;
  const double tolerance = sr.get_tolerance(Vertex_description::position);
  int bits = 0;
  for (int bit = 0; bit < 2; ++bit) {
    // Two bits hold the code of each pole, at bits 0 and 4. With pole_codes 0x10 the first pole
    // has code 0 and is skipped, the second has code 1 and is tested, and a hit gives the result
    // 2.
    const int code = (info->pole_codes >> (bit == 0 ? 0 : 4)) & 0x3;
    if (code == 0) continue;
    const Point_2D pole = value->get_pole(bit == 1);
    // A pole without finite coordinates in the projection can't be tested, so its bit stays clear.
    if (std::isnan(pole.x) || std::isnan(pole.y)) continue;
    const bool inside = ring < 0 ? Polygon_utils::is_point_in_any_outer_ring(polygon, pole, tolerance)
                                 : Polygon_utils::is_point_in_ring_2D(polygon, ring, pole, tolerance);
    if (inside) bits |= 1 << bit;
  }
  return bits;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
