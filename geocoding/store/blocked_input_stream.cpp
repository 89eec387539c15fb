// Blocked streams: the chain walk with its bounds and cycle checks.
#include "geocoding/store/blocked_input_stream.h"

#include <cstring>
#include <stdexcept>
#include <utility>

#include "geocoding/store/stream_reading.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// Payload is served from one buffered block, and the next block is loaded only when a read needs a
// byte beyond it. The constructor loads the first block; read() then copies and calls
// load_next_block_(), which reads the link after the payload and passes its offset to
// load_block_(). Whatever ends the chain goes through close(), which frees the buffer, so a null
// block_ is the one sign of a closed stream.
Blocked_input_stream::Blocked_input_stream(std::shared_ptr<Input_stream> source, int block_size,
                                           long long source_size)
    : source_(std::move(source)), block_size_(block_size), source_size_(source_size) {
  if (block_size_ <= 0) throw std::invalid_argument("block size must be positive");
  block_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(block_size_));
  load_block_(-1);
}

Blocked_input_stream::~Blocked_input_stream() {
  close();
  source_.reset();
}

void Blocked_input_stream::load_block_(long long offset) {
  long long start = offset >= 0 ? offset : source_->get_position();
  // A 4096-byte block in a file of 10000 bytes may start at 5904 at the latest. Subtracting from
  // the file size keeps a huge offset taken from a link from overflowing.
  if (source_size_ >= 0 && (start < 0 || start > source_size_ - block_size_)) {
    close();
    return;
  }
  if (start >= 0 && !visited_.insert(start).second) {
    close();
    return;
  }
  if (offset >= 0) source_->set_position(offset);
  source_->read(block_.get(), static_cast<unsigned>(block_size_));
  block_start_ = start;
  position_in_block_ = 0;
}

void Blocked_input_stream::load_next_block_() {
  if (!block_) return;
  // The 8 is the link's size: in a file of 4100 bytes a 4096-byte block at 0 fits, but its link
  // does not (4096 > 4092), so the chain ends here.
  if (source_size_ >= 0 && (block_start_ < 0 || block_start_ + block_size_ > source_size_ - 8)) {
    close();
    return;
  }
  // Read the link where the block ends, whoever moved the source since.
  if (block_start_ >= 0) source_->set_position(block_start_ + block_size_);
  unsigned char link[8];
  source_->read(link, 8);
  long long next = static_cast<long long>(little_endian_u64(link));
  if (next < 0) {
    close();
    return;
  }
  load_block_(next);
}

int Blocked_input_stream::read(void* buffer, unsigned length) {
  if (!block_) return -1;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  unsigned done = 0;
  while (done < length) {
    // Tested only while bytes are still wanted, so a read that stops exactly at a block's end
    // leaves the stream open.
    if (position_in_block_ == block_size_) {
      load_next_block_();
      if (!block_) break;
    }
    unsigned chunk = static_cast<unsigned>(block_size_ - position_in_block_);
    if (chunk > length - done) chunk = length - done;
    std::memcpy(out + done, block_.get() + position_in_block_, chunk);
    position_in_block_ += static_cast<int>(chunk);
    done += chunk;
  }
  return static_cast<int>(done);
}

void Blocked_input_stream::set_position(long long) {}

long long Blocked_input_stream::get_position() { return -1; }

void Blocked_input_stream::close() { block_.reset(); }

bool Blocked_input_stream::is_open() { return block_ != nullptr; }

bool Blocked_input_stream::is_eof() { return false; }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
