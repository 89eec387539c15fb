#include "cim_rasterizer/carto/operator_dash.h"

#include <cmath>
#include <utility>

#include "cim_rasterizer/carto/curve_functions.h"
#include "cim_rasterizer/properties/property_set.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {

namespace {

// Whether the path's planar length is below `limit`; stops summing as soon
// as it is not, so a long path is not measured whole.
bool is_path_shorter_than_(const Geometry::Multi_path& geometry, int path, double limit) {
  Geometry::Multi_path::Segment_iterator segments = geometry.query_segment_iterator();
  segments.reset_to_path(path);
  if (!segments.next_path()) return 0.0 < limit;
  double length = 0.0;
  while (segments.has_next_segment()) {
    length += get_length_2D(*segments.next_segment());
    if (length >= limit) return false;
  }
  return length < limit;
}

}  // namespace

std::shared_ptr<Geometry::Geometry_cursor> Operator_dash::execute(
    const std::shared_ptr<Geometry::Geometry_cursor>& input, const Property_set* properties, double units) const {
  Dash_pattern pattern;
  pattern.init(properties->get_as_double_array(0), true, true);
  pattern.scale(units);
  return std::make_shared<Operator_dash_cursor>(input, pattern, properties->get_as_integer(1),
                                                properties->get_as_double(2) * units,
                                                properties->get_as_double(3) * units);
}

Operator_dash_cursor::Operator_dash_cursor(std::shared_ptr<Geometry::Geometry_cursor> input,
                                           const Dash_pattern& pattern, int ending, double offset_along_line,
                                           double custom_ending_offset)
    : Path_geometry_cursor(std::move(input), true, true),
      ending_(ending),
      offset_along_line_(offset_along_line),
      custom_ending_offset_(custom_ending_offset),
      pattern_(pattern) {}

std::shared_ptr<Geometry::Geometry> Operator_dash_cursor::next() {
  // A path's later dashes come straight from the walk, past the loop over
  // paths and its virtual call; the loop takes over when the path is done.
  if (more_pending_)
    if (std::shared_ptr<Geometry::Geometry> dash = emit_(pattern_.next_value())) return dash;
  return Path_geometry_cursor::next();
}

std::shared_ptr<Geometry::Geometry> Operator_dash_cursor::process_path(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  if (!more_pending_) return start_path_(geometry, path_index);
  return emit_(pattern_.next_value());
}

std::shared_ptr<Geometry::Geometry> Operator_dash_cursor::start_path_(
    const std::shared_ptr<Geometry::Multi_path>& geometry, int path_index) {
  first_piece_.reset();
  if (pattern_.is_empty()) return whole_path_(*geometry, path_index);
  const bool polyline = geometry->get_geometry_type() == Geometry::Geometry::polyline;
  bool adjust = true;
  double o;  // where the path starts in the pattern
  switch (ending_) {
    case no_constraint:
      adjust = !polyline;
      o = -offset_along_line_;
      break;
    case full_pattern:
      if (polyline) pattern_.set_end_offset(pattern_.first_value() / 2);
      o = 0.0;
      break;
    case half_gap:
      pattern_.set_end_offset(0.0);
      o = -pattern_.last_value() / 2;
      break;
    case full_gap:
      if (polyline) pattern_.set_end_offset(pattern_.last_value() / 2);
      o = -pattern_.last_value();
      break;
    case custom:
      if (polyline) pattern_.set_end_offset(custom_ending_offset_ / 2);
      o = -offset_along_line_;
      break;
    default:  // half_pattern and unknown endings
      pattern_.set_end_offset(0.0);
      o = pattern_.first_value() / 2;
      break;
  }
  if (is_path_shorter_than_(*geometry, path_index, pattern_.length() * 0.1)) return whole_path_(*geometry, path_index);
  walker_.init(geometry, path_index, pattern_, adjust);
  // Into [0, length): fmod is exact, so a huge offset cannot leave the
  // reduction far from the period (and the loop below without progress).
  const double length = pattern_.length();
  o = std::fmod(o, length);
  if (o < 0.0) o += length;
  if (!(o < length)) o = 0.0;
  pattern_.reset();
  double v = pattern_.next_value();
  bool in_dash = true;
  while (o >= v) {
    o -= v;
    v = pattern_.next_value();
    in_dash = !in_dash;
  }
  const double rest = v - o;
  if (!in_dash) {
    if (!walker_.next_point(rest)) return nullptr;  // the path ends inside its leading gap
    return emit_(pattern_.next_value());
  }
  if (geometry->is_closed_path(path_index)) {
    if (const std::shared_ptr<Geometry::Polyline> first = walker_.next_curve(rest))
      first_piece_ = std::make_shared<Geometry::Polyline>(*first);
    walker_.next_point(pattern_.next_value());
    return emit_(pattern_.next_value());
  }
  return emit_(rest);
}

// Inline in its callers, next above all, which takes a path's every later
// dash from it: the walk's curve then goes out without a call between and
// without its pointer passed through memory on the way.
inline __attribute__((always_inline)) std::shared_ptr<Geometry::Geometry> Operator_dash_cursor::emit_(double v) {
  more_pending_ = false;
  // The gap's value is taken also when the dash ends the path: the next
  // path starts the pattern afresh.
  bool gap_moved = false;
  std::shared_ptr<Geometry::Polyline> curve = walker_.next_curve_and_gap(v, pattern_.next_value(), gap_moved);
  if (!curve) return std::move(first_piece_);
  if (gap_moved && !walker_.is_path_end()) {
    more_pending_ = true;
    return curve;
  }
  add_first_piece_(*curve);
  return curve;
}

std::shared_ptr<Geometry::Geometry> Operator_dash_cursor::whole_path_(const Geometry::Multi_path& geometry,
                                                                     int path_index) {
  auto whole = std::make_shared<Geometry::Polyline>();
  whole->add_path(geometry, path_index, true);
  // A ring stays a ring, closing segment included.
  if (geometry.is_closed_path(path_index) && !whole->is_closed_path(0)) whole->close_path_with_line();
  return whole;
}

void Operator_dash_cursor::add_first_piece_(Geometry::Polyline& curve) {
  if (!first_piece_) return;
  curve.add_path(*first_piece_, 0, true);
  first_piece_.reset();
}

}  // namespace Cim_rasterizer
}  // namespace Kaldo_pelltide
