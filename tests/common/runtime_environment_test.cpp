/*
 * Checks that the paths Runtime_environment hands out follow the install path until a resource
 * path is set, that racing queries all get the same instance, and that String_resources returns
 * fixed English grid labels by index. The path test changes the shared instance and leaves it
 * changed, so another test in the same process cannot count on its initial paths.
 */
#include "common/runtime_environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace Kaldo_pelltide {
namespace Common {
namespace {

TEST(Runtime_environment, install_path_gives_the_resource_paths_unless_one_is_set) {
  const auto environment = Runtime_environment::query_instance();
  environment->set_resource_path("");  // as at start: no resource path yet
  environment->set_install_path("/data/app");
  EXPECT_EQ(environment->install_path(), "/data/app");
  EXPECT_EQ(environment->resource_path(), "/data/app/resources");
  EXPECT_EQ(environment->shader_path(), "/data/app/resources/shaders");
  EXPECT_EQ(environment->mil2525c_default_path(), "/data/app/resources/symbols/mil2525c");
  EXPECT_EQ(environment->app6b_default_path(), "/data/app/resources/symbols/app6b");

  // A set resource path wins over the install path, even one set later. Its trailing slash is not
  // doubled in the derived paths, yet resource_path() returns it as given.
  environment->set_resource_path("/res/");
  EXPECT_EQ(environment->hydrographic_s57_path(), "/res/symbols/hydrographic_s57/hydrographic_s57.dat");
  EXPECT_EQ(environment->shader_path(), "/res/shaders");
  environment->set_install_path("/elsewhere");
  EXPECT_EQ(environment->install_path(), "/elsewhere");
  EXPECT_EQ(environment->resource_path(), "/res/");
  EXPECT_EQ(environment->shader_path(), "/res/shaders");
}

TEST(Runtime_environment, concurrent_first_queries_share_one_instance) {
  std::vector<std::shared_ptr<Runtime_environment>> seen(8);
  std::vector<std::thread> threads;
  // Each thread writes only its own element and the vector keeps its size while they run, so no
  // lock is needed; the elements are read after the joins.
  for (auto& instance : seen) threads.emplace_back([&instance] { instance = Runtime_environment::query_instance(); });
  for (auto& thread : threads) thread.join();
  for (const auto& instance : seen) EXPECT_EQ(instance, seen.front());
  EXPECT_EQ(Runtime_environment::query_instance(), seen.front());
}

TEST(String_resources, english_grid_labels) {
  // The array is sized by count, so a label list longer than count does not compile.
  const char* expected[String_resources::count] = {"e",
                                                   "n",
                                                   "Arctic Circle",
                                                   "Tropic of Cancer",
                                                   "Equator",
                                                   "Tropic of Capricorn",
                                                   "Antarctic Circle",
                                                   "Prime Meridian",
                                                   "e",
                                                   "n",
                                                   "w",
                                                   "s"};
  const String_resources resources;
  for (int i = 0; i < String_resources::count; ++i) EXPECT_EQ(resources.get(i), expected[i]) << i;
}

}  // namespace
}  // namespace Common
}  // namespace Kaldo_pelltide
