// The dictionary adapter registry shared by every Java thread: first
// creations from several threads at once register one adapter per type,
// which every thread then finds (also in the ThreadSanitizer run).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "jni/symbol/dictionary_adapters.h"
#include "tests/military/data_gen/dictionary_writer.h"

namespace {

using namespace Kaldo_pelltide;

std::string dictionary_folder_(const std::string& file_name) {
  const std::string path =
      Military_test::write_temporary_dictionary(file_name, Military_test::standard_dictionary());
  return path.substr(0, path.rfind('/') + 1);
}

TEST(Dictionary_adapter_registry, creations_from_threads_register_one_adapter_per_type) {
  const std::string mil = dictionary_folder_("mil2525c.dat");
  const std::string app = dictionary_folder_("app6b.dat");
  constexpr int threads = 8;
  std::vector<std::shared_ptr<Map_renderer::Military_dictionary_adapter>> found(threads);
  std::vector<int> created(threads, 0);
  std::vector<std::thread> workers;
  for (int i = 0; i < threads; ++i)
    workers.emplace_back([&, i] {
      const bool mil_type = i % 2 == 0;
      created[i] = Pelltide_java::create_dictionary_adapter(mil_type ? "Mil2525C" : "App6B", mil_type ? mil : app);
      found[i] = Pelltide_java::find_dictionary_adapter(mil_type ? "Mil2525C" : "App6B");
    });
  for (auto& worker : workers) worker.join();
  for (int i = 0; i < threads; ++i) {
    EXPECT_TRUE(created[i]) << i;
    ASSERT_TRUE(found[i]) << i;
    EXPECT_EQ(found[i], found[i % 2]) << i;
  }
  EXPECT_NE(found[0], found[1]);
  // A later creation over another folder keeps the first adapter.
  EXPECT_TRUE(Pelltide_java::create_dictionary_adapter("Mil2525C", dictionary_folder_("mil2525c.dat")));
  EXPECT_EQ(Pelltide_java::find_dictionary_adapter("Mil2525C"), found[0]);
  // Types are exact and case-sensitive.
  EXPECT_FALSE(Pelltide_java::create_dictionary_adapter("mil2525c", mil));
  EXPECT_FALSE(Pelltide_java::create_dictionary_adapter("Simple", mil));
  EXPECT_FALSE(Pelltide_java::find_dictionary_adapter("Simple"));
  EXPECT_FALSE(Pelltide_java::create_dictionary_adapter("App6B", "/nonexistent/"));
}

}  // namespace
