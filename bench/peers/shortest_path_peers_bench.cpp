// The shortest path search against Boost Graph's dijkstra_shortest_paths on
// a compressed_sparse_row_graph of the same directed graph: generated grid
// networks of about 10^4, 10^5 and 10^6 edges, 1,000 random pairs of
// junction stops. The
// engine reads the network's index records through its view and writes each
// path into a traversal result (with the features' field values); the peer
// runs over plain arrays and stops when it settles the target. The arc costs
// are the edges' minutes plus the minutes of the junction they reach (turns
// cost nothing and U-turns are allowed everywhere, so the two graphs are one);
// every pair's cost must agree. The memory counters are the peak heap bytes
// of one solve (a counting operator new), averaged over the pairs; the state
// counters the engine's search states and the peer's settled junctions per
// solve. And the same pairs solved through the route task with two stops.
#include <malloc.h>

#include <atomic>
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/network_csr_peer.h"
#include "bench/peers/route_bench_grid.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "routing/solve/ruvalo_exception.h"
#include "routing/solve/shortest_path_search.h"
#include "routing/solve/traversal_result.h"
#include "tests/routing/route_test_network.h"

namespace {

std::atomic<std::size_t> live_bytes{0}, peak_bytes{0};

void count_allocation(void* p) {
  if (p == nullptr) return;
  const std::size_t now = live_bytes.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
}

// The replaced operators allocate with malloc: free is their match, which
// GCC cannot see once new and delete are inlined into their callers.
__attribute__((noinline)) void release_counted(void* p) noexcept {
  if (p == nullptr) return;
  live_bytes.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  count_allocation(p);
  return p;
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  void* p = std::malloc(n == 0 ? 1 : n);
  count_allocation(p);
  return p;
}
void operator delete(void* p) noexcept { release_counted(p); }
void operator delete(void* p, std::size_t) noexcept { release_counted(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release_counted(p); }
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete[](void* p) noexcept { release_counted(p); }
void operator delete[](void* p, std::size_t) noexcept { release_counted(p); }

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
namespace gen = Kaldo_pelltide::Network_index_gen;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;

using Csr_graph = Bench::Network_csr_graph;

struct Shortest_path_fixture {
  explicit Shortest_path_fixture(int side) : net(Bench::route_bench_grid_options(side, side)) {
    const gen::Model& m = net.model;
    graph = Bench::make_network_csr_graph(m);
    for (std::size_t j = 0; j < m.junctions.size(); ++j) {
      if (m.junctions[j].source == 2) stops.push_back(j);  // junctions with a feature of their own
    }
    std::mt19937 rng(17);
    for (int i = 0; i < 1000; ++i) {
      pairs.emplace_back(stops[rng() % stops.size()], stops[rng() % stops.size()]);
    }
  }

  Route_test::Test_network net;
  Csr_graph graph;
  std::vector<std::size_t> stops;
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
};


Ruvalo::Stop junction_stop(const gen::Junction& j) {
  Ruvalo::Stop stop("stop", std::make_shared<Kaldo_pelltide::Geometry::Point>(j.x, j.y));
  stop.network_location = Ruvalo::Network_location{j.source, j.object_id, 0.0, true};
  stop.status = Ruvalo::Location_status::located;
  return stop;
}

struct Target_reached {};
// Counts the junctions it settles, to set beside the engine's states.
struct Stop_at_target : boost::default_dijkstra_visitor {
  Stop_at_target(Csr_graph::vertex_descriptor t, std::size_t& settled_count) : target(t), settled(&settled_count) {}
  void examine_vertex(Csr_graph::vertex_descriptor v, const Csr_graph&) const {
    ++*settled;
    if (v == target) throw Target_reached();
  }
  Csr_graph::vertex_descriptor target;
  std::size_t* settled;
};

// Boost's Dijkstra over pair i, stopped when it settles the target: the
// pair's cost as the engine counts it (the first junction's minutes
// included), -1 for none; the run's peak heap bytes are added to `memory`
// and the junctions it settles to `settled`.
double peer_cost(const Shortest_path_fixture& f, std::size_t i, double& memory, std::size_t& settled) {
  const std::size_t n = boost::num_vertices(f.graph);
  const Csr_graph::vertex_descriptor s = f.pairs[i].first, t = f.pairs[i].second;
  const std::size_t base = live_bytes.load();
  peak_bytes.store(base);
  std::vector<double> d(n);
  std::vector<Csr_graph::vertex_descriptor> p(n);
  const auto index = boost::get(boost::vertex_index, f.graph);
  try {
    boost::dijkstra_shortest_paths(f.graph, s,
                                   boost::predecessor_map(boost::make_iterator_property_map(p.begin(), index))
                                       .distance_map(boost::make_iterator_property_map(d.begin(), index))
                                       .weight_map(boost::get(&Bench::Network_arc_cost::minutes, f.graph))
                                       .visitor(Stop_at_target(t, settled)));
  } catch (const Target_reached&) {
  }
  memory += static_cast<double>(peak_bytes.load() - base);
  const double jc = f.net.model.junction_rows[0].values[s];
  return d[t] == std::numeric_limits<double>::max() ? -1.0 : d[t] + jc;
}

// Every pair's cost must agree.
void check_costs(benchmark::State& state, const Shortest_path_fixture& f, const std::vector<double>& engine_costs,
                 const std::vector<double>& peer_costs) {
  std::size_t differing = 0, first = 0;
  for (std::size_t i = 0; i < engine_costs.size(); ++i) {
    if (std::fabs(engine_costs[i] - peer_costs[i]) > 1e-9 * (1 + std::fabs(peer_costs[i]))) {
      if (differing++ == 0) first = i;
    }
  }
  if (differing != 0) {
    const std::string message = "the costs differ in " + std::to_string(differing) + " pairs, first pair " +
                                std::to_string(first) + " (junctions " + std::to_string(f.pairs[first].first + 1) +
                                ", " + std::to_string(f.pairs[first].second + 1) + "): engine " +
                                std::to_string(engine_costs[first]) + ", peer " + std::to_string(peer_costs[first]);
    state.SkipWithError(message.c_str());
  }
}

void BM_shortest_path_one_to_one(benchmark::State& state) {
  // Built per run and released inside it: the database must close on the
  // thread that opened it, before the process tears its caches down.
  const auto fixture = std::make_unique<Shortest_path_fixture>(static_cast<int>(state.range(0)));
  Shortest_path_fixture& f = *fixture;
  const std::size_t pair_count = static_cast<std::size_t>(state.range(1));
  // U-turns everywhere (policy 4): the directed-edge search graph and the
  // junction graph then allow the same paths.
  View view(f.net.network, 4);
  Ruvalo::Traversal_result result(view);
  Ruvalo::Shortest_path_search::Search_settings settings;
  settings.cost_attribute_names = {"Minutes"};
  settings.cost_attribute_ids = {Route_test::minutes_attribute};
  settings.seconds_per_unit = {60.0};
  std::vector<Ruvalo::Stop> from, to;
  for (std::size_t i = 0; i < pair_count; ++i) {
    const auto& p = f.pairs[i];
    from.push_back(junction_stop(f.net.model.junctions[p.first]));
    to.push_back(junction_stop(f.net.model.junctions[p.second]));
  }
  std::vector<double> engine_costs(pair_count), peer_costs(pair_count);
  double engine_memory = 0, peer_memory = 0;
  std::size_t engine_states = 0, peer_states = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (std::size_t i = 0; i < pair_count; ++i) {
          std::vector<Ruvalo::Solve_condition> conditions;
          const std::size_t base = live_bytes.load();
          peak_bytes.store(base);
          // A search object per solve, so that its peak counts from nothing
          // (a reused one frees the last search's states as it starts).
          Ruvalo::Shortest_path_search search(view, {});
          engine_costs[i] = search.find_shortest_path(from[i], to[i], settings, result, conditions, true)
                                ? result.total_costs[0]
                                : -1.0;
          engine_memory += static_cast<double>(peak_bytes.load() - base);
          engine_states += search.get_search_element_count();
        }
      },
      [&] {
        for (std::size_t i = 0; i < pair_count; ++i) peer_costs[i] = peer_cost(f, i, peer_memory, peer_states);
      });
  check_costs(state, f, engine_costs, peer_costs);
  const double solves = static_cast<double>(state.iterations()) * static_cast<double>(pair_count);
  state.counters["engine_bytes_per_solve"] = engine_memory / solves;
  state.counters["peer_bytes_per_solve"] = peer_memory / solves;
  state.counters["memory_ratio"] = engine_memory / peer_memory;
  state.counters["engine_states_per_solve"] = static_cast<double>(engine_states) / solves;
  state.counters["peer_states_per_solve"] = static_cast<double>(peer_states) / solves;
  state.counters["edges"] = static_cast<double>(f.net.model.edges.size());
}
// Grids of about 10^4, 10^5 and 10^6 edges (sides 71, 224 and 708; the
// growth of both sides from one to the next) with 1,000 random pairs, and
// 50 on the largest for a quick look.
BENCHMARK(BM_shortest_path_one_to_one)
    ->Args({71, 1000})
    ->Args({224, 1000})
    ->Args({708, 50})
    ->Args({708, 1000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The same pairs solved by the route task as a user solves a route: two
// located junction stops, no shape, U-turns everywhere; the task's own
// set-up (attribute resolution, barriers, its views, stop checks) included.
void BM_route_solve_two_stops(benchmark::State& state) {
  const auto fixture = std::make_unique<Shortest_path_fixture>(static_cast<int>(state.range(0)));
  Shortest_path_fixture& f = *fixture;
  const std::size_t pair_count = static_cast<std::size_t>(state.range(1));
  Ruvalo::Route_task task(f.net.network);
  Ruvalo::Route_settings settings;
  settings.impedance_attribute_name = "Minutes";
  settings.use_hierarchy = false;
  settings.backtrack_policy = 4;
  settings.output_lines = Ruvalo::Route_shape_type::none;
  settings.input_spatial_reference = settings.output_spatial_reference =
      Kaldo_pelltide::Geometry::Spatial_reference::create(3857);
  std::vector<double> engine_costs(pair_count), peer_costs(pair_count);
  double peer_memory = 0;
  std::size_t peer_states = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (std::size_t i = 0; i < pair_count; ++i) {
          const auto& p = f.pairs[i];
          settings.stops = {junction_stop(f.net.model.junctions[p.first]),
                            junction_stop(f.net.model.junctions[p.second])};
          for (Ruvalo::Stop& stop : settings.stops) stop.located_point = stop.point;
          try {
            engine_costs[i] = task.solve(settings, Ruvalo::Route_cancel()).get_total_cost("Minutes");
          } catch (const Ruvalo::Ruvalo_exception&) {
            engine_costs[i] = -1.0;
          }
        }
      },
      [&] {
        for (std::size_t i = 0; i < pair_count; ++i) peer_costs[i] = peer_cost(f, i, peer_memory, peer_states);
      });
  check_costs(state, f, engine_costs, peer_costs);
  const double solves = static_cast<double>(state.iterations()) * static_cast<double>(pair_count);
  state.counters["peer_states_per_solve"] = static_cast<double>(peer_states) / solves;
  state.counters["edges"] = static_cast<double>(f.net.model.edges.size());
}
BENCHMARK(BM_route_solve_two_stops)->Args({224, 1000})->Args({708, 200})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
