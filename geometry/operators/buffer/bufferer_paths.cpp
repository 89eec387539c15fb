// The buffer of polylines and polygons. A polyline is generalized, split
// into chains of connected paths, and each chain buffered as a closed
// there-and-back ring (a closed path on both sides); the union merges them.
// A polygon is simplified and, for a positive distance, buffered per
// exterior ring with its holes and the parts merged by the union; for a
// negative distance all rings are offset inwards and the result is read off
// a framing rectangle.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/xy_hash.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/operators/buffer/bufferer.h"
#include "geometry/operators/convex_hull/convex_hull.h"
#include "geometry/operators/generalize/operator_generalize.h"
#include "geometry/operators/simplify/operator_simplify.h"
#include "geometry/storage/kahan_summator.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

const Multi_path_impl& impl_of(const Multi_path& mp) { return static_cast<const Multi_path_impl&>(*mp.get_impl_()); }
Multi_path_impl& impl_of(Multi_path& mp) { return static_cast<Multi_path_impl&>(*mp.get_impl_()); }

double larger_side(const Envelope_2D& e) { return std::fmax(e.xmax - e.xmin, e.ymax - e.ymin); }

// The ring of a cleaned-up buffer that frames all others: the outermost,
// so the one of the largest area.
int frame_of(const Multi_path& cleaned) {
  int frame = 0;
  double largest = -1;
  for (int i = 0; i < cleaned.get_path_count(); ++i) {
    const double a = std::fabs(impl_of(cleaned).calculate_ring_area_2D(i));
    if (a > largest) {
      largest = a;
      frame = i;
    }
  }
  return frame;
}

// Every path of a cleaned-up buffer but its frame, in their own direction
// or reversed.
void add_all_but_frame(Multi_path& target, const Multi_path& cleaned, bool forward) {
  const int frame = frame_of(cleaned);
  for (int i = 0; i < cleaned.get_path_count(); ++i)
    if (i != frame) target.add_path(cleaned, i, forward);
}

// Whether some ring passes twice through one point (0 and -0 alike).
bool has_self_tangent_ring(const Multi_path& polygon) {
  const Multi_path_impl& impl = impl_of(polygon);
  const int n = impl.get_point_count();
  size_t slots = 16;
  while (slots < 2 * size_t(n)) slots *= 2;
  std::vector<int> table(slots, -1);
  for (int ring = 0; ring < impl.get_path_count(); ++ring) {
    for (int i = impl.get_path_start(ring), end = impl.get_path_end(ring); i < end; ++i) {
      const Point_2D p = impl.get_xy(i);
      size_t h = xy_hash(p) ^ unsigned(ring);
      for (h &= slots - 1; table[h] != -1; h = (h + 1) & (slots - 1)) {
        const int k = table[h];
        if (k >= impl.get_path_start(ring) && impl.get_xy(k).x == p.x && impl.get_xy(k).y == p.y) return true;
      }
      table[h] = i;
    }
  }
  return false;
}

// The vertices of a multipath, to tell whether one lies at a position (by
// a hash of the positions) or else near it (in x, then y order, sorted at
// the first such question).
class Vertex_lookup {
 public:
  explicit Vertex_lookup(const Multi_path_impl& multipath) : xy_(size_t(multipath.get_point_count())) {
    if (!xy_.empty()) multipath.query_coordinates(xy_.data(), int(xy_.size()), 0, int(xy_.size()));
    size_t slots = 16;
    while (slots < 2 * xy_.size()) slots *= 2;
    table_.assign(slots, -1);
    for (size_t i = 0; i < xy_.size(); ++i) {
      size_t h = xy_hash(xy_[i]) & (slots - 1);
      while (table_[h] != -1) h = (h + 1) & (slots - 1);
      table_[h] = int(i);
    }
  }

  // The positions in the multipath's order.
  const std::vector<Point_2D>& xy() const { return xy_; }

  // Whether a vertex lies exactly at p.
  bool has(const Point_2D& p) const {
    const size_t mask = table_.size() - 1;
    for (size_t h = xy_hash(p) & mask; table_[h] != -1; h = (h + 1) & mask) {
      const Point_2D& q = xy_[size_t(table_[h])];
      if (q.x == p.x && q.y == p.y) return true;
    }
    return false;
  }

  enum Found { none, near, exact };
  // Whether a vertex lies at p, or else within `reach` of it. Each run of
  // one x within reach is searched by y: grids put many vertices on one x.
  Found find(const Point_2D& p, double reach) {
    const size_t mask = table_.size() - 1;
    for (size_t h = xy_hash(p) & mask; table_[h] != -1; h = (h + 1) & mask) {
      const Point_2D& q = xy_[size_t(table_[h])];
      if (q.x == p.x && q.y == p.y) return exact;
    }
    if (sorted_.size() != xy_.size()) {
      sorted_ = xy_;
      std::sort(sorted_.begin(), sorted_.end(), before_);
    }
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto run = std::lower_bound(sorted_.begin(), sorted_.end(), Point_2D(p.x - reach, -inf), before_);
    while (run != sorted_.end() && run->x <= p.x + reach) {
      const double x = run->x;
      auto it = std::lower_bound(run, sorted_.end(), Point_2D(x, p.y - reach), before_);
      for (; it != sorted_.end() && it->x == x && it->y <= p.y + reach; ++it)
        if (Point_2D::distance(*it, p) <= reach) return near;
      run = std::upper_bound(it, sorted_.end(), Point_2D(x, inf), before_);
    }
    return none;
  }

 private:
  static bool before_(const Point_2D& a, const Point_2D& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); }

  std::vector<Point_2D> xy_;
  std::vector<int> table_;  // indices into xy_ by hash, -1 for a free slot
  std::vector<Point_2D> sorted_;
};

// Whether each ring k of b is ring k of a: the same positions in the same
// cycle, walked either way from any start: what the simplify gives back for
// rings it found simple. (Where a ring passes a position twice and the cycle
// starts elsewhere, it may answer no.)
bool same_rings(const Multi_path_impl& a, const Multi_path_impl& b) {
  const int count = a.get_path_count();
  if (b.get_path_count() != count || b.get_point_count() != a.get_point_count()) return false;
  const int total = a.get_point_count();
  std::vector<Point_2D> xa(static_cast<size_t>(total)), xb(static_cast<size_t>(total));
  if (total > 0) {
    a.query_coordinates(xa.data(), total, 0, total);
    b.query_coordinates(xb.data(), total, 0, total);
  }
  const auto equal = [](const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; };
  for (int ring = 0; ring < count; ++ring) {
    const int n = a.get_path_size(ring);
    if (b.get_path_size(ring) != n) return false;
    if (n == 0) continue;
    const Point_2D* p = xa.data() + a.get_path_start(ring);
    const Point_2D* q = xb.data() + b.get_path_start(ring);
    int start = 0;
    while (start < n && !equal(q[start], p[0])) ++start;
    if (start == n) return false;
    bool forward = true, backward = true;
    for (int k = 1; k < n && (forward || backward); ++k) {
      forward = forward && equal(p[k], q[(start + k) % n]);
      backward = backward && equal(p[k], q[(start + n - k) % n]);
    }
    if (!forward && !backward) return false;
  }
  return true;
}

// Adds the length of a ring of n positions, its closing segment included.
void add_ring_length(const Point_2D* xy, int n, Math_utils::Kahan_summator& length) {
  if (n == 0) return;
  for (int k = 0; k + 1 < n; ++k) length.add(Point_2D::distance(xy[k], xy[k + 1]));
  length.add(Point_2D::distance(xy[n - 1], xy[0]));
}

// The paths of a planar-simplified polyline put back in chains, each chain
// one path: an open path that meets others at its ends goes on along one of
// them, turned to start where it ends, so that the polyline cursor buffers
// the chain as one ring. The simplify splits a path at every point where it
// meets itself, and pieces buffered apart and unioned cost far more than one
// ring; the buffer, the union of the pieces' buffers, is the same. Where
// several paths meet, the chain goes on along the straightest of them, as
// the path it was split from did. A vertex there that `input` (the polyline
// simplified) lacks and that lies within `tolerance` of the segment between
// its neighbours in the chain, one the simplify put where a segment crossed
// another, is dropped again: the ring's clean-up cracks the crossing, and a
// ring passing through one vertex several times costs it a full clustering.
// (Where the simplify dropped a stretch run twice, the chain turns at such a
// vertex: it stays.) Closed paths, paths of fewer than two vertices and
// chains of one path stay as they are; the chains keep the order of their
// first paths and the vertices their attributes. Null when every chain is
// one path.
// Whether p lies within `tolerance` of the segment from a to b.
bool on_segment(const Point_2D& p, const Point_2D& a, const Point_2D& b, double tolerance) {
  const double dx = b.x - a.x, dy = b.y - a.y, length_squared = dx * dx + dy * dy;
  double t = length_squared > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length_squared : 0;
  t = std::fmin(1.0, std::fmax(0.0, t));
  return Point_2D::distance(p, Point_2D(a.x + t * dx, a.y + t * dy)) <= tolerance;
}

std::shared_ptr<Polyline> chained(const Multi_path& polyline, const Multi_path& input, double tolerance) {
  const Multi_path_impl& impl = impl_of(polyline);
  const int count = impl.get_path_count();
  const auto open = [&](int path) { return impl.get_path_size(path) > 1 && !impl.is_closed_path_in_xy_plane(path); };
  // The ends of the open paths by position: entry 2·path + 0 the start,
  // + 1 the end.
  const auto end_xy = [&](int path, int end) {
    return impl.get_xy(end == 0 ? impl.get_path_start(path) : impl.get_path_end(path) - 1);
  };
  size_t slots = 16;
  while (slots < 4 * size_t(count)) slots *= 2;
  std::vector<int> table(slots, -1);
  for (int path = 0; path < count; ++path) {
    if (!open(path)) continue;
    for (int end = 0; end < 2; ++end) {
      size_t h = xy_hash(end_xy(path, end)) & (slots - 1);
      while (table[h] != -1) h = (h + 1) & (slots - 1);
      table[h] = 2 * path + end;
    }
  }
  std::vector<bool> used(size_t(count), false);
  // The unused open path meeting position p whose first segment, walked away
  // from p, turns least from the way from `before` to p; -1 for none. The entry
  // found is 2·path + the end at p.
  const auto next_at = [&](const Point_2D& p, const Point_2D& before) {
    const Point_2D along(p.x - before.x, p.y - before.y);
    int best = -1;
    double best_cos = 0;
    for (size_t h = xy_hash(p) & (slots - 1); table[h] != -1; h = (h + 1) & (slots - 1)) {
      const int entry = table[h], path = entry / 2;
      const Point_2D q = end_xy(path, entry % 2);
      if (used[size_t(path)] || q.x != p.x || q.y != p.y) continue;
      const int first = impl.get_path_start(path), last = impl.get_path_end(path) - 1;
      const Point_2D next = impl.get_xy(entry % 2 == 0 ? first + 1 : last - 1);
      const double ax = next.x - p.x, ay = next.y - p.y;
      const double length = std::hypot(ax, ay) * std::hypot(along.x, along.y);
      const double c = length > 0 ? (ax * along.x + ay * along.y) / length : -1;
      if (best == -1 || c > best_cos || (c == best_cos && entry < best)) {
        best = entry;
        best_cos = c;
      }
    }
    return best;
  };
  // The paths that continue a chain from the end of `path` (its start when
  // not forward) outwards, each with whether it runs forward so walked.
  std::vector<std::pair<int, bool>> steps;
  const auto extend = [&](int path, bool forward) {
    steps.clear();
    for (;;) {
      const int start = impl.get_path_start(path), last = impl.get_path_end(path) - 1;
      const Point_2D xy = impl.get_xy(forward ? last : start);
      const Point_2D before = impl.get_xy(forward ? last - 1 : start + 1);
      const int found = next_at(xy, before);
      if (found == -1) return;
      path = found / 2;
      forward = found % 2 == 0;
      used[size_t(path)] = true;
      steps.emplace_back(path, forward);
    }
  };
  // The chains as (path, forward) steps, in the order of their first paths;
  // chain k is steps begins[k] … begins[k + 1] − 1.
  std::vector<std::pair<int, bool>> order;
  std::vector<size_t> begins;
  order.reserve(size_t(count));
  for (int path = 0; path < count; ++path) {
    if (used[size_t(path)]) continue;
    used[size_t(path)] = true;
    begins.push_back(order.size());
    if (!open(path)) {
      order.emplace_back(path, true);
      continue;
    }
    // What leads to the start, walked backwards, comes first, turned.
    extend(path, false);
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) order.emplace_back(it->first, !it->second);
    order.emplace_back(path, true);
    extend(path, true);
    order.insert(order.end(), steps.begin(), steps.end());
  }
  if (begins.size() == size_t(count)) return nullptr;
  begins.push_back(order.size());
  Vertex_lookup original(impl_of(input));
  auto result = std::make_shared<Polyline>(polyline.get_description());
  impl_of(*result).reserve(impl.get_point_count());
  Point vertex;
  for (size_t chain = 0; chain + 1 < begins.size(); ++chain) {
    const size_t b = begins[chain], e = begins[chain + 1];
    if (e - b == 1) {
      result->add_path(polyline, order[b].first, order[b].second);
      continue;
    }
    const auto at = [&](size_t k, int j) {
      const auto [path, forward] = order[k];
      const int start = impl.get_path_start(path), n = impl.get_path_size(path);
      return forward ? start + j : start + n - 1 - j;
    };
    Point_2D last;
    for (size_t k = b; k < e; ++k) {
      const int n = impl.get_path_size(order[k].first);
      for (int j = k == b ? 0 : 1; j < n; ++j) {
        const int i = at(k, j);
        const Point_2D xy = impl.get_xy(i);
        if (j == n - 1 && k + 1 < e && !original.has(xy) && on_segment(xy, last, impl.get_xy(at(k + 1, 1)), tolerance))
          continue;
        impl.get_point_by_val(i, vertex);
        if (k == b && j == 0)
          result->start_path(vertex);
        else
          result->line_to(vertex);
        last = xy;
      }
    }
  }
  return result;
}
}  // namespace

std::shared_ptr<Polyline> Bufferer::find_collapsed_lines_(const Multi_path& input, const Multi_path& simplified) const {
  // The simplify clusters vertices within its tolerance (moving them by at
  // most about the cluster tolerance), cracks segments, and drops spikes,
  // rings and segments that collapse to lines or points. A segment one of
  // whose ends has no vertex of the simplified polygon near it is one it
  // dropped, or cut short.
  // Rings given back as they were keep every vertex and every segment:
  // the search below would find each vertex and the lengths equal to within
  // their rounding, far inside its slack.
  if (same_rings(impl_of(input), impl_of(simplified))) return nullptr;
  const double reach = 2 * Crack_and_cluster::cluster_tolerance(
                               Internal_utils::calculate_tolerance_from_geometry(nullptr, input, false));
  Vertex_lookup kept(impl_of(simplified));
  const Multi_path_impl& impl = impl_of(input);
  auto lines = std::make_shared<Polyline>(input.get_description());
  Math_utils::Kahan_summator input_length(0), dropped_length(0), kept_length(0);
  int moved = 0;
  std::vector<Point_2D> xy;
  std::vector<bool> gone;
  Point vertex;
  for (int ring = 0; ring < impl.get_path_count(); ++ring) {
    const int start = impl.get_path_start(ring), n = impl.get_path_size(ring);
    if (n == 0) continue;
    xy.resize(size_t(n));
    impl.query_coordinates(xy.data(), n, start, start + n);
    add_ring_length(xy.data(), n, input_length);
    gone.assign(size_t(n), false);
    int gone_count = 0;
    for (int k = 0; k < n; ++k) {
      const Vertex_lookup::Found found = kept.find(xy[size_t(k)], reach);
      gone[size_t(k)] = found == Vertex_lookup::none;
      gone_count += found == Vertex_lookup::none;
      moved += found == Vertex_lookup::near;
    }
    if (gone_count == 0) continue;
    // Segment k runs from vertex k to vertex k + 1 (to 0 for the last).
    const auto dropped = [&](int k) { return gone[size_t(k % n)] || gone[size_t((k + 1) % n)]; };
    int dropped_count = 0;
    for (int k = 0; k < n; ++k) {
      if (!dropped(k)) continue;
      dropped_length.add(Point_2D::distance(xy[size_t(k)], xy[size_t((k + 1) % n)]));
      ++dropped_count;
    }
    // Each run of dropped segments as a path, from its first segment; a
    // ring dropped whole as a closed one, which is buffered on both sides.
    int first = 0;
    if (dropped_count < n)
      while (!(dropped(first) && !dropped(first + n - 1))) ++first;
    for (int k = first; k < first + n;) {
      if (!dropped(k)) {
        ++k;
        continue;
      }
      impl.get_point_by_val(start + k % n, vertex);
      lines->start_path(vertex);
      for (; k < first + n && dropped(k); ++k) {
        impl.get_point_by_val(start + (k + 1) % n, vertex);
        lines->line_to(vertex);
      }
    }
  }
  const Multi_path_impl& kept_impl = impl_of(simplified);
  for (int ring = 0; ring < kept_impl.get_path_count(); ++ring)
    add_ring_length(kept.xy().data() + kept_impl.get_path_start(ring), kept_impl.get_path_size(ring), kept_length);
  // Besides those, the simplified boundary is as long as the input's, less
  // what the moved vertices shortened and the rounding of the sums. Shorter
  // still, it dropped segments whose ends it kept (a spike to another
  // ring's vertex, segments traversed twice): then every ring is buffered
  // as a line, the whole boundary.
  const double slack = reach * (2 * moved + 1) + 8 * std::numeric_limits<double>::epsilon() *
                                                     (input_length.get_result() + kept_length.get_result());
  if (kept_length.get_result() < input_length.get_result() - dropped_length.get_result() - slack) {
    lines = std::make_shared<Polyline>(input.get_description());
    for (int ring = 0; ring < impl.get_path_count(); ++ring) {
      const int start = impl.get_path_start(ring), n = impl.get_path_size(ring);
      if (n == 0) continue;
      for (int k = 0; k <= n; ++k) {
        impl.get_point_by_val(start + k % n, vertex);
        if (k == 0)
          lines->start_path(vertex);
        else
          lines->line_to(vertex);
      }
    }
  }
  if (lines->is_empty()) return nullptr;
  return lines;
}

bool Bufferer::is_degenerate_geometry_(const Geometry& geometry) const {
  Envelope_2D e;
  geometry.query_envelope(e);
  return larger_side(e) < 0.5 * deviation_;
}

bool Bufferer::is_degenerate_path_(const Multi_path_impl& path_impl, int path_index) const {
  if (path_impl.get_path_size(path_index) == 1) return true;
  Envelope_2D e;
  path_impl.query_path_envelope(path_index, e);
  return is_degenerate_path_(path_impl, path_index, e);
}

bool Bufferer::is_degenerate_path_(const Multi_path_impl& path_impl, int path_index,
                                   const Envelope_2D& envelope) const {
  return path_impl.get_path_size(path_index) == 1 || larger_side(envelope) < 0.5 * deviation_;
}

std::shared_ptr<Geometry> Bufferer::buffer_at_center_(const Multi_path& multi_path, int vertex,
                                                      const Envelope_2D& envelope) {
  Point point;
  multi_path.get_point_by_val(vertex, point);
  point.set_xy(Point_2D((envelope.xmin + envelope.xmax) * 0.5, (envelope.ymin + envelope.ymax) * 0.5));
  return buffer_point_(point);
}

Envelope_2D Bufferer::shrinking_frame_(const Envelope_2D& rings) const {
  const double r = abs_distance_;
  // The frame only has to stand clear of the rings. Grown by R it may pass
  // the coordinate limit where the rings do not, and the clean-up would
  // refuse a buffer that only shrinks: it then keeps half the room left.
  const double room =
      Internal_utils::max_xy_magnitude - std::fmax(std::fmax(std::fabs(rings.xmin), std::fabs(rings.xmax)),
                                                   std::fmax(std::fabs(rings.ymin), std::fabs(rings.ymax)));
  const double margin = 0.5 * room < r && room > 64 * tolerance_ ? 0.5 * room : r;
  return rings.get_inflated(margin, margin);
}

std::shared_ptr<Polygon> Bufferer::weak_simple_like_(const std::shared_ptr<Polygon>& polygon,
                                                     const Multi_path& cleaned) {
  // Rings taken from a clean-up and turned need no cracking where the
  // clean-up needed none; the simplify after it then only orders them.
  double known = 0;
  const int simple = static_cast<const Multi_path_impl&>(*cleaned.get_impl_()).get_is_simple(0.0, known);
  const auto& impl = static_cast<const Multi_path_impl&>(*polygon->get_impl_());
  if (simple < 1) known = 0;
  impl.set_is_simple(1, known, false);
  // One ring that passes no point twice and is clearly clockwise: that
  // simplify would only flag it as an exterior ring and mark it strongly
  // simple at its conservative tolerance, so it is marked so here.
  if (known == 0 || impl.get_path_count() != 1 || impl.get_point_count() < 3 ||
      known < Internal_utils::calculate_tolerance_from_geometry(spatial_reference_, *polygon, false))
    return polygon;
  Envelope_2D e;
  impl.query_envelope(e);
  if (!(std::isfinite(e.xmin) && std::isfinite(e.ymin) && std::isfinite(e.xmax) && std::isfinite(e.ymax)) ||
      !(impl.calculate_ring_area_2D(0) > 1e-6 * (e.xmax - e.xmin) * (e.ymax - e.ymin)) || has_self_tangent_ring(*polygon))
    return polygon;
  tangent_free_ = polygon.get();
  impl.set_is_simple(2, Internal_utils::calculate_tolerance_from_geometry(spatial_reference_, *polygon, true), false);
  impl.update_OGC_flags_unsafe_();
  return polygon;
}

// --- polylines ------------------------------------------------------------------

std::shared_ptr<Geometry> Bufferer::buffer_polyline_() {
  if (is_degenerate_geometry_(*geometry_)) {
    Envelope_2D e;
    geometry_->query_envelope(e);
    return buffer_at_center_(static_cast<const Multi_path&>(*geometry_), 0, e);
  }
  geometry_ = prepare_polyline_(geometry_);
  Geometry_cursor_for_polyline chains(*this, filter_paths_);
  return union_of_(chains);
}

std::shared_ptr<Geometry> Bufferer::prepare_polyline_(const std::shared_ptr<Geometry>& polyline) {
  const std::shared_ptr<Geometry> g =
      Operator_generalize::local()->execute(polyline, 0.25 * deviation_, false, &progress_tracker_);
  const auto& mp = static_cast<const Multi_path&>(*g);
  for (int path = 0; path < mp.get_path_count(); ++path)
    if (mp.get_path_size(path) > 31) {
      filter_paths_ = true;
      const std::shared_ptr<Geometry> simplified = Topological_operations::planar_simplify(
          std::static_pointer_cast<Multi_vertex_geometry>(g), small_tolerance_, false, true, &progress_tracker_);
      if (std::shared_ptr<Polyline> chains = chained(static_cast<const Multi_path&>(*simplified), mp, small_tolerance_))
        return chains;
      return simplified;
    }
  filter_paths_ = false;
  return g;
}

std::shared_ptr<Geometry> Bufferer::Geometry_cursor_for_polyline::next() {
  const auto& polyline = static_cast<const Multi_path&>(*bufferer_.geometry_);
  const Multi_path_impl& impl = impl_of(polyline);
  const int count = polyline.get_path_count();
  if (index_ >= count) return nullptr;
  const int first = index_++;
  // Open paths that start exactly where the previous one ends form a chain.
  if (!impl.is_closed_path_in_xy_plane(first)) {
    Point_2D end = impl.get_xy(impl.get_path_end(first) - 1);
    while (index_ < count && !impl.is_closed_path_in_xy_plane(index_)) {
      const Point_2D start = impl.get_xy(impl.get_path_start(index_));
      if (start.x != end.x || start.y != end.y) break;
      end = impl.get_xy(impl.get_path_end(index_) - 1);
      ++index_;
    }
  }
  if (index_ - first == 1) return bufferer_.buffer_polyline_path_(polyline, first, filter_);
  Polyline chain(polyline.get_description());
  chain.add_path(polyline, first, true);
  for (int path = first + 1; path < index_; ++path)
    chain.add_segments_from_path(polyline, path, 0, polyline.get_segment_count(path), false);
  return bufferer_.buffer_polyline_path_(chain, 0, filter_);
}

std::shared_ptr<Geometry> Bufferer::buffer_polyline_path_(const Multi_path& polyline, int path_index, bool filter) {
  generate_circle_template_();
  const Multi_path_impl& impl = impl_of(polyline);
  if (impl.get_path_size(path_index) == 0) return nullptr;
  if (is_degenerate_path_(impl, path_index) && distance_ > 0) {
    Envelope_2D e;
    impl.query_path_envelope(path_index, e);
    return buffer_at_center_(polyline, impl.get_path_start(path_index), e);
  }
  auto rings = std::make_shared<Polyline>(polyline.get_description());
  impl_of(*rings).reserve(impl.get_path_size(path_index) * (circle_template_.size() / 10 + 4));
  if (impl.is_closed_path_in_xy_plane(path_index)) {
    buffer_closed_path_(polyline, path_index, impl_of(*rings), filter, 1);
    buffer_closed_path_(polyline, path_index, impl_of(*rings), filter, -1);
  } else {
    // There and back: the turns at both ends become half circles. The ring
    // runs from the last vertex back to the first and out again.
    const int begin = impl.get_path_start(path_index), n = impl.get_path_size(path_index);
    ring_xy_.resize(2 * size_t(n) - 1);
    impl.query_coordinates(ring_xy_.data() + n - 1, n, begin, begin + n);
    for (int k = 0; k + 1 < n; ++k) ring_xy_[size_t(k)] = ring_xy_[size_t(2 * n - 2 - k)];
    offset_ring_xy_(impl, begin + n - 1, impl_of(*rings), filter, 1);
  }
  return buffer_cleanup_(rings, false);
}

// --- polygons --------------------------------------------------------------------

std::shared_ptr<Geometry> Bufferer::buffer_polygon_() {
  if (distance_ == 0) return geometry_;
  generate_circle_template_();
  const std::shared_ptr<Geometry> input = geometry_;
  geometry_ = Operator_simplify::local()->execute(geometry_, nullptr, false, &progress_tracker_);
  const auto& polygon = static_cast<const Multi_path&>(*geometry_);
  if (distance_ < 0) {
    tangent_free_ = nullptr;
    const std::shared_ptr<Geometry> shrunk = buffer_polygon_impl_(polygon, 0, polygon.get_path_count());
    // Only a mark this call made counts: an older one may name a freed
    // polygon whose address the simplify's result now reuses.
    const bool shrunk_checked = shrunk.get() == tangent_free_;
    tangent_free_ = nullptr;
    const std::shared_ptr<Geometry> simple =
        Operator_simplify::local()->execute(shrunk, spatial_reference_, false, &progress_tracker_);
    // Read off the frame, a hole that touches the shell at one point comes
    // out as one ring passing there twice; it is split into shell and hole.
    // The simplify gives back a polygon it finds simple as it is: one
    // checked above needs no second look.
    if (simple->is_empty() || (shrunk_checked && simple == shrunk) ||
        !has_self_tangent_ring(static_cast<const Multi_path&>(*simple)))
      return simple;
    return Operator_simplify_OGC::local()->execute(simple, spatial_reference_, false, &progress_tracker_);
  }
  // What the simplify dropped as collapsed under its tolerance (a spike, a
  // ring a few tolerances thin) still lies within the distance of the
  // points it covers: it is buffered as the lines it collapsed to.
  if (geometry_ != input) collapsed_lines_ = find_collapsed_lines_(static_cast<const Multi_path&>(*input), polygon);
  if (!collapsed_lines_ && is_degenerate_geometry_(*geometry_)) {
    Envelope_2D e;
    geometry_->query_envelope(e);
    return buffer_at_center_(polygon, 0, e);
  }
  Geometry_cursor_for_polygon parts(*this);
  return union_of_(parts);
}

std::shared_ptr<Geometry> Bufferer::Geometry_cursor_for_polygon::next() {
  const auto& polygon = static_cast<const Multi_path&>(*bufferer_.geometry_);
  const Multi_path_impl& impl = impl_of(polygon);
  const int count = polygon.get_path_count();
  if (index_ >= count) {
    // Last, the buffer of the lines the simplify's collapses left.
    if (!bufferer_.collapsed_lines_) return nullptr;
    const std::shared_ptr<Polyline> lines = std::move(bufferer_.collapsed_lines_);
    bufferer_.collapsed_lines_.reset();
    return Bufferer::Buffer(lines, bufferer_.distance_, bufferer_.spatial_reference_, bufferer_.deviation_,
                            bufferer_.max_vertices_in_full_circle_, &bufferer_.progress_tracker_);
  }
  const int first = index_;
  if (!(impl.calculate_ring_area_2D(first) > 0)) throw_geometry_exception(Geometry_exception::internal_error);
  ++index_;
  while (index_ < count && impl.calculate_ring_area_2D(index_) <= 0) ++index_;
  return bufferer_.buffer_polygon_impl_(polygon, first, index_);
}

std::shared_ptr<Geometry> Bufferer::buffer_polygon_impl_(const Multi_path& polygon, int first_ring, int end_ring) {
  auto result = std::make_shared<Polygon>(polygon.get_description());
  const Multi_path_impl& impl = impl_of(polygon);
  const double r = abs_distance_;
  const auto too_narrow = [&](const Envelope_2D& e) {
    return 2 * r >= e.xmax - e.xmin + tolerance_ || 2 * r >= e.ymax - e.ymin + tolerance_;
  };
  // A raw ring, cleaned up (with a frame of the envelope grown by R when
  // framed is set), as a polygon.
  const auto offset_ring = [&](int ring, int direction, const Envelope_2D* frame) -> std::shared_ptr<Multi_path> {
    auto raw = std::make_shared<Polyline>(polygon.get_description());
    buffer_closed_path_(polygon, ring, impl_of(*raw), true, direction);
    if (raw->is_empty()) return nullptr;
    if (frame) raw->add_envelope(frame->get_inflated(r, r), false);
    return std::static_pointer_cast<Multi_path>(buffer_cleanup_(raw, false));
  };

  // Inward: the rings that added to the result, and whether the first of
  // them was an exterior ring.
  int contributions = 0;
  bool exterior_first = false;
  std::shared_ptr<Multi_path> exterior_cleaned;  // the clean-up of that first exterior ring
  for (int ring = first_ring; ring < end_ring; ++ring) {
    if (impl.get_path_size(ring) == 0) continue;
    const double area = impl.calculate_ring_area_2D(ring);
    Envelope_2D e;
    impl.query_path_envelope(ring, e);
    if (distance_ > 0 && area > 0) {
      if (is_degenerate_path_(impl, ring, e)) {
        Point center;
        polygon.get_point_by_val(impl.get_path_start(ring), center);
        center.set_xy(Point_2D((e.xmin + e.xmax) * 0.5, (e.ymin + e.ymax) * 0.5));
        add_circle_(impl_of(*result), center);
      } else if (Convex_hull::is_path_convex(static_cast<const Multi_path&>(*geometry_), ring, &progress_tracker_)) {
        result->add(*buffer_convex_path_(polygon, ring), false);
      } else if (const auto grown = offset_ring(ring, 1, nullptr)) {
        result->add(*grown, false);
      }
    } else if (distance_ > 0) {
      // The buffer fills a hole narrower than 2R.
      if (too_narrow(e)) continue;
      if (const auto shrunk_hole = offset_ring(ring, 1, &e)) {
        result->reserve(result->get_point_count() + shrunk_hole->get_point_count() - 4);
        add_all_but_frame(*result, *shrunk_hole, true);
      }
    } else if (area > 0) {
      // An exterior ring narrower than 2R vanishes.
      if (too_narrow(e)) continue;
      auto raw = std::make_shared<Polyline>(polygon.get_description());
      buffer_closed_path_(polygon, ring, impl_of(*raw), true, -1);
      if (raw->is_empty()) continue;
      Envelope_2D loose;
      raw->query_loose_envelope(loose);
      raw->add_envelope(shrinking_frame_(loose), false);
      const auto cleaned = std::static_pointer_cast<Multi_path>(buffer_cleanup_(raw, false));
      if (cleaned->get_path_count() > 1 && contributions++ == 0) {
        exterior_first = true;
        exterior_cleaned = cleaned;
      }
      add_all_but_frame(*result, *cleaned, true);
    } else if (const auto grown_hole = offset_ring(ring, -1, nullptr)) {
      result->add(*grown_hole, false);
      ++contributions;
    }
  }

  if (distance_ > 0) {
    if (result->get_path_count() < 2) return set_weak_simple_(result);
    return buffer_cleanup_(result, false);
  }
  if (result->is_empty()) return set_weak_simple_(result);
  auto shrunk = std::make_shared<Polygon>(result->get_description());
  if (contributions == 1 && exterior_first) {
    // The rings of one exterior ring, cleaned up in its own frame, are
    // already the holes of that frame: reversed, they are the result.
    shrunk->reserve(result->get_point_count());
    for (int i = 0; i < result->get_path_count(); ++i) shrunk->add_path(*result, i, false);
    return weak_simple_like_(shrunk, *exterior_cleaned);
  }
  // The frame turns the shrunken exterior rings into its holes and the grown
  // holes into islands; every ring but the frame, reversed, is the result.
  Envelope_2D loose;
  result->query_loose_envelope(loose);
  result->add_envelope(shrinking_frame_(loose), false);
  const auto cleaned = std::static_pointer_cast<Multi_path>(buffer_cleanup_(result, false));
  add_all_but_frame(*shrunk, *cleaned, false);
  return weak_simple_like_(shrunk, *cleaned);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
