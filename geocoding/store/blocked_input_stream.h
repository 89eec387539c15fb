// A chain of fixed-size blocks read as one logical stream: each block is
// `block_size` payload bytes followed by an 8-byte little-endian signed link,
// the absolute offset of the next block (negative at the end of the chain).
// Owns its block buffer and shares its source; one thread at a time.
#pragma once

#include <memory>
#include <unordered_set>

#include "geocoding/store/input_stream.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Blocked_input_stream : public Input_stream {
 public:
  // Reads the first block at the source's current position. `source_size`,
  // when not negative, is the source's length: then a block or link that does
  // not lie wholly inside it ends the chain, as a negative link does. A link
  // back to a block of the chain already read ends it too, so a cycle cannot
  // make the stream endless. Requires: block_size > 0 (else
  // std::invalid_argument).
  Blocked_input_stream(std::shared_ptr<Input_stream> source, int block_size, long long source_size = -1);
  ~Blocked_input_stream() override;
  Blocked_input_stream(const Blocked_input_stream&) = delete;
  Blocked_input_stream& operator=(const Blocked_input_stream&) = delete;

  // -1 when closed; otherwise copies `length` payload bytes, following the
  // links, and returns `length`, or the count delivered before the chain
  // ended (the stream is then closed).
  int read(void* buffer, unsigned length) override;
  // Has no effect: a chain is read from its start only.
  void set_position(long long position) override;
  // Always -1.
  long long get_position() override;
  void close() override;
  bool is_open() override;
  // Always false.
  bool is_eof() override;

 private:
  void load_next_block_();
  // Reads one block's payload at `offset` (-1: where the source stands).
  void load_block_(long long offset);

  // Set once in the constructor.
  std::shared_ptr<Input_stream> source_;
  int block_size_;
  long long source_size_;
  // The block buffer; null once closed.
  std::unique_ptr<unsigned char[]> block_;
  int position_in_block_ = 0;
  long long block_start_ = -1;  // source offset of the block in the buffer, -1 unknown
  std::unordered_set<long long> visited_;  // starts of the blocks read
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
