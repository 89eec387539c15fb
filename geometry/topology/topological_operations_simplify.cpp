#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "geometry/core/dynamic_array.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/geometry_exception.h"
#include "geometry/core/vertex_description.h"
#include "geometry/core/xy_hash.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/multi_path_impl.h"
#include "geometry/model/multi_vertex_geometry.h"
#include "geometry/model/multi_vertex_geometry_impl.h"
#include "geometry/model/polygon.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/clusterer.h"
#include "geometry/topology/crack_and_cluster.h"
#include "geometry/topology/crossing_noder.h"
#include "geometry/topology/edit_shape.h"
#include "geometry/topology/plane_sweep_cracker_helper.h"
#include "geometry/topology/ring_orientation_fixer.h"
#include "geometry/topology/simplificator.h"
#include "geometry/topology/topo_graph.h"
#include "geometry/topology/topological_operations.h"

namespace Kaldo_pelltide {
namespace Geometry {

// --- dissolve of many geometries ---------------------------------------------

std::shared_ptr<Geometry> Topological_operations::dissolve_dirty(
    const Dynamic_array<std::shared_ptr<Geometry>, 10>& geometries,
    const std::shared_ptr<Spatial_reference>& spatial_reference, Progress_tracker* tracker) {
  if (geometries.size() < 2) throw std::invalid_argument("not enough geometries to dissolve");
  int dimension = 0;
  for (const std::shared_ptr<Geometry>& g : geometries) dimension = std::max(dimension, g->get_dimension());

  // Every input becomes paths of one geometry, so that the fill rule of its
  // graph merges overlaps between inputs as it does self-overlaps.
  auto shape = std::make_shared<Edit_shape>();
  int merged = -1, remembered = -1, added = 0;
  Envelope_2D envelope;
  for (int i = 0; i < geometries.size(); ++i) {
    const Geometry& g = *geometries[i];
    if (g.get_dimension() != dimension) continue;
    if (g.is_empty()) {
      if (remembered == -1) remembered = i;
      continue;
    }
    const std::shared_ptr<Geometry> input = normalize_input_geometry_(geometries[i]);
    if (merged == -1)
      merged = shape->add_geometry(*input);
    else
      shape->append_geometry(merged, *input);
    Envelope_2D e;
    input->query_loose_envelope(e);
    envelope.merge(e);
    remembered = i;
    ++added;
  }
  if (added < 2) return normalize_input_geometry_(geometries[remembered]);

  // Lines and areas keep to the tolerance of their own data.
  const double tolerance = Internal_utils::calculate_tolerance_from_geometry(
      dimension == 0 ? spatial_reference.get() : nullptr, envelope, true);
  Topological_operations ops;
  return ops.planar_simplify(shape, merged, tolerance, dimension == 2, true, tracker);
}

// --- planar simplify ---------------------------------------------------------

namespace {

// The vertices of one multi-path geometry of a shape, read once in path
// order, for the checks after a split and for the winding walk: as long as
// the shape is not edited, they answer what the shape's own walks would.
struct Path_scan {
  Path_scan(const Edit_shape& shape, int geometry) : Path_scan(shape, geometry, -1) {}
  // The paths of geometry a, then those of b (unless -1), of one type.
  Path_scan(const Edit_shape& shape, int a, int b) : polygon(shape.get_geometry_type(a) == Geometry::polygon) {
    size_t n = size_t(shape.get_point_count(a));
    if (b != -1) n += size_t(shape.get_point_count(b));
    vertex.resize(n);
    xy.resize(n);
    size_t k = 0;
    for (const int geometry : {a, b}) {
      if (geometry == -1) continue;
      for (int path = shape.get_first_path(geometry); path != -1; path = shape.get_next_path(path)) {
        path_start.push_back(int(k));
        closed.push_back(shape.is_closed_path(path));
        int v = shape.get_first_vertex(path);
        for (int i = 0, size = shape.get_path_size(path); i < size; ++i, ++k, v = shape.get_next_vertex(v)) {
          vertex[k] = v;
          xy[k] = shape.get_xy(v);
        }
      }
    }
    path_start.push_back(int(k));
  }

  int path_count() const { return int(closed.size()); }
  int path_size(int path) const { return path_start[size_t(path) + 1] - path_start[size_t(path)]; }

  // As Edit_shape::has_degenerate_segments for a shape of this geometry.
  bool has_degenerate_segments(double tolerance) const {
    // Where the squared length is over four times the tolerance's square,
    // the root, however rounded, is over the tolerance: most segments are
    // told so without it.
    const double clear = 4 * tolerance * tolerance;
    const auto degenerate = [&](const Point_2D& a, const Point_2D& b) {
      const double dx = a.x - b.x, dy = a.y - b.y, squared = dx * dx + dy * dy;
      return !(squared > clear) && !(std::sqrt(squared) > tolerance);
    };
    for (int path = 0; path < path_count(); ++path) {
      const int size = path_size(path);
      if (size < (polygon ? 3 : 2)) return true;
      const Point_2D* p = xy.data() + path_start[size_t(path)];
      for (int i = 0; i + 1 < size; ++i)
        if (degenerate(p[i], p[i + 1])) return true;
      if (closed[size_t(path)] && degenerate(p[size - 1], p[0])) return true;
    }
    return false;
  }

  bool polygon;
  // Scratch blocks: the pages stay mapped from one call to the next.
  Scratch_vector<int> vertex;
  Scratch_vector<Point_2D> xy;
  std::vector<int> path_start;  // path k: [path_start[k], path_start[k + 1])
  std::vector<bool> closed;
};

// Whether a path of a polyline or polygon has fewer vertices than a segment
// or an area needs.
bool has_short_paths(const Edit_shape& shape) {
  for (int g = shape.get_first_geometry(); g != -1; g = shape.get_next_geometry(g)) {
    const int type = shape.get_geometry_type(g);
    if (!Geometry::is_multi_path(type)) continue;
    for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path))
      if (shape.get_path_size(path) < (type == Geometry::polygon ? 3 : 2)) return true;
  }
  return false;
}

// Whether the shape holds nothing but one open path of the geometry, no
// two of its vertices at one point.
bool is_lone_open_path(const Edit_shape& shape, int geometry, const Path_scan* scan) {
  const int path = shape.get_first_path(geometry);
  if (shape.get_path_count(geometry) != 1 || shape.get_total_point_count() != shape.get_path_size(path) ||
      shape.is_closed_path(path))
    return false;
  return scan ? !Edit_shape::has_coincident_points(scan->xy.data(), int(scan->xy.size()))
              : !shape.has_coincident_vertices(geometry);
}

// The winding result of a shape of closed rings that meet one another
// only where exactly two vertices lie at one point and the rings cross
// there, read off by walking each ring once instead of building the graph.
// The winding number on the right of a ring changes only where the ring
// crosses another branch, by one, so one start value per ring (its
// lowest-left vertex, where its own contribution outside is 0, plus the
// winding of the other rings there) gives every edge's sides. The boundary
// edges are linked into the graph's face cycles, started where the graph
// starts them, and Simplificator turns and orders the rings as it does
// after the graph. Null, shape untouched, where the shape is anything
// else (more than two vertices at one point, a touch instead of a crossing,
// two result faces meeting at one point, ...): the graph decides then.
//
// Two polygons may also meet without crossing, at a touch or along runs of
// shared edges, where the two vertices at each such point have the same
// bits: the partner's path there tells the winding of the ring's own edges
// afresh, a shared edge is walked once as the graph's one merged edge, and
// where all four edges at a point bound the result its face cycles turn
// clockwise there. Any two rings of one polygon geometry may meet so too:
// the order of the four edges about the point tells the winding on either
// side of each from that of one.
//
// The rule is the non-zero winding of one geometry, or, for two polygons
// each repaired on its own (their area on the right of every edge, so
// winding -1 inside one and -2 inside both), the union, the intersection,
// the difference (first but not second) or the symmetric difference of the
// two as the graph's parentage gives them. Where the symmetric difference
// has two faces meeting at a crossing, each keeps to its own sector there,
// as the graph's face cycles do.
class Winding_walk {
 public:
  enum class Rule { non_zero, either, both, first_only, one_only };

  // scan, when given, is that of the geometry in the shape as it is.
  Winding_walk(Edit_shape& shape, int geometry, const Path_scan* scan)
      : shape_(shape), geometries_{geometry, -1}, scan_(scan), rule_(Rule::non_zero) {}
  // coincident, where not null, names every vertex whose position another
  // vertex has too.
  Winding_walk(Edit_shape& shape, int a, int b, Rule rule, const std::vector<int>* coincident)
      : shape_(shape), geometries_{a, b}, scan_(nullptr), rule_(rule), coincident_(coincident) {}

  std::shared_ptr<Geometry> run() {
    if (!pair_named_() || !collect_rings_() || !pair_crossings_() || !settle_meetings_() || !set_windings_() ||
        !link_boundary_())
      return nullptr;
    return write_result_();
  }

 private:
  Point_2D xy_(int i) const { return xy_of_[size_t(i)]; }
  int next_(int i) const { return next_of_[size_t(i)]; }
  int prev_(int i) const {
    if (i > 0 && next_of_[size_t(i) - 1] == i) return i - 1;
    // The first node of its ring: the ring's last.
    return last_of_first_[size_t(i)];
  }
  // The ring node i lies in.
  size_t ring_of_(int i) const {
    return size_t(std::upper_bound(ring_start_.begin(), ring_start_.end(), i) - ring_start_.begin()) - 1;
  }

  static double cross(const Point_2D& a, const Point_2D& b) { return a.x * b.y - a.y * b.x; }
  // The sign of a × b, 0 where it is too small beside the lengths to trust.
  static int side(const Point_2D& a, const Point_2D& b) {
    const double c = cross(a, b);
    const double scale = (std::fabs(a.x) + std::fabs(a.y)) * (std::fabs(b.x) + std::fabs(b.y));
    if (!(std::fabs(c) > 1e-12 * scale)) return 0;
    return c > 0 ? 1 : -1;
  }

  // The node after a ring's last is its first; an open path's ring ends
  // at the path's last vertex, at the point of its first.
  int end_vertex_(int i) const {
    const int next = next_(i);
    return next < i && !closing_.empty() ? closing_[size_t(next)] : vertex_[next];
  }

  // Each path a cycle of nodes: closed paths as they are, a polyline's open
  // paths whose ends lie at one point without the last vertex (the segment
  // into it closes the cycle).
  bool collect_rings_() {
    // Of the vertices at a crossing the graph may take either; they differ
    // only in attributes other than x, y.
    const Vertex_description* description = shape_.get_vertex_description();
    if (description != nullptr && description->get_attribute_count() != 1) return false;
    if (!scan_) scan_ = &own_scan_.emplace(shape_, geometries_[0], geometries_[1]);
    if (geometries_[1] != -1) second_start_ = shape_.get_point_count(geometries_[0]);
    return collect_rings_of_(*scan_) && count_ > 0;
  }

  bool collect_rings_of_(const Path_scan& scan) {
    bool all_closed = true;
    for (const bool closed : scan.closed) all_closed = all_closed && closed;
    if (!all_closed && scan.polygon) return false;
    const size_t points = scan.vertex.size();
    // Where every path is closed, the nodes are the scan's vertices.
    if (all_closed) {
      vertex_ = scan.vertex.data();
      xy_of_ = scan.xy.data();
    } else {
      own_vertex_.reserve(points);
      own_xy_.reserve(points);
    }
    next_of_.resize(points);
    last_of_first_.resize(points, -1);
    ring_start_.reserve(scan.closed.size());
    ring_end_.reserve(scan.closed.size());
    for (int path = 0; path < scan.path_count(); ++path) {
      const int size = scan.path_size(path);
      const bool closed = scan.closed[size_t(path)];
      const int nodes = closed ? size : size - 1;
      if (nodes < 3) return false;
      const int start = scan.path_start[size_t(path)];
      if (!closed) {
        const Point_2D first = scan.xy[size_t(start)], last = scan.xy[size_t(start + size - 1)];
        if (last.x != first.x || last.y != first.y) return false;
      }
      const int first = int(count_);
      ring_start_.push_back(first);
      if (!all_closed) {
        const auto vertex = scan.vertex.begin() + start;
        own_vertex_.insert(own_vertex_.end(), vertex, vertex + nodes);
        own_xy_.insert(own_xy_.end(), scan.xy.begin() + start, scan.xy.begin() + start + nodes);
        closing_.resize(size_t(first + nodes), -1);
        closing_[size_t(first)] = closed ? vertex[0] : vertex[nodes];
      }
      count_ += size_t(nodes);
      int* const next = next_of_.data();
      for (int k = first; k + 1 < int(count_); ++k) next[k] = k + 1;
      next[count_ - 1] = first;
      ring_end_.push_back(int(count_));
      last_of_first_[size_t(first)] = int(count_) - 1;
    }
    if (!all_closed) {
      vertex_ = own_vertex_.data();
      xy_of_ = own_xy_.data();
    }
    return true;
  }

  // Pairs the equal ones of the positions xy(0 .. count - 1), calling
  // pair(k, i) (k < i) for each, in the order of i, which is false where k
  // is paired already: a third at the point gives up. With prefetch (where
  // the positions lie in turn), the slot a few positions ahead is fetched.
  template <class Xy, class Pair>
  static bool pair_by_position_(size_t count, const Xy& xy, const Pair& pair, bool prefetch) {
    // From a few ten thousand positions on, a table with a slot for each
    // leaves the core's cache and most probes miss there. Most positions are
    // one node's alone: a first pass over bits of their hashes (a quarter
    // of the table's bytes) names those whose bit another position has too,
    // and only they are paired, in turn, which pairs as the full table would.
    constexpr size_t by_bits_from = 16384, bits_per_position = 16;
    if (!prefetch || count <= by_bits_from) return pair_in_table_(count, xy, pair, prefetch);
    size_t bits = 128;
    while (bits < bits_per_position * count) bits *= 2;
    // Of 64 bits, those taken and those taken more than once.
    struct Word {
      std::uint64_t taken, again;
    };
    Scratch_vector<Word> words(bits / 64, Word{0, 0});
    Unfilled_scratch<std::uint32_t> bit_of = unfilled_scratch<std::uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
      // Bits other than the slot's below.
      const auto b = std::uint32_t((xy_hash(xy(i)) >> 20) & (bits - 1));
      bit_of[int(i)] = b;
      Word& w = words[b >> 6];
      const std::uint64_t mask = std::uint64_t(1) << (b & 63);
      w.again |= w.taken & mask;
      w.taken |= mask;
    }
    std::vector<int> named;
    for (size_t i = 0; i < count; ++i) {
      const std::uint32_t b = bit_of[int(i)];
      if ((words[b >> 6].again >> (b & 63)) & 1) named.push_back(int(i));
    }
    return pair_in_table_(
        named.size(), [&](size_t s) { return xy(size_t(named[s])); },
        [&](size_t k, size_t i) { return pair(size_t(named[k]), size_t(named[i])); }, false);
  }
  template <class Xy, class Pair>
  static bool pair_in_table_(size_t count, const Xy& xy, const Pair& pair, bool prefetch) {
    size_t slots = 16;
    while (slots < 2 * count) slots *= 2;
    // Each slot keeps its index with the high bits of its position's hash,
    // so that a probe past another position mostly reads no position.
    struct Slot {
      int index;
      std::uint32_t tag;
    };
    Scratch_vector<Slot> table(slots, Slot{-1, 0});
    // The slots lie all over the table: each is fetched a few ahead.
    constexpr size_t ahead = 32;
    for (size_t i = 0; i < count; ++i) {
      if (prefetch && i + ahead < count) __builtin_prefetch(&table[size_t(xy_hash(xy(i + ahead))) & (slots - 1)]);
      const Point_2D p = xy(i);
      bool found = false;
      const std::uint64_t hash = xy_hash(p);
      const auto tag = std::uint32_t(hash >> 32);
      size_t h = size_t(hash) & (slots - 1);
      for (; table[h].index != -1; h = (h + 1) & (slots - 1)) {
        if (table[h].tag != tag) continue;  // another position
        const size_t k = size_t(table[h].index);
        const Point_2D q = xy(k);
        if (q.x != p.x || q.y != p.y) continue;
        if (!pair(k, i)) return false;
        found = true;
        break;
      }
      if (!found) table[h] = Slot{int(i), tag};
    }
    return true;
  }

  // Where the vertices that may share a position are named, pairs those of
  // the two polygons on the shape itself and checks that each pair is a
  // crossing, before any ring is read: a touch or a third vertex at a point
  // gives up at once instead of after the walk over every vertex.
  bool pair_named_() {
    if (!coincident_) return true;
    int top = -1;
    for (const int v : *coincident_) top = std::max(top, v);
    // Where the shape holds the two polygons alone, every vertex is theirs.
    const int first = shape_.get_first_geometry(), second = first == -1 ? -1 : shape_.get_next_geometry(first);
    const bool only_ours = second != -1 && shape_.get_next_geometry(second) == -1 &&
                           ((first == geometries_[0] && second == geometries_[1]) ||
                            (first == geometries_[1] && second == geometries_[0]));
    std::vector<char> seen(size_t(top + 1), 0);
    std::vector<int> named;
    std::vector<Point_2D> named_xy;
    for (const int v : *coincident_) {
      if (seen[size_t(v)]) continue;
      seen[size_t(v)] = 1;
      if (!only_ours) {
        const int g = shape_.get_geometry_from_path(shape_.get_path_from_vertex(v));
        if (g != geometries_[0] && g != geometries_[1]) continue;
      }
      named.push_back(v);
      named_xy.push_back(shape_.get_xy(v));
    }
    const auto xy = [&](size_t s) { return named_xy[s]; };
    std::vector<char> paired(named.size(), 0);
    const auto pair = [&](size_t k, size_t i) {
      if (paired[k]) return false;
      paired[k] = paired[i] = 1;
      named_pairs_.push_back(named[k]);
      named_pairs_.push_back(named[i]);
      return true;
    };
    if (!pair_by_position_(named.size(), xy, pair, false)) return false;
    // The paths are rings: an open one is no polygon's.
    const auto ends = [&](int v, Point_2D& prev, Point_2D& next) {
      const int p = shape_.get_prev_vertex(v), n = shape_.get_next_vertex(v);
      if (p == -1 || n == -1) return false;
      prev = shape_.get_xy(p);
      next = shape_.get_xy(n);
      return true;
    };
    named_changes_.resize(named_pairs_.size());
    for (size_t k = 0; k < named_pairs_.size(); k += 2) {
      const int u = named_pairs_[k], w = named_pairs_[k + 1];
      Point_2D u_prev, u_next, w_prev, w_next;
      if (!ends(u, u_prev, u_next) || !ends(w, w_prev, w_next)) return false;
      const Point_2D v = shape_.get_xy(u);
      named_changes_[k] = static_cast<signed char>(change_at(v, u_prev, u_next, w_prev, w_next));
      named_changes_[k + 1] = static_cast<signed char>(change_at(v, w_prev, w_next, u_prev, u_next));
      // Both 0: the two polygons may meet there without crossing.
      if ((named_changes_[k] == 0) != (named_changes_[k + 1] == 0)) return false;
    }
    return true;
  }

  // Pairs the nodes at one point; each pair must be a crossing.
  bool pair_crossings_() {
    const size_t n = count_;
    partner_.assign(n, -1);
    const auto pair = [&](size_t k, size_t i) {
      if (partner_[k] != -1) return false;
      partner_[k] = int(i);
      partner_[i] = int(k);
      crossings_.push_back(int(k));
      crossings_.push_back(int(i));
      return true;
    };
    if (coincident_) {
      // The named vertices are paired and their changes known already: only
      // their nodes are found.
      change_.assign(n, 0);
      int top = -1;
      for (const int v : named_pairs_) top = std::max(top, v);
      constexpr int wanted = -2;
      std::vector<int> node_of(size_t(top + 1), -1);
      for (const int v : named_pairs_) node_of[size_t(v)] = wanted;
      for (size_t i = 0; i < n; ++i) {
        const int v = vertex_[i];
        if (v <= top && node_of[size_t(v)] == wanted) node_of[size_t(v)] = int(i);
      }
      for (size_t k = 0; k < named_pairs_.size(); k += 2) {
        const int nu = node_of[size_t(named_pairs_[k])], nw = node_of[size_t(named_pairs_[k + 1])];
        if (nu < 0 || nw < 0) return false;  // a vertex no ring reads: the graph decides
        const size_t u = size_t(nu), w = size_t(nw);
        pair(u, w);
        change_[u] = named_changes_[k];
        change_[w] = named_changes_[k + 1];
      }
      return true;
    }
    if (!pair_by_position_(n, [&](size_t i) { return xy_of_[i]; }, pair, true)) return false;
    change_.assign(n, 0);
    for (const int i : crossings_) change_[size_t(i)] = static_cast<signed char>(change_at_(i));
    for (size_t k = 0; k < crossings_.size(); k += 2)
      if ((change_[size_t(crossings_[k])] == 0) != (change_[size_t(crossings_[k + 1])] == 0)) return false;
    return true;
  }

  // Where the two polygons' rings meet without crossing (a touch, or where
  // they join or part along a run of shared edges), the two vertices at the
  // point must have the same bits, so that the graph's choice of either
  // changes nothing. Each shared edge is marked on both rings: 1 where the
  // two run the same way, -1 where opposite.
  bool settle_meetings_() {
    for (size_t k = 0; k < crossings_.size(); k += 2) {
      const int u = crossings_[k], w = crossings_[k + 1];
      if (change_[size_t(u)] != 0) continue;
      // Of one geometry, any two rings of a polygon may meet (see
      // wind_meeting_).
      if (rule_ == Rule::non_zero ? !scan_->polygon : (u < second_start_) == (w < second_start_)) return false;
      const Point_2D p = xy_(u), q = xy_(w);
      if (std::signbit(p.x) != std::signbit(q.x) || std::signbit(p.y) != std::signbit(q.y)) return false;
      if (!meets_) {
        shared_.assign(count_, 0);
        meets_ = true;
      }
      for (const int i : {u, w}) {
        const int j = partner_[size_t(i)], n = next_(i), a = partner_[size_t(n)];
        if (a == -1 || (a != next_(j) && a != prev_(j))) continue;
        // A crossing has no branch along another.
        if (change_[size_t(n)] != 0) return false;
        if (a == next_(j))
          shared_[size_t(i)] = shared_[size_t(j)] = 1;
        else
          shared_[size_t(i)] = shared_[size_t(a)] = -1;
      }
    }
    return true;
  }

  // The winding on the right of the edge between meeting node i and node
  // `to` (its ring's next or previous), not shared: -2 where the partner's
  // path through the point has that edge on its right (the other polygon on
  // both sides), -1 where on its left, 0 where it cannot be told.
  int winding_toward_(int i, int to) const {
    const int j = partner_[size_t(i)];
    const Point_2D v = xy_(i), t = xy_(to), prev = xy_(prev_(j)), next = xy_(next_(j));
    const Point_2D r(t.x - v.x, t.y - v.y);
    // Strictly on the right: from the partner's ray out clockwise to its ray in.
    const int before = clockwise_before(Point_2D(next.x - v.x, next.y - v.y), r, Point_2D(prev.x - v.x, prev.y - v.y));
    return before < 0 ? 0 : -1 - before;
  }

  // Where ray d lies turning clockwise from ray p: 1 within (0, 180)
  // degrees, 2 about 180, 3 within (180, 360), 0 about 0.
  static int half_from(const Point_2D& p, const Point_2D& d) {
    const int s = side(p, d);
    if (s != 0) return s < 0 ? 1 : 3;
    return p.x * d.x + p.y * d.y < 0 ? 2 : 0;
  }
  // Whether ray a comes before ray b turning clockwise from ray p: 1 yes, 0
  // no, -1 too close to tell. Unlike on_right, a ray straight back along p
  // is told.
  static int clockwise_before(const Point_2D& p, const Point_2D& a, const Point_2D& b) {
    const int ha = half_from(p, a), hb = half_from(p, b);
    if (ha == 0 || hb == 0) return -1;
    if (ha != hb) return ha < hb ? 1 : 0;
    const int s = ha == 2 ? 0 : side(a, b);
    return s == 0 ? -1 : (s < 0 ? 1 : 0);
  }

  // At a meeting where all four edges bound the result, the boundary edge
  // leaving it that bounds the face on the left of boundary edge e, which
  // arrives at node `at`: the first edge turning clockwise from e, as the
  // graph's face cycles turn. -1 where that one arrives or it cannot be told.
  int first_clockwise_(int e, int at) const {
    const int j = partner_[size_t(at)];
    const Point_2D v = xy_(at);
    const auto ray = [&](int to) { return Point_2D(xy_(to).x - v.x, xy_(to).y - v.y); };
    const bool forward = direction_(e) > 0;
    const Point_2D back = ray(forward ? e : next_(e));
    // The other three edges at the point and the far ends of their rays.
    const int own = forward ? at : prev_(at);
    const int edges[3] = {own, j, prev_(j)};
    const int ends[3] = {forward ? next_(at) : prev_(at), next_(j), prev_(j)};
    int first = 0;
    for (int k = 1; k < 3; ++k) {
      const int before = clockwise_before(back, ray(ends[k]), ray(ends[first]));
      if (before < 0) return -1;
      if (before == 1) first = k;
    }
    const int edge = edges[first];
    // It must leave the point in its walked direction.
    return (direction_(edge) > 0 ? edge : next_(edge)) == (first == 0 ? at : j) ? edge : -1;
  }

  // At meeting node k of one geometry, the winding on the right of the
  // edge out of k (out) from `known`, that on the right of the edge into k,
  // or of the edge out of the partner's node, or straight left of the
  // point. Turning clockwise about the point, the winding drops by one past
  // an edge leaving it and rises by one past an edge arriving, so the four
  // edges' order tells every sector from one; nothing is assumed of the
  // rings elsewhere. False where two rays are too close to order.
  enum class From { own_in, partner_out, left };
  bool wind_meeting_(int k, From from, int known, int& out) const {
    const int j = partner_[size_t(k)];
    const Point_2D v = xy_(k);
    // The rays: own in, own out, partner in, partner out.
    const int far[4] = {prev_(k), next_(k), prev_(j), next_(j)};
    const int rise[4] = {1, -1, 1, -1};
    const auto ray = [&](int r) { return Point_2D(xy_(far[r]).x - v.x, xy_(far[r]).y - v.y); };
    const auto same = [&](int a, int b) {
      const Point_2D p = xy_(far[a]), q = xy_(far[b]);
      return p.x == q.x && p.y == q.y;
    };
    // Each ray's clockwise rank from ray 0, equal rays one rank.
    int order[4] = {0, 1, 2, 3}, count = 1;
    const Point_2D first = ray(0);
    for (int r = 1; r < 4; ++r)
      if (!same(0, r) && half_from(first, ray(r)) == 0) return false;
    const auto before = [&](int a, int b) {
      if (same(0, a)) return !same(0, b) ? 1 : 0;
      if (same(0, b)) return 0;
      if (same(a, b)) return 0;
      return clockwise_before(first, ray(a), ray(b));
    };
    for (int r = 1; r < 4; ++r)
      for (int q = r; q > 0; --q) {
        const int b = before(order[q], order[q - 1]);
        if (b < 0) return false;
        if (b == 0) break;
        std::swap(order[q], order[q - 1]);
      }
    // The sector after each rank, clockwise, from the first rank's.
    int rank_of[4], rises[4] = {0, 0, 0, 0};
    for (int q = 0; q < 4; ++q) {
      if (q > 0 && !same(order[q], order[q - 1])) ++count;
      rank_of[order[q]] = count - 1;
      rises[count - 1] += rise[order[q]];
    }
    int after[4] = {0, 0, 0, 0};
    for (int g = 1; g < count; ++g) after[g] = after[g - 1] + rises[g];
    // On the right of an edge leaving: the sector after its ray; arriving:
    // the one before.
    const auto right_of = [&](int r) {
      const int g = rank_of[r];
      return r % 2 == 1 ? after[g] : (g == 0 ? after[count - 1] : after[g - 1]);
    };
    int sector;
    if (from == From::left) {
      // Straight left of the lowest-left point of both rings: after the last
      // ray before it, clockwise.
      int g = 0;
      for (int q = 1; q < 4; ++q) {
        if (rank_of[order[q]] == g) continue;
        const int b = clockwise_before(first, ray(order[q]), Point_2D(-1, 0));
        if (b < 0) return false;
        if (b == 1) g = rank_of[order[q]];
      }
      sector = after[g];
    } else {
      sector = right_of(from == From::own_in ? 0 : 3);
    }
    out = known - sector + right_of(1);
    return true;
  }

  // The winding on the right of every edge of one geometry whose rings
  // meet: each ring rounded once, from its lowest-left node where no other
  // ring passes (lowest, of winding start), else from a meeting with a ring
  // rounded already.
  bool wind_meeting_rings_(const std::vector<int>& lowest, const std::vector<int>& start) {
    const size_t rings = ring_start_.size();
    std::vector<char> done(rings, 0);
    size_t left = rings;
    // The meeting nodes of rings not rounded yet whose partners are.
    std::vector<int> reached;
    const auto round = [&](int s, int w) {
      done[ring_of_(s)] = 1;
      --left;
      int i = s;
      do {
        right_[size_t(i)] = w;
        const int k = next_(i), j = partner_[size_t(k)];
        if (j != -1) {
          if (change_[size_t(k)] != 0) {
            w += change_[size_t(k)];
          } else {
            if (!wind_meeting_(k, From::own_in, w, w)) return false;
            reached.push_back(j);
          }
        }
        i = k;
      } while (i != s);
      return w == right_[size_t(s)];
    };
    for (size_t ring = 0; ring < rings; ++ring)
      if (lowest[ring] >= 0 && !round(lowest[ring], start[ring])) return false;
    while (!reached.empty()) {
      const int i = reached.back();
      reached.pop_back();
      if (done[ring_of_(i)]) continue;
      int w;
      if (!wind_meeting_(i, From::partner_out, right_[size_t(partner_[size_t(i)])], w) || !round(i, w)) return false;
    }
    return left == 0;
  }

  // Rounds the ring of meeting node s from its edge out of s, which is not
  // shared. Past a crossing the winding changes by one; at a meeting the
  // partner's path tells it afresh for the edges on either side that are
  // not shared (the one arriving must agree with what was carried there).
  bool wind_from_meeting_(int s) {
    int w = winding_toward_(s, next_(s));
    if (w == 0) return false;
    int i = s;
    do {
      right_[size_t(i)] = w;
      const int k = next_(i);
      if (change_[size_t(k)] != 0 || partner_[size_t(k)] == -1) {
        w += change_[size_t(k)];
      } else {
        if (shared_[size_t(i)] == 0 && winding_toward_(k, i) != w) return false;
        if (shared_[size_t(k)] == 0) {
          w = winding_toward_(k, next_(k));
          if (w == 0) return false;
        }
      }
      i = k;
    } while (i != s);
    return true;
  }

  // Whether ray r from v lies strictly on the right of the path through it
  // from prev to next (in the sector from the outgoing ray clockwise to the
  // incoming one): 1 yes, 0 no, -1 too close to tell.
  static int on_right(const Point_2D& v, const Point_2D& prev, const Point_2D& next, const Point_2D& r) {
    const Point_2D p(next.x - v.x, next.y - v.y);
    const Point_2D q(prev.x - v.x, prev.y - v.y);
    const int pr = side(p, r), rq = side(r, q);
    if (pr == 0 || rq == 0) return -1;
    const int pq = side(p, q);
    if (pq < 0) return pr < 0 && rq < 0 ? 1 : 0;
    if (pq > 0) return pr > 0 && rq > 0 ? 0 : 1;
    // Straight on (a crossing split into the segment): the right half-plane.
    if (p.x * q.x + p.y * q.y < 0 && pr == rq) return pr < 0 ? 1 : 0;
    return -1;
  }
  int on_right_(int i, const Point_2D& r) const { return on_right(xy_(i), xy_(prev_(i)), xy_(next_(i)), r); }

  // How the winding on the right of a path through v (from prev to next)
  // changes passing v, where another branch (from other_prev to other_next)
  // meets it there: +1 where that crosses from left to right, -1 from right
  // to left, 0 where it does not cross or it cannot be told.
  static int change_at(const Point_2D& v, const Point_2D& prev, const Point_2D& next, const Point_2D& other_prev,
                       const Point_2D& other_next) {
    const Point_2D in(other_prev.x - v.x, other_prev.y - v.y);
    const Point_2D out(other_next.x - v.x, other_next.y - v.y);
    const int a = on_right(v, prev, next, in), b = on_right(v, prev, next, out);
    if (a < 0 || b < 0 || a == b) return 0;
    return b - a;
  }
  // That at node i, the other branch its partner's.
  int change_at_(int i) const {
    const int j = partner_[size_t(i)];
    return change_at(xy_(i), xy_(prev_(i)), xy_(next_(i)), xy_(prev_(j)), xy_(next_(j)));
  }

  // The winding number at points[r] of the rings other than ring r, for
  // every ring r (counterclockwise positive, so one more on the left of an
  // edge than on its right), as a ray to +x counts it. An edge counts only
  // for the points whose y lies in its span, so each edge visits those
  // alone, the points sorted by y. False, where the points or too many
  // visits make the count not worth it.
  bool windings_of_others_(const std::vector<Point_2D>& points, std::vector<int>& w) const {
    const size_t rings = points.size();
    std::vector<int> order(rings);
    for (size_t r = 0; r < rings; ++r) {
      if (std::isnan(points[r].y)) return false;
      order[r] = int(r);
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return points[size_t(a)].y < points[size_t(b)].y; });
    // The points and their counts in that order, read and written in turn.
    std::vector<double> ys(rings);
    std::vector<Point_2D> sorted(rings);
    std::vector<int> counted(rings, 0);
    for (size_t k = 0; k < rings; ++k) {
      sorted[k] = points[size_t(order[k])];
      ys[k] = sorted[k].y;
    }
    // A few rings visit each edge a few times; many small ones only where
    // they stack in y.
    double budget = 8.0 * double(count_) + 64.0 * double(rings);
    Ring_orientation_fixer::Height_cursor cursor(ys);
    const double lowest_y = ys.front(), highest_y = ys.back();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (size_t ring = 0; ring < rings; ++ring) {
      // Two heights next to each other in ys, below < y <= above about the
      // end of the last edge that was not skipped.
      double below = infinity, above = -infinity;
      for (int i = ring_start_[ring]; i < ring_end_[ring]; ++i) {
        const Point_2D a = xy_(i), b = xy_(next_(i));
        // Both ends between the same two heights: no point is in the edge's
        // span. Most edges of a long ring are short beside those gaps.
        if (below < a.y && a.y <= above && below < b.y && b.y <= above) continue;
        const size_t g = cursor.first_not_below(b.y);
        below = g > 0 ? ys[g - 1] : -infinity;
        above = g < rings ? ys[g] : infinity;
        // Counted only from a.y <= p.y < b.y up, or b.y <= p.y < a.y down.
        const double low = std::min(a.y, b.y), high = std::max(a.y, b.y);
        if (!(low < high) || high <= lowest_y || low > highest_y) continue;
        for (size_t k = cursor.first_not_below(low); k < rings && ys[k] < high; ++k) {
          if (size_t(order[k]) == ring) continue;
          if (--budget < 0) return false;
          counted[k] += winding_past(a, b, sorted[k]);
        }
      }
    }
    w.assign(rings, 0);
    for (size_t k = 0; k < rings; ++k) w[size_t(order[k])] = counted[k];
    return true;
  }
  // What edge a to b counts toward the winding at p: 1 passing up with p
  // on its left, -1 passing down with p on its right, else 0.
  static int winding_past(const Point_2D& a, const Point_2D& b, const Point_2D& p) {
    const double left = cross(Point_2D(b.x - a.x, b.y - a.y), Point_2D(p.x - a.x, p.y - a.y));
    if (a.y <= p.y) return b.y > p.y && left > 0 ? 1 : 0;
    return b.y <= p.y && left < 0 ? -1 : 0;
  }
  // What ring counts toward the winding at p, as windings_of_others_ counts.
  int winding_of_ring_(size_t ring, const Point_2D& p) const {
    int counted = 0;
    for (int i = ring_start_[ring]; i < ring_end_[ring]; ++i) counted += winding_past(xy_(i), xy_(next_(i)), p);
    return counted;
  }

  // The winding on the right of every edge (node i to its successor).
  bool set_windings_() {
    right_.assign(count_, 0);
    const size_t rings = ring_start_.size();
    // Each ring's lowest-left node and the turn there.
    std::vector<int> lowest(rings), turns(rings);
    std::vector<Point_2D> points(rings);
    // A ring through a meeting is rounded from one whose edge out is its
    // own (-1 for none, -2 for rings that meet nowhere).
    std::vector<int> meeting_start(rings, -2);
    // Of one geometry, the rings through meetings are rounded apart.
    const bool one_meeting = meets_ && rule_ == Rule::non_zero;
    if (meets_ && !one_meeting)
      for (const int i : crossings_)
        if (change_[size_t(i)] == 0) {
          const size_t ring = ring_of_(i);
          if (shared_[size_t(i)] == 0)
            meeting_start[ring] = i;
          else if (meeting_start[ring] == -2)
            meeting_start[ring] = -1;
        }
    for (size_t ring = 0; ring < rings; ++ring) {
      int m = ring_start_[ring];
      for (int i = m + 1; i < ring_end_[ring]; ++i) {
        const Point_2D a = xy_(i), b = xy_(m);
        if (a.x < b.x || (a.x == b.x && a.y < b.y)) m = i;
      }
      points[ring] = xy_(m);
      if (meeting_start[ring] == -1) return false;
      if (meeting_start[ring] >= 0) continue;
      if (one_meeting && partner_[size_t(m)] != -1 && change_[size_t(m)] == 0) {
        lowest[ring] = -1;
        turns[ring] = m;
        continue;
      }
      if (partner_[size_t(m)] != -1) return false;
      const Point_2D v = xy_(m);
      const int turn = side(Point_2D(v.x - xy_(prev_(m)).x, v.y - xy_(prev_(m)).y),
                            Point_2D(xy_(next_(m)).x - v.x, xy_(next_(m)).y - v.y));
      if (turn == 0) return false;
      lowest[ring] = m;
      turns[ring] = turn;
    }
    std::vector<int> others;
    // Where two rings have their lowest-left vertex at one meeting, straight
    // left of the point lies outside both: also names the other, whose
    // count there is taken off.
    std::vector<int> also;
    if (one_meeting) {
      also.assign(rings, -1);
      for (size_t ring = 0; ring < rings; ++ring) {
        if (lowest[ring] >= 0) continue;
        const int j = partner_[size_t(turns[ring])];
        const size_t other = ring_of_(j);
        if (lowest[other] < 0 && turns[other] == j) also[ring] = int(other);
      }
    }
    if (!windings_of_others_(points, others)) return false;
    if (one_meeting) {
      // A ring along another all the way round: the graph's choice of start
      // is not told here.
      for (size_t ring = 0; ring < rings; ++ring) {
        int i = ring_start_[ring];
        while (i < ring_end_[ring] && shared_[size_t(i)] != 0) ++i;
        if (i == ring_end_[ring]) return false;
      }
      std::vector<int> start(rings, 0);
      for (size_t ring = 0; ring < rings; ++ring) {
        if (lowest[ring] >= 0) {
          start[ring] = others[ring] - (turns[ring] > 0 ? 0 : 1);
        } else if (also[ring] >= 0) {
          const int outside = others[ring] - winding_of_ring_(size_t(also[ring]), points[ring]);
          if (!wind_meeting_(turns[ring], From::left, outside, start[ring])) return false;
          lowest[ring] = turns[ring];
        }
      }
      return wind_meeting_rings_(lowest, start);
    }
    for (size_t ring = 0; ring < rings; ++ring) {
      if (meeting_start[ring] >= 0) {
        if (!wind_from_meeting_(meeting_start[ring])) return false;
        continue;
      }
      const int m = lowest[ring];
      // Outside the ring near its lowest-left vertex lies on the right of a
      // left turn and on the left of a right turn.
      int w = others[ring] - (turns[ring] > 0 ? 0 : 1);
      // Round the ring from m: to its last node, then from its first. Each
      // node's winding changes passing its successor.
      const int start = ring_start_[ring], end = ring_end_[ring];
      int* const right = right_.data();
      const signed char* const change = change_.data();
      for (int i = m; i + 1 < end; ++i) {
        right[i] = w;
        w += change[i + 1];
      }
      right[end - 1] = w;
      w += change[start];
      for (int i = start; i < m; ++i) {
        right[i] = w;
        w += change[i + 1];
      }
      if (w != right[m]) return false;
    }
    // Two repaired polygons: anything else is no pair of such areas.
    if (rule_ != Rule::non_zero)
      for (const int w : right_)
        if (w != -1 && w != -2) return false;
    // Of one geometry, rings that meet are read only where every ring turns
    // as a repaired polygon's (inside on the right: no winding above 0);
    // elsewhere where the graph starts its rings is its to tell.
    if (rule_ == Rule::non_zero && meets_)
      for (const int w : right_)
        if (w > -1) return false;
    return true;
  }

  // A boundary edge has the inside on one side only. It is walked as the
  // graph walks its face cycles, with the face on the left: forward where
  // the inside is on the left, backward where on the right.
  int direction_(int i) const { return direction_of_[size_t(i)]; }
  // The direction of an edge with the result on its right, on its left.
  static signed char walked_along(bool right, bool left) {
    return static_cast<signed char>(right == left ? 0 : (left ? 1 : -1));
  }
  // False where a shared edge has the result on both sides: the graph
  // dissolves it then.
  bool set_directions_() {
    const size_t n = right_.size();
    direction_of_.resize(n);
    // Through locals: a store of a signed char may alias any member.
    signed char* const direction = direction_of_.data();
    const int* const winding = right_.data();
    if (rule_ == Rule::non_zero) {
      for (size_t i = 0; i < n; ++i) {
        const bool right = winding[i] != 0, left = winding[i] + 1 != 0;
        direction[i] = walked_along(right, left);
      }
      if (!meets_) return true;
      // A shared edge is one edge of the graph, walked as its first copy:
      // two more on its left where the two run the same way, as many where
      // opposite.
      for (const int i : crossings_) {
        const int sharing = shared_[size_t(i)];
        if (sharing == 0) continue;
        const int copy = sharing > 0 ? partner_[size_t(i)] : partner_[size_t(next_(i))];
        if (copy < i) {
          direction[i] = 0;
          continue;
        }
        const bool right = winding[i] != 0, left = winding[i] + (sharing > 0 ? 2 : 0) != 0;
        if (right && left) return false;
        direction[i] = walked_along(right, left);
      }
      return true;
    }
    // Two polygons: an edge has its own polygon on the right only, and the
    // other polygon on both sides or on neither (-2 on the right).
    const Rule rule = rule_;
    const auto in_result = [rule](bool a, bool b) {
      switch (rule) {
        case Rule::either:
          return a || b;
        case Rule::both:
          return a && b;
        case Rule::first_only:
          return a && !b;
        default:
          return a != b;
      }
    };
    const size_t second = size_t(second_start_);
    for (size_t i = 0; i < n; ++i) {
      const bool other = winding[i] == -2;
      const bool of_first = i < second;
      const bool right = of_first ? in_result(true, other) : in_result(other, true);
      const bool left = of_first ? in_result(false, other) : in_result(other, false);
      direction[i] = walked_along(right, left);
    }
    if (!meets_) return true;
    // A shared edge is one edge of the graph, walked as the first polygon's:
    // both polygons on its right where the two run the same way, the other
    // on its left where opposite.
    for (const int i : crossings_) {
      const int sharing = shared_[size_t(i)];
      if (sharing == 0) continue;
      if (size_t(i) >= second) {
        direction[i] = 0;
        continue;
      }
      const bool right = in_result(true, sharing > 0), left = in_result(false, sharing < 0);
      if (right && left) return false;
      direction[i] = walked_along(right, left);
    }
    return true;
  }

  // At a crossing where all four edges bound the symmetric difference, the
  // one of the two leaving the partner node j that bounds the face on the
  // left of boundary edge e, which arrives at node `at` of the same point:
  // the one on the left of the path through `at` where e runs along it, on
  // its right where e runs against it. -1 where it cannot be told.
  int sector_leaving_(int e, int at, int j) const {
    const Point_2D v = xy_(at);
    const auto ray = [&](int to) { return Point_2D(xy_(to).x - v.x, xy_(to).y - v.y); };
    const int forward = on_right_(at, ray(next_(j))), backward = on_right_(at, ray(prev_(j)));
    if (forward < 0 || backward < 0 || forward == backward) return -1;
    const int wanted = direction_(e) > 0 ? 0 : 1;
    return forward == wanted ? j : prev_(j);
  }

  // The boundary edge that leaves node i's point after arriving there: the
  // ring's own next one where the point is no crossing, the only other
  // boundary edge at a crossing (two result faces meeting there give up).
  bool link_boundary_() {
    if (!set_directions_()) return false;
    const size_t n = count_;
    following_.assign(n, -2);
    for (size_t e = 0; e < n; ++e) {
      const int d = direction_(int(e));
      if (d == 0) continue;
      ++boundary_;
      // The node where edge e ends in its boundary direction.
      const int at = d > 0 ? next_(int(e)) : int(e);
      const int j = partner_[size_t(at)];
      if (j == -1) {
        // No crossing there: the ring's own next edge, on the boundary the
        // same way round.
        const int edge = d > 0 ? at : prev_(at);
        if (edge == int(e) || direction_(edge) != d) return false;
        following_[e] = edge;
        continue;
      }
      int leaving = -1, count = 0;
      const auto consider = [&](int edge, int from) {
        const int de = direction_(edge);
        if (de == 0 || edge == int(e)) return;
        ++count;
        if ((de > 0 ? edge : next_(edge)) == from) leaving = edge;
      };
      const int own = d > 0 ? at : prev_(at);
      consider(own, at);
      consider(j, j);
      consider(prev_(j), j);
      if (count == 3 && rule_ == Rule::one_only && change_[size_t(at)] != 0 &&
          (direction_(own) > 0 ? own : next_(own)) != at) {
        // The own ring's next edge arrives here too, both partner edges
        // leave: two faces meet at the point.
        if (!(direction_(j) > 0 && direction_(prev_(j)) < 0)) return false;
        leaving = sector_leaving_(int(e), at, j);
        if (leaving == -1) return false;
      } else if (count == 3 && change_[size_t(at)] == 0) {
        // Of one geometry, which rings the graph makes of a pinch is its
        // to tell.
        if (rule_ == Rule::non_zero) return false;
        leaving = first_clockwise_(int(e), at);
        if (leaving == -1) return false;
      } else if (count != 1 || leaving == -1) {
        return false;
      }
      following_[e] = leaving;
    }
    // Every boundary edge follows exactly one other, so the links close.
    preceding_.assign(n, -1);
    for (size_t e = 0; e < n; ++e)
      if (following_[e] >= 0) {
        if (preceding_[size_t(following_[e])] != -1) return false;
        preceding_[size_t(following_[e])] = int(e);
      }
    return boundary_ > 0;
  }

  // The vertex the graph gives the node where boundary edge e starts: that
  // of the edge arriving there along this walk. At a crossing the two
  // vertices at the point differ only in the sign of a zero, which the
  // graph's choice keeps.
  int node_vertex_(int e) const {
    const int p = preceding_[size_t(e)];
    return direction_(p) > 0 ? end_vertex_(p) : vertex_[p];
  }
  // The position of that vertex: the node's own unless it is another
  // vertex (the last of an open path, at its first).
  Point_2D node_xy_(int e) const {
    const int p = preceding_[size_t(e)];
    if (direction_(p) < 0) return xy_(p);
    const int node = next_(p);
    if (closing_.empty()) return xy_(node);  // every path closed
    const int v = end_vertex_(p);
    return v == vertex_[node] ? xy_(node) : shape_.get_xy(v);
  }

  // The rings in the graph's order, each from where the graph starts it: for
  // a polygon of one geometry first those along which the face leaves a
  // path's first vertex forwards, from there, in path order; then the others
  // (for two polygons all of them) from their lowest point (least y, then
  // x), the order of the graph's clusters.
  std::shared_ptr<Geometry> write_result_() {
    const size_t n = count_;
    const auto from = [&](int e) { return direction_(e) > 0 ? e : next_(e); };
    const auto lower = [&](int a, int b) {
      const Point_2D p = xy_(a), q = xy_(b);
      return p.y < q.y || (p.y == q.y && p.x < q.x);
    };
    Scratch_vector<int> ring_of_edge(n, -1);
    std::vector<int> starts;  // the edge each ring starts from
    const auto take = [&](int e) {
      for (int k = e; ring_of_edge[size_t(k)] == -1; k = following_[size_t(k)])
        ring_of_edge[size_t(k)] = int(starts.size());
      starts.push_back(e);
    };
    // Twice the area of the boundary ring from edge f, counterclockwise
    // positive.
    const auto twice_area_from = [&](int f) {
      double sum = 0;
      int k = f;
      do {
        const int next = following_[size_t(k)];
        const Point_2D p = xy_(from(k)), q = xy_(from(next));
        sum += p.x * q.y - q.x * p.y;
        k = next;
      } while (k != f);
      return sum;
    };
    if (shape_.get_geometry_type(geometries_[0]) == Geometry::polygon && rule_ == Rule::non_zero) {
      // Where a path's first edge is a shared one, the graph's merged edge
      // leaves the vertex as with two polygons (below): a face on the right
      // of the first copy is read first, from the vertex.
      for (const int e : ring_start_) {
        const int sharing = meets_ ? shared_[size_t(e)] : 0;
        if (sharing == 0) {
          // A path starting where another vertex lies: which of the two the
          // graph leaves from first is its to tell.
          if (direction_(e) > 0 && ring_of_edge[size_t(e)] == -1) {
            if (meets_ && partner_[size_t(e)] != -1) return nullptr;
            take(e);
          }
          continue;
        }
        const int copy = sharing > 0 ? partner_[size_t(e)] : partner_[size_t(next_(e))];
        const int edge = std::min(e, copy);
        if (e == edge) return nullptr;
        const int walked = sharing < 0 ? 1 : -1;
        if (direction_(edge) == 0) continue;
        if (direction_(edge) != walked) return nullptr;
        const int f = following_[size_t(edge)];
        // Only an outer ring (its face cycle counterclockwise) is known to
        // start there: a hole the graph may start from its lowest point.
        if (ring_of_edge[size_t(f)] == -1) {
          if (!(twice_area_from(f) > 0)) return nullptr;
          take(f);
        }
      }
    } else if (meets_) {
      // Of two polygons, the graph knows the edge leaving a path's first
      // vertex only where it merged a shared edge there: a face on the right
      // of that edge, so walked here against the path into the vertex, is
      // read first, from the vertex.
      for (const int s : ring_start_) {
        const int sharing = shared_[size_t(s)];
        if (sharing == 0) continue;
        const bool first = s < second_start_;
        const int edge = first ? s : sharing > 0 ? partner_[size_t(s)] : prev_(partner_[size_t(s)]);
        if (direction_(edge) != (!first && sharing < 0 ? 1 : -1)) continue;
        const int e = following_[size_t(edge)];
        if (ring_of_edge[size_t(e)] == -1) take(e);
      }
    }
    const size_t first_lowest = starts.size();
    for (size_t e0 = 0; e0 < n; ++e0) {
      if (following_[e0] < 0 || ring_of_edge[e0] != -1) continue;
      int lowest = int(e0);
      // A ring through its lowest point twice (pinched there): which of its
      // edges from that point the graph starts it with is the graph's to tell.
      bool pinched = false;
      for (int k = int(e0); ring_of_edge[size_t(k)] == -1; k = following_[size_t(k)]) {
        ring_of_edge[size_t(k)] = int(starts.size());
        if (lower(from(k), from(lowest))) {
          lowest = k;
          pinched = false;
        } else if (k != lowest && !lower(from(lowest), from(k))) {
          pinched = true;
        }
      }
      if (pinched) return nullptr;
      starts.push_back(lowest);
    }
    std::sort(starts.begin() + std::ptrdiff_t(first_lowest), starts.end(),
              [&](int a, int b) { return lower(from(a), from(b)); });
    // Rings from one lowest point (faces meeting at a crossing): their
    // order is the graph's to tell.
    for (size_t k = first_lowest + 1; k < starts.size(); ++k)
      if (!lower(from(starts[k - 1]), from(starts[k]))) return nullptr;

    if (std::shared_ptr<Geometry> rings = rings_of_result_(starts, ring_of_edge)) return rings;
    const Vertex_description* description = shape_.get_vertex_description();
    const int result = description != nullptr ? shape_.create_geometry(Geometry::polygon, description)
                                              : shape_.create_geometry(Geometry::polygon);
    for (const int start : starts) {
      const int path = shape_.insert_path(result, -1);
      int e = start;
      do {
        shape_.add_vertex(path, node_vertex_(e));
        e = following_[size_t(e)];
      } while (e != start);
      shape_.set_closed_path(path, true);
    }
    Simplificator::execute(shape_, result, 1, false);
    return shape_.get_geometry(result);
  }

  // The result rings as Simplificator and the shape would give them back,
  // where the walk can tell how they are turned and ordered. Where every
  // face cycle runs counterclockwise (so none is a hole, and none lies in
  // another), each is turned keeping its first vertex and marked as an
  // exterior ring, in the order given. Where some run clockwise (holes),
  // Ring_orientation_fixer::classify_apart tells how the fixer turns and
  // orders them: Simplificator changes nothing else where rings only touch
  // at crossings, each keeping to its sector. Null where a turn is too close
  // to call, a ring meets itself, or the fixer's outcome cannot be told so:
  // Simplificator decides then.
  std::shared_ptr<Geometry> rings_of_result_(const std::vector<int>& starts, const Scratch_vector<int>& ring_of_edge) {
    const Vertex_description* description = shape_.get_vertex_description();
    if (description == nullptr) return nullptr;
    Scratch_vector<Point_2D> xy;
    xy.reserve(size_t(boundary_));
    std::vector<int> ring_start;
    bool counterclockwise = true;
    for (const int start : starts) {
      const size_t first = xy.size();
      ring_start.push_back(int(first));
      int e = start;
      do {
        xy.push_back(node_xy_(e));
        e = following_[size_t(e)];
      } while (e != start);
      double twice_area = 0, scale = 0;
      // Twice the ring's area summed about o, and the sum of its terms' sizes
      // for the rounding bound (subtracting a zero origin changes no bit).
      const auto sum_about = [&](const Point_2D& o) {
        twice_area = 0;
        scale = 0;
        const auto add = [&](const Point_2D& p, const Point_2D& q) {
          const double ax = p.x - o.x, ay = p.y - o.y, bx = q.x - o.x, by = q.y - o.y;
          twice_area += ax * by - bx * ay;
          scale += std::fabs(ax * by) + std::fabs(bx * ay);
        };
        for (size_t i = first; i + 1 < xy.size(); ++i) add(xy[i], xy[i + 1]);
        add(xy.back(), xy[first]);
        return std::fabs(twice_area) > 1e-9 * scale;
      };
      // A small ring far from the origin: about its first vertex the terms
      // are of its own size, and so are their roundings.
      if (!sum_about(Point_2D(0, 0)) && !sum_about(xy[first])) return nullptr;
      counterclockwise = counterclockwise && twice_area > 0;
    }
    ring_start.push_back(int(xy.size()));
    const size_t rings = starts.size();
    Ring_orientation_fixer::Apart_outcome fixed;
    // Two rings may meet at a crossing, one ring never meets itself.
    if (rings > 1 && !rings_apart_from_themselves_(ring_of_edge)) return nullptr;
    if (counterclockwise) {
      fixed.reversed.assign(rings, true);
      fixed.role.assign(rings, 1);
      for (size_t r = 0; r < rings; ++r) fixed.order.push_back(int(r));
    } else if (!Ring_orientation_fixer::classify_apart(xy.data(), ring_start.data(), int(rings), fixed)) {
      return nullptr;
    }
    auto polygon = std::make_shared<Polygon>(description);
    auto& impl = static_cast<Multi_path_impl&>(*polygon->get_impl_());
    for (const int r : fixed.order) {
      Point_2D* const first = xy.data() + ring_start[size_t(r)];
      const int size = ring_start[size_t(r) + 1] - ring_start[size_t(r)];
      if (fixed.reversed[size_t(r)]) std::reverse(first + 1, first + size);
      impl.add_path(first, size, true);
    }
    for (size_t k = 0; k < rings; ++k) {
      const bool exterior = fixed.role[size_t(fixed.order[k])] == 1;
      impl.get_path_flags_stream_()->write(int(k), static_cast<signed char>(exterior ? 1 | 4 : 1));
    }
    impl.notify_modified(Multi_vertex_geometry_impl::dirty_everything);
    return polygon;
  }

  // Whether no ring of the result passes twice through one crossing (where
  // at most two rings meet), ring_of_edge giving each boundary edge's ring.
  bool rings_apart_from_themselves_(const Scratch_vector<int>& ring_of_edge) const {
    for (size_t k = 0; k < crossings_.size(); k += 2) {
      int rings[2] = {-1, -1};
      int passes = 0;
      // The boundary edges that start at a node of the crossing along the
      // walk: forward from it, or backward into it from its ring's next node.
      const auto pass = [&](int edge) {
        if (passes == 2) return false;
        rings[passes++] = ring_of_edge[size_t(edge)];
        return passes == 1 || rings[0] != rings[1];
      };
      for (const int node : {crossings_[k], crossings_[k + 1]}) {
        if (direction_(node) > 0 && !pass(node)) return false;
        if (direction_(prev_(node)) < 0 && !pass(prev_(node))) return false;
      }
    }
    return true;
  }

  Edit_shape& shape_;
  // The one geometry, or the two polygons in the order of their operands.
  int geometries_[2];
  // The vertices of the geometries in path order: the caller's or the walk's own.
  const Path_scan* scan_;
  std::optional<Path_scan> own_scan_;
  Rule rule_;
  const std::vector<int>* coincident_ = nullptr;
  // Where coincident_ is given, the named vertices at one point, the two of
  // each pair in turn.
  std::vector<int> named_pairs_;
  // The change passing each of them, in the same order.
  std::vector<signed char> named_changes_;
  // The first node of the second polygon's rings.
  int second_start_ = 0;
  // The nodes' vertices and positions: the scan's own where every path is
  // closed, else own_ copies without the open paths' last vertices.
  const int* vertex_ = nullptr;
  const Point_2D* xy_of_ = nullptr;
  size_t count_ = 0;
  // The arrays of a node each (and the pairing table) are scratch blocks:
  // fresh ones of 10^5 nodes would have their pages faulted in each call.
  Scratch_vector<int> own_vertex_;
  Scratch_vector<Point_2D> own_xy_;
  // Where some path is open, for the first node of each ring the vertex its
  // last node ends at (for an open path its last vertex), else empty.
  Scratch_vector<int> closing_;
  // next_of_: the node after each in its ring.
  Scratch_vector<int> next_of_, partner_, right_, following_, preceding_;
  std::vector<int> ring_start_, ring_end_;
  // The last node of its ring for a ring's first node, else -1.
  Scratch_vector<int> last_of_first_;
  // How the winding on the right changes passing each node (0 but at a
  // crossing).
  Scratch_vector<signed char> change_;
  // Per edge: 1 where the boundary runs along it, -1 against it, 0 for none.
  Scratch_vector<signed char> direction_of_;
  // The nodes at a crossing or a meeting (change 0), the two of each in turn.
  std::vector<int> crossings_;
  // Whether the polygons meet somewhere without crossing; then per edge, 1
  // or -1 where shared (see settle_meetings_), else 0.
  bool meets_ = false;
  Scratch_vector<signed char> shared_;
  int boundary_ = 0;
};

}  // namespace

std::shared_ptr<Geometry> Topological_operations::read_crossing_polygons_(Edit_shape& shape, int a, int b, char op,
                                                                         const std::vector<int>* coincident) {
  if (shape.get_geometry_type(a) != Geometry::polygon || shape.get_geometry_type(b) != Geometry::polygon)
    return nullptr;
  // The operation characters of topological_operation_.
  const Winding_walk::Rule rule = op == '|'   ? Winding_walk::Rule::either
                                  : op == '&' ? Winding_walk::Rule::both
                                  : op == '-' ? Winding_walk::Rule::first_only
                                              : Winding_walk::Rule::one_only;
  return Winding_walk(shape, a, b, rule, coincident).run();
}

std::shared_ptr<Geometry> Topological_operations::planar_simplify(const std::shared_ptr<Edit_shape>& shape,
                                                                  int geometry, double tolerance, bool use_winding,
                                                                  bool crack_if_needed, Progress_tracker* tracker) {
  const int type = shape->get_geometry_type(geometry);
  const bool points = type == Geometry::multi_point;
  if (!points && type != Geometry::polyline && type != Geometry::polygon)
    throw_geometry_exception(Geometry_exception::internal_error);

  topo_graph_ = std::make_unique<Topo_graph>();
  // Whether the shape ends as the full loop leaves it, so that the result
  // is as simple as after that loop.
  bool as_full_loop = !crack_if_needed;
  // Whether the full loop ran on the shape after the split or the sweep:
  // the result is then as simple as after it alone, but for the walk.
  bool cracked_fully = false;
  // One geometry is read once for the checks after a split and for the
  // walk; the scan holds only while nothing edits the shape.
  std::optional<Path_scan> scan;
  if (crack_if_needed && !points) {
    // Plain crossings are split from the pairs of near envelopes and one
    // sweep settles most other shapes; the full loop runs only where either
    // gave up (the sweep's own verdict, or close points left).
    const double cluster_tolerance = Crack_and_cluster::cluster_tolerance(tolerance);
    // The full loop would filter away a path of too few vertices before it
    // splits (from 15 vertices on; below, it cracks pair by pair).
    bool clean = shape->get_total_point_count() > 14 && !has_short_paths(*shape);
    Crossing_noder::Split_record record;
    // Segments crossed more than once are common in the raw rings of
    // buffers.
    Crossing_noder::Options options;
    options.multiple = options.near_in_both = true;
    const Crossing_noder::Outcome outcome =
        Crossing_noder::split_crossings(*shape, tolerance, cluster_tolerance, nullptr, &record, options);
    bool full_loop;
    bool swept = false;
    // What the sweep changed since the walk it kept, where it could tell.
    std::vector<int> touched;
    bool touched_known = false;
    if (outcome == Crossing_noder::Outcome::for_the_sweep) {
      // The walk the sweep keeps spares the full loop's first pass the walk
      // over the whole shape that would find it apart.
      record.keep_walks();
      Plane_sweep_cracker_helper cracker;
      cracker.sweep_vertical(*shape, tolerance, &record, &touched);
      full_loop = cracker.needs_crack_and_cluster();
      touched_known = cracker.touched_known();
      swept = true;
    } else {
      // Where no segment is within the clustering tolerance and a clustering
      // run would move no vertex (after the split so before it), the full
      // loop's clustering and filtering change nothing, its first pass is
      // this split and its check after it this one.
      if (clean && shape->get_first_geometry() == geometry && shape->get_next_geometry(geometry) == -1) {
        scan.emplace(*shape, geometry);
        clean = !scan->has_degenerate_segments(cluster_tolerance) &&
                !Clusterer::may_have_candidates(scan->xy.data(), int(scan->xy.size()), cluster_tolerance, false);
      } else {
        clean = clean && !shape->has_degenerate_segments(cluster_tolerance) &&
                !Clusterer::may_have_candidates(*shape, cluster_tolerance, false);
      }
      // Where every edge is longer than the clustering tolerance (so than
      // the tolerance) and no path too short, filtering would find nothing.
      full_loop = (outcome == Crossing_noder::Outcome::split &&
                   Crossing_noder::may_need_cracking(*shape, tolerance, &record, options)) ||
                  (!clean && shape->filter_close_points(tolerance, true) == 1);
      as_full_loop = clean && !full_loop;
      if (!as_full_loop) scan.reset();
      // One open path that meets itself nowhere: the graph would give it
      // back as it is, in its own direction.
      if (as_full_loop && outcome == Crossing_noder::Outcome::apart && type == Geometry::polyline && !use_winding &&
          is_lone_open_path(*shape, geometry, scan ? &*scan : nullptr)) {
        std::shared_ptr<Geometry> out = shape->get_geometry(geometry);
        static_cast<const Multi_vertex_geometry_impl&>(*out->get_impl_()).set_is_simple(2, tolerance, false);
        return out;
      }
    }
    if (full_loop && swept)
      Crack_and_cluster::execute_after_sweep(*shape, tolerance, tracker, record, touched_known ? &touched : nullptr);
    else if (full_loop)
      Crack_and_cluster::execute(*shape, tolerance, tracker);
    cracked_fully = full_loop;
  } else {
    Crack_and_cluster::execute(*shape, tolerance, tracker);
  }
  const bool area = type == Geometry::polygon || (use_winding && type == Geometry::polyline);
  if (use_winding && !points && crack_if_needed && (as_full_loop || cracked_fully) && !ogc_mode_ &&
      shape->get_first_geometry() == geometry && shape->get_next_geometry(geometry) == -1) {
    if (std::shared_ptr<Geometry> out = Winding_walk(*shape, geometry, scan ? &*scan : nullptr).run()) {
      const auto& impl = static_cast<const Multi_path_impl&>(*out->get_impl_());
      impl.set_is_simple(2, tolerance, false);
      impl.update_OGC_flags_unsafe_();
      return out;
    }
  }
  if (use_winding && !points)
    topo_graph_->set_and_simplify_edit_shape_winding(shape, geometry, tracker);
  else
    topo_graph_->set_and_simplify_edit_shape_alternate(shape, geometry, tracker);

  const int id = topo_graph_->get_geometry_id(geometry);
  set_result_mask_(id, {id});
  int result;
  if (area)
    result = topo_operation_polygon_polygon_(geometry, -1, -1);
  else if (points)
    result = topo_operation_multi_point_();
  else
    result = topo_operation_polyline_polyline_or_polygon_(-1);

  std::shared_ptr<Geometry> out = shape->get_geometry(result);
  const auto& impl = static_cast<const Multi_vertex_geometry_impl&>(*out->get_impl_());
  if (area) {
    // One sweep alone does not promise the full clustering, hence only weakly
    // simple after it.
    if (!as_full_loop && !cracked_fully) {
      impl.set_is_simple(1, 0.0, false);
    } else {
      impl.set_is_simple(2, tolerance, false);
      static_cast<const Multi_path_impl&>(impl).update_OGC_flags_unsafe_();
    }
  } else if (as_full_loop) {
    impl.set_is_simple(2, tolerance, false);
  }
  return out;
}

std::shared_ptr<Geometry> Topological_operations::planar_simplify(
    const std::shared_ptr<Multi_vertex_geometry>& geometry, double tolerance, bool use_winding, bool crack_if_needed,
    Progress_tracker* tracker) {
  Topological_operations ops;
  return ops.planar_simplify_impl_(geometry, tolerance, use_winding, crack_if_needed, tracker);
}

std::shared_ptr<Geometry> Topological_operations::simplify_OGC(const std::shared_ptr<Multi_vertex_geometry>& geometry,
                                                               double tolerance, bool crack_if_needed,
                                                               Progress_tracker* tracker) {
  Topological_operations ops;
  ops.ogc_mode_ = true;
  return ops.planar_simplify_impl_(geometry, tolerance, false, crack_if_needed, tracker);
}

std::shared_ptr<Geometry> Topological_operations::planar_simplify_impl_(
    const std::shared_ptr<Multi_vertex_geometry>& geometry, double tolerance, bool use_winding, bool crack_if_needed,
    Progress_tracker* tracker) {
  if (geometry->is_empty()) return geometry;
  auto shape = std::make_shared<Edit_shape>();
  const int g = shape->add_geometry(*geometry);
  return planar_simplify(shape, g, tolerance, use_winding, crack_if_needed, tracker);
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
