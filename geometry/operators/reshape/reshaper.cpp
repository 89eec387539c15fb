/*
 * Walks along the reshaper to find its first and last crossing of the shape, cuts it down to the
 * stretch between them and splices that stretch into a new geometry. The stages share the first_
 * and last_ fields: set_indices_and_scalars_ must return true before trimming or splicing reads
 * them, and trimming needs the same reshaper as the search, since the fields index its segments.
 * Parameters run from 0 to 1 along a segment. A polyline keeps what lies before and after the
 * crossings; a polygon ring yields two candidate rings, of which the larger is kept and the result
 * simplified.
 */
#include "geometry/operators/reshape/reshaper.h"

#include <cmath>
#include <limits>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/operators/simplify/operator_simplify.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Marks a parameter as not found. NaN compares unequal even to itself, so tests for it must use
// std::isnan.
const double nan_ = std::numeric_limits<double>::quiet_NaN();

bool path_closed(const Multi_path& m, int path) {
  return m.get_geometry_type() == Geometry::polygon || m.is_closed_path(path);
}

// Start vertices of the path's segments, the closing one included.
int segment_end(const Multi_path& m, int path) {
  // The result is one past the last start vertex. With vertices 5 to 8 (path end 9), an open path
  // gives 8, so segments start at 5, 6 and 7; a closed one gives 9, as the segment from 8 leads
  // back to 5.
  return path_closed(m, path) ? m.get_path_end(path) : m.get_path_end(path) - 1;
}

// The next segment round a ring.
int next_in_ring(const Multi_path& m, int path, int v) {
  return v + 1 < segment_end(m, path) ? v + 1 : m.get_path_start(path);
}

// Appends the segment of `source` that starts at vertex v, cut to [t0, t1]
// unless that is the whole segment.
void add_piece(Multi_path& out, const Multi_path& source, int v, double t0, double t1, bool& start_new_path) {
  Segment_buffer segment;
  source.get_segment(v, segment, false);
  if (t0 == 0 && t1 == 1) {
    out.add_segment(*segment.get(), start_new_path);
  } else {
    Segment_buffer piece;
    segment.get()->cut(t0, t1, piece);
    out.add_segment(*piece.get(), start_new_path);
  }
  // Cleared after each piece, so a run of calls sharing one flag builds a single connected path.
  start_new_path = false;
}

// Appends the ring's stretch from the point at from_parameter on the segment
// from_segment forwards round the ring to the point at to_parameter on
// to_segment; `within` says that both lie on one segment in that order.
void add_ring_stretch(Multi_path& out, const Multi_path& shape, int ring, int from_segment, double from_parameter,
                      int to_segment, double to_parameter, bool within, bool& start_new_path) {
  if (within) {
    add_piece(out, shape, from_segment, from_parameter, to_parameter, start_new_path);
    return;
  }
  // A parameter of 1 here, or of 0 at the far end, would give a piece of no length, so it is left
  // out.
  if (from_parameter != 1) add_piece(out, shape, from_segment, from_parameter, 1, start_new_path);
  // On a ring of segments 0 to 3, going from segment 3 at 0.25 to segment 1 at 0.5 adds 0.25 to 1
  // of segment 3, all of segment 0, then 0 to 0.5 of segment 1. If both ends share a segment and
  // `within` is false, the loop covers every other segment of the ring.
  for (int v = next_in_ring(shape, ring, from_segment); v != to_segment; v = next_in_ring(shape, ring, v))
    add_piece(out, shape, v, 0, 1, start_new_path);
  if (to_parameter != 0) add_piece(out, shape, to_segment, 0, to_parameter, start_new_path);
}

void add_all_segments(Multi_path& out, const Multi_path& path_source, bool& start_new_path) {
  // Copies path 0 alone. An empty source leaves start_new_path set, so the next piece still opens
  // the path.
  if (path_source.is_empty()) return;
  out.add_segments_from_path(path_source, 0, 0, path_source.get_segment_count(0), start_new_path);
  start_new_path = false;
}

std::shared_ptr<Polyline> reversed_copy(const Polyline& line) {
  auto reversed = std::make_shared<Polyline>(line.get_description());
  reversed->add(line, true);
  return reversed;
}

}  // namespace

Reshaper::Reshaper(Progress_tracker* tracker) : progress_tracker_(tracker) { clear_indices_and_scalars_(); }

void Reshaper::clear_indices_and_scalars_() {
  first_shape_path_ = last_shape_path_ = -1;
  first_shape_segment_ = last_shape_segment_ = -1;
  first_reshaper_segment_ = last_reshaper_segment_ = -1;
  first_shape_parameter_ = last_shape_parameter_ = nan_;
  first_reshaper_parameter_ = last_reshaper_parameter_ = nan_;
}

std::shared_ptr<Multi_path> Reshaper::reshape(const Multi_path& shape, const Polyline& reshaper,
                                              const std::shared_ptr<Spatial_reference>& spatial_reference,
                                              Progress_tracker* tracker) {
  if (reshaper.get_path_count() > 1) throw_geometry_exception(Geometry_exception::not_implemented);
  if (shape.is_empty() || reshaper.is_empty()) return nullptr;
  Envelope_2D extent, e;
  shape.query_envelope(extent);
  reshaper.query_envelope(e);
  extent.merge(e);
  // The tolerance comes from the merged extent of both inputs, so one value serves the forward and
  // the reversed search.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(spatial_reference.get(), extent, false);
  Reshaper work(tracker);
  if (work.set_indices_and_scalars_(shape, reshaper, tolerance)) {
    const std::shared_ptr<Polyline> trimmed = work.get_trimmed_polyline_(shape, reshaper);
    // The trim is empty when the two crossings are one reshaper vertex seen from both sides, such
    // as segment 2 at 1 and segment 3 at 0.
    if (trimmed->is_empty()) return nullptr;
    return work.get_reshaped_multi_path_(shape, *trimmed, spatial_reference);
  }
  // A NaN first parameter means no crossing at all, so turning the reshaper round would not help.
  // A polyline gets no second try because its search for the last crossing already covers all
  // paths.
  if (std::isnan(work.first_reshaper_parameter_) || shape.get_geometry_type() != Geometry::polygon) return nullptr;
  // The first crossing lies on another ring than the others: the crossing
  // nearest the reshaper's end decides the ring.
  const std::shared_ptr<Polyline> reversed = reversed_copy(reshaper);
  work.clear_indices_and_scalars_();
  if (!work.set_indices_and_scalars_(shape, *reversed, tolerance)) return nullptr;
  // The fields now index the reversed copy, so the trim must be taken from it and not from the
  // original reshaper.
  const std::shared_ptr<Polyline> trimmed = work.get_trimmed_polyline_(shape, *reversed);
  if (trimmed->is_empty()) return nullptr;
  return work.get_reshaped_multi_path_(shape, *trimmed, spatial_reference);
}

// Returns true once both crossings are set. A false return can still leave the first crossing
// filled in, which reshape reads to tell a lone crossing from none.
bool Reshaper::set_indices_and_scalars_(const Multi_path& shape, const Polyline& reshaper, double tolerance) {
  Envelope_2D shape_extent, reshaper_extent;
  shape.query_envelope(shape_extent);
  reshaper.query_envelope(reshaper_extent);
  // Grown by the tolerance so that a reshaper which only comes within tolerance of the shape is
  // not ruled out early.
  shape_extent.inflate(tolerance, tolerance);
  if (!shape_extent.is_intersecting(reshaper_extent)) return false;
  const int reshaper_first = reshaper.get_path_start(0), reshaper_end = segment_end(reshaper, 0);
  if (reshaper_end <= reshaper_first) return false;

  Segment_buffer reshaper_segment, shape_segment;
  std::vector<double> reshaper_params(9), shape_params(9);
  // Calls visit(shape path, shape segment, count) for every shape segment of
  // the given paths that the reshaper segment meets; visit returns false to
  // stop.
  const auto scan = [&](int r, int first_path, int last_path, auto visit) {
    reshaper.get_segment(r, reshaper_segment, true);
    Envelope_2D re;
    reshaper_segment.get()->query_envelope(re);
    re.inflate(tolerance, tolerance);
    for (int path = first_path; path <= last_path; ++path) {
      for (int v = shape.get_path_start(path), end = segment_end(shape, path); v < end; ++v) {
        shape.get_segment(v, shape_segment, true);
        Envelope_2D se;
        shape_segment.get()->query_envelope(se);
        if (!re.is_intersecting(se)) continue;
        // Entry i of both vectors describes the same crossing. Each call overwrites them, so a
        // visitor has to copy what it wants to keep.
        const int n = reshaper_segment.get()->intersect_(*shape_segment.get(), nullptr, &reshaper_params, &shape_params,
                                                         tolerance);
        if (n >= 1 && !visit(path, v, n)) return;
      }
    }
  };

  bool found = false;
  // The first reshaper segment with a crossing ends the search. Within it the smallest parameter
  // wins; on a tie the shape segment visited earlier stays.
  for (int r = reshaper_first; r < reshaper_end && !found; ++r) {
    double best = nan_;
    scan(r, 0, shape.get_path_count() - 1, [&](int path, int v, int) {
      if (std::isnan(best) || reshaper_params[0] < best) {
        best = reshaper_params[0];
        first_shape_path_ = path;
        first_shape_segment_ = v;
        first_reshaper_segment_ = r;
        first_shape_parameter_ = shape_params[0];
      }
      // No crossing can come before parameter 0, so the scan of this segment can stop.
      return best != 0;
    });
    if (!std::isnan(best)) {
      first_reshaper_parameter_ = best;
      found = true;
    }
  }
  if (!found) return false;

  const bool polygon = shape.get_geometry_type() == Geometry::polygon;
  // A ring can only be spliced between two points of its own, so for a polygon the last crossing
  // is sought on the first one's ring. Polylines may be joined across paths.
  const int first_path = polygon ? first_shape_path_ : 0;
  const int last_path = polygon ? first_shape_path_ : shape.get_path_count() - 1;
  // Runs back from the reshaper's end, so the first segment with a usable crossing holds the last
  // one. No segment before the first crossing can match, which keeps last at or after first along
  // the reshaper.
  for (int r = reshaper_end - 1; r >= reshaper_first; --r) {
    double best = nan_;
    scan(r, first_path, last_path, [&](int path, int v, int n) {
      const double t = reshaper_params[n - 1];
      if (!std::isnan(best) && !(t > best)) return true;
      // The first crossing itself must not count as the last, or a single touch inside a segment
      // would pass as two crossings.
      if (r == first_reshaper_segment_ && t == first_reshaper_parameter_) return true;
      best = t;
      last_shape_path_ = path;
      last_shape_segment_ = v;
      last_reshaper_segment_ = r;
      last_shape_parameter_ = shape_params[n - 1];
      return best != 1;
    });
    if (!std::isnan(best)) {
      last_reshaper_parameter_ = best;
      return true;
    }
  }
  return false;
}

std::shared_ptr<Polyline> Reshaper::get_trimmed_polyline_(const Multi_path& shape, const Polyline& reshaper) const {
  // release() gives up the new instance's ownership, which the shared_ptr takes over.
  std::shared_ptr<Polyline> trimmed(static_cast<Polyline*>(reshaper.create_instance().release()));
  bool start = true;
  // On a shared segment the last parameter is greater than the first, because the first is the
  // smallest there and an equal one was skipped; the cut therefore runs forwards.
  if (first_reshaper_segment_ == last_reshaper_segment_) {
    add_piece(*trimmed, reshaper, first_reshaper_segment_, first_reshaper_parameter_, last_reshaper_parameter_, start);
  } else {
    if (first_reshaper_parameter_ != 1)
      add_piece(*trimmed, reshaper, first_reshaper_segment_, first_reshaper_parameter_, 1, start);
    for (int r = first_reshaper_segment_ + 1; r < last_reshaper_segment_; ++r)
      add_piece(*trimmed, reshaper, r, 0, 1, start);
    if (last_reshaper_parameter_ != 0)
      add_piece(*trimmed, reshaper, last_reshaper_segment_, 0, last_reshaper_parameter_, start);
  }
  if (!trimmed->is_empty() && shape.get_description()->get_attribute_count() > 1) {
    // The ends take the shape's values at the crossings, and the values
    // between follow by distance.
    Segment_buffer segment;
    Point point;
    shape.get_segment(first_shape_segment_, segment, false);
    segment.get()->query_coord(first_shape_parameter_, point);
    trimmed->set_point_by_val(0, point);
    shape.get_segment(last_shape_segment_, segment, false);
    segment.get()->query_coord(last_shape_parameter_, point);
    const int last = trimmed->get_point_count() - 1;
    trimmed->set_point_by_val(last, point);
    // Must follow both end updates, as it spreads their values inwards: with 10 and 20 at the
    // ends, a vertex halfway along gets 15.
    trimmed->interpolate_attributes(0, 0, 0, last);
  }
  return trimmed;
}

std::shared_ptr<Multi_path> Reshaper::get_reshaped_multi_path_(
    const Multi_path& shape, const Polyline& trimmed, const std::shared_ptr<Spatial_reference>& spatial_reference) {
  if (shape.get_geometry_type() == Geometry::polygon) return get_reshaped_polygon_(shape, trimmed, spatial_reference);
  return get_reshaped_polyline_(shape, trimmed);
}

std::shared_ptr<Multi_path> Reshaper::get_reshaped_polyline_(const Multi_path& shape, const Polyline& trimmed) const {
  // True when the reshaper meets the shape in the opposite order to the shape's own direction.
  // With the first crossing on segment 4 and the last on segment 1 of one path, the output follows
  // the shape up to segment 1, the trimmed line backwards, then the shape from segment 4 on.
  const bool reversed =
      last_shape_path_ < first_shape_path_ ||
      (last_shape_path_ == first_shape_path_ &&
       (last_shape_segment_ < first_shape_segment_ ||
        (last_shape_segment_ == first_shape_segment_ && first_shape_parameter_ > last_shape_parameter_)));
  const int start_path = reversed ? last_shape_path_ : first_shape_path_;
  const int start_segment = reversed ? last_shape_segment_ : first_shape_segment_;
  const double start_parameter = reversed ? last_shape_parameter_ : first_shape_parameter_;
  const int end_path = reversed ? first_shape_path_ : last_shape_path_;
  const int end_segment = reversed ? first_shape_segment_ : last_shape_segment_;
  const double end_parameter = reversed ? first_shape_parameter_ : last_shape_parameter_;

  Polyline joined(shape.get_description());
  bool start = true;
  // If the crossings lie on two paths, the head of the lower-numbered path is joined to the tail
  // of the higher one; the rest of both is dropped.
  for (int v = shape.get_path_start(start_path); v < start_segment; ++v) add_piece(joined, shape, v, 0, 1, start);
  if (start_parameter != 0) add_piece(joined, shape, start_segment, 0, start_parameter, start);
  if (reversed)
    add_all_segments(joined, *reversed_copy(trimmed), start);
  else
    add_all_segments(joined, trimmed, start);
  if (end_parameter != 1) add_piece(joined, shape, end_segment, end_parameter, 1, start);
  for (int v = end_segment + 1, end = segment_end(shape, end_path); v < end; ++v)
    add_piece(joined, shape, v, 0, 1, start);

  auto result = std::make_shared<Polyline>(shape.get_description());
  // The joined line stands in for one or two paths, so it is added just once, at the place of the
  // lower-numbered one. Other paths are copied in their order.
  bool joined_added = false;
  for (int path = 0; path < shape.get_path_count(); ++path) {
    if (path == first_shape_path_ || path == last_shape_path_) {
      if (!joined_added) result->add(joined, false);
      joined_added = true;
    } else {
      result->add_path(shape, path, true);
    }
  }
  return result;
}

std::shared_ptr<Multi_path> Reshaper::get_reshaped_polygon_(
    const Multi_path& shape, const Polyline& trimmed, const std::shared_ptr<Spatial_reference>& spatial_reference) {
  const int ring = first_shape_path_;
  const int fs = first_shape_segment_, ls = last_shape_segment_;
  const double fp = first_shape_parameter_, lp = last_shape_parameter_;

  // Ring A: the reshaper from the first crossing to the last, then the shape
  // on from the last crossing to the first.
  Polygon a(shape.get_description());
  bool start = true;
  add_all_segments(a, trimmed, start);
  // When both crossings share a segment, this condition and the one for ring B are opposites: one
  // ring takes the short piece between them and the other goes all the way round.
  add_ring_stretch(a, shape, ring, ls, lp, fs, fp, fs == ls && fp >= lp, start);
  // Ring B: the reshaper back from the last crossing to the first, then the
  // shape on from the first crossing to the last.
  Polygon b(shape.get_description());
  start = true;
  add_all_segments(b, *reversed_copy(trimmed), start);
  add_ring_stretch(b, shape, ring, fs, fp, ls, lp, fs == ls && lp > fp, start);
  // Absolute values are compared because the sign of an area depends on the ring's direction. On
  // equal areas ring A is kept.
  const Polygon& kept = std::fabs(a.calculate_area_2D()) >= std::fabs(b.calculate_area_2D()) ? a : b;

  auto result = std::make_shared<Polygon>(shape.get_description());
  for (int path = 0; path < shape.get_path_count(); ++path) {
    if (path == ring)
      result->add_path(kept, 0, true);
    else
      result->add_path(shape, path, true);
  }
  // The reshaper may cross itself or other rings, which the splice does not look at, so the
  // polygon is simplified before it is returned.
  std::shared_ptr<Geometry> simple =
      Operator_simplify::local()->execute(result, spatial_reference, false, &progress_tracker_);
  // The cast is unchecked and relies on simplify returning a multi-path geometry for a polygon.
  return std::static_pointer_cast<Multi_path>(simple);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
