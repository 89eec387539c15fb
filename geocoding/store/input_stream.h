// The read-only byte stream every locator file is read through: sequential
// reads from an absolute 64-bit position. Implementations: plain files,
// blocked streams and the container's entry streams. None of them locks: one
// stream serves one thread at a time.
#pragma once

namespace Kaldo_pelltide {
namespace Geocoding {

class Input_stream {
 public:
  virtual ~Input_stream() = default;

  // Copies up to `length` bytes into `buffer` from the current position and
  // advances it. What the count means at the end of the data (and -1 on a
  // closed stream) is each implementation's contract.
  virtual int read(void* buffer, unsigned length) = 0;
  // Moves to an absolute byte position; implementations may ignore it.
  virtual void set_position(long long position) = 0;
  // The absolute byte position; -1 when the stream cannot tell.
  virtual long long get_position() = 0;
  virtual void close() = 0;
  virtual bool is_open() = 0;
  virtual bool is_eof() = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
