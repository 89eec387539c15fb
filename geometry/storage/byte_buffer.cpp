// Construction, ownership transfer and release of Geometry::Byte_buffer.
#include "geometry/storage/byte_buffer.h"

#include <cstdlib>
#include <new>
#include <stdexcept>

namespace Kaldo_pelltide {
namespace Geometry {

namespace {
// Keeps pointer, size and ownership flag in step: calloc in the owning constructor pairs with free
// in clear(), through which the destructor and move assignment both drop old bytes.
const char k_size_out_of_range[] = "size out of range";
const char k_null_argument[] = "NULL argument";
}  // namespace

Byte_buffer::Byte_buffer(int size) {
  if (size < 0) throw std::out_of_range(k_size_out_of_range);
  if (size > 0) {
    // calloc: allocated once at the final size, already zeroed.
    data_ = static_cast<char*>(std::calloc(static_cast<size_t>(size), 1));
    if (data_ == nullptr) throw std::bad_alloc();
  }
  // For size 0 data_ stays null though owned_ becomes true; free(nullptr) does nothing.
  size_ = size;
  owned_ = true;
}

Byte_buffer::Byte_buffer(int size, char* data) {
  if (size < 0) throw std::out_of_range(k_size_out_of_range);
  if (data == nullptr && size > 0) throw std::invalid_argument(k_null_argument);
  // owned_ keeps its default false, so the caller's bytes must outlive their use here.
  data_ = data;
  size_ = size;
}

Byte_buffer::Byte_buffer(Byte_buffer&& other) noexcept
    : native_byte_order(other.native_byte_order), data_(other.data_), size_(other.size_), owned_(other.owned_) {
  // Otherwise both destructors would free the same block.
  other.data_ = nullptr;
  other.size_ = 0;
  other.owned_ = false;
}

Byte_buffer& Byte_buffer::operator=(Byte_buffer&& other) noexcept {
  // Without this test, clear() would discard the very bytes about to be taken over.
  if (this == &other) return *this;
  clear();
  data_ = other.data_;
  size_ = other.size_;
  owned_ = other.owned_;
  native_byte_order = other.native_byte_order;
  other.data_ = nullptr;
  other.size_ = 0;
  other.owned_ = false;
  return *this;
}

Byte_buffer::~Byte_buffer() { clear(); }

void Byte_buffer::clear() {
  if (owned_) std::free(data_);
  // Resetting the fields makes a repeated clear() harmless, as when the destructor follows an
  // explicit call.
  data_ = nullptr;
  size_ = 0;
  owned_ = false;
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
