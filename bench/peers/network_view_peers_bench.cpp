// The network view against the compressed-sparse-row loop of the same
// graph, on a generated grid network of about 10^6 edges (every section
// mapped): every traversable adjacency of every junction in a forward
// search with the cost of its traversable range, through
// query_traversable_adjacencies and get_edge_cost, against a plain loop
// over (edge, junction, along) records with the costs in a plain array per
// edge direction, and against Boost Graph's walk of each vertex's out_edges
// in a compressed_sparse_row_graph of the same arcs with the edges' costs as
// their property. Both sides sum the costs, and the sums must agree.
#include <boost/range/iterator_range.hpp>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/peers/network_csr_peer.h"
#include "bench/peers/side_by_side.h"
#include "geodatabase/catalog/catalog_dataset.h"
#include "geodatabase/network/network_index.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/network/transportation_network_view.h"
#include "geodatabase/storage/database.h"
#include "tests/geodatabase/data_gen/network_generator.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gdb = Kaldo_pelltide::Geodatabase;
namespace gen = Kaldo_pelltide::Network_index_gen;

// The network stored in a geodatabase (its definition in the catalog, the
// index files beside it) and the same graph as plain arrays.
struct View_fixture {
  View_fixture() {
    char dir[] = "/tmp/pelltide_network_view_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    folder = dir;
    gen::Options options;
    options.columns = 708;
    options.rows = 708;
    options.view_rows = true;
    options.historical = false;
    const gen::Model model = gen::make_grid_network(options);
    db = gdb::Database::create_database(folder + "/city.geodatabase", gdb::Create_option::fail_existing, 4096);
    gdb::Transportation_network_definition definition("Streets_ND");
    for (const gen::Source& s : model.sources) {
      gdb::Transportation_network_definition::Source source;
      source.name = s.name;
      source.element_type = static_cast<gdb::Transportation_network_definition::Element_type>(s.kind);
      definition.add_source(source);
    }
    for (const std::string& name : gen::attribute_names(model)) {
      gdb::Transportation_network_definition::Attribute a;
      a.name = name;
      a.usage_type = gdb::Transportation_network_definition::Attribute_type::descriptor;
      a.data_type = gdb::Transportation_network_definition::Attribute_value_type::float64;
      if (definition.get_attribute_count() == 0) a.usage_type = gdb::Transportation_network_definition::Attribute_type::cost;
      definition.add_attribute(a);
    }
    const std::string base = gdb::Memory_mapped_network_index::Network_index::base_path(db->get_file(), "Streets_ND");
    std::filesystem::create_directories(std::filesystem::path(base).parent_path());
    gen::write_network_index(model, base);
    network = gdb::Details::Transportation_network_schema::create(db, definition);
    offsets.push_back(0);
    for (const gen::Junction& j : model.junctions) {
      for (const gen::Adjacency& a : j.adjacencies) targets.push_back({a.edge, a.junction, a.orientation});
      offsets.push_back(static_cast<std::uint32_t>(targets.size()));
    }
    for (std::size_t e = 0; e < model.edges.size(); ++e) {
      costs.push_back(model.edge_rows[0].values[e]);  // along: row 0
      costs.push_back(model.edge_rows[1].values[e]);  // against: row 1
    }
    graph = Bench::make_network_csr_graph(model, false);
  }
  ~View_fixture() {
    // At exit the calling thread's database cache is gone already: only
    // release the database.
    network.reset();
    db.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  struct Target {
    std::int32_t edge, junction;
    bool along;
  };
  std::string folder;
  std::shared_ptr<gdb::Database> db;
  std::shared_ptr<gdb::Transportation_network> network;
  std::vector<std::uint32_t> offsets;
  std::vector<Target> targets;
  std::vector<double> costs;  // 2 per edge: along, against
  Bench::Network_csr_graph graph;
};

View_fixture& fixture() {
  static View_fixture f;
  return f;
}

// The engine's side of both benchmarks: every junction's movements and
// their costs, summed.
struct View_walk {
  explicit View_walk(View_fixture& f) : view(f.network, 4) {}
  void operator()() {
    const std::int64_t junctions = view.get_element_count(gdb::Transportation_network_view::Element_type::junction);
    for (std::int64_t j = 1; j <= junctions; ++j) {
      view.query_traversable_adjacencies(j, -1, -1, true, 1 << 30, out);
      for (const auto& a : out) sum += view.get_edge_cost(a.edge, 0);
    }
  }
  gdb::Transportation_network_view view;
  std::vector<gdb::Transportation_network_view::Adjacency> out;
  double sum = 0;
};

void BM_network_view_traversable_adjacencies_with_cost_10e6(benchmark::State& state) {
  View_fixture& f = fixture();
  View_walk engine(f);
  const std::int64_t junctions = static_cast<std::int64_t>(f.offsets.size()) - 1;
  double& engine_sum = engine.sum;
  double peer_sum = 0;
  Bench::side_by_side(
      state, [&] { engine(); },
      [&] {
        const auto* offsets = f.offsets.data();
        const auto* targets = f.targets.data();
        const double* costs = f.costs.data();
        for (std::int64_t j = 0; j < junctions; ++j) {
          for (std::uint32_t k = offsets[j]; k < offsets[j + 1]; ++k) {
            const auto& t = targets[k];
            peer_sum += costs[2 * static_cast<std::size_t>(t.edge - 1) + (t.along ? 0 : 1)];
          }
        }
      });
  if (engine_sum != peer_sum) state.SkipWithError("the sums differ");
  state.counters["edges"] = static_cast<double>(f.network->get_schema().edge_count);
  benchmark::DoNotOptimize(engine_sum);
}
BENCHMARK(BM_network_view_traversable_adjacencies_with_cost_10e6)->Unit(benchmark::kMillisecond);

void BM_network_view_traversable_adjacencies_with_cost_vs_boost_csr_10e6(benchmark::State& state) {
  View_fixture& f = fixture();
  View_walk engine(f);
  double peer_sum = 0;
  Bench::side_by_side(
      state, [&] { engine(); },
      [&] {
        const Bench::Network_csr_graph& g = f.graph;
        for (auto v : boost::make_iterator_range(boost::vertices(g))) {
          for (auto e : boost::make_iterator_range(boost::out_edges(v, g))) peer_sum += g[e].minutes;
        }
      });
  if (engine.sum != peer_sum) state.SkipWithError("the sums differ");
  benchmark::DoNotOptimize(engine.sum);
}
BENCHMARK(BM_network_view_traversable_adjacencies_with_cost_vs_boost_csr_10e6)->Unit(benchmark::kMillisecond);

}  // namespace
