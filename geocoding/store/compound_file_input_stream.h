// One open entry of a compound container: its content read through a
// one-segment buffer. Shares the root storage, owns its buffer; one thread at
// a time (all streams of a container share the container file's position).
#pragma once

#include <memory>

#include "geocoding/store/input_stream.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Storage_ex;

class Compound_file_input_stream final : public Input_stream,
                                         public std::enable_shared_from_this<Compound_file_input_stream> {
 public:
  // The entry `id` of `storage`, whose segments hold `segment_size` bytes;
  // positioned at 0. Requires: segment_size > 0.
  Compound_file_input_stream(int id, int segment_size, std::shared_ptr<Storage_ex> storage);
  ~Compound_file_input_stream() override;
  Compound_file_input_stream(const Compound_file_input_stream&) = delete;
  Compound_file_input_stream& operator=(const Compound_file_input_stream&) = delete;

  // -1 when closed; otherwise copies min(length, size - position) bytes and
  // returns that count (0 at the end).
  int read(void* buffer, unsigned length) override;
  // Ignored unless open and 0 <= position <= entry size.
  void set_position(long long position) override;
  long long get_position() override;
  void close() override;
  bool is_open() override;
  bool is_eof() override;

  // The entry's content length in bytes.
  long long get_size() const { return size_; }

 private:
  int id_;  // -1 once closed
  std::shared_ptr<Storage_ex> storage_;
  std::unique_ptr<unsigned char[]> segment_;
  int segment_size_;
  int position_in_segment_ = 0;
  int held_segment_ = -1;  // the segment in the buffer, -1 for none
  long long size_ = 0;
  long long position_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
