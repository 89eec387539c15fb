// Topo_graph_records: the record pools of the topology graph. Records of
// Stride int32 fields (a power of two) in one contiguous array, as the graph
// reads them field by field on every step: a handle is the record's offset
// plus one (never -1, 0 or a marker), its position (0, 1, 2, ... in order of
// first use) the offset divided by the stride, so a field is one load. A new
// record has every field -1; a freed one goes to a free list, except the
// newest, which gives its place back to the end. Handles grow with
// positions. Handles are not validated. One thread at a time.
#pragma once

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>

#include "geometry/storage/scratch_memory.h"

namespace Kaldo_pelltide {
namespace Geometry {

template <int Stride>
class Topo_graph_records {
  static_assert((Stride & (Stride - 1)) == 0, "the position is a shift of the offset");
  static constexpr int shift_ = Stride == 1 ? 0 : Stride == 2 ? 1 : Stride == 4 ? 2 : Stride == 8 ? 3 : Stride == 16 ? 4 : 5;
  static_assert(1 << shift_ == Stride, "a stride of at most 32");

 public:
  /// A record whose fields are all -1: the most recently freed one, else a
  /// new one at the end (the storage grows by half). Throws
  /// std::invalid_argument past the handle range, std::bad_alloc.
  int new_element() {
    int handle = free_head_;
    if (handle != -1) {
      free_head_ = fields_.records[size_t(handle - 1)];
    } else {
      if (end_ == capacity_ * Stride) grow_(capacity_ + capacity_ / 2);
      handle = end_ + 1;
      end_ += Stride;
    }
    // Every field -1: all bits set.
    std::memset(&fields_.records[size_t(handle - 1)], 0xff, sizeof(int) * Stride);
    ++size_;
    return handle;
  }
  /// Returns the record to the pool.
  void delete_element(int handle) {
    if (handle - 1 + Stride == end_) {
      end_ -= Stride;
    } else {
      fields_.records[size_t(handle - 1)] = free_head_;
      free_head_ = handle;
    }
    --size_;
  }
  /// Forgets every record, keeping the storage; positions start again at 0.
  void delete_all() {
    end_ = 0;
    free_head_ = -1;
    size_ = 0;
  }
  /// Makes room for records in all (never shrinks). Throws
  /// std::invalid_argument for a negative count or one past the handle range.
  void set_capacity(int records) {
    if (records < 0 || records > INT_MAX / Stride) throw std::invalid_argument("");
    if (records > capacity_) grow_(records);
  }
  /// Records that fit without growing, and records in use.
  int capacity() const { return capacity_; }
  int size() const { return size_; }
  int get_field(int handle, int field) const { return fields_.records[size_t(handle - 1 + field)]; }
  void set_field(int handle, int field, int value) { fields_.records[size_t(handle - 1 + field)] = value; }
  /// The record's position, and the handle of the record at a position.
  /// Requires: a handle of this pool (so the offset is not negative, and the
  /// shift divides).
  int element_to_index(int handle) const {
    assert(handle > 0);
    return (handle - 1) >> shift_;
  }
  int index_to_element(int position) const { return position * Stride + 1; }
  /// Positions taken since delete_all (live or freed records).
  int positions() const { return end_ / Stride; }
  /// Asks for the line of the record at position, within the capacity, to
  /// be written soon: where records are made one after another into lines
  /// no cache holds, the stores need not wait for each line in turn.
  void prefetch_for_writing(int position) const {
    if (position < capacity_) __builtin_prefetch(fields_.records + size_t(position) * Stride, 1);
  }

 private:
  // Room for at least 16 records and for records, if the handle range
  // allows; the records taken are copied, the rest is left unset.
  void grow_(long long records) {
    constexpr int most = INT_MAX / Stride;
    if (capacity_ == most) throw std::invalid_argument("");
    const int count = int(std::min<long long>(std::max<long long>(records, 16), most));
    Storage fields(size_t(count) * Stride * sizeof(int));
    std::copy(fields_.records, fields_.records + end_, fields.records);
    fields_.swap(fields);
    capacity_ = count;
  }

  // Records start on cache lines (a line holds whole records): the two
  // halves of an edge, made one after the other, share one. The block is
  // scratch memory: a graph built after the first writes into pages already
  // mapped.
  static constexpr size_t line_ = 64;
  struct Storage {
    Storage() = default;
    explicit Storage(size_t bytes) : block(Scratch_memory::acquire(bytes + line_)), bytes(bytes + line_) {
      const auto at = (reinterpret_cast<std::uintptr_t>(block) + line_ - 1) & ~std::uintptr_t(line_ - 1);
      records = reinterpret_cast<int*>(at);
    }
    Storage(Storage&& other) noexcept { swap(other); }
    Storage& operator=(Storage&& other) noexcept {
      swap(other);
      return *this;
    }
    ~Storage() { Scratch_memory::release(block, bytes); }
    void swap(Storage& other) noexcept {
      std::swap(block, other.block);
      std::swap(bytes, other.bytes);
      std::swap(records, other.records);
    }
    void* block = nullptr;
    size_t bytes = 0;
    int* records = nullptr;
  };

  Storage fields_;
  int capacity_ = 0;         // records that fit in fields_
  int end_ = 0;              // offset past the last record ever taken since delete_all
  int free_head_ = -1;       // first field of a free record: the next free handle
  int size_ = 0;             // live records
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
