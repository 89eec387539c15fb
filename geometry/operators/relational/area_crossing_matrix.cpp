#include "geometry/operators/relational/area_crossing_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "geometry/core/point_2d.h"
#include "geometry/core/xy_hash.h"
#include "geometry/storage/scratch_memory.h"
#include "geometry/topology/edit_shape.h"

namespace Kaldo_pelltide {
namespace Geometry {

namespace {

constexpr double two_pi = 6.283185307179586476925286766559;

// One vertex in the position table; `next` is the entry of the next vertex
// at the same position, -1 at the end.
struct Entry {
  Point_2D position;
  int vertex;
  int next;
  bool second;
};

bool same(const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; }

// The cells that the boundaries' meeting at p, the position of vertex u of
// one polygon and w of the other, each alone there, shows on its own. Each
// ring is simple and keeps its interior on the right of its way where its
// orientation (`clockwise_u`, `clockwise_w`) is clockwise, else on the left.
// The edges leaving p split the plane around it into sectors, each inside or
// outside either polygon; an edge of one polygon alone has the other's
// interior or exterior on both sides. `reach` is raised to what they show;
// nothing where an edge has no length or two directions lie within the
// margin, where rounding could reorder them. Without `oriented` the
// orientations are not known, and only a clean crossing counts (four edges
// whose directions alternate between the polygons), whose cells do not
// depend on them.
void raise_at_contact(const Edit_shape& shape, int u, int w, const Point_2D& p, bool oriented, bool clockwise_u,
                      bool clockwise_w, int reach[9]) {
  struct Ray {
    double angle;
    Point_2D end;
    int owners;  // 1: u's polygon, 2: w's
  };
  const int ends[4] = {shape.get_prev_vertex(u), shape.get_next_vertex(u), shape.get_prev_vertex(w),
                       shape.get_next_vertex(w)};
  Ray rays[4];
  int count = 0;
  int ray_of[4];
  for (int i = 0; i < 4; ++i) {
    if (ends[i] == -1) return;
    const Point_2D q = shape.get_xy(ends[i]);
    if (same(q, p)) return;
    const int owner = i < 2 ? 1 : 2;
    int k = 0;
    while (k < count && !same(rays[k].end, q)) ++k;
    if (k == count) {
      rays[count++] = {std::atan2(q.y - p.y, q.x - p.x), q, 0};
    } else if ((rays[k].owners & owner) != 0) {
      return;  // a ring running back along itself
    }
    rays[k].owners |= owner;
    ray_of[i] = k;
  }
  // At most four rays: sorted by insertion.
  int order[4];
  for (int k = 0; k < count; ++k) {
    int m = k;
    for (; m > 0 && rays[k].angle < rays[order[m - 1]].angle; --m) order[m] = order[m - 1];
    order[m] = k;
  }
  int rank[4];
  for (int k = 0; k < count; ++k) {
    const int i = order[k], j = order[(k + 1) % count];
    const double gap = k == count - 1 ? rays[j].angle + two_pi - rays[i].angle : rays[j].angle - rays[i].angle;
    // NaN gaps fail too.
    if (!(gap > Area_crossing_matrix::angle_margin)) return;
    rank[i] = k;
    if (!oriented && (count != 4 || rays[i].owners == rays[j].owners)) return;
  }
  // Sector k runs counter-clockwise from the k-th ray to the next. A
  // clockwise ring's interior runs counter-clockwise from the ray back to
  // its previous vertex to the ray on to its next one.
  const auto inside = [&](int sector, int prev_end, int next_end, bool clockwise) {
    const int from = rank[ray_of[clockwise ? prev_end : next_end]];
    const int to = rank[ray_of[clockwise ? next_end : prev_end]];
    return (sector - from + count) % count < (to - from + count) % count;
  };
  const auto raise = [&](int cell, int value) { reach[cell] = std::max(reach[cell], value); };
  enum { II = 0, IB, IE, BI, BB, BE, EI, EB };
  raise(BB, 0);
  for (int k = 0; k < count; ++k) {
    const bool in_u = inside(k, 0, 1, clockwise_u), in_w = inside(k, 2, 3, clockwise_w);
    if (in_u && in_w) raise(II, 2);
    if (in_u && !in_w) raise(IE, 2);
    if (!in_u && in_w) raise(EI, 2);
    // The k-th ray bounds sector k; an edge of one polygon alone leaves the
    // other's side the same across it.
    const int owners = rays[order[k]].owners;
    if (owners == 3) raise(BB, 1);
    if (owners == 1) raise(in_w ? BI : BE, 1);
    if (owners == 2) raise(in_u ? IB : EB, 1);
  }
}

// The sign of a ring's area, from its vertices in turn: twice the area and
// a bound on its rounding, summed relative to the first vertex.
class Ring_sign {
 public:
  void add(const Point_2D& p) {
    if (count_++ == 0) {
      origin_ = previous_ = p;
      return;
    }
    term_(p);
    previous_ = p;
  }
  // Whether the ring is clockwise, in `clockwise`; false where the sign is
  // not sure under rounding.
  bool sure(bool& clockwise) {
    if (count_ == 0) return false;
    term_(origin_);  // the closing edge
    // Each term is off by a few roundings of its size, the sum by n + 1
    // roundings of the sum of the sizes at most.
    const double error = 4.0 * (count_ + 4) * std::numeric_limits<double>::epsilon() * magnitude_;
    if (!(std::fabs(twice_area_) > error)) return false;
    clockwise = twice_area_ < 0;
    return true;
  }

 private:
  void term_(const Point_2D& p) {
    const double sx = previous_.x - origin_.x, sy = previous_.y - origin_.y, ex = p.x - origin_.x,
                 ey = p.y - origin_.y;
    twice_area_ += sx * ey - ex * sy;
    magnitude_ += std::fabs(sx * ey) + std::fabs(ex * sy);
  }

  Point_2D origin_, previous_;
  double twice_area_ = 0, magnitude_ = 0;
  int count_ = 0;
};

// Whether the rings of paths a and b are clockwise, in `clockwise_a` and
// `clockwise_b`; false where the sign of either area is not sure under
// rounding. The two rings are walked side by side: each step's fetch of the
// next vertex waits for the one before, so two walks overlap their waits.
// On its own, with the vertex reads inlined into it: it walks every vertex
// of both rings.
__attribute__((noinline, flatten)) bool orientations_of(const Edit_shape& shape, int a, int b, bool& clockwise_a,
                                                        bool& clockwise_b) {
  Ring_sign sign_a, sign_b;
  int u = shape.get_first_vertex(a), w = shape.get_first_vertex(b);
  const int count_a = shape.get_path_size(a), count_b = shape.get_path_size(b);
  int i = 0;
  for (const int both = std::min(count_a, count_b); i < both; ++i) {
    sign_a.add(shape.get_xy(u));
    sign_b.add(shape.get_xy(w));
    u = shape.get_next_vertex(u);
    w = shape.get_next_vertex(w);
  }
  for (int k = i; k < count_a; ++k, u = shape.get_next_vertex(u)) sign_a.add(shape.get_xy(u));
  for (int k = i; k < count_b; ++k, w = shape.get_next_vertex(w)) sign_b.add(shape.get_xy(w));
  return sign_a.sure(clockwise_a) && sign_b.sure(clockwise_b);
}

// Whether a segment starting at u has the end positions of a segment of w.
bool shares_segment(const Edit_shape& shape, int u, int w, const Point_2D& p) {
  const int next = shape.get_next_vertex(u);
  if (next == -1) return false;
  const Point_2D q = shape.get_xy(next);
  if (same(q, p)) return false;
  for (const int end : {shape.get_next_vertex(w), shape.get_prev_vertex(w)})
    if (end != -1 && same(shape.get_xy(end), q)) return true;
  return false;
}

}  // namespace

Area_crossing_matrix::Verdict Area_crossing_matrix::evaluate(const Edit_shape& shape, int a, int b, bool simplified,
                                                             int cells[9], const std::vector<int>* coincident) {
  const int count_a = shape.get_point_count(a), count_b = shape.get_point_count(b);
  if (count_a == 0 || count_b == 0) return Verdict::none;
  if (!simplified) {
    for (const int g : {a, b})
      if (shape.get_path_count(g) != 1 || shape.get_path_size(shape.get_first_path(g)) < 3)
        return Verdict::simplify_first;
  }
  const std::size_t count = coincident ? coincident->size() : std::size_t(count_a + count_b);
  std::size_t capacity = 16;
  while (capacity < 2 * count) capacity <<= 1;
  const std::size_t mask = capacity - 1;
  Scratch_vector<int> heads(capacity, -1);
  Scratch_vector<Entry> entries;
  entries.reserve(count);
  // The slots of the positions with more than one vertex.
  Scratch_vector<std::size_t> contacts;
  const auto add = [&](int v, const Point_2D& p, bool second) {
    std::size_t slot = xy_hash(p) & mask;
    while (heads[slot] != -1 && !same(entries[std::size_t(heads[slot])].position, p)) slot = (slot + 1) & mask;
    const int head = heads[slot];
    if (head != -1 && entries[std::size_t(head)].next == -1) contacts.push_back(slot);
    entries.push_back({p, v, head, second});
    heads[slot] = int(entries.size()) - 1;
  };
  if (coincident) {
    for (const int v : *coincident) {
      const int g = shape.get_geometry_from_path(shape.get_path_from_vertex(v));
      if (g == a || g == b) add(v, shape.get_xy(v), g == b);
    }
  }
  // Two single rings of known orientation are read at every contact; else
  // only a clean crossing answers. The orientations are found in the walk
  // over every vertex, or once no contact is a clean crossing.
  enum { unknown, known, unsure } orientation = simplified ? unsure : unknown;
  bool clockwise_a = true, clockwise_b = true;
  if (!coincident) {
    Ring_sign signs[2];
    for (const int g : {a, b}) {
      for (int path = shape.get_first_path(g); path != -1; path = shape.get_next_path(path)) {
        int v = shape.get_first_vertex(path);
        for (int i = 0, n = shape.get_path_size(path); i < n; ++i, v = shape.get_next_vertex(v)) {
          const Point_2D p = shape.get_xy(v);
          // A NaN vertex equals no other, as in the graph.
          if (std::isnan(p.x) || std::isnan(p.y)) {
            if (!simplified) return Verdict::simplify_first;
            continue;
          }
          add(v, p, g == b);
          if (!simplified) signs[g == b].add(p);
        }
      }
    }
    if (!simplified) orientation = signs[0].sure(clockwise_a) && signs[1].sure(clockwise_b) ? known : unsure;
  }

  // What the contacts show of each cell.
  int reach[9] = {-1, -1, -1, -1, -1, -1, -1, -1, 2};
  static const int max[9] = {2, 1, 2, 1, 1, 1, 2, 1, 2};
  const auto all_but_bb_reached = [&] {
    for (int cell = 0; cell < 9; ++cell)
      if (cell != 4 && reach[cell] < max[cell]) return false;
    return true;
  };
  bool crossing = false, shared_segment = false;
  // The vertex of each polygon at contact k in u and w, and how many each
  // has there.
  const auto vertices_at = [&](std::size_t k, int& first, int& second, int& u, int& w) {
    first = second = 0;
    u = w = -1;
    for (int e = heads[contacts[k]]; e != -1; e = entries[std::size_t(e)].next) {
      if (entries[std::size_t(e)].second) {
        ++second;
        w = entries[std::size_t(e)].vertex;
      } else {
        ++first;
        u = entries[std::size_t(e)].vertex;
      }
    }
  };
  // Until the orientations are known only a clean crossing counts, whatever
  // the order of the contacts: the rings are walked for them only where no
  // contact is one. Unsimplified, every contact is looked at for two
  // vertices of one ring.
  bool deferred = false;
  for (std::size_t k = 0; k < contacts.size() && !(simplified && crossing && shared_segment); ++k) {
    const int head = heads[contacts[k]];
    int first, second, u, w;
    vertices_at(k, first, second, u, w);
    if (!simplified && (first > 1 || second > 1)) return Verdict::simplify_first;
    if (first == 0 || second == 0) continue;
    const Point_2D& p = entries[std::size_t(head)].position;
    if (first == 1 && second == 1) {
      if (!crossing) {
        raise_at_contact(shape, u, w, p, orientation == known, clockwise_a, clockwise_b, reach);
        crossing = all_but_bb_reached();
        deferred = deferred || orientation == unknown;
      }
      if (!shared_segment) shared_segment = shares_segment(shape, u, w, p);
      continue;
    }
    for (int i = head; i != -1 && !shared_segment; i = entries[std::size_t(i)].next) {
      if (entries[std::size_t(i)].second) continue;
      for (int j = head; j != -1 && !shared_segment; j = entries[std::size_t(j)].next)
        if (entries[std::size_t(j)].second)
          shared_segment = shares_segment(shape, entries[std::size_t(i)].vertex, entries[std::size_t(j)].vertex, p);
    }
  }
  if (!crossing && deferred &&
      orientations_of(shape, shape.get_first_path(a), shape.get_first_path(b), clockwise_a, clockwise_b)) {
    for (std::size_t k = 0; k < contacts.size() && !crossing; ++k) {
      int first, second, u, w;
      vertices_at(k, first, second, u, w);
      if (first != 1 || second != 1) continue;
      raise_at_contact(shape, u, w, entries[std::size_t(heads[contacts[k]])].position, true, clockwise_a,
                       clockwise_b, reach);
      crossing = all_but_bb_reached();
    }
  }
  if (!crossing) return Verdict::none;
  const int matrix[9] = {2, 1, 2, 1, shared_segment ? 1 : 0, 1, 2, 1, 2};
  std::copy(matrix, matrix + 9, cells);
  return Verdict::cells;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
