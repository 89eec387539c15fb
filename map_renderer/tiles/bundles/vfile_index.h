// Vfile_index: finds a record's position in a compact bundle through the
// bundle's index file (header, sparse blocks of 1024 entries, block bitmap).
// Caches the last entry and block looked up: one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/stream.h"
#include "map_renderer/tiles/bundles/bit_set.h"
#include "map_renderer/tiles/bundles/bundle_headers.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

class Stream_provider;

class Vfile_index {
 public:
  static constexpr int block_entries = 1024;

  // provider may be null: the path is then opened on the file system.
  Vfile_index(std::string path, std::shared_ptr<Stream_provider> provider);
  virtual ~Vfile_index();
  Vfile_index(const Vfile_index&) = delete;
  Vfile_index& operator=(const Vfile_index&) = delete;

  // Opens the index file and reads its header and bitmap.
  bool open();
  void close();
  // Header, then bitmap. False for an entry size outside 1 to 8, and for
  // blocks or a bitmap that the file does not hold or that contradict each
  // other.
  bool read_header();
  bool refresh_header() { return read_header(); }

  bool is_valid_record_number(int record) const { return record >= 1 && record <= header_.max_record; }
  // The position of the record's entry; -1 when its block is not stored.
  std::int64_t get_index_position(int record);
  bool read_index(int record);
  // The entry's value; 0 when it cannot be read; -1 for an invalid record.
  std::int64_t get_file_position(int record);
  bool is_record_deleted(int record);
  bool is_live_record(int record);
  // The first record, in stored blocks, that is not deleted; -1 when none.
  int get_min_record_number();
  int get_max_record_number() const { return header_.max_record; }
  // The smallest live record position above position, -1 when none: where
  // the record at position ends when records lie back to back, as the writer
  // lays them. Sorted once per header read, on first use.
  std::int64_t get_next_file_position(std::int64_t position);
  // Index files are read only here.
  bool set_file_position(int, std::int64_t) { return true; }

 private:
  // Set once by the constructor.
  std::string path_;
  std::shared_ptr<Stream_provider> provider_;
  // Changed by open, close and the lookups.
  std::unique_ptr<Common::Stream> stream_;
  std::unique_ptr<Bit_set> bitmap_;
  // The B stored blocks, read with the header: entries are looked up here.
  std::vector<unsigned char> blocks_;
  // Every live entry's value, ascending; built by get_next_file_position.
  std::vector<std::uint64_t> sorted_positions_;
  bool positions_sorted_ = false;
  int last_record_ = -1;
  Index_rec entry_;
  int last_block_ = -1;
  int last_rank_ = -1;
  int entry_size_ = 5;
  std::int64_t block_size_ = 5 * block_entries;
  Index_header header_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
