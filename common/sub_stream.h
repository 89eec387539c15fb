// Common::Sub_stream: a read-only window [start, start + length) of another
// stream. It reads at the inner stream's current position, so nobody else may
// move the inner stream while the window is in use.
#pragma once

#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Common {

class Sub_stream : public Stream {
 public:
  // Seeks inner to start. With owns_inner the window deletes inner when it is
  // destroyed; otherwise inner must outlive it.
  Sub_stream(Stream* inner, long long start, long long length, bool owns_inner);
  ~Sub_stream() override;
  Sub_stream(const Sub_stream&) = delete;
  Sub_stream& operator=(const Sub_stream&) = delete;

  // Always false: a window is never written.
  bool is_writable() const override;
  // Moves within the window only: the target is clamped to [0, length()].
  // Returns the new position, -1 when the inner stream fails to seek, and the
  // current position for an unknown origin.
  long long seek(long long offset, Seek_origin origin) override;
  // The inner position relative to the window's start.
  long long position() const override;
  long long length() const override;
  // Reads only within the window; 0 when the position is outside it.
  int read_data(void* buffer, int size) override;
  bool write_data(const void* data, int size) override;

 private:
  // Set once by the constructor.
  Stream* inner_;
  bool owns_inner_;
  long long start_;
  long long length_;
};

}  // namespace Common
}  // namespace Kaldo_pelltide
