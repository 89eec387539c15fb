// Network_index: construction over an opened network, in-use restrictions,
// adjacency queries (groups, U-turn policies, hierarchy, restriction bits,
// turns) and the stored attribute values.
#include "geodatabase/network/network_index.h"

#include <algorithm>
#include <cstring>

#include "geodatabase/core/geodatabase_error.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

namespace {

constexpr int adjacency_section_index_ = 0;
constexpr int adjacency_offsets_section_index_ = 1;
constexpr int first_weight_section_index_ = 2;

[[noreturn]] void corrupt_index_(const char* where) { throw geodatabase_error(network_corrupt, where); }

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
  adjacency_buffer_.resize(capped_index_(schema.max_adjacency_bytes, sections[adjacency_section_index_].get_size()));
  edge_chain_buffer_.resize(capped_index_(schema.max_edge_chain_bytes, sections[8].get_size()));
  const std::vector<Weight_codec>* codecs[3] = {&schema.junction_codecs, &schema.edge_codecs, &schema.turn_codecs};
  const std::int32_t counts[3] = {schema.junction_count, schema.edge_count, schema.turn_count};
  for (int kind = 0; kind < 3; ++kind) {
    Weight_kind_& k = weight_kinds_[kind];
    const File_section& section = sections[first_weight_section_index_ + kind];
    k.codecs = codecs[kind]->data();
    k.rows = static_cast<std::uint32_t>(codecs[kind]->size());
    k.count = static_cast<std::uint32_t>(std::max(counts[kind], 0));
    k.record_size = static_cast<std::uint32_t>(std::max(record_sizes[kind], 0));
    k.mapped = section.get_mapped_data();
    k.mapped_records = k.record_size == 0 ? k.count : section.get_mapped_size() / k.record_size;
  }
  records_.reserve(valence);
  excluded_.resize(valence);
  turns_.resize(valence);
  hierarchies_.resize(valence);
  adjacencies_.resize(valence);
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
}

void Network_index::query_adjacencies(std::int32_t junction, std::int32_t from_edge, bool from_direction,
                                      std::int32_t turn_edge, bool turn_direction, bool forward,
                                      std::int32_t max_hierarchy, std::int32_t& count_out,
                                      const Fast_adjacency*& adjacencies_out, bool& turn_restricted_out) {
  count_out = 0;
  adjacencies_out = nullptr;
  turn_restricted_out = false;
  if (junction < 1 || junction > schema_.junction_count) {
    throw geodatabase_error(invalid_argument, "Network_index::decode_adjacencies");
  }
  const File_section& offsets = sections_[adjacency_offsets_section_index_];
  const std::int64_t start = offsets.get_value(static_cast<std::uint32_t>(junction - 1));
  const std::int64_t end = offsets.get_value(static_cast<std::uint32_t>(junction));
  if (end - 1 < start) return;
  const File_section& lists = sections_[adjacency_section_index_];
  if (start < 0 || end > lists.get_size()) corrupt_index_("Network_index::decode_adjacencies");
  std::uint32_t available = 0;
  const std::uint8_t* bytes = lists.get_little_endian_data(static_cast<std::uint32_t>(start),
                                                           static_cast<std::uint32_t>(end - start), adjacency_buffer_,
                                                           available);
  decode_adjacencies_(bytes, bytes + available, from_edge, from_direction, turn_edge, turn_direction, forward,
                      max_hierarchy, count_out, turn_restricted_out);
  if (count_out > 0) adjacencies_out = adjacencies_.data();
}

void Network_index::decode_adjacencies_(const std::uint8_t* bytes, const std::uint8_t* end, std::int32_t from_edge,
                                        bool from_direction, std::int32_t turn_edge, bool turn_direction,
                                        bool forward, std::int32_t max_hierarchy, std::int32_t& count_out,
                                        bool& turn_restricted_out) {
  std::int32_t maxima[2];
  const std::uint8_t* const turns_begin = adjacency_decoder_.decode(bytes, end, forward, records_, maxima);
  const std::int32_t n = static_cast<std::int32_t>(records_.size());
  // Every decoded id lies in 1 to its list's maximum.
  if (maxima[0] < 1 || maxima[0] > schema_.edge_count || maxima[1] < 1 || maxima[1] > schema_.junction_count) {
    corrupt_index_("Network_index::decode_adjacencies");
  }
  if (from_edge <= 0 && turn_edge <= 0) {
    // Nothing is removed but by hierarchy and restriction: one pass.
    std::int32_t count = 0;
    const Weight_kind_& edges = weight_kinds_[1];
    const auto* ranges_begin = schema_.edge_hierarchy_ranges.data();
    const auto* ranges_end = ranges_begin + schema_.edge_hierarchy_ranges.size();
    Fast_adjacency* const out = adjacencies_.data();
    for (const Jtopo_read_rec& r : records_) {
      std::int32_t hierarchy = -1;
      for (const auto* range = ranges_begin; range != ranges_end; ++range) {
        if (range->first >= r.edge) {
          hierarchy = range->second;
          break;
        }
      }
      if (hierarchy > max_hierarchy || r.edge_restricted) continue;
      // The caller's next read is usually the edge's weight record: start
      // fetching it while the list is walked.
      const std::uint32_t index = static_cast<std::uint32_t>(r.edge - 1);
      if (index < edges.mapped_records) __builtin_prefetch(edges.mapped + std::size_t(index) * edges.record_size);
      Fast_adjacency& a = out[count++];
      a.edge = r.edge;
      a.junction = r.junction;
      a.turn = -1;
      a.hierarchy = hierarchy;
      a.along = r.orientation == forward;
      a.junction_restricted = r.junction_restricted;
    }
    count_out = count;
    return;
  }
  // A record matches a direction flag when its orientation differs from it
  // in a forward search and equals it in a backward one.
  auto matches = [forward](const Jtopo_read_rec& r, bool d) { return forward ? r.orientation != d : r.orientation == d; };
  std::int32_t arrival = -1, entry = -1;
  std::int32_t group_start = 0, groups = 0, arrival_first = -1, arrival_last = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    const Jtopo_read_rec& r = records_[static_cast<std::size_t>(i)];
    const std::int32_t hierarchy = get_edge_hierarchy_value(r.edge);
    hierarchies_[static_cast<std::size_t>(i)] = hierarchy;
    excluded_[static_cast<std::size_t>(i)] = hierarchy > max_hierarchy || r.edge_restricted;
    turns_[static_cast<std::size_t>(i)] = -1;
    if (from_edge > 0 && r.edge == from_edge && matches(r, from_direction)) {
      if (arrival >= 0) corrupt_index_("Network_index::decode_adjacencies");
      arrival = i;
    }
    if (turn_edge > 0 && r.edge == turn_edge && matches(r, turn_direction)) {
      if (entry >= 0) corrupt_index_("Network_index::decode_adjacencies");
      entry = i;
    }
    if (r.group_end) {
      if (arrival >= group_start && arrival_first < 0) {
        arrival_first = group_start;
        arrival_last = i;
      }
      group_start = i + 1;
      ++groups;
    }
  }
  if (from_edge > 0) {
    if (arrival < 0) throw geodatabase_error(invalid_argument, "Network_index::decode_adjacencies");
    // The format closes every group; an arrival after the last group end
    // leaves its group undefined.
    if (arrival_first < 0) corrupt_index_("Network_index::decode_adjacencies");
    if (removes_arrival_group_index_(backtrack_policy_, groups)) {
      for (std::int32_t i = arrival_first; i <= arrival_last; ++i) excluded_[static_cast<std::size_t>(i)] = true;
    }
  }
  if (turn_edge > 0) {
    for (const std::uint8_t* p = turns_begin; p < end;) {
      Jturn_rec_decoder::Turn_rec t;
      p = turn_decoder_.decode(p, end, t);
      std::int64_t target = -1;
      if (t.local) {
        if (entry >= 0 && static_cast<std::int64_t>(forward ? t.x : t.y) == entry) target = forward ? t.y : t.x;
      } else if (t.direction_1 != forward && static_cast<std::int64_t>(t.x) == turn_edge &&
                 t.direction_2 == turn_direction) {
        target = t.y;
      }
      if (target < 0) continue;
      if (target >= n) corrupt_index_("Network_index::decode_adjacencies");
      if (t.restricted) {
        turn_restricted_out = true;
        excluded_[static_cast<std::size_t>(target)] = true;
      } else {
        turns_[static_cast<std::size_t>(target)] = static_cast<std::int32_t>(t.turn);
      }
    }
  }
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    if (excluded_[static_cast<std::size_t>(i)]) continue;
    const Jtopo_read_rec& r = records_[static_cast<std::size_t>(i)];
    Fast_adjacency& a = adjacencies_[static_cast<std::size_t>(count++)];
    a.edge = r.edge;
    a.junction = r.junction;
    a.turn = turns_[static_cast<std::size_t>(i)];
    a.hierarchy = hierarchies_[static_cast<std::size_t>(i)];
    a.along = r.orientation == forward;
    a.junction_restricted = r.junction_restricted;
  }
  count_out = count;
}

void Network_index::refuse_weight_() {
  throw geodatabase_error(invalid_argument, "Network_index::get_weight_value");
}

void Network_index::refuse_weight_index_() {
  throw geodatabase_error(network_corrupt, "Network_index::get_weight_value");
}

const std::uint8_t* Network_index::streamed_weight_record_(int kind, std::uint32_t index) {
  const std::uint32_t size = weight_kinds_[kind].record_size;
  std::uint32_t available = 0;
  // The open checked that the section holds a record per element.
  return sections_[first_weight_section_index_ + kind].get_little_endian_data(index * size, size,
                                                                              weight_buffers_[kind], available);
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
