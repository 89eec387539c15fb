// Stop sequencing test fixtures: route settings whose stops carry given curb
// approaches, a cost matrix over their slots (two for no_uturn, left side
// first), and the exhaustive answer over every order and side choice that
// the sequencing must match on small problems.
#pragma once

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "geometry/model/point.h"
#include "routing/solve/matrix.h"
#include "routing/solve/route_settings.h"
#include "routing/solve/tsp_cost_evaluator.h"

namespace Kaldo_pelltide {
namespace Ruvalo {
namespace Tsp_test {

inline Route_settings settings_with(const std::vector<Curb_approach>& approaches, bool preserve_first = false,
                                    bool preserve_last = false) {
  Route_settings settings;
  for (Curb_approach a : approaches) {
    Stop stop("stop", std::make_shared<Geometry::Point>(0.0, 0.0));
    stop.curb_approach = a;
    settings.stops.push_back(stop);
  }
  settings.preserve_first_stop = preserve_first;
  settings.preserve_last_stop = preserve_last;
  return settings;
}

inline bool is_permutation_of_stops(const std::vector<int>& order, int n) {
  std::vector<int> sorted = order;
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < n; ++k) {
    if (static_cast<int>(sorted.size()) != n || sorted[static_cast<std::size_t>(k)] != k) return false;
  }
  return static_cast<int>(sorted.size()) == n;
}

inline int slot_count(const Route_settings& settings) {
  int slots = 0;
  for (const Stop& s : settings.stops) slots += s.curb_approach == Curb_approach::no_uturn ? 2 : 1;
  return slots;
}

/// Random asymmetric costs in [1, 100), the diagonal 0.
inline Dense_matrix<double> random_matrix(int slots, unsigned seed) {
  Dense_matrix<double> m(slots, slots, tsp_unreachable);
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> cost(1.0, 100.0);
  for (int r = 0; r < slots; ++r) {
    for (int c = 0; c < slots; ++c) m.set_value(r, c, r == c ? 0.0 : cost(rng));
  }
  return m;
}

/// The slot of stop q on side s (0 first, 1 last).
inline int slot_of(const Route_settings& settings, int q, int s) {
  int slot = 0;
  for (int k = 0; k < q; ++k) slot += settings.stops[static_cast<std::size_t>(k)].curb_approach == Curb_approach::no_uturn ? 2 : 1;
  return settings.stops[static_cast<std::size_t>(q)].curb_approach == Curb_approach::no_uturn ? slot + s : slot;
}

/// The cost of visiting `order` with no_uturn stops reached on the given
/// sides (right_side: the second slot).
inline double sequence_cost(const Route_settings& settings, const Matrix<double>& m, const std::vector<int>& order,
                            const std::vector<Curb_approach>& approaches) {
  double total = 0.0;
  for (std::size_t k = 1; k < order.size(); ++k) {
    const int a = order[k - 1], b = order[k];
    const int sa = approaches[static_cast<std::size_t>(a)] == Curb_approach::right_side ? 1 : 0;
    const int sb = approaches[static_cast<std::size_t>(b)] == Curb_approach::right_side ? 1 : 0;
    total += m.get_value(slot_of(settings, a, sa), slot_of(settings, b, sb));
  }
  return total;
}

/// The least cost over every admissible order and side choice.
inline double brute_force_best(const Route_settings& settings, const Matrix<double>& m) {
  const int n = static_cast<int>(settings.stops.size());
  std::vector<int> order(static_cast<std::size_t>(n));
  std::vector<int> two_sided, first_slot;
  for (int k = 0; k < n; ++k) {
    order[static_cast<std::size_t>(k)] = k;
    first_slot.push_back(slot_of(settings, k, 0));
    if (settings.stops[static_cast<std::size_t>(k)].curb_approach == Curb_approach::no_uturn) two_sided.push_back(k);
  }
  double best = tsp_unreachable;
  std::vector<int> slot(static_cast<std::size_t>(n));
  do {
    if (settings.preserve_first_stop && order.front() != 0) continue;
    if (settings.preserve_last_stop && order.back() != n - 1) continue;
    for (unsigned bits = 0; bits < (1u << two_sided.size()); ++bits) {
      slot = first_slot;
      for (std::size_t t = 0; t < two_sided.size(); ++t) {
        slot[static_cast<std::size_t>(two_sided[t])] += static_cast<int>((bits >> t) & 1u);
      }
      double c = 0.0;
      for (std::size_t k = 1; k < order.size(); ++k) {
        c += m.get_value(slot[static_cast<std::size_t>(order[k - 1])], slot[static_cast<std::size_t>(order[k])]);
      }
      if (c < best) best = c;
    }
  } while (std::next_permutation(order.begin(), order.end()));
  return best;
}

}  // namespace Tsp_test
}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
