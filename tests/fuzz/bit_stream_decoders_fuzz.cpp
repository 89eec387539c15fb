// Fuzzes the bit stream and the prefix-code decoders: after a selector byte
// the bytes are a data item's stream, read as integer and string arrays,
// as a bare number decoder of each width and version, and as the three
// kinds of compressed storage, every value read back. Malformed data may fail
// only with the geocoding exception or "Invalid array format".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

#include "geocoding/store/bit_stream.h"
#include "geocoding/store/compressed_storage.h"
#include "geocoding/store/deserialize_array.h"
#include "geocoding/store/numlen_decompressor_dispatcher.h"
#include "geocoding/values/geocode_exception.h"
#include "tests/geocoding/store/memory_input_stream.h"

namespace {

namespace gc = Kaldo_pelltide::Geocoding;

template <typename Decoder>
void decode_(gc::Bit_stream& stream) {
  Decoder decoder(&stream);
  decoder.start_processing();
  bool terminator = false;
  for (int i = 0; i < 256; ++i) decoder.get_next_value(&terminator);
}

template <typename Storage>
void read_storage_(const std::shared_ptr<gc::Bit_stream>& stream, unsigned cached) {
  Storage storage;
  storage.initialize(stream, 0, cached);
  unsigned count = storage.size() < 20000 ? storage.size() : 20000;
  for (unsigned i = 0; i < count; ++i) storage.at(i);
  // Backwards, so that blocks are dropped and read again.
  for (unsigned i = count; i-- > 0;) storage.at(i);
  storage.mc_set_adjustable_mem_limit(0);
}

void bit_stream_decoders_run_(int selector, const std::shared_ptr<gc::Bit_stream>& stream) {
  switch (selector % 8) {
    case 0: {
      std::unique_ptr<unsigned int[]> values;
      gc::deserialize_array<unsigned int>(*stream, values);
      break;
    }
    case 1: {
      std::unique_ptr<unsigned long long[]> values;
      gc::deserialize_array<unsigned long long>(*stream, values);
      break;
    }
    case 2: {
      std::unique_ptr<std::uint16_t[]> buffer;
      gc::deserialize_string_array(*stream, buffer);
      break;
    }
    case 3:
      decode_<gc::Numlen_decompressor_dispatcher<int, gc::Compressor_version::version_0>>(*stream);
      decode_<gc::Numlen_decompressor_dispatcher<long long, gc::Compressor_version::version_1>>(*stream);
      break;
    case 4:
      decode_<gc::Numlen_decompressor_dispatcher<int, gc::Compressor_version::version_1>>(*stream);
      decode_<gc::Numlen_decompressor_dispatcher<long long, gc::Compressor_version::version_0>>(*stream);
      break;
    case 5:
      read_storage_<gc::Compressed_storage_uint32>(stream, selector / 8 % 4);
      break;
    case 6:
      read_storage_<gc::Compressed_storage_uint64>(stream, selector / 8 % 4);
      break;
    default:
      read_storage_<gc::Compressed_storage_string>(stream, selector / 8 % 4);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  auto stream = Kaldo_pelltide::Test_support::bit_stream_over(bytes);
  try {
    bit_stream_decoders_run_(data[0], stream);
  } catch (const gc::Geocode_exception&) {
  } catch (const std::invalid_argument& e) {
    if (std::string(e.what()) != "Invalid array format") throw;
  }
  return 0;
}
