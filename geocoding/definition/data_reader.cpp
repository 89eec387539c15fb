#include "geocoding/definition/data_reader.h"

#include <cstring>

#include "common/string_utils.h"
#include "geocoding/store/input_stream.h"
#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

Data_reader::Data_reader(Input_stream& stream) {
  // Streams may report a whole read even when the end cut it short (they set
  // their end-of-file state instead), so the last chunk is read again byte by
  // byte: a byte counts only when the stream is not at its end after it.
  constexpr std::size_t chunk_size = 1 << 16;
  constexpr std::size_t size_limit = std::size_t{1} << 30;
  unsigned char chunk[chunk_size];
  std::size_t start = 0;
  stream.set_position(0);
  while (start < size_limit) {
    const int n = stream.read(chunk, chunk_size);
    if (n <= 0) break;
    if (!stream.is_eof() && static_cast<std::size_t>(n) == chunk_size) {
      bytes_.insert(bytes_.end(), chunk, chunk + chunk_size);
      start += chunk_size;
      continue;
    }
    stream.set_position(static_cast<long long>(start));
    for (std::size_t i = 0; i < chunk_size; ++i) {
      unsigned char b = 0;
      if (stream.read(&b, 1) <= 0 || stream.is_eof()) break;
      bytes_.push_back(b);
    }
    break;
  }
  end_ = bytes_.size();
}

void Data_reader::fail_at(std::uint64_t position, const std::string& what_is_wrong) const {
  throw Geocode_exception::damaged(std::string(section_) + ", byte " + std::to_string(position) + ": " + what_is_wrong);
}

void Data_reader::read_bytes_(void* out, std::size_t n) {
  if (n > remaining())
    fail(std::to_string(n) + " bytes to read, " + std::to_string(remaining()) + " left before the end at byte " +
         std::to_string(end_));
  if (n) std::memcpy(out, bytes_.data() + position_, n);
  position_ += n;
}

std::uint8_t Data_reader::read_uint8() {
  std::uint8_t b[1];
  read_bytes_(b, 1);
  return b[0];
}

std::uint16_t Data_reader::read_uint16() {
  std::uint8_t b[2];
  read_bytes_(b, 2);
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t Data_reader::read_uint32() {
  std::uint8_t b[4];
  read_bytes_(b, 4);
  return std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24);
}

std::int64_t Data_reader::read_int64() {
  const std::uint64_t low = read_uint32();
  const std::uint64_t high = read_uint32();
  return static_cast<std::int64_t>(low | (high << 32));
}

double Data_reader::read_float32() {
  const std::uint32_t bits = read_uint32();
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

std::uint16_t Data_reader::read_count(unsigned record_bytes) {
  const std::uint64_t at = position_;
  const std::uint16_t count = read_uint16();
  if (std::uint64_t{count} * record_bytes > remaining())
    fail_at(at, "a count of " + std::to_string(count) + " records, more than the " + std::to_string(remaining()) +
                    " bytes left can hold");
  return count;
}

std::string Data_reader::read_string() {
  const std::uint64_t at = position_;
  const std::uint16_t n = read_uint16();
  std::string s(n, '\0');
  if (n) read_bytes_(&s[0], n);
  // Texts reach the caller as names, keys and values of UTF-8 text; bytes
  // that are none are damage.
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  unsigned code = 0;
  for (std::size_t i = 0; i < s.size();) {
    const unsigned used = Common::read_C32_from_UTF8(p + i, static_cast<unsigned>(s.size() - i), code);
    if (used == 0) fail_at(at, "a text that is not UTF-8");
    i += used;
  }
  return s;
}

std::string Data_reader::read_name(const char* what) {
  const std::uint64_t at = position_;
  std::string name = read_string();
  // Names are compared up to a zero byte (an address's inputs as the caller
  // gives them, a candidate's outputs "Score" and "Match_addr"): such a name
  // names nothing.
  if (name.empty() || name.find('\0') != std::string::npos) fail_at(at, std::string(what) + " without a name");
  return name;
}

std::wstring Data_reader::read_wstring() {
  std::wstring w;
  Common::String_utils::string_to_wstring(read_string(), w);
  return w;
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
