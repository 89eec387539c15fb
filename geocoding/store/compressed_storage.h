// A table of a data item stored as independently compressed blocks of a
// fixed value count, read lazily: only the block offsets stay resident;
// blocks are decoded on first access into a least-recently-used cache whose
// byte limit the memory manager sets. Shares its bit stream with the data
// item; one thread at a time (a lookup changes the cache and reports to the
// manager).
//
// Layout at byte `start` of the stream (offsets relative to `start`):
//   short header: table offset (4), value count (4), values per block (4)
//   long header:  0xFFFFFFFF (4), table offset (8), value count (8, low 32
//                 bits used), values per block (4)
//   the block offset table (an unsigned 32-bit array after a short header,
//   64-bit after a long one), read only when the count is not 0; entry k is
//   block k's position, where the kind's block decoder reads it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "geocoding/store/const_array.h"
#include "geocoding/store/memory_manager.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Bit_stream;

// What a decoded block holds: the values themselves, or, for strings, 16-bit
// units (the strings' offsets, then the strings).
template <typename T>
struct Compressed_block_unit {
  using type = T;
};
template <>
struct Compressed_block_unit<std::wstring> {
  using type = std::uint16_t;
};

template <typename T>
class Compressed_storage : public Const_array<T>, public Memory_consumer {
 public:
  Compressed_storage();
  ~Compressed_storage() override;
  Compressed_storage(const Compressed_storage&) = delete;
  Compressed_storage& operator=(const Compressed_storage&) = delete;

  unsigned size() override { return count_; }
  // The value at `index`, decoding its block on a miss (at most one block is
  // dropped per miss) and reporting the hit or miss to the memory manager
  // after the value is taken. Throws Geocode_exception code 1 for an index
  // not below size() (indexes come from the data) and when a block does not
  // decode to its value count; the block decoder's failures propagate.
  // std::logic_error when the storage is not initialized.
  T at(unsigned index) override {
    // Lookups that stay in the most recently used block need neither the
    // division, the hash lookup nor the splice.
    if (index - front_begin_ < front_end_ - front_begin_) {
      T value = value_in_front_(index - front_begin_);
      if (memory_manager_ != nullptr) memory_manager_->cache_hit(consumer_index_, true);
      return value;
    }
    return at_other_block_(index);
  }

  // Unadjustable: block count x (8 or 4, the offset width) + 96. Maximum:
  // block count x (value size x block size + 32). Used and limit include the
  // unadjustable part. Figures beyond 32 bits stay at the largest 32-bit one.
  unsigned mc_get_unajustable_mem() override;
  unsigned mc_get_adjustable_mem_max() override;
  unsigned mc_get_adjustable_mem_used() override { return used_; }
  unsigned mc_get_adjustable_mem_limit() override { return limit_; }
  // Sets the limit and drops least recently used blocks until the use fits;
  // the current limit again evicts nothing. Returns the limit now in force.
  unsigned mc_set_adjustable_mem_limit(unsigned limit) override;
  void mc_set_memory_manager(unsigned index, Memory_manager* manager) override;

  // Binds the storage to its table at byte `start` of `stream`: reads the
  // header and the offset table; the first limit caches max_cached_blocks
  // blocks. Throws Geocode_exception code 1 when the block size is 0 or above
  // 65535 (block value counts are 16-bit), or the table or a block lies
  // outside the stream; the storage then holds no values.
  void initialize(const std::shared_ptr<Bit_stream>& stream, long long start, unsigned max_cached_blocks);
  // Frees the cache and the offsets, releases the stream and the manager;
  // keeps the limit, count and block size.
  void deinitialize();
  void _delete_lru_block();

 private:
  using Unit = typename Compressed_block_unit<T>::type;

  struct Cache_block {
    unsigned byte_size = 0;
    std::unique_ptr<Unit[]> values;
    int block_number = -1;
    std::uint16_t value_count = 0;
  };
  // The block sits in its list element: one allocation, and one pointer
  // fewer for a hit to follow.
  struct Cache_block_list_element {
    Cache_block block;
    Cache_block_list_element* previous = nullptr;
    Cache_block_list_element* next = nullptr;
  };

  T at_other_block_(unsigned index);
  T value_in_front_(unsigned k) const {
    if constexpr (std::is_same<T, std::wstring>::value) {
      return string_in_front_(k);
    } else {
      return front_values_[k];
    }
  }
  std::wstring string_in_front_(unsigned k) const;
  void read_tables_(const std::shared_ptr<Bit_stream>& stream, long long start, unsigned max_cached_blocks);
  const Cache_block& load_block_(unsigned block);
  void unlink_(Cache_block_list_element* element);
  void push_front_(Cache_block_list_element* element);
  unsigned block_bytes_() const;

  // Read by initialize.
  unsigned block_size_ = 0;
  long long start_ = 0;
  unsigned count_ = 0;
  unsigned block_count_ = 0;
  // The accounting the manager reads and sets.
  unsigned limit_ = 0;
  unsigned used_ = 96;
  unsigned consumer_index_ = 0;
  Memory_manager* memory_manager_ = nullptr;  // not owned
  // The cache: slot k owns block k's element while it is cached (a direct
  // table, one pointer per block: a hit costs no hashing and no chain walk);
  // the elements form the circular list through lru_sentinel_, most recently
  // used first. cached_count_ counts the filled slots.
  std::vector<std::unique_ptr<Cache_block_list_element>> slots_;
  unsigned cached_count_ = 0;
  Cache_block_list_element lru_sentinel_;
  // The front of the list (the block at() last used) and its value range
  // [front_begin_, front_end_); empty when that block is gone.
  const Cache_block* front_block_ = nullptr;
  const Unit* front_values_ = nullptr;  // front_block_'s values
  unsigned front_begin_ = 0;
  unsigned front_end_ = 0;
  std::shared_ptr<Bit_stream> stream_;
  // The block offsets: 32-bit after a short header, 64-bit after a long one
  // (long_offsets_); the other pointer is null.
  std::unique_ptr<unsigned int[]> block_offsets_;
  std::unique_ptr<unsigned long long[]> long_block_offsets_;
  bool long_offsets_ = false;
};

extern template class Compressed_storage<unsigned int>;
extern template class Compressed_storage<unsigned long long>;
extern template class Compressed_storage<std::wstring>;

// The three kinds, by value type.
class Compressed_storage_uint32 final : public Compressed_storage<unsigned int> {
 public:
  ~Compressed_storage_uint32() override;
};
class Compressed_storage_uint64 final : public Compressed_storage<unsigned long long> {
 public:
  ~Compressed_storage_uint64() override;
};
class Compressed_storage_string final : public Compressed_storage<std::wstring> {
 public:
  ~Compressed_storage_string() override;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
