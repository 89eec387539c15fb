/*
 * Answers cheaply how two geometries relate in 2D within a tolerance, or says that it cannot tell.
 * The general test rejects empty and distant pairs, turns segments into polylines and picks a
 * handler by the two types; a mixed pair has a handler for one order only, so the other order
 * swaps the arguments and reverses the code. Simple shapes are compared directly, while polylines
 * and polygons lean on their rasters where they have them. Some handlers use the relation asked
 * for to stop early, and an undecided answer leaves the question to the caller.
 */
#include "geometry/operators/predicates/operator_internal_relation_utils.h"

#include <memory>
#include <stdexcept>

#include "geometry/index/rasterized_geometry_2d.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/relational/relational_helpers.h"
#include "geometry/topology/polygon_utils.h"

namespace Kaldo_pelltide {
namespace Geometry {

using namespace Relational_helpers;

namespace {

// The codes are bit flags, used both for the relation asked and for the answer. equal is contains
// and within together (1 + 2 = 3), which lets the two bits be added or swapped. undecided is 0 and
// no_raster is negative, so a test for a value above 0 accepts only a settled raster answer.
constexpr int undecided = 0, contains = 1, within = 2, equal = 3, disjoint = 4, touches = 8, overlaps = 32,
              none_asked = 64, intersects = 0x40000000, no_raster = -1;

using Utils = OperatorInternalRelationUtils;

// The raster's answer as a quick code: 4 outside, 1 inside, 0 boundary.
int from_raster(int answer) { return answer == 0 ? disjoint : answer == 1 ? contains : undecided; }

// A geometry of a type the caller has checked.
template <class T>
const T& as(const Geometry& g) {
  // The cast is unchecked: a wrong T is undefined behaviour, so this belongs behind a test of the
  // type code.
  return static_cast<const T&>(g);
}

// -1 (no raster) read as undecided.
int or_undecided(int code) { return code == no_raster ? undecided : code; }

}  // namespace

int OperatorInternalRelationUtils::ReverseResult(int code) {
  // Only the two one-sided relations change when the operands trade places: 1 becomes 2 and 2
  // becomes 1, while equal (3) swaps into itself and the remaining bits are carried over.
  const int swapped = ((code & contains) ? within : 0) | ((code & within) ? contains : 0);
  return (code & ~(contains | within)) | swapped;
}

int OperatorInternalRelationUtils::QuickTest2D(const Geometry& a, const Geometry& b, double t, int relation) {
  // Settled before the envelopes are compared, because an empty geometry has no extent to grow.
  if (b.is_empty() || a.is_empty()) return disjoint;
  // Growing one envelope by t already allows for a gap of t between the two, so the other is left
  // as it is.
  if (!grown(envelope_of(a), t).is_intersecting(envelope_of(b))) return disjoint;
  // These own the polylines made from segments. x and y may refer to them, so they have to live
  // until the handler has returned.
  std::unique_ptr<Polyline> line_a, line_b;
  const Geometry& x = segment_as_polyline(a, line_a);
  const Geometry& y = segment_as_polyline(b, line_b);
  const int tx = x.get_geometry_type(), ty = y.get_geometry_type();
  // Declared to return int so that it can stand in a return statement although it always throws; a
  // type without a case ends here.
  const auto fail = []() -> int { throw std::logic_error("internal error"); };
  switch (tx) {
    case Geometry::point:
      switch (ty) {
        case Geometry::point:
          return QuickTest2DPointPoint(as<Point>(x), as<Point>(y), t);
        case Geometry::envelope:
          // The handler speaks for the envelope, so its contains (1) is turned into within (2) for
          // the point, while touches and disjoint stay as they are.
          return ReverseResult(QuickTest2DEnvelopePoint(as<Envelope>(y), as<Point>(x), t));
        case Geometry::multi_point:
          return ReverseResult(QuickTest2DMultiPointPoint(as<Multi_point>(y), as<Point>(x), t));
        case Geometry::polyline:
          return ReverseResult(QuickTest2DPolylinePoint(as<Polyline>(y), as<Point>(x), t, relation));
        case Geometry::polygon:
          return ReverseResult(QuickTest2DPolygonPoint(as<Polygon>(y), as<Point>(x), t));
      }
      return fail();
    case Geometry::envelope:
      switch (ty) {
        case Geometry::point:
          return QuickTest2DEnvelopePoint(as<Envelope>(x), as<Point>(y), t);
        case Geometry::envelope:
          return QuickTest2DEnvelopeEnvelope(as<Envelope>(x), as<Envelope>(y), t);
        case Geometry::multi_point:
          return ReverseResult(QuickTest2DMultiPointEnvelope(as<Multi_point>(y), as<Envelope>(x), t, relation));
        case Geometry::polyline:
          return ReverseResult(QuickTest2DPolylineEnvelope(as<Polyline>(y), as<Envelope>(x), t, relation));
        case Geometry::polygon:
          return ReverseResult(QuickTest2DPolygonEnvelope(as<Polygon>(y), as<Envelope>(x), t, relation));
      }
      return fail();
    case Geometry::multi_point:
      switch (ty) {
        case Geometry::point:
          return QuickTest2DMultiPointPoint(as<Multi_point>(x), as<Point>(y), t);
        case Geometry::envelope:
          return QuickTest2DMultiPointEnvelope(as<Multi_point>(x), as<Envelope>(y), t, relation);
        case Geometry::multi_point:
          return QuickTest2DMultiPointMultiPoint(as<Multi_point>(x), as<Multi_point>(y), t, relation);
        case Geometry::polyline:
          return ReverseResult(QuickTest2DPolylineMultiPoint(as<Polyline>(y), as<Multi_point>(x), t));
        case Geometry::polygon:
          return ReverseResult(QuickTest2DPolygonMultiPoint(as<Polygon>(y), as<Multi_point>(x), t));
      }
      return fail();
    case Geometry::polyline:
      switch (ty) {
        case Geometry::point:
          return QuickTest2DPolylinePoint(as<Polyline>(x), as<Point>(y), t, relation);
        case Geometry::envelope:
          return QuickTest2DPolylineEnvelope(as<Polyline>(x), as<Envelope>(y), t, relation);
        case Geometry::multi_point:
          return QuickTest2DPolylineMultiPoint(as<Polyline>(x), as<Multi_point>(y), t);
        case Geometry::polyline:
          return QuickTest2DPolylinePolyline(as<Polyline>(x), as<Polyline>(y), t);
        case Geometry::polygon:
          return ReverseResult(QuickTest2DPolygonPolyline(as<Polygon>(y), as<Polyline>(x), t));
      }
      return fail();
    case Geometry::polygon:
      switch (ty) {
        case Geometry::point:
          return QuickTest2DPolygonPoint(as<Polygon>(x), as<Point>(y), t);
        case Geometry::envelope:
          return QuickTest2DPolygonEnvelope(as<Polygon>(x), as<Envelope>(y), t, relation);
        case Geometry::multi_point:
          return QuickTest2DPolygonMultiPoint(as<Polygon>(x), as<Multi_point>(y), t);
        case Geometry::polyline:
          return QuickTest2DPolygonPolyline(as<Polygon>(x), as<Polyline>(y), t);
        case Geometry::polygon:
          return QuickTest2DPolygonPolygon(as<Polygon>(x), as<Polygon>(y), t);
      }
      return fail();
    default:
      return fail();
  }
}

int OperatorInternalRelationUtils::QuickTest2D_Accelerated_DisjointOrContains(const Geometry& a, const Geometry& b,
                                                                              double) {
  // A raster's answer about the other geometry: its point, or its envelope.
  const auto ask = [](const Rasterized_geometry_2D& raster, const Geometry& other) {
    if (other.get_geometry_type() == Geometry::point) {
      const Point_2D p = static_cast<const Point&>(other).get_xy();
      return raster.query_point_in_geometry(p.x, p.y);
    }
    // The envelope stands in for the whole geometry: if it is entirely inside or outside, so is
    // everything in it. Any other answer says nothing about the geometry itself.
    return raster.query_envelope_in_geometry(envelope_of(other));
  };
  // Declared ahead of both queries so that it outlives the raw raster pointers; it is refilled for
  // b only after the pointer for a has gone out of scope.
  std::shared_ptr<Geometry_accelerators> holder;
  if (const Rasterized_geometry_2D* raster = raster_of(a, holder)) {
    const int answer = ask(*raster, b);
    if (answer == 1) return contains;
    if (answer == 0) return disjoint;
  }
  // Reached when a has no raster or its raster gave no clear answer. The roles are now turned
  // round, so a lying inside b is reported as within.
  if (const Rasterized_geometry_2D* raster = raster_of(b, holder)) {
    const int answer = ask(*raster, a);
    if (answer == 1) return within;
    if (answer == 0) return disjoint;
  }
  return undecided;
}

// --- points and envelopes ----------------------------------------------------------------------

int OperatorInternalRelationUtils::QuickTest2DPointPoint(const Point_2D& a, const Point_2D& b, double t) {
  // Comparing squares avoids a root, and the limit itself counts as equal: points 3 and 4 apart in
  // x and y give 25, which is equal for t = 5 and disjoint for t = 4.
  return sqr_distance(a, b) <= t * t ? equal : disjoint;
}

int OperatorInternalRelationUtils::QuickTest2DPointPoint(const Point& a, const Point& b, double t) {
  return QuickTest2DPointPoint(a.get_xy(), b.get_xy(), t);
}

int OperatorInternalRelationUtils::QuickTest2DEnvelopePoint(const Envelope_2D& e, const Point_2D& p, double t) {
  return QuickTest2DEnvelopePoint(grown(e, t), grown(e, -t), p, t);
}

int OperatorInternalRelationUtils::QuickTest2DEnvelopePoint(const Envelope_2D& outer, const Envelope_2D& inner,
                                                            const Point_2D& p, double) {
  // The smaller rectangle is tested first, as its points lie in the larger one too; what is left
  // between them is the border band. For an envelope from 0 to 10 with t = 1 the two run from 1 to
  // 9 and from -1 to 11, so x = 5 is contained, 10.5 touches and 12 is disjoint, given a y well
  // inside.
  if (inside(inner, p)) return contains;
  if (inside(outer, p)) return touches;
  return disjoint;
}

int OperatorInternalRelationUtils::QuickTest2DEnvelopePoint(const Envelope& e, const Point& p, double t) {
  return QuickTest2DEnvelopePoint(envelope_of(e), p.get_xy(), t);
}

int OperatorInternalRelationUtils::QuickTest2DEnvelopeEnvelope(const Envelope_2D& a, const Envelope_2D& b, double t) {
  // Exact containment is settled before the tolerance comes in, so an envelope that lies in the
  // other and shares an edge with it counts as contained.
  const bool b_in_a = a.xmin <= b.xmin && b.xmax <= a.xmax && a.ymin <= b.ymin && b.ymax <= a.ymax;
  const bool a_in_b = b.xmin <= a.xmin && a.xmax <= b.xmax && b.ymin <= a.ymin && a.ymax <= b.ymax;
  if (a_in_b) return b_in_a ? equal : within;
  if (b_in_a) return contains;
  // If the shrunk envelopes do not meet, at most the borders do. With a from 0 to 10, b from 10 to
  // 20 and t = 0.5, the shrunk ones end at 9.5 and start at 10.5, but the grown ones overlap, so
  // they touch; with b starting at 12 even those stay apart.
  if (!grown(a, -t).is_intersecting(grown(b, -t))) return grown(a, t).is_intersecting(grown(b, t)) ? touches : disjoint;
  const Envelope_2D ga = grown(a, t), gb = grown(b, t);
  // Containment is asked again with the tolerance, and both ways at once add up to equal. For
  // squares from 0 to 10 and from 0.2 to 10.2 with t = 0.5, each grown square holds the other,
  // giving 1 + 2 = 3.
  const int result = (ga.contains(b) ? contains : 0) + (gb.contains(a) ? within : 0);
  return result == 0 ? overlaps : result;
}

int OperatorInternalRelationUtils::QuickTest2DEnvelopeEnvelope(const Envelope& a, const Envelope& b, double t) {
  return QuickTest2DEnvelopeEnvelope(envelope_of(a), envelope_of(b), t);
}

// --- against one point -----------------------------------------------------------------------

int OperatorInternalRelationUtils::QuickTest2DPolygonPoint(const Polygon& a, const Point_2D& p, double t) {
  // The cases return directly; a value outside these three falls out of the switch and throws.
  switch (Polygon_utils::is_point_in_polygon_2D(a, p, t)) {
    case Polygon_utils::pip_outside:
      return disjoint;
    case Polygon_utils::pip_inside:
      return contains;
    case Polygon_utils::pip_boundary:
      return touches;
  }
  throw std::logic_error("internal error");
}

int OperatorInternalRelationUtils::QuickTest2DPolygonPoint(const Polygon& a, const Point& p, double t) {
  return QuickTest2DPolygonPoint(a, p.get_xy(), t);
}

int OperatorInternalRelationUtils::QuickTest2DPolylinePoint(const Polyline& a, const Point_2D& p, double t,
                                                            int relation) {
  // A single point can give no answer to the other relations: within alone (2) shares no bit with
  // this mask and ends here.
  if ((relation & (contains | disjoint | touches | intersects)) == 0) return none_asked;
  const int raster = QuickTest2DMVPointRasterOnly(a, p, t);
  // Both 0 (raster unsure) and -1 (no raster) go on to the distance tests below.
  if (raster > 0) return raster;
  const Multi_path_impl& paths = paths_of(a);
  // Asked about disjointness, the segment search answers intersects or disjoint; asked otherwise,
  // it answers contains or none_asked.
  const bool disjointness = (relation & (disjoint | intersects)) != 0;
  Segment_reader segments(paths);
  for (int path = 0; path < paths.get_path_count(); ++path) {
    const int start = paths.get_path_start(path), size = paths.get_path_size(path);
    // The ends of an open path are its boundary, so a point near one touches the line. They are
    // tested before the path's segments, which would also be hit there and report a different
    // code. A closed path has no ends.
    if (!paths.is_closed_path(path) && size > 0) {
      if (sqr_distance(paths.get_xy(start), p) <= t * t) return touches;
      if (size > 1 && sqr_distance(paths.get_xy(start + size - 1), p) <= t * t) return touches;
    }
    // When only touches is asked, a hit along a segment could not answer it, so the costlier
    // segment search is left out.
    if (relation == touches) continue;
    for (int k = 0, n = paths.get_segment_count(path); k < n; ++k) {
      const Line& s = segments.at(start + k);
      // The closest coordinate is a parameter along the segment; it is turned back into a point to
      // measure the distance from p.
      const Point_2D c = s.get_coord_2D(s.get_closest_coordinate(p, false));
      if (sqr_distance(c, p) <= t * t) return disjointness ? intersects : contains;
    }
  }
  return disjointness ? disjoint : none_asked;
}

int OperatorInternalRelationUtils::QuickTest2DPolylinePoint(const Polyline& a, const Point& p, double t, int relation) {
  return QuickTest2DPolylinePoint(a, p.get_xy(), t, relation);
}

int OperatorInternalRelationUtils::QuickTest2DMultiPointPoint(const Multi_point& a, const Point_2D& p, double t) {
  const Multi_vertex_geometry_impl& points = vertices_of(a);
  // The first vertex within t decides. A multipoint of one vertex is then equal to the point,
  // while a larger one contains it, even if its vertices coincide. Without vertices the loop does
  // not run and the answer is disjoint.
  for (int i = 0, n = points.get_point_count(); i < n; ++i)
    if (sqr_distance(points.get_xy(i), p) <= t * t) return n == 1 ? equal : contains;
  return disjoint;
}

int OperatorInternalRelationUtils::QuickTest2DMultiPointPoint(const Multi_point& a, const Point& p, double t) {
  return QuickTest2DMultiPointPoint(a, p.get_xy(), t);
}

// --- against an envelope -----------------------------------------------------------------------

int OperatorInternalRelationUtils::QuickTest2DPolylineEnvelope(const Multi_path& a, const Envelope_2D& e, double t,
                                                               int relation) {
  // Growing the extent of a by t first means that within is claimed only when a keeps that margin
  // from the border of e.
  if (e.contains(grown(envelope_of(a), t))) return within;
  const int raster = QuickTest2DMVEnvelopeRasterOnly(a, e, t);
  if (raster > 0) return raster;
  // Only straight segments exist, so the vertex pairs are the segments; a
  // ring's closing pair is not formed.
  const bool disjoint_only = relation == disjoint;
  bool met = false;
  const Envelope_2D g = grown(e, t);
  const Multi_path_impl& paths = paths_of(a);
  for (int path = 0; path < paths.get_path_count(); ++path) {
    for (int i = paths.get_path_start(path) + 1; i < paths.get_path_end(path); ++i) {
      // Copies, because clip_line works on the points it is handed; a false result means the pair
      // misses the grown envelope.
      Point_2D p = paths.get_xy(i - 1), q = paths.get_xy(i);
      if (!g.clip_line(p, q)) continue;
      // One contact refutes disjointness, so the remaining segments need no look. For other
      // relations the contact is only noted, as it does not tell which of them holds.
      if (disjoint_only) return intersects;
      met = true;
    }
  }
  return met ? undecided : disjoint;
}

int OperatorInternalRelationUtils::QuickTest2DPolylineEnvelope(const Multi_path& a, const Envelope& e, double t,
                                                               int relation) {
  return QuickTest2DPolylineEnvelope(a, envelope_of(e), t, relation);
}

int OperatorInternalRelationUtils::QuickTest2DPolygonEnvelope(const Polygon& a, const Envelope_2D& e, double t,
                                                              int relation) {
  if (e.contains(grown(envelope_of(a), t))) return within;
  const int raster = QuickTest2DMVEnvelopeRasterOnly(a, e, t);
  if (raster > 0) return raster;
  const bool disjoint_only = relation == disjoint;
  bool all_out = true;
  // For a pure disjointness question, one corner of e that is not outside the polygon, or one
  // polygon vertex in the grown envelope, is enough to answer intersects at once.
  const Point_2D corners[] = {{e.xmin, e.ymin}, {e.xmax, e.ymin}, {e.xmax, e.ymax}, {e.xmin, e.ymax}};
  for (const Point_2D& corner : corners) {
    if (Polygon_utils::is_point_in_polygon_2D(a, corner, t) == Polygon_utils::pip_outside) continue;
    if (disjoint_only) return intersects;
    all_out = false;
  }
  const Envelope_2D g = grown(e, t);
  const Multi_vertex_geometry_impl& vertices = vertices_of(a);
  for (int i = 0, n = vertices.get_point_count(); i < n; ++i) {
    if (!inside(g, vertices.get_xy(i))) continue;
    if (disjoint_only) return intersects;
    all_out = false;
  }
  if (a.get_path_count() > 1) return QuickTest2DPolylineEnvelope(a, e, t, relation);
  return all_out ? disjoint : undecided;
}

int OperatorInternalRelationUtils::QuickTest2DPolygonEnvelope(const Polygon& a, const Envelope& e, double t,
                                                              int relation) {
  return QuickTest2DPolygonEnvelope(a, envelope_of(e), t, relation);
}

int OperatorInternalRelationUtils::QuickTest2DMultiPointEnvelope(const Multi_point& a, const Envelope_2D& e, double t,
                                                                 int relation) {
  const Multi_vertex_geometry_impl& points = vertices_of(a);
  const int n = points.get_point_count();
  if (n == 0) return disjoint;
  // Both rectangles are made once and shared by all the points instead of being rebuilt for each.
  const Envelope_2D inner = grown(e, -t), outer = grown(e, t);
  const auto class_of = [&](int i) {
    // The point test speaks for the envelope and is reversed to speak for the point: a point well
    // inside gives within (2), one on the border keeps touches (8).
    return ReverseResult(QuickTest2DEnvelopePoint(outer, inner, points.get_xy(i), t));
  };
  if (relation == disjoint) {
    for (int i = 0; i < n; ++i)
      if (class_of(i) != disjoint) return intersects;
    return disjoint;
  }
  // Collects the bits of the points that are not outside, while those outside only set the flag.
  // Two points inside and one outside leave 2 with the flag set, which is undecided; with every
  // point outside it stays 0, which is disjoint.
  int combined = 0;
  bool outside = false;
  for (int i = 0; i < n; ++i) {
    const int c = class_of(i);
    if (c == disjoint)
      outside = true;
    else
      combined |= c;
  }
  if (combined == 0) return disjoint;
  // Points inside and outside: the envelope test alone cannot say which
  // relation holds, and the multipoint is certainly not within.
  if (outside) return undecided;
  return combined == within ? within : overlaps;
}

int OperatorInternalRelationUtils::QuickTest2DMultiPointEnvelope(const Multi_point& a, const Envelope& e, double t,
                                                                 int relation) {
  return QuickTest2DMultiPointEnvelope(a, envelope_of(e), t, relation);
}

// --- multipoints -------------------------------------------------------------------------------

int OperatorInternalRelationUtils::QuickTest2DMultiPointMultiPoint(const Multi_point& a, const Multi_point& b, double t,
                                                                   int relation) {
  // Each point of the probe is looked up in the target. By default b is searched for in a, which
  // suits contains; within needs the opposite direction, and for overlaps the multipoint with
  // fewer points is the probe.
  const Multi_point* probe = &b;
  const Multi_point* target = &a;
  if (relation == within) {
    probe = &a;
    target = &b;
  } else if (relation == overlaps && a.get_point_count() < b.get_point_count()) {
    probe = &a;
    target = &b;
  }
  const Multi_vertex_geometry_impl& points = vertices_of(*probe);
  const int n = points.get_point_count();
  // Each lookup scans the target from its start, so a full pass costs the product of the two point
  // counts.
  const auto found = [&](int i) { return QuickTest2DMultiPointPoint(*target, points.get_xy(i), t) != disjoint; };
  const auto all_target_found = [&] {
    // The opposite direction: the arguments are swapped, so this call looks up the target's points
    // in the probe. It asks for contains, which does not come back here, so the recursion is one
    // level deep.
    return QuickTest2DMultiPointMultiPoint(*probe, *target, t, contains) == contains;
  };
  // Without probe points there is nothing to look up: containment holds trivially, disjointness
  // holds as well, and equality is left to whether the target is empty too.
  if (n == 0) {
    switch (relation) {
      case disjoint:
      case intersects:
        return disjoint;
      case contains:
        return contains;
      case within:
        return within;
      case equal:
        return all_target_found() ? equal : undecided;
      default:
        return undecided;
    }
  }
  if (relation == disjoint || relation == intersects) {
    for (int i = 0; i < n; ++i)
      if (found(i)) return intersects;
    return disjoint;
  }
  if (relation == overlaps) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
      // A miss after a hit shows that the probe is only partly in the target. For probe A, B and
      // target A, C, D the point C is also missing from the probe, so they overlap; for target A,
      // A, A nothing of the target is missing, so the answer stays undecided.
      if (!found(i)) {
        // With repeated points the larger target may still lie in the probe.
        if (count > 0) return all_target_found() ? undecided : overlaps;
      } else {
        ++count;
      }
    }
    return undecided;
  }
  if (relation == contains || relation == within || relation == equal) {
    // One missing point refutes the relation, but the reply is undecided since it does not show
    // which other relation holds. Equality also needs the opposite direction, as the probe might
    // be just a part of the target.
    for (int i = 0; i < n; ++i)
      if (!found(i)) return undecided;
    if (relation != equal) return relation;
    return all_target_found() ? equal : undecided;
  }
  return undecided;
}

// --- raster only -------------------------------------------------------------------------------

int OperatorInternalRelationUtils::QuickTest2DMVPointRasterOnly(const Multi_vertex_geometry& a, const Point_2D& p,
                                                                double) {
  std::shared_ptr<Geometry_accelerators> holder;
  const Rasterized_geometry_2D* raster = raster_of(a, holder);
  // Three kinds of answer: a positive code is settled, 0 means the raster could not say and -1
  // that there is none. The tolerance argument is not used.
  return raster ? from_raster(raster->query_point_in_geometry(p.x, p.y)) : no_raster;
}

int OperatorInternalRelationUtils::QuickTest2DMVEnvelopeRasterOnly(const Multi_vertex_geometry& a, const Envelope_2D& e,
                                                                   double) {
  std::shared_ptr<Geometry_accelerators> holder;
  const Rasterized_geometry_2D* raster = raster_of(a, holder);
  // Answers as the point form does, with contains meaning that the whole of e lies in a.
  return raster ? from_raster(raster->query_envelope_in_geometry(e)) : no_raster;
}

int OperatorInternalRelationUtils::QuickTest2DMVMVRasterOnly(const Multi_vertex_geometry& a,
                                                             const Multi_vertex_geometry& b, double t) {
  // Asks the raster of a about the extent of b, which covers all of b, so a clear answer holds for
  // b itself.
  const int r = QuickTest2DMVEnvelopeRasterOnly(a, envelope_of(b), t);
  if (r > 0) return r;
  // A raster that exists but cannot tell ends the test; the raster of b is asked only when a has
  // none.
  if (r == 0) return undecided;
  const int r2 = QuickTest2DMVEnvelopeRasterOnly(b, envelope_of(a), t);
  // This answer is from b's side, so an extent of a found inside b comes back as contains and is
  // reversed to within.
  return r2 > 0 ? ReverseResult(r2) : undecided;
}

int OperatorInternalRelationUtils::QuickTest2DPolylineMultiPoint(const Polyline& a, const Multi_point& b, double t) {
  // Only the polyline's raster is asked here, about the extent of all the points together; points
  // spread across the line therefore tend to stay undecided.
  return or_undecided(QuickTest2DMVEnvelopeRasterOnly(a, envelope_of(b), t));
}

int OperatorInternalRelationUtils::QuickTest2DPolylinePolyline(const Polyline& a, const Polyline& b, double t) {
  // No vertices or segments are compared: without a raster on either polyline the answer is
  // undecided.
  return or_undecided(QuickTest2DMVMVRasterOnly(a, b, t));
}

int OperatorInternalRelationUtils::QuickTest2DPolygonMultiPoint(const Polygon& a, const Multi_point& b, double t) {
  // Here the multipoint may be asked for a raster too, when the polygon has none.
  return or_undecided(QuickTest2DMVMVRasterOnly(a, b, t));
}

int OperatorInternalRelationUtils::QuickTest2DPolygonPolyline(const Polygon& a, const Polyline& b, double t) {
  // The polygon comes first, so contains means that it holds the polyline; a caller with the
  // opposite order has to reverse the code.
  return or_undecided(QuickTest2DMVMVRasterOnly(a, b, t));
}

int OperatorInternalRelationUtils::QuickTest2DPolygonPolygon(const Polygon& a, const Polygon& b, double t) {
  // The raster of a has precedence, so swapping two polygons can change a settled answer into
  // undecided when both have rasters.
  return or_undecided(QuickTest2DMVMVRasterOnly(a, b, t));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
