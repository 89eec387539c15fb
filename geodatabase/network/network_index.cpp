// Network_index: construction over an opened network, in-use restrictions,
// adjacency queries (groups, U-turn policies, hierarchy, restriction bits,
// turns) and the stored attribute values.
#include "geodatabase/network/network_index.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include "geodatabase/core/geodatabase_error.h"
#include "geodatabase/network/network_file_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

// Whether the policy removes the arrival group where `groups` groups meet.
bool removes_arrival_group_index_(Network_index::Backtrack_policy policy, std::int32_t groups) {
  switch (policy) {
    case 0:
      return true;
    case 1:
      return groups >= 2;
    case 2:
      return groups <= 2;
    case 3:
      return groups == 2;
    default:
      return false;
  }
}

std::size_t capped_index_(std::int64_t wanted, std::uint32_t limit) {
  return static_cast<std::size_t>(std::max<std::int64_t>(0, std::min<std::int64_t>(wanted, limit)));
}

// What the adjacency lists say of each edge as they are decoded: an edge
// is listed once at each end, at its from junction with the orientation
// flag and its to junction as the far one, the other way round at its to
// junction, and a base edge's ends are its chain's. One record changed
// contradicts the other record of its edge; both changed alike contradict
// the chain.
class Listed_edge_ends_index_ {
 public:
  Listed_edge_ends_index_(std::int32_t edge_count, const Common::Huge_page_vector<std::int32_t>& chain_ends)
      : listed_(static_cast<std::size_t>(std::max(edge_count, 0)), 0) {
    if (chain_ends.size() == 2 * listed_.size()) {
      ends_.assign(chain_ends.begin(), chain_ends.end());
    } else {
      ends_.assign(2 * listed_.size(), 0);
    }
  }
  /// Asks for the memory of an edge's entries (ids in range).
  void prefetch(std::int32_t edge) const {
    __builtin_prefetch(ends_.data() + 2 * static_cast<std::size_t>(edge - 1));
    __builtin_prefetch(listed_.data() + static_cast<std::size_t>(edge - 1));
  }
  /// False when the record of junction `here` (its ids in range)
  /// contradicts what is known of its edge (contradiction() says what),
  /// nothing noted then.
  bool note(std::int32_t here, const Jtopo_read_rec& r) {
    const std::size_t e = static_cast<std::size_t>(r.edge - 1);
    const std::int32_t from = r.orientation ? here : r.junction, to = r.orientation ? r.junction : here;
    const std::uint8_t end = r.orientation ? from_end_ : to_end_;
    std::int32_t* const ends = &ends_[2 * e];
    const bool agrees = ends[0] == from && ends[1] == to;
    std::uint8_t& listed = listed_[e];
    if ((listed & end) != 0 || ((listed & both_ends_) != 0 && !agrees)) return false;
    if ((listed & both_ends_) == 0 && !agrees) {
      // The first record: it gives the ends, and the chain is at fault if
      // the second agrees with it.
      if (ends[0] != 0) listed |= chain_differs_;
      ends[0] = from;
      ends[1] = to;
    }
    listed |= end;
    return true;
  }
  /// What the record that note() refused contradicts.
  std::string contradiction(std::int32_t here, const Jtopo_read_rec& r) const {
    const std::size_t e = static_cast<std::size_t>(r.edge - 1);
    const std::int32_t from = r.orientation ? here : r.junction, to = r.orientation ? r.junction : here;
    if ((listed_[e] & (r.orientation ? from_end_ : to_end_)) != 0) {
      return "edge " + std::to_string(r.edge) + " is listed a second time at its " + (r.orientation ? "from" : "to") +
             " end, at junction " + std::to_string(here);
    }
    return "edge " + std::to_string(r.edge) + " is listed at junction " + std::to_string(here) +
           " as joining junctions " + std::to_string(from) + " and " + std::to_string(to) +
           ", its other record as joining " + std::to_string(ends_[2 * e]) + " and " + std::to_string(ends_[2 * e + 1]);
  }
  /// Once every list is noted: the section at fault, -1 for none, and the
  /// edge at fault in `edge`.
  int fault(std::int32_t& edge) const {
    for (std::size_t e = 0; e < listed_.size(); ++e) {
      edge = static_cast<std::int32_t>(e + 1);
      if ((listed_[e] & both_ends_) != both_ends_) return adjacency_lists_section;
      if ((listed_[e] & chain_differs_) != 0) return chain_records_section;
    }
    return -1;
  }

 private:
  static constexpr std::uint8_t from_end_ = 1, to_end_ = 2, both_ends_ = 3, chain_differs_ = 4;
  Common::Huge_page_vector<std::int32_t> ends_;   // (from, to) per edge, 0 while unknown
  Common::Huge_page_vector<std::uint8_t> listed_;  // per edge: the ends listed, chain_differs_
};

// A junction's list that lies outside the lists' section.
std::string list_outside_text_(std::int32_t junction, std::int64_t start, std::int64_t end, std::uint32_t size) {
  return "the adjacency list of junction " + std::to_string(junction) + " (bytes " + std::to_string(start) + " to " +
         std::to_string(end) + ") lies outside the adjacency lists (" + std::to_string(size) + " bytes)";
}

// A list whose largest ids (maxima[0] edge, maxima[1] junction) are not the
// network's.
std::string list_ids_text_(const char* list, const std::int32_t maxima[2], const Schema& schema) {
  const bool edge = maxima[0] < 1 || maxima[0] > schema.edge_count;
  return std::string(list) + " holds " + (edge ? "edge " : "junction ") + std::to_string(maxima[edge ? 0 : 1]) +
         ", not one of the network's " + std::to_string(edge ? schema.edge_count : schema.junction_count) +
         (edge ? " edges" : " junctions");
}

}  // namespace

Network_index::Network_index(const Schema& schema, const File_sections& sections)
    : schema_(schema), sections_(sections) {
  initialize_codecs_();
  const std::size_t valence = static_cast<std::size_t>(std::max(schema.max_valence, 0));
  const std::int32_t record_sizes[3] = {schema.junction_record_size, schema.edge_record_size,
                                        schema.turn_record_size};
  for (int kind = 0; kind < 3; ++kind) weight_buffers_[kind].resize(static_cast<std::size_t>(record_sizes[kind]));
  historical_buffer_.resize(16);
  // Buffers are sized to the schema's maxima, never beyond their sections.
  adjacency_buffer_.resize(capped_index_(schema.max_adjacency_bytes, sections[adjacency_lists_section].get_size()));
  edge_chain_buffer_.resize(capped_index_(schema.max_edge_chain_bytes, sections[chain_records_section].get_size()));
  const std::vector<Weight_codec>* codecs[3] = {&schema.junction_codecs, &schema.edge_codecs, &schema.turn_codecs};
  const std::int32_t counts[3] = {schema.junction_count, schema.edge_count, schema.turn_count};
  for (int kind = 0; kind < 3; ++kind) {
    Weight_kind_& k = weight_kinds_[kind];
    const File_section& section = sections[junction_weights_section + kind];
    k.codecs = codecs[kind]->data();
    k.rows = static_cast<std::uint32_t>(codecs[kind]->size());
    k.count = static_cast<std::uint32_t>(std::max(counts[kind], 0));
    k.record_size = static_cast<std::uint32_t>(std::max(record_sizes[kind], 0));
    k.mapped = section.get_mapped_data();
    k.mapped_records = k.record_size == 0 ? k.count : section.get_mapped_size() / k.record_size;
  }
  for (int kind = 0; kind < 3; ++kind) {
    decoded_rows_[kind].assign(weight_kinds_[kind].rows, Decoded_row_());
    weight_kinds_[kind].decoded = decoded_rows_[kind].data();
  }
  records_.reserve(valence);
  excluded_.resize(valence);
  turns_.resize(valence);
  hierarchies_.resize(valence);
  adjacencies_.resize(valence);
  // The first reader of the network decodes its lists, so that no query
  // allocates.
  fetch_decoded_adjacencies_();
}

void Network_index::fetch_decoded_adjacencies_() {
  decoded_adjacencies_ = sections_.get_decoded_copy().adjacencies(
      [this](const Common::Huge_page_vector<std::int32_t>& chain_edge_ends) {
        return make_decoded_adjacencies_(chain_edge_ends);
      });
  decoded_adjacencies_asked_ = true;
}

void Network_index::initialize_codecs_() {
  adjacency_decoder_.initialize(schema_.max_valence, schema_.junction_restriction_attributes,
                                schema_.edge_restriction_attributes);
  turn_decoder_.initialize(schema_.turn_restriction_attributes);
  backtrack_policy_ = default_backtrack_policy;
}

void Network_index::set_in_use_restrictions(const std::vector<std::int32_t>& junction_in_use,
                                            const std::vector<std::int32_t>& edge_in_use,
                                            const std::vector<std::int32_t>& turn_in_use,
                                            std::vector<std::int32_t>& junction_missing,
                                            std::vector<std::int32_t>& edge_missing,
                                            std::vector<std::int32_t>& turn_missing) {
  adjacency_decoder_.set_read_context(junction_in_use, edge_in_use, junction_missing, edge_missing);
  turn_decoder_.set_read_context(turn_in_use, turn_missing);
  update_decoded_masks_();
}

void Network_index::update_decoded_masks_() {
  junction_mask_ = adjacency_decoder_.junction_mask();
  first_block_mask_ = adjacency_decoder_.first_block_mask();
  second_block_mask_ = adjacency_decoder_.second_block_mask();
  turn_mask_ = turn_decoder_.restriction_mask();
}

void Network_index::use_decoded_copy(bool use) {
  use_decoded_copy_ = use;
  decoded_adjacencies_asked_ = false;
  decoded_adjacencies_ = nullptr;
  for (int kind = 0; kind < 3; ++kind) {
    std::fill(decoded_rows_[kind].begin(), decoded_rows_[kind].end(), Decoded_row_());
  }
  for (Source_section_& c : source_sections_) c = Source_section_();
}

std::unique_ptr<Decoded_adjacencies> Network_index::make_decoded_adjacencies_(
    const Common::Huge_page_vector<std::int32_t>& chain_edge_ends) {
  // Bit areas beyond 4 bytes stay in place, their lists decoded here for
  // the checks alone. A list that does not decode whole, or whose records
  // contradict the other lists or the chains, refuses the network here,
  // before any query reads it.
  const bool copied = adjacency_decoder_.bit_areas_fit_32() && turn_decoder_.bit_areas_fit_32();
  auto copy = std::make_unique<Decoded_adjacencies>();
  const std::int32_t junctions = schema_.junction_count;
  const File_section& offsets = sections_[adjacency_offsets_section];
  const File_section& lists = sections_[adjacency_lists_section];
  std::vector<Jtopo_read_rec> records;
  std::vector<std::uint32_t> bits;
  const auto refuse = [&](const std::string& found) { refuse_section_content(adjacency_lists_section, found); };
  try {
    Listed_edge_ends_index_ listed(schema_.edge_count, chain_edge_ends);
    if (copied) {
      copy->record_offsets.reserve(static_cast<std::size_t>(junctions) + 1);
      copy->turn_offsets.reserve(static_cast<std::size_t>(junctions) + 1);
      copy->records.reserve(2 * static_cast<std::size_t>(std::max(schema_.edge_count, 0)));
      copy->record_offsets.push_back(0);
      copy->turn_offsets.push_back(0);
    }
    records.reserve(records_.capacity());
    for (std::int32_t j = 1; j <= junctions; ++j) {
      const std::int64_t start = offsets.get_value(static_cast<std::uint32_t>(j - 1));
      const std::int64_t end = offsets.get_value(static_cast<std::uint32_t>(j));
      if (end < start) {
        refuse("the adjacency offsets go back at junction " + std::to_string(j) + " (" + std::to_string(start) +
               ", then " + std::to_string(end) + ")");
      }
      if (end > start) {
        if (start < 0 || end > lists.get_size()) refuse(list_outside_text_(j, start, end, lists.get_size()));
        std::uint32_t available = 0;
        const std::uint8_t* bytes = lists.get_little_endian_data(
            static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(end - start), adjacency_buffer_, available);
        const std::uint8_t* const list_end = bytes + available;
        std::int32_t maxima[2];
        const std::uint8_t* p =
            adjacency_decoder_.decode(bytes, list_end, true, records, maxima, copied ? &bits : nullptr);
        if (maxima[0] < 1 || maxima[0] > schema_.edge_count || maxima[1] < 1 || maxima[1] > schema_.junction_count) {
          refuse(list_ids_text_(("the adjacency list of junction " + std::to_string(j)).c_str(), maxima, schema_));
        }
        // The edges' entries are asked for first and noted after the copy
        // is written: their memory is the edges' order, not the lists'.
        for (const Jtopo_read_rec& r : records) listed.prefetch(r.edge);
        if (copied) {
          for (std::size_t i = 0; i < records.size(); ++i) {
            const std::int32_t hierarchy = get_edge_hierarchy_value(records[i].edge);
            copy->records.push_back({records[i].edge, records[i].junction, hierarchy, bits[i]});
            copy->max_hierarchy = std::max(copy->max_hierarchy, hierarchy);
          }
          while (p < list_end) {
            Jturn_rec_decoder::Turn_rec t;
            std::uint32_t turn_bits = 0;
            p = turn_decoder_.decode(p, list_end, t, &turn_bits);
            // A turn goes between records of this list (local) or from an
            // edge of the network to one.
            const std::uint32_t n = static_cast<std::uint32_t>(records.size());
            const bool fits = t.turn >= 1 && t.turn <= static_cast<std::uint32_t>(schema_.turn_count) && t.y < n &&
                              (t.local ? t.x < n : t.x >= 1 && t.x <= static_cast<std::uint32_t>(schema_.edge_count));
            if (!fits) {
              refuse("turn " + std::to_string(t.turn) + " of the adjacency list of junction " + std::to_string(j) +
                     " is not one of the network's turns between records of the list or from an edge of the network "
                     "to one");
            }
            copy->turns.push_back({t.turn, t.x, t.y, turn_bits});
          }
        }
        for (const Jtopo_read_rec& r : records) {
          if (!listed.note(j, r)) refuse(listed.contradiction(j, r));
        }
      }
      if (!copied) continue;
      if (copy->records.size() > UINT32_MAX || copy->turns.size() > UINT32_MAX) return nullptr;
      copy->record_offsets.push_back(static_cast<std::uint32_t>(copy->records.size()));
      copy->turn_offsets.push_back(static_cast<std::uint32_t>(copy->turns.size()));
    }
    std::int32_t edge = 0;
    const int fault = listed.fault(edge);
    if (fault == adjacency_lists_section) {
      refuse("edge " + std::to_string(edge) + " is not listed at both of its ends");
    } else if (fault >= 0) {
      refuse_section_content(fault, "the adjacency records of edge " + std::to_string(edge) +
                                        " agree with each other, not with its edge chain record");
    }
  } catch (const std::bad_alloc&) {
    return nullptr;  // no room for the copy: the lists stay in place
  } catch (...) {
    rethrow_network_file_error(lists.get_file());
  }
  if (!copied) return nullptr;
  return copy;
}

bool Network_index::undecoded_boolean_value_(int kind, std::int32_t element, std::int32_t row) {
  const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
  const Weight_codec& c = weight_codec_(kind, element, row);
  if (c.type == codec_constant_boolean) return c.constant.boolean;
  if (c.type != codec_boolean_bit) return false;
  Decoded_row_& d = decoded_rows_[kind][static_cast<std::size_t>(row)];
  if (!d.asked) {
    d.bytes = fetch_boolean_row_(kind, row);
    d.asked = true;
    if (d.bytes != nullptr) return d.bytes[index] != 0;
  }
  return (weight_record_(kind, element)[c.offset] & c.mask_low) != 0;
}

double Network_index::undecoded_double_value_(int kind, std::int32_t element, std::int32_t row) {
  const std::uint32_t index = static_cast<std::uint32_t>(element - 1);
  const Weight_codec& c = weight_codec_(kind, element, row);
  if (c.type == codec_constant_double) return c.constant.real;
  Decoded_row_& d = decoded_rows_[kind][static_cast<std::size_t>(row)];
  if (!d.asked) {
    d.values = fetch_double_row_(kind, row);
    d.asked = true;
    if (d.values != nullptr) return d.values[static_cast<std::size_t>(index) * decoded_stride_(kind)];
  }
  return stored_double_value_(c, kind, element);
}

const std::uint8_t* Network_index::fetch_boolean_row_(int kind, std::int32_t row) {
  if (!use_decoded_copy_) return nullptr;
  const Weight_kind_& k = weight_kinds_[kind];
  const Weight_codec& c = k.codecs[row];
  return sections_.get_decoded_copy().boolean_row(kind, row, [&]() -> Common::Huge_page_vector<std::uint8_t> {
    Common::Huge_page_vector<std::uint8_t> v;
    try {
      v.resize(k.count);
      for (std::uint32_t e = 0; e < k.count; ++e) {
        v[e] = (weight_record_(kind, static_cast<std::int32_t>(e + 1))[c.offset] & c.mask_low) != 0 ? 1 : 0;
      }
    } catch (...) {
      v.clear();  // as for the double rows
    }
    return v;
  });
}

const double* Network_index::fetch_double_row_(int kind, std::int32_t row) {
  if (!use_decoded_copy_) return nullptr;
  const Weight_kind_& k = weight_kinds_[kind];
  const Weight_codec& c = k.codecs[row];
  // A constant, or no double: nothing to copy.
  if (!is_double_codec(c.type) || c.type == codec_constant_double) return nullptr;
  // Edge rows pair up; a row without a partner is paired with zeros.
  const bool paired = kind == 1;
  const std::int32_t first_row = paired ? row & ~1 : row;
  const std::int32_t row_count = paired ? 2 : 1;
  const double* values = sections_.get_decoded_copy().double_row(kind, first_row, [&]() {
    Common::Huge_page_vector<double> v;
    bool admitted = true;
    try {
      v.assign(static_cast<std::size_t>(k.count) * static_cast<std::size_t>(row_count), 0.0);
      for (std::int32_t r = first_row; r < first_row + row_count && static_cast<std::uint32_t>(r) < k.rows; ++r) {
        const Weight_codec& rc = k.codecs[r];
        const std::size_t at = static_cast<std::size_t>(r - first_row);
        for (std::uint32_t e = 0; e < k.count; ++e) {
          const double value = unchecked_double_value_(rc, kind, static_cast<std::int32_t>(e + 1));
          admitted &= rc.admits(value);
          v[e * static_cast<std::size_t>(row_count) + at] = value;
        }
      }
    } catch (...) {
      // A record that cannot be read keeps the row in place, where its own
      // read reports it.
      v.clear();
      return v;
    }
    // Every value is checked here, once, so that the reads of the copy need
    // not: a damaged record refuses the row, whichever element is asked.
    if (!admitted) {
      for (std::int32_t r = first_row; r < first_row + row_count && static_cast<std::uint32_t>(r) < k.rows; ++r) {
        for (std::uint32_t e = 0; e < k.count; ++e) {
          const double value = v[e * static_cast<std::size_t>(row_count) + static_cast<std::size_t>(r - first_row)];
          if (!k.codecs[r].admits(value)) refuse_weight_value_(kind, static_cast<std::int32_t>(e + 1), r, value);
        }
      }
    }
    return v;
  });
  return values == nullptr ? nullptr : values + (row - first_row);
}

void Network_index::selected_adjacencies_(std::int32_t junction, std::int32_t from_edge, bool from_direction,
                                          std::int32_t turn_edge, bool turn_direction, bool forward,
                                          std::int32_t max_hierarchy, std::int32_t& count_out,
                                          const Fast_adjacency*& adjacencies_out, bool& turn_restricted_out) {
  count_out = 0;
  adjacencies_out = nullptr;
  turn_restricted_out = false;
  removed_arrival_group_ = false;
  if (junction < 1 || junction > schema_.junction_count) {
    throw geodatabase_error(invalid_argument, "Network_index::decode_adjacencies");
  }
  if (use_decoded_copy_ && !decoded_adjacencies_asked_) fetch_decoded_adjacencies_();
  if (decoded_adjacencies_ != nullptr) {
    copied_adjacencies_(junction, from_edge, from_direction, turn_edge, turn_direction, forward, max_hierarchy,
                        count_out, turn_restricted_out);
    if (count_out > 0) adjacencies_out = adjacencies_.data();
    return;
  }
  const File_section& offsets = sections_[adjacency_offsets_section];
  const std::int64_t start = offsets.get_value(static_cast<std::uint32_t>(junction - 1));
  const std::int64_t end = offsets.get_value(static_cast<std::uint32_t>(junction));
  if (end == start) return;
  const File_section& lists = sections_[adjacency_lists_section];
  if (start < 0 || end < start || end > lists.get_size()) {
    refuse_section_content(adjacency_lists_section, list_outside_text_(junction, start, end, lists.get_size()));
  }
  std::uint32_t available = 0;
  const std::uint8_t* bytes = lists.get_little_endian_data(static_cast<std::uint32_t>(start),
                                                           static_cast<std::uint32_t>(end - start), adjacency_buffer_,
                                                           available);
  // The decoders' failures are the adjacency file's.
  read_network_file(lists.get_file(), [&] {
    decode_adjacencies_(bytes, bytes + available, from_edge, from_direction, turn_edge, turn_direction, forward,
                        max_hierarchy, count_out, turn_restricted_out);
  });
  if (count_out > 0) adjacencies_out = adjacencies_.data();
}

void Network_index::prefetch_adjacencies(std::int32_t junction, bool records) const {
  if (decoded_adjacencies_ == nullptr || junction < 1 || junction > schema_.junction_count) return;
  const Decoded_adjacencies& copy = *decoded_adjacencies_;
  const std::uint32_t* const offset = copy.record_offsets.data() + (static_cast<std::size_t>(junction) - 1);
  if (records) {
    __builtin_prefetch(copy.records.data() + *offset);
  } else {
    __builtin_prefetch(offset);
  }
}

namespace {

// The records of one list as the selection reads them: decoded in place
// (restriction flags already tested, hierarchy values from the ranges)...
struct In_place_records_ {
  const std::vector<Jtopo_read_rec>& records;
  const Hierarchy_ranges& ranges;

  std::int32_t size() const { return static_cast<std::int32_t>(records.size()); }
  std::int32_t edge(std::int32_t i) const { return records[static_cast<std::size_t>(i)].edge; }
  std::int32_t junction(std::int32_t i) const { return records[static_cast<std::size_t>(i)].junction; }
  bool orientation(std::int32_t i) const { return records[static_cast<std::size_t>(i)].orientation; }
  bool group_end(std::int32_t i) const { return records[static_cast<std::size_t>(i)].group_end; }
  bool junction_restricted(std::int32_t i) const { return records[static_cast<std::size_t>(i)].junction_restricted; }
  bool edge_restricted(std::int32_t i) const { return records[static_cast<std::size_t>(i)].edge_restricted; }
  std::int32_t hierarchy(std::int32_t i) const {
    const std::int32_t e = edge(i);
    for (const auto& range : ranges) {
      if (range.first >= e) return range.second;
    }
    return -1;
  }
};

// ...or from the decoded copy, the read contexts' tests as masks over each
// record's bit area.
struct Copied_records_ {
  const Decoded_adjacency* records;
  std::int32_t count;
  std::uint32_t junction_mask, single_block_mask, full_block_mask;

  std::int32_t size() const { return count; }
  std::int32_t edge(std::int32_t i) const { return records[i].edge; }
  std::int32_t junction(std::int32_t i) const { return records[i].junction; }
  bool orientation(std::int32_t i) const { return decoded_orientation(records[i].bits); }
  bool group_end(std::int32_t i) const { return (records[i].bits & 0x02) != 0; }
  bool junction_restricted(std::int32_t i) const { return (records[i].bits & junction_mask) != 0; }
  bool edge_restricted(std::int32_t i) const {
    return decoded_edge_restricted(records[i].bits, single_block_mask, full_block_mask);
  }
  std::int32_t hierarchy(std::int32_t i) const { return records[i].hierarchy; }
};

}  // namespace

void Network_index::decode_adjacencies_(const std::uint8_t* bytes, const std::uint8_t* end, std::int32_t from_edge,
                                        bool from_direction, std::int32_t turn_edge, bool turn_direction,
                                        bool forward, std::int32_t max_hierarchy, std::int32_t& count_out,
                                        bool& turn_restricted_out) {
  std::int32_t maxima[2];
  const std::uint8_t* const turns_begin = adjacency_decoder_.decode(bytes, end, forward, records_, maxima);
  // Every decoded id lies in 1 to its list's maximum.
  if (maxima[0] < 1 || maxima[0] > schema_.edge_count || maxima[1] < 1 || maxima[1] > schema_.junction_count) {
    refuse_section_content(adjacency_lists_section, list_ids_text_("an adjacency list", maxima, schema_));
  }
  const auto for_each_turn = [&](auto&& visit) {
    for (const std::uint8_t* p = turns_begin; p < end;) {
      Jturn_rec_decoder::Turn_rec t;
      p = turn_decoder_.decode(p, end, t);
      visit(t);
    }
  };
  select_adjacencies_(In_place_records_{records_, schema_.edge_hierarchy_ranges}, from_edge, from_direction,
                      turn_edge, turn_direction, forward, max_hierarchy, for_each_turn, count_out,
                      turn_restricted_out);
}

void Network_index::copied_adjacencies_(std::int32_t junction, std::int32_t from_edge, bool from_direction,
                                        std::int32_t turn_edge, bool turn_direction, bool forward,
                                        std::int32_t max_hierarchy, std::int32_t& count_out,
                                        bool& turn_restricted_out) {
  const Decoded_adjacencies& copy = *decoded_adjacencies_;
  const std::size_t j = static_cast<std::size_t>(junction);
  const std::uint32_t first = copy.record_offsets[j - 1], last = copy.record_offsets[j];
  if (first == last) return;  // an empty list, as in place
  const Copied_records_ records{copy.records.data() + first, static_cast<std::int32_t>(last - first), junction_mask_,
                                first_block_mask_, forward ? first_block_mask_ : second_block_mask_};
  // The turn offsets are read only by a query with turns: the others then
  // touch one array less.
  const auto for_each_turn = [&](auto&& visit) {
    const std::uint32_t turns_first = copy.turn_offsets[j - 1], turns_last = copy.turn_offsets[j];
    for (std::uint32_t k = turns_first; k < turns_last; ++k) {
      const Decoded_turn& d = copy.turns[k];
      Jturn_rec_decoder::Turn_rec t;
      t.turn = d.turn;
      t.x = d.x;
      t.y = d.y;
      t.local = (d.bits & 0x01) != 0;
      t.direction_1 = (d.bits & 0x02) != 0;
      t.direction_2 = (d.bits & 0x04) != 0;
      t.restricted = (d.bits & turn_mask_) != 0;
      visit(t);
    }
  };
  select_adjacencies_(records, from_edge, from_direction, turn_edge, turn_direction, forward, max_hierarchy,
                      for_each_turn, count_out, turn_restricted_out);
}

// Inlined into each form's query: a call of its own cost the plain queries
// of a junction's few records a fifth of their time.
template <class Records, class For_each_turn>
__attribute__((always_inline)) inline void Network_index::select_adjacencies_(const Records& records, std::int32_t from_edge, bool from_direction,
                                        std::int32_t turn_edge, bool turn_direction, bool forward,
                                        std::int32_t max_hierarchy, For_each_turn&& for_each_turn,
                                        std::int32_t& count_out, bool& turn_restricted_out) {
  const std::int32_t n = records.size();
  Fast_adjacency* const out = adjacencies_.data();
  // Writes record i as the next adjacency.
  const auto keep = [&](std::int32_t& count, std::int32_t i, std::int32_t hierarchy, std::int32_t turn) {
    Fast_adjacency& a = out[count++];
    a.edge = records.edge(i);
    a.junction = records.junction(i);
    a.turn = turn;
    a.hierarchy = hierarchy;
    a.along = records.orientation(i) == forward;
    a.junction_restricted = records.junction_restricted(i);
  };
  // A record matches a direction flag when its orientation differs from it
  // in a forward search and equals it in a backward one.
  auto matches = [&](std::int32_t i, bool d) {
    return forward ? records.orientation(i) != d : records.orientation(i) == d;
  };
  // An arrival no record matches, when the query fails on it.
  const auto refuse_arrival = [&] {
    bool listed = false;
    for (std::int32_t i = 0; i < n && !listed; ++i) listed = records.edge(i) == from_edge;
    refuse_arrival_(from_edge, listed);
  };
  if (from_edge <= 0 && turn_edge <= 0) {
    // Nothing is removed but by hierarchy and restriction.
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t hierarchy = records.hierarchy(i);
      if (!(hierarchy > max_hierarchy || records.edge_restricted(i))) keep(count, i, hierarchy, -1);
    }
    count_out = count;
    return;
  }
  if (turn_edge <= 0) {
    // An arrival without turns, the searches' usual query: one pass that
    // notes where the arrival group's records land, taken out after it
    // when the policy says so. The same answers and failures as below.
    std::int32_t count = 0, arrival = -1, group_start = 0, group_out_start = 0, groups = 0;
    std::int32_t arrival_out_first = -1, arrival_out_end = -1;
    for (std::int32_t i = 0; i < n; ++i) {
      if (records.edge(i) == from_edge && matches(i, from_direction)) {
        if (arrival >= 0) refuse_list_(List_fault_::arrival_twice, from_edge);
        arrival = i;
      }
      const std::int32_t hierarchy = records.hierarchy(i);
      if (!(hierarchy > max_hierarchy || records.edge_restricted(i))) keep(count, i, hierarchy, -1);
      if (records.group_end(i)) {
        if (arrival >= group_start && arrival_out_first < 0) {
          arrival_out_first = group_out_start;
          arrival_out_end = count;
        }
        group_start = i + 1;
        group_out_start = count;
        ++groups;
      }
    }
    if (arrival < 0) refuse_arrival();
    if (arrival_out_first < 0) refuse_list_(List_fault_::arrival_after_groups, from_edge);
    if (removes_arrival_group_index_(backtrack_policy_, groups)) {
      removed_arrival_group_ = true;
      std::copy(out + arrival_out_end, out + count, out + arrival_out_first);
      count -= arrival_out_end - arrival_out_first;
    }
    count_out = count;
    return;
  }
  std::int32_t arrival = -1, entry = -1;
  std::int32_t group_start = 0, groups = 0, arrival_first = -1, arrival_last = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    const std::int32_t edge = records.edge(i);
    hierarchies_[k] = records.hierarchy(i);
    excluded_[k] = hierarchies_[k] > max_hierarchy || records.edge_restricted(i);
    turns_[k] = -1;
    if (from_edge > 0 && edge == from_edge && matches(i, from_direction)) {
      if (arrival >= 0) refuse_list_(List_fault_::arrival_twice, from_edge);
      arrival = i;
    }
    if (turn_edge > 0 && edge == turn_edge && matches(i, turn_direction)) {
      if (entry >= 0) refuse_list_(List_fault_::entry_twice, turn_edge);
      entry = i;
    }
    if (records.group_end(i)) {
      if (arrival >= group_start && arrival_first < 0) {
        arrival_first = group_start;
        arrival_last = i;
      }
      group_start = i + 1;
      ++groups;
    }
  }
  if (from_edge > 0) {
    if (arrival < 0) refuse_arrival();
    // The format closes every group; an arrival after the last group end
    // leaves its group undefined.
    if (arrival_first < 0) refuse_list_(List_fault_::arrival_after_groups, from_edge);
    if (removes_arrival_group_index_(backtrack_policy_, groups)) {
      removed_arrival_group_ = true;
      for (std::int32_t i = arrival_first; i <= arrival_last; ++i) excluded_[static_cast<std::size_t>(i)] = true;
    }
  }
  if (turn_edge > 0) {
    for_each_turn([&](const Jturn_rec_decoder::Turn_rec& t) {
      std::int64_t target = -1;
      if (t.local) {
        if (entry >= 0 && static_cast<std::int64_t>(forward ? t.x : t.y) == entry) target = forward ? t.y : t.x;
      } else if (t.direction_1 != forward && static_cast<std::int64_t>(t.x) == turn_edge &&
                 t.direction_2 == turn_direction) {
        target = t.y;
      }
      if (target < 0) return;
      if (target >= n) refuse_list_(List_fault_::turn_past_list, static_cast<std::int32_t>(t.turn));
      if (t.restricted) {
        turn_restricted_out = true;
        excluded_[static_cast<std::size_t>(target)] = true;
      } else {
        turns_[static_cast<std::size_t>(target)] = static_cast<std::int32_t>(t.turn);
      }
    });
  }
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (!excluded_[k]) keep(count, i, hierarchies_[k], turns_[k]);
  }
  count_out = count;
}

void Network_index::refuse_list_(List_fault_ fault, std::int32_t edge) const {
  // A record met twice is the text its failure is given, with the finding.
  static const char* const twice = "Network_index::decode_adjacencies: an adjacency list holds the ";
  const std::string id = std::to_string(edge);
  switch (fault) {
    case List_fault_::arrival_twice:
      refuse_section_content(adjacency_lists_section, twice + ("arrival edge " + id) + " twice in its direction");
    case List_fault_::entry_twice:
      refuse_section_content(adjacency_lists_section, twice + ("turn entry edge " + id) + " twice in its direction");
    case List_fault_::arrival_after_groups:
      refuse_section_content(adjacency_lists_section,
                             "an adjacency list holds the arrival edge " + id + " after its last group end");
    case List_fault_::turn_past_list:
      refuse_section_content(adjacency_lists_section,
                             "turn " + id + " of an adjacency list leads to a record past the list's");
  }
  refuse_section_content(adjacency_lists_section, "an adjacency list that contradicts itself");
}

void Network_index::refuse_weight_() {
  throw geodatabase_error(invalid_argument, "Network_index::get_weight_value");
}

void Network_index::refuse_weight_index_(std::uint32_t index, std::size_t values) const {
  refuse_section_content(junction_weights_section, "a weight record's table index " + std::to_string(index) +
                                                       " lies past its value table of " +
                                                       std::to_string(static_cast<long long>(values)) + " values");
}

void Network_index::refuse_weight_value_(int kind, std::int32_t element, std::int32_t row, double value) const {
  const Weight_codec& c = weight_kinds_[kind].codecs[row];
  constexpr double largest = std::numeric_limits<double>::max();
  std::ostringstream found;
  found.precision(17);
  found << "the " << element_kind_name(kind) << " weight of " << element_kind_name(kind) << " " << element << " in row "
        << row << " is " << value << ", which its row cannot hold (";
  if (c.least == -largest && c.most == largest) {
    found << "a finite value";
  } else if (c.least == 0 && c.most == largest) {
    found << "a finite value of 0 or more";
  } else {
    found << c.least << " to " << c.most;
  }
  found << (c.cost ? ", or -1 for none)" : ")");
  refuse_section_content(junction_weights_section + kind, found.str());
}

void Network_index::refuse_arrival_(std::int32_t from_edge, bool listed) const {
  // An edge of the network that the list does not hold at all came from the
  // record of the junction the search left, which names this junction at
  // the edge's far end: the lists contradict each other. An edge out of
  // range, or one listed here in the other direction only, is the caller's.
  if (from_edge > schema_.edge_count || listed) {
    throw geodatabase_error(invalid_argument, "Network_index::decode_adjacencies");
  }
  refuse_section_content(adjacency_lists_section, "an adjacency list does not hold edge " + std::to_string(from_edge) +
                                                      ", whose record at its other end leads to it");
}

void Network_index::refuse_section_content(int section, const std::string& found) const {
  throw_network_file_error(network_corrupt, sections_[section].get_file(), found);
}

const std::uint8_t* Network_index::streamed_weight_record_(int kind, std::uint32_t index) {
  const std::uint32_t size = weight_kinds_[kind].record_size;
  std::uint32_t available = 0;
  // The open checked that the section holds a record per element.
  return sections_[junction_weights_section + kind].get_little_endian_data(index * size, size, weight_buffers_[kind],
                                                                           available);
}

bool Network_index::is_constant_false_weight_value(std::int32_t element_type, std::int32_t row) const {
  const std::vector<Weight_codec>& codecs = element_type == 0   ? schema_.junction_codecs
                                            : element_type == 1 ? schema_.edge_codecs
                                                                : schema_.turn_codecs;
  if (row < 0 || static_cast<std::size_t>(row) >= codecs.size()) return false;
  const Weight_codec& c = codecs[static_cast<std::size_t>(row)];
  return c.type == codec_constant_boolean && !c.constant.boolean;
}

std::int32_t Network_index::get_edge_hierarchy_value(std::int32_t edge) const {
  for (const auto& range : schema_.edge_hierarchy_ranges) {
    if (range.first >= edge) return range.second;
  }
  return -1;
}

std::int32_t Network_index::get_max_edge_hierarchy_value() const {
  return schema_.edge_hierarchy_ranges.empty() ? -1 : schema_.edge_hierarchy_ranges.back().second;
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
