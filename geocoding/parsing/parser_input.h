// The texts the parser reads: one per input field and one for a single-line
// address. Element 0 of a text is a blank (after set) so the first word
// always starts at a boundary; the characters follow, then a 0. Buffers are
// kept from call to call and only grow, so steady use allocates nothing.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

namespace Kaldo_pelltide {
namespace Geocoding {

// A buffer on the C allocator whose element n always exists: indexing past
// the end grows it to 2n elements (new elements uninitialised).
template <class T>
class Unbounded_array {
 public:
  Unbounded_array() = default;
  explicit Unbounded_array(unsigned capacity) { grow_(capacity); }
  Unbounded_array(const Unbounded_array&) = delete;
  Unbounded_array& operator=(const Unbounded_array&) = delete;
  Unbounded_array(Unbounded_array&& other) noexcept : data_(other.data_), capacity_(other.capacity_) {
    other.data_ = nullptr;
    other.capacity_ = 0;
  }
  Unbounded_array& operator=(Unbounded_array&& other) noexcept {
    if (this != &other) {
      std::free(data_);
      data_ = other.data_;
      capacity_ = other.capacity_;
      other.data_ = nullptr;
      other.capacity_ = 0;
    }
    return *this;
  }
  ~Unbounded_array() { std::free(data_); }

  T* operator[](unsigned n) {
    if (n >= capacity_) grow_(n < 1 ? 2u : 2u * n);
    return data_ + n;
  }
  T* data() const { return data_; }
  unsigned capacity() const { return capacity_; }

 private:
  void grow_(unsigned capacity) {
    void* p = std::realloc(data_, static_cast<std::size_t>(capacity) * sizeof(T));
    if (!p) throw std::bad_alloc();
    data_ = static_cast<T*>(p);
    capacity_ = capacity;
  }

  T* data_ = nullptr;
  unsigned capacity_ = 0;
};

class Parser_input {
 public:
  Parser_input() = default;
  // Room for `capacity` characters and flag bytes.
  explicit Parser_input(unsigned capacity) : text(capacity), flags(capacity) {}

  // Loads `value`; with `trim`, leading and trailing white space (iswspace)
  // is dropped. Every flag byte of the text becomes 0.
  void set(const wchar_t* value, bool trim);
  // The empty input: elements 0 and 1 are 0.
  void reset();

  // The first character of the text (element 1).
  const wchar_t* begin() { return text[1]; }

  Unbounded_array<wchar_t> text;
  // Byte i belongs to character i; 1 marks a character a synonym variant wrote.
  Unbounded_array<std::uint8_t> flags;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
