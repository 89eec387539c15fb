#include "common/memory_mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Common {
namespace {

constexpr const char* open_where =
    "const void* Kaldo_pelltide::Common::Memory_mapped_file::open(const string&, uint32_t, uint32_t)";

}  // namespace

Memory_mapped_file::Memory_mapped_file() = default;

Memory_mapped_file::~Memory_mapped_file() { close(); }

const void* Memory_mapped_file::open(const std::string& path, uint32_t offset, uint32_t size) {
  if (descriptor_ != -1) throw_exception("Memory_mapped_file::open(): is already mapped to another file", open_where);
  descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor_ == -1) throw_exception("Memory_mapped_file::open(): cannot open file", open_where);
  struct stat status;
  if (fstat(descriptor_, &status) != 0)
    throw_exception("Memory_mapped_file::open(): cannot get file stats", open_where);

  const long long file_size = status.st_size;
  const long long page = sysconf(_SC_PAGESIZE);
  const long long delta = offset % page;
  // Bytes past the end of the file are not backed: touching them would raise
  // SIGBUS, so such a window is refused like any other mapping failure.
  const long long window = size != 0 ? size : file_size - offset;
  const long long length = window + delta;
  if (window <= 0 || offset + window > file_size || length > UINT32_MAX)
    throw_exception("Memory_mapped_file::open(): cannot map file", open_where);
  void* mapping = mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_SHARED, descriptor_,
                       static_cast<off_t>(offset - delta));
  if (mapping == MAP_FAILED) throw_exception("Memory_mapped_file::open(): cannot map file", open_where);
  mapping_ = mapping;
  mapped_length_ = static_cast<uint32_t>(length);
  return static_cast<const unsigned char*>(mapping) + delta;
}

void Memory_mapped_file::close() {
  if (mapping_ != nullptr) munmap(mapping_, mapped_length_);
  mapping_ = nullptr;
  if (descriptor_ != -1) ::close(descriptor_);
  descriptor_ = -1;
  mapped_length_ = 0;
}

}  // namespace Common
}  // namespace Kaldo_pelltide
