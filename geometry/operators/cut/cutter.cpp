/*
 * Cuts one polyline by another in three stages, which cut_polyline runs in order: both lines go
 * into one Edit_shape and are cracked, get_cut_events_ turns coinciding vertices into events
 * ordered along the cuttee, and cut_ walks the cuttee and that list together. Path_walk_ holds the
 * state of the walk, while cutter_tangents_, cuttee_tangents_ and classify_ tell on which side the
 * cuttee arrives at a contact. A piece therefore gets its side from the contact that ends it, and
 * the last piece of a path from the contact before it. Temporary vertex user indexes in the shape
 * link the steps.
 */
#include "geometry/operators/cut/cutter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/core/geometry_exception.h"
#include "geometry/model/line.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/polyline.h"
#include "geometry/model/segment_buffer.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double nan_ = std::numeric_limits<double>::quiet_NaN();

// Side codes of the pieces.
constexpr int side_left = 0;
// Left and right must stay 0 and 1: on_contact swaps them with 1 - f, and
// OperatorCutCursor::cut_polyline_ switches on the bare numbers.
constexpr int side_right = 1;
constexpr int side_along = 2;
constexpr int side_undetermined = 3;
constexpr int side_uncut = 4;

// The side of the piece after a contact that left the cuttee on `side`.
int other_side(int side) { return side == side_right ? side_left : side == side_left ? side_right : side_undetermined; }

bool is_first(const Edit_shape& shape, int v) { return shape.get_prev_vertex(v) == -1; }
bool is_last(const Edit_shape& shape, int v) { return shape.get_next_vertex(v) == -1; }

// The straight segment from v to its next vertex, x and y only.
Line segment_at(const Edit_shape& shape, int v) {
  return Line(shape.get_xy(v), shape.get_xy(shape.get_next_vertex(v)));
}

Point_2D unit(Point_2D p) {
  p.normalize();
  return p;
}
Point_2D negated(const Point_2D& p) { return Point_2D(-p.x, -p.y); }
// Exact comparison without tolerance. classify_ relies on it to find a direction again among its
// sorted copies.
bool same(const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; }

// Every vertex of the shape in geometry, path and vertex order.
template <class Visit>
void for_each_vertex(const Edit_shape& shape, Visit visit) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g))
    for (int p = shape.get_first_path(g); p != -1; p = shape.get_next_path(p)) {
      int v = shape.get_first_vertex(p);
      for (int i = 0, n = shape.get_path_size(p); i < n; ++i, v = shape.get_next_vertex(v)) visit(v);
    }
}

// Orders vertices by y, then x, then their number.
class Cutter_vertex_comparer {
 public:
  Cutter_vertex_comparer(const Edit_shape& shape, int numbering) : shape_(shape), numbering_(numbering) {}
  bool operator()(int a, int b) const {
    const Point_2D& p = shape_.get_xy(a);
    const Point_2D& q = shape_.get_xy(b);
    if (p.y != q.y) return p.y < q.y;
    if (p.x != q.x) return p.x < q.x;
    // The tie-break puts coinciding vertices in path order, the cuttee's before the cutter's
    // because its geometry was numbered first. This fixes the order in which their events are
    // recorded.
    return shape_.get_user_index(a, numbering_) < shape_.get_user_index(b, numbering_);
  }

 private:
  const Edit_shape& shape_;
  int numbering_;
};

// Records an event and, for a cuttee vertex met for the first time, its
// position in the list.
void record(Edit_shape& shape, int index, Cutter::Events& list, const Cutter::cut_event& e) {
  // The index is read from list.size() before the add, so it is the position the event is about to
  // take. Later events of the same vertex leave it alone, so it keeps marking the first one.
  if (shape.get_user_index(e.ivertex_cuttee, index) < 0) shape.set_user_index(e.ivertex_cuttee, index, list.size());
  list.add(e);
}

}  // namespace

// --- events ------------------------------------------------------------------

bool Cutter::cuttee_end_event_(int end_index, Edit_shape& shape, Events& end_list, int v, int k) {
  const int from = shape.get_prev_vertex(v);
  std::vector<double> on_cuttee(2), on_cutter(2);
  const int count = segment_at(shape, from).intersect_(segment_at(shape, k), nullptr, &on_cuttee, &on_cutter, 0.0);
  // An overlap gives count 2 and is refused here, because cuttee_start_event_ records it as a
  // stretch when the segment's start vertex is handled.
  if (count != 1) return false;
  record(shape, end_index, end_list,
         cut_event(from, shape.get_path_from_vertex(from), on_cuttee[0], nan_, count, k, shape.get_path_from_vertex(k),
                   on_cutter[0], nan_));
  return true;
}

bool Cutter::cuttee_start_event_(int start_index, Edit_shape& shape, Events& start_list, int v, int k) {
  std::vector<double> on_cuttee(2), on_cutter(2);
  const int count = segment_at(shape, v).intersect_(segment_at(shape, k), nullptr, &on_cuttee, &on_cutter, 0.0);
  const int path = shape.get_path_from_vertex(v), cutter_path = shape.get_path_from_vertex(k);
  if (count == 2) {
    record(shape, start_index, start_list,
           cut_event(v, path, on_cuttee[0], on_cuttee[1], 2, k, cutter_path, on_cutter[0], on_cutter[1]));
    return true;
  }
  // A point contact at the start of a segment counts only at the first vertex of a path. At an
  // inner vertex the end test on the segment before has already recorded the same place, and a
  // second event would repeat it.
  if (count == 1 && is_first(shape, v)) {
    record(shape, start_index, start_list,
           cut_event(v, path, on_cuttee[0], nan_, count, k, cutter_path, on_cutter[0], nan_));
    return true;
  }
  return false;
}

bool Cutter::cuttee_cutter_events_(int end_index, int start_index, Edit_shape& shape, Events& end_list,
                                   Events& start_list, int v, int w) {
  bool end_end = false, end_start = false;
  if (!is_first(shape, v)) {
    // The segment arriving at w is tested before the one leaving it. The removal below relies on
    // this order, and so does cutter_tangents_, which expects the two events of one cutter vertex
    // side by side.
    if (!is_first(shape, w)) end_end = cuttee_end_event_(end_index, shape, end_list, v, shape.get_prev_vertex(w));
    if (!is_last(shape, w)) end_start = cuttee_end_event_(end_index, shape, end_list, v, w);
  }
  if (is_last(shape, v)) return end_end || end_start;

  bool start_end = false, start_start = false;
  bool start_end_overlap = false, start_start_overlap = false;
  if (!is_first(shape, w)) {
    start_end = cuttee_start_event_(start_index, shape, start_list, v, shape.get_prev_vertex(w));
    // The call has just returned true, so back() is the event it recorded.
    start_end_overlap = start_end && start_list.back().count == 2;
  }
  if (!is_last(shape, w)) {
    start_start = cuttee_start_event_(start_index, shape, start_list, v, w);
    start_start_overlap = start_start && start_list.back().count == 2;
  }

  // Where the cuttee comes in at a cutter vertex and leaves along the
  // cutter, the end contact on the side of the shared stretch is dropped.
  if (end_end && end_start) {
    // Both end tests succeeded, so the end/end event is at last - 1 and the end/start event at
    // last. With five entries these are 3 and 4: an overlap with the arriving cutter segment moves
    // entry 4 to 3, one with the leaving segment cuts entry 4 off, and four remain either way.
    // Both events belong to the same cuttee segment, so its stored first position stays valid
    // after the move.
    const int last = end_list.size() - 1;
    if (start_end_overlap) {
      // Drop the end/end event; the end/start event moves into its place.
      end_list[last - 1] = end_list[last];
      end_list.resize(last);
    } else if (start_start_overlap) {
      const int vertex = end_list[last].ivertex_cuttee;
      if (shape.get_user_index(vertex, end_index) == last) shape.set_user_index(vertex, end_index, -1);
      end_list.resize(last);
    }
  }
  return end_end || end_start || start_end || start_start;
}

void Cutter::get_cut_events_(int numbering, Edit_shape& shape, Events& events) {
  Dynamic_array<int, 10> vertices;
  vertices.reserve(shape.get_total_point_count());
  for_each_vertex(shape, [&](int v) { vertices.add(v); });
  // Sorting brings vertices of equal position next to each other, so one pass over the runs finds
  // every coincidence without comparing all pairs.
  std::sort(vertices.begin(), vertices.end(), Cutter_vertex_comparer(shape, numbering));

  const int cuttee = shape.get_first_geometry();
  const auto of_cuttee = [&](int v) { return shape.get_geometry_from_path(shape.get_path_from_vertex(v)) == cuttee; };
  // End events are filed under the previous cuttee vertex and start events under the vertex
  // itself, so one vertex can own a run in both lists and needs two separate indexes.
  const int end_index = shape.create_user_index(), start_index = shape.create_user_index();
  Events end_list, start_list;
  for (int begin = 0; begin < vertices.size();) {
    int end = begin + 1;
    while (end < vertices.size() && shape.is_equal_xy(vertices[begin], vertices[end])) ++end;
    for (int k = begin; k < end; ++k) {
      if (!of_cuttee(vertices[k])) continue;
      // The cutter vertices form the inner loop, so all events of one cuttee vertex are recorded
      // one after another. The append step below depends on these unbroken runs.
      for (int j = begin; j < end; ++j)
        if (!of_cuttee(vertices[j]))
          cuttee_cutter_events_(end_index, start_index, shape, end_list, start_list, vertices[k], vertices[j]);
    }
    begin = end;
  }

  events.reserve(end_list.size() + start_list.size());
  const auto append = [&](int v, int index, const Events& list) {
    // A negative index means that nothing was recorded for this vertex in that list.
    const int first = shape.get_user_index(v, index);
    if (first < 0) return;
    for (int i = first; i < list.size() && list[i].ivertex_cuttee == v; ++i) events.add(list[i]);
  };
  for_each_vertex(shape, [&](int v) {
    // Start events lie at parameter 0 and end events at 1, so this order keeps the list ascending
    // along each segment. The lists themselves are in y, x order, and this second pass brings them
    // into path order for cut_.
    append(v, start_index, start_list);
    append(v, end_index, end_list);
  });
  shape.remove_user_index(start_index);
  shape.remove_user_index(end_index);
}

// --- directions -------------------------------------------------------------------

bool Cutter::cutter_tangents_(bool consider_touch, const Edit_shape& shape, const Events& events, int i, Point_2D& a,
                              Point_2D& b) {
  // A cutter passing through an inner vertex gives two neighbouring events, parameter 1 on the
  // arriving segment and 0 on the leaving one. The first is answered with the directions of both
  // segments (joined) and the second is skipped, so one meeting is judged once. The straight forms
  // stand in where only one cutter segment can be used: they extend it in a straight line through
  // the contact.
  const cut_event& e = events[i];
  const int c = e.ivertex_cutter;
  const Line k = segment_at(shape, c);
  const cut_event* previous = i > 0 ? &events[i - 1] : nullptr;
  const cut_event* next = i + 1 < events.size() ? &events[i + 1] : nullptr;
  const auto same_place = [&](const cut_event* other) {
    return other && other->ivertex_cuttee == e.ivertex_cuttee && other->ipath_cutter == e.ipath_cutter;
  };
  const int cutter_next = shape.get_next_vertex(c), cutter_prev = shape.get_prev_vertex(c);
  const int cuttee_next = shape.get_next_vertex(e.ivertex_cuttee);

  enum Form { skip, straight_end, joined, straight_start } form = skip;
  if (e.scalar_cutter_0 == 1) {
    if (consider_touch) {
      form = same_place(next) && next->ivertex_cutter == cutter_next && next->count != 2 ? joined : straight_end;
    } else if (same_place(previous) && previous->ivertex_cutter == cutter_next && previous->count == 2) {
      // The cuttee has just run along the cutter's next segment. That segment's direction would
      // equal one of the cuttee's and classify_ would refuse it, so only the arriving segment is
      // used.
      form = straight_end;
    } else if (!next) {
      form = skip;
    } else if (next->ivertex_cuttee == cuttee_next && next->ipath_cutter == e.ipath_cutter &&
               next->ivertex_cutter == cutter_next && next->count == 2) {
      // The same reason, with the shared stretch on the cuttee's next segment instead of this one.
      form = straight_end;
    } else if (same_place(next)) {
      // Without consider_touch a cutter that merely ends on the cuttee has no following event on
      // its next segment and is skipped.
      form = next->ivertex_cutter == cutter_next ? joined : skip;
    }
  } else if (e.scalar_cutter_0 == 0) {
    if (consider_touch) {
      // The event before has already answered for this cutter vertex as joined.
      form = same_place(previous) && previous->ivertex_cutter == cutter_prev && previous->count != 2 ? skip
                                                                                                     : straight_start;
    } else if (same_place(previous) && previous->ivertex_cutter == cutter_prev && previous->count == 2) {
      form = straight_start;
    } else if (next && next->ivertex_cuttee == cuttee_next && next->ipath_cutter == e.ipath_cutter) {
      // The cuttee turns back along the cutter's previous segment, so only the leaving segment can
      // tell the sides apart.
      form = next->ivertex_cutter == cutter_prev && next->count == 2 ? straight_start : skip;
    }
  } else {
    // A point contact is expected exactly at a segment end, since cracking has put a vertex at
    // each meeting; a parameter in between breaks that rule.
    throw_geometry_exception(Geometry_exception::internal_error);
  }

  switch (form) {
    case straight_end:
      // The tangent at parameter 1 points onward, so it serves as the forward direction, and its
      // negation looks back from the contact.
      b = unit(k.get_tangent_(1));
      a = negated(b);
      return true;
    case joined:
      a = negated(unit(k.get_tangent_(1)));
      b = unit(segment_at(shape, cutter_next).get_tangent_(0));
      return true;
    case straight_start:
      b = unit(k.get_tangent_(0));
      a = negated(b);
      return true;
    default:
      return false;
  }
}

void Cutter::cuttee_tangents_(const Edit_shape& shape, const cut_event& e, Point_2D& c, Point_2D& d) {
  const Line s = segment_at(shape, e.ivertex_cuttee);
  if (e.scalar_cuttee_0 == 1) {
    c = negated(unit(s.get_tangent_(1)));
    const int next = shape.get_next_vertex(e.ivertex_cuttee);
    // Where the path has no further segment, the last one is extended straight on, so that
    // classify_ still gets four directions.
    d = next == -1 || is_last(shape, next) ? unit(s.get_tangent_(1)) : unit(segment_at(shape, next).get_tangent_(0));
  } else if (e.scalar_cuttee_0 == 0) {
    d = unit(s.get_tangent_(0));
    // Contacts at parameter 0 are recorded only at a path's first vertex, so there is no segment
    // behind, and the first one is extended backwards.
    c = negated(d);
  } else {
    throw_geometry_exception(Geometry_exception::internal_error);
  }
}

int Cutter::classify_(const Point_2D& a, const Point_2D& b, const Point_2D& c, const Point_2D& d, bool& touch) {
  // A shared direction means the lines run together there and no side can be told; the caller then
  // goes on as if the contact were absent.
  if (same(a, c) || same(a, d) || same(b, c) || same(b, d)) return -1;
  // The four directions counterclockwise from the positive x axis; what
  // follows A (and what precedes it) tells the configuration.
  Point_2D sorted[4] = {a, b, c, d};
  // Take a cutter going up, A = (0,-1) and B = (0,1), and a cuttee going right, C = (-1,0) and D =
  // (1,0). Sorted, they are D, B, C, A, and D follows A after the wrap. A and B are not
  // neighbours, so it is a crossing, and the result is left, where C lies: the flag names the side
  // the cuttee comes from.
  std::sort(sorted, sorted + 4,
            [](const Point_2D& p, const Point_2D& q) { return Point_2D::compare_vectors(p, q) < 0; });
  int at = 0;
  while (!same(sorted[at], a)) ++at;
  const Point_2D& after = sorted[(at + 1) % 4];
  const Point_2D& before = sorted[(at + 3) % 4];
  touch = true;
  // Nothing lies between A and B on the cutter's right, so both cuttee directions are on its left
  // and the cuttee only touches.
  if (same(after, b)) return side_left;
  if (same(before, b)) return side_right;
  touch = false;
  return same(after, c) ? side_right : side_left;
}

// --- the walk -------------------------------------------------------------------------

// The walk along one path of the cuttee at a time: the piece being collected,
// where on the current segment it began, and how the path met the cutter so
// far.
struct Cutter::Path_walk_ {
  Path_walk_(const Vertex_description* description, Pieces& pieces) : description(description), pieces(pieces) {}

  void begin_path() {
    // open means that the collected piece still waits for a side, and untouched that no contact or
    // stretch has split the path yet.
    need_piece = new_path = open = untouched = true;
    along = false;
    previous_side = side_uncut;
    t_start = 0;
    piece.reset();
  }
  // Appends the stretch [a, b] of the current segment to the piece.
  void append(double a, double b) {
    // need_piece stays set here; callers that want to go on with the same piece clear it
    // themselves.
    if (need_piece) piece = std::make_shared<Polyline>(description);
    line.cut(a, b, sub);
    piece->add_segment(*sub.get(), new_path);
  }
  // A piece of no length is a contact at the start of a path, not a part of
  // the cuttee: it is not handed out.
  void report(int side) {
    if (piece && piece->calculate_length_2D() > 0) pieces.add(Operator_cut_local::Cut_pair{piece, side});
    piece.reset();
  }
  void reset_at(double t) {
    // The next piece starts at t, and open stays false until cut_ appends a tail, so a path that
    // ends exactly on a contact reports nothing more.
    t_start = t;
    need_piece = true;
    new_path = true;
    open = false;
    untouched = false;
  }
  // The event at `position` on the segment from v, a stretch along the
  // cutter (two parameters) or a contact.
  void on_stretch(const Edit_shape& shape, const Events& events, int position, int v);
  void on_contact(bool consider_touch, const Edit_shape& shape, const Events& events, int position, int v);

  const Vertex_description* description;
  Pieces& pieces;
  Line line;  // the current segment
  Segment_buffer sub;
  bool need_piece = true, new_path = true, open = true, along = false, untouched = true;
  int previous_side = side_uncut;
  double t_start = 0;
  std::shared_ptr<Polyline> piece;
};

void Cutter::Path_walk_::on_stretch(const Edit_shape& shape, const Events& events, int position, int v) {
  const cut_event& e = events[position];
  const cut_event* next = position + 1 < events.size() ? &events[position + 1] : nullptr;
  const double t2 = e.scalar_cuttee_1;
  if (!along) {
    // Segments collected before the stretch that no contact took (the
    // cuttee met the cutter where the cutter turns and went on along it) are
    // handed out on the side the last contact left them, not dropped.
    if (open && piece) report(other_side(previous_side));
    piece = std::make_shared<Polyline>(description);
    need_piece = false;
    new_path = true;
    previous_side = side_along;
  }
  append(t_start, t2);
  // The stretch goes on when the next event continues it where this one
  // ends: on this segment, or at the start of the next one.
  const bool continues = next && next->count == 2 &&
                         ((next->ivertex_cuttee == v && next->scalar_cuttee_0 == t2) ||
                          (t2 == 1 && next->ivertex_cuttee == shape.get_next_vertex(v) && next->scalar_cuttee_0 == 0));
  if (continues) {
    // The piece is kept without being reported, so a shared stretch over several segments comes
    // out as one piece with one path.
    t_start = t2;
    new_path = false;
    along = true;
    untouched = false;
    return;
  }
  report(side_along);
  t_start = t2;
  need_piece = true;
  new_path = true;
  open = false;
  along = false;
  untouched = false;
  previous_side = side_along;
}

void Cutter::Path_walk_::on_contact(bool consider_touch, const Edit_shape& shape, const Events& events, int position,
                                    int v) {
  const cut_event& e = events[position];
  const double t = e.scalar_cuttee_0;
  const cut_event* next = position + 1 < events.size() ? &events[position + 1] : nullptr;
  if (next && next->ivertex_cuttee == shape.get_next_vertex(v) && next->ivertex_cutter == e.ivertex_cutter &&
      next->count == 2) {
    // The cuttee arrives here and then runs along this same cutter segment, so the piece must end
    // before the stretch begins. Its side follows from the last contact on this path, or stays
    // undetermined if there was none.
    if (t == t_start) return;
    int side = side_undetermined;
    if (position > 0 && events[position - 1].ipath_cuttee == e.ipath_cuttee) side = other_side(previous_side);
    append(t_start, t);
    report(side);
    previous_side = side;
    reset_at(t);
    return;
  }

  Point_2D a, b, c, d;
  if (!cutter_tangents_(consider_touch, shape, events, position, a, b)) return;
  cuttee_tangents_(shape, e, c, d);
  bool touch = false;
  const int f = classify_(a, b, c, d, touch);
  if (f < 0 || (touch && !consider_touch)) return;
  // An earlier event has already cut at this point. Parameter 0 is excluded: there a zero-length
  // piece is made and dropped by report, but the contact still sets previous_side for the piece
  // that follows.
  const bool empty = t == t_start && t_start != 0;
  if (!empty) append(t_start, t);
  if (f == previous_side) {
    if (empty) return;
    // After a crossing from the left the cuttee should arrive next from the right. If this contact
    // says left again, the two contradict each other, and the piece is handed out as undetermined.
    report(side_undetermined);
    previous_side = f;
    reset_at(t);
    return;
  }
  if (!empty) report(f);
  if (!touch) {
    previous_side = f;
  } else {
    // The cuttee stays on side f after a touch. The closing report in cut_ flips previous_side, so
    // the opposite is stored: for f = 0 it becomes 1, and other_side(1) gives 0 again. The
    // look-ahead is two events because a touch at an inner cutter vertex takes up two.
    const bool last_contact = position + 2 >= events.size() || events[position + 2].ipath_cuttee != e.ipath_cuttee;
    if (last_contact) previous_side = 1 - f;
  }
  if (!empty) reset_at(t);
}

void Cutter::cut_(bool consider_touch, const Events& events, Edit_shape& shape, Pieces& pieces) {
  const int cuttee = shape.get_first_geometry();
  Path_walk_ walk(shape.get_vertex_description(), pieces);
  // It runs on across paths and is never reset, which works because the events come in the same
  // order as the vertices visited below.
  int position = 0;  // the next event of the list

  for (int path = shape.get_first_path(cuttee); path != -1; path = shape.get_next_path(path)) {
    walk.begin_path();
    int v = shape.get_first_vertex(path);
    for (int i = 0, n = shape.get_path_size(path); i < n; ++i, v = shape.get_next_vertex(v)) {
      const bool has_segment = shape.query_line_connector(v, walk.line);
      walk.t_start = 0;
      for (; position < events.size() && events[position].ivertex_cuttee == v; ++position) {
        // Events on a vertex without a segment are still stepped over, or the list would stall
        // there for the rest of the walk.
        if (!has_segment) continue;
        if (events[position].count == 2)
          walk.on_stretch(shape, events, position, v);
        else
          walk.on_contact(consider_touch, shape, events, position, v);
      }
      // A t_start of 1 means that the events used up the whole segment. Otherwise the rest joins
      // the open piece, which carries on into the next segment.
      if (has_segment && walk.t_start != 1) {
        walk.append(walk.t_start, 1);
        walk.need_piece = false;
        walk.new_path = false;
        walk.open = true;
      }
      if (i == n - 1 && walk.open) walk.report(walk.untouched ? side_uncut : other_side(walk.previous_side));
    }
  }
}

std::shared_ptr<Edit_shape> Cutter::cut_polyline(bool consider_touch, const Polyline& cuttee, const Polyline& cutter,
                                                 double tolerance, Pieces& pieces) {
  if (cuttee.is_empty()) {
    // The empty cuttee itself, not owned by the piece.
    auto self = std::shared_ptr<Multi_path>(std::shared_ptr<Multi_path>(), const_cast<Polyline*>(&cuttee));
    pieces.add(Operator_cut_local::Cut_pair{self, side_uncut});
    return nullptr;
  }
  auto shape = std::make_shared<Edit_shape>();
  shape->add_geometry(cuttee);
  shape->add_geometry(cutter);
  // Cracking must come first: events are sought only where vertices coincide, so a crossing inside
  // two segments would go unnoticed. The numbering follows it so that it includes the vertices
  // cracking adds.
  Crack_and_cluster::execute(*shape, tolerance, nullptr);

  const int numbering = shape->create_user_index();
  int number = 0;
  for_each_vertex(*shape, [&](int v) { shape->set_user_index(v, numbering, number++); });
  Events events;
  get_cut_events_(numbering, *shape, events);
  shape->remove_user_index(numbering);
  // For a cuttee from (0,0) to (10,0) and a cutter from (5,-5) to (5,5), cracking adds (5,0) to
  // both. Of the two events there, the first is joined and gives left, so (0,0) to (5,0) is
  // reported as 0; the second is skipped. The tail has no contact to end it and takes the other
  // side, 1.
  cut_(consider_touch, events, *shape, pieces);
  return shape;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
