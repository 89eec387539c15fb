// Memory_mapped_network_index::Edge_chain_decoder: the edge chain record of
// one source feature (its base edges and hyperedges with their bracket
// marks, its junctions and their positions along the feature). Pure: it
// fills the caller's lists. One thread at a time per set of lists.
#pragma once

#include <cstdint>
#include <vector>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

struct Edge_chain_base {
  /// One element of a chain (value: an edge id, or -1 for a null base
  /// element), or one entry of the bracket queue (value: a junction index
  /// of the chain).
  struct Bracket_element {
    std::int32_t value = 0;
    bool open = false;
    bool close = false;
  };
};

/// An edge chain record: int32 source handle; 2-bit element codes from the
/// low bits of each byte up (0 plain, 1 opens a bracket, 2 closes one, 3
/// last, plain); the junction count n, inline in the codes' last byte (the
/// highest set bit after the codes, + 2) or as a varint + 2; a null mask
/// over the n - 1 + B final elements (B the opens) when fewer elements were
/// coded; one varint edge id per coded element and n varint junction ids
/// (each list delta-from-maximum); n - 2 float32 positions.
/// Invariants after decode: elements.size() == n - 1 + B, junctions.size()
/// == n >= 2; elements 0..n-2 are the base edges (element i joins junctions
/// i and i + 1), the B after them hyperedges.
struct Edge_chain_decoder {
  /// Decodes [bytes, end) and returns the position of the float32
  /// positions, n - 2 of which are guaranteed to lie before `end`.
  /// Unbalanced brackets, an inconsistent null mask, or a record running
  /// past `end` throw std::runtime_error "Edge_chain_decoder::decode".
  static const std::uint8_t* decode(const std::uint8_t* bytes, const std::uint8_t* end,
                                    std::vector<Edge_chain_base::Bracket_element>& elements,
                                    std::vector<std::int32_t>& junctions);
};

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
