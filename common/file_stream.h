// Common::File_stream: a Stream over a file, read and written straight through
// its descriptor, plus the path helpers of the resource and tile-cache code.
// One thread at a time uses a stream; the static helpers may be called from any.
#pragma once

#include <cstdio>
#include <string>

#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Common {

class File_stream : public Stream {
 public:
  enum Mode {
    mode_read = 0,        // an existing file, "rb"
    mode_read_write = 1,  // an existing file, "r+b"
    mode_create = 2,      // created or truncated, "w+b"
  };

  static constexpr const char* native_separator = "/";
  static constexpr const char* alt_separator = "\\";

  // Opens path in mode. When the file cannot be opened (or mode is unknown) the
  // stream stays closed for good: position() and length() return -1.
  File_stream(const std::string& path, Mode mode);
  ~File_stream() override;
  File_stream(const File_stream&) = delete;
  File_stream& operator=(const File_stream&) = delete;

  // True for modes 1 and 2, even when the file failed to open.
  bool is_writable() const override;
  // -1 when closed, for the offset -1, or for a target before the start
  // (position() is then -1 as well).
  long long seek(long long offset, Seek_origin origin) override;
  long long position() const override;
  long long length() const override;
  // Reads at position() (pread: the descriptor's own offset never moves); a
  // read error counts as 0 bytes.
  int read_data(void* buffer, int size) override;
  // False when closed, not writable, size <= 0, or on an error or a short write
  // (position() is then unchanged).
  bool write_data(const void* data, int size) override;
  void flush();

  // Joins dir and name with one separator ("/" or "\\") between them, adding
  // "/" when neither has one at the join and dropping one when both do.
  static std::string combine_path(const std::string& dir, const std::string& name);
  // Whether path opens for reading.
  static bool file_exists(const std::string& path);
  // Removes the directory entry of path; whether that succeeded.
  static bool file_delete(const std::string& path);

 private:
  // Set once by the constructor.
  bool writable_;
  std::FILE* file_ = nullptr;
  int descriptor_ = -1;
  // Changed by seek and the reads and writes.
  long long position_ = -1;
  long long length_ = -1;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
