// The network index against plain arrays of the same graph, on a generated
// grid network of about 10^6 edges (every section mapped):
// - every adjacency of every junction with its cost: query_adjacencies in a
//   forward search and the edge's cost row of the adjacency's direction,
//   against a compressed-sparse-row array of (edge, junction, along) walked
//   by a plain loop with the costs in a plain array per edge direction;
// - random weight reads: get_edge_double_weight_value of 10^6 random edges,
//   against the same values in a plain array;
// - the open: Network_index::open with its checks of the sections against
//   each other, alone and with the first reader (which decodes and checks
//   the adjacency lists), against reading the six files whole.
// Both sides of a query sum what they read, and the sums must agree.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/peers/side_by_side.h"
#include "geodatabase/network/network_index.h"
#include "tests/geodatabase/data_gen/network_generator.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace gen = Kaldo_pelltide::Network_index_gen;
namespace mmni = Kaldo_pelltide::Geodatabase::Memory_mapped_network_index;

// The generated network and its index, made once for both benchmarks.
struct Network_fixture {
  Network_fixture() {
    char dir[] = "/tmp/pelltide_network_bench_XXXXXX";
    if (mkdtemp(dir) == nullptr) std::abort();
    folder = dir;
    gen::Options options;
    options.columns = 708;
    options.rows = 708;
    options.every_storage_form = false;
    options.historical = false;
    const gen::Model model = gen::make_grid_network(options);
    gen::write_network_index(model, folder + "/Streets_ND");
    mmni::Network_index::open(folder + "/Streets_ND", schema, sections);
    // The same graph as a compressed-sparse-row array and its costs.
    offsets.push_back(0);
    for (const gen::Junction& j : model.junctions) {
      for (const gen::Adjacency& a : j.adjacencies) targets.push_back({a.edge, a.junction, a.orientation});
      offsets.push_back(static_cast<std::uint32_t>(targets.size()));
    }
    for (std::size_t e = 0; e < model.edges.size(); ++e) {
      costs.push_back(model.edge_rows[0].values[e]);  // along: row 0
      costs.push_back(model.edge_rows[1].values[e]);  // against: row 1
    }
  }
  ~Network_fixture() {
    sections.close();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  struct Target {
    std::int32_t edge, junction;
    bool along;
  };
  std::string folder;
  mmni::Schema schema;
  mmni::File_sections sections;
  std::vector<std::uint32_t> offsets;
  std::vector<Target> targets;
  std::vector<double> costs;  // 2 per edge: along, against
};

Network_fixture& fixture() {
  static Network_fixture f;
  return f;
}

void BM_network_adjacencies_with_cost_10e6(benchmark::State& state) {
  Network_fixture& f = fixture();
  mmni::Network_index index(f.schema, f.sections);
  const std::int32_t junctions = f.schema.junction_count;
  double engine_sum = 0, peer_sum = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (std::int32_t j = 1; j <= junctions; ++j) {
          std::int32_t count = 0;
          const mmni::Network_index::Fast_adjacency* out = nullptr;
          bool restricted = false;
          index.query_adjacencies(j, 0, false, 0, false, true, 1 << 30, count, out, restricted);
          for (std::int32_t k = 0; k < count; ++k) {
            engine_sum += index.get_edge_double_weight_value(out[k].edge, out[k].along ? 0 : 1);
          }
        }
      },
      [&] {
        const auto* offsets = f.offsets.data();
        const auto* targets = f.targets.data();
        const double* costs = f.costs.data();
        for (std::int32_t j = 0; j < junctions; ++j) {
          for (std::uint32_t k = offsets[j]; k < offsets[j + 1]; ++k) {
            const auto& t = targets[k];
            peer_sum += costs[2 * static_cast<std::size_t>(t.edge - 1) + (t.along ? 0 : 1)];
          }
        }
      });
  if (engine_sum != peer_sum) state.SkipWithError("the sums differ");
  state.counters["edges"] = static_cast<double>(f.schema.edge_count);
  benchmark::DoNotOptimize(engine_sum);
}
BENCHMARK(BM_network_adjacencies_with_cost_10e6)->Unit(benchmark::kMillisecond);

void BM_network_random_weights_10e6(benchmark::State& state) {
  Network_fixture& f = fixture();
  mmni::Network_index index(f.schema, f.sections);
  std::vector<std::int32_t> edges(1000000);
  std::mt19937 rng(2024);
  for (auto& e : edges) e = 1 + static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(f.schema.edge_count));
  double engine_sum = 0, peer_sum = 0;
  Bench::side_by_side(
      state,
      [&] {
        for (std::int32_t e : edges) engine_sum += index.get_edge_double_weight_value(e, 0);
      },
      [&] {
        const double* costs = f.costs.data();
        for (std::int32_t e : edges) peer_sum += costs[2 * static_cast<std::size_t>(e - 1)];
      });
  if (engine_sum != peer_sum) state.SkipWithError("the sums differ");
  benchmark::DoNotOptimize(engine_sum);
}
BENCHMARK(BM_network_random_weights_10e6)->Unit(benchmark::kMillisecond);

// Arguments: 1 with the first reader.
void BM_network_open_10e6(benchmark::State& state) {
  Network_fixture& f = fixture();
  const std::string base = f.folder + "/Streets_ND";
  const bool first_reader = state.range(0) != 0;
  std::vector<char> bytes;
  std::size_t peer_bytes = 0;
  Bench::side_by_side(
      state,
      [&] {
        mmni::Schema schema;
        mmni::File_sections sections;
        mmni::Network_index::open(base, schema, sections);
        if (first_reader) mmni::Network_index index(schema, sections);
        sections.close();
      },
      [&] {
        peer_bytes = 0;
        for (const char* suffix :
             {"_schema", "_adjacencies", "_weight_values", "_historical_traffic", "_edge_chains", "_source_data"}) {
          std::FILE* file = std::fopen((base + suffix).c_str(), "rb");
          if (file == nullptr) std::abort();
          bytes.resize(std::filesystem::file_size(base + suffix));
          peer_bytes += std::fread(bytes.data(), 1, bytes.size(), file);
          std::fclose(file);
        }
      });
  state.counters["edges"] = static_cast<double>(f.schema.edge_count);
  benchmark::DoNotOptimize(peer_bytes);
}
BENCHMARK(BM_network_open_10e6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
