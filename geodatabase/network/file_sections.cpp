/*
 * Reads sections of the index files, from mapped memory where a request fits there and through a
 * locked file stream otherwise. The inline getters in the header handle the mapped case and fall
 * back to the copying and streaming methods here, which check the section's bounds and report
 * failures through one throwing helper. The set of sections names their files beforehand and
 * closes them together with the decoded copy.
 */
#include "geodatabase/network/file_sections.h"

#include <cstring>

#include "common/file_stream.h"
#include "geodatabase/network/network_file_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

// Defined here, like the destructor, because the header only declares File_stream and the
// unique_ptr member needs the complete type.
File_section::File_section() = default;

File_section::~File_section() { close(); }

void File_section::open(const std::string& path, std::uint32_t offset, std::uint32_t size,
                        std::uint32_t mapped_size) {
  file_ = path;
  offset_ = offset;
  size_ = size;
  mapped_size_ = mapped_size;
  if (mapped_size > 0) data_ = static_cast<const std::uint8_t*>(mapping_.open(path, offset, mapped_size));
  // A fully mapped section gets no stream, so a read that reaches read_stream_ for it returns
  // false.
  if (mapped_size < size) {
    auto stream = std::make_unique<Common::File_stream>(path, Common::File_stream::mode_read);
    if (stream->length() < 0) {
      throw_network_file_error(network_index_open_error, file_,
                               "Network_index::File_section::open: the file cannot be opened for reading");
    }
    Common::Mutex_lock lock(mutex_);
    stream_ = std::move(stream);
  }
}

// The numbers and the mapping are cleared without the mutex, which guards only the stream, so
// readers must have finished. file_ is kept for later error messages.
void File_section::close() {
  offset_ = 0;
  size_ = 0;
  mapped_size_ = 0;
  mapping_.close();
  data_ = nullptr;
  Common::Mutex_lock lock(mutex_);
  stream_.reset();
}

bool File_section::read_stream_(std::uint32_t position, std::uint32_t length, void* out) const {
  // Seek and read share one lock; otherwise another thread could move the stream position between
  // them.
  Common::Mutex_lock lock(mutex_);
  if (stream_ == nullptr) return false;
  // Widened before adding, so that offset plus position cannot wrap at 32 bits.
  const long long at = static_cast<long long>(offset_) + position;
  if (stream_->seek(at, Common::Stream::seek_begin) != at) return false;
  return stream_->read_data(out, static_cast<int>(length)) == static_cast<int>(length);
}

const std::uint8_t* File_section::copied_data_(std::uint32_t position, std::uint32_t length,
                                              std::vector<std::uint8_t>& buffer, std::uint32_t& available) const {
  if (position >= size_) {
    available = 0;
    return data_;
  }
  if (length > size_ - position) length = size_ - position;
  available = length;
  // Shortening can bring a request back inside the mapping: with 100 bytes all mapped, 16 bytes at
  // 96 become 4 and are returned in place. A request that crosses the end of the mapping is read
  // whole from the stream.
  if (position + length <= mapped_size_) return data_ + position;
  if (buffer.size() < length) buffer.resize(length);
  if (!read_stream_(position, length, buffer.data())) {
    refuse_read_("Network_index::File_section::get_data", position, length);
  }
  return buffer.data();
}

std::int32_t File_section::streamed_value_(std::uint32_t index) const {
  // In 32 bits, index 0x40000000 times 4 would wrap to 0 and pass the bounds check.
  const std::uint64_t at = static_cast<std::uint64_t>(index) * 4;
  std::int32_t value = 0;
  if (at + 4 > size_ || !read_stream_(static_cast<std::uint32_t>(at), 4, &value)) {
    refuse_read_("Network_index::File_section::get_value", at, 4);
  }
  return value;
}

std::uint8_t File_section::get_byte(std::uint32_t position) const {
  if (position < mapped_size_) return data_[position];
  std::uint8_t value = 0;
  if (position >= size_ || !read_stream_(position, 1, &value)) {
    refuse_read_("Network_index::File_section::get_value", position, 1);
  }
  return value;
}

// The message gives positions in the file: byte 8 of a section at offset 100 is reported as byte
// 108.
void File_section::refuse_read_(const char* where, std::uint64_t position, std::uint32_t length) const {
  throw_network_file_error(network_unreadable, file_,
                           std::string(where) + ": " + std::to_string(length) + " bytes at byte " +
                               std::to_string(offset_ + position) + " could not be read (the section holds bytes " +
                               std::to_string(offset_) + " to " + std::to_string(offset_ + size_) + ")");
}

Common::Huge_page_vector<std::int32_t> File_section::read_values() const {
  // Trailing bytes that do not fill a value are dropped: a size of 10 gives 2 values and a read of
  // 8 bytes.
  Common::Huge_page_vector<std::int32_t> values(get_value_count());
  const std::uint32_t length = static_cast<std::uint32_t>(values.size() * 4);
  if (length == 0) return values;
  std::vector<std::uint8_t> buffer;
  std::uint32_t available = 0;
  const std::uint8_t* bytes = get_little_endian_data(0, length, buffer, available);
  std::memcpy(values.data(), bytes, available);
  return values;
}

void File_sections::set_base_path(const std::string& base_path) {
  for (int k = 0; k < section_count; ++k) {
    // Sections of the same file get the same name; sections 0 and 1 both end in "_adjacencies".
    sections_[static_cast<std::size_t>(k)].file_ = base_path + file_suffix(file_of_section(k));
  }
}

void File_sections::close() {
  decoded_copy_.release();
  for (File_section& s : sections_) s.close();
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
