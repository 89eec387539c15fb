// Flat_table: a small open-addressing map from unsigned integer keys to
// values, its slots in one array from a memory resource. Built for the font
// instance's per-run caches: a few dozen keys, filled once, read by key;
// no erase. The first value stored for a key stays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <vector>

namespace Kaldo_pelltide {
namespace Map_renderer {

template <class Key, class Value>
class Flat_table {
 public:
  explicit Flat_table(std::pmr::memory_resource* memory) : slots_(memory) {}

  // Forgets every key and makes room for count keys without regrowing.
  void reset(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity < 2 * count) capacity *= 2;
    slots_.assign(capacity, Slot{});
    size_ = 0;
  }

  // Forgets every key.
  void clear() {
    slots_.clear();
    size_ = 0;
  }

  std::size_t size() const { return size_; }

  // The value of key, null when it has none.
  const Value* find(Key key) const {
    if (slots_.empty()) return nullptr;
    for (std::size_t i = home_(key);; i = (i + 1) & mask_()) {
      const Slot& slot = slots_[i];
      if (!slot.used) return nullptr;
      if (slot.key == key) return &slot.value;
    }
  }

  // Stores key → value unless key has a value already.
  void insert(Key key, Value value) {
    if (2 * (size_ + 1) > slots_.size()) grow_();
    for (std::size_t i = home_(key);; i = (i + 1) & mask_()) {
      Slot& slot = slots_[i];
      if (!slot.used) {
        slot = Slot{key, value, true};
        ++size_;
        return;
      }
      if (slot.key == key) return;
    }
  }

 private:
  struct Slot {
    Key key{};
    Value value{};
    bool used = false;
  };

  std::size_t mask_() const { return slots_.size() - 1; }
  // Fibonacci hashing: neighbouring code points and glyphs spread out.
  std::size_t home_(Key key) const {
    return std::size_t((std::uint64_t(key) * 0x9E3779B97F4A7C15ull) >> 32) & mask_();
  }

  void grow_() {
    std::pmr::vector<Slot> old(std::move(slots_), slots_.get_allocator());
    reset(old.size());  // twice the keys the old slots held at most
    for (const Slot& slot : old)
      if (slot.used) insert(slot.key, slot.value);
  }

  std::pmr::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
