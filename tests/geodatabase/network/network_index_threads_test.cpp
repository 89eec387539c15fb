// Several Network_index objects over one opened network, one per thread,
// read through the sections' streams at once (nothing mapped): each
// stream read holds its section's mutex, so every thread gets the answers
// a lone reader gets.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "geodatabase/network/network_index.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Memory_mapped_network_index::File_sections;
using Memory_mapped_network_index::Network_index;
using Memory_mapped_network_index::Schema;

// Every adjacency's edge, far junction and cost, junction by junction.
std::vector<double> walk_network_threads_(Network_index& index, std::int32_t junctions) {
  std::vector<double> out;
  for (std::int32_t j = 1; j <= junctions; ++j) {
    std::int32_t count = 0;
    const Network_index::Fast_adjacency* adjacencies = nullptr;
    bool restricted = false;
    index.query_adjacencies(j, 0, false, 0, false, true, 9, count, adjacencies, restricted);
    for (std::int32_t k = 0; k < count; ++k) {
      out.push_back(adjacencies[k].edge);
      out.push_back(adjacencies[k].junction);
      out.push_back(index.get_edge_double_weight_value(adjacencies[k].edge, adjacencies[k].along ? 0 : 1));
    }
  }
  return out;
}

TEST(Network_index_threads, views_read_one_network_at_once) {
  Geodatabase_test::Temp_directory dir;
  Network_index_gen::Options options;
  options.every_storage_form = false;
  const std::string base = dir.file("Streets_ND");
  Network_index_gen::write_network_index(Network_index_gen::make_grid_network(options), base);
  Schema schema;
  File_sections sections;
  Network_index::open(base, schema, sections, Network_index::Mapping::none);
  Network_index lone(schema, sections);
  const std::vector<double> expected = walk_network_threads_(lone, schema.junction_count);
  ASSERT_FALSE(expected.empty());
  constexpr int thread_count = 4;
  std::vector<std::vector<double>> results(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&, t] {
      Network_index index(schema, sections);
      for (int round = 0; round < 3; ++round) results[static_cast<std::size_t>(t)] = walk_network_threads_(index, schema.junction_count);
    });
  }
  for (auto& thread : threads) thread.join();
  for (const auto& r : results) EXPECT_EQ(r, expected);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
