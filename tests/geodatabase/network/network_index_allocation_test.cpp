// Adjacency queries allocate nothing once their index is built: every
// operator new of this executable is counted, and a pass over every
// junction of a generated network (with arrivals, turns and restrictions,
// mapped and streamed) must count none. Its own executable, since it
// replaces the global allocation functions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "geodatabase/network/network_index.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace {

std::atomic<long> allocation_count{0};

void* counted_allocation(std::size_t size) {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size); }
void* operator new[](std::size_t size) { return counted_allocation(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  allocation_count.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

using Memory_mapped_network_index::File_sections;
using Memory_mapped_network_index::Network_index;
using Memory_mapped_network_index::Schema;

TEST(Network_index_allocation, adjacency_queries_allocate_nothing) {
  Geodatabase_test::Temp_directory dir;
  const Network_index_gen::Model model = Network_index_gen::make_grid_network(Network_index_gen::Options());
  const std::string base = dir.file("Streets_ND");
  Network_index_gen::write_network_index(model, base);
  for (Network_index::Mapping mapping : {Network_index::Mapping::full, Network_index::Mapping::none}) {
    const long at_open = allocation_count.load();
    Schema schema;
    File_sections sections;
    Network_index::open(base, schema, sections, mapping);
    Network_index index(schema, sections);
    EXPECT_GT(allocation_count.load(), at_open);  // the counter sees the allocations of open
    std::vector<std::int32_t> missing_j, missing_e, missing_t;
    index.set_in_use_restrictions({4}, {1, 6}, {7}, missing_j, missing_e, missing_t);
    const long before = allocation_count.load();
    long adjacencies = 0;
    for (std::int32_t j = 1; j <= schema.junction_count; ++j) {
      for (const auto& a : model.junctions[static_cast<std::size_t>(j - 1)].adjacencies) {
        for (bool forward : {true, false}) {
          std::int32_t count = 0;
          const Network_index::Fast_adjacency* out = nullptr;
          bool restricted = false;
          // The arrival direction that matches this record.
          const bool direction = forward ? !a.orientation : a.orientation;
          index.query_adjacencies(j, a.edge, direction, a.edge, direction, forward, 3, count, out, restricted);
          index.query_adjacencies(j, 0, false, 0, false, forward, 2, count, out, restricted);
          adjacencies += count;
        }
      }
    }
    EXPECT_EQ(allocation_count.load() - before, 0);
    EXPECT_GT(adjacencies, 0);
  }
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
