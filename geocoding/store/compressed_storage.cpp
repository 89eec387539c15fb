// Compressed storages: header and offset table, the block cache and its
// accounting, for the three value kinds.
#include "geocoding/store/compressed_storage.h"

#include <limits>
#include <stdexcept>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/deserialize_array.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

namespace {

// The fixed overhead of a storage, and of one cached block, in the figures
// the memory manager reads.
constexpr unsigned storage_overhead = 96;
// load_block_ adds this for a block and _delete_lru_block takes it off again, and block_bytes_
// counts it in the estimates, so all three have to use the same figure.
constexpr unsigned block_overhead = 32;
// A first word of this value selects the long header, so a short header cannot have a table offset
// of 0xFFFFFFFF.
constexpr std::uint32_t long_header_marker = 0xFFFFFFFFu;
// Block value counts are 16-bit.
constexpr unsigned max_block_size = 0xFFFF;

// Saturates instead of wrapping: 0x100000000 becomes 0xFFFFFFFF, where a plain cast would give 0
// and make a huge storage look empty to the accounting.
unsigned clamp_u32_(unsigned long long value) {
  return value > std::numeric_limits<unsigned>::max() ? std::numeric_limits<unsigned>::max()
                                                      : static_cast<unsigned>(value);
}

// The value size the accounting counts, and the block decoder, per kind.
template <typename T>
struct Kind;
template <>
struct Kind<unsigned int> {
  static constexpr unsigned value_size = 4;
  static unsigned decode(Bit_stream& stream, std::unique_ptr<unsigned int[]>& values, unsigned* bytes) {
    return deserialize_array<unsigned int>(stream, values, bytes);
  }
};
template <>
struct Kind<unsigned long long> {
  static constexpr unsigned value_size = 8;
  static unsigned decode(Bit_stream& stream, std::unique_ptr<unsigned long long[]>& values, unsigned* bytes) {
    return deserialize_array<unsigned long long>(stream, values, bytes);
  }
};
template <>
struct Kind<std::wstring> {
  // An estimate for strings, whose blocks hold 16-bit units of varying number. It feeds
  // block_bytes_ only; the use charged for a loaded block comes from the byte count its decoder
  // reports.
  static constexpr unsigned value_size = 4;
  static unsigned decode(Bit_stream& stream, std::unique_ptr<std::uint16_t[]>& values, unsigned* bytes) {
    return deserialize_string_array(stream, values, bytes);
  }
};

}  // namespace

template <typename T>
Compressed_storage<T>::Compressed_storage() {
  // An empty list is the sentinel linked to itself, so unlink_ and push_front_ need no null
  // checks.
  lru_sentinel_.previous = &lru_sentinel_;
  lru_sentinel_.next = &lru_sentinel_;
}

template <typename T>
Compressed_storage<T>::~Compressed_storage() {
  deinitialize();
}

template <typename T>
unsigned Compressed_storage<T>::block_bytes_() const {
  // Example: 1024 values of 4 bytes give 4 x 1024 + 32 = 4128. The product is formed in 64 bits
  // and clamped afterwards.
  return clamp_u32_(static_cast<unsigned long long>(Kind<T>::value_size) * block_size_ + block_overhead);
}

template <typename T>
unsigned Compressed_storage<T>::mc_get_unajustable_mem() {
  return clamp_u32_(static_cast<unsigned long long>(block_count_) * (long_offsets_ ? 8 : 4) + storage_overhead);
}

template <typename T>
unsigned Compressed_storage<T>::mc_get_adjustable_mem_max() {
  return clamp_u32_(static_cast<unsigned long long>(block_count_) * block_bytes_());
}

template <typename T>
void Compressed_storage<T>::initialize(const std::shared_ptr<Bit_stream>& stream, long long start,
                                       unsigned max_cached_blocks) {
  // Drops the cache of an earlier table and also the memory manager, so mc_set_memory_manager has
  // to be called after initialize to have an effect.
  deinitialize();
  try {
    read_tables_(stream, start, max_cached_blocks);
  } catch (...) {
    // A storage that failed to read holds nothing an `at` could reach.
    deinitialize();
    // deinitialize keeps the counts, so they are cleared here; otherwise size() and the memory
    // figures would go on describing a table that was not read.
    count_ = 0;
    block_count_ = 0;
    throw;
  }
}

template <typename T>
void Compressed_storage<T>::read_tables_(const std::shared_ptr<Bit_stream>& stream, long long start,
                                         unsigned max_cached_blocks) {
  stream_ = stream;
  start_ = start;
  long long length = stream_->get_length();
  // A negative length means that the stream's end is unknown; only a negative start is refused
  // then.
  if (start < 0 || (length >= 0 && start > length))
    throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start) + " of " +
                                     std::to_string(length));
  stream_->set_position(start);
  unsigned long long table_offset;
  bool long_form = stream_->read_uint32() == long_header_marker;
  if (long_form) {
    table_offset = stream_->read_uint64();
    count_ = static_cast<unsigned>(stream_->read_uint64());
    block_size_ = stream_->read_uint32();
  } else {
    // The word just read was already the table offset of a short header, so reading starts over.
    stream_->set_position(start);
    table_offset = stream_->read_uint32();
    count_ = stream_->read_uint32();
    block_size_ = stream_->read_uint32();
  }
  // Has to precede the division below, which a block size of 0 would break. The upper bound lets
  // load_block_ store a block's value count in 16 bits.
  if (block_size_ == 0 || block_size_ > max_block_size)
    throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start) + ": blocks of " +
                                     std::to_string(block_size_) + " values");
  // Rounds up without a sum that could wrap near 2^32: 10 values in blocks of 4 make 2 + 1 = 3
  // blocks.
  block_count_ = count_ / block_size_ + (count_ % block_size_ != 0 ? 1 : 0);
  // Offsets are relative to `start` and must stay inside the stream.
  unsigned long long room = length >= 0 ? static_cast<unsigned long long>(length - start)
                                        : static_cast<unsigned long long>(std::numeric_limits<long long>::max() - start);
  if (count_ != 0) {
    // Compared while still unsigned: an offset no larger than `room` can be cast to signed and
    // added to `start` without overflow.
    if (table_offset > room)
      throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start) + ": its block table at " +
                                       std::to_string(table_offset) + ", past the " + std::to_string(room) +
                                       " bytes after it");
    stream_->set_position(start + static_cast<long long>(table_offset));
    unsigned entries;
    bool in_stream = true;
    if (long_form) {
      entries = deserialize_array<unsigned long long>(*stream_, long_block_offsets_);
      // Checks where each block begins, not where it ends, and stops at the first offset beyond
      // the room.
      for (unsigned k = 0; k < entries && in_stream; ++k) in_stream = long_block_offsets_[k] <= room;
    } else {
      entries = deserialize_array<unsigned int>(*stream_, block_offsets_);
      for (unsigned k = 0; k < entries && in_stream; ++k) in_stream = block_offsets_[k] <= room;
    }
    if (entries != block_count_ || !in_stream)
      throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start) + ": " +
                                       std::to_string(entries) + " block offsets for " + std::to_string(block_count_) +
                                       " blocks" + (in_stream ? "" : ", one past its end"));
    // Set before the accounting below, which takes the offset width from it.
    long_offsets_ = long_form;
    slots_.resize(block_count_);
  }
  // Nothing is cached yet, so the use is just the unadjustable part, and it needs block_count_ and
  // long_offsets_ to be final. Example: 10 blocks of 1024 4-byte values after a short header use
  // 10 x 4 + 96 = 136 bytes; with max_cached_blocks 3 the limit becomes 136 + 3 x 4128 = 12520.
  used_ = mc_get_unajustable_mem();
  unsigned long long cached = block_count_ < max_cached_blocks ? block_count_ : max_cached_blocks;
  limit_ = clamp_u32_(used_ + cached * block_bytes_());
}

template <typename T>
void Compressed_storage<T>::deinitialize() {
  while (cached_count_ != 0) _delete_lru_block();
  slots_.clear();
  slots_.shrink_to_fit();
  block_offsets_.reset();
  long_block_offsets_.reset();
  stream_.reset();
  consumer_index_ = 0;
  memory_manager_ = nullptr;
  used_ = storage_overhead;
}

template <typename T>
void Compressed_storage<T>::unlink_(Cache_block_list_element* element) {
  // The element keeps its own stale links, so the caller must relink it with push_front_ or free
  // it.
  element->previous->next = element->next;
  element->next->previous = element->previous;
}

template <typename T>
void Compressed_storage<T>::push_front_(Cache_block_list_element* element) {
  element->previous = &lru_sentinel_;
  // The old first element is read from the sentinel here, before the last statement overwrites
  // that link.
  element->next = lru_sentinel_.next;
  lru_sentinel_.next->previous = element;
  lru_sentinel_.next = element;
}

template <typename T>
void Compressed_storage<T>::_delete_lru_block() {
  Cache_block_list_element* last = lru_sentinel_.previous;
  if (last == &lru_sentinel_) return;
  unlink_(last);
  // The front pointers would dangle once the element is freed. With both bounds at 0 the range
  // test in at() fails for every index, and lookups go through at_other_block_ again.
  if (&last->block == front_block_) {
    front_block_ = nullptr;
    front_values_ = nullptr;
    front_begin_ = front_end_ = 0;
  }
  used_ -= last->block.byte_size + block_overhead;
  --cached_count_;
  slots_[static_cast<unsigned>(last->block.block_number)].reset();  // frees the element, its block and values
}

template <typename T>
const typename Compressed_storage<T>::Cache_block& Compressed_storage<T>::load_block_(unsigned block) {
  // Runs before the size of the new block is known, so the use can stand above the limit until a
  // later miss or a new limit. Even a limit smaller than one block leaves the block being read
  // cached.
  if (cached_count_ != 0 && used_ > limit_) _delete_lru_block();
  // Decoded before it enters the cache, so that a failing block leaves the
  // cache as it was.
  auto element = std::make_unique<Cache_block_list_element>();
  Cache_block& loaded = element->block;
  unsigned long long offset = long_offsets_ ? long_block_offsets_[block] : block_offsets_[block];
  stream_->set_position(start_ + static_cast<long long>(offset));
  unsigned bytes = 0;
  unsigned values = Kind<T>::decode(*stream_, loaded.values, &bytes);
  // The last block may be shorter: with 10 values in blocks of 4, block 2 must hold 10 - 2 x 4 =
  // 2.
  unsigned expected = block + 1 < block_count_ ? block_size_ : count_ - block * block_size_;
  if (values != expected)
    throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start_) + ": block " +
                                     std::to_string(block) + " holds " + std::to_string(values) + " values, not " +
                                     std::to_string(expected));
  loaded.byte_size = bytes;
  loaded.value_count = static_cast<std::uint16_t>(values);
  loaded.block_number = static_cast<int>(block);
  used_ = clamp_u32_(static_cast<unsigned long long>(used_) + bytes + block_overhead);
  push_front_(element.get());
  // Moves only the owning pointer; the element stays where it is on the heap, so the list links
  // and `loaded` remain valid.
  slots_[block] = std::move(element);
  ++cached_count_;
  return loaded;
}

template <typename T>
T Compressed_storage<T>::at_other_block_(unsigned index) {
  // An uninitialized storage has an empty front range, so its lookups all arrive here.
  if (!stream_) throw std::logic_error("Compressed storage is not initialized");
  if (index >= count_)
    throw Geocode_exception::damaged("compressed storage at byte " + std::to_string(start_) + ": value " +
                                     std::to_string(index) + " of " + std::to_string(count_));
  unsigned block = index / block_size_;
  bool hit = true;
  const Cache_block* found = nullptr;
  Cache_block_list_element* cached = slots_[block].get();
  if (cached != nullptr) {
    // A hit becomes the most recently used block, which puts it last in line for eviction.
    unlink_(cached);
    push_front_(cached);
    found = &cached->block;
  } else {
    hit = false;
    found = &load_block_(block);
  }
  front_block_ = found;
  front_values_ = found->values.get();
  // Example: with blocks of 1024, index 2500 falls in block 2, the range becomes [2048, 3072) and
  // the value is number 452 of the block. Later indexes in that range are answered by at() itself.
  front_begin_ = block * block_size_;
  front_end_ = front_begin_ + found->value_count;
  T value = value_in_front_(index - front_begin_);
  // Last: a management run started by the report may drop this very block.
  if (memory_manager_ != nullptr) memory_manager_->cache_hit(consumer_index_, hit);
  return value;
}

template <typename T>
std::wstring Compressed_storage<T>::string_in_front_(unsigned k) const {
  // String k of a string block: from its offset to the unit 0 that the
  // deserialiser guarantees inside the buffer.
  const auto& units = front_block_->values;
  unsigned size = front_block_->byte_size / sizeof(Unit);
  std::wstring text;
  // Offsets count units from the start of the buffer. Units {2, 5, 'a', 'b', 0, 'c', 0} give "ab"
  // for k = 0 and "c" for k = 1. Each unit becomes one wchar_t, so a surrogate pair stays two
  // elements.
  for (unsigned i = units[k]; i < size && units[i] != 0; ++i) text.push_back(static_cast<wchar_t>(units[i]));
  return text;
}

template <typename T>
unsigned Compressed_storage<T>::mc_set_adjustable_mem_limit(unsigned limit) {
  if (limit == limit_) return limit_;
  // A limit below the unadjustable part is accepted: the loop ends with an empty cache. The front
  // block can go too.
  limit_ = limit;
  while (cached_count_ != 0 && limit < used_) _delete_lru_block();
  return limit;
}

template <typename T>
void Compressed_storage<T>::mc_set_memory_manager(unsigned index, Memory_manager* manager) {
  consumer_index_ = index;
  memory_manager_ = manager;
}

// The member definitions live in this source file and the header declares these instantiations
// extern, so a further value type needs a line here, one there and a Kind specialisation.
template class Compressed_storage<unsigned int>;
template class Compressed_storage<unsigned long long>;
template class Compressed_storage<std::wstring>;

Compressed_storage_uint32::~Compressed_storage_uint32() = default;
Compressed_storage_uint64::~Compressed_storage_uint64() = default;
Compressed_storage_string::~Compressed_storage_string() = default;

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
