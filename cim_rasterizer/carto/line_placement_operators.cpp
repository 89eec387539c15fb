/*
 * Walks the paths of a geometry and yields the positions and rotations at which markers are drawn,
 * one per call. Each execute turns indexed properties into a cursor whose process_path places a
 * single marker; more_pending_ left true means the next call continues the same path, false that
 * it starts afresh. Results are written into the cursor's transformation_, so a new marker
 * overwrites the one before. The cursor for repeating patterns has a second route: follow and
 * on_window gather its markers from segments measured by the caller, and next hands them out once
 * that walk is complete, or else places them the ordinary way.
 */
#include "cim_rasterizer/carto/line_placement_operators.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "common/numeric_constants.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// The marker at point p turned by `angle` radians.
void set_placement_(Geometry::Transformation_2D& t, const Geometry::Point_2D& p, double angle) {
  // The rotation is about the marker's own origin, which then lands on p.
  const double c = std::cos(angle), s = std::sin(angle);
  t = Geometry::Transformation_2D(c, -s, p.x, s, c, p.y);
}

// The marker at p along the unit direction (c, s), moved `offset` to its left.
void set_offset_placement_(Geometry::Transformation_2D& t, const Geometry::Point_2D& p, double c, double s,
                           double offset) {
  // (-s, c) is the unit vector to the left of (c, s): for direction (1, 0) and offset 2 the marker
  // lands on (p.x, p.y + 2). A direction not of unit length would scale the marker as well.
  t = Geometry::Transformation_2D(c, -s, p.x - s * offset, s, c, p.y + c * offset);
}

bool is_control_point_(const Geometry::Multi_path& geometry, int vertex) {
  // An id of exactly 1 marks a control point. The caller first checks that the geometry has the id
  // attribute.
  return geometry.get_attribute_as_int(Geometry::Vertex_description::id, vertex, 0) == 1;
}

// The point at distance d along the path, from its start or (from_end) from
// its end backwards, with the direction of the segment it falls on (taken
// forwards either way). The first segment whose accumulated end exceeds d
// receives it; zero-length segments never do; a negative d extends the
// first segment. False when d is not below the path's length.
bool point_at_distance_(const Geometry::Multi_path& geometry, int path, double d, bool from_end,
                        Geometry::Point_2D& point, double& angle) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return false;
  if (from_end) segments.reset_to_last_segment();
  double accumulated = 0.0;
  while (from_end ? segments.has_previous_segment() : segments.has_next_segment()) {
    const Geometry::Segment& segment = from_end ? *segments.previous_segment() : *segments.next_segment();
    const double length = get_length_2D(segment);
    // The zero-length test is needed for a negative d, which passes the comparison on the first
    // segment whatever its length; t would then be a division by zero.
    if (length == 0.0 || !(accumulated + length > d)) {
      accumulated += length;
      continue;
    }
    // With segments of 3 and 4 and d = 5, the second one is chosen at t = (5 - 3) / 4 = 0.5.
    // Counted from the end, the segment of 4 is passed first and the one of 3 is chosen at t =
    // 1/3, which is 2/3 along it in its own direction.
    const double t = (d - accumulated) / length;
    segment.query_coord_2D(from_end ? 1.0 - t : t, point);
    angle = get_angle(segment, t);
    return true;
  }
  return false;
}

}  // namespace

// --- On line -----------------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_on_line::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_on_line_cursor>(input, properties->get_as_double(0) * units,
                                                   properties->get_as_integer(1), properties->get_as_boolean(2));
}

Operator_on_line_cursor::Operator_on_line_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                 double start_point_offset, int relative_to, bool angle_to_line)
    : Path_transformation_cursor(std::move(input), true, true),
      start_point_offset_(start_point_offset),
      relative_to_(relative_to),
      angle_to_line_(angle_to_line) {}

std::shared_ptr<Geometry::Transformation_2D> Operator_on_line_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  enum { line_middle = 0, line_beginning = 1, line_end = 2 };
  double d = start_point_offset_;
  // On a path of length 10 an offset of 1 from the middle becomes a distance of 6 from the start.
  // For line_end the distance is counted backwards, so a positive offset moves the marker into the
  // line.
  if (relative_to_ == line_middle) d += geometry->calculate_path_length_2D(path_index) / 2;
  else if (relative_to_ != line_beginning && relative_to_ != line_end) return nullptr;
  Geometry::Point_2D p;
  double angle = 0.0;
  if (!point_at_distance_(*geometry, path_index, d, relative_to_ == line_end, p, angle)) return nullptr;
  set_placement_(*transformation_, p, angle_to_line_ ? angle : 0.0);
  return transformation_;
}

// --- At extremities ----------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_at_extremities::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_at_extremities_cursor>(input, properties->get_as_integer(0),
                                                          properties->get_as_double(1) * units,
                                                          properties->get_as_boolean(2));
}

Operator_at_extremities_cursor::Operator_at_extremities_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                               int extremity, double offset_along_line,
                                                               bool angle_to_line)
    : Path_transformation_cursor(std::move(input), false, true),
      extremity_(extremity),
      offset_along_line_(offset_along_line),
      angle_to_line_(angle_to_line) {}

std::shared_ptr<Geometry::Transformation_2D> Operator_at_extremities_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  enum { both = 0, just_begin = 1, just_end = 2 };
  // Each marker points out of the line: backwards at the start, forwards at the end.
  auto place = [&](bool at_end) -> std::shared_ptr<Geometry::Transformation_2D> {
    Geometry::Point_2D p;
    double angle = 0.0;
    if (!point_at_distance_(*geometry, path_index, offset_along_line_, at_end, p, angle)) return nullptr;
    set_placement_(*transformation_, p, !angle_to_line_ ? 0.0 : at_end ? angle : angle + Common::pi);
    return transformation_;
  };
  switch (extremity_) {
    case just_begin:
      return place(false);
    case just_end:
      return place(true);
    case both:
      // This is the second call for the same path. Both flags are cleared before the end marker is
      // tried, so the next path begins with its own begin marker whatever the outcome here.
      if (second_pass_) {
        second_pass_ = false;
        more_pending_ = false;
        return place(true);
      }
      // The flags are set only after the begin marker has been placed; they bring the call that
      // places the end marker.
      if (std::shared_ptr<Geometry::Transformation_2D> begin = place(false)) {
        second_pass_ = true;
        more_pending_ = true;
        return begin;
      }
      return place(true);  // a begin marker that does not fit leaves the end marker
    default:
      return nullptr;
  }
}

// --- On vertices -------------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_on_vertices::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double) const {
  return std::make_shared<Operator_on_vertices_cursor>(input, properties->get_as_boolean(0),
                                                       properties->get_as_boolean(1), properties->get_as_boolean(2),
                                                       properties->get_as_boolean(3));
}

Operator_on_vertices_cursor::Operator_on_vertices_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                         bool on_end_points, bool on_control_points,
                                                         bool on_regular_vertices, bool angle_to_line)
    : Path_transformation_cursor(std::move(input), true, true),
      on_end_points_(on_end_points),
      on_control_points_(on_control_points),
      on_regular_vertices_(on_regular_vertices),
      angle_to_line_(angle_to_line) {}

// Gathers all markers of the path in one pass, because the angle at an interior vertex needs the
// segments on both sides. Each segment deals with its start vertex and the last one also with its
// end. With angle_to_line_ off, every angle stays 0.
void Operator_on_vertices_cursor::build_tags_(const Geometry::Multi_path& geometry, int path_index) {
  tags_.clear();
  next_tag_ = 0;
  const bool closed = geometry.is_closed_path(path_index);
  const bool has_ids = geometry.has_attribute(Geometry::Vertex_description::id);
  // A vertex between two segments is tagged by its kind: control point or regular.
  auto interior = [&](int vertex, const Geometry::Point_2D& p, double angle) {
    // Without ids every vertex counts as regular.
    const bool control = has_ids && is_control_point_(geometry, vertex);
    if (control ? on_control_points_ : on_regular_vertices_) tags_.push_back({p.x, p.y, angle});
  };
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path_index);
  if (!segments.next_path()) return;
  double cur = 0.0, prev = 0.0, first = 0.0;
  for (bool first_segment = true; segments.has_next_segment(); first_segment = false) {
    const Geometry::Segment& segment = *segments.next_segment();
    const Geometry::Point_2D& start = segment.get_start_xy();
    if (angle_to_line_) cur = get_angle(segment, 0.0);
    if (first_segment) {
      // The start of a ring also has a segment arriving at it, whose angle is not known yet, so it
      // is held back and becomes the last tag. On an open path it is an end point and is tagged at
      // once.
      if (closed) first = cur;
      else if (on_end_points_) tags_.push_back({start.x, start.y, cur});
    } else {
      interior(segments.get_start_point_index(), start, (cur + prev) / 2);
    }
    if (angle_to_line_) prev = cur;
    if (!segments.has_next_segment()) {
      const Geometry::Point_2D& end = segment.get_end_xy();
      // The end of a ring is its start again, now judged as an interior vertex; on_end_points_
      // therefore has no effect on closed paths.
      if (closed) interior(segments.get_end_point_index(), end, (first + prev) / 2);
      else if (on_end_points_) tags_.push_back({end.x, end.y, prev});
    }
  }
}

std::shared_ptr<Geometry::Transformation_2D> Operator_on_vertices_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // While more_pending_ is set, tags_ still belongs to the path in hand and must not be rebuilt.
  if (!more_pending_) build_tags_(*geometry, path_index);
  // The last tag leaves more_pending_ set, so one further call arrives here to finish the path. A
  // path without tags comes here on its first call.
  if (next_tag_ >= tags_.size()) {
    tags_.clear();
    more_pending_ = false;
    return nullptr;
  }
  const Tag& tag = tags_[next_tag_++];
  more_pending_ = true;
  set_placement_(*transformation_, Geometry::Point_2D(tag.x, tag.y), tag.angle);
  return transformation_;
}

// --- Along line --------------------------------------------------------------------

namespace {

// Template values as the placements read them: |v| in the given order, at
// least `min_value`, times `units`.
Dash_pattern read_values_(const std::vector<double>& values, double min_value, double units) {
  Dash_pattern pattern;
  // A value of -4 with units 2 is stored as 8, and a 0 with a minimum of 1e-7 as 2e-7. fmax
  // ignores a NaN operand, so a NaN value becomes the minimum too.
  for (double v : values) pattern.add_value(std::fmax(std::fabs(v), min_value) * units);
  pattern.reset();
  return pattern;
}

enum Along_line_endings { with_markers = 0, with_full_gap = 1, with_half_gap = 2, no_constraint = 3, custom = 4 };

// The smallest template value: a walk always advances.
constexpr double k_min_template_value = 1e-7;

}  // namespace

std::shared_ptr<Transformation_cursor> Operator_along_line::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  return std::make_shared<Operator_along_line_cursor>(
      input, read_values_(properties->get_as_double_array(0), k_min_template_value, units),
      properties->get_as_integer(1), properties->get_as_boolean(3), properties->get_as_double(4) * units,
      properties->get_as_double(5) * units, properties->get_as_double(6) * units);
}

Operator_along_line_cursor::Operator_along_line_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                       const Dash_pattern& pattern, int endings, bool angle_to_line,
                                                       double offset_along_line, double custom_ending_offset,
                                                       double offset)
    : Path_transformation_cursor(std::move(input), true, true),
      pattern_(pattern),
      endings_(endings),
      no_angle_(!angle_to_line),
      offset_along_line_(offset_along_line),
      custom_ending_offset_(custom_ending_offset),
      offset_(offset) {}

// Prepares the walker and the pattern for a path and returns the distance to its first marker, in
// pattern units. The pattern is left so that its next value is the step to the second marker,
// which lets process_path and follow share this start.
double Operator_along_line_cursor::start_path_(const std::shared_ptr<Geometry::Multi_path>& geometry,
                                               int path_index) {
  polygon_ = geometry->get_geometry_type() == Geometry::Geometry::polygon;
  // On a polygon a full gap at the ends is treated as with_markers; everything later tests
  // effective_endings_, not endings_.
  effective_endings_ = endings_ == with_full_gap && polygon_ ? with_markers : endings_;
  const double last = pattern_.last_value();
  const double length = pattern_.length();
  // The end offset has to be in the pattern before walker_.init receives it for fitting.
  pattern_.set_end_offset(effective_endings_ == with_full_gap ? last
                          : effective_endings_ == custom  ? custom_ending_offset_ / 2
                                                          : 0.0);
  double shift;
  switch (effective_endings_) {
    case with_markers:
      shift = 0.0;
      break;
    case with_full_gap:
      shift = -last;
      break;
    case no_constraint:
    case custom: {
      // Reduces the offset to a shift within one repeat. For values 10, 5 (length 15) and an
      // offset of 4, x is -4/15, its part above the floor is 11/15 and the shift is 11. The loop
      // below takes off 10, leaving 1 of the value 5, and returns 5 - 1 = 4: the first marker
      // stands at the offset.
      const double x = -offset_along_line_ / length;
      shift = length * (x - std::floor(x));
      break;
    }
    default:  // with_half_gap and unknown endings
      shift = -last / 2;
      break;
  }
  walker_.init(geometry, path_index, pattern_, true);
  pattern_.reset();
  // Without a positive shift no pattern value is used up: the first marker lies at 0, at half the
  // last value or at the whole last value, and the first pattern value follows as the next step.
  if (!(shift > 0.0)) return -shift;
  double v = pattern_.next_value();
  // The count bounds the loop should rounding keep shift above the values.
  for (int taken = 1; shift > v && taken < 2 * pattern_.size(); ++taken) {
    shift -= v;
    v = pattern_.next_value();
  }
  return v - shift;
}

std::shared_ptr<Geometry::Transformation_2D> Operator_along_line_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  // start_path_ divides by the pattern's length, so a pattern of zero length has to be stopped
  // before it.
  if (pattern_.is_empty() || !(pattern_.length() > 0.0)) return nullptr;  // nothing to repeat
  const double advance = more_pending_ ? pattern_.next_value() : start_path_(geometry, path_index);
  // Cleared before the move, so that any return of null below also ends the path; it is set again
  // only when a marker is placed.
  more_pending_ = false;
  Geometry::Point_2D p;
  double c = 1.0, s = 0.0;
  const bool moved = no_angle_ ? walker_.next_point(advance, p)
                               : walker_.next_point_and_angle(advance, p, c, s, Geometry_walker::end_fails);
  if (!moved) return nullptr;
  // A marker that lands on the path's end is dropped where the ending calls for a gap there, or
  // where it would repeat the first marker of a ring.
  if (walker_.is_path_end()) {
    if (effective_endings_ == with_full_gap) return nullptr;
    if (effective_endings_ == with_markers && polygon_) return nullptr;  // a ring's end is its start
  }
  // Under with_markers the marker on the end is the last. The other endings ask for one more call,
  // whose move decides whether the path is finished.
  more_pending_ = !(walker_.is_path_end() && effective_endings_ == with_markers);
  set_offset_placement_(*transformation_, p, c, s, offset_);
  return transformation_;
}

namespace {

// Set as the thread's spare storage goes (trivially destructible, so still
// readable then): a cursor destroyed later keeps its storage to itself.
thread_local bool t_spare_markers_gone = false;

}  // namespace

// Gives the thread's spare marker storage, or null once that storage has been destroyed at thread
// exit. The flag has to be tested before spare is touched.
std::vector<Operator_along_line_cursor::Followed_marker_>* Operator_along_line_cursor::spare_markers_() {
  struct Spare {
    std::vector<Followed_marker_> markers;
    ~Spare() { t_spare_markers_gone = true; }
  };
  if (t_spare_markers_gone) return nullptr;
  thread_local Spare spare;
  return &spare.markers;
}

Operator_along_line_cursor::~Operator_along_line_cursor() {
  std::vector<Followed_marker_>* const spare = spare_markers_();
  // The larger of the two buffers is kept for the thread's next cursor. Old markers may remain in
  // it, which is why follow clears the vector after taking it.
  if (spare && follow_markers_.capacity() > spare->capacity()) spare->swap(follow_markers_);
}

// Offers to collect the markers of a geometry with a single path while the caller feeds its
// segments to on_window. A false return means the caller must rely on next alone. It is refused
// when a followed walk exists already or a path is partly placed, since start_path_ would reset
// the walker and the pattern under it.
bool Operator_along_line_cursor::follow(const std::shared_ptr<Geometry::Multi_path>& geometry) {
  if (follow_state_ != Follow_state::off || more_pending_ || !geometry || geometry->is_empty() ||
      geometry->get_path_count() != 1)
    return false;
  const int type = geometry->get_geometry_type();
  if (type != Geometry::Geometry::polyline && type != Geometry::Geometry::polygon) return false;
  if (pattern_.is_empty() || !(pattern_.length() > 0.0)) return false;
  // As process_path starts the path: the same advance, endings and fitting.
  const double advance = start_path_(geometry, 0);
  // Nothing needs undoing here: more_pending_ is still false, so process_path will run start_path_
  // again.
  if (!walker_.walks_one_part_of_lines()) return false;
  follow_ratio_ = walker_.ratio();
  // The rest is the distance still to go to the next marker, in pattern units, measured from the
  // start of follow_next_segment_.
  follow_rest_ = advance;
  follow_next_segment_ = 0;
  follow_last_segment_ = walker_.segment_count() - 1;
  // The swap leaves this cursor's own buffer as the spare, so two cursors alive on one thread
  // never share storage.
  if (std::vector<Followed_marker_>* const spare = spare_markers_()) follow_markers_.swap(*spare);
  follow_markers_.clear();
  follow_handed_out_ = 0;
  follow_state_ = Follow_state::following;
  return true;
}

// Takes the segments numbered first to first + count - 1, in path order. Segment j runs from
// points[j] to points[j + 1], so points holds count + 1 entries. limits[j] is the greatest
// distance, in geometry units, at which a marker still falls on segment j.
void Operator_along_line_cursor::on_window(int first, const Geometry::Point_2D* points, const double* lengths,
                                           const double* limits, int count) {
  if (follow_state_ != Follow_state::following) return;
  // Windows may overlap. If segment 5 is next and the window holds 3 to 6, work starts at index 2;
  // a window starting at 7 gives -2 and breaks the walk, and one ending before 5 is ignored.
  const int from = follow_next_segment_ - first;
  if (from < 0) {  // a segment the walk did not load
    follow_state_ = Follow_state::broken;
    return;
  }
  if (from >= count) return;
  // The walker's move over whole segments (pass_over_ of a fitted walk):
  // each entered at 0, d in pattern units, the steps the lengths over the
  // ratio; a segment a marker falls on goes the slow way.
  const double ratio = follow_ratio_;
  const bool unit = ratio == 1.0;
  const double* steps = lengths;
  if (!unit) {
    follow_steps_.resize(size_t(count));
    // The lengths are divided by the ratio once for the whole window, so the loop below only
    // subtracts.
    get_quotients(lengths, count, ratio, follow_steps_.data());
    steps = follow_steps_.data();
  }
  // The window's segments up to the path's last: past that the move fails.
  const int stop = std::min(count, follow_last_segment_ - first + 1);
  double d = follow_rest_;
  for (int j = from;; ++j) {
    // A loop of the compare and the subtraction alone, with d in a register.
    if (unit) {
      for (; j < stop && !(d <= limits[j]); ++j) d -= steps[j];
    } else {
      // With a ratio of 2, a rest of 4 reaches 8 in geometry units; a segment of length 6 is
      // passed and leaves 4 - 6 / 2 = 1. The negated comparison keeps the same outcome for NaN as
      // the tests in follow_segment_.
      for (; j < stop && !(d * ratio <= limits[j]); ++j) d -= steps[j];
    }
    if (j == stop) break;
    const Followed_rest_ rest = follow_segment_(first + j, points[j], points[j + 1], lengths[j], d);
    if (!rest.more) {
      follow_state_ = Follow_state::complete;
      return;
    }
    // The rest returned is counted from the end of this segment, which is the start of the next.
    d = rest.d;
  }
  if (first + stop - 1 == follow_last_segment_) {  // passed the last segment whole
    follow_state_ = Follow_state::complete;
    return;
  }
  // Both values move on together, because the rest is only meaningful at the start of
  // follow_next_segment_.
  follow_rest_ = d;
  follow_next_segment_ = first + count;
}

// The walker's move (walk_ of a fitted walk with end_fails, one part) and
// process_path's markers on one segment entered at its start with the rest
// d of the move: the same arithmetic, so the same markers bit for bit.
Operator_along_line_cursor::Followed_rest_ Operator_along_line_cursor::follow_segment_(int k,
                                                                                       const Geometry::Point_2D& start,
                                                                                       const Geometry::Point_2D& end,
                                                                                       double length, double d) {
  const double ratio = follow_ratio_;
  const bool unit = ratio == 1.0;
  double distance = 0.0;
  // With ratio 1, length 10, a rest of 3 and further steps of 5, markers fall at 3 and 8. The next
  // target, 13, is beyond the segment, so the rest handed on is 5 - (10 - 8) = 3.
  for (;;) {
    const double target = (unit ? d : d * ratio) + distance;
    // The tolerance lets a marker that rounding puts just past the segment's end still fall on
    // this segment.
    if (!(target <= length + Geometry_walker::k_tolerance)) break;
    distance = target;
    const bool at_path_end = k == follow_last_segment_ && std::fabs(target - length) < Geometry_walker::k_tolerance;
    // The same endings as in process_path leave the path's end bare, and the walk is over.
    if (at_path_end && (effective_endings_ == with_full_gap || (effective_endings_ == with_markers && polygon_)))
      return {d, false};
    Followed_marker_& marker = follow_markers_.emplace_back();
    marker.point = Geometry_walker::point_along(start, end, distance, length);
    marker.cos_a = 1.0;
    marker.sin_a = 0.0;
    if (!no_angle_) Geometry_walker::unit_direction(start, end, length, marker.cos_a, marker.sin_a);
    // A move from the path's end fails: the placement ends there.
    if (at_path_end) return {d, false};
    // The pattern advances only after a marker is placed; a step that overruns the segment is kept
    // in d and carried on.
    d = pattern_.next_value();
  }
  // Past the last segment the move fails.
  return {d - (unit ? length - distance : (length - distance) / ratio), k < follow_last_segment_};
}

// Hands out the collected markers when the followed walk is complete and otherwise falls back on
// the base class. The complete state stays set after the last marker, so later calls keep
// returning null.
std::shared_ptr<Geometry::Transformation_2D> Operator_along_line_cursor::next() {
  if (follow_state_ == Follow_state::complete) {
    if (follow_handed_out_ == follow_markers_.size()) return nullptr;
    const Followed_marker_& marker = follow_markers_[follow_handed_out_++];
    set_offset_placement_(*transformation_, marker.point, marker.cos_a, marker.sin_a, offset_);
    return transformation_;
  }
  // A walk left unfinished or broken is given up whole, and its markers are discarded so that none
  // is placed twice. Since more_pending_ is still false, process_path starts the path again
  // through start_path_, which rewinds the pattern.
  if (follow_state_ != Follow_state::off) {
    // The followed walk left segments out: placed afresh, from the start.
    follow_state_ = Follow_state::off;
    follow_markers_.clear();
  }
  return Path_transformation_cursor::next();
}

// --- Decorations -------------------------------------------------------------------

std::shared_ptr<Transformation_cursor> Operator_decorations::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  // As ratios the positions are fractions of the usable length and must not be scaled by units;
  // the begin and end positions and the offset are lengths either way.
  const bool as_ratio = properties->get_as_boolean(9);
  return std::make_shared<Operator_decorations_cursor>(
      input, read_values_(properties->get_as_double_array(7), 0.0, as_ratio ? 1.0 : units),
      properties->get_as_double(1) * units, properties->get_as_double(2) * units, properties->get_as_boolean(5),
      properties->get_as_boolean(4), properties->get_as_boolean(3), as_ratio, properties->get_as_double(6) * units);
}

Operator_decorations_cursor::Operator_decorations_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                                         const Dash_pattern& positions, double begin_position,
                                                         double end_position, bool angle_to_line, bool flip_first,
                                                         bool flip_all, bool position_as_ratio, double offset)
    : Path_transformation_cursor(std::move(input), true, true),
      positions_(positions),
      begin_position_(begin_position),
      end_position_(end_position),
      angle_to_line_(angle_to_line),
      flip_first_(flip_first),
      flip_all_(flip_all),
      position_as_ratio_(position_as_ratio),
      offset_(offset) {}

std::shared_ptr<Geometry::Transformation_2D> Operator_decorations_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  if (positions_.is_empty()) return nullptr;
  double advance;
  if (!more_pending_) {
    // Every path is decorated on its own: its own count and first marker.
    usable_length_ = geometry->calculate_path_length_2D(path_index) - begin_position_ - end_position_;
    // A usable length of exactly 0 is allowed: ratio positions then all fall on the begin
    // position.
    if (usable_length_ < 0.0) return nullptr;
    walker_.init(geometry, path_index, positions_, false);
    positions_.reset();
    // The list is not repeated along the path; this count ends it.
    remaining_markers_ = positions_.size();
    first_marker_ = true;
    // Every value is a step from the marker before, and only the first also includes the begin
    // position. On a path of 100 with begin and end at 10, ratios 0.25 and 0.25 give 80 * 0.25 +
    // 10 = 30 and then 30 + 20 = 50.
    advance = positions_.next_value() * (position_as_ratio_ ? usable_length_ : 1.0) + begin_position_;
  } else {
    advance = positions_.next_value() * (position_as_ratio_ ? usable_length_ : 1.0);
  }
  more_pending_ = false;
  Geometry::Point_2D p;
  double c = 1.0, s = 0.0;
  const bool moved = angle_to_line_
                         ? walker_.next_point_and_angle(advance, p, c, s, Geometry_walker::end_stops)
                         : walker_.next_point(advance, p);
  // more_pending_ is false here, so a failed move also drops the markers that remain.
  if (!moved) return nullptr;
  set_offset_placement_(*transformation_, p, c, s, offset_);
  // On the first marker the two flags cancel out: with both set, the first keeps its direction and
  // all the others are flipped.
  if (first_marker_ ? flip_first_ != flip_all_ : flip_all_) {
    Geometry::Transformation_2D& t = *transformation_;
    // Negating the four linear terms turns the marker by 180 degrees in place. The translation is
    // untouched, so the marker stays on the side given by offset_.
    t.xx = -t.xx;
    t.xy = -t.xy;
    t.yx = -t.yx;
    t.yy = -t.yy;
  }
  first_marker_ = false;
  more_pending_ = --remaining_markers_ > 0;
  return transformation_;
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
