// The fixed records of a compact bundle and its index file, all little-endian,
// each read field by field in file order from a stream positioned at it.
// Plain values: the reader that holds them guards them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/stream.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Stream_provider;

// A bundle or index file for reading, through provider, or on the file
// system when provider is null; null when it does not open.
std::unique_ptr<Common::Stream> open_bundle_stream(const std::string& path, const Stream_provider* provider);

// The 40-byte header at offset 0 of a bundle file.
struct File_header {
  static constexpr int size = 40;
  std::int32_t version = 3;              // 1 puts extra bytes into each record header
  std::int32_t record_count = 0;
  std::int32_t max_record_length = 0;    // the largest |L| accepted
  std::int32_t extra_header_bytes = 5;   // record-header bytes after L in version 1
  std::int64_t reserved_0 = 0;
  std::int64_t reserved_1 = 0;
  std::int64_t user_header_position = 0;  // 0: no user header
  // Whether every field read in full; fields read before a short one keep their values.
  bool read(Common::Stream& stream);
};

// The 16-byte header at offset 0 of an index file.
struct Index_header {
  static constexpr int size = 16;
  std::int32_t version = 3;      // not checked
  std::int32_t blocks = 0;       // B: index blocks stored
  std::int32_t max_record = 0;   // M: the largest record number
  std::int32_t entry_size = 5;   // S: bytes of one index entry
  bool read(Common::Stream& stream);
};

// The length L that starts every record; |L| data bytes follow (after the
// extra header bytes in version 1); L <= 0 means no data.
struct Record_header {
  std::int32_t length = 0;
  // Seeks to position and reads L.
  bool read(std::int64_t position, Common::Stream& stream);
};

// One index entry: the position of its record's header, 0 when deleted.
struct Index_rec {
  std::uint64_t position = 0;
  // Reads size bytes (1 to 8), zero-extended.
  bool read(Common::Stream& stream, int size);
  // The entry of size bytes (1 to 8) at bytes. Requires: they exist.
  static Index_rec from_bytes(const unsigned char* bytes, int size);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
