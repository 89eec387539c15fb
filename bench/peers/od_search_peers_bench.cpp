// The origin-destination search against Boost Graph's dijkstra_shortest_paths
// on a compressed_sparse_row_graph of the same directed graph: a generated
// grid network of about 10^6 edges, a 50 x 50 matrix between random junction
// stops. The engine fills the matrix with one search per origin over the
// network's index records through its view; the peer runs one Dijkstra per
// origin over plain arrays and stops once it has settled every destination.
// Arc costs are the edges' minutes plus the minutes of the junction they
// reach (turns cost nothing, U-turns are allowed everywhere, so the two
// graphs are one); every cell must agree.
#include <boost/graph/dijkstra_shortest_paths.hpp>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/network_csr_peer.h"
#include "bench/peers/route_bench_grid.h"
#include "bench/peers/side_by_side.h"
#include "geometry/model/point.h"
#include "routing/solve/od_search.h"
#include "tests/routing/route_test_network.h"
#include "tests/routing/route_test_stops.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Ruvalo = Kaldo_pelltide::Ruvalo;
namespace Route_test = Kaldo_pelltide::Route_test;
namespace gen = Kaldo_pelltide::Network_index_gen;
using View = Kaldo_pelltide::Geodatabase::Transportation_network_view;

using Od_graph = Bench::Network_csr_graph;

struct Od_fixture {
  explicit Od_fixture(int stop_count) : net(Bench::route_bench_grid_options()) {
    const gen::Model& m = net.model;
    graph = Bench::make_network_csr_graph(m);
    std::vector<std::size_t> candidates;
    for (std::size_t j = 0; j < m.junctions.size(); ++j) {
      if (m.junctions[j].source == Route_test::crossings_source) candidates.push_back(j);
    }
    std::mt19937 rng(23);
    for (int i = 0; i < stop_count; ++i) {
      const std::size_t j = candidates[rng() % candidates.size()];
      junctions.push_back(j);
      Ruvalo::Stop stop("stop", std::make_shared<Kaldo_pelltide::Geometry::Point>(m.junctions[j].x, m.junctions[j].y));
      stop.network_location = Ruvalo::Network_location{m.junctions[j].source, m.junctions[j].object_id, 0.0, true};
      stop.status = Ruvalo::Location_status::located;
      stops.push_back(stop);
    }
  }

  Route_test::Test_network net;
  Od_graph graph;
  std::vector<std::size_t> junctions;
  std::vector<Ruvalo::Stop> stops;
};

struct Od_all_settled {};
struct Od_stop_when_settled : boost::default_dijkstra_visitor {
  Od_stop_when_settled(const std::vector<char>* targets, std::size_t* left) : wanted(targets), remaining(left) {}
  void examine_vertex(Od_graph::vertex_descriptor v, const Od_graph&) const {
    if ((*wanted)[v] != 0 && --*remaining == 0) throw Od_all_settled();
  }
  const std::vector<char>* wanted;
  std::size_t* remaining;
};

void BM_od_matrix_10e6(benchmark::State& state) {
  const std::size_t k = static_cast<std::size_t>(state.range(0));
  // Built per run and released inside it: the database must close on the
  // thread that opened it.
  const auto fixture = std::make_unique<Od_fixture>(static_cast<int>(k));
  Od_fixture& f = *fixture;
  View view(f.net.network, 4);
  Ruvalo::Route_cancel cancel;
  Ruvalo::OD_search::Search_settings settings;
  settings.impedance_attribute_id = Route_test::minutes_attribute;
  settings.seconds_per_impedance_unit = 60.0;
  const double unreachable = std::numeric_limits<double>::max();
  Ruvalo::Dense_matrix<double> engine(static_cast<int>(k), static_cast<int>(k), unreachable);
  std::vector<double> peer(k * k, unreachable);
  const std::size_t n = boost::num_vertices(f.graph);
  std::vector<char> wanted(n, 0);
  std::size_t distinct = 0;
  for (std::size_t j : f.junctions) {
    if (wanted[j] == 0) ++distinct;
    wanted[j] = 1;
  }
  std::size_t engine_states = 0;
  Bench::side_by_side(
      state,
      [&] {
        Ruvalo::OD_search od(view, cancel);
        od.populate_matrix(f.stops, f.stops, settings, {}, engine);
        engine_states += od.get_search_element_count();
      },
      [&] {
        std::vector<double> d(n);
        std::vector<Od_graph::vertex_descriptor> p(n);
        const auto index = boost::get(boost::vertex_index, f.graph);
        for (std::size_t i = 0; i < k; ++i) {
          std::size_t remaining = distinct;
          try {
            boost::dijkstra_shortest_paths(
                f.graph, f.junctions[i],
                boost::predecessor_map(boost::make_iterator_property_map(p.begin(), index))
                    .distance_map(boost::make_iterator_property_map(d.begin(), index))
                    .weight_map(boost::get(&Bench::Network_arc_cost::minutes, f.graph))
                    .visitor(Od_stop_when_settled(&wanted, &remaining)));
          } catch (const Od_all_settled&) {
          }
          const double jc = f.net.model.junction_rows[0].values[f.junctions[i]];
          for (std::size_t j = 0; j < k; ++j) {
            const double dj = d[f.junctions[j]];
            peer[i * k + j] = dj == unreachable ? unreachable : dj + jc;
          }
        }
      });
  std::size_t differing = 0, first = 0;
  for (std::size_t c = 0; c < k * k; ++c) {
    if (std::fabs(engine.values[c] - peer[c]) > 1e-9 * (1 + std::fabs(peer[c]))) {
      if (differing++ == 0) first = c;
    }
  }
  if (differing != 0) {
    const std::string message = "the cells differ in " + std::to_string(differing) + " places, first (" +
                                std::to_string(first / k) + ", " + std::to_string(first % k) + "): engine " +
                                std::to_string(engine.values[first]) + ", peer " + std::to_string(peer[first]);
    state.SkipWithError(message.c_str());
  }
  state.counters["engine_states_last_origin"] =
      static_cast<double>(engine_states) / static_cast<double>(state.iterations());
  state.counters["edges"] = static_cast<double>(f.net.model.edges.size());
}
// A 50 x 50 matrix (the measure) or 5 x 5 (a quick look).
BENCHMARK(BM_od_matrix_10e6)->Arg(5)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
