#include "geometry/storage/bucket_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Keys by handle; the finishing sort orders by key, then by handle, and
// records the stretches it was given.
struct Recorder {
  std::vector<double> keys;
  std::vector<std::pair<int, int>> calls;
};

struct Helper {
  Recorder* r;
  double get_value(int h) const { return r->keys[h]; }
  void user_sort(int begin, int end, Dynamic_array<int, 10>& a) const {
    r->calls.emplace_back(begin, end);
    std::sort(a.begin() + begin, a.begin() + end, [this](int x, int y) {
      const double kx = r->keys[x], ky = r->keys[y];
      if (kx < ky) return true;
      if (ky < kx) return false;
      return x < y;
    });
  }
};

Dynamic_array<int, 10> identity(int n) {
  Dynamic_array<int, 10> a;
  for (int i = 0; i < n; ++i) a.add(i);
  return a;
}

void expect_ascending(const Recorder& r, const Dynamic_array<int, 10>& a, int begin, int end) {
  for (int i = begin + 1; i < end; ++i) EXPECT_LE(r.keys[a[i - 1]], r.keys[a[i]]) << i;
}

TEST(Bucket_sort, small_or_degenerate_stretches_go_to_the_finishing_sort_whole) {
  struct Case {
    const char* name;
    int n;
    double (*key)(int i);
  };
  const Case cases[] = {
      {"31 handles", 31, [](int i) { return double(i % 7); }},
      {"one key", 1000, [](int) { return 3.5; }},
      {"infinite key", 1000, [](int i) { return i == 500 ? std::numeric_limits<double>::infinity() : double(i); }},
      {"minus infinity", 1000, [](int i) { return i == 3 ? -std::numeric_limits<double>::infinity() : double(i); }},
      {"overflowing range", 1000,
       [](int i) { return i % 2 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max(); }},
      {"underflowing width", 1000, [](int i) { return i == 7 ? 4.9406564584124654e-324 : 0.0; }},
  };
  for (const Case& c : cases) {
    Recorder r;
    for (int i = 0; i < c.n; ++i) r.keys.push_back(c.key(c.n - 1 - i));
    Dynamic_array<int, 10> a = identity(c.n);
    Bucket_sort sorter;
    sorter.sort(a, 0, c.n, Helper{&r});
    ASSERT_EQ(r.calls.size(), 1u) << c.name;
    EXPECT_EQ(r.calls[0], std::make_pair(0, c.n)) << c.name;
    expect_ascending(r, a, 0, c.n);
  }
}

TEST(Bucket_sort, distinct_spread_keys_fill_one_bucket_each) {
  Recorder r;
  std::vector<int> order(1000);
  for (int i = 0; i < 1000; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  for (int i = 0; i < 1000; ++i) r.keys.push_back(order[i]);
  Dynamic_array<int, 10> a = identity(1000);
  Bucket_sort sorter;
  sorter.sort(a, 0, 1000, Helper{&r});
  EXPECT_EQ(r.calls.size(), 1000u);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(r.keys[a[i]], i);
}

TEST(Bucket_sort, random_keys_with_nan_inside_a_larger_array) {
  std::mt19937 random(11);
  std::uniform_real_distribution<double> uniform(-1e6, 1e6);
  for (const int n : {32, 100, 5000, 100000}) {
    Recorder r;
    const int total = n + 20;
    for (int i = 0; i < total; ++i) r.keys.push_back(uniform(random));
    r.keys[15] = std::nan("");
    Dynamic_array<int, 10> a = identity(total);
    Bucket_sort sorter;
    sorter.sort(a, 10, 10 + n, Helper{&r});
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a[i], i);
    for (int i = 10 + n; i < total; ++i) EXPECT_EQ(a[i], i);
    std::vector<int> sorted(a.begin() + 10, a.begin() + 10 + n);
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], 10 + i) << "a permutation of the stretch";
    // Everything but the NaN key ascends; the NaN key goes with the largest.
    double previous = -std::numeric_limits<double>::infinity();
    for (int i = 10; i < 10 + n; ++i) {
      const double k = r.keys[a[i]];
      if (std::isnan(k)) continue;
      EXPECT_LE(previous, k);
      previous = k;
    }
    // The sorter is reused: a second sort works on its kept scratch memory.
    Dynamic_array<int, 10> b = identity(total);
    r.keys[15] = 0.0;
    sorter.sort(b, 0, total, Helper{&r});
    expect_ascending(r, b, 0, total);
  }
}

// Records sorted in place must come out in the order the handle sort gives
// handles to them, ties included: the sweep's events rely on it. The
// finishing order looks at the key and a coarse class only, so that equal
// records are many and their order shows how each sort placed them.
TEST(Bucket_sort, records_come_out_in_the_order_handles_to_them_do) {
  struct Record {
    double key;
    int cls;
    int place;
  };
  const auto less = [](const Record& a, const Record& b) {
    if (a.key < b.key) return true;
    if (b.key < a.key) return false;
    return a.cls < b.cls;
  };
  struct Case {
    const char* name;
    int n;
    double (*key)(int i, std::mt19937& random);
  };
  const Case cases[] = {
      {"31 records", 31, [](int i, std::mt19937&) { return double(i % 3); }},
      {"one key", 500, [](int, std::mt19937&) { return 2.0; }},
      {"few keys, many ties", 3000, [](int, std::mt19937& r) { return double(r() % 40); }},
      {"spread keys", 5000, [](int, std::mt19937& r) { return std::ldexp(double(r() % 100000), -7); }},
      {"a NaN key", 200, [](int i, std::mt19937& r) { return i == 17 ? std::nan("") : double(r() % 50); }},
      {"an infinite key", 200,
       [](int i, std::mt19937& r) { return i == 5 ? std::numeric_limits<double>::infinity() : double(r() % 9); }},
      // Distinct keys crowding into the first bucket, past a few far ones.
      {"crowded keys", 5000,
       [](int i, std::mt19937&) { return i < 4 ? 1e6 * i : std::ldexp(double(i * 7919 % 5000), -16); }},
      // More records than buckets: distinct uneven keys; equal records in
      // one bucket that finer buckets would split.
      {"many crowded keys", 70000, [](int i, std::mt19937&) { return std::pow(double(i * 40503LL % 70000), 3.0); }},
      {"many equal records", 100000, [](int i, std::mt19937& r) { return i < 100 ? 1e4 * i : double(r() % 15); }},
  };
  for (const Case& c : cases) {
    std::mt19937 random(5);
    std::vector<Record> records;
    for (int i = 0; i < c.n; ++i) records.push_back({c.key(i, random), int(random() % 3), i});
    struct By_handle {
      const std::vector<Record>* records;
      double get_value(int h) const { return (*records)[size_t(h)].key; }
      void user_sort(int begin, int end, Dynamic_array<int, 10>& a) const {
        const std::vector<Record>& r = *records;
        std::sort(a.begin() + begin, a.begin() + end, [&r](int x, int y) {
          const Record &p = r[size_t(x)], &q = r[size_t(y)];
          if (p.key < q.key) return true;
          if (q.key < p.key) return false;
          return p.cls < q.cls;
        });
      }
    };
    Dynamic_array<int, 10> handles = identity(c.n);
    Bucket_sort sorter;
    sorter.sort(handles, 0, c.n, By_handle{&records});
    std::vector<Record> moved = records;
    Bucket_sort::sort_records(moved, [](const Record& r) { return r.key; }, less);
    ASSERT_EQ(int(moved.size()), c.n) << c.name;
    for (int i = 0; i < c.n; ++i) ASSERT_EQ(moved[size_t(i)].place, handles[i]) << c.name << " at " << i;
  }
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
