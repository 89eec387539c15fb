// A prefix-code tree read from a bit stream: n leaves with a-bit values and
// n - 1 internal nodes, each two k-bit child indexes (bit 0's child first),
// k the significant bits of 2n - 2 (1 for n = 1). Indexes 0 .. n - 2 are
// internal nodes (0 the root), n - 1 + j is leaf j. Owns its node array.
#pragma once

#include <memory>

#include "geocoding/store/bit_stream.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Decoding_tree {
 public:
  // Reads the tree. Throws Geocode_exception code 1 when it is not a tree
  // (n = 0, a child index outside the nodes, the root as a child, a node with
  // two parents or none reached from the root), when a > 32, or when its
  // bits do not lie in the stream.
  void _init(Bit_stream* stream, unsigned n, unsigned a);

  // The leaf the next code reaches, 0 .. n - 1; one bit per decision, none
  // when n = 1.
  unsigned find_leaf(Bit_stream* stream) const {
    unsigned index = 0;
    while (index < internal_count_) index = nodes_[2 * index + (stream->read_bit() ? 1 : 0)];
    return index - internal_count_;
  }
  // The leaf value the next code reaches.
  unsigned find_code(Bit_stream* stream) const { return leaves_[find_leaf(stream)]; }

  unsigned get_leaf_count() const { return leaf_count_; }
  unsigned get_leaf_value(unsigned leaf) const { return leaves_[leaf]; }

 private:
  // Set by _init. nodes_ holds 2 * internal_count_ child indexes, then the
  // leaf_count_ leaf values, which leaves_ points at; every index below
  // 2n - 1; each node but the root the child of exactly one node.
  unsigned internal_count_ = 0;
  std::unique_ptr<unsigned[]> nodes_;
  unsigned capacity_ = 0;
  const unsigned* leaves_ = nullptr;
  unsigned leaf_count_ = 0;
  unsigned leaf_width_ = 0;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
