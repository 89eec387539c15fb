// Common::Stream: the abstract byte stream of the tile-cache readers and the
// message-type reader, with its variable-length integer codec. A stream is used
// by one thread at a time.
#pragma once

namespace Kaldo_pelltide {
namespace Common {

// Streams report failures by results only: -1 from seek (and from position and
// length where the stream has no data), short counts from read_data, false from
// write_data and the variable-length readers and writers.
class Stream {
 public:
  enum Seek_origin {
    seek_begin = 0,    // position = offset
    seek_current = 1,  // position = current + offset
    seek_end = 2,      // position = length - offset (counting backwards)
  };

  virtual ~Stream();
  virtual bool is_writable() const = 0;
  // The new position, or -1 when the stream cannot seek there.
  virtual long long seek(long long offset, Seek_origin origin) = 0;
  virtual long long position() const = 0;
  virtual long long length() const = 0;
  // Reads up to size bytes into buffer; returns the number read.
  virtual int read_data(void* buffer, int size) = 0;
  // Writes size bytes; true when every byte was written.
  virtual bool write_data(const void* data, int size) = 0;

  // Seven bits per byte, least significant group first, bit 7 set on every
  // byte but the last (1 to 5 bytes): 300 -> AC 02. Stops at the first failed
  // write and returns false.
  bool write_compressed(unsigned int v);
  // The magnitude with the sign in bit 6 of the first byte, which carries the
  // low six bits: -100 -> E4 01. The smallest int has magnitude 2^31.
  bool write_compressed(int v);
  // The inverses. False when a byte is missing (v then holds the bits decoded
  // so far) or when a fifth byte still says that more follow: no 32-bit value
  // is longer, and reading on would run into unrelated data.
  bool read_compressed(unsigned int& v);
  bool read_compressed(int& v);
  // The byte count of write_compressed(int v).
  static int get_compressed_size(int v);
};

}  // namespace Common
}  // namespace Kaldo_pelltide
