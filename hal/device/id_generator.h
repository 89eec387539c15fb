// HAL::Id_generator: per-class identifiers of GPU resources, counted from 0
// in the order the objects are made; the bind cache compares them (-1: none).
#pragma once

#include <atomic>

namespace Kaldo_pelltide {
namespace HAL {

template <class Resource>
class Id_generator {
 public:
  // The next identifier of Resource's class.
  static int next() { return counter_.fetch_add(1, std::memory_order_relaxed); }

 private:
  static inline std::atomic<int> counter_{0};
};

}  // namespace HAL
}  // namespace Kaldo_pelltide
