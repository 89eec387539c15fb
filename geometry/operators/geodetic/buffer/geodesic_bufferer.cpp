// Geodesic_bufferer: the record, its steps (convergence offset, arc and
// segment spacing), arcs and the buffers of points, multipoints, polylines and
// polygons. Every outline vertex is a direct geodesic from the projection
// engine; a path's raw outline is simplified by the winding rule, circles and
// pole pieces are merged by one union over a cursor. Reentrant: the record
// lives on the stack of one buffer() call.
#include "geometry/operators/geodetic/buffer/geodesic_bufferer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

#include "common/numeric_constants.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/model/segment.h"
#include "geometry/operators/boundary/operator_boundary.h"
#include "geometry/operators/geodetic/geodetic_densify.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/topology/topological_operations.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

using Common::half_pi;
using Common::pi;
using Common::two_pi;
constexpr double bufferer_nan = std::numeric_limits<double>::quiet_NaN();
// The step searches shrink by 0.9 each round; this many rounds take any start
// below 1e-20 of itself, so a search that cannot converge (NaN from the
// engine) still ends.
constexpr int max_search_rounds = 500;

Point_2D geodesic_point(double a, double e2, const Point_2D& p, double distance, double azimuth) {
  return geodetic_line_point(a, e2, p, distance, azimuth, Geodetic_curve::geodesic);
}

// How far the great-elliptic chord from p to q strays, at its middle, from m.
double chord_deviation(double a, double e2, const Point_2D& p, const Point_2D& q, const Point_2D& m) {
  const Geodetic_line_distance chord = geodetic_line_distance(a, e2, p, q, Geodetic_curve::great_elliptic);
  const Point_2D middle =
      geodetic_line_point(a, e2, p, chord.distance / 2, chord.azimuth_12, Geodetic_curve::great_elliptic);
  return geodetic_line_distance(a, e2, m, middle, Geodetic_curve::great_elliptic).distance;
}

// The radius of the circle on which the step searches measure the chord's
// deviation: the smallest of a quarter of a quadrant, the radius and its
// distance short of the antipode. A radius beyond the antipode is first folded
// back onto [0, half a turn] (a circle of radius r is the circle of radius
// 2πa - r), so a huge distance cannot leave a negative test radius whose
// searches shrink the step towards nothing and the arcs grow without bound.
double test_circle_radius(double a, double radius) {
  const double turn = 2 * pi * a;
  double folded = std::fmod(radius, turn);
  folded = std::min(folded, turn - folded);
  return std::min({a * pi / 8, folded, a * pi - folded});
}

// x shrunk by 0.9 the given number of times, one multiplication at a time
// as the step searches shrink it.
double shrunk(double x, int times) {
  for (int i = 0; i < times; ++i) x *= 0.9;
  return x;
}

// The first round whose deviation is within the offset, as a search
// shrinking the step round by round from round 0 finds it
// (max_search_rounds when none is); the deviation grows with the step, so
// a few rounds about a good guess give the same answer as all the rounds
// before it. A deviation that is not a number never fits, as in the plain
// search.
template <class Deviation>
int first_fitting_round(int guess, double offset, Deviation&& deviation) {
  const auto fits = [&](int round) { return offset >= deviation(round); };
  int round = std::max(0, std::min(guess, max_search_rounds - 1));
  if (fits(round)) {
    while (round > 0 && fits(round - 1)) --round;
    return round;
  }
  // Past the last round the search stops with the step shrunk once more.
  do {
    ++round;
  } while (round < max_search_rounds && !fits(round));
  return round;
}

// The round whose step is nearest above the step wanted (radians; from
// 'from', shrinking by 0.9 a round); 0 for a step that is not a number.
int round_for_step(double from, double wanted) {
  const double rounds = std::floor(std::log(wanted / from) / std::log(0.9));
  return rounds > 0 && rounds < max_search_rounds ? static_cast<int>(rounds) : 0;
}

// The steps depend only on the spheroid, the unit, the radius, the curve and
// the offset, and a caller mostly buffers many geometries at one distance:
// each thread keeps the last inputs and steps (the searches cost as much as
// a whole small buffer). The searches are deterministic, so the memo gives
// the same steps as a search would.
struct Bufferer_step_memo {
  double key[6] = {bufferer_nan, bufferer_nan, bufferer_nan, bufferer_nan, bufferer_nan, bufferer_nan};
  double step = bufferer_nan;
  // The step for the inputs: remembered, else search() remembered.
  template <class Search>
  double step_for(const double (&inputs)[6], Search&& search) {
    if (std::memcmp(key, inputs, sizeof key) != 0) {
      step = search();
      std::memcpy(key, inputs, sizeof key);
    }
    return step;
  }
};
thread_local Bufferer_step_memo corner_step_memo, segment_step_memo;

std::shared_ptr<Geometry> empty_polygon(const Geometry& like) {
  return std::make_shared<Polygon>(like.get_description());
}

}  // namespace

Geodesic_bufferer::Geodesic_bufferer(const std::shared_ptr<Spatial_reference>& sr, Geodetic_curve::Type curve_type,
                                     double distance, double max_deviation, Progress_tracker* progress)
    : sr_(sr),
      gcs_(sr->get_GCS()),
      transformation_(Projection_transformation::create_ex(sr, gcs_, nullptr, nullptr)),
      progress_(progress) {
  const Geodetic_utils::Spheroid spheroid = Geodetic_utils::get_spheroid(sr);
  a_ = spheroid.a;
  e2_ = spheroid.e2;
  unit_factor_ = spheroid.unit_factor;
  gcs_tolerance_ = gcs_->get_tolerance(Vertex_description::position);
  angular_tolerance_ = gcs_tolerance_ * unit_factor_;
  q90_ = pe::PeMath::q90(a_, e2_);
  quarter_turn_ = half_pi / unit_factor_;
  full_turn_ = two_pi / unit_factor_;
  densify_first_ = curve_type == Geodetic_curve::shape_preserving;
  curve_type_ = densify_first_ ? Geodetic_curve::great_elliptic : curve_type;
  distance_ = distance;
  radius_ = std::fabs(distance);
  corner_step_ = bufferer_nan;
  segment_step_ = bufferer_nan;
  if (max_deviation >= 0.001)  // NaN fails the test too
    convergence_offset_ = max_deviation;
  else
    set_convergence_offset_();
}

Geodesic_bufferer::~Geodesic_bufferer() = default;

std::shared_ptr<Geometry> Geodesic_bufferer::buffer(const std::shared_ptr<Geometry>& geometry,
                                                    const std::shared_ptr<Spatial_reference>& sr,
                                                    Geodetic_curve::Type curve_type, double distance,
                                                    double max_deviation, Progress_tracker* progress) {
  return buffer_(geometry, sr, curve_type, distance, max_deviation, progress, false);
}

std::shared_ptr<Geometry> Geodesic_bufferer::buffer_(const std::shared_ptr<Geometry>& geometry,
                                                     const std::shared_ptr<Spatial_reference>& sr,
                                                     Geodetic_curve::Type curve_type, double distance,
                                                     double max_deviation, Progress_tracker* progress, bool by_pieces) {
  if (!geometry) throw std::invalid_argument("Geometry::Geodesic_bufferer::buffer");
  // An infinite distance collapses the corner step to nothing (the arcs
  // would never end), and a NaN one fills the outline with NaN vertices.
  if (!std::isfinite(distance)) throw std::invalid_argument(Internal_utils::non_finite_distance_message);
  if (geometry->is_empty()) return empty_polygon(*geometry);

  Geodesic_bufferer b(sr, curve_type, distance, max_deviation, progress);
  b.by_pieces_ = by_pieces;
  // Half a turn already covers the whole ellipsoid; past a whole turn the
  // arcs' vertices wind around it at random and their pole handling never
  // ends, so such a distance is refused like an infinite one.
  if (b.radius_ > two_pi * b.a_) throw std::invalid_argument("Geometry::Geodesic_bufferer::buffer");

  std::shared_ptr<Geometry> working = geometry;
  const int input_type = geometry->get_geometry_type();
  if (Geometry::is_segment(input_type)) {
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry), true);
    working = polyline;
  } else if (input_type == Geometry::envelope) {
    auto polygon = std::make_shared<Polygon>(geometry->get_description());
    polygon->add_envelope(static_cast<const Envelope&>(*geometry), false);
    working = polygon;
  }
  const bool is_polygon = working->get_geometry_type() == Geometry::polygon;
  // A vertex that is not finite is bad input: the projection and the
  // outline's winding check cannot work with it.
  if (Geometry::is_multi_vertex(working->get_geometry_type())) {
    Internal_utils::check_finite_xy(static_cast<const Multi_vertex_geometry_impl&>(*working->get_impl_()));
  } else if (working->get_geometry_type() == Geometry::point) {
    const Point_2D xy = static_cast<const Point&>(*working).get_xy();
    if (!(std::isfinite(xy.x) && std::isfinite(xy.y))) throw std::invalid_argument(Internal_utils::nan_xy_message);
  }

  if (0.5 * b.convergence_offset_ >= b.radius_) return is_polygon ? working : empty_polygon(*working);
  if (distance < 0 && !is_polygon) return empty_polygon(*working);

  const std::shared_ptr<Operator_project> project = Operator_project::local();
  std::shared_ptr<Geometry> in_gcs;
  if (b.densify_first_ && Geometry::is_multi_path(working->get_geometry_type())) {
    const std::shared_ptr<Geometry> densified = Geodetic_densify::densify(
        working, sr, Geodetic_curve::shape_preserving, bufferer_nan, b.convergence_offset_, progress);
    in_gcs = project->execute(densified, b.transformation_, progress);
  } else {
    in_gcs = project->execute(working, b.transformation_, progress);
  }
  // The projection drops a polygon within a few tolerances of a line; what
  // it collapses to, its rings as lines, is what a positive distance grows.
  if (is_polygon && distance > 0 && in_gcs->is_empty())
    return buffer_(Operator_boundary::local()->execute(working, progress), sr, curve_type, distance, max_deviation,
                   progress, by_pieces);
  in_gcs = Projection_utils::clip_geometry_from_top_and_bottom(in_gcs, b.gcs_);
  if (!in_gcs || in_gcs->is_empty()) return empty_polygon(in_gcs ? *in_gcs : *working);
  if (!b.densify_first_ && Geometry::is_multi_path(in_gcs->get_geometry_type()))
    in_gcs = Geodetic_densify::normalize_multi_path_gcs(b.unit_factor_, std::static_pointer_cast<Multi_path>(in_gcs));

  b.set_min_corner_step_();
  const int type = in_gcs->get_geometry_type();
  if ((type & 0x200) == 0) b.set_min_segment_step_();

  std::shared_ptr<Geometry> result;
  switch (type) {
    case Geometry::multi_point:
      result = b.buffer_multi_point_(std::static_pointer_cast<Multi_point>(in_gcs));
      break;
    case Geometry::point:
      result = b.buffer_point_(std::static_pointer_cast<Point>(in_gcs));
      break;
    case Geometry::polyline:
      result = b.buffer_polyline_(std::static_pointer_cast<Polyline>(in_gcs));
      break;
    case Geometry::polygon:
      result = b.buffer_polygon_(std::static_pointer_cast<Polygon>(in_gcs));
      break;
    default:
      throw_geometry_exception(Geometry_exception::Reason::invalid_state);
  }
  // A cancelled union hands back nothing; say so rather than return a
  // polygon that claims to be the buffer.
  if (!result) throw_geometry_exception(Geometry_exception::Reason::invalid_state);
  std::shared_ptr<Geometry> back = project->execute(result, b.transformation_->get_inverse(), progress);
  back->merge_vertex_description(in_gcs->get_description());
  return back;
}

// Steps.

void Geodesic_bufferer::set_convergence_offset_() {
  const double r = radius_;
  double s = r > 50000 ? 100 : (r > 10000 ? 10 : 1);
  if (r / s < 500) s = r / 500;
  convergence_offset_ = std::max(s, 0.01);
}

void Geodesic_bufferer::set_min_corner_step_() {
  corner_step_ = corner_step_memo.step_for({a_, e2_, unit_factor_, radius_, convergence_offset_, 0.0},
                                           [this] { return search_min_corner_step_(); });
}

double Geodesic_bufferer::search_min_corner_step_() const {
  const double rho = test_circle_radius(a_, radius_);
  const Point_2D c(0, 10 * unit_factor_);
  const Point_2D p0 = geodesic_point(a_, e2_, c, rho, 0);
  // The step of round r: 45 degrees shrunk by 0.9 r times.
  const auto step = [&](int round) { return shrunk(45 * unit_factor_, round); };
  const auto deviation = [&](int round) {
    const double s = step(round);
    return chord_deviation(a_, e2_, p0, geodesic_point(a_, e2_, c, rho, s), geodesic_point(a_, e2_, c, rho, s / 2));
  };
  // On a sphere the arc between two points of a circle of angular radius
  // t an angle s apart passes within atan(tan t cos(s/2)) of its centre:
  // the step whose arc comes within the offset of the circle.
  const double t = rho / a_, inner = t - convergence_offset_ / a_;
  const double wanted = 2 * std::acos(std::min(1.0, std::tan(inner) / std::tan(t)));
  const int guess = round_for_step(45 * unit_factor_, wanted);
  const double n = std::ceil(two_pi / step(first_fitting_round(guess, convergence_offset_, deviation)));
  return two_pi / n;
}

void Geodesic_bufferer::set_min_segment_step_() {
  segment_step_ = segment_step_memo.step_for({a_, e2_, unit_factor_, radius_, convergence_offset_, double(curve_type_)},
                                             [this] { return search_min_segment_step_(); });
}

double Geodesic_bufferer::search_min_segment_step_() const {
  const double rho = test_circle_radius(a_, radius_);
  const Point_2D a(0, 10 * unit_factor_), b(10 * unit_factor_, 10 * unit_factor_);
  const Geodetic_line_distance ab = geodetic_line_distance(a_, e2_, a, b, curve_type_);
  const Point_2D s0 = geodesic_point(a_, e2_, a, rho, ab.azimuth_12 - half_pi);
  const auto deviation = [&](int round) {
    const double k = shrunk(1, round);
    Point_2D s1 = geodesic_point(a_, e2_, b, rho, ab.azimuth_21 + half_pi);
    if (round > 0) {
      const Point_2D e = geodetic_line_point(a_, e2_, a, k * ab.distance, ab.azimuth_12, curve_type_);
      const double end_beta = geodetic_line_distance(a_, e2_, a, e, curve_type_).azimuth_21;
      s1 = geodesic_point(a_, e2_, e, rho, end_beta + half_pi);
    }
    const Point_2D m = geodetic_line_point(a_, e2_, a, k * ab.distance / 2, ab.azimuth_12, curve_type_);
    const double beta = geodetic_line_distance(a_, e2_, a, m, curve_type_).azimuth_21;
    const Point_2D offset_middle = geodesic_point(a_, e2_, m, rho, beta + half_pi);
    return chord_deviation(a_, e2_, s0, s1, offset_middle);
  };
  // A chord's deviation grows with the square of its length.
  const double first = deviation(0);
  const int guess = first > 0 ? round_for_step(1, std::sqrt(convergence_offset_ / first)) : 0;
  return std::min(100000.0, shrunk(1, first_fitting_round(guess, convergence_offset_, deviation)) * ab.distance);
}

// Outlines.

void Geodesic_bufferer::rectify_buffered_delta_(double centre_x, double x, double previous_x,
                                                double& longitude_offset) {
  if (!std::isnan(previous_x)) {
    if ((x + longitude_offset) - previous_x > pi)
      longitude_offset -= two_pi;
    else if (previous_x - (x + longitude_offset) > pi)
      longitude_offset += two_pi;
    return;
  }
  const double delta = (x + longitude_offset) - centre_x;
  if (std::fabs(delta) > far_turns * two_pi) {
    longitude_offset -= std::round(delta / two_pi) * two_pi;
    return;
  }
  for (int k = 0; k < max_turn_steps && (x + longitude_offset) - centre_x > pi; ++k) longitude_offset -= two_pi;
  for (int k = 0; k < max_turn_steps && centre_x - (x + longitude_offset) > pi; ++k) longitude_offset += two_pi;
}

void Geodesic_bufferer::buffer_corner_(double a, double e2, double unit_factor, double radius, const Point_2D& centre,
                                       double from_azimuth, double to_azimuth, double step, double& longitude_offset,
                                       Polygon* ring, double bound_1, double bound_2) {
  Points outline;
  const int count = ring->get_point_count();
  if (count > 0) outline.add(ring->get_xy(count - 1));
  const int first = outline.size();
  trace_corner_(a, e2, unit_factor, radius, centre, from_azimuth, to_azimuth, step, longitude_offset, outline, bound_1,
                bound_2);
  append_to_outline_(outline, first, ring);
}

void Geodesic_bufferer::trace_corner_(double a, double e2, double unit_factor, double radius, const Point_2D& centre,
                                      double from_azimuth, double to_azimuth, double step, double& longitude_offset,
                                      Points& outline, double bound_1, double bound_2) {
  // Azimuths that are not finite (from NaN vertices) make no arc, and never
  // reach the conversion to a step number below.
  if (!(std::isfinite(from_azimuth) && std::isfinite(to_azimuth) && step <= to_azimuth - from_azimuth)) return;
  Point_2D previous(bufferer_nan, bufferer_nan);
  if (!outline.empty()) {
    const Point_2D last = outline.back();
    previous = Point_2D(last.x * unit_factor, last.y * unit_factor);
  }
  if (!std::isnan(bound_1)) {
    const double shift = -std::floor((bound_1 - from_azimuth) / two_pi) * two_pi;
    bound_1 += shift;
    bound_2 += shift;
  }
  long long k = static_cast<long long>(std::ceil(from_azimuth / step));
  double z = static_cast<double>(k) * step;
  long long next;
  if (z == from_azimuth) {
    z = static_cast<double>(k + 1) * step;
    next = k + 2;
  } else {
    next = k + 1;
  }
  double previous_azimuth = from_azimuth;
  while (to_azimuth + step > z) {
    if (bound_1 > previous_azimuth && bound_1 < z) {
      z = bound_1;
      --next;
    } else if (bound_2 > previous_azimuth && bound_2 < z) {
      z = bound_2;
      --next;
    }
    if (z >= to_azimuth) break;
    const Point_2D v = geodesic_point(a, e2, centre, radius, z);
    rectify_buffered_delta_(centre.x, v.x, previous.x, longitude_offset);
    previous = Point_2D(v.x + longitude_offset, v.y);
    outline.add(Point_2D(previous.x / unit_factor, previous.y / unit_factor));
    previous_azimuth = z;
    z = static_cast<double>(next) * step;
    ++next;
  }
}

void Geodesic_bufferer::append_to_outline_(const Points& vertices, int first, Polygon* ring) {
  if (vertices.size() == first) return;
  // Path 0 must exist, as for an insertion of one vertex.
  if (ring->get_path_count() == 0) throw std::out_of_range("");
  ring->insert_points(0, -1, vertices.data(), first, vertices.size() - first, true);
}

// Points and multipoints.

bool Geodesic_bufferer::buffer_point_(const Point_2D& centre, Polygon* ring) const {
  ring->set_empty();
  ring->add_path(nullptr, 0, true);
  double offset = 0;
  buffer_corner_(a_, e2_, unit_factor_, radius_, centre, -corner_step_, two_pi, corner_step_, offset, ring,
                 bufferer_nan, bufferer_nan);
  return check_and_prep_for_pole_(unit_factor_, ring);
}

std::shared_ptr<Geometry> Geodesic_bufferer::buffer_point_(const std::shared_ptr<Point>& point) const {
  const Point_2D xy = point->get_xy();
  auto ring = std::make_shared<Polygon>();
  buffer_point_(Point_2D(xy.x * unit_factor_, xy.y * unit_factor_), ring.get());
  return Operator_project::local()->fold_into_360_range_geodetic(ring, gcs_, Geodetic_curve::great_elliptic);
}

Geodesic_bufferer::Geometry_cursor_for_multi_point::Geometry_cursor_for_multi_point(
    const Geodesic_bufferer* bufferer, const std::shared_ptr<Multi_point>& multi_point)
    : bufferer_(bufferer), multi_point_(multi_point) {}

std::shared_ptr<Geometry> Geodesic_bufferer::Geometry_cursor_for_multi_point::next() {
  ++index_;
  if (index_ >= multi_point_->get_point_count()) {
    index_ = multi_point_->get_point_count();
    return nullptr;
  }
  const Point_2D xy = multi_point_->get_xy(index_);
  const double f = bufferer_->unit_factor_;
  auto ring = std::make_shared<Polygon>();
  bufferer_->buffer_point_(Point_2D(xy.x * f, xy.y * f), ring.get());
  return ring;
}

// The union of a cursor's pieces. A failure while a piece is made (or a
// cancelling progress callback) reaches the caller as it was raised.
std::shared_ptr<Geometry> Geodesic_bufferer::union_of_(const std::shared_ptr<Geometry_cursor>& pieces) const {
  return OperatorUnionCursor::rethrowing_failures(Operator_union::local()->execute(pieces, gcs_, progress_))->next();
}

std::shared_ptr<Geometry> Geodesic_bufferer::buffer_multi_point_(
    const std::shared_ptr<Multi_point>& multi_point) const {
  auto circles = std::make_shared<Geometry_cursor_for_multi_point>(this, multi_point);
  const std::shared_ptr<Geometry> merged = union_of_(circles);
  if (!merged) return nullptr;
  return Operator_project::local()->fold_into_360_range_geodetic(merged, gcs_, Geodetic_curve::great_elliptic);
}

// Polylines and polygons.

// A path's raw outline winds once around the points within the radius of it
// and not at all around the others (its loops at inner corners and its
// self-overlaps wind around covered points only), so one simplify by the
// winding rule of all paths' outlines is their union: one noding in place of
// a piece per few corners merged by a union. Pole pieces are already pole
// prepared and folded apart from the rest, so they still join by the union.
std::shared_ptr<Geometry> Geodesic_bufferer::buffer_paths_(const std::shared_ptr<Multi_path>& multi_path,
                                                           const std::shared_ptr<Polygon>& collector,
                                                           bool left_sides) const {
  using Runs = Geometry_cursor_for_multi_path::Runs;
  if (by_pieces_) return union_of_(std::make_shared<Geometry_cursor_for_multi_path>(this, multi_path, collector));
  Geometry_cursor_for_multi_path runs(this, multi_path, collector, left_sides ? Runs::left_sides : Runs::whole_paths);
  auto outlines = std::make_shared<Polygon>();
  std::vector<std::shared_ptr<Geometry>> pieces;
  while (std::shared_ptr<Geometry> run = runs.next()) {
    geometry_progress(progress_);  // per run, as the union reports per piece
    if (runs.last_piece_is_raw())
      outlines->add(static_cast<const Multi_path&>(*run), false);
    else if (!run->is_empty())
      pieces.push_back(std::move(run));
  }
  // At the tolerance of the outlines themselves, as each piece was.
  std::shared_ptr<Geometry> merged = outlines;
  if (!outlines->is_empty())
    merged = Topological_operations::planar_simplify(
        outlines, Internal_utils::calculate_tolerance_from_geometry(nullptr, *outlines, true), true, true, progress_);
  if (pieces.empty()) return merged;
  pieces.push_back(std::move(merged));
  return union_of_(std::make_shared<Simple_geometry_cursor>(std::move(pieces)));
}

namespace {

// How far the geodesic between p and q (radians) may stray from their chord
// in longitude and latitude: its azimuth turns by about Δλ sin φ on the way,
// and an arc turning by θ over a chord c leaves it by about c θ / 8.
double geodesic_bulge(const Point_2D& p, const Point_2D& q) {
  return std::fabs(q.x - p.x) * Point_2D::distance(p, q) *
         std::fmax(std::fabs(std::sin(p.y)), std::fabs(std::sin(q.y))) / 8;
}

}  // namespace

bool Geodesic_bufferer::left_sides_suffice_(const Polygon& polygon) const {
  if (!(polygon.calculate_area_2D() > 0)) return false;
  const double f = unit_factor_;
  for (int path = 0; path < polygon.get_path_count(); ++path) {
    const int start = polygon.get_path_start(path), end = polygon.get_path_end(path);
    if (std::fabs(polygon.get_xy(end - 1).x - polygon.get_xy(start).x) * f > pi) return false;
    // A ring at one point has no sides: its buffer is the circle of caps.
    bool at_one_point = true;
    for (int i = start; i < end; ++i) {
      const Point_2D from = polygon.get_xy(i), to = polygon.get_xy(i + 1 < end ? i + 1 : start);
      at_one_point = at_one_point && from.x == to.x && from.y == to.y;
      if (segment_may_reach_pole_(Point_2D(from.x * f, from.y * f), Point_2D(to.x * f, to.y * f))) return false;
    }
    if (at_one_point) return false;
    // The left sides wind around the buffer while the ring's geodesic
    // sides stay apart as its chords do. Where two sides leave a vertex so
    // close that, halfway along the shorter, their chords lie within what
    // the geodesics stray from them (a thin spike, a needle, a thin
    // triangle), they may cross: then each side is buffered both ways.
    const int n = end - start;
    const auto at = [&](int i) {
      const Point_2D p = polygon.get_xy(start + i % n);
      return Point_2D(p.x * f, p.y * f);
    };
    for (int k = 0; k < n; ++k) {
      const Point_2D u = at(k + n - 1), v = at(k), w = at(k + 1);
      const double c1 = Point_2D::distance(u, v), c2 = Point_2D::distance(v, w);
      if (!(c1 > 0 && c2 > 0)) continue;
      const Point_2D apart((u.x - v.x) / c1 - (w.x - v.x) / c2, (u.y - v.y) / c1 - (w.y - v.y) / c2);
      const double gap = 0.5 * std::fmin(c1, c2) * std::sqrt(apart.x * apart.x + apart.y * apart.y);
      if (gap <= 4 * (geodesic_bulge(u, v) + geodesic_bulge(v, w))) return false;
    }
  }
  return true;
}

std::shared_ptr<Geometry> Geodesic_bufferer::buffer_polyline_(const std::shared_ptr<Polyline>& polyline) const {
  const std::shared_ptr<Geometry> merged = buffer_paths_(polyline, nullptr);
  if (!merged) return nullptr;
  return Operator_project::local()->fold_into_360_range_geodetic(merged, gcs_, Geodetic_curve::great_elliptic);
}

std::shared_ptr<Geometry> Geodesic_bufferer::buffer_polygon_(const std::shared_ptr<Polygon>& polygon) const {
  const std::shared_ptr<Operator_project> project = Operator_project::local();
  // The left offset ring of each ring winds around the polygon's inside and
  // the band beyond it, and a hole's winds back around what stays of the
  // hole: together they are the whole outward buffer.
  if (!by_pieces_ && distance_ > 0 && left_sides_suffice_(*polygon)) {
    const std::shared_ptr<Geometry> merged = buffer_paths_(polygon, nullptr, true);
    if (!merged) return nullptr;
    return project->fold_into_360_range_geodetic(merged, gcs_, Geodetic_curve::great_elliptic);
  }
  auto collector = std::make_shared<Polygon>();
  std::shared_ptr<Geometry> boundary_buffer = buffer_paths_(polygon, collector);
  if (!boundary_buffer) return nullptr;
  boundary_buffer = project->fold_into_360_range_geodetic(boundary_buffer, gcs_, Geodetic_curve::great_elliptic);

  const double to_units = 1 / unit_factor_;
  collector->apply_transformation(Transformation_2D(to_units, 0, 0, 0, to_units, 0));
  const std::shared_ptr<Geometry> interior =
      project->fold_into_360_range_geodetic(collector, gcs_, Geodetic_curve::great_elliptic);
  if (distance_ >= 0) return Operator_union::local()->execute(interior, boundary_buffer, gcs_, progress_);
  return Operator_difference::local()->execute(interior, boundary_buffer, gcs_, progress_);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
