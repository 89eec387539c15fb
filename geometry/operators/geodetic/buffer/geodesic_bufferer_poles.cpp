// Pole preparation of geodesic buffer outlines: a circle through a pole gets
// a stretch of the pole line in place of its pole vertex, an outline around
// one pole is closed along the pole line and cut to one turn of longitude,
// an outline around both poles becomes a hole in a box over the whole
// globe; and segments whose buffer may reach a pole are buffered on their
// own. Outlines are changed in place; nothing is kept between calls.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "common/numeric_constants.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"
#include "geometry/operators/geodetic/geodetic_densify.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

using Common::half_pi;
using Common::pi;
using Common::two_pi;

// The pole test of the densification: a latitude (radians) at either pole.
bool at_pole(double latitude) {
  const Point_2D p{0.0, latitude};
  return Geodetic_densify::check_for_within_pole(p, p);
}

// The full extent of the globe in GCS units, one turn wide about the middle
// of the outline's longitudes.
Envelope_2D whole_turn_about(const Envelope_2D& envelope, double quarter_turn, double full_turn) {
  Envelope_2D w = envelope;
  w.inflate((full_turn - (w.xmax - w.xmin)) / 2, 0);
  w.ymin = -quarter_turn;
  w.ymax = quarter_turn;
  return w;
}

}  // namespace

bool Geodesic_bufferer::check_and_prep_for_pole_(double unit_factor, Polygon* ring) const {
  const bool touch = check_and_prep_for_pole_touch_(unit_factor, ring);
  const bool wrap = check_and_prep_for_pole_wrap_(unit_factor, ring);
  return touch || wrap;
}

bool Geodesic_bufferer::check_and_prep_for_pole_touch_(double unit_factor, Polygon* ring) const {
  bool found = false;
  // Backwards, so that insertions leave the vertices still to visit in place.
  for (int i = ring->get_point_count() - 1; i >= 0; --i) {
    const Point_2D v = ring->get_xy(i);
    const double phi = v.y * unit_factor;
    if (!at_pole(phi)) continue;
    prep_pole_touch_(phi > 0, v, i, ring);
    found = true;
  }
  return found;
}

void Geodesic_bufferer::prep_pole_touch_(bool north, Point_2D vertex, int index, Polygon* ring) const {
  const int n = ring->get_point_count();
  const Point_2D next = ring->get_xy(index + 1 < n ? index + 1 : 0);
  const Point_2D previous = ring->get_xy(index > 0 ? index - 1 : n - 1);
  const double q = north ? quarter_turn_ : -quarter_turn_;
  // The outline runs clockwise: it reaches the north pole from the west and
  // leaves it to the east, the south pole the other way round.
  if (next.y != vertex.y) ring->insert_point(0, index + 1, Point_2D{vertex.x + q, vertex.y});
  if (previous.y != vertex.y) ring->insert_point(0, index, Point_2D{vertex.x - q, vertex.y});
}

bool Geodesic_bufferer::check_and_prep_for_pole_wrap_(double unit_factor, Polygon* ring) const {
  if (ring->get_point_count() == 0) return false;
  const Point_2D first = ring->get_xy(0), last = ring->get_xy(ring->get_point_count() - 1);
  if (std::fabs(first.x - last.x) * unit_factor > pi) {
    prep_single_pole_wrap_(ring);
    return true;
  }
  return check_and_prep_for_double_pole_wrap_(unit_factor, ring);
}

void Geodesic_bufferer::prep_single_pole_wrap_(Polygon* ring) const {
  // Around the north pole the outline runs westward, around the south pole
  // eastward: the copies continue it in that direction.
  const bool north = ring->get_xy(0).x > ring->get_xy(ring->get_point_count() - 1).x;
  const double pole = north ? quarter_turn_ : -quarter_turn_;
  const double shift = north ? -full_turn_ : full_turn_;

  auto p = std::make_shared<Polygon>();
  p->add(*ring, false);
  Polygon q;
  q.add(*ring, false);
  const Transformation_2D move(1.0, 0.0, shift, 0.0, 1.0, 0.0);
  q.apply_transformation(move);
  Envelope_2D envelope;
  q.query_envelope(envelope);
  const Envelope_2D window = whole_turn_about(envelope, quarter_turn_, full_turn_);

  // Three turns of the outline, so that the middle one, cut out, covers a
  // whole turn of longitude.
  p->insert_points(0, -1, q, 0, 0, q.get_path_size(0), true);
  q.apply_transformation(move);
  p->insert_points(0, -1, q, 0, 0, q.get_path_size(0), true);
  const double first_x = p->get_xy(0).x, last_x = p->get_xy(p->get_point_count() - 1).x;
  p->insert_point(0, -1, Point_2D{last_x, pole});
  p->insert_point(0, -1, Point_2D{(last_x + first_x) / 2, pole});
  p->insert_point(0, -1, Point_2D{first_x, pole});

  // The cut along the window's meridians falls on the curves, not on the
  // straight chords.
  const auto gcs = std::static_pointer_cast<Spatial_reference_impl>(gcs_);
  std::shared_ptr<Geometry> g = Projection_utils::insert_geodetic_points(p, gcs, Geodetic_curve::great_elliptic,
                                                                         true, window.xmin);
  g = Projection_utils::insert_geodetic_points(std::static_pointer_cast<Multi_path>(g), gcs,
                                               Geodetic_curve::great_elliptic, true, window.xmax);
  const std::shared_ptr<Geometry> clipped = Clipper::clip(g, window, gcs_tolerance_,
                                                          std::numeric_limits<double>::quiet_NaN());
  ring->set_empty();
  ring->add(static_cast<const Multi_path&>(*clipped), false);
}

bool Geodesic_bufferer::check_and_prep_for_double_pole_wrap_(double, Polygon* ring) const {
  // An outline around both poles runs counterclockwise in the plane.
  if (!(ring->calculate_area_2D() < 0)) return false;
  prep_double_pole_wrap_(ring);
  return true;
}

void Geodesic_bufferer::prep_double_pole_wrap_(Polygon* ring) const {
  Envelope_2D envelope;
  ring->query_envelope(envelope);
  const Envelope_2D w = whole_turn_about(envelope, quarter_turn_, full_turn_);
  const double m = (w.xmin + w.xmax) / 2;
  const int path = ring->get_path_count();
  ring->add_path(nullptr, 0, true);
  for (const Point_2D& v : {Point_2D{w.xmin, w.ymin}, Point_2D{w.xmin, w.ymax}, Point_2D{m, w.ymax},
                            Point_2D{w.xmax, w.ymax}, Point_2D{w.xmax, w.ymin}, Point_2D{m, w.ymin}}) {
    ring->insert_point(path, -1, v);
  }
}

bool Geodesic_bufferer::buffer_segment_(const Points& points, double forward_azimuth, double back_azimuth,
                                        Polygon* ring) const {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ring->set_empty();
  ring->add_path(nullptr, 0, true);
  double offset = 0;
  double crossing_1 = nan, crossing_2 = nan;
  const double e = forward_azimuth - half_pi;  // left side at the start
  const double f = back_azimuth + half_pi;     // left side at the end
  const double h = f + pi;                     // right side at the end
  const Point_2D& first = points[0];
  const Point_2D& last = points[points.size() - 1];
  Points reversed;
  reversed.add(points.data(), points.size(), false, 1);

  buffer_left_side_(a_, e2_, unit_factor_, radius_, curve_type_, points, e, f, offset, ring);
  // Each cap takes as exact vertices the directions in which the offset
  // lines of the other end are seen, so that a cap wider than half a turn
  // still meets them.
  query_crossing_azimuths_(a_, e2_, unit_factor_, radius_, first, e, e - pi, last, crossing_1, crossing_2);
  buffer_corner_(a_, e2_, unit_factor_, radius_, last, f, h, corner_step_, offset, ring, crossing_1, crossing_2);
  buffer_left_side_(a_, e2_, unit_factor_, radius_, curve_type_, reversed, h, e + pi, offset, ring);
  query_crossing_azimuths_(a_, e2_, unit_factor_, radius_, last, h, f, first, crossing_1, crossing_2);
  buffer_corner_(a_, e2_, unit_factor_, radius_, first, e - pi, e, corner_step_, offset, ring, crossing_1,
                 crossing_2);
  return check_and_prep_for_pole_(unit_factor_, ring);
}

void Geodesic_bufferer::query_crossing_azimuths_(double a, double e2, double, double radius, const Point_2D& from,
                                                 double azimuth_1, double azimuth_2, const Point_2D& at,
                                                 double& crossing_1, double& crossing_2) {
  const Point_2D x1 = geodetic_line_point(a, e2, from, radius, azimuth_1, Geodetic_curve::geodesic);
  const Point_2D x2 = geodetic_line_point(a, e2, from, radius, azimuth_2, Geodetic_curve::geodesic);
  crossing_1 = geodetic_line_distance(a, e2, at, x1, Geodetic_curve::geodesic).azimuth_12;
  crossing_2 = geodetic_line_distance(a, e2, at, x2, Geodetic_curve::geodesic).azimuth_12;
  crossing_1 -= std::ceil((crossing_1 - crossing_2) / two_pi) * two_pi;
}

// The exact test takes the segment's meridian distances and its length, an
// inverse problem; only a segment near the threshold needs them. Elsewhere
// bounds from the spheroid's radii of curvature already keep the pole out of
// reach: meridian radii lie between a (1 - e2) at the equator and
// a / sqrt(1 - e2) at the poles, no parallel's radius exceeds the latter, and
// the geodesic is no longer than the path along a parallel and a meridian.
bool Geodesic_bufferer::segment_may_reach_pole_(const Point_2D& from, const Point_2D& to) const {
  const double phi_min = std::min(from.y, to.y), phi_max = std::max(from.y, to.y);
  // Every point of the segment lies within its length of either end: a pole
  // farther than length + radius from the end away from it is out of reach.
  // A larger q_min or length, or a smaller q_max, only fails it sooner.
  const auto out_of_reach = [&](double q_min, double q_max, double length) {
    const double reach = length + radius_;
    const bool north_far = q90_ - (q_min + reach) > 0.001;
    const bool south_far = q_max + q90_ - reach > 0.001;
    return north_far && south_far;
  };
  if (curve_type_ == Geodetic_curve::geodesic && e2_ >= 0 && e2_ < 1) {
    const double widest = a_ / std::sqrt(1 - e2_), narrowest = a_ * (1 - e2_);
    const double length = widest * ((phi_max - phi_min) + std::fabs(to.x - from.x));
    // A metre covers the engine's error in the measures (a fraction of a
    // millimetre below a quadrant) and the rounding of the bounds.
    const double margin = 1;
    if (length <= q90_ && out_of_reach(phi_min * (phi_min >= 0 ? widest : narrowest) + margin,
                                       phi_max * (phi_max >= 0 ? narrowest : widest) - margin, length + margin))
      return false;
  }
  return !out_of_reach(pe::PeMath::q(a_, e2_, phi_min), pe::PeMath::q(a_, e2_, phi_max),
                       geodetic_line_distance(a_, e2_, from, to, curve_type_).distance);
}

bool Geodesic_bufferer::Geometry_cursor_for_multi_path::check_and_prep_segment_for_pole_(const Point_2D& from,
                                                                                         const Point_2D& to,
                                                                                         Polygon* ring) {
  if (!bufferer_->segment_may_reach_pole_(from, to)) return false;
  return bufferer_->buffer_segment_(points_, forward_azimuth_, back_azimuth_, ring);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
