// Data_reader: the primitive encodings of the locator definition file
// (little-endian numbers, uint16-counted strings, UTF-8 wide strings) over the
// file's bytes, read once from its stream. Reads past the end give zeros and
// empty strings, as the definition's sections rely on. Used by one loader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Kaldo_pelltide {
namespace Geocoding {

class Input_stream;

class Data_reader {
 public:
  // Reads `stream` from position 0 to its end.
  explicit Data_reader(Input_stream& stream);
  // Over bytes already in memory (fuzzing, tests).
  explicit Data_reader(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}

  // Positions past the end are allowed: every read there gives zero.
  void set_position(std::uint64_t position) { position_ = position; }
  std::uint64_t get_position() const { return position_; }
  std::uint64_t size() const { return bytes_.size(); }
  // Bytes between the position and the end (0 past the end).
  std::uint64_t remaining() const { return position_ < bytes_.size() ? bytes_.size() - position_ : 0; }

  std::uint8_t read_uint8();
  bool read_flag() { return read_uint8() != 0; }
  std::uint16_t read_uint16();
  std::uint32_t read_uint32();
  std::int64_t read_int64();
  // Widened to double.
  double read_float32();
  // uint16 byte count, then the bytes (past the end: zero bytes).
  std::string read_string();
  // A string whose bytes are UTF-8.
  std::wstring read_wstring();

 private:
  void read_bytes_(void* out, std::size_t n);

  std::vector<unsigned char> bytes_;
  std::uint64_t position_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
