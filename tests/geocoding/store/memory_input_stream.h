// Test support: an Input_stream over bytes in memory, with the counting read
// of an entry stream (min(length, bytes left)).
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/input_stream.h"

namespace Kaldo_pelltide {
namespace Test_support {

class Memory_input_stream : public Geocoding::Input_stream {
 public:
  explicit Memory_input_stream(std::string bytes) : bytes_(std::move(bytes)) {}
  int read(void* buffer, unsigned length) override {
    std::size_t n = position_ < bytes_.size() ? bytes_.size() - position_ : 0;
    if (length < n) n = length;
    std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return static_cast<int>(n);
  }
  void set_position(long long position) override {
    if (position >= 0 && static_cast<std::size_t>(position) <= bytes_.size()) position_ = static_cast<std::size_t>(position);
  }
  long long get_position() override { return static_cast<long long>(position_); }
  void close() override {}
  bool is_open() override { return true; }
  bool is_eof() override { return position_ >= bytes_.size(); }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// A bit stream over `bytes` that knows their length.
inline std::shared_ptr<Geocoding::Bit_stream> bit_stream_over(const std::string& bytes) {
  return std::make_shared<Geocoding::Bit_stream>(std::make_shared<Memory_input_stream>(bytes),
                                                 static_cast<long long>(bytes.size()));
}

}  // namespace Test_support
}  // namespace Kaldo_pelltide
