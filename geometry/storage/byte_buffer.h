// Geometry::Byte_buffer: the sized run of bytes that carries the binary
// geometry forms (well-known binary, shape buffers, VQ shapes).
// A buffer owns its bytes or borrows the caller's; it is move-only and used by
// one thread at a time.
#pragma once

#include <cstring>

namespace Kaldo_pelltide {
namespace Geometry {

// Typed reads and writes at byte offsets, in the buffer's byte order.
//
// Two kinds of access:
// - Unchecked accessors (read_*, write_*): one load or store plus a byte
//   reversal. Requires: 0 <= offset <= size() - width. They exist so that
//   readers and writers can run over large coordinate arrays once the whole
//   record has been checked.
// - Checked queries (size, contains): every reader of outside bytes tests
//   contains(offset, count) before it touches [offset, offset + count).
class Byte_buffer {
 public:
  // Owns size zeroed bytes, native byte order.
  // Throws std::out_of_range "size out of range" for size < 0, std::bad_alloc.
  explicit Byte_buffer(int size);

  // Borrows size bytes at data (never freed here), native byte order.
  // Throws std::out_of_range "size out of range" for size < 0 and
  // std::invalid_argument "NULL argument" for a null data with size >= 1.
  Byte_buffer(int size, char* data);

  // Takes over the bytes, ownership and byte order; the source is left empty
  // and borrowed (its byte-order flag unchanged).
  Byte_buffer(Byte_buffer&& other) noexcept;
  Byte_buffer& operator=(Byte_buffer&& other) noexcept;
  Byte_buffer(const Byte_buffer&) = delete;
  Byte_buffer& operator=(const Byte_buffer&) = delete;
  ~Byte_buffer();

  // Frees owned bytes; the buffer becomes empty and borrowed. The byte-order
  // flag is kept.
  void clear();

  void set_native_byte_order() { native_byte_order = true; }

  // --- checked queries ---

  int size() const { return size_; }

  // True when [offset, offset + count) lies inside the buffer. Never
  // overflows, whatever the arguments.
  bool contains(int offset, int count) const {
    return offset >= 0 && count >= 0 && offset <= size_ && count <= size_ - offset;
  }

  char* data() { return data_; }
  const char* data() const { return data_; }

  // --- byte order ---

  // The value as stored: unchanged in native order, bytes reversed otherwise.
  short swap_bytes(short value) const { return native_byte_order ? value : reversed_(value); }
  int swap_bytes(int value) const { return native_byte_order ? value : reversed_(value); }
  long long swap_bytes(long long value) const { return native_byte_order ? value : reversed_(value); }
  float swap_bytes(float value) const { return native_byte_order ? value : reversed_(value); }
  double swap_bytes(double value) const { return native_byte_order ? value : reversed_(value); }

  // --- unchecked accessors (see the class comment) ---

  unsigned char read_byte(int offset) const { return static_cast<unsigned char>(data_[offset]); }
  short read_int_16(int offset) const { return load_<short>(offset); }
  int read_int32(int offset) const { return load_<int>(offset); }
  long long read_int64(int offset) const { return load_<long long>(offset); }
  float read_float(int offset) const { return load_<float>(offset); }
  double read_double(int offset) const { return load_<double>(offset); }

  void write_byte(int offset, char value) { data_[offset] = value; }
  void write_int_16(int offset, short value) { store_(offset, value); }
  void write_int32(int offset, int value) { store_(offset, value); }
  void write_int64(int offset, long long value) { store_(offset, value); }
  void write_float(int offset, float value) { store_(offset, value); }
  void write_double(int offset, double value) { store_(offset, value); }

  // True when multi-byte values are stored in the machine's (little-endian)
  // order, false when every one is byte-reversed. Format readers set it
  // directly from the data they read.
  bool native_byte_order = true;

 private:
  template <typename T>
  static T reversed_(T value) {
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned i = 0; i < sizeof(T) / 2; ++i) {
      const unsigned char b = bytes[i];
      bytes[i] = bytes[sizeof(T) - 1 - i];
      bytes[sizeof(T) - 1 - i] = b;
    }
    std::memcpy(&value, bytes, sizeof(T));
    return value;
  }

  template <typename T>
  T load_(int offset) const {
    T value;
    std::memcpy(&value, data_ + offset, sizeof(T));
    return swap_bytes(value);
  }

  template <typename T>
  void store_(int offset, T value) {
    value = swap_bytes(value);
    std::memcpy(data_ + offset, &value, sizeof(T));
  }

  char* data_ = nullptr;
  int size_ = 0;
  bool owned_ = false;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
