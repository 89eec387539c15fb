// Stop sequencing against a plain Held-Karp written here: the best order of
// 12 stops from their origin-destination matrix on a generated grid network.
// The engine builds its solver over the matrix and runs its Held-Karp over
// subsets and sides (single-slot stops); the peer is the textbook dynamic
// programme over (subset, last stop) on a flat copy of the same costs. Both
// find open paths starting anywhere; their optimal costs must agree.
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "routing/solve/od_search.h"
#include "routing/solve/tsp_solver.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;

constexpr double tsp_peer_unreachable = std::numeric_limits<double>::max();

// The least cost of an open path through all n stops.
double plain_held_karp(const std::vector<double>& cost, int n, std::vector<double>& table) {
  const std::size_t sets = std::size_t{1} << n;
  table.assign(sets * static_cast<std::size_t>(n), tsp_peer_unreachable);
  for (int k = 0; k < n; ++k) table[(std::size_t{1} << k) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] = 0.0;
  for (std::size_t set = 1; set < sets; ++set) {
    for (int k = 0; k < n; ++k) {
      if (((set >> k) & 1u) == 0) continue;
      const std::size_t rest = set & ~(std::size_t{1} << k);
      if (rest == 0) continue;
      double best = tsp_peer_unreachable;
      for (int i = 0; i < n; ++i) {
        if (((rest >> i) & 1u) == 0) continue;
        const double c = table[rest * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)] +
                         cost[static_cast<std::size_t>(i * n + k)];
        if (c < best) best = c;
      }
      table[set * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)] = best;
    }
  }
  double best = tsp_peer_unreachable;
  for (int k = 0; k < n; ++k) best = std::min(best, table[(sets - 1) * static_cast<std::size_t>(n) + static_cast<std::size_t>(k)]);
  return best;
}

void BM_sequence_12_stops(benchmark::State& state) {
  const int n = 12;
  Route_test::Network_options options;
  options.columns = 60;
  options.rows = 60;
  options.every_storage_form = false;
  const auto net = std::make_unique<Route_test::Test_network>(options);
  View view(net->network, 3);
  std::mt19937 rng(29);
  Ruvalo::Route_settings settings;
  for (int i = 0; i < n; ++i) {
    Ruvalo::Stop stop = Route_test::random_edge_stop(view, net->model, rng);
    stop.curb_approach = stop.assigned_curb_approach = Ruvalo::Curb_approach::either_side;
    settings.stops.push_back(stop);
  }
  Ruvalo::Route_cancel cancel;
  Ruvalo::Dense_matrix<double> matrix(n, n, tsp_peer_unreachable);
  Ruvalo::OD_search::Search_settings od_settings;
  od_settings.impedance_attribute_id = Route_test::minutes_attribute;
  od_settings.seconds_per_impedance_unit = 60.0;
  Ruvalo::OD_search(view, cancel).populate_matrix(settings.stops, settings.stops, od_settings, {}, matrix);
  const std::vector<double> flat = matrix.values;
  std::vector<double> table;
  double engine_cost = 0, peer_cost = 0;
  Bench::side_by_side(
      state,
      [&] {
        Ruvalo::Tsp_solver solver(matrix, cancel, settings);
        benchmark::DoNotOptimize(solver.sequence_stops());
        engine_cost = solver.get_best_cost();
      },
      [&] { peer_cost = plain_held_karp(flat, n, table); });
  if (std::fabs(engine_cost - peer_cost) > 1e-9 * (1 + peer_cost)) {
    const std::string message =
        "the optima differ: engine " + std::to_string(engine_cost) + ", peer " + std::to_string(peer_cost);
    state.SkipWithError(message.c_str());
  }
}
BENCHMARK(BM_sequence_12_stops)->Unit(benchmark::kMillisecond);

}  // namespace
