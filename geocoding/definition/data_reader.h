// Data_reader: the primitive encodings of the locator definition file
// (little-endian numbers, uint16-counted strings, UTF-8 wide strings) over the
// file's bytes, read once from its stream, within the extent of the section
// being read (the whole file outside one): a read that would cross its end
// fails, so a cut or damaged file is refused rather than read as zeros. Used
// by one loader.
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

  // Reads from `start` up to `end` (both at most size()) from now on;
  // `name` names the section in the failures.
  void enter_section(std::uint64_t start, std::uint64_t end, const char* name) {
    position_ = start;
    end_ = end;
    section_ = name;
  }
  // Throws Geocode_exception code 1 whose detail names the section, the byte
  // at `position` (by default the current one) and `what_is_wrong`.
  [[noreturn]] void fail(const std::string& what_is_wrong) const { fail_at(position_, what_is_wrong); }
  [[noreturn]] void fail_at(std::uint64_t position, const std::string& what_is_wrong) const;
  std::uint64_t get_position() const { return position_; }
  const char* get_section() const { return section_; }
  std::uint64_t size() const { return bytes_.size(); }
  // Bytes between the position and the end of the section.
  std::uint64_t remaining() const { return position_ < end_ ? end_ - position_ : 0; }

  // Every read throws Geocode_exception code 1 when the section ends before
  // its last byte (the detail says where).
  std::uint8_t read_uint8();
  bool read_flag() { return read_uint8() != 0; }
  std::uint16_t read_uint16();
  std::uint32_t read_uint32();
  std::int64_t read_int64();
  // Widened to double.
  double read_float32();
  // The sizes of a number and of the shortest string.
  static constexpr unsigned uint16_size = 2;
  static constexpr unsigned string_min_size = 2;

  // A uint16 count of records of at least `record_bytes` bytes each, refused
  // (code 1) when the rest of the section cannot hold that many.
  std::uint16_t read_count(unsigned record_bytes);
  // uint16 byte count, then the bytes, which must be UTF-8 (code 1).
  std::string read_string();
  // A string that names something (`what`: "an input"), refused as "<what>
  // without a name" at its first byte when empty or holding a zero byte.
  std::string read_name(const char* what);
  // A string whose bytes are UTF-8.
  std::wstring read_wstring();

 private:
  void read_bytes_(void* out, std::size_t n);

  std::vector<unsigned char> bytes_;
  std::uint64_t position_ = 0;
  std::uint64_t end_ = bytes_.size();
  const char* section_ = "the file";
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
