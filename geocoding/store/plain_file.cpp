// Plain files over the standard file stream.
#include "geocoding/store/plain_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

// The header only forward-declares the stream type, so the constructor and destructor are defined
// here, where it is complete.
Plain_file::Plain_file() : file_(std::make_unique<std::ifstream>()) {}

Plain_file::~Plain_file() { close(); }

void Plain_file::initialize(const std::string& path) {
  file_->open(path, std::ios::in | std::ios::binary);
  if (!file_->is_open()) {
    file_->setstate(std::ios::failbit);
    throw Geocode_exception(Geocode_error::cannot_open);
  }
  file_->seekg(0, std::ios::end);
  size_ = static_cast<long long>(file_->tellg());
  file_->seekg(0, std::ios::beg);
  position_ = 0;
  view_eof_ = view_fail_ = false;
  // view_ points into the mapping, so both are dropped together before a new file is mapped.
  mapping_.close();
  view_ = nullptr;
  // The mapping takes a 32-bit length: 4,294,967,295 bytes are mapped, one more is left to the
  // stream. A size of -1 from a failed tellg is excluded too. The stream stays open even when
  // mapping works, since is_open and close go by it.
  if (size_ > 0 && static_cast<unsigned long long>(size_) <= std::numeric_limits<std::uint32_t>::max()) {
    try {
      view_ = static_cast<const unsigned char*>(mapping_.open(path, 0, static_cast<std::uint32_t>(size_)));
    } catch (...) {
      // Not mappable (or shrunk since the stream opened it): the stream reads.
      mapping_.close();
      view_ = nullptr;
    }
  }
}

int Plain_file::read_view_(void* buffer, unsigned length) {
  // Once the end was hit, reads return 0 and leave the buffer untouched until set_position clears
  // the state. After a negative seek only the failure state is set: the buffer is zeroed and the
  // full length returned.
  if (view_eof_) return 0;
  long long left = 0;
  if (!view_fail_) {
    // A position past the end is allowed by set_position, so the rest is held at 0 instead of
    // going negative.
    left = position_ < size_ ? size_ - position_ : 0;
    // A read that stops exactly at the end is complete and sets no state. With size 10, position 8
    // and length 4, two bytes are copied, two are zeroed, 4 is returned and the end-of-file state
    // is set.
    if (static_cast<long long>(length) <= left) {
      std::memcpy(buffer, view_ + position_, length);
      position_ += length;
      return static_cast<int>(length);
    }
    if (left > 0) std::memcpy(buffer, view_ + position_, static_cast<std::size_t>(left));
    view_eof_ = view_fail_ = true;
    position_ = -1;
  }
  // The bytes a short or failed read did not deliver read as 0, not as what
  // the buffer held.
  std::memset(static_cast<unsigned char*>(buffer) + left, 0, static_cast<std::size_t>(length - left));
  return static_cast<int>(length);
}

int Plain_file::read(void* buffer, unsigned length) {
  if (!file_->is_open()) return 0;
  if (view_ != nullptr) return read_view_(buffer, length);
  if (file_->eof()) return 0;
  file_->read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
  // A short read leaves the position unknown, which forces a real seek next time; otherwise it is
  // tracked so that set_position can skip one.
  position_ = file_->eof() ? -1 : position_ + length;
  return static_cast<int>(length);
}

void Plain_file::set_position(long long position) {
  if (!file_->is_open()) return;
  if (view_ != nullptr) {
    view_eof_ = false;
    // Only a negative position fails here; one past the end is noticed by the next read that wants
    // a byte.
    view_fail_ = position < 0;
    position_ = view_fail_ ? -1 : position;
    return;
  }
  // Has to come before the seek, which does nothing on a stream in failure.
  file_->clear();
  // Consecutive segments need no seek (a system call each).
  if (position == position_) return;
  file_->seekg(static_cast<std::streamoff>(position), std::ios::beg);
  position_ = file_->fail() ? -1 : position;
}

long long Plain_file::get_position() {
  if (!file_->is_open()) return -1;
  if (view_ != nullptr) return position_;
  return position_ >= 0 ? position_ : static_cast<long long>(file_->tellg());
}

void Plain_file::close() {
  if (!file_->is_open()) return;
  // The view goes with the mapping; the null pointer makes later calls follow the closed stream's
  // path.
  mapping_.close();
  view_ = nullptr;
  file_->close();
  if (file_->is_open()) file_->setstate(std::ios::failbit);
  size_ = -1;
  position_ = -1;
}

bool Plain_file::is_open() { return file_->is_open(); }

// A closed file counts as at its end, so loops that read until the end stop.
bool Plain_file::is_eof() { return !file_->is_open() || (view_ != nullptr ? view_eof_ : file_->eof()); }

long long Plain_file::get_size() const { return file_->is_open() ? size_ : -1; }

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
