/*
 * Adds vertices so that the pieces of a path keep within a length limit, a deviation limit or
 * both, measured on the ellipsoid. For shape_preserving the new vertices lie on the original
 * segments in their own coordinates; for the other curve types the geometry goes to geographic
 * coordinates, is unwrapped in longitude, densified in radians, folded and projected back. Both
 * routes work segment by segment from the lower end, fill parallel arrays of points and fractions,
 * and restore the direction before writing. In the second route a longitude offset of whole turns
 * is carried along each path to keep its vertices continuous.
 */
#include "geometry/operators/geodetic/geodetic_densify.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>

#include "common/numeric_constants.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/operators/densify/densify_segment.h"
#include "geometry/operators/geodetic/geodetic_line.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "geometry/spatial_reference/projection_utils.h"
#include "geometry/spatial_reference/spatial_reference_impl.h"
#include "projection/wrappers/pe_objects.h"
#include "projection/wrappers/pe_records.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace pe = KALDO_Tessmar_PE;

namespace {

using Common::half_pi;
using Common::pi;
using Common::two_pi;
// Marks an absent value: rectify_densified_delta_ takes it as "no reference longitude", and
// azimuths or pole fractions that were not computed hold it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The tolerance is relative. Near a pole it comes to about 2.57 times Common::negligible, from 1 +
// (1.571 + 1.571) / 2.
bool at_pole(double lat, double pole) {
  return lat == pole || std::fabs(lat - pole) <= Common::negligible * (1.0 + (std::fabs(lat) + half_pi) / 2.0);
}
bool at_north(double lat) { return at_pole(lat, half_pi); }
bool at_south(double lat) { return at_pole(lat, -half_pi); }

// Points and fractions must stay the same length, as the writer pairs them by index. A null
// fractions pointer means that there are no attributes to interpolate.
void append(Geodetic_densify::Points& points, Geodetic_densify::Fractions* fractions, const Point_2D& p,
            double fraction) {
  points.add(p);
  if (fractions != nullptr) fractions->add(fraction);
}

Point_2D scaled(const Point_2D& p, double f) { return {p.x * f, p.y * f}; }

bool has_attributes(const Geometry& g) { return g.get_description()->get_attribute_count() > 1; }

}  // namespace

Geodetic_densify::~Geodetic_densify() = default;

// An empty geometry comes back as the same object, not a copy. The spatial reference is used
// without a null check, so the caller must supply one, as the operator cursor does.
std::shared_ptr<Geometry> Geodetic_densify::densify(const std::shared_ptr<Geometry>& geometry,
                                                    const std::shared_ptr<Spatial_reference>& sr,
                                                    Geodetic_curve::Type type, double max_segment_length,
                                                    double max_deviation, Progress_tracker* progress) {
  if (!geometry) throw std::invalid_argument("Geometry::Geodetic_densify::densify");
  const int geometry_type = geometry->get_geometry_type();
  if (geometry->is_empty() || (geometry_type & 0x200) != 0) return geometry;

  // This local instance only carries the settings of one call to the const methods. The unit
  // factor turns geographic units into radians, for example pi / 180 for degrees, while the length
  // and deviation limits are stored as given.
  Geodetic_densify d;
  d.sr_ = sr;
  d.gcs_ = sr->get_GCS();
  d.transformation_ = Projection_transformation::create_ex(sr, d.gcs_, nullptr, nullptr);
  d.progress_ = progress;
  const Geodetic_utils::Spheroid spheroid = Geodetic_utils::get_spheroid(sr);
  d.a_ = spheroid.a;
  d.e2_ = spheroid.e2;
  d.unit_factor_ = spheroid.unit_factor;
  d.gcs_tolerance_ = d.gcs_->get_tolerance(Vertex_description::position);
  // The pole crossing tests compare longitude differences in radians, so the tolerance has to be
  // in radians too.
  d.angular_tolerance_ = d.gcs_tolerance_ * d.unit_factor_;
  d.max_segment_length_ = max_segment_length;
  d.max_deviation_ = max_deviation;
  d.curve_type_ = type;

  std::shared_ptr<Geometry> working = geometry;
  // Both routes cast their input to Multi_path, so an envelope becomes a polygon and a lone
  // segment a polyline first. The result therefore has that type as well.
  if (geometry_type == Geometry::envelope) {
    auto polygon = std::make_shared<Polygon>(geometry->get_description());
    polygon->add_envelope(static_cast<const Envelope&>(*geometry), false);
    working = polygon;
  } else if (Geometry::is_segment(geometry_type)) {
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry), true);
    working = polyline;
  }
  auto empty_polygon = [&] { return std::make_shared<Polygon>(working->get_description()); };

  if (type == Geodetic_curve::shape_preserving) {
    std::shared_ptr<Geometry> cut;
    // Samples of a projected segment are later converted to geographic coordinates, so the part
    // outside the horizon is cut away first. Other systems are clipped at the top and bottom
    // instead.
    if (sr->get_coordinate_system_type() != Spatial_reference::projected) {
      cut = Projection_utils::clip_geometry_from_top_and_bottom(working, d.gcs_);
    } else {
      cut = working;
      const std::shared_ptr<Geometry> horizon =
          static_cast<const Spatial_reference_impl&>(*sr).get_horizontal_value()->get_PCS_horizon();
      if (horizon) {
        cut = Operator_intersection::local()->execute(working, horizon, sr, nullptr);
        // The horizon is shared by every user of the system: never hand it out.
        if (cut == horizon) cut = std::shared_ptr<Geometry>(horizon->clone());
      }
    }
    if (!cut || cut->is_empty()) return empty_polygon();
    return d.shape_preserving_densify_(std::static_pointer_cast<Multi_path>(cut));
  }

  const std::shared_ptr<Operator_project> project = Operator_project::local();
  // An identity transformation means that the input is already geographic. Then clipping is enough
  // and no projection runs.
  const std::shared_ptr<Geometry> in_gcs = d.transformation_->is_identity()
                                               ? Projection_utils::clip_geometry_from_top_and_bottom(working, d.gcs_)
                                               : project->execute(working, d.transformation_, progress);
  if (!in_gcs || in_gcs->is_empty()) return empty_polygon();
  const std::shared_ptr<Multi_path> normalized =
      normalize_multi_path_gcs(d.unit_factor_, std::static_pointer_cast<Multi_path>(in_gcs));
  const std::shared_ptr<Multi_path> densified = d.geodetic_densify_(normalized);
  // Densified longitudes may lie beyond one turn, since the offsets keep paths continuous across
  // the antimeridian. They are folded back before the inverse projection sees them.
  const std::shared_ptr<Geometry> folded = project->fold_into_360_range_geodetic(densified, d.gcs_, type);
  return project->execute(folded, d.transformation_->get_inverse(), progress);
}

// Longitude offsets.

void Geodetic_densify::rectify_densified_delta_(double x, double reference, double& offset) {
  // With a reference, offset moves by at most one turn to bring x + offset within half a turn of
  // it. For x = -3.1, reference 3.1 and offset 0 the gap is 6.2, so offset becomes 6.283 and the
  // point lands at 3.183.
  if (!std::isnan(reference)) {
    if ((x + offset) - reference > pi)
      offset -= two_pi;
    else if (reference - (x + offset) > pi)
      offset += two_pi;
    return;
  }
  // Without a reference, offset becomes the whole turns nearest to x, so that x - offset falls
  // within half a turn of zero. For x = 7 and offset 0 it becomes 6.283, leaving 0.717. A distant
  // offset is corrected in one rounding instead of many steps.
  if (std::fabs(offset - x) > far_turns * two_pi) {
    offset -= std::round((offset - x) / two_pi) * two_pi;
    return;
  }
  // The step cap bounds both loops. NaN fails the comparisons and leaves the offset as it was.
  for (int k = 0; k < max_turn_steps && offset - x > pi; ++k) offset -= two_pi;
  for (int k = 0; k < max_turn_steps && x - offset > pi; ++k) offset += two_pi;
}

void Geodetic_densify::normalize_point_(Point_2D& p) {
  // After fmod the longitude is less than one turn from zero, so a single step below finishes the
  // job. The result lies in [-pi, pi] with both ends allowed; 4 becomes -2.283.
  if (std::fabs(p.x) > far_turns * two_pi) p.x = std::fmod(p.x, two_pi);
  while (p.x < -pi) p.x += two_pi;
  while (p.x > pi) p.x -= two_pi;
}

// Shifts vertices by whole turns so that each segment off the poles takes the short way round. If
// no segment needs this, the same object is returned, so callers must not treat the result as a
// private copy.
std::shared_ptr<Multi_path> Geodetic_densify::normalize_multi_path_gcs(double unit_factor,
                                                                       const std::shared_ptr<Multi_path>& multi_path) {
  Envelope_2D envelope;
  multi_path->query_loose_envelope(envelope);
  // No segment can span half a turn when the whole loose envelope is narrower than that, which
  // spares the scan of the segments.
  if ((envelope.xmax - envelope.xmin) * unit_factor < pi) return multi_path;

  auto same_pole = [](const Point_2D& a, const Point_2D& b) {
    return (at_north(a.y) && at_north(b.y)) || (at_south(a.y) && at_south(b.y));
  };
  bool needed = false;
  for (auto it = multi_path->query_segment_iterator(); !needed && it.next_path();) {
    while (!needed && it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const Point_2D a = scaled(segment.get_start_xy(), unit_factor), b = scaled(segment.get_end_xy(), unit_factor);
      const double dx = std::fabs(a.x - b.x);
      // Along a pole a longitude difference covers no ground, so up to a full turn is left alone
      // there. A difference of 3.5 needs work between two points at middle latitude but not
      // between two points on the same pole.
      needed = dx > pi && (!same_pole(a, b) || dx > two_pi);
    }
  }
  if (!needed) return multi_path;

  std::shared_ptr<Multi_path> result(static_cast<Multi_path*>(multi_path->create_instance().release()));
  result->reserve(multi_path->get_point_count());
  const bool attributes = has_attributes(*multi_path);
  const double inverse = 1.0 / unit_factor;
  Point vertex;
  for (auto it = multi_path->query_segment_iterator(); it.next_path();) {
    // The offset starts afresh for each path, because paths need not lie in the same turn as one
    // another.
    double offset = 0.0;
    Point_2D s;
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const bool first = it.is_first_segment_in_path();
      // A closed path returns to its first vertex by itself, so only an open path writes the end
      // of its last segment.
      const bool emit_end = it.is_last_segment_in_path() && !it.is_path_closed();
      const Point_2D a = scaled(segment.get_start_xy(), unit_factor), b = scaled(segment.get_end_xy(), unit_factor);
      if (first) {
        rectify_densified_delta_(a.x, nan, offset);
        s = a;
      }
      Point_2D e;
      // An end on the same pole as its start keeps its longitude, less any turns beyond one full
      // turn from the start. The offset then follows it, so that the next segment continues from
      // there.
      if (same_pole(a, b)) {
        e = b;
        if (std::fabs(e.x - a.x) > far_turns * two_pi) e.x = a.x + std::fmod(e.x - a.x, two_pi);
        for (int k = 0; k < max_turn_steps && e.x - a.x > two_pi; ++k) e.x -= two_pi;
        for (int k = 0; k < max_turn_steps && a.x - e.x > two_pi; ++k) e.x += two_pi;
        rectify_densified_delta_(e.x, nan, offset);
      } else {
        // The end is first brought into one turn, then shifted next to the already shifted start
        // s. With s.x = 3.0 and b.x = -3.0 the gap is 6, so the offset becomes 6.283 and the end
        // lands at 3.283.
        Point_2D c = b;
        normalize_point_(c);
        rectify_densified_delta_(c.x, s.x, offset);
        e = {c.x + offset, b.y};
        // The two values differ by whole turns plus rounding, so a difference under 0.5 means the
        // same turn. Taking b then avoids the rounding of shifting there and back.
        if (std::fabs(e.x - b.x) < 0.5) e = b;
      }
      if (attributes) {
        // The vertex is read from the segment for its attributes, and then its position is
        // replaced by the shifted one.
        segment.query_start(vertex);
        vertex.set_xy(scaled(s, inverse));
        if (first)
          result->start_path(vertex);
        else
          result->line_to(vertex);
        if (emit_end) {
          segment.get_(1, vertex);
          vertex.set_xy(scaled(e, inverse));
          result->line_to(vertex);
        }
      } else {
        if (first) result->insert_path(-1, nullptr, 0, 0, true);
        const int last = result->get_path_count() - 1;
        result->insert_point(last, -1, scaled(s, inverse));
        if (emit_end) result->insert_point(last, -1, scaled(e, inverse));
      }
      // The next segment starts from the shifted end, not from its own stored start, which keeps
      // the path continuous.
      s = e;
    }
  }
  return result;
}

// Poles.

bool Geodetic_densify::check_start_for_pole_touch(const Point_2D& p1, const Point_2D& p2) {
  // Touching means that this end is on a pole and the other end is not on the same one. A segment
  // from the south pole to the north pole therefore touches at both ends.
  return (at_north(p1.y) && !at_north(p2.y)) || (at_south(p1.y) && !at_south(p2.y));
}

bool Geodetic_densify::check_end_for_pole_touch(const Point_2D& p1, const Point_2D& p2) {
  return check_start_for_pole_touch(p2, p1);
}

bool Geodetic_densify::check_for_within_pole(const Point_2D& p1, const Point_2D& p2) {
  return (at_north(p1.y) && at_north(p2.y)) || (at_south(p1.y) && at_south(p2.y));
}

// Two points on opposite meridians are joined by a line over a pole, which shows as longitudes
// half a turn apart. The test does not remove extra turns, so the caller must pass neighbouring
// longitudes.
bool Geodetic_densify::check_for_local_pole_crossing_(const Point_2D& p, const Point_2D& q, double tolerance) {
  return std::fabs(std::fabs(p.x - q.x) - pi) <= tolerance;
}

// Ends that lie on a pole are left out here because the touch handling covers them.
bool Geodetic_densify::check_for_pole_crossing_(const Point_2D& p, const Point_2D& q, double tolerance) {
  return check_for_local_pole_crossing_(p, q, tolerance) && !at_north(p.y) && !at_south(p.y) && !at_north(q.y) &&
         !at_south(q.y);
}

// All longitudes meet at a pole, so the pole end is given a second vertex on the meridian of q,
// and the line leaves along that meridian instead of slanting across the map. From (0, pi/2) to
// (1, 1) this adds (1, pi/2). Nothing is added if p is already that vertex or q is on the pole
// itself.
void Geodetic_densify::prep_start_for_pole_touch_(const Point_2D& p, const Point_2D& q, Fractions* fractions,
                                                  Points& points) {
  const double pole = p.y > 0 ? half_pi : -half_pi;
  if ((q.x == p.x && p.y == pole) || q.y == pole) return;
  append(points, fractions, {q.x, pole}, 0.0);
}

// The mirror case: the added vertex lies on the meridian of p, just before the end. Its fraction
// is 1 because it is the same place on the ellipsoid as the end.
void Geodetic_densify::prep_end_for_pole_touch_(const Point_2D& p, const Point_2D& q, Fractions* fractions,
                                                Points& points) {
  const double pole = q.y > 0 ? half_pi : -half_pi;
  if ((p.x == q.x && q.y == pole) || p.y == pole) return;
  append(points, fractions, {p.x, pole}, 1.0);
}

// Adds the pole twice, once on each meridian, so that the path runs up one meridian, along the
// pole and down the other. Both vertices share one fraction, being a single place. An azimuth of
// about zero selects the north pole and any other value the south, so this suits only segments
// known to cross. An end already on the pole is not doubled.
void Geodetic_densify::prep_for_local_pole_crossing_(const Point_2D& p, const Point_2D& q, double azimuth,
                                                     double north_fraction, double south_fraction,
                                                     Fractions* fractions, Points& points) {
  if (azimuth == 0.0 || std::fabs(azimuth) <= Common::negligible) {
    if (p.y < half_pi) append(points, fractions, {p.x, half_pi}, north_fraction);
    if (q.y < half_pi) append(points, fractions, {q.x, half_pi}, north_fraction);
  } else {
    if (p.y > -half_pi) append(points, fractions, {p.x, -half_pi}, south_fraction);
    if (q.y > -half_pi) append(points, fractions, {q.x, -half_pi}, south_fraction);
  }
}

// One segment.

void Geodetic_densify::set_scalar_divisions_(int n, double* d) {
  // Fills d with the middle first and then pairs moving outwards. For n = 3 this gives 0.5, 0.25,
  // 0.75, and for n = 4 it gives 0.5, 0.3, 0.7, 0.1.
  d[0] = 0.5;
  for (int i = 1; i < n; ++i) {
    const double step = static_cast<double>((i + 1) / 2) / (n + 1);
    d[i] = (i % 2 == 1) ? 0.5 - step : 0.5 + step;
  }
}

// Builds the longitude/latitude chord in the same turn as the sample, since a chord left across
// the antimeridian would run the wrong way round. For start 3.0, end -3.0 and sample 3.1 the chord
// runs from 3.0 to 3.283. For sample -3.1 it is anchored at the end and runs from -3.0 to -3.283.
void Geodetic_densify::set_deviation_line_(const Point_2D& start, const Point_2D& sample, const Point_2D& end,
                                           Line& line) {
  auto shifted = [](double x, double reference) {
    if (x - reference >= pi) return x - two_pi;
    if (reference - x >= pi) return x + two_pi;
    return x;
  };
  if (std::fabs(sample.x - start.x) < pi) {
    line.set_start_xy(start);
    line.set_end_xy(shifted(end.x, start.x), end.y);
  } else {
    line.set_start_xy(end);
    line.set_end_xy(shifted(start.x, end.x), start.y);
  }
}

// Whether the engine's great-elliptic distance from p to q (radians) is
// above limit (metres). Between points at most a milliradian apart and away
// from the poles, the spheroid's radii of curvature at the middle latitude
// give that distance to far better than a part in a hundred, so only an
// estimate within a factor of two of the limit asks the engine: the answer
// is the engine's in every case, at a fraction of its cost.
bool Geodetic_densify::great_elliptic_distance_exceeds_(double a, double e2, const Point_2D& p, const Point_2D& q,
                                                        double limit) {
  constexpr double near = 1e-3;
  constexpr double polar = 89 * Common::radians_per_degree;
  // Below a tenth of a millimetre the engine's own rounding is no longer
  // small beside the limit.
  constexpr double finest_limit = 1e-4;
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (limit >= finest_limit && e2 >= 0 && e2 < 1 && std::fabs(dx) <= near && std::fabs(dy) <= near &&
      std::fabs(p.y) <= polar && std::fabs(q.y) <= polar) {
    // The prime vertical radius, scaled by the cosine of the latitude, turns a longitude step into
    // metres east; the meridian radius turns a latitude step into metres north.
    const double phi = 0.5 * (p.y + q.y), sine = std::sin(phi);
    const double w2 = 1 - e2 * sine * sine;
    const double prime_vertical = a / std::sqrt(w2), meridian = prime_vertical * (1 - e2) / w2;
    const double north = meridian * dy, east = prime_vertical * std::cos(phi) * dx;
    const double estimate = std::sqrt(north * north + east * east);
    // With a limit of 10 m, an estimate of 4 m answers no and one of 25 m answers yes, while 12 m
    // falls through to the engine. NaN coordinates fail the range tests above and also go to the
    // engine.
    if (estimate <= 0.5 * limit) return false;
    if (estimate >= 2 * limit) return true;
  }
  return geodetic_line_distance(a, e2, p, q, Geodetic_curve::great_elliptic).distance > limit;
}

// Whether a geodesic piece of the given length between start and end
// (radians) surely strays less than a third of limit from its chord in
// longitude/latitude. On a sphere of radius r a geodesic's curvature in that
// plane is at most 2 tan(lat) per radian of its length there, which is at
// most length / (r cos(lat)): the chord's sagitta, in metres, is at most
// S = length² tan(lat) / (4 r cos²(lat)) at the piece's farthest latitude.
// With the spheroid's smallest radius of curvature for r, its other radii
// and its curvature change S by a few parts in a thousand, far inside the
// margin between S <= limit / 4 and a third of the limit. Only short pieces
// away from the poles and the antimeridian are judged.
bool Geodetic_densify::geodesic_piece_is_straight_(double a, double e2, Geodetic_curve::Type type,
                                                   const Point_2D& start, const Point_2D& end, double length,
                                                   double limit) {
  constexpr double longest = 20000;
  constexpr double highest = 75 * Common::radians_per_degree;
  constexpr double widest = 3;  // radians of longitude either side of 0
  // The negated tests also reject NaN. Returning false is harmless for the result, as it merely
  // lets the sampling decide.
  if (type != Geodetic_curve::geodesic || !(e2 >= 0 && e2 < 0.01) || !(length <= longest) ||
      !(std::fabs(start.x) <= widest && std::fabs(end.x) <= widest))
    return false;
  const double r = a * (1 - e2);
  // A geodesic can bulge poleward of both its ends, so the higher end is raised by the angle of
  // the whole length. This bounds the latitude of every point of the piece.
  const double lat = std::max(std::fabs(start.y), std::fabs(end.y)) + length / r;
  if (!(lat <= highest)) return false;
  const double c = std::cos(lat);
  // With r = 6,300,000 m, a 1000 m piece at 45 degrees gives about 0.08 m, so it counts as
  // straight for limits of about 0.32 m and above.
  return length * length * std::tan(lat) / (4 * r * c * c) <= limit / 4;
}

// Appends only the vertices strictly between start and end, in order; the caller writes both ends.
// Start and end are longitudes within one turn, as the engine gives them, and longitude_offset
// maps them to the unwrapped path. Positions are measured from p0 over the whole segment, so f0
// and f1 are fractions of distance, not of this piece.
void Geodetic_densify::geodetic_densify_segment_by_deviation_helper_(
    double a, double e2, Geodetic_curve::Type type, const Point_2D& p0, double distance, double azimuth,
    Point_2D start, Point_2D end, double f0, double f1, double max_deviation, Fractions* fractions, Points& points,
    double& longitude_offset) {
  // Where no sample could lie near the limit, none splits the piece.
  if (geodesic_piece_is_straight_(a, e2, type, start, end, (f1 - f0) * distance, max_deviation)) return;
  double d[4];
  set_scalar_divisions_(4, d);
  // A stack of the right ends still to be reached, with the current one on top. If the whole
  // splits once at 0.5, the stack goes from [1] to [1, 0.5], then 0.5 is written and popped, and
  // the final 1 is popped without being written.
  Points ends;
  Fractions end_fractions;
  ends.add(end);
  end_fractions.add(f1);
  double unwrapped_start = longitude_offset + start.x;
  Line chord;
  while (!ends.empty()) {
    Point_2D middle;
    double middle_fraction = 0.0;
    bool split = false;
    // The samples tested lie at 0.5, 0.3 and 0.7 of the piece. The first one that strays too far
    // ends the test.
    for (int k = 0; k < 3 && !split; ++k) {
      const double f = f0 * (1.0 - d[k]) + f1 * d[k];
      const Point_2D sample = geodetic_line_point(a, e2, p0, f * distance, azimuth, type);
      if (k == 0) {
        // The middle is kept even when a later sample causes the split, so pieces are always
        // halved.
        middle = sample;
        middle_fraction = f;
      }
      set_deviation_line_(start, sample, end, chord);
      // A chord whose ends coincide has no direction to project on, and any parameter gives the
      // same foot, so 0.5 is used.
      const double t = chord.get_start_xy().x == chord.get_end_xy().x && chord.get_start_xy().y == chord.get_end_xy().y ? 0.5 : chord.get_closest_coordinate(sample, true);
      Point_2D foot;
      chord.query_coord_2D(t, foot);
      split = great_elliptic_distance_exceeds_(a, e2, sample, foot, max_deviation);
    }
    // The left half becomes the current piece while the old end waits below it on the stack. This
    // is what makes the vertices come out in order.
    if (split) {
      ends.add(middle);
      end_fractions.add(middle_fraction);
      end = middle;
      f1 = middle_fraction;
      continue;
    }
    ends.resize(ends.size() - 1);
    end_fractions.resize(end_fractions.size() - 1);
    if (ends.empty()) break;
    // The new longitude is placed within half a turn of the last one written, so the offset
    // changes when the curve crosses the antimeridian.
    rectify_densified_delta_(end.x, unwrapped_start, longitude_offset);
    append(points, fractions, {end.x + longitude_offset, end.y}, f1);
    start = end;
    unwrapped_start = end.x + longitude_offset;
    f0 = f1;
    end = ends.back();
    f1 = end_fractions.back();
  }
}

// Appends the segment with both its ends, cut into equal pieces no longer than max_segment_length.
// Pole vertices, or vertices for the deviation limit, go between the pieces. On return
// longitude_offset belongs to p2, ready for the next segment of the path.
void Geodetic_densify::geodetic_densify_segment_(double a, double e2, Geodetic_curve::Type type, const Point_2D& p1,
                                                 const Point_2D& p2, double max_segment_length, double max_deviation,
                                                 double angular_tolerance, double* azimuth_12, double* azimuth_21,
                                                 double* distance, Fractions* fractions, Points& points,
                                                 double& longitude_offset) {
  const Geodetic_line_distance line = geodetic_line_distance(a, e2, p1, p2, type);
  const double dist = line.distance, alpha = line.azimuth_12;
  if (distance != nullptr) *distance = dist;
  if (azimuth_12 != nullptr) *azimuth_12 = alpha < 0 ? alpha + two_pi : alpha;
  if (azimuth_21 != nullptr) *azimuth_21 = line.azimuth_21 < 0 ? line.azimuth_21 + two_pi : line.azimuth_21;
  double north_fraction = nan, south_fraction = nan;
  // Fractions place attributes, so the pole's share of the distance is worked out only when they
  // are wanted. On a sphere, a crossing from latitude 60 to latitude 80 covers 30 of its 40
  // degrees before the pole, which gives 0.75.
  if (fractions != nullptr) {
    const double q1 = pe::PeMath::q(a, e2, p1.y), q90 = pe::PeMath::q90(a, e2);
    north_fraction = (q90 - q1) / dist;
    south_fraction = (q1 + q90) / dist;
  }
  const bool start_touch = check_start_for_pole_touch(p1, p2), end_touch = check_end_for_pole_touch(p1, p2);
  const bool touch = start_touch || end_touch;
  const bool crossing = check_for_pole_crossing_(p1, p2, angular_tolerance);
  rectify_densified_delta_(p1.x, nan, longitude_offset);
  // Kept because the offset is moved to p2 below, while the deviation helper must start from the
  // offset of p1.
  const double start_offset = longitude_offset;

  // A segment the engine cannot measure (NaN ends) keeps its two ends.
  if (!(dist > max_segment_length)) {
    append(points, fractions, p1, 0.0);
    rectify_densified_delta_(p2.x, nan, longitude_offset);
    if (!touch) {
      if (crossing) {
        prep_for_local_pole_crossing_(p1, p2, alpha, north_fraction, south_fraction, fractions, points);
      } else if (max_deviation > 0) {
        // The helper advances a copy, so that longitude_offset keeps the value already set for p2.
        double offset = start_offset;
        geodetic_densify_segment_by_deviation_helper_(a, e2, type, p1, dist, alpha, {p1.x - start_offset, p1.y},
                                                      {p2.x - longitude_offset, p2.y}, 0.0, 1.0, max_deviation,
                                                      fractions, points, offset);
      }
    } else if (start_touch) {
      prep_start_for_pole_touch_(p1, p2, fractions, points);
    } else {
      prep_end_for_pole_touch_(p1, p2, fractions, points);
    }
    append(points, fractions, p2, 1.0);
    return;
  }

  // A distance of 2500 with a limit of 1000 gives 3 pieces of 833.3 each.
  const double pieces = std::ceil(dist / max_segment_length);
  // More points than a geometry can hold: as for any other failed growth.
  Densify_internal::check_point_count(points.size() + pieces + 1);
  // The count is checked as a double first, because converting a value outside the range of int is
  // undefined.
  const int n = static_cast<int>(pieces);
  const double step = dist / n;
  points.reserve(points.size() + n + 1);
  if (fractions != nullptr) fractions->reserve(fractions->size() + n + 1);
  append(points, fractions, p1, 0.0);
  // Each point is held twice: unwrapped for output and for comparing neighbours, and relative,
  // within one turn, for the deviation helper.
  Point_2D prev = p1, prev_rel{p1.x - longitude_offset, p1.y};
  double prev_offset = longitude_offset, prev_fraction = 0.0;
  for (int i = 1; i <= n; ++i) {
    Point_2D cur, cur_rel;
    double fraction;
    // Inner points are measured from p1 with the first azimuth, so errors do not build up from
    // piece to piece. The last point is p2 itself, so rounding cannot move the end.
    if (i < n) {
      cur_rel = geodetic_line_point(a, e2, p1, step * i, alpha, type);
      rectify_densified_delta_(cur_rel.x, prev.x, longitude_offset);
      cur = {cur_rel.x + longitude_offset, cur_rel.y};
      fraction = static_cast<double>(i) / n;
    } else {
      rectify_densified_delta_(p2.x, nan, longitude_offset);
      cur = p2;
      cur_rel = {p2.x - longitude_offset, p2.y};
      fraction = 1.0;
    }
    if (!touch && crossing) {
      // Only the piece that passes over the pole has its ends half a turn apart, and the pole
      // vertices belong in that one, ahead of cur.
      if (check_for_local_pole_crossing_(prev, cur, angular_tolerance)) {
        // Keep the longitude moving in the segment's own direction.
        if (p2.x > p1.x && cur.x < prev.x)
          longitude_offset += two_pi;
        else if (p2.x <= p1.x && cur.x > prev.x)
          longitude_offset -= two_pi;
        // The offset may just have changed, so the longitude is built again. From p1.x = 0 to p2.x
        // = pi, an engine longitude of -pi gets a turn added and becomes pi.
        cur.x = longitude_offset + cur_rel.x;
        prep_for_local_pole_crossing_(prev, cur, alpha, north_fraction, south_fraction, fractions, points);
      }
    } else if (!touch && max_deviation > 0) {
      // The helper starts from the offset of the previous point, since longitude_offset has
      // already moved on to cur.
      double offset = prev_offset;
      geodetic_densify_segment_by_deviation_helper_(a, e2, type, p1, dist, alpha, prev_rel, cur_rel, prev_fraction,
                                                    fraction, max_deviation, fractions, points, offset);
    } else if (touch) {
      // The pole vertex belongs to the outermost pieces only. It takes the longitude of the
      // neighbouring point, and a segment between opposite poles can get one at each end.
      if (i == 1 && start_touch) prep_start_for_pole_touch_(p1, cur, fractions, points);
      if (i == n && end_touch) prep_end_for_pole_touch_(prev, p2, fractions, points);
    }
    append(points, fractions, cur, fraction);
    prev = cur;
    prev_rel = cur_rel;
    prev_offset = longitude_offset;
    prev_fraction = fraction;
  }
}

// The variant for a deviation limit without a length limit. It tests the whole segment as one
// piece and lets the helper halve it where needed.
void Geodetic_densify::geodetic_densify_segment_by_deviation_(double a, double e2, Geodetic_curve::Type type,
                                                              const Point_2D& p1, const Point_2D& p2,
                                                              double max_deviation, double angular_tolerance,
                                                              Fractions* fractions, Points& points,
                                                              double& longitude_offset) {
  const Geodetic_line_distance line = geodetic_line_distance(a, e2, p1, p2, type);
  double north_fraction = nan, south_fraction = nan;
  if (fractions != nullptr) {
    const double q1 = pe::PeMath::q(a, e2, p1.y), q90 = pe::PeMath::q90(a, e2);
    north_fraction = (q90 - q1) / line.distance;
    south_fraction = (q1 + q90) / line.distance;
  }
  const bool start_touch = check_start_for_pole_touch(p1, p2), end_touch = check_end_for_pole_touch(p1, p2);
  const bool crossing = check_for_pole_crossing_(p1, p2, angular_tolerance);
  // Segments that touch, cross or run along a pole are not sampled, because a longitude/latitude
  // chord says little there. One that runs along a pole keeps just its two ends.
  const bool special = check_for_within_pole(p1, p2) || start_touch || end_touch || crossing;
  rectify_densified_delta_(p1.x, nan, longitude_offset);
  append(points, fractions, p1, 0.0);
  if (!special) {
    if (line.distance > max_deviation) {
      // The helper expects longitudes within one turn, while p2 may lie past the antimeridian.
      // With p1.x = 3.0 and p2.x = 3.4 the offset is 0 and the end becomes -2.883.
      Point_2D end{p2.x - longitude_offset, p2.y};
      if (end.x < -pi)
        end.x += two_pi;
      else if (end.x > pi)
        end.x -= two_pi;
      geodetic_densify_segment_by_deviation_helper_(a, e2, type, p1, line.distance, line.azimuth_12,
                                                    {p1.x - longitude_offset, p1.y}, end, 0.0, 1.0, max_deviation,
                                                    fractions, points, longitude_offset);
    }
  } else if (!start_touch && !end_touch && crossing) {
    prep_for_local_pole_crossing_(p1, p2, line.azimuth_12, north_fraction, south_fraction, fractions, points);
  } else if (start_touch) {
    prep_start_for_pole_touch_(p1, p2, fractions, points);
  } else if (end_touch) {
    prep_end_for_pole_touch_(p1, p2, fractions, points);
  }
  // The helper may leave the offset at its last inner vertex, so it is set again for p2.
  rectify_densified_delta_(p2.x, nan, longitude_offset);
  append(points, fractions, p2, 1.0);
}

bool Geodetic_densify::rectify_start_end_(bool swap, const Point_2D& a, const Point_2D& b, Point_2D& p1,
                                          Point_2D& p2) {
  p1 = swap ? b : a;
  p2 = swap ? a : b;
  return swap;
}

// The result refers either to the given segment or to the copy in buffer. It must not be used
// after the buffer is filled again or the iterator moves on.
const Segment& Geodetic_densify::rectify_segment_(bool swap, const Segment& segment, Segment_buffer& buffer) {
  if (!swap) return segment;
  Segment& copy = buffer.create(segment.get_geometry_type());
  segment.copy_to(copy);
  copy.reverse();
  return copy;
}

// The fractions are reversed but not replaced by 1 - f, so 0, 0.3, 1 becomes 1, 0.3, 0. They still
// measure from the lower end, and must be used with the reversed segment, as the writer does. The
// whole arrays are reversed, so they may hold one segment only.
void Geodetic_densify::swap_densification_(double* azimuth_12, double* azimuth_21, Fractions* fractions,
                                           Points& points) {
  std::reverse(points.begin(), points.end());
  if (fractions != nullptr) std::reverse(fractions->begin(), fractions->end());
  const double az12 = azimuth_12 != nullptr ? *azimuth_12 : nan;
  const double az21 = azimuth_21 != nullptr ? *azimuth_21 : nan;
  if (azimuth_12 != nullptr) *azimuth_12 = az21;
  if (azimuth_21 != nullptr) *azimuth_21 = az12;
}

// Picks one direction for both orders of the same two ends, lower latitude first and then smaller
// longitude. Boundaries shared by neighbouring shapes thus get the same vertices.
bool Geodetic_densify::densifies_reversed(const Point_2D& p1, const Point_2D& p2) {
  // NaN comparisons keep the given order.
  return p1.y > p2.y || (p1.y == p2.y && p1.x > p2.x);
}

// The points array should be empty on entry: the work appends to it, and a swapped segment
// reverses the whole array, including anything already there.
void Geodetic_densify::geodetic_densify_segment(double a, double e2, Geodetic_curve::Type type, const Point_2D& p1,
                                                const Point_2D& p2, double max_segment_length, double max_deviation,
                                                double angular_tolerance, double* azimuth_12, double* azimuth_21,
                                                Points& points, double& longitude_offset, double* distance) {
  const bool swap = densifies_reversed(p1, p2);
  Point_2D start, end;
  rectify_start_end_(swap, p1, p2, start, end);
  // Local azimuths are always computed, so that the exchange on a swap works even when the caller
  // asked for just one of them.
  double az12 = nan, az21 = nan;
  geodetic_densify_segment_(a, e2, type, start, end, max_segment_length, max_deviation, angular_tolerance, &az12, &az21,
                            swap ? nullptr : distance, nullptr, points, longitude_offset);
  if (swap) {
    swap_densification_(&az12, &az21, nullptr, points);
    // The work's own length runs the other way.
    if (distance != nullptr) *distance = geodetic_line_distance(a, e2, p1, p2, type).distance;
  }
  if (azimuth_12 != nullptr) *azimuth_12 = az12;
  if (azimuth_21 != nullptr) *azimuth_21 = az21;
}

// Writing.

void Geodetic_densify::append_densification_no_attributes_(bool first_in_path, bool add_last, const Points& points,
                                                           Multi_path* result) {
  if (first_in_path) result->insert_path(-1, nullptr, 0, 0, true);
  const int last = result->get_path_count() - 1;
  // The last point is held back because the next segment begins with it. Writing it here would
  // double each shared vertex.
  result->insert_points(last, -1, points.data(), 0, points.size() - 1, true);
  if (add_last) result->insert_point(last, -1, points.back());
}

// The end vertices come from source, in path direction. Inner attributes are read from oriented,
// since the fractions run along that one, and points[i] and fractions[i] must describe the same
// vertex.
void Geodetic_densify::append_densification_with_attributes_(bool first_in_path, bool add_last,
                                                             const Segment& source, const Segment& oriented,
                                                             const Fractions& fractions, const Points& points,
                                                             Multi_path* result) {
  const int n = points.size();
  result->reserve(result->get_point_count() + n - 1);
  Point vertex;
  source.query_start(vertex);
  if (first_in_path)
    result->start_path(vertex);
  else
    result->line_to(vertex);
  if (n > 2) {
    const double length = oriented.calculate_length_2D();
    for (int i = 1; i < n - 1; ++i) {
      // Attributes are interpolated by share of length: on a segment of length 200, fraction 0.25
      // reads the attributes at length 50. The position found there is on the plain segment, so it
      // is replaced by the computed point.
      oriented.query_coord(oriented.length_to_t(length * fractions[i]), vertex);
      vertex.set_xy(points[i]);
      result->line_to(vertex);
    }
  }
  if (add_last) {
    source.get_(1, vertex);
    result->line_to(vertex);
  }
}

// The arrays are reused and cleared for each segment, as the swap and both writers take them to
// hold exactly one. The offset lives as long as a path.
std::shared_ptr<Multi_path> Geodetic_densify::geodetic_densify_(const std::shared_ptr<Multi_path>& multi_path) const {
  std::shared_ptr<Multi_path> result(static_cast<Multi_path*>(multi_path->create_instance().release()));
  const bool attributes = has_attributes(*multi_path);
  const double inverse = 1.0 / unit_factor_;
  Points points;
  Fractions fractions;
  Segment_buffer buffer;
  for (auto it = multi_path->query_segment_iterator(); it.next_path();) {
    double offset = 0.0;
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const bool first = it.is_first_segment_in_path();
      const bool add_last = it.is_last_segment_in_path() && !it.is_path_closed();
      const Point_2D a = scaled(segment.get_start_xy(), unit_factor_), b = scaled(segment.get_end_xy(), unit_factor_);
      // From the lower end, so that a segment and its reverse match.
      const bool swap = densifies_reversed(a, b);
      Point_2D p1, p2;
      rectify_start_end_(swap, a, b, p1, p2);
      points.clear();
      fractions.clear();
      Fractions* f = attributes ? &fractions : nullptr;
      // A length limit takes the first branch even when a deviation is also set, because that
      // method applies both. The second branch is for a deviation alone.
      if (max_segment_length_ > 0)
        geodetic_densify_segment_(a_, e2_, curve_type_, p1, p2, max_segment_length_, max_deviation_, angular_tolerance_,
                                  nullptr, nullptr, nullptr, f, points, offset);
      else
        geodetic_densify_segment_by_deviation_(a_, e2_, curve_type_, p1, p2, max_deviation_, angular_tolerance_, f,
                                               points, offset);
      if (swap) swap_densification_(nullptr, nullptr, f, points);
      for (int i = 1; i < points.size() - 1; ++i) points[i] = scaled(points[i], inverse);
      // The ends are copied from the segment instead of being scaled back, so neighbouring
      // segments join exactly and original vertices do not drift.
      points[0] = segment.get_start_xy();
      points.back() = segment.get_end_xy();
      if (attributes)
        append_densification_with_attributes_(first, add_last, segment, rectify_segment_(swap, segment, buffer),
                                              fractions, points, result.get());
      else
        append_densification_no_attributes_(first, add_last, points, result.get());
    }
  }
  return result;
}

// Shape preserving.

void Geodetic_densify::shape_preserving_densify_segment_(double a, double e2, double unit_factor,
                                                         const Segment& segment,
                                                         const std::shared_ptr<Spatial_reference>& sr,
                                                         double max_segment_length, double max_deviation,
                                                         Fractions* fractions, Points& points) {
  // Stays null for a geographic system, whose coordinates then need nothing but scaling to
  // radians.
  pe::PeProjcs* projcs = nullptr;
  if (sr->get_coordinate_system_type() == Spatial_reference::projected)
    projcs = pe::PeProjcs::fromObjptr(static_cast<const Spatial_reference_impl&>(*sr).get_horizontal_value()->get_coordsys());
  const double tolerance = sr->get_tolerance(Vertex_description::position);
  // Room for two points, the most that is converted in one call.
  double buffer[4];
  auto geo = [&](const Point_2D* in, int count, Point_2D* out) {
    for (int i = 0; i < count; ++i) {
      buffer[2 * i] = in[i].x;
      buffer[2 * i + 1] = in[i].y;
    }
    if (projcs != nullptr) pe::PeCSTransformations::projToGeog(projcs, count, buffer);
    for (int i = 0; i < count; ++i) out[i] = scaled({buffer[2 * i], buffer[2 * i + 1]}, unit_factor);
  };
  const bool length_criterion = max_segment_length > 0, deviation_criterion = max_deviation > 0;
  // A deviation is tested at 0.5, 0.25 and 0.75 of the piece. For a length alone only the middle
  // is needed, as the place to split.
  const int n = deviation_criterion ? 3 : 1;
  double d[3];
  set_scalar_divisions_(n, d);

  Point_2D s = segment.get_start_xy(), e = segment.get_end_xy();
  Point_2D ends_xy[2] = {s, e}, ends_geo[2];
  geo(ends_xy, 2, ends_geo);
  Point_2D S = ends_geo[0], E = ends_geo[1];
  append(points, fractions, s, 0.0);
  // Three stacks that must grow and shrink together, holding the pending ends as plane position,
  // geographic position and segment parameter. Lower case s and e are plane points, and S and E
  // are the same points in radians.
  Points stack_xy, stack_geo;
  Fractions stack_t;
  stack_xy.add(e);
  stack_geo.add(E);
  stack_t.add(1.0);
  double t0 = 0.0, t1 = 1.0, total = 0.0;
  while (!stack_xy.empty()) {
    const Geodetic_line_distance piece = geodetic_line_distance(a, e2, S, E, Geodetic_curve::great_elliptic);
    const double len = piece.distance, az = piece.azimuth_12;
    Point_2D mid_xy, mid_geo;
    double t_mid = nan;
    bool split = false, accept = false;
    for (int k = 0; k < n && !split && !accept; ++k) {
      if (k == 0) {
        // Length alone does not accept a piece whose ends are half a turn or more apart, as the
        // short distance may then lead the other way round the ellipsoid.
        if (!deviation_criterion && len <= max_segment_length && std::fabs(S.x - E.x) < pi) accept = true;
        // A piece no longer than the tolerance is taken whatever the limits say. This is what
        // stops the halving where a limit cannot be met.
        if (segment.t_to_length(t1) - segment.t_to_length(t0) <= tolerance) accept = true;
        if (accept) break;
      }
      const double t = t0 * (1.0 - d[k]) + t1 * d[k];
      Point_2D P, Pg;
      segment.query_coord_2D(t, P);
      geo(&P, 1, &Pg);
      if (k == 0) {
        mid_xy = P;
        mid_geo = Pg;
        t_mid = t;
        if (length_criterion && (len > max_segment_length || std::fabs(S.x - E.x) >= pi)) split = true;
      }
      if (!split && deviation_criterion) {
        // The sample is compared with the point equally far from S on the geodetic line. If S to E
        // is 1000 m and the sample lies 400 m from S, the line is read at 400 m; a gap of 30 m
        // splits the piece under a limit of 20 m. A sample farther from S than E is has no such
        // point, so it splits at once.
        const double d1 = geodetic_line_distance(a, e2, S, Pg, Geodetic_curve::great_elliptic).distance;
        if (len < d1) {
          split = true;
        } else {
          const Point_2D Q = geodetic_line_point(a, e2, S, d1, az, Geodetic_curve::great_elliptic);
          split = geodetic_line_distance(a, e2, Q, Pg, Geodetic_curve::great_elliptic).distance > max_deviation;
        }
      }
    }
    if (split) {
      // The halving stops at the tolerance, so only a count can bound it.
      Densify_internal::check_point_count(points.size() + stack_xy.size() + 1);
      stack_xy.add(mid_xy);
      stack_geo.add(mid_geo);
      stack_t.add(t_mid);
      // The left half is handled next, while the right end waits on the stacks, so points are
      // written in order along the segment.
      e = mid_xy;
      E = mid_geo;
      t1 = t_mid;
      continue;
    }
    stack_xy.resize(stack_xy.size() - 1);
    stack_geo.resize(stack_geo.size() - 1);
    stack_t.resize(stack_t.size() - 1);
    // Until the loop ends the fractions hold running lengths on the ellipsoid.
    total += len;
    append(points, fractions, e, total);
    if (!stack_xy.empty()) {
      s = e;
      S = E;
      t0 = t1;
      e = stack_xy.back();
      E = stack_geo.back();
      t1 = stack_t.back();
    }
  }
  if (fractions != nullptr)
    for (double& f : *fractions) f *= 1.0 / total;
}

// Works in the units of sr throughout, so the points need neither scaling nor a longitude offset
// before they are written.
std::shared_ptr<Multi_path> Geodetic_densify::shape_preserving_densify_(
    const std::shared_ptr<Multi_path>& multi_path) const {
  std::shared_ptr<Multi_path> result(static_cast<Multi_path*>(multi_path->create_instance().release()));
  const bool attributes = has_attributes(*multi_path);
  Points points;
  Fractions fractions;
  Segment_buffer buffer;
  for (auto it = multi_path->query_segment_iterator(); it.next_path();) {
    while (it.has_next_segment()) {
      const Segment& segment = *it.next_segment();
      const bool first = it.is_first_segment_in_path();
      const bool add_last = it.is_last_segment_in_path() && !it.is_path_closed();
      const Point_2D a = segment.get_start_xy(), b = segment.get_end_xy();
      // The same ordering rule as densifies_reversed, applied to plane coordinates.
      const bool swap = a.y > b.y || (a.y == b.y && a.x > b.x);
      const Segment& oriented = rectify_segment_(swap, segment, buffer);
      points.clear();
      fractions.clear();
      Fractions* f = attributes ? &fractions : nullptr;
      shape_preserving_densify_segment_(a_, e2_, unit_factor_, oriented, sr_, max_segment_length_, max_deviation_, f,
                                        points);
      // Only the arrays are turned back. oriented keeps its own direction, which is what the
      // reversed fractions refer to.
      if (swap) swap_densification_(nullptr, nullptr, f, points);
      if (attributes)
        append_densification_with_attributes_(first, add_last, segment, oriented, fractions, points, result.get());
      else
        append_densification_no_attributes_(first, add_last, points, result.get());
    }
  }
  return result;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
