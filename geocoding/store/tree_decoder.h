// A prefix-code tree and, optionally, the table its leaves index: the code
// source of the number decoders. Owns both.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "geocoding/store/data_table.h"
#include "geocoding/store/decoding_tree.h"

namespace Kaldo_pelltide {
namespace Geocoding {

class Tree_decoder {
 public:
  // Takes the tree and the table (null: the leaf values are the codes).
  // Throws Geocode_exception code 1 when a leaf value indexes no entry of the
  // table.
  void initialize(std::unique_ptr<Decoding_tree> tree, std::unique_ptr<Data_table> table);

  // The code of the next leaf the stream reaches.
  std::uint64_t find_code(Bit_stream* stream) const { return codes_[tree_->find_leaf(stream)]; }

  const Decoding_tree& get_tree() const { return *tree_; }
  // The code of leaf `leaf`. Requires: leaf < the tree's leaf count.
  std::uint64_t get_leaf_code(unsigned leaf) const { return codes_[leaf]; }

 private:
  // Set by initialize.
  std::unique_ptr<Decoding_tree> tree_;
  std::unique_ptr<Data_table> table_;
  // Each leaf's code, looked up once so that a decode costs the tree walk
  // only.
  std::vector<std::uint64_t> codes_;
};

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
