// The multi-dimensional sparse index of the second-level dictionaries: for a
// tuple of key ids (k0, ..., kd-1), the dense value numbered to it, or every
// value whose tuple agrees on the components not left open. Stored as a
// compressed storage of 32-bit words; a negative cache can remember the last
// tuple without values per slot. One thread at a time (a lookup changes the
// storage's cache and the negative cache).
//
// Table (word indexes into the storage): 0 d; 1 n0; 2 .. 1 + n0 the word of
// each k0's level-1 node. Inner node (levels 1 .. d-2) at p: n, n component
// values ascending, n child node words. Last-level node at p: base, n, n
// component values ascending; the i-th of them has the value base + i.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;
class Compressed_storage_uint32;

class Sparse_array : public Memory_consumer_proxy {
 public:
  // A component that matches every value at its level.
  static constexpr unsigned open_component = 0xFFFFFFFFu;

  Sparse_array();
  ~Sparse_array() override;

  // Binds the table at the stream's position (1000 blocks in the storage's
  // first limit) and, with `negative_cache`, sizes the cache from n0.
  // Throws Geocode_exception code 1, before the cache is made, for a table
  // that does not lie in the stream, has more components than words or
  // than `max_dimensions`, or fewer words than its n0 first-component nodes.
  void initialize(const std::shared_ptr<Bit_stream>& stream, bool negative_cache,
                  unsigned max_dimensions = 0xFFFFFFFFu);

  // The value of the tuple `keys` (dimensions() components, none open);
  // false when the table holds no such tuple or d <= 1.
  bool at(const unsigned* keys, unsigned* value);
  // Appends to `values` (expected empty) every value of the tuples that
  // agree with `keys` on the components that are not open_component, in
  // table order; true when any. Throws Geocode_exception code 1 for node
  // words outside the table and for a lookup that reaches more entries than
  // the table has words (its nodes do not form a tree).
  bool at(const unsigned* keys, std::vector<unsigned>& values);

  unsigned dimensions() const { return dimensions_; }

 protected:
  Memory_consumer* _mc_get_child_consumer() override;
  unsigned _mc_get_own_consumption() override { return own_bytes_; }

 private:
  unsigned word_(std::uint64_t index);
  // Binary search of `key` among the n words after p; the word index or -1.
  long long find_(std::uint64_t p, std::uint64_t n, unsigned key);
  void collect_(const unsigned* keys, unsigned level, std::uint64_t p, std::vector<unsigned>& values,
                std::uint64_t& budget);

  // Set once by initialize.
  std::shared_ptr<Compressed_storage_uint32> storage_;
  std::shared_ptr<Bit_stream> stream_;
  unsigned dimensions_ = 0;
  unsigned first_count_ = 0;
  unsigned own_bytes_ = 0;
  // The negative cache, written by the lookups: slot h records the last
  // tuple that found nothing (probed, not found, its components).
  std::vector<bool> probed_;
  std::vector<bool> found_;
  std::vector<std::vector<unsigned>> recorded_;
  unsigned slots_ = 1;
  bool negative_cache_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
