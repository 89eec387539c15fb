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
  // Reduction is deferred to every reduce_span_ bytes: within that span the
  // sums cannot overflow 32 bits, so the inner loop is two additions per byte.
  static constexpr int reduce_span_ = 5550;

  // Partial reduction modulo 65521, using 65536 = 15 (mod 65521).
  static unsigned reduce_(unsigned x) { return (x & 0xFFFF) + 15 * (x >> 16); }

  int pending_ = 0;      // bytes added since the last reduction
  unsigned a_ = 1;       // running sum of the bytes, plus one
  unsigned b_ = 0;       // running sum of the values of a_
  unsigned cached_ = 0;  // last checksum returned; 0 when none is cached
};

}  // namespace Common
}  // namespace Kaldo_pelltide
