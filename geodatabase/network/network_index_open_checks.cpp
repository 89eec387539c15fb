// Network_index::open's checks of the sections against each other, made
// once when a network opens: the adjacency offsets cover their lists, and
// every element with a source feature is found again from that feature. A
// damaged page of these sections reads as plausible values one by one
// (zeros are "no feature", "no list"), but not as values that agree. The
// base edges' ends that the chain records give go to the decoded copy,
// whose adjacency lists are checked against them as they are decoded.
#include <algorithm>
#include <cstring>
#include <string>

#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/network_index.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

using Values = Common::Huge_page_vector<std::int32_t>;

// Where the values by handle of `handle` start in an ids-by-handle section:
// dense, at the handle itself; sparse, after the `sparse` sorted handles, at
// the handle's place among them. -1 when the section holds none for it.
std::int64_t by_handle_index_(const Values& values, bool sparse, std::int32_t sparse_count, std::int32_t handle) {
  if (!sparse) return static_cast<std::size_t>(handle) < values.size() ? handle : -1;
  const std::size_t n = std::min(values.size(), static_cast<std::size_t>(std::max(sparse_count, 0)));
  const auto found = std::lower_bound(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), handle);
  if (found == values.begin() + static_cast<std::ptrdiff_t>(n) || *found != handle) return -1;
  return static_cast<std::int64_t>(found - values.begin()) + sparse_count;
}

std::int32_t value_at_(const Values& values, std::int64_t index) {
  return index >= 0 && static_cast<std::size_t>(index) < values.size() ? values[static_cast<std::size_t>(index)] : -1;
}

}  // namespace

void Network_index::check_adjacency_offsets_(const Schema& schema, const File_sections& sections) {
  // The lists follow each other from their section's start to its end (a
  // legacy size is rounded up to 8 bytes): offsets that go back or end
  // early, such as a zeroed page of them, would read as junctions without
  // edges.
  const File_section& lists = sections[adjacency_lists_section];
  const File_section& offsets = sections[adjacency_offsets_section];
  if (lists.get_size() == 0) return;
  const Values values = offsets.read_values();
  const std::size_t n = static_cast<std::size_t>(schema.junction_count) + 1;  // the open checked the size
  const auto refuse = [&](const std::string& found) {
    throw_network_file_error(network_corrupt, offsets.get_file(), "the adjacency offsets " + found);
  };
  if (values[0] != 0) refuse("start at " + std::to_string(values[0]) + ", not at 0");
  for (std::size_t k = 1; k < n; ++k) {
    if (values[k - 1] > values[k]) {
      refuse("go back at junction " + std::to_string(k) + " (" + std::to_string(values[k - 1]) + ", then " +
             std::to_string(values[k]) + ")");
    }
  }
  const std::int64_t last = values[n - 1];
  if (last > lists.get_size() || last + 8 <= lists.get_size()) {
    refuse("end at byte " + std::to_string(last) + ", the adjacency lists at byte " + std::to_string(lists.get_size()));
  }
}

void Network_index::check_source_data_(const Schema& schema, const File_sections& sections) {
  Values values[File_sections::section_count];
  for (int k = junction_handles_section; k <= turn_groups_section; ++k) values[k] = sections[k].read_values();
  const auto refuse = [&](int section, const std::string& found) {
    throw_network_file_error(network_corrupt, sections[section].get_file(), found);
  };

  // Junctions: the feature's junction is the junction.
  const Values& junction_handles = values[junction_handles_section];
  const std::size_t junctions =
      std::min(junction_handles.size(), static_cast<std::size_t>(std::max(schema.junction_count, 0)));
  for (std::size_t j = 0; j < junctions; ++j) {
    const std::int32_t h = junction_handles[j];
    if (h < 0) continue;
    const Values& ids = values[junction_ids_section];
    const std::int64_t at = by_handle_index_(ids, schema.junction_handles_sparse, schema.sparse_junction_count, h);
    const std::int32_t found = value_at_(ids, at);
    if (found != static_cast<std::int32_t>(j + 1)) {
      refuse(junction_ids_section, "the junction of feature handle " + std::to_string(h) + " is " +
                                       std::to_string(found) + ", but junction " +
                                       std::to_string(static_cast<long long>(j + 1)) + " has that feature");
    }
  }

  // Edges: each edge's chain record holds it, and the feature's edge (the
  // first of its chain) shares that record. The handle of an edge is the
  // one its record begins with.
  const File_section& chain_records = sections[chain_records_section];
  // In one read: the section may be read through its stream.
  const Values chain_offsets = sections[chain_offsets_section].read_values();
  std::vector<std::uint8_t> buffer;
  std::vector<Edge_chain_base::Bracket_element> elements;
  std::vector<std::int32_t> chain_junctions;
  // The offset of the record that lists each edge, last seen (a feature's
  // chain may hold thousands: no search through them per edge).
  std::vector<std::int32_t> listed_by(static_cast<std::size_t>(std::max(schema.edge_count, 0)), -1);
  // Each base edge's (from, to) junctions by its chain, 0 for none.
  Values edge_ends(2 * listed_by.size(), 0);
  const auto holds = [&](std::int64_t offset, std::int32_t edge) {
    return listed_by[static_cast<std::size_t>(edge - 1)] == offset;
  };
  // The bytes of the record at `offset`, at least its 4-byte handle.
  const auto record_bytes = [&](std::int64_t offset, std::int32_t length, std::uint32_t& available) {
    available = 0;
    const std::uint8_t* bytes =
        offset < 0 ? nullptr
                   : chain_records.get_little_endian_data(static_cast<std::uint32_t>(offset),
                                                          static_cast<std::uint32_t>(length), buffer, available);
    if (available < 4) {
      refuse(chain_offsets_section, "an edge chain record offset (" + std::to_string(offset) +
                                        ") lies outside the edge chain records (" +
                                        std::to_string(chain_records.get_size()) + " bytes)");
    }
    return bytes;
  };
  const auto record_handle = [&](std::int64_t offset) {
    std::uint32_t available = 0;
    std::int32_t handle = 0;
    std::memcpy(&handle, record_bytes(offset, 4, available), 4);
    return handle;
  };
  const Values& edge_ids = values[edge_ids_section];
  // The record at `offset`: its edges noted, and its feature's edge, which
  // must share it.
  const auto check_record = [&](std::int64_t offset) {
    std::uint32_t available = 0;
    const std::uint8_t* bytes = record_bytes(offset, schema.max_edge_chain_bytes, available);
    read_network_file(chain_records.get_file(),
                      [&] { Edge_chain_decoder::decode(bytes, bytes + available, elements, chain_junctions); });
    for (std::size_t k = 0; k < elements.size(); ++k) {
      const std::int32_t e = elements[k].value;
      if (e < 1 || e > schema.edge_count) continue;
      listed_by[static_cast<std::size_t>(e - 1)] = static_cast<std::int32_t>(offset);
      // A base edge joins the chain's junctions k and k + 1.
      if (k + 1 < chain_junctions.size()) {
        edge_ends[2 * static_cast<std::size_t>(e - 1)] = chain_junctions[k];
        edge_ends[2 * static_cast<std::size_t>(e - 1) + 1] = chain_junctions[k + 1];
      }
    }
    std::int32_t handle = 0;
    std::memcpy(&handle, bytes, 4);
    if (handle < 0) return;
    const std::int64_t at = by_handle_index_(edge_ids, schema.edge_handles_sparse, schema.sparse_edge_count, handle);
    const std::int32_t found = value_at_(edge_ids, at);
    const bool in_range = found >= 1 && found <= schema.edge_count;
    const std::int64_t found_offset = in_range ? value_at_(chain_offsets, found - 1) : -1;
    if (found_offset == offset) return;
    // The chains are at fault for a handle beyond every feature's, one that
    // another record begins with too, or a feature's edge that this record
    // holds but whose own offset leads elsewhere; else the feature's entry.
    const bool chains_at_fault = (at < 0 && !schema.edge_handles_sparse) ||
                                 (in_range && (holds(offset, found) || record_handle(found_offset) == handle));
    if (chains_at_fault) {
      const std::string record = "the edge chain record at byte " + std::to_string(offset) +
                                 " begins with feature handle " + std::to_string(handle);
      if (!in_range) refuse(chain_records_section, record + ", beyond every feature's");
      refuse(chain_records_section, record + ", whose edge " + std::to_string(found) +
                                        " has its chain record at byte " + std::to_string(found_offset));
    }
    refuse(edge_ids_section, "the edge of feature handle " + std::to_string(handle) + " is " + std::to_string(found) +
                                 ", whose chain record is not the feature's record at byte " + std::to_string(offset));
  };
  std::int64_t last_offset = -1;
  for (std::int32_t e = 1; e <= schema.edge_count && chain_records.get_size() > 0; ++e) {
    const std::int64_t offset = value_at_(chain_offsets, e - 1);
    if (offset != last_offset) check_record(offset);
    last_offset = offset;
    if (!holds(offset, e)) {
      refuse(chain_offsets_section, "the chain record offset of edge " + std::to_string(e) +
                                        " leads to the record at byte " + std::to_string(offset) +
                                        ", which does not hold the edge");
    }
  }

  // Turns: the feature's turns hold the turn.
  const Values& turn_handles = values[turn_handles_section];
  const Values& groups = values[turn_groups_section];
  const Values& turn_ids = values[turn_ids_section];
  const std::size_t turns = std::min(turn_handles.size(), static_cast<std::size_t>(std::max(schema.turn_count, 0)));
  for (std::size_t t = 0; t < turns; ++t) {
    const std::int32_t h = turn_handles[t];
    if (h < 0) continue;
    const std::int64_t at = by_handle_index_(groups, schema.turn_handles_sparse, schema.sparse_turn_count, h);
    const std::int64_t first = value_at_(groups, at), end = at < 0 ? -1 : value_at_(groups, at + 1);
    if (first < 0 || end < first || static_cast<std::size_t>(end) > turn_ids.size()) {
      refuse(turn_groups_section, "the turn ids of feature handle " + std::to_string(h) + " (turn " +
                                      std::to_string(static_cast<long long>(t + 1)) + "'s) run from " +
                                      std::to_string(first) + " to " + std::to_string(end) + ", not within the " +
                                      std::to_string(static_cast<long long>(turn_ids.size())) + " turn ids");
    }
    const auto group_end = turn_ids.begin() + static_cast<std::ptrdiff_t>(end);
    if (std::find(turn_ids.begin() + static_cast<std::ptrdiff_t>(first), group_end, static_cast<std::int32_t>(t + 1)) ==
        group_end) {
      refuse(turn_ids_section, "the turn ids of feature handle " + std::to_string(h) + " do not hold turn " +
                                   std::to_string(static_cast<long long>(t + 1)) + ", which has that feature");
    }
  }

  // The readers take the sections read here instead of reading them again.
  for (int k = junction_handles_section; k <= turn_groups_section; ++k) {
    sections.get_decoded_copy().source_section(k, [&] { return std::move(values[k]); });
  }
  sections.get_decoded_copy().set_chain_edge_ends(std::move(edge_ends));
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
