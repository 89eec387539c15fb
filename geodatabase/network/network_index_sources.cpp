// Network_index: elements to source features and back (dense and sparse
// handle sections), edge chains and their walk through the bracket queue,
// hyperedge children, and historical traffic profiles.
#include <cstring>
#include <limits>
#include <sstream>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_file_error.h"
#include "geodatabase/network/network_index.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

// A weekly record is a 2-byte travel-time code followed by seven 2-byte profile numbers, one for
// each day: 2 + 7 * 2 = 16.
constexpr int historical_record_bytes_sources_ = 16;

// Ids start at 1 while the sections are indexed by id - 1, so an id of 0 must stop here: as an
// unsigned index it would become 0xFFFFFFFF. A count still at its initial -1 refuses every id.
void check_id_sources_(std::int32_t id, std::int32_t count, const char* where) {
  if (id < 1 || id > count) throw geodatabase_error(invalid_argument, where);
}

// A chain record offset that leads outside the records.
std::string chain_outside_text_(std::int32_t edge, std::int64_t offset, std::uint32_t size) {
  return "the chain record offset of edge " + std::to_string(edge) + " (" + std::to_string(offset) +
         ") lies outside the edge chain records (" + std::to_string(size) + " bytes)";
}

// An edge of a chain record that spans junctions the record does not hold.
std::string span_text_(std::int32_t edge, std::int32_t from, std::int32_t to, std::size_t junctions) {
  return "edge " + std::to_string(edge) + " of an edge chain record spans its junctions " + std::to_string(from) +
         " to " + std::to_string(to) + ", of " + std::to_string(static_cast<long long>(junctions));
}

// An element the source data gives a feature whose own handle is another.
std::string handle_back_text_(const char* kind, std::int32_t handle, std::int32_t element, std::int32_t own) {
  return std::string("the ") + kind + " of feature handle " + std::to_string(handle) + " is " +
         std::to_string(element) + ", whose own feature handle is " + std::to_string(own);
}

}  // namespace

// Reads one value of a source section, first trying to obtain the whole section from the decoded
// copy. The answer is kept in the section's own slot, found by its distance from
// first_source_section_.
std::int32_t Network_index::unfetched_source_value_(int section, std::uint32_t index) {
  Source_section_& c = source_sections_[section - first_source_section_];
  if (!c.asked && use_decoded_copy_) {
    // Set before the request, so the section is asked for once, whatever comes of it. While
    // use_decoded_copy_ is false the mark stays clear.
    c.asked = true;
    const File_section& from = sections_[section];
    c.values = sections_.get_decoded_copy().source_section(section, [&]() -> Common::Huge_page_vector<std::int32_t> {
      try {
        return from.read_values();
      } catch (...) {
        return {};  // left to the reads by value, which report it
      }
    });
    // A count of 0 goes with null values, so the bounds test on the next line fails for every
    // index and the read goes to the section itself.
    c.count = c.values == nullptr ? 0 : from.get_value_count();
    if (c.values != nullptr && index < c.count) return c.values[index];
  }
  // Reached when there is no decoded section, when it was asked for earlier, or when the index is
  // past its count.
  return sections_[section].get_value(index);
}

// `kind` follows element_kind_name's numbers: 0 junction, 1 edge, 2 turn. The handle is passed on
// as stored, negative ones (elements without a feature) included.
void Network_index::source_oid_of_handle_(int kind, std::int32_t handle, std::int32_t& source_out,
                                          std::int32_t& object_id_out) const {
  schema_.sources.find_handle(kind, handle, source_out, object_id_out);
}

void Network_index::get_junction_source_oid(std::int32_t junction, std::int32_t& source_out,
                                            std::int32_t& object_id_out) {
  check_id_sources_(junction, schema_.junction_count, "Network_index::get_junction_source_oid");
  const std::int32_t handle =
      source_value_(junction_handles_section, static_cast<std::uint32_t>(junction - 1));
  source_oid_of_handle_(0, handle, source_out, object_id_out);
}

void Network_index::get_turn_source_oid(std::int32_t turn, std::int32_t& source_out, std::int32_t& object_id_out) {
  check_id_sources_(turn, schema_.turn_count, "Network_index::get_turn_source_oid");
  const std::int32_t handle = source_value_(turn_handles_section, static_cast<std::uint32_t>(turn - 1));
  source_oid_of_handle_(2, handle, source_out, object_id_out);
}

// Edges have no section of handles by id as junctions and turns do. The offsets section leads to
// the edge's chain record, whose first four bytes are the feature's handle, so all edges of one
// record give the same feature.
void Network_index::get_edge_source_oid(std::int32_t edge, std::int32_t& source_out, std::int32_t& object_id_out) {
  check_id_sources_(edge, schema_.edge_count, "Network_index::get_edge_source_oid");
  const std::int32_t offset =
      sections_[chain_offsets_section].get_value(static_cast<std::uint32_t>(edge - 1));
  std::uint32_t available = 0;
  const std::uint8_t* bytes = sections_[chain_records_section].get_little_endian_data(
      static_cast<std::uint32_t>(offset), 4, edge_chain_buffer_, available);
  // Tests the offset as signed, since the cast above turns a negative one into a large unsigned
  // value. `bytes` is not touched until four bytes are known to be there.
  if (offset < 0 || available < 4) {
    refuse_section_content(chain_records_section,
                           chain_outside_text_(edge, offset, sections_[chain_records_section].get_size()));
  }
  std::int32_t handle = 0;
  // Copied rather than read through a cast pointer, which would need the record to be aligned for
  // a 32-bit integer.
  std::memcpy(&handle, bytes, 4);
  source_oid_of_handle_(1, handle, source_out, object_id_out);
}

std::int32_t Network_index::handle_for_source_oid_(int kind, std::int32_t source, std::int32_t object_id,
                                                   const char* operation) const {
  const std::int32_t handle = schema_.sources.handle_of(kind, source, object_id);
  // A source and object id without a handle are the caller's error, reported under the public
  // method's name. A known handle that has no element in the network is not an error: the lookups
  // then give -1 or an empty result.
  if (handle < 0) throw geodatabase_error(invalid_argument, operation);
  return handle;
}

// Binary search in the first `count` values of a sparse section, which must ascend. The result is
// a position, not an element id; callers add `count` to reach the value that belongs to it. With
// handles 10, 20, 40, a search for 20 gives 1, and its value is at index 1 + 3 = 4. A count of 0
// gives -1 without a read.
std::int32_t Network_index::find_sparse_source_obj_handle_(int section, std::int32_t count, std::int32_t handle) {
  std::int32_t low = 0, high = count - 1;
  while (low <= high) {
    // Halving the distance instead of the sum keeps the middle from overflowing for large
    // positions.
    const std::int32_t middle = low + (high - low) / 2;
    const std::int32_t value = source_value_(section, static_cast<std::uint32_t>(middle));
    if (value == handle) return middle;
    if (value < handle) {
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return -1;
}

// Gives -1 when the feature has no junction in the network; throws when the source and object id
// name no feature at all.
std::int32_t Network_index::get_eid_for_junction_source_oid(std::int32_t source, std::int32_t object_id) {
  const std::int32_t handle =
      handle_for_source_oid_(0, source, object_id, "Network_index::get_eid_for_junction_source_oid");
  std::int32_t v = 0;
  if (schema_.junction_handles_sparse) {
    const std::int32_t n = schema_.sparse_junction_count;
    const std::int32_t p = find_sparse_source_obj_handle_(junction_ids_section, n, handle);
    if (p < 0) return -1;
    v = source_value_(junction_ids_section, static_cast<std::uint32_t>(p + n));
  } else {
    // In the dense form the handle itself is the index, and features without a junction take up a
    // place too, with a value below 1.
    v = source_value_(junction_ids_section, static_cast<std::uint32_t>(handle));
  }
  if (v < 1) return -1;
  // The junction's own handle names the feature back.
  if (v > schema_.junction_count) {
    refuse_section_content(junction_ids_section, "the junction of feature handle " + std::to_string(handle) + " is " +
                                                     std::to_string(v) + ", beyond the network's " +
                                                     std::to_string(schema_.junction_count) + " junctions");
  }
  const std::int32_t own = source_value_(junction_handles_section, static_cast<std::uint32_t>(v - 1));
  // An id within range can still be the wrong one. If handle 7 leads to junction 3, the handle
  // stored at index 2 must be 7 again.
  if (own != handle) refuse_section_content(junction_ids_section, handle_back_text_("junction", handle, v, own));
  return v;
}

// The result refers to a member that the next call clears and refills, so a caller that needs it
// longer must copy it. It is empty for a feature without turns.
const std::vector<std::int32_t>& Network_index::get_eids_for_turn_source_oid(std::int32_t source,
                                                                             std::int32_t object_id) {
  turn_ids_.clear();
  const std::int32_t handle =
      handle_for_source_oid_(2, source, object_id, "Network_index::get_eids_for_turn_source_oid");
  const int groups = turn_groups_section;
  std::int64_t first = 0, end = 0;
  if (schema_.turn_handles_sparse) {
    const std::int32_t n = schema_.sparse_turn_count;
    const std::int32_t p = find_sparse_source_obj_handle_(groups, n, handle);
    if (p < 0) return turn_ids_;
    // The n sorted handles are followed by group starts, and a group ends where the next one
    // starts. The last handle, p = n - 1, reads index 2n for its end, so there is one more start
    // than there are handles.
    first = source_value_(groups, static_cast<std::uint32_t>(p + n));
    end = source_value_(groups, static_cast<std::uint32_t>(p + n + 1));
  } else {
    first = source_value_(groups, static_cast<std::uint32_t>(handle));
    // Dense groups work the same way: with starts 0, 2, 2, 5, handle 0 has the ids at 0 and 1,
    // handle 1 has none and handle 2 has those at 2 to 4. The cast comes before the addition,
    // which keeps it unsigned and free of signed overflow.
    end = source_value_(groups, static_cast<std::uint32_t>(handle) + 1);
  }
  const File_section& ids = sections_[turn_ids_section];
  const std::int64_t held = ids.get_value_count();
  if (first < 0 || end < first) {
    refuse_section_content(turn_groups_section, "the turn ids of feature handle " + std::to_string(handle) +
                                                    " run from " + std::to_string(first) + " to " +
                                                    std::to_string(end));
  }
  // Cuts the group to the ids the section holds: a group from 5 to 9 in a section of 7 gives
  // min(4, 2) = 2. A start at or beyond the section's end gives 0, hence an empty result.
  const std::int64_t count = std::min(end - first, std::max<std::int64_t>(held - first, 0));
  if (count <= 0) return turn_ids_;
  std::uint32_t available = 0;
  const std::uint8_t* bytes = ids.get_little_endian_data(static_cast<std::uint32_t>(first * 4),
                                                         static_cast<std::uint32_t>(count * 4), turn_id_bytes_,
                                                         available);
  // Sized by the bytes that arrived, in whole ids, so the copy below neither reads past them nor
  // leaves entries unfilled.
  turn_ids_.resize(static_cast<std::size_t>(available / 4));
  std::memcpy(turn_ids_.data(), bytes, turn_ids_.size() * 4);
  // Each turn's own handle names the feature back.
  for (const std::int32_t t : turn_ids_) {
    // The range test has to come before the lookup below, which uses t - 1 as its index.
    if (t < 1 || t > schema_.turn_count) {
      refuse_section_content(turn_ids_section, "the turn ids of feature handle " + std::to_string(handle) +
                                                   " hold turn " + std::to_string(t) + ", beyond the network's " +
                                                   std::to_string(schema_.turn_count) + " turns");
    }
    const std::int32_t own = source_value_(turn_handles_section, static_cast<std::uint32_t>(t - 1));
    if (own != handle) refuse_section_content(turn_ids_section, handle_back_text_("turn", handle, t, own));
  }
  return turn_ids_;
}

// Decodes the whole chain record that `edge` belongs to and returns its feature's handle. The
// elements, junctions and positions stay in members for chain_position_ and the walk, and the next
// decode replaces them. `edge` must already be within 1 to edge_count, which both callers check.
std::int32_t Network_index::decode_edge_chain_(std::int32_t edge) {
  const std::int32_t offset = sections_[chain_offsets_section].get_value(static_cast<std::uint32_t>(edge - 1));
  const File_section& records = sections_[chain_records_section];
  if (offset < 0) refuse_section_content(chain_offsets_section, chain_outside_text_(edge, offset, records.get_size()));
  std::uint32_t available = 0;
  // The offset tells where the record starts but not how long it is, so a full buffer's length is
  // requested. `available` may be less near the section's end and marks the limit for the decoder.
  const std::uint8_t* bytes = records.get_little_endian_data(
      static_cast<std::uint32_t>(offset), static_cast<std::uint32_t>(edge_chain_buffer_.size()), edge_chain_buffer_,
      available);
  // What decode returns is kept as a pointer to the stored positions, from which chain_position_
  // reads later, so the bytes behind it must stay unchanged until the walk is over.
  chain_positions_ = read_network_file(records.get_file(), [&] {
    return Edge_chain_decoder::decode(bytes, bytes + available, chain_elements_, chain_junctions_);
  });
  // The record begins with its feature's handle; every id it holds is one
  // of the network's.
  std::int32_t handle = 0;
  std::memcpy(&handle, bytes, 4);
  const auto refuse = [&](const std::string& found) {
    refuse_section_content(chain_records_section, "the edge chain record at byte " + std::to_string(offset) +
                                                      " (edge " + std::to_string(edge) + "'s) " + found);
  };
  for (const Edge_chain_base::Bracket_element& e : chain_elements_) {
    // Negative values pass on purpose: decode_next_edge_in_chain_ skips such elements.
    if (e.value == 0 || e.value > schema_.edge_count) {
      refuse("holds edge " + std::to_string(e.value) + ", not one of the network's " +
             std::to_string(schema_.edge_count) + " edges");
    }
  }
  for (const std::int32_t j : chain_junctions_) {
    if (j < 1 || j > schema_.junction_count) {
      refuse("holds junction " + std::to_string(j) + ", not one of the network's " +
             std::to_string(schema_.junction_count) + " junctions");
    }
  }
  // The junctions' positions go along the feature from 0 to 1.
  double previous = 0.0;
  // Only the inner junctions have a stored position; the first and last are 0 and 1 by definition.
  // A chain of two junctions has nothing to check here.
  for (std::int32_t k = 1; k + 1 < static_cast<std::int32_t>(chain_junctions_.size()); ++k) {
    const double position = chain_position_(k);
    // Written as a negated condition so that a NaN, for which both comparisons are false, is
    // refused too. Equal neighbours are accepted: 0.25, 0.25, 0.75 passes, while 0.5, 0.4 does
    // not.
    if (!(position >= previous && position <= 1.0)) {
      std::ostringstream found;
      found << "places junction " << k << " at " << position << " along its feature, not between " << previous
            << " and 1";
      refuse(found.str());
    }
    previous = position;
  }
  return handle;
}

// Position along the feature of the chain's junction at index k. For n junctions n - 2 floats are
// stored, the one for k = 1 first. Indexes beyond either end give that end's position without
// touching the stored floats.
double Network_index::chain_position_(std::int32_t k) const {
  const std::int32_t n = static_cast<std::int32_t>(chain_junctions_.size());
  if (k <= 0) return 0.0;
  if (k >= n - 1) return 1.0;
  float v = 0.0f;
  std::memcpy(&v, chain_positions_ + 4 * static_cast<std::size_t>(k - 1), 4);
  return v;
}

// Needed after each decode_edge_chain_ and before the first step of a walk. A walk may be left
// halfway, and its remaining brackets would pair with those of the next chain.
void Network_index::initialize_edge_chain_decoding_() {
  chain_cursor_ = 0;
  bracket_queue_.clear();
}

// One step of the walk: returns 0 for a base edge, 1 for a hyperedge, 2 at the end. `from_out` and
// `to_out` are indexes into chain_junctions_, not junction ids. Example with four junctions: base
// edge 0 opens and queues 0, base edge 2 closes and queues 3, then the element at index 3 is a
// hyperedge that takes this pair and spans 0 to 3.
int Network_index::decode_next_edge_in_chain_(std::int32_t& edge_out, std::int32_t& from_out,
                                              std::int32_t& to_out) {
  while (chain_cursor_ < chain_elements_.size() && chain_elements_[chain_cursor_].value < 0) ++chain_cursor_;
  if (chain_cursor_ >= chain_elements_.size()) {
    edge_out = from_out = to_out = -1;
    return 2;
  }
  const std::size_t i = chain_cursor_;
  const Edge_chain_base::Bracket_element& element = chain_elements_[i];
  // A chain of n junctions begins with n - 1 base edges; the elements after them are hyperedges.
  // The comparison uses the element's index, so skipped negative elements still count as places.
  const std::size_t base_count = chain_junctions_.size() - 1;
  edge_out = element.value;
  from_out = static_cast<std::int32_t>(i);
  to_out = static_cast<std::int32_t>(i + 1);
  int result = 0;
  if (i >= base_count) {
    result = 1;
    // Pair the next adjacent open and close entries; a full turn of the
    // queue without such a pair means the brackets are corrupt (the walk
    // would rotate for ever).
    bool paired = false;
    // Rotating leaves the queue's size unchanged, so the bound is one full turn. From close 5,
    // open 0, close 3, one rotation brings open 0 and close 3 to the front, and the hyperedge
    // spans 0 to 3.
    for (std::size_t turn = 0; turn < bracket_queue_.size() && bracket_queue_.size() >= 2; ++turn) {
      if (bracket_queue_[0].open && bracket_queue_[1].close) {
        from_out = bracket_queue_[0].value;
        to_out = bracket_queue_[1].value;
        bracket_queue_.pop_front();
        bracket_queue_.pop_front();
        paired = true;
        break;
      }
      bracket_queue_.push_back(bracket_queue_.front());
      bracket_queue_.pop_front();
    }
    if (!paired) {
      refuse_section_content(chain_records_section, "hyperedge " + std::to_string(element.value) +
                                                        " of an edge chain record has no pair of brackets to span");
    }
  }
  // Queued only after the pairing above, so a hyperedge cannot take its own bracket. Its entry
  // holds the junction index of its whole span, which lets a later hyperedge be built on top of
  // it.
  if (element.open) {
    Edge_chain_base::Bracket_element entry;
    entry.value = from_out;
    entry.open = true;
    bracket_queue_.push_back(entry);
  } else if (element.close) {
    Edge_chain_base::Bracket_element entry;
    entry.value = to_out;
    entry.close = true;
    bracket_queue_.push_back(entry);
  }
  chain_cursor_ = i + 1;
  return result;
}

// Lists the feature's edges in chain order with their junction ids and positions. The list stays
// empty when the feature has no edge in the network.
void Network_index::get_edge_infos_for_source_oid(std::int32_t source, std::int32_t object_id,
                                                  bool include_hyperedges, std::vector<Edge_info>& infos_out) {
  infos_out.clear();
  const std::int32_t handle =
      handle_for_source_oid_(1, source, object_id, "Network_index::get_edge_infos_for_source_oid");
  std::int32_t edge = 0;
  if (schema_.edge_handles_sparse) {
    const std::int32_t n = schema_.sparse_edge_count;
    const std::int32_t p = find_sparse_source_obj_handle_(edge_ids_section, n, handle);
    if (p < 0) return;
    edge = source_value_(edge_ids_section, static_cast<std::uint32_t>(p + n));
  } else {
    edge = source_value_(edge_ids_section, static_cast<std::uint32_t>(handle));
  }
  if (edge < 1) return;
  // The edge's own chain names the feature back.
  if (edge > schema_.edge_count) {
    refuse_section_content(edge_ids_section, "the edge of feature handle " + std::to_string(handle) + " is " +
                                                 std::to_string(edge) + ", beyond the network's " +
                                                 std::to_string(schema_.edge_count) + " edges");
  }
  const std::int32_t own = decode_edge_chain_(edge);
  // Compares the handle at the start of the decoded record with the one looked up, before any edge
  // of that record is reported.
  if (own != handle) refuse_section_content(edge_ids_section, handle_back_text_("edge", handle, edge, own));
  initialize_edge_chain_decoding_();
  std::int32_t e = 0, from = 0, to = 0;
  for (;;) {
    const int step = decode_next_edge_in_chain_(e, from, to);
    // Base edges come first in a chain, so the first hyperedge can end the loop when hyperedges
    // are not wanted.
    if (step == 2 || (step == 1 && !include_hyperedges)) break;
    const std::size_t n = chain_junctions_.size();
    // A hyperedge's span comes from queued brackets, so both indexes are tested before they are
    // used on the junctions.
    if (from < 0 || to < 0 || static_cast<std::size_t>(from) >= n || static_cast<std::size_t>(to) >= n) {
      refuse_section_content(chain_records_section, span_text_(e, from, to, n));
    }
    Edge_info info;
    info.edge = e;
    info.from_junction = chain_junctions_[static_cast<std::size_t>(from)];
    info.to_junction = chain_junctions_[static_cast<std::size_t>(to)];
    info.from_position = chain_position_(from);
    info.to_position = chain_position_(to);
    infos_out.push_back(info);
  }
}

// Gives the base edges that `edge` spans and the positions of the junctions around them, always
// one more position than children. A base edge gives itself as the only child, with two positions.
void Network_index::get_hyperedge_children(std::int32_t edge, std::vector<std::int32_t>& children_out,
                                           std::vector<double>& positions_out) {
  children_out.clear();
  positions_out.clear();
  check_id_sources_(edge, schema_.edge_count, "Network_index::get_hyperedge_children");
  decode_edge_chain_(edge);
  initialize_edge_chain_decoding_();
  std::int32_t e = 0, from = 0, to = 0;
  for (;;) {
    // The chain the edge's offset leads to must hold it.
    if (decode_next_edge_in_chain_(e, from, to) == 2) {
      refuse_section_content(chain_records_section, "the edge chain record that the chain record offset of edge " +
                                                        std::to_string(edge) + " leads to does not hold the edge");
    }
    // The walk cannot jump straight to the edge: a hyperedge's span is known only once the
    // brackets of the elements before it have been queued and paired.
    if (e != edge) continue;
    const std::int32_t base_count = static_cast<std::int32_t>(chain_junctions_.size()) - 1;
    // With 0 <= from <= to <= base_count, the loop below stays within the base edges for children
    // and within the junctions for positions.
    if (from < 0 || to > base_count || from > to) {
      refuse_section_content(chain_records_section, span_text_(e, from, to, chain_junctions_.size()));
    }
    // A span from 1 to 3 gives the elements at 1 and 2 as children and the positions of junctions
    // 1, 2 and 3.
    for (std::int32_t k = from; k <= to; ++k) {
      if (k < to) children_out.push_back(chain_elements_[static_cast<std::size_t>(k)].value);
      positions_out.push_back(chain_position_(k));
    }
    return;
  }
}

// Finds the edge's record for one direction through a byte entry and a shared base, then reads its
// base travel time and the day's profile. Without historical data the outputs keep the largest
// double and -1.
void Network_index::get_historical_profile(std::int32_t edge, bool along, std::int32_t day, double& base_out,
                                           std::int32_t& profile_out) {
  static const char* const text = "Network_index::get_historical_profile";
  base_out = std::numeric_limits<double>::max();
  profile_out = -1;
  check_id_sources_(edge, schema_.edge_count, text);
  if (day < 0 || day > 6) throw geodatabase_error(invalid_argument, text);
  const File_section& entries = sections_[historical_entries_section];
  if (entries.get_size() == 0) return;
  // Each edge has two entry bytes, along its direction first: edge 5 uses byte 8 along and byte 9
  // against.
  const std::uint32_t entry = 2 * static_cast<std::uint32_t>(edge - 1) + (along ? 0 : 1);
  const std::uint8_t b = entries.get_byte(entry);
  // Zero is kept for "no record in this direction", so a real record lies at least one byte past
  // its base.
  if (b == 0) return;
  // Eight edges, that is sixteen entries, share one base: edges 1 to 8 use base 0 and edge 9 uses
  // base 1. The sum below is made in 64 bits, so a large base plus a byte cannot overflow.
  const std::int64_t base = sections_[historical_bases_section].get_value(static_cast<std::uint32_t>(edge - 1) / 8);
  const std::int64_t at = base + b;
  const File_section& records = sections_[historical_records_section];
  const auto refuse = [&](const std::string& found) {
    refuse_section_content(historical_records_section, "the historical record of edge " + std::to_string(edge) +
                                                           (along ? " along" : " against") +
                                                           " its digitized direction" + found);
  };
  if (at < 0 || at >= records.get_size()) {
    refuse(" (byte " + std::to_string(at) + ") lies outside the historical records (" +
           std::to_string(records.get_size()) + " bytes)");
  }
  std::uint32_t available = 0;
  // Which of the two record forms this is shows only in its bytes, so the longer one is requested.
  // Near the section's end fewer bytes may arrive, enough for a short record.
  const std::uint8_t* r = records.get_little_endian_data(static_cast<std::uint32_t>(at),
                                                         historical_record_bytes_sources_, historical_buffer_,
                                                         available);
  // A single-profile record needs its first four bytes, a weekly one all
  // sixteen.
  if (available < 4) refuse(" is cut short by the section's end (" + std::to_string(available) + " of 4 bytes)");
  std::uint16_t code = 0;
  std::memcpy(&code, r, 2);
  base_out = decode_floating_code(code, schema_.historical_codec.historical_scale);
  // The top bit of the fourth byte marks a record with one profile for every day, numbered by the
  // remaining 15 bits, low byte first: bytes 0x2C, 0x81 give 1 * 256 + 44 = 300. In a weekly
  // record these bytes are day 0's profile, which must therefore stay at or below 0x7FFF.
  if ((r[3] & 0x80) != 0) {
    profile_out = (r[3] & 0x7F) << 8 | r[2];
    return;
  }
  if (available < static_cast<std::uint32_t>(historical_record_bytes_sources_)) {
    refuse(", a weekly one, is cut short by the section's end (" + std::to_string(available) + " of 16 bytes)");
  }
  std::uint16_t profile = 0;
  // Day 0 is at byte 2, right after the travel-time code, and day 6 at bytes 14 and 15, the
  // record's last.
  std::memcpy(&profile, r + 2 + 2 * day, 2);
  profile_out = profile;
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
