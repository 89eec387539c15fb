// Common::Memory_mapped_file: a read-only, shared mapping of a window of a file.
// The returned bytes stay valid until close() or destruction. One thread at a
// time opens and closes; the mapped bytes may be read from any thread.
#pragma once

#include <cstdint>
#include <string>

namespace Kaldo_pelltide {
namespace Common {

class Memory_mapped_file {
 public:
  Memory_mapped_file();
  ~Memory_mapped_file();
  Memory_mapped_file(const Memory_mapped_file&) = delete;
  Memory_mapped_file& operator=(const Memory_mapped_file&) = delete;

  // Maps size bytes of path from offset (size 0: the rest of the file) and
  // returns the address of the byte at offset. Throws std::shared_ptr<Exception>:
  // "Memory_mapped_file::open(): is already mapped to another file" while a file
  // is open, "...: cannot open file", "...: cannot get file stats", and
  // "...: cannot map file" also when the window passes the end of the file or
  // exceeds 4 GiB. After a stat or map failure the file stays open until close().
  const void* open(const std::string& path, uint32_t offset, uint32_t size);
  // Unmaps and closes; harmless when nothing is open.
  void close();

 private:
  int descriptor_ = -1;
  uint32_t mapped_length_ = 0;
  void* mapping_ = nullptr;  // page-aligned start, null when unmapped
};

}  // namespace Common
}  // namespace Kaldo_pelltide
