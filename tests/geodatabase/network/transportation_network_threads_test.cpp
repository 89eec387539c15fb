// An open network's source tables and table ids first asked from several
// threads at once: the lazily filled slots are guarded, so every thread
// gets the one table of each source and the catalog's ids.
#include "geodatabase/network/transportation_network.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geodatabase/network/network_index.h"
#include "geodatabase/storage/database.h"
#include "geodatabase/tables/table.h"
#include "geodatabase/tables/table_schema.h"
#include "tests/geodatabase/data_gen/network_generator.h"
#include "tests/geodatabase/geodatabase_test_support.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace {

// Builds a small grid network in a temporary database, then lets four threads fetch the tables and
// table ids of its sources before the main thread has asked for either. The threads walk the
// sources in opposite orders and collect into vectors of their own. After the join the main thread
// compares what they got with the network's tables and with ids read from the table schemas.
TEST(Transportation_network_threads, source_tables_first_used_at_once) {
  Geodatabase_test::Temp_directory dir;
  Network_index_gen::Options options;
  options.columns = 4;
  options.rows = 3;
  options.every_storage_form = false;
  const Network_index_gen::Model model = Network_index_gen::make_grid_network(options);
  auto db = Database::create_database(dir.file("city.geodatabase"), Create_option::fail_existing, 4096);
  Network_index_gen::create_source_feature_classes(db, model);
  Transportation_network_definition definition("Streets_ND");
  for (const Network_index_gen::Source& s : model.sources) {
    Transportation_network_definition::Source source;
    source.name = s.name;
    source.element_type = static_cast<Transportation_network_definition::Element_type>(s.kind);
    definition.add_source(source);
  }
  const std::string base = Memory_mapped_network_index::Network_index::base_path(db->get_file(), "Streets_ND");
  // The folder has to exist before the index is written into it, and the network is created over
  // the index afterwards.
  std::filesystem::create_directories(std::filesystem::path(base).parent_path());
  Network_index_gen::write_network_index(model, base);
  auto network = Details::Transportation_network_schema::create(db, definition);
  const int sources = network->get_definition().get_source_count();
  std::vector<long long> expected_ids;
  for (const Network_index_gen::Source& s : model.sources) {
    // Ids come from Table_schema::describe and not from the network, so the expected values do not
    // depend on the lookup under test.
    expected_ids.push_back(Details::Table_schema::describe(db, s.name).get_dataset_id());
  }

  constexpr int thread_count = 4;
  std::vector<std::vector<std::shared_ptr<Table>>> tables(thread_count);
  std::vector<std::vector<long long>> ids(thread_count);
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    // t is copied because the loop goes on changing it. The rest is shared by reference without a
    // lock, as a thread writes to just tables[t] and ids[t].
    threads.emplace_back([&, t] {
      // Half the threads ask ids first, half tables first.
      for (int s = 0; s < sources; ++s) {
        // With 3 sources, even threads go 0, 1, 2 and odd ones 2, 1, 0.
        const int source = t % 2 == 0 ? s : sources - 1 - s;
        if (t % 2 == 0) ids[static_cast<std::size_t>(t)].push_back(network->get_table_id_for_source(source));
        tables[static_cast<std::size_t>(t)].push_back(network->get_table_for_source(source));
        if (t % 2 != 0) ids[static_cast<std::size_t>(t)].push_back(network->get_table_id_for_source(source));
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < thread_count; ++t) {
    for (int k = 0; k < sources; ++k) {
      // Repeats the thread's order, so entry k is compared with the source it was asked for.
      const int source = t % 2 == 0 ? k : sources - 1 - k;
      EXPECT_EQ(tables[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)],
                network->get_table_for_source(source));
      EXPECT_EQ(ids[static_cast<std::size_t>(t)][static_cast<std::size_t>(k)],
                expected_ids[static_cast<std::size_t>(source)]);
    }
  }
  // The tables and the network are let go before their database is closed.
  tables.clear();
  network.reset();
  Database::close(db);
}

}  // namespace
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
