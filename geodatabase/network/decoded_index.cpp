#include "geodatabase/network/decoded_index.h"

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

const Decoded_adjacencies* Decoded_copy::adjacencies(
    const std::function<std::unique_ptr<Decoded_adjacencies>()>& make) {
  Common::Mutex_lock lock(mutex_);
  if (!adjacencies_made_) {
    adjacencies_ = make();
    adjacencies_made_ = true;
  }
  return adjacencies_.get();
}

const double* Decoded_copy::double_row(int kind, std::int32_t row, const std::function<std::vector<double>()>& make) {
  Common::Mutex_lock lock(mutex_);
  const auto key = std::make_pair(kind, row);
  auto it = rows_.find(key);
  if (it == rows_.end()) it = rows_.emplace(key, make()).first;
  return it->second.empty() ? nullptr : it->second.data();
}

const std::uint8_t* Decoded_copy::boolean_row(int kind, std::int32_t row,
                                              const std::function<std::vector<std::uint8_t>()>& make) {
  Common::Mutex_lock lock(mutex_);
  const auto key = std::make_pair(kind, row);
  auto it = boolean_rows_.find(key);
  if (it == boolean_rows_.end()) it = boolean_rows_.emplace(key, make()).first;
  return it->second.empty() ? nullptr : it->second.data();
}

void Decoded_copy::release() {
  Common::Mutex_lock lock(mutex_);
  adjacencies_made_ = false;
  adjacencies_.reset();
  rows_.clear();
  boolean_rows_.clear();
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
