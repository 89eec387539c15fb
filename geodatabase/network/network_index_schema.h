// Memory_mapped_network_index::Schema: everything read from a network's
// "_schema" file (counts, hierarchy ranges, restriction attributes, sparse
// handle forms, sources, size limits) with the weight codecs and the
// historical traffic codec computed at open. Filled once by
// Network_index::open, then read from any thread.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "geodatabase/network/source_defs.h"
#include "geodatabase/network/weight_codec.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

/// The travel-time code of the historical traffic records: 16-bit floating
/// codes with `historical_exponent`. A negative limit: no historical data.
struct Historical_profile_codec {
  double historical_max_value = -1.0;
  std::int32_t historical_exponent = 0;
  double historical_scale = 1.0;
  std::int32_t historical_profile_limit = 0;

  /// Requires historical_max_value > 0 and historical_profile_limit <=
  /// 0x7fff (else std::invalid_argument
  /// "Historical_profile_codec::initialize"); exponent = e - 15, scale =
  /// 2^(e - 15) for the frexp exponent e of the maximum.
  void initialize(double max_value, std::int32_t profile_limit);
};

/// The element kinds by number (0 junction, 1 edge, 2 turn), as failures
/// name them.
inline const char* element_kind_name(int kind) {
  static const char* const names[3] = {"junction", "edge", "turn"};
  return kind >= 0 && kind < 3 ? names[kind] : "element";
}

/// (last element id, hierarchy value) pairs, ascending by id.
using Hierarchy_ranges = std::vector<std::pair<std::int32_t, std::int32_t>>;

struct Schema {
  std::int32_t version = -1;
  std::int32_t junction_count = -1;
  std::int32_t edge_count = -1;
  std::int32_t turn_count = -1;
  std::int32_t max_valence = -1;  // the most adjacency records of one junction
  Hierarchy_ranges junction_hierarchy_ranges;
  Hierarchy_ranges edge_hierarchy_ranges;
  // Restriction attribute indexes stored as bits, in bit order.
  std::vector<std::int32_t> junction_restriction_attributes;
  std::vector<std::int32_t> edge_restriction_attributes;
  std::vector<std::int32_t> turn_restriction_attributes;
  std::int32_t sparse_junction_count = -1;
  std::int32_t sparse_edge_count = -1;
  std::int32_t sparse_turn_count = -1;
  bool junction_handles_sparse = false;
  bool edge_handles_sparse = false;
  bool turn_handles_sparse = false;
  Source_defs sources;
  std::int32_t historical_profile_limit = 0;
  double historical_max_value = -1.0;
  std::int32_t max_adjacency_bytes = -1;   // the largest adjacency list
  std::int32_t max_edge_chain_bytes = -1;  // bytes read for one chain record
  std::int32_t hot_adjacency_bytes = -1;
  std::int32_t hot_historical_bytes = -1;
  std::int32_t hot_edge_chain_bytes = -1;
  // Computed at open.
  std::int32_t junction_record_size = -1;
  std::int32_t edge_record_size = -1;
  std::int32_t turn_record_size = -1;
  std::vector<Weight_codec> junction_codecs;
  std::vector<Weight_codec> edge_codecs;
  std::vector<Weight_codec> turn_codecs;
  Historical_profile_codec historical_codec;
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
