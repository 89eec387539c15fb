// The ".lox" compound container: a metadata stream in 4096-byte linked blocks
// (header, file table, allocation table) over entries stored in fixed-size
// segments. Always owned by a shared pointer: the entry streams and folders it
// hands out share it. Read-only; one thread at a time (every segment load
// moves the one container file's position).
//
// Metadata layout (little-endian, offsets in the logical metadata stream):
//   header     word0 (kept), segment size S, entry count N, allocation count M
//   file table N entries: size (8), first segment (4), word (4, kept),
//              name bytes + 0, folder flag (4)
//   word after the table (kept), then M allocation records:
//              next (4), offset in the file (8), length (4)
// Entry i's content byte b lies in segment b / S of its chain, which starts at
// the entry's first segment and follows `next`.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geocoding/store/stream_factory.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Plain_file;

class Compound_file_storage : public Storage_ex, public std::enable_shared_from_this<Compound_file_storage> {
 public:
  // One file-table entry as read.
  struct File_item {
    std::string name;
    long long size = 0;
    bool is_storage = false;
    int first_segment = 0;
    int word = 0;  // not interpreted
  };

  // Payload bytes of one metadata block (an 8-byte link follows each).
  static constexpr int metadata_block_size = 4096;

  Compound_file_storage() = default;
  ~Compound_file_storage() override;
  Compound_file_storage(const Compound_file_storage&) = delete;
  Compound_file_storage& operator=(const Compound_file_storage&) = delete;

  // Opens the container at `path` and reads its metadata. Throws
  // Geocode_exception code 0 when the file does not open, and code 1 when the
  // metadata does not fit the file: a metadata block or link outside it (or a
  // link cycle that ends the metadata early), a segment size that is not
  // positive or exceeds the file, N or M too large for the file, an
  // allocation record outside the file or longer than S, an entry with content
  // whose chain leaves the allocation table, reuses an allocation record (a
  // cycle, or a segment of another entry) or holds less than its size.
  void initialize(const std::string& path);

  std::shared_ptr<Input_stream> open_file(const std::string& name) override;
  std::shared_ptr<Stream_factory> open_storage(const std::string& name) override;
  // The root enumeration skips entries whose names begin with ".".
  bool get_first(bool* is_storage, long long* size, std::string* name) override;
  bool get_next(bool* is_storage, long long* size, std::string* name) override;
  void close() override;
  bool is_open() override;

  int read_segment(int file_id, int segment, void* buffer) override;
  std::shared_ptr<Storage_ex> open_storage_by_id(int id) override;
  // Opening throws std::bad_weak_ptr when the storage is not owned by a
  // shared pointer.
  std::shared_ptr<Input_stream> open_file_by_id(int id) override;
  bool describe_file_by_id(int id, bool* is_storage, long long* size, std::string* name) override;
  void close_by_id(int id) override;

  int get_segment_size() const { return segment_size_; }

 private:
  void read_file_table_(Input_stream& metadata);
  void read_allocation_table_(Input_stream& metadata, long long file_size);
  void build_chains_();

  // Allocation-table record.
  struct Allocation {
    int next = 0;
    long long offset = 0;
    int length = 0;
  };

  // All set by initialize, released by close.
  std::shared_ptr<Plain_file> file_;
  std::vector<File_item> file_table_;
  std::unordered_map<std::string, int> name_index_;
  std::vector<Allocation> allocation_table_;
  // The allocation records of every entry's chain, in segment order: entry
  // i's segment k is chains_[chain_start_[i] + k]; chain_start_ has N + 1
  // entries. Checked once, so a segment load needs no walk.
  std::vector<int> chains_;
  std::vector<long long> chain_start_;
  int after_table_word_ = -1;
  int word0_ = 0;
  int segment_size_ = 0;
  int entry_count_ = 0;
  int allocation_count_ = 0;
  // The enumeration cursor.
  int cursor_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
