// The set operations of Topological_operations on geometry objects: the
// shortcuts that need no graph, the point and multipoint tests, the
// normalisation of inputs and results, and the graph path through a local
// edit shape. Everything here is class-level; no state survives a call.
#include <cmath>
#include <memory>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/polygon_utils.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Operation characters of the result normalisation.
constexpr char intersection_op = '&';
constexpr char difference_op = '-';
constexpr char symmetric_difference_op = '^';
constexpr char dissolve_op = '|';

// Points tested against a line or area at once.
constexpr int point_batch_size = 1000;

// The instance has the same concrete type as g but none of its points, and the shared pointer
// takes over ownership of it.
std::shared_ptr<Geometry> empty_like(const Geometry& g) { return std::shared_ptr<Geometry>(g.create_instance()); }

Envelope_2D envelope_of(const Geometry& g) {
  Envelope_2D e;
  g.query_envelope(e);
  return e;
}

// Symmetric in a and b, so swapping the operands of an operation cannot change the extent its
// tolerance is derived from.
Envelope_2D merged_envelope(const Geometry& a, const Geometry& b) {
  Envelope_2D e = envelope_of(a);
  e.merge(envelope_of(b));
  return e;
}

// One tolerance serves both inputs and follows their joint extent. Callers compute it once and
// pass the same value to cracking and to the simple mark on the result, which must agree.
double working_tolerance(const Geometry& a, const Geometry& b, const std::shared_ptr<Spatial_reference>& sr) {
  return Internal_utils::calculate_tolerance_from_geometry(sr.get(), merged_envelope(a, b), true);
}

// Exactly equal points always meet, also at a tolerance of zero.
bool points_meet(const Point& p, const Point& q, double tolerance) {
  const Point_2D u = p.get_xy(), v = q.get_xy();
  // The distance test is strict: (0,0) and (3,4) lie 5 apart, so they meet at a tolerance of 5.1
  // but not at 5. With a tolerance of zero the strict test can never succeed, which is why
  // equality is checked separately.
  return (u.x == v.x && u.y == v.y) || std::hypot(u.x - v.x, u.y - v.y) < tolerance;
}

// The point test of step F and G: results[i] is 0 for a point outside g.
void test_points(const Geometry& g, const Point_2D* points, int count, double tolerance,
                 Polygon_utils::Pi_p_result* results) {
  // Whatever is not an area goes to the line test, points included, so callers must run
  // require_line_or_area first.
  if (g.get_dimension() == 2)
    Polygon_utils::test_points_in_area_2D(g, points, count, tolerance, results);
  else
    Polygon_utils::test_points_on_line_2D(g, points, count, tolerance, results);
}

// The shortcut of symmetric difference and dissolve: the input of the higher
// dimension, else the other one when one is empty (b when both are); null
// when the graph must decide.
const std::shared_ptr<Geometry>* higher_dimension_or_non_empty(const std::shared_ptr<Geometry>& a,
                                                               const std::shared_ptr<Geometry>& b) {
  // Dimension is compared before emptiness, so an empty polygon paired with a non-empty polyline
  // still yields the empty polygon. The returned pointer refers to the caller's own shared pointer
  // and is valid only as long as that is. Null guarantees two non-empty inputs of equal dimension,
  // which dissolve relies on further down.
  const int da = a->get_dimension(), db = b->get_dimension();
  if (da > db) return &a;
  if (da < db) return &b;
  if (a->is_empty()) return &b;
  if (b->is_empty()) return &a;
  return nullptr;
}

// Guards the point and multipoint operations: another point or multipoint as the second operand is
// an internal error here, not a case with an empty answer.
void require_line_or_area(const Geometry& g) {
  const int d = g.get_dimension();
  if (d != 1 && d != 2) throw_geometry_exception(Geometry_exception::internal_error);
}

}  // namespace

// Both inputs in a fresh edit shape, cracked and clustered within the
// tolerance and each polygon repaired; the graph over them is built on
// demand.
struct Topological_operations::Graph_of_two {
  // The shape is declared before ga and gb and so is constructed first, which lets the
  // initialisers add geometries to it; reordering the members would break that. The inputs are
  // often temporaries that die once construction ends, so later steps work through the handles ga
  // and gb and never through a or b.
  Graph_of_two(const Geometry& a, const Geometry& b, double tolerance, Progress_tracker* tracker)
      : ga(shape->add_geometry(a)), gb(shape->add_geometry(b)) {
    // This runs in the constructor body because it needs both geometries in the shape and the
    // coincident vector already constructed. Both inputs are cracked together, so crossings
    // between them become shared vertices before any result is read.
    coincident_known = ops.crack_cluster_and_repair_(*shape, tolerance, tracker, &coincident);
  }
  // Kept apart from the constructor so that a caller able to answer from the shape alone does not
  // pay for the graph. The returned reference points into this object, which must outlive its use.
  Topological_operations& graph(Progress_tracker* tracker) {
    ops.set_edit_shape(shape, tracker);
    return ops;
  }
  std::shared_ptr<Edit_shape> shape = std::make_shared<Edit_shape>();
  const int ga;
  const int gb;
  Topological_operations ops;
  // Where known, the vertices that may share a position (the rest have
  // one of their own), while nothing but the crack and repair has run.
  bool coincident_known = false;
  std::vector<int> coincident;
};

// --- normalisation -------------------------------------------------------

std::shared_ptr<Geometry> Topological_operations::normalize_input_geometry_(const std::shared_ptr<Geometry>& g) {
  // A point becomes a multipoint with the same vertex description and at most one point; an empty
  // point gives an empty multipoint. The graph path therefore never receives a bare point, and
  // normalize_result_ undoes the change where the operation calls for it.
  if (g->get_geometry_type() == Geometry::point) {
    const auto& point = static_cast<const Point&>(*g);
    auto multi_point = std::make_shared<Multi_point>(point.get_description());
    if (!point.is_empty()) multi_point->add(point);
    return multi_point;
  }
  // Envelopes become polygons and lines polylines; the rest is unchanged.
  return Internal_utils::convert_geometry(g);
}

// Decides the type the caller sees from the type of a and the operation; b has no influence.
std::shared_ptr<Geometry> Topological_operations::normalize_result_(const std::shared_ptr<Geometry>& result,
                                                                    const std::shared_ptr<Geometry>& a,
                                                                    const std::shared_ptr<Geometry>& /*b*/, char op) {
  switch (result->get_geometry_type()) {
    case Geometry::envelope:
    case Geometry::line:
      return normalize_input_geometry_(result);
    case Geometry::point:
      // Symmetric difference and dissolve may yield several points, so their point results are
      // always multipoints. Intersection and difference may keep a single point.
      return op == symmetric_difference_op || op == dissolve_op ? normalize_input_geometry_(result) : result;
    case Geometry::multi_point: {
      // A point that entered as a multipoint goes back to being a point, but only when a itself
      // was one. Point minus polygon gives a Point, while polygon intersected with a point stays a
      // Multi_point because a is the polygon.
      if ((op != difference_op && op != intersection_op) || a->get_geometry_type() != Geometry::point) return result;
      const auto& multi_point = static_cast<const Multi_point&>(*result);
      auto point = std::make_shared<Point>(multi_point.get_description());
      // Intersection and difference can only keep or drop the single point of a, so index 0 holds
      // the whole result. An empty multipoint becomes an empty point.
      if (!multi_point.is_empty()) multi_point.get_point_by_val(0, *point);
      return point;
    }
    default:
      return result;
  }
}

// --- the graph path --------------------------------------------------------

std::shared_ptr<Geometry> Topological_operations::read_result_(const Edit_shape& shape, int geometry,
                                                               const std::shared_ptr<Geometry>& a,
                                                               const std::shared_ptr<Geometry>& b, double tolerance,
                                                               char op) {
  // Normalisation comes first because it may replace the object, and the mark must land on the one
  // that is returned.
  std::shared_ptr<Geometry> r = normalize_result_(shape.get_geometry(geometry), a, b, op);
  mark_simple_(*r, tolerance);
  return r;
}

void Topological_operations::mark_simple_(const Geometry& result, double tolerance) {
  // Points and multipoints leave here, since the cast below is valid only for polygons and
  // polylines.
  if (!Geometry::is_multi_path(result.get_geometry_type())) return;
  const auto& impl = static_cast<const Multi_path_impl&>(*result.get_impl_());
  // Records that the result is already simple at this tolerance. The flag is set through a const
  // reference, so it changes the object passed in and not a copy.
  impl.set_is_simple(2, tolerance, false);
  if (result.get_geometry_type() == Geometry::polygon) impl.update_OGC_flags_unsafe_();
}

std::shared_ptr<Geometry> Topological_operations::topological_operation_(const std::shared_ptr<Geometry>& a,
                                                                         const std::shared_ptr<Geometry>& b,
                                                                         double tolerance, Progress_tracker* tracker,
                                                                         char op) {
  // The normalised temporaries live until the end of this declaration, long enough for the shape
  // to take them in.
  Graph_of_two g(*normalize_input_geometry_(a), *normalize_input_geometry_(b), tolerance, tracker);
  // Two areas whose boundaries only cross: their rings give the graph's
  // faces without building it.
  if (std::shared_ptr<Geometry> r = read_crossing_polygons_(*g.shape, g.ga, g.gb, op, g.coincident_known ? &g.coincident : nullptr)) {
    // This exit bypasses read_result_, so the simple mark has to be set here.
    mark_simple_(*r, tolerance);
    return r;
  }
  // The graph is built only now, after the ring shortcut has declined; the coincident vertex list
  // describes the shape as the crack and repair left it.
  Topological_operations& ops = g.graph(tracker);
  int result = -1;
  switch (op) {
    case intersection_op:
      result = ops.intersection(g.ga, g.gb);
      break;
    case difference_op:
      result = ops.difference(g.ga, g.gb);
      break;
    case symmetric_difference_op:
      result = ops.symmetric_difference(g.ga, g.gb);
      break;
    // Every character other than the three above is treated as dissolve, so a new operation needs
    // its own case.
    default:
      result = ops.dissolve(g.ga, g.gb);
      break;
  }
  return read_result_(*g.shape, result, a, b, tolerance, op);
}

// --- the operations with their shortcuts ------------------------------------

std::shared_ptr<Geometry> Topological_operations::intersection(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  // An empty envelope meets nothing, so empty inputs end here too.
  if (!envelope_of(*a).is_intersecting(envelope_of(*b))) {
    // An intersection has at most the lower dimension of the two, and on a tie a supplies the
    // type. A polygon and a polyline that lie apart give an empty polyline; an envelope would give
    // an empty polygon after normalisation.
    const Geometry& lower = a->get_dimension() <= b->get_dimension() ? *a : *b;
    return normalize_result_(normalize_input_geometry_(empty_like(lower)), a, b, intersection_op);
  }
  return topological_operation_(a, b, working_tolerance(*a, *b, spatial_reference), tracker, intersection_op);
}

std::vector<std::shared_ptr<Geometry>> Topological_operations::intersection_ex(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  // The slot index is the dimension: 0 for points, 1 for lines, 2 for areas. Slots without a
  // result stay null, so callers must check each one.
  std::vector<std::shared_ptr<Geometry>> out(3);
  if (!envelope_of(*a).is_intersecting(envelope_of(*b))) {
    const Geometry& lower = a->get_dimension() <= b->get_dimension() ? *a : *b;
    std::shared_ptr<Geometry> empty =
        normalize_result_(normalize_input_geometry_(empty_like(lower)), a, b, intersection_op);
    // std::move is only a cast here and the pointer is emptied inside the assignment, so the
    // dimension is still read from a live object.
    out[size_t(empty->get_dimension())] = std::move(empty);
    return out;
  }
  const double tolerance = working_tolerance(*a, *b, spatial_reference);
  // Always takes the graph, without the crossing-ring shortcut of topological_operation_, because
  // several results of different dimension are wanted.
  Graph_of_two g(*normalize_input_geometry_(a), *normalize_input_geometry_(b), tolerance, tracker);
  for (int geometry : g.graph(tracker).intersection_ex(g.ga, g.gb)) {
    std::shared_ptr<Geometry> r = read_result_(*g.shape, geometry, a, b, tolerance, intersection_op);
    out[size_t(r->get_dimension())] = std::move(r);
  }
  return out;
}

std::shared_ptr<Geometry> Topological_operations::difference(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  // Without a reduced operand, b serves as its own nearby part.
  return difference(a, b, b, spatial_reference, tracker);
}

std::shared_ptr<Geometry> Topological_operations::difference(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b, const std::shared_ptr<Geometry>& b_near_a,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  // Nothing can be removed when b is empty, of lower dimension or out of reach: polygon minus
  // polyline is the polygon. The result still goes through both normalisations, so an envelope
  // comes back as a polygon and a point stays a point.
  if (a->is_empty() || b->is_empty() || b->get_dimension() < a->get_dimension() ||
      !envelope_of(*a).is_intersecting(envelope_of(*b)))
    return normalize_result_(normalize_input_geometry_(a), a, b, difference_op);
  // Only b_near_a enters the graph, so parts of b left out of it remove nothing. The tolerance
  // still comes from the whole of b, which keeps it the same however much of b was left out.
  return topological_operation_(a, b_near_a, working_tolerance(*a, *b, spatial_reference), tracker, difference_op);
}

std::shared_ptr<Geometry> Topological_operations::symmetric_difference(
    const std::shared_ptr<Geometry>& a, const std::shared_ptr<Geometry>& b,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  // Inputs of different dimension end here too: with a polygon and a polyline, the polygon alone
  // is the result and the line is dropped.
  if (const std::shared_ptr<Geometry>* only = higher_dimension_or_non_empty(a, b))
    return normalize_result_(normalize_input_geometry_(*only), a, b, symmetric_difference_op);
  return topological_operation_(a, b, working_tolerance(*a, *b, spatial_reference), tracker, symmetric_difference_op);
}

std::shared_ptr<Geometry> Topological_operations::dissolve(const std::shared_ptr<Geometry>& a,
                                                           const std::shared_ptr<Geometry>& b,
                                                           const std::shared_ptr<Spatial_reference>& spatial_reference,
                                                           Progress_tracker* tracker) {
  if (const std::shared_ptr<Geometry>* only = higher_dimension_or_non_empty(a, b))
    return normalize_result_(normalize_input_geometry_(*only), a, b, dissolve_op);

  // From here on both inputs are non-empty and of equal dimension.
  const double tolerance = working_tolerance(*a, *b, spatial_reference);
  // The inflation sends near misses to the graph. At a tolerance of 0.1, with a ending at x = 1, a
  // b starting at 1.05 inflates to 0.95 and is clustered with a, while one starting at 1.2
  // inflates to 1.1 and is simply appended.
  if (!envelope_of(*a).is_intersecting(envelope_of(*b).get_inflated(tolerance, tolerance))) {
    // Apart by more than the tolerance: the union is both inputs side by side.
    const std::shared_ptr<Geometry> na = normalize_input_geometry_(a), nb = normalize_input_geometry_(b);
    // The clone keeps the input intact, because normalisation may hand back a itself. Equal
    // dimension after normalisation also means equal type, which the casts of nb below depend on.
    std::shared_ptr<Geometry> both(na->clone());
    const int type = both->get_geometry_type();
    if (Geometry::is_multi_path(type))
      static_cast<Multi_path&>(*both).add(static_cast<const Multi_path&>(*nb), false);
    else if (type == Geometry::multi_point)
      static_cast<Multi_point&>(*both).add(static_cast<const Multi_point&>(*nb), 0, -1);
    else
      throw_geometry_exception(Geometry_exception::internal_error);
    // Returned without normalize_result_: two separate points correctly leave as one multipoint of
    // two.
    return both;
  }
  return topological_operation_(a, b, tolerance, tracker, dissolve_op);
}

// --- points and multipoints --------------------------------------------------

std::shared_ptr<Geometry> Topological_operations::intersection(const std::shared_ptr<Point>& p,
                                                               const std::shared_ptr<Point>& q, double tolerance) {
  // Emptiness is tested before the coordinates are read. On a hit the caller gets p itself, not a
  // copy, so the result shares its state with the input.
  if (p->is_empty() || q->is_empty() || !points_meet(*p, *q, tolerance)) return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Topological_operations::difference(const std::shared_ptr<Point>& p,
                                                             const std::shared_ptr<Point>& q, double tolerance) {
  if (p->is_empty()) return empty_like(*p);
  // An empty q removes nothing, and this must be settled before points_meet reads its coordinates.
  if (q->is_empty()) return p;
  if (points_meet(*p, *q, tolerance)) return empty_like(*p);
  return p;
}

std::shared_ptr<Geometry> Topological_operations::intersection(const std::shared_ptr<Point>& p,
                                                               const std::shared_ptr<Geometry>& g, double tolerance) {
  // The flag says which points survive: true keeps those that touch g, false those outside it.
  // Intersection and difference are thus exact complements over one test.
  return process_point_intersect_or_diff_(p, g, tolerance, true);
}

std::shared_ptr<Geometry> Topological_operations::difference(const std::shared_ptr<Point>& p,
                                                             const std::shared_ptr<Geometry>& g, double tolerance) {
  return process_point_intersect_or_diff_(p, g, tolerance, false);
}

std::shared_ptr<Geometry> Topological_operations::intersection(const std::shared_ptr<Multi_point>& m,
                                                               const std::shared_ptr<Geometry>& g, double tolerance) {
  return process_multi_point_intersect_or_diff_(m, g, tolerance, true);
}

std::shared_ptr<Geometry> Topological_operations::difference(const std::shared_ptr<Multi_point>& m,
                                                             const std::shared_ptr<Geometry>& g, double tolerance) {
  return process_multi_point_intersect_or_diff_(m, g, tolerance, false);
}

std::shared_ptr<Geometry> Topological_operations::process_point_intersect_or_diff_(const std::shared_ptr<Point>& p,
                                                                                   const std::shared_ptr<Geometry>& g,
                                                                                   double tolerance,
                                                                                   bool is_intersection) {
  if (p->is_empty()) return empty_like(*p);
  // Comes before the dimension check, so an empty g of any type is accepted here and only a
  // non-empty one must be a line or area.
  if (g->is_empty()) return is_intersection ? empty_like(*p) : p;
  require_line_or_area(*g);
  const Point_2D xy = p->get_xy();
  Polygon_utils::Pi_p_result result = Polygon_utils::pip_outside;
  test_points(*g, &xy, 1, tolerance, &result);
  // Every answer other than outside counts as a hit.
  const bool in = result != Polygon_utils::pip_outside;
  // The point is kept when both flags agree: a hit for intersection, a miss for difference.
  return in == is_intersection ? std::static_pointer_cast<Geometry>(p) : empty_like(*p);
}

std::shared_ptr<Geometry> Topological_operations::process_multi_point_intersect_or_diff_(
    const std::shared_ptr<Multi_point>& m, const std::shared_ptr<Geometry>& g, double tolerance, bool is_intersection) {
  // Unlike the single-point version, the check on g precedes every early return, so a g of the
  // wrong type throws even when m is empty.
  require_line_or_area(*g);
  const int n = m->get_point_count();
  if (n == 0) return m;

  // Kept points are copied in runs, and only once a point is dropped.
  std::unique_ptr<Geometry> out_geometry = m->create_instance();
  auto& out = static_cast<Multi_point&>(*out_geometry);
  bool dropped = false;
  // Both buffers are sized for a full batch and reused, so memory stays bounded however many
  // points m has.
  std::vector<Point_2D> xy(point_batch_size);
  std::vector<Polygon_utils::Pi_p_result> results(point_batch_size);
  for (int start = 0; start < n;) {
    // The returned end is the index after the last point read. It gives the number of points to
    // test and the start of the next batch.
    const int end = m->query_coordinates(xy.data(), point_batch_size, start, -1);
    test_points(*g, xy.data(), end - start, tolerance, results.data());
    int run = start;  // first kept point not yet copied
    for (int i = start; i < end; ++i) {
      const bool in = results[size_t(i - start)] != Polygon_utils::pip_outside;
      if (in == is_intersection) continue;
      // At the first dropped point all earlier batches are copied in one go, since nothing in them
      // was dropped. A first drop at index 1200 copies 0 to 1000 here, and the next add copies
      // 1000 to 1200.
      if (!dropped) {
        out.add(*m, 0, start);
        dropped = true;
      }
      // Ranges exclude their end, so point i itself is skipped. With five points and only index 2
      // dropped, this adds 0 to 2, and the add after the loop adds 3 to 5.
      out.add(*m, run, i);
      run = i + 1;
    }
    // Copies the tail of the batch, which must happen before run is reset for the next one. A
    // later batch without drops is copied whole here.
    if (dropped) out.add(*m, run, end);
    start = end;
  }
  // With nothing dropped the input itself is returned and nothing was copied. If every point was
  // dropped, the result is an empty multipoint, not null.
  if (!dropped) return m;
  return std::shared_ptr<Geometry>(std::move(out_geometry));
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
