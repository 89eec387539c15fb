// The pair functions of Relational_operations whose first operand is a
// polyline, and the line machinery (paths against points, envelopes,
// multipoints and other paths) that the polygon functions share.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/index/envelope_2d_intersector_impl.h"
#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/model/boundary.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/operators/relational/relational_helpers.h"
#include "geometry/operators/relational/relational_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

using namespace Relational_helpers;

namespace {

// Intersections of two lines within t, parameters into two arrays of two.
struct Line_intersection {
  // Both arrays are sized to two up front because a pair of segments yields at most two parameters
  // per segment here. The same instance is reused in loops, so each run overwrites the results of
  // the last one.
  std::vector<double> on_first = std::vector<double>(2), on_second = std::vector<double>(2);
  // Returns the count of intersections. The callers read 0 as no contact, 1 as a single point and
  // 2 as a shared stretch between parameters 0 and 1 of each array. Slots beyond the count hold
  // leftovers and must not be read.
  int run(const Segment& first, const Segment& second, double t) {
    return first.intersect_(second, nullptr, &on_first, &on_second, t);
  }
};

bool closest_within(const Segment& segment, const Point_2D& q, double t) {
  const Point_2D c = segment.get_coord_2D(segment.get_closest_coordinate(q, false));
  return sqr_distance(c, q) <= t * t;
}

// Ownership passes from the base pointer to the returned one through release(). The static_cast is
// unchecked, so it relies on the boundary of a polyline being delivered as a Multi_point.
std::unique_ptr<Multi_point> boundary_of(const Multi_path& paths) {
  std::unique_ptr<Geometry> b = Boundary::calculate_polyline_boundary_(&paths_of(paths), nullptr);
  return std::unique_ptr<Multi_point>(static_cast<Multi_point*>(b.release()));
}

// The segments of a multipath near the common part of its envelope and
// another's, grown by t, in a quad tree: which of them a point or a segment
// meets within t.
class Segment_index {
 public:
  // Members are initialised in declaration order, so paths_ must stay declared before reader_,
  // which is built from it. The index keeps a reference to the indexed geometry, which therefore
  // has to outlive it.
  Segment_index(const Multi_path& indexed, const Envelope_2D& other, double t)
      : paths_(paths_of(indexed)), reader_(paths_), t_(t) {
    // Both envelopes are grown so that contacts up to t outside either one are kept. For x ranges
    // 0..10 and 8..20 with t = 1, the grown ranges -1..11 and 7..21 leave an extent of 7..11.
    extent_ = common(grown(envelope_of(indexed), t), grown(other, t));
    // When the extent is empty no tree is built and tree_ stays null. Every query therefore tests
    // tree_ before touching the iterator.
    if (!extent_.is_empty()) tree_ = Internal_utils::build_quad_tree(paths_, extent_);
  }
  const Envelope_2D& extent() const { return extent_; }
  // Whether q lies inside the extent and within t of an indexed segment.
  bool on_line(const Point_2D& q) {
    if (!tree_ || !inside(extent_, q)) return false;
    // The tree only narrows the choice by envelope, so each candidate still has its real distance
    // measured before it counts as a hit.
    Quad_tree_impl::Quad_tree_iterator_impl& it = query_();
    it.reset_iterator(Envelope_2D(q.x, q.y, q.x, q.y), t_);
    for (int h = it.next(); h != -1; h = it.next())
      if (closest_within(reader_.at(tree_->get_element(h)), q, t_)) return true;
    return false;
  }
  // Calls f(start vertex of an indexed segment) for each candidate near s.
  template <class F>
  void for_each_candidate(const Segment& s, F&& f) {
    // With no tree there are no candidates, and f is simply not called. All queries share one
    // iterator, so f must not start another query on the same index, which would reset the running
    // loop. There is also no early exit: callers that are done must make f return at once.
    if (!tree_) return;
    Quad_tree_impl::Quad_tree_iterator_impl& it = query_();
    it.reset_iterator(s, t_);
    for (int h = it.next(); h != -1; h = it.next()) f(tree_->get_element(h));
  }
  // The indexed segment starting at the vertex; valid until the next call.
  const Line& segment(int vertex) { return reader_.at(vertex); }

 private:
  // The iterator is created on first use and then kept, which spares an allocation per query. It
  // may only be called while tree_ is set, and the caller has to reset it before reading from it.
  Quad_tree_impl::Quad_tree_iterator_impl& query_() {
    if (!iterator_) iterator_ = tree_->get_iterator();
    return *iterator_;
  }
  const Multi_path_impl& paths_;
  Segment_reader reader_;
  double t_;
  Envelope_2D extent_;
  std::unique_ptr<Quad_tree_impl> tree_;
  std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> iterator_;
};

// How a segment of a polyline lies against an area envelope e: whether it
// reaches into e's interior (its part inside e shrunk by t is more than a
// point), whether it meets e grown by t, and whether it leaves it. The
// segment itself is clipped, not its envelope.
struct Against_area {
  // Shrinking by t keeps contact along the border from counting as interior, and growing by t lets
  // a near miss count as contact. For e = 0..10 and t = 1, inner is 1..9 and outer is -1..11.
  Against_area(const Envelope_2D& e, double t) : inner(grown(e, -t)), outer(grown(e, t)), t(t) {}
  bool reaches_interior(const Segment& s) const {
    // An envelope too thin to survive the shrinking has no interior to reach.
    if (inner.is_empty()) return false;
    Point_2D a = s.get_start_xy(), b = s.get_end_xy();
    // clip_line shortens a and b in place, so after this line they are the ends of the part inside
    // inner, not of the segment. The point-like test below then rejects a segment that merely
    // nicks a corner.
    if (!inner.clip_line(a, b)) return false;
    Envelope_2D piece;
    piece.set_coords(a.x, a.y, b.x, b.y);
    return !is_point_like(piece, t);
  }
  bool meets(const Segment& s) const {
    Point_2D a = s.get_start_xy(), b = s.get_end_xy();
    return outer.clip_line(a, b) != 0;
  }
  // Testing the two ends is enough because an envelope is convex: a straight segment with both
  // ends inside cannot leave it in between.
  bool leaves(const Segment& s) const { return !inside(outer, s.get_start_xy()) || !inside(outer, s.get_end_xy()); }
  Envelope_2D inner, outer;
  double t;
};

// Calls f(segment) for every segment of every path, closing segments
// included, until f answers false; whether it ran to the end.
template <class F>
bool for_each_segment(const Multi_path& paths, F&& f) {
  const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> it = paths_of(paths).query_segment_iterator();
  while (it->next_path())
    while (it->has_next_segment())
      if (!f(*it->next_segment(), *it)) return false;
  return true;
}

// Only a definite disjoint answer is used. Any other answer, including an undecided one, gives
// false here, and the caller must go on to the exact test.
bool raster_says_disjoint(const Geometry& a, const Geometry& b, double t) {
  return Relational_operations::try_rasterized_contains_or_disjoint_(a, b, t, false) == Relational_operations::disjoint;
}

}  // namespace

// --- relation switches ------------------------------------------------------------------

bool Relational_operations::polyline_relate_point_(const Polyline& a, const Point& b, double t, Relation relation,
                                                   Progress_tracker* tracker) {
  // Relations not listed fall to false. A line cannot lie within a point, equal it, cross it or
  // overlap it.
  switch (relation) {
    case contains:
      return polyline_contains_point_(a, b, t, tracker);
    case disjoint:
      return polyline_disjoint_point_(a, b, t, tracker);
    case touches:
      return polyline_touches_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polyline_relate_envelope_(const Polyline& a, const Envelope& b, double t, Relation relation,
                                                      Progress_tracker* tracker) {
  // Disjointness is settled first, for all relations at once. The functions reached through the
  // switch can count on the two shapes meeting within t, and a disjoint pair answers false to
  // everything but disjoint.
  if (polyline_disjoint_envelope_(a, b, t, tracker)) return relation == disjoint;
  switch (relation) {
    case contains:
      return polyline_contains_envelope_(a, b, t, tracker);
    case within:
      return polyline_within_envelope_(a, b, t, tracker);
    case equals:
      return polyline_equals_envelope_(a, b, t, tracker);
    case touches:
      return polyline_touches_envelope_(a, b, t, tracker);
    case crosses:
      return polyline_crosses_envelope_(a, b, t, tracker);
    case overlaps:
      return polyline_overlaps_envelope_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polyline_relate_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                         Relation relation, Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polyline_contains_multi_point_(a, b, t, tracker);
    case disjoint:
      return polyline_disjoint_multi_point_(a, b, t, tracker);
    case touches:
      return polyline_touches_multi_point_(a, b, t, tracker);
    case crosses:
      return polyline_crosses_multi_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::polyline_relate_polyline_(const Polyline& a, const Polyline& b, double t, Relation relation,
                                                      Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return polyline_contains_polyline_(a, b, t, tracker);
    case within:
      // Within is contains with the operands swapped, so both relations share one implementation
      // and cannot drift apart.
      return polyline_contains_polyline_(b, a, t, tracker);
    case equals:
      return polyline_equals_polyline_(a, b, t, tracker);
    case disjoint:
      return polyline_disjoint_polyline_(a, b, t, tracker);
    case touches:
      return polyline_touches_polyline_(a, b, t, tracker);
    case crosses:
      return polyline_crosses_polyline_(a, b, t, tracker);
    case overlaps:
      return polyline_overlaps_polyline_(a, b, t, tracker);
    default:
      return false;
  }
}

// --- lines and a point ----------------------------------------------------------------------

bool Relational_operations::linear_path_intersects_point_(const Multi_path& a, const Point_2D& q, double t) {
  return !for_each_segment(a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl&) {
    Envelope_2D e;
    s.query_envelope(e);
    if (!inside(grown(e, t), q)) return true;
    return !closest_within(s, q, t);
  });
}

// Touching a point means that q lies within t of a boundary point of the line. Whether q is on the
// line needs no separate test, since boundary points belong to it.
bool Relational_operations::linear_path_touches_point_impl_(const Multi_path& a, const Point_2D& q, double t) {
  return !multi_point_disjoint_point_impl_(*boundary_of(a), q, t, nullptr);
}

bool Relational_operations::linear_path_contains_point_(const Multi_path& a, const Point_2D& q, double t) {
  // Contains asks for the interior of the line, so a point near a boundary point is refused even
  // though it lies on the line. For a line from (0,0) to (10,0), (5,0) is contained and (10,0) is
  // not.
  return linear_path_intersects_point_(a, q, t) && !linear_path_touches_point_impl_(a, q, t);
}

bool Relational_operations::polyline_disjoint_point_(const Polyline& a, const Point& b, double t, Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return true;
  return !linear_path_intersects_point_(a, b.get_xy(), t);
}

bool Relational_operations::polyline_touches_point_(const Polyline& a, const Point& b, double t, Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  return linear_path_touches_point_impl_(a, b.get_xy(), t);
}

bool Relational_operations::polyline_contains_point_(const Polyline& a, const Point& b, double t, Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  return linear_path_contains_point_(a, b.get_xy(), t);
}

// --- lines and an envelope ------------------------------------------------------------------

bool Relational_operations::linear_path_intersects_envelope_(const Multi_path& a, const Envelope_2D& e, double t,
                                                             Progress_tracker*) {
  const Envelope_2D outer = grown(e, t);
  // A clip result of 0 means that nothing of the segment is left inside outer, so the walk
  // continues; the first segment with a remainder ends it. Clipping the segment itself avoids
  // false hits from a diagonal whose envelope overlaps e while the line passes by a corner.
  return !for_each_segment(a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl&) {
    Point_2D p = s.get_start_xy(), q = s.get_end_xy();
    return outer.clip_line(p, q) == 0;
  });
}

bool Relational_operations::polyline_disjoint_envelope_(const Polyline& a, const Envelope& b, double t,
                                                        Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // A polyline whose envelope fits into e within t surely meets it, so the walk over the segments
  // is spared.
  if (envelope_inf_contains_envelope_(e, envelope_of(a), t)) return false;
  return !linear_path_intersects_envelope_(a, e, t, tracker);
}

bool Relational_operations::polyline_equals_envelope_(const Polyline& a, const Envelope& b, double t,
                                                      Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // A line has no area and so cannot equal an area envelope. Beyond this line e is either
  // point-like or line-like, which the two returns below rely on.
  if (is_area(e, t) || !envelope_equals_envelope_(envelope_of(a), e, t, tracker)) return false;
  if (is_point_like(e, t)) return true;
  // Equal envelopes are not enough: the polyline must cover the diagonal
  // without a gap, and lie on it.
  return linear_path_equals_linear_path_(a, diagonal_of(b), t);
}

bool Relational_operations::polyline_contains_envelope_(const Polyline& a, const Envelope& b, double t,
                                                        Progress_tracker*) {
  const Envelope_2D e = envelope_of(b);
  // The envelope test is a necessary condition only, and it is much cheaper than walking the
  // paths. An area can never lie on a line.
  if (!envelope_inf_contains_envelope_(envelope_of(a), e, t) || is_area(e, t)) return false;
  // A point-like envelope is handled as its centre, which must then lie on the interior of the
  // line and not at a boundary point.
  if (is_point_like(e, t)) return linear_path_contains_point_(a, centre(e), t);
  return linear_path_within_linear_path_(diagonal_of(b), a, t);
}

bool Relational_operations::polyline_within_envelope_(const Polyline& a, const Envelope& b, double t,
                                                      Progress_tracker*) {
  const Envelope_2D e = envelope_of(b);
  if (!envelope_inf_contains_envelope_(e, envelope_of(a), t) || is_point_like(e, t)) return false;
  // With e line-like and the polyline already known to stay inside it, no separate interior
  // remains to be tested.
  if (is_line_like(e, t)) return true;
  const Against_area area(e, t);
  // Containment is known at this point, so what is left is that some part reaches the interior. A
  // polyline running only along the edge of e, such as y = 0 for a box 0..10, is not within it.
  return !for_each_segment(
      a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl&) { return !area.reaches_interior(s); });
}

bool Relational_operations::polyline_touches_envelope_(const Polyline& a, const Envelope& b, double t,
                                                       Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // Envelopes that have collapsed to a point or a line are handed to the matching lower-dimension
  // test, because Against_area would find no interior in them.
  if (is_point_like(e, t)) return linear_path_touches_point_impl_(a, centre(e), t);
  if (is_line_like(e, t)) return polyline_touches_polyline_(a, diagonal_of(b), t, tracker);
  const Against_area area(e, t);
  bool touch = false;
  const bool interior = !for_each_segment(a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl&) {
    // One segment in the interior rules out touching whatever the others do, so the walk ends
    // here. It also means that touch may be incomplete, which is harmless since the result is then
    // false anyway.
    if (area.reaches_interior(s)) return false;
    touch = touch || area.meets(s);
    return true;
  });
  return !interior && touch;
}

bool Relational_operations::polyline_crosses_envelope_(const Polyline& a, const Envelope& b, double t,
                                                       Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // A polyline that does not leave e cannot cross it, and neither can anything cross a point.
  if (envelope_inf_contains_envelope_(e, envelope_of(a), t) || is_point_like(e, t)) return false;
  if (is_line_like(e, t)) return polyline_crosses_polyline_(a, diagonal_of(b), t, tracker);
  const Against_area area(e, t);
  // The two flags gather over the whole polyline, as one segment may lie inside and another
  // outside. A path from (5,5) to (9,5) and on to (20,5) against a box 0..10 sets in with its
  // first segment and out with its second, which stops the walk.
  bool in = false, out = false;
  return !for_each_segment(a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl&) {
    out = out || area.leaves(s);
    in = in || area.reaches_interior(s);
    return !(in && out);
  });
}

bool Relational_operations::polyline_overlaps_envelope_(const Polyline& a, const Envelope& b, double t,
                                                        Progress_tracker*) {
  const Envelope_2D e = envelope_of(b), p = envelope_of(a);
  // Overlap needs each side to have a part outside the other, so containment of the envelope in
  // either direction ends the test for this line-like case.
  if (envelope_inf_contains_envelope_(p, e, t) || envelope_inf_contains_envelope_(e, p, t)) return false;
  // Overlap is defined for operands of equal dimension, so against a line only a line-like
  // envelope can qualify.
  if (!is_line_like(e, t)) return false;
  return linear_path_overlaps_linear_path_(a, diagonal_of(b), t);
}

// --- lines and a multipoint -----------------------------------------------------------------

bool Relational_operations::linear_path_intersects_multi_point_(const Multi_path& a, const Multi_point& b, double t,
                                                                bool all_points) {
  // The paths go into the tree and the points are looked up one by one, so the tree is built once
  // for the whole multipoint.
  Segment_index index(a, envelope_of(b), t);
  const Multi_vertex_geometry_impl& points = vertices_of(b);
  for (int i = 0, n = points.get_point_count(); i < n; ++i) {
    const Point_2D q = points.get_xy(i);
    if (!inside(index.extent(), q)) continue;
    const bool on = index.on_line(q);
    if (on && !all_points) return true;
    if (!on && all_points) return false;
  }
  // Reaching the end means that no point decided the matter: none was hit when one was enough, or
  // none failed when all were asked for.
  return all_points;
}

bool Relational_operations::polyline_disjoint_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                           Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return true;
  return !linear_path_intersects_multi_point_(a, b, t, false);
}

bool Relational_operations::polyline_contains_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                           Progress_tracker*) {
  // This test has to come before the point lookup: it makes sure that the points are not simply
  // outside the area covered by the index.
  if (!envelope_inf_contains_envelope_(envelope_of(a), envelope_of(b), t)) return false;
  if (raster_says_disjoint(a, b, t)) return false;
  if (!linear_path_intersects_multi_point_(a, b, t, true)) return false;
  // The matrix pattern T*****FF*: every point on the line and one at least
  // on its interior; points on the end points as well do not matter.
  return !multi_point_contains_multi_point_brute_(*boundary_of(a), b, t);
}

namespace {

// The points of b on a's line (within t) as a multipoint, and whether some
// point is off it.
struct On_line_points {
  // Sorts the points of b in a single pass. A point outside the index extent gets false from
  // on_line and so sets off, and duplicates in b are added once for each occurrence.
  On_line_points(const Multi_path& a, const Multi_point& b, double t) {
    Segment_index index(a, envelope_of(b), t);
    const Multi_vertex_geometry_impl& points = vertices_of(b);
    for (int i = 0, n = points.get_point_count(); i < n; ++i) {
      const Point_2D q = points.get_xy(i);
      if (index.on_line(q))
        on.add(q);
      else
        off = true;
    }
  }
  Multi_point on;
  bool off = false;
};

}  // namespace

bool Relational_operations::polyline_touches_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                          Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  const On_line_points points(a, b, t);
  // Without a point on the line there is no contact, so the boundary test must not be left to
  // judge an empty set.
  if (points.on.get_point_count() == 0) return false;
  // Touching allows contact at boundary points only: one point on the interior of the line makes
  // this false. Points off the line play no part.
  return multi_point_contains_multi_point_brute_(*boundary_of(a), points.on, t);
}

bool Relational_operations::polyline_crosses_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                          Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  const On_line_points points(a, b, t);
  // Crossing needs points on both sides of the question, some on the line and some off it.
  if (points.on.get_point_count() == 0 || !points.off) return false;
  // At least one of the points on the line has to be away from the boundary points. If they all
  // sit there, the relation is a touch.
  return !multi_point_contains_multi_point_brute_(*boundary_of(a), points.on, t);
}

// --- two sets of lines ----------------------------------------------------------------------

bool Relational_operations::linear_path_intersects_linear_path_(const Multi_path& a, const Multi_path& b, double t) {
  // Passing t as the reach as well disables the second, wider test in linear_path_contact_, so the
  // result is either within_tolerance or none.
  return linear_path_contact_(a, b, t, t) == Segment_contact::within_tolerance;
}

// Tells apart contact within t, contact only within the larger reach, and none. With t = 0.1 and
// reach = 0.3, two parallel segments 0.2 apart miss the first test and pass the second.
Relational_operations::Segment_contact Relational_operations::linear_path_contact_(const Multi_path& a,
                                                                                   const Multi_path& b, double t,
                                                                                   double reach) {
  Dynamic_array<int, 10> segments_a, segments_b;
  // Candidate pairs are found with reach and not with t, otherwise the near misses would never get
  // to the second test. The handles index segments_a and segments_b, which give the start vertex
  // of each segment.
  const std::unique_ptr<Envelope_2D_intersector_impl> pairs =
      Internal_utils::get_envelope_2D_intersector(paths_of(a), paths_of(b), reach, segments_a, segments_b);
  if (!pairs) return Segment_contact::none;
  Segment_reader reader_a(paths_of(a)), reader_b(paths_of(b));
  Line_intersection x;
  bool near = false;
  while (pairs->next()) {
    const Line& sa = reader_a.at(segments_a[pairs->get_handle_a()]);
    const Line& sb = reader_b.at(segments_b[pairs->get_handle_b()]);
    if (x.run(sa, sb, t) > 0) return Segment_contact::within_tolerance;
    // A contact within reach is only noted, because a later pair may still meet within t and that
    // answer takes precedence. Once near is set the wider test is not repeated.
    if (!near && reach > t) near = x.run(sa, sb, reach) > 0;
  }
  return near ? Segment_contact::within_reach : Segment_contact::none;
}

// A quick check for equal structure: same paths, same vertex counts, and vertices within t in the
// same order. False does not mean that the lines differ, since the same line drawn backwards or
// with an extra vertex fails here; polyline_equals_polyline_ then goes on to the full test.
bool Relational_operations::multi_path_exactly_equals_multi_path_(const Multi_path& a, const Multi_path& b, double t,
                                                                  Progress_tracker*) {
  if (a.get_path_count() != b.get_path_count() || a.get_point_count() != b.get_point_count()) return false;
  for (int p = 0; p < a.get_path_count(); ++p)
    if (a.get_path_end(p) != b.get_path_end(p)) return false;
  const Multi_path_impl &pa = paths_of(a), &pb = paths_of(b);
  for (int i = 0, n = a.get_point_count(); i < n; ++i)
    if (sqr_distance(pa.get_xy(i), pb.get_xy(i)) > t * t) return false;
  return true;
}

// Orders events by path, segment, start and end on the first line, so a sweep over one segment
// meets its overlaps from left to right. The second segment breaks the remaining ties, which keeps
// the order independent of how the tree delivered the candidates.
int Relational_operations::compare_overlap_events_(int a, int b) const {
  const Overlap_event& x = overlap_events_[a];
  const Overlap_event& y = overlap_events_[b];
  if (x.first_path != y.first_path) return x.first_path < y.first_path ? -1 : 1;
  if (x.first_segment != y.first_segment) return x.first_segment < y.first_segment ? -1 : 1;
  if (x.t0 != y.t0) return x.t0 < y.t0 ? -1 : 1;
  if (x.t1 != y.t1) return x.t1 < y.t1 ? -1 : 1;
  return x.second_segment < y.second_segment ? -1 : 1;
}

// Each segment of a must be covered by overlaps with segments of b, leaving no gap longer than t.
// Overlaps are collected per segment, sorted by start and swept. For length 10 and t = 0.1, the
// stretches 0..0.4 and 0.4..1 cover it, while 0..0.4 and 0.5..1 leave a gap of 1 and fail.
bool Relational_operations::linear_path_within_linear_path_(const Multi_path& a, const Multi_path& b, double t) {
  Segment_index index(b, envelope_of(a), t);
  Relational_operations events;
  Dynamic_array<int, 10> order;
  order.reserve(20);
  Line_intersection x;
  return for_each_segment(a, [&](const Segment& s, const Multi_path_impl::Segment_iterator_impl& it) {
    const double length = s.calculate_length_2D();
    Envelope_2D e;
    s.query_envelope(e);
    // A segment away from the common extent has nothing of b near it, and one uncovered segment
    // settles the answer for the whole of a.
    if (!e.is_intersecting(index.extent())) return false;
    events.overlap_events_.clear();
    bool covered = false;
    index.for_each_candidate(s, [&](int vertex) {
      // Only a count of 2 describes a stretch; a single crossing point covers nothing. Testing
      // covered first lets the remaining candidates pass without an intersection, as the candidate
      // loop cannot be stopped.
      if (covered || x.run(s, index.segment(vertex), t) != 2) return;
      const double t0 = x.on_first[0], t1 = x.on_first[1];
      // Parameters run from 0 to 1, so they are multiplied by the length before being compared
      // with t, which is a distance. One segment of b that spans s this way makes the sorting and
      // the sweep unnecessary.
      if (t0 * length <= t && (1.0 - t1) * length <= t) {
        covered = true;
        return;
      }
      events.overlap_events_.add(
          {it.get_start_point_index(), it.get_path_index(), t0, t1, vertex, -1, x.on_second[0], x.on_second[1]});
    });
    if (covered) return true;
    const int n = events.overlap_events_.size();
    order.resize(n);
    for (int i = 0; i < n; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), Overlap_comparer(&events));
    // c is the parameter up to which the segment is covered so far.
    double c = 0.0;
    for (int i = 0; i < n; ++i) {
      const Overlap_event& event = events.overlap_events_[order[i]];
      // A stretch that ends before c is already covered, and taking it would move c backwards:
      // after 0..0.6, the stretch 0.2..0.5 is skipped.
      if (event.t0 < c && event.t1 < c) continue;
      // Events are sorted by start, so no later one can begin earlier and close this gap.
      if ((event.t0 - c) * length > t) return false;
      if ((1.0 - event.t1) * length <= t || event.t1 == 1.0) return true;
      c = event.t1;
    }
    // Reached when the stretches run out before the end. Without any stretch c is still 0, and
    // only a segment no longer than t passes.
    return (1.0 - c) * length <= t;
  });
}

bool Relational_operations::linear_path_equals_linear_path_(const Multi_path& a, const Multi_path& b, double t) {
  // Covering must hold both ways, as a line may lie on part of a longer one. How either side is
  // split into segments does not matter.
  return linear_path_within_linear_path_(a, b, t) && linear_path_within_linear_path_(b, a, t);
}

namespace {

// The overlap length of two segments, read on the first; 0 without one.
double overlap_length(Line_intersection& y, const Segment& first, const Segment& second, double t) {
  // A contact in one point has no length, so it counts as 0 like no contact at all. The caller
  // lends y so that its own result in another Line_intersection is not overwritten.
  if (y.run(first, second, t) != 2) return 0.0;
  return (y.on_first[1] - y.on_first[0]) * first.calculate_length_2D();
}

// The segment before or after `vertex` in its path without wrapping, or -1
// at the path's end.
int neighbour(const Multi_path_impl& paths, int vertex, int step) {
  const int path = paths.get_path_index_from_point_index(vertex);
  const int start = paths.get_path_start(path);
  const int k = vertex - start + step;
  return k >= 0 && k < paths.get_segment_count(path) ? start + k : -1;
}

}  // namespace

// Carries a shared run across one segment by means of its short overlaps, and answers true as soon
// as the run exceeds t. With t = 1, an incoming run of 0.8, length 10 and a stretch 0..0.03, the
// run becomes 0.8 + 0.3 = 1.1 and the lines share a real stretch.
bool Relational_operations::extend_shared_run_(Dynamic_array<int, 10>& order, double length, double t, double& run) {
  const int n = overlap_events_.size();
  order.resize(n);
  for (int i = 0; i < n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), Overlap_comparer(this));
  double c = 0.0;
  for (int i = 0; i < n; ++i) {
    const Overlap_event& event = overlap_events_[order[i]];
    if (event.t0 < c && event.t1 < c) continue;
    // A gap longer than t breaks the run, so it starts afresh with this stretch. No test against t
    // is needed here, because the caller has already dealt with single overlaps longer than t.
    if ((event.t0 - c) * length > t) {
      run = (event.t1 - event.t0) * length;
    } else {
      run += (event.t1 - event.t0) * length;
      if (run > t) return true;
    }
    c = event.t1;
    if (event.t1 == 1.0) break;
  }
  // The run may pass to the next segment only if it reaches the end of this one within t. If the
  // last stretch ends at 0.5 of a segment of length 10 with t = 1, a rest of 5 is left and the run
  // is dropped.
  if ((1.0 - c) * length > t) run = 0.0;
  return false;
}

// Returns -1 for no contact, 0 for contact in points only and 1 for a shared stretch longer than
// t. If points is given, contacts are appended as x, y pairs; with a result of 1 the list is
// incomplete, because the search stops early.
int Relational_operations::linear_path_intersects_linear_path_max_dim_(const Multi_path& a, const Multi_path& b,
                                                                       double t, std::vector<double>* points) {
  // The tree goes over the side with more segments and the other is walked. The relation is
  // symmetric, so swapping the sides does not change its meaning.
  const bool a_scanned = a.get_segment_count() <= b.get_segment_count();
  const Multi_path& scanned = a_scanned ? a : b;
  const Multi_path& indexed = a_scanned ? b : a;
  const Multi_path_impl& scanned_paths = paths_of(scanned);
  const Multi_path_impl& indexed_paths = paths_of(indexed);
  Segment_index index(indexed, envelope_of(scanned), t);
  // The neighbours get readers of their own. Reading them through index.segment would invalidate
  // s, which is still in use.
  Segment_reader neighbour_reader(indexed_paths), scanned_reader(scanned_paths);
  Relational_operations events;
  Dynamic_array<int, 10> order;
  order.reserve(20);
  Line_intersection x, y;
  int result = -1;
  int last_path = -1;
  double run = 0.0;  // the length of the shared run reaching this segment

  bool dimension_one = false;
  for_each_segment(scanned, [&](const Segment& r, const Multi_path_impl::Segment_iterator_impl& it) {
    // Separate paths are not joined, so a run must not carry over from the end of one to the start
    // of the next.
    if (it.get_path_index() != last_path) {
      last_path = it.get_path_index();
      run = 0.0;
    }
    Envelope_2D e;
    r.query_envelope(e);
    if (!e.is_intersecting(index.extent())) {
      // Nothing can be shared by this segment, which also interrupts any run that reached its
      // start.
      run = 0.0;
      return true;
    }
    const double length = r.calculate_length_2D();
    const int r_vertex = it.get_start_point_index();
    events.overlap_events_.clear();
    index.for_each_candidate(r, [&](int s_vertex) {
      if (dimension_one) return;
      const Line& s = index.segment(s_vertex);
      const int n = x.run(r, s, t);
      if (n == 0) return;
      if (points) {
        // The contact is taken on the scanned side at the first parameter. A stretch no longer
        // than t is thus recorded as one point.
        const Point_2D p = r.get_coord_2D(x.on_first[0]);
        points->push_back(p.x);
        points->push_back(p.y);
      }
      result = 0;
      if (n != 2) return;
      const double t0 = x.on_first[0], t1 = x.on_first[1];
      // Parameters 0.2 and 0.5 on a segment of length 10 give a shared length of 3.
      double d = (t1 - t0) * length;
      if (d > t) {
        dimension_one = true;
        return;
      }
      // The shared run may go on across a vertex of either side.
      for (const int step : {1, -1}) {
        // Adds what r shares with the segments before and after s. With t = 1, overlaps of 0.6 and
        // 0.5 are each too short, but together they make 1.1 and count as a stretch.
        const int v = neighbour(indexed_paths, s_vertex, step);
        if (v != -1) d += overlap_length(y, r, neighbour_reader.at(v), t);
      }
      for (const int step : {1, -1}) {
        // The same on the scanned side: s may go on along the segment before or after r.
        const int v = neighbour(scanned_paths, r_vertex, step);
        if (v != -1) d += overlap_length(y, scanned_reader.at(v), s, t);
      }
      if (d > t) {
        dimension_one = true;
        return;
      }
      // An overlap still too short with its direct neighbours is kept, as the run may extend over
      // more segments than that. extend_shared_run_ follows it along the scanned path.
      events.overlap_events_.add({r_vertex, it.get_path_index(), t0, t1, s_vertex, -1, x.on_second[0], x.on_second[1]});
    });
    if (dimension_one) return false;
    const int n = events.overlap_events_.size();
    if (n == 0) {
      run = 0.0;
      return true;
    }
    if (events.extend_shared_run_(order, length, t, run)) {
      dimension_one = true;
      return false;
    }
    return true;
  });
  return dimension_one ? 1 : result;
}

bool Relational_operations::linear_path_overlaps_linear_path_(const Multi_path& a, const Multi_path& b, double t) {
  // Lines that meet only in points, or not at all, share no stretch and cannot overlap.
  if (linear_path_intersects_linear_path_max_dim_(a, b, t, nullptr) < 1) return false;
  const Envelope_2D ea = envelope_of(a), eb = envelope_of(b);
  // The envelopes can often show that one side leaves the other, and each flag set saves one of
  // the costly within tests. Only if neither is set must both directions be walked.
  const bool a_out = interior_env_exterior_env_(ea, eb, t);
  const bool b_out = interior_env_exterior_env_(eb, ea, t);
  if (a_out && b_out) return true;
  if (b_out) return !linear_path_within_linear_path_(a, b, t);
  if (a_out) return !linear_path_within_linear_path_(b, a, t);
  return !linear_path_within_linear_path_(a, b, t) && !linear_path_within_linear_path_(b, a, t);
}

// --- polyline against polyline ----------------------------------------------------------------

bool Relational_operations::polyline_disjoint_polyline_(const Polyline& a, const Polyline& b, double t,
                                                        Progress_tracker* tracker) {
  return raster_says_disjoint(a, b, t) || disjoint_by_contact_(a, b, t, tracker);
}

bool Relational_operations::polyline_contains_polyline_(const Polyline& a, const Polyline& b, double t,
                                                        Progress_tracker*) {
  // The checks run from cheap to costly: envelopes, then raster, then the walk over the segments.
  if (!envelope_inf_contains_envelope_(envelope_of(a), envelope_of(b), t)) return false;
  if (raster_says_disjoint(a, b, t)) return false;
  return linear_path_within_linear_path_(b, a, t);
}

bool Relational_operations::polyline_equals_polyline_(const Polyline& a, const Polyline& b, double t,
                                                      Progress_tracker* tracker) {
  if (!envelope_equals_envelope_(envelope_of(a), envelope_of(b), t, tracker)) return false;
  if (raster_says_disjoint(a, b, t)) return false;
  // Identical vertex lists are common and quick to confirm, and this saves building an index in
  // both directions.
  if (multi_path_exactly_equals_multi_path_(a, b, t, tracker)) return true;
  return linear_path_equals_linear_path_(a, b, t);
}

bool Relational_operations::polyline_overlaps_polyline_(const Polyline& a, const Polyline& b, double t,
                                                        Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  return linear_path_overlaps_linear_path_(a, b, t);
}

namespace {

// The contact points of two polylines that meet only in points, and the
// union of their boundaries; false when they do not meet that way.
bool point_contacts(const Polyline& a, const Polyline& b, double t, Multi_point& contacts, Multi_point& boundary) {
  std::vector<double> xy;
  // Only a result of 0 qualifies. Both no contact and a shared stretch give false, and the two
  // output multipoints are then left untouched.
  if (Relational_operations::linear_path_intersects_linear_path_max_dim_(a, b, t, &xy) != 0) return false;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) contacts.add(xy[i], xy[i + 1]);
  // Both boundaries go into one multipoint, because a contact at an end of either line counts as a
  // boundary contact.
  for (const Polyline* line : {&a, &b}) {
    const std::unique_ptr<Multi_point> ends = boundary_of(*line);
    boundary.add(*ends, 0, ends->get_point_count());
  }
  return true;
}

}  // namespace

bool Relational_operations::polyline_touches_polyline_(const Polyline& a, const Polyline& b, double t,
                                                       Progress_tracker* tracker) {
  if (raster_says_disjoint(a, b, t)) return false;
  Multi_point contacts, boundary;
  if (!point_contacts(a, b, t, contacts, boundary))
    return only_within_reach_(a, b, t) && matrix_near_(a, b, t, true, tracker);
  // Each contact must lie within t of an end of one of the lines. A single contact in the interior
  // of both makes the pair cross and not touch.
  return multi_point_contains_multi_point_brute_(boundary, contacts, t);
}

bool Relational_operations::polyline_crosses_polyline_(const Polyline& a, const Polyline& b, double t,
                                                       Progress_tracker*) {
  if (raster_says_disjoint(a, b, t)) return false;
  Multi_point contacts, boundary;
  // Lines that share a stretch do not cross; that case belongs to overlaps, contains or equals.
  if (!point_contacts(a, b, t, contacts, boundary)) return false;
  // Some contact lies farther than t from every boundary point.
  const Multi_vertex_geometry_impl& points = vertices_of(contacts);
  // One contact in the interior of both lines is enough, even if others fall on end points.
  for (int i = 0, n = points.get_point_count(); i < n; ++i)
    if (multi_point_disjoint_point_impl_(boundary, points.get_xy(i), t, nullptr)) return true;
  return false;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
