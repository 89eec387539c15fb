#include "map_renderer/tiles/bundles/bundle_headers.h"

#include "common/file_stream.h"
#include "map_renderer/tiles/cache/little_endian.h"
#include "map_renderer/tiles/cache/stream_provider.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

bool read_int32_(Common::Stream& stream, std::int32_t& value) {
  unsigned char bytes[4];
  if (stream.read_data(bytes, 4) != 4) return false;
  value = static_cast<std::int32_t>(to_uint32(bytes, 0));
  return true;
}

bool read_int64_(Common::Stream& stream, std::int64_t& value) {
  unsigned char bytes[8];
  if (stream.read_data(bytes, 8) != 8) return false;
  value = static_cast<std::int64_t>(to_uint64(bytes, 0));
  return true;
}

}  // namespace

std::unique_ptr<Common::Stream> open_bundle_stream(const std::string& path, const Stream_provider* provider) {
  if (provider != nullptr) return provider->open_file(path);
  auto stream = std::make_unique<Common::File_stream>(path, Common::File_stream::mode_read);
  if (stream->length() < 0) return nullptr;
  return stream;
}

bool File_header::read(Common::Stream& stream) {
  return read_int32_(stream, version) && read_int32_(stream, record_count) &&
         read_int32_(stream, max_record_length) && read_int32_(stream, extra_header_bytes) &&
         read_int64_(stream, reserved_0) && read_int64_(stream, reserved_1) &&
         read_int64_(stream, user_header_position);
}

bool Index_header::read(Common::Stream& stream) {
  return read_int32_(stream, version) && read_int32_(stream, blocks) && read_int32_(stream, max_record) &&
         read_int32_(stream, entry_size);
}

bool Record_header::read(std::int64_t position, Common::Stream& stream) {
  return stream.seek(position, Common::Stream::seek_begin) == position && read_int32_(stream, length);
}

bool Index_rec::read(Common::Stream& stream, int size) {
  if (size < 1 || size > 8) return false;
  unsigned char bytes[8] = {};
  if (stream.read_data(bytes, size) != size) return false;
  *this = from_bytes(bytes, size);
  return true;
}

Index_rec Index_rec::from_bytes(const unsigned char* bytes, int size) {
  Index_rec entry;
  for (int i = size - 1; i >= 0; --i) entry.position = (entry.position << 8) | bytes[i];
  return entry;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
