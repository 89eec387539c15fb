// Two threads geocoding through one single locator at once: its recursive
// mutex serialises them over the one parser, and every address still comes
// back as itself (also run under ThreadSanitizer, tests/threads).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geocoding/locators/geocoder.h"
#include "tests/geocoding/parsing/street_locator_support.h"

namespace Kaldo_pelltide {
namespace Geocoding {
namespace {

TEST(Orbisk_locator_threads, two_threads_share_one_locator) {
  auto locator = Geocoder::create(std::string(PELLTIDE_TEST_LOCATORS) + "/streets.loc");
  const auto& model = Street_test::street_model();
  auto address = [&](std::size_t i) { return model.records[i].house + " " + model.streets[model.records[i].street]; };
  std::vector<int> wrong(2, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < 2; ++t) {
    threads.emplace_back([&, t] {
      std::vector<Address_candidate> out;
      for (std::size_t i = t; i < model.records.size(); i += 16) {
        locator->geocode_address({{"SingleLine", address(i)}}, false, false, nullptr, nullptr, nullptr, out);
        if (out.empty() || out[0].address != address(i)) ++wrong[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(wrong, (std::vector<int>{0, 0}));
}

}  // namespace
}  // namespace Geocoding
}  // namespace Kaldo_pelltide
