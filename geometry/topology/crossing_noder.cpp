#include "geometry/topology/crossing_noder.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "geometry/core/dynamic_array.h"
#include "geometry/core/vertex_description.h"
#include "geometry/model/line.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

// A segment's envelope is read off its ends: a box of 48 bytes keeps the
// arrays the walk reads small.
struct Box {
  // Left unset by the constructor, the ends in unions since a Point_2D sets
  // itself to zero: arrays of boxes are sized and then filled whole
  // (fill_box, box_from), and setting them first wrote every line twice.
  union {
    Point_2D start;
  };
  union {
    Point_2D end;
  };
  double length;  // length_of(start, end)
  int vertex;     // the segment runs from it to its next vertex
  bool known;     // found apart from every other known box before
  Box() {}
  // The box's share of a pair's span (see clear_contact).
  double extent() const { return length + std::fabs(end.x - start.x) + std::fabs(end.y - start.y); }
  double xmin() const { return std::min(start.x, end.x); }
  double xmax() const { return std::max(start.x, end.x); }
  double ymin() const { return std::min(start.y, end.y); }
  double ymax() const { return std::max(start.y, end.y); }
};

// Of sorted boxes, the sum of their widths in x in their order and the
// greatest start vertex, as Box_reach sums and finds them; known: made.
struct Box_widths {
  double sum = 0;
  int last_vertex = -1;
  bool known = false;
  void add(const Point_2D& a, const Point_2D& b, int v) {
    sum += std::max(a.x, b.x) - std::min(a.x, b.x);
    last_vertex = std::max(last_vertex, v);
  }
};

// The length of the segment from a to b for the margins of the side test:
// the root of the squares, within a unit of rounding of hypot (which the
// margins' slack covers many times over) where the squares neither overflow
// nor underflow, else hypot itself.
double length_of(const Point_2D& a, const Point_2D& b) {
  const double dx = b.x - a.x, dy = b.y - a.y, squares = dx * dx + dy * dy;
  return squares > 1e-290 && squares < 1e290 ? std::sqrt(squares) : std::hypot(dx, dy);
}

enum class Box_result { made, refused };

// Whether the segment from a to b has no envelope: the shape is left to the
// sweep for a segment not longer than the tolerance and for coordinates
// that are not finite, which have no place in the sorted order.
bool refused(const Point_2D& a, const Point_2D& b, double tolerance, Line& line) {
  const double dx = std::fabs(b.x - a.x), dy = std::fabs(b.y - a.y);
  // The length is at least the larger side: a side beyond the tolerance
  // settles it without the root.
  if (!(dx > tolerance || dy > tolerance)) {
    line.set_start_xy(a);
    line.set_end_xy(b);
    if (line.is_degenerate(tolerance)) return true;
  }
  return !(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y));
}

// The envelope of a segment not refused, from v at a to b. Field by field:
// a whole Box put together on the stack and copied went through a
// store-forwarding stall at every segment.
void fill_box(const Point_2D& a, const Point_2D& b, int v, Box& box) {
  const double length = length_of(a, b);
  box.start = a;
  box.end = b;
  box.length = length;
  box.vertex = v;
  box.known = false;
}

Box_result box_from(const Point_2D& a, const Point_2D& b, int v, double tolerance, Line& line, Box& box) {
  if (refused(a, b, tolerance, line)) return Box_result::refused;
  fill_box(a, b, v, box);
  return Box_result::made;
}

// The walk's order: by left side, then by first vertex, so that it is the
// same however the boxes came (a pair is tested with the earlier one first).
bool before(double x, int vertex, double other_x, int other_vertex) {
  return x < other_x || (x == other_x && vertex < other_vertex);
}
bool box_before(const Box& a, const Box& b) { return before(a.xmin(), a.vertex, b.xmin(), b.vertex); }

struct Key {
  double xmin;
  int vertex, index;
};

bool key_before(const Key& a, const Key& b) { return before(a.xmin, a.vertex, b.xmin, b.vertex); }

// Merges the sorted keys from a to a_end and from b to b_end into out.
// Without a branch per key: where two runs interleave, which one a key
// comes from follows no pattern a branch could predict.
void merge_keys(const Key* a, const Key* a_end, const Key* b, const Key* b_end, Key* out) {
  while (a != a_end && b != b_end) {
    // key_before(*b, *a), told without branches.
    const bool take_b = (b->xmin < a->xmin) | ((b->xmin == a->xmin) & (b->vertex < a->vertex));
    *out++ = take_b ? *b : *a;
    b += take_b;
    a += !take_b;
  }
  out = std::copy(a, a_end, out);
  std::copy(b, b_end, out);
}

// Keys read along the paths of long smooth boundaries come in a few runs
// that rise or fall by left side (a strip's two sides): those runs merged
// give the sorted order for a few passes over the keys, far less than the
// buckets' dealing. The sorted keys are left in keys or in spare, whichever
// the last pass wrote (copying them back cost a pass of its own); null where
// the runs are more than a few (then the keys are in some order of the same
// keys, falling runs turned).
const Key* merge_runs(Scratch_vector<Key>& keys, Unfilled_scratch<Key>& spare) {
  constexpr size_t most_runs = 32, short_run = 4;
  const size_t n = keys.size();
  size_t starts[most_runs + 1];
  size_t runs = 0;
  for (size_t start = 0; start < n; ++runs) {
    if (runs == most_runs) return nullptr;
    starts[runs] = start;
    size_t end = start + 1;
    if (end < n && key_before(keys[end], keys[end - 1])) {
      while (end < n && key_before(keys[end], keys[end - 1])) ++end;
      std::reverse(keys.begin() + long(start), keys.begin() + long(end));
    } else {
      while (end < n && key_before(keys[end - 1], keys[end])) ++end;
    }
    start = end;
  }
  starts[runs] = n;
  // A run of a few keys (a path's closing segment) would cost a merge pass
  // of its own: its keys go into the run before it one by one instead,
  // while that moves few keys in all.
  size_t moved = 0;
  for (size_t r = 1; r < runs;) {
    if (starts[r + 1] - starts[r] > short_run) {
      ++r;
      continue;
    }
    Key* const first = keys.data() + starts[r - 1];
    size_t k = starts[r];
    for (; k < starts[r + 1]; ++k) {
      Key* const at = std::upper_bound(first, keys.data() + k, keys[k], key_before);
      moved += size_t(keys.data() + k - at);
      if (moved > n / 4) break;
      std::rotate(at, keys.data() + k, keys.data() + k + 1);
    }
    if (k < starts[r + 1]) {
      // Over the bound: what is left of the run stays one.
      starts[r] = k;
      break;
    }
    std::copy(starts + r + 1, starts + runs + 1, starts + r);
    --runs;
  }
  Key* from = keys.data();
  if (runs > 1) {
    spare = unfilled_scratch<Key>(n);
    Key* to = spare.data();
    for (size_t width = 1; width < runs; width *= 2) {
      for (size_t r = 0; r < runs; r += 2 * width) {
        const size_t begin = starts[r], middle = starts[std::min(r + width, runs)],
                     end = starts[std::min(r + 2 * width, runs)];
        merge_keys(from + begin, from + middle, from + middle, from + end, to + begin);
      }
      std::swap(from, to);
    }
  }
  assert(std::is_sorted(from, from + n, key_before));
  return from;
}

// The least of low[i] and the greatest of high[i] for i below n ({0, 0} for
// none). On its own, so that both stay in registers through the loop:
// inlined into a caller that keeps them across calls (the sort, the plan of
// strips), they went through memory at every step.
template <class Low, class High>
__attribute__((noinline)) std::pair<double, double> least_and_greatest(size_t n, const Low& low, const High& high) {
  double lo = 0, hi = 0;
  if (n > 0) {
    lo = low(0);
    hi = high(0);
  }
  for (size_t i = 0; i < n; ++i) {
    lo = std::min(lo, low(i));
    hi = std::max(hi, high(i));
  }
  return {lo, hi};
}

// Sorts the keys by their runs where they are few, else into as many
// buckets as keys, then each bucket by the whole key: the bucket of a left
// side never falls as it grows (each step of its computation is monotone),
// so this is the order a sort of the whole keys gives, since no two keys are
// equivalent (each segment has its own first vertex).
// The sorted keys lie in keys or in spare, from the pointer returned on.
const Key* sort_keys(Scratch_vector<Key>& keys, Unfilled_scratch<Key>& spare) {
  const size_t n = keys.size();
  if (n >= 64) {
    if (const Key* const sorted = merge_runs(keys, spare)) return sorted;
  }
  // Named apart, not bound: a lambda below captures lo.
  const auto left = [&](size_t i) { return keys[i].xmin; };
  const std::pair<double, double> extremes = least_and_greatest(keys.size(), left, left);
  const double lo = extremes.first, hi = extremes.second;
  const double scale = double(n) / (hi - lo);
  if (n < 64 || !(scale > 0 && scale < 1e300)) {
    std::sort(keys.begin(), keys.end(), key_before);
    return keys.data();
  }
  const auto bucket_of = [&](double x) { return std::min(size_t((x - lo) * scale), n - 1); };
  Scratch_vector<int> starts(n + 1);  // bucket b holds the places from starts[b] on
  for (const Key& k : keys) ++starts[bucket_of(k.xmin)];
  // The buckets of more than a few keys, where they start and end.
  Scratch_vector<std::pair<int, int>> large;
  int place = 0;
  for (size_t b = 0; b <= n; ++b) {
    const int count = starts[b];
    if (count > 16) large.emplace_back(place, place + count);
    starts[b] = place;
    place += count;
  }
  spare = unfilled_scratch<Key>(n);
  Key* const sorted = spare.data();
  for (const Key& k : keys) sorted[size_t(starts[bucket_of(k.xmin)]++)] = k;
  for (const auto& [first, last] : large) std::sort(sorted + first, sorted + last, key_before);
  // Every key of a bucket is before every key of a later one, so one
  // insertion pass over them all sorts the other buckets where they lie: no
  // key moves past the last one of the bucket before, and a sorted bucket
  // costs a comparison per key. A visit per bucket (nearly all of them
  // holding one key or none) took a branch that no pattern predicted.
  for (Key* i = sorted + (n > 0); i < sorted + n; ++i) {
    if (!key_before(*i, *(i - 1))) continue;
    const Key k = *i;
    auto j = i;
    do {
      *j = *(j - 1);
      --j;
    } while (j != sorted && key_before(k, *(j - 1)));
    *j = k;
  }
  assert(std::is_sorted(sorted, sorted + n, key_before));
  return sorted;
}

void sort_by_left_side(Scratch_vector<Box>& boxes) {
  // Sorting the left sides with their places and then gathering the boxes
  // moves far less than sorting the boxes themselves. The gather reads them
  // in the keys' order into a new array: those reads do not wait for one
  // another, so on large shapes their cache misses overlap, where following
  // the permutation's cycles in place waits for each in turn.
  Scratch_vector<Key> order(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) order[i] = {boxes[i].xmin(), boxes[i].vertex, int(i)};
  Unfilled_scratch<Key> spare;
  const Key* const keys = sort_keys(order, spare);
  Scratch_vector<Box> sorted;
  sorted.reserve(boxes.size());
  for (const Key* k = keys; k != keys + order.size(); ++k) sorted.push_back(boxes[size_t(k->index)]);
  boxes.swap(sorted);
}

// Calls segment(v, next, a, b) for each segment of the shape's paths, from
// vertex v at a to next at b, path by path, each position read once for the
// two segments it ends. False where segment returns false or a point-like
// geometry has a vertex (then nothing after it is read).
template <class Segment>
bool for_each_segment(const Edit_shape& shape, Segment&& segment) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const bool point_like = Geometry::is_point_like(shape.get_geometry_type(g));
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      int v = shape.get_first_vertex(path);
      if (v == -1) continue;
      if (point_like) return false;
      Point_2D a = shape.get_xy(v);
      for (int i = 0, size = shape.get_path_size(path); i < size; ++i) {
        const int next = shape.get_next_vertex(v);
        if (next == -1) break;
        const Point_2D b = shape.get_xy(next);
        if (!segment(v, next, a, b)) return false;
        v = next;
        a = b;
      }
    }
  }
  return true;
}

// As for_each_segment, the positions and vertices read from positions and
// vertices, which list the shape's in its order (geometry by geometry, path
// by path, each from its first vertex); only the paths' sizes and closing
// links come from the shape.
template <class Segment>
bool for_each_listed_segment(const Edit_shape& shape, const Point_2D* positions, const int* vertices,
                             Segment&& segment) {
  size_t at = 0;
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const bool point_like = Geometry::is_point_like(shape.get_geometry_type(g));
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      const size_t size = size_t(shape.get_path_size(path));
      if (size == 0) continue;
      if (point_like) return false;
      const size_t first = at, last = at + size - 1;
      at += size;
      for (size_t i = first; i < last; ++i) {
        assert(vertices[i + 1] == shape.get_next_vertex(vertices[i]));
        if (!segment(vertices[i], vertices[i + 1], positions[i], positions[i + 1])) return false;
      }
      const int closing = shape.get_next_vertex(vertices[last]);
      if (closing == -1) continue;
      assert(closing == vertices[first]);
      if (!segment(vertices[last], closing, positions[last], positions[first])) return false;
    }
  }
  return true;
}

// The left sides of sorted boxes by place, as the walk's search for where
// each box's reach in x ends reads them (see Reach_ends): past the last,
// left_padding more, each within no reach, even an infinite one.
constexpr size_t left_padding = 8;
void pad_left_sides(Unfilled_scratch<double>& lefts, size_t n) {
  for (size_t k = 0; k < left_padding; ++k) lefts.data()[n + k] = std::numeric_limits<double>::quiet_NaN();
}

// The envelopes of the shape's segments sorted by their left sides; false
// when the shape is left to the sweep: points, or a segment refused. The
// ends and keys are read first and the envelopes made in the keys' order:
// the gather then reads the ends, half a box each. widest, when given, is
// set to the largest width in x of a box; widths, when given, to the boxes'
// widths (in the pass that makes them, not one of their own later); lefts,
// when given, to their left sides as the keys have them, padded (reading
// them back off the boxes was one more pass over every box).
bool sorted_boxes(const Edit_shape& shape, double tolerance, Scratch_vector<Box>& boxes, double* widest = nullptr,
                  Box_widths* widths = nullptr, Unfilled_scratch<double>* lefts = nullptr) {
  struct Ends {
    Point_2D a, b;
  };
  const size_t count = size_t(shape.get_total_point_count());
  Scratch_vector<Ends> ends;
  Scratch_vector<Key> order;
  ends.reserve(count);
  order.reserve(count);
  Line line;
  const bool read = for_each_segment(shape, [&](int v, int, const Point_2D& a, const Point_2D& b) {
    if (refused(a, b, tolerance, line)) return false;
    // Field by field, as fill_box: a key put together on the stack and
    // copied whole waited on a store-forwarding stall at every segment.
    Key& key = order.emplace_back();
    key.xmin = std::min(a.x, b.x);
    key.vertex = v;
    key.index = int(ends.size());
    Ends& e = ends.emplace_back();
    e.a = a;
    e.b = b;
    return true;
  });
  if (!read) return false;
  Unfilled_scratch<Key> spare;
  const Key* const sorted = sort_keys(order, spare);
  const size_t n = order.size();
  boxes.resize(n);
  if (lefts) *lefts = unfilled_scratch<double>(n + left_padding);
  double* const left = lefts ? lefts->data() : nullptr;
  double width = 0;
  Box_widths sums;  // a local, kept in registers where the box writes might alias *widths
  for (size_t i = 0; i < n; ++i) {
    const Ends& e = ends[size_t(sorted[i].index)];
    fill_box(e.a, e.b, sorted[i].vertex, boxes[i]);
    if (left) left[i] = sorted[i].xmin;
    width = std::max(width, std::fabs(e.b.x - e.a.x));
    if (widths) sums.add(e.a, e.b, sorted[i].vertex);
  }
  if (lefts) pad_left_sides(*lefts, n);
  if (widest) *widest = width;
  if (widths) {
    *widths = sums;
    widths->known = true;
  }
  return true;
}

// As sorted_boxes, from the shape's positions and vertices as listed for
// for_each_listed_segment. A key keeps the place in positions of its
// segment's start, which its end follows there, but for a path's closing
// segment: the ends of those are copied to a short array of their own, the
// key's place the complement of theirs in it.
bool sorted_boxes_from(const Edit_shape& shape, const Point_2D* positions, const int* vertices, double tolerance,
                       Scratch_vector<Box>& boxes, double* widest, Box_widths* widths,
                       Unfilled_scratch<double>* lefts) {
  Scratch_vector<Key> order;
  Scratch_vector<Point_2D> closing;  // two ends each
  order.reserve(size_t(shape.get_total_point_count()));
  Line line;
  const bool read =
      for_each_listed_segment(shape, positions, vertices, [&](int v, int, const Point_2D& a, const Point_2D& b) {
        if (refused(a, b, tolerance, line)) return false;
        Key& key = order.emplace_back();  // field by field, as in sorted_boxes
        key.xmin = std::min(a.x, b.x);
        key.vertex = v;
        if (&b == &a + 1) {
          key.index = int(&a - positions);
        } else {
          key.index = ~int(closing.size() / 2);
          closing.push_back(a);
          closing.push_back(b);
        }
        return true;
      });
  if (!read) return false;
  Unfilled_scratch<Key> spare;
  const Key* const sorted = sort_keys(order, spare);
  const size_t n = order.size();
  boxes.resize(n);
  if (lefts) *lefts = unfilled_scratch<double>(n + left_padding);
  double* const left = lefts ? lefts->data() : nullptr;
  double width = 0;
  Box_widths sums;  // as in sorted_boxes
  for (size_t i = 0; i < n; ++i) {
    const int at = sorted[i].index;
    const Point_2D* const e = at >= 0 ? positions + at : closing.data() + 2 * size_t(~at);
    fill_box(e[0], e[1], sorted[i].vertex, boxes[i]);
    if (left) left[i] = sorted[i].xmin;
    width = std::max(width, std::fabs(e[1].x - e[0].x));
    if (widths) sums.add(e[0], e[1], sorted[i].vertex);
  }
  if (lefts) pad_left_sides(*lefts, n);
  if (widest) *widest = width;
  if (widths) {
    *widths = sums;
    widths->known = true;
  }
  return true;
}

enum class Walk { finished, stopped, over_budget };

// The pairs of near envelopes per segment past which the walk leaves the
// shape to the sweep, and (where near_in_both) the pairs within reach in x
// alone.
constexpr size_t pair_budget = 32;
constexpr size_t x_pair_budget = 256;

// Whether the point lies in the box's envelope.
bool within(const Box& box, const Point_2D& point) {
  return box.xmin() <= point.x && point.x <= box.xmax() && box.ymin() <= point.y && point.y <= box.ymax();
}

constexpr double epsilon = 2.220446049250313e-16;

// +1 or -1 when r lies beyond the tolerance on the left or the right of the
// line through s and e (of the given length), 0 when it may lie nearer.
// span bounds the distances among the points of the pair, so the margin
// covers the rounding of this test and of the segment intersector's own.
double side_margin(double length, double span, double tolerance) {
  return length * (tolerance * (1 + 1e-6) + 64 * epsilon * span);
}

int clear_side(const Point_2D& s, const Point_2D& e, double length, double span, const Point_2D& r, double tolerance) {
  const double cross = (e.x - s.x) * (r.y - s.y) - (e.y - s.y) * (r.x - s.x);  // length * signed distance
  const double margin = side_margin(length, span, tolerance);
  return cross > margin ? 1 : cross < -margin ? -1 : 0;
}

// Whether r lies beyond the end c of the segment from f to c (of the given
// length) by more than the tolerance along it: then c is the segment's
// nearest point to r, farther than the tolerance. Margins as clear_side.
bool clear_past_end(const Point_2D& f, const Point_2D& c, double length, double span, const Point_2D& r,
                    double tolerance) {
  const double along = (c.x - f.x) * (r.x - c.x) + (c.y - f.y) * (r.y - c.y);  // length * distance past c
  return along > side_margin(length, span, tolerance);
}

bool same(const Point_2D& a, const Point_2D& b) { return a.x == b.x && a.y == b.y; }

// A bound of the span of a pair of segments sharing an end, of the given
// lengths (see clear_contact).
double neighbour_span(double length, double other_length, double tolerance) {
  return (length + other_length) * 5.0001 + tolerance * 1.0001 + 1e-300;
}

// How two segments may meet: apart (the segment intersector finds no
// contact), crossing (each end lies beyond the tolerance on the other side
// of the other's line than the other end, so the intersector finds no end
// near the other segment and the segments cross), or near (the
// intersector decides).
enum class Contact { apart, crossing, near };

// A pair the segment intersector's test would find apart or crossing, told
// cheaply from the sides of the ends: most pairs of near envelopes are
// neighbours along a path or pass each other at a distance. Ends shared
// exactly do not count; two segments meet elsewhere within the tolerance
// only where an end comes within it of the other segment, or, without a
// shared end, where they cross. sides_first: most pairs are segments
// side by side (the spikes of a star) rather than neighbours along a path,
// and the sides of q's ends are tested before the shared ends (the answer
// is the same: an end of p lies exactly on its line, so q clear of it on
// one side shares no end with p).
template <bool sides_first = false>
Contact clear_contact(const Box& p, const Box& q, double tolerance) {
  const double lp = p.length, lq = q.length;
  // The lengths and the sides of the envelopes (max - min rounds as the
  // magnitude of the difference does), and the step from one to the other.
  const auto span_of = [&] {
    return p.extent() + q.extent() + std::fabs(p.start.x - q.start.x) + std::fabs(p.start.y - q.start.y) + tolerance;
  };
  int s1 = 0, e1 = 0;
  double span = sides_first ? span_of() : 0;  // else made where it is needed
  if (sides_first) {
    s1 = clear_side(p.start, p.end, lp, span, q.start, tolerance);
    e1 = s1 != 0 ? clear_side(p.start, p.end, lp, span, q.end, tolerance) : 0;
    if (s1 != 0 && s1 == e1) return Contact::apart;
  }
  // The end of q that p does not share, and of p that q does not.
  const Point_2D* q_far = same(q.start, p.start) || same(q.start, p.end) ? &q.end
                          : same(q.end, p.start) || same(q.end, p.end)   ? &q.start
                                                                         : nullptr;
  if (q_far) {
    const bool p_starts_shared = same(p.start, q.start) || same(p.start, q.end);
    const Point_2D& p_far = p_starts_shared ? p.end : p.start;
    const Point_2D& p_near = p_starts_shared ? p.start : p.end;
    const Point_2D& q_near = q_far == &q.end ? q.start : q.end;
    // Each far end off the other's line, or past its shared end (segments
    // running on from one another).
    const auto clear = [&](double within) {
      return (clear_side(p.start, p.end, lp, within, *q_far, tolerance) != 0 ||
              clear_past_end(p_far, p_near, lp, within, *q_far, tolerance)) &&
             (clear_side(q.start, q.end, lq, within, p_far, tolerance) != 0 ||
              clear_past_end(*q_far, q_near, lq, within, p_far, tolerance));
    };
    // With an end shared, the step between the starts is at most both
    // widths and heights, each at most its segment's length: so the span
    // is at most five times both lengths and the tolerance. The bound
    // covers the rounding of both sums many times over (the last term
    // whatever the lengths' scale), and margins from it, each step
    // monotone, are no narrower than the span's: where they clear both
    // ends, so would the span's. Cheaper than the span, it settles most
    // neighbours along a path.
    if (clear(neighbour_span(lp, lq, tolerance))) {
      assert(clear(span_of()));
      return Contact::apart;
    }
    if (!sides_first) span = span_of();
    return clear(span) ? Contact::apart : Contact::near;
  }
  if (!sides_first) span = span_of();
  // All of q beyond the tolerance on one side of p's line, or all of p on
  // one side of q's.
  if (!sides_first) {
    s1 = clear_side(p.start, p.end, lp, span, q.start, tolerance);
    e1 = s1 != 0 ? clear_side(p.start, p.end, lp, span, q.end, tolerance) : 0;
    if (s1 != 0 && s1 == e1) return Contact::apart;
  }
  const int s2 = clear_side(q.start, q.end, lq, span, p.start, tolerance);
  const int e2 = s2 != 0 ? clear_side(q.start, q.end, lq, span, p.end, tolerance) : 0;
  if (s2 != 0 && s2 == e2) return Contact::apart;
  return s1 != 0 && e1 == -s1 && s2 != 0 && e2 == -s2 ? Contact::crossing : Contact::near;
}

// Whether the two points are the same bit for bit: same, but for a zero's
// sign, in a few integer steps instead of floating compares.
bool same_bits(const Point_2D& a, const Point_2D& b) {
  std::uint64_t u[2], v[2];
  std::memcpy(u, &a, sizeof u);
  std::memcpy(v, &b, sizeof v);
  return ((u[0] ^ v[0]) | (u[1] ^ v[1])) == 0;
}

// Whether p and q are neighbours along a path (the end of one exactly the
// start of the other) that run on from one another: each far end lies past
// the shared end along the other segment by more than the margin, so
// clear_contact finds them apart. Both of its tests past the shared end
// take the same product of the two directions (the shared end cancels
// exactly, and a reversed difference is exact), whichever end is shared,
// and the margin of the longer segment is the larger: this settles most
// neighbours without finding which ends they share.
bool runs_on(const Box& p, const Box& q, double tolerance) {
  static_assert(sizeof(Point_2D) == 2 * sizeof(std::uint64_t), "a point is its two coordinates");
  const bool neighbours = same_bits(p.end, q.start) | same_bits(p.start, q.end);
  const double along = (p.end.x - p.start.x) * (q.end.x - q.start.x) + (p.end.y - p.start.y) * (q.end.y - q.start.y);
  const double span = neighbour_span(p.length, q.length, tolerance);
  return neighbours && along > side_margin(std::max(p.length, q.length), span, tolerance);
}

// Whether q is within reach of p in y, p first in the walk's order.
bool near_in_y(const Box& p, const Box& q, double tolerance) {
  return !(q.ymax() < p.ymin() - tolerance || q.ymin() > p.ymax() + tolerance);
}

// How the segments of p and q meet by the segment intersector's own test
// (crossing only as clear_contact tells it), p first in the walk's order;
// line and other are set to them unless apart. The margins of clear_side
// cover the rounding of the intersector's end and side tests, so where
// clear_contact finds a crossing the intersector's test does too.
template <bool sides_first = false>
Contact contact_of(const Box& p, const Box& q, double tolerance, Line& line, Line& other) {
  const Contact contact = clear_contact<sides_first>(p, q, tolerance);
  if (contact == Contact::apart) return contact;
  line.set_start_xy(p.start);
  line.set_end_xy(p.end);
  other.set_start_xy(q.start);
  other.set_end_xy(q.end);
  if (contact == Contact::crossing) {
    assert((line.is_intersecting_(other, tolerance, true) & 5) != 0);
    return contact;
  }
  return (line.is_intersecting_(other, tolerance, true) & 5) != 0 ? Contact::near : Contact::apart;
}

// Two places in a walk's boxes, the earlier one first.
struct Place_pair {
  int first, second;
};

// What a walk over a shape that is then split gathers for the check after
// the split (see Split_record::Impl and pieces_may_meet): the pairs within
// reach in x and within a widened reach in y, how many later boxes each
// box reaches in x, and the number of those pairs.
// Both arrays are written before they are read, and a walk that stops early
// (most of those left to the sweep) reads neither: no fill first. Room for
// half as many pairs again as boxes: along smooth boundaries each box meets
// its neighbour along the path, and where two boundaries run close (strips
// weaving across each other) about a third more, which outgrew a quarter
// and copied the pairs over into a block twice the size.
struct Pair_census {
  explicit Pair_census(size_t n) : near(unfilled_scratch<Place_pair>(n + n / 2)), reach(unfilled_scratch<int>(n)) {}
  // Adds a pair to near, whose size runs ahead of its pairs until done():
  // spiky shapes add millions, and this keeps the append in the walk's loop.
  void add(size_t i, size_t j) {
    if (used == size_t(near.size())) near.resize(2 * near.size() + 16);
    near[int(used++)] = {int(i), int(j)};
  }
  void done() { near.resize(int(used)); }
  Unfilled_scratch<Place_pair> near;  // places in boxes, the earlier one first
  Unfilled_scratch<int> reach;        // by place in boxes, the later boxes it reaches
  size_t pairs = 0;
  size_t used = 0;  // the pairs in near
};

// The census's reach in y about a box: wider than the walk's y test by far
// more than its rounding (the values it rounds lie within about the
// tolerance of the box's).
double census_reach(const Box& p, double tolerance) {
  return tolerance * (1 + 1e-9) + 1e-12 * (std::fabs(p.ymin()) + std::fabs(p.ymax()));
}

// The pairs within reach in x over a walk's boxes: counted by the walk, or
// known from an earlier walk over the same boxes that found them within its
// budget (then the walk does not count them again). ends: by place in
// boxes, one past the last later box within reach in x, as the walk that
// counted them found (where it reached the end of the count), for a later
// walk at the same tolerance; at a larger one they are where its own ends
// are searched from (each sum with a tolerance grows with it).
struct X_pairs {
  size_t count = 0;
  bool known = false;
  // Known within the budget of pairs within reach in x, but not the pairs
  // near in both: a walk by strips that counted them stopped at a pair
  // that meets before it had counted them all (see walk_by_strips).
  bool near_unchecked = false;
  Scratch_vector<size_t> ends;
  double ends_tolerance = 0;  // the tolerance the ends were found at
  // The boxes' left sides, padded, where the sort made them for the walk's
  // search for the ends (empty: read off the boxes there).
  Unfilled_scratch<double> lefts;
};

// The boxes by strips of y, for boxes that come within reach in x of
// many others but in y of few (the spikes of a star, which overlap by the
// hundred in x): each box looks at the later boxes within its reach in x
// only in the strips its reach in y touches, instead of at all of them.
// Every box is listed in each strip its census reach in y (the widest the
// walk tests) touches, by place in boxes, so a box within that reach of
// another shares a strip with it: the strip of a value in both reaches
// (strip_of never falls as y grows). A pair sharing several strips is taken
// once, and the later boxes of a box come in their order, as the plain walk
// meets them.
class Y_strips {
 public:
  // False, and no strips, where they would not pay: a span in y with no
  // room for strips, or boxes so tall against the strips that each one
  // would be listed many times over. Else fill then lists the boxes, apart
  // since a split's walk may stop before it needs them. ends: by place in
  // boxes, one past the last later box within reach in x; pairs: the pairs
  // within reach in x in all.
  bool plan(const Scratch_vector<Box>& boxes, const Scratch_vector<size_t>& ends, size_t pairs, double tolerance) {
    boxes_ = &boxes;
    const size_t n = boxes.size();
    if (n < 2) return false;
    Unfilled_scratch<double> bottoms = unfilled_scratch<double>(n), tops = unfilled_scratch<double>(n);
    double *const bottom = bottoms.data(), *const top = tops.data();
    for (size_t i = 0; i < n; ++i) {
      const double reach = census_reach(boxes[i], tolerance);
      bottom[i] = boxes[i].ymin() - reach;
      top[i] = boxes[i].ymax() + reach;
    }
    const std::pair<double, double> extremes =
        least_and_greatest(n, [&](size_t i) { return bottom[i]; }, [&](size_t i) { return top[i]; });
    const double lo = extremes.first, hi = extremes.second;
    // Strips as tall as the boxes mostly are, from a sample of their
    // heights (the median: a few long segments do not widen the strips of
    // all the others), or as the boxes that make most of the pairs mostly
    // are, where they are taller: the median with each box weighed by its
    // later boxes within reach in x, up to a few times their mean (a
    // square's side across the whole shape weighs no more than a spike).
    // By plain count alone, a ring of many short segments across tall star
    // spikes gave strips as short as its segments, which listed each spike
    // dozens of times, and the walk went without strips.
    struct Sample {
      double height;
      size_t pairs;
    };
    Scratch_vector<Sample> sample;
    const size_t step = std::max<size_t>(1, n / sample_size), most_pairs = 4 * std::max<size_t>(1, pairs / n);
    size_t weight = 0;
    for (size_t i = 0; i < n; i += step) {
      const size_t reached = std::min(ends[i] - i - 1, most_pairs);
      sample.push_back({top[i] - bottom[i], reached});
      weight += reached;
    }
    const auto by_height = [](const Sample& a, const Sample& b) { return a.height < b.height; };
    const auto middle = sample.begin() + long(sample.size() / 2);
    std::nth_element(sample.begin(), middle, sample.end(), by_height);
    double median = middle->height;
    size_t below = 0;  // the weight at or below the plain median
    for (const Sample& t : sample) below += t.height <= median ? t.pairs : 0;
    if (2 * below < weight) {
      // The weighted median is taller: only the taller ones are sorted (a
      // sort of the whole sample cost 3 % of a union of 1,000 stars).
      const auto taller =
          std::partition(sample.begin(), sample.end(), [&](const Sample& t) { return t.height <= median; });
      std::sort(taller, sample.end(), by_height);
      for (auto t = taller; t != sample.end(); ++t) {
        median = t->height;
        if (2 * (below += t->pairs) >= weight) break;
      }
    }
    const double height = median * strip_scale;
    const double span = hi - lo;
    if (!(height > 0 && span > 0 && span / height < 1e18)) return false;
    const size_t count = size_t(std::min(double(n), std::max(1.0, std::ceil(span / height))));
    const double scale = double(count) / span;
    if (!(scale > 0 && scale < 1e300)) return false;
    lo_ = lo;
    scale_ = scale;
    last_strip_ = int(count) - 1;
    first_.resize(n);
    last_.resize(n);
    size_t listed = 0;
    for (size_t i = 0; i < n; ++i) {
      first_[i] = strip_of(bottom[i]);
      last_[i] = strip_of(top[i]);
      listed += size_t(last_[i] - first_[i]) + 1;
      if (listed > most_listed * n) return false;
    }
    listed_ = listed;
    return true;
  }

  void fill() {
    const Scratch_vector<Box>& boxes = *boxes_;
    const size_t n = boxes.size(), count = size_t(last_strip_) + 1, listed = listed_;
    start_.assign(count + 1, 0);
    for (size_t i = 0; i < n; ++i)
      for (int s = first_[i]; s <= last_[i]; ++s) ++start_[size_t(s) + 1];
    // Each list ends in a sentinel entry, past every box and every reach.
    for (size_t s = 0; s < count; ++s) start_[s + 1] += start_[s] + 1;
    entries_.resize(listed + count);
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i)
      for (int s = first_[i]; s <= last_[i]; ++s) entries_[size_t(cursor_[size_t(s)]++)] = {boxes[i].xmin(), int(i)};
    for (size_t s = 0; s < count; ++s)
      entries_[size_t(start_[s + 1]) - 1] = {std::numeric_limits<double>::infinity(), std::numeric_limits<int>::max()};
    rewind();
  }

  // For a new pass over the boxes from the first one on.
  void rewind() { cursor_.assign(start_.begin(), start_.end() - 1); }

  // The debug check of a pass (rewound after it): each box's later boxes
  // come ascending, within its reach in x, and among them every one within
  // its census reach in y.
  bool agrees_with_plain_walk(double tolerance) {
    const Scratch_vector<Box>& boxes = *boxes_;
    std::vector<size_t> seen;
    bool agrees = true;
    for (size_t i = 0; i < boxes.size() && agrees; ++i) {
      const Box& p = boxes[i];
      const double right = p.xmax() + tolerance, reach = census_reach(p, tolerance);
      seen.clear();
      for_each_later(i, right, [&](size_t j) {
        agrees = agrees && j > i && boxes[j].xmin() <= right && (seen.empty() || seen.back() < j);
        seen.push_back(j);
        return true;
      });
      for (size_t j = i + 1; j < boxes.size() && boxes[j].xmin() <= right && agrees; ++j)
        if (!(boxes[j].ymax() < p.ymin() - reach || boxes[j].ymin() > p.ymax() + reach))
          agrees = std::binary_search(seen.begin(), seen.end(), j);
    }
    rewind();
    return agrees;
  }

  // Calls visit(j) for the boxes j after box i, ascending, whose left sides
  // lie within right and which may come within the census reach of box i in
  // y (all those that do, and some that do not), until visit returns false;
  // false then. Boxes are asked in ascending order over a pass (rewind).
  template <class Visit>
  bool for_each_later(size_t i, double right, Visit&& visit) {
    const int s0 = first_[i], s1 = last_[i];
    if (s1 - s0 >= most_strips) {
      // A box across many strips meets the later boxes as cheaply one by one.
      const Scratch_vector<Box>& boxes = *boxes_;
      for (size_t j = i + 1; j < boxes.size() && boxes[j].xmin() <= right; ++j)
        if (!visit(j)) return false;
      return true;
    }
    // The first entry after box i in strip s: boxes before the next one
    // asked are behind the cursor for good.
    const auto later = [&](int s) {
      int& at = cursor_[size_t(s)];
      while (entries_[size_t(at)].box <= int(i)) ++at;
      return &entries_[size_t(at)];
    };
    if (s0 == s1) {
      for (const Entry* e = later(s0); e->left <= right; ++e)
        if (!visit(size_t(e->box))) return false;
      return true;
    }
    // The strips' lists merged: a box listed in several of them comes
    // first in each at the same time.
    if (s1 == s0 + 1) {
      const Entry *a = later(s0), *b = later(s1);
      for (;;) {
        const Entry e = a->box < b->box ? *a : *b;
        if (!(e.left <= right)) return true;
        a += a->box == e.box;
        b += b->box == e.box;
        if (!visit(size_t(e.box))) return false;
      }
    }
    const Entry* at[most_strips];
    const int k = s1 - s0 + 1;
    for (int s = 0; s < k; ++s) at[s] = later(s0 + s);
    for (;;) {
      Entry e = *at[0];
      for (int s = 1; s < k; ++s)
        if (at[s]->box < e.box) e = *at[s];
      if (!(e.left <= right)) return true;
      for (int s = 0; s < k; ++s) at[s] += at[s]->box == e.box;
      if (!visit(size_t(e.box))) return false;
    }
  }

 private:
  // Heights sampled for the strips' height; the strips' height against the
  // median; the most strips a box is looked up in (beyond, one by one); the
  // most listings per box.
  static constexpr size_t sample_size = 1024;
  static constexpr double strip_scale = 3;
  static constexpr int most_strips = 8;
  static constexpr size_t most_listed = 4;

  struct Entry {
    double left;  // the box's left side
    int box;      // its place in boxes
  };

  int strip_of(double y) const { return int(std::min(double(last_strip_), std::floor((y - lo_) * scale_))); }

  const Scratch_vector<Box>* boxes_ = nullptr;
  double lo_ = 0, scale_ = 0;
  int last_strip_ = 0;
  size_t listed_ = 0;                 // the listings of all boxes, as plan counted them
  Scratch_vector<int> first_, last_;  // by place in boxes, the strips its reach touches
  // Strip s lists from entries_[start_[s]] on the boxes its reach touches,
  // ascending, then a sentinel (left side infinite, place beyond all).
  Scratch_vector<int> start_;
  Scratch_vector<Entry> entries_;
  Scratch_vector<int> cursor_;  // by strip, the first entry not behind the box last asked
};

// The pairs within reach in x per segment from which, on average, the walk
// looks for the pairs near in y too by strips (see Y_strips): below, the
// boxes after each one within its reach are few enough to test one by one.
constexpr size_t strips_from = 32;
// The pairs within reach in x per segment that a split's walk takes one by
// one before it fills its strips (see walk_first_boxes).
constexpr size_t first_census_pairs = 4;

// Whether a walk goes on past the pair of p and q (p first): a pair of two
// known boxes, or not within reach in y, or apart, or one meet takes.
// sides_first where the boxes are mostly side by side (the walk by strips:
// boxes that many others reach in x). Inlined in the walk's loop, which
// the compiler left calling it once a pair.
// near_in_y_known: the walk found q within reach of p in y with the same
// test already.
template <bool sides_first, bool near_in_y_known = false, class Meet>
__attribute__((always_inline)) inline bool walk_goes_on(const Box& p, const Box& q, double tolerance, Line& line,
                                                        Line& other, Meet& meet) {
  if ((p.known && q.known) || (!near_in_y_known && !near_in_y(p, q, tolerance))) return true;
  if (runs_on(p, q, tolerance)) {
    assert(clear_contact<sides_first>(p, q, tolerance) == Contact::apart);
    return true;
  }
  const Contact contact = contact_of<sides_first>(p, q, tolerance, line, other);
  return contact == Contact::apart || meet(p, q, line, other, contact == Contact::crossing);
}

// Where the later boxes within reach in x of a box end. The boxes within
// reach are mostly a few: their left sides are counted side by side a
// block at a time, without a branch per box (a search's steps, taken by
// the data, are as costly as the boxes it skips); beyond a few blocks the
// search gallops, then halves the last step.
class Reach_ends {
 public:
  // lefts: the boxes' left sides, padded (see pad_left_sides), taken over;
  // empty: read off the boxes.
  Reach_ends(const Scratch_vector<Box>& boxes, Unfilled_scratch<double>&& lefts) : boxes_(boxes) {
    const size_t n = boxes.size();
    if (size_t(lefts.size()) == n + left_padding) {
      lefts_ = std::move(lefts);
      assert(
          std::equal(boxes.begin(), boxes.end(), lefts_.data(), [](const Box& b, double x) { return b.xmin() == x; }));
      return;
    }
    lefts_ = unfilled_scratch<double>(n + left_padding);
    for (size_t i = 0; i < n; ++i) lefts_.data()[i] = boxes[i].xmin();
    pad_left_sides(lefts_, n);
  }

  // One past the last box after box i whose left side is not beyond right
  // (the boxes from i + 1 to there, as their left sides grow).
  // from: where the search starts, no later than the end (the boxes
  // before it within reach: the end at a reach not beyond right).
  size_t end_of(size_t i, double right, size_t from = 0) const {
    size_t j = std::max(i + 1, from);
    for (int b = 0; b < counted_blocks; ++b, j += block) {
      size_t count = 0;
      for (size_t k = 0; k < block; ++k) count += lefts_.data()[j + k] <= right;
      if (count < block) return j + count;
    }
    const size_t n = boxes_.size();
    size_t within = j, beyond = j;  // left sides before within reach right
    for (size_t step = 1; beyond < n && lefts_.data()[beyond] <= right; step *= 2) {
      within = beyond + 1;
      beyond += step;
    }
    beyond = std::min(beyond, n);
    return size_t(std::upper_bound(lefts_.begin() + long(within), lefts_.begin() + long(beyond), right) -
                  lefts_.begin());
  }

 private:
  static constexpr size_t block = left_padding;
  static constexpr int counted_blocks = 4;
  const Scratch_vector<Box>& boxes_;
  Unfilled_scratch<double> lefts_;  // by place in boxes, the left side; then block past the last
};

// Whether box b's extent in y reaches into low..high: the test of
// near_in_y and of the census with their bounds. (Both sides always, for
// the walk's block without a branch.)
bool meets_in_y(const Box& b, double low, double high) {
  const double bottom = b.ymin(), top = b.ymax();
  return !((top < low) | (bottom > high));
}

// Calls visit(j) for the places j from begin to end, ascending, whose boxes
// reach into low..high in y, until visit returns false; false then. The
// test is made without a branch per place, a block at a time: the places
// within reach in x of a box are mostly many more than those near it in y
// too, and which of them are near follows no pattern a branch could
// predict. The boxes are read as they are: the walk reads them all in turn
// anyway, and a copy of their extents in y was one more array to write and
// read.
template <class Visit>
bool for_each_near_box(const Scratch_vector<Box>& boxes, size_t begin, size_t end, double low, double high,
                       Visit&& visit) {
  constexpr size_t block = 64;
  unsigned near[block];
  for (size_t from = begin; from < end; from += block) {
    const size_t to = std::min(end, from + block);
    size_t count = 0;
    for (size_t j = from; j < to; ++j) {
      near[count] = unsigned(j - from);
      count += meets_in_y(boxes[j], low, high);
    }
    for (size_t k = 0; k < count; ++k)
      if (!visit(from + near[k])) return false;
  }
  return true;
}

// The boxes' extents in y by place, apart from the boxes, for a walk whose
// boxes reach many later ones in x (a star's spikes across a dense ring):
// two arrays of sides are tested two places at a time, where a box of 48
// bytes gave one place per test and its sides were found from its ends each
// time. Below extents_from pairs within reach in x per box, filling them
// costs about what they save.
class Y_extents {
 public:
  // Of the first count boxes.
  Y_extents(const Scratch_vector<Box>& boxes, size_t count)
      : bottoms_(unfilled_scratch<double>(count)), tops_(unfilled_scratch<double>(count)) {
    for (size_t i = 0; i < count; ++i) {
      bottoms_.data()[i] = boxes[i].ymin();
      tops_.data()[i] = boxes[i].ymax();
    }
  }

  // Of the count (at most 64) places from from on, those whose extents reach
  // into low..high (meets_in_y), as bits from the lowest.
  std::uint64_t near_bits(size_t from, size_t count, double low, double high) const {
    const double *const bottom = bottoms_.data() + from, *const top = tops_.data() + from;
    std::uint64_t bits = 0;
    size_t k = 0;
#if defined(__SSE2__)
    const __m128d lows = _mm_set1_pd(low), highs = _mm_set1_pd(high);
    // The places at and at + 1 beyond the bounds, as two bits.
    const auto beyond = [&](size_t at) {
      return _mm_movemask_pd(
          _mm_or_pd(_mm_cmplt_pd(_mm_loadu_pd(top + at), lows), _mm_cmpgt_pd(_mm_loadu_pd(bottom + at), highs)));
    };
    // Four places a step: the bits go into place once for all four.
    for (; k + 4 <= count; k += 4) bits |= std::uint64_t(~(beyond(k) | beyond(k + 2) << 2) & 15) << k;
#endif
    for (; k < count; ++k) bits |= std::uint64_t(!((top[k] < low) | (bottom[k] > high))) << k;
    return bits;
  }

 private:
  Unfilled_scratch<double> bottoms_, tops_;
};

constexpr size_t extents_from = 4;

// As for_each_near_box over the boxes, from their extents.
template <class Visit>
bool for_each_near_box(const Y_extents& extents, size_t begin, size_t end, double low, double high, Visit&& visit) {
  constexpr size_t block = 64;
  for (size_t from = begin; from < end; from += block) {
    for (std::uint64_t near = extents.near_bits(from, std::min(block, end - from), low, high); near != 0;
         near &= near - 1)
      if (!visit(from + size_t(__builtin_ctzll(near)))) return false;
  }
  return true;
}

// The places from begin to end whose boxes reach into low..high in y.
size_t count_near_boxes(const Scratch_vector<Box>& boxes, size_t begin, size_t end, double low, double high) {
  size_t count = 0;
  for (size_t j = begin; j < end; ++j) count += meets_in_y(boxes[j], low, high);
  return count;
}
size_t count_near_boxes(const Y_extents& extents, size_t begin, size_t end, double low, double high) {
  constexpr size_t block = 64;
  size_t count = 0;
  for (size_t from = begin; from < end; from += block)
    count += size_t(__builtin_popcountll(extents.near_bits(from, std::min(block, end - from), low, high)));
  return count;
}

// From a known box a walk steps only over the others: by place in boxes,
// the first box not known from there on (their left sides grow as the
// boxes'). Made from the first known box the walk meets on, so that a walk
// with none known (most) never reads the boxes for it.
class Unknown_boxes {
 public:
  explicit Unknown_boxes(const Scratch_vector<Box>& boxes) : boxes_(boxes) {}

  // The first box not known after box i; i from the first known box the
  // walk meets on.
  size_t first_after(size_t i) {
    if (next_.empty()) {
      const size_t n = boxes_.size();
      from_ = i;
      next_.resize(n + 1 - i);
      next_[n - i] = n;
      for (size_t k = n; k-- > i;) next_[k - i] = boxes_[k].known ? next_[k + 1 - i] : k;
    }
    return next_[i + 1 - from_];
  }

 private:
  const Scratch_vector<Box>& boxes_;
  size_t from_ = 0;
  Scratch_vector<size_t> next_;  // by place in boxes from from_ on
};

// The pairs within reach in x per segment from which, on average, the plain
// walk's pairs come from runs of segments instead (see Near_pairs): below,
// testing every box within reach in x costs less than gathering. Where the
// pairs near in both are to be counted first, the plain walk tests them
// all twice, and gathering pays from fewer.
constexpr size_t runs_from = 48, counted_runs_from = 24;

// The pairs the plain walk visits, each box's later boxes within reach in
// x whose extent in y reaches into its bounds, gathered by runs of boxes
// of consecutive vertices (mostly consecutive segments of a path): two runs
// whose extents miss each other in y are passed over whole, where the
// plain walk tests each box of one against all those of the other within
// its reach in x (a ring against the spikes of many small stars crossing
// its course). By place in boxes: later boxes ascending, as the walk meets
// them.
class Near_pairs {
 public:
  // low and high: by place in boxes, the bounds in y of the walk's test.
  // The pairs of the boxes from first on (those before walked already).
  void gather(const Scratch_vector<Box>& boxes, const Scratch_vector<size_t>& ends, const Scratch_vector<double>& low,
              const Scratch_vector<double>& high, double tolerance, size_t first) {
    const size_t n = boxes.size();
    int top_vertex = 0;
    for (const Box& b : boxes) {
      assert(b.vertex >= 0);
      top_vertex = std::max(top_vertex, b.vertex);
    }
    // Runs of boxes by ascending vertex, each box's segment starting
    // where the one before ends (segments along a path, as shapes are
    // mostly laid out), at most run_size of them.
    Scratch_vector<int> place(size_t(top_vertex) + 1, -1);  // by vertex, its box's place
    for (size_t i = 0; i < n; ++i) place[size_t(boxes[i].vertex)] = int(i);
    Scratch_vector<int> members;
    members.reserve(n);
    Scratch_vector<Run> runs;
    const auto extent = [&](int k) {
      const size_t i = size_t(members[size_t(k)]);
      return Run{
          boxes[i].xmin(), boxes[i].xmax() + tolerance, boxes[i].ymin(), boxes[i].ymax(), low[i], high[i], k, k + 1};
    };
    for (const int i : place) {
      if (i < 0) continue;
      const Box& b = boxes[size_t(i)];
      const int k = int(members.size());
      members.push_back(i);
      Run* const last = runs.empty() ? nullptr : &runs.back();
      if (!last || last->end - last->begin == int(run_size) ||
          !same(boxes[size_t(members[size_t(k) - 1])].end, b.start)) {
        runs.push_back(extent(k));
        continue;
      }
      const Run r = extent(k);
      last->xmin = std::min(last->xmin, r.xmin);
      last->right = std::max(last->right, r.right);
      last->ymin = std::min(last->ymin, r.ymin);
      last->ymax = std::max(last->ymax, r.ymax);
      last->low = std::min(last->low, r.low);
      last->high = std::max(last->high, r.high);
      last->end = k + 1;
    }
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.xmin < b.xmin; });
    // A pair of boxes of the two runs in the walk's order, kept where the
    // walk would visit it.
    Scratch_vector<Place_pair> found;
    Scratch_vector<int> cursor;
    const auto test = [&](int a, int b) {
      const int e = std::min(a, b), l = std::max(a, b);
      if (size_t(e) >= first && size_t(l) < ends[size_t(e)] &&
          meets_in_y(boxes[size_t(l)], low[size_t(e)], high[size_t(e)])) {
        // Field by field: a pair put together on the stack and copied
        // whole waited on a store-forwarding stall at every pair found.
        Place_pair& f = found.emplace_back();
        f.first = e;
        f.second = l;
      }
    };
    for (size_t r = 0; r < runs.size(); ++r) {
      const Run& p = runs[r];
      for (int a = p.begin; a < p.end; ++a)
        for (int b = a + 1; b < p.end; ++b) test(members[size_t(a)], members[size_t(b)]);
      // A later box of a pair lies within the reach in x of the earlier
      // one, so a run starting beyond every reach of p meets none of it.
      for (size_t t = r + 1; t < runs.size() && runs[t].xmin <= p.right; ++t) {
        const Run& q = runs[t];
        if (!may_meet(p, q)) continue;
        // The boxes of each run that may meet the other run at all.
        int from_p[run_size], from_q[run_size];
        size_t count_p = 0, count_q = 0;
        for (int a = p.begin; a < p.end; ++a) {
          from_p[count_p] = members[size_t(a)];
          count_p += may_meet(extent(a), q);
        }
        if (count_p == 0) continue;
        for (int b = q.begin; b < q.end; ++b) {
          from_q[count_q] = members[size_t(b)];
          count_q += may_meet(extent(b), p);
        }
        for (size_t a = 0; a < count_p; ++a)
          for (size_t b = 0; b < count_q; ++b) test(from_p[a], from_q[b]);
      }
    }
    // By earlier box, then the later ones ascending.
    start_.assign(n + 1, 0);
    for (const Place_pair& f : found) ++start_[size_t(f.first) + 1];
    for (size_t i = 0; i < n; ++i) start_[i + 1] += start_[i];
    later_.resize(found.size());
    cursor.assign(start_.begin(), start_.end() - 1);
    for (const Place_pair& f : found) later_[size_t(cursor[size_t(f.first)]++)] = f.second;
    for (size_t i = 0; i < n; ++i) std::sort(later_.begin() + start_[i], later_.begin() + start_[i + 1]);
  }

  // The debug check of a gathering: the pairs of the plain walk.
  bool agrees_with_plain_walk(const Scratch_vector<Box>& boxes, const Scratch_vector<size_t>& ends,
                              const Scratch_vector<double>& low, const Scratch_vector<double>& high,
                              size_t first) const {
    for (size_t i = first; i < boxes.size(); ++i) {
      const int* at = begin(i);
      for (size_t j = i + 1; j < ends[i]; ++j)
        if (meets_in_y(boxes[j], low[i], high[i]) && (at == end(i) || size_t(*at++) != j)) return false;
      if (at != end(i)) return false;
    }
    return true;
  }

  // The later boxes of box i, ascending.
  const int* begin(size_t i) const { return later_.data() + start_[i]; }
  const int* end(size_t i) const { return later_.data() + start_[i + 1]; }

 private:
  static constexpr size_t run_size = 16;
  struct Run {
    double xmin, right;  // the least left side, the greatest reach in x
    double ymin, ymax;   // the extent in y
    double low, high;    // the widest bounds of the walk's test in y
    int begin, end;      // the run's places in members
  };

  // Whether a box of p and one of q may make a pair the walk visits: the
  // later one's left side within the earlier one's reach in x (so their
  // spans from left side to reach overlap), its extent in y within the
  // earlier one's bounds.
  static bool may_meet(const Run& p, const Run& q) {
    return q.xmin <= p.right && p.xmin <= q.right &&
           ((q.ymax >= p.low && q.ymin <= p.high) || (p.ymax >= q.low && p.ymin <= q.high));
  }
  Scratch_vector<int> start_;  // by place in boxes, where its later boxes start in later_
  Scratch_vector<int> later_;  // the later boxes of each box in turn
};

// Whether, in a sample of the boxes, the later boxes within reach in x
// that reach into a box's bounds in y (reach_in_y(i) about box i) are few
// enough among all those for a gathering by runs to pay (see Near_pairs):
// where most of them are near in y too (the teeth of rings crossing each
// other), the runs skip little, and gathering costs more than the walk.
template <class Reach>
bool few_near_in_y(const Scratch_vector<Box>& boxes, const Scratch_vector<size_t>& ends, Reach&& reach_in_y) {
  constexpr size_t sample_size = 512, most_near = 8;  // at most one in most_near near
  const size_t n = boxes.size(), step = std::max<size_t>(1, n / sample_size);
  size_t within_x = 0, near = 0;
  for (size_t i = 0; i < n; i += step) {
    const double reach = reach_in_y(i), low = boxes[i].ymin() - reach, high = boxes[i].ymax() + reach;
    within_x += ends[i] - i - 1;
    for (size_t j = i + 1; j < ends[i]; ++j) near += meets_in_y(boxes[j], low, high);
  }
  return near * most_near < within_x;
}

// The rest of for_each_meeting_pair by strips (which take the boxes): the
// same pairs in the same order. count: the pairs near in both are still
// to be counted against the budget (the census's pairs are gathered on the
// way, and the walk then takes them from there). first: the boxes before
// it are walked already (see walk_first_boxes), near_pairs their
// pairs near in both where counted.
template <class Meet>
Walk walk_by_strips(const Scratch_vector<Box>& boxes, double tolerance, Meet& meet, Pair_census* census, bool count,
                    Y_strips& strips, X_pairs& x_pairs, size_t first, size_t near_pairs) {
  const size_t n = boxes.size();
  Line line, other;
  if (count) {
    // The pairs are met as they are counted, in the order of the walk
    // below (a known box's later boxes come ascending all the same, and
    // pairs of two known boxes are passed over): a pair at which meet stops
    // the walk ends it before the count does, the pairs near in both then
    // not known to be within the budget (x_pairs.near_unchecked). Every
    // caller leaves a shape to the sweep alike either way, and the split's
    // record says so to the walk that takes over its envelopes.
    for (size_t i = first; i < n; ++i) {
      const Box& p = boxes[i];
      const double reach = census ? census_reach(p, tolerance) : 0;
      const double bottom = p.ymin() - reach, top = p.ymax() + reach;
      // near_in_y's bounds, and the census's.
      const double low = p.ymin() - tolerance, high = p.ymax() + tolerance;
      const bool went_on = strips.for_each_later(i, p.xmax() + tolerance, [&](size_t j) {
        const Box& q = boxes[j];
        const double q_min = q.ymin(), q_max = q.ymax();
        near_pairs += !(q_max < low || q_min > high);
        if (census) {
          if (q_max < bottom || q_min > top) return true;
          census->add(i, j);
        }
        return walk_goes_on<true>(p, q, tolerance, line, other, meet);
      });
      if (!went_on) {
        x_pairs.near_unchecked = true;
        return Walk::stopped;
      }
      if (near_pairs > pair_budget * n) return Walk::over_budget;
    }
    x_pairs.near_unchecked = false;
    if (census) census->done();
    return Walk::finished;
  }
  Unknown_boxes unknown(boxes);
  for (size_t i = first; i < n; ++i) {
    const Box& p = boxes[i];
    const double right = p.xmax() + tolerance;
    bool went_on = true;
    if (p.known) {
      for (size_t j = unknown.first_after(i); j < n && boxes[j].xmin() <= right && went_on; j = unknown.first_after(j))
        went_on = walk_goes_on<true>(p, boxes[j], tolerance, line, other, meet);
    } else if (census) {
      const double reach = census_reach(p, tolerance);
      const double bottom = p.ymin() - reach, top = p.ymax() + reach;
      went_on = strips.for_each_later(i, right, [&](size_t j) {
        const Box& q = boxes[j];
        if (q.ymax() < bottom || q.ymin() > top) return true;
        census->add(i, j);
        return walk_goes_on<true>(p, q, tolerance, line, other, meet);
      });
    } else {
      went_on = strips.for_each_later(
          i, right, [&](size_t j) { return walk_goes_on<true>(p, boxes[j], tolerance, line, other, meet); });
    }
    if (!went_on) return Walk::stopped;
  }
  if (census) census->done();
  return Walk::finished;
}

// A walk over envelopes whose pairs within reach in x are many first fills
// strips or gathers runs over all of them, yet a walk that stops early (a
// split left to the sweep at a second cut, a contacts' split where contacts
// are everywhere) stops among its first boxes. So the first boxes go one by
// one, as the later walk takes them (every form of the walk meets the same
// pairs in the same order), until the pairs within reach in x walked would
// pass most_pairs. A census given is filled on the way at its reach (then
// sides_first, as walk_by_strips takes pairs); where count, the pairs near in
// both are added to near_pairs and the budget checked after each box. Where
// they reach many boxes in x (half the pairs of a shape, on a star's spikes
// across a dense ring), the extents in y of the boxes they reach are copied
// apart first, as the plain walk does (see Y_extents). Sets first to the
// first box not walked; finished where the later walk takes over from there.
template <bool sides_first, class Meet>
Walk walk_first_boxes(const Scratch_vector<Box>& boxes, const Scratch_vector<size_t>& ends, double tolerance,
                      size_t most_pairs, Meet& meet, Pair_census* census, bool count, size_t& first,
                      size_t& near_pairs) {
  const size_t n = boxes.size();
  // The boxes to walk, and the boxes they reach in x.
  size_t walked = 0, last = 0, reached = 0;
  for (; last < n; ++last) {
    const size_t pairs = ends[last] - last - 1;
    if (walked + pairs > most_pairs) break;
    walked += pairs;
    reached = std::max(reached, ends[last]);
  }
  Line line, other;
  // y: the boxes, or the extents of those reached (Y_extents).
  const auto walk = [&](const auto& y) {
    for (first = 0; first < last; ++first) {
      const size_t i = first;
      const Box& p = boxes[i];
      const double reach = census ? census_reach(p, tolerance) : tolerance;
      // near_in_y's bounds, within the census's: the pairs near in both are
      // among those it visits.
      const double low = p.ymin() - tolerance, high = p.ymax() + tolerance;
      if (!for_each_near_box(y, i + 1, ends[i], p.ymin() - reach, p.ymax() + reach, [&](size_t j) {
            if (count) near_pairs += meets_in_y(boxes[j], low, high);
            if (census) census->add(i, j);
            return walk_goes_on<sides_first>(p, boxes[j], tolerance, line, other, meet);
          }))
        return Walk::stopped;
      if (count && near_pairs > pair_budget * n) return Walk::over_budget;
    }
    return Walk::finished;
  };
  return walked > extents_from * last ? walk(Y_extents(boxes, reached)) : walk(boxes);
}

// for_each_meeting_pair by strips (see Y_strips::plan), from its count of
// pairs within reach in x and their ends in x_pairs: false, nothing walked,
// where the strips would not pay; else walk is set to how the walk ended.
// Out of line: inlined, it pushed the plain walk out of
// for_each_meeting_pair or spilled its loop, 2 % slower on toothed rings
// that never take strips.
template <class Meet>
__attribute__((noinline)) bool walk_where_strips_pay(const Scratch_vector<Box>& boxes, double tolerance, Meet& meet,
                                                     Pair_census* census, bool count_near, X_pairs& x_pairs,
                                                     size_t pairs, Walk& walk) {
  Y_strips strips;
  if (!strips.plan(boxes, x_pairs.ends, pairs, tolerance)) return false;
  size_t first = 0, near_pairs = 0;
  if (census) {
    walk = walk_first_boxes<true>(boxes, x_pairs.ends, tolerance, first_census_pairs * boxes.size(), meet, census,
                                  count_near, first, near_pairs);
    if (walk != Walk::finished) {
      if (walk == Walk::stopped && count_near) x_pairs.near_unchecked = true;
      return true;
    }
  }
  strips.fill();
  assert(strips.agrees_with_plain_walk(tolerance));
  walk = walk_by_strips(boxes, tolerance, meet, census, count_near, strips, x_pairs, first, near_pairs);
  return true;
}

// Calls meet(p, q, line_p, line_q, crossing) for every pair whose envelopes come
// within the tolerance and which the segment intersector would cut (its own
// test before cutting; crossing as contact_of tells), until meet returns false; pairs of two known boxes
// are not visited (they count towards the budget all the same). Envelopes that overlap by
// the hundred (a boundary zigzagging across its own course) would make the
// pairs quadratic: past a budget of pairs per segment the sweep decides. (A
// budget judged as the walk goes gave up too early on toothed rings, whose
// pairs crowd where the sort starts.) A census given is filled on the way
// (the walk of a split: no box known). near_in_both: the budget counts the
// pairs near in y too, and the pairs within reach in x have their own.
// x_pairs: set to the count of pairs within reach in x, unless known
// (from an earlier walk over the same boxes, as near_in_both, that found
// them within budget: then no census is given). Where the pairs within
// reach in x are many, they come by strips, in the same order.
// from: the pairs of the boxes before it were met already, as this walk
// would meet them, and are passed over (they count towards the budget all
// the same). Requires, where from is not 0: no census, and fewer pairs
// within reach in x than counted_runs_from per box (the walk goes box by
// box).
template <class Meet>
Walk for_each_meeting_pair(const Scratch_vector<Box>& boxes, double tolerance, Meet meet, Pair_census* census,
                           bool near_in_both, X_pairs& x_pairs, size_t from = 0) {
  const bool within_budget = x_pairs.known;
  assert(!(within_budget && census));
  // The pairs are counted first, a search per box (see Reach_ends), so
  // that a shape over the budget costs little more than the sort.
  const size_t n = boxes.size();
  const size_t budget = (near_in_both ? x_pair_budget : pair_budget) * n;
  size_t pairs = within_budget ? x_pairs.count : 0;
  // By place in boxes, one past the last later box within reach in x: the
  // walk then tests only those in y (see for_each_near_box).
  Scratch_vector<size_t>& ends = x_pairs.ends;
  if (!within_budget || ends.size() != n || x_pairs.ends_tolerance != tolerance) {
    const bool from_smaller = ends.size() == n && x_pairs.ends_tolerance < tolerance;
    if (!from_smaller) ends.assign(n, 0);
    x_pairs.ends_tolerance = tolerance;
    const Reach_ends reach_ends(boxes, std::move(x_pairs.lefts));
    for (size_t i = 0; i < n; ++i) {
      ends[i] = reach_ends.end_of(i, boxes[i].xmax() + tolerance, ends[i]);
      if (within_budget) continue;
      pairs += ends[i] - i - 1;
      if (pairs > budget) {
        ends.clear();
        return Walk::over_budget;
      }
      if (census) {
        census->reach[i] = int(pairs - census->pairs);
        census->pairs = pairs;
      }
    }
  }
  if (!within_budget) {
    x_pairs.count = pairs;
    x_pairs.known = true;
  }
  // Pairs near in both are no more than those within reach in x.
  const bool count_near =
      (!within_budget || x_pairs.near_unchecked) && near_in_both && pairs > pair_budget * boxes.size();
  assert(from == 0 || (!census && pairs <= counted_runs_from * n));
  if (pairs > strips_from * boxes.size()) {
    Walk walk;
    if (walk_where_strips_pay(boxes, tolerance, meet, census, count_near, x_pairs, pairs, walk)) return walk;
  }
  Line line, other;
  const auto goes_on = [&](const Box& p, const Box& q) {
    return walk_goes_on<false>(p, q, tolerance, line, other, meet);
  };
  // The census's bounds in y about a box, else near_in_y's.
  const auto reach_in_y = [&](size_t i) { return census ? census_reach(boxes[i], tolerance) : tolerance; };
  if (pairs > (count_near ? counted_runs_from : runs_from) * n &&
      std::none_of(boxes.begin(), boxes.end(), [](const Box& b) { return b.known; }) &&
      few_near_in_y(boxes, ends, reach_in_y)) {
    Scratch_vector<double> low(n), high(n);
    for (size_t i = 0; i < n; ++i) {
      const double reach = reach_in_y(i);
      low[i] = boxes[i].ymin() - reach;
      high[i] = boxes[i].ymax() + reach;
    }
    // A walk that stops soon (at the first pair that meets, or at a
    // second cut) would stop before gathering paid: the first boxes, up
    // to an eighth of the pairs within reach in x, are walked one by one.
    // (The pairs near in both, to be counted first, are counted from the
    // gathering.)
    size_t first = 0;
    for (size_t walked = 0; !count_near && first < n && walked < pairs / 8; ++first) {
      const size_t i = first;
      walked += ends[i] - i - 1;
      if (!for_each_near_box(boxes, i + 1, ends[i], low[i], high[i], [&](size_t j) {
            if (census) census->add(i, j);
            return goes_on(boxes[i], boxes[j]);
          }))
        return Walk::stopped;
    }
    Near_pairs near;
    near.gather(boxes, ends, low, high, tolerance, first);
    assert(near.agrees_with_plain_walk(boxes, ends, low, high, first));
    if (count_near) {
      size_t near_pairs = 0;
      for (size_t i = 0; i < n; ++i) {
        const double bottom = boxes[i].ymin() - tolerance, top = boxes[i].ymax() + tolerance;
        for (const int* j = near.begin(i); j != near.end(i); ++j)
          near_pairs += meets_in_y(boxes[size_t(*j)], bottom, top);
      }
      if (near_pairs > pair_budget * n) return Walk::over_budget;
    }
    for (size_t i = first; i < n; ++i)
      for (const int* j = near.begin(i); j != near.end(i); ++j) {
        if (census) census->add(i, size_t(*j));
        if (!goes_on(boxes[i], boxes[size_t(*j)])) return Walk::stopped;
      }
    if (census) census->done();
    return Walk::finished;
  }
  Unknown_boxes unknown(boxes);
  // y: the boxes, or their extents (Y_extents).
  const auto walk = [&](const auto& y) {
    if (count_near) {
      size_t near_pairs = 0;
      for (size_t i = 0; i < n; ++i) {
        near_pairs += count_near_boxes(y, i + 1, ends[i], boxes[i].ymin() - tolerance, boxes[i].ymax() + tolerance);
        if (near_pairs > pair_budget * n) return Walk::over_budget;
      }
    }
    for (size_t i = from; i < n; ++i) {
      const Box& p = boxes[i];
      if (p.known) {
        for (size_t j = unknown.first_after(i); j < ends[i]; j = unknown.first_after(j))
          if (!goes_on(p, boxes[j])) return Walk::stopped;
      } else if (census) {
        const double reach = census_reach(p, tolerance);
        const double bottom = p.ymin() - reach, top = p.ymax() + reach;
        if (!for_each_near_box(y, i + 1, ends[i], bottom, top, [&](size_t j) {
              census->add(i, j);
              return goes_on(p, boxes[j]);
            }))
          return Walk::stopped;
      } else {
        // near_in_y's bounds.
        const double low = p.ymin() - tolerance, high = p.ymax() + tolerance;
        if (!for_each_near_box(y, i + 1, ends[i], low, high, [&](size_t j) {
              return walk_goes_on<false, true>(p, boxes[j], tolerance, line, other, meet);
            }))
          return Walk::stopped;
      }
    }
    if (census) census->done();
    return Walk::finished;
  };
  return pairs > extents_from * n ? walk(Y_extents(boxes, n)) : walk(boxes);
}

// The debug check of a crossing computed alone: the segment intersector
// finds the same one (or none either).
[[maybe_unused]] bool intersects_alike(const Line& a, const Line& b, double tolerance,
                                       const std::pair<double, double>& at) {
  std::vector<double> t_a(2), t_b(2);
  const int found = Line::intersect_line_line_(a, b, nullptr, &t_a, &t_b, tolerance);
  return std::isnan(at.first) ? found == 0 : found == 1 && t_a[0] == at.first && t_b[0] == at.second;
}

// Four units of rounding.
constexpr double rounding_margin = 4 * epsilon;

struct Cut {
  int vertex;
  int place;  // of the segment's box among the sorted boxes
  double t;
  Point_2D point;
};

double noder_distance(const Point_2D& a, const Point_2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Where the segment intersector snaps a crossing of two inputs of equal
// rank, at parameter s on a and t on b: the mean of the two lines' points.
Point_2D crossing_at(const Line& a, double s, const Line& b, double t) {
  const Point_2D x = a.get_coord_2D(s), y = b.get_coord_2D(t);
  return Point_2D((x.x + y.x) / 2, (x.y + y.y) / 2);
}

// noder_distance(a, b) > d, mostly told from the squares: the root of the
// squares lies within a few units of rounding of hypot's distance where
// they neither overflow nor underflow, so only a distance within a
// millionth of d needs hypot itself.
bool farther_than(const Point_2D& a, const Point_2D& b, double d) {
  const double dx = a.x - b.x, dy = a.y - b.y, squares = dx * dx + dy * dy, limit = d * d;
  if (squares > 1e-290 && squares < 1e290 && limit > 1e-290 && limit < 1e290) {
    if (squares > limit * (1 + 1e-6)) return true;
    if (squares < limit * (1 - 1e-6)) return false;
  }
  return noder_distance(a, b) > d;
}

// Rounding moves the crossing of segments of length up to l meeting at an
// angle a along them by about epsilon * l / sin(a): where that could exceed
// the tolerance (nearly parallel segments) the crossing depends on how it
// is computed, and the sweep computes it as it always has.
bool is_well_conditioned(const Line& a, const Line& b, double tolerance) {
  const Point_2D p = a.get_start_xy(), q = a.get_end_xy(), r = b.get_start_xy(), s = b.get_end_xy();
  const double ax = q.x - p.x, ay = q.y - p.y, bx = s.x - r.x, by = s.y - r.y;
  const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
  // |a x b| = la * lb * sin(angle).
  return std::fabs(ax * by - ay * bx) * tolerance >= rounding_margin * std::fmax(la, lb) * la * lb;
}

// The sine of the angle between two crossing segments from which on a
// segment may be crossed more than once: there the sweep's way of computing
// a later crossing on a piece of the segment moves it only by rounding
// times about 1 / sine, far below what could change an area noticeably.
constexpr double wide_angle_sine = 0.01;

bool is_wide_angle(const Line& a, const Line& b) {
  const Point_2D p = a.get_start_xy(), q = a.get_end_xy(), r = b.get_start_xy(), s = b.get_end_xy();
  const double ax = q.x - p.x, ay = q.y - p.y, bx = s.x - r.x, by = s.y - r.y;
  return std::fabs(ax * by - ay * bx) >= wide_angle_sine * std::hypot(ax, ay) * std::hypot(bx, by);
}

// Keeps of a split's near pairs (as its census gathered them: by earlier
// place, then later) those with a cut box, in their order, and returns the
// sum over them of (a + 1)(b + 1) - 1 for boxes cut a and b times (nothing
// for the others). cuts: by vertex, a box's cuts together. Most splits cut
// a few boxes among many near pairs: the pairs of a cut box are looked for
// about its place, among those of the boxes from where one may reach it
// (no farther left of its left side than the widest box and the
// tolerance) to itself, unless the cuts are many (each takes two searches
// that miss the cache at most steps) or those pairs come to a good share
// of all.
size_t keep_cut_pairs(Unfilled_scratch<Place_pair>& near, const Scratch_vector<Box>& boxes,
                      const Scratch_vector<char>& cut_box, const Scratch_vector<Cut>& cuts, double widest,
                      double tolerance) {
  const auto cut = [&](int place) { return size_t(cut_box[size_t(place)]); };
  const auto extra = [&](const Place_pair& pair) { return (cut(pair.first) + 1) * (cut(pair.second) + 1) - 1; };
  const auto in_order = [](const Place_pair& a, const Place_pair& b) {
    return a.first < b.first || (a.first == b.first && a.second < b.second);
  };
  const Place_pair *const begin = near.data(), *const end = begin + near.size();
  assert(std::is_sorted(begin, end, in_order));
  const size_t most_looked = size_t(near.size()) / 8;
  Scratch_vector<Place_pair> found;
  bool about = cuts.size() * 4 <= most_looked;
  size_t looked = 0;
  for (size_t k = 0; k < cuts.size() && about; ++k) {
    const int x = cuts[k].place;
    if (k != 0 && cuts[k - 1].place == x) continue;
    // Widened by far more than the rounding of any reach in x.
    const double left = boxes[size_t(x)].xmin();
    const double from = left - 2 * (widest + tolerance) - 4 * epsilon * std::fabs(left);
    const int first =
        int(std::lower_bound(boxes.begin(), boxes.end(), from, [](const Box& b, double v) { return b.xmin() < v; }) -
            boxes.begin());
    const Place_pair* const from_pair =
        std::lower_bound(begin, end, first, [](const Place_pair& pair, int v) { return pair.first < v; });
    const Place_pair* const to_pair =
        std::upper_bound(from_pair, end, x, [](int v, const Place_pair& pair) { return v < pair.first; });
    // Counted before they are looked at, and given up where the cuts so
    // far, as many again as there are cuts, would pass the budget (a wide
    // box, a long side among short ones, gives up at once).
    looked += size_t(to_pair - from_pair);
    about = looked * cuts.size() <= most_looked * (k + 1);
    for (const Place_pair* at = from_pair; at != to_pair && about; ++at)
      if (at->first == x || at->second == x) found.push_back(*at);
  }
  size_t sum = 0, kept = 0;
  if (about) {
    std::sort(found.begin(), found.end(), in_order);
    found.erase(std::unique(found.begin(), found.end(),
                            [](const Place_pair& a, const Place_pair& b) {
                              return a.first == b.first && a.second == b.second;
                            }),
                found.end());
#ifndef NDEBUG
    size_t all = 0;
    for (const Place_pair* p = begin; p != end; ++p) all += (cut(p->first) | cut(p->second)) != 0;
    assert(all == found.size());
#endif
    for (const Place_pair& pair : found) {
      near[int(kept++)] = pair;
      sum += extra(pair);
    }
  } else {
    for (const Place_pair* p = begin; p != end; ++p) {
      const Place_pair pair = *p;
      near[int(kept)] = pair;
      kept += (cut(pair.first) | cut(pair.second)) != 0;
      sum += extra(pair);
    }
  }
  near.resize(int(kept));
  return sum;
}

// Sorts cuts of distinct vertices by vertex, digit by digit (a comparison
// sort's branches follow no pattern here): with each vertex once, the order
// of a sort by vertex and parameter. False, cuts untouched, for a vertex
// below zero and for a few cuts, which the comparison sort takes faster.
bool sort_by_vertex(Scratch_vector<Cut>& cuts) {
  if (cuts.size() < 64) return false;
  unsigned all = 0;
  for (const Cut& c : cuts) {
    if (c.vertex < 0) return false;
    all |= unsigned(c.vertex);
  }
  constexpr int bits = 11;
  constexpr size_t digits = size_t(1) << bits;
  Scratch_vector<Cut> dealt(cuts.size());
  Scratch_vector<size_t> starts(digits + 1);
  for (int shift = 0; shift < 32 && (all >> shift) != 0; shift += bits) {
    const auto digit = [shift](const Cut& c) { return (unsigned(c.vertex) >> shift) & (digits - 1); };
    std::fill(starts.begin(), starts.end(), 0);
    for (const Cut& c : cuts) ++starts[digit(c) + 1];
    for (size_t d = 1; d <= digits; ++d) starts[d] += starts[d - 1];
    for (const Cut& c : cuts) dealt[starts[digit(c)]++] = c;
    cuts.swap(dealt);
  }
  assert(std::adjacent_find(cuts.begin(), cuts.end(),
                            [](const Cut& a, const Cut& b) { return a.vertex >= b.vertex; }) == cuts.end());
  return true;
}

// The cuts a segment may take, crossed more than once.
constexpr int most_cuts = 64;

// Whether a coordinate of the shape is -0, which the sweep's turn of the
// whole shape (0 x + 1 y + 0) writes back as 0: where it would have taken
// the shape, a split must leave none. Every vertex ends one of the boxes
// but the one of a path of one vertex.
bool has_negative_zero(const Edit_shape& shape, const Scratch_vector<Box>& boxes) {
  const auto negative_zero = [](const Point_2D& p) {
    return (p.x == 0.0 && std::signbit(p.x)) || (p.y == 0.0 && std::signbit(p.y));
  };
  for (const Box& b : boxes)
    if (negative_zero(b.start) || negative_zero(b.end)) return true;
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g))
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path))
      if (shape.get_path_size(path) == 1 && negative_zero(shape.get_xy(shape.get_first_vertex(path)))) return true;
  return false;
}

// Puts each crossing of a segment cut twice (none more) where the sweep
// does, or answers false. The sweep computes a later crossing on the piece
// an earlier one left (from the start to it, or from it to the end), not on
// the whole segment, which moves it by rounding. Its first pass sweeps
// along x and cuts a crossing before it passes it, and a later one only
// once both segments are met: a crossing of a segment cut twice comes
// first where the partner of the other crossing, cut once, starts in x past
// it; the other is then put where the line through the piece and the
// partner's puts it, in either order of the two inputs (else false).
// Elsewhere each crossing must land the same on every piece it may lie on.
// cuts, in pairs (the cut of p, then of q) and crossings (one for each pair,
// or none) change with it; inside as in split_crossings.
bool settle_twice_cut(const Scratch_vector<Box>& boxes, const Scratch_vector<char>& cut_box, Scratch_vector<Cut>& cuts,
                      Scratch_vector<Point_2D>& crossings, bool& inside, double tolerance, double separation) {
  // The cuts of the segments cut twice, the two of a segment together.
  Scratch_vector<int> twice;
  for (size_t k = 0; k < cuts.size(); ++k)
    if (cut_box[size_t(cuts[k].place)] == 2) twice.push_back(int(k));
  std::sort(twice.begin(), twice.end(), [&](int a, int b) {
    return cuts[size_t(a)].place < cuts[size_t(b)].place || (cuts[size_t(a)].place == cuts[size_t(b)].place && a < b);
  });
  struct Piece {
    Point_2D from, to;
  };
  std::vector<double> t_a(2), t_b(2);
  // Where the line through u and v puts their crossing, at a parameter
  // inside both (else false).
  const auto crossing = [&](const Piece& u, const Piece& v, Point_2D& at) {
    const Line a(u.from, u.to), b(v.from, v.to);
    if (Line::intersect_line_line_(a, b, nullptr, &t_a, &t_b, tolerance) != 1) return false;
    const double s = t_a[0], t = t_b[0];
    if (!(s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0)) return false;
    at = crossing_at(a, s, b, t);
    return true;
  };
  const auto whole = [&](int place) { return Piece{boxes[size_t(place)].start, boxes[size_t(place)].end}; };
  const auto partner = [](size_t k) { return k ^ 1; };
  // By cut, the piece the segment's other cut leaves it on, for the check
  // of the crossings in no known order.
  Scratch_vector<Piece> piece_of(cuts.size());
  Scratch_vector<char> has_piece(cuts.size());
  for (size_t k = 0; k + 1 < twice.size(); k += 2) {
    const size_t ka = size_t(twice[k]), kb = size_t(twice[k + 1]);
    const Cut &a = cuts[ka], &b = cuts[kb];
    assert(a.place == b.place);
    const Box& box = boxes[size_t(a.place)];
    const bool a_before = a.t < b.t;  // along the segment
    const Piece after_a = a_before ? Piece{a.point, box.end} : Piece{box.start, a.point};
    const Piece after_b = a_before ? Piece{box.start, b.point} : Piece{b.point, box.end};
    const Cut &pa = cuts[partner(ka)], &pb = cuts[partner(kb)];
    const bool once = cut_box[size_t(pa.place)] == 1 && cut_box[size_t(pb.place)] == 1;
    const bool a_first = once && boxes[size_t(pb.place)].xmin() > a.point.x;
    const bool b_first = once && boxes[size_t(pa.place)].xmin() > b.point.x;
    if (a_first || b_first) {
      // The later crossing, on the piece the earlier one left.
      const size_t later = a_first ? kb : ka;
      const Piece on = a_first ? after_a : after_b, other = whole(cuts[partner(later)].place);
      Point_2D at, again;
      if (!crossing(on, other, at) || !crossing(other, on, again) || !same_bits(at, again)) return false;
      const Box &p = boxes[size_t(cuts[later].place)], &q = boxes[size_t(cuts[partner(later)].place)];
      if (!farther_than(p.start, at, separation) || !farther_than(at, p.end, separation) ||
          !farther_than(q.start, at, separation) || !farther_than(at, q.end, separation))
        return false;
      cuts[later].point = cuts[partner(later)].point = at;
      if (!crossings.empty()) crossings[later / 2] = at;
      inside = inside && within(p, at) && within(q, at);
      continue;
    }
    piece_of[ka] = after_b;
    piece_of[kb] = after_a;
    has_piece[ka] = has_piece[kb] = 1;
  }
  for (size_t k = 0; k < cuts.size(); k += 2) {
    if (!has_piece[k] && !has_piece[k + 1]) continue;
    const Piece on_p[2] = {whole(cuts[k].place), piece_of[k]}, on_q[2] = {whole(cuts[k + 1].place), piece_of[k + 1]};
    Point_2D at;
    for (int i = 0; i <= has_piece[k]; ++i)
      for (int j = 0; j <= has_piece[k + 1]; ++j)
        if ((i || j) && !(crossing(on_p[i], on_q[j], at) && same_bits(at, cuts[k].point) &&
                          crossing(on_q[j], on_p[i], at) && same_bits(at, cuts[k].point)))
          return false;
  }
  return true;
}

// Whether no crossing lies within the clustering tolerance (separation) of
// a vertex of the shape or of another crossing, by the clusterer's own
// test: then a clustering run right after the split finds nothing to move.
// The crossings, sorted by x, are looked up for each vertex. boxes: the
// shape's segments sorted by left side, none wider in x than widest; every
// vertex but the only one of a path ends one of them, so only those whose
// left side lies within reach in x of the crossings are looked at.
bool crossings_stand_apart(const Edit_shape& shape, const Scratch_vector<Box>& boxes, double widest,
                           Scratch_vector<Point_2D>& crossings, double separation) {
  std::sort(crossings.begin(), crossings.end(), [](const Point_2D& a, const Point_2D& b) { return a.x < b.x; });
  // The first crossing not left of x: found from buckets of x, four per
  // crossing (the vertices, many more than the crossings, then mostly find
  // it at their bucket's first), instead of a search per vertex. The bucket
  // never falls as x grows, so every crossing before the first of x's
  // bucket lies left of x.
  const size_t n = crossings.size(), buckets = 4 * n;
  const double lo = n != 0 ? crossings.front().x : 0, hi = n != 0 ? crossings.back().x : 0;
  const double scale = double(buckets) / (hi - lo);
  const bool bucketed = n >= 64 && scale > 0 && scale < 1e300;
  const auto bucket_of = [&](double x) {
    return x < lo ? 0 : x >= hi ? buckets - 1 : std::min(size_t((x - lo) * scale), buckets - 1);
  };
  Scratch_vector<int> first_of_bucket;  // the first crossing in the bucket or later ones
  if (bucketed) {
    first_of_bucket.resize(buckets);
    size_t b = 0;
    for (size_t i = 0; i < n; ++i)
      for (const size_t own = bucket_of(crossings[i].x); b <= own; ++b) first_of_bucket[b] = int(i);
  }
  const auto left_of = [](const Point_2D& p, double x) { return p.x < x; };
  const auto first_not_left_of = [&](double x) {
    if (!bucketed) return std::lower_bound(crossings.begin(), crossings.end(), x, left_of);
    auto it = crossings.begin() + first_of_bucket[bucket_of(x)];
    while (it != crossings.end() && it->x < x) ++it;
    assert(it == std::lower_bound(crossings.begin(), crossings.end(), x, left_of));
    return it;
  };
  const auto near = [&](const Point_2D& v) {
    for (auto it = first_not_left_of(v.x - separation); it != crossings.end() && it->x <= v.x + separation; ++it)
      if (Clusterer::is_cluster_candidate(v.x, v.y, it->x, it->y, separation)) return true;
    return false;
  };
  bool lone = false;  // a path of one vertex, which ends no segment
  for (int g = shape.get_first_geometry(); g != -1 && !lone; g = shape.get_next_geometry(g))
    for (int path = shape.get_first_path(g); path != -1 && !lone; path = shape.get_next_path(path))
      lone = shape.get_path_size(path) == 1;
  if (lone || n == 0) {
    Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
    for (int v = it.next(); v != -1; v = it.next())
      if (near(shape.get_xy(v))) return false;
  } else {
    // A vertex within separation of a crossing in x ends a box whose left
    // side lies at most widest further left; twice the reach and a margin
    // for rounding keep every such box in the crossing's window. The
    // windows of crossings in order, merged where they overlap: a few
    // crossings spread along a long shape look at the boxes about them, not
    // at every box between the first and the last.
    const double margin = 2 * separation + 1e-9 * (std::fabs(lo) + std::fabs(hi) + widest);
    const auto left_of_x = [](const Box& b, double x) { return b.xmin() < x; };
    auto box = boxes.begin();
    for (size_t c = 0; c < n;) {
      const double from = crossings[c].x - 2 * widest - margin;
      double to = crossings[c].x + margin;
      for (++c; c < n && crossings[c].x - 2 * widest - margin <= to; ++c) to = crossings[c].x + margin;
      box = std::lower_bound(box, boxes.end(), from, left_of_x);
      for (; box != boxes.end() && box->xmin() <= to; ++box)
        if (near(box->start) || near(box->end)) return false;
    }
  }
  // Crossings at one point make coincident vertices, which merge without
  // moving.
  for (size_t i = 0; i < crossings.size(); ++i) {
    for (size_t j = i + 1; j < crossings.size() && crossings[j].x <= crossings[i].x + separation; ++j)
      if (!same(crossings[i], crossings[j]) &&
          Clusterer::is_cluster_candidate(crossings[i].x, crossings[i].y, crossings[j].x, crossings[j].y, separation))
        return false;
  }
  return true;
}

// The check after a split from what the split gathered (see
// Split_record::Impl): whether a piece of a split segment may meet another
// piece or segment (the pieces of the segment at place i in boxes from
// pieces[first_piece[i]] on, one after the other). Where the split set
// near_suffices this, or a piece refused,
// is the answer of the whole walk over the split shape. Only pairs with a
// piece of a split segment can meet (the split found every other pair
// apart), and each piece's envelope lies in its segment's. A pair within the walk's reach after the split therefore
// comes from a pair within reach before it (rounding is monotone: each
// side of a piece's envelope, and each sum with the tolerance, lies on
// the near side of its segment's; near was gathered with a widened y
// reach because the walk's y test depends on which box comes first),
// or is two pieces of one segment. So a pair within reach in x before
// the split gives at most one pair per two of their pieces after it, and
// each segment cut c times adds c segments and the pairs of its pieces.
// The split sets near_suffices only where a bound of that is within the
// budget of the segments after it, so the whole walk's answer is whether
// one of these pairs may meet, or a piece is refused.
bool pieces_may_meet(double tolerance, const Scratch_vector<Box>& boxes, const Scratch_vector<char>& cut,
                     const Unfilled_scratch<Place_pair>& near, const Scratch_vector<Box>& pieces,
                     const Scratch_vector<int>& first_piece) {
  Line line, other;
  // The walk's test of a pair, in the walk's order.
  const auto meets = [&](const Box& a, const Box& b) {
    const bool a_first = box_before(a, b);
    const Box &p = a_first ? a : b, &q = a_first ? b : a;
    return q.xmin() <= p.xmax() + tolerance && near_in_y(p, q, tolerance) &&
           contact_of(p, q, tolerance, line, other) != Contact::apart;
  };
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (!cut[i]) continue;
    const Box* own = &pieces[size_t(first_piece[i])];
    for (int ka = 0; ka < cut[i]; ++ka)
      for (int kb = ka + 1; kb <= cut[i]; ++kb)
        if (meets(own[ka], own[kb])) return true;
  }
  for (const auto& [i, j] : near) {
    const int pi = first_piece[size_t(i)], pj = first_piece[size_t(j)];
    if (pi < 0 && pj < 0) continue;
    const Box* a = pi < 0 ? &boxes[size_t(i)] : &pieces[size_t(pi)];
    const Box* b = pj < 0 ? &boxes[size_t(j)] : &pieces[size_t(pj)];
    for (int ka = 0; ka <= cut[size_t(i)]; ++ka)
      for (int kb = 0; kb <= cut[size_t(j)]; ++kb)
        if (meets(a[ka], b[kb])) return true;
  }
  return false;
}

// The largest width in x of the boxes.
__attribute__((noinline)) double widest_of(const Scratch_vector<Box>& boxes) {
  double widest = 0;
  for (const Box& b : boxes) widest = std::max(widest, b.xmax() - b.xmin());
  return widest;
}

// Whether the walk over the whole shape finds a pair that may meet, or
// leaves the shape to the sweep.
bool whole_walk_may_meet(const Edit_shape& shape, double tolerance, bool near_in_both) {
  Scratch_vector<Box> boxes;
  X_pairs x_pairs;
  return !sorted_boxes(shape, tolerance, boxes, nullptr, nullptr, &x_pairs.lefts) ||
         for_each_meeting_pair(
             boxes, tolerance, [](const Box&, const Box&, const Line&, const Line&, bool) { return false; }, nullptr,
             near_in_both, x_pairs) != Walk::finished;
}

// A vertex's place in a table by vertex. Vertex handles are the offsets of
// records of at least four ints (plus one), so a quarter of one is as
// unique (Box_reach asserts it) and the table four times smaller: by
// handle it ran to five entries a vertex, and filling it, freshly faulted
// in, cost more than the check it serves.
size_t vertex_key(int v) { return size_t(v) >> 2; }

// The boxes about a box, in an array sorted by left side: the few wide
// boxes (past several times the mean width) apart, so that one long
// segment does not widen the search about every other box.
struct Box_reach {
  double narrow = 0;         // the largest width in x of the other boxes
  Scratch_vector<int> wide;  // the places of the wide boxes
  // place_of, when given, is set by start vertex (vertex_key) to the place
  // of its segment's box (-1: none), in the same two passes over the boxes.
  // known: the boxes' widths, where made with them (else summed here).
  explicit Box_reach(const Scratch_vector<Box>& boxes, Scratch_vector<int>* place_of = nullptr,
                     const Box_widths& known = {}) {
    const std::pair<double, int> widths =
        known.known ? std::make_pair(known.sum, known.last_vertex) : width_sum_and_last_vertex(boxes);
    assert(!known.known || widths == width_sum_and_last_vertex(boxes));
    if (place_of) place_of->assign(vertex_key(widths.second) + 1, -1);
    const double limit = 8 * widths.first / double(std::max<size_t>(1, boxes.size()));
    narrow = narrow_width(boxes, limit, place_of);
  }

 private:
  // The two passes on their own, so that the sum, the greatest vertex and
  // the largest width stay in registers: inlined, each went through memory
  // at every box.
  __attribute__((noinline)) static std::pair<double, int> width_sum_and_last_vertex(const Scratch_vector<Box>& boxes) {
    double sum = 0;
    int most = -1;
    for (const Box& b : boxes) {
      sum += b.xmax() - b.xmin();
      most = std::max(most, b.vertex);
    }
    return {sum, most};
  }
  // The largest width not beyond limit; the wider boxes go to wide.
  __attribute__((noinline)) double narrow_width(const Scratch_vector<Box>& boxes, double limit,
                                                Scratch_vector<int>* place_of) {
    double most = 0;
    for (size_t k = 0; k < boxes.size(); ++k) {
      const double width = boxes[k].xmax() - boxes[k].xmin();
      if (width > limit) {
        wide.push_back(int(k));
      } else {
        most = std::max(most, width);
      }
      if (place_of) {
        assert(boxes[k].vertex >= 0 && (*place_of)[vertex_key(boxes[k].vertex)] == -1);
        (*place_of)[vertex_key(boxes[k].vertex)] = int(k);
      }
    }
    return most;
  }
};

// What a walk over the whole shape found, kept for the check after a
// change to it (see walk_of_changes_may_meet).
struct Kept_walk {
  Kept_walk(double walk_tolerance, Scratch_vector<Box>&& walked, Scratch_vector<char>&& met_boxes, size_t pairs,
            const Box_widths& widths)
      : tolerance(walk_tolerance),
        boxes(std::move(walked)),
        met(std::move(met_boxes)),
        x_pairs(pairs),
        reach(boxes, &place_of, widths) {}
  double tolerance;           // the walk's
  Scratch_vector<Box> boxes;  // sorted by left side, none known
  Scratch_vector<char> met;   // by place in boxes, the box met another in the walk
  size_t x_pairs;             // the pairs within reach in x the walk counted
  // By start vertex (vertex_key), the place of its segment's box (-1:
  // none): read off the boxes, not the shape, whose walk along its paths (a
  // load waiting on the one before at every vertex) cost twice as much.
  Scratch_vector<int> place_of;
  Box_reach reach;  // over boxes
};

// Calls visit(j) for the places j in boxes (sorted by left side; reach made
// over them) of every box whose pair with u the walk would take within
// reach in x at tolerance, and some others (some twice), until visit
// returns false; false then. steps counts the boxes visited.
template <class Visit>
bool for_each_box_about(const Scratch_vector<Box>& boxes, const Box_reach& reach, const Box& u, double tolerance,
                        size_t& steps, Visit&& visit) {
  // A narrow box before u reaches it where its right side, at most narrow
  // past its left one, is within tolerance of u's left side (the slack
  // covers the rounding of those sums many times over).
  const double from = u.xmin() - 2 * (reach.narrow + tolerance) - 1e-12 * std::fabs(u.xmin());
  const double to = u.xmax() + tolerance;
  auto it = std::lower_bound(boxes.begin(), boxes.end(), from, [](const Box& b, double x) { return b.xmin() < x; });
  for (; it != boxes.end() && it->xmin() <= to; ++it, ++steps)
    if (!visit(size_t(it - boxes.begin()))) return false;
  for (const int k : reach.wide) {
    ++steps;
    if (boxes[size_t(k)].xmin() <= to && !visit(size_t(k))) return false;
  }
  return true;
}

// whole_walk_may_meet after a change to the shape, from a walk over the
// whole shape before it, at this tolerance or a larger one. A box is a
// function of the segment's start vertex and its two end positions, so a
// segment from a vertex whose box there had the same two ends has that box
// still, whichever vertex now follows it; two such boxes that
// met nothing there were tested there and found apart, and are apart at
// this tolerance too (every step of the test only widens with the
// tolerance). The walk over all the boxes with those marked known gives
// the answer; where the pairs are few and the boxes about the others
// quick to find, those others' pairs are tested here one by one instead.
// Where none of them meets, the walk stops only by its budget: not where
// the pairs within reach in x of the old walk, which bound those among the
// unchanged boxes, and those of the new boxes are within the plain budget.
// The segments of the shape against the walk's boxes: kept (by place in
// the boxes) marks those there unchanged, fresh gets the boxes of the others
// in the shape's order. False: points or a refused segment.
bool read_changes(const Edit_shape& shape, double tolerance, const Kept_walk& walk, Scratch_vector<char>& kept,
                  size_t& kept_count, Scratch_vector<Box>& fresh) {
  const Scratch_vector<Box>& before = walk.boxes;
  const Scratch_vector<int>& place_of = walk.place_of;
  kept.assign(before.size(), 0);
  fresh.clear();
  kept_count = 0;
  Line line;
  // A segment's old box lies by left side, far from the last one's: each
  // is prefetched as its segment is read and compared ahead segments later,
  // in the order read.
  struct Segment_read {
    int v, k;  // the start vertex, its old box's place (-1: none)
    Point_2D a, b;
  };
  constexpr size_t ahead = 16;
  Segment_read pending[ahead];
  size_t segments = 0;
  const auto compare = [&](const Segment_read& s) {
    if (s.k >= 0 && same(before[size_t(s.k)].start, s.a) && same(before[size_t(s.k)].end, s.b)) {
      kept[size_t(s.k)] = 1;
      ++kept_count;
    } else {
      fresh.emplace_back();
      if (box_from(s.a, s.b, s.v, tolerance, line, fresh.back()) == Box_result::refused) return false;
    }
    return true;
  };
  bool read = for_each_segment(shape, [&](int v, int, const Point_2D& a, const Point_2D& b) {
    const int k = vertex_key(v) < place_of.size() ? place_of[vertex_key(v)] : -1;
    if (k >= 0) {
      const Box& old = before[size_t(k)];
      __builtin_prefetch(&old.start);
      __builtin_prefetch(&old.end.y);
    }
    Segment_read& slot = pending[segments++ % ahead];
    if (segments > ahead && !compare(slot)) return false;
    slot = {v, k, a, b};
    return true;
  });
  for (size_t i = segments > ahead ? segments - ahead : 0; read && i < segments; ++i)
    read = compare(pending[i % ahead]);
  return read;
}

// read_changes where changed names every vertex moved or added since the
// walk, none removed: only the segments from those and from the vertices
// before them can differ from their boxes, and only those are read.
bool read_named_changes(const Edit_shape& shape, double tolerance, const Kept_walk& walk,
                        const std::vector<int>& changed, Scratch_vector<char>& kept, size_t& kept_count,
                        Scratch_vector<Box>& fresh) {
  const Scratch_vector<Box>& before = walk.boxes;
  const Scratch_vector<int>& place_of = walk.place_of;
  kept.assign(before.size(), 1);
  fresh.clear();
  kept_count = before.size();
  Scratch_vector<int> starts;
  starts.reserve(2 * changed.size());
  for (const int v : changed) {
    starts.push_back(v);
    const int prev = shape.get_prev_vertex(v);
    if (prev != -1) starts.push_back(prev);
  }
  std::sort(starts.begin(), starts.end());
  starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
  Line line;
  for (const int v : starts) {
    const int next = shape.get_next_vertex(v);
    if (next == -1) continue;
    const Point_2D a = shape.get_xy(v), b = shape.get_xy(next);
    const int k = vertex_key(v) < place_of.size() ? place_of[vertex_key(v)] : -1;
    if (k >= 0) {
      if (same(before[size_t(k)].start, a) && same(before[size_t(k)].end, b)) continue;
      kept[size_t(k)] = 0;
      --kept_count;
    }
    fresh.emplace_back();
    if (box_from(a, b, v, tolerance, line, fresh.back()) == Box_result::refused) return false;
  }
  return true;
}

// changed: as for read_named_changes, else null (every segment is read).
bool walk_of_changes_may_meet(const Edit_shape& shape, double tolerance, bool near_in_both, const Kept_walk& walk,
                              const std::vector<int>* changed = nullptr) {
  const Scratch_vector<Box>& before = walk.boxes;
  Scratch_vector<char> kept;  // by place in before, the segment is there unchanged
  Scratch_vector<Box> fresh;
  size_t kept_count = 0;
  // Names repeat; past one for every few segments, sorting them costs
  // more than reading every segment.
  if (changed && changed->size() > 16 + before.size() / 8) changed = nullptr;
  const bool read = changed ? read_named_changes(shape, tolerance, walk, *changed, kept, kept_count, fresh)
                            : read_changes(shape, tolerance, walk, kept, kept_count, fresh);
#ifndef NDEBUG
  // The names cover every change: the read of every segment finds the same.
  if (changed) {
    Scratch_vector<char> all_kept;
    Scratch_vector<Box> all_fresh;
    size_t all_kept_count = 0;
    const bool all_read = read_changes(shape, tolerance, walk, all_kept, all_kept_count, all_fresh);
    assert(all_read == read);
    if (read) {
      assert(all_kept == kept && all_kept_count == kept_count && all_fresh.size() == fresh.size());
      const auto by_vertex = [](const Box& a, const Box& b) { return a.vertex < b.vertex; };
      std::sort(all_fresh.begin(), all_fresh.end(), by_vertex);
      Scratch_vector<Box> named(fresh);
      std::sort(named.begin(), named.end(), by_vertex);
      for (size_t i = 0; i < named.size(); ++i)
        assert(named[i].vertex == all_fresh[i].vertex && same(named[i].start, all_fresh[i].start) &&
               same(named[i].end, all_fresh[i].end));
    }
  }
#endif
  if (!read) return true;  // points or a refused segment: the sweep's
  Line line, other;
  const auto is_kept = [&](size_t k) { return kept[k] != 0; };
  sort_by_left_side(fresh);
  const size_t count = kept_count + fresh.size();
  // The walk over all the boxes; count_only: every pair is known not to
  // meet.
  const auto whole_walk = [&](bool count_only) {
    Scratch_vector<Box> boxes;
    boxes.reserve(count);
    size_t f = 0;
    for (size_t k = 0; k < before.size(); ++k) {
      if (!is_kept(k)) continue;
      for (; f < fresh.size() && box_before(fresh[f], before[k]); ++f) boxes.push_back(fresh[f]);
      boxes.push_back(before[k]);
      boxes.back().known = count_only || !walk.met[k];
    }
    boxes.insert(boxes.end(), fresh.begin() + long(f), fresh.end());
    if (count_only)
      for (Box& b : boxes) b.known = true;
    X_pairs x_pairs;
    return for_each_meeting_pair(
               boxes, tolerance, [](const Box&, const Box&, const Line&, const Line&, bool) { return false; }, nullptr,
               near_in_both, x_pairs) != Walk::finished;
  };
  if (walk.x_pairs > pair_budget * count) return whole_walk(false);
  // The walk's test of a pair, in the walk's order.
  const auto meets = [&](const Box& a, const Box& b) {
    const bool a_first = box_before(a, b);
    const Box &p = a_first ? a : b, &q = a_first ? b : a;
    return q.xmin() <= p.xmax() + tolerance && near_in_y(p, q, tolerance) &&
           contact_of(p, q, tolerance, line, other) != Contact::apart;
  };
  const auto reaches = [&](const Box& a, const Box& b) {
    const bool a_first = box_before(a, b);
    return (a_first ? b : a).xmin() <= (a_first ? a : b).xmax() + tolerance;
  };
  // The pairs of a new box within reach in x (some twice), whether one of
  // them meets, and the boxes looked at, which stop the search where they
  // pass those of a walk.
  size_t pairs = walk.x_pairs, steps = 0;
  bool found = false;
  const Box_reach fresh_reach(fresh);
  for (const Box& f : fresh) {
    const auto test = [&](const Box& b) {
      if (&b == &f || !reaches(f, b)) return true;
      ++pairs;
      found = meets(f, b);
      return !found;
    };
    if (!for_each_box_about(before, walk.reach, f, tolerance, steps,
                            [&](size_t j) { return !is_kept(j) || test(before[j]); }) ||
        !for_each_box_about(fresh, fresh_reach, f, tolerance, steps, [&](size_t j) { return test(fresh[j]); }))
      return true;
    if (steps > count) return whole_walk(false);
  }
  for (size_t k = 0; k < before.size(); ++k) {
    if (!walk.met[k] || !is_kept(k)) continue;
    const Box& u = before[k];
    if (!for_each_box_about(before, walk.reach, u, tolerance, steps,
                            [&](size_t j) { return j == k || !is_kept(j) || !meets(u, before[j]); }))
      return true;
    if (steps > count) return whole_walk(false);
  }
  // Within the plain budget no count stops the walk (the pairs near in
  // both are no more than those within reach in x).
  return pairs > pair_budget * count && whole_walk(true);
}

}  // namespace

struct Crossing_noder::Split_record::Walked : Kept_walk {
  using Kept_walk::Kept_walk;
};

struct Crossing_noder::Split_record::Impl {
  double tolerance;
  bool near_in_both;          // the budget the split's walk counted by
  Scratch_vector<Box> boxes;  // every segment before the split, sorted by left side
  Scratch_vector<char> cut;   // by place in boxes, how often the split cut the segment
  // Whether the check after the split needs to test only the pieces against
  // the pairs in near (see may_need_cracking): every crossing lies in the
  // envelopes of both its segments, and the pairs the walk would count after
  // the split stay within its budget by the bound there.
  bool near_suffices = false;
  // Where near_suffices, the places in boxes of every pair with a segment
  // the split cut that its walk found within reach in x and within a
  // widened reach in y, the earlier one first (in the walk's order).
  Unfilled_scratch<Place_pair> near;
  std::vector<int> added;  // the vertices the split added
  // The boxes of the pieces, made by the split from the positions it gave
  // them (the shape's, while nothing changes): those of the segment at
  // place i in boxes from pieces[first_piece[i]] on (-1: not cut).
  Scratch_vector<Box> pieces;
  Scratch_vector<int> first_piece;
  bool piece_refused = false;  // box_from refused a piece: left to the sweep
  // Set where the walk left the untouched shape to the sweep instead of a
  // split: boxes holds its envelopes (within the budget of near_in_both),
  // or they were refused or over the budget; nothing else is filled.
  enum class Left { no, boxes, refused, over_budget };
  Left left_to_sweep = Left::no;
  size_t x_pairs = 0;           // left with boxes: the pairs within reach in x the walk counted over them
  Scratch_vector<size_t> ends;  // left with boxes: where each box's reach in x ends (see X_pairs)
  // Left with boxes where the walk stopped at a second crossing of a
  // segment, every earlier pair a plain crossing of segments cut once, or
  // where (without multiple) it cut a segment twice, at this separation:
  // split_apart_from_contacts' walk gives up at that second cut or before.
  bool stopped_at_second_cut = false;
  double separation = 0;
  // Left with boxes where the walk stopped before it had counted the pairs
  // near in both against the budget (see X_pairs::near_unchecked).
  bool near_unchecked = false;
  // Left with boxes where the walk stopped at a pair of the box at this
  // place: every pair of an earlier box was apart but the plain crossings
  // it cut, whose places are in taken, in the walk's order (0: none known).
  size_t walked = 0;
  Scratch_vector<Place_pair> taken;
  double widest = -1;  // left with boxes: the largest width in x of one (-1: not known)
  Box_widths widths;   // left with boxes: theirs, where known
};

Crossing_noder::Split_record::Split_record() = default;

Crossing_noder::Split_record::~Split_record() = default;

void Crossing_noder::Split_record::clear() { impl_.reset(); }

void Crossing_noder::Split_record::drop_walk() { walked_.reset(); }

const std::vector<int>& Crossing_noder::Split_record::added_vertices() const {
  static const std::vector<int> none;
  return impl_ ? impl_->added : none;
}

bool Crossing_noder::Split_record::holds_envelopes() const {
  return impl_ && impl_->left_to_sweep == Impl::Left::boxes;
}

bool Crossing_noder::may_need_cracking(const Edit_shape& shape, double tolerance, const Split_record* record,
                                       Options options) {
  return may_need_cracking_(shape, tolerance, record, nullptr, options);
}

bool Crossing_noder::may_need_cracking(const Edit_shape& shape, double tolerance, const Split_record& record,
                                       const std::vector<int>& changed, Options options) {
  return may_need_cracking_(shape, tolerance, &record, &changed, options);
}

bool Crossing_noder::may_need_cracking_(const Edit_shape& shape, double tolerance, const Split_record* record,
                                        const std::vector<int>* changed, Options options) {
  const bool both = options.near_in_both;
  if (!record || !record->impl_ || record->impl_->tolerance != tolerance || record->impl_->near_in_both != both ||
      record->impl_->left_to_sweep != Split_record::Impl::Left::no) {
    const Split_record::Walked* walked = record ? record->walked_.get() : nullptr;
    if (!walked || !(walked->tolerance >= tolerance)) return whole_walk_may_meet(shape, tolerance, both);
    const bool answer = walk_of_changes_may_meet(shape, tolerance, both, *walked, changed);
    assert(answer == whole_walk_may_meet(shape, tolerance, both));
    return answer;
  }
  const Split_record::Impl& r = *record->impl_;
  if (r.piece_refused) return true;
  if (r.near_suffices) {
    const bool answer = pieces_may_meet(tolerance, r.boxes, r.cut, r.near, r.pieces, r.first_piece);
    assert(answer == whole_walk_may_meet(shape, tolerance, both));
    return answer;
  }
  // The pieces of the split segments, merged into the order of the whole
  // ones (known: found apart from each other): the walk then tests only
  // pairs with a piece, and counts every pair as it would over the whole
  // shape.
  Scratch_vector<Box> pieces(r.pieces), boxes;
  const size_t cut_count = r.cut.size() - size_t(std::count(r.cut.begin(), r.cut.end(), char(0)));
  sort_by_left_side(pieces);
  // Merged straight from the record, the whole ones in their order.
  boxes.reserve(r.boxes.size() - cut_count + pieces.size());
  size_t k = 0;
  for (size_t i = 0; i < r.boxes.size(); ++i) {
    if (r.cut[i]) continue;
    const Box& whole = r.boxes[i];
    for (; k < pieces.size() && box_before(pieces[k], whole); ++k) boxes.push_back(pieces[k]);
    boxes.push_back(whole);
    boxes.back().known = true;
  }
  boxes.insert(boxes.end(), pieces.begin() + long(k), pieces.end());
  X_pairs x_pairs;
  return for_each_meeting_pair(
             boxes, tolerance, [](const Box&, const Box&, const Line&, const Line&, bool) { return false; }, nullptr,
             both, x_pairs) != Walk::finished;
}

bool Crossing_noder::contact_spans(const Edit_shape& shape, double reach, size_t max_pairs,
                                   std::vector<std::array<double, 4>>& spans, Split_record* record) {
  spans.clear();
  Scratch_vector<Box> boxes;
  X_pairs x_pairs;
  Box_widths widths;
  Scratch_vector<size_t>& ends = x_pairs.ends;
  // The envelopes and their order do not depend on the tolerance they were
  // sorted at; only what is refused does. Where each one's reach in x ended
  // at a tolerance not beyond the reach, it ends there or a step or two
  // after at the reach: the pairs within reach in x are counted from there
  // by stepping on, without the search's copy of every left side.
  if (record && record->holds_envelopes()) {
    boxes.swap(record->impl_->boxes);
    widths = record->impl_->widths;
    const size_t n = boxes.size();
    const bool from_ends = record->impl_->tolerance <= reach && record->impl_->ends.size() == n;
    if (from_ends) ends.swap(record->impl_->ends);
    record->clear();
    Line line;
    for (const Box& b : boxes)
      if (refused(b.start, b.end, reach, line)) return false;
    if (from_ends) {
      size_t pairs = 0;
      for (size_t i = 0; i < n; ++i) {
        const double right = boxes[i].xmax() + reach;
        size_t end = std::max(i + 1, ends[i]);
        while (end < n && boxes[end].xmin() <= right) ++end;
        ends[i] = end;
        pairs += end - i - 1;
      }
#ifndef NDEBUG
      const Reach_ends searched(boxes, Unfilled_scratch<double>());
      for (size_t i = 0; i < n; ++i) assert(ends[i] == searched.end_of(i, boxes[i].xmax() + reach));
#endif
      if (pairs > x_pair_budget * n) return false;
      // Counted as for_each_meeting_pair counts them; the pairs near in
      // both are still its to count against their budget.
      x_pairs.count = pairs;
      x_pairs.known = true;
      x_pairs.near_unchecked = true;
      x_pairs.ends_tolerance = reach;
    }
  } else {
    if (record) record->clear();
    if (!sorted_boxes(shape, reach, boxes, nullptr, &widths, &x_pairs.lefts)) return false;
  }
  // A walk kept already (split_apart_from_contacts', at the tolerance)
  // tells more than this one's at reach.
  Scratch_vector<char> met(record && record->keep_walks_ && !record->walked_ ? boxes.size() : 0);
  const Walk walk = for_each_meeting_pair(
      boxes, reach,
      [&](const Box& p, const Box& q, const Line&, const Line&, bool) {
        if (!met.empty()) met[size_t(&p - boxes.data())] = met[size_t(&q - boxes.data())] = 1;
        spans.push_back({std::min(p.xmin(), q.xmin()), std::min(p.ymin(), q.ymin()), std::max(p.xmax(), q.xmax()),
                         std::max(p.ymax(), q.ymax())});
        return spans.size() <= max_pairs;
      },
      nullptr, true, x_pairs);
  if (walk != Walk::finished) return false;
  if (!met.empty())
    record->walked_ =
        std::make_unique<Split_record::Walked>(reach, std::move(boxes), std::move(met), x_pairs.count, widths);
  return true;
}

bool Crossing_noder::split_apart_from_contacts(Edit_shape& shape, double tolerance, double separation, double reach,
                                               size_t max_left, std::vector<int>& left, bool& moved,
                                               Split_record* record, std::vector<int>* added) {
  left.clear();
  moved = false;
  if (added) added->clear();
  if (record) record->drop_walk();
  Scratch_vector<Box> boxes;
  // The envelopes the crossing noder sorted and counted for the same walk.
  using Left = Split_record::Impl::Left;
  const Split_record::Impl* noted = record ? record->impl_.get() : nullptr;
  const Left sorted = noted && noted->tolerance == tolerance && noted->near_in_both ? noted->left_to_sweep : Left::no;
  if (sorted == Left::refused || sorted == Left::over_budget) return false;
  // Its walk meets the pairs in the same order (no box known, the census's
  // pairs a superset of those near in y) and takes every plain crossing the
  // split took, each apart from the same ends, so it gives up at the same
  // pair, with nothing walked to keep; the record stays as give_up leaves
  // it.
  if (sorted == Left::boxes && noted->stopped_at_second_cut && noted->separation == separation) return false;
  X_pairs x_pairs;
  double widest = -1;  // of the boxes, where known
  Box_widths widths;
  size_t walked = 0;  // see Split_record::Impl
  Scratch_vector<Place_pair> taken;
  if (sorted == Left::boxes) {
    widest = record->impl_->widest;
    widths = record->impl_->widths;
    walked = record->impl_->walked;
    taken.swap(record->impl_->taken);
    boxes.swap(record->impl_->boxes);
    x_pairs.count = record->impl_->x_pairs;
    x_pairs.known = true;
    x_pairs.near_unchecked = record->impl_->near_unchecked;
    x_pairs.ends.swap(record->impl_->ends);
    x_pairs.ends_tolerance = tolerance;
  } else if (!sorted_boxes(shape, tolerance, boxes, nullptr, &widths, &x_pairs.lefts))
    return false;
  if (record) record->clear();
  // By place in boxes, whether the box met another in the walk, where the
  // record keeps a walk that went over every pair.
  const bool keep = record && record->keep_walks_;
  Scratch_vector<char> met(keep ? boxes.size() : 0);
  bool walked_all = false;
  const auto keep_walk = [&](bool copy) {
    if (!keep || !walked_all) return;
    record->walked_ = std::make_unique<Split_record::Walked>(
        tolerance, copy ? Scratch_vector<Box>(boxes) : std::move(boxes), std::move(met), x_pairs.count, widths);
  };
  // Given up with the shape untouched: the envelopes go back to the record
  // for the sweep's next look at the same shape (contact_spans).
  const auto give_up = [&] {
    keep_walk(true);
    if (record && x_pairs.known) {
      auto impl = std::make_unique<Split_record::Impl>();
      impl->tolerance = tolerance;
      impl->near_in_both = true;
      impl->left_to_sweep = Left::boxes;
      impl->boxes.swap(boxes);
      impl->x_pairs = x_pairs.count;
      impl->ends.swap(x_pairs.ends);
      impl->widest = widest;
      impl->widths = widths;
      record->impl_ = std::move(impl);
    }
    return false;
  };
  const size_t n = boxes.size();
  // The plain crossings in pairs (the cut of p, then of q), whether the
  // intersector would call each one moved, and how often each box is cut.
  Scratch_vector<Cut> cuts;
  Scratch_vector<char> cut_moved;
  Scratch_vector<int> cut_count(n);
  // By place in boxes: 1 left to the sweep and spreading to what lies within
  // reach, 2 left to it for an exactly shared end only.
  Scratch_vector<char> state(n);
  Scratch_vector<int> work;
  size_t left_count = 0;
  const auto leave = [&](size_t i, char how) {
    if (state[i] == 1 || state[i] == how) return;
    if (state[i] == 0) ++left_count;
    state[i] = how;
    if (how == 1) work.push_back(int(i));
  };
  std::vector<double> t_p(2), t_q(2);
  const auto apart_from_ends = [&](const Box& box, const Point_2D& point) {
    return farther_than(box.start, point, separation) && farther_than(point, box.end, separation);
  };
  const double threshold = (0.01 * tolerance) * (0.01 * tolerance);
  const auto squared = [](const Point_2D& a, const Point_2D& b) {
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
  };
  const auto take = [&](const Box& p, const Box& q, const Line& a, const Line& b, bool crossing) {
    const size_t ip = size_t(&p - boxes.data()), iq = size_t(&q - boxes.data());
    if (keep) met[ip] = met[iq] = 1;
    bool plain;
    if (crossing) {
      const std::pair<double, double> at = Line::intersect_helper_1_(a, b, tolerance);
      plain = !std::isnan(at.first);
      t_p[0] = at.first;
      t_q[0] = at.second;
    } else {
      plain = Line::intersect_line_line_(a, b, nullptr, &t_p, &t_q, tolerance) == 1;
    }
    const double s = t_p[0], t = t_q[0];
    plain = plain && s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0 && is_well_conditioned(a, b, tolerance);
    if (plain) {
      const Point_2D x = a.get_coord_2D(s), y = b.get_coord_2D(t);
      const Point_2D mean((x.x + y.x) / 2, (x.y + y.y) / 2);
      plain = apart_from_ends(p, mean) && apart_from_ends(q, mean);
      // A second crossing of a segment, or one on a segment left to the
      // sweep, leaves the whole shape to it (below): no need to walk on.
      if (plain && (cut_count[ip] != 0 || cut_count[iq] != 0 || state[ip] != 0 || state[iq] != 0)) return false;
      if (plain) {
        cuts.push_back({p.vertex, int(ip), s, mean});
        cuts.push_back({q.vertex, int(iq), t, mean});
        cut_moved.push_back(squared(mean, x) + squared(mean, y) > threshold);
        ++cut_count[ip];
        ++cut_count[iq];
      }
    }
    if (!plain) {
      if (cut_count[ip] != 0 || cut_count[iq] != 0) return false;
      leave(ip, 1);
      leave(iq, 1);
    }
    return left_count <= max_left;
  };
  // Where the walk would first build strips or gather runs over every box
  // (the pairs within reach in x known and many), its first boxes go one
  // by one; the walk after them passes over their pairs, already taken.
  // Where it goes box by box and the split's walk stopped past its first
  // box, the crossings that walk cut before are taken again, in its order,
  // and the walk goes on from the box it stopped at: it meets the same
  // pairs as the split's (see above), the others before all apart.
  size_t first = 0, near_pairs = 0;
  const bool known_ends = x_pairs.known && x_pairs.ends.size() == n && x_pairs.ends_tolerance == tolerance;
  if (known_ends && x_pairs.count > counted_runs_from * n &&
      walk_first_boxes<false>(boxes, x_pairs.ends, tolerance, n, take, nullptr, false, first, near_pairs) ==
          Walk::stopped)
    return give_up();
  size_t from = 0;
  if (known_ends && walked > 0 && x_pairs.count <= counted_runs_from * n &&
      !(x_pairs.near_unchecked && x_pairs.count > pair_budget * n)) {
    Line a, b;
    for (const Place_pair& pair : taken) {
      const Box &p = boxes[size_t(pair.first)], &q = boxes[size_t(pair.second)];
      const Contact contact = contact_of(p, q, tolerance, a, b);
      assert(contact != Contact::apart);
      if (!take(p, q, a, b, contact == Contact::crossing)) return give_up();
    }
    from = walked;
  }
  const Walk walk = for_each_meeting_pair(
      boxes, tolerance,
      [&](const Box& p, const Box& q, const Line& a, const Line& b, bool crossing) {
        return size_t(&p - boxes.data()) < first || take(p, q, a, b, crossing);
      },
      nullptr, true, x_pairs, from);
  if (walk != Walk::finished) return give_up();
  for (size_t i = 0; i < n; ++i)
    if (cut_count[i] > 1) leave(i, 1);
  walked_all = true;
  // The widest box bounds how far left of a box's left side another one
  // within reach may start; found only where a box spreads (most shapes
  // have none), in a pass of its own that keeps it in a register.
  if (widest < 0 && !work.empty()) widest = widest_of(boxes);
  Line line, other;
  while (!work.empty() && left_count <= max_left) {
    const Box& g = boxes[size_t(work.back())];
    work.pop_back();
    const double from = g.xmin() - widest - reach, to = g.xmax() + reach;
    auto it = std::lower_bound(boxes.begin(), boxes.end(), from, [](const Box& b, double x) { return b.xmin() < x; });
    for (; it != boxes.end() && it->xmin() <= to; ++it) {
      const Box& b = *it;
      const size_t j = size_t(&b - boxes.data());
      if (state[j] == 1 || b.xmax() < g.xmin() - reach || b.ymax() < g.ymin() - reach || b.ymin() > g.ymax() + reach)
        continue;
      const bool g_first = box_before(g, b);
      if (contact_of(g_first ? g : b, g_first ? b : g, reach, line, other) != Contact::apart)
        leave(j, 1);
      else if (same(b.start, g.start) || same(b.start, g.end) || same(b.end, g.start) || same(b.end, g.end))
        leave(j, 2);
    }
  }
  if (left_count > max_left) return give_up();
  // A crossing on a segment left to the sweep: the sweep may meet it before
  // or after a contact moves the segment, so the whole shape is its.
  for (size_t k = 0; k < cuts.size(); k += 2)
    if (state[size_t(cuts[k].place)] != 0 || state[size_t(cuts[k + 1].place)] != 0) return give_up();
  for (size_t i = 0; i < n; ++i)
    if (state[i] != 0) left.push_back(boxes[i].vertex);
  std::sort(left.begin(), left.end());
  // The crossings apart from everything left: each segment cut once.
  Scratch_vector<Cut> kept;
  for (size_t k = 0; k < cuts.size(); k += 2) {
    if (state[size_t(cuts[k].place)] != 0) continue;
    kept.push_back(cuts[k]);
    kept.push_back(cuts[k + 1]);
    moved = moved || cut_moved[k / 2];
  }
  std::sort(kept.begin(), kept.end(), [](const Cut& a, const Cut& b) { return a.vertex < b.vertex; });
  keep_walk(false);  // of the shape untouched
  if (added) added->reserve(kept.size());
  for (const Cut& cut : kept) {
    shape.split_segment(cut.vertex, &cut.t, 1);
    const int piece = shape.get_next_vertex(cut.vertex);
    shape.set_xy(piece, cut.point);
    if (added) added->push_back(piece);
  }
  return true;
}

Crossing_noder::Outcome Crossing_noder::split_crossings(Edit_shape& shape, double tolerance, double separation,
                                                        bool* isolated, Split_record* record, Options options) {
  return split_crossings_(shape, nullptr, nullptr, tolerance, separation, isolated, record, options);
}

Crossing_noder::Outcome Crossing_noder::split_crossings(Edit_shape& shape, const Point_2D* positions,
                                                        const int* vertices, double tolerance, double separation,
                                                        bool* isolated, Split_record* record, Options options) {
  return split_crossings_(shape, positions, vertices, tolerance, separation, isolated, record, options);
}

Crossing_noder::Outcome Crossing_noder::split_crossings_(Edit_shape& shape, const Point_2D* positions,
                                                         const int* vertices, double tolerance, double separation,
                                                         bool* isolated, Split_record* record, Options options) {
  const bool multiple = options.multiple;
  // Without multiple, a segment may still be cut twice where the split can
  // put both crossings where the sweep does (settle_twice_cut); the other
  // attributes the sweep interpolates along the pieces, so only for xy.
  const bool twice_checked = !multiple && shape.get_vertex_description()->get_attribute_count() == 1;
  if (isolated) *isolated = false;
  if (record) record->clear();
  Scratch_vector<Box> boxes;
  // Left to the sweep: the record keeps the envelopes of the untouched
  // shape for its first step (split_apart_from_contacts).
  using Left = Split_record::Impl::Left;
  X_pairs x_pairs;                     // counted by the walk
  bool stopped_at_second_cut = false;  // see Split_record::Impl
  double widest = 0;
  Box_widths widths;
  const auto to_the_sweep = [&](Left left) {
    if (record) {
      auto impl = std::make_unique<Split_record::Impl>();
      impl->tolerance = tolerance;
      impl->near_in_both = options.near_in_both;
      impl->left_to_sweep = left;
      if (left == Left::boxes) {
        impl->boxes.swap(boxes);
        impl->x_pairs = x_pairs.count;
        impl->ends.swap(x_pairs.ends);
        impl->stopped_at_second_cut = stopped_at_second_cut;
        impl->separation = separation;
        impl->near_unchecked = x_pairs.near_unchecked;
        impl->widest = widest;
        impl->widths = widths;
      }
      record->impl_ = std::move(impl);
    }
    return Outcome::for_the_sweep;
  };
  const bool sorted =
      positions ? sorted_boxes_from(shape, positions, vertices, tolerance, boxes, &widest, &widths, &x_pairs.lefts)
                : sorted_boxes(shape, tolerance, boxes, &widest, &widths, &x_pairs.lefts);
  if (!sorted) return to_the_sweep(Left::refused);
  Scratch_vector<Cut> cuts;
  Scratch_vector<Point_2D> crossings;
  std::vector<double> t_p(2), t_q(2);  // room for the two intersections a pair can have
  // By place in boxes, how often the box's segment is cut, and (where
  // multiple) whether one of its cuts is at a narrow angle.
  Scratch_vector<char> cut_box(boxes.size()), narrow_box(multiple ? boxes.size() : 0);
  bool cut_twice = false;
  // The new vertex must stay apart from the segment's ends, or clustering
  // would move it and the sweep has to decide after all.
  const auto apart_from_ends = [&](int v, const Point_2D& point) {
    return farther_than(shape.get_xy(v), point, separation) &&
           farther_than(point, shape.get_xy(shape.get_next_vertex(v)), separation);
  };
  // Whether every crossing lies in the envelopes of both its segments.
  bool inside = true;
  size_t met_at = 0;  // the place of the earlier box of the last pair met
  std::unique_ptr<Pair_census> census;
  if (record) census = std::make_unique<Pair_census>(boxes.size());
  const Walk walk = for_each_meeting_pair(
      boxes, tolerance,
      [&](const Box& p, const Box& q, const Line& a, const Line& b, bool crossing) {
        met_at = size_t(&p - boxes.data());
        if (crossing) {
          // No end near the other segment: the intersector would compute
          // the crossing alone.
          const std::pair<double, double> at = Line::intersect_helper_1_(a, b, tolerance);
          assert(intersects_alike(a, b, tolerance, at));
          if (std::isnan(at.first)) return false;
          t_p[0] = at.first;
          t_q[0] = at.second;
        } else if (Line::intersect_line_line_(a, b, nullptr, &t_p, &t_q, tolerance) != 1) {
          return false;
        }
        const double s = t_p[0], t = t_q[0];
        if (!(s > 0.0 && s < 1.0 && t > 0.0 && t < 1.0) || !is_well_conditioned(a, b, tolerance)) return false;
        // The sweep computes a second crossing of a segment on the piece the
        // first one left, which puts it elsewhere by rounding: enough to
        // change the area of a sliver between two nearly equal boundaries.
        const size_t ip = size_t(&p - boxes.data()), iq = size_t(&q - boxes.data());
        char& cut_p = cut_box[ip];
        char& cut_q = cut_box[iq];
        if (cut_p || cut_q) {
          // Where asked, a segment may be cut again if all its crossings are
          // at wide angles; else twice, checked after the walk.
          const bool again = multiple ? cut_p != most_cuts && cut_q != most_cuts && !narrow_box[ip] &&
                                            !narrow_box[iq] && is_wide_angle(a, b)
                                      : twice_checked && cut_p < 2 && cut_q < 2;
          if (!again) {
            stopped_at_second_cut = !cut_twice || !multiple;
            return false;
          }
          cut_twice = true;
        }
        const Point_2D mean = crossing_at(a, s, b, t);
        if (!apart_from_ends(p.vertex, mean) || !apart_from_ends(q.vertex, mean)) return false;
        cuts.push_back({p.vertex, int(ip), s, mean});
        cuts.push_back({q.vertex, int(iq), t, mean});
        if (isolated) crossings.push_back(mean);
        inside = inside && within(p, mean) && within(q, mean);
        if (multiple && !is_wide_angle(a, b)) narrow_box[ip] = narrow_box[iq] = 1;
        ++cut_p;
        ++cut_q;
        return true;
      },
      census.get(), options.near_in_both, x_pairs);
  // A segment cut twice: split_apart_from_contacts' walk stops at its
  // second cut, or before.
  if (cut_twice && !multiple) stopped_at_second_cut = true;
  if (walk == Walk::stopped) {
    to_the_sweep(Left::boxes);
    // For split_apart_from_contacts' walk, which meets the same pairs.
    if (record) {
      Split_record::Impl& impl = *record->impl_;
      impl.walked = met_at;
      for (size_t k = 0; k < cuts.size() && size_t(cuts[k].place) < met_at; k += 2)
        impl.taken.push_back({cuts[k].place, cuts[k + 1].place});
    }
    return Outcome::for_the_sweep;
  }
  if (walk != Walk::finished) return to_the_sweep(Left::over_budget);
  if (cuts.empty()) return Outcome::apart;
  if (cut_twice && !multiple &&
      (has_negative_zero(shape, boxes) ||
       !settle_twice_cut(boxes, cut_box, cuts, crossings, inside, tolerance, separation)))
    return to_the_sweep(Left::boxes);
  if (cut_twice || !sort_by_vertex(cuts))
    std::sort(cuts.begin(), cuts.end(),
              [](const Cut& a, const Cut& b) { return a.vertex < b.vertex || (a.vertex == b.vertex && a.t < b.t); });
  // The crossings of one segment stand apart from each other as from its
  // ends, or clustering would move them.
  if (cut_twice) {
    for (size_t i = 1; i < cuts.size(); ++i)
      if (cuts[i].vertex == cuts[i - 1].vertex && !(noder_distance(cuts[i - 1].point, cuts[i].point) > separation))
        return to_the_sweep(Left::boxes);
  }

  if (isolated) *isolated = crossings_stand_apart(shape, boxes, widest, crossings, separation);
  if (record) {
    auto impl = std::make_unique<Split_record::Impl>();
    impl->tolerance = tolerance;
    impl->near_in_both = options.near_in_both;
    // The boxes cut, each once (cuts are sorted by vertex, and each box
    // has its own), with the sums the bounds below take from them alone.
    size_t cut_boxes = 0, most_cut = 0, cut_reach = 0, own_pairs = 0;
    for (size_t k = 0; k < cuts.size(); ++k) {
      const size_t place = size_t(cuts[k].place), c = size_t(cut_box[place]);
      cut_reach += size_t(census->reach[place]);  // c times over the box's cuts
      if (k != 0 && cuts[k].vertex == cuts[k - 1].vertex) continue;
      ++cut_boxes;
      most_cut = std::max(most_cut, c);
      own_pairs += c * (c + 1) / 2;
    }
    if (inside) {
      // A pair within reach in x of segments cut a and b times gives at
      // most (a + 1)(b + 1) pairs after the split; a segment cut c times
      // adds c segments and the c (c + 1) / 2 pairs of its pieces (see
      // pieces_may_meet). Box i reaches the boxes after it up to
      // i + reach[i], so sums of a + 1 from the start give the pairs'.
      // Those sums are at most (most_cut + 1) reach[i]: where the bound
      // from that stays within the budget, so does the exact one, found
      // only where it does not (few boxes cut, most shapes, need neither).
      const size_t n = boxes.size(), cuts_made = cuts.size();
      const size_t budget = (options.near_in_both ? x_pair_budget : pair_budget) * (n + cuts_made);
      bool within = (most_cut + 1) * (census->pairs + cut_reach) + own_pairs <= budget;
      if (!within) {
        Scratch_vector<size_t> pieces_before(n + 1);
        for (size_t i = 0; i < n; ++i) pieces_before[i + 1] = pieces_before[i] + size_t(cut_box[i]) + 1;
        size_t bound = 0;
        for (size_t i = 0; i < n; ++i) {
          const size_t c = size_t(cut_box[i]), last = i + 1 + size_t(census->reach[i]);
          bound += (c + 1) * (pieces_before[last] - pieces_before[i + 1]) + c * (c + 1) / 2;
        }
        within = bound <= budget;
      }
      // The check needs only the pairs with a box cut (the split found the
      // others apart): kept, the others counted.
      Unfilled_scratch<Place_pair>& near = census->near;
      const size_t near_pairs = size_t(near.size());
      const size_t near_bound = own_pairs + near_pairs + keep_cut_pairs(near, boxes, cut_box, cuts, widest, tolerance);
      // The pairs near in both come from those in near in the same way.
      impl->near_suffices = within && (!options.near_in_both || near_bound <= pair_budget * (n + cuts_made));
      impl->near = std::move(near);
    }
    impl->boxes = std::move(boxes);
    impl->cut = std::move(cut_box);
    impl->added.reserve(cuts.size());
    impl->pieces.reserve(cut_boxes + cuts.size());
    impl->first_piece.assign(impl->boxes.size(), -1);
    record->impl_ = std::move(impl);
  }
  Split_record::Impl* const r = record ? record->impl_.get() : nullptr;
  Line line;
  const auto add_piece = [&](const Point_2D& a, const Point_2D& b, int v) {
    r->pieces.emplace_back();
    if (box_from(a, b, v, tolerance, line, r->pieces.back()) == Box_result::refused) {
      r->pieces.pop_back();
      r->piece_refused = true;
    }
  };
  shape.reserve_vertices(int(cuts.size()));  // a vertex per cut
  std::vector<double> ts;
  for (size_t i = 0; i < cuts.size();) {
    const int v = cuts[i].vertex;
    size_t end = i;
    ts.clear();
    for (; end < cuts.size() && cuts[end].vertex == v; ++end) ts.push_back(cuts[end].t);
    shape.split_segment(v, ts.data(), int(ts.size()));
    // The pieces' boxes from the positions given here: the segment's
    // start, the crossings in order, its end (read from the shape, where
    // the vertex order keeps the reads close together).
    if (r) r->first_piece[size_t(cuts[i].place)] = int(r->pieces.size());
    int w = v;
    Point_2D from = r ? shape.get_xy(v) : Point_2D();
    for (; i < end; ++i) {
      const int piece = w;
      w = shape.get_next_vertex(w);
      shape.set_xy(w, cuts[i].point);
      if (!r) continue;
      r->added.push_back(w);
      add_piece(from, cuts[i].point, piece);
      from = cuts[i].point;
    }
    if (r) add_piece(from, shape.get_xy(shape.get_next_vertex(w)), w);
  }
  return Outcome::split;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
