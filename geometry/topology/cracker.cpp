/*
 * Cracks an edit shape's segments, or tests whether they need it, by separate routes. Cracking
 * sends small shapes through a pairwise comparison that splits segments and moves points as it
 * goes, and hands larger ones to Plane_sweep_cracker_helper. The test runs its own sweep, which
 * keeps the active segments ordered in a treap through a shared Sweep_comparator and stops at the
 * first finding. That test uses a fresh Cracker for each of its two passes, because the treap, the
 * comparator and the recorded reason belong to one pass.
 */
#include "geometry/topology/cracker.h"

#include <utility>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/transformation_2d.h"
#include "geometry/model/line.h"
#include "geometry/model/point.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/non_simple_result.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"
#include "geometry/topology/segment_intersector.h"
#include "geometry/topology/sweep_comparator.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// The limit is inclusive and is compared with the point count of the whole shape: 14 points still
// go pair by pair, 15 go to the sweep.
constexpr int brute_force_vertex_limit = 14;

bool is_point_geometry(const Edit_shape& shape, int v) {
  return Geometry::is_point_like(shape.get_geometry_type(shape.get_geometry_from_path(shape.get_path_from_vertex(v))));
}

// Points on the border count as inside, and a NaN coordinate fails the comparisons, so such a
// point is reported as outside.
bool contains(const Envelope_2D& e, const Point_2D& p) {
  return p.x >= e.xmin && p.x <= e.xmax && p.y >= e.ymin && p.y <= e.ymax;
}

Envelope_2D envelope_of(const Line& line) {
  Envelope_2D e;
  line.query_envelope(e);
  return e;
}

// x' = y, y' = x: applied twice it is the identity.
Transformation_2D cracker_swap_xy() {
  Transformation_2D t;
  t.xx = 0;
  t.xy = 1;
  t.xd = 0;
  t.yx = 1;
  t.yy = 0;
  t.yd = 0;
  return t;
}

// p lies above w in sweep order.
bool above(const Point_2D& p, const Point_2D& w) { return p.y > w.y || (p.y == w.y && p.x > w.x); }

}  // namespace

Cracker::Cracker(Edit_shape& shape, double tolerance, Progress_tracker* tracker)
    : shape_(&shape), progress_tracker_(tracker), tolerance_(tolerance) {}

Cracker::~Cracker() = default;

bool Cracker::can_be_cracked(const Edit_shape& shape) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    if (Geometry::is_multi_path(shape.get_geometry_type(g))) return true;
  }
  return false;
}

bool Cracker::execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                      Crossing_noder::Split_record* record, Touched* touched, bool handles_ascend,
                      const Point_2D* positions, const int* vertices) {
  // Reset before the early returns, so that a shape with nothing to crack and one cracked pair by
  // pair both leave known false with no vertices from an earlier call.
  if (touched) {
    touched->known = false;
    touched->vertices.clear();
  }
  if (!can_be_cracked(shape)) {
    if (record) record->clear();
    return false;
  }
  Cracker cracker(shape, tolerance, tracker);
  if (shape.get_total_point_count() <= brute_force_vertex_limit) {
    if (record) record->clear();
    return cracker.crack_brute_force_();
  }
  return cracker.planesweep_(record, touched, handles_ascend, positions, vertices);
}

bool Cracker::execute(Edit_shape& shape, Envelope_2D, double tolerance, Progress_tracker* tracker) {
  return execute(shape, tolerance, tracker);
}

bool Cracker::planesweep_(Crossing_noder::Split_record* record, Touched* touched, bool handles_ascend,
                          const Point_2D* positions, const int* vertices) {
  Plane_sweep_cracker_helper helper;
  const bool changed = helper.sweep(*shape_, tolerance_, record, touched ? &touched->vertices : nullptr,
                                    handles_ascend, positions, vertices);
  if (touched) touched->known = helper.touched_known();
  return changed;
}

// Each vertex stands for the segment that starts at it, or for itself when it is a multipoint's
// point. Pairs are segment with segment or segment with point; two points are passed over. The
// shape changes during the walk, so cached copies of v's segment have to be renewed after a split.
bool Cracker::crack_brute_force_() {
  Edit_shape& shape = *shape_;
  Segment_intersector intersector;
  Point point;
  Line s, sa;
  bool changed = false;
  Edit_shape::Vertex_iterator outer = shape.query_vertex_iterator(false);
  for (int v = outer.next(); v != -1; v = outer.next()) {
    geometry_progress(progress_tracker_);
    const bool v_is_point = is_point_geometry(shape, v);
    Envelope_2D e;
    if (!v_is_point) {
      if (!shape.query_line_connector(v, s)) continue;
      if (s.is_degenerate(tolerance_)) continue;
      // Only one envelope of a pair is widened, which is enough to keep pairs up to the tolerance
      // apart. With tolerance 0.1 and a segment from (0,0) to (10,0), a point at (5,0.05) goes on
      // to the intersector, while one at (5,0.2) is dropped here.
      e = envelope_of(s).get_inflated(tolerance_, tolerance_);
    }
    // After v's segment was split it is taken again from the shape; false
    // when it has become degenerate and v is done.
    auto refresh = [&]() {
      changed = true;
      shape.query_line_connector(v, s);
      e = envelope_of(s).get_inflated(tolerance_, tolerance_);
      return !s.is_degenerate(tolerance_);
    };
    // The inner walk runs on a copy of the iterator, so advancing it leaves the outer walk at v.
    Edit_shape::Vertex_iterator inner = outer;
    inner.next();  // v itself
    for (int a = inner.next(); a != -1; a = inner.next()) {
      if (is_point_geometry(shape, a)) {
        if (v_is_point || !contains(e, shape.get_xy(a))) continue;
        intersector.push_segment(s);
        shape.query_point(a, point);
        intersector.intersect(tolerance_, point, 0, 1.0, false);
        const int count = intersector.get_result_segment_count(0);
        if (count > 0) {
          shape.split_segment_(v, intersector, 0, true);
          // The point takes the intersector's result point, so that it lies on the split segment
          // and not merely within tolerance of it.
          shape.set_point(a, intersector.get_result_point());
        }
        // The one intersector serves all pairs, so it is emptied before the break below can leave
        // the loop; otherwise the next pair would be pushed on top of this one. The count was read
        // earlier for the same reason.
        intersector.clear();
        if (count > 0 && !refresh()) break;
        continue;
      }
      if (!shape.query_line_connector(a, sa) || sa.is_degenerate(tolerance_)) continue;
      Envelope_2D ea = envelope_of(sa);
      if (!v_is_point) {
        if (!e.is_intersecting_ne(ea)) continue;
        intersector.push_segment(s);
        intersector.push_segment(sa);
        intersector.intersect(tolerance_, false);
        const int count_0 = intersector.get_result_segment_count(0);
        const int count_1 = intersector.get_result_segment_count(1);
        if (count_0 + count_1 > 0) {
          shape.split_segment_(v, intersector, 0, true);
          shape.split_segment_(a, intersector, 1, true);
        }
        intersector.clear();
        // A split of v's segment makes s and e stale, and refresh renews them and records the
        // change. A split of a's segment alone leaves both valid, so only the flag is set.
        if (count_0 > 0) {
          if (!refresh()) break;
        } else if (count_1 > 0) {
          changed = true;
        }
        continue;
      }
      // Here v is the point and a the segment, so a's envelope is widened instead. The position of
      // v is read from the shape each time, so a snap onto one segment counts in the test against
      // the next.
      ea.inflate(tolerance_, tolerance_);
      if (!contains(ea, shape.get_xy(v))) continue;
      intersector.push_segment(sa);
      shape.query_point(v, point);
      intersector.intersect(tolerance_, point, 0, 1.0, false);
      if (intersector.get_result_segment_count(0) > 0) {
        shape.split_segment_(a, intersector, 0, true);
        shape.set_point(v, intersector.get_result_point());
        changed = true;
      }
      intersector.clear();
    }
  }
  return changed;
}

bool Cracker::needs_cracking(Edit_shape& shape, double tolerance, Non_simple_result* result,
                             Progress_tracker* tracker) {
  if (!can_be_cracked(shape)) return false;
  auto report = [result](const Cracker& c) {
    if (result) {
      result->reason = c.non_simple_reason_;
      result->index1 = c.non_simple_vertex_1_;
      result->index2 = c.non_simple_vertex_2_;
    }
    return true;
  };
  {
    Cracker a(shape, tolerance, tracker);
    if (a.needs_cracking_impl_()) return report(a);
  }
  // Near-coincident horizontal segments are vertical in the transposed pass.
  const Transformation_2D transposition = cracker_swap_xy();
  // The second pass runs only when the first found nothing. The shape itself is transposed, so the
  // swap has to be undone on the normal path and on a throw alike, or the caller would keep x and
  // y exchanged. The reported vertices are handles and stay meaningful after the swap back.
  shape.apply_transformation(transposition);
  bool found;
  Cracker b(shape, tolerance, tracker);
  try {
    found = b.needs_cracking_impl_();
  } catch (...) {
    shape.apply_transformation(transposition);
    throw;
  }
  shape.apply_transformation(transposition);
  return found ? report(b) : false;
}

bool Cracker::check_for_intersections_(int node, int other_node) {
  sweep_comparator_->compare(sweep_structure_, sweep_structure_.get_element(node), other_node);
  const bool found = sweep_comparator_->intersection_detected();
  // The flag is lowered so that a later insertion doesn't read this result as its own. Callers
  // fetch the reason through copy_reason_ after this, so clearing the flag must leave the reason
  // and vertices in place.
  sweep_comparator_->clear_intersection_detected();
  return found;
}

void Cracker::copy_reason_() {
  non_simple_reason_ = sweep_comparator_->get_non_simple_reason();
  non_simple_vertex_1_ = sweep_comparator_->get_non_simple_vertex_1();
  non_simple_vertex_2_ = sweep_comparator_->get_non_simple_vertex_2();
}

// Sweeps upwards through the sorted vertices, taking those at one position as a group. For each
// group it removes the segments that end there, compares the two neighbours this brings together,
// then inserts the segments that start there.
bool Cracker::needs_cracking_impl_() {
  Edit_shape& shape = *shape_;
  Dynamic_array<int, 10> vertices;
  vertices.reserve(shape.get_total_point_count() + 1);
  Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
  for (int v = it.next(); v != -1; v = it.next()) vertices.add(v);
  shape.sort_vertices_simple_by_y_(vertices, 0, vertices.size());
  // The -1 ends both the outer loop and the grouping loop, which therefore test no size; the
  // reserve above leaves room for it.
  vertices.add(-1);

  // The sweep nodes of the (at most two) segments whose upper end is a vertex.
  const int upper_1 = shape.create_user_index();
  const int upper_2 = shape.create_user_index();
  sweep_comparator_ = std::make_shared<Sweep_comparator>(&shape, tolerance_, true);
  sweep_structure_.set_comparator(sweep_comparator_);

  struct Pending {
    int segment;
    int upper;
  };
  Dynamic_array<Pending, 10> insertions;
  Dynamic_array<int, 10> deletions;
  bool found = false;
  for (int i = 0; vertices[i] != -1 && !found;) {
    const Point_2D p = shape.get_xy(vertices[i]);
    int j = i;
    // The first vertex is taken even when it is NaN, which equals nothing.
    for (; vertices[j] != -1 && (j == i || shape.is_equal_xy(vertices[j], p)); ++j) {
      const int w = vertices[j];
      const int next = shape.get_next_vertex(w);
      const int prev = shape.get_prev_vertex(w);
      // A segment is named by its start vertex in path order and inserted from its lower end, with
      // the upper end noted for removal. For a path A(0,0), B(4,4), C(8,0), A queues {A,B}, C
      // queues {B,B}, and both nodes are removed at B. A segment of zero length has no end above
      // the other and is never queued.
      if (next != -1 && above(shape.get_xy(next), p)) insertions.add({w, next});
      if (prev != -1 && above(shape.get_xy(prev), p)) insertions.add({prev, prev});
      for (const int index : {upper_1, upper_2}) {
        const int node = shape.get_user_index(w, index);
        if (node != -1) {
          deletions.add(node);
          shape.set_user_index(w, index, -1);
        }
      }
    }
    // The group holds at least one vertex, so the sweep advances even at a NaN position; without
    // that it would loop forever.
    i = j;

    bool pass_through = deletions.size() == 1 && insertions.size() == 1;
    int prev_node = -1, next_node = -1;
    auto queued = [&deletions](int node) {
      for (const int d : deletions) {
        if (d == node) return true;
      }
      return false;
    };
    // The neighbours must be found before the nodes are deleted, and those about to go don't
    // count. With the order a, d1, d2, b and both d1 and d2 ending, d1 yields a, its next is
    // skipped as queued, and d2 yields b.
    for (int k = 0; k < deletions.size() && (prev_node == -1 || next_node == -1); ++k) {
      if (prev_node == -1) {
        const int n = sweep_structure_.get_prev(deletions[k]);
        if (n != -1 && !queued(n)) prev_node = n;
      }
      if (next_node == -1) {
        const int n = sweep_structure_.get_next(deletions[k]);
        if (n != -1 && !queued(n)) next_node = n;
      }
    }
    sweep_comparator_->set_sweep_point(p.x, p.y);
    if (!deletions.empty()) {
      for (const int node : deletions) sweep_structure_.delete_node(node, -1);
      if (prev_node != -1 && next_node != -1 && check_for_intersections_(prev_node, next_node)) {
        copy_reason_();
        found = true;
        break;
      }
      // With no neighbour on either side there is no position to hand over, so the new segment
      // goes in by the ordinary insertion.
      if (prev_node == -1 && next_node == -1) pass_through = false;
    }
    for (int k = 0; k < insertions.size(); ++k) {
      // When one segment ends and one starts at this position, the new one takes the old one's
      // place between the same neighbours, with no search from the root.
      const int node = k == 0 && pass_through ? sweep_structure_.add_element_at_position(
                                                    prev_node, next_node, insertions[k].segment, true, true, -1)
                                              : sweep_structure_.add_element(insertions[k].segment, -1);
      // Insertion itself runs the comparator, which raises the flag on a finding. The break leaves
      // only this loop; found then ends the sweep.
      if (sweep_comparator_->intersection_detected()) {
        copy_reason_();
        found = true;
        break;
      }
      const int upper = insertions[k].upper;
      // A vertex has one previous and one next segment, so two slots suffice: the first node goes
      // to upper_1, a second to upper_2. The removal step resets a slot to -1 once it has read the
      // node.
      shape.set_user_index(upper, shape.get_user_index(upper, upper_1) == -1 ? upper_1 : upper_2, node);
    }
    insertions.clear();
    deletions.clear();
  }
  // Reached whether the sweep ran out or stopped at a finding, so the temporary indices do not
  // stay on the shape in either case.
  shape.remove_user_index(upper_1);
  shape.remove_user_index(upper_2);
  return found;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
