// Growth, release and record exchange of Geometry::Strided_index_type_collection.
#include "geometry/storage/strided_index_type_collection.h"

#include <cassert>
#include <climits>
#include <stdexcept>
#include <utility>

namespace Kaldo_pelltide {
namespace Geometry {

// The fallback of 1 keeps the division from running with a stride of -1 before the body can throw.
// For stride 7 a record takes 8 ints, so a block holds 8192.
Strided_index_type_collection::Strided_index_type_collection(int stride)
    : storage_(block_ints_),
      records_per_block_(stride >= 1 && stride < block_ints_ ? block_ints_ / (stride + 1) : 1),
      stride_(stride),
      record_size_(stride + 1) {
  if (stride < 1 || stride >= block_ints_) throw std::invalid_argument("");
  assert(storage_.block_shift() == block_shift_);
}

void Strided_index_type_collection::delete_all(bool release) {
  free_head_ = -1;
  size_ = 0;
  high_water_ = 0;
  end_offset_ = 0;
  end_in_block_ = 0;
  if (release) {
    storage_.resize(0);  // frees every block
    // With no capacity left, the next new_element grows the storage before it writes.
    capacity_ = 0;
  }
}

int Strided_index_type_collection::set_capacity(int records) {
  if (records < 0) throw std::invalid_argument("");
  if (capacity_ < records) resize_storage_(records);
  return capacity_;
}

// Adds about a third and at least one record, even from 0; long long keeps the product from
// overflowing.
void Strided_index_type_collection::grow_() { resize_storage_((4LL * capacity_ + 4) / 3); }

// Converts a record count to ints, rounds up to whole blocks and resizes.
void Strided_index_type_collection::resize_storage_(long long records) {
  // Whole blocks are counted apart because a block's tail may be unusable: stride 2 fits 21845
  // records and leaves one int.
  long long ints = (records % records_per_block_) * record_size_ + (records / records_per_block_) * block_ints_;
  ints = (ints + block_ints_ - 1) / block_ints_ * block_ints_;
  // Thrown before anything changes, so the pool stays usable.
  if (ints > INT_MAX) throw std::invalid_argument("");
  if (ints != storage_.size()) storage_.resize(static_cast<int>(ints));
  capacity_ = static_cast<int>(ints / block_ints_) * records_per_block_;
}

void Strided_index_type_collection::swap(int a, int b) {
  // Stops before the position slot, which delete_element compares with high_water_.
  for (int f = 0; f < stride_; ++f) swap_field(a, b, f);
}

void Strided_index_type_collection::swap_field(int a, int b, int field) {
  std::swap(at_(a - 1 + field), at_(b - 1 + field));
}

int Strided_index_type_collection::estimate_memory_size() const {
  if (storage_.block_count() == 0) return 28;
  // Counts whole blocks, including free and unused records.
  return 28 * storage_.block_count() + 4 * storage_.size() + 72;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
