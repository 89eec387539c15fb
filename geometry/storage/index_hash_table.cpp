// Bucket and chain maintenance of Geometry::Index_hash_table.
#include "geometry/storage/index_hash_table.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace Kaldo_pelltide {
namespace Geometry {

// Hashes an element to a bucket whose int is the handle of a chain in chains_, or -1. The first
// add to a bucket creates its chain, and both deletes end in drop_chain_if_empty_, which frees a
// chain that has lost its last node. Lookups walk one chain and leave it to the caller's equal to
// tell apart elements that share the bucket.
Index_hash_table::Index_hash_table(int bucket_count, std::shared_ptr<Hash_function> hash)
    : buckets_(65536, bucket_count, -1), bucket_modulo_(std::max(bucket_count, 1)), hash_(std::move(hash)) {
  // Runs after the member initializers, hence the max above: Bucket_modulo divides by its count
  // and must not get 0.
  if (bucket_count < 1) throw std::invalid_argument("");
}

void Index_hash_table::reserve_elements(int count) {
  // A bucket has at most one chain: 1000 elements in 64 buckets need 64 chains.
  chains_.reserve_lists(std::min(count, buckets_.size()));
  chains_.reserve_nodes(count);
}

int Index_hash_table::add_element(int element) {
  const int bucket = bucket_of_(hash_->get_hash(element));
  int chain = buckets_[bucket];
  if (chain == -1) {
    chain = chains_.create_list(0);
    buckets_[bucket] = chain;
  }
  return chains_.add_element(chain, element);
}

void Index_hash_table::delete_element(int element) {
  const int bucket = bucket_of_(hash_->get_hash(element));
  const int chain = buckets_[bucket];
  if (chain == -1) throw std::invalid_argument("");
  for (int node = chains_.get_first(chain); node != -1;) {
    // Compares the ints themselves, not through equal. The successor comes from delete_element,
    // since a freed node can't be asked for it.
    node = chains_.get_data(node) == element ? chains_.delete_element(chain, node) : chains_.get_next(node);
  }
  drop_chain_if_empty_(bucket, chain);
}

void Index_hash_table::delete_node(int node) {
  // Nodes here don't record their list, so the chain is found by rehashing the element, which must
  // be read before the node is freed.
  const int bucket = bucket_of_(hash_->get_hash(chains_.get_data(node)));
  const int chain = buckets_[bucket];
  if (chain == -1) throw std::invalid_argument("");
  chains_.delete_element(chain, node);
  drop_chain_if_empty_(bucket, chain);
}

void Index_hash_table::drop_chain_if_empty_(int bucket, int chain) {
  if (!chains_.is_empty(chain)) return;
  chains_.delete_list(chain);
  // Without this reset the next add would append to a freed list handle.
  buckets_[bucket] = -1;
}

int Index_hash_table::find_node(int element) const {
  for (int node = get_first_in_bucket(hash_->get_hash(element)); node != -1; node = chains_.get_next(node)) {
    if (hash_->equal(chains_.get_data(node), element)) return node;
  }
  return -1;
}

int Index_hash_table::find_node(void* key) const {
  for (int node = get_first_in_bucket(hash_->get_hash(key)); node != -1; node = chains_.get_next(node)) {
    if (hash_->equal(key, chains_.get_data(node))) return node;
  }
  return -1;
}

int Index_hash_table::get_next_node(int node) const {
  const int element = chains_.get_data(node);
  for (int next = chains_.get_next(node); next != -1; next = chains_.get_next(next)) {
    // Starting from find_node, repeated calls visit the remaining equal elements of the chain.
    if (hash_->equal(chains_.get_data(next), element)) return next;
  }
  return -1;
}

void Index_hash_table::clear() {
  for (int b = buckets_.block_count() - 1; b >= 0; --b) {
    Block_array<int>::Block& block = buckets_.block(b);
    std::fill(block.begin(), block.end(), -1);
  }
  chains_.clear();
}

}  // namespace Geometry
}  // namespace Kaldo_pelltide
