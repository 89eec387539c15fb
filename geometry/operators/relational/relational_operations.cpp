/*
 * Answers whether a spatial relation holds between two geometries within a tolerance. The general
 * relate checks the coordinates, settles what the bounding boxes alone can decide, puts the pair
 * into a fixed order and hands it to the function for those two types; when the operands swap,
 * contains and within swap with them. The point and envelope tests are the ground layer that the
 * multipoint functions build on, and Point_matcher pairs two multipoints through a quad tree. One
 * tolerance, taken from both boxes together, is passed down through a call. The raster test at the
 * end gives a quick answer, or 0 when undecided.
 */
#include "geometry/operators/relational/relational_operations.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/index/internal_utils.h"
#include "geometry/index/quad_tree_impl.h"
#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/multi_point_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/relational/relational_helpers.h"

namespace Kaldo_pelltide {
namespace Geometry {

using namespace Relational_helpers;

namespace {

// The relation to ask once the operands are swapped. Contains and within turn into each other; the
// rest are symmetric and pass through unchanged.
Relational_operations::Relation reversed(Relational_operations::Relation relation) {
  if (relation == Relational_operations::contains) return Relational_operations::within;
  if (relation == Relational_operations::within) return Relational_operations::contains;
  return relation;
}

// Uses the box around both operands, so that the tolerance is the same whichever operand comes
// first.
double tolerance_of(const std::shared_ptr<Spatial_reference>& sr, const Envelope_2D& a, const Envelope_2D& b) {
  Envelope_2D merged = a;
  merged.merge(b);
  return Internal_utils::calculate_tolerance_from_geometry(sr.get(), merged, false);
}

// Whether box `inner` reaches out of box `outer` by more than the reach of
// the matrix's merges (merge_reach) at the working tolerance of any
// geometries they bound. Then a vertex of the first lies beyond every part
// of the second, and stays there whatever crack and cluster merges, whatever
// the types, so contains and within are false, known without the types or
// the tolerance itself (a serial sum, slower than this bound). The data
// tolerance of the union is 100 eps (|xmin| + |xmax| + |ymin| + |ymax| + 1),
// at most 100 eps (4 m + 1), m the largest magnitude of a bound of either
// box (as the range check returns it); 1200 eps (m + 1) is more than the
// reach of that (2.83 times it), and the rounding of the comparisons (half
// an ulp of a bound) is far below the data tolerance (some 50 ulps of every
// bound). An empty box never reaches out; a NaN bound compares false, and
// where another bound reaches out the exact tests fail too.
inline bool reaches_out(const Envelope_2D& inner, const Envelope_2D& outer, double m,
                        const std::shared_ptr<Spatial_reference>& sr) {
  // For bounds up to m = 1000 this is 1001 * 1200 * 2.2e-16, about 2.7e-10.
  double bound = (m + 1) * (1200 * std::numeric_limits<double>::epsilon());
  // A spatial reference can bring a larger tolerance than the coordinates do. Taking the larger of
  // the two margins keeps the early "false" from contradicting the exact tests.
  if (sr) bound = std::max(bound, merge_reach(Internal_utils::position_tolerance(sr.get())));
  return inner.xmin < outer.xmin - bound || inner.xmax > outer.xmax + bound || inner.ymin < outer.ymin - bound ||
         inner.ymax > outer.ymax + bound;
}

// A box of zero size, which lets a point go through the envelope functions.
Envelope_2D point_envelope(const Point_2D& p) { return Envelope_2D(p.x, p.y, p.x, p.y); }

// The diagonals of two envelopes, intersected within the tolerance.
int intersect_diagonals(const Envelope_2D& a, const Envelope_2D& b, double t, std::vector<double>& pa,
                        std::vector<double>& pb) {
  // Meant for line-like boxes, whose diagonal stands for the box to within the tolerance. Both
  // diagonals run from the lower left to the upper right corner, so parameter 0 is the min corner
  // and 1 the max corner.
  const Line da(a.xmin, a.ymin, a.xmax, a.ymax), db(b.xmin, b.ymin, b.xmax, b.ymax);
  // Room for two parameters on each line: one for a single common point, two for the ends of a
  // shared stretch. Callers look at the returned count before they read the entries.
  pa.assign(2, 0.0);
  pb.assign(2, 0.0);
  return da.intersect_(db, nullptr, &pa, &pb, t);
}

// Points of a multipoint in its storage, without per-call checks.
struct Points {
  // Keeps a reference into the multipoint's storage and reads the count once, so the multipoint
  // must outlive this object and must not change size meanwhile.
  explicit Points(const Multi_point& m) : impl(vertices_of(m)), count(m.get_point_count()) {}
  // The index is not checked here; callers keep it in 0 to count - 1.
  Point_2D operator[](int i) const { return impl.get_xy(i); }
  const Multi_vertex_geometry_impl& impl;
  int count;
};

// The matching of a smaller point set against a quad tree of a larger one,
// over the common part of both envelopes grown by the tolerance.
class Point_matcher {
 public:
  // Holds a reference to the larger set's storage, so that set must outlive the matcher.
  Point_matcher(const Multi_point& smaller, const Multi_point& larger, double t) : larger_(larger), t_(t) {
    // If p and q are at most t apart, p lies in both grown boxes, so no match is lost by looking
    // at their common part. With t = 1, a smaller set ending at x = 10 and a larger one starting
    // at 10.5 share the strip from 9.5 to 11.
    extent_ = common(grown(envelope_of(smaller), t), grown(envelope_of(larger), t));
    // When the grown boxes do not meet no tree is built, and match answers false for every point.
    if (!extent_.is_empty())
      tree_ = Internal_utils::build_quad_tree(static_cast<const Multi_point_impl&>(vertices_of(larger)), extent_);
  }
  // Calls on_match(index in the larger set) for every point within t of p;
  // whether there was one. With first_only it stops at the first.
  template <class F>
  bool match(const Point_2D& p, bool first_only, F&& on_match) {
    // A point outside the common extent has no partner within t, so the tree need not be searched.
    if (!tree_ || !inside(extent_, p)) return false;
    // The iterator is made at the first search and reset for each later one. match therefore
    // changes the object, and one matcher must not serve two threads at once.
    if (!iterator_) iterator_ = tree_->get_iterator();
    iterator_->reset_iterator(point_envelope(p), t_);
    bool found = false;
    for (int h = iterator_->next(); h != -1; h = iterator_->next()) {
      const int q = tree_->get_element(h);
      // The tree search works on a box around p, so its hits are candidates and the true distance
      // decides. With t = 1, a point offset by (0.8, 0.8) fits the square, but its squared
      // distance 1.28 exceeds 1 and it is skipped.
      if (sqr_distance(p, larger_[q]) > t_ * t_) continue;
      found = true;
      on_match(q);
      if (first_only) break;
    }
    return found;
  }

 private:
  Points larger_;
  double t_;
  Envelope_2D extent_;
  std::unique_ptr<Quad_tree_impl> tree_;
  std::shared_ptr<Quad_tree_impl::Quad_tree_iterator_impl> iterator_;
};

}  // namespace

// --- the dispatcher ------------------------------------------------------------------

bool Relational_operations::relate(const Geometry& a, const Geometry& b,
                                   const std::shared_ptr<Spatial_reference>& spatial_reference, Relation relation,
                                   Progress_tracker* tracker) {
  // Every path below, the quick ones on boxes and rasters included, stands on
  // coordinates the topology computes with: finite ones, within the limit.
  Envelope_2D ea, eb;
  // Fills ea and eb, which the steps below rely on, and yields the magnitude that reaches_out
  // scales its margin with.
  const double m = Internal_utils::query_checked_envelopes(a, ea, b, eb);
  // Contains and within first ask the boxes alone, before the types.
  if (relation == contains && reaches_out(eb, ea, m, spatial_reference)) return false;
  // The roles swap: for within it is a that must not reach out of b.
  if (relation == within && reaches_out(ea, eb, m, spatial_reference)) return false;

  const int ta = a.get_geometry_type(), tb = b.get_geometry_type();
  // Pairs made of points and envelopes go to their own overloads, which deal with empty operands
  // and compute the tolerance themselves.
  if (ta == Geometry::envelope && tb == Geometry::envelope)
    return relate(static_cast<const Envelope&>(a), static_cast<const Envelope&>(b), spatial_reference, relation,
                  tracker);
  // The overload takes the point first, so "envelope contains point" is asked as "point within
  // envelope".
  if (ta == Geometry::envelope && tb == Geometry::point)
    return relate(static_cast<const Point&>(b), static_cast<const Envelope&>(a), spatial_reference, reversed(relation),
                  tracker);
  if (ta == Geometry::point && tb == Geometry::envelope)
    return relate(static_cast<const Point&>(a), static_cast<const Envelope&>(b), spatial_reference, relation, tracker);
  if (ta == Geometry::point && tb == Geometry::point)
    return relate(static_cast<const Point&>(a), static_cast<const Point&>(b), spatial_reference, relation, tracker);

  // An empty operand has an empty box.
  if (ea.is_empty() || eb.is_empty()) return relation == disjoint;
  const double t = tolerance_of(spatial_reference, ea, eb);
  // Boxes farther apart than the tolerance settle every relation at once: disjoint is true and the
  // others are false. The type functions below can count on boxes that meet within t.
  if (envelope_disjoint_envelope_(ea, eb, t, tracker)) return relation == disjoint;

  // A segment takes part as the one-segment polyline it is.
  std::unique_ptr<Polyline> line_a, line_b;
  // The holders own the converted polylines, and first and second may point into them, so they
  // must live until the type function has returned.
  const Geometry* first = &segment_as_polyline(a, line_a);
  const Geometry* second = &segment_as_polyline(b, line_b);

  // Puts the pair into one order so that the switch needs each pair once: an envelope goes second,
  // otherwise the higher dimension goes first, and a multipoint goes before a point. The envelope
  // test must come first, since by dimension alone a polyline and an envelope would be swapped the
  // other way.
  bool reverse = false;
  if (second->get_geometry_type() == Geometry::envelope)
    reverse = false;
  else if (first->get_geometry_type() == Geometry::envelope)
    reverse = true;
  else if (first->get_dimension() < second->get_dimension())
    reverse = true;
  else if (first->get_geometry_type() == Geometry::point && second->get_geometry_type() == Geometry::multi_point)
    reverse = true;
  // The relation must turn with the operands: "polyline within polygon" becomes "polygon contains
  // polyline".
  if (reverse) {
    std::swap(first, second);
    relation = reversed(relation);
  }

  const Geometry& x = *first;
  const Geometry& y = *second;
  switch (x.get_geometry_type()) {
    // After the ordering, a multipoint in first place meets a point, an envelope or another
    // multipoint; lines and polygons would have been put first.
    case Geometry::multi_point: {
      const auto& m = static_cast<const Multi_point&>(x);
      switch (y.get_geometry_type()) {
        case Geometry::point:
          return multi_point_relate_point_(m, static_cast<const Point&>(y), t, relation, tracker);
        case Geometry::envelope:
          return multi_point_relate_envelope_(m, static_cast<const Envelope&>(y), t, relation, tracker);
        case Geometry::multi_point:
          return multi_point_relate_multi_point_(m, static_cast<const Multi_point&>(y), t, relation, tracker);
        default:
          return false;
      }
    }
    case Geometry::polyline: {
      const auto& l = static_cast<const Polyline&>(x);
      switch (y.get_geometry_type()) {
        case Geometry::point:
          return polyline_relate_point_(l, static_cast<const Point&>(y), t, relation, tracker);
        case Geometry::envelope:
          return polyline_relate_envelope_(l, static_cast<const Envelope&>(y), t, relation, tracker);
        case Geometry::multi_point:
          return polyline_relate_multi_point_(l, static_cast<const Multi_point&>(y), t, relation, tracker);
        case Geometry::polyline:
          return polyline_relate_polyline_(l, static_cast<const Polyline&>(y), t, relation, tracker);
        default:
          return false;
      }
    }
    // A polygon can face every type in second place, because nothing but an envelope is ordered
    // against its dimension.
    case Geometry::polygon: {
      const auto& p = static_cast<const Polygon&>(x);
      switch (y.get_geometry_type()) {
        case Geometry::point:
          return polygon_relate_point_(p, static_cast<const Point&>(y), t, relation, tracker);
        case Geometry::envelope:
          return polygon_relate_envelope_(p, static_cast<const Envelope&>(y), t, relation, tracker);
        case Geometry::multi_point:
          return polygon_relate_multi_point_(p, static_cast<const Multi_point&>(y), t, relation, tracker);
        case Geometry::polyline:
          return polygon_relate_polyline_(p, static_cast<const Polyline&>(y), t, relation, tracker);
        case Geometry::polygon:
          return polygon_relate_polygon_(p, static_cast<const Polygon&>(y), t, relation, tracker);
        default:
          return false;
      }
    }
    default:
      return false;
  }
}

// Contains, within and equals come down to the same distance test for two points. Touches, crosses
// and overlaps fall to the default and are false.
bool Relational_operations::relate(const Point& a, const Point& b,
                                   const std::shared_ptr<Spatial_reference>& spatial_reference, Relation relation,
                                   Progress_tracker* tracker) {
  // An empty operand is disjoint from everything and stands in no other relation. This also keeps
  // get_xy from being asked of an empty point.
  if (a.is_empty() || b.is_empty()) return relation == disjoint;
  const Point_2D p = a.get_xy(), q = b.get_xy();
  const double t = tolerance_of(spatial_reference, point_envelope(p), point_envelope(q));
  switch (relation) {
    case contains:
      return point_contains_point_(p, q, t, tracker);
    case within:
      return point_contains_point_(q, p, t, tracker);
    case equals:
      return point_equals_point_(p, q, t, tracker);
    case disjoint:
      return point_disjoint_point_(p, q, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::relate(const Point& a, const Envelope& b,
                                   const std::shared_ptr<Spatial_reference>& spatial_reference, Relation relation,
                                   Progress_tracker* tracker) {
  if (a.is_empty() || b.is_empty()) return relation == disjoint;
  const Point_2D p = a.get_xy();
  const Envelope_2D e = envelope_of(b);
  const double t = tolerance_of(spatial_reference, point_envelope(p), e);
  switch (relation) {
    case contains:
      return point_contains_envelope_(p, e, t, tracker);
    case within:
      // The disjoint test must come first. point_within_envelope_ checks a line-like box along its
      // long axis alone and accepts any point for a point-like box. For a box from (0, 0) to (10,
      // 0) it would accept (5, 7); the disjoint test rejects that point.
      return !point_disjoint_envelope_(p, e, t, tracker) && point_within_envelope_(p, e, t, tracker);
    case equals:
      return point_equals_envelope_(p, e, t, tracker);
    case disjoint:
      return point_disjoint_envelope_(p, e, t, tracker);
    case touches:
      return point_touches_envelope_(p, e, t, tracker);
    default:
      return false;
  }
}

// Within is contains with the boxes exchanged; the other relations are symmetric and take the
// boxes as given.
bool Relational_operations::relate(const Envelope& a, const Envelope& b,
                                   const std::shared_ptr<Spatial_reference>& spatial_reference, Relation relation,
                                   Progress_tracker* tracker) {
  if (a.is_empty() || b.is_empty()) return relation == disjoint;
  const Envelope_2D ea = envelope_of(a), eb = envelope_of(b);
  const double t = tolerance_of(spatial_reference, ea, eb);
  switch (relation) {
    case contains:
      return envelope_contains_envelope_(ea, eb, t, tracker);
    case within:
      return envelope_contains_envelope_(eb, ea, t, tracker);
    case equals:
      return envelope_equals_envelope_(ea, eb, t, tracker);
    case disjoint:
      return envelope_disjoint_envelope_(ea, eb, t, tracker);
    case touches:
      return envelope_touches_envelope_(ea, eb, t, tracker);
    case crosses:
      return envelope_crosses_envelope_(ea, eb, t, tracker);
    case overlaps:
      return envelope_overlaps_envelope_(ea, eb, t, tracker);
    default:
      return false;
  }
}

// --- points -----------------------------------------------------------------------

bool Relational_operations::point_equals_point_(const Point_2D& a, const Point_2D& b, double t, Progress_tracker*) {
  // Compares squares to save the root. A distance of exactly t counts as equal, and
  // point_disjoint_point_ uses the strict opposite, so the two agree at the limit.
  return sqr_distance(a, b) <= t * t;
}

bool Relational_operations::point_disjoint_point_(const Point_2D& a, const Point_2D& b, double t, Progress_tracker*) {
  return sqr_distance(a, b) > t * t;
}

bool Relational_operations::point_contains_point_(const Point_2D& a, const Point_2D& b, double t,
                                                  Progress_tracker* tracker) {
  return point_equals_point_(a, b, t, tracker);
}

// --- a point and an envelope -----------------------------------------------------------

bool Relational_operations::point_disjoint_envelope_(const Point_2D& p, const Envelope_2D& e, double t,
                                                     Progress_tracker*) {
  // The margin applies to each axis separately, not as a radius: a point 0.8 t beyond a corner in
  // both x and y is not disjoint, though it is about 1.13 t away.
  return !inside(grown(e, t), p);
}

bool Relational_operations::point_equals_envelope_(const Point_2D& p, const Envelope_2D& e, double t,
                                                   Progress_tracker* tracker) {
  // True when all four sides of e lie within t of the point, that is, when the box shrinks to that
  // point.
  return envelope_equals_envelope_(point_envelope(p), e, t, tracker);
}

bool Relational_operations::point_contains_envelope_(const Point_2D& p, const Envelope_2D& e, double t,
                                                     Progress_tracker* tracker) {
  // A point can contain an envelope only when the envelope is that same point within the
  // tolerance.
  return point_equals_envelope_(p, e, t, tracker);
}

bool Relational_operations::point_touches_envelope_(const Point_2D& p, const Envelope_2D& e, double t,
                                                    Progress_tracker*) {
  // A point-like box counts as a single point, which has no boundary to touch.
  if (is_point_like(e, t)) return false;
  if (!inside(grown(e, t), p)) return false;
  if (is_area(e, t)) {
    // For an area the boundary zone is the ring between the box grown by t and the box shrunk by
    // t. With sides from 0 to 10 and t = 0.1, x = 9.95 lies beyond 9.9 and touches, while x = 9.5
    // with y = 5 is interior.
    const Envelope_2D c = grown(e, -t);
    // A box with a side between t and 2 t shrinks past itself. It then has no interior left, and
    // any point that got this far touches it.
    return c.is_empty() || p.x < c.xmin || p.x > c.xmax || p.y < c.ymin || p.y > c.ymax;
  }
  // The boundary of a line-like box is its two ends, so only the long axis is shortened and
  // examined.
  const Envelope_2D s = shrunk_along(e, t);
  if (s.is_empty()) return false;
  // A height within the tolerance means the line runs along x. With x from 0 to 10 and t = 1 the
  // middle is 1 to 9: x = 1 still touches, x = 1.5 does not. point_within_envelope_ uses the
  // strict opposite, so no point is both.
  if (height(e) <= t) return p.x <= s.xmin || p.x >= s.xmax;
  return p.y <= s.ymin || p.y >= s.ymax;
}

// Tests the interior only, on the precondition that p already lies in e grown by t. Each caller
// establishes that first, by a disjoint, inside or box containment test.
bool Relational_operations::point_within_envelope_(const Point_2D& p, const Envelope_2D& e, double t,
                                                   Progress_tracker*) {
  // Near a point-like box is as good as in it, so p itself is not examined.
  if (is_point_like(e, t)) return true;
  if (is_area(e, t)) return inside(grown(e, -t), p);
  const Envelope_2D s = shrunk_along(e, t);
  // Looks at the long axis alone; the short one is covered by the precondition. The ends of the
  // shortened line are excluded, as they count as touching.
  if (height(e) <= t) return s.xmin < p.x && p.x < s.xmax;
  return s.ymin < p.y && p.y < s.ymax;
}

// --- two envelopes ---------------------------------------------------------------------

bool Relational_operations::envelope_inf_contains_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t) {
  // Each side of b may pass the matching side of a by up to t, and interiors are not considered.
  // With a ending at x = 10 and t = 0.1, b may end at 10.05 but not at 10.2.
  return b.xmin >= a.xmin - t && b.xmax <= a.xmax + t && b.ymin >= a.ymin - t && b.ymax <= a.ymax + t;
}

bool Relational_operations::interior_env_exterior_env_(const Envelope_2D& a, const Envelope_2D& b, double t) {
  // Note the exchanged arguments: this is true when a reaches out of b by more than t on some
  // side.
  return !envelope_inf_contains_envelope_(b, a, t);
}

bool Relational_operations::envelope_equals_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                      Progress_tracker*) {
  // Containment both ways means that each pair of matching sides differs by at most t.
  return envelope_inf_contains_envelope_(a, b, t) && envelope_inf_contains_envelope_(b, a, t);
}

bool Relational_operations::envelope_disjoint_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                        Progress_tracker*) {
  // Only one box is grown, so the gap is measured against t once; growing both would accept gaps
  // of up to 2 t.
  return !a.is_intersecting(grown(b, t));
}

bool Relational_operations::envelope_contains_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                        Progress_tracker* tracker) {
  // This box test must pass before the centre tests below, because point_within_envelope_ relies
  // on the point being near the box.
  if (!envelope_inf_contains_envelope_(a, b, t)) return false;
  if (is_point_like(a, t)) return point_within_envelope_(centre(a), b, t, tracker);
  if (is_point_like(b, t)) return point_within_envelope_(centre(b), a, t, tracker);
  // What remains after this is an area holding a line, where fitting the box is not enough because
  // the line may run along the boundary.
  if (is_line_like(a, t) || is_area(b, t)) return true;
  // An area envelope and a line-like one: the line must reach into the interior.
  const Envelope_2D c = grown(a, -t);
  // Take a from 0 to 10 both ways and t = 0.1, so c runs from 0.1 to 9.9. The line (2, 5) to (8,
  // 5) is strictly inside. The line (0, 5) to (10, 5) is not, but its common part with c is 9.8
  // long and passes below. The line (2, 0) to (8, 0) misses c, so it is not contained.
  if (strictly_inside(b, c)) return true;
  const Envelope_2D i = common(c, b);
  return !i.is_empty() && !is_point_like(i, t);
}

bool Relational_operations::envelope_touches_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                       Progress_tracker* tracker) {
  if (envelope_disjoint_envelope_(a, b, t, tracker)) return false;
  // The point-like cases go first, since the classes below assume that each box is an area or a
  // line. The boxes are known to be within t here, though the centre test checks nearness again.
  if (is_point_like(a, t)) return point_touches_envelope_(centre(a), b, t, tracker);
  if (is_point_like(b, t)) return point_touches_envelope_(centre(b), a, t, tracker);
  const bool area_a = is_area(a, t), area_b = is_area(b, t);
  if (area_a && area_b) {
    // Two areas touch when their common box is no more than t thick in one direction. It can be
    // empty even now, since the disjoint test lets gaps of up to t through.
    const Envelope_2D i = common(a, b);
    return i.is_empty() || height(i) <= t || width(i) <= t;
  }
  if (area_a || area_b) {
    // Shrinking the area by t leaves its interior, and the common part shows how much of the line
    // reaches into it. Nothing, or a stub of at most t, still counts as touching.
    const Envelope_2D i = common(grown(area_a ? a : b, -t), area_a ? b : a);
    if (i.is_empty()) return true;
    return !(height(i) > t) && !(width(i) > t);
  }
  std::vector<double> pa, pb;
  // Two lines touch in exactly one common point; none, or a shared stretch, is no touch.
  if (intersect_diagonals(a, b, t, pa, pb) != 1) return false;
  // The common point must be an end of at least one diagonal. The comparison is exact, so a
  // parameter merely close to 0 or 1 does not count as an end.
  return pa[0] == 0.0 || pa[0] == 1.0 || pb[0] == 0.0 || pb[0] == 1.0;
}

bool Relational_operations::envelope_crosses_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                       Progress_tracker*) {
  // A crossing needs a part of each box outside the other, so containment either way rules it out.
  if (envelope_inf_contains_envelope_(a, b, t) || envelope_inf_contains_envelope_(b, a, t)) return false;
  if (is_point_like(a, t) || is_point_like(b, t)) return false;
  const bool area_a = is_area(a, t), area_b = is_area(b, t);
  if (area_a && area_b) return false;
  if (area_a || area_b) {
    // The line crosses when more than t of it lies in the shrunk area; the containment test above
    // has shown that it also leaves the area. With an area from 0 to 10 and t = 0.1, the line (-5,
    // 5) to (5, 5) keeps the stretch from 0.1 to 5 and crosses.
    const Envelope_2D i = common(grown(area_a ? a : b, -t), area_a ? b : a);
    return !i.is_empty() && !is_point_like(i, t);
  }
  std::vector<double> pa, pb;
  if (intersect_diagonals(a, b, t, pa, pb) != 1) return false;
  // The lines must meet strictly between the ends of both; a meeting at an end of either is left
  // to touches.
  return pa[0] > 0.0 && pa[0] < 1.0 && pb[0] > 0.0 && pb[0] < 1.0;
}

bool Relational_operations::envelope_overlaps_envelope_(const Envelope_2D& a, const Envelope_2D& b, double t,
                                                        Progress_tracker*) {
  // Each box must have a part the other lacks, so containment either way is no overlap.
  if (envelope_inf_contains_envelope_(a, b, t) || envelope_inf_contains_envelope_(b, a, t)) return false;
  if (is_point_like(a, t) || is_point_like(b, t)) return false;
  const bool area_a = is_area(a, t), area_b = is_area(b, t);
  if (area_a && area_b) {
    // Two areas overlap when their common box exceeds t in both directions; anything thinner is a
    // touch.
    const Envelope_2D i = common(a, b);
    if (i.is_empty() || height(i) <= t) return false;
    return width(i) > t;
  }
  // An area and a line differ in dimension, so they can cross but not overlap.
  if (area_a || area_b) return false;
  std::vector<double> pa, pb;
  // Two parameters mean a shared stretch. For x from 0 to 10 against 5 to 15, pa is 0.5 and 1 and
  // pb is 0 and 0.5, so each line has a part of its own and they overlap.
  if (intersect_diagonals(a, b, t, pa, pb) != 2) return false;
  // A collinear overlap that is a proper part of both diagonals.
  return (pa[0] > 0.0 || pa[1] < 1.0) && (std::min(pb[0], pb[1]) > 0.0 || std::max(pb[0], pb[1]) < 1.0);
}

// --- a multipoint and a point ------------------------------------------------------------

bool Relational_operations::multi_point_relate_point_(const Multi_point& a, const Point& b, double t, Relation relation,
                                                      Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return multi_point_contains_point_(a, b, t, tracker);
    case within:
      return multi_point_within_point_(a, b, t, tracker);
    case equals:
      return multi_point_equals_point_(a, b, t, tracker);
    case disjoint:
      return multi_point_disjoint_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::multi_point_disjoint_point_impl_(const Multi_point& a, const Point_2D& p, double t,
                                                             Progress_tracker*) {
  const Points points(a);
  // A plain scan that ends at the first point within t. One point is looked up per call, so no
  // tree is built.
  for (int i = 0; i < points.count; ++i)
    if (sqr_distance(points[i], p) <= t * t) return false;
  return true;
}

bool Relational_operations::multi_point_contains_point_(const Multi_point& a, const Point& b, double t,
                                                        Progress_tracker* tracker) {
  return !multi_point_disjoint_point_(a, b, t, tracker);
}

bool Relational_operations::multi_point_within_point_(const Multi_point& a, const Point& b, double t,
                                                      Progress_tracker* tracker) {
  // All points of the set must lie at the one point, which is the same as being equal to it.
  return multi_point_equals_point_(a, b, t, tracker);
}

bool Relational_operations::multi_point_equals_point_(const Multi_point& a, const Point& b, double t,
                                                      Progress_tracker* tracker) {
  // Comparing boxes is enough, without a loop: if the box around the set fits within t of the
  // point on each axis, so does each of its points. With t = 1, the points (-0.5, 0) and (0.5, 0)
  // equal (0, 0).
  return envelope_equals_envelope_(envelope_of(a), envelope_of(b), t, tracker);
}

bool Relational_operations::multi_point_disjoint_point_(const Multi_point& a, const Point& b, double t,
                                                        Progress_tracker* tracker) {
  return multi_point_disjoint_point_impl_(a, b.get_xy(), t, tracker);
}

// --- a multipoint and an envelope ---------------------------------------------------------

bool Relational_operations::multi_point_relate_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                         Relation relation, Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return multi_point_contains_envelope_(a, b, t, tracker);
    case within:
      return multi_point_within_envelope_(a, b, t, tracker);
    case equals:
      return multi_point_equals_envelope_(a, b, t, tracker);
    case disjoint:
      return multi_point_disjoint_envelope_(a, b, t, tracker);
    case touches:
      return multi_point_touches_envelope_(a, b, t, tracker);
    case crosses:
      return multi_point_crosses_envelope_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::multi_point_contains_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                           Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // Finitely many points can cover an envelope only if it is point-like; then one point of the set
  // near its centre is enough.
  if (!envelope_inf_contains_envelope_(envelope_of(a), e, t) || !is_point_like(e, t)) return false;
  return !multi_point_disjoint_point_impl_(a, centre(e), t, tracker);
}

bool Relational_operations::multi_point_within_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                         Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b), m = envelope_of(a);
  if (!envelope_inf_contains_envelope_(e, m, t)) return false;
  // A point-like envelope has no interior to search for, so the whole set must coincide with it.
  if (is_point_like(e, t)) return envelope_equals_envelope_(m, e, t, tracker);
  // Every point lies in e grown by t; one must lie in its interior.
  const Points points(a);
  // One interior point is enough; the others may lie on the boundary. If all of them do, the set
  // touches the envelope instead.
  for (int i = 0; i < points.count; ++i)
    if (point_within_envelope_(points[i], e, t, tracker)) return true;
  return false;
}

bool Relational_operations::multi_point_equals_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                         Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  return is_point_like(e, t) && envelope_equals_envelope_(envelope_of(a), e, t, tracker);
}

bool Relational_operations::multi_point_disjoint_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                           Progress_tracker*) {
  const Envelope_2D e = envelope_of(b);
  // If the whole set fits in the grown envelope, its points meet the envelope and the scan can be
  // skipped.
  if (envelope_inf_contains_envelope_(e, envelope_of(a), t)) return false;
  const Envelope_2D outer = grown(e, t);
  const Points points(a);
  for (int i = 0; i < points.count; ++i)
    if (inside(outer, points[i])) return false;
  return true;
}

bool Relational_operations::multi_point_touches_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                          Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  if (is_point_like(e, t)) return false;
  const Envelope_2D outer = grown(e, t);
  const Points points(a);
  bool touch = false;
  for (int i = 0; i < points.count; ++i) {
    const Point_2D p = points[i];
    // Points away from the envelope do not matter for touching. This test also supplies the
    // nearness that point_within_envelope_ needs.
    if (!inside(outer, p)) continue;
    // A single interior point rules touching out, whatever the other points do, so the scan can
    // end here.
    if (point_within_envelope_(p, e, t, tracker)) return false;
    touch = true;
  }
  return touch;
}

bool Relational_operations::multi_point_crosses_envelope_(const Multi_point& a, const Envelope& b, double t,
                                                          Progress_tracker* tracker) {
  const Envelope_2D e = envelope_of(b);
  // A crossing needs a point outside, and a set that fits in the grown envelope has none.
  if (envelope_inf_contains_envelope_(e, envelope_of(a), t) || is_point_like(e, t)) return false;
  const Envelope_2D outer = grown(e, t);
  const Points points(a);
  // Points on the boundary set neither flag. Once a point has been found on each side, the loop
  // ends early.
  bool in = false, out = false;
  for (int i = 0; i < points.count && !(in && out); ++i) {
    const Point_2D p = points[i];
    if (!inside(outer, p))
      out = true;
    else if (point_within_envelope_(p, e, t, tracker))
      in = true;
  }
  return in && out;
}

// --- two multipoints ----------------------------------------------------------------------

bool Relational_operations::multi_point_relate_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                            Relation relation, Progress_tracker* tracker) {
  switch (relation) {
    case contains:
      return multi_point_contains_multi_point_(a, b, t, tracker);
    case within:
      return multi_point_contains_multi_point_(b, a, t, tracker);
    case equals:
      return multi_point_equals_multi_point_(a, b, t, tracker);
    case disjoint:
      return multi_point_disjoint_multi_point_(a, b, t, tracker);
    case overlaps:
      return multi_point_overlaps_multi_point_(a, b, t, tracker);
    default:
      return false;
  }
}

bool Relational_operations::multi_point_intersects_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                                Progress_tracker*) {
  // The tree is built over the larger set and the smaller one is looped over, which keeps the
  // number of searches low. Being a symmetric question, it does not matter which set is which.
  const bool a_smaller = a.get_point_count() <= b.get_point_count();
  const Multi_point& smaller = a_smaller ? a : b;
  const Multi_point& larger = a_smaller ? b : a;
  Point_matcher matcher(smaller, larger, t);
  const Points points(smaller);
  for (int i = 0; i < points.count; ++i)
    if (matcher.match(points[i], true, [](int) {})) return true;
  return false;
}

bool Relational_operations::multi_point_disjoint_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                              Progress_tracker* tracker) {
  return !multi_point_intersects_multi_point_(a, b, t, tracker);
}

bool Relational_operations::multi_point_exactly_equals_multi_point_(const Multi_point& a, const Multi_point& b,
                                                                    double t, Progress_tracker*) {
  // Compares the points in storage order. True proves equality, but false does not disprove it,
  // because the same points may be stored in another order or repeated.
  if (a.get_point_count() != b.get_point_count()) return false;
  const Points pa(a), pb(b);
  for (int i = 0; i < pa.count; ++i)
    if (sqr_distance(pa[i], pb[i]) > t * t) return false;
  return true;
}

bool Relational_operations::multi_point_equals_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                            Progress_tracker* tracker) {
  // Goes from cheap to costly: the boxes can refuse, the pass in storage order can accept, and
  // only then is a tree built.
  if (!envelope_equals_envelope_(envelope_of(a), envelope_of(b), t, tracker)) return false;
  if (multi_point_exactly_equals_multi_point_(a, b, t, tracker)) return true;
  return multi_point_coverage_multi_point_(a, b, t, false, true, false, tracker);
}

bool Relational_operations::multi_point_contains_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                              Progress_tracker* tracker) {
  if (!envelope_inf_contains_envelope_(envelope_of(a), envelope_of(b), t)) return false;
  // The arguments are exchanged on purpose: the coverage test asks whether its first set is
  // covered by its second, so b goes first.
  return multi_point_coverage_multi_point_(b, a, t, true, false, false, tracker);
}

bool Relational_operations::multi_point_overlaps_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                              Progress_tracker* tracker) {
  return multi_point_coverage_multi_point_(a, b, t, false, false, true, tracker);
}

// Matches two sets through the tree and answers the question whose flag is set; callers set
// exactly one. contains_test asks whether y covers x, equals_test whether each set covers the
// other, and overlaps_test whether they share a point while each has one the other lacks.
bool Relational_operations::multi_point_coverage_multi_point_(const Multi_point& x, const Multi_point& y, double t,
                                                              bool contains_test, bool equals_test, bool overlaps_test,
                                                              Progress_tracker*) {
  const bool x_smaller = x.get_point_count() <= y.get_point_count();
  const Multi_point& smaller = x_smaller ? x : y;
  const Multi_point& larger = x_smaller ? y : x;
  // For contains, each point of x needs a partner. If x is the smaller set the loop below checks
  // that directly; if it is the larger one, its points are checked through the marks.
  const bool need_smaller_all = contains_test && x_smaller;
  const bool need_larger_all = contains_test && !x_smaller;
  const bool marking = need_larger_all || equals_test || overlaps_test;
  Dynamic_array<unsigned char, 10> marks;
  // One mark for each point of the larger set, set when some point of the smaller set lies within
  // t of it.
  if (marking) marks.resize(larger.get_point_count(), 0);

  Point_matcher matcher(smaller, larger, t);
  const Points points(smaller);
  bool smaller_all = true;
  for (int i = 0; i < points.count; ++i) {
    // With marking on, the search must visit every match and not stop at the first. If the smaller
    // set is {0}, the larger {0, 0.05} and t = 0.1, stopping early would leave 0.05 unmarked and
    // the sets would seem unequal.
    const bool found = matcher.match(points[i], !marking, [&](int q) {
      if (marking) marks[q] = 1;
    });
    if (found) continue;
    // An unmatched point of the smaller set settles these two cases. In the others it is merely
    // remembered, since a covering set may have extra points and an overlap needs one.
    if (need_smaller_all || equals_test) return false;
    smaller_all = false;
  }
  // Without a point of its own in the smaller set there is no overlap, so the marks need not be
  // read.
  if (smaller_all && overlaps_test) return false;
  if (smaller_all && need_smaller_all) return true;
  // Every point of the larger set must have been met. Repeated points do no harm: {0, 0, 5}
  // against {0, 5} gets all three marks.
  if (need_larger_all || equals_test) {
    for (int i = 0; i < marks.size(); ++i)
      if (!marks[i]) return false;
    return true;
  }
  if (overlaps_test) {
    // The sets share a point and each has one the other lacks; the larger
    // set need not have one of its own when it repeats points.
    bool shared = false, own = false;
    // The conditional picks which of the two flags to set. For a smaller set {0, 9} and a larger
    // {0, 0, 0}, every mark is set, so own stays false and the sets do not overlap.
    for (int i = 0; i < marks.size(); ++i) (marks[i] ? shared : own) = true;
    return shared && own;
  }
  // Reached only when none of the three flags was set.
  return false;
}

// Contains without a tree, comparing each point of b with the points of a until one is within t.
// The cost grows with the product of the two counts, and an empty b is contained in any a.
bool Relational_operations::multi_point_contains_multi_point_brute_(const Multi_point& a, const Multi_point& b,
                                                                    double t) {
  const Points pa(a), pb(b);
  for (int j = 0; j < pb.count; ++j) {
    bool found = false;
    for (int i = 0; i < pa.count && !found; ++i) found = sqr_distance(pa[i], pb[j]) <= t * t;
    if (!found) return false;
  }
  return true;
}

// --- the raster quick test ------------------------------------------------------------------

bool Relational_operations::check_vertices_for_intersection_(const Multi_vertex_geometry_impl* geometry,
                                                             const Rasterized_geometry_2D* raster) {
  // An answer of 1 puts the vertex in an inside cell and proves that the geometries meet. Any
  // other answer proves nothing, so false here means undecided and not disjoint.
  for (int i = 0, n = geometry->get_point_count(); i < n; ++i) {
    const Point_2D p = geometry->get_xy(i);
    if (raster->query_point_in_geometry(p.x, p.y) == 1) return true;
  }
  return false;
}

// Returns the relation of a to b as contains, within, disjoint or intersects, or 0 when the
// rasters cannot tell; the caller must then run an exact test.
int Relational_operations::try_rasterized_contains_or_disjoint_(const Geometry& a, const Geometry& b, double t,
                                                                bool check_vertices) {
  // The answer of one raster about the other geometry: inside, outside, or
  // (with vertex checks) a vertex of it in an inside cell; -1 undecided.
  // Inside or outside only where no boundary lies within the reach of the
  // matrix's merges: nearer, crack and cluster may join the two.
  const double reach = merge_reach(t);
  const auto ask = [check_vertices, reach](const Rasterized_geometry_2D& raster, const Geometry& other) {
    if (other.get_geometry_type() == Geometry::point) {
      const Point_2D p = static_cast<const Point&>(other).get_xy();
      const int answer = raster.query_point_in_geometry(p.x, p.y, reach);
      return answer == 2 ? -2 : answer;  // a boundary cell ends the test
    }
    const int answer = raster.query_envelope_in_geometry(envelope_of(other), reach);
    if (answer != 2) return answer;
    // Only geometries with a vertex array can be walked. An envelope whose box meets a boundary
    // cell stays undecided.
    if (check_vertices && (other.get_geometry_type() & multi_vertex_bit) &&
        check_vertices_for_intersection_(&vertices_of(other), &raster))
      return 3;
    return -1;
  };
  std::shared_ptr<Geometry_accelerators> holder;
  // The raster is read through a plain pointer, so holder must stay untouched until the answer is
  // in.
  if (const Rasterized_geometry_2D* raster = raster_of(a, holder)) {
    const int answer = ask(*raster, b);
    if (answer == 1) return contains;
    if (answer == 0) return disjoint;
    if (answer == 3) return intersects;
    // This answer arises only when b is a point, which has no raster of its own, so asking the
    // other way round would gain nothing.
    if (answer == -2) return 0;
  }
  // Reusing holder may release the accelerator of a, which is fine because its raster is no longer
  // read. The roles are exchanged here, so an inside answer means that a is within b.
  if (const Rasterized_geometry_2D* raster = raster_of(b, holder)) {
    const int answer = ask(*raster, a);
    if (answer == 1) return within;
    if (answer == 0) return disjoint;
    if (answer == 3) return intersects;
  }
  return 0;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
