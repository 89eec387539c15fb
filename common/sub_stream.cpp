#include "common/sub_stream.h"

namespace Kaldo_pelltide {
namespace Common {

Sub_stream::Sub_stream(Stream* inner, long long start, long long length, bool owns_inner)
    : inner_(inner), owns_inner_(owns_inner), start_(start), length_(length < 0 ? 0 : length) {
  inner_->seek(start_, seek_begin);
}

Sub_stream::~Sub_stream() {
  if (owns_inner_) delete inner_;
}

bool Sub_stream::is_writable() const { return false; }

long long Sub_stream::seek(long long offset, Seek_origin origin) {
  long long target;
  switch (origin) {
    case seek_begin:
      target = offset;
      break;
    case seek_current:
      target = position() + offset;
      break;
    case seek_end:
      target = length_ - offset;
      break;
    default:
      return position();
  }
  if (target < 0) target = 0;
  if (target > length_) target = length_;
  if (inner_->seek(start_ + target, seek_begin) < 0) return -1;
  return position();
}

long long Sub_stream::position() const { return inner_->position() - start_; }

long long Sub_stream::length() const { return length_; }

int Sub_stream::read_data(void* buffer, int size) {
  const long long at = position();
  if (size <= 0 || at < 0 || at >= length_) return 0;
  if (size > length_ - at) size = static_cast<int>(length_ - at);
  return inner_->read_data(buffer, size);
}

bool Sub_stream::write_data(const void*, int) { return false; }

}  // namespace Common
}  // namespace Kaldo_pelltide
