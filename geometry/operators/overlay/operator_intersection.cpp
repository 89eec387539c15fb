/*
 * Intersects each geometry of an input cursor with one fixed intersector, lazily, as results are
 * asked for. The cursor first tries shortcuts for empty, disjoint, contained, envelope, point and
 * polyline-polygon cases; a null from them means undecided, and then both operands are clipped to
 * their common extent and given to the topology engine. With a dimension mask, one input can yield
 * several results, which are queued and handed out before the next input is read. The
 * polyline-polygon shortcut classifies segments by raster, cuts the undecided ones at the
 * boundary, and declines whenever a piece is ambiguous.
 */
#include "geometry/operators/overlay/operator_intersection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/index/geometry_accelerators.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/overlay/overlay_helpers.h"
#include "geometry/operators/predicates/operator_internal_relation_utils.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/topology/point_in_polygon_helper.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Overlay_helpers::dimension_of;
using Overlay_helpers::envelope_2D;

// -1 asks for one result per input. 1 to 7 is a bit set over dimensions: 1 for points, 2 for
// lines, 4 for areas, so 5 asks for points and areas.
bool valid_mask(int mask) { return mask == -1 || (mask >= 1 && mask <= 7); }

// The segment of a multipath that starts at vertex `start` (the closing
// segment of a closed path from its last vertex), x and y only.
class Segment_reader {
 public:
  explicit Segment_reader(const Multi_path_impl& mp) : mp_(mp) {}
  // The returned line is a member that the next call overwrites, so use it before asking for
  // another.
  const Line& get(int start) {
    // The previous path is passed along as a hint, which suits callers that read neighbouring
    // vertices in turn.
    path_ = mp_.get_path_index_from_point_index(start, path_);
    const int last = mp_.get_path_end(path_) - 1;
    // For a path holding vertices 4 to 7, the segment starting at 7 ends at 4, and the one
    // starting at 5 ends at 6.
    const int end = start == last ? mp_.get_path_start(path_) : start + 1;
    line_.set_start_xy(mp_.get_xy(start));
    line_.set_end_xy(mp_.get_xy(end));
    return line_;
  }

 private:
  const Multi_path_impl& mp_;
  Line line_;
  int path_ = -1;
};

}  // namespace

// --- the operator ----------------------------------------------------------

std::shared_ptr<Geometry> Operator_intersection::execute(const std::shared_ptr<Geometry>& geometry,
                                                         const std::shared_ptr<Geometry>& intersector,
                                                         const std::shared_ptr<Spatial_reference>& sr,
                                                         Progress_tracker* tracker) {
  // Both cursors live on this stack frame and are only borrowed by the result cursor, so the
  // result has to be drawn before returning and the cursor must not be handed out.
  Simple_geometry_cursor inputs(geometry), intersectors(intersector);
  const std::shared_ptr<Geometry_cursor> result =
      execute(borrowed_cursor(inputs), borrowed_cursor(intersectors), sr, tracker, -1);
  return result->next();
}

// Only the first geometry of the intersector cursor is used, for all inputs. A null or exhausted
// intersector cursor is accepted and gives a cursor without results, while null inputs throw.
std::shared_ptr<Geometry_cursor> Operator_intersection_local::execute(
    const std::shared_ptr<Geometry_cursor>& inputs, const std::shared_ptr<Geometry_cursor>& intersector,
    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker, int dimension_mask) {
  if (!inputs) throw std::invalid_argument("");
  std::shared_ptr<Geometry> first = intersector ? intersector->next() : nullptr;
  if (!valid_mask(dimension_mask)) throw std::invalid_argument("bad dimension mask");
  return std::make_shared<Operator_intersection_cursor>(inputs, std::move(first), sr, tracker, dimension_mask);
}

// Acceleration is delegated to the intersects operator, so the two operators agree on what can be
// accelerated and to what degree.
bool Operator_intersection_local::can_accelerate_geometry(const Geometry& geometry) {
  return Operator_intersects::local()->can_accelerate_geometry(geometry);
}

bool Operator_intersection_local::accelerate_geometry(Geometry& geometry, const std::shared_ptr<Spatial_reference>& sr,
                                                      Geometry_acceleration_degree degree) {
  return Operator_intersects::local()->accelerate_geometry(geometry, sr, degree);
}

// --- the cursor ------------------------------------------------------------

Operator_intersection_cursor::Operator_intersection_cursor(std::shared_ptr<Geometry_cursor> inputs,
                                                           std::shared_ptr<Geometry> intersector,
                                                           std::shared_ptr<Spatial_reference> sr,
                                                           Progress_tracker* tracker, int dimension_mask)
    : inputs_(std::move(inputs)),
      progress_tracker_(tracker),
      spatial_reference_(std::move(sr)),
      intersector_(std::move(intersector)),
      intersector_type_(intersector_ ? intersector_->get_geometry_type() : Geometry::point),
      dimension_mask_(dimension_mask),
      intersector_missing_(!intersector_) {}

// Null means the end of the sequence; an empty intersection comes back as an empty geometry
// instead.
std::shared_ptr<Geometry> Operator_intersection_cursor::next() {
  if (intersector_missing_) return nullptr;
  // Results of the previous input go out first. No new input is read meanwhile, so index_ keeps
  // naming the input they came from.
  if (pending_outputs_) {
    if (std::shared_ptr<Geometry> g = pending_outputs_->next()) return g;
    pending_outputs_.reset();
  }
  const std::shared_ptr<Geometry> input = inputs_->next();
  if (!input) return nullptr;
  index_ = inputs_->get_geometry_ID();
  Internal_utils::check_xy_range(*input);
  Internal_utils::check_xy_range(*intersector_);
  if (dimension_mask_ == -1) return intersect(input);
  pending_outputs_ = intersect_ex(input);
  // Not null here: a valid mask other than -1 has at least one of its three bits set, and
  // prepare_vector_ fills each selected slot, if need be with an empty geometry.
  return pending_outputs_->next();
}

Envelope_2D Overlay_helpers::common_extent_grown(const Geometry& a, const Geometry& b, const Spatial_reference* sr) {
  Envelope_2D common = envelope_2D(a);
  common.intersect(envelope_2D(b));
  // The tolerance follows the merged extent of both operands, so it grows with the larger one even
  // where the overlap is small.
  double tolerance =
      Internal_utils::calculate_tolerance_from_geometry(sr, Internal_utils::get_merged_extent(a, b), true);
  // Only the common extent can hold the result. Grown by 100 tolerances of
  // a far larger operand (a square 1e308 wide around a 10 by 10 one), it
  // would keep coordinates so large that the overlay's own tolerance
  // swallows the common extent: its size then bounds the growth.
  const double size = (common.xmax - common.xmin) + (common.ymax - common.ymin);
  // A trial copy: it only measures what tolerance the grown extent would have, while common stays
  // unchanged until the growth is settled.
  Envelope_2D grown = common;
  grown.inflate(100 * tolerance, 100 * tolerance);
  // For a 10 by 10 overlap size is 20. If the grown extent's tolerance exceeds 20, the growth per
  // side becomes 100 * 20 = 2000, or more should the overlap's own tolerance be above 20. An
  // overlap of size zero has no scale to offer and keeps the first tolerance.
  if (size > 0 && Internal_utils::calculate_tolerance_from_geometry(sr, grown, true) > size)
    tolerance = std::max(size, Internal_utils::calculate_tolerance_from_geometry(sr, common, true));
  common.inflate(100 * tolerance, 100 * tolerance);
  return common;
}

std::pair<std::shared_ptr<Geometry>, std::shared_ptr<Geometry>> Operator_intersection_cursor::clip_to_common_extent_(
    const std::shared_ptr<Geometry>& input) const {
  const Envelope_2D common = Overlay_helpers::common_extent_grown(*intersector_, *input, spatial_reference_.get());
  // A line is clipped as the polyline the topology engine takes it for: a
  // line cannot be empty, so a line clipped away would be a real segment.
  const auto clip = [&common](const std::shared_ptr<Geometry>& g) {
    return Clipper::clip(Geometry::is_segment(g->get_geometry_type()) ? Internal_utils::convert_geometry(g) : g, common,
                         0, 0);
  };
  // Input first, intersector second, the order in which the callers pass the pair on to the
  // topology engine.
  return {clip(input), clip(intersector_)};
}

std::shared_ptr<Geometry> Operator_intersection_cursor::intersect(const std::shared_ptr<Geometry>& input) {
  // Null means that no shortcut applied, not that the intersection is empty; a shortcut that finds
  // nothing in common has to return an empty geometry.
  if (std::shared_ptr<Geometry> r = try_native_implementation_(input)) return r;
  const auto clipped = clip_to_common_extent_(input);
  return Topological_operations::intersection(clipped.first, clipped.second, spatial_reference_, &progress_tracker_);
}

std::shared_ptr<Geometry_cursor> Operator_intersection_cursor::intersect_ex(const std::shared_ptr<Geometry>& input) {
  // Indexed by dimension: 0 for points, 1 for lines, 2 for areas. Slots left null are filled in by
  // prepare_vector_.
  std::vector<std::shared_ptr<Geometry>> results(3);
  if (std::shared_ptr<Geometry> r = try_native_implementation_(input)) {
    // The dimension is read before r is moved into its slot. A shortcut gives a single geometry,
    // so the other two slots stay null.
    const int d = r->get_dimension();
    results[size_t(d)] = std::move(r);
  } else {
    const auto clipped = clip_to_common_extent_(input);
    results =
        Topological_operations::intersection_ex(clipped.first, clipped.second, spatial_reference_, &progress_tracker_);
  }
  return prepare_vector_(input->get_description(), dimension_mask_, std::move(results));
}

// Emits the selected dimensions in ascending order. Mask 5 gives the points, then the areas, and
// drops a line result even if there is one.
std::shared_ptr<Geometry_cursor> Operator_intersection_cursor::prepare_vector_(
    const Vertex_description* description, int mask, std::vector<std::shared_ptr<Geometry>>&& results) {
  std::vector<std::shared_ptr<Geometry>> out;
  for (int d = 0; d < 3; ++d) {
    if ((mask & (1 << d)) == 0) continue;
    std::shared_ptr<Geometry>& slot = results[size_t(d)];
    // A selected dimension without a result still gets an empty geometry, so the number of outputs
    // per input depends on the mask alone.
    if (!slot) {
      if (d == 0)
        slot = std::make_shared<Multi_point>(description);
      else if (d == 1)
        slot = std::make_shared<Polyline>(description);
      else
        slot = std::make_shared<Polygon>(description);
    }
    out.push_back(std::move(slot));
  }
  return std::make_shared<Simple_geometry_cursor>(std::move(out));
}

// Created on first use with the intersector's type and then shared: each later call returns the
// same object.
const std::shared_ptr<Geometry>& Operator_intersection_cursor::empty_result_() {
  if (!empty_result_value_) empty_result_value_ = std::shared_ptr<Geometry>(intersector_->create_instance());
  return empty_result_value_;
}

// The empty result takes the type of the operand with the lower dimension. A polygon cut by a
// polyline gives an empty polyline; at equal dimensions the input's type wins, except that a
// multipoint against a point gives an empty point.
std::shared_ptr<Geometry> Operator_intersection_cursor::empty_of_input_(const std::shared_ptr<Geometry>& input) {
  const int dg = dimension_of(input->get_geometry_type()), di = dimension_of(intersector_type_);
  const bool point_set_against_point =
      input->get_geometry_type() == Geometry::multi_point && intersector_type_ == Geometry::point;
  if (dg > di || (dg == di && point_set_against_point)) return empty_result_();
  if (input->is_empty()) return input;
  return std::shared_ptr<Geometry>(input->create_instance());
}

// Tries the cheap cases in order, from tests that need no overlay to the polyline-polygon walk.
// The result may be the input or the intersector itself rather than a copy.
std::shared_ptr<Geometry> Operator_intersection_cursor::try_native_implementation_(
    const std::shared_ptr<Geometry>& input) {
  const std::shared_ptr<Geometry>& g = input;
  const std::shared_ptr<Geometry>& i = intersector_;
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(
      spatial_reference_.get(), Internal_utils::get_merged_extent(*g, *i), false);

  // This has to come before the code below, which takes both operands to be non-empty with
  // overlapping envelopes.
  if (i->is_empty() || g->is_empty() || !envelope_2D(*g).is_intersecting(envelope_2D(*i))) return empty_of_input_(g);

  // The intersector is the first argument. Answer 4 leads to an empty result, 2 means the
  // intersector is itself the intersection, 1 that the input is; other answers settle nothing and
  // the code goes on.
  switch (OperatorInternalRelationUtils::QuickTest2D_Accelerated_DisjointOrContains(*i, *g, tolerance)) {
    case 4:
      return empty_of_input_(g);
    case 2:
      return i;
    case 1:
      return g;
    default:
      break;
  }

  const int gt = g->get_geometry_type(), it = intersector_type_;
  const int dg = dimension_of(gt), di = dimension_of(it);
  const bool all = dimension_mask_ == -1;

  // Envelopes spanning x from 0 to 10 and from 5 to 15 give 5 to 10. Cloning the input keeps its
  // type and vertex description. Masks that also ask for points or lines are left to the later
  // steps.
  if ((dimension_mask_ == 4 || all) && gt == Geometry::envelope && it == Geometry::envelope) {
    std::shared_ptr<Geometry> clone(g->clone());
    Envelope_2D common = envelope_2D(*g);
    common.intersect(envelope_2D(*i));
    static_cast<Envelope&>(*clone).set_envelope(common);
    return clone;
  }

  // Points against an envelope reduce to clipping the points, whichever operand is the envelope.
  if ((gt == Geometry::envelope && di == 0) || (it == Geometry::envelope && dg == 0)) {
    const bool g_is_envelope = gt == Geometry::envelope;
    return Clipper::clip(g_is_envelope ? i : g, envelope_2D(g_is_envelope ? *g : *i), tolerance, 0);
  }

  // True when exactly one operand is a point set. Two point sets fall through to the topology
  // engine.
  if ((dg == 0) != (di == 0)) {
    // Unlike the tolerance above, this one comes from the input's extent alone.
    const double own_tolerance = Internal_utils::calculate_tolerance_from_geometry(spatial_reference_.get(), *g, false);
    const std::shared_ptr<Geometry>& points = dg == 0 ? g : i;
    const std::shared_ptr<Geometry>& other = dg == 0 ? i : g;
    if (points->get_geometry_type() == Geometry::point)
      return Topological_operations::intersection(std::static_pointer_cast<Point>(points), other, own_tolerance);
    return Topological_operations::intersection(std::static_pointer_cast<Multi_point>(points), other, own_tolerance);
  }

  // The walk builds a polyline only, so it can answer for mask 2 or -1, but not for a mask that
  // wants points or areas as well.
  if (dimension_mask_ == 2 || all) {
    if (gt == Geometry::polyline && it == Geometry::polygon)
      return try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(g),
                                                  std::static_pointer_cast<Polygon>(i));
    if (gt == Geometry::polygon && it == Geometry::polyline)
      return try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(i),
                                                  std::static_pointer_cast<Polygon>(g));
  }
  return nullptr;
}

// --- the fast polyline-polygon path -------------------------------------------

namespace {

// Raster classes of the segments of the clipped polyline.
constexpr int class_outside = 0;
constexpr int class_inside = 1;
// The raster could not tell, so the segment needs exact tests against the area.
constexpr int class_undecided = 2;

// The walk's state: what was last appended to the result.
enum class Walk_state { none, piece, run_continue, run_new };

// The raster classes of the polyline's segments, in order across its paths,
// from the polygon's rasterized accelerator; without one, none. Returns the
// number of undecided segments (all of them without a raster).
int raster_classes(const Polyline& line, const Multi_path_impl& line_impl, const Polygon& polygon,
                   Dynamic_array<int, 10>& classes) {
  // Without a raster each segment counts as undecided, which the caller's cost estimate relies on.
  int undecided = line.get_segment_count();
  const auto& polygon_impl = static_cast<const Multi_vertex_geometry_impl&>(*polygon.get_impl_());
  const std::shared_ptr<Geometry_accelerators> accelerators = polygon_impl.get_accelerators_();
  const Rasterized_geometry_2D* raster = accelerators ? accelerators->get_rasterized_geometry() : nullptr;
  if (raster) {
    undecided = 0;
    classes.reserve(line.get_segment_count());
    const auto it = line_impl.query_segment_iterator();
    while (it->next_path()) {
      while (it->has_next_segment()) {
        Envelope_2D e;
        it->next_segment()->query_envelope(e);
        // The segment's envelope is tested, not the segment. Inside or outside then holds for the
        // segment too, but a long diagonal may stay undecided though it never meets the boundary.
        const int answer = raster->query_envelope_in_geometry(e);
        const int c = answer == 1 ? class_inside : answer == 0 ? class_outside : class_undecided;
        undecided += c == class_undecided;
        classes.add(c);
      }
    }
  }
  return undecided;
}

// The walk of the fast path over one path of the clipped polyline: inside
// runs are copied as whole segments, undecided segments are cut at their
// crossings with the area's boundary and each piece tested.
struct Polyline_in_area_walk {
  Polyline_in_area_walk(const Multi_path_impl& line, const Dynamic_array<int, 10>& classes, const Polygon& area,
                        const Multi_path_impl& area_impl, const Quad_tree_impl* index, double tolerance,
                        Multi_path_impl& out)
      : line(line),
        classes(classes),
        area(area),
        area_impl(area_impl),
        index(index),
        tolerance(tolerance),
        out(out),
        area_segments(area_impl) {}

  // Appends the part of the iterator's current path inside the area; false
  // when the walk declines (the general path then decides).
  bool walk_path(Multi_path_impl::Segment_iterator_impl* it);
  // A run of whole inside segments opens at segment j, or is appended.
  void open_run(int j);
  void flush_run();
  // Handles one piece of an undecided segment: false to decline.
  bool handle_piece(const Segment& piece, bool whole, int j);
  // The parameters on s of its crossings with the area's boundary.
  void gather_crossings(const Segment& s);

  // The walk borrows these references and the index, so what they refer to must outlive it.
  const Multi_path_impl& line;
  const Dynamic_array<int, 10>& classes;
  const Polygon& area;
  const Multi_path_impl& area_impl;
  // Null makes gather_crossings scan all the area's segments.
  const Quad_tree_impl* index;
  const double tolerance;
  Multi_path_impl& out;
  Segment_reader area_segments;
  std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> hits;
  // Scratch reused from segment to segment. Two slots in found suffice for two straight segments,
  // which share either one point or an overlap with two ends.
  std::vector<double> parameters, found = std::vector<double>(2);
  Segment_buffer piece_buffer;
  int segment_number = 0;  // across all paths, for the raster classes
  // The path being walked, what was last appended, and the open run.
  int path = -1;
  // With none, the next thing appended starts a new path in the result; with piece it continues
  // the current one. The two run states remember that choice for a run that is open but not yet
  // copied.
  Walk_state state = Walk_state::none;
  // run_count is 0 exactly when no run is open.
  int run_start = -1, run_count = 0;
};

// Nothing is copied yet. The choice between a new path and a continued one is fixed now, from what
// came before the run, and read by flush_run.
void Polyline_in_area_walk::open_run(int j) {
  run_start = j;
  run_count = 1;
  state = state == Walk_state::none ? Walk_state::run_new : Walk_state::run_continue;
}

// Copies the run in one call. The state is left as it was, so a caller that goes on in the same
// path must set it afterwards.
void Polyline_in_area_walk::flush_run() {
  out.add_segments_from_path(line, path, run_start, run_count, state == Walk_state::run_new);
  run_start = -1;
  run_count = 0;
}

bool Polyline_in_area_walk::handle_piece(const Segment& piece, bool whole, int j) {
  // The open run ends where this piece starts, so the piece has to continue it inside the area.
  if (run_count > 0) {
    flush_run();
    // A start strictly inside is enough, since the piece ends no later than the first crossing. A
    // start on the boundary needs the full test, and any answer but inside declines.
    if (Operator_intersection_cursor::analyse_clip_segment_(area, piece.get_start_xy(), tolerance) != 1 &&
        Operator_intersection_cursor::analyse_clip_segment_(area, piece, tolerance) != 1)
      return false;
    out.add_segment(piece, false);
    state = Walk_state::piece;
    return true;
  }
  switch (Operator_intersection_cursor::analyse_clip_segment_(area, piece, tolerance)) {
    case 0:
      // The result is interrupted here, so the next inside piece must begin a new path.
      state = Walk_state::none;
      return true;
    case 1:
      // An uncut segment opens a run, so that it can be copied together with the inside segments
      // after it.
      if (whole) {
        open_run(j);
      } else {
        out.add_segment(piece, state == Walk_state::none);
        state = Walk_state::piece;
      }
      return true;
    default:
      return false;
  }
}

// Leaves the parameters unsorted and possibly repeated: a crossing at a ring vertex can be
// reported by both segments that meet there.
void Polyline_in_area_walk::gather_crossings(const Segment& s) {
  parameters.clear();
  const auto crossings = [&](const Line& candidate) {
    const int count = s.intersect_(candidate, nullptr, &found, nullptr, tolerance);
    for (int k = 0; k < count; ++k) parameters.push_back(found[size_t(k)]);
  };
  if (index) {
    // The iterator is created once and then reset for each further segment.
    if (!hits)
      hits = index->get_iterator(s, tolerance);
    else
      hits->reset_iterator(s, tolerance);
    for (int h = hits->next(); h != -1; h = hits->next()) crossings(area_segments.get(index->get_element(h)));
  } else {
    for (int v = 0; v < area_impl.get_point_count(); ++v) {
      const int ring = area_impl.get_path_index_from_point_index(v);
      // An open path of a single vertex has no segment to test.
      if (area_impl.get_path_size(ring) > 1 || area_impl.is_closed_path(ring)) crossings(area_segments.get(v));
    }
  }
}

bool Polyline_in_area_walk::walk_path(Multi_path_impl::Segment_iterator_impl* it) {
  path = it->get_path_index();
  state = Walk_state::none;
  run_start = -1;
  run_count = 0;
  // j restarts with each path and addresses segments for the run copy. segment_number runs on, so
  // paths must be walked in the order in which raster_classes stored them.
  for (int j = 0; it->has_next_segment(); ++j, ++segment_number) {
    const Segment& s = *it->next_segment();
    const int c = classes.empty() ? class_undecided : classes[segment_number];
    if (c == class_inside) {
      if (run_count > 0)
        ++run_count;
      else
        open_run(j);
      continue;
    }
    // An outside segment cannot follow an inside run without a crossing
    // between them; should rounding make it so, the general path decides.
    if (c == class_outside) {
      if (run_count > 0) return false;
      continue;
    }

    gather_crossings(s);

    // Without a crossing the segment lies wholly on one side, so its start point decides for all
    // of it. A start on the boundary is ambiguous and declines.
    if (parameters.empty()) {
      switch (Operator_intersection_cursor::analyse_clip_segment_(area, s.get_start_xy(), tolerance)) {
        case 1:
          if (run_count > 0)
            ++run_count;
          else
            open_run(j);
          break;
        case 0:
          if (run_count > 0) return false;
          state = Walk_state::none;
          break;
        default:
          return false;
      }
      continue;
    }

    // Parameters 0.75, 0.25, 0.75 become 0.25, 0.75, 0.75, 1 and give the pieces 0 to 0.25, 0.25
    // to 0.75 and 0.75 to 1.
    std::sort(parameters.begin(), parameters.end());
    parameters.push_back(1.0);
    double prev = 0;
    for (const double v : parameters) {
      // Skips repeated crossings and one at parameter 0, which would give pieces of no length.
      if (v == prev) continue;
      // Crossings at the ends only leave the segment uncut, so the original can be used and may
      // open a run.
      const bool whole = prev == 0 && v == 1;
      const Segment* piece = &s;
      if (!whole) {
        // Each cut overwrites the buffer, so a piece must be handled before the next one is made.
        s.cut(prev, v, piece_buffer);
        piece = piece_buffer.get();
      }
      if (!handle_piece(*piece, whole, j)) return false;
      prev = v;
    }
  }
  // A run still open at the end of the path has to be copied now, because flush_run reads from the
  // current path.
  if (run_count > 0) flush_run();
  return true;
}

}  // namespace

// Null declines, and the caller then falls back to the general overlay.
std::shared_ptr<Geometry> Operator_intersection_cursor::try_fast_intersect_polyline_polygon_(
    const std::shared_ptr<Polyline>& polyline, const std::shared_ptr<Polygon>& polygon) {
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(spatial_reference_.get(), *polygon, false);
  Envelope_2D extent = envelope_2D(*polygon);
  extent.intersect(envelope_2D(*polyline));
  // The margin puts the clip edges off both operands' common envelope: a cut end of the line falls
  // outside the polygon, and an edge that clipping adds to the polygon lies beyond the line, so
  // neither creates a false crossing.
  extent.inflate(10 * tolerance, 10 * tolerance);
  const std::shared_ptr<Geometry> clipped_line = Clipper::clip(polyline, extent, 0, 0);
  const auto& line = static_cast<const Polyline&>(*clipped_line);
  const auto& line_impl = static_cast<const Multi_path_impl&>(*line.get_impl_());
  // Runs are copied as whole segments of their path, which the path copy
  // does not do across the closing segment of a closed path.
  for (int path = 0; path < line.get_path_count(); ++path)
    if (line.is_closed_path(path)) return nullptr;

  // Raster classes of the polyline's segments, in order across its paths.
  Dynamic_array<int, 10> classes;
  // The raster is looked up on the polygon as given, before it is clipped below.
  const int undecided = raster_classes(line, line_impl, *polygon, classes);

  std::shared_ptr<Polygon> area = polygon;
  // Drops the parts of a larger polygon that are far from the line; one of up to five points is
  // used whole.
  if (area->get_point_count() > 5) area = std::static_pointer_cast<Polygon>(Clipper::clip(polygon, extent, 0, 0));

  const double p = area->get_point_count();
  const double n = p + line.get_point_count();
  // Estimated work of the walk against that of a general overlay. With 1000 points on each side
  // the limit is 4 * 2000 * ln 2000, about 60800, so 60 undecided segments pass and 61 decline.
  if (double(undecided) * p > 4 * n * std::log(n)) return nullptr;

  const auto& area_impl = static_cast<const Multi_path_impl&>(*area->get_impl_());
  const Quad_tree_impl* index = nullptr;
  // Declared outside the block below so that an index built there lives as long as the walk that
  // uses it.
  std::unique_ptr<Quad_tree_impl> own_index;
  {
    const std::shared_ptr<Geometry_accelerators> accelerators = area_impl.get_accelerators_();
    index = accelerators ? accelerators->get_quad_tree() : nullptr;
    // Building an index is left out for 20 points or fewer, where the plain scan serves.
    if (!index && p > 20) {
      own_index = Internal_utils::build_quad_tree(area_impl);
      index = own_index.get();
    }
  }
  std::shared_ptr<Geometry> result(line.create_instance());
  auto& out = static_cast<Multi_path_impl&>(*result->get_impl_());
  Polyline_in_area_walk walk(line_impl, classes, *area, area_impl, index, tolerance, out);
  const auto it = line_impl.query_segment_iterator();
  // One declined path drops the whole result, including what earlier paths have already added.
  while (it->next_path())
    if (!walk.walk_path(it.get())) return nullptr;
  return result;
}

// Returns 1 for inside, 0 for outside and -1 for undecided. It expects a segment without crossings
// between its ends: one that starts and ends outside counts as outside even if it passes through
// the area.
int Operator_intersection_cursor::analyse_clip_segment_(const Polygon& polygon, const Segment& segment,
                                                        double tolerance) {
  const int start = PointInPolygonHelper::IsPointInPolygon(polygon, segment.get_start_xy(), tolerance);
  const int end = PointInPolygonHelper::IsPointInPolygon(polygon, segment.get_end_xy(), tolerance);
  constexpr int inside = 1, outside = 0, boundary = -1;
  // Ends on opposite sides mean a crossing was missed, hence -1. An end on the boundary takes the
  // side of the other end.
  if (start == outside) return end == inside ? -1 : 0;
  if (start == inside) return end == outside ? -1 : 1;
  if (end == outside) return 0;
  if (end == inside) return 1;
  // With both ends on the boundary the midpoint decides: a chord through the interior gives 1, one
  // across a notch gives 0, and a segment running along an edge gives -1.
  const Point_2D mid = segment.get_coord_2D(0.5);
  const int m = PointInPolygonHelper::IsPointInPolygon(polygon, mid, tolerance);
  return m == boundary ? -1 : m;
}

// For a point, -1 means on the boundary within the tolerance.
int Operator_intersection_cursor::analyse_clip_segment_(const Polygon& polygon, const Point_2D& point,
                                                        double tolerance) {
  return PointInPolygonHelper::IsPointInPolygon(polygon, point, tolerance);
}

std::shared_ptr<Geometry> Operator_intersection_cursor::NormalizeIntersectionOutput(
    const std::shared_ptr<Geometry>& geometry, Geometry::Geometry_type expected, Geometry::Geometry_type) {
  // Only a point where a multipoint is expected needs converting; anything else is returned as the
  // same object.
  if (expected != Geometry::multi_point || geometry->get_geometry_type() != Geometry::point) return geometry;
  const auto& point = static_cast<const Point&>(*geometry);
  auto multi_point = std::make_shared<Multi_point>(point.get_description());
  // An empty point becomes a multipoint with no points, not one holding an empty point.
  if (!point.is_empty()) multi_point->add(point);
  return multi_point;
}

// --- segment statistics ---------------------------------------------------------

double multi_path_quadtree_suitability_(const std::shared_ptr<Multi_path>& multi_path) {
  // The result is the spread of the segment lengths divided by the spread of their start points.
  // Lengths 1 and 3 starting at (0, 0) and (4, 0) have deviations 1 and 2, which gives 0.5;
  // segments of equal length at different places give 0.
  const auto& impl = static_cast<const Multi_path_impl&>(*multi_path->get_impl_());
  double n = 0, sum_length = 0, sum_length2 = 0, sum_x = 0, sum_x2 = 0, sum_y = 0, sum_y2 = 0;
  const auto it = impl.query_segment_iterator();
  while (it->next_path()) {
    while (it->has_next_segment()) {
      const Segment& s = *it->next_segment();
      const double length = s.calculate_length_2D();
      const Point_2D start = s.get_start_xy();
      n += 1;
      sum_length += length;
      sum_length2 += length * length;
      sum_x += start.x;
      sum_x2 += start.x * start.x;
      sum_y += start.y;
      sum_y2 += start.y * start.y;
    }
  }
  // Without segments the averages below would divide by zero.
  if (n == 0) return 0;
  // Rounding can push the difference slightly below zero for nearly equal values, and the square
  // root would then be NaN.
  const auto variance = [n](double sum, double sum2) { return std::max(0.0, sum2 / n - (sum / n) * (sum / n)); };
  return std::sqrt(variance(sum_length, sum_length2)) / std::sqrt(variance(sum_x, sum_x2) + variance(sum_y, sum_y2));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
