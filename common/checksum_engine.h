// Incremental Adler-32 checksum (RFC 1950, clause 8.2), used on image pixels.
// An engine belongs to one thread at a time.
#pragma once

namespace Kaldo_pelltide {
namespace Common {

class Checksum_engine {
 public:
  // Adds len bytes to the running checksum; clears the cached result.
  void add_data(const void* data, unsigned len);

  // The Adler-32 of the bytes added since the last call (1 for none). The result
  // is cached until add_data is called again, which starts a new checksum.
  unsigned get_checksum();

 private:
  // Both sums are reduced modulo 65521 after every block_ bytes: from reduced
  // sums, 5552 bytes is the most that cannot overflow 32 bits (zlib's NMAX);
  // the block is the largest multiple of 32 below it, for the vector loop.
  static constexpr unsigned block_ = 5536;

  unsigned a_ = 1;       // running sum of the bytes, plus one; < 65521 between calls
  unsigned b_ = 0;       // running sum of the values of a_; < 65521 between calls
  unsigned cached_ = 0;  // last checksum returned; 0 when none is cached
};

}  // namespace Common
}  // namespace Kaldo_pelltide
