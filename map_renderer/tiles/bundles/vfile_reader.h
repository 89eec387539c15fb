// Vfile_reader: reads records out of a compact bundle file, finding them
// through its index file (Vfile_index). Caches the last record header read:
// one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/stream.h"
#include "map_renderer/tiles/bundles/bundle_headers.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Stream_provider;
class Vfile_index;

class Vfile_reader {
 public:
  // provider may be null: the files are then opened on the file system. The
  // index path is path with its last character replaced by "x".
  Vfile_reader(std::string path, std::shared_ptr<Stream_provider> provider);
  virtual ~Vfile_reader();
  Vfile_reader(const Vfile_reader&) = delete;
  Vfile_reader& operator=(const Vfile_reader&) = delete;

  // Opens the bundle and its index; on an open reader re-reads both headers.
  bool open();
  bool close();
  // The record's |L| data bytes. False for a missing or deleted record, L <= 0,
  // |L| above the header's largest record length or beyond the file, and a
  // short read.
  bool read_record(std::vector<unsigned char>& bytes, int record);
  bool read_user_header(std::vector<unsigned char>& bytes);
  // |L| of the user header; 0 when there is none or it cannot be read.
  std::int64_t get_user_header_length();
  // |L| of the record; 0 when it cannot be read.
  std::int64_t get_record_length(int record);
  int get_record_count() const { return header_.record_count; }
  int get_max_record_number() const;
  int get_min_record_number();
  bool read_header();
  bool refresh_header();
  // Leaves the data stream at the record's data. False when the header lies
  // outside the file or reads short.
  bool read_record_header(std::int64_t position);

 private:
  std::int64_t data_start_(std::int64_t position) const;
  bool read_record_at_once_(std::vector<unsigned char>& bytes, std::int64_t position);

  // Set once by the constructor.
  std::string path_;
  std::shared_ptr<Stream_provider> provider_;
  // Changed by open, close and the reads.
  std::unique_ptr<Common::Stream> stream_;
  std::int64_t last_position_ = -1;
  File_header header_;
  std::unique_ptr<Vfile_index> index_;
  Record_header record_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
