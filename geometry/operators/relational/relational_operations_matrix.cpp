/*
 * Decides whether two geometries match a nine-letter DE-9IM pattern of the dimensions in which
 * their interiors, boundaries and exteriors meet. Patterns of named relations go to
 * Relational_operations; otherwise segments and envelopes are converted and the pair is dispatched
 * by type, larger dimension first, with the pattern transposed when the operands swap. A point
 * against a point, multipoint or polygon is answered by direct tests. Other pairs are cracked and
 * clustered in one edit shape; then, unless the crossings of two polygons settle it, matrix cells
 * are raised from the half-edges or clusters of a topology graph.
 */
#include "geometry/operators/relational/relational_operations_matrix.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/envelope.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/clip/clipper.h"
#include "geometry/operators/relational/area_crossing_matrix.h"
#include "geometry/operators/relational/relational_helpers.h"
#include "geometry/operators/relational/relational_operations.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/polygon_utils.h"
#include "geometry/topology/simplificator.h"

namespace Kaldo_pelltide {
namespace Geometry {

using namespace Relational_helpers;

namespace {

// The cells, row by row.
enum Cell : int { II = 0, IB, IE, BI, BB, BE, EI, EB, EE };
// Both markers lie below the real dimensions 0 to 2, so tests such as matrix_[II] >= 0 or value >=
// max read them as no meeting found. An undecided cell may still be raised; empty_cell is a final
// F.
constexpr int undecided = -2, empty_cell = -1;

// Boundary counts of the mod-2 rule; -1 (no vertex of the geometry) is neither.
bool odd(int count) { return count > 0 && (count & 1) == 1; }
// Zero counts as even: the line passes through or closes at that vertex without ending there, so
// it is interior. Two ends meeting give 2, interior again, while one or three give a boundary
// point.
bool even(int count) { return count >= 0 && (count & 1) == 0; }

// A parentage is a set of geometry ids held as bits, so one value can name both operands and each
// is tested by its own bit.
bool has(int parentage, int id) { return (parentage & id) != 0; }

// A non-owning shared pointer, for the conversion that may return its input.
std::shared_ptr<Geometry> view_of(const Geometry& g) {
  // The aliasing constructor with an empty owner stores the address and counts no references: the
  // caller's geometry must outlive every use of the result. The cast drops const, so whoever
  // receives the pointer must not modify the geometry.
  return std::shared_ptr<Geometry>(std::shared_ptr<Geometry>(), const_cast<Geometry*>(&g));
}

// The part of polygon g inside the window, or g itself when it lies inside,
// is small or has less than an eighth of its vertices outside (the cut then
// costs more than it saves); g itself also when nothing of it is left,
// since an empty operand would change the cells.
std::shared_ptr<Geometry> polygon_near(const std::shared_ptr<Geometry>& g, const Envelope_2D& window, double t) {
  const Multi_vertex_geometry_impl& vertices = vertices_of(*g);
  const int n = vertices.get_point_count();
  // Returning the same pointer is a signal: relate compares it with its input to see whether a cut
  // took place.
  if (window.contains(envelope_of(*g)) || n <= 10) return g;
  int outside = 0;
  for (int i = 0; i < n; ++i) outside += !window.contains(vertices.get_xy(i));
  // With 40 vertices, 4 outside give 32 < 40 and the polygon stays whole; 5 give 40, which is not
  // less, and it is clipped.
  if (8 * outside < n) return g;
  const std::shared_ptr<Geometry> part = Clipper::clip(g, window, t, 0.0);
  return part->is_empty() ? g : part;
}

// A segment of a polygon of an edit shape, by its end positions in order.
struct Shape_segment {
  Point_2D from, to;
  bool operator<(const Shape_segment& o) const {
    // Compared exactly, without tolerance: std::sort and std::set_difference need one strict
    // order, and a segment counts as the same in two lists only when both its ends are identical.
    if (from.x != o.from.x) return from.x < o.from.x;
    if (from.y != o.from.y) return from.y < o.from.y;
    if (to.x != o.to.x) return to.x < o.to.x;
    return to.y < o.to.y;
  }
};

// Strict, so it is false both ways for equal points; shape_segments relies on that to drop
// segments of no length.
bool before(const Point_2D& p, const Point_2D& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); }

// The handles of the paths of geometry g of the shape, in order.
std::vector<int> path_handles(const Edit_shape& shape, int g) {
  std::vector<int> handles;
  handles.reserve(std::size_t(shape.get_path_count(g)));
  // keep_vanished_rings_ uses the index in this list as the ring's index in the source polygon, so
  // the order must not change.
  for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) handles.push_back(path);
  return handles;
}

// The segments of polygon g of the shape; those of no length left out.
std::vector<Shape_segment> shape_segments(const Edit_shape& shape, int g) {
  std::vector<Shape_segment> segments;
  segments.reserve(std::size_t(shape.get_point_count(g)));
  for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
    const int first = shape.get_first_vertex(path);
    int vertex = first;
    // Copes with both forms of a ring: next leading back to the first vertex, or ending at -1,
    // where the closing segment runs to first. A one-vertex path pairs the vertex with itself and
    // yields nothing.
    do {
      const int next = shape.get_next_vertex(vertex);
      const int end = next != -1 ? next : first;
      const Point_2D p = shape.get_xy(vertex), q = shape.get_xy(end);
      // Stored from the smaller end to the larger, so a ring whose direction was reversed still
      // gives the same segments and none is mistaken for removed.
      if (before(p, q))
        segments.push_back({p, q});
      else if (before(q, p))
        segments.push_back({q, p});
      vertex = next;
    } while (vertex != -1 && vertex != first);
  }
  return segments;
}

// A cell known to hold `value`: false when the pattern's letter there
// rules it out, else true, and the letter is made "*" so that the graph
// need not find it.
bool settle_cell(std::string& pattern, int cell, int value) {
  char& c = pattern[std::size_t(cell)];
  if (c == '*') return true;
  // For value 2, the letters T and 2 agree, while F, 0 and 1 contradict it and the whole pattern
  // fails.
  if (c != 'T' && c != '0' + value) return false;
  c = '*';
  return true;
}

}  // namespace

Relational_operations_matrix::Relational_operations_matrix() { reset_matrix_(); }

Relational_operations_matrix::~Relational_operations_matrix() = default;

// --- the entry -----------------------------------------------------------------------------

bool Relational_operations_matrix::relate(const Geometry& a, const Geometry& b,
                                          const std::shared_ptr<Spatial_reference>& spatial_reference,
                                          const std::string& pattern, Progress_tracker* tracker) {
  // Checked before anything else because later code indexes the pattern from 0 to 8, and
  // relation_compare_ would let an unknown letter pass like a *.
  if (pattern.size() != 9) throw Geometry_exception(Geometry_exception::bad_argument);
  for (const char c : pattern)
    if (c != '*' && c != 'T' && c != 'F' && c != '0' && c != '1' && c != '2')
      throw Geometry_exception(Geometry_exception::bad_argument);

  // The match is on the exact text: T*F**FFF* is passed on as equals, while T*F**FFF2 runs through
  // the matrix below. The dimensions are those of the inputs before conversion.
  const int relation = get_predefined_relation_(pattern, a.get_dimension(), b.get_dimension());
  if (relation != 0)
    return Relational_operations::relate(a, b, spatial_reference,
                                         static_cast<Relational_operations::Relation>(relation), tracker);

  // One tolerance is taken from the merged envelope, so that conversion, clipping and cracking
  // treat both operands alike.
  Envelope_2D ea, eb;
  Internal_utils::query_checked_envelopes(a, ea, b, eb);
  Envelope_2D merged = ea;
  merged.merge(eb);
  const double t = Internal_utils::calculate_tolerance_from_geometry(spatial_reference.get(), merged, false);
  std::shared_ptr<Geometry> ga = convert_geometry_(view_of(a), t);
  std::shared_ptr<Geometry> gb = convert_geometry_(view_of(b), t);
  const int ta = ga->get_geometry_type(), tb = gb->get_geometry_type();
  // Polygons with disjoint envelopes, or with a zero tolerance, skip this block and reach
  // polygon_relate_polygon_ through the switch below with the pattern untouched.
  if (ta == Geometry::polygon && tb == Geometry::polygon && t > 0 &&
      envelope_of(*ga).is_intersecting(envelope_of(*gb))) {
    // Two areas meet only inside their common envelope: each is cut to it,
    // widened by a thousand tolerances, before the graph is built. What the
    // cut removes lies in the other's exterior, and so do the cut edges. A
    // cut area keeps its cells with the other's interior and boundary, but
    // may lose the only witnesses of its cells with the other's exterior (a
    // whole part beyond the window): those are settled here instead. An area
    // reaching a thousand tolerances beyond the other's envelope has
    // interior and boundary there, so its cells with the other's exterior
    // are 2 and 1.
    const Envelope_2D window = common(grown(envelope_of(*ga), 1000 * t), grown(envelope_of(*gb), 1000 * t));
    // Both cuts use the window of the uncut operands, so neither depends on the outcome of the
    // other.
    const std::shared_ptr<Geometry> cut_a = polygon_near(ga, window, t);
    const std::shared_ptr<Geometry> cut_b = polygon_near(gb, window, t);
    std::string open = pattern;
    // If A was cut and the pattern has F at IE, the answer is false here, without a graph.
    // Otherwise both letters become *, as the cut polygon may no longer show those cells. The next
    // line does the same for B in the bottom row.
    if (cut_a != ga && !(settle_cell(open, IE, 2) && settle_cell(open, BE, 1))) return false;
    if (cut_b != gb && !(settle_cell(open, EI, 2) && settle_cell(open, EB, 1))) return false;
    return polygon_relate_polygon_(static_cast<const Polygon&>(*cut_a), static_cast<const Polygon&>(*cut_b), t, open,
                                   tracker);
  }
  // Asking for (a, b) with a pattern is the same as asking for (b, a) with its transpose, so each
  // mixed pair needs one routine. The operand of larger dimension goes first there, and a
  // multipoint goes before a point.
  const std::string transposed = transpose_matrix_(pattern);

  const auto& pa = *ga;
  const auto& pb = *gb;
  // An inner switch that does not list the type of b drops out to the return of false after it.
  switch (ta) {
    case Geometry::point:
      switch (tb) {
        case Geometry::point:
          return point_relate_point_(static_cast<const Point&>(pa), static_cast<const Point&>(pb), t, pattern, tracker);
        case Geometry::multi_point:
          return multi_point_relate_point_(static_cast<const Multi_point&>(pb), static_cast<const Point&>(pa), t,
                                           transposed, tracker);
        case Geometry::polyline:
          return polyline_relate_point_(static_cast<const Polyline&>(pb), static_cast<const Point&>(pa), t, transposed,
                                        tracker);
        case Geometry::polygon:
          return polygon_relate_point_(static_cast<const Polygon&>(pb), static_cast<const Point&>(pa), t, transposed,
                                       tracker);
      }
      return false;
    case Geometry::multi_point:
      switch (tb) {
        case Geometry::point:
          return multi_point_relate_point_(static_cast<const Multi_point&>(pa), static_cast<const Point&>(pb), t,
                                           pattern, tracker);
        case Geometry::multi_point:
          return multi_point_relate_multi_point_(static_cast<const Multi_point&>(pa),
                                                 static_cast<const Multi_point&>(pb), t, pattern, tracker);
        case Geometry::polyline:
          return polyline_relate_multi_point_(static_cast<const Polyline&>(pb), static_cast<const Multi_point&>(pa), t,
                                              transposed, tracker);
        case Geometry::polygon:
          return polygon_relate_multi_point_(static_cast<const Polygon&>(pb), static_cast<const Multi_point&>(pa), t,
                                             transposed, tracker);
      }
      return false;
    case Geometry::polyline:
      switch (tb) {
        case Geometry::point:
          return polyline_relate_point_(static_cast<const Polyline&>(pa), static_cast<const Point&>(pb), t, pattern,
                                        tracker);
        case Geometry::multi_point:
          return polyline_relate_multi_point_(static_cast<const Polyline&>(pa), static_cast<const Multi_point&>(pb), t,
                                              pattern, tracker);
        case Geometry::polyline:
          return polyline_relate_polyline_(static_cast<const Polyline&>(pa), static_cast<const Polyline&>(pb), t,
                                           pattern, tracker);
        case Geometry::polygon:
          return polygon_relate_polyline_(static_cast<const Polygon&>(pb), static_cast<const Polyline&>(pa), t,
                                          transposed, tracker);
      }
      return false;
    case Geometry::polygon:
      switch (tb) {
        case Geometry::point:
          return polygon_relate_point_(static_cast<const Polygon&>(pa), static_cast<const Point&>(pb), t, pattern,
                                       tracker);
        case Geometry::multi_point:
          return polygon_relate_multi_point_(static_cast<const Polygon&>(pa), static_cast<const Multi_point&>(pb), t,
                                             pattern, tracker);
        case Geometry::polyline:
          return polygon_relate_polyline_(static_cast<const Polygon&>(pa), static_cast<const Polyline&>(pb), t, pattern,
                                          tracker);
        case Geometry::polygon:
          return polygon_relate_polygon_(static_cast<const Polygon&>(pa), static_cast<const Polygon&>(pb), t, pattern,
                                         tracker);
      }
      return false;
    default:
      return false;
  }
}

// --- patterns ------------------------------------------------------------------------------

bool Relational_operations_matrix::equals_(const std::string& p) { return p == "T*F**FFF*"; }

bool Relational_operations_matrix::disjoint_(const std::string& p) { return p == "FF*FF****"; }

// Points have no boundary, so two of them cannot touch, and two areas can do so through their
// boundaries alone. A touch spelled another way, such as FT******* for a line and an area, is not
// recognised and is computed from the matrix.
bool Relational_operations_matrix::touches_(const std::string& p, int dim_a, int dim_b) {
  if (dim_a == 0 && dim_b == 0) return false;
  if (dim_a == 2 && dim_b == 2) return p == "F***T****";
  return (dim_a == 1 && dim_b == 1 && p == "FT*******") || p == "F**T*****" || (dim_b != 0 && p == "F***T****");
}

// For a line against an area, dim_a is less than dim_b and no pattern is recognised here; such a
// request is computed from the matrix.
bool Relational_operations_matrix::crosses_(const std::string& p, int dim_a, int dim_b) {
  return (dim_a > dim_b && p == "T*****T**") || (dim_a == 1 && dim_b == 1 && p == "0********");
}

bool Relational_operations_matrix::contains_(const std::string& p) { return p == "T*****FF*"; }

// Lines must share a stretch of dimension 1 to overlap, since meeting in a point is a crossing.
// For two areas or two point sets, a meeting of the interiors in T is enough.
bool Relational_operations_matrix::overlaps_(const std::string& p, int dim_a, int dim_b) {
  if (dim_a != dim_b) return false;
  return dim_a == 1 ? p == "1*T***T**" : p == "T*T***T**";
}

// Zero stands for no named relation and sends relate on to the matrix, so the constants returned
// here have to be nonzero.
int Relational_operations_matrix::get_predefined_relation_(const std::string& pattern, int dim_a, int dim_b) {
  if (equals_(pattern)) return Relational_operations::equals;
  if (disjoint_(pattern)) return Relational_operations::disjoint;
  if (touches_(pattern, dim_a, dim_b)) return Relational_operations::touches;
  if (crosses_(pattern, dim_a, dim_b)) return Relational_operations::crosses;
  if (contains_(pattern)) return Relational_operations::contains;
  if (overlaps_(pattern, dim_a, dim_b)) return Relational_operations::overlaps;
  return 0;
}

// Swaps row and column of each cell: T*****FF* becomes T*F**F***. Cells 0, 4 and 8 stay in place,
// and applying it twice gives the pattern back.
std::string Relational_operations_matrix::transpose_matrix_(const std::string& p) {
  return {p[0], p[3], p[6], p[1], p[4], p[7], p[2], p[5], p[8]};
}

// A digit demands exactly that dimension, F the empty cell and T anything but the empty cell. An
// undecided cell would pass as T, so the evaluation must first settle each cell the pattern asks
// for; a * cell may stay undecided.
bool Relational_operations_matrix::relation_compare_(const int cells[9], const std::string& pattern) {
  for (int i = 0; i < 9; ++i) {
    const char c = pattern[i];
    if (c >= '0' && c <= '2') {
      if (cells[i] != c - '0') return false;
    } else if (c == 'F') {
      if (cells[i] != empty_cell) return false;
    } else if (c == 'T') {
      if (cells[i] == empty_cell) return false;
    }
  }
  return true;
}

std::shared_ptr<Geometry> Relational_operations_matrix::convert_geometry_(const std::shared_ptr<Geometry>& geometry,
                                                                          double t) {
  const int type = geometry->get_geometry_type();
  if (type & segment_bit) {
    auto polyline = std::make_shared<Polyline>(geometry->get_description());
    polyline->add_segment(static_cast<const Segment&>(*geometry), true);
    return polyline;
  }
  if (type != Geometry::envelope) return geometry;
  const auto& envelope = static_cast<const Envelope&>(*geometry);
  const Envelope_2D e = envelope_of(envelope);
  const bool thin_x = width(e) <= t, thin_y = height(e) <= t;
  // With t = 0.001, an envelope of 0.0005 by 0.0005 becomes its centre point, one of 0.0005 by 3 a
  // line along its diagonal, and one of 2 by 3 a polygon. A side exactly as long as the tolerance
  // still counts as thin.
  if (thin_x && thin_y) {
    auto point = std::make_shared<Point>(envelope.get_description());
    envelope.get_center(*point);
    return point;
  }
  if (thin_x != thin_y) return std::make_shared<Polyline>(diagonal_of(envelope));
  // An area envelope, and an empty one (its NaN sides compare false).
  auto polygon = std::make_shared<Polygon>(envelope.get_description());
  polygon->add_envelope(envelope, false);
  return polygon;
}

// --- the evaluation state --------------------------------------------------------------------

void Relational_operations_matrix::reset_matrix_() {
  for (int& cell : matrix_) cell = undecided;
}

void Relational_operations_matrix::set_predicates_(const std::string& pattern) {
  predicates_string_ = pattern;
  // The flag means that the cell is still open. The rules test it before working on a cell, and it
  // is cleared as soon as the cell is decided.
  for (int i = 0; i < 9; ++i) perform_predicates_[i] = pattern[i] != '*';
}

// Records a cell whose value follows from the types alone. It does nothing for a * cell, so
// set_predicates_ must run first; clearing the flag keeps the cell rules from working on the value
// again.
void Relational_operations_matrix::preset_(int cell, int value) {
  if (!perform_predicates_[cell]) return;
  matrix_[cell] = value;
  perform_predicates_[cell] = false;
}

// Two bounded areas cannot cover the plane, so their exteriors share an area and EE is 2 without
// any search.
void Relational_operations_matrix::set_area_area_predicates_() {
  predicates_ = &Relational_operations_matrix::area_area_predicates_;
  preset_(EE, 2);
}

// A line covers no area, so the polygon's interior reaches outside it and IE is 2.
void Relational_operations_matrix::set_area_line_predicates_() {
  predicates_ = &Relational_operations_matrix::area_line_predicates_;
  preset_(IE, 2);
  preset_(EE, 2);
}

void Relational_operations_matrix::set_line_line_predicates_() {
  predicates_ = &Relational_operations_matrix::line_line_predicates_;
  preset_(EE, 2);
}

// Points have no boundary, so the middle column is empty, and they cover neither the area nor its
// outline: IE is 2 and BE is 1. What is left to find is where the points lie, in II, BI and EI.
void Relational_operations_matrix::set_area_point_predicates_() {
  predicates_ = &Relational_operations_matrix::area_point_predicates_;
  preset_(IB, empty_cell);
  preset_(IE, 2);
  preset_(BB, empty_cell);
  preset_(BE, 1);
  preset_(EB, empty_cell);
  preset_(EE, 2);
}

// BE is not preset, unlike for areas: the boundary of a line is its end points, which the points
// may cover and which a closed line lacks.
void Relational_operations_matrix::set_line_point_predicates_() {
  predicates_ = &Relational_operations_matrix::line_point_predicates_;
  preset_(IB, empty_cell);
  preset_(IE, 1);
  preset_(BB, empty_cell);
  preset_(EB, empty_cell);
  preset_(EE, 2);
}

// Neither side has a boundary, so the middle row and column are empty and just II, IE and EI
// remain to be found.
void Relational_operations_matrix::set_point_point_predicates_() {
  predicates_ = &Relational_operations_matrix::point_point_predicates_;
  preset_(IB, empty_cell);
  preset_(BI, empty_cell);
  preset_(BB, empty_cell);
  preset_(BE, empty_cell);
  preset_(EB, empty_cell);
  preset_(EE, 2);
}

// Tells whether more searching could change the verdict on a cell, and closes the cell if not. For
// T or F a first value is enough, since a higher one matches no differently. For a digit the cell
// must have reached the highest value the pair allows: with 0 asked at BB of two areas and 0
// found, the cell stays open, as a shared edge could still raise it to 1.
bool Relational_operations_matrix::is_predicate_known_(int cell, int max) {
  const char c = predicates_string_[cell];
  const int value = matrix_[cell];
  bool known;
  if (value == empty_cell)
    known = true;
  else if (c == 'T' || c == 'F')
    known = value != undecided;
  else
    known = value >= max;
  if (known) perform_predicates_[cell] = false;
  return known;
}

bool Relational_operations_matrix::all_known_(const int max[9]) {
  bool known = true;
  // The call has to stand before && known: it must run for each open cell because it also clears
  // the flags of decided ones. The reverse order would skip it after the first unknown cell.
  for (int cell = 0; cell < 9; ++cell)
    if (perform_predicates_[cell]) known = is_predicate_known_(cell, max[cell]) && known;
  return known;
}

// Called once the whole graph has been walked. A cell that was not raised is then known to be
// empty, while one below its highest value, such as a BB of 0, keeps what was found.
void Relational_operations_matrix::set_remaining_predicates_to_false_() {
  for (int cell = 0; cell < 9; ++cell) {
    if (!perform_predicates_[cell]) continue;
    if (matrix_[cell] == undecided) matrix_[cell] = empty_cell;
    perform_predicates_[cell] = false;
  }
}

// --- building the graph ----------------------------------------------------------------------

void Relational_operations_matrix::set_edit_shape_crack_and_cluster_(const std::shared_ptr<Edit_shape>& shape,
                                                                     double tolerance, Progress_tracker* tracker) {
  // Cracking comes first: it splits segments where they meet and merges close vertices, so that
  // the simplificator works on the vertices the graph will use.
  Crack_and_cluster::execute(*shape, tolerance, tracker);
  simplify_polygons_(*shape);
}

void Relational_operations_matrix::simplify_polygons_(Edit_shape& shape) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g))
    if (shape.get_geometry_type(g) == Geometry::polygon) Simplificator::execute(shape, g, -1, false);
}

bool Relational_operations_matrix::crossing_cells_(Edit_shape& shape, int a, int b, const Polygon& pa,
                                                   const Polygon& pb, double tolerance, Progress_tracker* tracker,
                                                   int cells[9]) {
  // Taken before cracking, which can delete paths: afterwards the link between a handle and its
  // ring index in pa or pb would be lost.
  const std::vector<int> rings_a = path_handles(shape, a), rings_b = path_handles(shape, b);
  Crack_and_cluster::Coincident_vertices coincident;
  Crack_and_cluster::execute(shape, tolerance, tracker, coincident);
  // This has to follow the cracking and precede the graph: it raises cells of matrix_ for rings
  // that the shape no longer holds and the graph therefore cannot show.
  keep_vanished_rings_(shape, a, rings_a, pa, pb, tolerance, true);
  keep_vanished_rings_(shape, b, rings_b, pb, pa, tolerance, false);
  // Where the vertices where the boundaries meet show every cell, they
  // give the matrix; two simple rings need not be simplified first.
  const Area_crossing_matrix::Verdict verdict =
      Area_crossing_matrix::evaluate(shape, a, b, false, cells, coincident.known ? &coincident.vertices : nullptr);
  // On true the caller compares cells and does not look at matrix_. On false it ignores cells, and
  // matrix_ carries what was raised here on to the graph rules.
  if (verdict == Area_crossing_matrix::Verdict::cells) return true;
  // Both polygons are simplified whichever other verdict came back, because the caller builds its
  // graph from this shape. The second evaluation goes without the coincident vertices, which were
  // collected before simplification.
  simplify_keeping_collapsed_(shape, a, pb, tolerance, true);
  simplify_keeping_collapsed_(shape, b, pa, tolerance, false);
  return verdict == Area_crossing_matrix::Verdict::simplify_first &&
         Area_crossing_matrix::evaluate(shape, a, b, true, cells) == Area_crossing_matrix::Verdict::cells;
}

void Relational_operations_matrix::keep_collapsed_(const Point_2D& p, const Point_2D& q, int dimension,
                                                   const Geometry& other, double tolerance, bool first) {
  // The middle decides for the whole part: from (0, 0) to (4, 2) it is (2, 1). The part counts as
  // interior of its own polygon, so the cells raised lie in the interior row when first is set and
  // in the interior column otherwise.
  const Point_2D middle((p.x + q.x) * 0.5, (p.y + q.y) * 0.5);
  if (other.get_geometry_type() == Geometry::polyline) {
    // Against a line, the part lies along it or leaves it; leaving it, it
    // still meets the line where it touches or crosses it (a tip pinched
    // where it crosses the line starts on it, a sliver crosses it).
    const auto& line = static_cast<const Polyline&>(other);
    Polygon_utils::Pi_p_result on = Polygon_utils::pip_outside;
    Polygon_utils::test_points_on_polyline_2D_(line, &middle, 1, tolerance, &on);
    if (on == Polygon_utils::pip_boundary) {
      raise_(II, dimension);
      return;
    }
    raise_(first ? IE : EI, dimension);
    // With II already at 0 or more the search below could add nothing, as it raises II to 0 at
    // best.
    if (matrix_[II] >= 0) return;
    const Line part(p, q);
    const std::shared_ptr<Multi_path_impl::Segment_iterator_impl> segments = paths_of(line).query_segment_iterator();
    // The first segment that meets the part settles the matter, so the walk over the paths ends
    // there.
    while (segments->next_path())
      while (segments->has_next_segment())
        if (Line::is_intersecting_line_line_(part, static_cast<const Line&>(*segments->next_segment()), tolerance,
                                             false) != 0) {
          raise_(II, 0);
          return;
        }
    return;
  }
  switch (Polygon_utils::is_point_in_polygon_2D(static_cast<const Polygon&>(other), middle, tolerance)) {
    case Polygon_utils::pip_inside:
      raise_(II, dimension);
      break;
    case Polygon_utils::pip_boundary:
      raise_(first ? IB : BI, dimension);
      break;
    default:
      raise_(first ? IE : EI, dimension);
      break;
  }
}

void Relational_operations_matrix::keep_vanished_rings_(const Edit_shape& shape, int g, const std::vector<int>& rings,
                                                        const Polygon& own, const Geometry& other, double tolerance,
                                                        bool first) {
  // Equal counts are taken to mean that no ring vanished, which saves the sort and the lookups.
  if (shape.get_path_count(g) == int(rings.size())) return;
  std::vector<int> left = path_handles(shape, g);
  std::sort(left.begin(), left.end());
  const Multi_path_impl& paths = paths_of(own);
  const double merged = Crack_and_cluster::cluster_tolerance(tolerance);
  for (size_t ring = 0; ring < rings.size(); ++ring) {
    // A ring whose handle is still in the shape is left to the simplification step and the graph.
    if (std::binary_search(left.begin(), left.end(), rings[ring])) continue;
    // A ring within the clustering distance of a point is that point.
    const int start = paths.get_path_start(int(ring)), end = paths.get_path_end(int(ring));
    Envelope_2D extent;
    extent.set_empty();
    for (int i = start; i < end; ++i) extent.merge(paths.get_xy(i));
    // With a clustering distance of 0.002, a ring of 0.001 by 0.05 has collapsed to a line,
    // dimension 1, and one of 0.001 by 0.001 to a point, dimension 0.
    const int dimension = width(extent) > merged || height(extent) > merged ? 1 : 0;
    for (int i = start; i < end; ++i) {
      // The last vertex is joined to the first: with start 4 and end 7 the segments are 4-5, 5-6
      // and 6-4. They are read from the source polygon because the shape has dropped this ring.
      const Point_2D p = paths.get_xy(i), q = paths.get_xy(i + 1 < end ? i + 1 : start);
      keep_collapsed_(p, q, dimension, other, tolerance, first);
    }
  }
}

void Relational_operations_matrix::simplify_keeping_collapsed_(Edit_shape& shape, int g, const Geometry& other,
                                                               double tolerance, bool first) {
  // Sorted only where the simplificator changed something: most polygons
  // come through unchanged.
  std::vector<Shape_segment> before = shape_segments(shape, g);
  // The list above must be taken before this call, which alters the shape in place. A false return
  // means that nothing changed, so no segment can have gone.
  if (!Simplificator::execute(shape, g, -1, false)) return;
  std::vector<Shape_segment> after = shape_segments(shape, g);
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<Shape_segment> removed;
  // Duplicates are counted: a segment present twice before and once after is removed once. A spike
  // traced out and back is present twice, since both directions are stored alike, and is listed
  // twice when it is cut off.
  std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(removed));
  // What crack and cluster left of the polygon lies more than the
  // clustering distance apart: each removed segment is a line.
  for (const Shape_segment& s : removed) keep_collapsed_(s.from, s.to, 1, other, tolerance, first);
}

void Relational_operations_matrix::set_edit_shape_(const std::shared_ptr<Edit_shape>& shape) {
  topo_graph_.set_edit_shape(shape, nullptr, true);
}

// Counts for each cluster how many ends of the polyline's open paths fall on it; the rules read an
// odd count as boundary and an even one as interior. Three paths ending in one place give 3,
// boundary; two give 2, interior. A cluster the line has no vertex in stays at -1.
void Relational_operations_matrix::mark_clusters_(int geometry, Topo_graph& graph, int index) {
  const Edit_shape& shape = *graph.get_shape();
  const auto mark_interior = [&](int vertex) {
    const int cluster = graph.get_cluster_from_vertex(vertex);
    // Writes 0 just where nothing was recorded, so a vertex passing through a cluster does not
    // wipe out a count of ends.
    if (graph.get_cluster_user_index(cluster, index) == -1) graph.set_cluster_user_index(cluster, index, 0);
  };
  const auto mark_end = [&](int vertex) {
    const int cluster = graph.get_cluster_from_vertex(vertex);
    const int count = graph.get_cluster_user_index(cluster, index);
    // Both -1 and 0 become 1, so the result does not depend on whether ends or interior vertices
    // are met first.
    graph.set_cluster_user_index(cluster, index, count == -1 ? 1 : count + 1);
  };
  for (int path = shape.get_first_path(geometry); path != -1; path = shape.get_next_path(path)) {
    const int first = shape.get_first_vertex(path), last = shape.get_last_vertex(path);
    // A closed path has no ends, like a one-vertex path.
    const bool ends = first != last && !shape.is_closed_path(path);
    int vertex = first;
    do {
      if (ends && (vertex == first || vertex == last))
        mark_end(vertex);
      else
        mark_interior(vertex);
      vertex = shape.get_next_vertex(vertex);
    } while (vertex != -1 && vertex != first);
  }
}

// Runs one relation from start to finish. The argument preset selects the cells known beforehand
// and the rule set, and is compared again below to choose how polygons are prepared; half_edges
// selects the walk over edges or over clusters.
bool Relational_operations_matrix::evaluate_(const Geometry& a, const Geometry& b, double tolerance,
                                             const std::string& pattern, void (Relational_operations_matrix::*preset)(),
                                             bool half_edges, Progress_tracker* tracker) {
  // The order of these three steps matters: the pattern sets the flags, and preset then clears
  // those it can answer from the types.
  reset_matrix_();
  set_predicates_(pattern);
  (this->*preset)();
  const auto shape = std::make_shared<Edit_shape>();
  const int ga = shape->add_geometry(a);
  const int gb = shape->add_geometry(b);
  // For two polygons the crossings may already give the whole matrix, and then no graph is built.
  if (preset == &Relational_operations_matrix::set_area_area_predicates_) {
    int cells[9];
    if (crossing_cells_(*shape, ga, gb, static_cast<const Polygon&>(a), static_cast<const Polygon&>(b), tolerance,
                        tracker, cells))
      return relation_compare_(cells, pattern);
  } else if (preset == &Relational_operations_matrix::set_area_line_predicates_) {
    // Here b is the line. Parts of a that cracking or simplifying destroys are tested against it
    // now, as the graph would no longer show them.
    const std::vector<int> rings = path_handles(*shape, ga);
    Crack_and_cluster::execute(*shape, tolerance, tracker);
    keep_vanished_rings_(*shape, ga, rings, static_cast<const Polygon&>(a), b, tolerance, true);
    simplify_keeping_collapsed_(*shape, ga, b, tolerance, true);
  } else {
    set_edit_shape_crack_and_cluster_(shape, tolerance, tracker);
  }
  set_edit_shape_(shape);
  // Ends are counted for polylines alone; points and polygons get no index. The indexes live in
  // the graph, so it must already hold the shape.
  if (a.get_geometry_type() == Geometry::polyline) {
    cluster_index_a_ = topo_graph_.create_user_index_for_clusters();
    mark_clusters_(ga, topo_graph_, cluster_index_a_);
  }
  if (b.get_geometry_type() == Geometry::polyline) {
    cluster_index_b_ = topo_graph_.create_user_index_for_clusters();
    mark_clusters_(gb, topo_graph_, cluster_index_b_);
  }
  // The parentages in the graph are made of these ids, not of the shape's handles ga and gb, so
  // the rules must be given the ids.
  const int id_a = topo_graph_.get_geometry_id(ga), id_b = topo_graph_.get_geometry_id(gb);
  if (half_edges)
    compute_matrix_topo_graph_half_edges_(id_a, id_b);
  else
    compute_matrix_topo_graph_clusters_(id_a, id_b);
  // The indexes are given back while the graph still holds the shape, then reset to -1, which
  // marks them as not in use.
  if (cluster_index_a_ != -1) topo_graph_.delete_user_index_for_clusters(cluster_index_a_);
  if (cluster_index_b_ != -1) topo_graph_.delete_user_index_for_clusters(cluster_index_b_);
  cluster_index_a_ = cluster_index_b_ = -1;
  topo_graph_.remove_shape();
  return relation_compare_(matrix_, pattern);
}

// Walks the graph cycle by cycle: from each cluster it takes the half-edges starting there,
// follows each unvisited one round its face and applies the rule set. Unless the answer comes
// early, both half-edges of an edge are reached, which the rules need since several look at the
// left face alone.
void Relational_operations_matrix::compute_matrix_topo_graph_half_edges_(int a, int b) {
  Topo_graph& g = topo_graph_;
  visited_index_ = g.create_user_index_for_half_edges();
  bool done = false;
  for (int cluster = g.get_first_cluster(); cluster != -1 && !done; cluster = g.get_next_cluster(cluster)) {
    const int first = g.get_cluster_half_edge(cluster);
    // A cluster without half-edges is a lone point and offers these rules nothing to judge.
    if (first == -1) continue;
    int h = first;
    do {
      if (g.get_half_edge_user_index(h, visited_index_) != 1) {
        int e = h;
        // Each half-edge is marked after its rule has run, and vertex_rule_ reads those marks. At
        // the free end of a line, the half-edge before the twin is e itself: marked earlier, it
        // would silence the vertex rules for that end.
        do {
          if ((this->*predicates_)(e, a, b)) {
            done = true;
            break;
          }
          g.set_half_edge_user_index(e, visited_index_, 1);
          e = g.get_half_edge_next(e);
        } while (e != h);
      }
      // The twin ends where h starts, so its next half-edge starts there too: this turns around
      // the cluster until first comes back.
      h = g.get_half_edge_next(g.get_half_edge_twin(h));
    } while (h != first && !done);
  }
  // Needed only after a full walk. When the rules stopped the walk early, all_known_ had already
  // closed each open cell.
  if (!done) set_remaining_predicates_to_false_();
  g.delete_user_index_for_half_edges(visited_index_);
  visited_index_ = -1;
}

// Serves the pairs with points on one side. Each cluster is judged by itself, and the walk ends as
// soon as no open cell can change the verdict.
void Relational_operations_matrix::compute_matrix_topo_graph_clusters_(int a, int b) {
  for (int cluster = topo_graph_.get_first_cluster(); cluster != -1; cluster = topo_graph_.get_next_cluster(cluster))
    if ((this->*predicates_)(cluster, a, b)) return;
  set_remaining_predicates_to_false_();
}

// True while the half-edge before the twin, which ends at the same cluster as this one, is
// unvisited. Vertex rules concern the cluster and not the edge, so this spares repeating them for
// further half-edges that arrive there.
bool Relational_operations_matrix::vertex_rule_(int half_edge) const {
  const int before_twin = topo_graph_.get_half_edge_prev(topo_graph_.get_half_edge_twin(half_edge));
  return topo_graph_.get_half_edge_user_index(before_twin, visited_index_) != 1;
}

// --- the cell rules --------------------------------------------------------------------------

bool Relational_operations_matrix::area_area_predicates_(int e, int id_a, int id_b) {
  // Judges an edge by which polygons cover the faces on its two sides. For the area cells II, IE
  // and EI it reads the left face alone and relies on the walk to bring the twin for the other
  // side.
  const Topo_graph& g = topo_graph_;
  const int left = g.get_half_edge_face_parentage(e);
  const int right = g.get_half_edge_face_parentage(g.get_half_edge_twin(e));
  const int edge = g.get_half_edge_parentage(e) & g.get_edge_parentage_mask();
  if (perform_predicates_[II] && has(left, id_a) && has(left, id_b)) raise_(II, 2);
  // With A on both sides the edge is not part of A's outline, so it is B's outline running inside
  // A. BI below is the mirror case.
  if (perform_predicates_[IB] && has(left, id_a) && has(right, id_a)) raise_(IB, 1);
  if (perform_predicates_[IE] && has(left, id_a) && !has(left, id_b)) raise_(IE, 2);
  if (perform_predicates_[BI] && has(left, id_b) && has(right, id_b)) raise_(BI, 1);
  // A shared edge gives 1. Failing that, a shared cluster gives 0, tried just while the cell has
  // no value; a shared edge found later can still take it to 1.
  if (perform_predicates_[BB]) {
    if (has(edge, id_a) && has(edge, id_b)) {
      raise_(BB, 1);
    } else if (matrix_[BB] < 0 && vertex_rule_(e)) {
      const int cl = g.get_cluster_parentage(g.get_half_edge_to(e));
      if (has(cl, id_a) && has(cl, id_b)) raise_(BB, 0);
    }
  }
  // With B on neither side the edge cannot belong to B's outline, so it is A's, lying outside B.
  if (perform_predicates_[BE] && !has(left, id_b) && !has(right, id_b)) raise_(BE, 1);
  if (perform_predicates_[EI] && has(left, id_b) && !has(left, id_a)) raise_(EI, 2);
  if (perform_predicates_[EB] && !has(left, id_a) && !has(right, id_a)) raise_(EB, 1);
  // The highest dimension each cell can reach for this pair of types; all_known_ uses it to tell
  // whether a digit in the pattern can still be missed.
  static const int max[9] = {2, 1, 2, 1, 1, 1, 2, 1, 2};
  return all_known_(max);
}

// The polygon comes first and the line second: faces tell inside from outside, and the end count
// at the cluster tells the line's boundary from its interior. A line that starts outside, crosses
// the outline once and ends inside gives II 1, IB 0, BI 0, EI 1 and EB 0.
bool Relational_operations_matrix::area_line_predicates_(int e, int id_a, int id_b) {
  const Topo_graph& g = topo_graph_;
  const int left = g.get_half_edge_face_parentage(e);
  const int right = g.get_half_edge_face_parentage(g.get_half_edge_twin(e));
  const int edge = g.get_half_edge_parentage(e) & g.get_edge_parentage_mask();
  const int to = g.get_half_edge_to(e);
  const int cl = g.get_cluster_parentage(to);
  const int cnt_b = g.get_cluster_user_index(to, cluster_index_b_);
  // The vertex rules run once per cluster, through its first visited half-edge.
  const bool vertex = vertex_rule_(e);
  if (perform_predicates_[II] && has(left, id_a) && has(right, id_a)) raise_(II, 1);
  // The line's end lies off A's outline, so the faces around it are all inside A or all outside,
  // and the left one tells which. EB below rests on the same argument.
  if (perform_predicates_[IB] && vertex && has(cl, id_b) && !has(cl, id_a) && odd(cnt_b) && has(left, id_a))
    raise_(IB, 0);
  // A stretch of line along the outline gives 1; a crossing or touch at a vertex where the line
  // does not end gives 0. A shared cluster with an odd count belongs to BB instead.
  if (perform_predicates_[BI]) {
    if (has(edge, id_a) && has(edge, id_b))
      raise_(BI, 1);
    else if (vertex && has(cl, id_a) && has(cl, id_b) && even(cnt_b))
      raise_(BI, 0);
  }
  if (perform_predicates_[BB] && vertex && has(cl, id_a) && has(cl, id_b) && odd(cnt_b)) raise_(BB, 0);
  if (perform_predicates_[BE] && has(edge, id_a) && !has(edge, id_b)) raise_(BE, 1);
  // A polygon's own edge has A on one side, so an edge with A on neither side is the line's.
  if (perform_predicates_[EI] && !has(left, id_a) && !has(right, id_a)) raise_(EI, 1);
  if (perform_predicates_[EB] && vertex && has(cl, id_b) && !has(cl, id_a) && odd(cnt_b) && !has(left, id_a))
    raise_(EB, 0);
  static const int max[9] = {1, 0, 2, 1, 0, 1, 1, 0, 2};
  return all_known_(max);
}

// No faces are used here: cells come from the parentage of edges and clusters and from the end
// counts of both lines. Two lines crossing in their middles share a cluster with counts 0 and 0,
// so II is 0; an end of A resting on the middle of B has counts 1 and 0 and raises BI.
bool Relational_operations_matrix::line_line_predicates_(int e, int id_a, int id_b) {
  const Topo_graph& g = topo_graph_;
  const int edge = g.get_half_edge_parentage(e) & g.get_edge_parentage_mask();
  const int to = g.get_half_edge_to(e);
  const int cl = g.get_cluster_parentage(to);
  const int cnt_a = g.get_cluster_user_index(to, cluster_index_a_);
  const int cnt_b = g.get_cluster_user_index(to, cluster_index_b_);
  const bool vertex = vertex_rule_(e);
  const bool both = has(cl, id_a) && has(cl, id_b);
  if (perform_predicates_[II]) {
    if (has(edge, id_a) && has(edge, id_b))
      raise_(II, 1);
    else if (vertex && both && even(cnt_a) && even(cnt_b))
      raise_(II, 0);
  }
  if (perform_predicates_[IB] && vertex && both && even(cnt_a) && odd(cnt_b)) raise_(IB, 0);
  // There is no vertex form: where a line leaves the other it does so along a stretch, so the cell
  // is 1 or empty.
  if (perform_predicates_[IE] && has(edge, id_a) && !has(edge, id_b)) raise_(IE, 1);
  if (perform_predicates_[BI] && vertex && both && even(cnt_b) && odd(cnt_a)) raise_(BI, 0);
  if (perform_predicates_[BB] && vertex && both && odd(cnt_a) && odd(cnt_b)) raise_(BB, 0);
  // An odd count already implies a vertex of A in the cluster, since -1 is not odd, so A's
  // parentage need not be tested. EB below does the same for B.
  if (perform_predicates_[BE] && vertex && !has(cl, id_b) && odd(cnt_a)) raise_(BE, 0);
  if (perform_predicates_[EI] && has(edge, id_b) && !has(edge, id_a)) raise_(EI, 1);
  if (perform_predicates_[EB] && vertex && !has(cl, id_a) && odd(cnt_b)) raise_(EB, 0);
  static const int max[9] = {1, 0, 1, 0, 0, 0, 1, 0, 2};
  return all_known_(max);
}

// A cluster without half-edges lies off the polygon's outline, and the parentage of its chain
// tells whether A surrounds it. For other clusters face stays 0 and the cluster's own parentage
// shows that it lies on A.
bool Relational_operations_matrix::area_point_predicates_(int c, int id_a, int id_b) {
  const Topo_graph& g = topo_graph_;
  const int cl = g.get_cluster_parentage(c);
  const int chain = g.get_cluster_chain(c);
  const int face = g.get_cluster_half_edge(c) == -1 && chain != -1 ? g.get_chain_parentage(chain) : 0;
  if (perform_predicates_[II] && !has(cl, id_a) && has(face, id_a)) raise_(II, 0);
  if (perform_predicates_[BI] && has(cl, id_a) && has(cl, id_b)) raise_(BI, 0);
  // B need not be tested: a cluster that is not on A can only hold points of B.
  if (perform_predicates_[EI] && !has(cl, id_a) && !has(face, id_a)) raise_(EI, 0);
  static const int max[9] = {0, 0, 2, 0, 0, 1, 0, 0, 2};
  return all_known_(max);
}

// An end of the line covered by a point gives BI and an uncovered one BE; a closed line has no odd
// cluster, so both stay empty. A point in the middle of a segment shares a cluster with the line
// because cracking gives the line a vertex there.
bool Relational_operations_matrix::line_point_predicates_(int c, int id_a, int id_b) {
  const Topo_graph& g = topo_graph_;
  const int cl = g.get_cluster_parentage(c);
  const int cnt_a = g.get_cluster_user_index(c, cluster_index_a_);
  if (perform_predicates_[II] && has(cl, id_a) && has(cl, id_b) && even(cnt_a)) raise_(II, 0);
  if (perform_predicates_[BI] && has(cl, id_a) && has(cl, id_b) && odd(cnt_a)) raise_(BI, 0);
  if (perform_predicates_[BE] && has(cl, id_a) && !has(cl, id_b) && odd(cnt_a)) raise_(BE, 0);
  if (perform_predicates_[EI] && has(cl, id_b) && !has(cl, id_a)) raise_(EI, 0);
  static const int max[9] = {0, 0, 1, 0, 0, 0, 0, 0, 2};
  return all_known_(max);
}

// Points merged by clustering share a cluster, so a shared cluster is what equality means here.
// Each of the three cells is 0 or empty, so the first hit settles it.
bool Relational_operations_matrix::point_point_predicates_(int c, int id_a, int id_b) {
  const int cl = topo_graph_.get_cluster_parentage(c);
  if (perform_predicates_[II] && has(cl, id_a) && has(cl, id_b)) raise_(II, 0);
  if (perform_predicates_[IE] && has(cl, id_a) && !has(cl, id_b)) raise_(IE, 0);
  if (perform_predicates_[EI] && has(cl, id_b) && !has(cl, id_a)) raise_(EI, 0);
  static const int max[9] = {0, 0, 0, 0, 0, 0, 0, 0, 2};
  return all_known_(max);
}

// --- the pair routines -----------------------------------------------------------------------

bool Relational_operations_matrix::polygon_relate_polygon_(const Polygon& a, const Polygon& b, double t,
                                                           const std::string& pattern, Progress_tracker* tracker) {
  // A local evaluator for each call keeps matrix, flags and graph apart from other calls. The
  // routines that follow do the same with their own presets; true asks for the half-edge walk.
  Relational_operations_matrix m;
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_area_area_predicates_, true, tracker);
}

bool Relational_operations_matrix::polygon_relate_polyline_(const Polygon& a, const Polyline& b, double t,
                                                            const std::string& pattern, Progress_tracker* tracker) {
  Relational_operations_matrix m;
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_area_line_predicates_, true, tracker);
}

bool Relational_operations_matrix::polyline_relate_polyline_(const Polyline& a, const Polyline& b, double t,
                                                             const std::string& pattern, Progress_tracker* tracker) {
  Relational_operations_matrix m;
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_line_line_predicates_, true, tracker);
}

bool Relational_operations_matrix::polygon_relate_multi_point_(const Polygon& a, const Multi_point& b, double t,
                                                               const std::string& pattern, Progress_tracker* tracker) {
  Relational_operations_matrix m;
  // Here false asks for the cluster walk: a point lying off the outline has no half-edges, so the
  // other walk would miss it.
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_area_point_predicates_, false, tracker);
}

bool Relational_operations_matrix::polyline_relate_multi_point_(const Polyline& a, const Multi_point& b, double t,
                                                                const std::string& pattern, Progress_tracker* tracker) {
  Relational_operations_matrix m;
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_line_point_predicates_, false, tracker);
}

bool Relational_operations_matrix::polyline_relate_point_(const Polyline& a, const Point& b, double t,
                                                          const std::string& pattern, Progress_tracker* tracker) {
  // A single point is treated as a multipoint of one, with the same vertex description as b, so
  // the line rules need no second version.
  Multi_point points(b.get_description());
  points.add(b);
  return polyline_relate_multi_point_(a, points, t, pattern, tracker);
}

bool Relational_operations_matrix::multi_point_relate_multi_point_(const Multi_point& a, const Multi_point& b, double t,
                                                                   const std::string& pattern,
                                                                   Progress_tracker* tracker) {
  Relational_operations_matrix m;
  return m.evaluate_(a, b, t, pattern, &Relational_operations_matrix::set_point_point_predicates_, false, tracker);
}

namespace {

// The cells of the routines without a graph: all F but EE.
struct Plain_cells {
  Plain_cells() {
    // No cell starts undecided, because the tests in these routines answer everything at once;
    // each routine writes just the cells that are not empty.
    for (int& c : cells) c = empty_cell;
    cells[EE] = 2;
  }
  int cells[9];
};

}  // namespace

bool Relational_operations_matrix::point_relate_point_(const Point& a, const Point& b, double t,
                                                       const std::string& pattern, Progress_tracker*) {
  Plain_cells m;
  // Squared distances avoid a root, and a distance of exactly t still counts as equal: with t =
  // 0.5, 0.25 <= 0.25 sets II. Otherwise each point lies in the other's exterior.
  if (sqr_distance(a.get_xy(), b.get_xy()) <= t * t) {
    m.cells[II] = 0;
  } else {
    m.cells[IE] = 0;
    m.cells[EI] = 0;
  }
  return relation_compare_(m.cells, pattern);
}

bool Relational_operations_matrix::multi_point_relate_point_(const Multi_point& a, const Point& b, double t,
                                                             const std::string& pattern, Progress_tracker*) {
  Plain_cells m;
  const Point_2D q = b.get_xy();
  const Multi_vertex_geometry_impl& points = vertices_of(a);
  bool near = false, far = false;
  // Stops once one near and one far point have been seen, as further points can change no cell.
  for (int i = 0, n = points.get_point_count(); i < n && !(near && far); ++i) {
    if (sqr_distance(points.get_xy(i), q) <= t * t)
      near = true;
    else
      far = true;
  }
  if (near) m.cells[II] = 0;
  if (far || !near) m.cells[IE] = 0;
  // The point b lies outside a when no point of a is within the tolerance of it.
  if (!near) m.cells[EI] = 0;
  return relation_compare_(m.cells, pattern);
}

bool Relational_operations_matrix::polygon_relate_point_(const Polygon& a, const Point& b, double t,
                                                         const std::string& pattern, Progress_tracker*) {
  Plain_cells m;
  // The outcomes exclude one another, so exactly one of II, BI and EI is set.
  const Polygon_utils::Pi_p_result c = Polygon_utils::is_point_in_polygon_2D(a, b.get_xy(), t);
  if (c == Polygon_utils::pip_inside)
    m.cells[II] = 0;
  else if (c == Polygon_utils::pip_boundary)
    m.cells[BI] = 0;
  else
    m.cells[EI] = 0;
  // A single point covers neither the area nor its outline, wherever it lies, so these two cells
  // do not depend on the test above.
  m.cells[IE] = 2;
  m.cells[BE] = 1;
  return relation_compare_(m.cells, pattern);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
