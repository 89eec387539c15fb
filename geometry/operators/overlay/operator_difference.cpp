/*
 * Computes what is left of one geometry after a second is taken away, and what two geometries
 * cover without each other. The single-pair execute() calls wrap their geometries in cursors and
 * pull once, and a cursor's next() hands each input and the stored second geometry to difference()
 * or symmetric_difference(). Those two settle empty inputs first and then pick a computation by
 * geometry type and dimension. Point cases are decided here by distance and containment tests; the
 * other cases go to Topological_operations, some after a shortcut such as clipping the subtractor
 * or intersecting with a complement. An untouched input is handed back as the same object, so a
 * result can share ownership with its input.
 */
#include "geometry/operators/overlay/operator_difference.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment.h"
#include "geometry/model/segment_iterator_impl.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/overlay_helpers.h"
#include "geometry/topology/polygon_utils.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

using Overlay_helpers::dimension_of;
using Overlay_helpers::envelope_2D;

// The working tolerance of a pair, from both exact 2D envelopes.
double pair_tolerance(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr) {
  // One tolerance comes from the merged box, so both geometries of a pair are judged by the same
  // value. The callers return on empty geometries before they get here, so both boxes hold real
  // coordinates.
  Envelope_2D e = envelope_2D(a);
  e.merge(envelope_2D(b));
  return Internal_utils::calculate_tolerance_from_geometry(sr.get(), e, false);
}

// Two points count as the same within √2 × the tolerance, widened a little.
double point_distance(double tolerance) { return tolerance * 1.4142135623730951 * 1.00001; }

// Compares squares, which saves a square root, and counts the limit itself as a match. With
// tolerance 0.001 the distance is about 0.00141423, so points that differ by 0.001 in both x and y
// match: 2.0e-6 is below about 2.00004e-6. A NaN coordinate makes the comparison false, so such
// points count as different.
bool within(const Point_2D& p, const Point_2D& q, double distance) {
  const double dx = p.x - q.x, dy = p.y - q.y;
  return dx * dx + dy * dy <= distance * distance;
}

// The shared pointer takes ownership of the new object. Callers cast the result to the type of g,
// so this relies on create_instance() making the same concrete type.
std::shared_ptr<Geometry> empty_like(const Geometry& g) { return std::shared_ptr<Geometry>(g.create_instance()); }

// One bit per point of a multipoint: the points a computation removes.
class Point_marks {
 public:
  // Rounds up to whole 32-bit words: 32 points need one word, 33 need two, and no points need
  // none.
  explicit Point_marks(int n) : words_(size_t(n + 31) / 32, 0u) {}
  void set(int i) {
    // The word is i / 32 and the bit is i % 32, so point 37 is bit 5 of word 1. Nothing checks the
    // index; it must lie in 0 to n - 1.
    words_[size_t(i) >> 5] |= 1u << (i & 31);
    any_ = true;
  }
  bool test(int i) const { return (words_[size_t(i) >> 5] >> (i & 31)) & 1u; }
  bool any() const { return any_; }

 private:
  std::vector<std::uint32_t> words_;
  // Kept beside the bits so that any() need not scan the words.
  bool any_ = false;
};

// The multipoint itself when nothing is marked, else a new one of the
// unmarked points in order, each with all its attributes.
std::shared_ptr<Geometry> unmarked_points(const std::shared_ptr<Multi_point>& m, const Point_marks& marks) {
  // The input object itself goes back, with no copy made.
  if (!marks.any()) return m;
  std::shared_ptr<Geometry> out = empty_like(*m);
  auto& kept = static_cast<Multi_point&>(*out);
  // Each add takes the half-open range from i to i + 1, which is one point. With five points and
  // marks on 1 and 3, points 0, 2 and 4 are kept. When all are marked, the result is an empty
  // multipoint, not null.
  for (int i = 0, n = m->get_point_count(); i < n; ++i)
    if (!marks.test(i)) kept.add(*m, i, i + 1);
  return out;
}

// Asks the predicate about each point's 2D position and marks first, building afterwards, so that
// a multipoint that loses nothing is never copied. The predicate is used only during this call, so
// it may capture the caller's locals by reference.
template <class Removed>
std::shared_ptr<Geometry> mark_points(const std::shared_ptr<Multi_point>& m, Removed removed) {
  const int n = m->get_point_count();
  Point_marks marks(n);
  for (int i = 0; i < n; ++i)
    if (removed(m->get_xy(i))) marks.set(i);
  return unmarked_points(m, marks);
}

// The box a subtractor s is clipped to for the difference g - s: the common
// extent grown by a twentieth of its size, and at least as the
// intersection grows it.
Envelope_2D box_around(const Geometry& g, const Geometry& s, const std::shared_ptr<Spatial_reference>& sr) {
  Envelope_2D box = Overlay_helpers::common_extent_grown(g, s, sr.get());
  // The same margin, a twentieth of width plus height, goes on all four sides. A 100 by 20 extent
  // gets 6 on each side and becomes 112 by 32. Summing both sizes also gives a flat extent some
  // width: 0 by 20 gets a margin of 1.
  const double margin = 0.05 * ((box.xmax - box.xmin) + (box.ymax - box.ymin));
  box.inflate(margin, margin);
  return box;
}

// What the box makes of a subtractor s: whether a segment of s that the box
// cuts reaches near_g (the crossings of its clipped piece would differ in
// their last bits from those of the whole segment, so the clip would change
// the answer), and whether s's boundary stays out of the box altogether,
// with the box then inside s or not.
struct Box_scan {
  // When this is set the scan stopped early, and the other two fields mean nothing.
  bool cut_near = false;
  // Also set when the boundary stays out but the side of the box is in doubt, so that the caller
  // clips instead of relying on box_inside.
  bool boundary_meets_box = false;
  // Meaningful only while both other fields are false.
  bool box_inside = false;
};

// One pass over the segments answers both questions, working with each segment's bounding box.
// That errs on the careful side: a diagonal that merely passes a corner of the box may count as
// meeting it, which costs a clip or a full overlay but does not change the answer.
Box_scan scan_against_box(const Polygon& s, const Envelope_2D& box, const Envelope_2D& near_g) {
  Box_scan out;
  const auto& impl = static_cast<const Multi_path_impl&>(*s.get_impl_());
  // The box centre's winding number and crossing parity, by a ray to +x.
  const Point_2D c((box.xmin + box.xmax) / 2, (box.ymin + box.ymax) / 2);
  // Both counts are kept because a polygon that crosses or overlaps itself can be inside by one
  // rule and outside by the other.
  int winding = 0;
  bool odd = false;
  for (int path = 0, paths = impl.get_path_count(); path < paths; ++path) {
    // A curve bulges past its ends' box.
    if (impl.has_non_linear_segments(path)) {
      out.cut_near = true;
      return out;
    }
    const int start = impl.get_path_start(path), end = impl.get_path_end(path);
    // An empty path has no last vertex; end - 1 would belong to another path or to none.
    if (start == end) continue;
    // Starting from the last vertex makes the closing segment the first one tested. A path of
    // vertices 4 to 7 gives 7-4, 4-5, 5-6 and 6-7.
    Point_2D p = impl.get_xy(end - 1);
    for (int i = start; i < end; ++i) {
      const Point_2D q = impl.get_xy(i);
      const double xmin = std::min(p.x, q.x), xmax = std::max(p.x, q.x);
      const double ymin = std::min(p.y, q.y), ymax = std::max(p.y, q.y);
      if (xmax >= box.xmin && xmin <= box.xmax && ymax >= box.ymin && ymin <= box.ymax) {
        out.boundary_meets_box = true;
        // A segment wholly within the box survives the clip unchanged, so only one that sticks out
        // can be cut. Such a cut matters only when the segment's bounding box also reaches near_g.
        const bool inside = xmin >= box.xmin && xmax <= box.xmax && ymin >= box.ymin && ymax <= box.ymax;
        if (!inside && xmax >= near_g.xmin && xmin <= near_g.xmax && ymax >= near_g.ymin && ymin <= near_g.ymax) {
          out.cut_near = true;
          return out;
        }
      } else if ((p.y > c.y) != (q.y > c.y)) {
        // Off the box, so nowhere near the centre: the side is clear.
        const double x = p.x + (c.y - p.y) * (q.x - p.x) / (q.y - p.y);
        // The strict test on y above counts a vertex at centre height as below it, so a ray
        // through a vertex is not counted twice, and a horizontal segment never reaches the
        // division. With centre (5, 5), the segment from (20, 0) to (20, 10) crosses at x = 20,
        // which flips the parity and adds 1 to the winding. Segments that touch the box are left
        // out of the counts, which is harmless because the counts are then not used.
        if (x > c.x) {
          odd = !odd;
          winding += q.y > p.y ? 1 : -1;
        }
      }
      p = q;
    }
  }
  // Where the two rules disagree (s crosses itself), the clip decides.
  if (!out.boundary_meets_box) {
    // Two nested rings in the same direction give winding 2 and even parity, so the rules
    // disagree. Three give winding 3 and odd parity, which agree, and only the range test catches
    // them. A ring with an opposite ring inside it gives 0 and even, a plain outside.
    if (odd != (winding != 0) || winding < -1 || winding > 1)
      out.boundary_meets_box = true;
    else
      out.box_inside = odd;
  }
  return out;
}

}  // namespace

// --- the operators and cursors ------------------------------------------------

Overlay_second_geometry_cursor::Overlay_second_geometry_cursor(std::shared_ptr<Geometry_cursor> inputs,
                                                               const std::shared_ptr<Geometry_cursor>& second,
                                                               std::shared_ptr<Spatial_reference> sr,
                                                               Progress_tracker* tracker)
    : inputs_(std::move(inputs)),
      tracker_(tracker),
      spatial_reference_(std::move(sr)),
      second_geometry_(second ? second->next() : nullptr),
      second_missing_(!second_geometry_) {}

// With the second geometry missing, the inputs are not even advanced.
std::shared_ptr<Geometry> Overlay_second_geometry_cursor::next() {
  if (second_missing_) return nullptr;
  const std::shared_ptr<Geometry> input = inputs_->next();
  if (!input) return nullptr;
  // Recorded before the checks and compute_(), so the ID names this input even if one of them
  // throws.
  index_ = inputs_->get_geometry_ID();
  Internal_utils::check_xy_range(*input);
  Internal_utils::check_xy_range(*second_geometry_);
  return compute_(input);
}

std::shared_ptr<Geometry> OperatorDifferenceCursor::compute_(const std::shared_ptr<Geometry>& input) {
  return Operator_difference_local::difference(input, second_geometry_, spatial_reference_, tracker_);
}

std::shared_ptr<Geometry> Operator_symmetric_difference_cursor::compute_(const std::shared_ptr<Geometry>& input) {
  return Operator_symmetric_difference_local::symmetric_difference(input, second_geometry_, spatial_reference_,
                                                                   tracker_);
}

std::shared_ptr<Geometry> Operator_difference::execute(const std::shared_ptr<Geometry>& geometry,
                                                       const std::shared_ptr<Geometry>& subtractor,
                                                       const std::shared_ptr<Spatial_reference>& sr,
                                                       Progress_tracker* tracker) {
  // Both cursors live on this stack frame and are only borrowed. That works because the one next()
  // finishes, and the temporary cursor made by execute() is destroyed, before they go out of
  // scope. The borrowed cursors must not be kept beyond this call.
  Simple_geometry_cursor inputs(geometry), subtractors(subtractor);
  return execute(borrowed_cursor(inputs), borrowed_cursor(subtractors), sr, tracker)->next();
}

std::shared_ptr<Geometry_cursor> Operator_difference_local::execute(const std::shared_ptr<Geometry_cursor>& inputs,
                                                                    const std::shared_ptr<Geometry_cursor>& subtractor,
                                                                    const std::shared_ptr<Spatial_reference>& sr,
                                                                    Progress_tracker* tracker) {
  // Checked here because the cursor's next() uses inputs without a test. A null subtractor is
  // allowed and makes the cursor yield nothing.
  if (!inputs) throw std::invalid_argument("");
  return std::make_shared<OperatorDifferenceCursor>(inputs, subtractor, sr, tracker);
}

std::shared_ptr<Geometry> Operator_symmetric_difference::execute(const std::shared_ptr<Geometry>& geometry,
                                                                 const std::shared_ptr<Geometry>& second,
                                                                 const std::shared_ptr<Spatial_reference>& sr,
                                                                 Progress_tracker* tracker) {
  // The same borrowing as in the difference: these two must outlive the cursor built on them, so
  // the result is pulled within the one statement.
  Simple_geometry_cursor inputs(geometry), seconds(second);
  return execute(borrowed_cursor(inputs), borrowed_cursor(seconds), sr, tracker)->next();
}

std::shared_ptr<Geometry_cursor> Operator_symmetric_difference_local::execute(
    const std::shared_ptr<Geometry_cursor>& inputs, const std::shared_ptr<Geometry_cursor>& second,
    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  if (!inputs) throw std::invalid_argument("");
  return std::make_shared<Operator_symmetric_difference_cursor>(inputs, second, sr, tracker);
}

// --- difference -------------------------------------------------------------------

std::shared_ptr<Geometry> Operator_difference_local::difference(const std::shared_ptr<Geometry>& g,
                                                                const std::shared_ptr<Geometry>& s,
                                                                const std::shared_ptr<Spatial_reference>& sr,
                                                                Progress_tracker* tracker) {
  // Must come first, since the tolerance and the box test below need real extents.
  if (g->is_empty() || s->is_empty()) return g;
  const int gt = g->get_geometry_type(), st = s->get_geometry_type();
  const int dg = dimension_of(gt), ds = dimension_of(st);
  // Taking points or lines out of something of higher dimension leaves it whole: a polygon less a
  // polyline is the polygon.
  if (dg > ds) return g;

  const double t = pair_tolerance(*g, *s, sr);
  const double d = point_distance(t);
  // Growing one box by d is enough, because d is the widest distance at which the point tests
  // below match. Pairs further apart skip all the work that follows.
  if (!envelope_2D(*g).get_inflated(d, d).is_intersecting(envelope_2D(*s))) return g;

  // Lines less areas leave here. What remains is a point or multipoint less anything, or two
  // geometries of equal dimension.
  if (ds == 2 && dg == 1) return polyline_minus_area_(g, s, Geometry::Geometry_type(st), sr, tracker);

  if (gt == Geometry::point) {
    const auto p = std::static_pointer_cast<Point>(g);
    switch (st) {
      case Geometry::point:
        return point_minus_point_(p, std::static_pointer_cast<Point>(s), t, tracker);
      case Geometry::multi_point:
        return point_minus_multi_point_(p, std::static_pointer_cast<Multi_point>(s), t, tracker);
      case Geometry::line: {
        // A single segment is wrapped in a polyline of its own, so one routine serves both types
        // and s is not changed.
        auto polyline = std::make_shared<Polyline>(s->get_description());
        polyline->add_segment(static_cast<const Segment&>(*s), true);
        return point_minus_polyline_(p, polyline, t, tracker);
      }
      case Geometry::polyline:
        return point_minus_polyline_(p, std::static_pointer_cast<Polyline>(s), t, tracker);
      case Geometry::polygon:
        return point_minus_polygon_(p, std::static_pointer_cast<Polygon>(s), t, tracker);
      case Geometry::envelope:
        return point_minus_envelope_(p, std::static_pointer_cast<Envelope>(s), t, tracker);
      default:
        throw std::invalid_argument("invalid shape type");
    }
  }

  if (gt == Geometry::multi_point) {
    const auto m = std::static_pointer_cast<Multi_point>(g);
    // A multipoint less a point, envelope or polygon is decided by point tests. Less another
    // multipoint or a line, it falls through to the topology engine at the end.
    if (st == Geometry::point) return multi_point_minus_point_(m, std::static_pointer_cast<Point>(s), t, tracker);
    if (st == Geometry::envelope)
      return multi_point_minus_envelope_(m, std::static_pointer_cast<Envelope>(s), t, tracker);
    if (st == Geometry::polygon) return multi_point_minus_polygon_(m, std::static_pointer_cast<Polygon>(s), t, tracker);
  }
  if (dg == 2 && st == Geometry::polygon) {
    // Only the part of the subtractor near g can take anything away, so that
    // part alone is overlaid, as the intersection clips to the common
    // extent; g itself is whole.
    const Envelope_2D box = box_around(*g, *s, sr);
    // Ten times the overlay's own tolerance around g.
    const double reach = 10 * Internal_utils::calculate_tolerance_from_geometry(
                                  sr.get(), Internal_utils::get_merged_extent(*g, *s), true);
    // When s already fits in the box there is nothing to cut off, and the plain overlay at the end
    // is used.
    if (!box.contains(envelope_2D(*s))) {
      const Box_scan scan =
          scan_against_box(static_cast<const Polygon&>(*s), box, envelope_2D(*g).get_inflated(reach, reach));
      // If a cut would fall close to g, the clip is given up and the whole of s is overlaid below.
      if (!scan.cut_near) {
        // Where s's boundary stays out of the box, its clip is the box or
        // nothing.
        std::shared_ptr<Geometry> near_g;
        if (scan.boundary_meets_box) {
          near_g = Clipper::clip(s, box, 0, 0);
        } else {
          // An empty polygon stands for a subtractor that lies wholly outside the box. When the
          // box is inside s, the box itself takes its place.
          near_g = empty_like(*s);
          if (scan.box_inside) static_cast<Polygon&>(*near_g).add_envelope(box, false);
        }
        return Topological_operations::difference(g, s, near_g, sr, tracker);
      }
    }
  }
  return Topological_operations::difference(g, s, sr, tracker);
}

std::shared_ptr<Geometry> Operator_difference_local::point_minus_point_(const std::shared_ptr<Point>& p,
                                                                        const std::shared_ptr<Point>& q,
                                                                        double tolerance, Progress_tracker*) {
  if (within(p->get_xy(), q->get_xy(), point_distance(tolerance))) return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Operator_difference_local::point_minus_multi_point_(const std::shared_ptr<Point>& p,
                                                                              const std::shared_ptr<Multi_point>& m,
                                                                              double tolerance, Progress_tracker*) {
  const Point_2D xy = p->get_xy();
  const double d = point_distance(tolerance);
  // Stops at the first match, as one is enough to remove p.
  for (int i = 0, n = m->get_point_count(); i < n; ++i)
    if (within(xy, m->get_xy(i), d)) return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Operator_difference_local::point_minus_polyline_(const std::shared_ptr<Point>& p,
                                                                           const std::shared_ptr<Polyline>& polyline,
                                                                           double tolerance, Progress_tracker*) {
  const Point_2D xy = p->get_xy();
  const double d = point_distance(tolerance);
  const auto& impl = static_cast<const Multi_path_impl&>(*polyline->get_impl_());
  const auto it = impl.query_segment_iterator();
  while (it->next_path()) {
    while (it->has_next_segment()) {
      const Segment& segment = *it->next_segment();
      Envelope_2D e;
      segment.query_envelope(e);
      // The box is grown by d, the larger of the two distances used below, so this cheap test does
      // not drop a segment that the exact tests would accept.
      e.inflate(d, d);
      if (!e.contains(xy)) continue;
      // The ends are tested with the wider point distance as well. A point 1.2 tolerances past an
      // end is therefore removed, just as it would be against a point placed there.
      if (segment.is_intersecting_point_(xy, tolerance, false) || within(xy, segment.get_start_xy(), d) ||
          within(xy, segment.get_end_xy(), d))
        return empty_like(*p);
    }
  }
  return p;
}

std::shared_ptr<Geometry> Operator_difference_local::point_minus_polygon_(const std::shared_ptr<Point>& p,
                                                                          const std::shared_ptr<Polygon>& polygon,
                                                                          double tolerance, Progress_tracker*) {
  // Anything but outside removes the point, so a point on the boundary, within the tolerance, goes
  // too.
  if (Polygon_utils::is_point_in_polygon_2D(*polygon, *p, tolerance) != Polygon_utils::pip_outside)
    return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Operator_difference_local::point_minus_envelope_(const std::shared_ptr<Point>& p,
                                                                           const std::shared_ptr<Envelope>& envelope,
                                                                           double tolerance, Progress_tracker*) {
  // Grown by the plain tolerance, not the point distance: with 0.001, a point 0.0012 to the right
  // of the envelope is kept, although it would match a point at that distance.
  if (envelope_2D(*envelope).get_inflated(tolerance, tolerance).contains(p->get_xy())) return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Operator_difference_local::multi_point_minus_point_(const std::shared_ptr<Multi_point>& m,
                                                                              const std::shared_ptr<Point>& p,
                                                                              double tolerance, Progress_tracker*) {
  const Point_2D xy = p->get_xy();
  const double d = point_distance(tolerance);
  // Every point near xy is removed, so duplicates go together.
  return mark_points(m, [&](const Point_2D& q) { return within(q, xy, d); });
}

std::shared_ptr<Geometry> Operator_difference_local::multi_point_minus_envelope_(
    const std::shared_ptr<Multi_point>& m, const std::shared_ptr<Envelope>& envelope, double tolerance,
    Progress_tracker*) {
  const Envelope_2D e = envelope_2D(*envelope).get_inflated(tolerance, tolerance);
  return mark_points(m, [&](const Point_2D& q) { return e.contains(q); });
}

std::shared_ptr<Geometry> Operator_difference_local::multi_point_minus_polygon_(const std::shared_ptr<Multi_point>& m,
                                                                                const std::shared_ptr<Polygon>& polygon,
                                                                                double tolerance, Progress_tracker*) {
  const Envelope_2D e = envelope_2D(*polygon).get_inflated(tolerance, tolerance);
  return mark_points(m, [&](const Point_2D& q) {
    // The box test comes first because it is cheap and spares points far from the polygon the
    // point-in-polygon test.
    return e.contains(q) && Polygon_utils::is_point_in_polygon_2D(*polygon, q, tolerance) != Polygon_utils::pip_outside;
  });
}

std::shared_ptr<Geometry> Operator_difference_local::polyline_minus_area_(const std::shared_ptr<Geometry>& line,
                                                                          const std::shared_ptr<Geometry>& area,
                                                                          Geometry::Geometry_type area_type,
                                                                          const std::shared_ptr<Spatial_reference>& sr,
                                                                          Progress_tracker* tracker) {
  Envelope_2D box = envelope_2D(*line);
  box.merge(envelope_2D(*area));
  // The box grows by a tenth of its size on each side, so that its own edge stays clear of the
  // line. For a line from (0, 0) to (10, 0) and an area from (2, -1) to (4, 1), the merged box
  // grows by 1 and 0.2 to (-1, -1.2) to (11, 1.2). Within the complement the line keeps x from 0
  // to 2 and from 4 to 10.
  box.inflate(0.1 * (box.xmax - box.xmin), 0.1 * (box.ymax - box.ymin));
  auto complement = std::make_shared<Polygon>();
  complement->add_envelope(box, false);
  auto& impl = static_cast<Multi_path_impl&>(*complement->get_impl_());
  // The area's rings go in with the opposite flag to the box's, so that they act as holes in it.
  if (area_type == Geometry::polygon)
    impl.add(static_cast<const Multi_path_impl&>(*area->get_impl_()), true);
  else
    impl.add_envelope(envelope_2D(*area), true);
  // The complement's fast intersection answers where it is sure; it
  // declines where the line runs along the area's boundary, which the
  // closed complement would keep but the area covers, and the topology
  // engine then takes the difference itself.
  if (line->get_geometry_type() == Geometry::polyline) {
    // The intersection cursor is made only to reach its fast path. It is never advanced, so an
    // input cursor that holds nothing will do.
    Simple_geometry_cursor no_inputs{std::shared_ptr<Geometry>()};
    Operator_intersection_cursor intersection(borrowed_cursor(no_inputs), complement, sr, tracker, -1);
    // Null means the fast path declined. An empty but non-null result is a real answer: the area
    // covers the whole line.
    if (std::shared_ptr<Geometry> fast =
            intersection.try_fast_intersect_polyline_polygon_(std::static_pointer_cast<Polyline>(line), complement))
      return fast;
  }
  // Works from the original area, not from the complement.
  return Topological_operations::difference(line, area, sr, tracker);
}

// --- symmetric difference -------------------------------------------------------------

std::shared_ptr<Geometry> Operator_symmetric_difference_local::symmetric_difference(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
    const std::shared_ptr<Spatial_reference>& sr, Progress_tracker* tracker) {
  const int at = a->get_geometry_type(), bt = b->get_geometry_type();
  const int da = dimension_of(at), db = dimension_of(bt);
  // On a tie this picks b, because the comparison is strict.
  const auto higher = [&]() -> const std::shared_ptr<Geometry>& { return da > db ? a : b; };
  // Must precede the two single tests; otherwise an empty polygon with an empty point would give
  // the point instead of the polygon.
  if (a->is_empty() && b->is_empty()) return higher();
  if (a->is_empty()) return b;
  if (b->is_empty()) return a;

  const double t = pair_tolerance(*a, *b, sr);
  // Tested before the equal-type case, which would otherwise send two points to the topology
  // engine.
  if (at == Geometry::point && bt == Geometry::point)
    return point_sym_diff_point_(std::static_pointer_cast<Point>(a), std::static_pointer_cast<Point>(b), t, tracker);
  if (at == bt) return Topological_operations::symmetric_difference(a, b, sr, tracker);
  // Past this line the types differ and both have dimension 0, so one is a multipoint and the
  // other a point. The two calls below only put the multipoint first.
  if (da > 0 || db > 0) return higher();
  if (at == Geometry::multi_point)
    return multi_point_sym_diff_point_(std::static_pointer_cast<Multi_point>(a), std::static_pointer_cast<Point>(b), t,
                                       tracker);
  return multi_point_sym_diff_point_(std::static_pointer_cast<Multi_point>(b), std::static_pointer_cast<Point>(a), t,
                                     tracker);
}

std::shared_ptr<Geometry> Operator_symmetric_difference_local::point_sym_diff_point_(const std::shared_ptr<Point>& a,
                                                                                     const std::shared_ptr<Point>& b,
                                                                                     double tolerance,
                                                                                     Progress_tracker*) {
  auto out = std::make_shared<Multi_point>(a->get_description());
  // Points that match cancel each other, which leaves an empty multipoint, not null.
  if (!within(a->get_xy(), b->get_xy(), point_distance(tolerance))) {
    out->add(*a);
    out->add(*b);
  }
  return out;
}

std::shared_ptr<Geometry> Operator_symmetric_difference_local::multi_point_sym_diff_point_(
    const std::shared_ptr<Multi_point>& m, const std::shared_ptr<Point>& p, double tolerance, Progress_tracker*) {
  const double d = point_distance(tolerance);
  const Point_2D xy = p->get_xy();
  const int n = m->get_point_count();
  // Unlike the difference, this builds a new multipoint even when no point is dropped, because p
  // may have to be added and m must stay as it is.
  std::shared_ptr<Geometry> out = empty_like(*m);
  auto& result = static_cast<Multi_point&>(*out);
  Point_marks marks(n);
  // A box test spares the scan when p is far from all of m. Growing the box by d keeps it from
  // hiding a match.
  if (envelope_2D(*m).get_inflated(d, d).contains(xy))
    for (int i = 0; i < n; ++i)
      if (within(m->get_xy(i), xy, d)) marks.set(i);
  // A match cancels p along with each point it matches. For m of (0, 0), (5, 5) and (9, 9), p at
  // (5, 5) leaves (0, 0) and (9, 9), while p at (7, 7) gives all three followed by p.
  if (!marks.any()) {
    result.add(*m, 0, n);
    result.add(*p);
  } else {
    for (int i = 0; i < n; ++i)
      if (!marks.test(i)) result.add(*m, i, i + 1);
  }
  return out;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
