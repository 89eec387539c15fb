// The byte streams of the codecs.
#include "platform/raster/sk_stream.h"

#include <algorithm>
#include <cstring>

// Null data counts as length zero whatever length says, so read() returns 0 and never touches the
// pointer.
SkMemoryStream::SkMemoryStream(const void* data, std::size_t length, bool copyData) : length_(data ? length : 0) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  if (copyData && bytes) {
    copy_.assign(bytes, bytes + length_);
    data_ = copy_.data();
  } else {
    data_ = bytes;
  }
}

std::size_t SkMemoryStream::read(void* buffer, std::size_t size) {
  // offset_ never passes length_, so the subtraction cannot wrap. With 10 bytes and offset_ at 8,
  // a request for 5 returns 2.
  const std::size_t n = std::min(size, length_ - offset_);
  if (buffer && n > 0) std::memcpy(buffer, data_ + offset_, n);
  offset_ += n;
  return n;
}

bool SkMemoryStream::rewind() {
  offset_ = 0;
  return true;
}

SkFILEStream::SkFILEStream(const char* path) : file_(path ? std::fopen(path, "rb") : nullptr) {}

SkFILEStream::~SkFILEStream() {
  if (file_) std::fclose(file_);
}

std::size_t SkFILEStream::read(void* buffer, std::size_t size) {
  if (!file_) return 0;
  if (buffer) return std::fread(buffer, 1, size, file_);
  // fseek can land beyond the end of a file, so a skip is measured afterwards: at 90 in a 100-byte
  // file, skipping 20 lands on 110, is pulled back to 100 and returns 10.
  const long before = std::ftell(file_);
  if (before < 0 || std::fseek(file_, long(size), SEEK_CUR) != 0) return 0;
  const long after = std::ftell(file_);
  const auto length = long(getLength());
  if (after > length) std::fseek(file_, length, SEEK_SET);
  return std::size_t(std::min(after, length) - before);
}

bool SkFILEStream::rewind() { return file_ && std::fseek(file_, 0, SEEK_SET) == 0; }

std::size_t SkFILEStream::getLength() const {
  if (!file_) return 0;
  const long here = std::ftell(file_);
  if (here < 0 || std::fseek(file_, 0, SEEK_END) != 0) return 0;
  const long end = std::ftell(file_);
  // Without this, a skip in read() would end up at the end of the file.
  std::fseek(file_, here, SEEK_SET);
  return end < 0 ? 0 : std::size_t(end);
}

bool SkDynamicMemoryWStream::write(const void* buffer, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  if (size > 0) bytes_.insert(bytes_.end(), bytes, bytes + size);
  return true;
}

void SkDynamicMemoryWStream::copyTo(void* dst) const {
  // An empty vector's data() may be null, which memcpy does not accept even for zero bytes.
  if (!bytes_.empty()) std::memcpy(dst, bytes_.data(), bytes_.size());
}

SkFILEWStream::SkFILEWStream(const char* path) : file_(path ? std::fopen(path, "wb") : nullptr) {}

SkFILEWStream::~SkFILEWStream() { close(); }

bool SkFILEWStream::write(const void* buffer, std::size_t size) {
  if (!file_) return false;
  const std::size_t n = std::fwrite(buffer, 1, size, file_);
  written_ += n;
  // Kept for close(), which reports a short write even when later ones succeed.
  if (n != size) failed_ = true;
  return n == size;
}

bool SkFILEWStream::close() {
  if (!file_) return !failed_;
  // fclose writes out what stdio still buffers, so a full disk may show up only here.
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}
