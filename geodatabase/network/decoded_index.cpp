/*
 * Builds the parts of a network's decoded copy on request and hands out pointers into them. A
 * request takes the one mutex, looks for its part and, if it is missing, runs the caller's make
 * under the same lock, so threads asking together share one build but wait while it runs. Callers
 * read through the returned pointers without the lock, so they must be done with them before
 * release().
 */
#include "geodatabase/network/decoded_index.h"

#include <utility>

namespace Kaldo_pelltide {
namespace Geodatabase {
namespace Memory_mapped_network_index {

// Counts only if called before the lists are made: ends set later never reach a make, because
// release() drops them.
void Decoded_copy::set_chain_edge_ends(Common::Huge_page_vector<std::int32_t> ends) {
  Common::Mutex_lock lock(mutex_);
  chain_edge_ends_ = std::move(ends);
}

const Decoded_adjacencies* Decoded_copy::adjacencies(
    const std::function<std::unique_ptr<Decoded_adjacencies>(const Common::Huge_page_vector<std::int32_t>&)>& make) {
  Common::Mutex_lock lock(mutex_);
  // The flag is needed because null is a valid result of make and must not cause another attempt.
  if (!adjacencies_made_) {
    adjacencies_ = make(chain_edge_ends_);
    // Set only after make returns, so a throw leaves both the flag and the chain ends ready for
    // the next try.
    adjacencies_made_ = true;
    Common::Huge_page_vector<std::int32_t>().swap(chain_edge_ends_);
  }
  return adjacencies_.get();
}

namespace {

// The values under `key`, made on the first request; null for none.
template <class Key, class T>
const T* made_values_(std::map<Key, Common::Huge_page_vector<T>>& parts, const Key& key,
                      const std::function<Common::Huge_page_vector<T>()>& make) {
  auto it = parts.find(key);
  // make() runs before the insertion, so a throw leaves no entry. An empty result is stored and
  // answered with null from then on. Map nodes do not move, so pointers given out earlier survive
  // new entries.
  if (it == parts.end()) it = parts.emplace(key, make()).first;
  return it->second.empty() ? nullptr : it->second.data();
}

}  // namespace

const double* Decoded_copy::double_row(int kind, std::int32_t row,
                                       const std::function<Common::Huge_page_vector<double>()>& make) {
  Common::Mutex_lock lock(mutex_);
  return made_values_(rows_, std::make_pair(kind, row), make);
}

const std::uint8_t* Decoded_copy::boolean_row(int kind, std::int32_t row,
                                              const std::function<Common::Huge_page_vector<std::uint8_t>()>& make) {
  Common::Mutex_lock lock(mutex_);
  return made_values_(boolean_rows_, std::make_pair(kind, row), make);
}

const std::int32_t* Decoded_copy::source_section(int section,
                                                 const std::function<Common::Huge_page_vector<std::int32_t>()>& make) {
  Common::Mutex_lock lock(mutex_);
  return made_values_(source_sections_, section, make);
}

void Decoded_copy::release() {
  Common::Mutex_lock lock(mutex_);
  adjacencies_made_ = false;
  adjacencies_.reset();
  Common::Huge_page_vector<std::int32_t>().swap(chain_edge_ends_);
  rows_.clear();
  boolean_rows_.clear();
  source_sections_.clear();
}

}  // namespace Memory_mapped_network_index
}  // namespace Geodatabase
}  // namespace Kaldo_pelltide
