// Tree decoders: the leaf-to-code lookup, checked against the table.
#include "geocoding/store/tree_decoder.h"

#include <utility>

#include "geocoding/values/geocode_exception.h"

namespace Kaldo_pelltide {
namespace Geocoding {

void Tree_decoder::initialize(std::unique_ptr<Decoding_tree> tree, std::unique_ptr<Data_table> table) {
  tree_ = std::move(tree);
  table_ = std::move(table);
  unsigned leaves = tree_->get_leaf_count();
  codes_.assign(leaves, 0);
  for (unsigned leaf = 0; leaf < leaves; ++leaf) {
    unsigned value = tree_->get_leaf_value(leaf);
    if (!table_) {
      codes_[leaf] = value;
    } else {
      if (value >= table_->get_count())
        throw Geocode_exception::damaged("a prefix code whose leaf " + std::to_string(leaf) + " names code " +
                                         std::to_string(value) + " of " + std::to_string(table_->get_count()));
      codes_[leaf] = table_->get_code(value);
    }
  }
}

}  // namespace Geocoding
}  // namespace Kaldo_pelltide
