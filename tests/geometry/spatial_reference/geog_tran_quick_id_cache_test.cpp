#include "geometry/spatial_reference/geog_tran_quick_id_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/spatial_reference/geographic_transformation_impl.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

using Steps = std::vector<std::pair<int, bool>>;

// The steps of an answer; {{-1, false}} for null.
Steps steps_(const std::shared_ptr<Composite_geographic_transformation>& c) {
  if (!c) return {{-1, false}};
  Steps steps;
  for (int i = 0; i < c->count(); ++i) {
    auto t = std::static_pointer_cast<Geographic_transformation_impl>(c->get_geog_tran(i));
    steps.emplace_back(t->get_ID(), t->is_inverse());
  }
  return steps;
}

TEST(Geog_tran_quick_ID_cache, built_in_paths_both_ways) {
  struct Case {
    int a, b;
    Steps steps;
  } cases[] = {
      {4326, 4269, {{108190, false}}},
      {4269, 4326, {{108190, true}}},
      {4269, 4267, {{108190, true}, {1172, true}}},
      {4267, 4269, {{1172, false}, {108190, false}}},
      {4314, 4284, {{1778, false}, {1310, true}}},
      {4284, 4314, {{1310, false}, {1778, true}}},
      {4258, 4230, {{1149, false}, {1133, true}}},
      {4326, 4490, {}},
      {4490, 4326, {}},
      {4326, 3857, {{-1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
    EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(c.a, c.b)), c.steps);
  }
}

TEST(Geog_tran_quick_ID_cache, register_keeps_the_first_path) {
  // A built-in pair is never replaced.
  Geog_tran_quick_ID_cache::Register(4326, 4269, Composite_geographic_transformation::create(1172, false));
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4326, 4269)), (Steps{{108190, false}}));

  // (b, a) with an inverse step stores what (a, b) forward would.
  Geog_tran_quick_ID_cache::Register(4299, 4283, Composite_geographic_transformation::create(1133, true));
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4283, 4299)), (Steps{{1133, false}}));
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4299, 4283)), (Steps{{1133, true}}));
  Geog_tran_quick_ID_cache::Register(4283, 4299, Composite_geographic_transformation::create(1149, false));
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4283, 4299)), (Steps{{1133, false}}));

  // Three steps are not kept; a step without code answers with no path.
  auto three = Composite_geographic_transformation::create(1133, false);
  three->add(Geographic_transformation::create(1149, true));
  three->add(Geographic_transformation::create(1172, false));
  Geog_tran_quick_ID_cache::Register(4300, 4301, three);
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4300, 4301)), (Steps{{-1, false}}));
  Geog_tran_quick_ID_cache::Register(4302, 4303, Composite_geographic_transformation::create());
  EXPECT_EQ(steps_(Geog_tran_quick_ID_cache::Lookup(4303, 4302)), Steps{});
}

// The ring of three slots: the oldest stored key goes first, a lookup does
// not refresh, and a stored key has its value replaced in place.
TEST(Object_cache_table, first_in_first_out) {
  using Key = Geog_tran_quick_ID_cache::Geog_transform_key;
  using Table = Object_cache_table<std::shared_ptr<Key>, std::shared_ptr<int>>;
  Table table(3);
  auto key = [](int a) { return std::make_shared<Key>(a, a + 1); };
  auto value_of = [&](int a) {
    auto v = table.find(key(a));
    return v ? *v : -1;
  };
  for (int a = 1; a <= 3; ++a) table.add(key(a), std::make_shared<int>(a));
  EXPECT_EQ(value_of(1), 1);
  table.add(key(4), std::make_shared<int>(4));
  EXPECT_EQ(value_of(1), -1);
  EXPECT_EQ(value_of(2), 2);
  EXPECT_EQ(value_of(4), 4);
  EXPECT_EQ(table.size(), 3u);
  // The pair is one key in either order.
  EXPECT_TRUE(Key(7, 3).equal_to(Key(3, 7)));
  EXPECT_EQ(Key(7, 3).get_hash_code(), Key(3, 7).get_hash_code());
  EXPECT_NE(Key(3, 7).get_hash_code(), Key(3, 8).get_hash_code());
}

// Registering one pair from several threads at once stores it once and
// every thread reads one answer.
TEST(Geog_tran_quick_ID_cache, concurrent_registration) {
  std::vector<std::thread> threads;
  std::vector<Steps> seen(8);
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([i, &seen] {
      Geog_tran_quick_ID_cache::Register(4310 + i % 2, 4311 - i % 2,
                                         Composite_geographic_transformation::create(i % 2 ? 1149 : 1133, false));
      seen[static_cast<size_t>(i)] = steps_(Geog_tran_quick_ID_cache::Lookup(4310, 4311));
    });
  }
  for (auto& t : threads) t.join();
  const Steps first = steps_(Geog_tran_quick_ID_cache::Lookup(4310, 4311));
  EXPECT_TRUE(first == (Steps{{1133, false}}) || first == (Steps{{1149, true}}));
  for (const Steps& s : seen) EXPECT_EQ(s, first);
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
