// Monotone chains of a multipath's segments: runs of consecutive segments of
// one path whose directions lie in one quadrant, so that the box of any run
// is the box of its two ends. Sweeping the chains' boxes and halving the runs
// of two chains while their boxes meet finds the segment pairs that come
// near each other in about the time of one pass over the vertices, where a
// sweep of the segments themselves keeps many open along a long thin shape.
// The simplicity test looks at the pairs of one multipath, the relations'
// boundary scan at those of two. Header-only; an instance reads the vertices
// of a multipath that does not change while it lives, on one thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "geometry/model/multi_path_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {

class Monotone_chains {
 public:
  struct Chain {
    int first, count;  // the segments first .. first + count - 1, by start vertex
    int path_start, path_end;
    Envelope_2D box;
    double shortest;  // the least squared length of its segments
  };

  /// The chains of the segments whose boxes meet `window` (all of them for
  /// an empty one); a chain ends where a segment leaves the window.
  Monotone_chains(const Multi_path_impl& paths, const Envelope_2D& window) : paths_(paths) {
    const bool everywhere = window.is_empty();
    for (int path = 0; path < paths.get_path_count(); ++path) {
      const int start = paths.get_path_start(path), end = paths.get_path_end(path);
      const int last = start + paths.get_segment_count(path);
      int first = -1, quadrant = -1;
      double shortest = 0;
      Envelope_2D box;
      Point_2D b = start < last ? paths.get_xy(start) : Point_2D();
      for (int v = start; v < last; ++v) {
        const Point_2D a = b;
        b = paths.get_xy(v + 1 < end ? v + 1 : start);
        if (!everywhere && ((a.x < window.xmin && b.x < window.xmin) || (a.x > window.xmax && b.x > window.xmax) ||
                            (a.y < window.ymin && b.y < window.ymin) || (a.y > window.ymax && b.y > window.ymax))) {
          if (first != -1) chains_.push_back({first, v - first, start, end, box, shortest});
          first = -1;
          continue;
        }
        const int q = (b.x < a.x ? 1 : 0) | (b.y < a.y ? 2 : 0);
        const double length = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
        if (first != -1 && q != quadrant) {
          chains_.push_back({first, v - first, start, end, box, shortest});
          first = -1;
        }
        if (first == -1) {
          first = v;
          shortest = length;
          box = Envelope_2D(a.x, a.y, a.x, a.y);
        }
        shortest = std::min(shortest, length);
        box.merge(b);
        quadrant = q;
      }
      if (first != -1) chains_.push_back({first, last - first, start, end, box, shortest});
    }
  }

  const std::vector<Chain>& chains() const { return chains_; }
  Point_2D xy(int vertex) const { return paths_.get_xy(vertex); }
  // The box of `count` consecutive segments of chain c from `first`.
  Envelope_2D box(const Chain& c, int first, int count) const {
    return box_of_(xy(first), xy(end_of(c, first + count - 1)));
  }
  // The end vertex of the segment of chain c that starts at `vertex`.
  static int end_of(const Chain& c, int vertex) { return vertex + 1 < c.path_end ? vertex + 1 : c.path_start; }

  /// Calls visit(start, end vertex in g1, start, end vertex in g2) for every
  /// pair of segments whose boxes meet within t, and for no pair whose boxes
  /// do not, until it answers true; whether it did. The order is unspecified.
  template <class F>
  static bool pairs(const Multi_path_impl& g1, const Multi_path_impl& g2, double t, F&& visit) {
    Envelope_2D e1, e2;
    g1.query_envelope(e1);
    g2.query_envelope(e2);
    const Envelope_2D window_1 = common_(e1, grown_(e2, t)), window_2 = common_(e2, grown_(e1, t));
    if (window_1.is_empty() || window_2.is_empty()) return false;
    const Monotone_chains sides[2] = {Monotone_chains(g1, window_1), Monotone_chains(g2, window_2)};
    return sweep_(sides[0], &sides[1], t, visit);
  }

  /// The same for every pair of two different segments of g, each pair once,
  /// but for the pairs within one chain whose segments are all longer than t:
  /// along a chain every point lies beyond the ends of the segments before it
  /// in both coordinates, so two of its segments keep farther apart than the
  /// segments between them are long, and neighbours keep each one's far end
  /// farther from the other than that one is long.
  template <class F>
  static bool self_pairs(const Multi_path_impl& g, double t, F&& visit) {
    const Monotone_chains side(g, Envelope_2D());
    return sweep_(side, nullptr, t, visit);
  }

 private:
  // The box of a and b, as the normalising constructor makes it of their
  // smaller and larger coordinates: empty where one of those is NaN.
  static Envelope_2D box_of_(const Point_2D& a, const Point_2D& b) {
    Envelope_2D e;
    e.xmin = std::min(a.x, b.x);
    e.ymin = std::min(a.y, b.y);
    e.xmax = std::max(a.x, b.x);
    e.ymax = std::max(a.y, b.y);
    if (!(e.xmin <= e.xmax && e.ymin <= e.ymax)) e.set_empty();
    return e;
  }

  static Envelope_2D grown_(Envelope_2D e, double t) {
    e.xmin -= t;
    e.ymin -= t;
    e.xmax += t;
    e.ymax += t;
    return e;
  }
  static Envelope_2D common_(const Envelope_2D& a, const Envelope_2D& b) {
    if (!a.is_intersecting(b)) return Envelope_2D();
    return Envelope_2D(std::max(a.xmin, b.xmin), std::max(a.ymin, b.ymin), std::min(a.xmax, b.xmax),
                       std::min(a.ymax, b.ymax));
  }

  // The pairs of two runs of chains a and b, halving the longer while the
  // boxes meet.
  template <class F>
  static bool run_pairs_(const Monotone_chains& c1, const Chain& a, int f1, int n1, const Monotone_chains& c2,
                         const Chain& b, int f2, int n2, double t, F& visit) {
    if (!c1.box(a, f1, n1).is_intersecting(grown_(c2.box(b, f2, n2), t))) return false;
    if (n1 <= 4 && n2 <= 4) {
      // Short runs: each pair of their segments, without more halving.
      Envelope_2D e2[4];
      for (int j = 0; j < n2; ++j) e2[j] = grown_(c2.box(b, f2 + j, 1), t);
      for (int i = f1; i < f1 + n1; ++i) {
        const Envelope_2D e1 = c1.box(a, i, 1);
        for (int j = 0; j < n2; ++j)
          if (e1.is_intersecting(e2[j]) && visit(i, end_of(a, i), f2 + j, end_of(b, f2 + j))) return true;
      }
      return false;
    }
    if (n1 >= n2) {
      const int h = n1 / 2;
      return run_pairs_(c1, a, f1, h, c2, b, f2, n2, t, visit) ||
             run_pairs_(c1, a, f1 + h, n1 - h, c2, b, f2, n2, t, visit);
    }
    const int h = n2 / 2;
    return run_pairs_(c1, a, f1, n1, c2, b, f2, h, t, visit) ||
           run_pairs_(c1, a, f1, n1, c2, b, f2 + h, n2 - h, t, visit);
  }

  // The pairs within one run of chain c.
  template <class F>
  static bool run_self_pairs_(const Monotone_chains& m, const Chain& c, int f, int n, double t, F& visit) {
    if (n < 2) return false;
    const int h = n / 2;
    return run_self_pairs_(m, c, f, h, t, visit) || run_self_pairs_(m, c, f + h, n - h, t, visit) ||
           run_pairs_(m, c, f, h, m, c, f + h, n - h, t, visit);
  }

  // Sweeps the chains of one side (second null) or two along the axis across
  // which they reach the least; the open chains are kept in rows across the
  // sweep, so that a chain meets only the open ones beside it (a sweep line
  // across a grid of small parts cuts the square root of them).
  template <class F>
  static bool sweep_(const Monotone_chains& first, const Monotone_chains* second, double t, F& visit) {
    const Monotone_chains* sides[2] = {&first, second ? second : &first};
    const int side_count = second ? 2 : 1;
    double along_x = 0, along_y = 0;
    size_t chain_count = 0;
    Envelope_2D all;
    for (int s = 0; s < side_count; ++s) {
      chain_count += sides[s]->chains_.size();
      for (const Chain& c : sides[s]->chains_) {
        along_x += c.box.xmax - c.box.xmin;
        along_y += c.box.ymax - c.box.ymin;
        all.merge(c.box);
      }
    }
    if (chain_count == 0) return false;
    const bool by_x = along_x * (all.ymax - all.ymin) <= along_y * (all.xmax - all.xmin);
    const auto lo = [by_x](const Envelope_2D& e) { return by_x ? e.xmin : e.ymin; };
    const auto hi = [by_x](const Envelope_2D& e) { return by_x ? e.xmax : e.ymax; };
    // Rows across: by the other coordinate.
    const double across_lo = by_x ? all.ymin : all.xmin, across_hi = by_x ? all.ymax : all.xmax;
    const int rows = std::max(1, std::min(4096, int(std::sqrt(double(chain_count)))));
    const double row_height = (across_hi - across_lo) / rows;
    const auto row_of = [&](double v) {
      if (!(row_height > 0)) return 0;
      const double r = std::floor((v - across_lo) / row_height);
      return r < 0 ? 0 : (r >= rows ? rows - 1 : int(r));
    };
    const auto rows_of = [&](const Envelope_2D& e, double grow) {
      return std::make_pair(row_of((by_x ? e.ymin : e.xmin) - grow), row_of((by_x ? e.ymax : e.xmax) + grow));
    };
    struct Item {
      double lo;
      int side, chain;
    };
    std::vector<Item> items;
    items.reserve(chain_count);
    for (int s = 0; s < side_count; ++s)
      for (int i = 0, n = int(sides[s]->chains_.size()); i < n; ++i)
        items.push_back({lo(sides[s]->chains_[size_t(i)].box), s, i});
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.lo < b.lo; });
    // open[side][row]: the open chains of a side in a row, each in every row
    // its box grown by t reaches.
    std::vector<std::vector<int>> open[2];
    for (int s = 0; s < side_count; ++s) open[s].resize(size_t(rows));
    for (const Item& item : items) {
      const Chain& c = sides[item.side]->chains_[size_t(item.chain)];
      if (!second && !(c.shortest > t * t) && run_self_pairs_(first, c, c.first, c.count, t, visit)) return true;
      const int other_side = second ? 1 - item.side : 0;
      const std::pair<int, int> mine = rows_of(c.box, 0);
      for (int row = mine.first; row <= mine.second; ++row) {
        std::vector<int>& others = open[other_side][size_t(row)];
        for (size_t i = 0; i < others.size();) {
          const Chain& o = sides[other_side]->chains_[size_t(others[i])];
          if (hi(o.box) + t < item.lo) {
            others[i] = others.back();
            others.pop_back();
            continue;
          }
          ++i;
          // A pair sharing several rows is looked at in the first of them.
          if (row != std::max(mine.first, rows_of(o.box, t).first)) continue;
          const bool stop = item.side == 0 && second
                                ? run_pairs_(*sides[0], c, c.first, c.count, *sides[1], o, o.first, o.count, t, visit)
                                : run_pairs_(*sides[0], o, o.first, o.count, *sides[1], c, c.first, c.count, t, visit);
          if (stop) return true;
        }
      }
      const std::pair<int, int> reach = rows_of(c.box, t);
      for (int row = reach.first; row <= reach.second; ++row) open[item.side][size_t(row)].push_back(item.chain);
    }
    return false;
  }

  const Multi_path_impl& paths_;
  std::vector<Chain> chains_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
