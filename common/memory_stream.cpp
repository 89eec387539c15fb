#include "common/memory_stream.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/process_settings.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr int max_block = 1 << 30;

// n rounded up to a multiple of block; -1 when that leaves the int range.
long long round_up(long long n, int block) {
  const long long rounded = (n + block - 1) / block * block;
  return rounded > INT_MAX ? -1 : rounded;
}

int saturate(long long v) { return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v); }

}  // namespace

Memory_stream::Memory_stream(const void* data, int size)
    : buffer_(static_cast<unsigned char*>(const_cast<void*>(data))),
      length_(size < 0 ? -1 : size),
      capacity_(size < 0 ? -1 : size),
      writable_(false) {}

Memory_stream::Memory_stream(void* data, int size) : Memory_stream(static_cast<const void*>(data), size) {
  writable_ = true;
}

Memory_stream::Memory_stream(int initial_size, int block) : writable_(true) {
  long long capacity = initial_size < 0 ? 0 : initial_size;
  if (block >= 1 && block <= max_block) {
    const int multiple_of_4 = (block + 3) & ~3;
    block_ = 1 << highest_bit(multiple_of_4);
    if (block_ < multiple_of_4) block_ <<= 1;
    capacity = round_up(capacity, block_);
    if (capacity < 0) throw std::bad_alloc();
  }
  capacity_ = static_cast<int>(capacity);
  if (capacity_ > 0) {
    owned_.reset(static_cast<unsigned char*>(std::malloc(static_cast<size_t>(capacity_))));
    if (!owned_) throw std::bad_alloc();
    buffer_ = owned_.get();
  }
}

void Memory_stream::Free_::operator()(unsigned char* bytes) const noexcept { std::free(bytes); }

Memory_stream::~Memory_stream() = default;

bool Memory_stream::is_writable() const { return writable_; }

long long Memory_stream::seek(long long offset, Seek_origin origin) {
  if (offset == -1) return -1;
  switch (origin) {
    case seek_begin:
      position_ = saturate(offset);
      break;
    case seek_current:
      position_ = saturate(position_ + offset);
      break;
    case seek_end:
      if (length_ < 0) return -1;
      position_ = saturate(offset > length_ ? 0 : length_ - offset);
      break;
    default:
      break;
  }
  return position_;
}

long long Memory_stream::position() const { return position_; }

long long Memory_stream::length() const { return length_ < 0 ? 0 : length_; }

int Memory_stream::read_data(void* buffer, int size) {
  // An unknown length bounds nothing, so such a stream has no readable data.
  if (buffer_ == nullptr || length_ < 0 || position_ < 0 || position_ >= length_) return 0;
  if (size > length_ - position_) size = length_ - position_;
  if (size <= 0) return 0;
  std::memcpy(buffer, buffer_ + position_, static_cast<size_t>(size));
  position_ += size;
  return size;
}

bool Memory_stream::write_data_(const void* data, int size) {
  if (!writable_ || size < 0 || position_ < 0) return false;
  const long long end = static_cast<long long>(position_) + size;
  if (end > INT_MAX || !reserve(static_cast<int>(end))) return false;
  // Bytes skipped by a seek past the end become data: make them zeros.
  if (position_ > length_) std::memset(buffer_ + length_, 0, static_cast<size_t>(position_ - length_));
  if (size > 0) std::memcpy(buffer_ + position_, data, static_cast<size_t>(size));
  position_ = static_cast<int>(end);
  if (position_ > length_) length_ = position_;
  return true;
}

bool Memory_stream::reserve(int needed) {
  if (capacity_ >= needed) return true;
  if (block_ <= 0) return false;
  // At least half as much again as now, so that a run of appends copies its
  // bytes a bounded number of times whatever the block size.
  const long long at_least = std::max<long long>(needed, capacity_ + capacity_ / 2LL);
  long long capacity = round_up(at_least, block_);
  if (capacity < 0) capacity = round_up(needed, block_);
  if (capacity < 0) return false;
  void* const grown = std::realloc(owned_.get(), static_cast<size_t>(capacity));
  if (grown == nullptr) throw std::bad_alloc();
  static_cast<void>(owned_.release());
  owned_.reset(static_cast<unsigned char*>(grown));
  buffer_ = owned_.get();
  capacity_ = static_cast<int>(capacity);
  return true;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
