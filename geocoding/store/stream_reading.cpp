// Exact reads of the container's metadata.
#include "geocoding/store/stream_reading.h"

#include "geocoding/values/geocode_exception.h"
#include "geocoding/store/input_stream.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void read_exact(Input_stream& stream, void* buffer, unsigned length) {
  int got = stream.read(buffer, length);
  if (got < 0 || static_cast<unsigned>(got) != length)
    throw Geocode_exception::damaged("container metadata ends within a record");
}

std::int32_t read_i32(Input_stream& stream) {
  unsigned char bytes[4];
  read_exact(stream, bytes, 4);
  return static_cast<std::int32_t>(little_endian_u32(bytes));
}

std::int64_t read_i64(Input_stream& stream) {
  unsigned char bytes[8];
  read_exact(stream, bytes, 8);
  return static_cast<std::int64_t>(little_endian_u64(bytes));
}

std::string read_name(Input_stream& stream) {
  std::string name;
  for (;;) {
    char c;
    read_exact(stream, &c, 1);
    if (c == 0) return name;
    name.push_back(c);
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
