// Geometry::Strided_index_type_collection: a pool of fixed-size records of
// int32 fields addressed by int32 handles (-1 meaning none), with a free list.
// The pool owns its storage; one thread at a time.
#pragma once

#include <algorithm>

#include "geometry/storage/block_array.h"

namespace Kaldo_pelltide {
namespace Geometry {

// Records of stride fields plus one hidden slot holding the record's position
// (0, 1, 2, ... in order of first use). Records live in blocks of 65536 ints
// and never straddle a block, so growing never moves them.
//
// A handle is the record's int offset in the storage plus one: access is one
// shift-and-mask load, handles stay stable while their record lives, fit in
// int32 on any host, and never take the values -1, 0 or the two markers.
// Handles are not validated: a freed or foreign handle is a caller error.
class Strided_index_type_collection {
 public:
  // Requires: 1 <= stride < 65536, else std::invalid_argument.
  explicit Strided_index_type_collection(int stride);

  // A record whose stride fields are all -1: the most recently freed one, else
  // a new one from the end. Throws std::invalid_argument when the pool would
  // outgrow the int range, std::bad_alloc.
  int new_element() {
    int handle;
    if (free_head_ != -1) {
      handle = free_head_;
      free_head_ = at_(handle - 1);
    } else {
      if (high_water_ == capacity_) grow_();
      const int position = high_water_++;
      handle = end_offset_ + 1;
      at_(handle - 1 + stride_) = position;
      // The next position's offset, without dividing.
      if (++end_in_block_ == records_per_block_) {
        end_in_block_ = 0;
        end_offset_ = ((end_offset_ >> block_shift_) + 1) << block_shift_;
      } else {
        end_offset_ += record_size_;
      }
    }
    // A record never straddles a block: its fields are contiguous. The
    // stride is read once: a store through fields could alias it, which
    // would keep the loop from being unrolled.
    int* const fields = &at_(handle - 1);
    const int stride = stride_;
    for (int f = 0; f < stride; ++f) fields[f] = -1;
    ++size_;
    return handle;
  }

  // Takes count records as count calls of new_element would, in the same
  // order, and hands each to fill(handle, fields) with its stride fields
  // unset: fill writes every one of them. Records from the end are taken a
  // block at a time.
  template <class Fill>
  void new_elements(int count, Fill&& fill) {
    for (; count > 0 && free_head_ != -1; --count) {
      const int handle = new_element();
      fill(handle, &at_(handle - 1));
    }
    if (count <= 0) return;
    while (capacity_ - high_water_ < count) grow_();
    size_ += count;
    // Members in locals: the stores through fields could alias them.
    const int stride = stride_, record_size = record_size_;
    while (count > 0) {
      int* const block = &storage_.block(end_offset_ >> block_shift_)[0];
      const int in_block = std::min(count, records_per_block_ - end_in_block_);
      const int first_handle = end_offset_ + 1;
      int position = high_water_;
      high_water_ += in_block;
      int* fields = block + (end_offset_ & (block_ints_ - 1));
      for (int k = 0; k < in_block; ++k, fields += record_size) {
        fields[stride] = position++;
        fill(first_handle + k * record_size, fields);
      }
      count -= in_block;
      if ((end_in_block_ += in_block) == records_per_block_) {
        end_in_block_ = 0;
        end_offset_ = ((end_offset_ >> block_shift_) + 1) << block_shift_;
      } else {
        end_offset_ += in_block * record_size_;
      }
    }
  }

  // Returns the record to the pool. The newest record gives its position back
  // to the end; any other goes to the front of the free list.
  void delete_element(int handle) {
    if (at_(handle - 1 + stride_) + 1 == high_water_) {
      --high_water_;
      if (end_in_block_-- == 0) {
        end_in_block_ = records_per_block_ - 1;
        end_offset_ = (((end_offset_ >> block_shift_) - 1) << block_shift_) + end_in_block_ * record_size_;
      } else {
        end_offset_ -= record_size_;
      }
    } else {
      at_(handle - 1) = free_head_;
      free_head_ = handle;
    }
    --size_;
  }

  // Forgets every record; with release the storage is freed too, otherwise it
  // is kept for reuse from position 0.
  void delete_all(bool release);

  // Grows the storage (never shrinks) until at least records fit; returns the
  // capacity. Throws std::invalid_argument for a negative count or one past
  // the int range, std::bad_alloc.
  int set_capacity(int records);

  // Records that fit in the storage (0 without storage).
  int capacity() const { return capacity_; }

  // Records in use.
  int size() const { return size_; }

  int get_stride() const { return stride_; }

  int get_field(int handle, int field) const { return at_(handle - 1 + field); }
  void set_field(int handle, int field, int value) { at_(handle - 1 + field) = value; }
  // The record's stride fields, one after another (a record never spans two
  // blocks), for reading or writing several with one look-up; valid until
  // the next record is added.
  int* fields(int handle) { return &at_(handle - 1); }
  const int* fields(int handle) const { return &at_(handle - 1); }

  // The record's position number.
  int element_to_index(int handle) const { return at_(handle - 1 + stride_); }

  // Exchanges all stride fields (swap) or one field (swap_field) of two
  // records; positions stay.
  void swap(int a, int b);
  void swap_field(int a, int b, int field);

  // False for -1, 0 and the two markers; whether the record is live is not
  // tested.
  static bool is_valid_element(int handle) {
    return handle != -1 && handle != 0 && handle != impossible_index_2() && handle != impossible_index_3();
  }

  // Two distinct sentinels besides -1 that are never a handle (handles are
  // positive).
  static constexpr int impossible_index_2() { return -2; }
  static constexpr int impossible_index_3() { return -3; }

  // Bytes held by the pool.
  int estimate_memory_size() const;

 private:
  static constexpr int block_shift_ = 16;
  static constexpr int block_ints_ = 1 << block_shift_;

  // The int at an offset. The storage's blocks hold exactly block_ints_
  // ints, so the block and the place in it come from constants.
  int& at_(int offset) { return storage_.block(offset >> block_shift_)[offset & (block_ints_ - 1)]; }
  const int& at_(int offset) const { return storage_.block(offset >> block_shift_)[offset & (block_ints_ - 1)]; }

  void grow_();
  void resize_storage_(long long records);

  Block_array<int> storage_;
  int free_head_ = -1;    // first field of a free record: the next free handle
  int size_ = 0;          // live records
  int high_water_ = 0;    // positions ever taken from the end
  int end_offset_ = 0;    // int offset of the record at position high_water_
  int end_in_block_ = 0;  // high_water_ % records_per_block_
  int capacity_ = 0;      // records that fit in storage_
  int records_per_block_;
  int stride_;
  int record_size_;  // stride + 1: the position slot
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
