// Entry streams: segment-buffered reads of one container entry.
#include "geocoding/store/compound_file_input_stream.h"

#include <cstring>
#include <utility>

#include "geocoding/store/stream_factory.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Compound_file_input_stream::Compound_file_input_stream(int id, int segment_size, std::shared_ptr<Storage_ex> storage)
    : id_(id), storage_(std::move(storage)), segment_size_(segment_size) {
  if (!storage_->describe_file_by_id(id_, nullptr, &size_, nullptr)) size_ = 0;
  // Zeroed, so that a segment the storage cannot deliver reads as zeros.
  segment_ = std::make_unique<unsigned char[]>(static_cast<std::size_t>(segment_size_));
  set_position(0);
}

Compound_file_input_stream::~Compound_file_input_stream() { close(); }

void Compound_file_input_stream::set_position(long long position) {
  if (id_ < 0 || position < 0 || position > size_) return;
  long long segment = position / segment_size_;
  // The end of an entry of whole segments names no segment: nothing to load.
  if (segment != held_segment_ && position < size_) {
    storage_->read_segment(id_, static_cast<int>(segment), segment_.get());
    held_segment_ = static_cast<int>(segment);
  }
  position_ = position;
  position_in_segment_ = static_cast<int>(position % segment_size_);
}

int Compound_file_input_stream::read(void* buffer, unsigned length) {
  if (id_ < 0) return -1;
  long long n = size_ - position_;
  if (static_cast<long long>(length) < n) n = length;
  if (n <= 0) return 0;
  unsigned char* out = static_cast<unsigned char*>(buffer);
  // A read that ends inside the segment held needs no segment load: the bit
  // streams read 4 bytes at a time.
  if (n < segment_size_ - position_in_segment_) {
    const unsigned char* from = segment_.get() + position_in_segment_;
    if (n == 4) {
      std::memcpy(out, from, 4);  // a fixed size: no library call
    } else {
      std::memcpy(out, from, static_cast<std::size_t>(n));
    }
    position_ += n;
    position_in_segment_ += static_cast<int>(n);
    return static_cast<int>(n);
  }
  long long done = 0;
  while (done < n) {
    long long chunk = segment_size_ - position_in_segment_;
    if (chunk > n - done) chunk = n - done;
    std::memcpy(out + done, segment_.get() + position_in_segment_, static_cast<std::size_t>(chunk));
    done += chunk;
    set_position(position_ + chunk);
  }
  return static_cast<int>(n);
}

long long Compound_file_input_stream::get_position() { return id_ < 0 ? -1 : position_; }

void Compound_file_input_stream::close() {
  segment_.reset();
  storage_.reset();
  id_ = -1;
}

bool Compound_file_input_stream::is_open() { return id_ >= 0; }

bool Compound_file_input_stream::is_eof() { return id_ < 0 || position_ >= size_; }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
