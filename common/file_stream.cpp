/*
 * Opens a file through stdio but moves data with pread and pwrite on its descriptor, at a position
 * the stream tracks itself. A null file pointer marks a closed stream, and a negative position
 * blocks reads and writes until a seek succeeds. The length is measured once on opening and then
 * grows only through this stream's own writes, so growth made elsewhere goes unseen.
 */
#include "common/file_stream.h"

#include <unistd.h>

#include <cerrno>

namespace Kaldo_pelltide {
namespace Common {
namespace {

const char* open_text(File_stream::Mode mode) {
  switch (mode) {
    case File_stream::mode_read:
      return "rb";
    case File_stream::mode_read_write:
      return "r+b";
    case File_stream::mode_create:
      return "w+b";
  }
  // Reached for a value outside the enum; the constructor then leaves the stream closed.
  return nullptr;
}

bool is_separator(char c) { return c == '/' || c == '\\'; }

}  // namespace

File_stream::File_stream(const std::string& path, Mode mode)
    : writable_(mode == mode_read_write || mode == mode_create) {
  const char* text = open_text(mode);
  if (text == nullptr) return;
  file_ = std::fopen(path.c_str(), text);
  if (file_ == nullptr) return;
  descriptor_ = fileno(file_);
  // Reads and writes go to the descriptor; the buffer only serves flush().
  std::setvbuf(file_, nullptr, _IOFBF, 8192);
  const off_t end = lseek(descriptor_, 0, SEEK_END);
  // A file that cannot seek, such as a pipe, counts as empty.
  length_ = end < 0 ? 0 : end;
  lseek(descriptor_, 0, SEEK_SET);
  position_ = 0;
}

File_stream::~File_stream() {
  if (file_ != nullptr) std::fclose(file_);
}

bool File_stream::is_writable() const { return writable_; }

long long File_stream::seek(long long offset, Seek_origin origin) {
  // Refused before the position is touched, unlike a target before the start, which loses it.
  if (file_ == nullptr || offset == -1) return -1;
  long long target;
  switch (origin) {
    case seek_begin:
      target = offset;
      break;
    case seek_current:
      target = position_ + offset;
      break;
    case seek_end:
      // The offset counts backwards from the end: with length 100, offset 10 lands on 90.
      target = length_ - offset;
      break;
    default:
      return -1;
  }
  // Reads and writes are positioned (pread, pwrite), so a seek only moves the
  // stream's own position: no call into the kernel per seek.
  if (target < 0) {
    position_ = -1;
    return -1;
  }
  position_ = target;
  return position_;
}

long long File_stream::position() const { return file_ == nullptr ? -1 : position_; }

long long File_stream::length() const { return file_ == nullptr ? -1 : length_; }

int File_stream::read_data(void* buffer, int size) {
  if (file_ == nullptr || size <= 0 || position_ < 0) return 0;
  ssize_t count;
  do count = pread(descriptor_, buffer, static_cast<size_t>(size), static_cast<off_t>(position_));
  while (count < 0 && errno == EINTR);
  if (count < 0) return 0;
  // May be less than size, and 0 at the end of the file, so the position follows what was really
  // read.
  position_ += count;
  return static_cast<int>(count);
}

bool File_stream::write_data(const void* data, int size) {
  if (file_ == nullptr || !writable_ || size <= 0 || position_ < 0) return false;
  ssize_t count;
  do count = pwrite(descriptor_, data, static_cast<size_t>(size), static_cast<off_t>(position_));
  while (count < 0 && errno == EINTR);
  // After a short write some bytes are already in the file, though position and length stay as
  // they were; a repeat overwrites them.
  if (count != size) return false;
  position_ += size;
  // Writing 5 bytes at position 100 of a 10-byte file makes the length 105; the gap reads as
  // zeros.
  if (position_ > length_) length_ = position_;
  return true;
}

void File_stream::flush() {
  if (file_ != nullptr) std::fflush(file_);
}

std::string File_stream::combine_path(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (name.empty()) return dir;
  const bool dir_ends = is_separator(dir.back());
  const bool name_starts = is_separator(name.front());
  // Keeps the separator of dir, so a/ and \b join as a/b.
  if (dir_ends && name_starts) return dir + name.substr(1);
  if (dir_ends || name_starts) return dir + name;
  return dir + native_separator + name;
}

bool File_stream::file_exists(const std::string& path) {
  if (path.empty()) return false;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

bool File_stream::file_delete(const std::string& path) { return !path.empty() && unlink(path.c_str()) == 0; }

}  // namespace Common
}  // namespace Kaldo_pelltide
