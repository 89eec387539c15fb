/*
 * Each comparison turns its two elements into prepared edge records, rules out x ranges that lie
 * apart, and then picks a test by which of the two segments are horizontal. Records come from a
 * cache with one slot per masked element number, or from one of two scratch records when the slot
 * is taken. The tests answer -1 or 1 for left or right; a touch or crossing instead sets a flag
 * that stays up, and its -1 is no order, so the owner must read and clear the flag before relying
 * on later answers. The point locator keeps no cache: it reads each segment from the shape and
 * remembers the nearest hit along the search path.
 */
#include "geometry/topology/sweep_comparator.h"

#include <algorithm>
#include <cmath>

#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// Exact equality of x and y (a NaN never equals).
bool sweep_same_xy(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// The cache's slots: the power of two at or above one and a half per point,
// capped at most (a power of two); none for an empty shape.
int cache_slot_count(int points, int most) {
  // Ten points want 15 slots and get 16; a single point wants 1 and gets 1.
  const int wanted = std::min(points * 3 / 2, most);
  if (wanted <= 0) return 0;
  int slots = 1;
  while (slots < wanted) slots *= 2;
  return slots;
}

}  // namespace

// The cache is sized from slot_count_, so that member has to stay declared before cache_slots_ in
// the class.
Sweep_comparator::Sweep_comparator(const Edit_shape* shape, double tolerance, bool report_non_simple)
    : Treap::Comparator(true),
      shape_(shape),
      tolerance_(tolerance),
      tolerance_10_(10.0 * tolerance),
      report_non_simple_(report_non_simple),
      slot_count_(cache_slot_count(shape->get_total_point_count(), max_cached_edges_)),
      cache_slots_(size_t(slot_count_)) {
  // Records are made as the cache fills: a sweep of a few segments makes few.
  free_edges_.reserve(cache_slots_.size());
  edge_pool_.reserve(cache_slots_.size());
}

// Forgetting the scratch vertices forces both scratch records to be rebuilt at the next event.
// Records in the cache survive the move.
void Sweep_comparator::set_sweep_point(double x, double y) {
  sweep_x_ = x;
  sweep_y_ = y;
  first_operand_vertex_ = second_operand_vertex_ = -1;
  scratch_vertex_1_ = scratch_vertex_2_ = -1;
}

int Sweep_comparator::compare(const Treap& treap, int element, int node) {
  if (intersection_detected_) return -1;
  // Recorded only past the flag test, so after an intersection it still names the node at which
  // the comparison raised it.
  last_node_ = node;
  const int other = treap.get_element(node);
  return compare_segments(element, element, other, other);
}

// --- the edge cache --------------------------------------------------------------------

Sweep_comparator::Simple_edge* Sweep_comparator::try_get_cached_edge_(int element) {
  // With no slots the mask would be -1 and let the element number through unchanged as an index
  // into an empty vector.
  if (slot_count_ == 0) return nullptr;
  Simple_edge* e = cache_slots_[slot_of_(element)];
  // Different elements can share a slot: with 16 slots, 3 and 19 both map to slot 3. The id tells
  // whose record it is.
  return e && e->id == element ? e : nullptr;
}

Sweep_comparator::Simple_edge* Sweep_comparator::try_create_cached_edge_(int element) {
  if (slot_count_ == 0) return nullptr;
  Simple_edge*& slot = cache_slots_[slot_of_(element)];
  // An occupied slot is never evicted. compare_segments relies on this: it still holds the first
  // operand's record while the second one is prepared.
  if (slot) return nullptr;
  Simple_edge* e;
  if (!free_edges_.empty()) {
    e = free_edges_.back();
    free_edges_.pop_back();
  } else {
    edge_pool_.emplace_back();  // within the capacity reserved: never moves
    e = &edge_pool_.back();
  }
  e->id = element;
  slot = e;
  return e;
}

// Records are found by element number alone, so one left behind would answer for whatever segment
// the element stands for next. The id test spares another element's record in the same slot.
void Sweep_comparator::try_delete_cached_edge_(int element) {
  if (slot_count_ == 0) return;
  Simple_edge*& slot = cache_slots_[slot_of_(element)];
  if (slot && slot->id == element) {
    free_edges_.push_back(slot);
    slot = nullptr;
  }
}

void Sweep_comparator::init_simple_edge_(Simple_edge* edge, int vertex) {
  shape_->query_line_connector(vertex, edge->line);
  finish_simple_edge_(edge);
}

void Sweep_comparator::finish_simple_edge_(Simple_edge* edge) {
  const Point_2D s = edge->line.get_start_xy();
  const Point_2D e = edge->line.get_end_xy();
  edge->x_min = std::min(s.x, e.x);
  // Widening one side is enough, since both range tests compare an x_min with an x_max. With
  // tolerance 0.1, a segment ending at x = 1 and one starting at 1.05 are not ruled apart (1.05 <
  // 1.1) and go on to the finer tests.
  edge->x_max = std::max(s.x, e.x) + tolerance_;
  edge->line.orient_bottom_up_();
  const Point_2D a = edge->line.get_start_xy();
  const Point_2D b = edge->line.get_end_xy();
  edge->horizontal = a.y == b.y;
  // A recycled record that becomes horizontal keeps its former slope. Nothing reads it, because
  // slopes are used only when both edges are non-horizontal.
  if (!edge->horizontal) edge->dx_dy = (b.x - a.x) / (b.y - a.y);
}

Sweep_comparator::Simple_edge* Sweep_comparator::operand_(int element, int vertex, int& operand_vertex,
                                                          Simple_edge& scratch, int& scratch_vertex) {
  // This keeps the vertex as passed, possibly -1, even when the real one is looked up below.
  operand_vertex = vertex;
  if (Simple_edge* cached = try_get_cached_edge_(element)) return cached;
  Point_2D start, end;
  if (vertex == -1 && ends_of_(element, start, end)) {
    // The order of the ends, and so the sign of a zero that min and max
    // pick, changes no comparison below.
    Simple_edge* e = try_create_cached_edge_(element);
    if (!e) {
      e = &scratch;
      e->id = element;
      // A record built from the owner's ends belongs to no vertex; -1 keeps the reuse test below
      // from taking it for one that does.
      scratch_vertex = -1;
    }
    e->line.set_start_xy(start);
    e->line.set_end_xy(end);
    finish_simple_edge_(e);
    return e;
  }
  if (vertex == -1) vertex = vertex_of_(element);
  // An element whose slot is taken may be compared with many nodes in one descent; its scratch
  // record is then prepared once. Both vertex and element must match.
  if (scratch_vertex == vertex && scratch.id == element) return &scratch;
  Simple_edge* e = try_create_cached_edge_(element);
  if (!e) {
    e = &scratch;
    e->id = element;
    scratch_vertex = vertex;
  }
  init_simple_edge_(e, vertex);
  return e;
}

// --- comparisons -----------------------------------------------------------------------

int Sweep_comparator::report_intersection_() {
  // The reporting mode keeps the operand vertices for the owner to read. The other mode drops them
  // together with the scratch records, so the next comparison prepares those afresh.
  intersection_detected_ = true;
  if (report_non_simple_) {
    non_simple_reason_ = 4;
    non_simple_vertex_1_ = first_operand_vertex_;
    non_simple_vertex_2_ = second_operand_vertex_;
  } else {
    first_operand_vertex_ = second_operand_vertex_ = -1;
    scratch_vertex_1_ = scratch_vertex_2_ = -1;
  }
  return -1;
}

int Sweep_comparator::report_duplicate_() {
  intersection_detected_ = true;
  non_simple_reason_ = 5;
  non_simple_vertex_1_ = first_operand_vertex_;
  non_simple_vertex_2_ = second_operand_vertex_;
  return -1;
}

// Unlike compare, this does not look at the flag first. Call it with the flag cleared, or the
// tests below take an old intersection for a new one.
int Sweep_comparator::compare_segments(int first_element, int first_vertex, int second_element, int second_vertex) {
  const Simple_edge* a =
      operand_(first_element, first_vertex, first_operand_vertex_, scratch_edge_1_, scratch_vertex_1_);
  const Simple_edge* b =
      operand_(second_element, second_vertex, second_operand_vertex_, scratch_edge_2_, scratch_vertex_2_);
  // The x ranges, widened by the tolerance on the right, do not overlap.
  if (b->x_min > a->x_max) return -1;
  if (a->x_min > b->x_max) return 1;
  if (!a->horizontal && !b->horizontal) return compare_non_horizontal_(*a, *b);
  if (a->horizontal && !b->horizontal) return compare_horizontal_1_(a->line, b->line);
  if (!a->horizontal) {
    const int r = compare_horizontal_1_(b->line, a->line);
    // The operands were swapped, so the answer is negated, but the -1 of a reported intersection
    // must not turn into 1.
    return intersection_detected_ ? -1 : -r;
  }
  return compare_horizontal_2_(a->line, b->line);
}

// A shared end is left out of the test, and the other ends decide the order. Otherwise the sides
// at the bottom and top of the common height range must agree. For (0,0)-(2,2) against (2,0)-(0,2)
// the lower test gives -1 and the upper 1, so they cross.
int Sweep_comparator::compare_non_horizontal_(const Simple_edge& a, const Simple_edge& b) {
  const Point_2D& a0 = a.line.get_start_xy();
  const Point_2D& a1 = a.line.get_end_xy();
  const Point_2D& b0 = b.line.get_start_xy();
  const Point_2D& b1 = b.line.get_end_xy();
  if (sweep_same_xy(a0, b0)) {
    if (sweep_same_xy(a1, b1)) return report_non_simple_ ? report_duplicate_() : 0;
    return compare_non_horizontal_upper_end_(a, b);
  }
  if (sweep_same_xy(a1, b1)) return compare_non_horizontal_lower_end_(a, b);
  const int lower = compare_non_horizontal_lower_end_(a, b);
  if (intersection_detected_) return -1;
  const int upper = compare_non_horizontal_upper_end_(a, b);
  if (intersection_detected_) return -1;
  if (lower < 0 && upper < 0) return -1;
  if (lower > 0 && upper > 0) return 1;
  return report_intersection_();  // the lines cross between the two heights
}

int Sweep_comparator::compare_non_horizontal_upper_end_(const Simple_edge& a, const Simple_edge& b) {
  // The lower of the two upper ends is at a height both edges reach. When that end is b's, the
  // sign passed is -1, so the answer still speaks of a relative to b.
  const bool a_lower = a.line.get_end_xy().y <= b.line.get_end_xy().y;
  return a_lower ? compare_end_with_edge_(a.line.get_end_xy(), b, 1)
                 : compare_end_with_edge_(b.line.get_end_xy(), a, -1);
}

int Sweep_comparator::compare_non_horizontal_lower_end_(const Simple_edge& a, const Simple_edge& b) {
  // Likewise the higher of the two lower ends is taken, where both edges already exist.
  const bool a_upper = a.line.get_start_xy().y >= b.line.get_start_xy().y;
  return a_upper ? compare_end_with_edge_(a.line.get_start_xy(), b, 1)
                 : compare_end_with_edge_(b.line.get_start_xy(), a, -1);
}

int Sweep_comparator::compare_end_with_edge_(const Point_2D& end, const Simple_edge& other, int s) {
  const Point_2D& o0 = other.line.get_start_xy();
  // Both offsets are measured from the other edge's lower end. For an edge (0,0)-(2,4) and the end
  // (3,2), o is 2 * 0.5 = 1 and e is 3, so the end lies right. Only gaps of up to ten tolerances
  // need the exact test.
  const double o = (end.y - o0.y) * other.dx_dy;
  const double e = end.x - o0.x;
  if (o - tolerance_10_ > e) return -s;
  if (e > o + tolerance_10_) return s;
  if (other.line.is_intersecting_point_(end, tolerance_, true)) return report_intersection_();
  return o > e ? -s : s;
}

// Answers for h relative to n. It needs h running left to right, n running upwards, and h at a
// height n spans, because the general case below measures against n's whole line.
int Sweep_comparator::compare_horizontal_1_(const Line& h, const Line& n) {
  const Point_2D& h0 = h.get_start_xy();
  const Point_2D& h1 = h.get_end_xy();
  const Point_2D& n0 = n.get_start_xy();
  const Point_2D& n1 = n.get_end_xy();
  const double height = n1.y - n0.y;
  if (sweep_same_xy(h0, n0)) {
    // A common start: h lies right of n unless they overlap.
    if (h1.x > n1.x) {
      // Here n leans right and ends short of h's end, so it can touch h only with its upper end,
      // and only if it is nearly flat.
      if (n1.x > n0.x && height < 2.0 * tolerance_ && h.is_intersecting_point_(n1, tolerance_, true))
        return report_intersection_();
      return 1;
    }
    // The quotient is n's height above h's end: for h (0,0)-(2,0) and n (0,0)-(10,1) it is 2 * 1 /
    // 10 = 0.2. The divisor is positive, as n reaches at least as far right as h.
    if ((h1.x - h0.x) * height / (n1.x - n0.x) < tolerance_10_ && n.is_intersecting_point_(h1, tolerance_, true))
      return report_intersection_();
    return 1;
  }
  if (sweep_same_xy(h1, n1)) {
    // A common end: h lies left of n unless they overlap.
    if (n0.x > h0.x) {
      if (n1.x > n0.x && height < 2.0 * tolerance_ && h.is_intersecting_point_(n0, tolerance_, true))
        return report_intersection_();
      return -1;
    }
    if (n.is_intersecting_point_(h0, tolerance_, true)) return report_intersection_();
    return -1;
  }
  Point_2D normal(height, -(n1.x - n0.x));  // to the right of n
  normal.normalize();
  // Signed distances of h's ends from n, positive to the right. For n (0,0)-(0,4) and h
  // (-1,2)-(3,2) they are -1 and 3; opposite signs mean that h crosses n.
  const double dl = (h0.x - n0.x) * normal.x + (h0.y - n0.y) * normal.y;
  const double dr = (h1.x - n0.x) * normal.x + (h1.y - n0.y) * normal.y;
  const bool start_nearer = std::fabs(dr) > std::fabs(dl);
  const double nearest = start_nearer ? dl : dr;
  if (std::fabs(nearest) < tolerance_10_ && n.is_intersecting_point_(start_nearer ? h0 : h1, tolerance_, true))
    return report_intersection_();
  if (dl < 0 && dr < 0) return -1;
  if (dl > 0 && dr > 0) return 1;
  return report_intersection_();
}

int Sweep_comparator::compare_horizontal_2_(const Line& a, const Line& b) {
  // Two horizontal segments have no left or right order once their ranges meet, so they are either
  // identical or an intersection.
  if (sweep_same_xy(a.get_start_xy(), b.get_start_xy()) && sweep_same_xy(a.get_end_xy(), b.get_end_xy()))
    return report_non_simple_ ? report_duplicate_() : 0;
  // Both lie on the sweep line and their x ranges overlap.
  return report_intersection_();
}

// --- locating a point -----------------------------------------------------------------

Sweep_moniker_comparator::Sweep_moniker_comparator(const Edit_shape* shape, double tolerance)
    : shape_(shape), tolerance_(tolerance) {}

// Must precede each search: a smallest distance left from the previous point would hide farther
// hits of the new one.
void Sweep_moniker_comparator::set_point(const Point_2D& p) {
  point_ = p;
  found_ = false;
  found_node_ = -1;
  reset_min_distance();
}

// The return value only steers the search; whether the point was hit is told by found().
int Sweep_moniker_comparator::compare_vertex_(const Treap&, int node, int vertex) {
  shape_->query_line_connector(vertex, line_);
  const Point_2D& s = line_.get_start_xy();
  const Point_2D& e = line_.get_end_xy();
  const double x_min = std::min(s.x, e.x);
  const double x_max = std::max(s.x, e.x);
  if (x_min > point_.x + tolerance_) return -1;
  if (point_.x - tolerance_ > x_max) return 1;
  // A horizontal segment within x reach ends the search at once, without measuring a distance.
  if (s.y == e.y) {
    found_ = true;
    found_node_ = node;
    return 0;
  }
  line_.orient_bottom_up_();
  const Point_2D& a = line_.get_start_xy();
  const Point_2D& b = line_.get_end_xy();
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Signed distance from the line, positive to the right: for (0,0)-(0,4) and the point (3,2) it
  // is 12 / 4 = 3. The root is never zero, as horizontal segments have already returned.
  const double c = ((point_.x - a.x) * dy - (point_.y - a.y) * dx) / std::sqrt(dx * dx + dy * dy);
  if (c < -10.0 * tolerance_) return -1;
  if (c > 10.0 * tolerance_) return 1;
  if (line_.is_intersecting_point_(point_, tolerance_, false)) {
    // A hit does not stop the descent, since a nearer segment may follow. With tolerance 1, a hit
    // at distance 0.6 is recorded and the search goes on; one at 0.2 is under 0.25 and ends it.
    if (min_distance_ > std::fabs(c)) {
      min_distance_ = std::fabs(c);
      found_node_ = node;
    }
    found_ = true;
    if (std::fabs(c) < 0.25 * tolerance_) return 0;
  }
  return c < 0 ? -1 : 1;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
