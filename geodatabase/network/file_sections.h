// Memory_mapped_network_index::File_section and File_sections: the sixteen
// sections of a network's five index data files, each memory-mapped as far
// as it could be and read through its own stream beyond that. Owned by the
// open network; the mapped bytes are read without locks from any thread,
// stream reads take the section's mutex.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/memory_mapped_file.h"
#include "common/mutex.h"
#include "common/thread_annotations.h"
#include "geodatabase/network/decoded_index.h"

namespace Kaldo_pelltide {
namespace Common {
class File_stream;
}
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// The sixteen sections by number, in file order (File_sections).
enum Section_number : int {
  adjacency_lists_section,
  adjacency_offsets_section,
  junction_weights_section,
  edge_weights_section,
  turn_weights_section,
  historical_records_section,
  historical_bases_section,
  historical_entries_section,
  chain_records_section,
  chain_offsets_section,
  junction_handles_section,
  junction_ids_section,
  edge_ids_section,
  turn_handles_section,
  turn_ids_section,
  turn_groups_section,
};

/// One section: `size` bytes at `offset` of its file, the first
/// `mapped_size` of them mapped. Byte sections are read by position, int32
/// sections by index (little-endian values).
class File_section {
 public:
  File_section();
  ~File_section();
  File_section(const File_section&) = delete;
  File_section& operator=(const File_section&) = delete;

  /// Records the numbers and the file, maps `mapped_size` bytes at
  /// `offset` when positive (mapping failures are the Common::Exception of
  /// the mapping, as a std::shared_ptr) and opens the stream when
  /// mapped_size < size (a stream that cannot be opened: geodatabase_error
  /// 97 "Network_index::File_section::open"). Requires: closed, mapped_size
  /// <= size. Every failure of a section is a Network_file_error naming its
  /// file, its detail the function's name given here followed by what
  /// failed (": 4 bytes at byte 96 could not be read (...)").
  void open(const std::string& path, std::uint32_t offset, std::uint32_t size, std::uint32_t mapped_size);
  /// Back to closed: numbers 0, unmapped, stream closed.
  void close();

  /// The section's file, named before it opens (File_sections::set_base_path).
  const std::string& get_file() const { return file_; }
  std::uint32_t get_size() const { return size_; }
  std::uint32_t get_mapped_size() const { return mapped_size_; }
  /// The mapped bytes, null when nothing is mapped.
  const std::uint8_t* get_mapped_data() const { return data_; }
  /// The number of int32 values of an int32 section.
  std::uint32_t get_value_count() const { return size_ / 4; }

  /// `length` bytes from `position`, shortened to the section's end
  /// (`available` receives the length kept; 0 from a position at or past
  /// the end): the mapped bytes in place when they cover it, else copied
  /// into `buffer` under the mutex (grown only when smaller). A failed
  /// stream read throws geodatabase_error 94
  /// "Network_index::File_section::get_data". Valid until the next read
  /// into the same buffer or the section's close.
  const std::uint8_t* get_little_endian_data(std::uint32_t position, std::uint32_t length,
                                             std::vector<std::uint8_t>& buffer, std::uint32_t& available) const {
    if (position < mapped_size_ && length <= mapped_size_ - position) {
      available = length;
      return data_ + position;
    }
    return copied_data_(position, length, buffer, available);
  }
  /// int32 number `index`. An index past the section or a failed stream
  /// read throws geodatabase_error 94 "Network_index::File_section::get_value".
  std::int32_t get_value(std::uint32_t index) const {
    const std::uint64_t at = static_cast<std::uint64_t>(index) * 4;
    if (at + 4 <= mapped_size_) {
      std::int32_t value;
      std::memcpy(&value, data_ + at, 4);
      return value;
    }
    return streamed_value_(index);
  }
  /// Byte `position` (a byte section read value by value); 94
  /// "Network_index::File_section::get_value" past the section.
  std::uint8_t get_byte(std::uint32_t position) const;
  /// Every int32 of an int32 section in one read (none when it is absent);
  /// a failed stream read throws 94 "Network_index::File_section::get_data".
  Common::Huge_page_vector<std::int32_t> read_values() const;

 private:
  const std::uint8_t* copied_data_(std::uint32_t position, std::uint32_t length, std::vector<std::uint8_t>& buffer,
                                   std::uint32_t& available) const;
  std::int32_t streamed_value_(std::uint32_t index) const;
  // Reads `length` bytes at `position` of the section through the stream.
  bool read_stream_(std::uint32_t position, std::uint32_t length, void* out) const;
  // Throws 94 naming the file: `where`, then the bytes that could not be read.
  [[noreturn]] void refuse_read_(const char* where, std::uint64_t position, std::uint32_t length) const;

  friend class File_sections;
  // Set before the sections open, kept by close.
  std::string file_;
  // Set by open, cleared by close; read by any thread in between.
  std::uint32_t offset_ = 0;
  std::uint32_t size_ = 0;
  std::uint32_t mapped_size_ = 0;
  Common::Memory_mapped_file mapping_;
  const std::uint8_t* data_ = nullptr;
  mutable Common::Mutex mutex_;
  // Seek and read of the stream are one step under mutex_.
  std::unique_ptr<Common::File_stream> stream_ PELLTIDE_GUARDED_BY(mutex_);
};

/// The sixteen sections, in section order (0 adjacency lists, 1 adjacency
/// offsets, 2-4 junction, edge and turn weight records, 5-7 historical
/// records, group bases and entry bytes, 8-9 edge chains and their offsets,
/// 10-15 source data), and the decoded copy their readers share.
class File_sections {
 public:
  static constexpr int section_count = 16;
  static constexpr int file_count = 5;
  /// Which data file holds section k: 0 adjacencies, 1 weight values, 2
  /// historical traffic, 3 edge chains, 4 source data.
  static int file_of_section(int k) {
    static constexpr int files[section_count] = {0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 4, 4, 4, 4, 4, 4};
    return files[k];
  }
  /// A data file's name after the base path ("_adjacencies" ...), and the
  /// schema file's.
  static const char* file_suffix(int file) {
    static const char* const suffixes[file_count] = {"_adjacencies", "_weight_values", "_historical_traffic",
                                                     "_edge_chains", "_source_data"};
    return suffixes[file];
  }
  static constexpr const char* schema_suffix = "_schema";
  /// What section k holds, as failures name it ("adjacency offsets" ...).
  static const char* section_name(int k) {
    static const char* const names[section_count] = {
        "adjacency lists",        "adjacency offsets",  "junction weights",
        "edge weights",           "turn weights",       "historical records",
        "historical group bases", "historical entries", "edge chain records",
        "edge chain offsets",     "junction handles",   "junction ids by handle",
        "edge ids by handle",     "turn handles",       "turn ids",
        "turn group offsets"};
    return k >= 0 && k < section_count ? names[k] : "unknown";
  }

  /// Names the files of every section after the network's base path, so
  /// that their failures name them, opened or not.
  void set_base_path(const std::string& base_path);

  File_section& operator[](int k) { return sections_[static_cast<std::size_t>(k)]; }
  const File_section& operator[](int k) const { return sections_[static_cast<std::size_t>(k)]; }
  /// Closes all sixteen and releases the decoded copy.
  void close();
  /// The decoded copy of these sections, shared by their readers.
  Decoded_copy& get_decoded_copy() const { return decoded_copy_; }

 private:
  std::array<File_section, section_count> sections_;
  mutable Decoded_copy decoded_copy_;
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
