// Prefix-code trees: reading and the check that what was read is a tree.
#include "geocoding/store/decoding_tree.h"

#include <vector>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void Decoding_tree::_init(Bit_stream* stream, unsigned n, unsigned a) {
  // Node indexes must fit an unsigned index: a tree beyond that is not one
  // the stream could hold either.
  if (n == 0 || n > (1u << 30) || a > 32)
    throw Geocode_exception::damaged("a prefix code of " + std::to_string(n) + " leaves of " + std::to_string(a) +
                                     " bits");
  unsigned k = 1;
  while (k < 32 && (2ull * n - 2) >> k != 0) ++k;
  stream->require_bits(2LL * k * (n - 1) + static_cast<long long>(a) * n);
  internal_count_ = n - 1;
  leaf_count_ = n;
  leaf_width_ = a;
  capacity_ = 3 * n - 2;
  nodes_ = std::make_unique<unsigned[]>(capacity_);
  unsigned node_count = 2 * n - 1;
  std::vector<unsigned char> parents(node_count, 0);
  for (unsigned i = 0; i < 2 * internal_count_; ++i) {
    unsigned child = static_cast<unsigned>(stream->read_value(k));
    if (child == 0 || child >= node_count || parents[child]++ != 0)
      throw Geocode_exception::damaged("a prefix code whose node " + std::to_string(i / 2) + " has child " +
                                       std::to_string(child) + " (of " + std::to_string(node_count) +
                                       " nodes, each the child of one)");
    nodes_[i] = child;
  }
  unsigned* leaves = nodes_.get() + 2 * internal_count_;
  for (unsigned j = 0; j < n; ++j) leaves[j] = static_cast<unsigned>(stream->read_value(a));
  leaves_ = leaves;
  // Every node has one parent now; a loop of internal nodes cut off from the
  // root would still make find_leaf endless, so every node must be reached.
  unsigned reached = 1;
  std::vector<unsigned> pending;
  if (internal_count_ > 0) pending.push_back(0);
  while (!pending.empty()) {
    unsigned node = pending.back();
    pending.pop_back();
    for (unsigned side = 0; side < 2; ++side) {
      unsigned child = nodes_[2 * node + side];
      ++reached;
      if (child < internal_count_) pending.push_back(child);
    }
  }
  if (reached != node_count)
    throw Geocode_exception::damaged("a prefix code whose root reaches " + std::to_string(reached) + " of its " +
                                     std::to_string(node_count) + " nodes");
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
