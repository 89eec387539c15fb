// Memory_mapped_network_index::Decoded_copy: a decoded copy of one network's
// adjacency lists and weight rows, flat arrays that the index readers of the
// network share instead of decoding records in place on every query. Each
// part is made once, by the first reader that asks for it, and kept until
// the sections close. Any thread; the parts are read-only once made.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/huge_page_allocator.h"
#include "common/mutex.h"
#include "common/thread_annotations.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// One adjacency record: its ids (delta decoding done), its edge's
/// hierarchy value and its bit area as a little-endian number (flags in
/// bits 0 to 4, the restriction bits after them).
struct Decoded_adjacency {
  std::int32_t edge = 0;
  std::int32_t junction = 0;
  std::int32_t hierarchy = -1;
  std::uint32_t bits = 0;
};

/// A record's orientation flag.
inline bool decoded_orientation(std::uint32_t bits) { return (bits & 0x01) != 0; }
/// Whether a record's edge is restricted under the read context's masks: a
/// record of one restriction block tests `single_block_mask`, the others
/// `full_block_mask` (the search direction's).
inline bool decoded_edge_restricted(std::uint32_t bits, std::uint32_t single_block_mask,
                                    std::uint32_t full_block_mask) {
  // Without branches (the record forms come in any order): the single
  // block's mask where bit 4 is set, else the full one.
  const std::uint32_t single = 0u - ((bits >> 4) & 1u);
  const std::uint32_t mask = (single_block_mask & single) | (full_block_mask & ~single);
  return ((bits & 0x08) == 0) & ((bits & mask) != 0);
}

/// One turn record: its numbers and its bit area as a little-endian number.
struct Decoded_turn {
  std::uint32_t turn = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t bits = 0;
};

/// Every junction's records: junction j's adjacency records at
/// [record_offsets[j - 1], record_offsets[j]) of `records`, its turn records
/// likewise; the largest hierarchy value of the records (-1 for none).
struct Decoded_adjacencies {
  Common::Huge_page_vector<std::uint32_t> record_offsets;
  Common::Huge_page_vector<Decoded_adjacency> records;
  std::int32_t max_hierarchy = -1;
  Common::Huge_page_vector<std::uint32_t> turn_offsets;
  Common::Huge_page_vector<Decoded_turn> turns;
};

class Decoded_copy {
 public:
  Decoded_copy() = default;
  Decoded_copy(const Decoded_copy&) = delete;
  Decoded_copy& operator=(const Decoded_copy&) = delete;

  /// The base edges' (from, to) junctions as their chain records give them,
  /// at 2 (edge - 1) and the next (0 for an edge of no chain), for the
  /// adjacency lists' make; freed once the lists are made.
  void set_chain_edge_ends(Common::Huge_page_vector<std::int32_t> ends);
  /// The adjacency lists: on the first call what `make` returns given the
  /// chain edge ends (null when the lists cannot be copied), later the same;
  /// a make that throws is tried again by the next call. Valid until
  /// release.
  const Decoded_adjacencies* adjacencies(
      const std::function<std::unique_ptr<Decoded_adjacencies>(const Common::Huge_page_vector<std::int32_t>&)>& make);
  /// The values of row `row` of element kind `kind` (0 junctions, 1 edges,
  /// 2 turns) by element id - 1: on the first call for the row what `make`
  /// returns (empty: no copy), later the same; null without values. Valid
  /// until release.
  const double* double_row(int kind, std::int32_t row, const std::function<Common::Huge_page_vector<double>()>& make);
  /// The same for a boolean row: a byte per element, 0 or 1.
  const std::uint8_t* boolean_row(int kind, std::int32_t row,
                                  const std::function<Common::Huge_page_vector<std::uint8_t>()>& make);
  /// The int32 values of source data section `section` by index, likewise
  /// (empty: no copy, null returned).
  const std::int32_t* source_section(int section, const std::function<Common::Huge_page_vector<std::int32_t>()>& make);
  /// Frees every part; the next requests make them again.
  void release();

 private:
  Common::Mutex mutex_;
  bool adjacencies_made_ PELLTIDE_GUARDED_BY(mutex_) = false;
  std::unique_ptr<Decoded_adjacencies> adjacencies_ PELLTIDE_GUARDED_BY(mutex_);
  Common::Huge_page_vector<std::int32_t> chain_edge_ends_ PELLTIDE_GUARDED_BY(mutex_);
  std::map<std::pair<int, std::int32_t>, Common::Huge_page_vector<double>> rows_ PELLTIDE_GUARDED_BY(mutex_);
  std::map<std::pair<int, std::int32_t>, Common::Huge_page_vector<std::uint8_t>> boolean_rows_
      PELLTIDE_GUARDED_BY(mutex_);
  std::map<int, Common::Huge_page_vector<std::int32_t>> source_sections_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
