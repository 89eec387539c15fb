// Object_cache_table: a map of shared keys to shared values that holds at
// most a fixed number of entries and evicts the oldest stored key first.
// Keys provide get_hash_code() and equal_to(other). Not synchronised: the
// owner guards it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace Kaldo_pelltide {
namespace Geometry {

template <typename Key_ptr, typename Value_ptr>
class Object_cache_table {
 public:
  /// Hash and equality of the keys the pointers point at; equality looks at
  /// the hashes before the keys.
  struct Oct_hash_compare {
    size_t operator()(const Key_ptr& key) const { return static_cast<size_t>(key->get_hash_code()); }
    bool operator()(const Key_ptr& a, const Key_ptr& b) const {
      return a->get_hash_code() == b->get_hash_code() && a->equal_to(*b);
    }
  };

  explicit Object_cache_table(size_t slots) : map_(10), ring_(slots), occupied_(slots, false) {
    map_.max_load_factor(1.0f);
  }

  /// The stored value, or a null one.
  Value_ptr find(const Key_ptr& key) const {
    auto it = map_.find(key);
    return it != map_.end() ? it->second : Value_ptr();
  }

  /// Stores the entry. A key already present has its value replaced in
  /// place; a new key takes the next ring slot. Either way the key that held
  /// that slot before goes first.
  void add(const Key_ptr& key, const Value_ptr& value) {
    if (occupied_[next_]) {
      occupied_[next_] = false;
      map_.erase(ring_[next_]);
      ring_[next_] = Key_ptr();
    }
    auto it = map_.find(key);
    if (it != map_.end()) {
      map_.erase(it);
      map_.emplace(key, value);
      return;
    }
    map_.emplace(key, value);
    ring_[next_] = key;
    occupied_[next_] = true;
    next_ = (next_ + 1) % ring_.size();
  }

  size_t size() const { return map_.size(); }

 private:
  std::unordered_map<Key_ptr, Value_ptr, Oct_hash_compare, Oct_hash_compare> map_;
  std::vector<Key_ptr> ring_;
  std::vector<bool> occupied_;
  size_t next_ = 0;
};

}  // namespace Geometry
}  // namespace Kaldo_pelltide
