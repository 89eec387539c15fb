#include "geometry/topology/clusterer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/xy_hash.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Clusterer::Cluster_hash_function : public Index_hash_table::Hash_function {
 public:
  Cluster_hash_function(const Index_multi_list& clusters, const Edit_shape& shape, double tolerance, int vertex_index)
      : clusters_(clusters), shape_(shape), tolerance_(tolerance), vertex_index_(vertex_index) {}

  int get_hash(int cluster) override {
    return shape_.get_user_index(clusters_.get_first_element(cluster), vertex_index_);
  }
  bool equal(int a, int b) override {
    const Point_2D& p = shape_.get_xy(clusters_.get_first_element(a));
    const Point_2D& q = shape_.get_xy(clusters_.get_first_element(b));
    return is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance_);
  }
  int get_hash(void*) override { return 0; }
  bool equal(void*, int) override { return false; }

 private:
  const Index_multi_list& clusters_;
  const Edit_shape& shape_;
  double tolerance_;
  int vertex_index_;
};

namespace {

double squared_distance(const Point_2D& a, const Point_2D& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

}  // namespace

namespace {

// The lean grid of may_have_candidates: vertices go in one by one, in the
// shape's order (the first finite one anchors the cells); add answers true
// as soon as the answer is true.
class Candidate_grid {
 public:
  Candidate_grid(int n, double tolerance, bool coincident)
      : tolerance_(tolerance), cell_(256 * tolerance), coincident_(coincident) {
    while (slots_ < 2 * size_t(n)) slots_ *= 2;
    batched_ = slots_ > cached_slots;
    table_.assign(slots_, -1);
    vertices_.reserve(size_t(n));
  }

  // Whether the grid can tell at all (a positive finite cell size).
  static bool usable(double tolerance) {
    const double cell = 256 * tolerance;
    return tolerance > 0 && std::isfinite(cell);
  }

  bool add(const Point_2D& p) {
    if (!(std::isfinite(p.x) && std::isfinite(p.y))) return false;
    if (!anchored_) {
      origin_ = p;
      anchored_ = true;
    }
    const double ux = (p.x - origin_.x) / cell_, uy = (p.y - origin_.y) / cell_;
    if (!(std::fabs(ux) < limit && std::fabs(uy) < limit)) return true;
    // The floors, exact below 2^40 (a truncation, one less below zero
    // where it rounded up).
    const std::int64_t cx = std::int64_t(ux) - (double(std::int64_t(ux)) > ux ? 1 : 0);
    const std::int64_t cy = std::int64_t(uy) - (double(std::int64_t(uy)) > uy ? 1 : 0);
    if (!batched_) return has_candidate_({p, ux, uy, cx, cy});
    pending_[waiting_++] = {p, ux, uy, cx, cy};
    __builtin_prefetch(&table_[first_slot_(cx, cy)]);
    return waiting_ == batch && look_up_waiting();
  }

  // The look-ups still waiting.
  bool look_up_waiting() {
    for (int k = 0; k < waiting_; ++k)
      if (has_candidate_(pending_[k])) return true;
    waiting_ = 0;
    return false;
  }

 private:
  static constexpr double limit = 1099511627776.0;  // 2^40
  // In cell units a candidate is less than 1/256 away, and rounding moves a
  // position below 2^40 by less than 2^-11: a vertex farther than this
  // margin from its cell's sides has its candidates in its own cell.
  static constexpr double margin = 1.0 / 256 + 1.0 / 512;
  // On large shapes the vertices go in batches, in their order: the slots
  // of a batch's cells are fetched into the cache first, so that their
  // misses overlap instead of coming one after another. A table that fits
  // in the cache gains nothing from it.
  static constexpr int batch = 16;
  static constexpr size_t cached_slots = size_t(1) << 15;

  // The table holds, per cell met, the newest vertex in it (-1: the slot
  // is free); each vertex keeps its cell and the vertex before it in its
  // cell. Slots of four bytes keep the sparse table small: most cells hold
  // one vertex.
  struct Vertex {
    Point_2D p;
    std::int64_t x, y;  // its cell
    int next;           // the vertex before it in its cell, -1 for none
  };
  // A vertex in its cell (u in cell units), waiting for its look-up.
  struct Pending {
    Point_2D p;
    double ux, uy;
    std::int64_t cx, cy;
  };

  size_t first_slot_(std::int64_t x, std::int64_t y) const {
    return size_t(mix_two(std::uint64_t(x), std::uint64_t(y))) & (slots_ - 1);
  }
  size_t slot_of_(std::int64_t x, std::int64_t y) const {
    for (size_t h = first_slot_(x, y);; h = (h + 1) & (slots_ - 1)) {
      const int k = table_[h];
      if (k == -1 || (vertices_[size_t(k)].x == x && vertices_[size_t(k)].y == y)) return h;
    }
  }
  static bool near_side_(double u, double cell_number) {
    return u - cell_number < margin || u - cell_number > 1 - margin;
  }
  // Whether a vertex has a candidate among those before it; else it joins
  // them.
  bool has_candidate_(const Pending& w) {
    const double fx = double(w.cx), fy = double(w.cy);
    size_t own_slot;
    if (near_side_(w.ux, fx) || near_side_(w.uy, fy)) {
      // The 3 x 3 cells around.
      own_slot = 0;
      for (std::int64_t x = w.cx - 1; x <= w.cx + 1; ++x) {
        for (std::int64_t y = w.cy - 1; y <= w.cy + 1; ++y) {
          const size_t slot = slot_of_(x, y);
          if (x == w.cx && y == w.cy) own_slot = slot;
          if (in_cell_(w.p, slot)) return true;
        }
      }
    } else {
      // Only its own, the common case.
      own_slot = slot_of_(w.cx, w.cy);
      if (in_cell_(w.p, own_slot)) return true;
    }
    // The table is unchanged since the look-up: the cell's slot, or the
    // free one it would take.
    int& own = table_[own_slot];
    vertices_.push_back({w.p, w.cx, w.cy, own});
    own = int(vertices_.size() - 1);
    return false;
  }
  // Whether a vertex of the cell at slot is a candidate of p.
  bool in_cell_(const Point_2D& p, size_t slot) const {
    for (int k = table_[slot]; k != -1; k = vertices_[size_t(k)].next) {
      const Point_2D& q = vertices_[size_t(k)].p;
      if (Clusterer::is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance_) && (coincident_ || p.x != q.x || p.y != q.y))
        return true;
    }
    return false;
  }

  double tolerance_, cell_;
  bool coincident_;
  size_t slots_ = 16;
  Scratch_vector<int> table_;
  Scratch_vector<Vertex> vertices_;
  Pending pending_[batch];
  int waiting_ = 0;
  bool batched_ = false;
  bool anchored_ = false;
  Point_2D origin_;
};

// The grid's answer from a sweep in x, for many vertices spread along x
// (most shapes): the finite ones are dealt into as many buckets of x as
// there are vertices, and each is compared with those after it in the
// buckets up to its x plus twice the tolerance, which holds every candidate
// not before it (a bucket never falls as x grows; the distance's rounding
// stays far below the second tolerance, which a tolerance above 1e-100
// keeps clear of underflow). Reading the vertices in a
// row, with no table to probe, costs a fraction of the grid's look-ups.
// The grid answers true also for a vertex whose cell number reaches 2^40,
// and so does this. 1 or 0: the answer; -1: the vertices crowd in x (a
// column of them), past a budget of comparisons: the grid decides.
constexpr size_t budget_per_vertex = 8;

struct Extremes {
  double left, right, bottom, top;
  bool finite;  // every point is; the extremes count only then
};

// On its own, so that the four running extremes stay in registers. n > 0.
__attribute__((noinline)) Extremes extremes_of(const Point_2D* points, size_t n) {
  Extremes e{points[0].x, points[0].x, points[0].y, points[0].y, true};
  bool finite = true;
  for (size_t i = 0; i < n; ++i) {
    const Point_2D& p = points[i];
    finite &= std::isfinite(p.x) & std::isfinite(p.y);
    e.left = std::min(e.left, p.x);
    e.right = std::max(e.right, p.x);
    e.bottom = std::min(e.bottom, p.y);
    e.top = std::max(e.top, p.y);
  }
  e.finite = finite;
  return e;
}

using Dealt_in_x = Clusterer::Positions_in_x;

// The sweep reads the positions through their places in x, which on shapes
// whose runs cross x back and forth land all over memory: the position this
// many places ahead is fetched into the cache first, so that those misses
// overlap instead of coming one after another.
constexpr size_t prefetch_ahead = 16;

// kept: where not null, takes the points as dealt (ready where they were);
// extremes: those of the points where known.
int candidates_by_sweep(const Point_2D* points, size_t n, double tolerance, bool coincident, Dealt_in_x* kept = nullptr,
                        const Extremes* extremes = nullptr) {
  const Point_2D origin = points[0];
  const Extremes e = extremes ? *extremes : extremes_of(points, n);
  const double lo = e.left, hi = e.right, bottom = e.bottom, top = e.top;
  // The grid's cell numbers grow with the distance from the origin in each
  // coordinate (each step rounds monotonely): the extremes tell for all.
  const double cell = 256 * tolerance, limit = 1099511627776.0;  // as Candidate_grid's
  for (const double u :
       {(lo - origin.x) / cell, (hi - origin.x) / cell, (bottom - origin.y) / cell, (top - origin.y) / cell})
    if (!(std::fabs(u) < limit)) return 1;
  const double scale = double(n) / (hi - lo);
  if (!(scale > 0 && scale < 1e300)) return -1;
  Dealt_in_x own;
  Dealt_in_x& d = kept ? *kept : own;
  d.n = n;
  d.lo = lo;
  d.hi = hi;
  d.bottom = bottom;
  d.top = top;
  d.scale = scale;
  const auto bucket_of = [&d](double x) { return d.bucket_of(x); };
  Scratch_vector<int>& ends = d.ends;
  ends.assign(n + 1, 0);
  // Each point's bucket, found once for the count and the deal.
  Unfilled_scratch<int> buckets = unfilled_scratch<int>(n);
  for (size_t i = 0; i < n; ++i) {
    const size_t b = bucket_of(points[i].x);
    buckets[int(i)] = int(b);
    ++ends[b + 1];
  }
  // Crowded buckets (columns of vertices, a lattice) would spend the budget
  // before the grid's turn: their pairs are counted first.
  size_t pairs_in_buckets = 0;
  for (size_t b = 1; b <= n; ++b) {
    pairs_in_buckets += size_t(ends[b]) * size_t(ends[b]);
    ends[b] += ends[b - 1];
  }
  if (pairs_in_buckets > budget_per_vertex * n) return -1;
  // ends[b] is where bucket b starts; dealt, it is where bucket b ends.
  // Only the places are dealt: the positions are read through them, which
  // on most shapes (runs along x) still go through memory in a few streams.
  // Slots past the last for the look ahead below, which masks them, and
  // for the fetch ahead.
  constexpr size_t look = 2;
  static_assert(prefetch_ahead >= look, "the fetch ahead's slots cover the look ahead's");
  d.order = unfilled_scratch<int>(n + prefetch_ahead);
  int* const order = d.order.data();
  for (size_t k = n; k < n + prefetch_ahead; ++k) order[k] = 0;
  for (size_t i = 0; i < n; ++i) order[size_t(ends[size_t(buckets[int(i)])]++)] = int(i);
  d.ready = true;
  size_t budget = budget_per_vertex * n;
  for (size_t i = 0; i < n; ++i) {
    __builtin_prefetch(&points[order[i + prefetch_ahead]]);
    const Point_2D& p = points[order[i]];
    const size_t end = size_t(ends[bucket_of(p.x + 2 * tolerance)]);
    if (end - i > budget) return -1;
    budget -= end - i;
    // Most vertices have at most two others in reach of their x: both are
    // read without a branch, and the loop below runs only where one of them
    // is near in y too, or where more are in reach.
    if (end - i <= look + 1) {
      bool near = false;
      for (size_t k = 1; k <= look; ++k)
        near |= (i + k < end) & (std::fabs(points[order[i + k]].y - p.y) <= 2 * tolerance);
      if (!near) continue;
    }
    for (size_t j = i + 1; j < end; ++j) {
      const Point_2D& q = points[order[j]];
      // Farther in y than twice the tolerance: no candidate (as in x).
      if (std::fabs(q.y - p.y) > 2 * tolerance) continue;
      if (Clusterer::is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance) && (coincident || p.x != q.x || p.y != q.y))
        return 1;
    }
  }
  return 0;
}

// From this many vertices on the sweep goes first.
constexpr int sweep_from = 256;

// finite: the count points themselves where all are finite (the sweep then
// reads them in place), else null.
// kept: as candidates_by_sweep's, where the points are finite; extremes:
// theirs, where known.
template <class For_each_point>
bool may_have_candidates_(int count, double tolerance, bool coincident, For_each_point&& for_each_point,
                          const Point_2D* finite = nullptr, Dealt_in_x* kept = nullptr,
                          const Extremes* extremes = nullptr) {
  if (!Candidate_grid::usable(tolerance)) return true;
  if (count >= sweep_from && tolerance > 1e-100) {
    // The finite points, copied unless all are.
    Scratch_vector<Point_2D> copied;
    const Point_2D* points = finite;
    size_t n = size_t(count);
    if (!points) {
      copied.reserve(size_t(count));
      for_each_point([&](const Point_2D& p) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) copied.push_back(p);
        return false;
      });
      points = copied.data();
      n = copied.size();
    }
    if (n == 0) return false;
    const int answer = finite ? candidates_by_sweep(points, n, tolerance, coincident, kept, extremes)
                              : candidates_by_sweep(points, n, tolerance, coincident);
    if (answer >= 0) return answer == 1;
  }
  Candidate_grid grid(count, tolerance, coincident);
  return for_each_point([&](const Point_2D& p) { return grid.add(p); }) || grid.look_up_waiting();
}

}  // namespace

bool Clusterer::may_have_candidates(const Edit_shape& shape, double tolerance, bool coincident) {
  // visit(p) true stops the walk with true.
  return may_have_candidates_(shape.get_total_point_count(), tolerance, coincident, [&](auto&& visit) {
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        int v = shape.get_first_vertex(path);
        for (int i = 0, size = shape.get_path_size(path); i < size; ++i, v = shape.get_next_vertex(v))
          if (visit(shape.get_xy(v))) return true;
      }
    }
    return false;
  });
}

namespace {

// extent: that of the points where the caller found it, all finite.
bool may_have_candidates_at(const Point_2D* points, int count, double tolerance, bool coincident, Dealt_in_x* kept,
                            const Clusterer::Extent* extent = nullptr) {
  // One pass tells whether all are finite and their extremes.
  const Extremes e = count <= 0 ? Extremes{0, 0, 0, 0, true}
                     : extent   ? Extremes{extent->left, extent->right, extent->bottom, extent->top, true}
                                : extremes_of(points, size_t(count));
#ifndef NDEBUG
  if (extent && count > 0) {
    const Extremes walked = extremes_of(points, size_t(count));
    const auto same = [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    assert(walked.finite && same(walked.left, e.left) && same(walked.right, e.right) &&
           same(walked.bottom, e.bottom) && same(walked.top, e.top));
  }
#endif
  return may_have_candidates_(
      count, tolerance, coincident,
      [&](auto&& visit) {
        for (int i = 0; i < count; ++i)
          if (visit(points[i])) return true;
        return false;
      },
      e.finite ? points : nullptr, kept, &e);
}

}  // namespace

bool Clusterer::may_have_candidates(const Point_2D* points, int count, double tolerance, bool coincident) {
  return may_have_candidates_at(points, count, tolerance, coincident, nullptr);
}

bool Clusterer::is_cluster_candidate(double x1, double y1, double x2, double y2, double tolerance) {
  const double dx = x1 - x2, dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy) <= tolerance;
}

int Clusterer::hash_function_(double cell_x, double cell_y) {
  std::uint64_t a, b;
  std::memcpy(&a, &cell_x, sizeof a);
  std::memcpy(&b, &cell_y, sizeof b);
  const std::uint32_t h = std::uint32_t(a) ^ std::uint32_t(a >> 32) ^ std::uint32_t(b) ^ std::uint32_t(b >> 32) ^ 5381u;
  return int(h & 0x7FFFFFFFu);
}

Clusterer::Clusterer(Edit_shape& shape, double tolerance)
    : tolerance_(tolerance), cell_size_(2.0 * tolerance), shape_(shape) {}

Clusterer::~Clusterer() = default;

namespace {

// The scan of cluster_coincident_and_lone_pairs over the m points at
// places order, dealt into the buckets of x bucket_of names (ends: where
// each ends). near[i]: the vertices within reach of i (up to 2), coincident
// ones among them; touched: the places with one, as first met; found: the
// pairs of candidates at differing positions, by their places, the lower
// first. Both are few beside the vertices. False where the run's answer
// cannot be told so: the points crowd, or a pair lies within rounding of
// the tolerance. On its own, so that its state stays in registers.
template <class Bucket_of>
__attribute__((noinline)) bool pairs_within_reach(const Point_2D* points, const int* order, const int* ends, size_t m,
                                                  const Bucket_of& bucket_of, double reach, double tolerance,
                                                  double margin, Scratch_vector<unsigned char>& near,
                                                  Scratch_vector<int>& touched,
                                                  Scratch_vector<std::pair<int, int>>& found, bool& coincident) {
  // A copy of its own, so that its values stay in registers: the stores
  // below might otherwise alias them and reload them for every vertex.
  const Bucket_of bucket = bucket_of;
  size_t budget = 16 * m;
  for (size_t k = 0; k < m; ++k) {
    const Point_2D& p = points[order[k]];
    const size_t end = size_t(ends[bucket(p.x + reach)]);
    if (end - k > budget) return false;
    budget -= end - k;
    for (size_t l = k + 1; l < end; ++l) {
      const Point_2D& q = points[order[l]];
      if (std::fabs(q.y - p.y) > reach || std::fabs(q.x - p.x) > reach) continue;
      const double dx = p.x - q.x, dy = p.y - q.y, d = std::sqrt(dx * dx + dy * dy);
      if (!(d <= reach)) continue;
      const size_t i = size_t(order[k]), j = size_t(order[l]);
      for (const size_t t : {i, j}) {
        if (near[t] == 0) touched.push_back(int(t));
        near[t] = (unsigned char)std::min(near[t] + 1, 2);
      }
      if (p.x == q.x && p.y == q.y) {
        coincident = true;
        continue;
      }
      if (!Clusterer::is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance)) continue;
      // The run's grid finds a candidate in the cells around; one within
      // rounding of the tolerance might lie beyond them.
      if (d > tolerance * (1 - margin)) return false;
      found.push_back({int(std::min(i, j)), int(std::max(i, j))});
    }
  }
  return true;
}

// What a run of the non-reciprocal clusterer does where every pair of
// candidates is either exactly coincident or a lone pair: two vertices that
// have no other vertex within three tolerances of either. A run takes each
// cluster from the head of the first list of its table, whose lists of
// buckets stand newest first and hold the vertices in the walk's order, and
// merges what is near into it; so
// - the first vertex of each position in the walk takes the weights of the
//   others there, and nothing of them moves;
// - of a lone pair, the vertex whose bucket's list comes first (the same
//   list: the one first in the walk) takes the other's weight, and both
//   move to their weighted mean, the same sum in either order. The mean
//   lies between them, so nothing else comes within the tolerance of it.
// Weights are whole numbers (sums of ones), so their sums are the same in
// any order. Returns 1 (a vertex moved) or 0 where it did the run's work;
// -1, the shape untouched, where it cannot tell (vertices crowd, a pair lies
// within rounding of the tolerance). Where it did, near_places holds the
// places in the walk of the vertices with another within reach, if asked.
// walk: the vertices and their positions in that walk where the caller has
// them, else null; dealt: those positions, all finite, as a candidate look
// dealt them, else null.
struct Walk {
  const Point_2D* points;
  const int* vertices;
  size_t count;
};
int cluster_coincident_and_lone_pairs(Edit_shape& shape, double tolerance, const Walk* walk,
                                      std::vector<int>* near_places, const Dealt_in_x* dealt = nullptr) {
  if (near_places) near_places->clear();
  if (!(tolerance > 1e-100 && std::isfinite(4 * tolerance))) return -1;
  const int count = shape.get_total_point_count();
  Scratch_vector<int> own_vertices;
  Scratch_vector<Point_2D> own_points;
  if (!walk) {
    own_vertices.reserve(size_t(count));
    own_points.reserve(size_t(count));
    for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        int v = shape.get_first_vertex(path);
        for (int i = 0, size = shape.get_path_size(path); i < size; ++i, v = shape.get_next_vertex(v)) {
          own_vertices.push_back(v);
          own_points.push_back(shape.get_xy(v));
        }
      }
    }
  }
  const Point_2D* const points = walk ? walk->points : own_points.data();
  const int* const vertices = walk ? walk->vertices : own_vertices.data();
  const size_t n = walk ? walk->count : own_points.size();
  // The finite vertices dealt into as many buckets of x as there are, in
  // the walk's order within each.
  if (dealt && !(walk && dealt->ready && dealt->n == n)) dealt = nullptr;
  Scratch_vector<int> finite;
  double lo = HUGE_VAL, hi = -HUGE_VAL, bottom = HUGE_VAL, top = -HUGE_VAL;
  if (dealt) {
    lo = dealt->lo;
    hi = dealt->hi;
    bottom = dealt->bottom;
    top = dealt->top;
  } else {
    finite.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      const Point_2D& p = points[i];
      if (!(std::isfinite(p.x) && std::isfinite(p.y))) continue;
      finite.push_back(int(i));
      lo = std::min(lo, p.x);
      hi = std::max(hi, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
  }
  const size_t m = dealt ? n : finite.size();
  if (m == 0) return 0;
  // As the run's grid: cells twice the tolerance from the first finite
  // vertex of the shape's vertex iterator.
  Edit_shape::Vertex_iterator it = shape.query_vertex_iterator();
  int first = it.next();
  Point_2D origin = shape.get_xy(first);
  for (int v = first; v != -1 && !(std::isfinite(origin.x) && std::isfinite(origin.y)); v = it.next())
    origin = shape.get_xy(v);
  // Rounding moves a vertex in the run's cell units by a few units in the
  // last place of its cell number and of its coordinates: a candidate pair
  // farther apart than the tolerance less that margin might lie beyond the
  // cells around each other.
  const double cell = 2.0 * tolerance;
  double cells = 0, magnitude = std::max(std::fabs(origin.x), std::fabs(origin.y));
  for (const double c : {lo, hi, bottom, top}) magnitude = std::max(magnitude, std::fabs(c));
  for (const double u :
       {(lo - origin.x) / cell, (hi - origin.x) / cell, (bottom - origin.y) / cell, (top - origin.y) / cell})
    cells = std::max(cells, std::fabs(u));
  const double margin = 1.0 / 256 + (32 * cells + 8 * magnitude / tolerance) * std::ldexp(1.0, -52);
  if (!(margin < 0.25)) return -1;
  // Reach: three tolerances, widened well past the distance's rounding.
  const double reach = 3.25 * tolerance;
  const double scale = double(m) / (hi - lo);
  const bool one_column = !(scale > 0 && scale < 1e300);
  // By value: copies of it keep the values themselves.
  const auto bucket_of = [one_column, hi, lo, scale, m](double x) {
    return one_column || x >= hi ? (one_column ? 0 : m - 1) : std::min(size_t((x - lo) * scale), m - 1);
  };
  // The same buckets as the look's (the same extremes, count and sums):
  // where it dealt them, it noted their places too.
  Scratch_vector<int> own_ends;
  Unfilled_scratch<int> order_store;
  if (!dealt) {
    order_store = unfilled_scratch<int>(m);
    own_ends.assign(m + 1, 0);
    for (const int i : finite) ++own_ends[bucket_of(points[size_t(i)].x) + 1];
    for (size_t k = 1; k <= m; ++k) own_ends[k] += own_ends[k - 1];
    for (const int i : finite) order_store[int(own_ends[bucket_of(points[size_t(i)].x)]++)] = i;
  }
  const int* const order = dealt ? dealt->order.data() : order_store.data();
  const Scratch_vector<int>& ends = dealt ? dealt->ends : own_ends;
  Scratch_vector<unsigned char> near(n);
  Scratch_vector<int> touched;
  Scratch_vector<std::pair<int, int>> found;
  bool coincident = false;
  if (!pairs_within_reach(points, order, ends.data(), m, bucket_of, reach, tolerance, margin, near, touched, found,
                          coincident))
    return -1;
  // A vertex of a lone pair has its partner alone within reach.
  for (const auto& pair : found)
    if (near[size_t(pair.first)] != 1 || near[size_t(pair.second)] != 1) return -1;
  const size_t pairs = found.size();
  std::sort(touched.begin(), touched.end());
  std::sort(found.begin(), found.end());
  if (near_places) near_places->assign(touched.begin(), touched.end());
  // Coincident vertices: the first at each position in the walk, by open
  // addressing on the exact position (zeros of either sign alike, as they
  // compare equal), among the vertices with another within reach alone.
  // close[k] is such a vertex, representative[k] the index in close of the
  // first at its position, or -1 where it is that first.
  Scratch_vector<int> close, representative;
  if (coincident) {
    close.assign(touched.begin(), touched.end());
    representative.assign(close.size(), -1);
    size_t slots = 16;
    while (slots < 2 * close.size()) slots *= 2;
    Scratch_vector<int> table(slots, -1);
    for (size_t c = 0; c < close.size(); ++c) {
      const Point_2D& p = points[size_t(close[c])];
      for (size_t slot = size_t(xy_hash(p)) & (slots - 1);; slot = (slot + 1) & (slots - 1)) {
        const int k = table[slot];
        if (k == -1) {
          table[slot] = int(c);
          break;
        }
        const Point_2D& q = points[size_t(close[size_t(k)])];
        if (q.x == p.x && q.y == p.y) {
          representative[c] = k;
          break;
        }
      }
    }
    // The sums of the weights first, then the representatives' new weights.
    Scratch_vector<double> weights(close.size(), 0.0);
    for (size_t c = 0; c < close.size(); ++c) {
      const int r = representative[c];
      if (r == -1) continue;
      if (weights[size_t(r)] == 0.0) weights[size_t(r)] = shape.get_weight(vertices[size_t(close[size_t(r)])]);
      weights[size_t(r)] += shape.get_weight(vertices[size_t(close[c])]);
    }
    for (size_t c = 0; c < close.size(); ++c)
      if (weights[c] != 0.0) shape.set_weight(vertices[size_t(close[c])], weights[c]);
  }
  if (pairs == 0) return 0;
  // The buckets of the run's table, and where each first got a vertex.
  const int buckets = std::max(int(std::int64_t(count) * 5), 1);
  const Bucket_modulo bucket_of_hash(buckets);  // as the table's
  const auto bucket = [&](const Point_2D& p) {
    return std::int64_t(bucket_of_hash(Clusterer::hash_function_(std::floor((p.x - origin.x) / cell + 0.5),
                                                                 std::floor((p.y - origin.y) / cell + 0.5))));
  };
  // Only the buckets of pairs split between two matter (the vertices of a
  // pair mostly share a cell, so a bucket: then the one first in the walk
  // comes first, and no walk is needed). Where they are few beside the
  // vertices, their first vertices are found in one walk that stops when
  // each has one, a small filter keeping the sorted list of them out of
  // the way of most vertices; else every bucket's first vertex is noted.
  Scratch_vector<std::int64_t> wanted;
  wanted.reserve(2 * pairs);
  for (const auto& pair : found) {
    const std::int64_t bi = bucket(points[size_t(pair.first)]), bj = bucket(points[size_t(pair.second)]);
    if (bi == bj) continue;
    wanted.push_back(bi);
    wanted.push_back(bj);
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
  const bool few = 16 * wanted.size() < n;
  const auto slot_of = [&](std::int64_t b) {
    return few ? size_t(std::lower_bound(wanted.begin(), wanted.end(), b) - wanted.begin()) : size_t(b);
  };
  Scratch_vector<int> first_in(few ? wanted.size() : size_t(buckets), -1);
  if (few) {
    constexpr std::size_t filter_bits = std::size_t(1) << 16;
    Scratch_vector<std::uint64_t> filter(filter_bits / 64, 0);
    for (const std::int64_t b : wanted) filter[size_t(b) % filter_bits / 64] |= std::uint64_t(1) << (size_t(b) % 64);
    for (size_t i = 0, left = wanted.size(); i < n && left > 0; ++i) {
      const std::int64_t b = bucket(points[i]);
      if ((filter[size_t(b) % filter_bits / 64] & (std::uint64_t(1) << (size_t(b) % 64))) == 0) continue;
      const size_t k = slot_of(b);
      if (k == wanted.size() || wanted[k] != b || first_in[k] != -1) continue;
      first_in[k] = int(i);
      --left;
    }
  } else {
    for (size_t i = 0; i < n; ++i) {
      int& f = first_in[size_t(bucket(points[i]))];
      if (f == -1) f = int(i);
    }
  }
  for (const auto& pair : found) {
    const size_t i = size_t(pair.first), j = size_t(pair.second);
    const std::int64_t bi = bucket(points[i]), bj = bucket(points[j]);
    const bool i_first = bi == bj || first_in[slot_of(bi)] > first_in[slot_of(bj)];
    const int a = vertices[i_first ? i : j], b = vertices[i_first ? j : i];
    // As the run merges b into a.
    const Point_2D pa = shape.get_xy(a), pb = shape.get_xy(b);
    const double wa = shape.get_weight(a), wb = shape.get_weight(b), w = wa + wb;
    const double x = pa.x == pb.x ? pa.x : (pa.x * wa + pb.x * wb) / w;
    const double y = pa.y == pb.y ? pa.y : (pa.y * wa + pb.y * wb) / w;
    shape.set_xy(a, x, y);
    shape.set_weight(a, w);
    shape.set_xy(b, x, y);
  }
  // Then every vertex takes its cluster's position, coincident ones too
  // (zeros of the other sign).
  for (size_t c = 0; c < close.size(); ++c)
    if (representative[c] != -1)
      shape.set_xy(vertices[size_t(close[c])], shape.get_xy(vertices[size_t(close[size_t(representative[c])])]));
  return 1;
}

}  // namespace

bool Clusterer::execute_non_reciprocal(Edit_shape& shape, double tolerance) {
  // Most shapes have no two vertices that close, and after a crack most of
  // those that are close share their position exactly or pair off: one
  // sweep along x does what a run would for a fraction of its cost. Where
  // it cannot tell, a lean grid still tells the shapes without candidates.
  const int done = cluster_coincident_and_lone_pairs(shape, tolerance, nullptr, nullptr);
  if (done != -1) return done == 1;
  if (!may_have_candidates(shape, tolerance)) return false;
  Clusterer clusterer(shape, tolerance);
  return clusterer.cluster_non_reciprocal_();
}

bool Clusterer::execute_non_reciprocal(Edit_shape& shape, double tolerance, const Point_2D* points, const int* vertices,
                                       int count, bool& apart, std::vector<int>& near, bool& near_known,
                                       Positions_in_x* kept, const Extent* extent) {
  near.clear();
  near_known = false;
  Dealt_in_x own;
  Dealt_in_x& dealt = kept ? *kept : own;
  dealt.ready = false;
  apart = !may_have_candidates_at(points, count, tolerance, true, &dealt, extent);
  if (apart) return false;
  const Walk walk{points, vertices, size_t(count)};
  const int done = cluster_coincident_and_lone_pairs(shape, tolerance, &walk, &near, &dealt);
  near_known = done != -1;
  if (near_known) return done == 1;
  if (!may_have_candidates(shape, tolerance)) return false;
  Clusterer clusterer(shape, tolerance);
  return clusterer.cluster_non_reciprocal_();
}

bool Clusterer::execute_reciprocal(Edit_shape& shape, double tolerance) {
  if (!may_have_candidates(shape, tolerance)) return false;
  Clusterer clusterer(shape, tolerance);
  return clusterer.cluster_reciprocal_();
}

int Clusterer::calculate_hash_(int cluster) const {
  const Point_2D& p = shape_.get_xy(representative_(cluster));
  return hash_function_(std::floor((p.x - origin_.x) / cell_size_ + 0.5),
                        std::floor((p.y - origin_.y) / cell_size_ + 0.5));
}

bool Clusterer::start_(int bucket_count_divisor) {
  // The grid may start at any vertex: the first one the walk meets with
  // finite coordinates. From a NaN or infinite origin every cell would be
  // NaN, all vertices would share one bucket and clustering would compare
  // each pair.
  Edit_shape::Vertex_iterator it = shape_.query_vertex_iterator();
  const int first = it.next();
  if (first == -1) return false;
  origin_ = shape_.get_xy(first);
  for (int v = first; v != -1 && !(std::isfinite(origin_.x) && std::isfinite(origin_.y)); v = it.next())
    origin_ = shape_.get_xy(v);
  const int n = shape_.get_total_point_count();
  clusters_.clear();
  clusters_.reserve_lists(n);
  clusters_.reserve_nodes(n);
  vertex_index_ = shape_.create_user_index();
  hash_function_object_ = std::make_shared<Cluster_hash_function>(clusters_, shape_, tolerance_, vertex_index_);
  const int buckets = int(std::int64_t(n) * 5 / bucket_count_divisor);
  table_.reset(new Index_hash_table(buckets > 0 ? buckets : 1, hash_function_object_));
  table_->reserve_elements(n);
  for (int g = shape_.get_first_geometry(); g != -1; g = shape_.get_next_geometry(g)) {
    for (int path = shape_.get_first_path(g); path != -1; path = shape_.get_next_path(path)) {
      int v = shape_.get_first_vertex(path);
      for (int i = 0, size = shape_.get_path_size(path); i < size; ++i, v = shape_.get_next_vertex(v)) {
        const int cluster = clusters_.create_list();
        clusters_.add_element(cluster, v);
        shape_.set_user_index(v, vertex_index_, calculate_hash_(cluster));
        table_->add_element(cluster);
      }
    }
  }
  return true;
}

void Clusterer::finish_() {
  table_.reset();
  hash_function_object_.reset();
  shape_.remove_user_index(vertex_index_);
  vertex_index_ = -1;
}

void Clusterer::find_buckets_(const Point_2D& p) {
  const double lx = std::floor((p.x - origin_.x) / cell_size_ - 0.5 + 0.5);
  const double ly = std::floor((p.y - origin_.y) / cell_size_ - 0.5 + 0.5);
  int found = 0;
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      const int node = table_->get_first_in_bucket(hash_function_(lx + i, ly + j));
      if (node == -1) continue;
      bool seen = false;
      for (int k = 0; k < found; ++k) seen = seen || bucket_slots_[k] == node;
      if (!seen) bucket_slots_[found++] = node;
    }
  }
  for (int k = found; k < 4; ++k) bucket_slots_[k] = -1;
}

void Clusterer::collect_cluster_candidates_(int vertex, Dynamic_array<int, 10>& nodes) {
  const Point_2D p = shape_.get_xy(vertex);
  find_buckets_(p);
  for (int k = 0; k < 4 && bucket_slots_[k] != -1; ++k) {
    for (int node = bucket_slots_[k]; node != -1; node = table_->get_next_in_bucket(node)) {
      const int r = representative_(table_->get_element(node));
      if (r == vertex) continue;
      const Point_2D& q = shape_.get_xy(r);
      if (is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance_)) nodes.add(node);
    }
  }
}

void Clusterer::find_cluster_candidate_(int vertex, Cluster_candidate& candidate) {
  candidate = Cluster_candidate();
  const Point_2D p = shape_.get_xy(vertex);
  find_buckets_(p);
  for (int k = 0; k < 4 && bucket_slots_[k] != -1; ++k) {
    for (int node = bucket_slots_[k]; node != -1; node = table_->get_next_in_bucket(node)) {
      const int cluster = table_->get_element(node);
      const int r = representative_(cluster);
      if (r == vertex) continue;
      const Point_2D& q = shape_.get_xy(r);
      if (!is_cluster_candidate(p.x, p.y, q.x, q.y, tolerance_)) continue;
      const double d = std::sqrt(squared_distance(p, q));
      if (d < candidate.distance) candidate = {cluster, d};
    }
  }
}

bool Clusterer::merge_vertices_(int a, int b) {
  const Point_2D pa = shape_.get_xy(a);
  const Point_2D pb = shape_.get_xy(b);
  const double wa = shape_.get_weight(a);
  const double wb = shape_.get_weight(b);
  const double w = wa + wb;
  const double x = pa.x == pb.x ? pa.x : (pa.x * wa + pb.x * wb) / w;
  const double y = pa.y == pb.y ? pa.y : (pa.y * wa + pb.y * wb) / w;
  const bool moved = pa.x != pb.x || pa.y != pb.y;
  if (moved) shape_.set_xy(a, x, y);
  shape_.set_weight(a, w);
  return moved;
}

bool Clusterer::merge_clusters_(int a, int b) {
  const int ra = representative_(a);
  const bool moved = merge_vertices_(ra, representative_(b));
  clusters_.concatenate_lists(a, b);
  shape_.set_user_index(ra, vertex_index_, calculate_hash_(a));
  return moved;
}

void Clusterer::apply_cluster_positions_() {
  for (int list = clusters_.get_first_list(); list != -1; list = clusters_.get_next_list(list)) {
    int node = clusters_.get_first(list);
    const Point_2D p = shape_.get_xy(clusters_.get_element(node));
    for (node = clusters_.get_next(node); node != -1; node = clusters_.get_next(node))
      shape_.set_xy(clusters_.get_element(node), p);
  }
}

bool Clusterer::cluster_non_reciprocal_() {
  if (!start_(1)) return false;
  bool moved = false;
  Dynamic_array<int, 10> candidates;
  while (!table_->is_empty()) {
    const int node = table_->get_any_node();
    const int cluster = table_->get_element(node);
    table_->delete_node(node);
    collect_cluster_candidates_(representative_(cluster), candidates);
    if (candidates.empty()) continue;  // final: it stays out of the table
    for (int i = 0; i < candidates.size(); ++i) {
      const int other = table_->get_element(candidates[i]);
      table_->delete_node(candidates[i]);
      moved |= merge_clusters_(cluster, other);
    }
    table_->add_element(cluster);
    candidates.clear();
  }
  if (moved) apply_cluster_positions_();
  finish_();
  return moved;
}

bool Clusterer::cluster_reciprocal_() {
  if (!start_(4)) return false;
  bool moved = false;
  // The chain of clusters, each the nearest neighbour of the one below it;
  // every cluster on the chain stays in the table until it is merged.
  Dynamic_array<int, 10> chain;
  Dynamic_array<double, 10> links;  // links[i]: distance from chain[i] to chain[i + 1]
  Cluster_candidate candidate;
  while (!table_->is_empty() || !chain.empty()) {
    if (chain.empty()) chain.add(table_->get_any_element());
    const int top = chain.back();
    find_cluster_candidate_(representative_(top), candidate);
    if (candidate.cluster == -1) {
      // Nothing near: top is final.
      table_->delete_element(top);
      chain.resize(chain.size() - 1);
      if (!links.empty()) links.resize(links.size() - 1);
      continue;
    }
    const int e = candidate.cluster;
    const bool reciprocal = chain.size() >= 2 && (e == chain[chain.size() - 2] || !(candidate.distance < links.back()));
    if (candidate.distance == 0.0 || reciprocal) {
      // Coincident neighbours or a reciprocal pair: merge e into top.
      table_->delete_element(e);
      table_->delete_element(top);
      moved |= merge_clusters_(top, e);
      table_->add_element(top);
      chain.clear();
      links.clear();
      continue;
    }
    chain.add(e);
    links.add(candidate.distance);
  }
  if (moved) apply_cluster_positions_();
  finish_();
  return moved;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
