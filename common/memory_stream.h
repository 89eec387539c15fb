// Common::Memory_stream: a Stream over a block of memory, either a caller's
// block (read-only or writable in place) or a buffer the stream owns and grows
// in power-of-two blocks. One thread at a time uses a stream.
#pragma once

#include <cstring>
#include <memory>

#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Common {

// Positions and lengths are 32-bit; seeks saturate at the int range.
class Memory_stream : public Stream {
 public:
  // A read-only view of the caller's block, which must outlive the stream.
  // size < 0 means the size is unknown: the stream then has no known data and
  // reads nothing.
  Memory_stream(const void* data, int size);
  // The same, writable; writes stay within the caller's block.
  Memory_stream(void* data, int size);
  // An owning, writable, empty stream. With 1 <= block <= 2^30 it grows in
  // multiples of block rounded up to a power of two of at least 4 (5 -> 8) and
  // starts with initial_size rounded up to that; otherwise it keeps
  // initial_size bytes and never grows. Throws std::bad_alloc.
  Memory_stream(int initial_size, int block);
  ~Memory_stream() override;
  Memory_stream(const Memory_stream&) = delete;
  Memory_stream& operator=(const Memory_stream&) = delete;

  bool is_writable() const override;
  // -1 for the offset -1, and from the end when the length is unknown. Seeking
  // from the end stops at 0; an unknown origin leaves the position.
  long long seek(long long offset, Seek_origin origin) override;
  long long position() const override;
  // 0 when unknown.
  long long length() const override;
  // Reads within [position, length) only.
  int read_data(void* buffer, int size) override;
  // False when not writable, size < 0, the position is negative or the buffer
  // cannot hold position + size bytes; raises the length past the written bytes.
  bool write_data(const void* data, int size) override {
    // Inline for the common write within the buffer at or before the end of
    // the data; everything else (growth, gaps, refusals) out of line.
    if (writable_ && size >= 0 && position_ >= 0 && position_ <= length_ && size <= capacity_ - position_) {
      if (size > 0) std::memcpy(buffer_ + position_, data, static_cast<size_t>(size));
      position_ += size;
      if (position_ > length_) length_ = position_;
      return true;
    }
    return write_data_(data, size);
  }

  // True when the buffer holds needed bytes, growing it when the stream owns a
  // growable buffer: to needed, but at least 1.5 times the current capacity,
  // rounded up to a multiple of the block (16 -> 32 -> 48 for a block of 16).
  bool reserve(int needed);
  int capacity() const { return capacity_; }
  // The bytes of the stream (length() of them are data), null without a buffer.
  const unsigned char* data() const { return buffer_; }

 private:
  bool write_data_(const void* data, int size);

  // block_ > 0: the stream owns a buffer that grows in multiples of it.
  int block_ = 0;
  // Grown with realloc, which for large buffers remaps pages instead of
  // copying them.
  struct Free_ {
    void operator()(unsigned char* bytes) const noexcept;
  };
  unsigned char* buffer_ = nullptr;  // owned_ when the stream allocated it
  std::unique_ptr<unsigned char, Free_> owned_;
  int position_ = 0;
  int length_ = 0;  // -1: unknown
  int capacity_ = 0;
  bool writable_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
