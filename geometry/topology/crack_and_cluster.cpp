#include "geometry/topology/crack_and_cluster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "geometry/core/geometry_exception.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/line.h"
#include "geometry/model/progress_tracker.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/cracker.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/guessed_step.h"
#include "geometry/topology/non_simple_result.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

bool same_xy(const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; }

// A run of the first read, written whole before it is read: never filled
// first, where a vector of Point_2D would zero every slot (its members have
// initialisers).
template <class T>
class Written_run {
 public:
  Written_run() = default;
  explicit Written_run(size_t n) : slots_(unfilled_scratch<Slot>(n)) {}
  size_t size() const { return size_t(slots_.size()); }
  T* data() { return reinterpret_cast<T*>(slots_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(slots_.data()); }
  T& operator[](size_t k) { return data()[k]; }
  const T& operator[](size_t k) const { return data()[k]; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + size(); }

 private:
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  Unfilled_scratch<Slot> slots_;
};

using Read_positions = Written_run<Point_2D>;
using Read_handles = Written_run<int>;

// The debug check of a skipped pass: the simplicity sweep agrees (it may
// stop at an overlap first). Its comparator extrapolates long segments, so
// on extreme shapes it can name a pair that does not meet (a cracking sweep
// then fails on that pair): only a pair the segment intersector would cut
// contradicts the skip.
[[maybe_unused]] bool sweep_finds_a_pair_to_cut(Edit_shape& shape, double tolerance) {
  Non_simple_result reason;
  if (!Cracker::needs_cracking(shape, tolerance, &reason, nullptr) || reason.reason != Non_simple_result::cracking)
    return false;
  Line a, b;
  return shape.query_line_connector(reason.index1, a) && shape.query_line_connector(reason.index2, b) &&
         (a.is_intersecting_(b, tolerance, true) & 5) != 0;
}

// Whether a polyline or polygon of the shape has a path that the filter of
// close points drops as too short for its kind.
bool has_short_paths(const Edit_shape& shape) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const int type = shape.get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    const int shortest = type == Geometry::polygon ? 3 : 2;
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path))
      if (shape.get_path_size(path) < shortest) return true;
  }
  return false;
}

// Whether every edge at the vertices `places` (in handles) is longer than
// tolerance, as the filter of close points measures it.
bool edges_long_at(const Edit_shape& shape, const Read_handles& handles, const std::vector<int>& places,
                   double tolerance) {
  for (const int k : places) {
    const int v = handles[size_t(k)];
    const Point_2D p = shape.get_xy(v);
    for (const int w : {shape.get_next_vertex(v), shape.get_prev_vertex(v)}) {
      if (w == -1) continue;
      const Point_2D q = shape.get_xy(w);
      if (Clusterer::is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance)) return false;
    }
  }
  return true;
}

// The positions of the shape's vertices in its order (geometry by geometry,
// path by path), which the candidate look reads too: one walk serves both.
// Clustering sorts the vertices and cracking sweeps the segments; a vertex
// that is not finite has no place in either and failed their consistency
// checks, so a polyline or polygon with one is refused as the caller's
// input. So is one beyond the magnitude whose differences and their
// products stay finite: segments across such a range have no finite
// direction or cross product. Multipoints keep theirs: such points count
// as empty, and far points are only ever compared apart.
// handles: the vertices themselves, in the same order. plain: every
// position finite, the handles ascending and no edge with both ends at one
// position (what the check after a crack needs to look at only the
// vertices the crack touched).
// extent: that of the positions, where every one is finite (as the
// clusterer's candidate look would find it).
// On its own and with no call in its loop, so that its running state stays
// in registers; a vertex beyond the magnitude is looked at again after it.
__attribute__((noinline)) Read_positions read_finite_paths(const Edit_shape& shape, Read_handles& handles,
                                                           bool& plain, bool& all_finite, Clusterer::Extent& extent) {
  const size_t count = size_t(shape.get_total_point_count());
  Read_positions positions(count);
  handles = Read_handles(count);
  Point_2D* const out = positions.data();
  int* const out_handles = handles.data();
  constexpr double limit = Internal_utils::max_xy_magnitude;
  bool within = true, ascending = true, short_edge = false;
  int last = 0;  // handles are positive
  // From the first position on, as the candidate look reads them.
  double left = 0, right = 0, bottom = 0, top = 0;
  size_t k = 0;
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const bool multi_path = Geometry::is_multi_path(shape.get_geometry_type(g));
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      int v = shape.get_first_vertex(path);
      const int n = shape.get_path_size(path);
      assert(k + size_t(n) <= count);
      const size_t path_start = k;
      Guessed_step step;  // handles mostly step evenly along a path
      for (int i = 0; i < n; ++i, ++k) {
        const int next = shape.get_next_vertex(v);
        const Point_2D p = shape.get_xy(v);
        // One test passes every computable vertex; NaN fails it too.
        within = within && std::fabs(p.x) <= limit && std::fabs(p.y) <= limit;
        if (multi_path && i > 0 && same_xy(p, out[k - 1])) short_edge = true;
        if (k == 0) {
          left = right = p.x;
          bottom = top = p.y;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
        ascending = ascending && v > last;
        last = v;
        out[k] = p;
        out_handles[k] = v;
        v = step.after(v, next);
      }
      if (multi_path && n > 1 && shape.is_closed_path(path) && same_xy(out[k - 1], out[path_start]))
        short_edge = true;
    }
  }
  assert(k == count);
  bool finite = true;
  if (!within) {
    // In the same order: the first far or not finite vertex of a polyline
    // or polygon is refused.
    k = 0;
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
      const bool multi_path = Geometry::is_multi_path(shape.get_geometry_type(g));
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        for (int i = 0, n = shape.get_path_size(path); i < n; ++i, ++k) {
          const Point_2D p = out[k];
          if (std::fabs(p.x) <= limit && std::fabs(p.y) <= limit) continue;
          if (multi_path) Internal_utils::refuse_far_xy(std::isfinite(p.x) && std::isfinite(p.y));
          finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
        }
      }
    }
  }
  plain = finite && ascending && !short_edge;
  all_finite = finite;
  extent = {left, right, bottom, top};
  return positions;
}

// The first of the n items for which in_front is false (in_front true before
// it, false from it on, as std::partition_point), searched from guess
// outward in steps that double, then halved: about log2 of the distance
// from guess in tests.
template <class T, class In_front>
size_t partition_point_near(const T* items, size_t n, size_t guess, In_front&& in_front) {
  guess = std::min(guess, n);
  size_t lo, hi, step = 1;
  if (guess < n && in_front(items[guess])) {
    lo = guess + 1;  // every one before lo is in front
    while (lo + step <= n && in_front(items[lo + step - 1])) {
      lo += step;
      step *= 2;
    }
    hi = std::min(lo + step - 1, n);
  } else {
    hi = guess;  // none from hi on is in front
    while (step <= hi && !in_front(items[hi - step])) {
      hi -= step;
      step *= 2;
    }
    lo = step <= hi ? hi - step + 1 : 0;
  }
  const size_t found = size_t(std::partition_point(items + lo, items + hi, in_front) - items);
  assert(found == size_t(std::partition_point(items, items + n, in_front) - items));
  return found;
}

struct Added {
  Point_2D position;
  int vertex;
};

// The walk of the whole shape for crack_left_apart: sets kept (each old
// vertex still at its position) and added (every other vertex, in path
// order); false where an edge has both ends at one position or an added
// vertex is not finite.
bool walk_kept_and_added(const Edit_shape& shape, const Read_positions& before,
                         const Read_handles& handles, Scratch_vector<char>& kept,
                         Scratch_vector<Added>& added) {
  const auto same = same_xy;
  // The place in before of each old vertex. The walk below meets them in
  // the order they were read, the crack's new vertices (from the end of
  // the pool, past every old handle) between them; a handle out of that
  // order is looked up.
  int top = -1;
  for (const int h : handles) top = std::max(top, h);
  Scratch_vector<int> old_of;
  size_t next_old = 0;
  const auto place_of = [&](int v) {
    if (next_old < handles.size() && handles[next_old] == v) return int(next_old++);
    if (v > top || v < 0) return -1;
    if (old_of.empty()) {
      old_of.assign(size_t(top + 1), -1);
      for (size_t k = 0; k < handles.size(); ++k) old_of[size_t(handles[k])] = int(k);
    }
    return old_of[size_t(v)];
  };
  kept.assign(before.size(), 0);
  added.clear();
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const bool multi_path = Geometry::is_multi_path(shape.get_geometry_type(g));
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
      const int n = shape.get_path_size(path);
      int v = shape.get_first_vertex(path);
      Point_2D first, previous;
      for (int i = 0; i < n; ++i, v = shape.get_next_vertex(v)) {
        const Point_2D p = shape.get_xy(v);
        if (multi_path && i > 0 && same(p, previous)) return false;
        const int k = place_of(v);
        if (k != -1 && same(p, before[size_t(k)])) {
          kept[size_t(k)] = 1;
        } else {
          if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
          added.push_back({p, v});
        }
        if (i == 0) first = p;
        previous = p;
      }
      if (multi_path && n > 1 && shape.is_closed_path(path) && same(previous, first)) return false;
    }
  }
  return true;
}

// As walk_kept_and_added, from the vertices the crack touched (touched)
// and those whose place in before is in sharing (the only ones the first
// clustering run may have moved), where read_finite_paths found the shape
// plain: every other vertex is an old one at its position, and each edge
// new or moved has a touched end. 1 or 0 as the walk's answer, -1 where
// the order of the added vertices along the paths would cost more than a
// walk.
int touched_kept_and_added(const Edit_shape& shape, const Read_positions& before,
                           const Read_handles& handles, const std::vector<int>& sharing,
                           const std::vector<int>& touched, Scratch_vector<char>& kept,
                           Scratch_vector<Added>& added) {
  Scratch_vector<int> seen(touched.begin(), touched.end());
  for (const int k : sharing) seen.push_back(handles[size_t(k)]);
  std::sort(seen.begin(), seen.end());
  seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
  const auto place_of = [&](int v) {
    const auto it = std::lower_bound(handles.begin(), handles.end(), v);
    return it != handles.end() && *it == v ? int(it - handles.begin()) : -1;
  };
  // An added vertex's place along the paths: that of the first old vertex
  // after it, less the steps there (the crack inserts vertices before old
  // ones; one before a path's first becomes the path's first).
  struct Keyed {
    Added added;
    long long key;
  };
  Scratch_vector<Keyed> keyed;
  kept.assign(before.size(), 1);
  size_t steps_left = 4 * before.size() + 64;
  for (const int v : seen) {
    const Point_2D p = shape.get_xy(v);
    if (Geometry::is_multi_path(shape.get_geometry_type(shape.get_geometry_from_path(shape.get_path_from_vertex(v))))) {
      for (const int w : {shape.get_next_vertex(v), shape.get_prev_vertex(v)})
        if (w != -1 && w != v && same_xy(p, shape.get_xy(w))) return 0;
    }
    int k = place_of(v);
    if (k != -1 && same_xy(p, before[size_t(k)])) continue;
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return 0;
    long long key;
    if (k != -1) {
      kept[size_t(k)] = 0;
      key = (long long)k << 32;
    } else {
      int steps = 0, w = v;
      for (; k == -1; k = place_of(w)) {
        if (steps_left-- == 0) return -1;
        w = shape.get_next_vertex(w);
        ++steps;
      }
      key = ((long long)k << 32) - steps;
    }
    keyed.push_back({{p, v}, key});
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  added.clear();
  added.reserve(keyed.size());
  for (const Keyed& a : keyed) added.push_back(a.added);
  return 1;
}

// Whether a clustering run at tolerance and the filter of close points
// would leave the cracked shape as it is; see crack_left_apart. kept and
// added as walk_kept_and_added sets them.
// dealt: where not null, before's positions as the first clustering run
// dealt them along x, but at the places in sharing (which it may have
// moved since): then each added position finds the old ones within its
// reach, and only those in sharing are each looked at.
bool kept_and_added_apart(const Read_positions& before, const Read_handles& handles,
                          const std::vector<int>& sharing, double tolerance, const Scratch_vector<char>& kept,
                          Scratch_vector<Added>& added, const Clusterer::Positions_in_x* dealt,
                          std::vector<int>& coincident) {
  const auto same = same_xy;
  std::sort(added.begin(), added.end(), [](const Added& a, const Added& b) { return a.position.x < b.position.x; });
  // Whether every added position within tolerance of p equals it; meets is
  // set where one does. A candidate pair is within tolerance in x too (the
  // square root of a rounded square is exact). The positions come in path
  // order, mostly near the last: the first added one within reach in x is
  // searched outward from the last one's (the same one a search of the
  // whole would find). Most lie beyond reach of all of them in x (the
  // rounded differences are the same in either order but for their sign).
  size_t last = 0;
  const double leftmost = added.empty() ? HUGE_VAL : added.front().position.x;
  const double rightmost = added.empty() ? -HUGE_VAL : added.back().position.x;
  const auto near_apart_or_equal = [&](const Point_2D& p, bool& meets) {
    const auto left_of_reach = [&](const Added& a) { return p.x - a.position.x > tolerance; };
    last = partition_point_near(added.data(), added.size(), last, left_of_reach);
    for (auto it = added.begin() + std::ptrdiff_t(last); it != added.end() && it->position.x - p.x <= tolerance;
         ++it) {
      if (!Clusterer::is_cluster_candidate(p.x, p.y, it->position.x, it->position.y, tolerance)) continue;
      if (!same(p, it->position)) return false;
      meets = true;
    }
    return true;
  };
  // So in y: a candidate's rounded difference in y is within tolerance
  // too, and the one to the lowest or highest added position is the
  // smallest there is (rounding keeps the order).
  double bottom = HUGE_VAL, top = -HUGE_VAL;
  for (const Added& a : added) {
    bottom = std::min(bottom, a.position.y);
    top = std::max(top, a.position.y);
  }
  const auto apart_or_equal = [&](const Point_2D& p, bool& meets) {
    return !(p.x - rightmost <= tolerance) || leftmost - p.x > tolerance || !(p.y - top <= tolerance) ||
           bottom - p.y > tolerance || near_apart_or_equal(p, meets);
  };
  coincident.clear();
  if (dealt) {
    // The old vertices an added one meets, and those in sharing still at
    // their old positions: in their order, as the walk over all of them
    // below lists them. A candidate pair is within tolerance in x, well
    // within twice it.
    Scratch_vector<int> listed;
    for (const Added& a : added) {
      const Point_2D& p = a.position;
      bool apart = true;
      dealt->for_each_within(p.x, 2 * tolerance, [&](int k) {
        if (!kept[size_t(k)] || std::binary_search(sharing.begin(), sharing.end(), k)) return;
        const Point_2D& q = before[size_t(k)];
        if (!Clusterer::is_cluster_candidate(q.x, q.y, p.x, p.y, tolerance)) return;
        if (same(q, p)) {
          listed.push_back(k);
        } else {
          apart = false;
        }
      });
      if (!apart) return false;
    }
    for (const int k : sharing) {
      bool meets = false;
      if (!kept[size_t(k)]) continue;
      if (!apart_or_equal(before[size_t(k)], meets)) return false;
      listed.push_back(k);
    }
    std::sort(listed.begin(), listed.end());
    listed.erase(std::unique(listed.begin(), listed.end()), listed.end());
    for (const int k : listed) coincident.push_back(handles[size_t(k)]);
  } else {
    auto shared = sharing.begin();
    for (size_t k = 0; k < before.size(); ++k) {
      bool meets = false;
      if (kept[k] && !apart_or_equal(before[k], meets)) return false;
      const bool shared_before = shared != sharing.end() && size_t(*shared) == k;
      if (shared_before) ++shared;
      if (meets || (kept[k] && shared_before)) coincident.push_back(handles[k]);
    }
  }
  for (const Added& a : added) {
    bool meets = false;
    if (!apart_or_equal(a.position, meets)) return false;
    coincident.push_back(a.vertex);
  }
  return true;
}

// Whether a clustering run at tolerance and the filter of close points
// would leave the cracked shape as it is, where no two of its vertices at
// differing positions were within tolerance before the crack (`before`, the
// positions of the vertices `handles`; `sharing`, the places in them of
// every vertex that shared its position then, in increasing order). A
// vertex still at its old position is one of those, each other one (added
// by the crack or moved) must be finite and either equal to or farther
// than tolerance from every vertex, and no edge may have both ends at one
// position. Then no two positions that differ are within tolerance, and the
// run only merges coincident vertices without moving them. Sets coincident
// to vertices among which is every vertex that shares its position.
// touched: the vertices the crack added or moved (and others it set), when
// known and read_finite_paths found the shape plain; else every vertex is
// looked at.
// dealt: as kept_and_added_apart's, else null.
bool crack_left_apart(const Edit_shape& shape, const Read_positions& before,
                      const Read_handles& handles, const std::vector<int>& sharing, double tolerance,
                      const std::vector<int>* touched, const Clusterer::Positions_in_x* dealt,
                      std::vector<int>& coincident) {
  // Below this the tests on coordinate differences might round away.
  if (!(tolerance > 1e-100) || handles.size() != before.size()) return false;
  if (dealt && !(dealt->ready && dealt->n == before.size())) dealt = nullptr;
  Scratch_vector<char> kept;
  Scratch_vector<Added> added;
  const int from_touched =
      touched ? touched_kept_and_added(shape, before, handles, sharing, *touched, kept, added) : -1;
  const bool apart =
      from_touched == -1
          ? walk_kept_and_added(shape, before, handles, kept, added) &&
                kept_and_added_apart(before, handles, sharing, tolerance, kept, added, dealt, coincident)
          : from_touched == 1 &&
                kept_and_added_apart(before, handles, sharing, tolerance, kept, added, dealt, coincident);
#ifndef NDEBUG
  // The walk over every vertex, old ones each looked at, agrees.
  std::vector<int> walked;
  const bool walked_apart = walk_kept_and_added(shape, before, handles, kept, added) &&
                            kept_and_added_apart(before, handles, sharing, tolerance, kept, added, nullptr, walked);
  assert(walked_apart == apart && (!apart || walked == coincident));
#endif
  return apart;
}

}  // namespace

bool Crack_and_cluster::execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker) {
  Crack_and_cluster driver(shape, tolerance, tracker);
  const bool changed = driver.do_();
  assert(shape.check_invariants_());
  return changed;
}

bool Crack_and_cluster::execute(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                                Coincident_vertices& coincident) {
  coincident.known = false;
  coincident.vertices.clear();
  Crack_and_cluster driver(shape, tolerance, tracker);
  driver.coincident_ = &coincident;
  const bool changed = driver.do_();
  assert(shape.check_invariants_());
  return changed;
}

bool Crack_and_cluster::execute_after_sweep(Edit_shape& shape, double tolerance, Progress_tracker* tracker,
                                            Crossing_noder::Split_record& swept,
                                            const std::vector<int>* swept_changed) {
  Crack_and_cluster driver(shape, tolerance, tracker);
  driver.swept_ = &swept;
  driver.swept_changed_ = swept_changed;
  const bool changed = driver.do_();
  assert(shape.check_invariants_());
  return changed;
}

bool Crack_and_cluster::cluster_(double cluster_tolerance) {
  return Clusterer::execute_non_reciprocal(shape_, cluster_tolerance);
}

bool Crack_and_cluster::crack_(bool first, double separation, bool& isolated, Crossing_noder::Split_record& record,
                               const Point_2D* positions, const int* handles, bool unchanged) {
  isolated = false;
  noded_ = false;
  // What the last crack changed, where it is all that changed since.
  Cracker::Touched since;
  if (!first && unchanged && touched_.known) {
    since.known = true;
    since.vertices.swap(touched_.vertices);
  }
  touched_.known = false;
  touched_.vertices.clear();
  // Up to 14 vertices the cracker goes pair by pair anyway.
  if (shape_.get_total_point_count() > 14) {
    // The first pass of overlays mostly meets plain crossings, which the
    // pairs of near envelopes split far more cheaply than the sweep; a later
    // pass (bounded in number by the sweep) only asks whether one is needed.
    // Pairs of envelopes counted where they are near in both x and y: a
    // ring winding across its own span in x is no reason for the sweep.
    Crossing_noder::Options options;
    options.near_in_both = true;
    Crossing_noder::Outcome outcome;
    // Right after a sweep, the walk it kept tells first whether the split
    // would find the shape apart; where it would not, the split runs as
    // it would have. Where nothing changed the shape since the sweep, the
    // vertices it named are all that changed since that walk.
    Crossing_noder::Split_record* const swept = first ? swept_ : nullptr;
    const std::vector<int>* const swept_changed = first && unchanged ? swept_changed_ : nullptr;
    swept_ = nullptr;
    swept_changed_ = nullptr;
    if (swept && !(swept_changed ? Crossing_noder::may_need_cracking(shape_, tolerance_, *swept, *swept_changed, options)
                                 : Crossing_noder::may_need_cracking(shape_, tolerance_, swept, options))) {
      assert(!sweep_finds_a_pair_to_cut(shape_, tolerance_));
      return false;
    }
    if (first) {
      outcome = Crossing_noder::split_crossings(shape_, positions, handles, tolerance_, separation, &isolated, &record,
                                                options);
    } else {
      // After a sweep that named what it changed, the walk it kept is
      // compared with only the segments at those vertices.
      const bool may_need = since.known
                                ? Crossing_noder::may_need_cracking(shape_, tolerance_, record, since.vertices, options)
                                : Crossing_noder::may_need_cracking(shape_, tolerance_, &record, options);
      outcome = may_need ? Crossing_noder::Outcome::for_the_sweep : Crossing_noder::Outcome::apart;
      // It knew the split's pieces or the walk before the sweep, not what
      // the next sweep needs.
      record.clear();
      record.drop_walk();
    }
    noded_ = first && outcome != Crossing_noder::Outcome::for_the_sweep;
    if (outcome == Crossing_noder::Outcome::split) {
      // The split only adds vertices, one on each segment of a plain
      // crossing, and names them.
      touched_.known = true;
      touched_.vertices = record.added_vertices();
      return true;
    }
    if (outcome == Crossing_noder::Outcome::apart) {
      assert(!sweep_finds_a_pair_to_cut(shape_, tolerance_));
      return false;
    }
  }
  if (deferred_cluster_) {
    // The run skipped before a pass that found the crack left every vertex
    // apart: it moves nothing, but merges coincident vertices' weights,
    // which the runs after this sweep read.
    deferred_cluster_ = false;
    [[maybe_unused]] const bool moved = cluster_(separation);
    assert(!moved);
  }
  // The sweep takes over the envelopes the first pass sorted; what they
  // held is gone once it has run, but for the walk it kept.
  // The first pass's sweep meets the shape as read but for the split's
  // vertices, whose segments it leaves out of the passes.
  // Positions given are still the shape's: the split left it to the sweep
  // untouched.
  const bool cracked =
      Cracker::execute(shape_, tolerance_, progress_tracker_, &record, &touched_, first && plain_, positions, handles);
  record.clear();
  return cracked;
}

bool Crack_and_cluster::do_() {
  Read_handles handles;
  bool& plain = plain_;
  bool all_finite;
  Clusterer::Extent extent;
  Read_positions positions = read_finite_paths(shape_, handles, plain, all_finite, extent);
  const long long n = shape_.get_total_point_count();
  const long long limit = n > 20 ? 1000 : (n + 10) * (n + 10);
  const double cluster_tolerance = Crack_and_cluster::cluster_tolerance(tolerance_);
  bool changed = false;
  bool cluster = true, filter = true;
  // What the first pass's split found apart, while no vertex moves; and
  // what the walk before a sweep found apart, for the check after it.
  Crossing_noder::Split_record record;
  record.keep_walks();
  // The positions as the first run dealt them along x, for the check after
  // the crack.
  Clusterer::Positions_in_x dealt;
  for (long long i = 0;; ++i) {
    if (i > limit) throw_geometry_exception(Geometry_exception::internal_error, 700);
    // Most shapes start with no two vertices within the clustering
    // tolerance: then a run would move nothing, and the filter, which
    // measures an edge as the clusterer measures its two ends, would find no
    // edge that short and only drop paths too short to keep.
    bool apart = false;
    // Of the first run: the places of the vertices that had another near,
    // where it left no two differing positions within its tolerance.
    std::vector<int> near;
    bool near_known = false;
    const bool clustered =
        i == 0 ? Clusterer::execute_non_reciprocal(shape_, cluster_tolerance, positions.data(), handles.data(),
                                                   int(positions.size()), apart, near, near_known, &dealt,
                                                   all_finite ? &extent : nullptr)
               : cluster && cluster_(cluster_tolerance);
    // After a first run that left every vertex but the near ones farther
    // than three tolerances less one from every other, only their edges
    // might be that short.
    const bool edges_long =
        apart || (near_known && edges_long_at(shape_, handles, near, cluster_tolerance));
    const int filtered =
        filter && !(edges_long && !has_short_paths(shape_)) ? shape_.filter_close_points(cluster_tolerance, true) : 0;
    if (clustered || filtered != 0) record.clear();
    // Then the shape starts the crack as one whose vertices start apart,
    // but for those near ones, which share their positions or stand apart.
    const bool near_apart = i == 0 && !apart && near_known && filtered == 0;
    if (near_apart)
      for (const int k : near) positions[size_t(k)] = shape_.get_xy(handles[size_t(k)]);
    bool isolated;
    // Read before the run: still the shape's unless it moved a vertex not
    // among the near ones or the filter dropped one.
    const bool read_now = i == 0 && filtered == 0 && (!clustered || near_apart);
    const bool cracked = crack_(i == 0, cluster_tolerance, isolated, record, read_now ? positions.data() : nullptr,
                                read_now ? handles.data() : nullptr, !clustered && filtered == 0);
    changed = changed || clustered || cracked || filtered != 0;
    // A crack the noder's split alone did not show apart (a sweep, or a
    // crossing near a vertex) may still have left every vertex apart.
    std::vector<int> left_apart;
    const bool checked_apart = i == 0 && filtered == 0 && cracked && (apart ? !(noded_ && isolated) : near_apart) &&
                               crack_left_apart(shape_, positions, handles, near, cluster_tolerance,
                                                plain && touched_.known ? &touched_.vertices : nullptr, &dealt,
                                                left_apart);
    if (near_apart && !cracked) {
      for (const int k : near) left_apart.push_back(handles[size_t(k)]);
    }
    if (i == 0) {  // read once
      positions = Read_positions();
      handles = Read_handles();
      dealt = Clusterer::Positions_in_x();
    }
    if (coincident_) {
      // Known while no two vertices started within the clustering
      // tolerance, the first pass went by the noder's walk and at most its
      // split changed the shape, every crossing apart from the old
      // vertices: then only vertices it added share a position. Or where
      // the crack was found to leave every vertex apart, or left alone a
      // shape whose first run left only the near vertices sharing positions.
      if (i == 0) {
        coincident_->known = apart && filtered == 0 && noded_ && (!cracked || isolated);
        if (coincident_->known) {
          coincident_->vertices = record.added_vertices();
        } else if (checked_apart || (near_apart && !cracked)) {
          coincident_->known = true;
          coincident_->vertices = std::move(left_apart);
        }
      } else if (cracked) {
        coincident_->known = false;
      }
    }
    if (!cracked) return changed;
    // A first clustering that moved nothing left no two vertices within
    // its tolerance; crossings split apart from every vertex add no such
    // pair, so the next run would move nothing and is skipped. The filter
    // too: it found no edge that short, and each piece of a split segment
    // reaches farther from its ends (the clusterer's measure is the
    // filter's).
    // Where the check above found every vertex apart, the run would move
    // nothing either; it only waits for a sweep (see crack_), unless the
    // split alone had it skipped.
    const bool split_apart = i == 0 && !clustered && filtered == 0 && isolated;
    cluster = !split_apart && !checked_apart;
    filter = cluster;
    deferred_cluster_ = checked_apart && !split_apart;
    geometry_progress(progress_tracker_);
  }
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
