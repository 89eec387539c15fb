// Ruvalo::Priority_queue: the indexed 4-ary min-heap of the network searches.
// It owns every search state of one search: elements are carved from blocks
// of up to ~8 KB and stay at their address (popped ones too) until clear()
// or destruction, so states can point to their parents. An element keeps
// its heap position; the heap itself holds element numbers beside their
// priorities, so that comparisons read the heap array alone. Records are
// found by a direct slot per key (when the keys are dense: see
// set_direct_keys) and an open-addressing map for the rest.
// Single-threaded.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace Priority_queue_detail_ {
// Whether Hash also tags records (a member tag(record) giving 32 bits).
template <typename Hash, typename Record, typename = void>
struct Has_tag : std::false_type {};
template <typename Hash, typename Record>
struct Has_tag<Hash, Record, decltype(void(std::uint32_t(Hash().tag(std::declval<const Record&>()))))>
    : std::true_type {};
}  // namespace Priority_queue_detail_

/// Hash may also give each record a 32-bit tag, a member tag(record), that
/// its heap entry carries in its spare bytes, so that the next state's data
/// can be asked for before its element is read (top_tag). Record, Hash and
/// Equal may still be incomplete where the queue type is named (a record
/// points to its parent's element).
template <typename Record, typename Hash, typename Equal, typename Priority>
class Priority_queue {
 public:
  /// One search state. A pointer to an element is a pointer to its record.
  /// Packed to 4 bytes: a search's peak memory is mostly elements, and a
  /// double's alignment would pad a record of 32 bytes and its priority
  /// and heap position to 48.
#pragma pack(push, 4)
  struct Element_info {
    Record record;
    Priority priority;
    /// Its position in the heap array; -1 once popped.
    std::int32_t heap_index;
  };
#pragma pack(pop)

  Priority_queue() = default;
  Priority_queue(const Priority_queue&) = delete;
  Priority_queue& operator=(const Priority_queue&) = delete;
  ~Priority_queue() {
    release_direct_chunks_();
    release_blocks_();
  }

  /// Adds a state. Requires: no equal record is queued (callers find()
  /// first), and the key fields of a pushed record never change. Throws
  /// std::bad_alloc when no block can be had.
  Element_info* push(const Record& record, Priority priority) {
    const std::uint32_t number = static_cast<std::uint32_t>(element_count_);
    Element_info* e = allocate_(record, priority);
    std::uint32_t* direct = direct_slot_(record, true);
    if (direct != nullptr && *direct == 0) {
      *direct = number + 1;
    } else {
      insert_slot_(number);
    }
    const Heap_entry entry{priority, number, tag_(record)};
    heap_.push_back(entry);
    sift_up_(heap_.size() - 1, entry);
    return e;
  }

  /// The element of a record equal to `record`, or null.
  Element_info* find(const Record& record) const {
    const std::size_t d = direct_key_(record);
    if (d < direct_count_) {
      const std::uint32_t* const slot = direct_slot_(d);
      const std::uint32_t n = slot == nullptr ? 0 : *slot;
      if (n == 0) return nullptr;  // the direct slot fills first
      Element_info* e = element_at_(n - 1);
      if (Equal()(e->record, record)) return e;
    }
    if (hashed_count_ == 0) return nullptr;
    for (std::size_t i = slot_of_(record);; i = (i + 1) & mask_) {
      const std::uint32_t n = slots_[i];
      if (n == 0) return nullptr;
      Element_info* e = element_at_(n - 1);
      if (Equal()(e->record, record)) return e;
    }
  }

  /// Stores a lower priority; a popped element stays out of the heap.
  void decrease_priority(Element_info* e, Priority priority) {
    e->priority = priority;
    const std::int32_t i = e->heap_index;
    if (i >= 0) {
      const std::size_t at = static_cast<std::size_t>(i);
      sift_up_(at, {priority, heap_[at].number, tag_(e->record)});
    }
  }

  /// Requires: !empty().
  Element_info* pop() {
    Element_info* const top = element_at_(heap_.front().number);
    top->heap_index = -1;
    const Heap_entry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) sift_down_(0, last);
    return top;
  }

  /// Asks for the least element's memory ahead of its pop (a hint only):
  /// both lines, as an element may straddle two.
  void prefetch_top() const {
    if (heap_.empty()) return;
    const char* const e = reinterpret_cast<const char*>(element_at_(heap_.front().number));
    __builtin_prefetch(e);
    __builtin_prefetch(e + sizeof(Element_info) - 1);
  }

  /// Asks for the memory that find(record) reads first, its direct slot
  /// (a hint only).
  void prefetch_find(const Record& record) const {
    const std::size_t d = direct_key_(record);
    if (d >= direct_count_) return;
    const std::uint32_t* const slot = direct_slot_(d);
    if (slot != nullptr) __builtin_prefetch(slot);
  }

  bool empty() const { return heap_.empty(); }
  /// The tag of the least element's record when it was pushed or last
  /// lowered (0 when Hash gives none). Requires: !empty().
  std::uint32_t top_tag() const { return heap_.front().tag; }
  /// The least priority queued. Requires: !empty().
  Priority top_priority() const { return heap_.front().priority; }
  std::size_t size() const { return heap_.size(); }
  /// Elements handed out since the last clear.
  std::size_t element_count() const { return element_count_; }

  /// Forgets every element (their pointers become invalid) and releases the
  /// blocks; the heap and the record map keep their capacity (a solve's
  /// searches refill them to similar sizes, and growing the map again
  /// would place every element anew).
  void clear() {
    heap_.clear();
    if (hashed_count_ != 0) std::fill(slots_.begin(), slots_.end(), 0);
    hashed_count_ = 0;
    release_direct_chunks_();
    release_blocks_();
  }

  /// Gives records whose hash h lies in 0 to `count` - 1 a slot of their
  /// own (the first such record of each h; the others, and other hashes,
  /// go to the map): 4 bytes a key in chunks made as keys are met, no
  /// hashing, and neighbouring keys near each other. 0 turns it off.
  /// Requires: empty.
  void set_direct_keys(std::size_t count) {
    release_direct_chunks_();
    direct_count_ = count;
    // The smallest chunks whose numbers fit the table's 16 bits.
    direct_chunk_bits_ = 4;
    while (count != 0 && ((count - 1) >> direct_chunk_bits_) >= 0xFFFF) ++direct_chunk_bits_;
    direct_chunk_mask_ = (std::size_t{1} << direct_chunk_bits_) - 1;
    slab_bits_ = std::max<unsigned>(9, direct_chunk_bits_);
    direct_chunks_.assign((count + direct_chunk_mask_) >> direct_chunk_bits_, 0);
    direct_chunks_.shrink_to_fit();
  }

 private:
  // Functions, not constants: the queue type is named while Record may be
  // incomplete.
  static constexpr std::size_t block_bytes_ = 8192;
  // A power of two, so that an element's number finds it.
  static constexpr std::size_t block_shift_() {
    std::size_t shift = 0;
    while ((std::size_t{2} << shift) * sizeof(Element_info) <= block_bytes_) ++shift;
    return shift;
  }
  static constexpr std::size_t elements_per_block_() { return std::size_t{1} << block_shift_(); }

  static std::uint32_t tag_(const Record& record) {
    return tag_(record, Priority_queue_detail_::Has_tag<Hash, Record>());
  }
  static std::uint32_t tag_(const Record& record, std::true_type) { return Hash().tag(record); }
  static std::uint32_t tag_(const Record&, std::false_type) { return 0; }

  void release_blocks_() {
    for (Element_info* block : blocks_) ::operator delete(static_cast<void*>(block), std::nothrow);
    blocks_.clear();
    element_count_ = 0;
  }

  Element_info* element_at_(std::size_t n) const {
    return blocks_[n >> block_shift_()] + (n & (elements_per_block_() - 1));
  }
  // The heap position of element n.
  std::int32_t& position_(std::size_t n) const { return element_at_(n)->heap_index; }
  // The record's direct key, or a value past the keys for none.
  std::size_t direct_key_(const Record& record) const {
    return direct_count_ == 0 ? std::size_t(-1) : static_cast<std::size_t>(Hash()(record));
  }
  // The direct slot of key d (below direct_count_), null while its chunk is
  // not made.
  std::uint32_t* direct_slot_(std::size_t d) const {
    const std::uint16_t chunk = direct_chunks_[d >> direct_chunk_bits_];
    if (chunk == 0) return nullptr;
    const std::size_t g = (static_cast<std::size_t>(chunk - 1) << direct_chunk_bits_) + (d & direct_chunk_mask_);
    return direct_slabs_[g >> slab_bits_] + (g & ((std::size_t{1} << slab_bits_) - 1));
  }
  // The record's direct slot, its chunk made if need be; null for none.
  std::uint32_t* direct_slot_(const Record& record, bool make) {
    const std::size_t d = direct_key_(record);
    if (d >= direct_count_) return nullptr;
    std::uint16_t& chunk = direct_chunks_[d >> direct_chunk_bits_];
    if (chunk == 0) {
      if (!make) return nullptr;
      if (((direct_made_ << direct_chunk_bits_) & ((std::size_t{1} << slab_bits_) - 1)) == 0) {
        std::unique_ptr<std::uint32_t[]> slab(new std::uint32_t[std::size_t{1} << slab_bits_]());
        direct_slabs_.push_back(slab.get());
        slab.release();
      }
      chunk = static_cast<std::uint16_t>(++direct_made_);
    }
    return direct_slot_(d);
  }
  void release_direct_chunks_() {
    if (direct_made_ != 0) std::fill(direct_chunks_.begin(), direct_chunks_.end(), 0);
    for (std::uint32_t* slab : direct_slabs_) delete[] slab;
    direct_slabs_.clear();
    direct_made_ = 0;
  }

  Element_info* allocate_(const Record& record, Priority priority) {
    static_assert(alignof(Element_info) <= alignof(std::max_align_t), "blocks are max-aligned");
    static_assert(std::is_trivially_destructible<Element_info>::value, "blocks are freed without destructors");
    const std::size_t k = element_count_ & (elements_per_block_() - 1);
    if (k == 0) {
      void* memory = ::operator new(elements_per_block_() * sizeof(Element_info), std::nothrow);
      if (memory == nullptr) throw std::bad_alloc();
      try {
        blocks_.push_back(static_cast<Element_info*>(memory));
      } catch (...) {
        ::operator delete(memory, std::nothrow);
        throw;
      }
    }
    Element_info* e = new (blocks_.back() + k) Element_info{record, priority, -1};
    ++element_count_;
    return e;
  }

  // The record map: open addressing with linear probing over element
  // numbers + 1 (0 for none), at most half full. Keys are read from the
  // elements' records, whose key fields the searches never change after a
  // push.
  void insert_slot_(std::uint32_t number) {
    ++hashed_count_;
    if (2 * hashed_count_ > slots_.size()) {
      std::vector<std::uint32_t> old;
      old.swap(slots_);
      slots_.assign(old.empty() ? 64 : 2 * old.size(), 0);
      mask_ = slots_.size() - 1;
      ++shift_bits_;
      for (const std::uint32_t x : old) {
        if (x != 0) place_(x);
      }
    }
    place_(number + 1);
  }
  // Fibonacci hashing: the searches' hashes are element ids, whose runs of
  // neighbours would otherwise fill runs of slots and make probes long.
  std::size_t slot_of_(const Record& record) const {
    const std::uint64_t h = static_cast<std::uint64_t>(Hash()(record)) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> (64 - shift_bits_));
  }
  void place_(std::uint32_t slot) {
    std::size_t i = slot_of_(element_at_(slot - 1)->record);
    while (slots_[i] != 0) i = (i + 1) & mask_;
    slots_[i] = slot;
  }

  // Elements are trivially destructible records (ids, costs, a parent
  // pointer): blocks are released without running destructors.
  struct Heap_entry {
    Priority priority;
    std::uint32_t number;
    std::uint32_t tag;
  };
  // The heap holds each element's priority beside its number, so that
  // comparisons read the heap array alone. Both place `moving` from the
  // hole at i (passed, not read back from the array: a 16-byte read of an
  // entry just written in two parts stalls on the stores).
  void sift_up_(std::size_t i, const Heap_entry moving) {
    while (i > 0) {
      const std::size_t parent = (i - 1) / 4;
      const Heap_entry above = heap_[parent];
      if (!(moving.priority < above.priority)) break;
      heap_[i] = above;
      position_(above.number) = static_cast<std::int32_t>(i);
      i = parent;
    }
    heap_[i] = moving;
    position_(moving.number) = static_cast<std::int32_t>(i);
  }

  void sift_down_(std::size_t i, const Heap_entry moving) {
    const std::size_t n = heap_.size();
    for (;;) {
      const std::size_t first = 4 * i + 1;
      if (first >= n) break;
      // The first least child, by selects rather than branches (which the
      // priorities make unpredictable).
      const Heap_entry* const c = &heap_[first];
      Priority least = c[0].priority;
      std::size_t k = 0;
      if (n - first >= 4) {
        for (std::size_t m = 1; m < 4; ++m) {
          // A mask, not a conditional, so that no branch comes back.
          const std::size_t lower = std::size_t{0} - static_cast<std::size_t>(c[m].priority < least);
          k ^= (k ^ m) & lower;
          least = c[m].priority < least ? c[m].priority : least;
        }
      } else {
        for (std::size_t m = 1; m < n - first; ++m) {
          if (c[m].priority < least) {
            k = m;
            least = c[m].priority;
          }
        }
      }
      if (!(least < moving.priority)) break;
      const Heap_entry up = c[k];
      heap_[i] = up;
      position_(up.number) = static_cast<std::int32_t>(i);
      i = first + k;
    }
    heap_[i] = moving;
    position_(moving.number) = static_cast<std::int32_t>(i);
  }

  // The heap's array, placed so that the four children of each node (4i + 1
  // to 4i + 4) share one 64-byte line: a sift down reads a line per level.
  class Heap_array_ {
   public:
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    Heap_entry& operator[](std::size_t i) { return data_[i]; }
    const Heap_entry& operator[](std::size_t i) const { return data_[i]; }
    const Heap_entry& front() const { return data_[0]; }
    const Heap_entry& back() const { return data_[size_ - 1]; }
    void push_back(const Heap_entry& entry) {
      if (size_ == capacity_) grow_();
      data_[size_++] = entry;
    }
    void pop_back() { --size_; }
    void clear() { size_ = 0; }

   private:
    void grow_() {
      const std::size_t capacity = capacity_ == 0 ? 64 : capacity_ + capacity_ / 2;
      std::vector<Heap_entry> storage(capacity + 3);
      // Entry 1 on a line boundary: the array starts 48 bytes past one.
      const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(storage.data());
      const std::size_t shift = at % sizeof(Heap_entry) == 0 ? (48 + 64 - at % 64) % 64 / sizeof(Heap_entry) : 0;
      Heap_entry* const data = storage.data() + shift;
      std::copy(data_, data_ + size_, data);
      storage_.swap(storage);
      data_ = data;
      capacity_ = capacity;
    }
    std::vector<Heap_entry> storage_;
    Heap_entry* data_ = nullptr;
    std::size_t size_ = 0, capacity_ = 0;
  };
  static_assert(sizeof(Heap_entry) == 16, "four entries to a line");
  Heap_array_ heap_;
  std::vector<std::uint32_t> slots_;
  std::size_t mask_ = 0;
  int shift_bits_ = 5;  // log2 of the slot count, once slots exist
  std::size_t hashed_count_ = 0;  // elements in slots_
  // Per direct key: the element's number + 1, 0 for none; in chunks of
  // 16 keys (64 bytes: a search reaches parts of rows, and larger chunks
  // held mostly empty slots; more on networks of over 2^20 keys, so that
  // the numbers of all chunks fit 16 bits), made when a key of theirs is
  // met and carved in order from 2 KB slabs (so that a chunk costs no
  // allocation of its own). Per chunk of keys: the made chunk's number + 1,
  // 0 for none.
  unsigned direct_chunk_bits_ = 4;
  std::size_t direct_chunk_mask_ = 15;
  unsigned slab_bits_ = 9;  // log2 of a slab's slots
  std::size_t direct_count_ = 0;
  std::vector<std::uint16_t> direct_chunks_;
  std::vector<std::uint32_t*> direct_slabs_;
  std::size_t direct_made_ = 0;
  std::vector<Element_info*> blocks_;
  std::size_t element_count_ = 0;
};

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
