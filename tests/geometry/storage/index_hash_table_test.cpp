/*
 * Exercises a hash table of ints whose hashing and equality come from a Hash_function object.
 * Elements whose hashes agree modulo the bucket count share a chain, which keeps insertion order
 * and ends at -1. Adding returns a node index, and that index is what the walking, reading and
 * node deletion calls take. The tests build tables through make_table and mostly compare whole
 * chains through bucket. Bucket_modulo, which computes the remainder that picks a bucket, is
 * checked by itself.
 */
#include "geometry/storage/index_hash_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {
namespace {

// Hashes an element by itself; elements are equal when they agree modulo
// `modulus` (a large modulus makes equality plain). Keys are pointers to int.
class Modulo_hash : public Index_hash_table::Hash_function {
 public:
  // Equal elements must land in the same bucket to be found. The hash ignores the modulus, so a
  // small modulus has to be a multiple of the bucket count, as with 10 and 10; with 1 << 30 the
  // small values used here are equal only when identical.
  explicit Modulo_hash(int modulus) : modulus_(modulus) {}
  int get_hash(int element) override { return element; }
  bool equal(int a, int b) override { return a % modulus_ == b % modulus_; }
  int get_hash(void* key) override { return *static_cast<int*>(key); }
  bool equal(void* key, int element) override { return equal(*static_cast<int*>(key), element); }

 private:
  int modulus_;
};

Index_hash_table make_table(int buckets, int modulus = 1 << 30) {
  return Index_hash_table(buckets, std::make_shared<Modulo_hash>(modulus));
}

// Takes a hash rather than a bucket index: with 10 buckets, 3 and 13 give the same chain.
std::vector<int> bucket(const Index_hash_table& table, int hash) {
  std::vector<int> result;
  for (int n = table.get_first_in_bucket(hash); n != -1; n = table.get_next_in_bucket(n))
    result.push_back(table.get_element(n));
  return result;
}

TEST(Index_hash_table, collisions_share_a_chain_in_order) {
  Index_hash_table table = make_table(10);
  const int three = table.add_element(3);
  table.add_element(13);
  table.add_element(4);
  EXPECT_EQ(three, table.get_first_in_bucket(13));
  EXPECT_EQ((std::vector<int>{3, 13}), bucket(table, 3));
  EXPECT_EQ((std::vector<int>{4}), bucket(table, 4));
  EXPECT_EQ(-1, table.get_first_in_bucket(5));
  // The search has to pass over 3, which heads the chain, to reach 13.
  EXPECT_EQ(table.get_element(table.find_node(13)), 13);
  EXPECT_EQ(-1, table.find_node(23));  // same bucket, not present
}

TEST(Index_hash_table, delete_element_removes_every_copy) {
  Index_hash_table table = make_table(10);
  table.add_element(3);
  table.add_element(3);
  table.delete_element(3);
  EXPECT_EQ(-1, table.get_first_in_bucket(3));
  EXPECT_TRUE(table.is_empty());

  // The chain is now 3, 13, 3, so the copies to remove sit at both its head and its tail.
  table.add_element(3);
  table.add_element(13);
  table.add_element(3);
  table.delete_element(3);
  EXPECT_EQ((std::vector<int>{13}), bucket(table, 3));
  table.delete_element(23);  // absent from a non-empty bucket: nothing changes
  EXPECT_EQ((std::vector<int>{13}), bucket(table, 3));
}

TEST(Index_hash_table, deleting_from_an_empty_bucket_throws) {
  Index_hash_table table = make_table(10);
  const int node = table.add_element(7);
  // Bucket 8 holds nothing, which is an error; an absent element in a bucket that holds others is
  // silently ignored.
  EXPECT_THROW(table.delete_element(8), std::invalid_argument);
  // Removing the last node by index must leave the bucket truly empty, so that the next
  // delete_element throws again.
  table.delete_node(node);
  EXPECT_EQ(-1, table.get_first_in_bucket(7));
  EXPECT_THROW(table.delete_element(7), std::invalid_argument);
  EXPECT_THROW(Index_hash_table(0, std::make_shared<Modulo_hash>(1)), std::invalid_argument);
}

TEST(Index_hash_table, delete_node_keeps_the_rest_of_the_chain) {
  Index_hash_table table = make_table(10);
  table.add_element(1);
  const int middle = table.add_element(11);
  table.add_element(21);
  // Only the node is passed, yet 1 must end up linked to 21.
  table.delete_node(middle);
  EXPECT_EQ((std::vector<int>{1, 21}), bucket(table, 1));
}

TEST(Index_hash_table, equal_elements_through_find_and_next) {
  // 3 and 13 collide in bucket 3 and are equal modulo 10.
  Index_hash_table table = make_table(10, 10);
  const int three = table.add_element(3);
  table.add_element(5);
  const int thirteen = table.add_element(13);
  table.add_element(4);
  EXPECT_EQ(three, table.find_node(13));
  // get_next_node goes on to the next equal element, while get_next_in_bucket takes whatever
  // follows in the chain.
  EXPECT_EQ(thirteen, table.get_next_node(three));
  EXPECT_EQ(-1, table.get_next_node(thirteen));
  // 33 hashes to bucket 3 and equals 3 modulo 10, so the key overloads find the first of the two
  // matches.
  int key = 33;
  EXPECT_EQ(three, table.find_node(static_cast<void*>(&key)));
  key = 6;
  EXPECT_EQ(-1, table.find_node(static_cast<void*>(&key)));
}

TEST(Index_hash_table, any_node_and_clear) {
  Index_hash_table table = make_table(100);
  // Reserving room adds no elements and leaves the later results unaffected.
  table.reserve_elements(1000);
  table.add_element(1);
  table.add_element(2);
  EXPECT_EQ(2, table.get_any_element());  // newest chain first
  EXPECT_EQ(2, table.get_element(table.get_any_node()));
  table.clear();
  EXPECT_TRUE(table.is_empty());
  for (int h = 0; h < 100; ++h) EXPECT_EQ(-1, table.get_first_in_bucket(h)) << h;
  table.add_element(42);
  EXPECT_EQ((std::vector<int>{42}), bucket(table, 42));
}

// The multiply that stands for the division must give the remainder at the
// ends of both ranges and on either side of each multiple of the count.
TEST(Index_hash_table, bucket_modulo_is_the_remainder) {
  const int max = 2147483647;
  for (const int count : {1, 2, 3, 7, 1000, 65536, 999983, 500000005, max - 1, max}) {
    const Bucket_modulo modulo(count);
    std::vector<long long> values{0, 1, 2, max - 1, max, 123456789};
    // The last k gives the largest multiple of count in the int range: for 7 it is 306783378, and
    // 7 * 306783378 + 1 is exactly max. The 1LL keeps the products in 64 bits, since some of them
    // pass max and are skipped below.
    for (const long long k : {1LL, 2LL, 3LL, 1000LL, 1LL * max / count}) {
      for (const long long d : {-1LL, 0LL, 1LL}) values.push_back(k * count + d);
    }
    for (const long long value : values) {
      if (value < 0 || value > max) continue;
      EXPECT_EQ(int(value % count), modulo(int(value))) << value << " mod " << count;
    }
  }
}

TEST(Index_hash_table, many_buckets_span_blocks) {
  Index_hash_table table = make_table(200000);
  for (int e = 0; e < 400000; e += 2) table.add_element(e);
  // The even numbers below 400000 fill each even bucket twice, with e and e + 200000; here 131072
  // + 200000 = 331072.
  EXPECT_EQ((std::vector<int>{131072, 331072}), bucket(table, 131072));
  table.clear();
  EXPECT_EQ(-1, table.get_first_in_bucket(199999));
}

}  // namespace
}  // namespace Geometry
}  // namespace Kaldo_pelltide
