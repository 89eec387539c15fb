// Geometry::Index_hash_table: a chained hash table of int elements whose
// hashing and equality the caller supplies; chains live in pooled lists and
// nodes are int32 handles, -1 none. One thread at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/storage/block_array.h"
#include "geometry/storage/index_multi_dc_list.h"

namespace Kaldo_pelltide {
namespace Geometry {

// A non-negative int modulo a count from 1 on; where the compiler has
// 128-bit integers, by a multiplication with 2^64 / count rounded up instead
// of a division (exact for every such value and count).
class Bucket_modulo {
 public:
  explicit Bucket_modulo(int count)
      : magic_(~std::uint64_t(0) / static_cast<std::uint32_t>(count) + 1), count_(static_cast<std::uint32_t>(count)) {}
  int operator()(int value) const {
#ifdef __SIZEOF_INT128__
    const std::uint64_t low = magic_ * static_cast<std::uint32_t>(value);
    return static_cast<int>((static_cast<unsigned __int128>(low) * count_) >> 64);
#else
    return static_cast<int>(static_cast<std::uint32_t>(value) % count_);
#endif
  }

 private:
  std::uint64_t magic_;  // 0 for a count of one
  std::uint32_t count_;
};

// The bucket count is fixed at construction; there is no rehashing. Equal
// elements are not merged. Node handles are not validated.
class Index_hash_table {
 public:
  // Hashing and equality of elements, and of outside keys that stand for
  // elements. Hashes must be non-negative; a key's hash must agree with the
  // hash of the elements equal to it.
  class Hash_function {
   public:
    virtual int get_hash(int element) = 0;
    virtual bool equal(int element_a, int element_b) = 0;
    virtual int get_hash(void* key) = 0;
    virtual bool equal(void* key, int element) = 0;
    virtual ~Hash_function() = default;
  };

  // Requires: bucket_count >= 1, else std::invalid_argument.
  Index_hash_table(int bucket_count, std::shared_ptr<Hash_function> hash);

  // Reserves min(count, bucket count) chains and count nodes.
  void reserve_elements(int count);

  // Appends the element to its bucket's chain; returns the new node.
  int add_element(int element);

  // Removes every node of the element's bucket holding exactly this int.
  // Throws std::invalid_argument when the bucket is empty.
  void delete_element(int element);

  // Removes the node. Throws std::invalid_argument when its element's bucket
  // is empty.
  void delete_node(int node);

  // The first node of the bucket whose element equals element (the stored
  // element passed first to equal), or -1.
  int find_node(int element) const;
  // The first node of the key's bucket whose element equals the key, or -1.
  int find_node(void* key) const;
  // The next node of node's chain whose element equals node's element, or -1.
  int get_next_node(int node) const;

  // The first node of bucket hash mod bucket count, or -1; the next node of
  // the same chain, or -1.
  int get_first_in_bucket(int hash) const {
    const int chain = buckets_[bucket_of_(hash)];
    return chain == -1 ? -1 : chains_.get_first(chain);
  }
  int get_next_in_bucket(int node) const { return chains_.get_next(node); }

  // Requires: the table is not empty.
  int get_any_node() const { return chains_.get_first(chains_.get_first_list()); }
  int get_any_element() const { return get_element(get_any_node()); }

  int get_element(int node) const { return chains_.get_data(node); }
  bool is_empty() const { return chains_.is_empty(); }

  // Empties every bucket; the pools keep their memory.
  void clear();

  void dbg_print_bucket_histogram_() const {}

 private:
  int bucket_of_(int hash) const { return bucket_modulo_(hash); }
  // Deletes the chain of bucket when it has become empty.
  void drop_chain_if_empty_(int bucket, int chain);

  Block_array<int> buckets_;  // chain handle per bucket, -1 when empty
  Bucket_modulo bucket_modulo_;
  Index_multi_dc_list chains_;
  std::shared_ptr<Hash_function> hash_;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
