// Test support: binary records written field by field, little-endian, for
// the readers' tests (hand-made and corrupted inputs).
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "geometry/storage/byte_buffer.h"

namespace Kaldo_pelltide {
namespace Geometry {
namespace Testing {

class Record_builder {
 public:
  Record_builder& u8(unsigned char v) {
    bytes_.push_back(v);
    return *this;
  }
  Record_builder& i32(std::int32_t v) { return raw_(&v, 4); }
  Record_builder& u32(std::uint32_t v) { return raw_(&v, 4); }
  Record_builder& f64(double v) { return raw_(&v, 8); }
  Record_builder& bytes(const std::vector<unsigned char>& v) {
    bytes_.insert(bytes_.end(), v.begin(), v.end());
    return *this;
  }

  const std::vector<unsigned char>& data() const { return bytes_; }
  size_t size() const { return bytes_.size(); }
  /// An owned copy in a buffer of the machine's order.
  std::unique_ptr<Byte_buffer> buffer() const {
    auto b = std::make_unique<Byte_buffer>(static_cast<int>(bytes_.size()));
    if (!bytes_.empty()) std::memcpy(b->data(), bytes_.data(), bytes_.size());
    return b;
  }

 private:
  Record_builder& raw_(const void* p, size_t n) {
    const auto* c = static_cast<const unsigned char*>(p);
    bytes_.insert(bytes_.end(), c, c + n);
    return *this;
  }
  std::vector<unsigned char> bytes_;
};

/// The bytes of a buffer.
inline std::vector<unsigned char> bytes_of(const Byte_buffer& b) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data());
  return std::vector<unsigned char>(p, p + b.size());
}

}  // namespace Testing
}  // namespace Geometry
}  // namespace Kaldo_pelltide
