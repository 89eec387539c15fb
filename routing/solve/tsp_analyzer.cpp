/*
 * Builds a starting order for a stop sequence in which a stop may be served on either of two
 * sides, called unflipped and flipped. It looks for stops that cannot be passed through on one
 * side, grows chains of forced neighbours from them, and fills the gap between the chains greedily
 * by cheapest leg. Costs and reachability come from the evaluator, and the methods keep nothing
 * between calls. The result is an order of stops plus the sides written into the caller's indices.
 * When no order can be built, an exception lists the blocked pairs.
 */
#include "routing/solve/tsp_analyzer.h"

#include <algorithm>

#include "routing/solve/ruvalo_exception.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// A chain of stops whose order is forced, in travel order, with the flip
// bit of each member.
struct Tsp_analyzer_chain_ {
  // Both vectors have the same length, and flips[k] is the side for stops[k]. A backward chain is
  // grown from its end and turned round just before it is stored.
  std::vector<int> stops;
  std::vector<bool> flips;
};

// The cheapest leg leaving (forward) or entering `stop`: for every other
// stop ascending, the other stop's first then its flipped slot, `stop` on
// its `flip` slot and then, with allow_flip, on the other one.
Tsp_candidate tsp_cheapest_leg_(const Tsp_cost_evaluator& evaluator, int stop, bool allow_flip, bool flip,
                                bool forward) {
  // If no leg costs less than tsp_unreachable, the default candidate is returned, and callers
  // recognise it by a stop of -1.
  Tsp_candidate best;
  double best_value = tsp_unreachable;
  const int n = evaluator.get_stop_count();
  const int tries = allow_flip ? 4 : 2;
  for (int i = 0; i < n; ++i) {
    if (i == stop) continue;
    for (int t = 0; t < tries; ++t) {
      // With flip false the four tries are own/other false/false, false/true, true/false,
      // true/true. The comparison below is strict, so on equal cost the lower stop and the earlier
      // try win.
      const bool own = t < 2 ? flip : !flip;
      const bool other = t % 2 == 1;
      const double v = forward ? evaluator.get_stateful_matrix_value(stop, own, i, other)
                               : evaluator.get_stateful_matrix_value(i, other, stop, own);
      if (v < best_value) {
        best_value = v;
        // flip_from is the side at the leg's departure and flip_to the side at its arrival, so a
        // backward leg puts the other stop's side first.
        best = forward ? Tsp_candidate{i, own, other} : Tsp_candidate{i, other, own};
      }
    }
  }
  return best;
}

}  // namespace

// Tells for the unflipped side (first) and the flipped side (second) whether the stop can be left
// toward at least one other stop, arriving there on either side. The loop ends early once both are
// true.
std::pair<bool, bool> Tsp_analyzer::has_from_reachable(const Tsp_cost_evaluator& evaluator, int stop) {
  std::pair<bool, bool> sides{false, false};
  const int n = evaluator.get_stop_count();
  for (int i = 0; i < n && !(sides.first && sides.second); ++i) {
    if (i == stop) continue;
    for (int s = 0; s < 2; ++s) {
      bool& side = s == 0 ? sides.first : sides.second;
      side = side || evaluator.is_stateless_traversable(stop, i, s == 1, false) ||
             evaluator.is_stateless_traversable(stop, i, s == 1, true);
    }
  }
  return sides;
}

// The mirror of has_from_reachable: whether another stop, left on either side, can arrive at this
// one unflipped (first) or flipped (second).
std::pair<bool, bool> Tsp_analyzer::has_to_reachable(const Tsp_cost_evaluator& evaluator, int stop) {
  std::pair<bool, bool> sides{false, false};
  const int n = evaluator.get_stop_count();
  for (int i = 0; i < n && !(sides.first && sides.second); ++i) {
    if (i == stop) continue;
    for (int s = 0; s < 2; ++s) {
      bool& side = s == 0 ? sides.first : sides.second;
      side = side || evaluator.is_stateless_traversable(i, stop, false, s == 1) ||
             evaluator.is_stateless_traversable(i, stop, true, s == 1);
    }
  }
  return sides;
}

Tsp_candidate Tsp_analyzer::get_forward_candidate(const Tsp_cost_evaluator& evaluator, int stop, bool allow_flip,
                                                  bool flip) {
  return tsp_cheapest_leg_(evaluator, stop, allow_flip, flip, true);
}

Tsp_candidate Tsp_analyzer::get_backward_candidate(const Tsp_cost_evaluator& evaluator, int stop, bool allow_flip,
                                                   bool flip) {
  return tsp_cheapest_leg_(evaluator, stop, allow_flip, flip, false);
}

// Collects the stops from which the candidate can be entered on its flip_to side, leaving them on
// either side. analyze_matrix compares this set with a forward chain's members. An absent
// candidate gives an empty set.
std::set<int> Tsp_analyzer::get_to_accessibility(const Tsp_cost_evaluator& evaluator,
                                                 const Tsp_candidate& candidate) {
  std::set<int> stops;
  if (candidate.stop == -1) return stops;
  const int c = candidate.stop;
  for (int b = 0; b < evaluator.get_stop_count(); ++b) {
    if (b == c) continue;
    if (evaluator.is_stateful_traversable(b, candidate.flip_from, c, candidate.flip_to) ||
        evaluator.is_stateful_traversable(b, !candidate.flip_from, c, candidate.flip_to)) {
      stops.insert(b);
    }
  }
  return stops;
}

// The counterpart for backward chains: the stops that can be reached when the candidate is left on
// its flip_from side, whichever side they are entered on.
std::set<int> Tsp_analyzer::get_from_accessibility(const Tsp_cost_evaluator& evaluator,
                                                   const Tsp_candidate& candidate) {
  std::set<int> stops;
  if (candidate.stop == -1) return stops;
  const int c = candidate.stop;
  for (int b = 0; b < evaluator.get_stop_count(); ++b) {
    if (b == c) continue;
    if (evaluator.is_stateful_traversable(c, candidate.flip_from, b, candidate.flip_to) ||
        evaluator.is_stateful_traversable(c, candidate.flip_from, b, !candidate.flip_to)) {
      stops.insert(b);
    }
  }
  return stops;
}

// Turns a list of stops into one flag per stop. The numbers must lie between 0 and the stop count
// less one, as they index the vector unchecked.
std::vector<bool> Tsp_analyzer::generate_tabu(const Tsp_cost_evaluator& evaluator, const std::vector<int>& stops) {
  std::vector<bool> tabu(static_cast<std::size_t>(evaluator.get_stop_count()), false);
  for (int s : stops) tabu[static_cast<std::size_t>(s)] = true;
  return tabu;
}

bool Tsp_analyzer::is_reverse(const std::vector<int>& a, const std::vector<int>& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.rbegin());
}

// Greedy tour without side choices: from the stop placed last, go to the cheapest one not yet
// visited. With five stops and preserve_last, stop 4 is put at position 4 up front and the loop
// fills positions 1 to 3.
std::vector<int> Tsp_analyzer::nearest_neighbor_tour(const Tsp_cost_evaluator& evaluator, int start,
                                                     bool preserve_last) {
  const int n = evaluator.get_stop_count();
  std::vector<int> tour(static_cast<std::size_t>(n), -1);
  std::vector<bool> visited(static_cast<std::size_t>(n), false);
  tour[0] = start;
  visited[static_cast<std::size_t>(start)] = true;
  if (preserve_last) {
    tour[static_cast<std::size_t>(n - 1)] = n - 1;
    visited[static_cast<std::size_t>(n - 1)] = true;
  }
  const int m = preserve_last ? n - 1 : n;
  for (int i = 1; i < m; ++i) {
    const int previous = tour[static_cast<std::size_t>(i - 1)];
    int next = -1;
    double best = tsp_unreachable;
    for (int j = 0; j < n; ++j) {
      if (visited[static_cast<std::size_t>(j)]) continue;
      const double v = evaluator.get_stateful_matrix_value(previous, j);
      if (v < best) {
        best = v;
        next = j;
      }
    }
    // This call throws, so next is a valid stop below.
    if (next == -1) throw_non_traversable_stops(evaluator);
    tour[static_cast<std::size_t>(i)] = next;
    visited[static_cast<std::size_t>(next)] = true;
  }
  return tour;
}

// Greedy tour that also picks sides and leaves out the tabu stops, except start, which is always
// placed first. The flips are indexed by stop number, not by position in the tour. If ok comes
// back false, the unfilled positions of the tour still hold -1, so the caller must test it first.
std::pair<std::vector<int>, std::vector<bool>> Tsp_analyzer::curb_aware_nearest_neighbor(
    const Tsp_cost_evaluator& evaluator, int start, bool preserve_last, bool& ok, const std::vector<bool>& tabu) {
  ok = true;
  const int n = evaluator.get_stop_count();
  const auto in_tabu = [&](int s) { return !tabu.empty() && tabu[static_cast<std::size_t>(s)]; };
  // A last stop that is tabu already belongs to a chain, so it is not placed here as well.
  const bool last_fixed = preserve_last && !in_tabu(n - 1);
  int tabu_others = 0;
  for (int s = 0; s < n; ++s) {
    if (s != start && in_tabu(s)) ++tabu_others;
  }
  // start takes a place even when it is tabu. With six stops, tabu 0, 3 and 5 and start 3, two
  // others are left out and the tour has four places.
  const int m = n - tabu_others;
  std::vector<int> tour(static_cast<std::size_t>(m), -1);
  std::vector<bool> visited = tabu.empty() ? std::vector<bool>(static_cast<std::size_t>(n), false) : tabu;
  std::vector<bool> flips(static_cast<std::size_t>(n), false);
  tour[0] = start;
  visited[static_cast<std::size_t>(start)] = true;
  // Keeps the final stop out of the greedy choice; it is considered separately at the last
  // position.
  if (preserve_last) visited[static_cast<std::size_t>(n - 1)] = true;
  for (int p = 1; p < m; ++p) {
    const int previous = tour[static_cast<std::size_t>(p - 1)];
    const bool f = flips[static_cast<std::size_t>(previous)];
    double best = tsp_unreachable;
    Tsp_candidate chosen;
    // The side of start is still open on the first leg. Later stops must be left on the side on
    // which they were entered, so just the arrival side varies.
    const int tries = p == 1 ? 4 : 2;
    const auto consider = [&](int c) {
      for (int t = 0; t < tries; ++t) {
        const bool from_flag = t < 2 ? f : !f;
        const bool to_flag = t % 2 == 1;
        const double v = evaluator.get_stateful_matrix_value(previous, from_flag, c, to_flag);
        if (v < best) {
          best = v;
          chosen = Tsp_candidate{c, from_flag, to_flag};
        }
      }
    };
    if (last_fixed && p == m - 1) {
      consider(n - 1);
    } else {
      for (int c = 0; c < n; ++c) {
        if (!visited[static_cast<std::size_t>(c)]) consider(c);
      }
    }
    if (!(best < tsp_unreachable)) {
      ok = false;
      return {tour, flips};
    }
    tour[static_cast<std::size_t>(p)] = chosen.stop;
    visited[static_cast<std::size_t>(chosen.stop)] = true;
    flips[static_cast<std::size_t>(previous)] = chosen.flip_from;
    flips[static_cast<std::size_t>(chosen.stop)] = chosen.flip_to;
  }
  return {tour, flips};
}

// Always throws, which callers rely on. A pair is listed as soon as one of its four side
// combinations is closed, even if the others are open.
void Tsp_analyzer::throw_non_traversable_stops(const Tsp_cost_evaluator& evaluator) {
  std::vector<Solve_condition> conditions;
  const int n = evaluator.get_stop_count();
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const bool all = evaluator.is_stateless_traversable(i, j, false, false) &&
                       evaluator.is_stateless_traversable(i, j, false, true) &&
                       evaluator.is_stateless_traversable(i, j, true, false) &&
                       evaluator.is_stateless_traversable(i, j, true, true);
      if (!all) conditions.emplace_back(Solve_code::no_path_between_stops, std::vector<std::int32_t>{i, j});
    }
  }
  throw Ruvalo_exception(Exception_value::invalid_path, conditions);
}

// Returns the stops in visiting order, or an empty vector when no stop is forced to an end.
// indices needs an entry for every stop and is changed in place: first for stops with a single
// usable side, then for the sides chosen along the order.
std::vector<int> Tsp_analyzer::analyze_matrix(const Tsp_cost_evaluator& evaluator, std::vector<Tsp_index>& indices,
                                              bool preserve_first, bool preserve_last) {
  const int n = evaluator.get_stop_count();
  std::vector<int> end_stops;
  std::vector<std::pair<int, Curb_approach>> forces;
  for (int i = 0; i < n; ++i) {
    const auto out = has_from_reachable(evaluator, i);
    const auto in = has_to_reachable(evaluator, i);
    // A side is dead when the stop can be neither entered nor left on it. One dead side forces the
    // other; two make the stop unusable.
    const bool dead0 = !out.first && !in.first;
    const bool dead1 = !out.second && !in.second;
    if (dead0 && dead1) throw_non_traversable_stops(evaluator);
    if (dead1) {
      forces.emplace_back(i, Curb_approach::left_side);
    } else if (dead0) {
      forces.emplace_back(i, Curb_approach::right_side);
    }
    // No single side allows both arrival and departure, so the stop cannot lie in the middle of a
    // route. A stop that can be left unflipped and entered flipped, and nothing else, is such a
    // case.
    if (!(out.first && in.first) && !(out.second && in.second)) end_stops.push_back(i);
  }
  // Applied after the scan, so a stop with two dead sides throws before indices is touched. Making
  // both indices equal leaves the stop with its open side alone.
  for (const auto& force : forces) {
    Tsp_index& x = indices[static_cast<std::size_t>(force.first)];
    if (force.second == Curb_approach::left_side) {
      x.is_first = true;
      x.last_index = x.first_index;
      x.current_index = x.first_index;
    } else {
      x.is_first = false;
      x.first_index = x.last_index;
      x.current_index = x.last_index;
    }
    x.curb_approach = force.second;
  }
  // Nothing is forced into a chain, but the sides set above stay in indices.
  if (end_stops.empty()) return {};
  // A route has two ends, so a third stop of this kind has no place.
  if (end_stops.size() > 2) throw_non_traversable_stops(evaluator);

  const auto same_members = [](const std::set<int>& a, const std::set<int>& b) { return a == b; };
  std::vector<Tsp_analyzer_chain_> forward, backward;
  for (int p : end_stops) {
    // With the first stop preserved, stop 0 is the sole possible start of a forward chain.
    if (p != 0 && preserve_first) continue;
    Tsp_analyzer_chain_ chain{{p}, {false}};
    std::set<int> members{p};
    // The chain grows while its next stop can be entered from exactly the stops already in it. If
    // 0 leads to 3 and just 0 can enter 3, then 3 is added; if 3 leads to 5, which 0, 2 and 3 can
    // enter, the chain is stored as 0, 3. The side of the starting stop is open on the first round
    // only.
    for (bool first = true;; first = false) {
      const Tsp_candidate c = get_forward_candidate(evaluator, chain.stops.back(), first, chain.flips.back());
      // A dead end before all stops are covered drops the chain.
      if (c.stop == -1 && static_cast<int>(chain.stops.size()) < n) break;
      const std::set<int> acc = get_to_accessibility(evaluator, c);
      chain.flips.back() = c.flip_from;
      if (!same_members(acc, members)) {
        forward.push_back(chain);
        break;
      }
      chain.flips.push_back(c.flip_to);
      chain.stops.push_back(c.stop);
      members.insert(c.stop);
      // The cheapest leg may lead back into the chain, so this length limit ends the loop; the
      // chain is then not stored.
      if (static_cast<int>(chain.stops.size()) > n) break;
    }
  }
  // Same growth against the travel direction: the candidate precedes the chain's current front,
  // and it joins when exactly the chain's members can be reached from it.
  for (int p : end_stops) {
    if (p != n - 1 && preserve_last) continue;
    Tsp_analyzer_chain_ chain{{p}, {false}};
    std::set<int> members{p};
    for (bool first = true;; first = false) {
      const Tsp_candidate c = get_backward_candidate(evaluator, chain.stops.back(), first, chain.flips.back());
      if (c.stop == -1 && static_cast<int>(chain.stops.size()) < n) break;
      const std::set<int> acc = get_from_accessibility(evaluator, c);
      // The current front is the arrival end of the new leg, so its side is flip_to, and the new
      // stop below takes flip_from.
      chain.flips.back() = c.flip_to;
      if (!same_members(acc, members)) {
        std::reverse(chain.stops.begin(), chain.stops.end());
        std::reverse(chain.flips.begin(), chain.flips.end());
        backward.push_back(chain);
        break;
      }
      chain.flips.push_back(c.flip_from);
      chain.stops.push_back(c.stop);
      members.insert(c.stop);
      if (static_cast<int>(chain.stops.size()) > n) break;
    }
  }
  // Two end stops need a chain from either end of the route; with one, a chain in either direction
  // is enough.
  if ((end_stops.size() == 2 && (forward.empty() || backward.empty())) ||
      (end_stops.size() == 1 && forward.empty() && backward.empty())) {
    throw_non_traversable_stops(evaluator);
  }

  bool use_f = !forward.empty(), use_b = !backward.empty();
  std::size_t fi = 0, bi = 0;
  if (forward.size() == 1 && backward.size() == 1) {
    if (is_reverse(forward[0].stops, backward[0].stops)) use_b = false;
  } else if (forward.size() == 2 && backward.size() == 1) {
    // Two forward chains compete for one backward chain; the second is taken when the first is
    // merely that backward chain read in reverse.
    fi = is_reverse(forward[0].stops, backward[0].stops) ? 1 : 0;
  } else if (forward.empty()) {
    bi = 0;
  } else {
    // Reached with one forward chain and none or two backward ones, or with two of both. Without a
    // backward chain bi stays 0, and the next line switches use_b off.
    bi = !backward.empty() && is_reverse(forward[0].stops, backward[0].stops) ? 1 : 0;
    if (bi >= backward.size()) use_b = false;
  }
  // Chains met from both ends share stops (the backward chain is compared
  // in travel order above, so equal chains pass as not reversed): the
  // backward chain keeps only the stops the forward chain does not hold, so
  // that every stop is placed once.
  if (use_f && use_b) {
    Tsp_analyzer_chain_& b = backward[bi];
    const std::vector<bool> in_forward = generate_tabu(evaluator, forward[fi].stops);
    Tsp_analyzer_chain_ kept;
    for (std::size_t k = 0; k < b.stops.size(); ++k) {
      // For forward 0, 3 and backward 3, 5 the backward chain shrinks to 5.
      if (in_forward[static_cast<std::size_t>(b.stops[k])]) continue;
      kept.stops.push_back(b.stops[k]);
      kept.flips.push_back(b.flips[k]);
    }
    b = std::move(kept);
    use_b = !b.stops.empty();
  }

  std::vector<int> tabu_stops;
  int start = 0;
  if (use_f) {
    // The greedy part continues from the forward chain's last stop, which the filler places first
    // although it is tabu.
    start = forward[fi].stops.back();
    tabu_stops = forward[fi].stops;
    if (use_b) tabu_stops.insert(tabu_stops.end(), backward[bi].stops.begin(), backward[bi].stops.end());
  } else {
    tabu_stops = backward[bi].stops;
    const std::vector<bool> in_chain = generate_tabu(evaluator, tabu_stops);
    start = -1;
    for (int s = 0; s < n && start == -1; ++s) {
      // With no forward chain, the lowest-numbered stop outside the backward chain starts the
      // tour; start stays -1 if there is none.
      if (!in_chain[static_cast<std::size_t>(s)]) start = s;
    }
  }
  std::vector<int> tour;
  std::vector<bool> flips(static_cast<std::size_t>(n), false);
  // A backward chain holding every stop leaves nothing to tour.
  if (start != -1) {
    bool ok = true;
    auto filled = curb_aware_nearest_neighbor(evaluator, start, preserve_last, ok, generate_tabu(evaluator, tabu_stops));
    if (!ok) throw_non_traversable_stops(evaluator);
    tour = std::move(filled.first);
    flips = std::move(filled.second);
  }

  std::vector<int> result;
  const auto take_flips = [&](const Tsp_analyzer_chain_& chain) {
    for (std::size_t k = 0; k < chain.stops.size(); ++k) {
      flips[static_cast<std::size_t>(chain.stops[k])] = chain.flips[k];
    }
  };
  if (use_f) {
    // The chain's last stop is left out because the tour begins with it. Forward 0, 3 with tour 3,
    // 1, 4, 2 and backward 5 gives 0, 3, 1, 4, 2, 5.
    result.insert(result.end(), forward[fi].stops.begin(), forward[fi].stops.end() - 1);
    take_flips(forward[fi]);
  }
  result.insert(result.end(), tour.begin(), tour.end());
  if (use_b) {
    result.insert(result.end(), backward[bi].stops.begin(), backward[bi].stops.end());
    take_flips(backward[bi]);
  }
  for (int s = 0; s < n; ++s) {
    // flips is indexed by stop number, so this does not depend on the order in result.
    if (flips[static_cast<std::size_t>(s)]) indices[static_cast<std::size_t>(s)].flip();
  }
  return result;
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
