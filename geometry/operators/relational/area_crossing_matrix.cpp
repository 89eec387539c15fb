#include "geometry/operators/relational/area_crossing_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/core/point_2d.h"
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

std::uint64_t bits_of(double d) {
  d += 0.0;  // -0 and 0 are one position, as the graph's clusters compare them
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

std::uint64_t hash_of(const Point_2D& p) {
  std::uint64_t h = (bits_of(p.x) ^ (bits_of(p.y) * 0x9e3779b97f4a7c15ULL)) * 0xff51afd7ed558ccdULL;
  return h ^ (h >> 29);
}

bool same(const Point_2D& p, const Point_2D& q) { return p.x == q.x && p.y == q.y; }

// Whether the boundaries cross cleanly at p, the position of vertex u of one
// polygon and w of the other, each alone there.
bool clean_crossing(const Edit_shape& shape, int u, int w, const Point_2D& p) {
  const int ends[4] = {shape.get_prev_vertex(u), shape.get_next_vertex(u), shape.get_prev_vertex(w),
                       shape.get_next_vertex(w)};
  double angle[4];
  for (int i = 0; i < 4; ++i) {
    if (ends[i] == -1) return false;
    const Point_2D q = shape.get_xy(ends[i]);
    if (same(q, p)) return false;
    angle[i] = std::atan2(q.y - p.y, q.x - p.x);
  }
  int order[4] = {0, 1, 2, 3};
  std::sort(order, order + 4, [&](int i, int j) { return angle[i] < angle[j]; });
  for (int k = 0; k < 4; ++k) {
    const int i = order[k], j = order[(k + 1) % 4];
    const double gap = k == 3 ? angle[j] + two_pi - angle[i] : angle[j] - angle[i];
    // NaN gaps fail too.
    if (!(gap > Area_crossing_matrix::angle_margin)) return false;
    if ((i < 2) == (j < 2)) return false;
  }
  return true;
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
    std::size_t slot = hash_of(p) & mask;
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
  } else {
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
        }
      }
    }
  }

  bool crossing = false, shared_segment = false;
  // Unsimplified, every contact is looked at for two vertices of one ring.
  for (std::size_t k = 0; k < contacts.size() && !(simplified && crossing && shared_segment); ++k) {
    const int head = heads[contacts[k]];
    int first = 0, second = 0, u = -1, w = -1;
    for (int e = head; e != -1; e = entries[std::size_t(e)].next) {
      if (entries[std::size_t(e)].second) {
        ++second;
        w = entries[std::size_t(e)].vertex;
      } else {
        ++first;
        u = entries[std::size_t(e)].vertex;
      }
    }
    if (!simplified && (first > 1 || second > 1)) return Verdict::simplify_first;
    if (first == 0 || second == 0) continue;
    const Point_2D& p = entries[std::size_t(head)].position;
    if (first == 1 && second == 1) {
      if (!crossing) crossing = clean_crossing(shape, u, w, p);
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
  if (!crossing) return Verdict::none;
  const int matrix[9] = {2, 1, 2, 1, shared_segment ? 1 : 0, 1, 2, 1, 2};
  std::copy(matrix, matrix + 9, cells);
  return Verdict::cells;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
