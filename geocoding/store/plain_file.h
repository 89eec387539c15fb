// An ordinary file read as an Input_stream (locator definitions and the
// container file itself). Read through a memory-mapped view of the whole file
// where it maps (a read is then a copy, a seek no system call), through the
// standard file stream otherwise (empty files, or more than 4 GiB); both
// behave the same. Always owned by a shared pointer; one thread at a time.
#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "common/memory_mapped_file.h"
#include "geocoding/store/input_stream.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plain_file : public Input_stream, public std::enable_shared_from_this<Plain_file> {
 public:
  // A closed file; initialize opens it.
  Plain_file();
  ~Plain_file() override;
  Plain_file(const Plain_file&) = delete;
  Plain_file& operator=(const Plain_file&) = delete;

  // Opens `path` for binary reading. Throws Geocode_exception code 0 (empty
  // message) when it does not open; the stream's failure state is then set.
  void initialize(const std::string& path);

  // 0 when closed or at end of file; otherwise reads up to `length` bytes and
  // returns `length` even when the end cut the read short (the end-of-file
  // state is then set, so is_eof() tells the short read).
  int read(void* buffer, unsigned length) override;
  // Clears the end-of-file and failure states and seeks to `position`; a
  // closed file ignores it.
  void set_position(long long position) override;
  long long get_position() override;
  void close() override;
  bool is_open() override;
  bool is_eof() override;

  // The file's length in bytes as it was opened; -1 when closed. Readers of
  // outside bytes check their offsets against it.
  long long get_size() const;

 private:
  // The mapped view's reads, with the stream's states: a read past the end
  // sets both end-of-file and failure; a failed seek sets failure.
  int read_view_(void* buffer, unsigned length);

  std::unique_ptr<std::ifstream> file_;  // owned; never null
  long long size_ = -1;                  // set by initialize
  long long position_ = -1;              // where the file stands; -1 unknown
  Common::Memory_mapped_file mapping_;
  const unsigned char* view_ = nullptr;  // the whole file; null when not mapped
  bool view_eof_ = false;
  bool view_fail_ = false;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
